// Volume elements made from groups of faces with their senses, and the
// reader of the switched description record of solid nodes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// Packs groups of faces and their senses into one work record and creates a volume element from
// it; separately, searches a node's switched record for a named entry. Both creation entry points
// share one body and differ only in passing a leading value or using 0. Creation returns 0 even on
// failure, so its callers must look at the status. The reader gives a missing record and a missing
// name different statuses, and the solid node test depends on that difference.
constexpr int32_t kSwitchedRecordBase = 14383;

int32_t make_volume(const int32_t* x, const int32_t* v, const char* flag, const int32_t* n, const int32_t* sizes,
                    const int32_t* faces, const int32_t* senses, int32_t* result, int32_t* status) {
  constexpr const char* kName = " CREVEL ";
  *status = 0;
  *result = 0;
  if (*n < 1) return fail_step(status, 89, 4, kName), 0;
  int32_t f = 0;
  for (int32_t g = 0; g < *n; ++g) {
    if (sizes[g] < 0) return fail_step(status, 89, 4, kName), 0;
    f += sizes[g];
  }
  // The head is 7 words plus the int32 face numbers, two to a word. The tail is n + 1 int16 values
  // in n / 4 + 1 words, then one sense byte a face. Groups of 3 and 2 faces give f = 5, h = 10, r
  // = 2, so 12 words.
  const int32_t h = (f + 1) / 2 + 7;
  const int32_t r = (f + 7) / 8 + *n / 4 + 1;
  const int32_t words = h + r;
  const int32_t type8 = 3, type4 = 2;
  int32_t handle = 0, index = 0, zhandle = 0, zindex = 0;
  if (altes(dynar, &type8, &words, &index, &handle) != 0) return fail_step(status, 36, 5, kName), 0;
  // All groups may be empty, so one zero is requested even when f is 0.
  const int32_t zero_count = std::max(f, 1);
  if (altes(dynar, &type4, &zero_count, &zindex, &zhandle) != 0) {
    detes(&handle);
    return fail_step(status, 36, 6, kName), 0;
  }
  // Once both blocks exist, every exit goes through here so that both handles reach detes; step 0
  // is success.
  auto leave = [&](int32_t code, int32_t step) {
    detes(&zhandle);
    detes(&handle);
    if (step == 0) return 0;
    return fail_step(status, code, step, kName), 0;
  };
  double* record = reinterpret_cast<double*>(element_at(dynar, index, 1, 8));
  std::memset(record, 0, 8u * static_cast<std::size_t>(words));
  int32_t* zeros = kov::solidtree::word_at(dynar, zindex, 1);
  std::memset(zeros, 0, 4u * static_cast<std::size_t>(zero_count));
  set_half(record, 1, 2, 1);
  set_half(record, 6, 1, h - 5);
  set_half(record, 6, 2, f);
  kov::store<int32_t>(record, 8u * 5 + 4, *v);
  for (int32_t k = 1; k <= f; ++k) kov::store<int32_t>(record, 8u * 7 + 4u * static_cast<unsigned>(k - 1), k);
  double* tail = record + h;
  set_half(tail, 1, 1, *n);
  for (int32_t g = 0; g < *n; ++g) kov::store<int16_t>(tail, 2u * static_cast<unsigned>(g + 1), static_cast<int16_t>(sizes[g]));
  unsigned char* sense_bytes = reinterpret_cast<unsigned char*>(record + (h + 1 + *n / 4));
  for (int32_t k = 0; k < f; ++k) sense_bytes[k] = senses[k] == 1 ? 0xFF : 0;
  const int32_t a = x ? *x : 0;
  const int32_t b = static_cast<unsigned char>(flag[0]);
  if (defvel(&a, &b, record, &h, tail, &r, faces, zeros, &f, result, status) == 1 || *status != 0) {
    *result = 0;
    return leave(*status == 0 ? 27 : *status, 1);
  }
  if (volnfa(&f, faces, record + 2, status) != 0 || *status != 0) return leave(*status, 2);
  const int32_t k2 = 2, no = 0;
  int32_t answer = 0;
  if (moddes(result, &k2, &h, record, &no, &answer, status) == 1) return leave(*status, 3);
  return leave(0, 0);
}

