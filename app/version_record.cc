/*
 * Answers queries on a translation table and on strings kept under their full paths, matched
 * exactly. The program's own record is built on the first request and shared by later ones.
 */
#include "app/version_record.h"

#include <utility>

#include "app/build_info.h"

namespace carousix {

VersionRecord::VersionRecord(std::vector<VersionTranslation> translations,
                             std::map<std::string, std::string, std::less<>> strings)
    : translations_(std::move(translations)), strings_(std::move(strings)) {}

const std::vector<VersionTranslation>* VersionRecord::translations() const {
  // An empty table is reported as null, so a non-null result has at least one entry.
  return translations_.empty() ? nullptr : &translations_;
}

std::optional<std::string_view> VersionRecord::queryString(std::string_view path) const {
  const auto found = strings_.find(path);
  if (found == strings_.end()) return std::nullopt;
  // The view points into the record's own string and must not outlive the record.
  return std::string_view(found->second);
}

const VersionRecord* ownVersionRecord() {
  // UK English, Unicode code page: the translation the program has always been released with.
  static const VersionRecord record({{0x0809, 0x04b0}},
                                    {{"\\StringFileInfo\\080904b0\\FileVersion", kBuildFileVersion},
                                     {"\\StringFileInfo\\080904b0\\ProductName", "Carousix"}});
  return &record;
}

}  // namespace carousix
