// The engine's static state: view state, tables and counters, the word
// base of its 4-byte tables, the failure traces and the box helpers.
#include <cmath>
#include <cstdio>

#include "hl_internal.h"
#include "kovlxsystem.h"

namespace kov::hl {

namespace {
// Tables are addressed as index offsets from this array, far beyond its two elements, so an index
// is only meaningful with the base it was allotted against.
alignas(64) int32_t g_words[2];
View g_view;
Engine g_engine;
Grid g_grid;
}  // namespace

int32_t* words() { return g_words; }
View& view() { return g_view; }
Engine& engine() { return g_engine; }
Grid& grid() { return g_grid; }
KovLxHLRMotor** motor_word() { return &g_engine.motor; }

// kIndex holds the one-based index less 1. On failure kIndex, kCap and kKind keep their old
// values; kCount is never set here.
bool tab_alloc(void* base, int32_t* d, int32_t kind, int32_t cap) {
  int32_t index = 0;
  if (cap < 1) cap = 1;
  if (altes(base, &kind, &cap, &index, &d[kHandle]) != 0) return false;
  d[kIndex] = index - 1;
  d[kCap] = cap;
  d[kKind] = kind;
  return true;
}

// kKind survives, so tab_room can allocate the table again with the same kind.
void tab_free(int32_t* d) {
  if (d[kHandle] != 0) detes(&d[kHandle]);
  d[kHandle] = d[kIndex] = d[kCap] = d[kCount] = 0;
}

// Growth takes the larger of kCap + step and need: from 100 with step 50, need 120 gives 150 and
// need 400 gives 400.
bool tab_room(void* base, int32_t* d, int32_t need, int32_t step) {
  if (d[kHandle] != 0 && need <= d[kCap]) return true;
  int32_t cap = d[kCap] + (step > 0 ? step : 1);
  if (cap < need) cap = need;
  return tab_alloc(base, d, d[kKind], cap);
}

// The trace number joins both values: code 27 at step 1 gives 1027. The text is exactly 30
// characters for codes of up to 12 digits and one-digit steps.
int32_t fail_icod(int32_t* status, int32_t code, int32_t step, const char* name6) {
  *status = code;
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( %-6.6s  );", step, name6);
  int32_t diag = code + 1000 * step;
  bftier(&diag, text, 30);
  return 1;
}

int32_t fail_short(int32_t* status, int32_t code, int32_t step, const char* tag8) {
  *status = code;
  bftier(&step, tag8, 8);
  return 1;
}

void box_empty(float* box) {
  for (int k = 0; k < 3; ++k) {
    box[2 * k] = 1.0e38f;
    box[2 * k + 1] = -1.0e38f;
  }
}

void box_extend(float* box, const double* p) {
  for (int k = 0; k < 3; ++k) {
    const float v = static_cast<float>(p[k]);
    if (v < box[2 * k]) box[2 * k] = v;
    if (v > box[2 * k + 1]) box[2 * k + 1] = v;
  }
}

void widen_box(float* box, double tol) {
  for (int k = 0; k < 6; ++k) {
    const double v = box[k];
    // The margin is relative for large coordinates: at 2000 with tol 0.001 it is 0.002.
    const double w = std::fmax(std::fabs(v) * 1.0e-6, tol);
    box[k] = static_cast<float>((k % 2 == 0) ? v - w : v + w);
  }
}

}  // namespace kov::hl
