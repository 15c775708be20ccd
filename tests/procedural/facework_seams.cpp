// Reading the face mesher's work tables for its tests, compiled into the
// testing build of the library (see facework_testing.h).
#include "facework_testing.h"

#include "kov/lxsyscomd.h"
#include "ms_facework.h"

namespace kov::msf::testing {

int32_t run_face_mesher(int32_t face, double sag, double step, int32_t* status) {
  return yszfa1(&face, &sag, &step, status);
}
const unsigned char* record(int t, int32_t k) { return kov::msf::rec(t, k); }
int32_t count(int t) { return kov::msf::count(t); }
const unsigned char* iso_line(int f, int32_t l) { return kov::msf::line_rec(f, l); }
void line_counts(int32_t* nu, int32_t* nv) {
  *nu = face_work().nu;
  *nv = face_work().nv;
}
const double* face_record(int32_t* units) {
  const FaceWork& w = face_work();
  *units = w.record[3];
  return w.record[1] ? data + (w.record[0] - 1) : nullptr;
}
void empty_tables() {
  const int32_t one = 1;
  yszfi0(&one);
}

}  // namespace kov::msf::testing
