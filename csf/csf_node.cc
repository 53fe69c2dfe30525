#include "csf/csf_node.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

#include "text/arena.h"
#include "text/report.h"

namespace carousix::csf {

using text::Arena;
using text::reportError;

// The memory every node and text of one tree lives in: one arena for both, so that a node and
// its text, made together, sit side by side. A text equal to one stored recently shares that
// copy: the generated panels repeat the same colour, font, icon and alias statements hundreds
// of thousands of times.
class CsfDocument {
 public:
  CsfDocument() = default;
  CsfDocument(const CsfDocument&) = delete;
  CsfDocument& operator=(const CsfDocument&) = delete;

  // Room for one node, aligned for it.
  void* allocateNode() { return memory_.allocate(sizeof(CsfNode), alignof(CsfNode)); }
  // Keeps a statement text for as long as the document lives, shared with an equal one kept
  // recently.
  std::string_view storeText(std::string_view text);
  // Keeps a copy of a text of its own.
  std::string_view storeOwnText(std::string_view text) { return memory_.store(text); }
  // Keeps texts that nodes of the document view without a copy of their own.
  void keepTexts(Arena texts) { keptTexts_.push_back(std::move(texts)); }
  // A place for the view of a stored text of 4 GiB or more, which a node's 32-bit length cannot
  // hold; it lives as long as the document.
  const std::string_view* keepLongTextView(std::string_view stored) {
    return &longTextViews_.emplace_back(stored);
  }

 private:
  static constexpr std::size_t kRecentTexts = 1024;

  Arena memory_;
  std::vector<Arena> keptTexts_;
  std::deque<std::string_view> longTextViews_;
  // Texts kept lately, each in one of the two slots of a cheap hash of its length and its two
  // ends.
  std::array<std::string_view, kRecentTexts> recentTexts_{};
};

namespace {

// Mixes the length and the first and last eight bytes: enough to tell apart the few statements
// that repeat, and cheap whatever the length of the text.
std::size_t endsHash(std::string_view text) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (text.size() >= 8) [[likely]] {
    std::memcpy(&head, text.data(), 8);
    std::memcpy(&tail, text.data() + text.size() - 8, 8);
  } else if (!text.empty()) {
    std::memcpy(&head, text.data(), text.size());
    tail = head;
  }
  const std::uint64_t mixed =
      (head * 0x9E3779B97F4A7C15u) ^ ((tail + text.size()) * 0xC2B2AE3D27D4EB4Fu);
  return static_cast<std::size_t>(mixed >> 32);
}

}  // namespace

std::string_view CsfDocument::storeText(std::string_view text) {
  if (text.empty()) return {};
  // Two places per hash, the newer first: two texts used in turn that hash alike, such as
  // "Font(8);" and "Font(0);", both keep their copies.
  std::string_view* pair = &recentTexts_[endsHash(text) % kRecentTexts & ~std::size_t{1}];
  if (pair[0] == text) return pair[0];
  if (pair[1] == text) return pair[1];
  pair[1] = pair[0];
  pair[0] = memory_.store(text);
  return pair[0];
}

static_assert(sizeof(void*) != 8 || sizeof(CsfNode) <= 40,
              "a node stays at 40 bytes: the tree holds tens of millions of them");

// The root's document is made here and released in the destructor; a unique_ptr member would
// cost every node eight bytes more for the one node that owns it.
CsfNode::CsfNode() : up_{.document = std::make_unique<CsfDocument>().release()}, isRoot_(true) {}

CsfNode::CsfNode(CsfNode* parent) : up_{.parent = parent}, isRoot_(false) {}

// The other nodes own nothing but their place in the document's arena, which goes with it.
CsfNode::~CsfNode() {
  if (isRoot_) std::unique_ptr<CsfDocument> owned(up_.document);
}

CsfDocument& CsfNode::document() const {
  const CsfNode* node = this;
  while (!node->isRoot_) node = node->up_.parent;
  return *node->up_.document;
}

void CsfNode::storeText(CsfDocument& document, std::string_view text, CsfText use) {
  const std::string_view stored = use == CsfText::kShared   ? document.storeText(text)
                                  : use == CsfText::kUnique ? document.storeOwnText(text)
                                                            : text;
  if (stored.size() < kLongText) [[likely]] {
    textBytes_.bytes = stored.data();
    textSize_ = static_cast<std::uint32_t>(stored.size());
  } else {
    textBytes_.longText = document.keepLongTextView(stored);
    textSize_ = kLongText;
  }
  hasText_ = true;
}

void CsfNode::setText(std::string_view text) { storeText(document(), text); }

CsfNode& CsfNode::addChild() { return addChild(document()); }

CsfNode& CsfNode::addChild(CsfDocument& document) {
  hasBlock_ = true;
  CsfNode* child = new (document.allocateNode()) CsfNode(this);
  if (lastChild_ == nullptr) {
    child->nextSibling_ = child;
  } else {
    child->nextSibling_ = lastChild_->nextSibling_;
    lastChild_->nextSibling_ = child;
  }
  lastChild_ = child;
  return *child;
}

CsfNode& CsfNode::addChildText(std::string_view text, CsfText use) {
  CsfDocument& document = this->document();
  CsfNode& child = addChild(document);
  child.storeText(document, text, use);
  return child;
}

CsfNode& CsfNode::addChildText(std::string_view text) {
  return addChildText(text, CsfText::kShared);
}

CsfNode& CsfNode::addChildOwnText(std::string_view text) {
  return addChildText(text, CsfText::kUnique);
}

CsfNode& CsfNode::addChildKeptText(std::string_view text) {
  return addChildText(text, CsfText::kKept);
}

std::string_view CsfNode::keepText(std::string_view text) { return document().storeOwnText(text); }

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
  return parseLines(lines, cursor, CsfText::kShared);
}

bool CsfNode::parse(CsfLineList& lines, std::size_t& cursor) {
  document().keepTexts(lines.takeTexts());
  return parseLines(lines.lines(), cursor, CsfText::kKept);
}

bool CsfNode::parseLines(std::vector<CsfLine>& lines, std::size_t& cursor, CsfText copyTexts) {
  if (cursor >= lines.size()) {
    reportError("End of input CSF file reached unexpectedly");
    return false;
  }
  CsfDocument& document = this->document();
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
      reportError("End of input CSF file reached unexpectedly");
      result = false;
      open.pop_back();
    } else if (opensBlock(lines[cursor])) {
      reportError("Unexpected '{' in input CSF file");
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

}  // namespace carousix::csf
