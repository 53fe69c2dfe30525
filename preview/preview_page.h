// The preview page: one HTML file holding its style sheet, the configuration's data and the
// script that draws and plays the panels, with a content policy that loads nothing else.
#pragma once

#include <string>
#include <string_view>

namespace carousix {

// The whole page for `json`, the data of buildPreviewDocument, which must hold no "<".
std::string previewPage(std::string_view json);

}  // namespace carousix
