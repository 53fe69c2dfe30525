#include "csf/csf_node.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "csf/csf_elements.h"
#include "csf/csf_statement.h"
#include "text/console.h"
#include "text/pool_block.h"
#include "text/text_format.h"

namespace carousix {

CsfDocumentContext::CsfDocumentContext() = default;
CsfDocumentContext::~CsfDocumentContext() = default;

namespace {

// Mixes the length and the first and last eight bytes: enough to tell apart the few statements
// that repeat, and cheap whatever the length of the text.
std::size_t endsHash(std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 8);
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::memcpy(&head, text.data(), n);
  std::memcpy(&tail, text.data() + text.size() - n, n);
  const std::uint64_t mixed =
      (head * 0x9E3779B97F4A7C15u) ^ ((tail + text.size()) * 0xC2B2AE3D27D4EB4Fu);
  return static_cast<std::size_t>(mixed >> 32);
}

}  // namespace

std::string_view CsfDocumentContext::storeText(std::string_view text) {
  if (text.empty()) return {};
  // Two places per hash, the newer first: two texts used in turn that hash alike, such as
  // "Font(8);" and "Font(0);", both keep their copies.
  std::string_view* pair = &recentTexts_[endsHash(text) % kRecentTexts & ~std::size_t{1}];
  if (pair[0] == text) return pair[0];
  if (pair[1] == text) return pair[1];
  pair[1] = pair[0];
  pair[0] = texts_.store(text);
  return pair[0];
}

const std::string_view* CsfDocumentContext::keepLongTextView(std::string_view stored) {
  return &longTextViews_.emplace_back(stored);
}

std::optional<std::uint32_t> CsfDocumentContext::takeButtonNumber() {
  if (nextButtonNumber_ > kMaxButtonNumber) {
    ranOut_ = true;
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(nextButtonNumber_++);
}

void CsfDocumentContext::noteButtonNumber(std::uint32_t number) {
  if (number >= nextButtonNumber_) nextButtonNumber_ = std::uint64_t{number} + 1;
}

const ButtonAlias* CsfDocumentContext::digitAlias(unsigned digit) const {
  return digit <= 9 ? digitAliases_[digit].get() : nullptr;
}

void CsfDocumentContext::setDiscAlias(std::unique_ptr<ButtonAlias> alias) {
  discAlias_ = std::move(alias);
}

void CsfDocumentContext::setEnterAlias(std::unique_ptr<ButtonAlias> alias) {
  enterAlias_ = std::move(alias);
}

void CsfDocumentContext::setDigitAlias(unsigned digit, std::unique_ptr<ButtonAlias> alias) {
  if (digit <= 9) digitAliases_[digit] = std::move(alias);
}

static_assert(sizeof(void*) != 8 || sizeof(CsfNode) <= 40,
              "a node stays at 40 bytes: the tree holds tens of millions of them");
static_assert(alignof(CsfNode) <= alignof(std::max_align_t));

// The root's context is made here and released in the destructor; a unique_ptr member would
// cost every node eight bytes more for the one node that owns it.
CsfNode::CsfNode()
    : up_{.context = std::make_unique<CsfDocumentContext>().release()}, isRoot_(true) {}

CsfNode::CsfNode(CsfNode* parent) : up_{.parent = parent}, isRoot_(false) {}

// The other nodes own nothing but their place in the context's pool, which goes with it.
CsfNode::~CsfNode() {
  if (isRoot_) std::unique_ptr<CsfDocumentContext> owned(up_.context);
}

void CsfNode::storeText(CsfDocumentContext& context, std::string_view text, bool copy) {
  const std::string_view stored = copy ? context.storeText(text) : text;
  if (stored.size() < kLongText) [[likely]] {
    textBytes_.bytes = stored.data();
    textSize_ = static_cast<std::uint32_t>(stored.size());
  } else {
    textBytes_.longText = context.keepLongTextView(stored);
    textSize_ = kLongText;
  }
  hasText_ = true;
  trackButtonNumber(*this, context);
}

void CsfNode::setText(std::string_view text) { storeText(context(), text); }

void CsfNode::setTextFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatTextV(format, args);
  va_end(args);
  setText(text);
}

CsfNode& CsfNode::addChild() { return addChild(context()); }

CsfNode& CsfNode::addChild(CsfDocumentContext& context) {
  hasBlock_ = true;
  // Each node's size is a multiple of its alignment, and the pool's blocks start aligned.
  CsfNode* child = new (context.nodePool().allocate(sizeof(CsfNode))) CsfNode(this);
  if (lastChild_ == nullptr) {
    child->nextSibling_ = child;
  } else {
    child->nextSibling_ = lastChild_->nextSibling_;
    lastChild_->nextSibling_ = child;
  }
  lastChild_ = child;
  return *child;
}

CsfNode& CsfNode::addChildText(std::string_view text) {
  CsfDocumentContext& document = context();
  CsfNode& child = addChild(document);
  child.storeText(document, text);
  return child;
}

CsfNode& CsfNode::addChildFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatTextV(format, args);
  va_end(args);
  return addChildText(text);
}

void CsfNode::removeChild(const CsfNode& child) {
  if (lastChild_ == nullptr) return;
  CsfNode* before = lastChild_;
  do {
    CsfNode* node = before->nextSibling_;
    if (node == &child) {
      if (node == before) {
        lastChild_ = nullptr;
      } else {
        before->nextSibling_ = node->nextSibling_;
        if (node == lastChild_) lastChild_ = before;
      }
      node->nextSibling_ = nullptr;
      return;
    }
    before = node;
  } while (before != lastChild_);
}

