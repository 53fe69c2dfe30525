#include "ccf/icon_decoder.h"

#include <gtest/gtest.h>

namespace carousix::ccf {
namespace {}  // namespace
}  // namespace carousix::ccf
