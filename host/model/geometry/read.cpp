// Reading: the addresses of the records of points, planes, lines, conics,
// polynomial curves and patchwork surfaces. Answer 1 when the element is of
// the kind read, 0 otherwise with nothing written.
#include "geo_internal.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

// The geometry of a curve element when it is of `type` with record 2 of at
// least `words` words (and record 3 when `range` is asked).
bool curve_records(int32_t element, int32_t type, int32_t words, bool range, int32_t* geometry, Record* main,
                   Record* limits) {
  int32_t t = 0;
  const int32_t g = geometry_of(element, &t);
  if (g == 0 || t != type || !record_of(g, kMainRecord, main) || main->length < words) return false;
  if (range && (!record_of(g, kRangeRecord, limits) || limits->length < kRangeWords)) return false;
  *geometry = g;
  return true;
}

}  // namespace

int32_t adrpnt(const int32_t* point, int32_t* word, int32_t* address) {
  Record r;
  if (real_type(*point) != kPoint || !record_of(*point, kMainRecord, &r) || r.length < kPointWords) return 0;
  *word = r.length;
  *address = r.address;
  return 1;
}

int32_t adrpln(const int32_t* plane, int32_t* word, int32_t* address) {
  Record r;
  if (real_type(*plane) != kPlane || !record_of(*plane, kMainRecord, &r) || r.length < kPlaneWords) return 0;
  *word = r.length;
  *address = r.address;
  return 1;
}

int32_t adrlne(const int32_t* line, int32_t* geometry, int32_t* frame, int32_t* limits, int32_t* length) {
  Record main, range;
  int32_t g = 0;
  if (!curve_records(*line, kLine, kLineWords, true, &g, &main, &range)) return 0;
  *geometry = g;
  *frame = main.address;
  *limits = range.address;
  *length = main.length;
  return 1;
}

int32_t adrcan(const int32_t* conic, int32_t* kind, int32_t* frame, int32_t* record, int32_t* length) {
  Record main, unused, plane;
  int32_t g = 0;
  if (!curve_records(*conic, kConic, kConicWords, false, &g, &main, &unused)) return 0;
  const int32_t support = first_son(g);
  if (real_type(support) != kPlane || !record_of(support, kMainRecord, &plane) || plane.length < kPlaneWords)
    return 0;
  const auto c = read_word<ConicRecord>(main.words, 1);
  const int32_t k = c.e == 0.0 ? 1 : c.e < 1.0 ? 2 : c.e == 1.0 ? 3 : 4;
  *kind = c.t2 < c.t1 ? -k : k;
  *frame = plane.address;
  *record = main.address;
  *length = main.length;
  return 1;
}

int32_t adrcrb(const int32_t* curve, int32_t* length, int32_t* record, int32_t* range, int32_t* third,
               int32_t* fourth) {
  Record main, limits;
  int32_t g = 0;
  // The arcs are walked by the record's own lengths and the range names
  // arcs of it: a record or range that does not hold together is no curve
  // one can read.
  if (!curve_records(*curve, kCurve, 2, true, &g, &main, &limits) ||
      kov::curves::curve_words(main.words, main.length, false) == 0 ||
      !kov::curves::range_holds(limits.words, kov::curves::field(main.words, 1, 1)))
    return 0;
  *length = main.length;
  *record = main.address;
  *range = limits.address;
  *third = 0;
  *fourth = 0;
  return 1;
}

int32_t adrsur(const int32_t* surface, int32_t* word, int32_t* address, int32_t* nu, int32_t* nv) {
  Record r;
  if (!surface_of(*surface, &r)) return 0;
  const auto h = read_word<SurfaceHeader>(r.words, 1);
  *word = r.length;
  *address = r.address;
  *nu = h.rows;
  *nv = h.columns;
  return 1;
}
