#include "csf/csf_node.h"

#include <algorithm>

#include "csf/csf_elements.h"
#include "csf/csf_statement.h"
#include "text/console.h"
#include "text/text_format.h"

namespace carousix {

CsfDocumentContext::CsfDocumentContext() = default;
CsfDocumentContext::~CsfDocumentContext() = default;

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

CsfNode::CsfNode()
    : parent_(nullptr),
      ownedContext_(std::make_unique<CsfDocumentContext>()),
      context_(ownedContext_.get()) {}

CsfNode::CsfNode(CsfNode* parent) : parent_(parent), context_(parent->context_) {}

CsfNode::~CsfNode() {
  // Flatten the subtree so that no destructor below this one has children to destroy.
  std::vector<std::unique_ptr<CsfNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<CsfNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

void CsfNode::setText(std::string_view text) {
  text_ = context_->storeText(text);
  hasText_ = true;
  trackButtonNumber(*this);
}

void CsfNode::setTextFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatTextV(format, args);
  va_end(args);
  setText(text);
}

CsfNode& CsfNode::addChild() {
  hasBlock_ = true;
  children_.push_back(std::unique_ptr<CsfNode>(new CsfNode(this)));
  return *children_.back();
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
  const auto found = std::find_if(children_.begin(), children_.end(),
                                  [&child](const auto& entry) { return entry.get() == &child; });
  if (found == children_.end()) return;
  std::unique_ptr<CsfNode> removed = std::move(*found);
  children_.erase(found);
}

namespace {

bool opensBlock(const CsfLine& line) { return line.text().starts_with('{'); }
bool closesBlock(const CsfLine& line) { return line.text().starts_with('}'); }

}  // namespace

bool CsfNode::parse(std::vector<CsfLine>& lines, std::size_t& cursor) {
  if (cursor >= lines.size()) {
    consolePrint("ERROR: End of input CSF file reached unexpectedly\n");
    return false;
  }
  setText(lines[cursor++].text());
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
      child.setText(lines[cursor++].text());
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
  explicit FileSink(std::FILE* stream) : stream_(stream) { buffer_.reserve(kPiece); }
  ~FileSink() { flush(); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kPiece) flush();
  }
  void flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kPiece = 1 << 20;
  std::FILE* stream_;
  std::string buffer_;
};

class StringSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void put(std::string_view bytes) { out_.append(bytes); }

 private:
  std::string& out_;
};

template <typename Sink>
void putIndent(Sink& sink, std::size_t depth) {
  static constexpr std::string_view kTabs =
      "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  while (depth > 0) {
    const std::size_t n = std::min(depth, kTabs.size());
    sink.put(kTabs.substr(0, n));
    depth -= n;
  }
}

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
  static constexpr std::size_t kBlocksPerChunk = 4096;

  void addChunk() {
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize_ * kBlocksPerChunk));
    std::byte* base = chunks_.back().get();
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(base + i * blockSize_);
      block->next = free_;
      free_ = block;
    }
  }

  std::size_t blockSize_ = 0;
  std::size_t live_ = 0;
  FreeBlock* free_ = nullptr;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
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
    const CsfNode* node;
    std::size_t depth;
    std::size_t nextChild;
  };
  auto openNode = [&sink](const CsfNode& node, std::size_t level) {
    putIndent(sink, level);
    sink.put(node.text_);
    sink.put("\n");
    if (!node.hasBlock_) return false;
    putIndent(sink, level);
    sink.put("{\n");
    return true;
  };
  std::vector<Frame> stack;
  if (openNode(*this, depth)) stack.push_back({this, depth, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.nextChild == top.node->children_.size()) {
      putIndent(sink, top.depth);
      sink.put("}\n");
      stack.pop_back();
      continue;
    }
    const CsfNode& child = *top.node->children_[top.nextChild++];
    const std::size_t childDepth = top.depth + 1;
    if (isWritten(child) && openNode(child, childDepth)) stack.push_back({&child, childDepth, 0});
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
