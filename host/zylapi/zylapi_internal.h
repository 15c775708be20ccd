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

}  // namespace zyl::detail
