// The failing step of a legacy routine, in one line:
//   if (...) return kov::fail(status, code, diag, "ROUTINE ");
// sets the status, reports the step's diagnostic number and the routine's
// 8-character tag to the trace hook `bftier`, and answers 1. A routine whose
// contract is to fail without a report (the numerical library, the model
// stand-ins' readers) uses kov::fail_quietly instead. The caller frees what
// it took before returning.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The trace hook of the system services (KovLxSystem).
KOV_API int32_t bftier(const int32_t* code, const char* name, int32_t name_len);

namespace kov {

inline int32_t fail(int32_t* status, int32_t code, int32_t diag, const char* tag8) {
  *status = code;
  bftier(&diag, tag8, 8);
  return 1;
}
// The same for a routine whose tag is not 8 characters long.
inline int32_t fail(int32_t* status, int32_t code, int32_t diag, const char* tag, int32_t length) {
  *status = code;
  bftier(&diag, tag, length);
  return 1;
}

// status := code, answer 1, no report.
inline int32_t fail_quietly(int32_t* status, int32_t code) {
  *status = code;
  return 1;
}

}  // namespace kov
