/*
 * Supplies the benchmarks with generated CD lists and base files, as text, as files on disk or as
 * a stream over memory. Each size or file name is made once and kept in a static map, so repeated
 * calls cost a lookup. The returned references stay valid as more entries are added, because
 * std::map does not move its elements.
 */
#include "bench/bench_inputs.h"

#include <stdio.h>
#include <stdlib.h>

#include <map>

#include "text/console.h"
#include "tools/perf/input_generator.h"

namespace carousix {
namespace {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "carousix-bench-XXXXXX");
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    // The overload with an error code is used so that a failed removal does not throw from the
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

const std::string& benchCdList(std::size_t discs) {
  static std::map<std::size_t, std::string> lists;
  auto [entry, added] = lists.try_emplace(discs);
  // The second argument is a fifth of the discs but at least 1: 500 discs give 100, 3 give 1.
  if (added) entry->second = generateCdList(discs, discs / 5 > 0 ? discs / 5 : 1);
  return entry->second;
}

const std::string& benchBaseCsf(std::size_t megabytes) {
  static std::map<std::size_t, std::string> bases;
  auto [entry, added] = bases.try_emplace(megabytes);
  // Decimal megabytes: 2 asks for 2000000 bytes.
  if (added) entry->second = generateBaseCsf(megabytes * 1000 * 1000);
  return entry->second;
}

const std::filesystem::path& benchScratchDir() {
  static const ScratchDir dir;
  return dir.path();
}

// The name alone is the key: a second call with the same name returns the first file and ignores
// `bytes`.
std::filesystem::path benchFile(const std::string& name, const std::string& bytes) {
  static std::map<std::string, std::filesystem::path> written;
  auto [entry, added] = written.try_emplace(name);
  if (added) {
    entry->second = benchScratchDir() / name;
    const text::File file(std::fopen(entry->second.c_str(), "wb"));
    if (file) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  }
  return entry->second;
}

// The stream reads the caller's own buffer, so `text` must outlive it and stay unchanged.
text::File openMemory(const std::string& text) {
  // fmemopen takes a writable buffer even for reading; the stream never writes to it.
  return text::File(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

}  // namespace carousix
