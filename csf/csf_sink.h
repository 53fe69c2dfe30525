// Where statements go as they are made: into a tree (CsfTreeSink), or straight out as text
// (CsfTextWriter, csf/csf_writer.h). Statements come in the order of the text: a statement put
// with a block holds every statement put after it, until its close().
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_node.h"

namespace carousix::csf {

// A statement without a block, for CsfSink::addEach.
struct CsfStatement {
  std::string_view text;
  CsfText use = CsfText::kShared;
};

// A fixed run of statements without blocks that many elements share, such as the look of every
// disc button. Its lines are made once, at each of the first kMadeDepths depths, so that a text
// writer copies them whole. A tree shares their texts (CsfText::kShared), so that the run may
// end before the tree; a run that outlives every tree it is put into, one made once for the
// program's life, may have them kept as they are (CsfText::kKept), which costs a tree nothing.
class CsfStatementRun {
 public:
  static constexpr std::size_t kMadeDepths = 8;

  explicit CsfStatementRun(std::vector<std::string> texts, CsfText use = CsfText::kShared);
  // The statements view the run's own texts.
  CsfStatementRun(const CsfStatementRun&) = delete;
  CsfStatementRun& operator=(const CsfStatementRun&) = delete;

  std::span<const CsfStatement> statements() const { return statements_; }
  // The statements' lines at `depth` tabs as the writer puts them, those with an empty text left
  // out; none at kMadeDepths or deeper.
  std::optional<std::string_view> linesAt(std::size_t depth) const {
    if (depth >= kMadeDepths) return std::nullopt;
    return std::string_view(lines_).substr(starts_[depth], starts_[depth + 1] - starts_[depth]);
  }

 private:
  std::vector<std::string> texts_;
  std::vector<CsfStatement> statements_;
  // The lines at every depth made, one after the other; those at depth d begin at starts_[d].
  std::string lines_;
  std::array<std::size_t, kMadeDepths + 1> starts_{};
};

class CsfSink {
 public:
  virtual ~CsfSink() = default;

  // Puts a statement into the block open now; with `withBlock`, the statements put after it go
  // into its block until close(). A block that gets no statement is written without braces, as
  // the tree writes a statement without children.
  virtual void put(std::string_view text, CsfText use, bool withBlock) = 0;
  // Puts each statement in turn into the block open now, as add() would one by one: the many
  // statements of a generated element go in one call.
  virtual void addEach(std::span<const CsfStatement> statements) {
    for (const CsfStatement& statement : statements) put(statement.text, statement.use, false);
  }
  // Puts the statements of `run` into the block open now, as addEach() would.
  virtual void addRun(const CsfStatementRun& run) { addEach(run.statements()); }
  // Ends the innermost block still open.
  virtual void close() = 0;
  // A copy of `text` valid for as long as whatever the sink fills, for CsfText::kKept.
  virtual std::string_view keep(std::string_view text) = 0;

  void add(std::string_view text) { put(text, CsfText::kShared, false); }
  void open(std::string_view text) { put(text, CsfText::kShared, true); }
  void openKept(std::string_view text) { put(text, CsfText::kKept, true); }
  void openUnique(std::string_view text) { put(text, CsfText::kUnique, true); }
};

// Appends the statements to the block of a node, as its children.
class CsfTreeSink final : public CsfSink {
 public:
  explicit CsfTreeSink(CsfNode& block) : open_{&block} {}

  void put(std::string_view text, CsfText use, bool withBlock) override;
  void close() override;
  std::string_view keep(std::string_view text) override { return open_.front()->keepText(text); }

 private:
  // The node whose block takes the next statement is last; the sink's own node is first.
  std::vector<CsfNode*> open_;
};

}  // namespace carousix::csf
