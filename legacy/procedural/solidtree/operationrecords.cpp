// Readers of the data records of the operation nodes whose definitions are
// lists of face or edge groups: a draft by group and by sub-group, the
// face list and groups of a shell, and the edge items of a chamfer. Son
// numbers become persistent identifiers handed over in the caller's tables
// or stacks.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr const char* kSocld2 = "SOCLD2 ";
constexpr const char* kSocld3 = "SOCLD3 ";
constexpr const char* kSoclsh = "SOCLSH ";
constexpr const char* kSoclcha = "SOCLCHA;";
constexpr int32_t kKindDraft = 28;

using kov::solidtree::fail_at;
const double* data_record(const int32_t* node, int32_t* words) { return kov::solidtree::node_data_record(node, words); }

// The identifier of son number `son` of the node; 1 when there is none.
int32_t son_id(const int32_t* node, int32_t son, int32_t* id, int32_t* status) {
  int32_t element = 0;
  if (lecpa2(node, &son, &element) == 1) return kov::fail_quietly(status, 27);
  return giurec(&element, id, status);
}

// The 32-bit integer k (from 1) from word w on.
int32_t int_from(const double* record, int32_t w, int32_t k) {
  return kov::load<int32_t>(record, 8u * static_cast<unsigned>(w - 1) + 4u * static_cast<unsigned>(k - 1));
}

// A draft group found in its record: its header word, the son of its
// first face, and its sub-groups' count.
struct DraftGroup {
  int32_t header = 0, first_son = 0, subgroups = 0;
};

// Walks the draft record to group `group`: 202 no record, 256 a group
// number out of range, 27 a list that leaves its record.
int32_t find_group(const double* record, int32_t words, int32_t group, DraftGroup* out, int32_t* step) {
  *step = 10;
  if (words < 3) return 27;
  const int32_t groups = half(record, 3, 2);
  if (group < 1 || group > groups) return 256;
  int32_t w = 5, son = half(record, 3, 1) + 1;
  for (int32_t g = 1;; ++g) {
    if (w + 4 > words) return 27;
    const int32_t length = half(record, w, 1), k = half(record, w + 4, 1);
    if (k < 0 || length < 5 + 2 * k || w + length - 1 > words) return 27;
    if (g == group) {
      *out = {w, son, k};
      return 0;
    }
    son += half(record, w, 2);
    int32_t s = w + 5;
    for (int32_t j = 0; j < k; ++j) {
      if (s + 1 > w + length - 1 || half(record, s, 1) < 2) return 27;
      son += half(record, s, 2);
      s += half(record, s, 1);
    }
    w += length;
  }
}

// The faces (consecutive sons from `first`) into a new table of 4-byte
// elements in the base array: 27 refused table, 469 a son beyond `limit`
// (0: not checked), or a failed identifier (step 4).
int32_t face_table(const int32_t* node, int32_t first, int32_t count, int32_t limit, void* base, int32_t* descriptor,
                   int32_t* status, int32_t* step) {
  descriptor[kDescCapacity] = descriptor[kDescCount] = count;
  if (count < 1) return 0;
  // Even one face gets a table of its own: the base array's first element
  // may be anyone's data.
  const int32_t four = 2;
  *step = 3;
  if (altes(base, &four, &count, &descriptor[kDescIndex], &descriptor[kDescHandle]) != 0) return 27;
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t son = first + k - 1;
    *step = 12;
    if (limit > 0 && son > limit) return 469;
    int32_t id = 0;
    *step = 4;
    if (son_id(node, son, &id, status) != 0) return *status;
    set_i4(base, descriptor[kDescIndex], k, id);
  }
  return 0;
}

void clear_descriptor(int32_t* descriptor) {
  if (descriptor[kDescHandle] != 0) detes(&descriptor[kDescHandle]);
  descriptor[kDescHandle] = 0;
  descriptor[kDescIndex] = 1;
  descriptor[kDescCapacity] = descriptor[kDescCount] = 0;
  descriptor[kDescKind] = 2;
}

// The draft node's record and son count: 27 another node, 202 no record.
const double* draft_record(const int32_t* node, int32_t* words, int32_t* sons, int32_t* code, int32_t* step) {
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  *step = 1;
  *code = 27;
  if (type != kSolidNode || kind != kKindDraft) return nullptr;
  lecnpa(node, sons);
  *step = 2;
  *code = 202;
  return data_record(node, words);
}

}  // namespace

