// The trace hook of the tessellation tests: the traces the kernel reports
// are kept for the tests to read (this definition takes the hook's place).
#include "tess_traces.h"

#include <string>

#include "kov/legacy.h"

namespace {

std::vector<std::pair<int32_t, std::string>> g_traces;

}  // namespace

std::vector<std::pair<int32_t, std::string>>& kov::test::tess_traces() { return g_traces; }

extern "C" KOV_EXPORT int32_t bftier(const int32_t* code, const char* name, int32_t len) {
  g_traces.emplace_back(*code, std::string(name, static_cast<size_t>(len)));
  return 0;
}
