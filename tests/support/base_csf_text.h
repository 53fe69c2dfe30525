// Pieces of base CSF text as a Pronto owner's configuration holds them, for tests that need a
// changer device with its Disc, Enter and digit keys, and a reader that turns such a text into a
// tree the way the tool reads a base file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "text/text_format.h"

namespace carousix::testing {

// `header` with `body` as its braced block.
inline std::string csfBlock(std::string_view header, std::string_view body) {
  std::string text(header);
  text += "\n{\n";
  text += body;
  text += "}\n";
  return text;
}

inline std::string buttonHeader(std::string_view name, std::uint64_t number) {
  return text::formatText("Button(\"%.*s\",0,0,80,30,%llu)", static_cast<int>(name.size()),
                          name.data(), static_cast<unsigned long long>(number));
}

// A key that sends its own learnt IR code.
inline std::string activeButton(std::string_view name, std::uint64_t number) {
  return csfBlock(buttonHeader(name, number),
                  csfBlock("Action()", text::formatText("IR(\"0000 006D 0000 0022 %04llX\");\n",
                                                        static_cast<unsigned long long>(number))));
}

// A key without any action.
inline std::string inactiveButton(std::string_view name, std::uint64_t number) {
  return csfBlock(buttonHeader(name, number), "Font(8);\n");
}

// A key that replays a key of the amplifier.
inline std::string aliasButton(std::string_view name, std::uint64_t number) {
  return csfBlock(buttonHeader(name, number),
                  csfBlock("Action()",
                           "AliasDeviceButton(\"Amplifier\",\"Main\",\"Vol+\",20); /* Reference "
                           "to Button 20 */\n"));
}

// The changer's Disc, Enter and 0 to 9 keys, numbered 1 to 12 in that order, without `missing`.
inline std::string changerKeypad(const std::set<std::string, std::less<>>& missing = {}) {
  std::string text;
  std::uint64_t number = 1;
  for (const char* name : {"Disc", "Enter", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
    if (!missing.contains(name)) text += activeButton(name, number);
    ++number;
  }
  return text;
}

// The second device of the configuration, with buttons 20 and 21.
inline std::string amplifierDevice() {
  return csfBlock("Device(\"Amplifier\")",
                  csfBlock("Panel(\"Main\")", activeButton("Vol+", 20) + activeButton("Vol-", 21)));
}

// The changer device: `panels` is the text of its block.
inline std::string cdDevice(std::string_view panels) { return csfBlock("Device(\"CD\")", panels); }

// A whole configuration whose root holds `devices`.
inline std::string baseCsf(std::string_view devices) {
  return csfBlock("Pronto(\"Living Room\")", devices);
}

// The configuration most tests start from: the changer with its keypad and one List key
// without action on its Main panel, and the amplifier.
inline std::string typicalBaseCsf() {
  return baseCsf(
      cdDevice(csfBlock("Panel(\"Main\")", changerKeypad() + inactiveButton("List", 13))) +
      amplifierDevice());
}

// Reads `text` as the tool reads a base file; the test fails when it is not well formed.
inline std::unique_ptr<csf::CsfNode> readCsfTree(std::string_view text) {
  csf::CsfLineList lines;
  lines.addText(text);
  auto root = std::make_unique<csf::CsfNode>();
  std::size_t cursor = 0;
  EXPECT_TRUE(root->parse(lines.lines(), cursor)) << text;
  EXPECT_EQ(cursor, lines.size()) << text;
  return root;
}

}  // namespace carousix::testing
