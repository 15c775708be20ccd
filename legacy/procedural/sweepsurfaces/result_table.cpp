// The intersection result table: a structured table in `dynar` that holds
// the points an intersection found, record after record.
//
// Small kinds (0, 1, 2) are tables of 4-byte elements holding (k, s) and
// then zeros. Point kinds (3 to 7) are tables of 8-byte elements, counted
// from the table's first element:
//   element 1: (elements in use, next free element)
//   element 2: (k, s), s growing by the points of every insertion
//   from element 3, records: (reference), (elements of its points, point
//   count n), then per point (point kind, value count v) and v reals.
// Positions kept inside the table are element numbers of the table, so
// they stay right when the table moves as its capacity changes.
#include <algorithm>
#include <vector>

#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "result_table.h"
#include "sweep_internal.h"

namespace rt = kov::sw::result_table;

namespace {

constexpr int32_t kBadArgument = 4812;
constexpr int32_t kNoRecord = 4813;
constexpr int32_t kBadKind = 4818;
constexpr int32_t kRaise = 20;
constexpr int32_t kFirstRecord = 3;

// An element of a point table: two 4-byte integers or one real.
struct View {
  unsigned char* base = nullptr;  // element 1
  int32_t capacity = 0;
  int32_t length = 0;
  unsigned char* at(int32_t k) const { return base + 8 * static_cast<std::ptrdiff_t>(k - 1); }
  int32_t first(int32_t k) const { return kov::load<int32_t>(at(k), 0); }
  int32_t second(int32_t k) const { return kov::load<int32_t>(at(k), 4); }
  void pair(int32_t k, int32_t a, int32_t b) const {
    kov::store<int32_t>(at(k), 0, a);
    kov::store<int32_t>(at(k), 4, b);
  }
  double real(int32_t k) const { return kov::load<double>(at(k), 0); }
  void set_real(int32_t k, double v) const { kov::store<double>(at(k), 0, v); }
  int32_t in_use() const { return first(1); }
  int32_t kind() const { return first(2); }
};

int32_t open(const int32_t* table, View* v, int32_t* status) {
  int32_t offset = 0;
  if (yuttab(table, &v->length, &offset, &v->capacity, status) == 1) return 1;
  v->base = dynar + static_cast<std::ptrdiff_t>(offset) * v->length;
  return 0;
}

// Integers of reference per point when reading a table of kind k.
int32_t reference_count(int32_t k) {
  if (k == 3 || k == 4) return 2;
  if (k == 5) return 1;
  if (k == 6) return 3;
  return 0;
}

// The record and the point element of point number p (1-based over the
// table); false when the table holds fewer points.
struct Place {
  int32_t record = 0, element = 0, index = 0;  // index: the point's number within its record
};
bool locate(const View& v, int32_t p, Place* out) {
  int32_t seen = 0;
  for (int32_t r = kFirstRecord; r < v.in_use() + 1;) {
    const int32_t n = v.second(r + 1);
    if (p <= seen + n) {
      int32_t e = r + 2;
      for (int32_t i = 1; i < p - seen; ++i) e += 1 + v.second(e);
      *out = Place{r, e, p - seen};
      return true;
    }
    seen += n;
    r += 2 + v.first(r + 1);
  }
  return false;
}

int32_t point_total(const View& v) {
  int32_t n = 0;
  for (int32_t r = kFirstRecord; r < v.in_use() + 1; r += 2 + v.first(r + 1)) n += v.second(r + 1);
  return n;
}

// The selection must name points 1 to the point count.
bool selection_valid(const View& v, const int32_t* n, const int32_t* selection) {
  if (*n < 1) return false;
  const int32_t total = point_total(v);
  for (int32_t i = 0; i < *n; ++i)
    if (selection[i] < 1 || selection[i] > total) return false;
  return true;
}

}  // namespace

namespace kov::sw::result_table {

int32_t kind_of(const int32_t* table, int32_t* kind, int32_t* points, int32_t* status) {
  *status = 0;
  View v;
  if (open(table, &v, status) == 1) return 1;
  if (v.length != 8) {
    *kind = kov::load<int32_t>(v.base, 0);
    *points = 0;
    return 0;
  }
  *kind = v.kind();
  *points = point_total(v);
  return 0;
}

int32_t value_count(const int32_t* table, int32_t p, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  View v;
  if (open(table, &v, status) == 1) return 1;
  Place place;
  if (v.length != 8 || !locate(v, p, &place)) return kov::fail_quietly(status, kBadArgument);
  *count = v.second(place.element);
  return 0;
}

}  // namespace kov::sw::result_table

int32_t ysccer(const int32_t* kind, const int32_t* capacity, int32_t* table, int32_t* status) {
  *status = 0;
  *table = 0;
  const int32_t k = kind[0], s = kind[1];
  if (k < 0 || k > 7 || (s != 0 && s != 1 && s != 5)) return kov::fail(status, kBadKind, kBadKind, "YSCCER  ");
  if (k <= 2) {
    if (*capacity < 0) return kov::fail(status, kBadArgument, kBadArgument, "YSCCER  ");
    const int32_t four = 4, elements = *capacity + 2;
    if (yutini(&four, &elements, table, status) == 1) return kov::fail(status, *status, *status, "YSCCER  ");
    View v;
    open(table, &v, status);
    std::memset(v.base, 0, 4 * static_cast<size_t>(elements));
    kov::store<int32_t>(v.base, 0, k);
    kov::store<int32_t>(v.base, 4, s);
    return 0;
  }
  if (*capacity <= 1) return kov::fail(status, kBadArgument, kBadArgument, "YSCCER  ");
  const int32_t eight = 8;
  if (yutini(&eight, capacity, table, status) == 1) return kov::fail(status, *status, *status, "YSCCER  ");
  View v;
  open(table, &v, status);
  std::memset(v.base, 0, 8 * static_cast<size_t>(*capacity));
  v.pair(1, 2, kFirstRecord);
  v.pair(2, k, s);
  return 0;
}

