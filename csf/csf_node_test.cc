/*
 * Checks CsfNode trees from input text to written text. Input becomes lines in a CsfLineList,
 * parse builds a tree from them and moves a cursor past the lines it takes, and toText or write
 * turns the tree back into text with one tab per level. A console capture is set up before
 * parsing, so that messages can be compared whole. Other tests change trees by hand, check which
 * texts share storage, and run deep trees on a thread with a small stack.
 */
#include "csf/csf_node.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "csf/csf_line_list.h"
#include "csf/csf_testing.h"
#include "tests/support/test_support.h"
#include "text/text_format.h"

namespace carousix::csf {
namespace {

using testing::childList;
using testing::ConsoleCapture;
using testing::readCsf;
using testing::ReadDocument;
using testing::TempDir;

constexpr const char* kEndOfInput = "ERROR: End of input CSF file reached unexpectedly\n";
constexpr const char* kUnexpectedBrace = "ERROR: Unexpected '{' in input CSF file\n";

// Parsing reports an error once per block still open, so the expected console text is the message
// as many times as there are such blocks.
std::string repeated(const char* message, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += message;
  return text;
}

std::string readStream(std::FILE* stream) {
  // The callers have just written to the stream: the rewind both goes back to the start and makes
  // the switch from writing to reading valid.
  std::rewind(stream);
  std::string text;
  // readWriteDestroy calls this on a 64 KiB stack, so the buffer has to stay well below that.
  char piece[4096];
  std::size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, stream)) > 0) text.append(piece, got);
  return text;
}

