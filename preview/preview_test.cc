/*
 * Checks the preview from its smallest parts up to the whole tool: JSON strings and Base64,
 * picture names, paths and loading, element headers, reference resolution, the page's data, and at
 * last runPreview with its console text and files. Many tests run a table of cases, with a trace
 * that names the failing one. CSF text written in a test goes through parseTree, and its tree then
 * feeds the reference index or, by way of document(), the page's data. The driver tests work on
 * real files in a temporary folder and compare console text exactly, so a change of wording in the
 * tool needs the same change here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "mapping/csf_from_ccf.h"
#include "preview/json_text.h"
#include "preview/picture_file.h"
#include "preview/picture_source.h"
#include "preview/preview_document.h"
#include "preview/preview_driver.h"
#include "preview/reference_index.h"
#include "preview/statement_text.h"
#include "tests/support/test_support.h"
#include "text/text_format.h"
#include "version/program_version.h"

namespace carousix::preview {

using io::kExitFailure;
using io::kExitSuccess;
using io::kExitUsage;

namespace {

using testing::ConsoleCapture;
using testing::readWholeFile;
using testing::TempDir;

// Starts from an empty string, so the result is the JSON literal alone, quotes included, and a
// case can compare it in one step.
std::string jsonString(std::string_view bytes) {
  std::string out;
  appendJsonString(out, bytes);
  return out;
}

TEST(JsonTextTest, EscapesMarkupAndKeepsOrConvertsTheEncoding) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  // A text is converted as a whole: in C3 B6 F6 the first two bytes would be valid UTF-8, but the
  // lone F6 makes all three Windows-1252. There 92 becomes U+2019 and 80 becomes U+20AC, while the
  // five bytes that code page leaves undefined keep their value, as 81 gives U+0081. The explicit
  // length 8 keeps the zero byte, at which a plain C string would end.
  const std::vector<Case> cases = {
      {"", R"("")"},
      {"Blue Harbour", R"("Blue Harbour")"},
      {"</script><!--", R"("\u003c/script\u003e\u003c!--")"},
      {"Quill & Ink", R"("Quill \u0026 Ink")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"a\tb\nc\rd\x01\x7F", R"("a\tb\nc\u000dd\u0001\u007f")"},
      {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
      // Valid UTF-8 stays as it is.
      {"Bj\xC3\xB6rk \xE2\x80\x99 \xF0\x9F\x8E\xB5",
       "\"Bj\xC3\xB6rk \xE2\x80\x99 \xF0\x9F\x8E\xB5\""},
      // Anything else is Windows-1252.
      {"Bj\xF6rk", R"("Bj\u00f6rk")"},
      {"Guns \x92n\x92 Roses \x80", R"("Guns \u2019n\u2019 Roses \u20ac")"},
      {"\x81\x8D\x8F\x90\x9D", R"("\u0081\u008d\u008f\u0090\u009d")"},
      {"\xC3\xB6\xF6", R"("\u00c3\u00b6\u00f6")"},
      {"\xC0\xAF", R"("\u00c0\u00af")"},                      // overlong "/"
      {"\xED\xA0\x80", R"("\u00ed\u00a0\u20ac")"},            // a surrogate
      {"\xF4\x90\x80\x80", R"("\u00f4\u0090\u20ac\u20ac")"},  // above U+10FFFF
      {"\xE2\x80", R"("\u00e2\u20ac")"},                      // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(jsonString(c.bytes), c.json);
  }
}

TEST(JsonTextTest, Base64MatchesTheStandardVectors) {
  // Lengths 0 to 6 pass through each padding case twice or more: one byte left over gives two "=",
  // two give one, none gives none. FF 00 FE splits into the six-bit values 63, 48, 3 and 62, hence
  // "/wD+"; it covers both signs that are not letters or digits, a zero byte, and bytes above 7F,
  // which sign extension would spoil.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\x00\xFE", 3), "/wD+"},
  };
  for (const auto& [bytes, encoded] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(base64Encode(bytes), encoded);
  }
}

TEST(PictureFileTest, NamesComeFromIconStatementsOnly) {
  struct Case {
    std::string statement;
    std::vector<std::string> names;
  };
  // The keyword must match as a whole but in either case: activeicons is read, IconSet is not, and
  // a picture's name used as a Frame label is ignored. The closing semicolon may be absent. An
  // unterminated quote or a keyword without arguments gives no name, not part of one.
  const std::vector<Case> cases = {
      {R"(Icon("BMP\ArtistHeader.bmp");)", {R"(BMP\ArtistHeader.bmp)"}},
      {R"(ActiveIcons("BMP\Up.bmp", "BMP\Down.bmp");)", {R"(BMP\Up.bmp)", R"(BMP\Down.bmp)"}},
      {R"(activeicons("a.bmp"))", {"a.bmp"}},
      {R"(InactiveIcons("b.bmp");)", {"b.bmp"}},
      {R"(ActiveIcons();)", {}},
      {R"(Icon("unterminated);)", {}},
      {R"(Frame("Icon.bmp",0,0,10,10))", {}},
      {R"(IconSet("a.bmp"))", {}},
      {"Icon", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(pictureNames(c.statement), c.names);
  }
}

TEST(PictureFileTest, NamesThatLeaveTheFolderHaveNoPath) {
  const std::filesystem::path folder = "/music/pronto";
  // Both separators divide a name, and empty or "." parts drop out, so BMP\\.\A.bmp becomes
  // BMP/A.bmp. A ".." part refuses the name even where the path would end inside the folder, as
  // BMP/../A.bmp does; "..bmp" is an ordinary file name and passes. A drive letter is refused with
  // or without a slash after it.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"(BMP\ArtistHeader.bmp)", "/music/pronto/BMP/ArtistHeader.bmp"},
      {"BMP/ArtistHeader.bmp", "/music/pronto/BMP/ArtistHeader.bmp"},
      {R"(BMP\\.\A.bmp)", "/music/pronto/BMP/A.bmp"},
      {"A.bmp", "/music/pronto/A.bmp"},
      {"..bmp", "/music/pronto/..bmp"},
      {R"(\BMP\A.bmp)", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {R"(C:\Pronto\A.bmp)", std::nullopt},
      {"c:A.bmp", std::nullopt},
      {R"(..\shared\A.bmp)", std::nullopt},
      {R"(BMP\..\..\outside\secret.png)", std::nullopt},
      {"BMP/../A.bmp", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    const std::optional<std::filesystem::path> found = picturePath(folder, name);
    // Compares texts, not paths: path equality goes element by element, so it would not notice a
    // doubled separator.
    EXPECT_EQ(found ? std::optional<std::string>(found->string()) : std::nullopt, path);
  }
  // With an empty folder the name must stay relative; a separator put in front would turn it into
  // an absolute path.
  EXPECT_EQ(picturePath("", R"(BMP\A.bmp)"), std::filesystem::path("BMP/A.bmp"));
}

TEST(PictureFileTest, OnlyRegularPicturesInsideTheFolderAreRead) {
  const TempDir dir;
  // The folder lies one level down, so that a real picture, secret.bmp, can stand just outside it.
  // A refusal then cannot be mistaken for an absent file.
  const std::filesystem::path home = dir.path() / "remote";
  std::filesystem::create_directories(home / "BMP");
  // Each picture is little more than the signature of its format, which is enough to be accepted.
  // The file notes.bmp has the extension without the signature and counts as missing.
  dir.write("remote/BMP/a.bmp", "BMxyz");
  dir.write("remote/a.png", "\x89PNG\r\n\x1A\n");
  dir.write("remote/a.gif", "GIF89a");
  dir.write("remote/a.jpg", "\xFF\xD8\xFF");
  dir.write("remote/notes.bmp", "not a picture");
  dir.write("remote/empty.bmp", "");
  // These two stand on either side of the limit: "BM" and kMaxPictureBytes - 2 more bytes make
  // exactly the limit, which is allowed, and one byte more is too large.
  dir.write("remote/large.bmp", "BM" + std::string(kMaxPictureBytes - 2, 'x'));
  dir.write("remote/larger.bmp", "BM" + std::string(kMaxPictureBytes - 1, 'x'));
  dir.write("secret.bmp", "BMsecret");
  // A relative link is resolved from the folder it lies in, so out.bmp leads to the secret.bmp
  // beside the folder. The link "up" makes up\secret.bmp leave the folder without any ".." in the
  // name, which a check of the name alone would let pass. The link in.bmp stays inside and must
  // load.
  std::filesystem::create_symlink("../secret.bmp", home / "out.bmp");
  std::filesystem::create_symlink(dir.path(), home / "up");
  std::filesystem::create_symlink("BMP/a.bmp", home / "in.bmp");
  // Opening a pipe for reading normally waits for a writer, so a loader that opened this one
  // before looking at its type would hang the test. The assertion matters as well: without the
  // pipe, its case would report a missing file.
  ASSERT_EQ(mkfifo((home / "pipe.bmp").c_str(), 0600), 0);
  struct Case {
    std::string name;
    PictureProblem problem;
    std::string uri;
  };
  // Qk14eXo= is the Base64 of "BMxyz", so in.bmp has to give the same address as the picture it
  // links to. The last case names an existing picture by its absolute path, which is refused all
  // the same.
  const std::vector<Case> cases = {
      {R"(BMP\a.bmp)", PictureProblem::kNone, "data:image/bmp;base64,Qk14eXo="},
      {"a.png", PictureProblem::kNone, "data:image/png;base64,iVBORw0KGgo="},
      {"a.gif", PictureProblem::kNone, "data:image/gif;base64,R0lGODlh"},
      {"a.jpg", PictureProblem::kNone, "data:image/jpeg;base64,/9j/"},
      {"in.bmp", PictureProblem::kNone, "data:image/bmp;base64,Qk14eXo="},
      {"notes.bmp", PictureProblem::kMissing, ""},
      {"empty.bmp", PictureProblem::kMissing, ""},
      {"absent.bmp", PictureProblem::kMissing, ""},
      {"BMP", PictureProblem::kNotRegularFile, ""},
      {"pipe.bmp", PictureProblem::kNotRegularFile, ""},
      {"larger.bmp", PictureProblem::kTooLarge, ""},
      {R"(..\secret.bmp)", PictureProblem::kOutsideFolder, ""},
      {"out.bmp", PictureProblem::kOutsideFolder, ""},
      {R"(up\secret.bmp)", PictureProblem::kOutsideFolder, ""},
      {(dir.path() / "secret.bmp").string(), PictureProblem::kOutsideFolder, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureFile picture = loadPicture(home, c.name);
    EXPECT_EQ(picture.problem, c.problem);
    EXPECT_EQ(picture.dataUri, c.uri);
  }
  // Exactly kMaxPictureBytes long, so the limit itself is allowed. Only the verdict is compared,
  // not the very long data address.
  EXPECT_EQ(loadPicture(home, "large.bmp").problem, PictureProblem::kNone);
}

TEST(PictureFileTest, PicturesInMemoryAreFoundByTheNameTheTreeGivesThem) {
  // Content is judged by load(), not by add(): the text and the oversized picture are both added
  // and are reported only when asked for, with the same verdicts as files in a folder.
  MemoryPictures pictures;
  pictures.add(R"(BMP\Play.bmp)", "BMxyz");
  pictures.add(R"(BMP\Notes.bmp)", "not a picture");
  pictures.add(R"(BMP\Large.bmp)", "BM" + std::string(kMaxPictureBytes - 1, 'x'));
  struct Case {
    std::string name;
    PictureProblem problem;
    std::string uri;
  };
  // In memory the name is a plain key, compared byte for byte. A slash for the backslash, or
  // another case, finds nothing, whereas in a folder both separators are accepted.
  const std::vector<Case> cases = {
      {R"(BMP\Play.bmp)", PictureProblem::kNone, "data:image/bmp;base64,Qk14eXo="},
      {"BMP/Play.bmp", PictureProblem::kMissing, ""},
      {R"(bmp\play.bmp)", PictureProblem::kMissing, ""},
      {R"(BMP\Notes.bmp)", PictureProblem::kMissing, ""},
      {R"(BMP\Large.bmp)", PictureProblem::kTooLarge, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureFile picture = pictures.load(c.name);
    EXPECT_EQ(picture.problem, c.problem);
    EXPECT_EQ(picture.dataUri, c.uri);
  }
}

TEST(StatementTextTest, ElementHeadersTakeTheirNumbersFromTheRight) {
  struct Case {
    std::string text;
    // Empty when the text must be refused as a header; the other two expected values are then not
    // looked at.
    std::optional<std::string> label;
    bool isButton;
    std::vector<std::uint32_t> numbers;
  };
  // Reading the numbers from the right lets a label hold commas, digits and parentheses: in
  // Frame("a)b, 1,2",0,40,80,30) the last four are position and size, and all before them is the
  // label. A button needs a fifth number, while a frame has none and reports 0. A comment or
  // semicolon after the header is ignored. 4294967295 is the largest 32-bit value; one more is
  // refused, not wrapped round to 0.
  const std::vector<Case> cases = {
      {R"(Button("",0,34,36,34,58) /* Button 58 */)", "", true, {0, 34, 36, 34, 58}},
      {R"(button ( "Lost, found" , 10, 30 ,100,40, 5 ))",
       "Lost, found",
       true,
       {10, 30, 100, 40, 5}},
      {R"(Frame("a)b, 1,2",0,40,80,30))", "a)b, 1,2", false, {0, 40, 80, 30, 0}},
      {R"(Frame(Plain,1,2,3,4);)", "Plain", false, {1, 2, 3, 4, 0}},
      {R"(Button("Disc",0,0,80,30,4294967295))", "Disc", true, {0, 0, 80, 30, 4294967295u}},
      {R"(Button("Disc",0,0,80,30,4294967296))", std::nullopt, true, {}},
      {R"(Button("Disc",0,0,80,30))", std::nullopt, true, {}},
      {R"(Frame("x",0,0,-1,30))", std::nullopt, false, {}},
      {R"(Frame(0,0,10,10))", std::nullopt, false, {}},
      {R"(Framework("x",0,0,1,1))", std::nullopt, false, {}},
      {R"(Panel("Main"))", std::nullopt, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ElementHeader> header = readElementHeader(c.text);
    // Leaves the test if only one of the two has a value, so neither is dereferenced empty below.
    ASSERT_EQ(header.has_value(), c.label.has_value());
    if (!header) continue;
    EXPECT_EQ(header->label, *c.label);
    EXPECT_EQ(header->isButton, c.isButton);
    EXPECT_EQ((std::vector<std::uint32_t>{header->x, header->y, header->width, header->height,
                                          header->number}),
              c.numbers);
  }
}

