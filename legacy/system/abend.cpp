// Fatal stop: the one way the legacy code ends the process on a fault it
// cannot recover from, unless the host has registered a handler to keep
// control.
#include <cstdio>
#include <cstdlib>

#include "kovlxsystem.h"

namespace {

// Set by the host before kernel work starts; read without a lock.
kov_abend_handler g_handler = nullptr;

constexpr int kAbendExitStatus = 200;

}  // namespace

extern "C" {

void abexit____no_exp_(kov_abend_handler handler) { g_handler = handler; }

void abend(int32_t* code) {
  if (g_handler) {
    g_handler(code);
    return;
  }
  char text[48];
  std::snprintf(text, sizeof text, "\n\n ABEND NUMBER U%d \n\n", code ? static_cast<int>(*code) : 0);
  std::fputs(text, stderr);
  std::fflush(stderr);
  std::fputs(text, stdout);
  std::fflush(stdout);
  std::exit(kAbendExitStatus);
}

}  // extern "C"
