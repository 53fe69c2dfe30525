#pragma once

// A ByteChannel that writes every byte it moves to a log, readable: "->" for what the computer
// sends, "<-" for what the remote sends, printable text as it is between quotes, control bytes
// by name (ACK, NAK, CAN, EOT, SOH, STX, CR, LF), other bytes in hex, and each YMODEM block as
// one line ("block 3, 1024 bytes, CRC ok").

#include <cstdio>
#include <string>
#include <vector>

#include "serial/byte_channel.h"

namespace carousix::serial {

// Turns the bytes of one direction into log text; a block may come in several pieces.
class ByteLogWriter {
 public:
  // The text of `bytes`, which follow those given before; empty when they all went into a block
  // not yet whole.
  std::string describe(std::span<const unsigned char> bytes);
  // What is left of a block that never came whole, in hex; empty for none.
  std::string flush();

 private:
  void addByte(unsigned char byte, std::string& text);
  void endBlock(std::string& text);

  std::vector<unsigned char> block_;  // the block being collected, from its SOH or STX
  std::size_t blockLength_ = 0;       // its whole length, header and CRC included
  bool inQuote_ = false;
};

class LoggingChannel final : public ByteChannel {
 public:
  LoggingChannel(ByteChannel& line, std::FILE* log) : line_(line), log_(log) {}
  ~LoggingChannel() override;

  ReadResult read(std::span<unsigned char> buffer, Milliseconds timeout) override;
  bool write(std::span<const unsigned char> bytes) override;
  void discardInput() override { line_.discardInput(); }
  bool stopRequested() const override { return line_.stopRequested(); }
  std::string lastError() const override { return line_.lastError(); }

 private:
  void print(const char* direction, const std::string& text);

  ByteChannel& line_;
  std::FILE* log_;
  ByteLogWriter sent_;
  ByteLogWriter received_;
};

}  // namespace carousix::serial
