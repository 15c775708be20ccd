// The face check's seam: an iso line of the current face broken at its
// second bar, compiled into the testing build of the library (see
// facecheck_testing.h).
#include "facecheck_testing.h"

#include "facetables.h"
#include "tess_internal.h"

bool kov::tess::testing::break_iso_line(int family, int32_t line_no) {
  using namespace kov::tess;
  using namespace kov::tess::ft;
  FaceState& st = face_state();
  if (line_no < 1 || line_no > (family == 0 ? st.niu : st.niv)) return false;
  const int32_t first = get32(line(st, family, line_no), fon::FBAR);
  if (first < 1 || first > count(kBAR)) return false;
  const int32_t second = get32(rec(kBAR, first), fbar::BANX);
  if (second < 1 || second > count(kBAR)) return false;
  put32(rec(kBAR, second), fbar::SOM1, 0);
  return true;
}
