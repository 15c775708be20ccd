// One topological operation of the topology library on a list of model
// elements: the operand table (faces, surfaces and planes made usable
// first for the operations that need it), the operation, the journal state
// it left dropped, and a check that something came out.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kov/outofmemory.h"
#include "features_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;

namespace {

constexpr int32_t kStaticOperands = 10, kNoRoom = 36, kBadIdentifier = 23, kNothingSplit = 343, kNothingMade = 6;
constexpr int32_t kPlane = 4, kSurface = 5, kFace = 6;
constexpr int kOptionBytes = 20;

// The operand table while it fits here (one call at a time).
int32_t g_operands[kStaticOperands];

// The operations that take faces, surfaces and planes only once they are
// made usable, and count all three of their result counts.
bool splits_surfaces(int32_t code) { return code == 9 || code == 4 || code == 8; }

// The option record the operation reads: the 16-bit values 1, 2 and 4 at
// bytes 0, 8 and 10 and the 32-bit value 1 at byte 16.
void prepare_options(unsigned char* options) {
  std::memset(options, 0, kOptionBytes);
  kov::store<int16_t>(options, 0, 1);
  kov::store<int16_t>(options, 8, 2);
  kov::store<int16_t>(options, 10, 4);
  kov::store<int32_t>(options, 16, 1);
}

}  // namespace

int32_t sweope(const int32_t* code, const int32_t* count, const int32_t* elements, const int32_t* word4,
               const int32_t* word5, void* base, int32_t* result, int32_t* status) try {
  *status = 0;
  result[0] = result[1] = result[2] = result[3] = 0;
  result[4] = wt::kIntegers;
  int32_t unused = 0;
  const int32_t read_code = 2;
  const bool declare = (swcrep(&read_code, &unused) & 1) != 0;
  OwnTable operands_table{wt::kIntegers};
  int32_t step = 0;

  // Exit on every path: the operand table is freed by its owner, the
  // journal closed; after a failure no result element survives.
  auto finish = [&]() {
    istdel();
    if (step == 0) return 0;
    for (int32_t k = 1; k <= result[wt::kCount]; ++k) {
      int32_t id = int_at(base, result, k), st = 0;
      if (id != 0) soxeff(&id, &st);
    }
    reset_table(result, wt::kIntegers);
    const int32_t diag = 1000 * step + *status;
    bftier(&diag, "SWEOPE  ", 8);
    return 1;
  };
  auto fail = [&](int32_t s, int32_t st) {
    step = s;
    *status = st;
    return finish();
  };

  const int32_t n = *count < 0 ? 0 : *count;
  int32_t* operands = g_operands;
  if (n > kStaticOperands) {
    const int32_t zero = 0;
    int32_t st = 0;
    if (sorall(data, operands_table.d, &n, &zero, &st) != 0) return fail(2, kNoRoom);
    operands = reinterpret_cast<int32_t*>(data) + operands_table.d[wt::kPosition];
  }
  if (n > 0) std::memcpy(operands, elements, sizeof(int32_t) * static_cast<std::size_t>(n));

  if (splits_surfaces(*code)) {
    for (int32_t k = 0; k < n; ++k) {
      int32_t element = 0, type = 0, subtype = 0, st = 0;
      if (giucnz(&elements[k], &element, &st) != 0) return fail(9, kBadIdentifier);
      lectyp(&element, &type, &subtype);
      if (type != kSurface && type != kPlane && type != kFace) continue;
      int32_t made = 0;
      if (spltrxf(&element, &made, &st) != 0 || st != 0) return fail(3, st);
      if (giurec(&made, &operands[k], &st) != 0) return fail(4, kBadIdentifier);
      if (!declare) continue;
      int32_t sons = 0;
      lectp0(&made, &sons);
      std::vector<int32_t> parameters(static_cast<std::size_t>(sons) + 1, 0);
      lectp1(&made, &sons, parameters.data());
      for (int32_t p = 0; p < sons; ++p) {
        int32_t id = 0;
        if (giurec(&parameters[static_cast<std::size_t>(p)], &id, &st) != 0) return fail(9, kBadIdentifier);
        std::printf(" SWEOPE CREATION DE %d A PARTIR DE %d\n", id, elements[k]);
        const int32_t zero = 0, six = 6, one = 1;
        if (istecu(&zero, &six, &elements[k], &one, &id, &one, &st) != 0 || st != 0) return fail(6, st);
      }
    }
  }

  unsigned char options[kOptionBytes];
  prepare_options(options);
  const int32_t one = 1;
  int32_t counts[3] = {0, 0, 0}, st = 0;
  if (iss000(operands, &one, &n, word5, &one, word4, code, options, base, result, counts, &st) != 0 || st != 0)
    return fail(7, st);
  if (purgetj(&st) != 0) return fail(1, kNoRoom);

  int32_t made = counts[0];
  if (splits_surfaces(*code)) {
    if (counts[0] < 1 && counts[1] < 1) return fail(10, kNothingSplit);
    made = counts[0] + counts[1] + counts[2];
  }
  result[wt::kCount] = made;
  if (made == 0) return fail(12, kNothingMade);
  return finish();
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "SWEOPE  ");
}
