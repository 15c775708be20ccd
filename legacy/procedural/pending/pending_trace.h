// The trace of a provisional stub: its own name, to the trace hook; the
// status it answers.
#pragma once

#include <cstdint>

#include "kov/fail.h"

namespace kov::pending {
constexpr int32_t kPendingStatus = 3999;
// Answers 1 with status := code (when the stub has a status).
inline int32_t refuse(const char* name8, int32_t* status, int32_t code = kPendingStatus) {
  bftier(&code, name8, 8);
  if (status) *status = code;
  return 1;
}
}  // namespace kov::pending
