// Entry of the hidden-line engine and its driver: one run inside a mesher
// use, with the engine's fixed steps in their fixed order.
#include <cstring>
#include <new>

#include "hl_internal.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovmaths_core.h"
#include "kovtessellation.h"

using namespace kov::hl;

namespace {
int32_t g_use_status = 0;
int32_t g_views[2] = {0, 0};
}  // namespace

int32_t vshvis(KovHLRHandle* h, const char* mode, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  const int32_t open_mode = 1;
  try {
    if (ysyvin(&open_mode, status) != 0) {
      step = 1;
    } else {
      g_use_status = 0;
      const int32_t one = 1;
      if (vshlr0(h, &one, mode, g_views, &g_use_status, &g_use_status, status, 8) != 0) step = 2;
    }
  } catch (const std::bad_alloc&) {
    // Out of heap memory opening the use: it is closed below.
    *status = 36;
    step = 4;
  }
  // The use is closed whether the run opened it or only began to (its
  // table zone refused to start): a use left open would refuse every later
  // run. A refusal because another run holds the use open (3999) changed
  // nothing, and that run's use and table zone are left to it.
  if (step != 1 || *status != 3999) {
    if (ysyvou(&g_use_status) != 0 && *status == 0) {
      step = 3;
      *status = g_use_status;
    }
  }
  if (*status != 0) return fail_icod(status, *status, step, "VSHVIS");
  return 0;
}

int32_t vshlr0(KovHLRHandle* h, const int32_t*, const char* mode, int32_t* views, int32_t* use1, int32_t* use2,
               int32_t* status, int32_t mode_len) {
  Engine& e = engine();
  bool printing = false;
  if ((lauprt() & 1) == 0) {
    e.print = -1;
    lprton();
    printing = true;
  }
  e.motor = *h;
  *status = 0;
  int32_t step = 0;
  const int32_t one = 1;
  // Out of heap memory anywhere in the run: the run ends as when a table
  // is refused, its tables given back below.
  try {
    if (vshivi(mode, views, status, mode_len) != 0) {
      step = 1;
    } else if (vshiap(status) != 0) {
      step = 2;
    } else if (vshnel(&one, use1, use2, status) != 0) {
      step = 3;
    } else if (e.records == 0) {
      if (view().grid_skip == 1) {
        *status = 20050;
        step = 7;
      }
    } else if (vshtri(e.face_table, e.counts, status) != 0) {
      step = 4;
    } else {
      e.counts[4] = e.elements;
      if (vshwfr(&e.face_table[kIndex], &e.matrices[kIndex], &e.extras[kIndex], e.counts, e.sizes, status) != 0)
        step = 5;
      else if (vshtr1(e.face_table, e.counts, status) != 0)
        step = 8;
      else if (vshqti(e.face_table, e.counts, status) != 0)
        step = 9;
      else if (vshlrc(e.face_table, e.counts, status) != 0)
        step = 6;
    }
  } catch (const std::bad_alloc&) {
    *status = 36;
    step = 10;
  }
  vshfin();
  if (*status == 36) vsherr();
  if (printing) lprtoff();
  e.motor = nullptr;
  if (*status != 0) return fail_icod(status, *status, step, "VSHLR0");
  return 0;
}
