// Bars split without being rewritten: a split bar keeps its number and
// names, by its negative attribute -m, the two bars m and m + 1 that
// replace it, so that a bar number handed out earlier still leads to the
// part holding a given point. The split, the walks down a split tree (to
// every leaf in running order, or to the leaf holding a point), the leaf
// routines and locators, the storage and evaluation of new vertices and the
// conversions between absolute and cell-relative parameters.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "ms_splits.h"
#include "ms_tables.h"

using kov::ms::Table;

namespace {

// A code of 0 leaves the status as the called routine set it, and any other code replaces it. The
// return value is 1 in both cases, so a caller can return this call directly.
int32_t short_fail(int32_t* status, int32_t code, int32_t step, const char* name7) {
  if (code) *status = code;
  const int32_t diag = step;
  bftier(&diag, name7, 7);
  return 1;
}

// Bar row k of a record array of 3 words a row.
int32_t* row(int32_t* first, int32_t k, int32_t length) { return first + static_cast<int64_t>(k - 1) * length; }

// Sees the work array as 8-byte reals. Vertex and parameter rows are 24 bytes, so row k starts 3 *
// (k - 1) elements after the table's first element.
double* dynar8() { return reinterpret_cast<double*>(dynar); }

// Absolute parameter of vertex k from the parameter-value rows starting at
// element index `first` of the 8-byte view of dynar.
void absolute(int32_t first, int32_t k, double uv[2]) {
  // A parameter row holds two reals at bytes 0 and 8, relative to a cell, and the two 16-bit cell
  // numbers at bytes 16 and 18.
  const auto* p = reinterpret_cast<const unsigned char*>(dynar8() + (first - 1) + 3 * static_cast<int64_t>(k - 1));
  const int16_t cell[2] = {kov::load<int16_t>(p, 16), kov::load<int16_t>(p, 18)};
  const double local[2] = {kov::load<double>(p, 0), kov::load<double>(p, 8)};
  int32_t st = 0;
  yszgen(nullptr, cell, local, uv, &st);
}

}  // namespace

// Splits bar k at vertex v by appending two rows. With 10 bars and bar 4 = (7, 9), a split at
// vertex 12 writes bar 11 = (7, 12) and bar 12 = (12, 9), sets the attribute of bar 4 to -11 and
// returns a count of 12. Both parts inherit the attribute bar 4 had.
int32_t yszabc(const int32_t* k, const int32_t* v, int32_t* table, const int32_t* /*unused*/, int32_t* count,
               int32_t* splits, int32_t* status) {
  *status = 0;
  const char* name = "YSZABC  ";
  const int32_t n = *count;
  int32_t length = 0, capacity = 0;
  if (yutinf(table, &length, &capacity, status) != 0) return kov::ms::icod(status, 1, name);
  // Two rows are appended, so room for n + 2 is needed. Growth asks for twice that: 10 bars in a
  // table of 11 rows lead to a request for 24.
  if (capacity < n + 2) {
    const int32_t want = 2 * (n + 2);
    if (yutmnc(table, &want, status) != 0) return kov::ms::icod(status, 2, name);
  }
  // Opened only after the growth, so that the row addresses and the capacity are those of the
  // enlarged table.
  Table t;
  if (!t.open(*table, status)) return kov::ms::icod(status, 3, name);
  // Here `capacity` is still the room before the growth and t.capacity the room after it, so just
  // the added rows of 12 bytes are cleared.
  if (capacity < n + 2) std::memset(t.at(capacity + 1), 0, static_cast<std::size_t>(12 * (t.capacity - capacity)));
  auto bar = [&](int32_t b) { return reinterpret_cast<int32_t*>(t.at(b)); };
  // A bar that is already split is refused: a second split would overwrite the link to its parts
  // and cut them off from the tree.
  if (*k < 1 || *k > n || bar(*k)[2] < 0) return kov::ms::icod(status, 4777, 4, name);
  int32_t* r = bar(*k);
  // A split at one of the bar's own ends would make a part of no length. It counts as success,
  // with the bar count and the split count unchanged.
  if (*v == r[0] || *v == r[1]) return 0;
  const int32_t a = r[0], e = r[1], att = r[2];
  int32_t* p = bar(n + 1);
  int32_t* q = bar(n + 2);
  p[0] = a, p[1] = *v, p[2] = att;
  q[0] = *v, q[1] = e, q[2] = att;
  // The parent keeps its two vertices, since the locators still project onto it on the way down.
  // Only the first part's number is stored, so the second part must stay in the row right after
  // it.
  bar(*k)[2] = -(n + 1);
  *count = n + 2;
  *splits += 1;
  return 0;
}

