// The three tools' command lines on the real binaries, each run in a scratch folder that holds a
// decompiled configuration with its BMP folder, the remote's CCF files and a CD list. Every case
// compares the whole standard output, standard error and exit status, and then every entry of
// the folder: a refused run leaves each file and link as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"
#include "version/program_version.h"

namespace carousix {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::TempDir;

const std::string kSource = CAROUSIX_SOURCE_DIR;

// A status of -1 means that no exit status was obtained: fork failed, or a signal ended the tool.
// It matches none of the statuses the cases expect, so a crash fails them.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `binary` with `arguments` in `folder`, its standard output and error kept apart.
RunResult runIn(const fs::path& folder, const char* binary,
                const std::vector<std::string>& arguments) {
  // The two captures lie beside the folder, not in it, so that entriesOf never counts them as
  // something the tool made. The folder therefore needs a parent that can be written to, and each
  // run overwrites the captures of the one before.
  const fs::path out = folder.parent_path() / "stdout";
  const fs::path err = folder.parent_path() / "stderr";
  // These strings own the characters that argv points to, so the vector must be complete before
  // the first pointer is taken and must live until execv. The binary's own path comes first, as
  // argv[0].
  std::vector<std::string> words{binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The captures are opened before chdir, so a relative folder path would still name the right
    // files.
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || dup2(outFd, STDOUT_FILENO) < 0 ||
        dup2(errFd, STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) {
      // _exit ends the child at once, without running the exit handlers or flushing the stdio
      // buffers that it copied from the test process.
      _exit(127);
    }
    // No shell is involved, so names with spaces such as "BMP/Icons Plain4.bmp" arrive as one
    // argument. There is no PATH search either, and the call comes after chdir, so a relative
    // binary path would be looked up inside the folder.
    execv(binary, argv.data());
    // Reached only when execv fails, since it does not return otherwise. The parent then sees 127,
    // which no case expects.
    _exit(127);
  }
  int status = 0;
  RunResult run;
  // The wait also orders the reads below: the captures are read after the child has ended and
  // written all it will write.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = readWholeFile(out);
  run.err = readWholeFile(err);
  return run;
}

// Every entry below `folder`: a file by its size and a digest of its bytes, a link by its target,
// a folder as "/".
std::map<std::string, std::string> entriesOf(const fs::path& folder) {
  // The map sorts by name, so two snapshots compare equal whatever order the file system lists the
  // entries in.
  std::map<std::string, std::string> entries;
  // By default the iterator does not enter a link to a folder, so such a link counts as one entry
  // and the files behind it are not listed under its name.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // Links are tested first because is_directory follows them: a link to a folder would otherwise
    // be recorded as "/", and a dangling link would have no bytes to read.
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "/";
    } else {
      const std::string bytes = readWholeFile(entry.path());
      // std::hash promises equal results only within one run of a program, which is enough here
      // since both snapshots come from the same process. The digest must not be stored or written
      // into an expected text.
      entries[name] = std::to_string(bytes.size()) + " bytes, digest " +
                      std::to_string(std::hash<std::string>{}(bytes));
    }
  }
  return entries;
}

const char* const kCarousix = CAROUSIX_BINARY;
const char* const kCcf = CAROUSIX_CCF_BINARY;
const char* const kPreview = CAROUSIX_PREVIEW_BINARY;

// The entries but those of the folder "out".
std::map<std::string, std::string> withoutOutputFolder(std::map<std::string, std::string> entries) {
  // The slash in "out/" keeps neighbours such as "out.ccf" in the result, while
  // "out/BMP/Icons.bmp" goes. The map is taken by value, so the caller's snapshot stays whole.
  std::erase_if(entries, [](const auto& entry) {
    return entry.first == "out" || entry.first.starts_with("out/");
  });
  return entries;
}

// The pictures of the decompiled gray-icons.ccf, as decompile writes them.
const std::vector<std::string> kPictures = {
    "Icons 2.bmp",    "Icons Comp4.bmp",    "Icons Dot 2.bmp",  "Icons Dot.bmp", "Icons Plain4.bmp",
    "Icons Runs.bmp", "Icons TwoLvl 2.bmp", "Icons TwoLvl.bmp", "Icons.bmp"};

