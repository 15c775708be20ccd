// Frontier elements (type 253) as the erasure of evaluated elements asks
// for them: a point set erased, the curves of a curve set listed.
#include <cstdint>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"

namespace {

// Element k (from 1) of `bytes` bytes of a table whose index names its
// first element.
unsigned char* slot(void* base, const int32_t* d, int32_t k, int32_t bytes) {
  return static_cast<unsigned char*>(base) + static_cast<std::ptrdiff_t>(bytes) * (d[1] + k - 2);
}

// Room for n elements of that kind in the caller's table.
bool room(void* base, int32_t* d, int32_t kind, int32_t n) {
  d[0] = 0;
  d[1] = 1;
  d[2] = 0;
  d[3] = 0;
  d[4] = kind;
  if (n <= 0) return true;
  int32_t index = 0, handle = 0;
  if (altes(base, &kind, &n, &index, &handle) != 0) return false;
  d[0] = handle;
  d[1] = index;
  d[2] = n;
  return true;
}

}  // namespace

int32_t fr0eff(const int32_t* identifier, int32_t* status) {
  *status = 0;
  int32_t e = 0, st = 0;
  if (giucnz(identifier, &e, &st) != 0) return kov::fail(status, 27, 1, "FR0EFF  ");
  if (mbueff(&e, &st) != 0 || st != 0) return kov::fail(status, st != 0 ? st : 27, 2, "FR0EFF  ");
  return 0;
}

int32_t fr1geo(const int32_t* mode, const int32_t* identifier, void* base, int32_t* pairs, int32_t* synonyms,
               int32_t* further, int32_t* status) {
  (void)mode;
  *status = 0;
  int32_t e = 0, st = 0;
  if (giucnz(identifier, &e, &st) != 0) return kov::fail(status, 27, 1, "FR1GEO  ");
  int32_t n = 0;
  lecnpa(&e, &n);
  if (!room(base, pairs, 3, n) || !room(base, synonyms, 2, n) || !room(base, further, 2, 0)) {
    for (int32_t* d : {pairs, synonyms})
      if (d[0] != 0) detes(&d[0]);
    return kov::fail(status, 36, 2, "FR1GEO  ");
  }
  for (int32_t k = 1; k <= n; ++k) {
    int32_t son = 0, synonym = 0;
    lecpa2(&e, &k, &son);
    if (recsyn(&son, &synonym) != 0) synonym = 0;
    kov::store<int32_t>(slot(base, pairs, k, 8), 0, son);
    kov::store<int32_t>(slot(base, pairs, k, 8), 4, 0);
    kov::store<int32_t>(slot(base, synonyms, k, 4), 0, synonym);
  }
  pairs[3] = synonyms[3] = n;
  return 0;
}
