// Rational B-spline curves (type 46) and surfaces (type 47) read and
// written through the geometric interface, and the moves of point grids
// (type 25): the records whose layouts georecords.h gives.
#include <cmath>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "geo_internal.h"
#include "geo_splines.h"
#include "geomoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace {

// Converts spline records to and from separate caller arrays through one in-memory Spline, and
// walks grid records cell by cell to move or test their points. Reading goes through open_spline
// to Spline::read, which unpacks header and arrays and ends in check(). Writing fills a Spline
// from the caller's arrays; write_back checks it, packs it with record() and hands it to moddes.
// No spline is kept between calls, so a caller asks gslnbc or gslnbs for the sizes, provides the
// arrays, then calls girnbc or girnbs with the same point counts.
constexpr int32_t kSplineCurve = 46, kSplineSurface = 47;

// One direction of a B-spline: control points along it, degree, distinct
// knots and their cumulative multiplicities.
struct Direction {
  int32_t points = 0, degree = 0, knots = 0;
  std::vector<double> values;
  // Running totals, not multiplicities: knots 0, 0.5, 1 with multiplicities 4, 1, 4 are held as 4,
  // 5, 9.
  std::vector<int32_t> counts;
};

// Knots increasing, multiplicities between 1 and the order, the last
// count the points plus the order.
bool sound(const Direction& d) {
  if (d.points < 1 || d.degree < 1 || d.knots < 2 || d.points < d.degree + 1) return false;
  // The loop below indexes both vectors up to knots, so their sizes must agree with it first.
  if (static_cast<int32_t>(d.values.size()) != d.knots || static_cast<int32_t>(d.counts.size()) != d.knots)
    return false;
  int32_t before = 0;
  for (int32_t j = 0; j < d.knots; ++j) {
    // The difference of neighbouring totals is the multiplicity; a total that stays level or falls
    // gives less than 1 and is refused.
    const int32_t multiplicity = d.counts[j] - before;
    if (multiplicity < 1 || multiplicity > d.degree + 1 || !std::isfinite(d.values[j])) return false;
    // Written as a negated comparison so that equal neighbours fail as well as falling ones.
    if (j > 0 && !(d.values[j] > d.values[j - 1])) return false;
    before = d.counts[j];
  }
  // With 5 points of degree 3 the total must be 9: counts 4, 5, 9 pass, while 4, 5, 8 fail here
  // although each multiplicity is allowed.
  return before == d.points + d.degree + 1;
}

// A B-spline curve or surface as its record holds it: one or two
// directions, the control points, their weights and the further word.
struct Spline {
  Direction dir[2];
  int32_t directions = 1, extra = 0;
  std::vector<double> points, weights;

  // The product is taken in 32 bits; read() and gcwnbs bound the grid to 2^22 points before they
  // rely on it.
  int32_t count() const { return directions == 1 ? dir[0].points : dir[0].points * dir[1].points; }
  bool check() const {
    for (int d = 0; d < directions; ++d)
      if (!sound(dir[d])) return false;
    const auto n = static_cast<std::size_t>(count());
    // The sizes are compared first, so finite() does not run past the end of a short vector.
    if (points.size() != 3 * n || weights.size() != n || !finite(points.data(), 3 * count())) return false;
    // The form !(w > 0.0) refuses NaN along with zero and negative weights; isfinite then refuses
    // infinity.
    for (double w : weights)
      if (!(w > 0.0) || !std::isfinite(w)) return false;
    return true;
  }
  // Four words a point (three coordinates and a weight), then for each direction its distinct
  // knots and the words that hold its packed counts. record() sizes its buffer by this and read()
  // tests the length against it, so the three must change together.
  int32_t words() const {
    int32_t w = (directions == 1 ? kSplineCurveHeaderWords : kSplineSurfaceHeaderWords) + 4 * count();
    for (int d = 0; d < directions; ++d) w += dir[d].knots + spline_counts_words(dir[d].knots);
    return w;
  }

