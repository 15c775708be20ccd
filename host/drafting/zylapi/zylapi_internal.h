// Shared state of the C functions of the stand-in.
#pragma once

#include <initializer_list>
#include <string>

#include "zylmodel.h"

namespace zyl::detail {

// Logs the call, runs the test hook.
void Enter(const char* name, std::initializer_list<const void*> args);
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
