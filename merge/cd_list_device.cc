/*
 * Replaces the CD List device in a configuration tree with a newly generated one. attach()
 * prepares the tree: it collects the used button numbers, resolves the CD device's aliases and
 * adds an empty device statement. render() then writes the hard keys and pages through a sink,
 * using those numbers and aliases, so it must follow a successful attach().
 */
#include "merge/cd_list_device.h"

#include "csf/csf_elements.h"
#include "csf/csf_statement.h"
#include "layout/cd_list_pages.h"
#include "merge/cd_device_hookup.h"
#include "text/report.h"

namespace carousix::merge {

using csf::addJump;
using csf::CsfNode;
using csf::CsfSink;
using csf::CsfTreeSink;
using csf::findChild;
using csf::joinTexts;
using csf::kKeywordText;
using csf::kThisDevice;
using csf::Statement;

namespace {

// Draws the pages in turn. The names and titles of a page lie all over the CD list; those of
// the next page are fetched while one is drawn.
void renderPages(const std::vector<std::unique_ptr<layout::ListPage>>& pages,
                 layout::PageButtons& buttons, CsfSink& block) {
  for (std::size_t index = 0; index < pages.size(); ++index) {
    if (index + 1 < pages.size()) pages[index + 1]->prefetchTexts();
    pages[index]->render(block, buttons);
  }
}

}  // namespace

void addHardKeys(CsfSink& device) {
  static constexpr auto kLeftKey = joinTexts(kKeywordText<Statement::kLeft>.text, "(\"CD\")");
  static constexpr auto kRightKey = joinTexts(kKeywordText<Statement::kRight>.text, "(\"A-Z\")");
  static constexpr auto kPageUpKey = joinTexts(kKeywordText<Statement::kChannelUp>.text, "()");
  static constexpr auto kPageDownKey = joinTexts(kKeywordText<Statement::kChannelDown>.text, "()");
  static constexpr auto kScrollUp = joinTexts(kKeywordText<Statement::kScrollUp>.text, "();");
  static constexpr auto kScrollDown = joinTexts(kKeywordText<Statement::kScrollDown>.text, "();");
  // Each open() needs its close(), or the next key would be nested in this one.
  device.open(kLeftKey.view());
  addJump(device, layout::kCdDevice, layout::kCdMainPanel);
  device.close();
  device.open(kRightKey.view());
  addJump(device, kThisDevice, layout::kAlphabetPanel);
  device.close();
  device.open(kPageUpKey.view());
  device.add(kScrollUp.view());
  device.close();
  device.open(kPageDownKey.view());
  device.add(kScrollDown.view());
  device.close();
}

bool CdListDevice::attach(CsfNode& root, const ButtonNumbers* noted) {
  // Every button of the base counts, an old CD List device's too (it is replaced below): the
  // new buttons take numbers above all of them.
  if (noted != nullptr) {
    numbers_ = *noted;
  } else {
    numbers_.noteTree(root);
  }
  linkListButtons(root);
  // Comes before the removal below, so a failure returns while an old device is still in the tree.
  if (!resolveAliases(root, aliases_)) return false;
  // Searches afresh after each removal, so two old devices are both removed, with a warning for
  // each.
  while (const CsfNode* old = findChild(root, layout::kCdListDeviceStatement.view())) {
    text::reportWarning("Existing CD List device replaced");
    root.removeChild(*old);
  }
  statement_ = &root.addChildText(layout::kCdListDeviceStatement.view());
  return true;
}

bool CdListDevice::render(const layout::CdListLayout& layout, CsfSink& block) {
  addHardKeys(block);
  // Lives for this call only, since the alias texts it keeps belong to `block`.
  CdListButtons buttons(numbers_, aliases_);
  layout.alphabet().render(block, buttons);
  layout.credits().render(block, buttons);
  renderPages(layout.artistPages(), buttons, block);
  renderPages(layout.discPages(), buttons, block);
  // Checked once after all pages, so on failure `block` has already been written to.
  if (numbers_.ranOut()) {
    text::reportError("No free button numbers left for the CD List device");
    return false;
  }
  return true;
}

// False does not mean an unchanged tree: when render() fails, the old device is gone and the new
// one is already in place.
bool mergeCdListDevice(const layout::CdListLayout& layout, CsfNode& root) {
  CdListDevice device;
  if (!device.attach(root)) return false;
  CsfTreeSink block(*device.statement());
  return device.render(layout, block);
}

}  // namespace carousix::merge