// Goes from a bar down to one leaf. At each bar the locator answers 0 to stop, 1 for the first
// part or -1 for the second. The link is word `link` (counted from 1) of the record, and a value
// above `limit` marks a leaf. With a link of -11, direction 1 leads to bar 11 and -1 to bar 12.
int32_t yszapb(const int32_t* start, int32_t* first, const int32_t* /*unused*/, const int32_t* length,
               const int32_t* link, const int32_t* limit, kov_split_locator locator, int32_t* context,
               int32_t* status) {
  *status = 0;
  int32_t current = *start, direction = 1;
  // Bounds the descent, so that links forming a cycle end in status 4777 instead of an endless
  // loop.
  for (int32_t guard = 0; guard < (1 << 24); ++guard) {
    // Rows are addressed from the `first` given at entry, so a locator must not move the bar table
    // during the walk.
    int32_t* rec = row(first, current, *length);
    if (locator(&current, rec, &direction, context, status) != 0) return short_fail(status, 0, 1, "YSZAPB;");
    if (direction == 0) return 0;
    // Read after the locator has run. If the locator gives a direction on a bar that is not split,
    // the walk ends there with success.
    const int32_t f = rec[*link - 1];
    if (direction == 1) {
      if (f <= *limit)
        current = std::abs(f);
      else
        direction = 0;
    } else if (direction == -1) {
      if (f <= *limit)
        current = std::abs(f) + 1;
      else
        direction = 0;
    } else {
      return short_fail(status, 4777, 2, "YSZAPB;");
    }
    if (direction == 0) return 0;
  }
  return short_fail(status, 4777, 2, "YSZAPB;");
}

// Locator for yszapb by a point in space. Context words 0 to 5 hold the point and word 6 the first
// element of the vertex table. It returns the leaf in word 7, an end vertex the point falls on in
// word 8, and the parameter along the bar in words 10 and 11. Word 8 is written only when an end
// is hit, so the caller gives it its starting value.
int32_t yszpos(const int32_t* bar, int32_t* rec, int32_t* direction, int32_t* context, int32_t* status) {
  *status = 0;
  const double t = kov::shw::tolerance(2), t2 = t * t;
  double point[3];
  std::memcpy(point, context, sizeof point);
  const int32_t first = context[6];
  auto xyz = [&](int32_t k, double* p) { std::memcpy(p, dynar8() + (first - 1) + 3 * static_cast<int64_t>(k - 1), 24); };
  double seg[6];
  xyz(rec[0], seg);
  xyz(rec[1], seg + 3);
  const int32_t three = 3;
  double d = 0.0, s = 0.0;
  if (ynoapl(&three, point, seg, &d, &s, status) != 0 || *status != 0) return short_fail(status, 0, 1, "YSZPOS;");
  // Overwritten at every level, so after the walk it is the parameter on the leaf, not on the
  // starting bar.
  std::memcpy(context + 10, &s, sizeof s);
  if (rec[2] < 0) {
    const int32_t m = -rec[2];
    // Reaches the part's row relative to the current one, as the table start is not passed in:
    // from bar 4 to bar 11 is 3 * 7 = 21 words. This relies on records of 3 words. The part's
    // second vertex is the split vertex.
    int32_t* part = rec + 3 * (m - *bar);
    double split[3], d2 = 0.0, s2 = 0.0;
    xyz(part[1], split);
    // Compares the split vertex and the point by their parameters on the parent. With the split at
    // 0.4, a point at 0.7 goes to the second part, and a point exactly at 0.4 to the first.
    if (ynoapl(&three, split, seg, &d2, &s2, status) != 0 || *status != 0) return short_fail(status, 0, 4, "YSZPOS;");
    *direction = s2 < s ? -1 : 1;
    return 0;
  }
  context[7] = *bar;
  *direction = 0;
  // The distance is compared with the squared tolerance. A point farther from the leaf still gets
  // its leaf number, but no end vertex.
  if (d <= t2) {
    if (s <= 1e-12) {
      context[8] = rec[0];
    } else if (s > 0.999999999999) {
      context[8] = rec[1];
    } else {
      double foot[3], da = 0.0, db = 0.0;
      for (int c = 0; c < 3; ++c) foot[c] = seg[c] + s * (seg[3 + c] - seg[c]);
      for (int c = 0; c < 3; ++c) da += (foot[c] - seg[c]) * (foot[c] - seg[c]), db += (foot[c] - seg[3 + c]) * (foot[c] - seg[3 + c]);
      // Parameters close to 0 or 1 were settled above. On a long bar a foot can be within
      // tolerance of an end although its parameter is not that close: at length 1000, parameter
      // 1e-5 is 0.01 from the first end. The nearer end wins, and the second one on a tie.
      if (db <= da && db <= t2)
        context[8] = rec[1];
      else if (da < db && da <= t2)
        context[8] = rec[0];
    }
  }
  return 0;
}