  // Read from a record of `length` words; false when it does not hold a
  // sound spline.
  bool read(const double* r, int32_t length, int32_t n_directions) {
    directions = n_directions;
    const int32_t header = directions == 1 ? kSplineCurveHeaderWords : kSplineSurfaceHeaderWords;
    // Comes before any header word is loaded, so a record too short for its header is not read at
    // all.
    if (length < header) return false;
    // Words count from 1 and each holds two integers: i32(2, 1) loads the four bytes at offset 12.
    auto i32 = [&](int32_t word, int half) {
      return kov::load<int32_t>(r, 8u * static_cast<std::size_t>(word - 1) + 4u * static_cast<std::size_t>(half));
    };
    if (directions == 1) {
      dir[0].points = i32(1, 0);
      dir[0].degree = i32(1, 1);
      dir[0].knots = i32(2, 0);
      extra = i32(2, 1);
    } else {
      // The surface header is not two curve headers: word 1 pairs the two point counts, words 2
      // and 3 each pair a direction's degree with its knot count, and the further integer opens
      // word 4.
      dir[0].points = i32(1, 0);
      dir[1].points = i32(1, 1);
      for (int d = 0; d < 2; ++d) {
        dir[d].degree = i32(2 + d, 0);
        dir[d].knots = i32(2 + d, 1);
      }
      extra = i32(4, 0);
    }
    // The counts come straight from the record, so they are bounded before they size a vector or
    // enter a product. The degree is left to sound().
    for (int d = 0; d < directions; ++d)
      if (dir[d].points < 1 || dir[d].points > (1 << 20) || dir[d].knots < 2 || dir[d].knots > (1 << 20))
        return false;
    const int64_t points_in_grid =
        static_cast<int64_t>(dir[0].points) * (directions == 2 ? static_cast<int64_t>(dir[1].points) : 1);
    // The grid bound must stay to the left of words(), which multiplies in 32 bits: at 2^22 points
    // it reaches 2^24 words plus the knots, which still fits.
    if (points_in_grid > (1 << 22) || words() > length) return false;
    const double* w = r + header;
    const auto n = static_cast<std::size_t>(count());
    points.assign(w, w + 3 * n);
    weights.assign(w + 3 * n, w + 4 * n);
    w += 4 * n;
    // Each direction is stored whole, its values then its counts, before the next one starts. The
    // counts may take fewer words than there are knots, so w advances by spline_counts_words.
    for (int d = 0; d < directions; ++d) {
      Direction& di = dir[d];
      di.values.assign(w, w + di.knots);
      w += di.knots;
      di.counts.resize(static_cast<std::size_t>(di.knots));
      for (int32_t j = 0; j < di.knots; ++j) di.counts[j] = kov::load<int32_t>(w, 4u * static_cast<std::size_t>(j));
      w += spline_counts_words(di.knots);
    }
    // The arrays are already filled when this fails, so after a false answer the members must not
    // be used as a spline.
    return check();
  }

  // The inverse of read(). It needs a spline that passed check(): the buffer is sized from the
  // counts but the copies take their length from the vectors, and a disagreement would write past
  // the end. Header halves that are not put stay zero.
  std::vector<double> record() const {
    std::vector<double> r(static_cast<std::size_t>(words()), 0.0);
    auto put = [&](int32_t word, int half, int32_t v) {
      kov::store<int32_t>(r.data(), 8u * static_cast<std::size_t>(word - 1) + 4u * static_cast<std::size_t>(half), v);
    };
    int32_t header = kSplineCurveHeaderWords;
    if (directions == 1) {
      put(1, 0, dir[0].points);
      put(1, 1, dir[0].degree);
      put(2, 0, dir[0].knots);
      put(2, 1, extra);
    } else {
      header = kSplineSurfaceHeaderWords;
      put(1, 0, dir[0].points);
      put(1, 1, dir[1].points);
      for (int d = 0; d < 2; ++d) {
        put(2 + d, 0, dir[d].degree);
        put(2 + d, 1, dir[d].knots);
      }
      put(4, 0, extra);
    }
    double* w = r.data() + header;
    std::memcpy(w, points.data(), points.size() * sizeof(double));
    std::memcpy(w + points.size(), weights.data(), weights.size() * sizeof(double));
    w += points.size() + weights.size();
    for (int d = 0; d < directions; ++d) {
      std::memcpy(w, dir[d].values.data(), dir[d].values.size() * sizeof(double));
      w += dir[d].knots;
      for (int32_t j = 0; j < dir[d].knots; ++j) kov::store<int32_t>(w, 4u * static_cast<std::size_t>(j), dir[d].counts[j]);
      w += spline_counts_words(dir[d].knots);
    }
    return r;
  }
};

// The element of an entity and its spline record; the status on failure
// (27 no element of the type, 186 a record without a sound spline).
int32_t open_spline(const int32_t* entity, int32_t type, int32_t* element, Spline* s) {
  // The status of giucnz is dropped; the caller sees kNoElement whether the lookup failed or the
  // element is of another type. With kBadData *element is still set, which write_back uses to
  // replace an unsound record.
  int32_t st = 0;
  *element = 0;
  if (giucnz(entity, element, &st) != 0 || real_type(*element) != type) return kNoElement;
  Record r;
  if (!record_of(*element, kMainRecord, &r) || !s->read(r.words, r.length, type == kSplineCurve ? 1 : 2))
    return kBadData;
  return 0;
}

