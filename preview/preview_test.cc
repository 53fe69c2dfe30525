#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "preview/json_text.h"
#include "preview/picture_file.h"
#include "preview/preview_document.h"
#include "preview/preview_driver.h"
#include "tests/support/test_support.h"

namespace carousix {
namespace {

using testing::ConsoleCapture;
using testing::readWholeFile;
using testing::TempDir;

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

TEST(PictureFileTest, PathsStayInsideTheConfigurationsFolder) {
  const std::filesystem::path folder = "/music/pronto";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(BMP\ArtistHeader.bmp)", "/music/pronto/BMP/ArtistHeader.bmp"},
      {"BMP/ArtistHeader.bmp", "/music/pronto/BMP/ArtistHeader.bmp"},
      {R"(\BMP\\A.bmp)", "/music/pronto/BMP/A.bmp"},
      {R"(C:\Pronto\A.bmp)", "/music/pronto/Pronto/A.bmp"},
      {R"(..\shared\A.bmp)", "/music/pronto/../shared/A.bmp"},
      {"A.bmp", "/music/pronto/A.bmp"},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(picturePath(folder, name).string(), path);
  }
  EXPECT_EQ(picturePath("", R"(BMP\A.bmp)").string(), "BMP/A.bmp");
}

TEST(PictureFileTest, OnlyReadablePicturesBecomeDataAddresses) {
  const TempDir dir;
  EXPECT_EQ(pictureDataUri(dir.write("a.bmp", "BMxyz")), "data:image/bmp;base64,Qk14eXo=");
  EXPECT_EQ(pictureDataUri(dir.write("a.png", "\x89PNG\r\n\x1A\n")),
            "data:image/png;base64,iVBORw0KGgo=");
  EXPECT_EQ(pictureDataUri(dir.write("a.gif", "GIF89a")), "data:image/gif;base64,R0lGODlh");
  EXPECT_EQ(pictureDataUri(dir.write("a.jpg", "\xFF\xD8\xFF")), "data:image/jpeg;base64,/9j/");
  EXPECT_EQ(pictureDataUri(dir.write("notes.bmp", "not a picture")), std::nullopt);
  EXPECT_EQ(pictureDataUri(dir.write("empty.bmp", "")), std::nullopt);
  EXPECT_EQ(pictureDataUri(dir.path() / "absent.bmp"), std::nullopt);
  EXPECT_EQ(pictureDataUri(dir.path()), std::nullopt);
}

std::string documentJson(std::string_view csf, const std::filesystem::path& folder,
                         std::vector<std::string>* missing = nullptr) {
  CsfLineList lines;
  lines.addText(csf);
  CsfNode root;
  std::size_t cursor = 0;
  EXPECT_TRUE(root.parse(lines.lines(), cursor));
  PreviewDocument document = buildPreviewDocument(root, folder, "remote.csf");
  if (missing != nullptr) *missing = document.missingPictures;
  return document.json;
}

TEST(PreviewDocumentTest, MarksDevicesPanelsButtonsAndPictures) {
  const TempDir dir;
  std::filesystem::create_directory(dir.path() / "pictures");
  dir.write("pictures/Key.bmp", "BMkey");
  const std::string csf =
      "Pronto(\"Living Room\")\n"
      "{\n"
      "  Device(\"CD\")\n"
      "  {\n"
      "    Chan+()\n"
      "    {\n"
      "      ScrollUp();\n"
      "    }\n"
      "    Panel(\"Main\")\n"
      "    {\n"
      "      Button(\"Disc\",0,0,80,30,7) /* Button 7 */\n"
      "      {\n"
      "        ActiveIcons(\"pictures\\Key.bmp\");\n"
      "        Action()\n"
      "        {\n"
      "        }\n"
      "      }\n"
      "      Frame(\"</script>\",0,40,80,30)\n"
      "      {\n"
      "        Icon(\"pictures\\Gone.bmp\");\n"
      "        Icon(\"pictures\\Key.bmp\");\n"
      "      }\n"
      "    }\n"
      "  }\n"
      "}\n";
  std::vector<std::string> missing;
  EXPECT_EQ(
      documentJson(csf, dir.path(), &missing),
      R"json({"title":"remote.csf","root":{"text":"Pronto(\"Living Room\")","children":[)json"
      R"json({"text":"Device(\"CD\")","device":"CD","children":[)json"
      R"json({"text":"Chan+()","children":[{"text":"ScrollUp();"}]},)json"
      R"json({"text":"Panel(\"Main\")","panel":"Main","children":[)json"
      R"json({"text":"Button(\"Disc\",0,0,80,30,7) /* Button 7 */","button":"Disc","number":7,)json"
      R"json("children":[{"text":"ActiveIcons(\"pictures\\Key.bmp\");","pictures":["pictures\\Key.bmp"]},)json"
      R"json({"text":"Action()","children":[]}]},)json"
      R"json({"text":"Frame(\"\u003c/script\u003e\",0,40,80,30)","children":[)json"
      R"json({"text":"Icon(\"pictures\\Gone.bmp\");","pictures":["pictures\\Gone.bmp"]},)json"
      R"json({"text":"Icon(\"pictures\\Key.bmp\");","pictures":["pictures\\Key.bmp"]}]}]}]}]},)json"
      R"json("pictures":{"pictures\\Gone.bmp":null,"pictures\\Key.bmp":"data:image/bmp;base64,Qk1rZXk="}})json");
  EXPECT_EQ(missing, std::vector<std::string>{R"json(pictures\Gone.bmp)json"});
}