// Blank-padded comparison of two names of up to 80 characters.
bool same_name(const char* a, int32_t la, const char* b, int32_t lb) {
  char x[80], y[80];
  std::memset(x, ' ', sizeof x);
  std::memset(y, ' ', sizeof y);
  std::memcpy(x, a, static_cast<std::size_t>(std::clamp(la, 0, 80)));
  std::memcpy(y, b, static_cast<std::size_t>(std::clamp(lb, 0, 80)));
  return std::memcmp(x, y, sizeof x) == 0;
}

}  // namespace

int32_t crevel(const int32_t* v, const char* flag, const int32_t* n, const int32_t* sizes, const int32_t* faces,
               const int32_t* senses, int32_t* result, int32_t* status, int32_t flag_len) {
  (void)flag_len;
  return make_volume(nullptr, v, flag, n, sizes, faces, senses, result, status);
}

int32_t crevel2(const int32_t* x, const int32_t* v, const char* flag, const int32_t* n, const int32_t* sizes,
                const int32_t* faces, const int32_t* senses, int32_t* result, int32_t* status, int32_t flag_len) {
  (void)flag_len;
  return make_volume(x, v, flag, n, sizes, faces, senses, result, status);
}

// Returns 0 with status 0 on a match, 0 with status 1 when the switch is off, the node is not
// resolved or it has no such record, and 1 with status 2 when no entry matches. With status 2 the
// address and length still describe the record; a and b are written only on a match.
int32_t ckmread(const char* name, const int32_t* name_length, const int32_t* k, const int32_t* id, int32_t* address,
                int32_t* length, int32_t* position, int32_t* a, int32_t* b, int32_t* status, int32_t name_len) {
  (void)name_len;
  *status = 0;
  *address = *length = *position = 0;
  int32_t on = 0, st = 0;
  if (gmalog("KOV_SDM_MDL_FR7 ", &on, &st, 16) != 0 || st != 0) {
    int32_t code = 600;
    abend(&code);
    return 0;
  }
  int32_t element = 0;
  const int32_t kind = kSwitchedRecordBase + *k;
  if ((on & 1) == 0 || giucnz(id, &element, &st) != 0 || adres1(&element, &kind, address, length) != 0) {
    *address = *length = 0;
    *status = 1;
    return 0;
  }
  const double* r = record_at(*address);
  const int32_t entries = half(r, 1, 1);
  int32_t p = 2;
  for (int32_t e = 0; e < entries; ++e) {
    if (p + 1 > *length) break;
    const double* w = r + (p - 1);
    const int32_t stored = kov::load<int16_t>(w, 8u + 6u);
    // The name starts two words into the entry and the data follows on the next whole word. With p
    // = 2, a 5-character name fills word 4 and puts the data at word 5; 9 characters put it at
    // word 6.
    const int32_t data_word = p + 3 + (stored - 1) / 8;
    const int32_t name_words = (std::max(stored, 0) + 7) / 8;
    if (stored == *name_length && stored >= 0 && stored <= 80 && p + 1 + name_words <= *length &&
        same_name(reinterpret_cast<const char*>(w + 2), stored, name, *name_length)) {
      *position = iaddr(r + (data_word - 1));
      *a = kov::load<int16_t>(w, 0);
      *b = kov::load<int16_t>(w, 2);
      return 0;
    }
    const int32_t distance = kov::load<int32_t>(w, 4);
    // A distance below 1 would repeat this entry or step backwards, so the scan ends.
    if (distance < 1) break;
    p += distance;
  }
  *status = 2;
  return 1;
}

// Asks for the name BIDON only to learn whether record 14384 is there: status 2, a record without
// that name, also answers true. With the switch off the answer is false and the return 0, while a
// wrong node type returns 1.
int32_t solext(const int32_t* node_id, int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = kov::kFalse;
  int32_t node = 0;
  if (giucnz(node_id, &node, status) != 0) return 1;
  int32_t type = 0, subtype = 0;
  lectyp(&node, &type, &subtype);
  if (type != kSolidNode) return *status = 27, 1;
  const int32_t five = 5, one = 1;
  int32_t address = 0, length = 0, position = 0, a = 0, b = 0, st = 0;
  ckmread("BIDON", &five, &one, node_id, &address, &length, &position, &a, &b, &st, 5);
  *answer = st != 1 ? kov::kTrue : kov::kFalse;
  return 0;
}
