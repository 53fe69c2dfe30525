// The preview page: one HTML file holding its style sheet, the configuration's data and the
// script that draws and plays the panels, with a content policy that loads nothing else and
// runs no script but its own.
#pragma once

#include <string>
#include <string_view>

namespace carousix::preview {

// The page's Content-Security-Policy: pictures only as data: addresses, the style sheet and the
// script only by their digests, and no markup made from texts (Trusted Types, with no policy).
std::string previewContentPolicy();

// The whole page for `json`, the data of buildPreviewDocument, which must hold no "<".
std::string previewPage(std::string_view json);

}  // namespace carousix::preview
