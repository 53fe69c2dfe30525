/*
 * Finds out how a table's bytes are encoded and which separator it uses, and cuts its text into
 * rows of unquoted fields. The reader holds the unread text in rest_: next() asks readField for
 * one field after another until a row ends, and endAt takes the field and whatever ended it off
 * the front of rest_. A quote that cannot be read empties rest_, so the call after it reports the
 * end of the table. The encoding check walks the text one UTF-8 character at a time and falls back
 * to Windows-1252.
 */
#include "list/table_reader.h"

#include <array>
#include <cstdint>

#include "text/ascii.h"
#include "text/line_reader.h"

namespace carousix::list {
namespace {

constexpr char kQuote = '"';

// Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 character that begins with `lead`, or 0 when no character does.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could begin only overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether the character of `length` bytes at `at` is one UTF-8 allows: no longer form than
// needed, no surrogate, nothing beyond U+10FFFF.
bool isAllowedSequence(std::string_view text, std::size_t at, std::size_t length) {
  // Comes before the loop, which reads up to `length` bytes: of "\xE2\x82" two bytes are there but
  // three are needed, so it is refused here.
  if (at + length > text.size()) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[at + i]))) return false;
  }
  const auto lead = static_cast<unsigned char>(text[at]);
  const auto second = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
  // The second byte decides the limits. E0 A0 begins U+0800, the first character that needs three
  // bytes, and F0 90 begins U+10000, the first that needs four; anything lower is overlong. ED A0
  // would begin the surrogates at U+D800, and F4 90 would be U+110000. A character of one byte has
  // a lead below 0x80 and matches none of these.
  if (lead == 0xE0 && second < 0xA0) return false;
  if (lead == 0xED && second > 0x9F) return false;
  if (lead == 0xF0 && second < 0x90) return false;
  if (lead == 0xF4 && second > 0x8F) return false;
  return true;
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

bool isValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
    if (length == 0 || !isAllowedSequence(text, at, length)) return false;
    at += length;
  }
  return true;
}

// The order matters: a byte order mark is itself valid UTF-8, and so is plain ASCII, so the more
// general test comes last. After a mark the rest of the bytes is not checked.
TableEncoding detectTableEncoding(std::string_view bytes) {
  if (bytes.starts_with(text::kByteOrderMark)) return TableEncoding::kUtf8WithByteOrderMark;
  if (isAscii(bytes)) return TableEncoding::kAscii;
  return isValidUtf8(bytes) ? TableEncoding::kUtf8 : TableEncoding::kWindows1252;
}

const char* tableEncodingName(TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::kAscii:
      return "ASCII";
    case TableEncoding::kUtf8:
      return "UTF-8";
    case TableEncoding::kUtf8WithByteOrderMark:
      return "UTF-8, after a byte order mark";
    case TableEncoding::kWindows1252:
      return "Windows-1252";
  }
  return "";
}

const char* separatorName(char separator) {
  switch (separator) {
    case ',':
      return "comma-separated";
    case ';':
      return "semicolon-separated";
    default:
      return "tab-separated";
  }
}

std::optional<char> detectSeparator(std::string_view text) {
  // The first loop passes over all white space, which may include tabs that begin the header; the
  // second goes back to the start of that line so they are counted. In "\n  \n\tArtist\tTitle\n"
  // it stops at "A", steps back over one tab, and two tabs are counted.
  std::size_t start = 0;
  while (start < text.size() && text::isCSpace(static_cast<unsigned char>(text[start]))) ++start;
  while (start > 0 && !isLineEnd(text[start - 1])) --start;  // the blank lines before the header
  std::array<std::size_t, std::size(kTableSeparators)> counts{};
  bool quoted = false;
  for (const char c : text.substr(start)) {
    if (c == kQuote) quoted = !quoted;  // a doubled quote toggles twice
    // Tested before the line end, so a line break inside a quoted column name does not end the
    // count.
    if (quoted) continue;
    if (isLineEnd(c)) break;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (c == kTableSeparators[i]) ++counts[i];
    }
  }
  // Starting from 0 and asking for more than the best keeps `best` empty when no separator occurs,
  // and gives a tie to the earlier one in kTableSeparators: "a,b;c" is taken as comma-separated.
  std::optional<char> best;
  std::size_t bestCount = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] > bestCount) {
      best = kTableSeparators[i];
      bestCount = counts[i];
    }
  }
  return best;
}

