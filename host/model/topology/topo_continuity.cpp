// Topology call of the continuity check of face sets: the pieces into which
// a support surface splits where it is not continuous within a tolerance.
// A host computation: answered from the script (unscripted: 3999 with a
// trace).
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

int32_t surlis(const int32_t*, const int32_t*, const double*, void* base, int32_t* descriptor, int32_t* error) {
  *error = 0;
  Answer a;
  if (!next_answer("surlis", &a)) return kov::fail(error, kNotServed, 1, "SURLIS  ");
  if (a.result != 0 || a.status != 0) {
    *error = a.status;
    return a.result == 0 ? 1 : a.result;
  }
  const int32_t n = static_cast<int32_t>(a.integers.size()), extra = 0;
  int32_t st = 0;
  if (n > 0 && kov::is_true(sorall(base, descriptor, &n, &extra, &st))) return kov::fail_quietly(error, 36);
  // 8-byte elements from the descriptor's index word on (kept as index - 1).
  for (int32_t k = 0; k < n; ++k) {
    const double piece = a.integers[static_cast<std::size_t>(k)];
    std::memcpy(static_cast<unsigned char*>(base) + 8 * static_cast<std::ptrdiff_t>(descriptor[1] + k), &piece,
                sizeof piece);
  }
  descriptor[3] = n;
  return 0;
}
