/*
 * Carries out the exchanges with the remote that come before and between transfers, each as a
 * write followed by reads of limited length. getAttention repeats ACK until an answer comes, and
 * askInquiry sends its command and gathers the reply. Both finish with drainInput, so that late
 * bytes are not taken for the answer to the next command. Nothing is kept between calls; the
 * result's `wait` says how the exchange ended and is to be looked at first.
 */
#include "remote/remote_link.h"

#include <array>
#include <chrono>

namespace carousix::remote {
namespace {

constexpr unsigned char kAck = 0x06;
constexpr std::string_view kInquiryCommand = "q ccf";

using Clock = std::chrono::steady_clock;

// Never negative, so it can be given to `read` even after the deadline. Parts of a millisecond are
// cut off, so less than 1 ms left counts as none.
Milliseconds left(Clock::time_point deadline) {
  return std::max(Milliseconds{0},
                  std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()));
}

// For reads that brought neither data nor a timeout: the callers deal with those two before coming
// here.
Wait waitOf(serial::ReadStatus status) {
  switch (status) {
    case serial::ReadStatus::kStopped:
      return Wait::kStopped;
    case serial::ReadStatus::kFailed:
      return Wait::kLineFailed;
    default:
      return Wait::kNoAnswer;
  }
}

}  // namespace

// The pause is counted anew after each read that brings data, so this returns only after a full
// quiet `pause`, a stop or a failure.
Wait drainInput(serial::ByteChannel& line, Milliseconds pause) {
  std::array<unsigned char, 256> buffer{};
  for (;;) {
    const serial::ReadResult result = line.read(buffer, pause);
    if (result.status == serial::ReadStatus::kTimeout) return Wait::kDone;
    if (result.status != serial::ReadStatus::kData) return waitOf(result.status);
  }
}

AttentionResult getAttention(serial::ByteChannel& line, const LinkTimes& times) {
  const auto deadline = Clock::now() + times.attentionTime;
  std::array<unsigned char, 64> buffer{};
  const std::array<unsigned char, 1> ack{kAck};
  while (left(deadline).count() > 0) {
    if (!line.write(ack)) return {Wait::kLineFailed};
    // One ACK per interval, however many other bytes arrive meanwhile. With the default times, 250
    // ms within 10 s, that is about 40 tries; the last one is cut short at the deadline.
    const auto nextTry = std::min(Clock::now() + times.attentionInterval, deadline);
    while (left(nextTry).count() > 0) {
      const serial::ReadResult result = line.read(buffer, left(nextTry));
      if (result.status == serial::ReadStatus::kTimeout) break;
      if (result.status != serial::ReadStatus::kData) return {waitOf(result.status)};
      for (std::size_t i = 0; i < result.count; ++i) {
        if (buffer[i] != '!' && buffer[i] != '*') continue;
        // The first `!` or `*` decides. What follows it in the buffer is dropped, as is what the
        // drain reads.
        const Attention attention =
            buffer[i] == '!' ? Attention::kStandby : Attention::kAwaitingData;
        const Wait drained = drainInput(line, times.replyPause);
        return {drained == Wait::kDone ? Wait::kDone : drained, attention};
      }
    }
  }
  return {Wait::kNoAnswer};
}

bool sendCommand(serial::ByteChannel& line, std::string_view command) {
  // Copied so that the command and its carriage return go out in a single write.
  std::string bytes(command);
  bytes += '\r';
  return line.write(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

InquiryResult askInquiry(serial::ByteChannel& line, const LinkTimes& times) {
  InquiryResult result;
  if (!sendCommand(line, kInquiryCommand)) return (result.wait = Wait::kLineFailed, result);
  std::array<unsigned char, 256> buffer{};
  Milliseconds wait = times.replyTime;
  for (;;) {
    const serial::ReadResult read = line.read(buffer, wait);
    if (read.status == serial::ReadStatus::kTimeout) break;
    if (read.status != serial::ReadStatus::kData)
      return (result.wait = waitOf(read.status), result);
    result.reply.append(reinterpret_cast<const char*>(buffer.data()), read.count);
    // The long wait is only for the first bytes; from here on a short silence means that the reply
    // is over.
    wait = times.replyPause;
    // A line end after the numbers closes the reply; a prompt after it is drained below.
    const std::size_t end = result.reply.find_last_of("\r\n");
    // Only text up to the last line end is parsed, so a number cut between two reads is not taken
    // as whole. The echo's own line end leads here too, but holds no inquiry, and reading goes on.
    if (end == std::string::npos) continue;
    result.inquiry = parseInquiry(std::string_view(result.reply).substr(0, end));
    if (result.inquiry) break;
  }
  if (result.reply.empty()) return result;
  // The reply paused without a closing line end, so all of it is tried. If this fails too, `wait`
  // can still be kDone: an answer came but was not understood, and `reply` holds it.
  if (!result.inquiry) result.inquiry = parseInquiry(result.reply);
  const Wait drained = drainInput(line, times.replyPause);
  result.wait = drained;
  return result;
}

}  // namespace carousix::remote
