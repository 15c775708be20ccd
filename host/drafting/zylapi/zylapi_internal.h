// Shared state of the C functions of the stand-in.
#pragma once

#include <initializer_list>
#include <string>

#include "zylmodel.h"

namespace zyl::detail {

// True while calls are logged or a test hook is set.
extern bool g_calls_watched __attribute__((visibility("hidden")));
void EnterWatched(const char* name, std::initializer_list<const void*> args);
// Logs the call, runs the test hook.
inline void Enter(const char* name, std::initializer_list<const void*> args) {
  if (g_calls_watched) EnterWatched(name, args);
}
// Writes one line on the stand-in's trace channel.
void Note(const std::string& line);
// Reports a function that this stand-in does not provide.
void Unsupported(const char* name);
// The element of a handle in the open model; null when there is none.
Element* Live(const ZylElmPtr* p);
// Marks the elements [begin, end) of the model as those of the last
// expansion of a detail instance.
void SetExpansion(std::size_t begin, std::size_t end);

}  // namespace zyl::detail
