// The CSF text writer: one tab per level, each statement on a line of its own, a block's braces
// on lines of their own at its statement's level. It writes trees, and statements put to it as
// a sink: a large generated block goes out as it is made, without ever being a tree.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "csf/csf_node.h"
#include "csf/csf_sink.h"

namespace carousix::csf {

class CsfTextWriter final : public CsfSink {
 public:
  // `pieceWritten`, when set, is called each time a piece of the text (about a megabyte) has
  // gone to the stream.
  explicit CsfTextWriter(std::FILE* stream, std::function<void()> pieceWritten = {});
  // Puts out what is left; finish() tells whether that went well.
  ~CsfTextWriter() override;
  CsfTextWriter(const CsfTextWriter&) = delete;
  CsfTextWriter& operator=(const CsfTextWriter&) = delete;

  // Writes `node` and its block at `depth` tabs. A statement without text, or with an empty
  // one, is left out with its block.
  void write(const CsfNode& node, unsigned depth);
  // The same, except that the block of `filled`, a statement of that tree, is not its children
  // but the statements `fill` puts to the sink it is given.
  void write(const CsfNode& node, unsigned depth, const CsfNode& filled,
             const std::function<void(CsfSink&)>& fill);
  // Puts out what is left; false when the stream has reported an error, now or before.
  [[nodiscard]] bool finish();

  // The sink `fill` is given: statements go out as they come. A statement with an empty text
  // is left out with its block, as in a tree.
  void put(std::string_view text, CsfText use, bool withBlock) override;
  void addEach(std::span<const CsfStatement> statements) override;
  // The run's lines made for the depth, copied whole.
  void addRun(const CsfStatementRun& run) override;
  void close() override;
  // The text is put out at once, so the text itself will do.
  std::string_view keep(std::string_view text) override { return text; }

  // `depth` tabs, the text and a line end.
  void putLine(std::size_t depth, std::string_view text) {
    const std::size_t size = depth + text.size() + 1;
    if (size > kPiece - used_) [[unlikely]] {
      putLineAfterFlush(depth, text);
      return;
    }
    char* out = buffer_.get() + used_;
    putTabs(out, depth);
    if (!text.empty()) std::memcpy(out + depth, text.data(), text.size());
    out[depth + text.size()] = '\n';
    used_ += size;
  }

 private:
  static constexpr std::size_t kPiece = 1 << 20;
  // The buffer has this much room beyond the piece, so that the tabs of a line can always be
  // put as one run of this length, which the line's text then overwrites.
  static constexpr std::size_t kTabRun = 16;

  // Blocks deeper than this make the sink's stack grow.
  static constexpr std::size_t kTypicalDepth = 64;

  static constexpr char kTabs[kTabRun + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

  // The tabs of almost every line go in one fixed-size copy rather than a call per line.
  static void putTabs(char* out, std::size_t depth) {
    if (depth <= kTabRun) [[likely]] {
      std::memcpy(out, kTabs, kTabRun);
    } else {
      std::memset(out, '\t', depth);
    }
  }
  void flush();
  // Puts `lines`, whole lines of text, as they are.
  void putLines(std::string_view lines);
  // putLine when the line does not fit in the buffer's piece.
  [[gnu::noinline]] void putLineAfterFlush(std::size_t depth, std::string_view text);
  // A line longer than the buffer goes to the stream in pieces.
  void putLongLine(std::size_t depth, std::string_view text);
  // Writes the statements `fill` puts as the block of a statement at `depth`.
  void fillBlock(std::size_t depth, const std::function<void(CsfSink&)>& fill);
  // put() for a statement that is not written: outside fillBlock, inside a statement left
  // out, or with an empty text.
  [[gnu::noinline]] void putUnwritten(bool withBlock);
  void putOpeningBrace();

  std::FILE* stream_;
  std::function<void()> pieceWritten_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  // The sink's state while fillBlock runs: the level of the statement whose block takes the next
  // statement, whether that block's opening brace is out yet (it goes out with the block's
  // first statement), the same for each block around it up to the filled statement's (the
  // innermost last), and how many blocks deep the sink is inside a statement left out.
  bool filling_ = false;
  std::size_t depth_ = 0;
  bool braced_ = false;
  std::vector<std::uint8_t> outerBraced_;
  std::size_t hiddenDepth_ = 0;
};

}  // namespace carousix::csf