TEST(CsfReadWriteTest, StructureOfTheText) {
  struct Case {
    const char* name;
    std::string input;
    bool ok;
    std::string written;
    std::string console;
    std::size_t cursor;
  };
  // An array, so that sizeof gives the length past the embedded NULs. The line that starts with a
  // NUL is empty and does not count, so its brace opens nothing and the cursor ends at 4.
  constexpr char kWithNul[] = "Root\n{\nAB\0CD\n\0{\n}\n";
  const std::string nested = "Root\n{\n\tA\n\t{\n\t\tB\n\t}\n}\n";
  // A failed parse still leaves a tree that can be written. With A, B and C open when the input
  // ends after D, the message comes three times, the cursor is at 7, and the written text has all
  // three blocks closed.
  const std::vector<Case> cases = {
      {"empty file", "", false, "", kEndOfInput, 0},
      {"only blank and comment lines", "\n   \n// header\n\t  // indented\r\n\r\n", false, "",
       kEndOfInput, 0},
      {"one statement", "Device(\"CD\")\n", true, "Device(\"CD\")\n", "", 1},
      {"one statement without a line end", "Device(\"CD\")", true, "Device(\"CD\")\n", "", 1},
      {"root followed by a statement", "Root\nSecond\n{\nChild\n}\n", true, "Root\n", "", 1},
      {"lines after the root's block", "Root\n{\nA\n}\nB\n{\nC\n}\n}\n{\n", true,
       "Root\n{\n\tA\n}\n", "", 4},
      {"second block for one statement", "Root\n{\nX\n{\nA\n}\n{\nB\n}\n}\n", false,
       "Root\n{\n\tX\n\t{\n\t\tA\n\t}\n}\n", kUnexpectedBrace, 6},
      {"second block with two blocks open", "Root\n{\nPanel\n{\nX\n{\n}\n{\n}\n}\n}\n", false,
       "Root\n{\n\tPanel\n\t{\n\t\tX\n\t\t{\n\t\t}\n\t}\n}\n", repeated(kUnexpectedBrace, 2), 7},
      {"opening brace where a statement belongs", "Root\n{\n{\n}\n}\n", false, "Root\n{\n}\n",
       kUnexpectedBrace, 2},
      {"stops three blocks deep", "A\n{\nB\n{\nC\n{\nD\n", false,
       "A\n{\n\tB\n\t{\n\t\tC\n\t\t{\n\t\t\tD\n\t\t}\n\t}\n}\n", repeated(kEndOfInput, 3), 7},
      {"root without its closing brace", "A\n{\n", false, "A\n{\n}\n", kEndOfInput, 2},
      {"empty block", "A\n{\n}\n", true, "A\n{\n}\n", "", 3},
      {"empty inner block", "A\n{\nB\n{\n}\nC\n}\n", true, "A\n{\n\tB\n\t{\n\t}\n\tC\n}\n", "", 7},
      {"text after a brace is lost", "Root\n{ Lost(1);\nA\n}  // end of A\n", true,
       "Root\n{\n\tA\n}\n", "", 4},
      {"doubled braces count once", "Root\n{{\nA\n}}\n", true, "Root\n{\n\tA\n}\n", "", 4},
      {"comments inside a statement are its text",
       "Root\n{\nFont(3); // big\n/* note */\nA /* x */ // y\n}\n", true,
       "Root\n{\n\tFont(3); // big\n\t/* note */\n\tA /* x */ // y\n}\n", "", 6},
      {"opening brace as the root", "{\nA\n", true, "{\n", "", 1},
      {"closing brace as the root", "}\n{\nA\n}\n", true, "}\n{\n\tA\n}\n", "", 4},
      {"opening brace as the root with a block", "{\n{\nA\n}\n", true, "{\n{\n\tA\n}\n", "", 4},
      {"tab indentation", "Root\n{\n\tA\n\t{\n\t\tB\n\t}\n}\n", true, nested, "", 7},
      {"space indentation", "Root\n{\n    A\n    {\n        B\n    }\n}\n", true, nested, "", 7},
      {"carriage returns and mixed blanks",
       "  Root \r\n\t{\r\n \t A\t\r\n\t{\r\n B\r\n   }\r\n}\r\n", true, nested, "", 7},
      {"form feeds and vertical tabs", "\fRoot\v\n{\n\vA\n{\nB\n}\n}", true, nested, "", 7},
      {"a line ends at its first NUL", std::string(kWithNul, sizeof kWithNul - 1), true,
       "Root\n{\n\tAB\n}\n", "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row keeps one row's messages out of the next.
    text::ConsoleCapture console;
    const ReadDocument document = readCsf(c.input);
    EXPECT_EQ(document.ok, c.ok);
    // Has to come before the second parse below, which reads the same faulty input under the same
    // capture.
    EXPECT_EQ(console.text(), c.console);
    EXPECT_EQ(document.cursor, c.cursor);
    EXPECT_EQ(document.root->toText(), c.written);

    // Taking over the texts of the list, as the driver does, builds the same tree, which
    // outlives the list.
    CsfNode adopted;
    {
      CsfLineList lines;
      lines.addText(c.input);
      std::size_t cursor = 0;
      // Takes the list itself, where readWriteDestroy passes lines.lines(); both ways must agree
      // on result and cursor.
      EXPECT_EQ(adopted.parse(lines, cursor), c.ok);
      EXPECT_EQ(cursor, c.cursor);
    }
    EXPECT_EQ(adopted.toText(), c.written);
  }
}

TEST(CsfReadWriteTest, RootAfterItsBlockLeavesTheRestUnread) {
  text::ConsoleCapture console;
  // Nine lines, of which the root and its block take four. The stray braces among the other five
  // are no error, because parsing ends with the root's closing brace.
  const ReadDocument document = readCsf("Root\n{\nA\n}\nLater\n}\n}\n{\nMore\n");
  EXPECT_TRUE(document.ok);
  // The driver counts the lines left over and warns about them.
  EXPECT_EQ(document.lineCount - document.cursor, 5u);
  EXPECT_EQ(console.text(), "");
}

TEST(CsfReadWriteTest, ReadsAndWritesStreams) {
  // Far longer than a usual read buffer, so a reader that split long lines would show up as extra
  // statements.
  const std::string longName(20000, 'n');
  std::FILE* input = std::tmpfile();
  ASSERT_NE(input, nullptr);
  const std::string base = "Root\r\n  {\r\nFrame(\"" + longName + "\")\r\n}\r\n";
  std::fwrite(base.data(), 1, base.size(), input);
  std::rewind(input);
  CsfLineList lines;
  text::ConsoleCapture console;
  EXPECT_TRUE(lines.readLines(input));
  std::fclose(input);
  CsfNode root;
  std::size_t cursor = 0;
  ASSERT_TRUE(root.parse(lines.lines(), cursor));

  std::FILE* output = std::tmpfile();
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(root.write(output, 0));
  // The second argument is the depth of the node written: 2 puts two tabs before the frame,
  // although it is only one level below the root. The text follows the first one in the same
  // stream.
  EXPECT_TRUE(root.children().front()->write(output, 2));
  EXPECT_EQ(readStream(output),
            "Root\n{\n\tFrame(\"" + longName + "\")\n}\n\t\tFrame(\"" + longName + "\")\n");
  std::fclose(output);
  EXPECT_EQ(console.text(), "");
}

// A text of a few pieces: the callback comes once per piece that went to the stream, and the
// text is the same as without it.
TEST(CsfReadWriteTest, ReportsEachPieceWritten) {
  CsfNode root;
  root.setText("Root");
  const std::string line(1000, 'x');
  // The numbers make each text different. With tab, number and line end the 3000 lines come to
  // 3,016,890 bytes, and the root's line and braces add 9.
  for (int i = 0; i < 3000; ++i) root.addChildText(line + std::to_string(i));
  std::FILE* output = std::tmpfile();
  ASSERT_NE(output, nullptr);
  int pieces = 0;
  // Stays -1 if the callback is not called, which the check for a position above 0 then catches.
  long writtenAtFirst = -1;
  EXPECT_TRUE(root.write(output, 0, [&] {
    // The position inside the first call shows that a piece has already gone out while the rest
    // has not: it must lie strictly between 0 and the full length.
    if (++pieces == 1) writtenAtFirst = std::ftell(output);
  }));
  const std::string text = readStream(output);
  std::fclose(output);
  EXPECT_EQ(text, root.toText());
  // About three megabytes, in pieces of one megabyte and the rest.
  EXPECT_EQ(pieces, 3);
  EXPECT_GT(writtenAtFirst, 0);
  EXPECT_LT(writtenAtFirst, static_cast<long>(text.size()));
}

TEST(CsfReadWriteTest, ReportsStreamErrors) {
  const TempDir dir;
  const auto path = dir.write("base.csf", "Root\n");
  text::ConsoleCapture console;

  // Mode "w" gives a stream that cannot be read, and also empties the file, which does not matter
  // to the write below.
  std::FILE* writeOnly = std::fopen(path.c_str(), "w");
  ASSERT_NE(writeOnly, nullptr);
  CsfLineList lines;
  EXPECT_FALSE(lines.readLines(writeOnly));
  std::fclose(writeOnly);
  EXPECT_EQ(console.text(), "ERROR: Cannot read input file\n");

  std::FILE* readOnly = std::fopen(path.c_str(), "r");
  ASSERT_NE(readOnly, nullptr);
  CsfNode root;
  root.setText("Root");
  EXPECT_FALSE(root.write(readOnly, 0));
  std::fclose(readOnly);
}

TEST(CsfWriteTest, NodesWithoutTextHideTheirBlocks) {
  CsfNode root;
  root.setText("Root");
  root.addChildText("A");
  root.addChildText("").addChildText("HiddenUnderEmpty");
  root.addChild().addChildText("HiddenUnderNone");
  CsfNode& later = root.addChildText("Later");
  // A child with an empty text writes nothing itself, but it still gives its parent a block, so
  // Later appears with empty braces.
  later.addChildText("");
  root.addChildText("B");
  EXPECT_EQ(root.toText(), "Root\n{\n\tA\n\tLater\n\t{\n\t}\n\tB\n}\n");

  // No text and an empty text are different states that write alike: clearText leaves nullopt,
  // while setText("") leaves a text of length 0. Either one hides the node and everything below
  // it.
  later.clearText();
  EXPECT_FALSE(later.text().has_value());
  EXPECT_EQ(root.toText(), "Root\n{\n\tA\n\tB\n}\n");

  root.setText("");
  EXPECT_EQ(root.text(), std::optional<std::string_view>(""));
  EXPECT_EQ(root.toText(), "");
}

TEST(CsfWriteTest, AddedChildrenOpenTheBlockInOrder) {
  CsfNode root;
  EXPECT_FALSE(root.hasBlock());
  root.setText("Device(\"CD List\")");
  CsfNode& panel = root.addChildText("Panel(\"A0\")");
  EXPECT_TRUE(root.hasBlock());
  EXPECT_FALSE(panel.hasBlock());
  EXPECT_EQ(panel.parent(), &root);
  root.addChildText(text::formatText("Panel(\"D%u\")", 7u));
  // Added after the second panel, yet written inside the first: the place in the tree decides the
  // order, not the time of the call.
  panel.addChildText("Frame(\"\",0,0,240,34)");
  EXPECT_EQ(root.toText(),
            "Device(\"CD List\")\n{\n\tPanel(\"A0\")\n\t{\n\t\tFrame(\"\",0,0,240,34)\n\t}\n"
            "\tPanel(\"D7\")\n}\n");
}

TEST(CsfWriteTest, FormattedTextsAreNeverCut) {
  const std::string title(6000, 't');
  CsfNode root;
  root.setText(text::formatText("Frame(\"%s\",0,0,240,34)", title.c_str()));
  const CsfNode& child = root.addChildText(text::formatText("Label(\"%s\");", title.c_str()));
  EXPECT_EQ(*root.text(), "Frame(\"" + title + "\",0,0,240,34)");
  EXPECT_EQ(*child.text(), "Label(\"" + title + "\");");
}

// Appending after removals: the block's end moves back when its last statement goes.
TEST(CsfWriteTest, RemovingStatementsKeepsTheBlockInOrder) {
  CsfNode root;
  root.setText("Root");
  const CsfNode& a = root.addChildText("A");
  const CsfNode& b = root.addChildText("B");
  const CsfNode& c = root.addChildText("C");
  // Takes the last child away, so D has to be linked after B. Removing A next takes the first
  // child, and the two calls after the check empty the block from its end.
  root.removeChild(c);
  root.addChildText("D");
  root.removeChild(a);
  EXPECT_EQ(root.toText(), "Root\n{\n\tB\n\tD\n}\n");
  root.removeChild(*root.children().back());
  root.removeChild(b);
  EXPECT_TRUE(root.children().empty());
  EXPECT_EQ(root.children().back(), nullptr);
  // Starts again from an empty list, where both ends of the block have to be set anew.
  root.addChildText("E");
  root.addChildText("F");
  EXPECT_EQ(root.toText(), "Root\n{\n\tE\n\tF\n}\n");
}

// A statement of 4 GiB or more is kept whole: its length does not fit the node's 32 bits.
// The source is a lazily mapped region, so only the document's copy takes memory.
TEST(CsfWriteTest, TextsOfFourGibibytesAndMoreAreKeptWhole) {
  // 2^32 + 5, so a length cut to 32 bits would be 5 and the kept text would end just after "Head".
  constexpr std::size_t kSize = (std::size_t{1} << 32) + 5;
  void* region = mmap(nullptr, kSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  char* bytes = static_cast<char*>(region);
  std::memcpy(bytes, "Head", 4);
  std::memcpy(bytes + kSize - 4, "Tail", 4);
  {
    // The inner scope destroys the tree and its copy before the source region is unmapped.
    CsfNode root;
    root.setText(std::string_view(bytes, kSize));
    const std::string_view kept = *root.text();
    EXPECT_EQ(kept.size(), kSize);
    EXPECT_NE(kept.data(), bytes);
    EXPECT_EQ(kept.substr(0, 4), "Head");
    EXPECT_EQ(kept.substr(kSize - 4), "Tail");
    root.addChildText("Next");
    EXPECT_EQ(root.children().front()->text(), "Next");
  }
  munmap(region, kSize);
}

// Repeated statements share one copy, even two used in turn whose cheap hashes agree.
TEST(CsfDocumentTest, RepeatedTextsShareOneCopy) {
  CsfNode root;
  root.setText("Root");
  const std::string_view font8 = *root.addChildText("Font(8);").text();
  const std::string_view font0 = *root.addChildText("Font(0);").text();
  EXPECT_EQ(font8, "Font(8);");
  EXPECT_EQ(font0, "Font(0);");
  for (int i = 0; i < 100; ++i) {
    // Compares addresses, not contents: equal data pointers prove that the repeated text was not
    // stored again.
    EXPECT_EQ(root.addChildText("Font(8);").text()->data(), font8.data());
    EXPECT_EQ(root.addChildText("Font(0);").text()->data(), font0.data());
  }
  const std::string unique = "Frame(\"Title\",36,34,168,17)";
  EXPECT_NE(root.addChildText(unique).text()->data(), unique.data());
  EXPECT_EQ(root.addChildText("").text(), std::optional<std::string_view>(""));
}

// A const node hands out only const nodes; changing the tree takes a non-const one.
TEST(CsfDocumentTest, ConstnessReachesEveryNode) {
  using ConstChild = decltype(*std::declval<const CsfNode&>().children().begin());
  using Child = decltype(*std::declval<CsfNode&>().children().begin());
  // Checked at compile time; declval makes no node, and a wrong type stops the build.
  static_assert(std::is_same_v<ConstChild, const CsfNode*>);
  static_assert(std::is_same_v<Child, CsfNode*>);
  static_assert(std::is_same_v<decltype(std::declval<const CsfNode&>().parent()), const CsfNode*>);
  static_assert(
      std::is_same_v<decltype(std::declval<const CsfNode&>().nextSibling()), const CsfNode*>);
  CsfNode root;
  CsfNode& child = root.addChildText("Child");
  const CsfNode& constRoot = root;
  EXPECT_EQ(constRoot.children().front(), &child);
  EXPECT_EQ(root.children().back(), &child);
  EXPECT_EQ(child.parent(), &root);
}

// Runs `work` on a thread with a stack of `bytes` and waits for it. The tests give it a quarter
// of what `ulimit -s 256` leaves the tool: far too little for one call per level of nesting.
void runOnStackOf(std::size_t bytes, std::function<void()> work) {
  pthread_attr_t attributes;
  // A failed ASSERT returns from this function only, and needs it to return void. The caller goes
  // on, with its results still at their defaults if the work did not run.
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  // The lambda captures nothing, so that it converts to a plain function pointer. The job goes in
  // by address, which stays valid because the join below waits for the thread.
  const int created = pthread_create(
      &thread, &attributes,
      [](void* job) -> void* {
        (*static_cast<std::function<void()>*>(job))();
        return nullptr;
      },
      &work);
  // Comes before the check of the result, so that the attributes are released even when no thread
  // was created.
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(created, 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

// At 3000 levels this leaves about 21 bytes a level, too little for a call frame each.
constexpr std::size_t kSmallStack = 64 * 1024;

// `depth` statements, each in the block of the one before.
std::string nestedCsf(std::size_t depth) {
  std::string text;
  // Ten bytes a level: eight for the statement and its opening brace, two for the closing one.
  text.reserve(depth * 10);
  for (std::size_t i = 0; i < depth; ++i) text += "Level\n{\n";
  for (std::size_t i = 0; i < depth; ++i) text += "}\n";
  return text;
}

// Builds the expected text without using the writer. The tabs grow with the square of the depth:
// 3000 levels make about 13.5 million bytes, while a million would make over a terabyte, so the
// test of that depth does not write.
std::string nestedWritten(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) {
    text.append(i, '\t').append("Level\n").append(i, '\t').append("{\n");
  }
  // The decrement inside the condition visits depth - 1 down to 0 without wrapping the unsigned
  // index.
  for (std::size_t i = depth; i-- > 0;) text.append(i, '\t').append("}\n");
  return text;
}

// Carries the results out of the thread, to be checked on the normal stack. The flags start as
// false, so a run that did not happen counts as a failure.
struct DeepRun {
  bool ok = false;
  std::string console;
  std::string written;
  std::string streamed;
  bool streamOk = false;
};

// Reads, writes (in memory and to a stream) and destroys `text` on a small stack.
DeepRun readWriteDestroy(const std::string& text, bool writeOut) {
  // Filled on the caller's stack and alive until the thread has ended; only parsing, writing and
  // destroying are held to the small stack.
  CsfLineList lines;
  lines.addText(text);
  DeepRun run;
  runOnStackOf(kSmallStack, [&] {
    text::ConsoleCapture console;
    // Held by pointer so that the tree can be destroyed at a chosen point inside the thread.
    auto root = std::make_unique<CsfNode>();
    std::size_t cursor = 0;
    run.ok = root->parse(lines.lines(), cursor);
    if (writeOut) {
      run.written = root->toText();
      std::FILE* stream = std::tmpfile();
      if (stream != nullptr) {
        run.streamOk = root->write(stream, 0);
        run.streamed = readStream(stream);
        std::fclose(stream);
      }
    }
    // Destroys the tree while still on the small stack, and before the console text is taken, so
    // that a message from the destruction would be seen too.
    root.reset();
    run.console = console.text();
  });
  return run;
}

TEST(CsfDepthTest, SmallNestingOnASmallStack) {
  const DeepRun run = readWriteDestroy(nestedCsf(3), true);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.written, "Level\n{\n\tLevel\n\t{\n\t\tLevel\n\t\t{\n\t\t}\n\t}\n}\n");
  EXPECT_TRUE(run.streamOk);
  EXPECT_EQ(run.streamed, run.written);
}

TEST(CsfDepthTest, WritesThousandsOfLevelsOnASmallStack) {
  constexpr std::size_t kDepth = 3000;
  const DeepRun run = readWriteDestroy(nestedCsf(kDepth), true);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.console, "");
  const std::string expected = nestedWritten(kDepth);
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts of many megabytes on a
  // failure.
  EXPECT_TRUE(run.written == expected) << "the in-memory text differs";
  EXPECT_TRUE(run.streamOk);
  EXPECT_TRUE(run.streamed == expected) << "the stream text differs";
}

TEST(CsfDepthTest, ReadsAndDestroysAMillionLevelsOnASmallStack) {
  const DeepRun run = readWriteDestroy(nestedCsf(1000000), false);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.console, "");
}

