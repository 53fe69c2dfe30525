// The one command from disc list to remote, end to end: the real carousix-ccf cdlist on the
// shipped examples. Its standard output and standard error are compared whole; its CCF is read
// back with the reader and the generated CD List device followed through the indices of that
// configuration: every disc button replays the CD device's own Disc, digit and Enter buttons for
// its disc and jumps back to the CD device's panel, and every picture of the device is the
// default picture drawn in artwork/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/cd_list.h"
#include "ccf/ccf_model.h"
#include "ccf/ccf_reader.h"
#include "ccf/configuration_equal.h"
#include "tests/cdlist/tool_run.h"
#include "tests/support/test_support.h"

namespace carousix {
namespace {

using ccf::Configuration;
using ccf::Index;
using ccf::kNone;

const std::filesystem::path kSource = CAROUSIX_SOURCE_DIR;

using testing::ToolRun;

ToolRun runTool(const std::vector<std::string>& arguments) {
  return testing::runBinary(CAROUSIX_CCF_TOOL, arguments);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

std::optional<Index> deviceNamed(const Configuration& configuration, const std::string& name) {
  for (const Index device : configuration.deviceList) {
    if (configuration.devices[device].name == name) return device;
  }
  return std::nullopt;
}

// The buttons and frames on the panels of `device`, found by following the child records.
struct DeviceElements {
  std::vector<Index> buttons;
  std::vector<Index> frames;
};

DeviceElements elementsOf(const Configuration& configuration, Index device) {
  DeviceElements elements;
  std::vector<const std::vector<ccf::Child>*> pending;
  for (const Index panel : configuration.devices[device].panels) {
    pending.push_back(&configuration.panels[panel].children);
  }
  while (!pending.empty()) {
    const std::vector<ccf::Child>* children = pending.back();
    pending.pop_back();
    for (const ccf::Child& child : *children) {
      if (child.kind == ccf::Child::Kind::kButton) {
        elements.buttons.push_back(child.index);
      } else {
        elements.frames.push_back(child.index);
        pending.push_back(&configuration.frames[child.index].children);
      }
    }
  }
  return elements;
}

// The disc numbers of the shipped CD list.
std::multiset<std::string> exampleDiscNumbers() {
  catalogue::CdList list;
  list.addText(testing::readWholeFile(kSource / "examples/cdlist.txt"));
  EXPECT_TRUE(list.parseAll());
  std::multiset<std::string> numbers;
  for (const catalogue::CdListEntry& entry : list.entries()) {
    if (entry.title()) numbers.insert(std::to_string(entry.discNumber()));
  }
  return numbers;
}

// The default pictures as drawn in artwork/: gray levels by name.
std::map<std::string, std::vector<std::uint8_t>> artworkLevels() {
  std::map<std::string, std::vector<std::uint8_t>> pictures;
  const std::string levels = "#+.-";
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "artwork")) {
    if (entry.path().extension() != ".txt" || entry.path().stem() == "sizes") continue;
    std::vector<std::uint8_t>& pixels = pictures[entry.path().stem().string()];
    for (const char c : testing::readWholeFile(entry.path())) {
      if (levels.find(c) != std::string::npos) {
        pixels.push_back(static_cast<std::uint8_t>(levels.find(c)));
      }
    }
  }
  return pictures;
}

class CdListEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    output_ = dir_.path() / "Home-with-cds.ccf";
    run_ = runTool({"cdlist", (kSource / "examples/cdlist.txt").string(),
                    (kSource / "examples/base.ccf").string(), output_.string()});
    ASSERT_EQ(run_.status, 0) << run_.out << run_.err;
    const std::string bytes = testing::readWholeFile(output_);
    const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    testing::ConsoleCapture quiet;
    read_ = ccf::readCcf(file, output_.string());
    ASSERT_TRUE(read_) << quiet.text();
  }

  testing::TempDir dir_;
  std::filesystem::path output_;
  ToolRun run_;
  std::optional<Configuration> read_;
};

