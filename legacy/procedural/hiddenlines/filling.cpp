// Filling step: the face table turned into the filling tables (face items,
// view points, edge items, hiding faces, hole boxes, bar and point items)
// that the depth sort, the grid and the visibility step read; with the
// helpers its three writers share.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "hl_internal.h"
#include "hl_filling.h"
#include "kov/outofmemory.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"

using namespace kov::hl;

namespace kov::hl {

// Records count from 1, while wtab counts in table elements, hence the step of kRecUnits rather
// than of words.
int32_t* face_record(int32_t k) { return wtab(engine().face_table, (k - 1) * kRecUnits + 1); }
// Here k counts from 0. The descriptor's offset is in table elements, two words each for kind 3,
// so it is doubled there. The pointer must be taken again after fill_room has enlarged that table.
int32_t* item_at(int table, int32_t k, int32_t words_per_item) {
  int32_t* d = engine().fill[table];
  return words() + static_cast<std::ptrdiff_t>(d[kIndex]) * (d[kKind] == 3 ? 2 : 1) +
         static_cast<std::ptrdiff_t>(k) * words_per_item;
}
int32_t word_index(const int32_t* p) { return static_cast<int32_t>(p - words()) + 1; }
double* view_point(int32_t k) { return data + engine().fill[tPoint][kIndex] + 3 * static_cast<std::ptrdiff_t>(k); }

// Ensures a capacity in table elements, not in items or bytes, and leaves kCount to the writer. A
// refusal leaves the recorded offset and capacity as they were.
bool fill_room(int table, int32_t need_elements) {
  int32_t* d = engine().fill[table];
  if (d[kHandle] != 0 && need_elements <= d[kCap]) return true;
  // View points are doubles addressed from data; the other filling tables are addressed from the
  // word base.
  void* base = table == tPoint ? static_cast<void*>(data) : static_cast<void*>(words());
  const int32_t kind = d[kKind];
  // Growing by half keeps reallocations few when items come one at a time: a capacity of 1000
  // becomes 1610, or the need itself if that is larger.
  int32_t cap = d[kCap] + d[kCap] / 2 + 110;
  if (cap < need_elements) cap = need_elements;
  int32_t index = 0;
  if (altes(base, &kind, &cap, &index, &d[kHandle]) != 0) return false;
  // altes answers a 1-based index; the descriptor keeps it 0-based, as item_at and view_point
  // expect.
  d[kIndex] = index - 1;
  d[kCap] = cap;
  return true;
}

}  // namespace kov::hl

// Copies a record's identity into its face item and links the record back to the item by word
// index.
int32_t vshent(const int32_t* rec, int32_t* item, int32_t* status) {
  *status = 0;
  const int32_t t = rec[cType - 1];
  item[fClass - 1] = halves(0, rec[cKind - 1]);
  item[fService - 1] = (t == 16 || t == 17) ? 1 : (t == 41 || t == 42) ? 2 : (t == 18 || t == 24) ? 3 : 0;
  item[fW3 - 1] = rec[cCarried - 1];
  item[fInst - 1] = rec[cInst - 1];
  item[fElem - 1] = rec[cElem - 1];
  item[fLabel - 1] = rec[cLabel - 1];
  item[fFlags - 1] = rec[cFlags - 1];
  item[fOrdinal - 1] = rec[cOrdinal - 1];
  item[fBlock - 1] = rec[cBlock - 1];
  // The box floats are copied as raw words, so their bits do not change.
  for (int k = 0; k < 6; ++k) item[fBox - 1 + k] = rec[cBox - 1 + k];
  const_cast<int32_t*>(rec)[cItem - 1] = word_index(item);
  return 0;
}

// Builds the record's matrix by multiplying the view matrix by the instance matrix, then by the
// extra one, where present. The result reaches m at the end, so a failed product leaves m
// untouched.
int32_t vshmat(const int32_t* rec, double* m, int32_t* status) {
  *status = 0;
  const View& v = view();
  const Engine& e = engine();
  const int32_t four = 4;
  double a[16];
  if (v.projection == 1) {
    std::memcpy(a, v.matrix, sizeof a);
  } else if (ynmpmm(&four, &four, &four, v.central, v.matrix, a, status) != 0) {
    return fail_short(status, *status, 1, "VSHMAT; ");
  }
  // Both numbers count from 1 and zero means no matrix: number 3 starts at element 16 * 2 + 1 =
  // 33.
  const int32_t inst = rec[cMatrix - 1], extra = rec[cExtra - 1];
  if (inst != 0) {
    // The product goes to a separate array because a is still one of its factors.
    double b[16];
    if (ynmpmm(&four, &four, &four, a, rtab(e.matrices, 16 * (inst - 1) + 1), b, status) != 0)
      return fail_short(status, *status, 2, "VSHMAT; ");
    std::memcpy(a, b, sizeof a);
  }
  if (extra != 0) {
    double b[16];
    if (ynmpmm(&four, &four, &four, a, rtab(e.extras, 16 * (extra - 1) + 1), b, status) != 0)
      return fail_short(status, *status, 3, "VSHMAT; ");
    std::memcpy(a, b, sizeof a);
  }
  std::memcpy(m, a, sizeof a);
  return 0;
}