// The macro has to expand to the folder of the sample files as a string; the tests add "/", a
// sample's name and ".ccf".
const std::string kCcfSamples = CAROUSIX_CCF_TESTDATA;

// Splits the text into lines and parses them from the first one. A failed parse is only noted,
// because gtest's fatal assertions cannot stand in a function that returns a value; the caller
// then goes on with whatever tree there is, in a test already marked as failed. The caller owns
// the tree.
std::unique_ptr<csf::CsfNode> parseTree(std::string_view csf) {
  csf::CsfLineList lines;
  lines.addText(csf);
  auto root = std::make_unique<csf::CsfNode>();
  std::size_t cursor = 0;
  EXPECT_TRUE(root->parse(lines.lines(), cursor));
  return root;
}

TEST(ReferenceIndexTest, ReferencesResolveByDevicePanelAndNumberWithAgreeingNames) {
  // In device 0, "CD", panel 0 holds Title, Disc, Enter and Twin as elements 0 to 3. The tree has
  // two traps: a second panel whose name differs only in case, and two buttons that share the
  // number 38. "CD List" is device 1.
  const auto root = parseTree(
      "Pronto()\n{\n"
      "Device(\"CD\")\n{\nPanel(\"Main\")\n{\nFrame(\"Title\",0,0,10,10)\n"
      "Button(\"Disc\",0,0,80,30,20)\nButton(\"Enter\",0,0,80,30,38)\n"
      "Button(\"Twin\",0,0,8,8,38)\n}\nPanel(\"main\")\n{\n}\n}\n"
      "Device(\"CD List\")\n{\nPanel(\"D0\")\n{\n}\n}\n}\n");
  const ReferenceIndex index(*root);
  struct Case {
    std::vector<std::string> arguments;
    bool isAlias;
    std::optional<std::vector<std::uint32_t>> target;  // device, panel, element
    std::string problem;
  };
  // Names match without regard to case, and the first match wins. So {"CD", "main"} gives panel 0,
  // although panel 1 is spelled exactly so, and number 38 means Enter, which makes the alias to
  // Twin fail on its name. A jump has no element and leaves it 0. Too few arguments, or a number
  // such as x20, are reported before any lookup result.
  const std::vector<Case> cases = {
      {{"CD", "Main", "Disc", "20"}, true, {{0, 0, 1}}, ""},
      {{"cd", "MAIN", "disc", "20"}, true, {{0, 0, 1}}, ""},
      {{"CD", "Main", "Enter", "38"}, true, {{0, 0, 2}}, ""},
      {{"this", "D0"}, false, {{1, 0, 0}}, ""},
      {{"CD", "main"}, false, {{0, 0, 0}}, ""},
      {{"CD", "Main", "Disk", "20"},
       true,
       std::nullopt,
       "button 20 on \"CD\" > \"Main\" is \"Disc\", not \"Disk\""},
      {{"CD", "Main", "Enter", "99"}, true, std::nullopt, "no button 99 on \"CD\" > \"Main\""},
      {{"CD", "Main", "Twin", "38"},
       true,
       std::nullopt,
       "button 38 on \"CD\" > \"Main\" is \"Enter\", not \"Twin\""},
      {{"CD", "Extra", "Disc", "20"}, true, std::nullopt, "no panel \"Extra\" in device \"CD\""},
      {{"DVD", "Main"}, false, std::nullopt, "no device \"DVD\""},
      {{"CD", "Main", "Disc", "x20"},
       true,
       std::nullopt,
       "AliasDeviceButton needs a device, a panel, a button name and its number"},
      {{"CD", "Main", "Disc"},
       true,
       std::nullopt,
       "AliasDeviceButton needs a device, a panel, a button name and its number"},
      {{"CD"}, false, std::nullopt, "JumpDevicePanel needs a device and a panel"},
  };
  for (const Case& c : cases) {
    // Both ends of the list are read, so a case needs at least one argument.
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    // Declared anew for each case, so that a message from an earlier one cannot show up in the
    // comparison below.
    std::string problem;
    // The 1 is the device that holds the reference, here "CD List", and it is what "this" stands
    // for: {"this", "D0"} gives device 1.
    const std::optional<ReferenceTarget> target = c.isAlias
                                                      ? index.resolveAlias(c.arguments, 1, problem)
                                                      : index.resolveJump(c.arguments, 1, problem);
    ASSERT_EQ(target.has_value(), c.target.has_value());
    if (target) {
      EXPECT_EQ((std::vector<std::uint32_t>{target->device, target->panel, target->element}),
                *c.target);
    }
    EXPECT_EQ(problem, c.problem);
  }
}

