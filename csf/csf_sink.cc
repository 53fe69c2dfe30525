/*
 * Prepares the shared lines of a statement run at several depths, and builds a tree from put and
 * close calls.
 */
#include "csf/csf_sink.h"

#include <utility>

namespace carousix::csf {

CsfStatementRun::CsfStatementRun(std::vector<std::string> texts, CsfText use)
    : texts_(std::move(texts)) {
  statements_.reserve(texts_.size());
  // The views point into texts_, which must not change afterwards.
  for (const std::string& text : texts_) statements_.push_back({text, use});
  for (std::size_t depth = 0; depth < kMadeDepths; ++depth) {
    starts_[depth] = lines_.size();
    for (const std::string& text : texts_) {
      if (text.empty()) continue;
      lines_.append(depth, '\t').append(text) += '\n';
    }
  }
  // The extra entry lets linesAt measure the last depth like the others.
  starts_[kMadeDepths] = lines_.size();
}

void CsfTreeSink::put(std::string_view text, CsfText use, bool withBlock) {
  CsfNode& added = open_.back()->addChildText(text, use);
  if (withBlock) open_.push_back(&added);
}

void CsfTreeSink::close() {
  // The sink's own node stays open.
  if (open_.size() > 1) open_.pop_back();
}

}  // namespace carousix::csf
