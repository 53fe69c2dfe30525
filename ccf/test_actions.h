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

inline Action aliasAction(Index device, Index button) {
  Action action = makeAction(ActionType::kButtonAlias);
  action.device = device;
  action.button = button;
  return action;
}

// An action that carries a number: a delay, a key alias (with its device), a beep.
inline Action valueAction(ActionType type, std::uint32_t value, Index device = kNone) {
  Action action = makeAction(type);
  action.value = value;
  action.device = device;
  return action;
}

inline Action specialAction(SpecialJump jump) {
  Action action = makeAction(ActionType::kJump);
  action.special = jump;
  return action;
}

inline Action delayAction(std::uint32_t milliseconds) {
  Action action = makeAction(ActionType::kDelay);
  action.value = milliseconds;
  return action;
}

}  // namespace carousix::ccf
