// The fillet operation descriptor: a work table of 8-byte items holding
// blocks of tagged sub-records (operation, edge and face lists, group),
// its five writers and its three readers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

namespace kov::feat {

OwnTable::~OwnTable() {
  if (d[wt::kHandle] != 0) detes(&d[wt::kHandle]);
}

void reset_table(int32_t* d, int32_t kind) {
  if (d[wt::kHandle] != 0) detes(&d[wt::kHandle]);
  d[0] = d[1] = d[2] = d[3] = 0;
  d[wt::kKind] = kind;
}

}  // namespace kov::feat

using namespace kov::feat;

namespace {

constexpr int32_t kWriterDiag = 10;  // the writers report this fixed number
constexpr int32_t kMalformed = 14;
constexpr int32_t kNoRoom = 36;
constexpr double kNoExtra = 200000.0;  // extra value of a radius point given none

// The tags of the sub-records.
constexpr int32_t kOperationTag = 1, kGroupTag = 3, kLastTag = 7;

// Item k (1-based) of a descriptor, read as two words or one real.
int32_t w0(const double* items, int64_t k) { return kov::load<int32_t>(items + (k - 1), 0); }
int32_t w1(const double* items, int64_t k) { return kov::load<int32_t>(items + (k - 1), 4); }
void set_pair(double* items, int64_t k, int32_t a, int32_t b) {
  kov::store<int32_t>(items + (k - 1), 0, a);
  kov::store<int32_t>(items + (k - 1), 4, b);
}

// Length in items of an integer list of n values, header included.
int32_t list_length(int32_t n) { return n / 2 + 2; }

// Writes an integer list record of tag `tag` at item k; answers the item
// after it.
int64_t put_list(double* items, int64_t k, int32_t tag, const int32_t* values, int32_t n) {
  set_pair(items, k, tag, list_length(n));
  set_pair(items, k + 1, n, n > 0 ? values[0] : 0);
  for (int32_t i = 1; i < n; i += 2) set_pair(items, k + 2 + i / 2, values[i], i + 1 < n ? values[i + 1] : 0);
  return k + list_length(n);
}

// Writes a group record (3, 2) (1, block) at item k.
int64_t put_group(double* items, int64_t k, int32_t block) { return put_list(items, k, kGroupTag, &block, 1); }

// The writers' own storage: the base array of the tables that ctffff and
// ctfftg make.
double g_own_base[1];

// A new table of `count` items relative to the writers' own storage, for
// ctffff and ctfftg; item1 := the address of item 1. The handle word 0 of a
// table the caller already holds is resized.
bool own_table(int32_t count, double** item1, int32_t* handle) {
  const int32_t kind = 3;
  int32_t index = 0, h = handle[0];
  if (altes(g_own_base, &kind, &count, &index, &h) != 0) return false;
  handle[0] = h;
  handle[1] = index - 1;
  handle[2] = count;
  // The table lies in the arena, not in the base: its address is the base's
  // address moved by the index, not an element of the base array.
  *item1 = reinterpret_cast<double*>(reinterpret_cast<std::uintptr_t>(g_own_base) +
                                     sizeof(double) * static_cast<std::uintptr_t>(static_cast<int64_t>(index) - 1));
  return true;
}

// The items in use of the descriptor a handle names in `data` (1 + the
// lengths of its blocks), and its block count; false when the blocks do not
// fit the capacity the handle records.
bool used_items(const int32_t* handle, int32_t* blocks, int64_t* used) {
  const double* items = data + handle[1];
  const int32_t b = w0(items, 1);
  if (b < 0) return false;
  int64_t end = 1;
  for (int32_t i = 0; i < b; ++i) {
    if (end + 1 > handle[2]) return false;
    const int32_t l = w1(items, end + 1);
    if (l < 1) return false;
    end += l;
  }
  if (end > handle[2]) return false;
  *blocks = b;
  *used = end;
  return true;
}

// Makes room in `data` for `extra` further items after the existing
// blocks of the caller's descriptor (a new one when its capacity word is
// 0); item1 := the address of item 1, blocks := the blocks already there,
// end := the item the new blocks start at.
int32_t append_room(int32_t extra, double** item1, int32_t* handle, int32_t* blocks, int64_t* end, int32_t* status,
                    const char* tag) {
  *status = kNoRoom;
  int32_t b = 0;
  int64_t used = 1;
  if (handle[2] != 0 && !used_items(handle, &b, &used)) return kov::fail(status, kMalformed, kWriterDiag, tag);
  const int64_t capacity = (handle[2] == 0 ? 1 : handle[2]) + static_cast<int64_t>(extra);
  if (capacity > INT32_MAX) return kov::fail(status, kNoRoom, kWriterDiag, tag);
  const int32_t kind = 3, count = static_cast<int32_t>(capacity);
  int32_t index = 0, h = handle[0];
  if (altes(data, &kind, &count, &index, &h) != 0) return kov::fail(status, kNoRoom, kWriterDiag, tag);
  handle[0] = h;
  handle[1] = index - 1;
  handle[2] = count;
  *item1 = kov::legacy_elem(data, index);
  *blocks = b;
  *end = used + 1;
  *status = 0;
  return 0;
}

// A writer's list count must not be negative: nothing is written then.
bool counts_valid(std::initializer_list<int32_t> counts) {
  return std::all_of(counts.begin(), counts.end(), [](int32_t c) { return c >= 0; });
}

}  // namespace

