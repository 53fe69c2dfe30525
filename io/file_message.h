// The messages about a file that cannot be read or written.
#pragma once

namespace carousix::io {

// How such a message ends: with the file's path only, as carousix's fixed texts do, or with the
// reason the system gave after it, as the other tools say it.
enum class FileMessages { kPathOnly, kWithReason };

// Prints "ERROR: <what> <path>", and ": <the text of errno value error>" after it when
// `messages` asks for the reason.
void printFileError(const char* what, const char* path, int error, FileMessages messages);

}  // namespace carousix::io
