// Fuzz target: the whole job on a CD list and a base CSF cut from one input at its first NUL
// byte, the CD list before it and the base after it (an input without NUL is all CD list, with
// an empty base). The stages run as the driver runs them, on streams over the two texts.
//
// Properties: a run that fails says why in an ERROR line. A run that succeeds writes CSF that
// the stream writer and toText() give alike, that carousix's own pass (the button numbers noted
// as the base is read, the device drawn straight into the output) gives again, and that (unless it
// begins with a byte order mark) reads back whole and writes again byte for byte; the root keeps
// its other statements in order and ends with the one Device("CD List"), each old one having been
// reported as replaced; every jump in the new device goes to one of its own panels or to the
// changer's Main panel; its buttons take rising numbers from one above the base's largest; it has
// one play button per disc.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "catalogue/artist_catalogue.h"
#include "catalogue/cd_list.h"
#include "csf/csf_node.h"
#include "csf/csf_statement.h"
#include "csf/csf_writer.h"
#include "fuzz/fuzz_support.h"
#include "layout/cd_list_layout.h"
#include "merge/button_numbers.h"
#include "merge/cd_list_device.h"
#include "text/ascii.h"
#include "text/console.h"
#include "text/line_reader.h"

namespace carousix {
namespace {

constexpr std::string_view kCdListDevice = "Device(\"CD List\")";

// What a successful run leaves to check.
struct JobResult {
  std::vector<std::string> keptStatements;  // the base root's children that stay, in order
  std::size_t oldDevices = 0;
  std::size_t discs = 0;
  std::uint64_t firstButtonNumber = 0;
  std::string output;
};

void noteBase(const csf::CsfNode& root, JobResult& result) {
  merge::ButtonNumbers numbers;
  numbers.noteTree(root);
  result.firstButtonNumber = numbers.next();
  for (const auto& child : root.children()) {
    if (child->text() && text::equalsFolded(*child->text(), kCdListDevice)) {
      ++result.oldDevices;
    } else {
      result.keptStatements.emplace_back(child->text().value_or(""));
    }
  }
}

bool runJob(std::string_view cdListText, std::string_view baseText, JobResult& result) {
  catalogue::ArtistCatalogue catalogue;
  csf::CsfNode root;
  const MemoryStream cdList(cdListText);
  if (!catalogue::loadCdList(cdList.get(), catalogue)) return false;
  const MemoryStream base(baseText);
  if (!app::loadBaseCsf(base.get(), root)) return false;
  noteBase(root, result);
  for (const catalogue::Artist& artist : catalogue.artists()) result.discs += artist.discs().size();
  layout::CdListLayout layout;
  layout.layOut(catalogue);
  if (!merge::mergeCdListDevice(layout, root)) return false;
  result.output = root.toText();
  checkStreamWrite(root, result.output);
  return true;
}

// The output as carousix writes it, the CD List device drawn straight into the text.
std::string streamedOutput(std::string_view cdListText, std::string_view baseText) {
  const MemoryStream cdList(cdListText);
  const MemoryStream base(baseText);
  csf::CsfNode root;
  app::CdListRun run;
  // As carousix reads the base: its button numbers noted from the lines, not the tree.
  const auto loadBase = [&base, &run](csf::CsfNode& tree) {
    return app::loadBaseCsf(base.get(), tree, &run.baseNumbers.emplace());
  };
  fuzzCheck(app::prepareCdListDevice(cdList.get(), loadBase, root, run), "the stages run again");
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  fuzzCheck(stream != nullptr, "a memory output stream opens");
  bool written = false;
  {
    csf::CsfTextWriter writer(stream);
    const bool merged = app::writeWithCdListDevice(root, run, writer);
    written = writer.finish() && merged;
  }
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  fuzzCheck(written, "the device is drawn into the output");
  return text;
}

std::size_t countLines(std::string_view text, std::string_view line) {
  std::size_t count = 0;
  for (std::size_t at = text.find(line); at != text.npos; at = text.find(line, at + 1)) ++count;
  return count;
}

// Splits JumpDevicePanel("<device>", "<panel>"); into its two names.
bool parseJump(std::string_view text, std::string& device, std::string& panel) {
  constexpr std::string_view kOpen = "JumpDevicePanel(\"";
  constexpr std::string_view kBetween = "\", \"";
  constexpr std::string_view kClose = "\");";
  if (!text.starts_with(kOpen) || !text.ends_with(kClose)) return false;
  text = text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
  const std::size_t between = text.find(kBetween);
  if (between == text.npos) return false;
  device = text.substr(0, between);
  panel = text.substr(between + kBetween.size());
  return true;
}

// The number a generated Button statement ends with: ... /* Button <number> */
bool generatedButtonNumber(std::string_view text, std::uint64_t& number) {
  constexpr std::string_view kComment = " /* Button ";
  const std::size_t at = text.rfind(kComment);
  if (at == text.npos || !text.ends_with(" */")) return false;
  const std::string_view digits =
      text.substr(at + kComment.size(), text.size() - at - kComment.size() - 3);
  if (digits.empty()) return false;
  number = 0;
  for (const char c : digits) {
    if (!text::isAsciiDigit(static_cast<unsigned char>(c))) return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

std::set<std::string> panelNames(const csf::CsfNode& device) {
  std::set<std::string> names;
  std::string name;
  for (const auto& child : device.children()) {
    if (!csf::parsePanelHeader(*child, &name)) continue;
    fuzzCheck(names.insert(name).second, "the CD List panels have distinct names");
  }
  for (const char* fixed : {"Alphabet", "Credits", "A0", "D0"}) {
    fuzzCheck(names.count(fixed) == 1, "the CD List device has its fixed panels");
  }
  return names;
}

void checkDevice(const csf::CsfNode& device, const JobResult& result) {
  const std::set<std::string> panels = panelNames(device);
  std::uint64_t nextNumber = result.firstButtonNumber;
  std::size_t playButtons = 0;
  std::string target;
  std::string panel;
  for (const csf::CsfNode* node : descendants(device)) {
    const std::string_view text = node->text().value_or("");
    if (text.starts_with("JumpDevicePanel(")) {
      fuzzCheck(parseJump(text, target, panel), "a generated jump is well formed");
      if (target == "this") {
        fuzzCheck(panels.count(panel) == 1, "a jump within the CD List device finds its panel");
      } else {
        fuzzCheck(target == "CD" && panel == "Main", "a jump out of the device goes to CD Main");
        if (node->parent()->text() == "Action()") ++playButtons;
      }
    } else if (text.starts_with("Button(")) {
      std::uint64_t number = 0;
      fuzzCheck(generatedButtonNumber(text, number), "a generated button shows its number");
      // A label with commas in it reads back as other fields, so the counter may have moved
      // past a number it then never hands out: numbers rise, perhaps with gaps.
      fuzzCheck(number >= nextNumber, "generated buttons take rising numbers above the base's");
      nextNumber = number + 1;
    }
  }
  fuzzCheck(nextNumber - 1 <= csf::kMaxButtonNumber, "no button number is above 4294967295");
  fuzzCheck(playButtons == result.discs, "every disc has one play button");
}

void checkOutput(const JobResult& result, std::string_view console) {
  // An output that begins with a byte order mark (the base's first statement's own bytes, after
  // a line that was skipped) loses it when read again, as a file's mark.
  if (result.output.starts_with(text::kByteOrderMark)) return;
  csf::CsfNode back;
  fuzzCheck(readCsfText(result.output, back), "the output reads back whole");
  fuzzCheck(back.toText() == result.output, "the output writes again byte for byte");
  fuzzCheck(countLines(console, "WARNING: Existing CD List device replaced\n") == result.oldDevices,
            "each old CD List device is reported as replaced");
  const std::vector<const csf::CsfNode*> children(back.children().begin(), back.children().end());
  fuzzCheck(children.size() == result.keptStatements.size() + 1 &&
                children.back()->text() == kCdListDevice,
            "the new CD List device is the root's last statement");
  for (std::size_t i = 0; i < result.keptStatements.size(); ++i) {
    fuzzCheck(children[i]->text() == result.keptStatements[i],
              "the base's other statements stay in order");
  }
  checkDevice(*children.back(), result);
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string_view cdList = input.substr(0, cut);
  const std::string_view base = cut == input.npos ? std::string_view() : input.substr(cut + 1);
  text::ConsoleCapture console;
  JobResult result;
  if (!runJob(cdList, base, result)) {
    fuzzCheck(hasErrorLine(console.text()), "a failed run says why");
    return 0;
  }
  checkOutput(result, console.text());
  fuzzCheck(streamedOutput(cdList, base) == result.output,
            "the device drawn straight into the output gives the text of the merged tree");
  return 0;
}

}  // namespace carousix
