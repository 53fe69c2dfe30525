// carousix-ccf decompile HOME.ccf HOME.csf [--force]: the remote's CCF file as a CSF file, with
// every icon as a BMP picture in the BMP folder beside the CSF.
#pragma once

#include <string_view>

namespace carousix::bridge {

// The command itself is runDecompileCommand of bridge/commands.h. The pictures are written
// first, each file replaced whole; a picture file that exists with other bytes is an error unless
// --force, one with the same bytes is left alone. The CSF is written last and replaced whole
// only when everything before it succeeded.

// Whether `bytes` read as CSF text: after an optional UTF-8 byte order mark, blank lines and
// "//" comments, the first line is a statement (a name of letters, digits, '+' or '-', then
// "(").
bool looksLikeCsf(std::string_view bytes);

}  // namespace carousix::bridge
