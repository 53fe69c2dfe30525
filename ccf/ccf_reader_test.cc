#include "ccf/ccf_reader.h"

#include <gtest/gtest.h>

namespace carousix::ccf {
namespace {}  // namespace
}  // namespace carousix::ccf