int32_t socld2(const int32_t* node, const int32_t* group, int32_t* sense, double* direction, int32_t* reference,
               void* base, int32_t* descriptor, int32_t* subgroups, int32_t* status) {
  *status = 0;
  *sense = *reference = *subgroups = 0;
  direction[0] = direction[1] = direction[2] = 0.0;
  descriptor[kDescHandle] = 0;
  clear_descriptor(descriptor);
  int32_t words = 0, sons = 0, code = 0, step = 0;
  auto fail = [&](int32_t c, int32_t s) {
    clear_descriptor(descriptor);
    *sense = *reference = *subgroups = 0;
    direction[0] = direction[1] = direction[2] = 0.0;
    return fail_at(status, c, s, kSocld2);
  };
  const double* record = draft_record(node, &words, &sons, &code, &step);
  if (record == nullptr) return fail(code, step);
  DraftGroup g;
  if (const int32_t c = find_group(record, words, *group, &g, &step)) return fail(c, step);
  const int32_t w = g.header;
  const int32_t s = half(record, w, 3);
  if (s == 1 || s == -1) {
    const int32_t son = half(record, w, 4);
    if (son > sons) return fail(469, 11);
    int32_t st = 0;
    if (son_id(node, son, reference, &st) != 0) return fail(st, 4);
  }
  *sense = s;
  *subgroups = g.subgroups;
  std::memcpy(direction, record + w, 3 * sizeof(double));
  if (const int32_t c = face_table(node, g.first_son, half(record, w, 2), sons, base, descriptor, status, &step))
    return fail(c, step);
  return 0;
}

int32_t socld3(const int32_t* node, const int32_t* group, const int32_t* subgroup, int32_t* code, double* real,
               void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  *code = 0;
  *real = 0.0;
  descriptor[kDescHandle] = 0;
  clear_descriptor(descriptor);
  int32_t words = 0, sons = 0, c = 0, step = 0;
  auto fail = [&](int32_t f, int32_t s) {
    clear_descriptor(descriptor);
    *code = 0;
    *real = 0.0;
    return fail_at(status, f, s, kSocld3);
  };
  const double* record = draft_record(node, &words, &sons, &c, &step);
  if (record == nullptr) return fail(c, step);
  DraftGroup g;
  if (const int32_t f = find_group(record, words, *group, &g, &step)) return fail(f, step);
  if (*subgroup < 1 || *subgroup > g.subgroups) return fail(67, 11);
  int32_t son = g.first_son + half(record, g.header, 2), s = g.header + 5;
  for (int32_t j = 1; j < *subgroup; ++j) {
    if (s + 1 > words || half(record, s, 1) < 2) return fail(27, 10);
    son += half(record, s, 2);
    s += half(record, s, 1);
  }
  if (s + 1 > words) return fail(27, 10);
  *code = half(record, s, 3);
  *real = record[s];
  if (const int32_t f = face_table(node, son, half(record, s, 2), 0, base, descriptor, status, &step))
    return fail(f, step);
  return 0;
}

