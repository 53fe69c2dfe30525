/*
 * Builds and checks YMODEM frames as functions of their arguments alone, with no state between
 * calls. Outgoing bytes are laid out by frameBlock, which headerFrame and endOfBatchFrame call
 * with number 0 and NUL padding. For incoming bytes, frameBodyIsWhole checks what follows the
 * start byte, and parseHeader reads block 0's data with number, complement and CRC already taken
 * off. Both directions use the same blockCrc and complement.
 */
#include "ymodem/block.h"

#include <algorithm>
#include <limits>

namespace carousix::ymodem {
namespace {

constexpr std::uint16_t kCrcPolynomial = 0x1021;
// More digits than any size this side could hold are refused rather than wrapped.
constexpr std::size_t kMostSizeDigits = 19;

unsigned char lowByte(unsigned value) { return static_cast<unsigned char>(value & 0xFFU); }

unsigned char complement(unsigned char number) { return lowByte(0xFFU - number); }

}  // namespace

std::uint16_t blockCrc(std::span<const unsigned char> data) {
  unsigned crc = 0;
  for (const unsigned char byte : data) {
    crc ^= unsigned{byte} << 8U;
    for (int bit = 0; bit < 8; ++bit) {
      // Shifted-out bits pile up above bit 15 of the wider working value; the test looks at bit 15
      // alone, and the mask after each byte drops them.
      crc = (crc & 0x8000U) != 0 ? (crc << 1U) ^ kCrcPolynomial : crc << 1U;
    }
    crc &= 0xFFFFU;
  }
  return static_cast<std::uint16_t>(crc);
}

std::vector<unsigned char> frameBlock(unsigned char number, std::span<const unsigned char> data,
                                      std::size_t blockSize, unsigned char padding) {
  std::vector<unsigned char> frame;
  frame.reserve(kFrameHead + blockSize + kFrameTail);
  frame.push_back(blockSize == kLongBlock ? kStx : kSoh);
  frame.push_back(number);
  frame.push_back(complement(number));
  // Data beyond blockSize is cut off silently. Shorter data is padded by the resize, which must
  // come before the CRC because the CRC covers the padding.
  frame.insert(frame.end(), data.begin(),
               data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), blockSize)));
  frame.resize(kFrameHead + blockSize, padding);
  const std::uint16_t crc =
      blockCrc(std::span<const unsigned char>(frame).subspan(kFrameHead, blockSize));
  frame.push_back(lowByte(crc >> 8U));
  frame.push_back(lowByte(crc));
  return frame;
}

bool frameBodyIsWhole(std::span<const unsigned char> body) {
  // Fewer than four bytes would make the size subtraction below wrap; exactly four mean empty
  // data, whose CRC is 0.
  if (body.size() < 2 + kFrameTail) return false;
  if (body[1] != complement(body[0])) return false;
  const std::span<const unsigned char> data = body.subspan(2, body.size() - 2 - kFrameTail);
  const unsigned sent = (unsigned{body[body.size() - 2]} << 8U) | body[body.size() - 1];
  return blockCrc(data) == sent;
}

std::optional<std::vector<unsigned char>> headerFrame(const std::string& name, std::size_t size) {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  std::vector<unsigned char> data(name.begin(), name.end());
  data.push_back(0);
  const std::string digits = std::to_string(size);
  data.insert(data.end(), digits.begin(), digits.end());
  // One NUL at least ends the size.
  if (data.size() + 1 > kLongBlock) return std::nullopt;
  // For pronto.ccf of 162345 bytes, 10 + 1 + 6 and the ending NUL make 18, so a short block;
  // frameBlock's padding supplies that NUL.
  const std::size_t blockSize = data.size() + 1 > kShortBlock ? kLongBlock : kShortBlock;
  return frameBlock(0, data, blockSize, 0);
}

std::vector<unsigned char> endOfBatchFrame() { return frameBlock(0, {}, kShortBlock, 0); }

std::optional<Header> parseHeader(std::span<const unsigned char> data) {
  const auto nameEnd = std::find(data.begin(), data.end(), 0);
  if (nameEnd == data.end()) return std::nullopt;
  Header header;
  header.name.assign(data.begin(), nameEnd);
  // The end of a batch carries no size, so this return must precede the digit checks.
  if (header.name.empty()) return header;
  auto digit = nameEnd + 1;
  std::size_t count = 0;
  std::uint64_t size = 0;
  for (; digit != data.end() && *digit >= '0' && *digit <= '9'; ++digit, ++count) {
    // Nineteen nines still fit 64 bits, while a twentieth digit could wrap; leading zeros count
    // too.
    if (count == kMostSizeDigits) return std::nullopt;
    size = size * 10 + (*digit - unsigned{'0'});
  }
  const bool sizeEnded = digit != data.end() && (*digit == ' ' || *digit == 0);
  if (count == 0 || !sizeEnded) return std::nullopt;
  header.size = size;
  return header;
}

}  // namespace carousix::ymodem
