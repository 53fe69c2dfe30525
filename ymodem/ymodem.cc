/*
 * Maps a transfer's outcome to a fixed English phrase for a message; the result is a string
 * literal, so the caller never frees it.
 */
#include "ymodem/ymodem.h"

namespace carousix::ymodem {

const char* describeOutcome(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDone:
      return "the transfer is complete";
    case Outcome::kNoReceiver:
      return "the other side never asked for the file";
    case Outcome::kNoSender:
      return "the other side never sent a file";
    case Outcome::kCancelled:
      return "the other side cancelled the transfer";
    case Outcome::kStopped:
      return "the transfer was stopped";
    case Outcome::kTooManyTries:
      return "the transfer broke off: a block failed again and again";
    case Outcome::kLineFailed:
      return "the line failed";
    case Outcome::kBadBlock0:
      return "the file's name and size were not sent as expected";
  }
  // With no default above, compilers can warn about an unlisted enumerator, and any other value
  // still gets a phrase.
  return "the transfer failed";
}

}  // namespace carousix::ymodem