// Stores vertex n as a point, and its parameters when there is a parameter table. A table number
// of 0 skips that pass and leaves its base as it was.
int32_t yszssc(const int32_t* n, const double* point, const double* uv, const int32_t* cell, int32_t* vertices,
               int32_t* params, int32_t* vbase, int32_t* pbase, int32_t* status) {
  *status = 0;
  const char* name = "YSZSSC  ";
  for (int pass = 0; pass < 2; ++pass) {
    int32_t* t = pass == 0 ? vertices : params;
    if (*t == 0) continue;
    int32_t length = 0, capacity = 0;
    if (yutinf(t, &length, &capacity, status) != 0) return kov::ms::icod(status, pass == 0 ? 1 : 5, name);
    // Growing may move the table, so its base is worked out again after this step, as an element
    // index counted from 1 in the 8-byte view. That is the form yszpos and yszpuv expect in their
    // context.
    if (capacity < *n) {
      const int32_t want = 2 * capacity;
      if (yutmnc(t, &want, status) != 0) return kov::ms::icod(status, pass == 0 ? 2 : 6, name);
    }
    Table tt;
    if (!tt.open(*t, status)) return kov::ms::icod(status, pass == 0 ? 3 : 7, name);
    (pass == 0 ? *vbase : *pbase) = static_cast<int32_t>((tt.base - dynar) / 8) + 1;
    // The row goes in through the table write, which refuses an element
    // beyond the table's room with its own status (66); both tables hold
    // rows of 24 bytes, one row written from a row of that size.
    if (tt.length != 24) return kov::ms::icod(status, 4777, pass == 0 ? 4 : 8, name);
    unsigned char row_[24] = {};
    if (pass == 0)
      std::memcpy(row_, point, 24);
    else
      kov::ms::set_param(row_, uv[0], uv[1], cell[0], cell[1], 1);
    const int32_t one = 1;
    if (yutwri(t, n, &one, row_, status) != 0) return kov::ms::icod(status, pass == 0 ? 4 : 8, name);
  }
  return 0;
}

// Evaluates the surface at a parameter given relative to its cell, as yszneg delivers it, and not
// at an absolute one.
int32_t yszeva(const int32_t* surface, const int32_t* cell, const double* uv, double* point, int32_t* status) {
  *status = 0;
  int32_t el = 0, word = 0, address = 0, nu = 0, nv = 0;
  if (giucnz(surface, &el, status) != 0) return short_fail(status, 0, 1, "YSZEVA;");
  // adrsur reports success with 1, unlike the neighbouring calls, where 0 is success.
  if (adrsur(&el, &word, &address, &nu, &nv) != 1) return short_fail(status, 0, 2, "YSZEVA;");
  const double* srec = kov::shw::record(address);
  int32_t adr = 0, i = cell[0], j = cell[1];
  adrcar(srec, &i, &j, &adr);
  const int32_t one = 1;
  coltpt(srec + (adr - 1), &uv[0], &uv[1], &one, &one, point);
  return 0;
}

