// The jobs the browser page runs, against the command line: each case runs the real carousix or
// carousix-ccf on files in a scratch folder, named as the job names them, and the job in this
// process on the same bytes. Both must give the same exit status, the same lines on standard
// output and on standard error in the same order, and the same bytes of the file made.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "job/job_request.h"
#include "tests/support/test_support.h"

namespace carousix::job {
namespace {

using testing::readWholeFile;
using testing::TempDir;

const std::filesystem::path kSource = CAROUSIX_SOURCE_DIR;

// What a run of a tool or a job shows: its status, its lines by stream, the file it made.
struct Seen {
  int status = -1;
  std::string out;
  std::string err;
  std::string output;
};

// Runs `tool` in `folder` on the files there, named as given.
Seen runTool(const std::filesystem::path& folder, const std::string& tool,
             const std::vector<std::string>& arguments, const std::string& outputName) {
  const testing::CommandRun command =
      testing::runShellCommand("cd '" + folder.string() + "' && " +
                               testing::shellCommand(tool, arguments) + " 2>stderr.txt");
  Seen seen;
  seen.status = command.status;
  seen.out = command.out;
  seen.err = readWholeFile(folder / "stderr.txt");
  std::error_code error;
  if (std::filesystem::exists(folder / outputName, error)) {
    seen.output = readWholeFile(folder / outputName);
  }
  return seen;
}

Seen seenOf(const JobResult& result) {
  Seen seen;
  seen.status = result.status;
  for (const JobMessage& message : result.messages) {
    (message.stream == Stream::kOut ? seen.out : seen.err) += message.text + "\n";
  }
  seen.output = result.output;
  return seen;
}

void expectSame(const Seen& job, const Seen& tool) {
  EXPECT_EQ(job.status, tool.status);
  EXPECT_EQ(job.out, tool.out);
  EXPECT_EQ(job.err, tool.err);
  EXPECT_EQ(job.output.size(), tool.output.size());
  EXPECT_TRUE(job.output == tool.output);
}

std::string example(const std::string& name) { return readWholeFile(kSource / "examples" / name); }

// A list of `discs` discs by a fifth as many artists.
std::string longList(int discs) {
  std::string list;
  for (int disc = 1; disc <= discs; ++disc) {
    const int artist = disc / 5;
    list += std::to_string(disc) + "~Artist number " + std::to_string(artist) + "~A" +
            std::to_string(artist) + "~Title of disc " + std::to_string(disc) + "\n";
  }
  return list;
}

struct Case {
  std::string what;
  Command command;
  std::string discList;
  std::string configuration;
  std::string configurationName;
  std::string model;
  int status;
};

// The job on the case's bytes, and the tool on the same bytes as files of the same names.
void checkCase(const Case& c) {
  SCOPED_TRACE(c.what);
  JobRequest request;
  request.command = c.command;
  request.discList = c.discList;
  request.discListName = "cdlist.txt";
  request.configuration = c.configuration;
  request.configurationName = c.configurationName;
  request.model = c.model;
  std::vector<std::string> progress;
  const JobResult result =
      runJob(request, [&progress](std::string_view line) { progress.emplace_back(line); });

  const TempDir folder;
  folder.write(request.discListName, request.discList);
  folder.write(request.configurationName, request.configuration);
  std::vector<std::string> arguments{request.discListName, request.configurationName,
                                     result.outputName};
  std::string tool = CAROUSIX_TOOL;
  if (c.command == Command::kCdList) {
    tool = CAROUSIX_CCF_TOOL;
    arguments.insert(arguments.begin(), "cdlist");
    if (!c.model.empty()) arguments.insert(arguments.end(), {"--model", c.model});
  }
  const Seen job = seenOf(result);
  expectSame(job, runTool(folder.path(), tool, arguments, result.outputName));
  EXPECT_EQ(result.status, c.status);
  // The progress callback had every line of standard output, as it came.
  std::string progressText;
  for (const std::string& line : progress) progressText += line + "\n";
  EXPECT_EQ(progressText, job.out);
}

TEST(JobAgainstTheCommandLine, GivesTheSameBytesAndMessages) {
  const std::string list = example("cdlist.txt");
  const std::string ccf = example("base.ccf");
  const std::string csf = example("base.csf");
  const std::string badLine = "1~Blue Harbour~BH~Tides\n5~Grey Owls\n";
  const std::string noCdDevice = readWholeFile(kSource / "ccf/testdata/gray-timers.ccf");
  const std::string csfNoCdDevice = readWholeFile(kSource / "tests/golden/no-cd-device/base.csf");
  const Case cases[] = {
      {"cdlist on the examples", Command::kCdList, list, ccf, "base.ccf", "", 0},
      {"carousix on the examples", Command::kCarousix, list, csf, "base.csf", "", 0},
      {"cdlist, a bad disc line", Command::kCdList, badLine, ccf, "base.ccf", "", 1},
      {"carousix, a bad disc line", Command::kCarousix, badLine, csf, "base.csf", "", 1},
      {"cdlist, no CD device", Command::kCdList, list, noCdDevice, "gray-timers.ccf", "", 1},
      {"carousix, no CD device", Command::kCarousix, list, csfNoCdDevice, "base.csf", "", 1},
      {"cdlist, the files swapped", Command::kCdList, ccf, list, "base.ccf", "", 1},
      {"cdlist, a CSF for the CCF", Command::kCdList, list, csf, "base.csf", "", 1},
      {"carousix, a CCF for the CSF", Command::kCarousix, list, ccf, "base.ccf", "", 1},
      // A stream of no bytes cannot be made in memory; an empty file reads as it does from disk.
      {"carousix, an empty base", Command::kCarousix, list, "", "base.csf", "", 1},
      {"carousix, an empty list", Command::kCarousix, "", csf, "base.csf", "", 0},
      {"cdlist, an empty list", Command::kCdList, "", ccf, "base.ccf", "", 0},
      {"cdlist, too many discs for the model", Command::kCdList, longList(6000), ccf, "base.ccf",
       "TS1000", 1},
  };
  for (const Case& c : cases) checkCase(c);
}

// A model not known is the same error, with the same status; the page has no usage to print
// after it.
TEST(JobAgainstTheCommandLine, RefusesAModelNotKnown) {
  JobRequest request;
  request.command = Command::kCdList;
  request.discList = example("cdlist.txt");
  request.discListName = "cdlist.txt";
  request.configuration = example("base.ccf");
  request.configurationName = "base.ccf";
  request.model = "TS9999";
  const Seen job = seenOf(runJob(request));
  const TempDir folder;
  folder.write("cdlist.txt", request.discList);
  folder.write("base.ccf", request.configuration);
  const Seen tool =
      runTool(folder.path(), CAROUSIX_CCF_TOOL,
              {"cdlist", "cdlist.txt", "base.ccf", "out.ccf", "--model", "TS9999"}, "out.ccf");
  EXPECT_EQ(job.status, 2);
  EXPECT_EQ(job.status, tool.status);
  EXPECT_EQ(job.err, tool.err);
  EXPECT_EQ(job.out, "");
}

TEST(Job, GivesTheResultsPicturesAndPreview) {
  JobRequest request;
  request.command = Command::kCarousix;
  request.discList = example("cdlist.txt");
  request.discListName = "cdlist.txt";
  request.configuration = example("base.csf");
  request.configurationName = "base.csf";
  const JobResult carousix = runJob(request);
  ASSERT_EQ(carousix.status, 0);
  EXPECT_EQ(carousix.outputName, "base-with-cds.csf");
  ASSERT_FALSE(carousix.pictures.empty());
  EXPECT_TRUE(carousix.pictures.front().name.starts_with("BMP/"));
  EXPECT_TRUE(carousix.preview.starts_with("{\"title\":\"base-with-cds.csf\""));
  // No picture of the preview has a problem: the default pictures went into it.
  const std::string head = carousix.preview.substr(0, carousix.preview.find('\n'));
  const std::size_t pictures = head.find("\"pictures\":[");
  ASSERT_NE(pictures, std::string::npos);
  EXPECT_EQ(head.find("null,\"", pictures), std::string::npos);

  // Compiled with its pictures, the CSF made gives the cdlist job's CCF file.
  JobRequest compile;
  compile.command = Command::kCompile;
  compile.configuration = carousix.output;
  compile.configurationName = "base-with-cds.csf";
  compile.pictures = carousix.pictures;
  const JobResult compiled = runJob(compile);
  ASSERT_EQ(compiled.status, 0);
  EXPECT_EQ(compiled.outputName, "base-with-cds.ccf");
  EXPECT_TRUE(compiled.memoryReport.starts_with("Wrote base-with-cds.ccf: "));

  JobRequest decompile;
  decompile.command = Command::kDecompile;
  decompile.configuration = compiled.output;
  decompile.configurationName = "base-with-cds.ccf";
  const JobResult decompiled = runJob(decompile);
  ASSERT_EQ(decompiled.status, 0);
  ASSERT_EQ(decompiled.messages.size(), 1u);
  EXPECT_TRUE(decompiled.messages[0].text.starts_with("Wrote base-with-cds.csf and "));
  EXPECT_FALSE(decompiled.pictures.empty());

  JobRequest preview;
  preview.command = Command::kPreview;
  preview.configuration = "Pronto(\"Room\")\n{\n{\n";
  preview.configurationName = "nonsense.csf";
  const JobResult refused = runJob(preview);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.preview.empty());
  ASSERT_FALSE(refused.messages.empty());
  EXPECT_EQ(refused.messages[0].stream, Stream::kErr);
}

}  // namespace
}  // namespace carousix::job
