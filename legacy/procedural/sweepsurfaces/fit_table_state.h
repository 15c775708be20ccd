// The cached table of the least-squares fit, as the tangent laws of the
// guides leave it around their fits.
#pragma once

#include <cstdint>

#include "kovlxsystem.h"
#include "kovsweepfit.h"

namespace kov::sw {
// Forgets the cached table (start of a law) or frees it (end of a law).
inline void fit_table(bool release) {
  int32_t state[12];
  alolir(state);
  if (release && state[0] != 0) detes(&state[0]);
  state[0] = state[1] = state[2] = 0;
  aloliw(state);
}
}  // namespace kov::sw