// GoogleTest builds a new fixture object for each TEST_F, so every test starts from its own fresh
// folder. Cases inside one test share that folder, and their loops must clean up or allow for what
// earlier cases left.
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    fs::create_directory(home());
    fs::copy(kSource + "/tests/decompile/gray-icons/BMP", home() / "BMP");
    fs::copy(kSource + "/ccf/testdata/decompiled/gray-icons.csf", home() / "home.csf");
    fs::copy(kSource + "/ccf/testdata/gray-icons.ccf", home() / "icons.ccf");
    fs::copy(kSource + "/examples/base.ccf", home() / "base.ccf");
    // A list the check finds nothing in, so that a case's standard error is its own message.
    std::ofstream(home() / "cds.txt") << "1~Blue Harbour~BH~Tides\n2~Grey Owls~~Stone\n";
    // This folder is where the link test points its links: inside home, so that the snapshots see
    // any change in it, but outside "out", where the tool may write.
    fs::create_directory(home() / "elsewhere");
  }

  fs::path home() const { return dir_.path() / "home"; }
  RunResult run(const char* binary, const std::vector<std::string>& arguments) const {
    return runIn(home(), binary, arguments);
  }
  // The target is stored as written and resolved from the link's own folder, not from home. A link
  // out/BMP/Icons.bmp to ../../elsewhere/new.bmp thus means elsewhere/new.bmp under home. The
  // target need not exist, which is how the dangling links are made.
  void symlink(const std::string& target, const std::string& link) const {
    fs::create_directories((home() / link).parent_path());
    fs::create_symlink(target, home() / link);
  }
  // Unlike in symlink, the target is taken from home and must exist. Both names then stand for one
  // file, so a tool cannot recognise the input by comparing paths or resolving links.
  void hardlink(const std::string& target, const std::string& link) const {
    fs::create_directories((home() / link).parent_path());
    fs::create_hard_link(home() / target, home() / link);
  }
  // The folder's entries as they are now.
  std::map<std::string, std::string> entries() const { return entriesOf(home()); }
  // A copy of base.ccf whose checksum no longer matches, as bad.ccf.
  void writeBadChecksum() const {
    std::string bytes = readWholeFile(home() / "base.ccf");
    // XOR with a value other than zero always changes the byte: 0x00 becomes 0x5A and 0xFF becomes
    // 0xA5. The length stays the same, and back() needs base.ccf not to be empty.
    bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
    dir_.write("home/bad.ccf", bytes);
  }

  // Members are constructed before the constructor's body runs, so home() can already be used
  // there although this one is declared last.
  TempDir dir_;
};

// The links are made just before the run and removed after it. The exit status 1 and the empty
// standard output are the same for every refusal, so only the error text is kept per case.
struct Refusal {
  const char* what;
  const char* binary;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> symlinks;   // target, link
  std::vector<std::pair<std::string, std::string>> hardlinks;  // file, link
  std::string err;
};