int32_t yscisr(int32_t* table, const int32_t* n, const int32_t* value_counts, const int32_t* reference,
               const int32_t* kinds, const double* values, int32_t* status) {
  *status = 0;
  View v;
  if (open(table, &v, status) == 1) return kov::fail(status, *status, *status, "YSCISR  ");
  if (v.length != 8 || v.capacity < 2 || *n < 0) return kov::fail(status, kBadArgument, kBadArgument, "YSCISR  ");
  int32_t point_elements = 0;
  for (int32_t i = 0; i < *n; ++i) {
    if (value_counts[i] < 0) return kov::fail(status, kBadArgument, kBadArgument, "YSCISR  ");
    point_elements += 1 + value_counts[i];
  }
  const int32_t used = v.in_use(), need = 2 + point_elements;
  if (used + need > v.capacity) {
    // Raise by 20 elements, or by what the record needs beyond the room left.
    const int32_t grown = v.capacity + std::max(kRaise, used + need - v.capacity);
    if (yutmnc(table, &grown, status) == 1) return kov::fail(status, *status, *status, "YSCISR  ");
    open(table, &v, status);
  }
  const int32_t k = v.kind(), r = used + 1;
  if (k == 3 || k == 4) v.pair(r, reference[0], reference[1]);
  else v.pair(r, reference[0], r);
  v.pair(r + 1, point_elements, *n);
  int32_t e = r + 2, value = 0;
  for (int32_t i = 0; i < *n; ++i) {
    v.pair(e++, kinds[i], value_counts[i]);
    for (int32_t j = 0; j < value_counts[i]; ++j) v.set_real(e++, values[value++]);
  }
  v.pair(1, used + need, used + need + 1);
  v.pair(2, k, v.second(2) + *n);
  return 0;
}

int32_t yscrar(const int32_t* table, int32_t* position, int32_t* status) {
  *status = 0;
  *position = 0;
  View v;
  int32_t offset = 0;
  if (yuttab(table, &v.length, &offset, &v.capacity, status) == 1)
    return kov::fail(status, *status, *status, "YSCRAR  ");
  if (v.length != 8) return kov::fail(status, kBadArgument, kBadArgument, "YSCRAR  ");
  if (v.capacity <= 2) return kov::fail(status, kNoRecord, kNoRecord, "YSCRAR  ");
  *position = offset + kFirstRecord;
  return 0;
}

int32_t yscrip(const int32_t* table, const int32_t* n, const int32_t* selection, int32_t* value_counts,
               int32_t* kinds, int32_t* references, double* values, int32_t* status) {
  *status = 0;
  View v;
  if (open(table, &v, status) == 1) return kov::fail(status, *status, *status, "YSCRIP  ");
  if (v.length != 8 || !selection_valid(v, n, selection))
    return kov::fail(status, kBadArgument, kBadArgument, "YSCRIP  ");
  const int32_t per_point = reference_count(v.kind());
  int32_t value = 0;
  for (int32_t i = 0; i < *n; ++i) {
    Place p;
    locate(v, selection[i], &p);
    kinds[i] = v.first(p.element);
    value_counts[i] = v.second(p.element);
    const int32_t refs[3] = {v.first(p.record), v.second(p.record), p.index};
    for (int32_t j = 0; j < per_point; ++j) references[per_point * i + j] = refs[j];
    for (int32_t j = 1; j <= value_counts[i]; ++j) values[value++] = v.real(p.element + j);
  }
  return 0;
}

int32_t yscdep(int32_t* table, const int32_t* n, const int32_t* selection, int32_t* status) {
  *status = 0;
  View v;
  if (open(table, &v, status) == 1) return kov::fail(status, *status, *status, "YSCDEP  ");
  if (v.length != 8 || !selection_valid(v, n, selection))
    return kov::fail(status, kBadArgument, kBadArgument, "YSCDEP  ");
  std::vector<bool> drop(static_cast<size_t>(point_total(v)) + 1, false);
  for (int32_t i = 0; i < *n; ++i) drop[static_cast<size_t>(selection[i])] = true;
  // Compact in place: the write position never passes the read position.
  int32_t write = kFirstRecord, number = 0, removed = 0;
  const int32_t end = v.in_use() + 1;
  for (int32_t r = kFirstRecord; r < end;) {
    const int32_t span = v.first(r + 1), count = v.second(r + 1);
    const int32_t record_at = write;
    std::memmove(v.at(write), v.at(r), 8);
    write += 2;
    int32_t kept = 0, kept_elements = 0;
    for (int32_t e = r + 2, i = 0; i < count; ++i) {
      const int32_t size = 1 + v.second(e);
      if (!drop[static_cast<size_t>(++number)]) {
        std::memmove(v.at(write), v.at(e), 8 * static_cast<size_t>(size));
        write += size;
        kept_elements += size;
        ++kept;
      } else {
        ++removed;
      }
      e += size;
    }
    v.pair(record_at + 1, kept_elements, kept);
    r += 2 + span;
  }
  v.pair(1, write - 1, write);
  v.pair(2, v.kind(), v.second(2) - removed);
  const int32_t lowered = std::max(write - 1, 2);
  if (lowered < v.capacity && yutmnc(table, &lowered, status) == 1)
    return kov::fail(status, *status, *status, "YSCDEP  ");
  return 0;
}
