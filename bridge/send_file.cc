#include "bridge/send_file.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "io/exit_status.h"
#include "io/input_file.h"
#include "text/report.h"

namespace carousix::bridge {

using io::kExitFailure;
using io::readWholeInput;
using text::reportError;
namespace {

std::optional<remote::Milliseconds> environmentTime(const char* name) {
  const char* value = std::getenv(name);
  if (!value || *value == '\0') return std::nullopt;
  char* end = nullptr;
  const long milliseconds = std::strtol(value, &end, 10);
  if (*end != '\0' || milliseconds <= 0) return std::nullopt;
  return remote::Milliseconds{milliseconds};
}

// Whether the file fits the memory of the model it was made for, as info computes it.
bool fitsItsModel(const ccf::Configuration& config, const ccf::ReadStatistics& statistics,
                  const std::string& path) {
  const ccf::RemoteModel* model = ccf::modelForCapability(config.header.capability);
  if (!model) return true;
  const std::size_t memory = std::size_t{model->memoryKb} * 1024;
  if (statistics.fileBytes <= memory) return true;
  reportError(
      "%s takes %zu bytes, more than the %zu bytes of a %.*s: it does not fit the remote, and "
      "nothing was sent. Make it smaller (fewer discs, fewer pictures) and try again",
      path.c_str(), statistics.fileBytes, memory, static_cast<int>(model->name.size()),
      model->name.data());
  return false;
}

}  // namespace

remote::LinkOptions linkOptions(const std::string& port, const LinkLine& line) {
  remote::LinkOptions link;
  link.port = port;
  link.rtsCts = line.rtsCts;
  link.verbose = line.verbose;
  if (const auto attention = environmentTime("CAROUSIX_ATTENTION_MS")) {
    link.times.attentionTime = *attention;
  }
  if (const auto answer = environmentTime("CAROUSIX_ANSWER_MS")) {
    link.transfer.answerTimeout = *answer;
    link.times.replyTime = std::min(link.times.replyTime, *answer);
  }
  return link;
}

int sendCheckedFile(const std::string& path, const remote::LinkOptions& link,
                    const remote::SendOptions& options, const ccf::ReadOptions& read) {
  const std::optional<std::vector<std::uint8_t>> bytes =
      readWholeInput(path.c_str(), io::FileMessages::kWithReason);
  if (!bytes) return kExitFailure;
  ccf::ReadStatistics statistics;
  const std::optional<ccf::Configuration> config = ccf::readCcf(*bytes, path, read, &statistics);
  if (!config) {
    reportError("Nothing was sent: %s is not a CCF file the remote can take", path.c_str());
    return kExitFailure;
  }
  if (!fitsItsModel(*config, statistics, path)) return kExitFailure;
  const int status = remote::sendConfiguration(link, path, *bytes, options);
  remote::endIfStopped();
  return status;
}

}  // namespace carousix::bridge
