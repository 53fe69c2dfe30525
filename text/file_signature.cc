/*
 * Compares a fixed stretch of a file's first bytes with the identification.
 */
#include "text/file_signature.h"

#include <algorithm>

namespace carousix::text {

bool beginsLikeCcf(std::span<const std::uint8_t> head) {
  // Checked first, so that a short head is never read past its end.
  return head.size() >= kCcfIdentificationEnd &&
         std::equal(kCcfIdentification.begin(), kCcfIdentification.end(),
                    head.begin() + kCcfIdentificationAt);
}

}  // namespace carousix::text