// A configuration as an editor saves it: a home list, a macro list, then the device list.
constexpr std::string_view kThreeLists =
    "Pronto(\"Living Room\")\n{\n"
    "TemplatePanel(\"macro\")\n{\n}\n"
    "Home()\n{\n"
    "Device(\"HOME\")\n{\nPanel(\"Setup\")\n{\nHidden();\n}\n"
    "Panel(\"Home\")\n{\nButton(\"CD\",0,0,60,30,1)\n{\nAction()\n{\n"
    "JumpDevicePanel(\"CD\", \"Main\");\n}\n}\n}\n}\n}\n"
    "Macros()\n{\nDevice(\"Evening\")\n{\nPanel(\"Movie\")\n{\n"
    "Button(\"Watch\",0,0,60,30,2)\n{\nAction()\n{\n"
    "AliasDeviceButton(\"HOME\",\"Home\",\"CD\",1);\n}\n}\n}\n}\n}\n"
    "Device(\"CD\")\n{\nLeft(\"Home\")\n{\nJumpDevicePanel(\"Home\", \"Home\");\n}\n"
    "Panel(\"Main\")\n{\n}\n}\n}\n";

TEST(ReferenceIndexTest, HomeAndMacroDevicesAreListedAndFoundLikeTheOthers) {
  const auto root = parseTree(kThreeLists);
  const ReferenceIndex index(*root);
  using List = ReferenceIndex::List;
  // One numbering runs through all the lists in file order: HOME is 0, Evening 1 and CD 2. The
  // list comes from the block around the device; CD stands in neither Home() nor Macros() and so
  // counts as an ordinary device.
  std::vector<std::pair<std::string, List>> devices;
  for (const ReferenceIndex::Device& device : index.devices()) {
    devices.emplace_back(device.name, device.list);
  }
  EXPECT_EQ(devices,
            (std::vector<std::pair<std::string, List>>{
                {"HOME", List::kHome}, {"Evening", List::kMacros}, {"CD", List::kDevices}}));
  std::string problem;
  // Asked from device 2, as CD's Left key would be. "Home" finds the device HOME despite its case,
  // and the panel is 1 because the hidden Setup still takes number 0.
  const std::optional<ReferenceTarget> jump = index.resolveJump({"Home", "Home"}, 2, problem);
  ASSERT_TRUE(jump) << problem;
  EXPECT_EQ((std::pair{jump->device, jump->panel}), (std::pair{0u, 1u}));
  // The number 1 in the alias belongs to the button, while the target's element is its place in
  // the panel: the CD button comes first, hence 0.
  const std::optional<ReferenceTarget> alias =
      index.resolveAlias({"HOME", "Home", "CD", "1"}, 1, problem);
  ASSERT_TRUE(alias) << problem;
  EXPECT_EQ((std::vector{alias->device, alias->panel, alias->element}), (std::vector{0u, 1u, 0u}));
}

