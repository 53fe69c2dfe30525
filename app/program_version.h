// The version text shown in the banner and on the Alphabet panel: the four numbers of the
// program's FileVersion joined by dots, such as 1.1.0.1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/version_record.h"

namespace carousix {

std::optional<std::string> programVersion();

// The version text of `record`, or none when it has no translation, no FileVersion or a
// FileVersion that does not begin with a number.
std::optional<std::string> versionFromRecord(const VersionRecord* record);

// "1, 2" gives "1.2.0.0": up to four comma-separated integers, missing ones taken as 0.
std::optional<std::string> versionFromFileVersion(std::string_view fileVersion);

}  // namespace carousix
