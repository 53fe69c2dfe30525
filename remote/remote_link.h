#pragma once

// Talking to the remote over its line: getting its attention, its text commands, and the reply
// to `q ccf`. Everything waits a bounded time; a stop asked by the user ends any wait.

#include <optional>
#include <string>
#include <string_view>

#include "remote/inquiry.h"
#include "serial/byte_channel.h"

namespace carousix::remote {

using serial::Milliseconds;

struct LinkTimes {
  // The attention: ACK sent every `attentionInterval` until the remote answers, for at most
  // `attentionTime`.
  Milliseconds attentionTime{10'000};
  Milliseconds attentionInterval{250};
  // How long a reply may take to begin, and how long a pause ends it once it has begun.
  Milliseconds replyTime{3'000};
  Milliseconds replyPause{300};
};

enum class Attention {
  kStandby,       // it answered `!`
  kAwaitingData,  // it answered `*`
};

enum class Wait { kDone, kNoAnswer, kStopped, kLineFailed };

struct AttentionResult {
  Wait wait = Wait::kNoAnswer;
  Attention attention = Attention::kStandby;
};

// Sends ACK until the remote answers `!` or `*`; other bytes are passed over. What follows the
// answer (more answers to the ACKs sent meanwhile) is read and dropped.
[[nodiscard]] AttentionResult getAttention(serial::ByteChannel& line, const LinkTimes& times);

// The command, ended by a carriage return.
[[nodiscard]] bool sendCommand(serial::ByteChannel& line, std::string_view command);

struct InquiryResult {
  Wait wait = Wait::kNoAnswer;
  std::optional<Inquiry> inquiry;  // none when the reply was not understood
  std::string reply;               // the bytes that came back
};

// `q ccf` and its reply: read until a line of it is an inquiry, or the reply pauses.
[[nodiscard]] InquiryResult askInquiry(serial::ByteChannel& line, const LinkTimes& times);

// What arrives until the line has been quiet for `pause`, dropped (an echo, a prompt).
[[nodiscard]] Wait drainInput(serial::ByteChannel& line, Milliseconds pause);

}  // namespace carousix::remote