// The output reaches an input in several ways: by the same name, through a symbolic link, through
// a hard link, or as a picture that the CSF brings in without being named on the command line. In
// each the message must name the output as the user gave it, not the file behind it.
TEST_F(CommandLineTest, NoOutputReplacesAFileTheRunReads) {
  const std::string isInput = " is also an input file\n";
  const std::vector<Refusal> cases = {
      {"the preview's page over its CSF",
       kPreview,
       {"home.csf", "home.csf"},
       {},
       {},
       "ERROR: Output file home.csf" + isInput},
      {"the preview's page over its CCF through a link",
       kPreview,
       {"icons.ccf", "page.html"},
       {{"icons.ccf", "page.html"}},
       {},
       "ERROR: Output file page.html" + isInput},
      {"the preview's page over a picture it shows",
       kPreview,
       {"home.csf", "BMP/Icons Plain4.bmp"},
       {},
       {},
       "ERROR: Output file BMP/Icons Plain4.bmp" + isInput},
      {"the preview's page over a device's picture, which it does not show",
       kPreview,
       {"home.csf", "BMP/Icons.bmp"},
       {},
       {},
       "ERROR: Output file BMP/Icons.bmp" + isInput},
      {"compile over a picture",
       kCcf,
       {"compile", "home.csf", "BMP/Icons Plain4.bmp"},
       {},
       {},
       "ERROR: Output file BMP/Icons Plain4.bmp" + isInput},
      {"compile over a link to a picture",
       kCcf,
       {"compile", "home.csf", "out.ccf"},
       {{"BMP/Icons Runs.bmp", "out.ccf"}},
       {},
       "ERROR: Output file out.ccf" + isInput},
      {"compile over a hard link to its CSF",
       kCcf,
       {"compile", "home.csf", "out.ccf"},
       {},
       {{"home.csf", "out.ccf"}},
       "ERROR: Output file out.ccf" + isInput},
      {"decompile over a link to its CCF",
       kCcf,
       {"decompile", "icons.ccf", "out.csf"},
       {{"icons.ccf", "out.csf"}},
       {},
       "ERROR: Output file out.csf" + isInput},
      {"a decompiled picture over its CCF",
       kCcf,
       {"decompile", "icons.ccf", "out/home.csf", "--force"},
       {},
       {{"icons.ccf", "out/BMP/Icons.bmp"}},
       "ERROR: Output file out/BMP/Icons.bmp" + isInput},
      {"cdlist over its CD list",
       kCcf,
       {"cdlist", "cds.txt", "base.ccf", "cds.txt"},
       {},
       {},
       "ERROR: Output file cds.txt" + isInput},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [target, link] : c.symlinks) symlink(target, link);
    for (const auto& [file, link] : c.hardlinks) hardlink(file, link);
    // Taken after the links are made, so that they are part of what must stay unchanged.
    const auto before = entries();
    const RunResult result = run(c.binary, c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    // Writing through a link would change the digest of the input it leads to, and replacing a
    // symbolic link by a file would change its "-> " entry, so either one shows here.
    EXPECT_EQ(entries(), before);
    // Several cases use the name out.ccf, and creating a link fails where the name is taken.
    // fs::remove deletes the link itself and leaves the input it points to. Folders made for a
    // link, such as out/BMP, may stay, since the next snapshot is taken after them.
    for (const auto& links : {c.symlinks, c.hardlinks}) {
      for (const auto& link : links) fs::remove(home() / link.second);
    }
  }
}

