// The interface is all in the header; this file gives the library a body of its own.
#include "serial/byte_channel.h"

namespace carousix::serial {}  // namespace carousix::serial
