// The bytes by which a file says what it is, for the tools that are given one kind of file and
// may meet another: the remote's CCF files carry identification bytes near the start of their
// header, where no text file the tools read can.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace carousix::text {

// Where every CCF file's header holds its identification bytes, "@\xA5Z@_CCF".
inline constexpr std::size_t kCcfIdentificationAt = 8;
inline constexpr std::array<std::uint8_t, 8> kCcfIdentification{0x40, 0xA5, 0x5A, 0x40,
                                                                0x5F, 0x43, 0x43, 0x46};
// How many bytes from the start of a file beginsLikeCcf needs to see.
inline constexpr std::size_t kCcfIdentificationEnd =
    kCcfIdentificationAt + kCcfIdentification.size();

// Whether `head`, the first bytes of a file (all of it or at least kCcfIdentificationEnd), begins
// as a CCF file does: the identification bytes in their place.
bool beginsLikeCcf(std::span<const std::uint8_t> head);

}  // namespace carousix::text
