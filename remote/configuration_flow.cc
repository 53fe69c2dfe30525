/*
 * Copies a configuration from or to a remote over a serial line and tells the user how it went.
 * Both directions start with greetAndAsk, whose inquiry supplies the size, date and change mark
 * used later. Receiving transfers the file and hands it to the caller's KeepFile. Sending refuses
 * to overwrite changes made on the remote unless forced, makes a backup, transfers the file, asks
 * for the size again and may reboot. The order matters: nothing before sendToRemote asks the
 * remote to take a file, so failures up to there can say that nothing was sent.
 */
#include "remote/configuration_flow.h"

#include <optional>
#include <string_view>

#include "ccf/ccf_models.h"
#include "io/exit_status.h"
#include "text/console.h"
#include "text/report.h"

namespace carousix::remote {

using io::kExitFailure;
using io::kExitSuccess;
using text::consolePrint;
using text::reportError;
using text::reportWarning;
namespace {

// The commands are worded from the remote's side: `ul` makes it send its configuration, `dl` makes
// it take one.
constexpr std::string_view kReceiveCommand = "ul ccf";
constexpr std::string_view kSendCommand = "dl ccf";
constexpr std::string_view kRebootCommand = "reboot";
constexpr std::string_view kCcfEnding = ".ccf";

// Whether the file fits the memory of the model it was made for, as info computes it.
bool fitsItsModel(const ccf::Configuration& config, const ccf::ReadStatistics& statistics,
                  const std::string& path) {
  // A capability without a known model passes, as there is no limit to compare with.
  const ccf::RemoteModel* model = ccf::modelForCapability(config.header.capability);
  if (!model) return true;
  // Widened before the multiplication, so the product is computed in std::size_t: 1024 KB gives
  // 1048576 bytes. A file of exactly that size still fits.
  const std::size_t memory = std::size_t{model->memoryKb} * 1024;
  if (statistics.fileBytes <= memory) return true;
  reportError(
      "%s takes %zu bytes, more than the %zu bytes of a %.*s: it does not fit the remote, and "
      "nothing was sent. Make it smaller (fewer discs, fewer pictures) and try again",
      path.c_str(), statistics.fileBytes, memory, static_cast<int>(model->name.size()),
      model->name.data());
  return false;
}

// Only true while kSendCommand has not gone out, so call it from no later step. The exit status is
// for callers that return one; others ignore it.
int stoppedBeforeTransfer() {
  reportError("Stopped: nothing was sent to the remote, and its configuration is as it was");
  return kExitFailure;
}

// The message of a wait that ended without the answer; false for a wait that got it.
bool reportWait(Wait wait, const LinkOptions& link, std::string_view what) {
  // `what` appears only in the message for a failed line. The switch has no default, and a value
  // outside the four counts as a failure.
  switch (wait) {
    case Wait::kDone:
      return false;
    case Wait::kStopped:
      stoppedBeforeTransfer();
      return true;
    case Wait::kLineFailed:
      reportError("The serial line %s failed while waiting for %.*s: is the cable still in?",
                  link.port.c_str(), static_cast<int>(what.size()), what.data());
      return true;
    case Wait::kNoAnswer:
      reportError(
          "The remote does not answer on %s: is it switched on, the cable in? To make it wait for "
          "data, hold its left and right keys while you plug the cable in",
          link.port.c_str());
      return true;
  }
  return true;
}

// Attention then `q ccf`; none after the message of a failure.
std::optional<Inquiry> greetAndAsk(serial::ByteChannel& line, const LinkOptions& link) {
  consolePrint("Calling the remote on %s\n", link.port.c_str());
  const AttentionResult attention = getAttention(line, link.times);
  if (reportWait(attention.wait, link, "the remote's answer")) return std::nullopt;
  const bool standby = attention.attention == Attention::kStandby;
  consolePrint("The remote answered %s\n", standby ? "\"!\" (standby)" : "\"*\" (awaiting data)");
  const InquiryResult reply = askInquiry(line, link.times);
  // A missing reply is left out here on purpose: the remote has just answered the attention, so
  // the general "does not answer" message would be wrong. The empty-reply branch below covers it
  // with advice that fits.
  if (reply.wait == Wait::kStopped || reply.wait == Wait::kLineFailed) {
    reportWait(reply.wait, link, "the reply to q ccf");
    return std::nullopt;
  }
  if (reply.reply.empty()) {
    reportError(
        "The remote answered %s but not the inquiry q ccf: hold its left and right keys while you "
        "plug the cable in, so that it awaits data, and try again",
        standby ? "\"!\"" : "\"*\"");
    return std::nullopt;
  }
  // Bytes did arrive but could not be parsed, so they are shown in the message for a diagnosis.
  if (!reply.inquiry) {
    reportError(
        "The remote's reply to q ccf is not understood: \"%s\". Run again with --verbose and send "
        "the log to the authors",
        shownBytes(reply.reply).c_str());
    return std::nullopt;
  }
  const Inquiry& inquiry = *reply.inquiry;
  // The pointers cut the digit strings into fields: date "19991231" and time "235959" print as
  // 1999-12-31 23:59:59. The offsets need a date of at least 6 characters and a time of at least
  // 4.
  consolePrint("The remote holds %zu bytes, changed %.4s-%.2s-%.2s %.2s:%.2s:%.2s%s\n",
               inquiry.size, inquiry.date.c_str(), inquiry.date.c_str() + 4,
               inquiry.date.c_str() + 6, inquiry.time.c_str(), inquiry.time.c_str() + 2,
               inquiry.time.c_str() + 4,
               inquiry.dirty ? ", on the remote itself (not copied off since)" : "");
  return inquiry;
}

// A progress line at every tenth of the transfer.
ymodem::ProgressFunction progressLines(const char* verb) {
  // `shown` lives in the closure and carries over from call to call, hence `mutable`. Starting at
  // -1 lets the line for tenth 0 print too. Each transfer needs a fresh function from here.
  return [verb, shown = -1](std::size_t done, std::size_t total) mutable {
    if (total == 0) return;
    // Multiplying first keeps the tenths in integer arithmetic: 350 of 1000 gives 3, and no new
    // line appears until 400.
    const int tenth = static_cast<int>(done * 10 / total);
    if (tenth == shown) return;
    shown = tenth;
    consolePrint("%s: %zu of %zu bytes\n", verb, done, total);
  };
}

// The outcome's words, and the detail when it adds something to them.
std::string outcomeText(const ymodem::Result& result) {
  std::string text = ymodem::describeOutcome(result.outcome);
  if (!result.detail.empty() && result.detail != text) text += ": " + result.detail;
  return text;
}

// The file is to be used only when `ok` is true; after a broken transfer it may hold just a part.
struct Received {
  bool ok = false;
  ymodem::File file;
};

// `ul ccf` and the file by YMODEM; the message of a failure says `afterwards`.
Received receiveFromRemote(serial::ByteChannel& line, const LinkOptions& link,
                           const Inquiry& inquiry, const char* afterwards) {
  Received received;
  if (!sendCommand(line, kReceiveCommand)) {
    reportWait(Wait::kLineFailed, link, "the configuration");
    return received;
  }
  // The sender waits for the receiver's first `C`: an echo of the command or a prompt before
  // it is dropped.
  if (const Wait drained = drainInput(line, link.times.replyPause); drained != Wait::kDone) {
    reportWait(drained, link, "the configuration");
    return received;
  }
  const ymodem::Result result =
      ymodem::receiveFile(line, received.file, link.transfer, progressLines("Receiving"));
  // Past this point only a failed line spoils the result. A stop requested during the drain still
  // counts as received, so the complete file is not thrown away; backUp looks for the stop request
  // itself, after keeping the file.
  if (result.outcome == ymodem::Outcome::kDone) {
    // The remote's sender winds up before it reads a command again; what it sends meanwhile (a
    // prompt) is dropped.
    received.ok = drainInput(line, link.times.replyPause) != Wait::kLineFailed;
    return received;
  }
  const bool stopped = result.outcome == ymodem::Outcome::kStopped;
  // The total in the message is the size from the earlier inquiry, not one taken from the
  // transfer.
  reportError("%s the transfer from the remote after %zu of %zu bytes (%s): %s",
              stopped ? "Stopped" : "The remote broke off", result.bytesDone, inquiry.size,
              outcomeText(result).c_str(), afterwards);
  return received;
}

// The span views the file's own storage, so the file must outlive it; both callers hold it in a
// local.
std::span<const std::uint8_t> bytesOf(const ymodem::File& file) { return file.bytes; }

// Keeps the configuration whole, then checks it with the reader: one that does not read is kept
// all the same, with a warning (it may be the user's only copy).
bool keepChecked(const KeepFile& keep, const std::string& name,
                 std::span<const std::uint8_t> bytes) {
  // The result tells only whether the bytes were kept. Keeping comes first, so a failed read
  // cannot cost the user the data.
  if (!keep(name, bytes)) return false;
  if (!ccf::readCcf(bytes, name)) {
    reportWarning("%s is kept as the remote sent it, although it does not read as a CCF file",
                  name.c_str());
  }
  return true;
}

// The backup of the remote's configuration beside the file; false after its message.
bool backUp(serial::ByteChannel& line, const LinkOptions& link, const std::string& fileName,
            const Inquiry& inquiry, const BackupPlace& place, std::string& written) {
  // Nothing to back up counts as success, with `written` left empty, so that sending goes on and a
  // later failure message names no backup.
  if (inquiry.size == 0) {
    consolePrint("The remote holds no configuration: there is nothing to back up\n");
    return true;
  }
  const std::string wanted = backupName(fileName, inquiry);
  const std::string name = place.chooseName(wanted);
  // The name is settled before the transfer, so an empty one, meaning no backup can be placed,
  // ends the matter without a long wait.
  if (name.empty()) return false;
  const Received received =
      receiveFromRemote(line, link, inquiry, "nothing was sent, the remote's configuration stands");
  if (!received.ok || !keepChecked(place.keep, name, bytesOf(received.file))) return false;
  consolePrint("Backed up the remote's configuration to %s\n", name.c_str());
  written = name;
  // The last look at a stop request before sending begins. The backup just written stays, and the
  // comma expression prints the message and then yields false.
  if (line.stopRequested()) return (stoppedBeforeTransfer(), false);
  return true;
}

// The remote gets the bare name: "discs/home.ccf" is sent as "home.ccf", and a name without a
// slash goes unchanged.
std::string sentName(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// Once kSendCommand is out, the remote's old configuration can no longer be assumed whole, so the
// failure message after a broken transfer speaks of a partial one and points to the backup.
bool sendToRemote(serial::ByteChannel& line, const LinkOptions& link, const std::string& fileName,
                  std::span<const std::uint8_t> bytes, const std::string& backup) {
  if (!sendCommand(line, kSendCommand)) return (reportWait(Wait::kLineFailed, link, ""), false);
  // No drain stands between the command and sendFile, unlike in receiveFromRemote. Now the remote
  // is the receiver, and in YMODEM the receiver speaks first, so a drain could swallow its opening
  // `C`.
  ymodem::File file{sentName(fileName), {bytes.begin(), bytes.end()}};
  const ymodem::Result result =
      ymodem::sendFile(line, file, link.transfer, progressLines("Sending"));
  if (result.outcome == ymodem::Outcome::kDone) return true;
  const bool stopped = result.outcome == ymodem::Outcome::kStopped;
  // `backup` is empty when the user wanted none or the remote held nothing; the sentence is then
  // left out.
  const std::string stands = backup.empty() ? "" : " The backup " + backup + " stands.";
  reportError(
      "%s the transfer to the remote after %zu of %zu bytes (%s): the remote may now hold a "
      "partial configuration; send the file again to mend it.%s",
      stopped ? "Stopped" : "The remote broke off", result.bytesDone, bytes.size(),
      outcomeText(result).c_str(), stands.c_str());
  return false;
}

// The remote may take a moment after the transfer (it stores the file): an inquiry that gets no
// reply at all is asked again, a few times.
InquiryResult inquiryAfterTransfer(serial::ByteChannel& line, const LinkOptions& link) {
  constexpr int kTries = 3;
  InquiryResult reply;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // Draining before each try keeps leftovers of the transfer or of a late answer from being read
    // as the reply. If the drain itself fails, the loop ends with the last reply so far, which is
    // empty on the first try.
    if (drainInput(line, link.times.replyPause) != Wait::kDone) break;
    reply = askInquiry(line, link.times);
    // Only complete silence is worth another try. Any bytes, even ones that do not parse, and a
    // stop or a failed line end the loop.
    if (!reply.reply.empty() || reply.wait != Wait::kNoAnswer) break;
  }
  return reply;
}

// Compares sizes only, not contents. With 5000 bytes sent, a report of 4096 fails, and so does a
// reply that cannot be parsed, even though the transfer itself ended well.
bool checkSizeAfterwards(serial::ByteChannel& line, const LinkOptions& link, std::size_t sent) {
  const InquiryResult reply = inquiryAfterTransfer(line, link);
  if (reply.inquiry && reply.inquiry->size == sent) {
    consolePrint("The remote now holds %zu bytes, as sent\n", sent);
    return true;
  }
  if (reply.inquiry) {
    reportError(
        "The remote reports %zu bytes after the transfer, not the %zu sent: it may hold a partial "
        "configuration; send the file again to mend it",
        reply.inquiry->size, sent);
  } else {
    reportError(
        "The remote did not confirm the transfer (its reply to q ccf: \"%s\"): send the file again "
        "if it does not work as expected",
        shownBytes(reply.reply).c_str());
  }
  return false;
}

}  // namespace

// For "home.ccf" with date "19991231" and time "235959" the name is
// "home.on-remote-19991231-235959.ccf". A directory in the name is kept, which places the backup
// beside the file.
std::string backupName(const std::string& fileName, const Inquiry& inquiry) {
  std::string stem = fileName;
  // The size must be strictly larger, so a file named just ".ccf" keeps its name as the stem. The
  // comparison minds letter case: "HOME.CCF" is not shortened.
  if (stem.size() > kCcfEnding.size() &&
      stem.compare(stem.size() - kCcfEnding.size(), kCcfEnding.size(), kCcfEnding) == 0) {
    stem.resize(stem.size() - kCcfEnding.size());
  }
  return stem + ".on-remote-" + inquiry.date + "-" + inquiry.time + std::string(kCcfEnding);
}

// The output is handed to `keep` only after a complete transfer, so a transfer that breaks off
// leaves an existing file of that name alone.
int receiveConfigurationOn(serial::ByteChannel& line, const LinkOptions& link,
                           const std::string& outputName, const KeepFile& keep) {
  const std::optional<Inquiry> inquiry = greetAndAsk(line, link);
  if (!inquiry) return kExitFailure;
  // Held in a local because receiveFromRemote gets a bare pointer into it.
  const std::string unchanged = "nothing was written to " + outputName;
  const Received received = receiveFromRemote(line, link, *inquiry, unchanged.c_str());
  if (!received.ok) return kExitFailure;
  if (!keepChecked(keep, outputName, bytesOf(received.file))) return kExitFailure;
  consolePrint("Wrote %s: %zu bytes\n", outputName.c_str(), received.file.bytes.size());
  return kExitSuccess;
}

// Does not examine `bytes` itself; that is the work of checkBeforeSending, which the caller has to
// run first.
int sendConfigurationOn(serial::ByteChannel& line, const LinkOptions& link,
                        const std::string& fileName, std::span<const std::uint8_t> bytes,
                        const SendOptions& options, const BackupPlace& backup) {
  const std::optional<Inquiry> inquiry = greetAndAsk(line, link);
  if (!inquiry) return kExitFailure;
  // `force` lifts this refusal only. Whether a backup is made depends on `noBackup` alone.
  if (inquiry->dirty && !options.force) {
    reportError(
        "The configuration on the remote was changed on the remote itself and not copied off "
        "since: sending would lose those changes. Copy it off first (carousix-ccf receive %s "
        "FILE.ccf), or send anyway with --force (the backup is still made)",
        link.port.c_str());
    return kExitFailure;
  }
  std::string written;
  if (!options.noBackup) {
    // A failed backup ends the run before anything is sent, so the old configuration is not
    // replaced without the copy the user expects.
    if (!backUp(line, link, fileName, *inquiry, backup, written)) return kExitFailure;
  }
  if (!sendToRemote(line, link, fileName, bytes, written)) return kExitFailure;
  if (!checkSizeAfterwards(line, link, bytes.size())) return kExitFailure;
  // Comes after the size check, so a remote that may hold a partial configuration is not
  // restarted. No answer to the command is awaited.
  if (options.reboot) {
    if (!sendCommand(line, kRebootCommand))
      return (reportWait(Wait::kLineFailed, link, ""), kExitFailure);
    consolePrint("Restarting the remote\n");
  }
  consolePrint("Sent %s to the remote\n", fileName.c_str());
  return kExitSuccess;
}

// Needs no serial line, so it can run before the remote is called. The read also fills
// `statistics`, whose file size fitsItsModel compares with the model's memory; a file that does
// not read never gets that far.
bool checkBeforeSending(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        const ccf::ReadOptions& read) {
  ccf::ReadStatistics statistics;
  const std::optional<ccf::Configuration> config = ccf::readCcf(bytes, fileName, read, &statistics);
  if (!config) {
    reportError("Nothing was sent: %s is not a CCF file the remote can take", fileName.c_str());
    return false;
  }
  return fitsItsModel(*config, statistics, fileName);
}

}  // namespace carousix::remote