// ----------------------------------------------------------------- writers

int32_t ctffff(const int32_t* face1, const int32_t* face2, const double* radius, double** item1, int32_t* handle,
               int32_t* status) {
  *status = kNoRoom;
  double* items = nullptr;
  if (!own_table(11, &items, handle)) return kov::fail(status, kNoRoom, kWriterDiag, "CTFFFF  ");
  set_pair(items, 1, 1, 0);
  set_pair(items, 2, 1, 10);
  set_pair(items, 3, kOperationTag, 3);
  set_pair(items, 4, 103, 201);
  items[4] = *radius;
  int64_t k = put_group(items, 6, 1);
  k = put_list(items, k, 4, face1, 1);
  put_list(items, k, 5, face2, 1);
  *item1 = items;
  *status = 0;
  return 0;
}

int32_t ctfftg(const int32_t* face1, const int32_t* face2, const int32_t* face3, double** item1, int32_t* handle,
               int32_t* status) {
  *status = kNoRoom;
  double* items = nullptr;
  if (!own_table(12, &items, handle)) return kov::fail(status, kNoRoom, kWriterDiag, "CTFFTG  ");
  set_pair(items, 1, 1, 0);
  set_pair(items, 2, 1, 11);
  set_pair(items, 3, kOperationTag, 2);
  set_pair(items, 4, 105, 201);
  int64_t k = put_group(items, 5, 1);
  k = put_list(items, k, 4, face1, 1);
  k = put_list(items, k, 5, face2, 1);
  put_list(items, k, 7, face3, 1);
  *item1 = items;
  *status = 0;
  return 0;
}

int32_t ctffec(const int32_t* edges, const int32_t* p, const int32_t* aux, const int32_t* q, const double* radius,
               const int32_t* option, double** item1, int32_t* handle, int32_t* status) {
  *status = kNoRoom;
  if (!counts_valid({*p, *q})) return kov::fail(status, kMalformed, kWriterDiag, "CTFFEC  ");
  const int32_t first = *p / 2 + 8, second = *q > 0 ? *q / 2 + 3 : 0;
  double* items = nullptr;
  int32_t b = 0;
  int64_t k = 0;
  if (append_room(first + second, &items, handle, &b, &k, status, "CTFFEC  ") != 0) return 1;
  set_pair(items, k, b + 1, first);
  set_pair(items, k + 1, kOperationTag, 3);
  set_pair(items, k + 2, 101, *option);
  items[k + 2] = *radius;
  int64_t at = put_group(items, k + 4, b + 1);
  at = put_list(items, at, 2, edges, *p);
  int32_t added = 1;
  if (*q > 0) {
    set_pair(items, at, b + 2, second);
    put_list(items, at + 1, 6, aux, *q);
    added = 2;
  }
  set_pair(items, 1, b + added, 0);
  *item1 = items;
  return 0;
}