// Applies a 4 by 4 matrix to points of three coordinates. A failure stops at the offending point,
// with the earlier ones already written.
int32_t vshsom(const int32_t* n, const double* points, const double* m, double* out, int32_t* status) {
  *status = 0;
  for (int32_t i = 0; i < *n; ++i) {
    const double* p = points + 3 * i;
    double q[4];
    // The matrix is stored by columns, with the translation in m[12] to m[14]: a pure shift of 5
    // in x takes (1, 2, 3) to (6, 2, 3) with w = 1. A w that is not a number passes the zero test
    // but fails the finite test below.
    for (int r = 0; r < 4; ++r) q[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    // A vertex sent to w = 0 has no view position: a failure, with a status
    // (101) so that the caller cannot take it for success.
    if (q[3] == 0.0) return fail_short(status, 101, 1, "VSHSOM; ");
    for (int r = 0; r < 3; ++r) out[3 * i + r] = q[3] == 1.0 ? q[r] : q[r] / q[3];
    // A vertex the host gave without numbers has no place in the view
    // either; it is refused as a bad number (36).
    for (int r = 0; r < 3; ++r)
      if (!std::isfinite(out[3 * i + r])) return fail_short(status, 36, 2, "VSHSOM; ");
  }
  return 0;
}

// Replaces the face box by the union of its edge boxes, in the item and the record alike so that
// the two agree. The edge items and their count must be written first.
int32_t vshben(int32_t* rec, int32_t* item, int32_t* status) {
  *status = 0;
  const int32_t n = item[fEdges - 1];
  if (n < 0) return fail_icod(status, 36, 1, "VSHBEN");
  // Without edges the old box stays; going on would store the empty box.
  if (n == 0) return 0;
  float box[6];
  box_empty(box);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t* edge = item_at(tEdge, item[fEdge0 - 1] + k, kEdgeItemWords);
    for (int j = 0; j < 3; ++j) {
      box[2 * j] = std::min(box[2 * j], getf(edge, eBox + 2 * j));
      box[2 * j + 1] = std::max(box[2 * j + 1], getf(edge, eBox + 2 * j + 1));
    }
  }
  for (int k = 0; k < 6; ++k) {
    setf(item, fBox + k, box[k]);
    setf(rec, cBox + k, box[k]);
  }
  return 0;
}

