// The configuration as the preview page's script reads it: its devices, panels, hard keys and
// elements, with every jump and alias already resolved the way the remote resolves them, and
// every picture embedded. One JSON text a line, so that the page parses a panel only when it
// shows it:
//
//   line 0:  {"title": <file name>, "devices": [<device>, ...], "home": [device, panel],
//             "pictures": [<picture>, ...]}
//   then one line per panel, the panels of the first device first: [<look>, [<element>, ...]]
//
//   <device>  = {"name": <name>, "list": "home" | "macros", "panels": [<name>, ...],
//                "keys": [[<name>, <label>, <actions>]]}
//   <picture> = [<name as written>, <data: address> | null, <problem> | null]
//   <look>    = [font, back color, text color, button color, button text color]
//   <element> = [0 frame | 1 button, x, y, width, height, <label>, number, <actions>, picture,
//                <look of the element>...]
//
// The devices are those of the home list, the device list and the macro list, in the order of
// the file; "list" is left out for the device list. "home" is the panel the remote starts on, the
// first panel of the home list that is not hidden, left out when there is none. A panel's
// elements are its Frames and Buttons and those inside its frames, each frame followed by its
// own, with x and y on the screen (a nested element's position plus its frames').
//   <actions> = null (no Action() block) | [<action>, ...]
//   <action>  = ["a", device, panel, element]   alias: play that button's action
//             | ["j", device, panel]            jump
//             | ["x", <statement>, <problem>]   broken alias or jump
//             | ["w", milliseconds]  | ["u"] ScrollUp | ["n"] ScrollDown
//             | ["i", <learnt code>] | ["o", <statement>] anything else
//
// Devices, panels, elements and pictures are numbered from 0 in the order above; colours are
// the remote's grays 0 (black) to 3 (white). Absent values are null, and trailing nulls of an
// element or a look are left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_node.h"
#include "preview/picture_file.h"
#include "preview/picture_source.h"

namespace carousix::preview {

struct PictureNote {
  std::string name;
  PictureProblem problem;
};

// A jump or alias that leads nowhere: where it is written ("\"CD List\" > \"D0\" > button 614",
// "\"CD\" > hard key Left"), what it is ("alias" or "jump") and why it is broken.
struct BrokenReference {
  std::string place;
  std::string kind;
  std::string problem;
};

struct PreviewDocument {
  std::string json;
  // The pictures that could not be embedded, in the order first named.
  std::vector<PictureNote> pictureProblems;
  std::vector<BrokenReference> brokenReferences;
};

// Reads the configuration under `root` (whatever file it came from); the pictures it names are
// taken from `pictures`: the folder of a CSF file, or the pictures decoded from a CCF file.
PreviewDocument buildPreviewDocument(const csf::CsfNode& root, const PictureSource& pictures,
                                     std::string_view title);

}  // namespace carousix::preview