// The knots of one direction handed out: the cumulative counts as 4-byte
// integers from the start of `counts`, the distinct values into `values`.
void hand_out(const Direction& d, double* counts, double* values) {
  // The count block is typed double but receives packed 4-byte integers, to be read back as such.
  // Both blocks need room for d.knots entries; nothing here can test that.
  for (int32_t j = 0; j < d.knots; ++j) kov::store<int32_t>(counts, 4u * static_cast<std::size_t>(j), d.counts[j]);
  std::memcpy(values, d.values.data(), d.values.size() * sizeof(double));
}
void take_in(Direction* d, int32_t points, int32_t degree, int32_t knots, const double* counts, const double* values) {
  d->points = points;
  d->degree = degree;
  d->knots = knots;
  // A negative knot count gives empty vectors instead of a huge size; sound() then refuses it,
  // since it asks for at least two knots.
  d->values.assign(values, values + (knots > 0 ? knots : 0));
  d->counts.resize(static_cast<std::size_t>(knots > 0 ? knots : 0));
  for (int32_t j = 0; j < knots; ++j) d->counts[j] = kov::load<int32_t>(counts, 4u * static_cast<std::size_t>(j));
}

// Writes the spline back as the element's record 2; change := 1 when its
// point or knot counts differ from what the element held (or it held no
// sound spline), else 0. 186 for a spline that is not sound, nothing
// written; 36 when the record is refused.
int32_t write_back(const int32_t* entity, int32_t type, const Spline& s, int32_t* change, int32_t* status) {
  *status = 0;
  *change = 0;
  int32_t element = 0;
  Spline old;
  const int32_t opened = open_spline(entity, type, &element, &old);
  if (opened == kNoElement) return kov::fail_quietly(status, kNoElement);
  // Comes after the element test, so a wrong entity answers 27 even when the spline is unsound
  // too.
  if (!s.check()) return kov::fail_quietly(status, kBadData);
  // Starts false when the old record held no sound spline, since its members are then not
  // comparable. A changed degree also counts as a change, but new points, weights or knot values
  // alone do not: moving 5 points gives 0, going from 5 to 6 gives 1.
  bool same = opened == 0;
  for (int d = 0; same && d < s.directions; ++d)
    same = old.dir[d].points == s.dir[d].points && old.dir[d].knots == s.dir[d].knots &&
           old.dir[d].degree == s.dir[d].degree;
  *change = same ? 0 : 1;
  const std::vector<double> words = s.record();
  const int32_t kind = kMainRecord, length = static_cast<int32_t>(words.size()), flag = 1;
  int32_t address = 0, st = 0;
  if (moddes(&element, &kind, &length, words.data(), &flag, &address, &st) != 0)
    return kov::fail_quietly(status, kNoRoom);
  return 0;
}

}  // namespace

namespace kov::geo {

// Takes an element number or a persistent identifier, told apart by kFirstIdentifier. On a false
// answer *out is untouched, because the record is read into a local spline first.
bool spline_surface_of(int32_t object, SplineSurface* out) {
  const int32_t element = object >= kov::cdb::kFirstIdentifier ? kov::cdb::number_of(object) : object;
  if (real_type(element) != kSplineSurface) return false;
  Record r;
  Spline s;
  if (!record_of(element, kMainRecord, &r) || !s.read(r.words, r.length, 2)) return false;
  for (int d = 0; d < 2; ++d) {
    out->points[d] = s.dir[d].points;
    out->degree[d] = s.dir[d].degree;
    out->distinct[d] = s.dir[d].values;
    out->knots[d].clear();
    int32_t before = 0;
    for (int32_t j = 0; j < s.dir[d].knots; ++j) {
      // Writes each distinct knot out as often as it is repeated: values 0, 0.5, 1 with counts 4,
      // 5, 9 become four 0s, one 0.5 and four 1s.
      out->knots[d].insert(out->knots[d].end(), static_cast<std::size_t>(s.dir[d].counts[j] - before),
                           s.dir[d].values[j]);
      before = s.dir[d].counts[j];
    }
  }
  out->xyz = std::move(s.points);
  out->weights = std::move(s.weights);
  return true;
}

bool is_spline_surface(int32_t object) {
  const int32_t element = object >= kov::cdb::kFirstIdentifier ? kov::cdb::number_of(object) : object;
  // Zero and negative numbers answer false before real_type is asked.
  return element > 0 && real_type(element) == kSplineSurface;
}

}  // namespace kov::geo

