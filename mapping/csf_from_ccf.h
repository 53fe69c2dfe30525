// A decoded configuration written as CSF: the tree of statements that `compile` reads back into
// the same configuration, and the pictures its statements name. The language is described in
// docs/csf-language.md.
//
// Every device, panel, element, action, IR code, timer and header field is written. Buttons are
// numbered from 1 in the order they stand in the CSF, and every AliasDeviceButton carries the
// number and the names of its target, with "this" for a target in the device that holds the
// statement. The devices of the device list are direct children of the root, each headed
// exactly Device("name").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ccf/ccf_model.h"
#include "csf/csf_node.h"

namespace carousix::mapping {

// The folder beside the CSF that holds its pictures, as the CSF names it.
inline constexpr std::string_view kPictureFolder = "BMP";

// The name the CSF's Icon statements give the picture file `fileName` of the picture folder,
// e.g. "BMP\Main Play.bmp" for "Main Play.bmp".
std::string csfPictureName(std::string_view fileName);

// One picture file to write into the picture folder.
struct PictureFile {
  std::string name;   // the file name, e.g. "Main Play.bmp"
  std::string bytes;  // the whole BMP file
};

// Gives every picture a file name of its own: made safe for every file system (see
// safePictureStem) and unique ignoring the case of A to Z, by " 2", " 3", ... after a name
// already taken.
class PictureNamer {
 public:
  // The file name, with ".bmp", for a picture named after `base`.
  std::string take(std::string_view base);
  // Keeps the file name `stem` + ".bmp" from every later take, which names such a picture
  // `stem` + " 2" and so on.
  void reserve(std::string_view stem);

 private:
  std::unordered_set<std::string> taken_;                  // stems, folded to small letters
  std::unordered_map<std::string, std::uint32_t> suffix_;  // the next suffix to try, by stem
};

// `base` as a file name stem that every file system takes: only ASCII letters, digits, spaces and
// - _ . + ! # & ' = @ [ ] ^ ~ (any other byte becomes _), no leading or trailing spaces or dots,
// at most 64 bytes, never a device name Windows reserves (CON, NUL, COM1, ...; an _ goes before
// it) and never empty ("icon").
std::string safePictureStem(std::string_view base);

// The picture as a BMP file: 4-gray icons 4 bits a pixel with the four grays, two-level icons
// 1 bit a pixel (index 0 the foreground level, 1 the background level), colour icons 8 bits a
// pixel with the remote's palette, 32-bit icons 32 bits a pixel (blue, green, red, alpha).
std::string bmpOfIcon(const ccf::Icon& icon);

// The configuration as a CSF tree under `root`, a root without text. Gives the pictures to write
// into the picture folder, each once, in the order the CSF first names them. Texts holding a line
// break (which a CSF statement cannot hold) get a space in its place and a warning. A reference
// by name that compiling would lead elsewhere is written by the name with a warning (see
// NameReferences). The pictures are named by `namer`: names it was given to take first stay free
// for other pictures. An icon whose pixels are those of one of `knownPictures` (as this
// configuration's kind of remote stores that picture) is named as that picture is, e.g.
// "ArtistHeader.bmp"; a second icon of the same pixels gets " 2" after it, and the other
// pictures leave these names free.
std::vector<PictureFile> csfFromCcf(const ccf::Configuration& configuration, csf::CsfNode& root,
                                    PictureNamer namer = {},
                                    std::span<const PictureFile> knownPictures = {});

}  // namespace carousix::mapping
