#include "bridge/ccf_tool.h"

#include <gtest/gtest.h>

namespace carousix::bridge {
namespace {}  // namespace
}  // namespace carousix::bridge
