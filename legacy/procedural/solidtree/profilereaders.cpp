// Small readers of a solid node's data record: the contour counts of the
// profile nodes, the group count, the items of real and sons, the leading
// sons of a sweep, the k-th construction son and the transformation items.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr const char* kSoclp1 = "SOCLP1  ";
constexpr const char* kSocle1 = "SOCLE1 ";
constexpr const char* kSoclep = "SOCLEP ";
constexpr const char* kSoclpl = "SOCLPL ;";
constexpr const char* kSoclpa = "SOCLPA  ";
constexpr const char* kSocltr = "SOCLTR ;";

constexpr int32_t kKindSweep = 24;

using kov::solidtree::fail_at;

// The profile kinds: the word of their contour counts and of their plane
// (0: none).
struct ProfileRow {
  int32_t kind, counts_word, plane_word;
};
constexpr ProfileRow kProfiles[] = {{4, 19, 15}, {6, 11, 7}, {8, 5, 0}, {10, 16, 12}, {24, 7, 0}};

// The 16-bit value at half offset h (from 0) of a record.
int32_t flat_half(const double* record, int32_t h) { return kov::load<int16_t>(record, 2u * static_cast<unsigned>(h)); }

// The data record of a node: 1 when it has none.
int32_t data_record(const int32_t* node, const double** record, int32_t* words) {
  *record = kov::solidtree::node_data_record(node, words);
  return *record == nullptr ? 1 : 0;
}

// One body for soclp1 (counts = null) and soclto (only the counts). The
// status is not cleared on entry.
int32_t profile(const int32_t* node, int32_t* total, double* plane, int8_t* has, int32_t* contours, int32_t* counts,
                int32_t* status) {
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  const ProfileRow* row = nullptr;
  for (const ProfileRow& r : kProfiles)
    if (type == kSolidNode && r.kind == kind) row = &r;
  if (row == nullptr) return fail_step(status, 27, 1, kSoclp1);
  const double* record = nullptr;
  int32_t words = 0;
  if (data_record(node, &record, &words) == 1) return fail_step(status, 186, 2, kSoclp1);
  // The counts (and the plane) must lie inside the record.
  if (row->counts_word > words || (row->plane_word != 0 && row->plane_word + 3 > words))
    return fail_step(status, 186, 2, kSoclp1);
  const int32_t first = 4 * (row->counts_word - 1);
  const int32_t c = flat_half(record, first);
  if (c < 0 || first + c >= 4 * words) return fail_step(status, 186, 2, kSoclp1);
  if (counts != nullptr) {
    for (int32_t i = 1; i <= c; ++i) counts[i - 1] = flat_half(record, first + i);
    return 0;
  }
  if (kind == kKindSweep) {
    int32_t sum = 0;
    for (int32_t i = 1; i <= c; ++i) sum += flat_half(record, first + i);
    *total = sum;
  } else {
    lectp0(node, total);
  }
  if (c > 0) *contours = c;
  *has = c > 0 ? 1 : 0;
  if (row->plane_word != 0) std::memcpy(plane, record + (row->plane_word - 1), 4 * sizeof(double));
  return 0;
}

// The persistent identifier of the node's son number `son`; 1 when it has
// no such son or it has no identifier.
int32_t son_identifier(const int32_t* node, int32_t son, int32_t* id) {
  int32_t element = 0, st = 0;
  if (lecpa2(node, &son, &element) == 1) return 1;
  return giurec(&element, id, &st);
}

}  // namespace

int32_t soclp1(const int32_t* node, int32_t* total, double* plane, int8_t* has, int32_t* contours, int32_t* status) {
  *contours = 0;
  return profile(node, total, plane, has, contours, nullptr, status);
}

int32_t soclto(const int32_t* node, int32_t* counts, int32_t* status) {
  int32_t total = 0, contours = 0;
  double plane[4];
  int8_t has = 0;
  return profile(node, &total, plane, &has, &contours, counts, status);
}

int32_t socle1(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  const double* record = nullptr;
  int32_t words = 0;
  if (data_record(node, &record, &words) == 1 || words < 3) return fail_at(status, 202, 1, kSocle1);
  *count = half(record, 3, 2);
  return 0;
}

