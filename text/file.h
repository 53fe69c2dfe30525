// A C stream that closes itself: the tool reads and writes its files through stdio.
#pragma once

#include <cstdio>
#include <memory>

namespace carousix::text {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace carousix::text