// Writes a record as one face item with its transformed points and, if a point lies in the view,
// one edge item listing those points. New entries are written past the current counts, which
// advance once the entries are filled.
int32_t vshwpt(const int32_t* rec_number, int32_t* status) {
  *status = 0;
  int32_t* rec = face_record(*rec_number);
  Engine& e = engine();
  const View& v = view();
  int32_t* d1 = e.fill[tFace];
  if (!fill_room(tFace, d1[kCount] + 10)) return fail_icod(status, 36, 1, "VSHWPT");
  // This pointer stays usable through the calls below, as they enlarge other tables and not this
  // one.
  int32_t* item = item_at(tFace, d1[kCount] / 10, kFaceItemWords);
  vshent(rec, item, status);
  // First positions count from 0 and come from the current counts, so they must be read before
  // those counts advance.
  item[fEdge0 - 1] = e.fill[tEdge][kCount] / 11;
  item[fPoint0 - 1] = e.fill[tPoint][kCount] / 3;
  double m[16];
  if (vshmat(rec, m, status) != 0) return fail_icod(status, *status, 2, "VSHWPT");
  const kov::pb::Block b = block_at(rec[cBlock - 1]);
  const int32_t nv = b.nv();
  if (!fill_room(tPoint, e.fill[tPoint][kCount] + 3 * nv)) return fail_icod(status, 36, 3, "VSHWPT");
  double* pts = view_point(item[fPoint0 - 1]);
  // The point coordinates start five doubles past the place cBlock names in data.
  if (vshsom(&nv, data + rec[cBlock - 1] + 5, m, pts, status) != 0) return fail_icod(status, *status, 3, "VSHWPT");
  item[fPoints - 1] = nv;
  // Room is taken for the worst case, all nv points inside the window.
  if (!fill_room(tEdge, e.fill[tEdge][kCount] + 11) || !fill_room(tPtItem, e.fill[tPtItem][kCount] + nv))
    return fail_icod(status, 36, 1, "VSHWPT");
  int32_t* edge = item_at(tEdge, e.fill[tEdge][kCount] / 11, kEdgeItemWords);
  std::memset(edge, 0, 4 * kEdgeItemWords);
  edge[eSv1 - 1] = edge[eSv2 - 1] = 1;
  // An edge item has two sides; here both name the same record.
  edge[eRec1 - 1] = edge[eRec2 - 1] = *rec_number;
  for (int k = 0; k < 3; ++k) edge[eHead - 1 + k] = rec[cHead1 - 1 + k];
  edge[eVis - 1] = edge[eHid - 1] = 1;
  // The sublists start at the present ends of their tables; their lengths are zero from the memset
  // until points are taken.
  edge[eBar0 - 1] = e.fill[tBarItem][kCount] / 4;
  edge[ePt0 - 1] = e.fill[tPtItem][kCount];
  edge[eHf0 - 1] = e.fill[tHiding][kCount] / 9;
  int32_t taken = 0;
  const double tol = v.tol;
  for (int32_t i = 0; i < nv; ++i) {
    const double* p = pts + 3 * i;
    // The tolerance widens the window: with limits 0 and 100 and a tolerance of 0.01, x = 100.005
    // is kept. Depth matters only when depth_clip is 1.
    bool in = p[0] >= v.window[0] - tol && p[0] <= v.window[1] + tol && p[1] >= v.window[2] - tol &&
              p[1] <= v.window[3] + tol;
    if (in && v.depth_clip == 1) in = p[2] >= v.lower - tol && p[2] <= v.upper + tol;
    // Point numbers are stored from 1, relative to this face's own points.
    if (in) *wtab(e.fill[tPtItem], e.fill[tPtItem][kCount] + ++taken) = i + 1;
  }
  if (taken > 0) {
    edge[ePts - 1] = taken;
    // The single edge takes the whole item box, so vshben's union gives that same box back.
    for (int k = 0; k < 6; ++k) edge[eBox - 1 + k] = item[fBox - 1 + k];
    e.fill[tPtItem][kCount] += taken;
    e.fill[tEdge][kCount] += 11;
    item[fEdges - 1] = 1;
    if (vshben(rec, item, status) != 0) return fail_icod(status, *status, 4, "VSHWPT");
  } else {
    // The edge item is not counted, so the next one written takes its place. The face item and its
    // points are still counted below.
    item[fEdges - 1] = 0;
    rec[cKind - 1] = 10;
  }
  e.fill[tPoint][kCount] += 3 * nv;
  d1[kCount] += 10;
  return 0;
}

// Fills map so that element f gives the record number of face f of this record's ordinal, or 0 if
// it has none. The sort table must be in ascending ordinal order.
int32_t vshwpi(const int32_t* rec_number, const int32_t* counts, const int32_t* sort, int32_t* map,
               int32_t* closed, int32_t* status) {
  *status = 0;
  const int32_t* rec = face_record(*rec_number);
  const int32_t t = rec[cType - 1];
  if (t == 17 || t == 7 || t == 254) {
    *closed = -1;
  } else if (t == 6 || t == 253 || t == 13 || t == 35) {
    *closed = 0;
  } else if (t == 777) {
    int32_t el = rec[cElem - 1];
    bnxwpi(motor_word(), &el, closed, status);
    if (*status != 0) return fail_icod(status, *status, 6, "VSHWPI");
    *closed = *closed != 0 ? -1 : 0;
  } else {
    return fail_icod(status, 3999, 5, "VSHWPI");
  }
  const int32_t nf = rec[cFaces - 1];
  if (nf > map[kCap] || map[kHandle] == 0) {
    if (!tab_alloc(words(), map, 2, nf)) return fail_icod(status, 36, 3, "VSHWPI");
  }
  map[kCount] = nf;
  // The map is reused from one ordinal to the next, so the previous entries have to be cleared.
  for (int32_t k = 1; k <= nf; ++k) *wtab(map, k) = 0;
  const int32_t n = counts[0], ord = rec[cOrdinal - 1];
  // Binary search of the ordinal in the sorted (record, face, ordinal) table.
  int32_t lo = 0, hi = n - 1, found = -1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const int32_t o = sort[3 * mid + 2];
    if (o == ord) {
      found = mid;
      break;
    }
    if (o < ord) lo = mid + 1;
    else hi = mid - 1;
  }
  // An ordinal without face records is no failure: the map stays all zero.
  if (found < 0) return 0;
  auto set = [&](int32_t i) {
    const int32_t f = sort[3 * i + 1];
    if (f >= 1 && f <= nf) *wtab(map, f) = sort[3 * i];
  };
  // The search may land anywhere in a run of equal ordinals, so both directions are scanned. For
  // 2, 5, 5, 5, 7 it lands on index 2; the forward scan sets 2 and 3, the backward one 1.
  for (int32_t i = found; i < n && sort[3 * i + 2] == ord; ++i) set(i);
  for (int32_t i = found - 1; i >= 0 && sort[3 * i + 2] == ord; --i) set(i);
  return 0;
}

