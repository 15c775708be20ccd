// Small helpers of the solid node tree's routines: a 4-byte element of a
// work table placed in a base array, and a failing step whose trace name
// is not eight characters long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "records_layout.h"

namespace kov::solidtree {

// The 4-byte element k (1-based) of a table whose first element is element
// `index` (1-based, 4-byte units) of `base`.
inline int32_t* word_at(void* base, int32_t index, int32_t k) {
  return reinterpret_cast<int32_t*>(kov::st::element_at(base, index, k, 4));
}

// status := code, the diagnostic to the trace hook under the name, answer 1.
inline int32_t fail_named(int32_t* status, int32_t code, int32_t diag, const char* name) {
  *status = code;
  bftier(&diag, name, static_cast<int32_t>(std::strlen(name)));
  return 1;
}

// The failure of step `step` with `code`, traced as code + 1000 x step
// under a name of any length.
inline int32_t fail_at(int32_t* status, int32_t code, int32_t step, const char* name) {
  return fail_named(status, code, code + 1000 * step, name);
}

// The data record (kind 14) of a node and its length in words; null when
// it has none.
inline const double* node_data_record(const int32_t* node, int32_t* words) {
  int32_t address = 0;
  if (adres1(node, &kov::st::kDataRecord, &address, words) == 1) return nullptr;
  return kov::st::record_at(address);
}

// The temporary-result flag (bit 0 of byte 34 of the system state area),
// read without changing it.
inline bool temporary_results() {
  const unsigned char* byte = &kov::shw::state_byte(kov::shw::kStateTemporaryByte);
  return (*byte & 1u) != 0;
}

}  // namespace kov::solidtree
