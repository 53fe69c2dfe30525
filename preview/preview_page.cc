/*
 * Builds the page by plain concatenation, in a fixed order: the policy with the two digests, the
 * style sheet, the JSON data and last the script. The data element precedes the script, so it is
 * already parsed when the script runs. Nothing is escaped here.
 */
#include "preview/preview_page.h"

#include "preview/json_text.h"
#include "preview/preview_assets.h"

namespace carousix::preview {
namespace {

// Expects lowercase hexadecimal: 'a' gives 10, while 'A' would give 65 - 97 + 10 = -22.
int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// "'sha256-<Base64>'" for a digest given in hexadecimal.
std::string digestSource(std::string_view hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes += static_cast<char>(hexValue(hex[at]) * 16 + hexValue(hex[at + 1]));
  }
  return "'sha256-" + base64Encode(bytes) + "'";
}

}  // namespace

std::string previewContentPolicy() {
  return "default-src 'none'; img-src data:; style-src " + digestSource(kPreviewStyleSha256) +
         "; script-src " + digestSource(kPreviewScriptSha256) +
         "; require-trusted-types-for 'script'; trusted-types 'none'; base-uri 'none'; "
         "form-action 'none'";
}

std::string previewPage(std::string_view json) {
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  page += previewContentPolicy();
  page +=
      "\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Carousix preview</title>\n"
      "<style>\n";
  // A browser hashes all the text between the tags, including the newline written after the
  // opening tag, so changing that newline invalidates the digest in the policy.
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

}  // namespace carousix::preview
