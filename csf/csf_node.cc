#include "csf/csf_node.h"

#include <algorithm>
#include <cstring>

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

static_assert(sizeof(void*) != 8 || sizeof(CsfNode) <= 56,
              "a node stays at 56 bytes: the tree holds tens of millions of them");

// The root's context is made here and released in the destructor; a unique_ptr member would
// cost every node eight bytes more for the one node that owns it.
CsfNode::CsfNode()
    : up_{.context = std::make_unique<CsfDocumentContext>().release()}, isRoot_(true) {}

CsfNode::CsfNode(CsfNode* parent) : up_{.parent = parent}, isRoot_(false) {}

CsfNode::~CsfNode() {
  // Leaves first, always the first child, climbing back through the parent links: no destructor
  // below this one has children or siblings to destroy, and no stack is needed however deep or
  // wide the tree is.
  CsfNode* node = this;
  while (true) {
    if (CsfNode* first = node->firstChild_.get()) {
      node = first;
      continue;
    }
    if (node == this) break;
    CsfNode* parent = node->up_.parent;
    std::unique_ptr<CsfNode> leaf = std::move(parent->firstChild_);
    parent->firstChild_ = std::move(leaf->nextSibling_);
    leaf.reset();
    if (parent->firstChild_ == nullptr) {
      parent->lastChild_ = nullptr;
      node = parent;
    } else {
      node = parent->firstChild_.get();
    }
  }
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

CsfNode& CsfNode::addChild() {
  hasBlock_ = true;
  std::unique_ptr<CsfNode>& slot = lastChild_ ? lastChild_->nextSibling_ : firstChild_;
  slot.reset(new CsfNode(this));
  lastChild_ = slot.get();
  return *lastChild_;
}

CsfNode& CsfNode::addChildText(std::string_view text) {
  CsfNode& child = addChild();
  child.setText(text);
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
  if (!hasBlock_) return;
  CsfNode* before = nullptr;
  for (std::unique_ptr<CsfNode>* slot = &firstChild_; *slot; slot = &(*slot)->nextSibling_) {
    if (slot->get() != &child) {
      before = slot->get();
      continue;
    }
    std::unique_ptr<CsfNode> removed = std::move(*slot);
    *slot = std::move(removed->nextSibling_);
    if (lastChild_ == &child) lastChild_ = before;
    return;
  }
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
      CsfNode& child = open.back()->addChild();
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

// Blocks of one size handed out from large chunks, single-threaded like the tool. Chunks go back
// to the system when the last block is returned, so a finished document leaves nothing behind.
class NodePool {
 public:
  void* allocate(std::size_t size) {
    if (size != blockSize_ && blockSize_ != 0) return ::operator new(size);
    blockSize_ = size < sizeof(FreeBlock) ? sizeof(FreeBlock) : size;
    if (free_ == nullptr) addChunk();
    FreeBlock* block = free_;
    free_ = block->next;
    ++live_;
    return block;
  }

  void release(void* pointer, std::size_t size) {
    if (size != blockSize_) {
      ::operator delete(pointer);
      return;
    }
    auto* block = static_cast<FreeBlock*>(pointer);
    block->next = free_;
    free_ = block;
    if (--live_ == 0) {
      chunks_.clear();
      free_ = nullptr;
    }
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  void addChunk() {
    const std::size_t chunkSize = nextPoolBlockSize(chunks_.size());
    chunks_.push_back(allocatePoolBlock(chunkSize));
    std::byte* base = chunks_.back().get();
    for (std::size_t i = chunkSize / blockSize_; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(base + i * blockSize_);
      block->next = free_;
      free_ = block;
    }
  }

  std::size_t blockSize_ = 0;
  std::size_t live_ = 0;
  FreeBlock* free_ = nullptr;
  std::vector<PoolBlock> chunks_;
};

NodePool& nodePool() {
  static NodePool pool;
  return pool;
}

// Under AddressSanitizer every node is an allocation of its own, so that a node used after its
// destruction is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolNodes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolNodes = false;
#else
constexpr bool kPoolNodes = true;
#endif
#else
constexpr bool kPoolNodes = true;
#endif

}  // namespace

void* CsfNode::operator new(std::size_t size) {
  return kPoolNodes ? nodePool().allocate(size) : ::operator new(size);
}

void CsfNode::operator delete(void* block, std::size_t size) {
  if (kPoolNodes) {
    nodePool().release(block, size);
  } else {
    ::operator delete(block);
  }
}

template <typename Sink>
void CsfNode::writeTo(Sink& sink, unsigned depth) const {
  if (!isWritten(*this)) return;
  struct Frame {
    const CsfNode* nextChild;
    std::size_t depth;
  };
  auto openNode = [&sink](const CsfNode& node, std::size_t level) {
    sink.putLine(level, node.textView());
    if (!node.hasBlock_) return false;
    sink.putLine(level, "{");
    return true;
  };
  std::vector<Frame> stack;
  if (openNode(*this, depth)) stack.push_back({firstChild_.get(), depth});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.nextChild == nullptr) {
      sink.putLine(top.depth, "}");
      stack.pop_back();
      continue;
    }
    const CsfNode& child = *top.nextChild;
    top.nextChild = child.nextSibling_.get();
    const std::size_t childDepth = top.depth + 1;
    if (isWritten(child) && openNode(child, childDepth)) {
      stack.push_back({child.firstChild_.get(), childDepth});
    }
  }
}

bool CsfNode::write(std::FILE* stream, unsigned depth) const {
  {
    FileSink sink(stream);
    writeTo(sink, depth);
  }
  return std::ferror(stream) == 0;
}

std::string CsfNode::toText() const {
  std::string out;
  StringSink sink(out);
  writeTo(sink, 0);
  return out;
}

}  // namespace carousix