TableReader::Result TableReader::next(TableRow& row) {
  // A line end at the very end of the text leaves nothing behind it, so "a\n" is one row, not two.
  if (rest_.empty()) return Result::kEnd;
  row.number = ++rowsRead_;
  row.fieldCount = 0;
  for (;;) {
    // The vector only grows, so the strings keep their storage from row to row. The reference
    // below is taken after the growth, which may move the strings.
    if (row.fieldCount == row.fields.size()) row.fields.emplace_back();
    std::string& field = row.fields[row.fieldCount++];
    switch (readField(field)) {
      case FieldEnd::kSeparator:
        continue;
      case FieldEnd::kLineEnd:
      case FieldEnd::kTextEnd:
        return Result::kRow;
      case FieldEnd::kUnclosedQuote:
        // fieldCount was raised before the field was read, so it is already the field's number
        // counted from 1.
        problemField_ = row.fieldCount;
        rest_ = {};
        return Result::kUnclosedQuote;
      case FieldEnd::kTextAfterQuote:
        problemField_ = row.fieldCount;
        rest_ = {};
        return Result::kTextAfterQuote;
    }
  }
}

TableReader::FieldEnd TableReader::readField(std::string& field) {
  // A quote opens a quoted field only as its first byte; in 12" single it is text. rest_ may be
  // empty here: after the separator of "a," the row still gets a second, empty field.
  if (!rest_.empty() && rest_.front() == kQuote) return readQuotedField(field);
  std::size_t end = 0;
  while (end < rest_.size() && rest_[end] != separator_ && !isLineEnd(rest_[end])) ++end;
  field.assign(rest_.substr(0, end));
  return endAt(end);
}

// A quoted field runs to the quote that is not doubled; only white space may follow it before
// the separator or the line end.
TableReader::FieldEnd TableReader::readQuotedField(std::string& field) {
  field.clear();
  std::size_t at = 1;
  for (;;) {
    const std::size_t quote = rest_.find(kQuote, at);
    if (quote == std::string_view::npos) return FieldEnd::kUnclosedQuote;
    field.append(rest_.substr(at, quote - at));
    // A doubled quote gives one quote of text and the search goes on behind the pair. In "say
    // ""hi""" the last three quotes are a pair, then the closing one.
    if (quote + 1 < rest_.size() && rest_[quote + 1] == kQuote) {
      field += kQuote;
      at = quote + 2;
      continue;
    }
    at = quote + 1;
    break;
  }
  // In a tab-separated table the tab after a closing quote ends the field, so it must not be
  // skipped as white space.
  while (at < rest_.size() && (rest_[at] == ' ' || rest_[at] == '\t') && rest_[at] != separator_) {
    ++at;
  }
  if (at < rest_.size() && rest_[at] != separator_ && !isLineEnd(rest_[at])) {
    return FieldEnd::kTextAfterQuote;
  }
  return endAt(at);
}

// Passes over what ends the field at `at`: a separator, a line end, or the end of the text.
TableReader::FieldEnd TableReader::endAt(std::size_t at) {
  // Comes first because the reads of rest_[at] below need a byte there.
  if (at == rest_.size()) {
    rest_ = {};
    return FieldEnd::kTextEnd;
  }
  if (rest_[at] == separator_) {
    rest_.remove_prefix(at + 1);
    return FieldEnd::kSeparator;
  }
  // A carriage return and line feed are taken as one line end; taken singly, the line feed would
  // give a blank row and raise the number of each row after it.
  const bool crlf = rest_[at] == '\r' && at + 1 < rest_.size() && rest_[at + 1] == '\n';
  rest_.remove_prefix(at + (crlf ? 2 : 1));
  return FieldEnd::kLineEnd;
}

}  // namespace carousix::list
