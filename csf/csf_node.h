// The CSF configuration of the remote held as a tree: one CsfNode per statement line, with the
// statements of its braced block as children. The root owns the whole tree and the memory that
// all its nodes and texts live in. To the tree a statement is an opaque line of text: any
// configuration reads, holds and writes the same.
//
// CSF text, as read: each line is trimmed; blank lines and lines beginning with "//" are
// dropped. A line beginning with "{" opens the block of the statement before it and one
// beginning with "}" closes it; anything after the brace on such a line is discarded. The first
// statement is the root; lines after the root's block are ignored. As written: one tab per level,
// the statement, then its block with each brace on a line of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_line_list.h"

namespace carousix::csf {

// The memory of one tree: its nodes and their texts. Only the root holds it.
class CsfDocument;

// How a statement's text is kept by the tree.
enum class CsfText {
  // Copied, and shared with an equal text stored recently.
  kShared,
  // Copied on its own, for a text that does not repeat (a button's header with its number).
  kUnique,
  // Viewed without a copy: a string literal, or a text keepText() of the tree gave.
  kKept,
};

// One statement with its optional braced block. Nodes are made only as the root or through
// addChild. The root owns the document, and the document owns every other node of the tree:
// they live in its arena and go with it at once, so a tree of any depth or width is destroyed
// without walking it. Reading and writing use explicit stacks: no deep recursion.
//
// A configuration holds tens of millions of nodes, so a node is kept to 40 bytes:
// - a block is a ring: each child points to the next, the last one back to the first, and the
//   parent points to its last child, which gives first, last and appending at once;
// - the text is a pointer with a 32-bit length;
// - only the root holds the document, which the other nodes reach through their parents (a
//   handful of steps in any real configuration).
//
// Constness is deep: a const node gives only const children and parents, so whatever changes
// the tree needs a non-const node.
class CsfNode {
 public:
  // The statements of one block, first to last; iterating gives each child as a `Node*`, where
  // Node is CsfNode or const CsfNode.
  template <typename Node>
  class Block {
   public:
    class Iterator {
     public:
      using iterator_concept = std::forward_iterator_tag;
      using iterator_category = std::input_iterator_tag;
      using value_type = Node*;
      using difference_type = std::ptrdiff_t;
      using reference = Node*;

      Iterator() = default;
      Iterator(Node* node, const CsfNode* last) : node_(node), last_(last) {}
      Node* operator*() const { return node_; }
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
      Node* node_ = nullptr;
      const CsfNode* last_ = nullptr;
    };

    explicit Block(Node& parent) : parent_(&parent) {}
    Iterator begin() const { return Iterator(front(), parent_->lastChild_); }
    Iterator end() const { return Iterator(); }
    bool empty() const { return parent_->lastChild_ == nullptr; }
    Node* front() const { return parent_->firstChild(); }
    Node* back() const { return parent_->lastChild_; }

   private:
    Node* parent_;
  };
  using Children = Block<CsfNode>;
  using ConstChildren = Block<const CsfNode>;

  // A root: no parent, a new document.
  CsfNode();
  // Only a root is ever destroyed: it takes the document, and with it every other node.
  ~CsfNode();
  CsfNode(const CsfNode&) = delete;
  CsfNode& operator=(const CsfNode&) = delete;

  const CsfNode* parent() const { return isRoot_ ? nullptr : up_.parent; }
  CsfNode* parent() { return isRoot_ ? nullptr : up_.parent; }
  std::optional<std::string_view> text() const {
    return hasText_ ? std::optional<std::string_view>(textView()) : std::nullopt;
  }
  bool hasBlock() const { return hasBlock_; }
  ConstChildren children() const { return ConstChildren(*this); }
  Children children() { return Children(*this); }
  // The statement after this one in its parent's block; none after the last, for the root and
  // for a removed statement.
  const CsfNode* nextSibling() const { return siblingAfter(); }
  CsfNode* nextSibling() { return siblingAfter(); }

  // Stores a copy of the statement text.
  void setText(std::string_view text);
  void clearText() {
    textBytes_.bytes = nullptr;
    textSize_ = 0;
    hasText_ = false;
  }

  CsfNode& addChild();
  // Appends a child with a copy of `text`, shared with an equal text stored recently.
  CsfNode& addChildText(std::string_view text);
  // Appends a child with a copy of `text` of its own: for a text that does not repeat, such as
  // a button's header with its number, which would only push repeating texts out of the ones
  // that are shared.
  CsfNode& addChildOwnText(std::string_view text);
  // Appends a child that views `text` without a copy. `text` must stay valid as long as the
  // tree: a string literal, or a text keepText() of this tree gave.
  CsfNode& addChildKeptText(std::string_view text);
  // Appends a child whose text is kept as `use` says: the three above in one.
  CsfNode& addChildText(std::string_view text, CsfText use);
  // A copy of `text` that lives as long as the tree, for addChildKeptText.
  std::string_view keepText(std::string_view text);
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

  // Writes this node and its block at `depth` tabs (CsfTextWriter); false when the stream
  // reports an error.
  [[nodiscard]] bool write(std::FILE* stream, unsigned depth) const;
  // The same, calling `pieceWritten` each time a piece of the text (about a megabyte) has gone
  // to the stream.
  [[nodiscard]] bool write(std::FILE* stream, unsigned depth,
                           const std::function<void()>& pieceWritten) const;
  // The text write() puts out, for tests and tools that want it in memory.
  std::string toText() const;

 private:
  // The length that marks a text of 4 GiB or more, whose view the document keeps.
  static constexpr std::uint32_t kLongText = 0xFFFFFFFFu;

  explicit CsfNode(CsfNode* parent);

  CsfNode* firstChild() const { return lastChild_ ? lastChild_->nextSibling_ : nullptr; }
  CsfNode* siblingAfter() const {
    return isRoot_ || up_.parent->lastChild_ == this ? nullptr : nextSibling_;
  }
  std::string_view textView() const {
    if (textSize_ != kLongText) [[likely]]
      return {textBytes_.bytes, textSize_};
    return *textBytes_.longText;
  }
  CsfDocument& document() const;
  // addChild with the document at hand.
  CsfNode& addChild(CsfDocument& document);
  // setText with the document at hand.
  void storeText(CsfDocument& document, std::string_view text, CsfText use = CsfText::kShared);
  bool parseLines(std::vector<CsfLine>& lines, std::size_t& cursor, CsfText copyTexts);

  union {
    CsfNode* parent;        // every node but the root
    CsfDocument* document;  // the root's own, released with it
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

}  // namespace carousix::csf
