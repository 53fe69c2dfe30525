/*
 * Turns the traffic of a line into readable log text while passing it on unchanged. LoggingChannel
 * keeps one ByteLogWriter for each direction, because a YMODEM block can be spread over several
 * calls and the two directions must not mix. A writer is either between blocks, where it shows
 * text in quotes and control bytes by name, or inside one, where it collects bytes until the block
 * is full and sums it up in a few words.
 */
#include "serial/byte_log.h"

#include <array>
#include <cstdint>

namespace carousix::serial {
namespace {

constexpr unsigned char kSoh = 0x01;
constexpr unsigned char kStx = 0x02;
constexpr std::size_t kBlockOverhead = 5;  // SOH or STX, number, its complement, CRC-16

// The control bytes of the link, by name.
const char* controlName(unsigned char byte) {
  switch (byte) {
    case 0x01:
      return "SOH";
    case 0x02:
      return "STX";
    case 0x04:
      return "EOT";
    case 0x06:
      return "ACK";
    case 0x0A:
      return "LF";
    case 0x0D:
      return "CR";
    case 0x15:
      return "NAK";
    case 0x18:
      return "CAN";
    default:
      return nullptr;
  }
}

// CRC-16 of YMODEM (polynomial 0x1021, starting at 0).
std::uint16_t blockCrc(std::span<const unsigned char> bytes) {
  // Bit by bit, highest first. For the single byte 0x01 the register starts at 0x0100, reaches
  // 0x8000 after seven shifts, and the eighth gives 0x1021.
  std::uint16_t crc = 0;
  for (const unsigned char byte : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

std::string hex(unsigned char byte) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "0x%02X", byte);
  return text.data();
}

void separate(std::string& text) {
  if (!text.empty()) text += ' ';
}

}  // namespace

std::string ByteLogWriter::describe(std::span<const unsigned char> bytes) {
  std::string text;
  for (const unsigned char byte : bytes) addByte(byte, text);
  // A quote is closed at the end of each call, so every log line is complete, even when the text
  // goes on in the next read.
  if (inQuote_) text += '"';
  inQuote_ = false;
  return text;
}

void ByteLogWriter::addByte(unsigned char byte, std::string& text) {
  // Inside a block nothing is interpreted: a 0x04 in the data is not an EOT, and a 0x01 does not
  // start another block.
  if (blockLength_ != 0) {
    block_.push_back(byte);
    if (block_.size() == blockLength_) endBlock(text);
    return;
  }
  const bool printable = byte >= 0x20 && byte < 0x7F;
  if (printable) {
    if (!inQuote_) separate(text), text += '"';
    inQuote_ = true;
    // Escaped so that a quote in the data is not read as the end of the quoted text.
    if (byte == '"' || byte == '\\') text += '\\';
    text += static_cast<char>(byte);
    return;
  }
  if (inQuote_) text += '"';
  inQuote_ = false;
  if (byte == kSoh || byte == kStx) {
    // The whole length with its frame: 133 bytes after SOH, 1029 after STX. Being nonzero is also
    // what marks that a block is open.
    blockLength_ = (byte == kSoh ? 128 : 1024) + kBlockOverhead;
    // The start byte is kept, so that the size compares directly with blockLength_ and the offsets
    // in endBlock hold.
    block_.assign(1, byte);
    return;
  }
  separate(text);
  const char* name = controlName(byte);
  text += name ? name : hex(byte);
}

void ByteLogWriter::endBlock(std::string& text) {
  const std::size_t data = blockLength_ - kBlockOverhead;
  const std::span<const unsigned char> payload(block_.data() + 3, data);
  // The CRC follows the data, high byte first.
  const unsigned crc = (unsigned{block_[3 + data]} << 8) | block_[4 + data];
  // A number and its complement differ in every bit: 0x01 with 0xFE gives 0xFF.
  const bool numberOk = (block_[1] ^ block_[2]) == 0xFF;
  separate(text);
  text += "block " + std::to_string(block_[1]) + ", " + std::to_string(data) + " bytes, CRC " +
          (blockCrc(payload) == crc ? "ok" : "bad");
  if (!numberOk) text += ", number's complement bad";
  blockLength_ = 0;
  block_.clear();
}

// Shows a block that never filled up byte by byte, since it has no CRC to judge. Empty when no
// block is open.
std::string ByteLogWriter::flush() {
  if (blockLength_ == 0) return {};
  std::string text = "incomplete block (" + std::to_string(block_.size()) + " bytes):";
  for (const unsigned char byte : block_) text += ' ' + hex(byte);
  blockLength_ = 0;
  block_.clear();
  return text;
}

// A block cut off when the line is given up appears only here, so `log_` must still be open at
// this point.
LoggingChannel::~LoggingChannel() {
  print("->", sent_.flush());
  print("<-", received_.flush());
}

ReadResult LoggingChannel::read(std::span<unsigned char> buffer, Milliseconds timeout) {
  ReadResult result = line_.read(buffer, timeout);
  if (result.status == ReadStatus::kData) {
    print("<-", received_.describe(buffer.first(result.count)));
  }
  return result;
}

bool LoggingChannel::write(std::span<const unsigned char> bytes) {
  // Logged before it is written, so the log also shows bytes whose write then failed.
  print("->", sent_.describe(bytes));
  return line_.write(bytes);
}

void LoggingChannel::print(const char* direction, const std::string& text) {
  // The text is empty while a block is still being collected, and no line is printed for it.
  if (!text.empty()) std::fprintf(log_, "%s %s\n", direction, text.c_str());
}

}  // namespace carousix::serial
