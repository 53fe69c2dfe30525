// The program's own version record: the translation table and the string values that a Windows
// program carries as its version resource. On this platform the build supplies the record; the
// queries answer as the resource queries of the remote's home platform do.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix {

struct VersionTranslation {
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
};

class VersionRecord {
 public:
  VersionRecord(std::vector<VersionTranslation> translations,
                std::map<std::string, std::string, std::less<>> strings);
  virtual ~VersionRecord() = default;

  // The entries of "\VarFileInfo\Translation", or none when the record has no such table.
  const std::vector<VersionTranslation>* translations() const;
  // A value under "\StringFileInfo\<language><code page>\<name>", looked up by its full path.
  std::optional<std::string_view> queryString(std::string_view path) const;

 private:
  std::vector<VersionTranslation> translations_;
  std::map<std::string, std::string, std::less<>> strings_;
};

// The record built into this program, or null when the build has none.
const VersionRecord* ownVersionRecord();

}  // namespace carousix
