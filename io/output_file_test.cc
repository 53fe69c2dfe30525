/*
 * Checks what is left on the disk and on the console when an output is committed, dropped, refused
 * at opening or cut short by a signal. The tests work on real files in a folder made afresh for
 * each of them, and compare the folder's whole list of names, which shows a forgotten temporary
 * file as well as a damaged output. Where the way the new file is made could matter, a test runs
 * once for each kind in kBothKinds, and restores its starting state between the rounds.
 */
#include "io/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/test_support.h"

namespace carousix::io {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::readWholeFile;
using testing::TempDir;

// The new text is shorter than the old one, 15 bytes against 21, so writing over the old file
// without cutting it would leave a visible tail.
constexpr char kOld[] = "the last good output\n";
constexpr char kNew[] = "the new output\n";
// Where the system or the file system has no anonymous files, the first kind falls back to a
// hidden name and both rounds take the same way.
constexpr OutputFile::NewFile kBothKinds[] = {OutputFile::NewFile::kAnonymous,
                                              OutputFile::NewFile::kHiddenName};

const char* kindName(OutputFile::NewFile kind) {
  return kind == OutputFile::NewFile::kAnonymous ? "anonymous" : "hidden name";
}

// The iterator leaves out only "." and "..", so the hidden names, which begin with a dot, are in
// the set too.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Writes straight to the stream, past OutputFile::write(). A full count says only that the stream
// took the bytes; they may still be in its buffer. A failed ASSERT_EQ returns from this helper
// alone, and the calling test goes on.
void put(const OutputFile& file, std::string_view text) {
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.stream()), text.size());
}

class OutputFileTest : public ::testing::Test {
 protected:
  fs::path path(std::string_view name) const { return dir_.path() / name; }

  TempDir dir_;
  text::ConsoleCapture console_;
};

TEST_F(OutputFileTest, ReplacesTheOldFileOnlyOnCommitAndKeepsItsPermissions) {
  const fs::path out = path("out.csf");
  for (const OutputFile::NewFile kind : kBothKinds) {
    SCOPED_TRACE(kindName(kind));
    dir_.write("out.csf", kOld);
    // Mode 0640. With the common umask 022 a new file would get 0644, so finding 0640 after the
    // commit shows that the bits were copied from the old file.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    OutputFile file;
    ASSERT_TRUE(file.open(out.c_str(), kind));
    put(file, kNew);
    // Without the flush the new text might still sit in the stream's buffer, and the old file
    // would look untouched whatever it was written to.
    ASSERT_EQ(std::fflush(file.stream()), 0);
    EXPECT_EQ(readWholeFile(out), kOld);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readWholeFile(out), kNew);
    EXPECT_EQ(fs::status(out).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{"out.csf"});
  }
  EXPECT_EQ(console_.text(), "");
}

TEST_F(OutputFileTest, WhatIsNotCommittedLeavesNothing) {
  const fs::path out = path("out.csf");
  for (const OutputFile::NewFile kind : kBothKinds) {
    for (const bool exists : {false, true}) {
      SCOPED_TRACE(std::string(kindName(kind)) + (exists ? ", old file" : ", no old file"));
      if (exists) dir_.write("out.csf", kOld);
      {
        // The block ends without commit(), so the destructor has to do the discarding before the
        // checks below.
        OutputFile file;
        ASSERT_TRUE(file.open(out.c_str(), kind));
        put(file, kNew);
      }
      if (exists) {
        EXPECT_EQ(readWholeFile(out), kOld);
        EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{"out.csf"});
        // The next kind starts with the round that expects no old file.
        fs::remove(out);
      } else {
        EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{});
      }
    }
  }
  EXPECT_EQ(console_.text(), "");
}

