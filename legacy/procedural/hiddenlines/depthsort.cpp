// Kind sort and depth sort of the face table: the face counts (hiding
// faces, the kind-6 range, the taking-part records), the hiding faces
// nearest the viewer first, the face item table rebuilt in that order and
// the records finally in element order.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hl_filling.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"

using namespace kov::hl;

namespace {

// Set by vshsrt just before it calls qsort, whose comparator takes no context argument. It is
// shared by every sort, so two vshsrt calls must not overlap.
int32_t g_key = 0;  // 0-based key column of vshcmp

int32_t kind_of(const int32_t* recs, int32_t i) { return recs[(i - 1) * kRecWords + cKind - 1]; }
bool hides(int32_t k) { return k >= 1 && k <= 5; }
bool out_kind(int32_t k) { return k == 9 || k == 10; }

// Sorts records first to last, both 1-based and inclusive, in place by one column. A range of
// fewer than two records returns at once, so callers may pass an empty tail such as n+1 to n. The
// scratch area holds one whole record for sori4.
void sort_by(int32_t* recs, int32_t first, int32_t last, int32_t column) {
  const int32_t n = last - first + 1;
  if (n < 2) return;
  const int32_t len = kRecWords;
  int32_t scratch[kRecWords];
  sori4(recs + (first - 1) * kRecWords, &len, &n, &column, scratch);
}

}  // namespace

// The key column holds float bits in an integer word, so memcpy reads them without breaking the
// aliasing rules. When the difference is NaN both tests fail and the records compare as equal.
int vshcmp(const void* a, const void* b) {
  float x, y;
  std::memcpy(&x, static_cast<const int32_t*>(a) + g_key, 4);
  std::memcpy(&y, static_cast<const int32_t*>(b) + g_key, 4);
  const float d = x - y;
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// The key is a 1-based column and the length is in 4-byte words. qsort is not stable, so records
// with equal keys may end in either order.
void vshsrt(int32_t* records, const int32_t* length, const int32_t* count, const int32_t* key) {
  g_key = *key - 1;
  std::qsort(records, static_cast<std::size_t>(*count), 4u * static_cast<std::size_t>(*length), vshcmp);
}

// Needs the records already sorted by ascending kind, with their number in counts[3], and finds
// each boundary by bisection. With projection set, kinds 1, 3, 6, 6, 8, 9 give counts 2, 4, 5, 6:
// the last hiding record, the last kind-6 record, the last record that takes part, and the total.
int32_t vshtr2(const int32_t* projection, const int32_t* table, int32_t* counts, int32_t* status) {
  *status = 0;
  const int32_t n = counts[3];
  if (n < 0) return fail_icod(status, 3999, 1, "VSHTR2");
  if (n == 0) return 0;
  const int32_t* recs = wtab(table, 1);
  int32_t n0 = 0;
  if (hides(kind_of(recs, n))) {
    n0 = n;
  } else if (!hides(kind_of(recs, 1))) {
    // No record hides: the first is a polyline, a point group or one that
    // takes no part. Nothing to bisect (a bisection would never end).
    if (out_kind(kind_of(recs, 1))) {
      counts[0] = counts[1] = counts[2] = 0;
      return 0;
    }
    // The first three counts stay as the caller set them; vshtri has preset them to 0, 0 and n.
    return 0;
  } else {
    int32_t lo = 1, hi = n;
    // Throughout the loop lo is a hiding record and hi is not, so when they are neighbours lo is
    // the last hiding one. The tests above guarantee both ends.
    while (hi - lo > 1) {
      const int32_t mid = (lo + hi) / 2;
      if (hides(kind_of(recs, mid))) lo = mid;
      else hi = mid;
    }
    n0 = lo;
  }
  counts[0] = n0;
  int32_t n1 = n0;
  // Without projection the kind-6 range stays empty, with counts[1] equal to counts[0].
  if (*projection && n0 < n) {
    if (kind_of(recs, n) == 6) {
      n1 = n;
    } else if (kind_of(recs, n0 + 1) == 6) {
      int32_t lo = n0 + 1, hi = n;
      while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (kind_of(recs, mid) == 6) lo = mid;
        else hi = mid;
      }
      n1 = lo;
    }
  }
  counts[1] = n1;
  int32_t n2 = n;
  if (out_kind(kind_of(recs, n))) {
    // When the record after the kind-6 range is already of kind 9 or 10, nothing lies between and
    // the range ends at n1. Otherwise lo starts on a record that takes part and hi on one that
    // does not, as the bisection requires.
    if (n1 + 1 <= n && out_kind(kind_of(recs, n1 + 1))) {
      n2 = n1;
    } else {
      int32_t lo = n1 + 1, hi = n;
      while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (!out_kind(kind_of(recs, mid))) lo = mid;
        else hi = mid;
      }
      n2 = lo;
    }
  }
  counts[2] = n2;
  return 0;
}