int32_t soclep(const int32_t* node, const int32_t* expected, int32_t* first_half, double* reals, int32_t* stacks,
               int32_t* status) {
  *status = 0;
  *first_half = 0;
  const int32_t n = *expected > 0 ? *expected : 0;
  for (int32_t i = 0; i < n; ++i) {
    reals[i] = 0.0;
    stacks[i] = 0;
  }
  // A failure gives back the stacks made so far: the outputs stay cleared.
  auto fail = [&](int32_t code, int32_t step) {
    for (int32_t i = 0; i < n; ++i) {
      if (stacks[i] != 0) finpil(&stacks[i]);
      stacks[i] = 0;
      reals[i] = 0.0;
    }
    *first_half = 0;
    return fail_at(status, code, step, kSoclep);
  };
  const double* record = nullptr;
  int32_t words = 0;
  if (data_record(node, &record, &words) == 1 || words < 3) return fail(202, 1);
  if (half(record, 3, 2) != *expected) return fail(27, 6);
  const int32_t word3 = half(record, 3, 1);
  int32_t w = 4;
  for (int32_t i = 0; i < n; ++i) {
    if (w + 1 > words) return fail(27, 6);
    const int32_t length = half(record, w, 1), sons = half(record, w, 4);
    // The item (its real and its son numbers) must lie inside the record.
    if (sons < 0 || length < 2 + (sons + 1) / 2 || w + length - 1 > words) return fail(27, 6);
    reals[i] = record[w];
    if (sons == 0) return fail(469, 2);
    const int32_t four = 4;
    if (inipil(&four, &stacks[i]) != 0) return fail(36, 3);
    for (int32_t s = 0; s < sons; ++s) {
      const int32_t number = kov::load<int32_t>(record, 8u * static_cast<unsigned>(w + 1) + 4u * static_cast<unsigned>(s));
      int32_t id = 0, position = 0;
      if (son_identifier(node, number, &id) != 0) return fail(27, 4);
      if (empile(&stacks[i], &id, &position) != 0) return fail(344, 5);
    }
    w += length;
  }
  *first_half = word3;
  return 0;
}

int32_t soclpl(const int32_t* node, int32_t* first, int32_t* second, double* reals, int32_t* integers,
               int32_t* status) {
  *status = 0;
  *first = *second = 0;
  reals[0] = reals[1] = 0.0;
  integers[0] = integers[1] = 0;
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (type != kSolidNode || kind != kKindSweep) {
    fail_step(status, 27, 1, kSoclpl);
    return 0;
  }
  const double* record = nullptr;
  int32_t words = 0;
  if (data_record(node, &record, &words) == 1) {
    fail_step(status, 186, 2, kSoclpl);
    return 0;
  }
  const int32_t one = 1, two = 2, word = 0;
  lecpar(node, &one, first, &word);
  lecpar(node, &two, second, &word);
  return 0;
}

int32_t soclpa(const int32_t* node, const int32_t* k, int32_t* son, int32_t* status) {
  *status = 0;
  *son = 0;
  int32_t cursor = 0, seen = 0;
  for (;;) {
    int32_t next = 0, code = 0, element = 0;
    if (lecpsu(node, &cursor, &next, &code, &element) != 0) return fail_step(status, 186, 1, kSoclpa);
    cursor = next;
    if (code != 0 && code != 8) continue;
    if (++seen == *k) {
      *son = element;
      return 0;
    }
  }
}

int32_t socltr(const int32_t* node, int32_t* sons, int32_t* integer, int32_t* last_code, int32_t* status) {
  *status = 0;
  *sons = *integer = *last_code = 0;
  auto fail = [&](int32_t step) {
    *sons = *last_code = 0;
    return kov::fail(status, 27, 27 + 10000 * step, kSocltr);
  };
  const double* record = nullptr;
  int32_t words = 0;
  if (data_record(node, &record, &words) == 1 || words < kTranWord) return fail(1);
  const int32_t n = half(record, kTranWord, kTranCountHalf);
  int32_t w = kTranFirstItemWord, counted = 0, code = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (w > words) return fail(2);
    code = half(record, w, kTranCodeHalf);
    if (code == 3) {
      w += 13;
    } else if (code == 1 || code == 2) {
      ++counted;
      ++w;
    } else {
      return fail(2);
    }
  }
  // A matrix item must lie inside the record.
  if (w - 1 > words) return fail(2);
  *sons = counted;
  *last_code = code;
  return 0;
}
