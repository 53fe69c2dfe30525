#pragma once

// The bytes of a YMODEM session: the control bytes, a block's frame (start byte, number and its
// complement, data, CRC-16 big-endian) and the contents of block 0 (the file's name and size).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace carousix::ymodem {

inline constexpr unsigned char kSoh = 0x01;  // a block of 128 data bytes follows
inline constexpr unsigned char kStx = 0x02;  // a block of 1024 data bytes follows
inline constexpr unsigned char kEot = 0x04;  // the file has ended
inline constexpr unsigned char kAck = 0x06;
inline constexpr unsigned char kNak = 0x15;
inline constexpr unsigned char kCan = 0x18;          // two in a row cancel the session
inline constexpr unsigned char kCrcRequest = 'C';    // the receiver asks for blocks with CRC-16
inline constexpr unsigned char kFilePadding = 0x1A;  // fills the last block of a file (CP/M EOF)

inline constexpr std::size_t kShortBlock = 128;
inline constexpr std::size_t kLongBlock = 1024;
// Start byte, number, complement before the data; the CRC after it.
inline constexpr std::size_t kFrameHead = 3;
inline constexpr std::size_t kFrameTail = 2;

// CRC-16 with polynomial 0x1021 and initial value 0, bits taken high first (the XMODEM CRC).
[[nodiscard]] std::uint16_t blockCrc(std::span<const unsigned char> data);

// A whole frame: `data` in a block of `blockSize` (128 or 1024) bytes, the rest filled with
// `padding`.
[[nodiscard]] std::vector<unsigned char> frameBlock(unsigned char number,
                                                    std::span<const unsigned char> data,
                                                    std::size_t blockSize, unsigned char padding);

// Whether the number, its complement and the CRC of a frame's body (the bytes after the start
// byte: number, complement, data, CRC) agree.
[[nodiscard]] bool frameBodyIsWhole(std::span<const unsigned char> body);

// Block 0's data: the name, a NUL, the size in decimal, NULs to the end of the block; nullopt
// when the name does not fit a long block or holds a NUL.
[[nodiscard]] std::optional<std::vector<unsigned char>> headerFrame(const std::string& name,
                                                                    std::size_t size);

// The frame of the empty block 0 that ends a batch.
[[nodiscard]] std::vector<unsigned char> endOfBatchFrame();

struct Header {
  std::string name;  // empty: the batch has ended
  std::uint64_t size = 0;
};

// Block 0's data read: the name up to its NUL, then the size in decimal up to a space or a NUL
// (further fields are ignored). nullopt when the name has no NUL or a named file no size.
[[nodiscard]] std::optional<Header> parseHeader(std::span<const unsigned char> data);

}  // namespace carousix::ymodem
