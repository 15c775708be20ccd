// Utilities the history layout of the solid node tree calls: the leaf
// count of a polyhedral solid's history and a record flag.
#include "kovlxgutil.h"

#include <vector>

#include "cdbtable.h"
#include "history_flags.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"

int32_t csglfc(const int32_t* solid, int32_t* count) {
  *count = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(solid, &type, &subtype) != 0 || (type != 16 && type != 17)) return 1;
  const int32_t kind = 11;
  int32_t address = 0, words = 0;
  if (adres1(solid, &kind, &address, &words) != 0 || words < 1) return 1;
  const double* r = kov::shw::record(address);
  // Halfword 1 the length (itself included), then the tokens; a leaf has
  // bit 15 clear.
  const int32_t length = kov::load<int16_t>(r, 0);
  if (length < 1 || length > 4 * words) return 1;
  for (int32_t t = 1; t < length; ++t)
    if ((kov::load<uint16_t>(r, 2u * static_cast<unsigned>(t)) & 0x8000u) == 0) ++*count;
  return 0;
}

int32_t csglcs(const int32_t* element, const int32_t* kind, int32_t* flag, int32_t* status) {
  *flag = 0;
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0) {
    *status = 27;
    return 1;
  }
  if (*kind == 12) {
    // Code 12: a polyhedral solid that holds its block (a son of type 253
    // or 254) can be projected as a solid.
    if (type != 17) return 0;
    int32_t count = 0;
    lectp0(element, &count);
    if (count < 1) return 0;
    std::vector<int32_t> sons(static_cast<std::size_t>(count));
    lectp1(element, &count, sons.data());
    for (int32_t s : sons) {
      int32_t t = 0, u = 0;
      if (lectyp(&s, &t, &u) == 0 && (t == 253 || t == 254)) {
        *flag = 1;
        break;
      }
    }
    return 0;
  }
  // A flag recorded by csgecs answers for itself; otherwise the element
  // has it when it has a record of that kind.
  if (kov::lxg::stored_history_flag(*element, *kind, flag)) return 0;
  int32_t address = 0, words = 0;
  *flag = adres1(element, kind, &address, &words) == 0 ? 1 : 0;
  return 0;
}

// The point paths of the host stand-in are type-36 elements whose sons are
// their path: those that hold the element among their sons depend on it.
int32_t recpth(const int32_t* identifier, int32_t* stack, int32_t* status) {
  *status = 0;
  *stack = 0;
  int32_t element = 0, st = 0;
  if (giucnz(identifier, &element, &st) == 1) {
    *status = 27;
    return 1;
  }
  std::vector<int32_t> paths;
  for (const auto& [number, e] : kov::cdb::table()) {
    if (!e.defined || e.type != 36) continue;
    for (const auto& link : e.sons)
      if (link.son == element) {
        int32_t id = 0;
        if (giurec(&number, &id, &st) == 0) paths.push_back(id);
        break;
      }
  }
  if (paths.empty()) return 0;
  const int32_t four = 4;
  if (inipil(&four, stack) != 0) {
    *status = 36;
    return 1;
  }
  for (int32_t id : paths) {
    int32_t position = 0;
    if (empile(stack, &id, &position) != 0) {
      finpil(stack);
      *status = 36;
      return 1;
    }
  }
  return 0;
}
