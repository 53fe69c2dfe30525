// The sending side: block 0 once the receiver has asked with `C`, then the file in 1024-byte
// blocks (a 128-byte one where the rest fits in it), each sent again on a NAK or when no answer
// comes; EOT until it is acknowledged; then the empty block 0 at the receiver's next `C`.

#include <algorithm>
#include <chrono>
#include <vector>

#include "ymodem/block.h"
#include "ymodem/link.h"
#include "ymodem/ymodem.h"

namespace carousix::ymodem {
namespace {

using serial::Milliseconds;
using Clock = std::chrono::steady_clock;

enum class Answer { kAck, kNak, kRequest, kCancelled, kTimeout, kStopped, kFailed };

class Sender {
 public:
  Sender(serial::ByteChannel& line, const File& file, const Options& options,
         const ProgressFunction& progress)
      : link_(line), file_(file), options_(options), progress_(progress) {}

  Result run();

 private:
  Answer awaitAnswer(Milliseconds wait, bool requestCounts = true);
  Result awaitRequest(Milliseconds wait, Outcome noRequest);
  Result deliver(const std::vector<unsigned char>& frame, bool requestRepeats);
  Result deliverEndOfFile();
  Result endBatch();
  Result ended(Answer answer, Outcome giveUp, const char* detail);
  Result stop();

  int tries() const { return std::max(options_.triesPerBlock, 1); }

