// Import nodes and small per-kind node helpers: the evaluation of an import
// node through its reference lookup, the son counts of import and
// transformation nodes, and the completion of an offset node's data record
// after its generation.
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr int32_t kSkin = 13;
constexpr int32_t kOffsetDataWords = 5;
constexpr int32_t kOffsetCountWord = 3, kOffsetModeHalf = 3, kOffsetCountHalf = 4;

// The son count of a node as its count record gives it; a failure is traced
// as status + 1000 under the routine's name.
int32_t son_count(const int32_t* node, int32_t* count, int32_t* status, const char* name) {
  *status = 0;
  if (soclc2(node, count, status) != 0 || *status != 0) {
    const int32_t diag = *status + 1000;
    bftier(&diag, name, 8);
  }
  return 0;
}

}  // namespace

int32_t sonsim(const int32_t* node, int32_t* count, int32_t* status) {
  return son_count(node, count, status, "SONSIM  ");
}

int32_t sonstr(const int32_t* node, int32_t* count, int32_t* status) {
  son_count(node, count, status, "SONSTR  ");
  // A transformation node always stands for at least one son.
  if (*count == 0) *count = 1;
  return 0;
}

int32_t somdof(const int32_t* node, const int32_t* result, int32_t* status) {
  constexpr const char* kName = "SOMDOF; ";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_at(status, code, step, kName); };
  int32_t words = 0;
  const double* data_record = kov::solidtree::node_data_record(node, &words);
  if (data_record == nullptr) return fail(202, 1);
  if (words != kOffsetDataWords) return fail(202, 2);
  double copy[kOffsetDataWords];
  std::memcpy(copy, data_record, sizeof copy);
  int32_t address = 0, length = 0;
  if (adres1(result, &kPlacementRecord, &address, &length) != 0) return fail(202, 3);
  const int32_t faces = half(record_at(address), 1, 2);
  int32_t parameters = 0, profile = 0, st = 0;
  lecnpa(node, &parameters);
  if (parameters == 1) {
    const int32_t first = 1;
    if (soclpa(node, &first, &profile, &st) != 0 || st != 0) return fail(st, 5);
  } else {
    int32_t id = 0, answer = 0;
    if (giurec(node, &id, &st) != 0) return fail(st, 9);
    if (solext(&id, &answer, &st) != 0) return fail(st, 7);
    if (answer == kov::kFalse) return fail(90, 8);
    const int32_t mode = 3;
    if (sot245(&mode, node, &profile, &st) != 0 || st != 0) return fail(st, 6);
  }
  int32_t type = 0, subtype = 0;
  lectyp(&profile, &type, &subtype);
  int32_t count = faces - 2;
  if (type == kSkin) {
    int32_t profile_parameters = 0;
    lecnpa(&profile, &profile_parameters);
    count = faces - 2 * profile_parameters;
  }
  set_half(copy, kOffsetCountWord, kOffsetModeHalf, 2);
  set_half(copy, kOffsetCountWord, kOffsetCountHalf, count);
  const int32_t zero = 0;
  if (moddes(node, &kDataRecord, &kOffsetDataWords, copy, &zero, &address, &st) != 0 || st != 0)
    return fail(st, 4);
  return 0;
}

int32_t soevim(const int32_t* node_id, const int32_t* unused, const int32_t* result_id, int32_t* status) {
  (void)unused;
  constexpr const char* kName = "SOEVIM ;";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    kov::solidtree::fail_at(status, code, step, kName);
    return 0;
  };
  int32_t node = 0, result = 0, st = 0, answer = 0;
  if (giucnz(result_id, &result, &st) != 0 || giucnz(node_id, &node, &st) != 0) return fail(27, 1);
  if (solext(node_id, &answer, &st) != 0 || answer == kov::kFalse) return fail(27, 1);
  int32_t solid = 0, mode = 0, pair[2] = {0, 0}, date[2] = {0, 0};
  if (sol245(&node, &solid, &mode, pair, date, &st) != 0 || st != 0 || solid == 0) return fail(517, 4);
  // The reference lookup of this system finds no solid, so an imported
  // solid is never copied: a lookup that gave one is refused rather than
  // reported as evaluated.
  return fail(3999, 5);
}