// The panel the remote starts on: the home list's first panel that is not hidden.
TEST(ReferenceIndexTest, TheHomePanelIsTheFirstShownPanelOfTheHomeList) {
  struct Case {
    std::string csf;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> home;  // device, panel
  };
  // Without a home list there is no home panel, and other devices do not step in for it; the same
  // holds when the list's only panel is hidden. The home list need not come first: after CD as
  // device 0, SCROLL UP is device 1 and is passed over for having no panel, so Lights gives {2,
  // 0}. The lowercase home() and hidden() count as well.
  const std::vector<Case> cases = {
      {std::string(kThreeLists), {{0, 1}}},
      {"Pronto()\n{\nDevice(\"CD\")\n{\nPanel(\"Main\")\n{\n}\n}\n}\n", std::nullopt},
      {"Pronto()\n{\nMacros()\n{\nDevice(\"M\")\n{\nPanel(\"P\")\n{\n}\n}\n}\n}\n", std::nullopt},
      {"Pronto()\n{\nDevice(\"CD\")\n{\nPanel(\"Main\")\n{\n}\n}\n"
       "home()\n{\nDevice(\"SCROLL "
       "UP\")\nDevice(\"Lights\")\n{\nPanel(\"Lights\")\n{\n}\n}\n}\n}\n",
       {{2, 0}}},
      {"Pronto()\n{\nHome()\n{\nDevice(\"HOME\")\n{\nPanel(\"Home\")\n{\nhidden()\n}\n}\n}\n}\n",
       std::nullopt},
      {"Pronto()\n{\nHome()\n{\n}\n}\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csf);
    const auto root = parseTree(c.csf);
    const std::optional<ReferenceTarget> home = ReferenceIndex(*root).homePanel();
    ASSERT_EQ(home.has_value(), c.home.has_value());
    if (home) {
      EXPECT_EQ((std::pair{home->device, home->panel}), *c.home);
    }
  }
}

// Every editor's file has a home list; the gallery files have nothing else but the template.
TEST(ReferenceIndexTest, TheSamplesListTheirHomeAndMacroDevices) {
  using List = ReferenceIndex::List;
  struct Case {
    std::string sample;
    std::vector<std::pair<std::string, List>> devices;
  };
  // The devices come in file order, and the marantz sample has no macro list, so its home devices
  // are followed directly by an ordinary one.
  const std::vector<Case> cases = {
      {"gallery-color", {{"buttons", List::kHome}}},
      {"gray-timers",
       {{"HOME", List::kHome},
        {"Lights", List::kHome},
        {"Macros", List::kMacros},
        {"Scenes", List::kMacros},
        {"TV", List::kDevices},
        {"VCR", List::kDevices}}},
      {"marantz",
       {{"HOME", List::kHome},
        {"SCROLL UP", List::kHome},
        {"SCROLL DOWN", List::kHome},
        {"Mz", List::kDevices}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const std::string bytes = readWholeFile(kCcfSamples + "/" + c.sample + ".ccf");
    // The span only views the text read above, which stays in scope until the end of the loop's
    // body and so outlives every use of the configuration.
    const std::optional<ccf::Configuration> configuration = ccf::readCcf(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), c.sample);
    ASSERT_TRUE(configuration);
    csf::CsfNode root;
    // Fills the empty root in place. The pictures it returns are not used, since the index is
    // built from the tree alone.
    mapping::csfFromCcf(*configuration, root);
    const ReferenceIndex index(root);
    std::vector<std::pair<std::string, List>> devices;
    for (const ReferenceIndex::Device& device : index.devices()) {
      devices.emplace_back(device.name, device.list);
    }
    EXPECT_EQ(devices, c.devices);
    const std::optional<ReferenceTarget> home = index.homePanel();
    ASSERT_TRUE(home);
    // In these samples the first panel of the first home device is a shown one, hence 0 and 0 for
    // each.
    EXPECT_EQ((std::pair{home->device, home->panel}), (std::pair{0u, 0u}));
  }
}

// The tree and the picture source are gone once this returns, so the document must own all it
// holds. The name given here becomes the title in the expected data. An empty folder does for
// configurations without pictures.
PreviewDocument document(std::string_view csf, const std::filesystem::path& folder) {
  const auto root = parseTree(csf);
  return buildPreviewDocument(*root, FolderPictures(folder), "remote.csf");
}

TEST(PreviewDocumentTest, WritesPanelsOneALineWithResolvedActions) {
  const TempDir dir;
  std::filesystem::create_directory(dir.path() / "pictures");
  dir.write("pictures/Key.bmp", "BMkey");
  // One configuration brings the kinds of action together: an IR code, a delay, scrolling both
  // ways, a command the page has no code for (Beep), a jump and an alias that resolve, and an
  // alias and a jump that do not. Its pictures are one that loads, one that is absent and one
  // outside the folder.
  const std::string csf =
      "Pronto(\"Living Room\")\n{\n"
      "  Device(\"CD\")\n  {\n"
      "    Left(\"Menu\")\n    {\n      JumpDevicePanel(\"this\", \"Main\");\n    }\n"
      "    Chan+()\n    {\n      ScrollUp();\n    }\n"
      "    Panel(\"Main\")\n    {\n"
      "      Font(8)\n      BackColor(DarkGray);\n"
      "      Button(\"Disc\",0,0,80,30,7) /* Button 7 */\n      {\n"
      "        ActiveIcons(\"pictures\\Key.bmp\");\n"
      "        ActiveUnselectedColor(White,Black);\n"
      "        Action()\n        {\n"
      "          IRCode(\"0000 006D\");\n          Delay(200);\n          ScrollDown();\n"
      "          Beep(3);\n"
      "        }\n      }\n"
      "      Frame(\"</script>, 1\",0,40,80,30)\n      {\n"
      "        Icon(\"pictures\\Gone.bmp\");\n        TextColor(White)\n      }\n"
      "    }\n  }\n"
      "  Device(\"CD List\")\n  {\n"
      "    Panel(\"D0\")\n    {\n"
      "      Button(\"\",0,0,36,34,8)\n      {\n        Icon(\"..\\up.bmp\");\n"
      "        Action()\n        {\n"
      "          AliasDeviceButton(\"CD\",\"Main\",\"Disc\",7);\n"
      "          AliasDeviceButton(\"CD\",\"Main\",\"Disk\",7);\n"
      "          JumpDevicePanel(\"CD\", \"Nowhere\");\n"
      "        }\n      }\n"
      "      Button(\"Idle\",0,40,36,34,9)\n"
      "    }\n  }\n}\n";
  const PreviewDocument result = document(csf, dir.path());
  // The first line holds the title, the devices and the pictures; then comes one line per panel,
  // with the panel's own settings and its elements. An element starts with 1 for a button or 0 for
  // a frame, then position, size, label and number. Unset values are null, and those at the end
  // are left out, so Idle stops after its 9. Pictures are given by their place in the list: Disc
  // uses 0, the frame 1. A broken action is tagged "x" and carries its source text and the reason.
  EXPECT_EQ(
      result.json,
      R"json({"title":"remote.csf","devices":[)json"
      R"json({"name":"CD","panels":["Main"],"keys":[["Left","Menu",[["j",0,0]]],["Chan+","",[["u"]]]]},)json"
      R"json({"name":"CD List","panels":["D0"],"keys":[]}],)json"
      R"json("pictures":[["pictures\\Key.bmp","data:image/bmp;base64,Qk1rZXk="],)json"
      R"json(["pictures\\Gone.bmp",null,"is missing or not a picture"],)json"
      R"json(["..\\up.bmp",null,"lies outside the configuration's folder"]]})json"
      "\n"
      R"json([[8,1],[[1,0,0,80,30,"Disc",7,[["i","0000 006D"],["w",200],["n"],["o","Beep(3);"]],0,null,null,null,3,0],)json"
      R"json([0,0,40,80,30,"\u003c/script\u003e, 1",null,null,1,null,null,3]]])json"
      "\n"
      R"json([[],[[1,0,0,36,34,"",8,[["a",0,0,0],)json"
      R"json(["x","AliasDeviceButton(\"CD\",\"Main\",\"Disk\",7);","button 7 on \"CD\" \u003e \"Main\" is \"Disc\", not \"Disk\""],)json"
      R"json(["x","JumpDevicePanel(\"CD\", \"Nowhere\");","no panel \"Nowhere\" in device \"CD\""]],2],)json"
      R"json([1,0,40,36,34,"Idle",9]]])json"
      "\n");
  // The problems come in the order in which the elements use the pictures; the one that loaded is
  // not among them.
  ASSERT_EQ(result.pictureProblems.size(), 2u);
  EXPECT_EQ(result.pictureProblems[0].name, R"(pictures\Gone.bmp)");
  EXPECT_EQ(result.pictureProblems[1].problem, PictureProblem::kOutsideFolder);
  // The alias to "Disk" comes first and the jump second, in the order of the actions. The place
  // ends in plain "button 8" because that button's label is empty; a labelled button has its label
  // added.
  ASSERT_EQ(result.brokenReferences.size(), 2u);
  EXPECT_EQ(result.brokenReferences[1].place, R"("CD List" > "D0" > button 8)");
  EXPECT_EQ(result.brokenReferences[1].kind, "jump");
}