namespace {

bool opensBlock(const CsfLine& line) { return line.text().starts_with('{'); }
bool closesBlock(const CsfLine& line) { return line.text().starts_with('}'); }

}  // namespace

bool CsfNode::parse(std::vector<CsfLine>& lines, std::size_t& cursor) {
  return parseLines(lines, cursor, true);
}

bool CsfNode::parse(CsfLineList& lines, std::size_t& cursor) {
  context().keepTexts(lines.takeTexts());
  return parseLines(lines.lines(), cursor, false);
}

bool CsfNode::parseLines(std::vector<CsfLine>& lines, std::size_t& cursor, bool copyTexts) {
  if (cursor >= lines.size()) {
    consolePrint("ERROR: End of input CSF file reached unexpectedly\n");
    return false;
  }
  CsfDocumentContext& document = context();
  storeText(document, lines[cursor++].text(), copyTexts);
  if (cursor >= lines.size() || !opensBlock(lines[cursor])) return true;
  ++cursor;
  hasBlock_ = true;

  // Blocks still open, innermost last. A structure error leaves the cursor where it is, so
  // every open block meets the same line and reports it once.
  std::vector<CsfNode*> open{this};
  bool result = true;
  while (!open.empty()) {
    if (cursor >= lines.size()) {
      consolePrint("ERROR: End of input CSF file reached unexpectedly\n");
      result = false;
      open.pop_back();
    } else if (opensBlock(lines[cursor])) {
      consolePrint("ERROR: Unexpected '{' in input CSF file\n");
      result = false;
      open.pop_back();
    } else if (closesBlock(lines[cursor])) {
      ++cursor;
      open.pop_back();
    } else {
      CsfNode& child = open.back()->addChild(document);
      child.storeText(document, lines[cursor++].text(), copyTexts);
      if (cursor < lines.size() && opensBlock(lines[cursor])) {
        ++cursor;
        child.hasBlock_ = true;
        open.push_back(&child);
      }
    }
  }
  return result;
}

namespace {

// Collects the output in large pieces, so the stream sees few, big writes.
class FileSink {
 public:
  explicit FileSink(std::FILE* stream)
      : stream_(stream), buffer_(std::make_unique_for_overwrite<char[]>(kPiece)) {}
  ~FileSink() { flush(); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // `depth` tabs, the text and a line end.
  void putLine(std::size_t depth, std::string_view text) {
    const std::size_t size = depth + text.size() + 1;
    if (size > kPiece - used_) {
      flush();
      if (size > kPiece) {
        putLongLine(depth, text);
        return;
      }
    }
    char* out = buffer_.get() + used_;
    std::memset(out, '\t', depth);
    std::memcpy(out + depth, text.data(), text.size());
    out[depth + text.size()] = '\n';
    used_ += size;
  }

 private:
  static constexpr std::size_t kPiece = 1 << 20;

  void flush() {
    std::fwrite(buffer_.get(), 1, used_, stream_);
    used_ = 0;
  }
  // A line longer than the buffer goes to the stream in pieces.
  void putLongLine(std::size_t depth, std::string_view text) {
    for (; depth > 0; --depth) std::fputc('\t', stream_);
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fputc('\n', stream_);
  }

  std::FILE* stream_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

class StringSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void putLine(std::size_t depth, std::string_view text) {
    out_.append(depth, '\t');
    out_.append(text);
    out_ += '\n';
  }

 private:
  std::string& out_;
};

bool isWritten(const CsfNode& node) { return node.text() && !node.text()->empty(); }

}  // namespace

template <typename Sink, typename Passed>
void CsfNode::writeTo(Sink& sink, unsigned depth, Passed passed) const {
  if (!isWritten(*this)) return;
  // One per open block: the child to write next (none once the block is done), its last child
  // and its depth.
  struct Frame {
    const CsfNode* nextChild;
    const CsfNode* lastChild;
    std::size_t depth;
  };
  auto openNode = [&sink](const CsfNode& node, std::size_t level) {
    sink.putLine(level, node.textView());
    if (!node.hasBlock_) return false;
    sink.putLine(level, "{");
    return true;
  };
  std::vector<Frame> stack;
  if (openNode(*this, depth)) stack.push_back({firstChild(), lastChild_, depth});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.nextChild == nullptr) {
      sink.putLine(top.depth, "}");
      stack.pop_back();
      continue;
    }
    const CsfNode& child = *top.nextChild;
    top.nextChild = &child == top.lastChild ? nullptr : child.nextSibling_;
    const std::size_t childDepth = top.depth + 1;
    if (isWritten(child) && openNode(child, childDepth)) {
      stack.push_back({child.firstChild(), child.lastChild_, childDepth});
    }
    passed(child);
  }
}

bool CsfNode::write(std::FILE* stream, unsigned depth) const {
  {
    FileSink sink(stream);
    writeTo(sink, depth, [](const CsfNode&) {});
  }
  return std::ferror(stream) == 0;
}

bool CsfNode::writeAndRelease(std::FILE* stream) {
  if (!isRoot_) return write(stream, 0);
  NodePool& pool = up_.context->nodePool();
  pool.startLastPass();
  {
    FileSink sink(stream);
    writeTo(sink, 0, [&pool](const CsfNode& node) { pool.done(&node); });
  }
  // Some blocks are gone: nothing below the root may be reached any more. Those left (holding
  // statements not written, such as removed ones) go with the context.
  lastChild_ = nullptr;
  return std::ferror(stream) == 0;
}

std::string CsfNode::toText() const {
  std::string out;
  StringSink sink(out);
  writeTo(sink, 0, [](const CsfNode&) {});
  return out;
}

}  // namespace carousix