int32_t ctffev(const int32_t* edge, const double* radii, const double* positions, const double* extras,
               const int32_t* kinds, const int32_t* m, const int32_t* option, double** item1, int32_t* handle,
               int32_t* status) {
  *status = kNoRoom;
  if (!counts_valid({*m}) || *m > (INT32_MAX - 8) / 4) return kov::fail(status, kMalformed, kWriterDiag, "CTFFEV  ");
  const int32_t n = *m, length = 4 * n + 8;
  double* items = nullptr;
  int32_t b = 0;
  int64_t k = 0;
  if (append_room(length, &items, handle, &b, &k, status, "CTFFEV  ") != 0) return 1;
  set_pair(items, k, b + 1, length);
  set_pair(items, k + 1, kOperationTag, 4 * n + 3);
  set_pair(items, k + 2, 102, *option);
  set_pair(items, k + 3, n, 2);
  for (int32_t i = 0; i < n; ++i) {
    const int64_t at = k + 4 + 4 * static_cast<int64_t>(i);
    const bool given = kinds[i] >= 3;
    items[at - 1] = radii[i];
    items[at] = positions[i];
    set_pair(items, at + 2, given ? 1 : 0, 2);
    items[at + 2] = given ? extras[i] : kNoExtra;
  }
  const int64_t at = put_group(items, k + 4 + 4 * static_cast<int64_t>(n), b + 1);
  put_list(items, at, 2, edge, 1);
  set_pair(items, 1, b + 1, 0);
  *item1 = items;
  return 0;
}

int32_t ctfcha(const int32_t* edges, const int32_t* p, const int32_t* faces, const int32_t* q, const double* first,
               const double* second, const int32_t* mode, const int32_t* option, double** item1, int32_t* handle,
               int32_t* status) {
  *status = kNoRoom;
  if (!counts_valid({*p, *q})) return kov::fail(status, kMalformed, kWriterDiag, "CTFCHA  ");
  const int32_t length = *p / 2 + *q / 2 + 12;
  double* items = nullptr;
  int32_t b = 0;
  int64_t k = 0;
  if (append_room(length, &items, handle, &b, &k, status, "CTFCHA  ") != 0) return 1;
  set_pair(items, k, b + 1, length);
  set_pair(items, k + 1, kOperationTag, 5);
  set_pair(items, k + 2, 104, *option);
  set_pair(items, k + 3, *mode, 0);
  items[k + 3] = *first;
  items[k + 4] = *second;
  int64_t at = put_group(items, k + 6, b + 1);
  at = put_list(items, at, 2, edges, *p);
  put_list(items, at, 4, faces, *q);
  set_pair(items, 1, b + 1, 0);
  *item1 = items;
  return 0;
}

// ----------------------------------------------------------------- readers

namespace {

// Number of values an operation record carries after its (code, option)
// item; for code 102 it is 4m with m in word 0 of the item after.
int32_t value_count(int32_t code, int32_t m) {
  switch (code) {
    case 100: case 101: case 103: return 1;
    case 105: return 0;
    case 104: return 3;
    case 102: return 4 * m;
    default: return 3;
  }
}

}  // namespace

