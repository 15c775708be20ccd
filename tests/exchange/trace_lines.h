// Shared by the exchange test fixtures: looks for lines written to a trace
// channel.
#pragma once

#include <algorithm>
#include <string>

#include "kovtrace.h"

namespace tracefx {

inline bool has_line(const std::string& channel, const std::string& text) {
  auto l = kovtrace::Lines(channel);
  return std::find(l.begin(), l.end(), text) != l.end();
}

inline bool has_line_starting(const std::string& channel, const std::string& text) {
  for (const std::string& s : kovtrace::Lines(channel))
    if (s.rfind(text, 0) == 0) return true;
  return false;
}

}  // namespace tracefx