TEST(CsfDepthTest, ReadsWritesAndDestroysAMillionSiblingsOnASmallStack) {
  constexpr int kWidth = 1000000;
  std::string text = "Panel\n{\n";
  // Both texts begin alike, as the root has no tabs; they part at the buttons, which are indented
  // only in the expected text.
  std::string expected = text;
  for (int i = 0; i < kWidth; ++i) {
    text += "Button\n{\n}\n";
    expected += "\tButton\n\t{\n\t}\n";
  }
  text += "}\n";
  expected += "}\n";
  const DeepRun run = readWriteDestroy(text, true);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.console, "");
  EXPECT_TRUE(run.written == expected) << "the in-memory text differs";
  EXPECT_TRUE(run.streamed == expected) << "the stream text differs";
}

TEST(CsfDepthTest, EveryOneOfManyOpenBlocksReportsTheEnd) {
  constexpr int kDepth = 100000;
  std::string text;
  // No block is closed, so the input ends with all 100000 open and the message is due once for
  // each.
  for (int i = 0; i < kDepth; ++i) text += "Level\n{\n";
  const DeepRun run = readWriteDestroy(text, false);
  EXPECT_FALSE(run.ok);
  EXPECT_TRUE(run.console == repeated(kEndOfInput, kDepth));
}

}  // namespace
}  // namespace carousix::csf
