// The CSF configuration of the remote held as a tree: one CsfNode per statement line, with the
// statements of its braced block as children. The root owns the whole tree and the
// CsfDocumentContext that all its nodes share.
//
// CSF text, as read: each line is trimmed; blank lines and lines beginning with "//" are
// dropped. A line beginning with "{" opens the block of the statement before it and one
// beginning with "}" closes it; anything after the brace on such a line is discarded. The first
// statement is the root; lines after the root's block are ignored. As written: one tab per level,
// the statement, then its block with each brace on a line of its own.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_line_list.h"
#include "csf/node_pool.h"
#include "text/text_arena.h"

namespace carousix {

class ButtonAlias;

inline constexpr std::uint32_t kMaxButtonNumber = 0xFFFFFFFFu;

// State shared by the nodes of one tree: the button number the next generated button takes and
// the aliases of the CD device's Disc, Enter and digit buttons that disc buttons replay.
class CsfDocumentContext {
 public:
  CsfDocumentContext();
  virtual ~CsfDocumentContext();
  CsfDocumentContext(const CsfDocumentContext&) = delete;
  CsfDocumentContext& operator=(const CsfDocumentContext&) = delete;

  // One above the largest button number in use; 2^32 once 4294967295 is taken.
  std::uint64_t nextButtonNumber() const { return nextButtonNumber_; }
  // The next free number, or none once every number up to 4294967295 is in use. Asking when
  // none is left is remembered (see ranOutOfButtonNumbers).
  std::optional<std::uint32_t> takeButtonNumber();
  void noteButtonNumber(std::uint32_t number);
  bool ranOutOfButtonNumbers() const { return ranOut_; }

  const ButtonAlias* discAlias() const { return discAlias_.get(); }
  const ButtonAlias* enterAlias() const { return enterAlias_.get(); }
  const ButtonAlias* digitAlias(unsigned digit) const;
  void setDiscAlias(std::unique_ptr<ButtonAlias> alias);
  void setEnterAlias(std::unique_ptr<ButtonAlias> alias);
  void setDigitAlias(unsigned digit, std::unique_ptr<ButtonAlias> alias);

  // Keeps a statement text for as long as the document lives. A text equal to one kept
  // recently shares that copy: the generated panels repeat the same colour, font, icon and
  // alias statements hundreds of thousands of times.
  std::string_view storeText(std::string_view text);
  // Keeps texts that nodes of the document view without a copy of their own.
  void keepTexts(TextArena texts) { keptTexts_.push_back(std::move(texts)); }
  // A place for the view of a stored text of 4 GiB or more, which a node's 32-bit length cannot
  // hold; it lives as long as the document.
  const std::string_view* keepLongTextView(std::string_view stored);
  // The room for the document's nodes, which it keeps until it ends.
  NodePool& nodePool() { return nodes_; }

 private:
  static constexpr std::size_t kRecentTexts = 1024;

  TextArena texts_;
  std::vector<TextArena> keptTexts_;
  std::deque<std::string_view> longTextViews_;
  NodePool nodes_;
  // Texts kept lately, each in one of the two slots of a cheap hash of its length and its two
  // ends.
  std::array<std::string_view, kRecentTexts> recentTexts_{};
  std::uint64_t nextButtonNumber_ = 1;
  bool ranOut_ = false;
  std::unique_ptr<ButtonAlias> discAlias_;
  std::unique_ptr<ButtonAlias> enterAlias_;
  std::unique_ptr<ButtonAlias> digitAliases_[10];
};

// One statement with its optional braced block. Nodes are made only as the root or through
// addChild. The root owns the document context, and the context owns every other node of the
// tree: they live in its pool and go with it at once, so a tree of any depth or width is
// destroyed without walking it. Reading and writing use explicit stacks: no deep recursion.
//
// A configuration holds tens of millions of nodes, so a node is kept to 40 bytes:
// - a block is a ring: each child points to the next, the last one back to the first, and the
//   parent points to its last child, which gives first, last and appending at once;
// - the text is a pointer with a 32-bit length;
// - only the root holds the document context, which the other nodes reach through their
//   parents (a handful of steps in any real configuration).
class CsfNode {
 public:
  // The statements of one block, first to last; iterating gives each child as a CsfNode*.
  class Children {
   public:
    class Iterator {
     public:
      using iterator_concept = std::forward_iterator_tag;
      using iterator_category = std::input_iterator_tag;
      using value_type = CsfNode*;
      using difference_type = std::ptrdiff_t;
      using reference = CsfNode*;

      Iterator() = default;
      Iterator(CsfNode* node, const CsfNode* last) : node_(node), last_(last) {}
      CsfNode* operator*() const { return node_; }
      Iterator& operator++() {
        node_ = node_ == last_ ? nullptr : node_->nextSibling_;
        return *this;
      }
      Iterator operator++(int) {
        Iterator before = *this;
        ++*this;
        return before;
      }
      friend bool operator==(Iterator a, Iterator b) { return a.node_ == b.node_; }

