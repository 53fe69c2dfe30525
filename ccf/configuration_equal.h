// Whether two configurations show and do the same on a remote, compared as graphs from their
// lists, whatever the order of their tables or how they share objects. Round trips (read, write,
// read; decompile, compile) check with it, since two files may hold one configuration in
// different bytes.
#pragma once

#include <string>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

struct EqualityOptions {
  // Compare the header's date and time.
  bool compareDate = true;
  // Leave out, on both sides, the actions a writer cannot keep (a timer's counts as the dummy
  // action, which a writer puts in its place): those of an unknown type and
  // those whose target (device, panel, button) no list reaches.
  bool skipUnwritableActions = false;
};

// True when the two are equal in everything the remote shows or does: the header (version text,
// capability, attributes, channel id, date), the home, device and macro lists, the timer chain
// and the template panels, and everything they reach: names, flags, hard keys and labels, panels
// and their children with places, sizes, fonts and colours, icons by their pixels, IR codes by
// name and bytes, action lists with their targets, and timers.
//
// What the remote cannot tell apart counts as equal: the order of the tables, one shared object
// or several equal ones, a null text or action list and an empty one, a plain or compressed
// icon, a two-level icon or a 4-gray one with the same levels, a jump of type 3 or 9, and the
// header variant (timers or no timers).
//
// Otherwise false, with `difference` (when not null) set to the first difference found, naming
// the element of `a` where it is, e.g. `device "TV", panel "Main", button "On": the labels differ
// ("On" and "Off")`.
bool configurationsEqual(const Configuration& a, const Configuration& b,
                         std::string* difference = nullptr, const EqualityOptions& options = {});

}  // namespace carousix::ccf
