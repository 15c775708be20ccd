// What the tangent laws of the guides share: the cached table of the
// least-squares fit, as they leave it around their fits, and the candidate
// direction of a sample under a rule.
#pragma once

#include <cstdint>
#include <cstring>

#include "kovlxmaths.h"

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

// The candidate direction c of sample s under a rule: 1 the first
// derivative DU there, 2 the second DV, any other the direction dir
// projected across the normal N there.
inline void rule_direction(int rule, int32_t s, const double* DU, const double* DV, const double* N,
                           const double* dir, double* c) {
  if (rule == 1) {
    std::memcpy(c, DU + 3 * s, 3 * sizeof(double));
  } else if (rule == 2) {
    std::memcpy(c, DV + 3 * s, 3 * sizeof(double));
  } else {
    double p[3];
    int32_t ierr = 0;
    std::memcpy(c, dir, 3 * sizeof(double));
    foucos(dir, N + 3 * s, p, c, &ierr);
  }
}
}  // namespace kov::sw