int32_t yszpro(const int32_t* surface, const double* point, double* projected, double* u, double* v, int32_t* iu,
               int32_t* iv, int32_t* status) {
  *status = 0;
  int32_t el = 0, word = 0, address = 0, nu = 0, nv = 0;
  if (giucnz(surface, &el, status) != 0) return short_fail(status, 0, 1, "YSZPRO;");
  if (adrsur(&el, &word, &address, &nu, &nv) != 1) return short_fail(status, 0, 2, "YSZPRO;");
  const double t = kov::shw::tolerance(2), t2 = t * t;
  const int32_t mode = 1;
  double w1[3], w2[3], w3[3];
  if (wpptsr(kov::shw::record(address), point, &mode, &t2, u, v, iu, iv, projected, w1, w2, w3, status) != 0 ||
      *status != 0)
    return short_fail(status, 0, 3, "YSZPRO;");
  // A cell number of 0 means that no cell was found. The result is then 1 while the status can
  // still be 0, so callers must test the return value.
  if (*iu == 0 || *iv == 0) return short_fail(status, 0, 4, "YSZPRO;");
  return 0;
}

// Turns absolute parameters into cell and local part: 3.25 gives cell 3 and 0.25. yszgen is the
// reverse.
int32_t yszneg(const int32_t* /*unused*/, const double* uv, int32_t* cell, double* local, int32_t* status) {
  *status = 0;
  for (int d = 0; d < 2; ++d) {
    cell[d] = static_cast<int32_t>(uv[d]);
    local[d] = uv[d] - cell[d];
    // A value on a cell boundary goes to the end of the cell before: 4.0 gives cell 3 and 1.0,
    // which yszgen adds back to 4.0. Cell 1 has none before it, so 1.0 stays cell 1 and 0.0.
    if (cell[d] > 1 && local[d] <= 1e-15) {
      cell[d] -= 1;
      local[d] = 1.0;
    }
  }
  return 0;
}

int32_t yszgen(const int32_t* /*unused*/, const int16_t* cell, const double* local, double* uv, int32_t* status) {
  *status = 0;
  uv[0] = cell[0] + local[0];
  uv[1] = cell[1] + local[1];
  return 0;
}

// Visits every leaf below a bar without recursion, keeping the pending bars on the caller's stack.
// That stack must be empty at entry, because the walk goes on until it runs out. The leaf routine
// must not move the bar table.
int32_t yszapa(int32_t* stack, const int32_t* start, int32_t* first, const int32_t* /*unused*/,
               const int32_t* length, const int32_t* link, const int32_t* limit, const int32_t* order,
               kov_split_leaf leaf, int32_t* context, int32_t* status) {
  *status = 0;
  int32_t position = 0;
  auto push = [&](int32_t b, int32_t bad_step, int32_t memory_step) {
    const int32_t r = empile(stack, &b, &position);
    if (r == 0) return 0;
    return short_fail(status, 4777, r == 2 ? memory_step : bad_step, "YSZAPA;");
  };
  if (push(*start, 2, 3)) return 1;
  for (;;) {
    int32_t c = 0;
    const int32_t r = depile(stack, &c);
    if (r == 2) return 0;
    if (r != 0) return short_fail(status, 4777, 4, "YSZAPA;");
    int32_t* rec = row(first, c, *length);
    const int32_t f = rec[*link - 1];
    if (f > *limit) {
      int32_t word = c;
      if (leaf(&word, rec, context, status) != 0) return short_fail(status, 0, 5, "YSZAPA;");
      continue;
    }
    const int32_t m = std::abs(f);
    // The part pushed last is visited first. If bar 4 is split into 11 and 12, and 11 into 13 and
    // 14, order -1 visits 13, 14, 12, which is the running order, and another order visits 12, 14,
    // 13.
    if (*order == -1) {
      if (push(m + 1, 6, 7) || push(m, 8, 9)) return 1;
    } else {
      if (push(m, 6, 7) || push(m + 1, 8, 9)) return 1;
    }
  }
}

