// The checksum at the end of a CCF file: CRC-16/XMODEM (polynomial 0x1021, initial value 0, most
// significant bit first, no reflection, no final exclusive or).
#pragma once

#include <cstdint>
#include <span>

namespace carousix::ccf {

std::uint16_t crc16Xmodem(std::span<const std::uint8_t> bytes);

}  // namespace carousix::ccf
