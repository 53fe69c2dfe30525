/*
 * Builds the link options from command-line settings and environment overrides, and carries a file
 * through reading, checking and sending. The bytes sent are the very ones checked, since the file
 * is read once into memory. A failed read or check ends early with kExitFailure; otherwise the
 * transfer's status is the result.
 */
#include "bridge/send_file.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "io/exit_status.h"
#include "io/input_file.h"

namespace carousix::bridge {

using io::kExitFailure;
using io::readWholeInput;
namespace {

std::optional<remote::Milliseconds> environmentTime(const char* name) {
  const char* value = std::getenv(name);
  if (!value || *value == '\0') return std::nullopt;
  char* end = nullptr;
  const long milliseconds = std::strtol(value, &end, 10);
  // The whole value must be a number: "250" is taken, "250ms" counts as unset, as do zero and
  // negatives.
  if (*end != '\0' || milliseconds <= 0) return std::nullopt;
  return remote::Milliseconds{milliseconds};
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
    // Only lowers replyTime: an answer time of 200 caps a longer one at 200 and leaves a shorter
    // one alone.
    link.times.replyTime = std::min(link.times.replyTime, *answer);
  }
  return link;
}

int sendCheckedFile(const std::string& path, const remote::LinkOptions& link,
                    const remote::SendOptions& options, const ccf::ReadOptions& read) {
  const std::optional<std::vector<std::uint8_t>> bytes =
      readWholeInput(path.c_str(), io::FileMessages::kWithReason);
  // Tests for a failed read, not for emptiness: a vector of no bytes would still go on to the
  // check.
  if (!bytes) return kExitFailure;
  if (!remote::checkBeforeSending(*bytes, path, read)) return kExitFailure;
  const int status = remote::sendConfiguration(link, path, *bytes, options);
  remote::endIfStopped();
  return status;
}

}  // namespace carousix::bridge
