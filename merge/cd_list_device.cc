#include "merge/cd_list_device.h"

#include "csf/csf_elements.h"
#include "csf/csf_statement.h"
#include "merge/button_numbers.h"
#include "merge/cd_device_hookup.h"
#include "merge/cd_list_buttons.h"
#include "text/console.h"

namespace carousix {

void addHardKeys(CsfNode& device) {
  addJump(device.addChildText("Left(\"CD\")"), "CD", "Main");
  addJump(device.addChildText("Right(\"A-Z\")"), "this", "Alphabet");
  device.addChildText("Chan+()").addChildText("ScrollUp();");
  device.addChildText("Chan-()").addChildText("ScrollDown();");
}

bool mergeCdListDevice(const CdListLayout& layout, CsfNode& root) {
  // Every button of the base counts, an old CD List device's too (it is replaced below): the
  // new buttons take numbers above all of them.
  ButtonNumbers numbers;
  numbers.noteTree(root);
  linkListButtons(root);
  CdAliases aliases;
  if (!resolveAliases(root, aliases)) return false;
  while (const CsfNode* old = findChild(root, "Device(\"CD List\")")) {
    consolePrint("WARNING: Existing CD List device replaced\n");
    root.removeChild(*old);
  }
  CsfNode& device = root.addChildText("Device(\"CD List\")");
  addHardKeys(device);
  CdListButtons buttons(numbers, aliases);
  layout.alphabet().render(device, buttons);
  layout.credits().render(device, buttons);
  for (const auto& page : layout.artistPages()) page->render(device, buttons);
  for (const auto& page : layout.discPages()) page->render(device, buttons);
  if (numbers.ranOut()) {
    consolePrint("ERROR: No free button numbers left for the CD List device\n");
    return false;
  }
  return true;
}

}  // namespace carousix