TEST(PreviewDocumentTest, SingleStatementFileIsARootWithoutChildren) {
  EXPECT_EQ(documentJson("Device(\"Solo\")\n", ""),
            R"json({"title":"remote.csf","root":{"text":"Device(\"Solo\")","device":"Solo"},)json"
            R"json("pictures":{}})json");
}

TEST(PreviewDocumentTest, DeepNestingNeedsNoDeepRecursion) {
  constexpr int kDepth = 200000;
  std::string csf;
  for (int i = 0; i < kDepth; ++i) csf += "Level()\n{\n";
  for (int i = 0; i < kDepth; ++i) csf += "}\n";
  const std::string json = documentJson(csf, "");
  std::string expected = R"json({"title":"remote.csf","root":)json";
  for (int i = 0; i < kDepth; ++i) expected += R"json({"text":"Level()","children":[)json";
  for (int i = 0; i < kDepth; ++i) expected += "]}";
  expected += R"json(,"pictures":{}})json";
  EXPECT_EQ(json, expected);
}

class RunPreviewTest : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"carousix-preview"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    console_.clear();
    return runPreview(static_cast<int>(argv.size()), argv.data());
  }

  TempDir dir_;
  ConsoleCapture console_;
};

TEST_F(RunPreviewTest, WrongArgumentCountPrintsTheUsage) {
  const std::string usage =
      "Carousix preview: writes one HTML page that shows the panels of a Pronto CSF\n"
      "configuration and plays their buttons, for any web browser, offline.\n"
      "\n"
      "usage:\n"
      "carousix-preview <csf file> <html file>\n";
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{}, {"a.csf"}, {"a", "b", "c"}}) {
    SCOPED_TRACE(arguments.size());
    EXPECT_EQ(run(arguments), kExitUsage);
    EXPECT_EQ(console_.text(), usage);
  }
  EXPECT_EQ(run({"--help"}), kExitSuccess);
  EXPECT_EQ(console_.text(), usage);
}

TEST_F(RunPreviewTest, UnreadableConfigurationFailsWithoutWritingThePage) {
  const std::string page = (dir_.path() / "page.html").string();
  const std::string absent = (dir_.path() / "absent.csf").string();
  EXPECT_EQ(run({absent, page}), kExitFailure);
  EXPECT_EQ(console_.text(), "ERROR: Cannot read from " + absent + "\n");
  EXPECT_EQ(run({dir_.path().string(), page}), kExitFailure);
  EXPECT_EQ(console_.text(), "ERROR: Cannot read from " + dir_.path().string() + "\n");
  const std::string broken = dir_.write("broken.csf", "Pronto()\n{\nDevice(\"CD\")\n{\n").string();
  EXPECT_EQ(run({broken, page}), kExitFailure);
  EXPECT_EQ(console_.text(),
            "ERROR: End of input CSF file reached unexpectedly\n"
            "ERROR: End of input CSF file reached unexpectedly\n");
  EXPECT_FALSE(std::filesystem::exists(page));
}

TEST_F(RunPreviewTest, UnwritablePageFails) {
  const std::string csf = dir_.write("remote.csf", "Device(\"CD\")\n").string();
  const std::string page = (dir_.path() / "no-such-folder" / "page.html").string();
  EXPECT_EQ(run({csf, page}), kExitFailure);
  EXPECT_EQ(console_.text(), "ERROR: Cannot create new file " + page + "\n");
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(run({csf, "/dev/full"}), kExitFailure);
    EXPECT_EQ(console_.text(), "ERROR: Cannot write to /dev/full\n");
  }
}

TEST_F(RunPreviewTest, WritesOnePageWithTheDataInline) {
  const std::string csf =
      dir_.write("remote.csf",
                 "Device(\"<CD>\")\n{\nPanel(\"Main\")\n{\n"
                 "Frame(\"x\",0,0,10,10)\n{\nIcon(\"BMP\\Gone.bmp\");\n}\n}\n}\n")
          .string();
  const std::string page = (dir_.path() / "page.html").string();
  EXPECT_EQ(run({csf, page}), kExitSuccess);
  EXPECT_EQ(console_.text(),
            "WARNING: Picture BMP\\Gone.bmp is missing or not a picture, shown as a marked box\n"
            "Preview written to " +
                page + "\n");
  const std::string html = readWholeFile(page);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(html.find("content=\"default-src 'none'; img-src data:;"), std::string::npos);
  const std::string data =
      R"json(<script type="application/json" id="carousix-data">{"title":"remote.csf","root":)json"
      R"json({"text":"Device(\"\u003cCD\u003e\")","device":"\u003cCD\u003e","children":[)json";
  EXPECT_NE(html.find(data), std::string::npos);
  EXPECT_TRUE(html.ends_with("</script>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace carousix
