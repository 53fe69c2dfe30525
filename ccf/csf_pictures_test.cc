// Pictures a compiled CSF takes from memory: the name rules of a folder, and every sample
// decompiled and compiled back with its pictures held in memory.
#include "ccf/csf_pictures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ccf/ccf_from_csf.h"
#include "ccf/ccf_reader.h"
#include "ccf/configuration_equal.h"
#include "ccf/csf_from_ccf.h"
#include "csf/csf_node.h"
#include "tests/support/test_support.h"

namespace carousix::ccf {
namespace {

using carousix::testing::ConsoleCapture;

// Runs each name through find() and compares both the entry found and the exact console text, so a
// rule that fails with the wrong message is caught as well. The contents are short words rather
// than BMP data, since only names are resolved and nothing is decoded.
TEST(MemoryPictures, NamesLeadToFilesByTheRulesOfAFolder) {
  MemoryPictures pictures;
  pictures.add("BMP/Play.bmp", "play");
  pictures.add("BMP/deep/Stop.bmp", "stop");
  // Two entries that differ in case only: each is found by its exact spelling, and a third
  // spelling has to choose between them.
  pictures.add("BMP/twice.bmp", "small");
  pictures.add("BMP/TWICE.bmp", "capital");
  struct Case {
    const char* name;
    // The full name of the entry expected, or nothing where the name must be refused.
    std::optional<std::string> file;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"BMP\\Play.bmp", "BMP/Play.bmp", ""},
      {"BMP/Play.bmp", "BMP/Play.bmp", ""},
      {"BMP\\\\/Play.bmp", "BMP/Play.bmp", ""},
      {".\\BMP\\.\\deep\\Stop.bmp", "BMP/deep/Stop.bmp", ""},
      {"bmp\\PLAY.BMP", "BMP/Play.bmp", ""},
      {"BMP\\twice.bmp", "BMP/twice.bmp", ""},
      // Of two that differ in case only, the first in byte order: capitals come first.
      {"BMP\\Twice.bmp", "BMP/TWICE.bmp", ""},
      {"BMP\\Pause.bmp", std::nullopt, "ERROR: a.csf:3: picture \"BMP\\Pause.bmp\" not found\n"},
      {"BMP", std::nullopt, "ERROR: a.csf:3: picture \"BMP\" not found\n"},
      {"\\BMP\\Play.bmp", std::nullopt,
       "ERROR: a.csf:3: picture \"\\BMP\\Play.bmp\" is an absolute name; pictures are named "
       "under the CSF's folder\n"},
      {"C:BMP\\Play.bmp", std::nullopt,
       "ERROR: a.csf:3: picture \"C:BMP\\Play.bmp\" is an absolute name; pictures are named "
       "under the CSF's folder\n"},
      {"BMP\\..\\BMP\\Play.bmp", std::nullopt,
       "ERROR: a.csf:3: picture \"BMP\\..\\BMP\\Play.bmp\" leaves the CSF's folder (\"..\")\n"},
      {"\\\\", std::nullopt,
       "ERROR: a.csf:3: picture \"\\\\\" is an absolute name; pictures are named under the "
       "CSF's folder\n"},
      {".", std::nullopt, "ERROR: a.csf:3: picture \".\" names no file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, so that the text compared holds the messages of this name
    // alone; a name that resolves must print nothing.
    ConsoleCapture console;
    EXPECT_EQ(pictures.find(c.name, "a.csf:3"), c.file);
    EXPECT_EQ(console.text(), c.message);
  }
  // Reading by the full name gives back the content that was added, and a name never added fails.
  std::string bytes;
  ASSERT_TRUE(pictures.read("BMP/deep/Stop.bmp", bytes));
  EXPECT_EQ(bytes, "stop");
  EXPECT_FALSE(pictures.read("BMP/Pause.bmp", bytes));
}

// What carousix-ccf cdlist does with a base: decompiled, and compiled back with the pictures the
// decompiling gave, all in memory.
TEST(MemoryPictures, EverySampleCompilesBackEqualFromMemory) {
  for (const char* name : {"gray-frames.ccf", "gray-icons.ccf", "color.ccf", "gallery-color.ccf"}) {
    SCOPED_TRACE(name);
    const std::string file =
        carousix::testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) + "/" + name);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const std::optional<Configuration> original = readCcf(bytes, name);
    ASSERT_TRUE(original);
    CsfNode root;
    MemoryPictures pictures;
    // The call fills `root` as well as returning the pictures, so the text can be taken from
    // `root` only after it. Each picture is added under the picture folder, because the names in
    // the CSF text include that folder.
    for (PictureFile& picture : csfFromCcf(*original, root)) {
      pictures.add(std::string(kPictureFolder) + "/" + picture.name, std::move(picture.bytes));
    }
    const std::string text = root.toText();
    CsfSource source;
    source.text = text;
    source.fileName = "home.csf";
    // A folder that should not exist, so a picture looked for on disk instead of in `pictures`
    // would make the compilation fail.
    source.pictureFolder = "/nonexistent";
    source.pictures = &pictures;
    // Holds back the compiler's messages, which are shown with the CSF text only if the
    // compilation fails.
    ConsoleCapture console;
    CompiledCsf compiled;
    ASSERT_TRUE(compileCsf(source, CompileOptions{}, compiled)) << console.text() << text;
    std::string difference;
    EXPECT_TRUE(configurationsEqual(*original, compiled.configuration, &difference)) << difference;
  }
}

// Names taken before decompiling (the default pictures of the CD List device) stay free for those
// added after it.
TEST(MemoryPictures, NamesTakenFirstAreLeftToTheirOwners) {
  const std::string file =
      carousix::testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) + "/gray-frames.ccf");
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  const std::optional<Configuration> configuration = readCcf(bytes, "gray-frames.ccf");
  ASSERT_TRUE(configuration);
  PictureNamer namer;
  // Takes the name that the first picture of this sample would otherwise get, which forces the
  // numbering to start at 2 for it.
  EXPECT_EQ(namer.take("Nested Inner"), "Nested Inner.bmp");
  CsfNode root;
  // The namer is moved in with its taken names; a new one would hand out "Nested Inner.bmp" a
  // second time.
  const std::vector<PictureFile> pictures = csfFromCcf(*configuration, root, std::move(namer));
  std::vector<std::string> names;
  for (const PictureFile& picture : pictures) names.push_back(picture.name);
  // "Nested Four" was not taken beforehand, so its first picture keeps the plain name and the next
  // three count from 2 to 4.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Nested Inner 2.bmp", "Nested Four.bmp", "Nested Four 2.bmp",
                                      "Nested Four 3.bmp", "Nested Four 4.bmp"}));
  // The CSF text must follow the renaming: it refers to the numbered picture and nowhere to the
  // name taken first, which would show another owner's picture.
  const std::string text = root.toText();
  EXPECT_NE(text.find("\"BMP\\Nested Inner 2.bmp\""), std::string::npos) << text;
  EXPECT_EQ(text.find("\"BMP\\Nested Inner.bmp\""), std::string::npos) << text;
}

}  // namespace
}  // namespace carousix::ccf