int32_t vshwfr(int32_t*, int32_t*, int32_t*, int32_t* counts, int32_t* sizes, int32_t* status) {
  *status = 0;
  Engine& e = engine();
  int32_t map[5] = {0, 0, 0, 0, 2};
  // The heap running out below: the step's own tables go with it (the
  // engine's release at the end of the run frees the others).
  const kov::ReleaseOnUnwind release([&] {
    for (int k = 7; k < 11; ++k) tab_free(e.fill[k]);
    tab_free(map);
  });
  int32_t step = 0;
  std::vector<int32_t> sort;
  const int32_t kinds[11] = {3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 3};
  const int32_t steps[11] = {1, 1, 1, 1, 1, 1, 1, 5, 6, 6, 7};
  // Descriptors are reset without being freed, so tables of an earlier run must be released
  // beforehand. The loop goes on after a refusal, leaving no descriptor unset for the release
  // below, and the first refused table gives the step.
  for (int k = 0; k < 11; ++k) {
    int32_t* d = e.fill[k];
    d[kHandle] = d[kIndex] = d[kCap] = d[kCount] = 0;
    d[kKind] = kinds[k];
    if (sizes[k] > 0 && !fill_room(k, sizes[k]) && !step) {
      *status = 36;
      step = steps[k];
    }
  }
  const int32_t n0 = counts[0], m = counts[2];
  for (int32_t r = 1; r <= n0 && !step; ++r)
    if (vshwso(&r, counts, status) != 0) step = 2;
  if (!step && m > n0) {
    bool kind6 = false;
    for (int32_t r = n0 + 1; r <= m; ++r) kind6 = kind6 || face_record(r)[cKind - 1] == 6;
    // A refused ordinal sort table answers 36 at step 1, through the
    // failure path that frees every filling table.
    if (kind6) {
      try {
        // One row is kept even when there are no face records.
        sort.resize(3 * static_cast<std::size_t>(n0 > 0 ? n0 : 1));
      } catch (const std::bad_alloc&) {
        *status = 36;
        step = 1;
      }
    }
    if (kind6 && !step) {
      for (int32_t r = 1; r <= n0; ++r) {
        const int32_t* rec = face_record(r);
        // Rows are record, face, ordinal; sorting on the third word allows the binary search in
        // vshwpi.
        sort[3 * (r - 1)] = r;
        sort[3 * (r - 1) + 1] = rec[cFace - 1];
        sort[3 * (r - 1) + 2] = rec[cOrdinal - 1];
      }
      const int32_t len = 3, key = 3;
      int32_t scratch[3];
      if (n0 > 0) sori4(sort.data(), &len, &n0, &key, scratch);
    }
    int32_t closed = 0, previous = 0;
    bool have_map = false;
    for (int32_t r = n0 + 1; r <= m && !step; ++r) {
      int32_t* rec = face_record(r);
      const int32_t kind = rec[cKind - 1];
      if (kind == 6 && (!have_map || rec[cOrdinal - 1] != previous)) {
        if (vshwpi(&r, counts, sort.data(), map, &closed, status) != 0) {
          step = 8;
          break;
        }
        have_map = true;
      }
      previous = rec[cOrdinal - 1];
      if (kind == 6 || kind == 7) {
        if (vshwpl(&r, map, &closed, status) != 0) step = 3;
      } else if (kind == 8) {
        if (vshwpt(&r, status) != 0) step = 4;
      }
    }
  }
  // These four tables and the map serve this step alone and go on success too; the first seven
  // stay until vshgfi frees them.
  for (int k = 7; k < 11; ++k) tab_free(e.fill[k]);
  tab_free(map);
  if (step) {
    // After a failure nothing partly filled remains for the later steps.
    for (auto& d : e.fill) tab_free(d);
    return fail_icod(status, *status, step, "VSHWFR");
  }
  return 0;
}