// Leaf routine that keeps the leaf's first vertex. Each leaf overwrites the one before, so after a
// walk the context holds the first vertex of the last leaf visited.
int32_t ysznus(int32_t* /*leaf*/, int32_t* rec, int32_t* context, int32_t* status) {
  *status = 0;
  if (rec[2] < 0) return short_fail(status, 4777, 1, "YSZNUS;");
  *context = rec[0];
  return 0;
}

// Leaf routine that lists leaf numbers behind their count: leaves 13, 14, 12 give 3, 13, 14, 12.
// The caller sets the count to 0 beforehand and provides a word for each leaf besides the count.
int32_t yszfi4(int32_t* leaf, int32_t* /*unused*/, int32_t* list, int32_t* status) {
  *status = 0;
  if (list[0] < 0) return short_fail(status, 0, 1, "YSZFI4;");
  list[0] += 1;
  list[list[0]] = *leaf;
  return 0;
}

// Leaf routine that copies each leaf's row out of the table named in context word 0. Word 1 sets
// the destination and word 2 counts the rows; both advance by one a leaf, and only after a
// successful read.
int32_t yszrdi(int32_t* leaf, int32_t* rec, int32_t* context, int32_t* status) {
  *status = 0;
  if (rec[2] < 0) return short_fail(status, 4777, 1, "YSZRDI;");
  const int32_t one = 1;
  int32_t* to = kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), context[1] + 33);
  if (yutrea(&context[0], leaf, &one, to, status) != 0) return short_fail(status, 0, 2, "YSZRDI;");
  context[1] += 1;
  context[2] += 1;
  return 0;
}

// Locator for yszapb by a parameter between 0 and 1 along the starting bar, held in context words
// 12 and 13. Unlike yszpos it does not project again at each level but rescales the parameter to
// the chosen part. The leaf is returned in word 1 and the end vertex in word 2, or 0 inside the
// bar.
int32_t yszpuv(const int32_t* bar, int32_t* rec, int32_t* direction, int32_t* context, int32_t* status) {
  *status = 0;
  constexpr double eps = 1e-15;
  double t = 0.0;
  std::memcpy(&t, context + 12, sizeof t);
  double seg[4];
  // The two ends may be stored relative to different cells, so they are made absolute before they
  // are compared.
  absolute(context[0], rec[0], seg);
  absolute(context[0], rec[1], seg + 2);
  if (rec[2] < 0) {
    const int32_t m = -rec[2];
    const int32_t* part = rec + 3 * (m - *bar);
    double split[2], d = 0.0, s = 0.0;
    absolute(context[0], part[1], split);
    const int32_t two = 2;
    if (ynoapl(&two, split, seg, &d, &s, status) != 0 || *status != 0) return short_fail(status, 0, 1, "YSZPUV;");
    if (s < t) {
      // With the split at 0.4, t = 0.7 becomes 0.3 / 0.6 = 0.5 on the second part, and t = 0.2
      // becomes 0.5 on the first. The eps tests avoid dividing by a part of almost no length.
      t = 1.0 - s <= eps ? 1.0 : (t - s) / (1.0 - s);
      *direction = -1;
    } else {
      t = s <= eps ? 0.0 : t / s;
      *direction = 1;
    }
  } else {
    context[1] = *bar;
    *direction = 0;
    // Near an end the parameter is set to exactly 0 or 1, so that it agrees with the vertex
    // returned.
    if (t > eps && t < 1.0 - eps) {
      context[2] = 0;
    } else if (t > eps) {
      t = 1.0;
      context[2] = rec[1];
    } else {
      t = 0.0;
      context[2] = rec[0];
    }
  }
  std::memcpy(context + 12, &t, sizeof t);
  return 0;
}
