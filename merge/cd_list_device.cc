#include "merge/cd_list_device.h"

#include "csf/csf_statement.h"
#include "merge/cd_device_hookup.h"
#include "text/console.h"

namespace carousix {

void addHardKeys(CsfNode& device) {
  device.addChildText("Left(\"CD\")").addChildText("JumpDevicePanel(\"CD\", \"Main\");");
  device.addChildText("Right(\"A-Z\")").addChildText("JumpDevicePanel(\"this\", \"Alphabet\");");
  device.addChildText("Chan+()").addChildText("ScrollUp();");
  device.addChildText("Chan-()").addChildText("ScrollDown();");
}

bool mergeCdListDevice(const CdListLayout& layout, CsfNode& root) {
  linkListButtons(root);
  if (!resolveAliases(root)) return false;
  while (const CsfNode* old = findChild(root, "Device(\"CD List\")")) {
    consolePrint("WARNING: Existing CD List device replaced\n");
    root.removeChild(*old);
  }
  CsfNode& device = root.addChildText("Device(\"CD List\")");
  addHardKeys(device);
  layout.alphabet().render(device);
  layout.credits().render(device);
  for (const auto& page : layout.artistPages()) page->render(device);
  for (const auto& page : layout.discPages()) page->render(device);
  if (root.context().ranOutOfButtonNumbers()) {
    consolePrint("ERROR: No free button numbers left for the CD List device\n");
    return false;
  }
  return true;
}

}  // namespace carousix