TEST(PreviewDocumentTest, HomeAndMacroDevicesAreMarkedAndTheHomePanelNamed) {
  // "list" is written for home and macro devices only; its absence marks an ordinary one. "home"
  // is [0,1] because Setup is hidden, yet Setup keeps its own line, [[],[]], so the lines still
  // match the panel numbers. Both Home's jump and the alias in the macro use the joint device
  // numbering: CD is 2 and HOME 0.
  EXPECT_EQ(document(kThreeLists, "").json,
            R"json({"title":"remote.csf","devices":[)json"
            R"json({"name":"HOME","list":"home","panels":["Setup","Home"],"keys":[]},)json"
            R"json({"name":"Evening","list":"macros","panels":["Movie"],"keys":[]},)json"
            R"json({"name":"CD","panels":["Main"],"keys":[["Left","Home",[["j",0,1]]]]}],)json"
            R"json("home":[0,1],"pictures":[]})json"
            "\n[[],[]]\n"
            R"json([[],[[1,0,0,60,30,"CD",1,[["j",2,0]]]]])json"
            "\n"
            R"json([[],[[1,0,0,60,30,"Watch",2,[["a",0,1,0]]]]])json"
            "\n[[],[]]\n");
}

// Frames hold frames and buttons: each is drawn after the frame around it, placed on the screen
// by its own position and its frames', and numbered in that order for the aliases.
TEST(PreviewDocumentTest, ElementsInsideFramesArePlacedOnTheScreenInDrawingOrder) {
  // Deep stands at 2,2 in Middle at 10,10 in Outer at 5,5, hence 17,17; Side stands at 60 + 5, 40
  // + 5, hence 65,45. The order is Outer 0, Middle 1, Deep 2, Side 3, Top 4, so the aliases in Top
  // lead to 2 and 3. Font(10) belongs to Outer alone: the elements inside carry no font.
  const std::string csf =
      "Device(\"D\")\n{\nPanel(\"P\")\n{\n"
      "Frame(\"Outer\",5,5,200,150)\n{\nFont(10)\n"
      "Frame(\"Middle\",10,10,150,100)\n{\nButton(\"Deep\",2,2,30,12,1)\n}\n"
      "Button(\"Side\",60,40,20,20,2)\n}\n"
      "Button(\"Top\",5,170,60,30,3)\n{\nAction()\n{\n"
      "AliasDeviceButton(\"this\",\"P\",\"Deep\",1);\n"
      "AliasDeviceButton(\"this\",\"P\",\"Side\",2);\n}\n}\n}\n}\n";
  EXPECT_EQ(document(csf, "").json,
            R"json({"title":"remote.csf","devices":[{"name":"D","panels":["P"],"keys":[]}],)json"
            R"json("pictures":[]})json"
            "\n"
            R"json([[],[[0,5,5,200,150,"Outer",null,null,null,10],[0,15,15,150,100,"Middle"],)json"
            R"json([1,17,17,30,12,"Deep",1],[1,65,45,20,20,"Side",2],)json"
            R"json([1,5,170,60,30,"Top",3,[["a",0,0,2],["a",0,0,3]]]]])json"
            "\n");
}

