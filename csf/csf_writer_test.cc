#include "csf/csf_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "csf/csf_sink.h"
#include "csf/csf_testing.h"

namespace carousix::csf {
namespace {

using testing::tabbed;

// One step of what a generator puts to a sink.
struct Step {
  enum Kind { kAdd, kOpen, kOpenKept, kClose, kEach, kRun } kind;
  // For Each and Run: the statements, separated by '|'.
  std::string text;
};

std::vector<std::string> splitAtBars(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t bar; (bar = text.find('|')) != text.npos; text.remove_prefix(bar + 1)) {
    parts.emplace_back(text.substr(0, bar));
  }
  parts.emplace_back(text);
  return parts;
}

void play(const std::vector<Step>& steps, CsfSink& sink) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::kAdd:
        sink.add(step.text);
        break;
      case Step::kOpen:
        sink.open(step.text);
        break;
      case Step::kOpenKept:
        sink.openKept(sink.keep(step.text));
        break;
      case Step::kClose:
        sink.close();
        break;
      case Step::kEach: {
        const std::vector<std::string> texts = splitAtBars(step.text);
        std::vector<CsfStatement> statements;
        for (const std::string& text : texts) statements.push_back({text, CsfText::kShared});
        sink.addEach(statements);
        break;
      }
      case Step::kRun:
        sink.addRun(CsfStatementRun(splitAtBars(step.text)));
        break;
    }
  }
}

// Root { Before; Device("Filled") { Old } ; After { Inner } }, the filled statement at `depth`
// levels below the root's block.
CsfNode& buildTree(CsfNode& root, int depth, bool withOldBlock) {
  root.setText("Root");
  root.addChildText("Before");
  CsfNode* parent = &root;
  for (int level = 0; level < depth; ++level) parent = &parent->addChildText("Panel()");
  CsfNode& filled = parent->addChildText("Device(\"Filled\")");
  if (withOldBlock) filled.addChildText("Old");
  root.addChildText("After").addChildText("Inner");
  return filled;
}

std::string readBack(std::FILE* stream) {
  std::string text;
  std::rewind(stream);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
    text.append(buffer, got);
  }
  return text;
}

// The text the writer gives when `steps` fill the statement, and the text of the tree the same
// steps build under it.
struct Written {
  std::string streamed;
  std::string fromTree;
};

Written writeBothWays(const std::vector<Step>& steps, int depth) {
  Written written;
  CsfNode tree;
  CsfTreeSink treeSink(buildTree(tree, depth, false));
  play(steps, treeSink);
  written.fromTree = tree.toText();

  CsfNode streamedTree;
  const CsfNode& filled = buildTree(streamedTree, depth, true);
  std::FILE* stream = std::tmpfile();
  {
    CsfTextWriter writer(stream);
    writer.write(streamedTree, 0, filled, [&steps](CsfSink& sink) { play(steps, sink); });
    EXPECT_TRUE(writer.finish());
  }
  written.streamed = readBack(stream);
  std::fclose(stream);
  return written;
}

