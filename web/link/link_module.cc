// The page's link to the remote: carousix-ccf send's own steps (remote/) run in WebAssembly over
// the port the browser's Web Serial gives, which the page hands in as `Module.serial`. Its reads
// and writes are asynchronous; Asyncify lets the flows wait for them as for a blocking call,
// while the page goes on. Every line the flows print goes to `Module.onLine` with whether it is a
// problem (standard error for the command line); the backup goes to `Module.onBackup` as a file.

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ccf/ccf_reader.h"
#include "io/exit_status.h"
#include "remote/configuration_flow.h"
#include "serial/byte_channel.h"
#include "text/console.h"

namespace carousix::web {
namespace {

// What serialRead gives besides a count of bytes: nothing came in time, the user asked to stop,
// or (-2) the port failed, its reason written out (at most kReasonSize bytes, as the script says).
constexpr int kReadTimeout = 0;
constexpr int kReadStopped = -1;
constexpr int kReasonSize = 256;

// clang-format off
EM_ASYNC_JS(int, serialRead, (unsigned char* buffer, int size, int timeout, char* reason), {
  const got = await Module.serial.read(size, timeout);
  if (got.bytes) {
    HEAPU8.set(got.bytes, buffer);
    return got.bytes.length;
  }
  if (got.failed) stringToUTF8(got.failed, reason, 256);
  return got.failed ? -2 : got.stopped ? -1 : 0;
});

EM_ASYNC_JS(int, serialWrite, (const unsigned char* bytes, int size, char* reason), {
  const failed = await Module.serial.write(HEAPU8.slice(bytes, bytes + size));
  if (failed) stringToUTF8(failed, reason, 256);
  return failed ? 0 : 1;
});

EM_JS(void, serialDiscardInput, (), { Module.serial.discardInput(); });

EM_JS(int, serialStopRequested, (), { return Module.serial.stopRequested() ? 1 : 0; });

EM_JS(void, showLine, (const char* text, int problem), {
  Module.onLine(UTF8ToString(text), problem !== 0);
});

EM_JS(void, offerFile, (const char* name, const std::uint8_t* bytes, std::size_t size), {
  Module.onBackup(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

// The port Web Serial opened, read and written through the page's script.
class WebSerialChannel final : public serial::ByteChannel {
 public:
  serial::ReadResult read(std::span<unsigned char> buffer, serial::Milliseconds timeout) override {
    char reason[kReasonSize] = {};
    const int got = serialRead(buffer.data(), static_cast<int>(buffer.size()),
                               static_cast<int>(timeout.count()), reason);
    if (got > 0) return {serial::ReadStatus::kData, static_cast<std::size_t>(got), {}};
    if (got == kReadTimeout) return {serial::ReadStatus::kTimeout, 0, {}};
    if (got == kReadStopped) return {serial::ReadStatus::kStopped, 0, {}};
    lastError_ = reason;
    return {serial::ReadStatus::kFailed, 0, lastError_};
  }

  bool write(std::span<const unsigned char> bytes) override {
    char reason[kReasonSize] = {};
    if (serialWrite(bytes.data(), static_cast<int>(bytes.size()), reason) != 0) return true;
    lastError_ = reason;
    return false;
  }

  void discardInput() override { serialDiscardInput(); }
  bool stopRequested() const override { return serialStopRequested() != 0; }
  std::string lastError() const override { return lastError_; }

 private:
  std::string lastError_;
};

// Every message to the page, whole, as it is printed.
class PageConsole final : public text::ConsoleSink {
 public:
  PageConsole() : previous_(text::setConsoleSink(this)) {}
  ~PageConsole() { text::setConsoleSink(previous_); }
  PageConsole(const PageConsole&) = delete;
  PageConsole& operator=(const PageConsole&) = delete;

  void receive(std::string_view text, bool problem) override {
    const std::string whole(text);
    showLine(whole.c_str(), problem ? 1 : 0);
  }

 private:
  text::ConsoleSink* previous_;
};

// The backup keeps the name the command line gives it: nothing lies beside it in the page.
std::string nameAsWanted(const std::string& wanted) { return wanted; }

bool offerBackup(const std::string& name, std::span<const std::uint8_t> bytes) {
  offerFile(name.c_str(), bytes.data(), bytes.size());
  return true;
}

int send(std::span<const std::uint8_t> file, const std::string& fileName,
         const std::string& portName, const remote::SendOptions& options, bool ignoreCrc) {
  const PageConsole console;
  ccf::ReadOptions read;
  read.ignoreCrc = ignoreCrc;
  if (!remote::checkBeforeSending(file, fileName, read)) return io::kExitFailure;
  remote::LinkOptions link;
  link.port = portName;
  WebSerialChannel line;
  return remote::sendConfigurationOn(line, link, fileName, file, options,
                                     {nameAsWanted, offerBackup});
}

}  // namespace
}  // namespace carousix::web

// carousix-ccf send PORT FILE on the page's port: `fileName` the file's name, `portName` the
// port's in the messages. Returns the exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int carousix_send(const std::uint8_t* bytes, std::size_t size,
                                                  const char* fileName, const char* portName,
                                                  int force, int reboot, int ignoreCrc) {
  carousix::remote::SendOptions options;
  options.force = force != 0;
  options.reboot = reboot != 0;
  return carousix::web::send({bytes, size}, fileName, portName, options, ignoreCrc != 0);
}
