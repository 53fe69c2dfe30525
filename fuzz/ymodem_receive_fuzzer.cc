// Fuzz target: any bytes as what a YMODEM sender says, taken by our receiver. The first byte sets
// how many bytes one read of the line gives (so that blocks arrive whole or in pieces); when the
// bytes run out the line is quiet for a while, then fails.
//
// Properties: the receiver never crashes or hangs; it keeps no more bytes than came, nor reserves
// memory out of proportion to them; a complete transfer names its file and counts its bytes.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "serial/byte_channel.h"
#include "ymodem/ymodem.h"

namespace carousix {
namespace {

constexpr int kQuietReads = 40;
constexpr std::size_t kMostReserved = std::size_t{16} << 20U;

class ScriptedLine final : public serial::ByteChannel {
 public:
  ScriptedLine(std::span<const std::uint8_t> said, std::size_t chunk)
      : said_(said), chunk_(chunk) {}

  serial::ReadResult read(std::span<unsigned char> buffer, serial::Milliseconds) override {
    if (said_.empty()) {
      if (quietReads_++ < kQuietReads) return {serial::ReadStatus::kTimeout, 0, ""};
      return {serial::ReadStatus::kFailed, 0, "the input ended"};
    }
    const std::size_t count = std::min({buffer.size(), chunk_, said_.size()});
    std::copy_n(said_.begin(), count, buffer.begin());
    said_ = said_.subspan(count);
    return {serial::ReadStatus::kData, count, ""};
  }
  bool write(std::span<const unsigned char>) override { return true; }
  void discardInput() override {}
  bool stopRequested() const override { return false; }
  std::string lastError() const override { return "the input ended"; }

 private:
  std::span<const std::uint8_t> said_;
  std::size_t chunk_;
  int quietReads_ = 0;
};

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> said(data + 1, size - 1);
  ScriptedLine line(said, std::size_t{data[0]} % 64 + 1);
  ymodem::File file;
  ymodem::Options options;
  const ymodem::Result result = ymodem::receiveFile(line, file, options, {});
  fuzzCheck(file.bytes.size() <= said.size(), "no more bytes kept than came");
  fuzzCheck(file.bytes.capacity() <= std::max(kMostReserved, 2 * said.size()),
            "memory reserved in proportion to what came");
  if (result.outcome == ymodem::Outcome::kDone) {
    fuzzCheck(!file.name.empty(), "a received file has a name");
    fuzzCheck(result.bytesDone == file.bytes.size(), "a received file's bytes are counted");
  }
  return 0;
}

}  // namespace carousix