int32_t soclsh(const int32_t* node, int32_t* x, double* first, double* second, int32_t* y, int32_t* faces,
               int32_t* items, int32_t* item_sons, int32_t* status) {
  *status = 0;
  *x = *y = 0;
  *first = *second = 0.0;
  *faces = *items = *item_sons = 0;
  int32_t words = 0;
  const double* record = data_record(node, &words);
  if (record == nullptr || words < 6) return fail_at(status, 27, 1, kSoclsh);
  *y = half(record, 3, 1);
  const int32_t groups = half(record, 3, 2);
  *x = half(record, 3, 3);
  *first = record[3];
  *second = record[4];
  const int32_t length = half(record, 6, 1), f = half(record, 6, 2);
  // The face list and the groups must lie inside the record.
  if (f < 0 || groups < 0 || length < 1 + (f + 1) / 2 || 6 + (f + 1) / 2 > words)
    return fail_at(status, 27, 1, kSoclsh);
  const int32_t four = 4, item_bytes = 32;
  int32_t position = 0, st = 0;
  if (f > 0) {
    if (inipil(&four, faces) != 0) return fail_at(status, 36, 2, kSoclsh);
    for (int32_t k = 1; k <= f; ++k) {
      int32_t id = 0;
      if (son_id(node, int_from(record, 7, k), &id, &st) != 0) return fail_at(status, st, 3, kSoclsh);
      if (empile(faces, &id, &position) != 0) return fail_at(status, 36, 4, kSoclsh);
    }
  }
  if (groups > 0) {
    if (inipil(&item_bytes, items) != 0) return fail_at(status, 36, 5, kSoclsh);
    if (inipil(&four, item_sons) != 0) return fail_at(status, 36, 6, kSoclsh);
    int32_t w = 6 + length;
    for (int32_t g = 1; g <= groups; ++g) {
      if (w + 2 > words) return fail_at(status, 27, 1, kSoclsh);
      const int32_t glength = half(record, w, 1), s = half(record, w, 4);
      if (s < 0 || glength < 3 + (s + 1) / 2 || w + glength - 1 > words) return fail_at(status, 27, 1, kSoclsh);
      unsigned char item[32] = {};
      kov::store<int32_t>(item, 0, half(record, w, 2));
      kov::store<int32_t>(item, 4, half(record, w, 3));
      kov::store<double>(item, 8, std::trunc(record[w]));
      kov::store<double>(item, 16, std::trunc(record[w + 1]));
      kov::store<int32_t>(item, 24, s);
      if (empile(items, item, &position) != 0) return fail_at(status, 36, 7, kSoclsh);
      for (int32_t k = 1; k <= s; ++k) {
        int32_t id = 0;
        if (son_id(node, int_from(record, w + 3, k), &id, &st) != 0) return fail_at(status, st, 8, kSoclsh);
        if (empile(item_sons, &id, &position) != 0) return fail_at(status, 36, 9, kSoclsh);
      }
      w += glength;
    }
  }
  return 0;
}

int32_t soclcha(const int32_t* node, const int32_t* expected, int32_t* records, int32_t* status) {
  *status = 0;
  const int32_t n = *expected > 0 ? *expected : 0;
  std::memset(records, 0, 7 * sizeof(int32_t) * static_cast<size_t>(n));
  // Every failure is 27: the stacks made so far are freed.
  auto fail = [&]() {
    for (int32_t i = 0; i < n; ++i) {
      int32_t& handle = records[7 * i + 3];
      if (handle != 0) finpil(&handle);
    }
    std::memset(records, 0, 7 * sizeof(int32_t) * static_cast<size_t>(n));
    return fail_at(status, 27, 1, kSoclcha);
  };
  int32_t words = 0;
  const double* record = data_record(node, &words);
  if (record == nullptr || words < 3) return fail();
  const int32_t groups = int_from(record, 3, 2);
  // The item counts must add up to the expected count.
  int32_t w = 4, total = 0;
  for (int32_t g = 1; g <= groups; ++g) {
    if (w > words || half(record, w, 1) < 1) return fail();
    total += half(record, w, 2);
    w += half(record, w, 1);
  }
  if (total != n || groups < 0) return fail();
  w = 4;
  int32_t r = 0;
  const int32_t eight = 8;
  for (int32_t g = 1; g <= groups; ++g) {
    const int32_t count = half(record, w, 2);
    const int32_t kind = (kov::load<uint8_t>(record, 8u * static_cast<unsigned>(w - 1) + 7u) & 1u) != 0 ? 1 : 2;
    int32_t i = w + 1;
    for (int32_t k = 1; k <= count; ++k, ++r) {
      if (i + 4 > words) return fail();
      if (half(record, i, 2) != 1 || half(record, i, 3) != 1 || half(record, i + 2, 2) != 1) return fail();
      int32_t* out = records + 7 * r;
      out[0] = g;
      out[1] = half(record, i, 2);
      out[2] = half(record, i + 2, 1);
      int32_t st = 0;
      if (son_id(node, std::abs(int_from(record, i + 1, 1)), &out[4], &st) != 0) return fail();
      out[5] = k == 1 ? kind : 0;
      out[6] = half(record, i + 2, 3);
      int32_t position = 0;
      if (inipil(&eight, &out[3]) != 0) return fail();
      if (empile(&out[3], &record[i + 2], &position) != 0 || empile(&out[3], &record[i + 3], &position) != 0)
        return fail();
      if (half(record, i, 1) < 5) return fail();
      i += half(record, i, 1);
    }
    w += half(record, w, 1);
  }
  return 0;
}