int32_t lecblcf(const double* items, const int32_t* block, const int32_t* tag, void* ibase, int32_t* idesc,
                void* vbase, int32_t* vdesc, int32_t* status) {
  *status = 0;
  reset_table(idesc, wt::kIntegers);
  reset_table(vdesc, wt::kItems);
  auto refuse = [&](int32_t step, int32_t code) { return kov::fail(status, code, code + 1000 * step, "LECBLCF "); };
  const int32_t want = *tag;
  if (want < kOperationTag || want > kLastTag) return refuse(1, kMalformed);
  // The block: at most B headers are visited, each moving on by its length.
  const int32_t nb = w0(items, 1);
  int64_t at = 2;
  bool found = false;
  for (int32_t seen = 0; seen < nb; ++seen) {
    const int32_t number = w0(items, at);
    if (number == *block) {
      found = true;
      break;
    }
    if (number > nb || w1(items, at) < 1) break;
    at += w1(items, at);
  }
  if (!found) return refuse(2, kMalformed);
  const int32_t length = w1(items, at);
  if (length < 1) return refuse(10, kMalformed);
  // Sub-records, each inside the block.
  int64_t count = 1, sub = at + 1;
  while (count < length) {
    const int32_t t = w0(items, sub), l = w1(items, sub);
    if (l < 1 || count + l > length) return refuse(10, kMalformed);
    if (t == want && want == kOperationTag) {
      if (idesc[wt::kCount] != 0) return refuse(3, kMalformed);
      if (l < 2) return refuse(10, kMalformed);
      const int32_t six = 6, none = 0;
      if (idesc[wt::kCapacity] < 3 && kov::is_true(sorall(ibase, idesc, &six, &none, status))) return refuse(4, *status);
      const int32_t code = w0(items, sub + 1);
      // The word after the operation item exists only in a longer record.
      const int32_t third = l >= 3 ? w1(items, sub + 2) : 0;
      set_int_at(ibase, idesc, 1, code);
      set_int_at(ibase, idesc, 2, w1(items, sub + 1));
      set_int_at(ibase, idesc, 3, third);
      idesc[wt::kCount] = 3;
      const int32_t m = code == 102 && l >= 3 ? w0(items, sub + 2) : 0;
      const int64_t first = code == 102 ? sub + 3 : sub + 2;
      const int32_t n = value_count(code, m);
      if (m < 0 || first - sub + n > l) return refuse(10, kMalformed);
      if (vdesc[wt::kCount] != 0) return refuse(5, kMalformed);
      const int32_t twice = 2 * n;
      if (vdesc[wt::kCapacity] < n && kov::is_true(sorall(vbase, vdesc, &twice, &none, status))) return refuse(6, *status);
      for (int32_t i = 1; i <= n; ++i) set_item_at(vbase, vdesc, i, items[first + i - 2]);
      vdesc[wt::kCount] = n;
    } else if (t == want) {
      if (idesc[wt::kCount] != 0) return refuse(7, kMalformed);
      const int32_t n = l >= 2 ? w0(items, sub + 1) : -1;
      if (n < 0 || list_length(n) > l) return refuse(10, kMalformed);
      const int32_t twice = 2 * n, none = 0;
      if (idesc[wt::kCapacity] < n && kov::is_true(sorall(ibase, idesc, &twice, &none, status))) return refuse(8, *status);
      for (int32_t i = 1; i <= n; ++i) {
        const int64_t item = sub + 1 + i / 2;
        set_int_at(ibase, idesc, i, i % 2 == 1 ? w1(items, item) : w0(items, item));
      }
      idesc[wt::kCount] = n;
    }
    count += l;
    sub += l;
  }
  if (want == kGroupTag && idesc[wt::kCount] > 1) {
    for (int32_t i = 2; i <= idesc[wt::kCount]; ++i)
      if (int_at(ibase, idesc, i) != int_at(ibase, idesc, 1)) return refuse(9, kMalformed);
    idesc[wt::kCount] = 1;
  }
  return 0;
}

namespace {

// Kind and family of an operation code; false for an unknown code.
bool kind_family(int32_t code, int32_t* kind, int32_t* family) {
  switch (code) {
    case 100: *kind = 2, *family = 1; return true;
    case 101: case 102: *kind = 3, *family = 1; return true;
    case 103: *kind = 3, *family = 2; return true;
    case 105: *kind = 3, *family = 3; return true;
    case 104: *kind = 3, *family = 4; return true;
    default: return false;
  }
}

}  // namespace

int32_t lecfrx(const double* items, int32_t* kind, int32_t* family, int32_t* status) {
  *status = 0;
  *kind = 0, *family = 0;
  OwnTable ints(wt::kIntegers), values(wt::kItems);
  auto refuse = [&](int32_t step, int32_t code) { return kov::fail(status, code, code + 1000 * step, "LECFRX  "); };
  const int32_t nb = w0(items, 1), one = kOperationTag;
  bool set = false;
  for (int32_t b = 1; b <= nb; ++b) {
    if (lecblcf(items, &b, &one, data, ints.d, data, values.d, status) != 0) return refuse(1, *status);
    if (ints.count() == 0) continue;
    const int32_t code = int_at(data, ints.d, 1);
    if (values.count() == 0 && code != 105) continue;
    int32_t k = 0, f = 0;
    if (!kind_family(code, &k, &f)) return refuse(2, kMalformed);
    if (!set) {
      *kind = k, *family = f, set = true;
    } else if (f != *family) {
      return refuse(4, kMalformed);
    } else if (k != *kind) {
      return refuse(3, kMalformed);
    }
  }
  return 0;
}

