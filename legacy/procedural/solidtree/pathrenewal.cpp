// Renewal of the point paths of a polyhedral solid after some of its
// elements were copied or moved: the paths through those elements (or all
// of them) get a new version, so that they are computed again.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "tablewords.h"

namespace {

// Gives back the stacks it holds when it goes.
struct Stack {
  int32_t handle = 0;
  ~Stack() { release(); }
  void release() {
    // Clearing the handle after finpil lets the destructor run after an explicit release without
    // giving the stack back twice.
    if (handle != 0) finpil(&handle);
    handle = 0;
  }
  int32_t count() const {
    int32_t length = 0, n = 0;
    // A zero handle or a stack that infpil cannot read counts as empty; sopauw then ends with
    // status 0 and no path renewed.
    if (handle == 0 || infpil(&handle, &length, &n) != 0) return 0;
    return n;
  }
};

}  // namespace

// The return value is 0 on failure too, so callers must read status. Nothing is rolled back: a
// failure at a later path leaves the solid and the paths before it already renewed.
int32_t sopauw(const int32_t* solid, const int32_t* list, const int32_t* count, int32_t* status) {
  constexpr const char* kName = "SOPAUW ;";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    kov::solidtree::fail_at(status, code, step, kName);
    return 0;
  };
  int32_t id = 0, st = 0, versions[2] = {0, 0};
  const int32_t zero = 0;
  if (giurec(solid, &id, &st) != 0) return fail(27, 1);
  inuver(solid, versions);
  numflg(solid, &zero);
  Stack paths;
  if (recpth(&id, &paths.handle, &st) != 0) return fail(27, 2);
  const int32_t n = paths.count();
  if (n == 0) return 0;
  std::vector<int32_t> listed;
  // The whole list is converted before the first path is touched, so a bad entry stops the work
  // with no path renewed. A count of 0 or less lists nothing and selects every path below.
  for (int32_t k = 0; k < std::max(*count, 0); ++k) {
    int32_t element_id = 0;
    if (giurec(&list[k], &element_id, &st) != 0) return fail(27, 4);
    listed.push_back(element_id);
  }
  auto renew = [&](int32_t path_id) {
    int32_t path = 0, pair[2] = {0, 0};
    if (giucnz(&path_id, &path, &st) != 0) return false;
    inuver(&path, pair);
    numflg(&path, &zero);
    const int32_t kind = 2;
    supdst(&path, &kind);
    return true;
  };
  for (int32_t position = 1; position <= n; ++position) {
    int32_t path_id = 0;
    if (lecpil(&paths.handle, &position, &path_id) != 0) return fail(344, 5);
    if (*count <= 0) {
      int32_t path = 0;
      if (giucnz(&path_id, &path, &st) != 0) return fail(27, 6);
      if (!renew(path_id)) return fail(27, 9);
      continue;
    }
    Stack elements, references;
    int32_t kind = 0;
    if (solepa(&path_id, &zero, &elements.handle, &references.handle, &kind, &st) != 0) return fail(27, 7);
    // Paths of these two kinds are renewed whatever their elements; for the others the search
    // stops at the first listed element.
    bool through = kind == -6 || kind == -249;
    const int32_t m = elements.count();
    for (int32_t p = 1; p <= m && !through; ++p) {
      int32_t element_id = 0;
      if (lecpil(&elements.handle, &p, &element_id) != 0) return fail(344, 8);
      through = std::find(listed.begin(), listed.end(), element_id) != listed.end();
    }
    elements.release();
    references.release();
    if (through && !renew(path_id)) return fail(27, 9);
  }
  return 0;
}