int32_t vshtri(int32_t* table, int32_t* counts, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 5; ++k) counts[k] = 0;
  const View& v = view();
  const int32_t projection = v.option > 0 ? 1 : 0;
  if (table[kKind] < 0 || table[kKind] > 3) return fail_icod(status, 3999, 2, "VSHTRI");
  const int32_t n = engine().records;
  // vshtr2 reads the number of records from counts[3], so this must be set before that call.
  counts[2] = counts[3] = n;
  int32_t* recs = wtab(table, 1);
  if (n == 1 && hides(kind_of(recs, 1))) counts[0] = counts[1] = counts[2] = 1;
  if (n < 2) return 0;
  if (v.first_elem) {
    // Marks record 2 and refreshes the boxes of records 1 and 2. This must come before the kind
    // sort, which may move both records away from these positions.
    recs[kRecWords + cFlags - 1] |= 2;
    for (int r = 0; r < 2; ++r) {
      const int32_t index = recs[r * kRecWords + cBlock - 1];
      kov::pb::Block b = block_at(index);
      const int32_t nv = b.nv();
      float box[6];
      int32_t st = 0;
      // A box that cannot be had (points out of the model's range) keeps
      // the block's earlier box rather than a half-written one.
      xyzvo2(data + index + 5, &nv, box, &st);
      if (st == 0)
        for (int k = 0; k < 6; ++k) kov::store<float>(data + index, 16u + 4u * k, box[k]);
    }
  }
  sort_by(recs, 1, n, cKind);
  if (vshtr2(&projection, table, counts, status) != 0) return fail_icod(status, 3999, 2, "VSHTRI");
  // Records that take no part go back to ordinal order among themselves, behind the counted ones.
  if (counts[2] < n) sort_by(recs, counts[2] + 1, n, cOrdinal);
  return 0;
}

// Turns the face numbers held in the edges into face item indexes. It relies on vshtr1 having
// numbered cFace before sorting and having already pointed cItem at the new table. It must run
// once only, as a second pass would take item indexes for face numbers.
int32_t vshtr3(const int32_t*, int32_t* counts, int32_t* status) {
  *status = 0;
  const int32_t n = counts[3], n2 = counts[2];
  std::vector<int32_t> map(static_cast<std::size_t>(n > 0 ? n : 1), 0);
  for (int32_t r = 1; r <= n2; ++r) {
    const int32_t* rec = face_record(r);
    const int32_t f = rec[cFace - 1];
    if (f >= 1 && f <= n) map[f - 1] = rec[cItem - 1];
  }
  // Words that name no record of the map's range keep 0 (no face).
  auto mapped = [&](int32_t f) { return (f >= 1 && f <= n) ? map[f - 1] : 0; };
  for (int32_t r = 1; r <= n2; ++r) {
    const int32_t* item = wordp(face_record(r)[cItem - 1]);
    for (int32_t k = 0; k < item[fEdges - 1]; ++k) {
      int32_t* edge = edge_item(item[fEdge0 - 1] + k);
      edge[eRec1 - 1] = mapped(edge[eRec1 - 1]);
      edge[eRec2 - 1] = mapped(edge[eRec2 - 1]);
    }
  }
  return 0;
}

