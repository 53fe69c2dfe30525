#include "ccf/crc16.h"

#include <array>
#include <cstddef>

namespace carousix::ccf {
namespace {

// kTables[0][b] is the checksum of the byte b; kTables[k][b] that of b followed by k zero bytes.
// Eight bytes then take eight look-ups in place of eight dependent steps (a CCF file of a large
// collection is tens of megabytes).
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables makeTables() {
  Tables tables{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
    tables[0][byte] = static_cast<std::uint16_t>(crc);
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      const unsigned previous = tables[k - 1][byte];
      tables[k][byte] = static_cast<std::uint16_t>(previous << 8 ^ tables[0][previous >> 8]);
    }
  }
  return tables;
}

constexpr Tables kTables = makeTables();

}  // namespace

std::uint16_t crc16Xmodem(std::span<const std::uint8_t> bytes) {
  unsigned crc = 0;
  std::size_t at = 0;
  // The register's two bytes fold into the first two bytes of each block of eight.
  for (; at + 8 <= bytes.size(); at += 8) {
    const std::uint8_t* b = bytes.data() + at;
    crc = kTables[7][(crc >> 8 ^ b[0]) & 0xFFu] ^ kTables[6][(crc ^ b[1]) & 0xFFu] ^
          kTables[5][b[2]] ^ kTables[4][b[3]] ^ kTables[3][b[4]] ^ kTables[2][b[5]] ^
          kTables[1][b[6]] ^ kTables[0][b[7]];
  }
  for (; at < bytes.size(); ++at) {
    crc = (crc << 8 ^ kTables[0][(crc >> 8 ^ bytes[at]) & 0xFFu]) & 0xFFFFu;
  }
  return static_cast<std::uint16_t>(crc);
}

}  // namespace carousix::ccf