// Handing the text to the disk piece by piece while it is written changes nothing in the file
// that takes the output's name, nor in one written in place; the disk space taken ahead of the
// text is given back, so the file holds no more blocks than its text needs.
TEST_F(OutputFileTest, WritebackWhileWritingKeepsTheTextWhole) {
  std::string text;
  // Just over 20 MiB of numbered lines: a piece lost, repeated or out of place changes the text,
  // which a run of equal bytes would hide.
  for (int i = 0; text.size() < (std::size_t{20} << 20); ++i) {
    text += "Button(\"" + std::to_string(i) + "\",0,0,80,30," + std::to_string(i + 1) + ")\n";
  }
  const fs::path out = path("out.csf");
  for (const OutputFile::NewFile kind : kBothKinds) {
    SCOPED_TRACE(kindName(kind));
    dir_.write("out.csf", kOld);
    OutputFile file;
    ASSERT_TRUE(file.open(out.c_str(), kind));
    // Pieces of 1 MiB against steps of 8 MiB: on Linux the writeback is requested at 8 and 16 MiB.
    // The space is requested once, after the first piece, up to 33 MiB, which leaves about 13 MiB
    // beyond the text for commit() to give back.
    for (std::size_t at = 0; at < text.size(); at += std::size_t{1} << 20) {
      put(file, std::string_view(text).substr(at, std::size_t{1} << 20));
      file.startWriteback();
    }
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readWholeFile(out), text);
    struct stat info {};
    ASSERT_EQ(stat(out.c_str(), &info), 0);
    // st_blocks counts units of 512 bytes whatever the block size of the file system. The 64 KiB
    // allow for rounding and the file system's own blocks, far less than the space taken ahead.
    EXPECT_LE(static_cast<std::size_t>(info.st_blocks) * 512, text.size() + 64 * 1024);
  }
  // A device is no regular file, so it is opened in place: startWriteback() returns at once, and
  // commit() neither syncs nor renames.
  OutputFile inPlace;
  ASSERT_TRUE(inPlace.open("/dev/null"));
  put(inPlace, text);
  inPlace.startWriteback();
  EXPECT_TRUE(inPlace.commit());
  EXPECT_EQ(console_.text(), "");
}

// The link stays a link, and the file it names takes the new text, whether it exists or not.
TEST_F(OutputFileTest, SymbolicLinkOutputReplacesTheFileItNames) {
  fs::create_directory(path("elsewhere"));
  const fs::path target = path("elsewhere") / "real.csf";
  // Relative to the link's folder, not the working directory: each step of the chain has to be
  // joined to the folder of the link just read.
  fs::create_symlink("elsewhere/real.csf", path("link.csf"));
  fs::create_symlink("link.csf", path("link-to-link.csf"));
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "target exists" : "dangling link");
    if (exists) dir_.write("elsewhere/real.csf", kOld);
    OutputFile file;
    ASSERT_TRUE(file.open(path("link-to-link.csf").c_str()));
    put(file, kNew);
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(fs::is_symlink(path("link.csf")));
    EXPECT_TRUE(fs::is_symlink(path("link-to-link.csf")));
    EXPECT_EQ(readWholeFile(target), kNew);
    // The new file has to be made beside the real target, not beside the link, so this is the
    // folder where a leftover would be.
    EXPECT_EQ(namesIn(path("elsewhere")), std::set<std::string>{"real.csf"});
    fs::remove(target);
  }
}

// Where links are replaced, the link itself takes the new text, and what it names, outside or
// not there at all, is left as it was.
TEST_F(OutputFileTest, ReplacedLinkLeavesWhatItNames) {
  fs::create_directory(path("elsewhere"));
  const fs::path target = path("elsewhere") / "real.bmp";
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "target exists" : "dangling link");
    if (exists) dir_.write("elsewhere/real.bmp", kOld);
    // Made again in each round, because the commit has put a regular file in its place.
    fs::create_symlink("elsewhere/real.bmp", path("link.bmp"));
    OutputFile file(FileMessages::kWithReason, OutputFile::Links::kReplace);
    ASSERT_TRUE(file.open(path("link.bmp").c_str()));
    put(file, kNew);
    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(fs::is_symlink(path("link.bmp")));
    EXPECT_EQ(readWholeFile(path("link.bmp")), kNew);
    EXPECT_EQ(fs::exists(target), exists);
    if (exists) {
      EXPECT_EQ(readWholeFile(target), kOld);
    }
    fs::remove(path("link.bmp"));
  }
  EXPECT_EQ(console_.text(), "");
}

