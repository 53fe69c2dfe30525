// Actions for hand-built configurations in the ccf tests.
#pragma once

#include <cstdint>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

inline Action makeAction(ActionType type) {
  Action action;
  action.type = type;
  return action;
}

inline Action irAction(Index irCode) {
  Action action = makeAction(ActionType::kIr);
  action.irCode = irCode;
  return action;
}

inline Action jumpAction(Index device, Index panel) {
  Action action = makeAction(ActionType::kJump);
  action.device = device;
  action.panel = panel;
  return action;
}

inline Action delayAction(std::uint32_t milliseconds) {
  Action action = makeAction(ActionType::kDelay);
  action.value = milliseconds;
  return action;
}

}  // namespace carousix::ccf
