// The frame callback of the surface driver: the frames of a batch of spine
// stations for each section kind, segment frames and stored conic frames
// copied from the stored frame table into the output area.
#include <cstdint>

#include "frame_tables.h"
#include "kov/fail.h"
#include "kovgeometry.h"
#include "kovpending.h"
#include "kovsweepcurves.h"

namespace fr = kov::frames;

namespace {

unsigned char* bytes(void* p) { return static_cast<unsigned char*>(p); }
int32_t* words(void* p) { return static_cast<int32_t*>(p); }

}  // namespace

int32_t reper0(void* flags, void* section, double* data, int32_t* first, int32_t* count, int32_t* curves,
               int32_t* orders, int32_t* status) {
  const int32_t kind = kov::load<int32_t>(section, 0);
  void* f4 = bytes(flags) + 4;
  void* s2 = words(section) + 2;
  switch (kind) {
    case 1:
      reper4(f4, s2, data, first, count, curves, orders, status);
      break;
    case 2:
      reper3(f4, s2, data, first, count, curves, orders, status);
      break;
    case 3:
      if ((bytes(flags)[1] & 1u) != 0)
        reper1(f4, s2, data, first, count, curves, orders, status);
      else if ((bytes(flags)[2] & 1u) != 0)
        reper5(f4, s2, data, first, count, curves, orders, status);
      else
        reper2(f4, s2, data, first, count, curves, orders, status);
      break;
    default: {
      const int32_t diag = -kind;
      bftier(&diag, "SORTIE ANORMALE;", 16);
      break;
    }
  }
  return 0;
}

int32_t reper4(void*, void*, double* data, int32_t* first, int32_t* count, int32_t*, int32_t*, int32_t*) {
  data[0] = 0.0;
  const int32_t n = *count;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t j = *first + i - 1;
    for (int32_t r = 1; r <= 6; ++r) fr::set_output(i, r, n, fr::frame_real(j, 6, r));
  }
  return 0;
}

int32_t reper1(void*, void*, double*, int32_t* first, int32_t* count, int32_t*, int32_t*, int32_t* status) {
  const int32_t n = *count;
  // G1, G4 and G2 of the station's four vectors, in that order.
  constexpr int32_t kFrom[3] = {1, 10, 4};
  for (int32_t i = fr::first_slot(first); i <= n; ++i) {
    const int32_t j = *first + i - 1;
    for (int32_t v = 0; v < 3; ++v)
      for (int32_t c = 0; c < 3; ++c) fr::set_output(i, 3 * v + c + 1, n, fr::frame_real(j, 12, kFrom[v] + c));
  }
  *status = 0;
  return 0;
}
