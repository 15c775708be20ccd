// Entry-point lookup of the host's system group, served from the routines
// the host registered.
#include <string>
#include <utility>
#include <vector>

#include "kovsysgroup_entry.h"

namespace {
// A function-local static is built on the first call, so a routine registered while other files'
// statics are still being initialised finds the table ready.
std::vector<std::pair<std::string, void*>>& table() {
  static std::vector<std::pair<std::string, void*>> t;
  return t;
}
// The line feed keeps pairs apart that would otherwise join alike, such as "ab" + "c" and "a" +
// "bc"; null counts as an empty name.
std::string key(const char* library, const char* routine) {
  return std::string(library ? library : "") + '\n' + (routine ? routine : "");
}
}  // namespace

LibraryHandler KovGetEntryPoint(const char* library, const char* routine, void*, int, int) {
  const std::string k = key(library, routine);
  for (const auto& e : table())
    if (e.first == k) return LibraryHandler{e.second};
  return LibraryHandler{nullptr};
}

void KovRegisterEntryPoint(const char* library, const char* routine, void* address) {
  const std::string k = key(library, routine);
  for (auto& e : table())
    if (e.first == k) {
      // A null address stays as an entry, and the lookup then answers null just as for an unknown
      // routine.
      e.second = address;
      return;
    }
  table().emplace_back(k, address);
}
