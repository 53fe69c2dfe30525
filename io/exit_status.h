// The exit statuses of the project's programs.
#pragma once

namespace carousix::io {

// The run did what was asked (or only the usage was asked for).
inline constexpr int kExitSuccess = 0;
// A file could not be read or written, or the input was wrong; the message says which.
inline constexpr int kExitFailure = 1;
// The command line was not understood; the usage was shown.
inline constexpr int kExitUsage = 2;

}  // namespace carousix::io