// Three kinds of link are each tried without and with --force: a dangling one, one to an existing
// file, and one in place of the whole picture folder. Without the option nothing may be written;
// with it the link gives way and its target stays untouched.
TEST_F(CommandLineTest, DecompileWritesNoPictureThroughALink) {
  const std::string linkRefused =
      " is a symbolic link: pictures are never written through one; use --force to replace the "
      "link itself\n";
  // The 9 is the size of kPictures. All nine count as new or replaced because "out" is emptied
  // before each case and holds at most the one link.
  const std::string written = "Wrote out/home.csf and 9 pictures in out/BMP (9 new or replaced)\n";
  // These bytes differ from those of any picture, so a write through the link would change the
  // entry's digest.
  dir_.write("home/elsewhere/old.bmp", "the user's own file");
  struct Case {
    const char* what;
    std::string target;
    std::string link;
    bool force;
    int status;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"a dangling link out of the folder", "../../elsewhere/new.bmp", "out/BMP/Icons.bmp", false,
       1, "", "ERROR: out/BMP/Icons.bmp" + linkRefused},
      {"a link to a file outside", "../../elsewhere/old.bmp", "out/BMP/Icons Dot.bmp", false, 1, "",
       "ERROR: out/BMP/Icons Dot.bmp" + linkRefused},
      {"the picture folder a link", "../elsewhere", "out/BMP", false, 1, "",
       "ERROR: out/BMP" + linkRefused},
      {"a dangling link, forced", "../../elsewhere/new.bmp", "out/BMP/Icons.bmp", true, 0, written,
       ""},
      {"a link to a file outside, forced", "../../elsewhere/old.bmp", "out/BMP/Icons Dot.bmp", true,
       0, written, ""},
      {"the picture folder a link, forced", "../elsewhere", "out/BMP", true, 0, written, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what a forced case wrote. remove_all deletes links without following them, so
    // "elsewhere" keeps its file, and it accepts that "out" does not exist yet in the first case.
    fs::remove_all(home() / "out");
    symlink(c.target, c.link);
    const auto before = entries();
    std::vector<std::string> arguments{"decompile", "icons.ccf", "out/home.csf"};
    if (c.force) arguments.push_back("--force");
    const RunResult result = run(kCcf, arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    // Nothing outside the output folder is made or changed, whatever the links name.
    EXPECT_EQ(withoutOutputFolder(entries()), withoutOutputFolder(before));
    // A refusal must come before anything is written: not even out/home.csf or the other pictures
    // may appear, though only one name is a link.
    if (!c.force) {
      EXPECT_EQ(entries(), before);
      continue;
    }
    // The link itself is replaced, by the picture or the folder of pictures.
    EXPECT_FALSE(fs::is_symlink(home() / c.link));
    EXPECT_EQ(readWholeFile(home() / "out/home.csf"), readWholeFile(home() / "home.csf"));
    for (const std::string& picture : kPictures) {
      // Checked apart from the bytes, because readWholeFile would read the right picture through a
      // link as well.
      EXPECT_FALSE(fs::is_symlink(home() / "out/BMP" / picture)) << picture;
      EXPECT_EQ(readWholeFile(home() / "out/BMP" / picture),
                readWholeFile(home() / "BMP" / picture))
          << picture;
    }
  }
}

TEST_F(CommandLineTest, FileMessagesGiveTheReason) {
  const std::string missing = ": No such file or directory\n";
  struct Case {
    const char* binary;
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  };
  // The endings match the C library's texts for ENOENT, EISDIR and ENOTDIR. The last comes from
  // home.csf/out.csf, which uses a file as if it were a folder. Every case fails and leaves the
  // folder as it was, so their order does not matter.
  const std::vector<Case> cases = {
      {kCcf, {"info", "none.ccf"}, "", "ERROR: Cannot read from none.ccf" + missing},
      {kCcf, {"decompile", "BMP", "out.csf"}, "", "ERROR: Cannot read from BMP: Is a directory\n"},
      {kCcf, {"compile", "none.csf", "out.ccf"}, "", "ERROR: Cannot read from none.csf" + missing},
      {kCcf,
       {"cdlist", "none.txt", "base.ccf", "out.ccf"},
       "",
       "ERROR: Cannot read from none.txt" + missing},
      {kPreview, {"none.csf", "page.html"}, "", "ERROR: Cannot read from none.csf" + missing},
      {kCcf,
       {"decompile", "icons.ccf", "none/out.csf"},
       "",
       "ERROR: Cannot create new file none/out.csf" + missing},
      {kCcf,
       {"decompile", "icons.ccf", "home.csf/out.csf"},
       "",
       "ERROR: Cannot create new file home.csf/out.csf: Not a directory\n"},
      {kCcf,
       {"compile", "home.csf", "none/out.ccf"},
       "",
       "ERROR: Cannot create new file none/out.ccf" + missing},
      {kCcf,
       {"cdlist", "cds.txt", "base.ccf", "none/out.ccf"},
       "",
       "ERROR: Cannot create new file none/out.ccf" + missing},
      {kPreview,
       {"home.csf", "none/page.html"},
       "",
       "ERROR: Cannot create new file none/page.html" + missing},
      // carousix keeps its own texts, on standard output.
      {kCarousix, {"none.txt", "home.csf", "out.csf"}, "ERROR: Cannot read from none.txt\n", ""},
      {kCarousix,
       {"cds.txt", "home.csf", "none/out.csf"},
       "ERROR: Cannot create new file none/out.csf\n",
       ""},
  };
  for (const Case& c : cases) {
    // In each case one of the two texts is empty, so the joined text is the one message expected
    // and names the case.
    SCOPED_TRACE(c.err + c.out);
    const auto before = entries();
    const RunResult result = run(c.binary, c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    // A failed run must not create the folder "none" to make room for its output, nor leave
    // pictures behind for a CSF it could not write.
    EXPECT_EQ(entries(), before);
  }
  // On Linux this device can be opened but fails each write with ENOSPC, which reaches the write
  // error rather than the creation error. Systems without the device skip the check.
  if (fs::exists("/dev/full")) {
    const RunResult full = run(kCcf, {"compile", "home.csf", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "ERROR: Cannot write to /dev/full: No space left on device\n");
  }
}

// Only the start of standard output is compared, so the rest of a help text can change freely. An
// empty outStart would accept any output. Standard error is compared whole, so an empty err means
// that nothing may be printed there.
struct Answer {
  const char* binary;
  std::vector<std::string> arguments;
  int status;
  std::string outStart;  // the start of standard output
  std::string err;       // the whole standard error
};

// Help that was asked for exits with 0, while a command line that cannot be understood exits with
// 2 and still prints usage on standard output. An unknown command wins over a --help after it.
TEST_F(CommandLineTest, EveryToolAndCommandAnswersHelpAndVersion) {
  const std::string version = version::kProgramVersion;
  const std::string usage = "usage:\ncarousix-ccf info [--ignore-crc] HOME.ccf\n";
  const std::string previewUsage = "Carousix preview: writes one HTML page";
  std::vector<Answer> cases = {
      {kCarousix, {"--help"}, 0, "\nCarousix CD Megachanger list creator for Pronto\n", ""},
      {kCarousix, {"--version"}, 0, "\nCarousix CD Megachanger list creator for Pronto\n", ""},
      {kCarousix, {}, 2, "\nCarousix CD Megachanger list creator for Pronto\n", ""},
      {kCcf, {"--help"}, 0, "carousix-ccf: the Pronto remote's own CCF files", ""},
      {kCcf, {"-h"}, 0, "carousix-ccf: the Pronto remote's own CCF files", ""},
      {kCcf, {"help"}, 0, "carousix-ccf: the Pronto remote's own CCF files", ""},
      {kCcf, {"--version"}, 0, "carousix-ccf " + version + "\n", ""},
      {kCcf, {}, 2, usage, ""},
      {kCcf, {"help", "cdlist", "info"}, 2, usage, ""},
      {kCcf, {"help", "nothing"}, 2, usage, "ERROR: Unknown command nothing\n"},
      {kCcf, {"nothing", "--help"}, 2, usage, "ERROR: Unknown command nothing\n"},
      {kPreview, {"--help"}, 0, previewUsage, ""},
      {kPreview, {"-h"}, 0, previewUsage, ""},
      {kPreview, {"--version"}, 0, "carousix-preview " + version + "\n", ""},
      {kPreview, {}, 2, previewUsage, ""},
      {kPreview,
       {"home.csf", "page.html", "--bogus"},
       2,
       previewUsage,
       "ERROR: Unknown option --bogus\n"},
  };
  // Each of the four commands adds three ways to ask for its help, so 12 cases join the 16 above.
  // The space that ends the expected text makes sure the command name is complete.
  for (const std::string command : {"info", "decompile", "compile", "cdlist"}) {
    const std::string help = "usage: carousix-ccf " + command + " ";
    cases.push_back({kCcf, {command, "--help"}, 0, help, ""});
    // No file "a" exists in the folder, so the help must be given before any input is opened.
    cases.push_back({kCcf, {command, "a", "-h"}, 0, help, ""});
    cases.push_back({kCcf, {"help", command}, 0, help, ""});
  }
  for (const Answer& c : cases) {
    std::string trace = c.binary;
    for (const std::string& argument : c.arguments) trace += " " + argument;
    SCOPED_TRACE(trace);
    const RunResult result = run(c.binary, c.arguments);
    EXPECT_EQ(result.status, c.status);
    // substr stops at the end of a shorter output, so a text cut short fails the comparison
    // instead of throwing.
    EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(result.err, c.err);
  }
  // The help of every command that compiles lists the models.
  for (const std::string command : {"compile", "cdlist"}) {
    EXPECT_NE(run(kCcf, {"help", command}).out.find("models: RC5000, RC5000i, RC5200, RC9200, "),
              std::string::npos);
  }
}

TEST_F(CommandLineTest, WrongOptionsAreUsageErrors) {
  const std::string usage = "usage:\ncarousix-ccf info [--ignore-crc] HOME.ccf\n";
  // This list is part of a standard error that is compared whole, so a model added, renamed or
  // moved must be changed here too. The help test above looks only for the first four.
  const std::string models =
      "RC5000, RC5000i, RC5200, RC9200, TS1000, TSU2000, TSU6000, RU890, RU940, RU970, USR5, "
      "RAV2000, RAV2000Z, CUSTOM (letter case ignored)\n";
  const std::vector<Answer> cases = {
      {kCcf,
       {"compile", "home.csf", "out.ccf", "--model", "TS9999"},
       2,
       usage,
       "ERROR: Unknown model TS9999: the models are " + models},
      {kCcf,
       {"cdlist", "cds.txt", "base.ccf", "out.ccf", "--model", "x"},
       2,
       usage,
       "ERROR: Unknown model x: the models are " + models},
      {kCcf,
       {"compile", "home.csf", "out.ccf", "--model"},
       2,
       usage,
       "ERROR: --model needs a value\n"},
      // No CCF file is read by compile: the checksum option is not one of its options.
      {kCcf,
       {"compile", "home.csf", "out.ccf", "--ignore-crc"},
       2,
       usage,
       "ERROR: Unknown option --ignore-crc\n"},
      {kCcf, {"info", "--force", "icons.ccf"}, 2, usage, "ERROR: Unknown option --force\n"},
      {kCcf,
       {"decompile", "icons.ccf", "out.csf", "--lossy"},
       2,
       usage,
       "ERROR: Unknown option --lossy\n"},
  };
  // One snapshot serves all cases, since none may change the folder. The comparison after the loop
  // would show a change but not which case made it.
  const auto before = entries();
  for (const Answer& c : cases) {
    SCOPED_TRACE(c.err);
    const RunResult result = run(c.binary, c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_EQ(entries(), before);
}

TEST_F(CommandLineTest, IgnoreCrcReadsTheFileWhereverACcfIsRead) {
  writeBadChecksum();
  // Both texts stop before the checksum's digits, so they do not depend on the contents of
  // base.ccf.
  const std::string error = "ERROR: bad.ccf: the CRC 0x";
  const std::string warning = "WARNING: bad.ccf: the CRC 0x";
  // An empty outEnd matches any output, so for the refused runs the standard output is only
  // checked to hold neither "ERROR" nor "WARNING".
  struct Case {
    std::vector<std::string> arguments;
    const char* binary;
    int status;
    std::string errStart;
    std::string outEnd;  // the end of standard output
  };
  // Each command that reads a CCF is run without the option and then with it, and the option
  // stands before the file names in one case and after them in others. The runs that succeed leave
  // their outputs in the folder, which is not compared here.
  const std::vector<Case> cases = {
      {{"info", "bad.ccf"}, kCcf, 1, error, ""},
      {{"info", "bad.ccf", "--ignore-crc"},
       kCcf,
       0,
       warning,
       "RAV2000Z     772 KB    0.2 %  fits\nA model of another kind takes the file once compiled "
       "for it: carousix-ccf decompile, then carousix-ccf compile --model NAME\n"},
      {{"decompile", "bad.ccf", "out/home.csf"}, kCcf, 1, error, ""},
      {{"decompile", "--ignore-crc", "bad.ccf", "home2.csf"}, kCcf, 0, warning, "replaced)\n"},
      {{"cdlist", "cds.txt", "bad.ccf", "out.ccf"}, kCcf, 1, error, ""},
      {{"cdlist", "cds.txt", "bad.ccf", "out.ccf", "--ignore-crc"},
       kCcf,
       0,
       warning,
       "Completed.\n"},
      {{"bad.ccf", "page.html"}, kPreview, 1, error, ""},
      {{"bad.ccf", "page.html", "--ignore-crc"},
       kPreview,
       0,
       warning,
       "Preview written to page.html\n"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& argument : c.arguments) trace += " " + argument;
    SCOPED_TRACE(trace);
    const RunResult result = run(c.binary, c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart);
    // One line on standard error; the results alone on standard output.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.out.ends_with(c.outEnd)) << result.out;
    EXPECT_EQ(result.out.find("ERROR"), std::string::npos);
    EXPECT_EQ(result.out.find("WARNING"), std::string::npos);
  }
}

}  // namespace
}  // namespace carousix
