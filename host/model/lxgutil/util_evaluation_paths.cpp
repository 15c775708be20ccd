// Point paths as the loop paths of the solid evaluation ask for them: the
// paths of one kind that hold an element, a path's two stacks read back,
// and the whole-solid paths (kind -255) of a list of path stacks.
#include <cstdint>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "path_stacks.h"

namespace {

using kov::lxg::stack_words;

// Element k (from 1) of a 4-byte table whose index names its first element.
int32_t* entry(void* base, const int32_t* d, int32_t k) {
  return static_cast<int32_t*>(base) + (static_cast<std::ptrdiff_t>(d[1]) + k - 2);
}

}  // namespace

int32_t recptt(const int32_t* identifier, const int32_t* kind, int32_t* list, int32_t* status) {
  *status = 0;
  *list = 0;
  int32_t all = 0, st = 0;
  if (recpth(identifier, &all, &st) != 0) return kov::fail(status, st, 1, "RECPTT  ");
  if (all == 0) return 0;
  std::vector<int32_t> paths;
  const bool read = stack_words(all, &paths);
  finpil(&all);
  if (!read) return kov::fail(status, 36, 2, "RECPTT  ");
  for (int32_t p : paths) {
    int32_t k = 0;
    if (lecptt(&p, &k, &st) != 0 || k != *kind) continue;
    int32_t position = 0;
    const int32_t four = 4;
    if ((*list == 0 && inipil(&four, list) != 0) || empile(list, &p, &position) != 0) {
      if (*list != 0) finpil(list);
      *list = 0;
      return kov::fail(status, 36, 3, "RECPTT  ");
    }
  }
  return 0;
}

int32_t lecpth(const int32_t* path, int32_t* entries, int32_t* references, int32_t* length, int32_t* status) {
  *length = 0;
  const int32_t mode = 1;
  int32_t kind = 0;
  if (solepa(path, &mode, entries, references, &kind, status) != 0) return 1;
  *length = 4;
  return 0;
}

int32_t sopafc(const int32_t* solid, void* base, const int32_t* desc, const int32_t* first_flag,
               const int32_t* second_flag, void* obase, int32_t* odesc, int32_t* status) {
  (void)second_flag;
  *status = 0;
  const char* tag = "SOPAFC  ";
  int32_t sid = 0, st = 0;
  if (giurec(solid, &sid, &st) != 0) return kov::fail(status, 27, 1, tag);
  const int32_t n = desc[3];
  if (n <= 0) return 0;
  if (odesc[2] < odesc[3] + n) {
    // A work table for the list; entries held in the caller's own area
    // move into it.
    std::vector<int32_t> held;
    if (odesc[0] == 0)
      for (int32_t k = 1; k <= odesc[3]; ++k) held.push_back(*entry(obase, odesc, k));
    const int32_t four = 2, need = odesc[3] + n;
    int32_t index = odesc[1], handle = odesc[0];
    if (altes(obase, &four, &need, &index, &handle) != 0) return kov::fail(status, 36, 2, tag);
    odesc[0] = handle;
    odesc[1] = index;
    odesc[2] = need;
    odesc[4] = 2;
    for (std::size_t k = 0; k < held.size(); ++k) *entry(obase, odesc, static_cast<int32_t>(k) + 1) = held[k];
  }
  const int32_t kind = -255, zero = 0;
  const bool temporary = (*first_flag & 1) != 0;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t a = *entry(base, desc, k);
    std::vector<int32_t> path;
    if (!stack_words(a, &path) || path.empty()) return kov::fail(status, 344, 3, tag);
    if (path.front() != sid) return kov::fail(status, 27, 4, tag);
    int32_t made = 0, none = 0;
    const int32_t failed = temporary ? dftpth(&a, &none, &zero, &kind, &zero, &made, &st)
                                     : defpth(&a, &none, &zero, &kind, &zero, &zero, "PRM", &made, &st, 3);
    if (failed != 0 || st != 0) return kov::fail(status, st != 0 ? st : 27, 5, tag);
    *entry(obase, odesc, ++odesc[3]) = made;
  }
  return 0;
}
