// Runs a fuzz target's checks on saved inputs, without libFuzzer: each argument is an input
// file or a folder of them. A broken property aborts with the name of the input that broke it;
// finding no input at all is a failure too.
//
//   <target>_replay <file or folder>...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

bool collectInputs(const fs::path& argument, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_regular_file(argument, error)) {
    inputs.push_back(argument);
    return true;
  }
  if (!fs::is_directory(argument, error)) {
    std::fprintf(stderr, "Cannot read inputs from %s\n", argument.c_str());
    return false;
  }
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(argument, error)) {
    if (entry.is_regular_file(error)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return !error;
}

bool replay(const fs::path& input) {
  std::ifstream in(input, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  if (in.bad()) {
    std::fprintf(stderr, "Cannot read %s\n", input.c_str());
    return false;
  }
  std::fprintf(stderr, "Replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
  carousix::fuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = collectInputs(argv[i], inputs) && ok;
  for (const fs::path& input : inputs) ok = replay(input) && ok;
  if (inputs.empty()) {
    std::fprintf(stderr, "No inputs to replay\n");
    return 1;
  }
  std::fprintf(stderr, "%zu input%s replayed\n", inputs.size(), inputs.size() == 1 ? "" : "s");
  return ok ? 0 : 1;
}