// The output turned into a folder while the run wrote: the rename fails, and nothing is left.
TEST_F(OutputFileTest, FailingRenameIsAWriteError) {
  const fs::path out = path("out.csf");
  for (const OutputFile::NewFile kind : kBothKinds) {
    SCOPED_TRACE(kindName(kind));
    dir_.write("out.csf", kOld);
    OutputFile file;
    ASSERT_TRUE(file.open(out.c_str(), kind));
    put(file, kNew);
    // open() has already settled the target, so the change is met only at the rename. A file
    // cannot be renamed over a folder, even an empty one; the file inside is there to show that
    // the folder's content survives.
    fs::remove(out);
    fs::create_directory(out);
    dir_.write("out.csf/inside", kOld);
    console_.clear();
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(console_.text(), "ERROR: Cannot write to " + out.string() + "\n");
    // By the time the rename fails the new file has its hidden name, for the anonymous kind too,
    // so commit() must have removed it.
    EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{"out.csf"});
    EXPECT_EQ(readWholeFile(out / "inside"), kOld);
    fs::remove_all(out);
  }
  // With the reason, where the messages ask for it.
  dir_.write("out.csf", kOld);
  OutputFile file(FileMessages::kWithReason);
  ASSERT_TRUE(file.open(out.c_str()));
  ASSERT_TRUE(file.write(kNew));
  fs::remove(out);
  fs::create_directory(out);
  dir_.write("out.csf/inside", kOld);
  console_.clear();
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(console_.text(), "ERROR: Cannot write to " + out.string() + ": Is a directory\n");
}

TEST_F(OutputFileTest, OutputThatCannotBeMadeIsReportedAtOpen) {
  const fs::path inMissingFolder = path("missing") / "out.csf";
  // The two paths fail in different places. In the missing folder no new file can be made; the
  // folder itself exists but is no regular file, so it goes to the in-place opening, which the
  // system refuses.
  for (const fs::path& out : {inMissingFolder, dir_.path()}) {
    SCOPED_TRACE(out);
    for (const OutputFile::NewFile kind : kBothKinds) {
      console_.clear();
      OutputFile file;
      EXPECT_FALSE(file.open(out.c_str(), kind));
      EXPECT_EQ(file.stream(), nullptr);
      EXPECT_EQ(console_.text(), "ERROR: Cannot create new file " + out.string() + "\n");
    }
  }
  for (const auto& [out, reason] : {std::pair{inMissingFolder, "No such file or directory"},
                                    std::pair{dir_.path(), "Is a directory"}}) {
    console_.clear();
    OutputFile file(FileMessages::kWithReason);
    EXPECT_FALSE(file.open(out.c_str()));
    EXPECT_EQ(console_.text(),
              "ERROR: Cannot create new file " + out.string() + ": " + reason + "\n");
  }
  EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{});
}

// A pipe is written in place; once its reader has gone, writing is an error with its message,
// not the end of the process.
TEST_F(OutputFileTest, PipeWithoutReaderIsAWriteError) {
  const fs::path fifo = path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing waits until it has a reader, so the reader comes first or open()
  // below would hang. O_NONBLOCK keeps the reader's own open from waiting for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputFile file;
  ASSERT_TRUE(file.open(fifo.c_str()));
  close(reader);
  // These few bytes stay in the stream's buffer, so the put succeeds and the broken pipe is met at
  // the flush in commit(). Left at its default, SIGPIPE would end the test process there.
  put(file, kNew);
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(console_.text(), "ERROR: Cannot write to " + fifo.string() + "\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A terminating signal while the new file is written: the process ends with that signal, the
// old file stands and nothing is left beside it.
TEST_F(OutputFileTest, TerminatingSignalLeavesTheOldFile) {
  const fs::path out = path("out.csf");
  // Written once for all the rounds: no child may change it, so each round finds it as the one
  // before left it.
  dir_.write("out.csf", kOld);
  for (const OutputFile::NewFile kind : kBothKinds) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(kindName(kind)) + ", signal " + std::to_string(signal));
      // The signal has to end a whole process, so a child does the writing and the test looks at
      // what it leaves.
      const pid_t child = fork();
      if (child == 0) {
        OutputFile file;
        // _exit skips destructors, so the OutputFile cannot tidy up on these ways out. Status 1
        // means the output did not open, and 2, below, that the signal did not end the process.
        if (!file.open(out.c_str(), kind)) _exit(1);
        std::fputs(kNew, file.stream());
        // The bytes are in the new file before the signal comes, so the child dies with an output
        // partly made.
        std::fflush(file.stream());
        raise(signal);
        _exit(2);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // A handler that cleaned up and then called exit would fail here: the parent must see a
      // death by the signal itself.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(readWholeFile(out), kOld);
      EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{"out.csf"});
    }
  }
}

}  // namespace
}  // namespace carousix::io
