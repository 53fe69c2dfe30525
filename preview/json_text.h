// JSON texts for a page that carries its data inside a <script> element: strings are escaped so
// that nothing in them can end the element or be read as markup.
#pragma once

#include <string>
#include <string_view>

namespace carousix::preview {

// Appends `bytes` as a JSON string literal. A text that is valid UTF-8 is kept as it is; any
// other is read as Windows-1252, the code page of the PC that edits the remote's files. "<", ">"
// and "&" are written as \u escapes, so the literal never holds "</script" or "<!--".
void appendJsonString(std::string& out, std::string_view bytes);

// The standard Base64 form of `bytes`, with "=" padding, as a data: address carries it.
std::string base64Encode(std::string_view bytes);

}  // namespace carousix::preview
