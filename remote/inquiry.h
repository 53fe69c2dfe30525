#pragma once

// The remote's answer to `q ccf`: whether its configuration was changed on the remote and not
// yet copied off (the dirty flag), its size in bytes, and the date and time of its last change.
// The line is read tolerantly: the command's echo, a prompt, any line ends, and spaces, commas,
// semicolons or tabs between the numbers.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace carousix::remote {

struct Inquiry {
  bool dirty = false;
  std::size_t size = 0;
  std::string date;  // 8 digits, YYYYMMDD
  std::string time;  // 6 digits, HHMMSS
};

// The inquiry in `reply`, the bytes that came back after the command: the first line that holds
// four numbers of these shapes (a flag of 0 or 1, a size, a valid date and a valid time); none
// when no line does.
[[nodiscard]] std::optional<Inquiry> parseInquiry(std::string_view reply);

// `bytes` as the log shows them: printable text as it is, every other byte as <0x..>.
[[nodiscard]] std::string shownBytes(std::string_view bytes);

}  // namespace carousix::remote
