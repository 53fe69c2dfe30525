#include "csf/csf_sink.h"

namespace carousix {

void CsfTreeSink::put(std::string_view text, CsfText use, bool withBlock) {
  CsfNode& block = *open_.back();
  CsfNode* added = nullptr;
  switch (use) {
    case CsfText::Shared:
      added = &block.addChildText(text);
      break;
    case CsfText::Unique:
      added = &block.addChildOwnText(text);
      break;
    case CsfText::Kept:
      added = &block.addChildKeptText(text);
      break;
  }
  if (withBlock) open_.push_back(added);
}

void CsfTreeSink::close() {
  // The sink's own node stays open.
  if (open_.size() > 1) open_.pop_back();
}

}  // namespace carousix
