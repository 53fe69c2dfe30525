#include "csf/csf_sink.h"

namespace carousix {

void CsfTreeSink::put(std::string_view text, CsfText use, bool withBlock) {
  CsfNode& block = *open_.back();
  switch (use) {
    case CsfText::Shared:
      last_ = &block.addChildText(text);
      break;
    case CsfText::Unique:
      last_ = &block.addChildOwnText(text);
      break;
    case CsfText::Kept:
      last_ = &block.addChildKeptText(text);
      break;
  }
  if (withBlock) open_.push_back(last_);
}

void CsfTreeSink::close() {
  // The sink's own node stays open.
  if (open_.size() > 1) open_.pop_back();
}

}  // namespace carousix