int32_t gslnbc(const int32_t*, const int32_t* entity, int32_t* count, int32_t* m, int32_t* p, int32_t* q, int32_t* r,
               int32_t* s, int32_t* status) {
  *status = 0;
  *count = *m = *p = *q = *r = *s = 0;
  int32_t element = 0;
  Spline c;
  // The outputs were zeroed above, so a failed call reports no points and no knots.
  if (const int32_t code = open_spline(entity, kSplineCurve, &element, &c)) return kov::fail_quietly(status, code);
  *count = *m = c.dir[0].points;
  *p = c.extra;
  *q = c.dir[0].degree;
  *r = c.dir[0].knots;
  return 0;
}

int32_t girnbc(const int32_t*, const int32_t* entity, const int32_t*, const int32_t* m, double* points, int32_t* p,
               double* reals, int32_t* q, int32_t* r, int32_t* s, double* block_b, double* block_a, int32_t* answer1,
               int32_t* answer2, int32_t* status) {
  *status = 0;
  *answer1 = *answer2 = 0;
  int32_t element = 0;
  Spline c;
  if (const int32_t code = open_spline(entity, kSplineCurve, &element, &c)) return kov::fail_quietly(status, code);
  // The caller's m stands for the size of its arrays, so it must match before anything is copied
  // into them; the copies take their length from the record.
  if (*m != c.dir[0].points) return kov::fail_quietly(status, kBadData);
  std::memcpy(points, c.points.data(), c.points.size() * sizeof(double));
  std::memcpy(reals, c.weights.data(), c.weights.size() * sizeof(double));
  *p = c.extra;
  *q = c.dir[0].degree;
  *r = c.dir[0].knots;
  *s = 0;
  hand_out(c.dir[0], block_b, block_a);
  return 0;
}

int32_t gcwnbc(const int32_t*, const int32_t*, const int32_t* m, const double* points, const int32_t* p,
               const double* reals, const int32_t* q, const int32_t* r, const int32_t*, const int32_t*,
               const double* block_b, const double* block_a, const int32_t*, const int32_t*, const int32_t* entity,
               int32_t* change, int32_t* status) {
  *change = 0;
  // These bounds precede the copies because m and r decide how much of the caller's arrays is
  // read. Knot counts 0 and 1 pass here and are refused by the check in write_back.
  if (*m < 1 || *m > (1 << 20) || *r < 0 || *r > (1 << 20)) return kov::fail_quietly(status, kBadData);
  Spline c;
  c.extra = *p;
  c.points.assign(points, points + 3 * *m);
  c.weights.assign(reals, reals + *m);
  take_in(&c.dir[0], *m, *q, *r, block_b, block_a);
  return write_back(entity, kSplineCurve, c, change, status);
}

int32_t gslnbs(const int32_t*, const int32_t* entity, int32_t* count, int32_t* u, int32_t* v, int32_t* a, int32_t* b,
               int32_t* c, int32_t* d, int32_t* status) {
  *status = 0;
  *count = *u = *v = *a = *b = *c = *d = 0;
  int32_t element = 0;
  Spline s;
  if (const int32_t code = open_spline(entity, kSplineSurface, &element, &s)) return kov::fail_quietly(status, code);
  *count = s.count();
  *u = s.dir[0].points;
  *v = s.dir[1].points;
  *a = s.dir[0].degree;
  *b = s.dir[0].knots;
  *c = s.dir[1].degree;
  *d = s.dir[1].knots;
  return 0;
}

int32_t girnbs(const int32_t*, const int32_t* entity, const int32_t*, const int32_t* u, const int32_t* v,
               double* points, double* reals, int32_t* a, int32_t* b, int32_t* c, int32_t* d, double* block_b1,
               double* block_a1, double* block_b2, double* block_a2, int32_t* answer1, int32_t* answer2,
               int32_t* status) {
  *status = 0;
  *answer1 = *answer2 = 0;
  int32_t element = 0;
  Spline s;
  if (const int32_t code = open_spline(entity, kSplineSurface, &element, &s)) return kov::fail_quietly(status, code);
  // Each count must match, not just the product: a 4 by 6 surface asked for as 6 by 4 is refused
  // although both have 24 points.
  if (*u != s.dir[0].points || *v != s.dir[1].points) return kov::fail_quietly(status, kBadData);
  std::memcpy(points, s.points.data(), s.points.size() * sizeof(double));
  std::memcpy(reals, s.weights.data(), s.weights.size() * sizeof(double));
  *a = s.dir[0].degree;
  *b = s.dir[0].knots;
  *c = s.dir[1].degree;
  *d = s.dir[1].knots;
  hand_out(s.dir[0], block_b1, block_a1);
  hand_out(s.dir[1], block_b2, block_a2);
  *answer1 = s.extra;
  return 0;
}