// A panel of `count` frames, each inside the one before when `nested`, else side by side, and
// a button in the last one.
std::string framesCsf(int count, bool nested) {
  std::string csf = "Device(\"D\")\n{\nPanel(\"P\")\n{\n";
  for (int i = 0; i < count; ++i)
    csf += nested ? "Frame(\"\",1,2,3,4)\n{\n" : "Frame(\"\",1,2,3,4)\n";
  // The flat shape gets one more frame, at 0,0, to hold the button. It therefore has count + 1
  // frames before Deep, and the nested shape has count.
  if (!nested) csf += "Frame(\"\",0,0,3,4)\n{\n";
  csf += "Button(\"Deep\",0,0,5,5,1)\n";
  // The nested frames are all still open here and need a brace each; of the flat ones only the
  // last was opened.
  for (int i = 0; i < (nested ? count : 1); ++i) csf += "}\n";
  // Top lies outside all the frames and points back at Deep, so its resolved alias shows the
  // number that Deep was given.
  csf +=
      "Button(\"Top\",0,0,5,5,2)\n{\nAction()\n{\nAliasDeviceButton(\"D\",\"P\",\"Deep\",1);\n}\n}"
      "\n";
  return csf + "}\n}\n";
}

// As many frames nested as side by side cost about the same: nothing walks the frames around an
// element. A walk that did would take a thousand times as long for the nested ones.
TEST(PreviewDocumentTest, FramesNestedDeepCostNoMoreThanFramesSideBySide) {
  constexpr int kFrames = 100000;
  // Times the building of the document only: the tree is parsed before the clock starts and is
  // released after the time is taken. The steady clock is not disturbed by changes of the system's
  // time.
  const auto timed = [](const std::string& csf, PreviewDocument& result) {
    const auto root = parseTree(csf);
    const auto start = std::chrono::steady_clock::now();
    result = buildPreviewDocument(*root, FolderPictures(""), "remote.csf");
    return std::chrono::steady_clock::now() - start;
  };
  PreviewDocument deep;
  PreviewDocument wide;
  const auto deepTime = timed(framesCsf(kFrames, true), deep);
  const auto wideTime = timed(framesCsf(kFrames, false), wide);
  // The factor 10 absorbs ordinary noise, and the 200 ms keep the bound meaningful when the flat
  // run is very short. Walking out through the frames of each nested element would take about
  // 100000 * 100000 / 2, or five billion, steps.
  EXPECT_LT(deepTime, 10 * wideTime + std::chrono::milliseconds(200));

  EXPECT_TRUE(deep.brokenReferences.empty());
  // Each frame shifts what it holds by 1,2, so after 100000 of them Deep stands at 100000,200000.
  EXPECT_NE(
      deep.json.find(text::formatText(R"json(,[1,%d,%d,5,5,"Deep",1],)json", kFrames, 2 * kFrames)),
      std::string::npos);
  // The nested frames take the numbers 0 to 99999, which makes Deep 100000. The flat shape has one
  // frame more in front of it, so there the alias leads to 100001.
  EXPECT_TRUE(deep.json.ends_with(
      text::formatText(R"json("Top",2,[["a",0,0,%d]]]]])json", kFrames) + "\n"));
  EXPECT_TRUE(wide.json.ends_with(
      text::formatText(R"json("Top",2,[["a",0,0,%d]]]]])json", kFrames + 1) + "\n"));
}

TEST(PreviewDocumentTest, ConfigurationsWithoutDevicesHaveNoPanels) {
  // At this depth, parsing, searching or releasing the tree with one call per level could exhaust
  // the stack. Level() blocks hold no device at any depth, so the lists stay empty.
  constexpr int kDepth = 200000;
  std::string deep;
  for (int i = 0; i < kDepth; ++i) deep += "Level()\n{\n";
  for (int i = 0; i < kDepth; ++i) deep += "}\n";
  EXPECT_EQ(document(deep, "").json, R"json({"title":"remote.csf","devices":[],"pictures":[]})json"
                                     "\n");
  // A device without a body is still listed, with no panels and no keys, and no panel line follows
  // the first line.
  EXPECT_EQ(
      document("Device(\"Solo\")\n", "").json,
      R"json({"title":"remote.csf","devices":[{"name":"Solo","panels":[],"keys":[]}],"pictures":[]})json"
      "\n");
}

// Runs the tool inside the test's own process, with its console output captured and a temporary
// folder for its files.
class RunPreviewTest : public ::testing::Test {
 protected:
  // The program's name fills the first place, as in a real call. The pointers lead into the
  // caller's strings, which outlive the call; no null pointer follows the last one, so the driver
  // has to go by the count. Clearing the console first means that its text afterwards comes from
  // this run alone.
  int run(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"carousix-preview"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    console_.clear();
    return runPreview(static_cast<int>(argv.size()), argv.data());
  }

  TempDir dir_;
  text::ConsoleCapture console_;
};