// Statements put straight to the output come out as the same statements put into a tree and
// written: braces only around a block that got a statement, statements with empty texts left
// out with their blocks (their parent's braces stay, as in a tree), blocks left open closed at
// the end, closes beyond the filled block ignored, levels deeper than the tab run.
TEST(CsfTextWriterTest, FilledBlockIsWrittenAsTheTreeTheSameStatementsMake) {
  const std::string longLine(3 << 20, 'x');
  std::vector<Step> deep;
  for (int level = 0; level < 20; ++level)
    deep.push_back({Step::kOpen, "L" + std::to_string(level)});
  deep.push_back({Step::kAdd, "Deepest"});
  deep.push_back({Step::kRun, "Made|at|no depth"});
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"flat", {{Step::kAdd, "Left()"}, {Step::kAdd, "Right()"}}},
      {"nested",
       {{Step::kOpen, "Panel(\"A0\")"},
        {Step::kOpenKept, "Button(\"x\",0,0,1,1,7)"},
        {Step::kAdd, "Font(8);"},
        {Step::kClose, ""},
        {Step::kClose, ""},
        {Step::kAdd, "Tail"}}},
      {"empty block", {{Step::kOpen, "Chan+()"}, {Step::kClose, ""}, {Step::kAdd, "Next"}}},
      {"empty text",
       {{Step::kOpen, "Panel()"}, {Step::kAdd, ""}, {Step::kClose, ""}, {Step::kAdd, "Next"}}},
      {"empty text with a block",
       {{Step::kOpen, ""},
        {Step::kOpen, "Hidden"},
        {Step::kAdd, "Hidden too"},
        {Step::kClose, ""},
        {Step::kClose, ""},
        {Step::kAdd, "Shown"}}},
      {"left open", {{Step::kOpen, "A"}, {Step::kOpen, "B"}, {Step::kAdd, "C"}}},
      {"several at once",
       {{Step::kOpen, "Button()"}, {Step::kEach, "A|B"}, {Step::kClose, ""}, {Step::kEach, "|C"}}},
      {"several inside a statement left out",
       {{Step::kOpen, ""}, {Step::kEach, "A|B"}, {Step::kClose, ""}, {Step::kEach, "C"}}},
      {"runs",
       {{Step::kOpen, "Button()"},
        {Step::kRun, "A|B"},
        {Step::kClose, ""},
        {Step::kOpen, "Frame()"},
        {Step::kRun, "|C|"},
        {Step::kClose, ""},
        {Step::kOpen, "Empty()"},
        {Step::kRun, ""},
        {Step::kClose, ""},
        {Step::kRun, "D"}}},
      {"run inside a statement left out",
       {{Step::kOpen, ""}, {Step::kRun, "A|B"}, {Step::kClose, ""}, {Step::kRun, "C"}}},
      {"run longer than a piece", {{Step::kAdd, "a"}, {Step::kRun, "b|" + longLine}}},
      {"closed too often",
       {{Step::kAdd, "A"}, {Step::kClose, ""}, {Step::kClose, ""}, {Step::kAdd, "B"}}},
      {"deep", deep},
      {"longer than a piece", {{Step::kAdd, "a"}, {Step::kAdd, longLine}, {Step::kAdd, "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int depth : {0, 2}) {
      SCOPED_TRACE(depth);
      const Written written = writeBothWays(c.steps, depth);
      EXPECT_TRUE(written.streamed == written.fromTree) << written.streamed;
    }
  }
}

// The same comparison could hide a fault both ways share: one case spelled out.
TEST(CsfTextWriterTest, FilledBlockTakesThePlaceOfTheStatementsBlock) {
  const Written written = writeBothWays(
      {{Step::kOpen, "Left(\"CD\")"}, {Step::kAdd, "JumpDevicePanel(\"CD\", \"Main\");"}}, 0);
  EXPECT_EQ(written.streamed, tabbed(R"csf(Root
{
  Before
  Device("Filled")
  {
    Left("CD")
    {
      JumpDevicePanel("CD", "Main");
    }
  }
  After
  {
    Inner
  }
}
)csf"));
}

TEST(CsfTextWriterTest, WritesTreesAsTheTreeDoes) {
  CsfNode root;
  CsfNode& filled = buildTree(root, 1, true);
  filled.addChildText("").addChildText("Under an empty text");
  std::FILE* stream = std::tmpfile();
  {
    CsfTextWriter writer(stream);
    writer.write(root, 1);
    EXPECT_TRUE(writer.finish());
  }
  const std::string text = root.toText();
  std::string expected;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n') + 1;
    expected += '\t';
    expected += rest.substr(0, end);
    rest.remove_prefix(end);
  }
  EXPECT_EQ(readBack(stream), expected);
  std::fclose(stream);
}

}  // namespace
}  // namespace carousix::csf
