// The compiler against the statement table: every statement, put alone into every kind of block,
// is refused for its place exactly where the table says it does not stand.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "csf/csf_statements.h"
#include "mapping/ccf_from_csf.h"
#include "tests/support/test_support.h"
#include "text/console.h"

namespace carousix::mapping {
namespace {

using csf::StatementArguments;
using csf::StatementKind;

// Arguments of each shape that its statements read without a fault of their own, so far as a
// statement alone can (a name may lead nowhere, a picture may be missing: those are not
// faults of the place).
std::string_view sampleArguments(StatementArguments arguments) {
  switch (arguments) {
    case StatementArguments::kNone:
      return "";
    case StatementArguments::kText:
      return "\"a\"";
    case StatementArguments::kTexts:
      return "\"a\",\"b\"";
    case StatementArguments::kNumber:
      return "1";
    case StatementArguments::kNumbers:
      return "1,2";
    case StatementArguments::kNumberAndText:
      return "1,\"07:30\"";
    case StatementArguments::kTextsAndNumber:
      return "\"TV\",\"Main\",\"b\",1";
    case StatementArguments::kTextAndNumbers:
      return "\"a\",0,0,10,10";
    case StatementArguments::kColour:
      return "White";
    case StatementArguments::kColours:
      return "White,Black";
    case StatementArguments::kWord:
      return "Left";
  }
  return "";
}

// A block kind: the table's bit, and a configuration with "@" where the statement goes.
struct Block {
  const char* name;
  std::uint16_t place;
  std::string_view text;
};

const std::array<Block, 8>& blocks() {
  static const std::array<Block, 8> kBlocks{{
      {"root", csf::kInRoot, "Pronto(\"t\")\n{\n@\n}\n"},
      {"list", csf::kInList, "Pronto(\"t\")\n{\nHome()\n{\n@\n}\n}\n"},
      {"device", csf::kInDevice, "Pronto(\"t\")\n{\nDevice(\"TV\")\n{\n@\n}\n}\n"},
      {"panel", csf::kInPanel,
       "Pronto(\"t\")\n{\nDevice(\"TV\")\n{\nPanel(\"Main\")\n{\n@\n}\n}\n}\n"},
      {"frame", csf::kInFrame,
       "Pronto(\"t\")\n{\nDevice(\"TV\")\n{\nPanel(\"Main\")\n{\nFrame(\"f\",0,0,10,10)\n{\n@\n}\n"
       "}\n}\n}\n"},
      {"button", csf::kInButton,
       "Pronto(\"t\")\n{\nDevice(\"TV\")\n{\nPanel(\"Main\")\n{\nButton(\"b\",0,0,10,10,1)\n{\n@\n"
       "}\n}\n}\n}\n"},
      {"action list", csf::kInActions,
       "Pronto(\"t\")\n{\nDevice(\"TV\")\n{\nPanel(\"Main\")\n{\nButton(\"b\",0,0,10,10,1)\n{\n"
       "Action()\n{\n@\n}\n}\n}\n}\n}\n"},
      {"timer", csf::kInTimer, "Pronto(\"t\")\n{\nTimer(1)\n{\n@\n}\n}\n"},
  }};
  return kBlocks;
}

std::string configurationWith(const Block& block, const StatementKind& kind) {
  std::string statement(kind.keyword);
  statement += "(";
  statement += sampleArguments(kind.arguments);
  statement += ")\n{\n}";
  std::string text(block.text);
  text.replace(text.find('@'), 1, statement);
  return text;
}

// Whether the messages refuse `keyword` for where it stands: no statement of that name in that
// block, only devices in a list, or a hard key no device of the model has.
bool refusesThePlace(const std::string& messages, std::string_view keyword) {
  const std::string name(keyword);
  return messages.find("unknown statement " + name + " in ") != std::string::npos ||
         messages.find("unknown action " + name + "\n") != std::string::npos ||
         messages.find("only Device statements stand in Home()") != std::string::npos ||
         messages.find(" has no " + name + " key") != std::string::npos;
}

// Whether the statement stands there for any model: the hard keys differ from one to another
// (colour remotes have FarLeft and FarRight, Marantz ones the arrows, Menu, Return and Exit).
bool acceptedByAnyModel(const std::string& text, std::string_view keyword, bool& refusedOk) {
  const carousix::testing::TempDir folder;
  bool accepted = false;
  refusedOk = false;
  for (const char* model : {"TSU6000", "RC9200"}) {
    CompileOptions options;
    options.model = model;
    CompiledCsf out;
    text::ConsoleCapture console;
    const CsfSource source{text, "home.csf", folder.path()};
    const bool ok = compileCsf(source, options, out);
    if (!refusesThePlace(console.text(), keyword)) {
      accepted = true;
    } else {
      refusedOk = refusedOk || ok;
    }
  }
  return accepted;
}

TEST(StatementPlaces, TheCompilerTakesEveryStatementWhereTheTableSaysItStands) {
  for (const StatementKind& kind : csf::kStatements) {
    for (const Block& block : blocks()) {
      SCOPED_TRACE(std::string(kind.keyword) + " in a " + block.name);
      const std::string text = configurationWith(block, kind);
      bool refusedYetCompiled = false;
      const bool accepted = acceptedByAnyModel(text, kind.keyword, refusedYetCompiled);
      EXPECT_EQ(accepted, (kind.places & block.place) != 0) << text;
      EXPECT_FALSE(refusedYetCompiled) << "a refused statement must fail the compile";
    }
  }
}

}  // namespace
}  // namespace carousix::mapping
