#include "csf/csf_writer.h"

#include <string>

#include "text/uninitialized.h"

namespace carousix::csf {
namespace {

bool isWritten(const CsfNode& node) { return node.text() && !node.text()->empty(); }

// Puts the lines of the tree under `top` to `lines`, with an explicit stack: no recursion over
// the depth of the input. `fill(depth)` puts the block of `filled` (which may be null) in place
// of its children.
template <typename Lines, typename Fill>
void writeTreeTo(Lines& lines, const CsfNode& top, std::size_t depth, const CsfNode* filled,
                 Fill fill) {
  if (!isWritten(top)) return;
  // One per open block: the child to write next and the block's level.
  struct Frame {
    CsfNode::ConstChildren::Iterator next;
    std::size_t depth;
  };
  std::vector<Frame> stack;
  auto openNode = [&](const CsfNode& node, std::size_t level) {
    lines.putLine(level, *node.text());
    if (&node == filled) {
      fill(level);
    } else if (node.hasBlock()) {
      lines.putLine(level, "{");
      stack.push_back({node.children().begin(), level});
    }
  };
  openNode(top, depth);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == CsfNode::ConstChildren::Iterator()) {
      lines.putLine(frame.depth, "}");
      stack.pop_back();
      continue;
    }
    const CsfNode& child = **frame.next;
    ++frame.next;
    if (isWritten(child)) openNode(child, frame.depth + 1);
  }
}

class StringLines {
 public:
  explicit StringLines(std::string& out) : out_(out) {}
  void putLine(std::size_t depth, std::string_view text) {
    out_.append(depth, '\t');
    out_.append(text);
    out_ += '\n';
  }

 private:
  std::string& out_;
};

}  // namespace

CsfTextWriter::CsfTextWriter(std::FILE* stream, std::function<void()> pieceWritten)
    : stream_(stream),
      pieceWritten_(std::move(pieceWritten)),
      buffer_(text::makeUninitializedArray<char>(kPiece + kTabRun)) {
  outerBraced_.reserve(kTypicalDepth);
}

CsfTextWriter::~CsfTextWriter() { flush(); }

void CsfTextWriter::write(const CsfNode& node, unsigned depth) {
  writeTreeTo(*this, node, depth, nullptr, [](std::size_t) {});
}

void CsfTextWriter::write(const CsfNode& node, unsigned depth, const CsfNode& filled,
                          const std::function<void(CsfSink&)>& fill) {
  writeTreeTo(*this, node, depth, &filled, [&](std::size_t level) { fillBlock(level, fill); });
}

bool CsfTextWriter::finish() {
  flush();
  return std::ferror(stream_) == 0;
}

void CsfTextWriter::fillBlock(std::size_t depth, const std::function<void(CsfSink&)>& fill) {
  filling_ = true;
  depth_ = depth;
  braced_ = false;
  hiddenDepth_ = 0;
  outerBraced_.clear();
  fill(*this);
  // Blocks `fill` left open end here, the filled statement's own last.
  hiddenDepth_ = 0;
  while (!outerBraced_.empty()) close();
  if (braced_) putLine(depth_, "}");
  filling_ = false;
}

void CsfTextWriter::put(std::string_view text, CsfText /*use*/, bool withBlock) {
  if (!filling_ || hiddenDepth_ != 0 || text.empty()) [[unlikely]] {
    putUnwritten(withBlock);
    return;
  }
  if (!braced_) putOpeningBrace();
  putLine(depth_ + 1, text);
  if (withBlock) {
    outerBraced_.push_back(braced_ ? 1 : 0);
    ++depth_;
    braced_ = false;
  }
}

void CsfTextWriter::addEach(std::span<const CsfStatement> statements) {
  const std::size_t depth = depth_ + 1;
  std::size_t size = 0;
  bool plain = filling_ && hiddenDepth_ == 0 && !statements.empty() && depth <= kTabRun;
  for (const CsfStatement& statement : statements) {
    size += depth + statement.text.size() + 1;
    plain = plain && !statement.text.empty();
  }
  if (plain && !braced_) putOpeningBrace();
  if (!plain || size > kPiece - used_) [[unlikely]] {
    for (const CsfStatement& statement : statements) put(statement.text, statement.use, false);
    return;
  }
  // The lines fit in the piece: they go in one pass, without a check per line.
  char* out = buffer_.get() + used_;
  for (const CsfStatement& statement : statements) {
    std::memcpy(out, kTabs, kTabRun);
    std::memcpy(out + depth, statement.text.data(), statement.text.size());
    out += depth + statement.text.size();
    *out++ = '\n';
  }
  used_ = static_cast<std::size_t>(out - buffer_.get());
}

void CsfTextWriter::addRun(const CsfStatementRun& run) {
  const std::optional<std::string_view> lines = run.linesAt(depth_ + 1);
  if (!filling_ || hiddenDepth_ != 0 || !lines || run.statements().empty()) [[unlikely]] {
    addEach(run.statements());
    return;
  }
  // As for each statement put, an empty text included, the block gets its braces.
  if (!braced_) putOpeningBrace();
  putLines(*lines);
}

void CsfTextWriter::putLines(std::string_view lines) {
  if (lines.size() > kPiece - used_) [[unlikely]] {
    flush();
    if (lines.size() > kPiece) {
      std::fwrite(lines.data(), 1, lines.size(), stream_);
      return;
    }
  }
  if (!lines.empty()) std::memcpy(buffer_.get() + used_, lines.data(), lines.size());
  used_ += lines.size();
}

void CsfTextWriter::putUnwritten(bool withBlock) {
  if (!filling_) return;
  if (hiddenDepth_ != 0) {
    if (withBlock) ++hiddenDepth_;
    return;
  }
  // A statement with an empty text: as in a tree, its parent's block has braces all the same.
  if (!braced_) putOpeningBrace();
  if (withBlock) hiddenDepth_ = 1;
}

void CsfTextWriter::putOpeningBrace() {
  putLine(depth_, "{");
  braced_ = true;
}

void CsfTextWriter::close() {
  if (hiddenDepth_ != 0) {
    --hiddenDepth_;
    return;
  }
  // The filled statement's own block is ended by fillBlock.
  if (outerBraced_.empty()) return;
  if (braced_) putLine(depth_, "}");
  braced_ = outerBraced_.back() != 0;
  outerBraced_.pop_back();
  --depth_;
}

void CsfTextWriter::flush() {
  if (used_ == 0) return;
  std::fwrite(buffer_.get(), 1, used_, stream_);
  used_ = 0;
  if (pieceWritten_) pieceWritten_();
}

void CsfTextWriter::putLineAfterFlush(std::size_t depth, std::string_view text) {
  flush();
  if (depth + text.size() + 1 > kPiece) {
    putLongLine(depth, text);
  } else {
    putLine(depth, text);
  }
}

void CsfTextWriter::putLongLine(std::size_t depth, std::string_view text) {
  for (; depth > 0; --depth) std::fputc('\t', stream_);
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fputc('\n', stream_);
}

bool CsfNode::write(std::FILE* stream, unsigned depth) const { return write(stream, depth, {}); }

bool CsfNode::write(std::FILE* stream, unsigned depth,
                    const std::function<void()>& pieceWritten) const {
  CsfTextWriter writer(stream, pieceWritten);
  writer.write(*this, depth);
  return writer.finish();
}

std::string CsfNode::toText() const {
  std::string out;
  StringLines lines(out);
  writeTreeTo(lines, *this, 0, nullptr, [](std::size_t) {});
  return out;
}

}  // namespace carousix::csf
