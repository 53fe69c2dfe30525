/*
 * Splits a byte text into fields by moving a caller's cursor forward: leading white space is
 * dropped, the field is measured up to a delimiter, and the cursor ends on the next text to read.
 * The copying form calls the view form, so both follow one set of rules. The cursor is the only
 * state between calls.
 */
#include "text/byte_text.h"

#include "text/ascii.h"

namespace carousix::text {
namespace {

bool isDelimiter(char c, std::string_view delimiters) {
  return delimiters.find(c) != std::string_view::npos;
}

// The length of the text before its first delimiter; a lone delimiter is found with one
// memchr instead of a search of the delimiters per byte.
std::size_t lengthBeforeDelimiter(std::string_view text, std::string_view delimiters) {
  const std::size_t end =
      delimiters.size() == 1 ? text.find(delimiters.front()) : text.find_first_of(delimiters);
  return end == std::string_view::npos ? text.size() : end;
}

void skipSpaces(std::string_view& cursor) {
  std::size_t i = 0;
  while (i < cursor.size() && isCSpace(static_cast<unsigned char>(cursor[i]))) ++i;
  cursor.remove_prefix(i);
}

}  // namespace

bool nextField(std::string_view& cursor, std::string_view delimiters, std::string* field,
               std::size_t size, bool skipDelimiters) {
  std::string_view view;
  if (!nextFieldView(cursor, delimiters, field != nullptr ? &view : nullptr, size,
                     skipDelimiters)) {
    return false;
  }
  // With size 0 no view was stored, so the caller's string keeps its old content.
  if (field != nullptr && size >= 1) field->assign(view);
  return true;
}

bool nextFieldView(std::string_view& cursor, std::string_view delimiters, std::string_view* field,
                   std::size_t size, bool skipDelimiters) {
  std::size_t start = 0;
  while (start < cursor.size()) {
    const char c = cursor[start];
    // White space is passed over even when it is a delimiter: "a\t\tb" split at tabs gives "a" and
    // "b", with no empty field between.
    if (!isCSpace(static_cast<unsigned char>(c)) &&
        !(skipDelimiters && isDelimiter(c, delimiters))) {
      break;
    }
    ++start;
  }
  cursor.remove_prefix(start);
  if (cursor.empty()) return false;

  const std::size_t length = lengthBeforeDelimiter(cursor, delimiters);
  if (field != nullptr && size >= 1) {
    // The cut comes before the trim at the end: with size 4, "ab cd" is cut to "ab " and stored as
    // "ab".
    const std::size_t stored = length < size - 1 ? length : size - 1;
    std::string_view value = cursor.substr(0, stored);
    while (!value.empty() && isCSpace(static_cast<unsigned char>(value.back()))) {
      value.remove_suffix(1);
    }
    *field = value;
  }
  // Moves by the full length, not the stored one, or the rest of a cut field would come back as
  // the next field.
  cursor.remove_prefix(length);
  if (!cursor.empty()) cursor.remove_prefix(1);  // the one delimiter that ended the field
  skipSpaces(cursor);
  return true;
}

}  // namespace carousix::text