  Link link_;
  const File& file_;
  const Options& options_;
  const ProgressFunction& progress_;
  std::size_t bytesDone_ = 0;
};

// The receiver's next answer; bytes that are none (line noise, and a `C` unless
// `requestCounts`) are passed over until `wait` has gone.
Answer Sender::awaitAnswer(Milliseconds wait, bool requestCounts) {
  const Clock::time_point deadline = Clock::now() + wait;
  while (true) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    if (left <= Milliseconds{0}) return Answer::kTimeout;
    const Received received = link_.nextByte(left);
    if (received.arrival == Arrival::kTimeout) return Answer::kTimeout;
    if (received.arrival == Arrival::kStopped) return Answer::kStopped;
    if (received.arrival == Arrival::kFailed) return Answer::kFailed;
    switch (received.byte) {
      case kAck:
        return Answer::kAck;
      case kNak:
        return Answer::kNak;
      case kCrcRequest:
        if (requestCounts) return Answer::kRequest;
        break;
      case kCan: {
        const Received second = link_.nextByte(std::min(wait, Milliseconds{1'000}));
        if (second.arrival == Arrival::kByte && second.byte == kCan) return Answer::kCancelled;
        break;
      }
      default:
        break;
    }
  }
}

Result Sender::stop() {
  link_.sendCancel();
  return {Outcome::kStopped, "the transfer was stopped", bytesDone_};
}

Result Sender::ended(Answer answer, Outcome giveUp, const char* detail) {
  switch (answer) {
    case Answer::kCancelled:
      return {Outcome::kCancelled, "the receiver cancelled the transfer", bytesDone_};
    case Answer::kStopped:
      return stop();
    case Answer::kFailed:
      return {Outcome::kLineFailed, link_.failure(), bytesDone_};
    default:
      link_.sendCancel();
      return {giveUp, detail, bytesDone_};
  }
}

// Waits for the receiver's `C`.
Result Sender::awaitRequest(Milliseconds wait, Outcome noRequest) {
  const Clock::time_point deadline = Clock::now() + wait;
  while (Clock::now() < deadline) {
    if (link_.stopRequested()) return stop();
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    const Answer answer = awaitAnswer(std::min(left, options_.answerTimeout));
    if (answer == Answer::kRequest) return {Outcome::kDone, "", bytesDone_};
    if (answer == Answer::kCancelled || answer == Answer::kStopped || answer == Answer::kFailed) {
      return ended(answer, noRequest, "");
    }
  }
  return ended(Answer::kTimeout, noRequest, "the receiver did not ask for the file");
}

// Sends `frame` until it is acknowledged; a `C` counts as a NAK where `requestRepeats` (the
// receiver asks again for block 0 or the first data block that way).
Result Sender::deliver(const std::vector<unsigned char>& frame, bool requestRepeats) {
  for (int attempt = 0; attempt < tries(); ++attempt) {
    if (!link_.send(frame)) return ended(Answer::kFailed, Outcome::kLineFailed, "");
    const Answer answer = awaitAnswer(options_.answerTimeout, requestRepeats);
    if (answer == Answer::kAck) return {Outcome::kDone, "", bytesDone_};
    if (answer == Answer::kCancelled || answer == Answer::kStopped || answer == Answer::kFailed) {
      return ended(answer, Outcome::kTooManyTries, "");
    }
  }
  return ended(Answer::kTimeout, Outcome::kTooManyTries,
               "the receiver did not take a block after the tries allowed");
}

Result Sender::deliverEndOfFile() {
  for (int attempt = 0; attempt < tries(); ++attempt) {
    if (!link_.sendByte(kEot)) return ended(Answer::kFailed, Outcome::kLineFailed, "");
    const Answer answer = awaitAnswer(options_.answerTimeout);
    if (answer == Answer::kAck) return {Outcome::kDone, "", bytesDone_};
    if (answer == Answer::kCancelled || answer == Answer::kStopped || answer == Answer::kFailed) {
      return ended(answer, Outcome::kTooManyTries, "");
    }
  }
  return ended(Answer::kTimeout, Outcome::kTooManyTries,
               "the receiver did not take the end of the file");
}

// The empty block 0, sent again on a NAK or a `C` (a receiver that lost it asks again that way).
// The file is already whole on the other side: a receiver that closes the line as it answers
// (its answer then lost) or does not answer at all leaves the transfer complete.
Result Sender::endBatch() {
  const std::vector<unsigned char> frame = endOfBatchFrame();
  for (int attempt = 0; attempt < tries(); ++attempt) {
    if (!link_.send(frame)) return ended(Answer::kFailed, Outcome::kLineFailed, "");
    const Answer answer = awaitAnswer(options_.endOfBatchTimeout);
    if (answer == Answer::kAck || answer == Answer::kTimeout) {
      return {Outcome::kDone, "", bytesDone_};
    }
    if (answer != Answer::kNak && answer != Answer::kRequest) {
      return ended(answer, Outcome::kTooManyTries, "");
    }
  }
  return ended(Answer::kTimeout, Outcome::kTooManyTries,
               "the receiver did not take the end of the batch");
}

Result Sender::run() {
  const std::optional<std::vector<unsigned char>> header =
      headerFrame(file_.name, file_.bytes.size());
  if (!header) return {Outcome::kBadBlock0, "the file's name does not fit block 0", 0};
  if (Result r = awaitRequest(options_.startTimeout, Outcome::kNoReceiver);
      r.outcome != Outcome::kDone) {
    return r;
  }
  if (Result r = deliver(*header, true); r.outcome != Outcome::kDone) return r;
  const Milliseconds patience = options_.answerTimeout * tries();
  if (Result r = awaitRequest(patience, Outcome::kTooManyTries); r.outcome != Outcome::kDone) {
    return r;
  }
  const std::span<const unsigned char> bytes(file_.bytes);
  unsigned char number = 1;
  for (std::size_t offset = 0; offset < bytes.size(); ++number) {
    if (link_.stopRequested()) return stop();
    const std::size_t left = bytes.size() - offset;
    const std::size_t blockSize = left > kShortBlock ? kLongBlock : kShortBlock;
    const std::span<const unsigned char> data = bytes.subspan(offset, std::min(left, blockSize));
    if (Result r = deliver(frameBlock(number, data, blockSize, kFilePadding), offset == 0);
        r.outcome != Outcome::kDone) {
      return r;
    }
    offset += data.size();
    bytesDone_ = offset;
    if (progress_) progress_(bytesDone_, bytes.size());
  }
  if (link_.stopRequested()) return stop();
  if (Result r = deliverEndOfFile(); r.outcome != Outcome::kDone) return r;
  if (Result r = awaitRequest(patience, Outcome::kTooManyTries); r.outcome != Outcome::kDone) {
    return r;
  }
  return endBatch();
}

}  // namespace

Result sendFile(serial::ByteChannel& line, const File& file, const Options& options,
                const ProgressFunction& progress) {
  return Sender(line, file, options, progress).run();
}

}  // namespace carousix::ymodem
