#include "csf/csf_sink.h"

namespace carousix {

void CsfTreeSink::put(std::string_view text, CsfText use, bool withBlock) {
  CsfNode& added = open_.back()->addChildText(text, use);
  if (withBlock) open_.push_back(&added);
}

void CsfTreeSink::close() {
  // The sink's own node stays open.
  if (open_.size() > 1) open_.pop_back();
}

}  // namespace carousix
