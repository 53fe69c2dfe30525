#include "csf/csf_writer.h"

#include <string>

namespace carousix {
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
      buffer_(std::make_unique_for_overwrite<char[]>(kPiece + kTabRun)) {}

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
  open_.push_back({depth, false});
  hiddenDepth_ = 0;
  fill(*this);
  // Blocks `fill` left open end here, the filled statement's own last.
  hiddenDepth_ = 0;
  while (!open_.empty()) {
    const OpenBlock block = open_.back();
    open_.pop_back();
    if (block.braced) putLine(block.depth, "}");
  }
}

void CsfTextWriter::put(std::string_view text, CsfText /*use*/, bool withBlock) {
  if (hiddenDepth_ > 0) {
    if (withBlock) ++hiddenDepth_;
    return;
  }
  if (open_.empty()) return;
  OpenBlock& block = open_.back();
  // As in a tree, a block holds braces from its first statement on, written or not.
  if (!block.braced) {
    putLine(block.depth, "{");
    block.braced = true;
  }
  if (text.empty()) {
    if (withBlock) hiddenDepth_ = 1;
    return;
  }
  const std::size_t depth = block.depth + 1;
  putLine(depth, text);
  if (withBlock) open_.push_back({depth, false});
}

void CsfTextWriter::close() {
  if (hiddenDepth_ > 0) {
    --hiddenDepth_;
    return;
  }
  // The filled statement's own block is ended by fillBlock.
  if (open_.size() <= 1) return;
  const OpenBlock block = open_.back();
  open_.pop_back();
  if (block.braced) putLine(block.depth, "}");
}

void CsfTextWriter::flush() {
  if (used_ == 0) return;
  std::fwrite(buffer_.get(), 1, used_, stream_);
  used_ = 0;
  if (pieceWritten_) pieceWritten_();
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

}  // namespace carousix
