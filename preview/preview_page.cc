#include "preview/preview_page.h"

#include "preview/preview_assets.h"

namespace carousix {
namespace {

// Inline style and script only; pictures come as data: addresses. Nothing is fetched.
constexpr std::string_view kPageHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src data:; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Carousix preview</title>\n"
    "<style>\n";

}  // namespace

std::string previewPage(std::string_view json) {
  std::string page(kPageHead);
  page += kPreviewStyle;
  page += "</style>\n</head>\n<body>\n";
  page += "<noscript>The preview draws the panels with JavaScript; please allow it.</noscript>\n";
  page += "<script type=\"application/json\" id=\"carousix-data\">";
  page += json;
  page += "</script>\n<script>\n";
  page += kPreviewScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace carousix
