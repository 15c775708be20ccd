// The tessellation options: coded lists, the two presets and the derived
// flags that the mesher reads.
#include <cstring>

#include "kov/fail.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// Value-initialises the options, then sets the two factors to 1.0, the top of the range that
// `set_option` accepts.
void reset_options() {
  Options& o = options();
  o = Options{};
  o.fineness = 1.0f;
  o.refinement = 1.0f;
}

bool in01(int32_t v) { return v == 0 || v == 1; }

// Stores one entry; 2 for a value out of range, 3 for an unknown code.
int32_t set_option(int32_t code, int32_t value) {
  Options& o = options();
  switch (code) {
    case 4:
    case 5: {
      float f;
      // Codes 4 and 5 carry the bits of a float in the integer. The negated test also refuses NaN.
      std::memcpy(&f, &value, sizeof f);
      if (!(f >= 0.3f && f <= 1.0f)) return 2;
      (code == 4 ? o.fineness : o.refinement) = f;
      return 0;
    }
    case 3:
      if (value < 0 || value > 2) return 2;
      o.o3 = value;
      return 0;
    case 12:
      // Only the low five bits count: 32 masks to 0 and is refused, 52 is stored as 20.
      if ((value & 31) == 0) return 2;
      o.o12 = value & 31;
      return 0;
    // No value is refused here; the low four bits are kept, so 25 is stored as 9.
    case 21: o.o21 = value & 15; return 0;
    case 6:
      if (value < 1 || value > 4) return 2;
      o.o6 = value;
      return 0;
    case 1: case 2: case 11: case 22: case 23: case 24: case 25: case 26: {
      if (!in01(value)) return 2;
      int32_t* w = code == 1 ? &o.o1 : code == 2 ? &o.o2 : code == 11 ? &o.o11 : code == 22 ? &o.o22
                 : code == 23 ? &o.o23 : code == 24 ? &o.o24 : code == 25 ? &o.o25 : &o.o26;
      *w = value;
      return 0;
    }
    default: return 3;
  }
}

int32_t one(int32_t code, int32_t value, int32_t* status) {
  const int32_t n = 1;
  return ysyopt(&n, &code, &value, status);
}

}  // namespace

// Applies a list of code and value pairs in order. Code 0 resets everything but is recognised only
// as the first entry; later it is an unknown code. Entries before a bad one stay applied.
int32_t ysyopt(const int32_t* n, const int32_t* codes, const int32_t* values, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  if (*n < 1) {
    step = 1;
  } else {
    int32_t k = 0;
    if (codes[0] == 0) {
      reset_options();
      k = 1;
    }
    for (; k < *n && step == 0; ++k) step = set_option(codes[k], values[k]);
  }
  if (step == 0) return 0;
  *status = 4775;
  // A value out of range (step 2) is traced as 4775 + 2000 = 6775.
  trace_icod(step, "YSYOPT  ", 4775 + 1000 * step);
  return 1;
}

// Preset for structure output: it starts from a reset, and 9 = 1 + 8 asks for coordinates and
// surface parameters. Bit 0 of the flag selects the second table.
int32_t ysyohl(const int32_t* flag, int32_t* status) {
  *status = 0;
  const int32_t codes[7] = {0, 6, 1, 2, 3, 11, 21};
  const int32_t values[7] = {0, 2, 0, 0, 2, (*flag & 1) ? 1 : 0, 9};
  bool bad = false;
  for (int k = 0; k < 7 && !bad; ++k) bad = one(codes[k], values[k], status) == 1;
  if (!bad) bad = one(24, 1, status) == 1;
  if (!bad) return 0;
  trace_icod(1, "YSYOHL  ", *status + 1000);
  return 1;
}

// Preset for triangle output. Bit 0 of b chooses separate triangles (1) over strips and fans (20 =
// 4 + 16); bit 0 of a adds surface parameters (11 = 1 + 2 + 8 against 3); bit 0 of c turns on
// extra_output.
int32_t ysyotr(const int32_t* a, const int32_t* b, const int32_t* c, int32_t* status) {
  *status = 0;
  bool bad = one(0, 0, status) == 1 || one(6, 3, status) == 1;
  if (!bad) {
    const int32_t n = 7;
    const int32_t codes[7] = {2, 3, 12, 21, 1, 23, 24};
    const int32_t values[7] = {0, 0, (*b & 1) ? 1 : 20, (*a & 1) ? 11 : 3, 0, 0, 1};
    bad = ysyopt(&n, codes, values, status) == 1;
  }
  if (!bad && (*c & 1)) bad = one(25, 1, status) == 1;
  if (!bad) return 0;
  trace_icod(1, "YSYOTR  ", *status + 1000);
  return 1;
}

// Derives the flags from the stored options, so it must be called again after any option change.
int32_t ysyini(int32_t* status) {
  *status = 0;
  Flags& f = flags();
  const Options& o = options();
  f.polyhedral = f.structure = f.triangles = f.points = false;
  switch (o.o6) {
    case 1: f.polyhedral = true; break;
    case 2: f.structure = true; break;
    case 3: f.triangles = true; break;
    case 4: f.points = true; break;
    default:
      *status = 3999;
      trace_icod(1, "YSYINI  ", 3999 + 1000);
      return 1;
  }
  f.fineness = o.fineness;
  f.refinement = o.refinement;
  f.step_group = !(o.o23 == 1) && (f.polyhedral || o.o2 == 0);
  // The order matters: full_cell feeds cell and separate, and separate in turn switches off strips
  // and fans. With o12 = 21 and a full cell, only separate is set.
  f.full_cell = o.o3 == 0 && !f.polyhedral;
  f.cell = f.polyhedral || f.full_cell || o.o3 == 2;
  f.separate = f.full_cell && (o.o12 & 1);
  f.strips = (o.o12 & 4) && !f.separate;
  f.fans = (o.o12 & 16) && !f.separate;
  f.coordinates = (o.o21 & 1) || f.polyhedral;
  f.normal_table = (o.o21 & 2) != 0;
  f.surface_params = (o.o21 & 8) != 0;
  f.phase_test = o.o23 == 1;
  f.second_table = f.structure && o.o11 == 1;
  f.face_error_tol = o.o24 == 1;
  f.extra_output = o.o25 == 1;
  f.structure_extra = f.structure && !f.second_table && o.o26 == 1;
  return 0;
}
