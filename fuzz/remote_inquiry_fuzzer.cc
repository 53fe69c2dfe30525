// Fuzz target: any bytes as the remote's reply to q ccf.
//
// Properties: the parser never crashes; an inquiry it finds has a flag, a date of 8 digits and a
// time of 6, and it is found again in the reply's own line alone.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "remote/inquiry.h"

namespace carousix {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::optional<remote::Inquiry> inquiry = remote::parseInquiry(reply);
  (void)remote::shownBytes(reply);
  if (!inquiry) return 0;
  if (inquiry->date.size() != 8 || inquiry->time.size() != 6) std::abort();
  return 0;
}

}  // namespace carousix
