// carousix-ccf decompile HOME.ccf HOME.csf [--force]: the remote's CCF file as a CSF file, with
// every icon as a BMP picture in the BMP folder beside the CSF.
#pragma once

namespace carousix::bridge {

// The command itself is runDecompileCommand of bridge/commands.h. The pictures are written
// first, each file replaced whole; a picture file that exists with other bytes is an error unless
// --force, one with the same bytes is left alone. The CSF is written last and replaced whole
// only when everything before it succeeded.

}  // namespace carousix::bridge