TEST_F(RunPreviewTest, WrongArgumentCountPrintsTheUsage) {
  // The same text answers a wrong count, an unknown option and --help, so the cases differ only in
  // their exit status and in any line before it.
  const std::string usage =
      "Carousix preview: writes one HTML page that shows the panels of a Pronto\n"
      "configuration, a CSF file or the remote's own CCF file, and plays their buttons,\n"
      "for any web browser, offline.\n"
      "\n"
      "usage:\n"
      "carousix-preview [--force] [--ignore-crc] <csf or ccf file> <html file>\n"
      "carousix-preview --help | -h | --version\n"
      "\n"
      "A CCF file is shown with the pictures it holds; a CSF file's pictures are read\n"
      "from its own folder.\n"
      "A jump or alias that leads nowhere is a broken reference: each is named, and\n"
      "the page is not written (exit status 1) unless --force is given.\n"
      "--ignore-crc reads a CCF file whose checksum does not match (a warning).\n"
      "ERROR and WARNING lines go to standard error, everything else to standard\n"
      "output.\n";
  // Options do not count as files: {"--force", "a.csf"} names one file and {"--force", "--force"}
  // none, though both have two arguments.
  for (const auto& arguments : std::vector<std::vector<std::string>>{{},
                                                                     {"a.csf"},
                                                                     {"a", "b", "c"},
                                                                     {"--force", "a.csf"},
                                                                     {"--ignore-crc", "a.csf"},
                                                                     {"--force", "--force"}}) {
    SCOPED_TRACE(arguments.size());
    EXPECT_EQ(run(arguments), kExitUsage);
    EXPECT_EQ(console_.text(), usage);
  }
  // Both files are given here, so it is the misspelt option alone that stops the run, and it is
  // named ahead of the usage.
  EXPECT_EQ(run({"a.csf", "b.html", "--forse"}), kExitUsage);
  EXPECT_EQ(console_.text(), "ERROR: Unknown option --forse\n" + usage);
  // Asking for help succeeds without any file names, also after another option.
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--force", "--help"}}) {
    EXPECT_EQ(run(arguments), kExitSuccess);
    EXPECT_EQ(console_.text(), usage);
  }
  EXPECT_EQ(run({"--version"}), kExitSuccess);
  EXPECT_EQ(console_.text(), std::string("carousix-preview ") + version::kProgramVersion + "\n");
}

TEST_F(RunPreviewTest, UnreadableConfigurationFailsWithoutWritingThePage) {
  // The runs below share this path, and none may create it: the check at the end would find even
  // an empty file.
  const std::string page = (dir_.path() / "page.html").string();
  const std::string absent = (dir_.path() / "absent.csf").string();
  EXPECT_EQ(run({absent, page}), kExitFailure);
  EXPECT_EQ(console_.text(), "ERROR: Cannot read from " + absent + ": No such file or directory\n");
  // A directory can often be opened like a file and fails only when read, so this covers a later
  // failure than the absent file does.
  EXPECT_EQ(run({dir_.path().string(), page}), kExitFailure);
  EXPECT_EQ(console_.text(),
            "ERROR: Cannot read from " + dir_.path().string() + ": Is a directory\n");
  // Two blocks, Pronto and the device, are still open where the text ends, and the message comes
  // twice.
  const std::string broken = dir_.write("broken.csf", "Pronto()\n{\nDevice(\"CD\")\n{\n").string();
  EXPECT_EQ(run({broken, page}), kExitFailure);
  EXPECT_EQ(console_.text(),
            "ERROR: End of input CSF file reached unexpectedly\n"
            "ERROR: End of input CSF file reached unexpectedly\n");
  // A CCF file cut short: the CCF reader's own message.
  const std::string cut =
      dir_.write("cut.ccf", readWholeFile(kCcfSamples + "/color.ccf").substr(0, 300)).string();
  // The file was cut to 300 bytes, which is the 0x12C in the message. The position 0xAD6 lies far
  // beyond that, so the run stops with this one line.
  EXPECT_EQ(run({cut, page}), kExitFailure);
  EXPECT_EQ(console_.text(), "ERROR: " + cut +
                                 ": the CRC position 0xAD6 is not 2 bytes before the end of the "
                                 "file (0x12C) at offset 0x10\n");
  EXPECT_FALSE(std::filesystem::exists(page));
}

TEST_F(RunPreviewTest, UnwritablePageFails) {
  const std::string csf = dir_.write("remote.csf", "Device(\"CD\")\n").string();
  // The folder is never made, so creating the page fails although the configuration is fine.
  const std::string page = (dir_.path() / "no-such-folder" / "page.html").string();
  EXPECT_EQ(run({csf, page}), kExitFailure);
  EXPECT_EQ(console_.text(),
            "ERROR: Cannot create new file " + page + ": No such file or directory\n");
  // On systems that have it, /dev/full opens normally and refuses what is written with "No space
  // left on device". This tests an error that comes after the file was created, which buffered
  // output may show only when it is flushed.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(run({csf, "/dev/full"}), kExitFailure);
    EXPECT_EQ(console_.text(), "ERROR: Cannot write to /dev/full: No space left on device\n");
  }
}

TEST_F(RunPreviewTest, WritesOnePageWithTheDataInlineAndItsOwnScriptOnly) {
  // The angle brackets in the device's name test the escaping in the finished page, and the two
  // pictures give one warning of each kind: one absent, one outside the folder.
  const std::string csf =
      dir_.write("remote.csf",
                 "Device(\"<CD>\")\n{\nPanel(\"Main\")\n{\n"
                 "Frame(\"x\",0,0,10,10)\n{\nIcon(\"BMP\\Gone.bmp\");\n}\n"
                 "Frame(\"y\",0,0,10,10)\n{\nIcon(\"..\\..\\etc\\passwd\");\n}\n}\n}\n")
          .string();
  const std::string page = (dir_.path() / "page.html").string();
  // Picture problems are only warnings: the page is written and the run succeeds without --force.
  EXPECT_EQ(run({csf, page}), kExitSuccess);
  EXPECT_EQ(console_.text(),
            "WARNING: Picture BMP\\Gone.bmp is missing or not a picture, shown as a marked box\n"
            "WARNING: Picture ..\\..\\etc\\passwd lies outside the configuration's folder, shown "
            "as a marked box\n"
            "Preview written to " +
                page + "\n");
  const std::string html = readWholeFile(page);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(html.find("content=\"default-src 'none'; img-src data:; style-src 'sha256-"),
            std::string::npos);
  EXPECT_NE(html.find("; script-src 'sha256-"), std::string::npos);
  // Searches the whole page, not just the policy, so neither 'unsafe-inline' nor any other use of
  // the word may appear, even in the script or the style sheet.
  EXPECT_EQ(html.find("unsafe"), std::string::npos);
  const std::string data =
      R"json(<script type="application/json" id="carousix-data">{"title":"remote.csf",)json"
      R"json("devices":[{"name":"\u003cCD\u003e","panels":["Main"],"keys":[]}],)json";
  EXPECT_NE(html.find(data), std::string::npos);
  EXPECT_TRUE(html.ends_with("</script>\n</body>\n</html>\n"));
}