std::vector<int32_t> kov::feat::ints_of(const OwnTable& t) {
  std::vector<int32_t> v(static_cast<std::size_t>(std::max(t.count(), 0)) + 1, 0);
  for (int32_t i = 1; i <= t.count(); ++i) v[static_cast<std::size_t>(i - 1)] = int_at(data, t.d, i);
  return v;
}

namespace {

// Journal faces of a list of face identifiers appended to a table of
// 4-byte integers (grown to twice what it needs when short); a face the
// library does not find counts as 0 and is dropped.
bool journal_faces(const OwnTable& list, void* base, int32_t* d, int32_t* status) {
  if (d[wt::kKind] == 0) d[wt::kKind] = wt::kIntegers;
  const int32_t need = d[wt::kCount] + list.count();
  if (d[wt::kCapacity] < need) {
    const int32_t extra = need;
    if (kov::is_true(sorall(base, d, &need, &extra, status))) return false;
  }
  const int32_t zero = 0;
  for (int32_t i = 1; i <= list.count(); ++i) {
    const int32_t id = int_at(data, list.d, i);
    int32_t face = 0;
    if (istrfa(&zero, &id, &face, status) != 0) face = 0;
    *status = 0;
    if (face == 0) continue;
    set_int_at(base, d, ++d[wt::kCount], face > 0 ? face : -face);
  }
  return true;
}

}  // namespace

int32_t lecopdt(const double* items, const int32_t* journal, const int32_t* family, const int32_t* block,
                void* ebase, int32_t* edesc, void* t1base, int32_t* t1desc, void* t2base, int32_t* t2desc,
                void* t3base, int32_t* t3desc, int32_t* list_kind, int32_t* status) {
  *status = 0;
  *list_kind = 0;
  OwnTable edges(wt::kIntegers), faces1(wt::kIntegers), faces2(wt::kIntegers), faces3(wt::kIntegers),
      values(wt::kItems);
  auto refuse = [&](int32_t step, int32_t code) { return kov::fail(status, code, code + 1000 * step, "LECOPDT "); };
  struct Read {
    int32_t tag;
    OwnTable* table;
  };
  const Read reads[4] = {{2, &edges}, {4, &faces1}, {5, &faces2}, {7, &faces3}};
  for (int i = 0; i < 4; ++i) {
    if (lecblcf(items, block, &reads[i].tag, data, reads[i].table->d, data, values.d, status) != 0)
      return refuse(2 * i + 1, *status);
    if (reads[i].table->count() < 0) return refuse(2 * i + 2, kMalformed);
  }
  const std::vector<int32_t> ev = ints_of(edges), f1v = ints_of(faces1), f2v = ints_of(faces2);
  const int32_t* e = ev.data();
  const int32_t* f1 = f1v.data();
  const int32_t* f2 = f2v.data();
  const int32_t ne = edges.count(), n1 = faces1.count(), n2 = faces2.count();
  switch (*family) {
    case 1:
      if (ne == 0 && n1 > 0 && n2 > 0) {
        if (istffe(journal, f1, &n1, f2, &n2, ebase, edesc, status) != 0) return refuse(9, *status);
        *list_kind = 2;
      } else if (ne > 0) {
        const int32_t nf = std::max(n1, 0);
        if (istfre(journal, e, &ne, f1, &nf, ebase, edesc, status) != 0) return refuse(10, *status);
        *list_kind = 1;
      }
      break;
    case 2:
    case 3:
      if (!journal_faces(faces1, t1base, t1desc, status)) return refuse(11, *status);
      if (!journal_faces(faces2, t2base, t2desc, status)) return refuse(12, *status);
      if (*family == 3 && !journal_faces(faces3, t3base, t3desc, status)) return refuse(13, *status);
      break;
    case 4:
      if (ne > 0 && n1 > 0 && istfre(journal, e, &ne, f1, &n1, ebase, edesc, status) != 0)
        return refuse(14, *status);
      break;
    default:
      break;
  }
  return 0;
}
