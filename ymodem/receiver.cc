// The receiving side: `C` until block 0 comes, then the data blocks in order, each acknowledged
// once it is whole; EOT is taken only when the sender repeats it after a NAK; then `C` for the
// next file, until the empty block 0 ends the batch.

#include <algorithm>
#include <array>
#include <cstdint>

#include "ymodem/block.h"
#include "ymodem/link.h"
#include "ymodem/ymodem.h"

namespace carousix::ymodem {
namespace {

using serial::Milliseconds;

// The sender may be slow to start; `C` is repeated this often while block 0 has not come.
constexpr Milliseconds kRequestInterval{3'000};
// Inside a block the bytes follow each other; a longer pause means the block is broken.
constexpr Milliseconds kLongestGap{1'000};
// Block 0's size is believed for the first reservation only up to this much.
constexpr std::size_t kMostReserved = std::size_t{16} << 20U;

enum class Event { kBlock, kEndOfFile, kCancelled, kTimeout, kStopped, kFailed, kGarbled };

struct Incoming {
  Event event = Event::kTimeout;
  unsigned char number = 0;
  std::span<const unsigned char> data;  // into the receiver's frame buffer, while kBlock
};

Incoming only(Event event) { return {event, 0, {}}; }

class Receiver {
 public:
  Receiver(serial::ByteChannel& line, File& file, const Options& options,
           const ProgressFunction& progress)
      : link_(line), file_(file), options_(options), progress_(progress) {}

  Result run();

 private:
  Incoming nextIncoming(Milliseconds wait);
  Incoming readFrame(std::size_t blockSize);
  Result awaitHeader(Header& header);
  Result receiveData(std::uint64_t size, bool keep);
  Result endBatch();
  Result receiveRemainingFiles();
  Result ended(Event event, Outcome giveUp, const char* detail);
  Result stop();
  void keepData(std::span<const unsigned char> data, std::uint64_t size);

  Milliseconds gap() const { return std::min(options_.answerTimeout, kLongestGap); }
  int tries() const { return std::max(options_.triesPerBlock, 1); }

  Link link_;
  File& file_;
  const Options& options_;
  const ProgressFunction& progress_;
  std::array<unsigned char, kLongBlock + kFrameTail + 2> frame_{};
  std::size_t bytesDone_ = 0;
};

Incoming Receiver::readFrame(std::size_t blockSize) {
  const std::span<unsigned char> body(frame_.data(), 2 + blockSize + kFrameTail);
  const Arrival arrival = link_.readExactly(body, gap());
  if (arrival == Arrival::kStopped) return only(Event::kStopped);
  if (arrival == Arrival::kFailed) return only(Event::kFailed);
  if (arrival != Arrival::kByte || !frameBodyIsWhole(body)) return only(Event::kGarbled);
  return {Event::kBlock, body[0], body.subspan(2, blockSize)};
}

Incoming Receiver::nextIncoming(Milliseconds wait) {
  const Received first = link_.nextByte(wait);
  switch (first.arrival) {
    case Arrival::kTimeout:
      return only(Event::kTimeout);
    case Arrival::kStopped:
      return only(Event::kStopped);
    case Arrival::kFailed:
      return only(Event::kFailed);
    case Arrival::kByte:
      break;
  }
  switch (first.byte) {
    case kSoh:
      return readFrame(kShortBlock);
    case kStx:
      return readFrame(kLongBlock);
    case kEot:
      return only(Event::kEndOfFile);
    case kCan: {
      const Received second = link_.nextByte(gap());
      if (second.arrival == Arrival::kByte && second.byte == kCan) return only(Event::kCancelled);
      return only(Event::kGarbled);
    }
    default:
      return only(Event::kGarbled);
  }
}

Result Receiver::stop() {
  link_.sendCancel();
  return {Outcome::kStopped, "the transfer was stopped", bytesDone_};
}

// The result of an event that ends the session; `giveUp` and `detail` for running out of tries.
Result Receiver::ended(Event event, Outcome giveUp, const char* detail) {
  switch (event) {
    case Event::kCancelled:
      return {Outcome::kCancelled, "the sender cancelled the transfer", bytesDone_};
    case Event::kStopped:
      return stop();
    case Event::kFailed:
      return {Outcome::kLineFailed, link_.failure(), bytesDone_};
    default:
      link_.sendCancel();
      return {giveUp, detail, bytesDone_};
  }
}

Result Receiver::awaitHeader(Header& header) {
  const Milliseconds interval = std::min(options_.answerTimeout, kRequestInterval);
  const auto requests = std::max<std::int64_t>(options_.startTimeout / interval, 1);
  for (std::int64_t request = 0; request < requests; ++request) {
    if (link_.stopRequested()) return stop();
    if (!link_.sendByte(kCrcRequest)) return ended(Event::kFailed, Outcome::kLineFailed, "");
    const Incoming incoming = nextIncoming(interval);
    if (incoming.event == Event::kCancelled || incoming.event == Event::kStopped ||
        incoming.event == Event::kFailed) {
      return ended(incoming.event, Outcome::kNoSender, "");
    }
    if (incoming.event == Event::kTimeout) continue;
    if (incoming.event != Event::kBlock || incoming.number != 0) {
      link_.purge(gap());
      continue;
    }
    const std::optional<Header> parsed = parseHeader(incoming.data);
    if (!parsed) {
      return ended(Event::kGarbled, Outcome::kBadBlock0,
                   "block 0 did not hold the file's name and size");
    }
    if (!link_.sendByte(kAck)) return ended(Event::kFailed, Outcome::kLineFailed, "");
    if (parsed->name.empty()) return {Outcome::kNoSender, "the sender had no file to send", 0};
    header = *parsed;
    return {Outcome::kDone, "", 0};
  }
  return {Outcome::kNoSender, "no file came", 0};
}

void Receiver::keepData(std::span<const unsigned char> data, std::uint64_t size) {
  const std::uint64_t room = size - std::min<std::uint64_t>(size, file_.bytes.size());
  const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(room, data.size()));
  file_.bytes.insert(file_.bytes.end(), data.begin(),
                     data.begin() + static_cast<std::ptrdiff_t>(take));
  bytesDone_ = file_.bytes.size();
  if (progress_) progress_(bytesDone_, static_cast<std::size_t>(size));
}

// The blocks of one file, kept in `file_` or (for a further file of the batch) only answered.
Result Receiver::receiveData(std::uint64_t size, bool keep) {
  unsigned char expected = 1;
  bool blockSeen = false;
  bool endOfFileSeen = false;
  int failures = 0;
  if (!link_.sendByte(kCrcRequest)) return ended(Event::kFailed, Outcome::kLineFailed, "");
  while (true) {
    if (link_.stopRequested()) return stop();
    const Incoming incoming = nextIncoming(options_.answerTimeout);
    // Block 0 again, before any data: the sender did not hear our answer to it.
    const bool headerAgain = incoming.event == Event::kBlock && incoming.number == 0 && !blockSeen;
    unsigned char answer = kNak;
    if (incoming.event == Event::kBlock && incoming.number == expected) {
      if (keep) keepData(incoming.data, size);
      ++expected;
      blockSeen = true;
      endOfFileSeen = false;
      failures = 0;
      answer = kAck;
    } else if (incoming.event == Event::kBlock &&
               incoming.number == static_cast<unsigned char>(expected - 1)) {
      // Our answer to it was lost: the sender sends it again; it is already kept.
      answer = kAck;
    } else if (incoming.event == Event::kEndOfFile && endOfFileSeen) {
      return link_.sendByte(kAck) ? Result{Outcome::kDone, "", bytesDone_}
                                  : ended(Event::kFailed, Outcome::kLineFailed, "");
    } else if (incoming.event == Event::kEndOfFile) {
      // A lone EOT could be a damaged byte; the sender repeats a real one after the NAK.
      endOfFileSeen = true;
    } else if (incoming.event == Event::kCancelled || incoming.event == Event::kStopped ||
               incoming.event == Event::kFailed) {
      return ended(incoming.event, Outcome::kTooManyTries, "");
    } else {
      if (incoming.event != Event::kTimeout) link_.purge(gap());
      if (++failures >= tries()) {
        return ended(Event::kGarbled, Outcome::kTooManyTries,
                     "a block did not come whole after the tries allowed");
      }
    }
    const bool repeatRequest = !blockSeen && answer == kNak && !endOfFileSeen;
    if (!link_.sendByte(repeatRequest ? kCrcRequest : answer)) {
      return ended(Event::kFailed, Outcome::kLineFailed, "");
    }
    if (headerAgain) {
      if (!link_.sendByte(kCrcRequest)) return ended(Event::kFailed, Outcome::kLineFailed, "");
    }
  }
}

// After a file: `C` for the next one; the empty block 0 ends the batch, a further file is
// answered and dropped.
Result Receiver::endBatch() {
  int failures = 0;
  while (true) {
    if (link_.stopRequested()) return stop();
    if (!link_.sendByte(kCrcRequest)) return ended(Event::kFailed, Outcome::kLineFailed, "");
    const Incoming incoming = nextIncoming(options_.answerTimeout);
    if (incoming.event == Event::kCancelled || incoming.event == Event::kStopped ||
        incoming.event == Event::kFailed) {
      return ended(incoming.event, Outcome::kTooManyTries, "");
    }
    if (incoming.event == Event::kEndOfFile) {
      // The sender did not hear our answer to its EOT.
      if (!link_.sendByte(kAck)) return ended(Event::kFailed, Outcome::kLineFailed, "");
      continue;
    }
    const std::optional<Header> next = incoming.event == Event::kBlock && incoming.number == 0
                                           ? parseHeader(incoming.data)
                                           : std::nullopt;
    if (!next) {
      if (incoming.event != Event::kTimeout) link_.purge(gap());
      // The file is whole; a sender that ends without the empty block 0 loses nothing.
      if (++failures >= tries()) return {Outcome::kDone, "", bytesDone_};
      continue;
    }
    if (!link_.sendByte(kAck)) return ended(Event::kFailed, Outcome::kLineFailed, "");
    if (next->name.empty()) return {Outcome::kDone, "", bytesDone_};
    const Result further = receiveData(next->size, false);
    if (further.outcome != Outcome::kDone) return further;
    failures = 0;
  }
}

Result Receiver::run() {
  file_ = File{};
  Header header;
  if (Result started = awaitHeader(header); started.outcome != Outcome::kDone) return started;
  file_.name = header.name;
  file_.bytes.reserve(
      static_cast<std::size_t>(std::min<std::uint64_t>(header.size, kMostReserved)));
  if (progress_) progress_(0, static_cast<std::size_t>(header.size));
  if (Result data = receiveData(header.size, true); data.outcome != Outcome::kDone) return data;
  Result result = endBatch();
  if (result.outcome == Outcome::kDone && file_.bytes.size() < header.size) {
    result = {Outcome::kBadBlock0,
              "the file ended after " + std::to_string(file_.bytes.size()) + " of the " +
                  std::to_string(header.size) + " bytes block 0 announced",
              bytesDone_};
  }
  return result;
}

}  // namespace

Result receiveFile(serial::ByteChannel& line, File& file, const Options& options,
                   const ProgressFunction& progress) {
  return Receiver(line, file, options, progress).run();
}

}  // namespace carousix::ymodem