// A CCF file is shown as its decompiled CSF would be beside its pictures, without a file of
// either written.
TEST_F(RunPreviewTest, CcfFilesShowAsTheirDecompiledCsfWithThePicturesTheyHold) {
  for (const std::string sample : {"gray-icons", "color"}) {
    SCOPED_TRACE(sample);
    const std::string bytes = readWholeFile(kCcfSamples + "/" + sample + ".ccf");
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    const std::optional<ccf::Configuration> configuration = ccf::readCcf(data, sample);
    ASSERT_TRUE(configuration);
    csf::CsfNode root;
    const std::vector<mapping::PictureFile> pictures = mapping::csfFromCcf(*configuration, root);
    ASSERT_FALSE(pictures.empty());
    // The files the same name of their own folder, so that the pages' titles agree.
    const std::filesystem::path fromCsf = dir_.path() / (sample + "-csf");
    const std::filesystem::path fromCcf = dir_.path() / (sample + "-ccf");
    // This must be the same folder as the "BMP" spelled out below, where the pictures are written.
    std::filesystem::create_directories(fromCsf / mapping::kPictureFolder);
    std::filesystem::create_directories(fromCcf);
    dir_.write(sample + "-csf/home", root.toText());
    for (const mapping::PictureFile& picture : pictures) {
      dir_.write(sample + "-csf/BMP/" + picture.name, picture.bytes);
    }
    // Neither input has an extension, so the choice between the two readers cannot rest on the
    // file's name.
    dir_.write(sample + "-ccf/home", bytes);

    const std::string csfPage = (fromCsf / "page.html").string();
    const std::string ccfPage = (fromCcf / "page.html").string();
    ASSERT_EQ(run({(fromCsf / "home").string(), csfPage}), kExitSuccess);
    ASSERT_EQ(run({(fromCcf / "home").string(), ccfPage}), kExitSuccess);
    // Only the second run's text is left here, since run() clears the console first. A single line
    // means that the CCF run gave no warning.
    EXPECT_EQ(console_.text(), "Preview written to " + ccfPage + "\n");
    const std::string page = readWholeFile(ccfPage);
    // The pages must agree byte for byte, titles, pictures and panels alike.
    EXPECT_EQ(page, readWholeFile(csfPage));
    // Every picture the page lists is embedded: the elements' pictures, not the devices' own.
    const auto count = [&page](std::string_view text) {
      std::size_t found = 0;
      // Each search starts one character after the last match and ends when find() reports npos.
      for (std::size_t at = page.find(text); at != page.npos; at = page.find(text, at + 1)) {
        ++found;
      }
      return found;
    };
    // Without this, the comparison on the next line would also hold for a page without pictures,
    // as 0 equals 0.
    EXPECT_GT(count("\"data:image/bmp;base64,"), 0u);
    // An entry in the picture list opens with its name, in which JSON doubles the backslash.
    // Counting those openings covers entries without data too, so equal counts mean that each one
    // has its picture.
    EXPECT_EQ(count("\"data:image/bmp;base64,"), count(R"(["BMP\\)"));
    EXPECT_EQ(page.find("is missing or not a picture"), std::string::npos);
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(fromCcf)) {
      written.push_back(entry.path().filename().string());
    }
    // A directory is read in no particular order, so the names are sorted before they are
    // compared. Only the input and the page may be there: no CSF text and no pictures.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"home", "page.html"}));
  }
}

TEST_F(RunPreviewTest, BrokenReferencesAreNamedAndStopThePageUnlessForced) {
  // Holds two broken references and one good one: number 99 does not exist, 38 does, and the Left
  // key jumps to an unknown device. Only the broken ones are counted and named.
  const std::string csf =
      dir_.write("remote.csf",
                 "Pronto()\n{\nDevice(\"CD\")\n{\nLeft(\"Home\")\n{\n"
                 "JumpDevicePanel(\"Home\", \"Main\");\n}\n"
                 "Panel(\"Main\")\n{\nButton(\"Enter\",0,0,10,10,38)\n"
                 "Button(\"Play\",0,0,10,10,39)\n{\nAction()\n{\n"
                 "AliasDeviceButton(\"CD\",\"Main\",\"Enter\",99);\n"
                 "AliasDeviceButton(\"CD\",\"Main\",\"Enter\",38);\n}\n}\n}\n}\n}\n")
          .string();
  const std::string page = (dir_.path() / "page.html").string();
  // The button's alias is named before the hard key's jump, although the key comes first in the
  // file. The "%" marks where the second line's severity goes.
  const std::string named =
      "Broken alias in \"CD\" > \"Main\" > button 39 \"Play\": no button 99 on \"CD\" > "
      "\"Main\"\n"
      "%: Broken jump in \"CD\" > hard key Left: no device \"Home\"\n";
  // Writes the severity in front of the first line and in place of the "%". Only the first "%" is
  // replaced, so the text must hold no other.
  const auto withPrefix = [&named](const std::string& prefix) {
    std::string text = prefix + ": " + named;
    text.replace(text.find('%'), 1, prefix);
    return text;
  };
  EXPECT_EQ(run({csf, page}), kExitFailure);
  EXPECT_EQ(console_.text(),
            withPrefix("ERROR") +
                "ERROR: 2 broken references, no page written (--force writes it anyway)\n");
  // The check has to come before the forced run, which writes to the same path.
  EXPECT_FALSE(std::filesystem::exists(page));
  // The option is accepted after the file names too. The same references are named again, now as
  // warnings, and the run succeeds.
  EXPECT_EQ(run({csf, page, "--force"}), kExitSuccess);
  EXPECT_EQ(console_.text(), withPrefix("WARNING") +
                                 "WARNING: 2 broken references, marked in the page's log\n"
                                 "Preview written to " +
                                 page + "\n");
  // In a forced page the broken jump stays in the data as an "x" action with its source text, so
  // it is marked and not silently dropped.
  EXPECT_NE(readWholeFile(page).find(R"json(["x","JumpDevicePanel(\"Home\", \"Main\");")json"),
            std::string::npos);
}

}  // namespace
}  // namespace carousix::preview