TEST_F(CdListEndToEnd, PrintsCarousixsStagesAndTheMemoryReport) {
  const auto expected = [this](const char* name) {
    const std::string text =
        testing::readWholeFile(std::filesystem::path(CAROUSIX_EXPECTED_DIR) / name);
    return replaced(replaced(text, "@OUT@", output_.string()), "@SOURCE@", kSource.string());
  };
  EXPECT_EQ(run_.out, expected("example.stdout"));
  EXPECT_EQ(run_.err, expected("example.stderr"));
  // Nothing but the output is written.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(CdListEndToEnd, EveryDiscButtonReplaysTheCdDevicesOwnButtons) {
  const Configuration& configuration = *read_;
  ASSERT_FALSE(configuration.deviceList.empty());
  const Index cdList = configuration.deviceList.back();
  EXPECT_EQ(configuration.devices[cdList].name, "CD List");
  const std::optional<Index> cd = deviceNamed(configuration, "CD");
  ASSERT_TRUE(cd);

  // The CD device's own buttons, by label.
  std::map<Index, std::string> cdButtons;
  for (const Index button : elementsOf(configuration, *cd).buttons) {
    cdButtons[button] = configuration.buttons[button].label.value_or("");
  }
  std::multiset<std::string> discs;
  for (const Index index : elementsOf(configuration, cdList).buttons) {
    const ccf::Button& button = configuration.buttons[index];
    if (!button.actions || button.actions->empty() ||
        button.actions->front().type != ccf::ActionType::kButtonAlias) {
      continue;
    }
    SCOPED_TRACE("disc button " + std::to_string(discs.size() + 1));
    // Disc, the digits, Enter, then the jump back to the CD device's own panel.
    const ccf::ActionList& actions = *button.actions;
    ASSERT_GE(actions.size(), 4u);
    const std::size_t aliases = actions.size() - 1;
    std::string pressed;
    std::string digits;
    for (std::size_t i = 0; i < aliases; ++i) {
      const ccf::Action& action = actions[i];
      if (action.type == ccf::ActionType::kDelay) {
        // A pause between two presses of one digit, so that the changer takes both.
        ASSERT_TRUE(i > 1 && i + 2 < aliases) << pressed;
        EXPECT_EQ(actions[i - 1].button, actions[i + 1].button) << pressed;
        EXPECT_GT(action.value, 0u);
        continue;
      }
      ASSERT_EQ(action.type, ccf::ActionType::kButtonAlias) << pressed;
      EXPECT_EQ(action.device, *cd);
      ASSERT_TRUE(cdButtons.contains(action.button)) << "a button the CD device does not hold";
      const std::string& label = cdButtons[action.button];
      pressed += label + " ";
      if (i == 0) {
        EXPECT_EQ(label, "Disc");
      } else if (i + 1 == aliases) {
        EXPECT_EQ(label, "Enter");
      } else {
        ASSERT_EQ(label.size(), 1u) << pressed;
        EXPECT_TRUE(label[0] >= '0' && label[0] <= '9') << pressed;
        digits += label;
      }
    }
    const ccf::Action& back = actions.back();
    EXPECT_EQ(back.type, ccf::ActionType::kJump);
    EXPECT_EQ(back.device, *cd);
    const std::vector<Index>& cdPanels = configuration.devices[*cd].panels;
    EXPECT_NE(std::find(cdPanels.begin(), cdPanels.end(), back.panel), cdPanels.end());
    discs.insert(digits);
  }
  EXPECT_EQ(discs, exampleDiscNumbers());
}

TEST_F(CdListEndToEnd, TheDevicesPicturesAreTheDefaultArtwork) {
  const Configuration& configuration = *read_;
  const DeviceElements elements = elementsOf(configuration, configuration.deviceList.back());
  std::set<Index> icons;
  for (const Index button : elements.buttons) {
    for (const Index icon : configuration.buttons[button].icons) {
      if (icon != kNone) icons.insert(icon);
    }
  }
  for (const Index frame : elements.frames) {
    if (configuration.frames[frame].icon != kNone) icons.insert(configuration.frames[frame].icon);
  }
  const std::map<std::string, std::vector<std::uint8_t>> artwork = artworkLevels();
  std::set<std::string> used;
  for (const Index index : icons) {
    const ccf::Icon& icon = configuration.icons[index];
    EXPECT_EQ(icon.encoding, ccf::IconEncoding::kGray4);
    std::optional<std::string> found;
    for (const auto& [name, pixels] : artwork) {
      if (pixels == icon.pixels) found = name;
    }
    ASSERT_TRUE(found) << "an icon of " << icon.width << "x" << icon.height
                       << " that is no default picture";
    used.insert(*found);
  }
  // The example's device shows every one of the twelve pictures, each stored once.
  EXPECT_EQ(used.size(), artwork.size());
  EXPECT_EQ(icons.size(), artwork.size());
}

std::optional<Configuration> readBack(const std::filesystem::path& file) {
  const std::string bytes = testing::readWholeFile(file);
  testing::ConsoleCapture quiet;
  return ccf::readCcf(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), file.string());
}