int32_t gcwnbs(const int32_t*, const int32_t*, const int32_t* u, const int32_t* v, const double* points,
               const double* reals, const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* d,
               const double* block_b1, const double* block_a1, const double* block_b2, const double* block_a2,
               const int32_t* answer1, const int32_t*, const int32_t* entity, int32_t* change, int32_t* status) {
  *change = 0;
  // The product is formed in 64 bits, since two large counts could overflow 32; after this test
  // the 32-bit n below is exact.
  if (*u < 1 || *v < 1 || static_cast<int64_t>(*u) * *v > (1 << 22) || *b < 0 || *b > (1 << 20) || *d < 0 ||
      *d > (1 << 20))
    return kov::fail_quietly(status, kBadData);
  Spline s;
  // Must be set by hand, as a Spline starts with one direction and would otherwise be checked and
  // packed as a curve.
  s.directions = 2;
  s.extra = *answer1;
  const int32_t n = *u * *v;
  s.points.assign(points, points + 3 * n);
  s.weights.assign(reals, reals + n);
  take_in(&s.dir[0], *u, *a, *b, block_b1, block_a1);
  take_in(&s.dir[1], *v, *c, *d, block_b2, block_a2);
  return write_back(entity, kSplineSurface, s, change, status);
}

// ------------------------------------------------------------ point grids
namespace {

// Calls f(cell point words) for each cell of a grid record that its
// caller has checked (rows and columns from word 1, cells from word 5).
template <typename F>
void each_grid_point(const double* grid, F f) {
  // Both sizes are 2-byte integers in word 1, so their product fits in 32 bits.
  const int32_t rows = kov::load<int16_t>(grid, 0), columns = kov::load<int16_t>(grid, 2);
  int32_t at = kGridFirstCellWord;
  for (int32_t i = 0; i < rows * columns; ++i) {
    const int32_t cell = kov::load<int16_t>(grid, 8u * static_cast<std::size_t>(at - 1));
    // Ends the walk, leaving later cells unvisited: a zero length would keep `at` in place and a
    // negative one would move it back.
    if (cell < kGridCellMinWords) return;
    f(at);
    at += cell;
  }
}

}  // namespace

int32_t tpgril(const double* matrix, const double* grid, double* out) {
  if (!finite(matrix, 12)) return 1;
  if (out != grid) {
    // The moved grid goes to out: the cells are copied first.
    int32_t end = kGridFirstCellWord;
    // The grid's length is not passed, so it is found by walking: `end` finishes one past the last
    // visited cell. From word 5, two cells of 20 words end at 45, so 44 words are copied.
    each_grid_point(grid, [&](int32_t at) { end = at + kov::load<int16_t>(grid, 8u * static_cast<std::size_t>(at - 1)); });
    std::memmove(out, grid, static_cast<std::size_t>(end - 1) * sizeof(double));
  }
  each_grid_point(out, [&](int32_t at) {
    double* w = out + at - 1;
    // All three coordinates are read before any is written, since each new one depends on all the
    // old ones. The matrix holds its linear part by columns, then the translation; the cell's
    // other words keep their values.
    const double x = w[kGridCellPointWords[0] - 1], y = w[kGridCellPointWords[1] - 1], z = w[kGridCellPointWords[2] - 1];
    for (int c = 0; c < 3; ++c)
      w[kGridCellPointWords[c] - 1] = matrix[c] * x + matrix[3 + c] * y + matrix[6 + c] * z + matrix[9 + c];
  });
  return 0;
}

int32_t grizli(double* grid, int32_t* status, const int32_t*, const int32_t*, const int32_t*) {
  *status = 0;
  bool sound = true;
  each_grid_point(grid, [&](int32_t at) {
    // Both `at` and `word` count from 1, hence the 2 taken off: word 1 of the cell at 5 is
    // grid[4].
    for (int32_t word : kGridCellPointWords) sound = sound && std::isfinite(grid[at + word - 2]);
  });
  return sound ? 0 : kov::fail_quietly(status, kBadData);
}

int32_t grivoi(double*, int32_t* status, const int32_t*, const int32_t*) {
  *status = 0;
  return 0;
}
