// Parameter boxes of surfaces and faces in patch units.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmeshstructure.h"
#include "kovtopology.h"

namespace {

constexpr int32_t kNotMeshable = 4776;
constexpr double kEdge = 1.0e-15;
const int32_t kBoxCode = 1;  // the code handed to the topology library with a face

// The 30-character trace of a failing step: "ICOD =", the step, the name.
int32_t fail_step(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( YSZPAV  );", step);
  bftier(status, text, 30);
  return 1;
}

// The box record's fields, each written through its own view of the
// caller's storage (the two views may be one record).
void write_box(int32_t* ibox, double* rbox, const int32_t first[2], const double lfirst[2], const int32_t last[2],
               const double llast[2]) {
  unsigned char* i = reinterpret_cast<unsigned char*>(ibox);
  unsigned char* r = reinterpret_cast<unsigned char*>(rbox);
  std::memcpy(i + 0, &first[0], 4);
  std::memcpy(i + 4, &first[1], 4);
  std::memcpy(r + 8, &lfirst[0], 8);
  std::memcpy(r + 16, &lfirst[1], 8);
  std::memcpy(i + 24, &last[0], 4);
  std::memcpy(i + 28, &last[1], 4);
  std::memcpy(r + 32, &llast[0], 8);
  std::memcpy(r + 40, &llast[1], 8);
}

}  // namespace

int32_t yszpav(const int32_t* element, int32_t* ibox, double* rbox, int32_t* status) {
  *status = 0;
  int32_t e = 0, type = 0, subtype = 0;
  if (giucnz(element, &e, status) != 0) return fail_step(status, *status != 0 ? *status : 27, 1);
  lectyp(&e, &type, &subtype);
  if (type == 6) {
    float box[4];
    if (volfa1(&e, &kBoxCode, box, status) != 0 || *status != 0) return 1;
    // Patch index = integer part, local parameter = the rest; a bound that
    // falls on a patch boundary stays on the patch inside the box.
    const double lo[2] = {box[0], box[2]}, hi[2] = {box[1], box[3]};
    int32_t first[2], last[2];
    double lfirst[2], llast[2];
    for (int k = 0; k < 2; ++k) {
      first[k] = static_cast<int32_t>(std::trunc(lo[k]));
      lfirst[k] = lo[k] - first[k];
      last[k] = static_cast<int32_t>(std::trunc(hi[k]));
      llast[k] = hi[k] - last[k];
      if (llast[k] <= kEdge) llast[k] = 1.0, --last[k];
      if (lfirst[k] >= 1.0 - kEdge) lfirst[k] = 0.0, ++first[k];
    }
    write_box(ibox, rbox, first, lfirst, last, llast);
    return 0;
  }
  if (type == 5) {
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    if (adrsur(&e, &word, &address, &nu, &nv) != 1) return fail_step(status, kNotMeshable, 2);
    const int32_t first[2] = {1, 1}, last[2] = {nu, nv};
    const double lfirst[2] = {0.0, 0.0}, llast[2] = {1.0, 1.0};
    write_box(ibox, rbox, first, lfirst, last, llast);
    return 0;
  }
  return fail_step(status, kNotMeshable, 3);
}