// Sorts by kind, then by depth, rebuilds the item table in that order, remaps the edges and
// finally restores element order in the records. With one hiding face or none it returns before
// touching anything.
int32_t vshtr1(int32_t* table, int32_t* counts, int32_t* status) {
  *status = 0;
  const View& v = view();
  if (counts[0] < 0) return fail_icod(status, 36, 1, "VSHTR1");
  if (counts[0] <= 1) return 0;
  const int32_t n = counts[3];
  int32_t* recs = wtab(table, 1);
  // Keeps each record's position from before the sorts, which is the number vshtr3 looks up for
  // the edges.
  for (int32_t r = 1; r <= n; ++r) recs[(r - 1) * kRecWords + cFace - 1] = r;
  sort_by(recs, 1, n, cKind);
  // Kind 10 sorts last, so finding it first means that every record has it and nothing takes part.
  if (kind_of(recs, 1) == 10) {
    counts[0] = counts[1] = counts[2] = 0;
    return 0;
  }
  const int32_t projection = v.option > 0 ? 1 : 0;
  if (kind_of(recs, n) == 10 && vshtr2(&projection, table, counts, status) != 0)
    return fail_icod(status, 3999, 2, "VSHTR1");
  // vshsrt sorts upwards, so column 26 is negated around the call to put the largest value first:
  // 2, 5, 3 become -2, -5, -3, sort to -5, -3, -2 and are restored as 5, 3, 2.
  auto depth_sort = [&](int32_t first, int32_t last) {
    const int32_t cnt = last - first + 1;
    if (cnt < 2) return;
    for (int32_t r = first; r <= last; ++r) {
      int32_t* rec = face_record(r);
      setf(rec, 26, -getf(rec, 26));
    }
    const int32_t len = kRecWords, key = 26;
    vshsrt(face_record(first), &len, &cnt, &key);
    for (int32_t r = first; r <= last; ++r) {
      int32_t* rec = face_record(r);
      setf(rec, 26, -getf(rec, 26));
    }
  };
  // The hiding faces and the kind-6 range are sorted separately, so the boundaries in counts stay
  // valid.
  depth_sort(1, counts[0]);
  if (projection && counts[1] > counts[0]) depth_sort(counts[0] + 1, counts[1]);
  // Rebuild the face item table in record order.
  Engine& e = engine();
  const int32_t n2 = counts[2];
  int32_t fresh[5] = {0, 0, 0, 0, 3};
  if (!tab_alloc(words(), fresh, 3, n2 * 10)) return fail_icod(status, 36, 1, "VSHTR1");
  fresh[kCount] = n2 * 10;
  for (int32_t r = 1; r <= n2; ++r) {
    int32_t* rec = face_record(r);
    int32_t* to = wtab(fresh, 1) + (r - 1) * kFaceItemWords;
    std::memcpy(to, wordp(rec[cItem - 1]), 4 * kFaceItemWords);
    rec[cItem - 1] = word_index(to);
  }
  // The old table is the source of the copies above, so it is released only once they are all made
  // and the records point at the new one.
  tab_free(e.fill[tFace]);
  for (int k = 0; k < 5; ++k) e.fill[tFace][k] = fresh[k];
  if (vshtr3(table, counts, status) != 0) return fail_icod(status, 36, 4, "VSHTR1");
  // Only the records move here. The item table keeps its depth order, and each record still finds
  // its item through cItem. With first_elem set, record 1 keeps its place.
  if (v.first_elem) sort_by(recs, 2, n2, cOrdinal);
  else sort_by(recs, 1, n2, cOrdinal);
  return 0;
}