     private:
      CsfNode* node_ = nullptr;
      const CsfNode* last_ = nullptr;
    };

    explicit Children(const CsfNode& parent) : parent_(&parent) {}
    Iterator begin() const { return Iterator(front(), parent_->lastChild_); }
    Iterator end() const { return Iterator(); }
    bool empty() const { return parent_->lastChild_ == nullptr; }
    CsfNode* front() const { return parent_->firstChild(); }
    CsfNode* back() const { return parent_->lastChild_; }

   private:
    const CsfNode* parent_;
  };

  // A root: no parent, a new document context.
  CsfNode();
  // Only a root is ever destroyed: it takes the context, and with it every other node.
  ~CsfNode();
  CsfNode(const CsfNode&) = delete;
  CsfNode& operator=(const CsfNode&) = delete;

  CsfNode* parent() const { return isRoot_ ? nullptr : up_.parent; }
  std::optional<std::string_view> text() const {
    return hasText_ ? std::optional<std::string_view>(textView()) : std::nullopt;
  }
  bool hasBlock() const { return hasBlock_; }
  CsfDocumentContext& context() const {
    const CsfNode* node = this;
    while (!node->isRoot_) node = node->up_.parent;
    return *node->up_.context;
  }
  Children children() const { return Children(*this); }
  // The statement after this one in its parent's block; none after the last, for the root and
  // for a removed statement.
  CsfNode* nextSibling() const {
    return isRoot_ || up_.parent->lastChild_ == this ? nullptr : nextSibling_;
  }

  // Stores a copy of the statement text; a Button statement raises the document's button
  // counter.
  void setText(std::string_view text);
  void clearText() {
    textBytes_.bytes = nullptr;
    textSize_ = 0;
    hasText_ = false;
  }
  [[gnu::format(printf, 2, 3)]] void setTextFormatted(const char* format, ...);

  CsfNode& addChild();
  CsfNode& addChildText(std::string_view text);
  [[gnu::format(printf, 2, 3)]] CsfNode& addChildFormatted(const char* format, ...);
  // Unlinks `child` from this node's block; the block stays, possibly empty. Does nothing when
  // `child` is not in the block. The statement and its block stay readable, outside the tree,
  // until the document ends.
  void removeChild(const CsfNode& child);

  // Builds this node (which has no text yet) from lines[cursor...]: the statement and, when an
  // opening brace follows, its whole block. Copies the texts into the document. Prints a message
  // per open block on a structure error. `cursor` ends on the first line not taken.
  [[nodiscard]] bool parse(std::vector<CsfLine>& lines, std::size_t& cursor);
  // The same, taking over the texts of the list instead of copying them: the lines of a large
  // base file are held once.
  [[nodiscard]] bool parse(CsfLineList& lines, std::size_t& cursor);

  // Writes this node and its block at `depth` tabs; false when the stream reports an error.
  [[nodiscard]] bool write(std::FILE* stream, unsigned depth) const;
  // The text write() puts out, for tests and tools that want it in memory.
  std::string toText() const;
  // Writes the whole tree from the root as write() does, as the document's last use: the memory
  // of the nodes goes back to the system as the writing passes them, and the root is left with
  // an empty block. Any other node is written as write() does.
  [[nodiscard]] bool writeAndRelease(std::FILE* stream);

 private:
  // The length that marks a text of 4 GiB or more, whose view the document keeps.
  static constexpr std::uint32_t kLongText = 0xFFFFFFFFu;

  explicit CsfNode(CsfNode* parent);

  CsfNode* firstChild() const { return lastChild_ ? lastChild_->nextSibling_ : nullptr; }
  std::string_view textView() const {
    if (textSize_ != kLongText) [[likely]]
      return {textBytes_.bytes, textSize_};
    return *textBytes_.longText;
  }
  // addChild with the document context at hand.
  CsfNode& addChild(CsfDocumentContext& context);
  // setText with the document context at hand; `copy` false when the document keeps the text
  // already.
  void storeText(CsfDocumentContext& context, std::string_view text, bool copy = true);
  bool parseLines(std::vector<CsfLine>& lines, std::size_t& cursor, bool copyTexts);

  // Puts the node and its block to `sink`, calling `passed` with each node below this one once
  // the writing needs nothing more from it.
  template <typename Sink, typename Passed>
  void writeTo(Sink& sink, unsigned depth, Passed passed) const;

  union {
    CsfNode* parent;              // every node but the root
    CsfDocumentContext* context;  // the root's own, released with it
  } up_;
  union {
    const char* bytes;                 // when textSize_ is below kLongText
    const std::string_view* longText;  // when it is kLongText
  } textBytes_{nullptr};
  CsfNode* lastChild_ = nullptr;
  // The next child of the parent's block; the last child's is the first.
  CsfNode* nextSibling_ = nullptr;
  std::uint32_t textSize_ = 0;
  bool hasText_ = false;
  bool hasBlock_ = false;
  bool isRoot_;
};

}  // namespace carousix