std::set<std::string> filesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The one command's output decompiled: the default pictures come back under their own names (on
// a gray remote byte for byte the pictures the build draws), and the CSF compiles back to the
// same configuration. The colour remote stores the grays as palette entries.
TEST(CdListDecompiled, TheDefaultPicturesKeepTheirNames) {
  const std::filesystem::path drawn = CAROUSIX_BMP_DIR;
  const std::set<std::string> defaults = filesIn(drawn);
  ASSERT_EQ(defaults.size(), 12u);
  for (const std::string model : {"RAV2000", "TSU6000"}) {
    SCOPED_TRACE(model);
    testing::TempDir dir;
    const std::filesystem::path made = dir.path() / "Home-with-cds.ccf";
    const ToolRun cdlist =
        runTool({"cdlist", (kSource / "examples/cdlist.txt").string(),
                 (kSource / "examples/base.ccf").string(), made.string(), "--model", model});
    ASSERT_EQ(cdlist.status, 0) << cdlist.out << cdlist.err;
    const std::filesystem::path csf = dir.path() / "Home-with-cds.csf";
    const ToolRun decompiled = runTool({"decompile", made.string(), csf.string()});
    ASSERT_EQ(decompiled.status, 0) << decompiled.out << decompiled.err;

    EXPECT_EQ(filesIn(dir.path() / "BMP"), defaults);
    const std::string text = testing::readWholeFile(csf);
    for (const std::string& name : defaults) {
      EXPECT_NE(text.find("\"BMP\\" + name + "\""), std::string::npos) << name;
      if (model == std::string("RAV2000")) {
        EXPECT_EQ(testing::readWholeFile(dir.path() / "BMP" / name),
                  testing::readWholeFile(drawn / name))
            << name;
      }
    }

    const std::filesystem::path back = dir.path() / "back.ccf";
    const ToolRun compiled = runTool({"compile", csf.string(), back.string()});
    ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
    const std::optional<Configuration> original = readBack(made);
    const std::optional<Configuration> again = readBack(back);
    ASSERT_TRUE(original && again);
    std::string difference;
    EXPECT_TRUE(ccf::configurationsEqual(*original, *again, &difference)) << difference;
  }
}

// Every label and name the device shows, by following the device's panels.
std::vector<std::string> textsOf(const Configuration& configuration, Index device) {
  const DeviceElements elements = elementsOf(configuration, device);
  std::vector<std::string> texts;
  for (const Index button : elements.buttons) {
    texts.push_back(configuration.buttons[button].label.value_or(""));
  }
  for (const Index frame : elements.frames) {
    texts.push_back(configuration.frames[frame].name.value_or(""));
  }
  return texts;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A CCF file's texts are in the remote's character set, Windows-1252; a CD list in UTF-8 is
// converted to it, so that both show right on the remote, and what it cannot show is refused or,
// with --lossy, shown as "?".
TEST(CdListEncoding, AUtf8ListJoinsAWindows1252Configuration) {
  testing::TempDir dir;
  std::string base = testing::readWholeFile(kSource / "examples/base.csf");
  const std::string title = "Pronto(\"Living Room\")";
  ASSERT_NE(base.find(title), std::string::npos);
  base.replace(base.find(title), title.size(),
               "Pronto(\"K\xFC"
               "che\")");
  const std::filesystem::path csf = dir.write("base.csf", base);
  const std::filesystem::path home = dir.path() / "base.ccf";
  ASSERT_EQ(runTool({"compile", csf.string(), home.string(), "--encoding", "cp1252"}).status, 0);
  const std::filesystem::path list =
      dir.write("cdlist.txt",
                "\xEF\xBB\xBF"
                "1~Bj\xC3\xB6rk~~Homogenic\n2~Sigur R\xC3\xB3s~~Takk\n");
  const std::filesystem::path output = dir.path() / "out.ccf";

  const ToolRun run = runTool({"cdlist", list.string(), home.string(), output.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "Reading " + list.string() + " as UTF-8\n");
  EXPECT_EQ(run.err, "");
  const std::string bytes = testing::readWholeFile(output);
  const std::optional<Configuration> read =
      ccf::readCcf(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), output.string());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->header.version,
            "K\xFC"
            "che");
  const std::vector<std::string> texts = textsOf(*read, read->deviceList.back());
  EXPECT_TRUE(holds(texts, "Bj\xF6rk")) << "no artist Bj\xF6rk in Windows-1252";
  EXPECT_TRUE(holds(texts, "Sigur R\xF3s"));

  // A character Windows-1252 lacks: refused, the earlier output left as it was; "?" with --lossy.
  dir.write("cdlist.txt", "1~\xE6\x9D\xB1\xE4\xBA\xAC Band~~One\n");
  const ToolRun refused = runTool({"cdlist", list.string(), home.string(), output.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "Reading " + list.string() + " as UTF-8\n");
  EXPECT_EQ(refused.err, "ERROR: " + list.string() +
                             " holds characters the remote cannot show (not in "
                             "Windows-1252): U+6771 (\xE6\x9D\xB1), U+4EAC (\xE4\xBA\xAC), on "
                             "line 1; --lossy puts \"?\" in their place\n");
  EXPECT_EQ(testing::readWholeFile(output), bytes);
  const ToolRun lossy =
      runTool({"cdlist", list.string(), home.string(), output.string(), "--lossy"});
  ASSERT_EQ(lossy.status, 0) << lossy.err;
  const std::string lossyBytes = testing::readWholeFile(output);
  const std::optional<Configuration> replaced =
      ccf::readCcf(std::vector<std::uint8_t>(lossyBytes.begin(), lossyBytes.end()), "out.ccf");
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(holds(textsOf(*replaced, replaced->deviceList.back()), "?? Band"));
}

}  // namespace
}  // namespace carousix
