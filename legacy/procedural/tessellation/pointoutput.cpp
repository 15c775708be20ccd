// The distinct vertices of the triangulated mesh written as two point
// tables: the vertices inside the mesh and those on its free border. Every
// face holds its own copy of a vertex; the copies are found by turning
// around the vertex through the twin bars, and the vertex is written once.
#include <cstdint>
#include <cstring>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "pseudopoly.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;

namespace {

constexpr int32_t kRecord = 24;  // element kind word of the point tables (x, y, z)

// The point record of the start (end) point of bar b in its own face.
unsigned char* bar_point(int32_t b, bool end) {
  const FaceState s = saved_state(get32(C(b), bar::ICFACE));
  const int32_t p = get32(C(b), end ? bar::ICSOM2 : bar::ICSOM1);
  return p >= 1 && p <= count(s, kSOM) ? rec(s, kSOM, p) : nullptr;
}
void mark(int32_t b, bool end) {
  if (unsigned char* p = bar_point(b, end)) put32(p, som::STRAV, 2);
}

// A list of points (three reals each) grown in driver scratch table t.
struct List {
  int32_t* d;  // handle, element index, capacity (in reals)
  int32_t n = 0;
  bool add(const double* x) {
    if (d[0] == 0 || 3 * (n + 1) > d[2]) {
      const int32_t kind = 3, size = d[2] + 300;
      int32_t index = d[0] ? d[1] : 0;
      if (altes(data, &kind, &size, &index, &d[0]) != 0) return false;
      d[1] = index, d[2] = size;
    }
    std::memcpy(kov::legacy_elem(data, d[1]) + 3 * n, x, 24);
    ++n;
    return true;
  }
};

}  // namespace

int32_t ysympt(int32_t* scratch, double* ibase, int32_t* idesc, double* bbase, int32_t* bdesc, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  for (int32_t* d : {idesc, bdesc}) {
    if (d[4] != kRecord) {
      if (d[0]) detes(&d[0]);
      d[2] = 0, d[4] = kRecord;
    }
    d[3] = 0;
  }
  if (nfaces() == 0) return 0;
  each_face([](int32_t f) {
    const FaceState s = saved_state(f);
    for (int32_t p = 1; p <= count(s, kSOM); ++p) put32(rec(s, kSOM, p), som::STRAV, 1);
  });
  List inner{&scratch[0]}, border{&scratch[3]};
  each_face([&](int32_t f) {
    if (step || get32(F(f), face::IFMAIL) != 2) return;
    each_facet(f, [&](int32_t q) {
      if (step || get16(Q(q), facet::IQTYPE) == 0) return;
      each_contour(q, [&](int32_t c) {
        for (const int32_t b : ring_of(c)) {
          unsigned char* p = bar_point(b, false);
          if (step || !p || get32(p, som::STRAV) != 1) continue;
          const bool inside = turn_about(b, [](int32_t bar, bool end) { mark(bar, end); });
          double x[3];
          std::memcpy(x, p + som::XYZ, 24);
          if (!(inside ? inner : border).add(x)) *status = 36, step = 2;
        }
      });
    });
  });
  // Each list into its table, the index word holding the table's offset.
  double* bases[2] = {ibase, bbase};
  int32_t* descs[2] = {idesc, bdesc};
  const List* lists[2] = {&inner, &border};
  for (int t = 0; !step && t < 2; ++t) {
    int32_t* d = descs[t];
    const int32_t n = lists[t]->n;
    if (n == 0) continue;
    if (d[0] == 0 || d[2] < n) {
      if (d[0]) detes(&d[0]);
      const int32_t kind = -kRecord;
      int32_t index = 0;
      if (altes(bases[t], &kind, &n, &index, &d[0]) != 0) {
        d[2] = 0;
        *status = 36, step = 3;
        break;
      }
      d[1] = index - 1, d[2] = n;
    }
    std::memcpy(bases[t] + 3 * static_cast<int64_t>(d[1]), kov::legacy_elem(data, lists[t]->d[1]), 24u * n);
    d[3] = n;
  }
  if (step) {
    for (int32_t* d : descs) d[3] = 0;
    trace_icod(step, "YSYMPT  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}
