// The trace hook taken over by a test program: what the kernel reports to
// `bftier` is kept for the test to read. Include it in one source of the
// program only (it defines the hook); the program's other sources define
// KOV_TRACEHOOK_READER before including it to read the reports. A reader
// that a unity build may compile in one unit before the hook's source
// undefines KOV_TRACEHOOK_READER after the include, so that the hook is
// still defined when its own source comes.
#ifndef KOV_TRACEHOOK_H
#define KOV_TRACEHOOK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kov/legacy.h"

namespace kov::test {

// The reports so far: (diagnostic number, routine's name).
inline std::vector<std::pair<int32_t, std::string>>& traces() {
  static std::vector<std::pair<int32_t, std::string>> t;
  return t;
}

// The reports as one line, " code:name" each, for failure messages.
inline std::string trace_dump() {
  std::string out;
  for (const auto& [c, n] : traces()) {
    out += ' ';
    out += std::to_string(c);
    out += ':';
    out += n;
  }
  return out;
}

inline bool traced(int32_t code, const std::string& name) {
  for (const auto& t : traces())
    if (t.first == code && t.second == name) return true;
  return false;
}

}  // namespace kov::test

#endif  // KOV_TRACEHOOK_H

#if !defined(KOV_TRACEHOOK_READER) && !defined(KOV_TRACEHOOK_DEFINED)
#define KOV_TRACEHOOK_DEFINED
extern "C" KOV_EXPORT int32_t bftier(const int32_t* code, const char* name, int32_t len) {
  kov::test::traces().emplace_back(*code, std::string(name, static_cast<std::size_t>(len)));
  return 0;
}
#endif
