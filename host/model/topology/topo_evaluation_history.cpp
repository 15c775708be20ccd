// The faces around faces of a sub-volume, for the history routines of
// the solid evaluation.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

int32_t ytfafs(const int32_t* sub_volume, const int32_t* count, const int32_t* faces, int32_t* desc,
               int32_t* status) {
  *status = 0;
  int32_t sub = 0, st = 0;
  if (giucnz(sub_volume, &sub, &st) != 0) return kov::fail(status, 27, 1, "YTFAFS  ");
  auto sons_of = [](int32_t e) {
    int32_t n = 0;
    lectp0(&e, &n);
    std::vector<int32_t> v(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
    if (n > 0) lectp1(&e, &n, v.data());
    v.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return v;
  };
  std::vector<int32_t> listed;
  for (int32_t k = 0; k < *count; ++k) {
    int32_t f = 0;
    if (giucnz(&faces[k], &f, &st) != 0) return kov::fail(status, 27, 2, "YTFAFS  ");
    listed.push_back(f);
  }
  // A face of the sub-volume is around the listed ones when it shares an
  // edge with one of them and is not listed itself.
  std::vector<int32_t> around;
  for (int32_t other : sons_of(sub)) {
    if (std::find(listed.begin(), listed.end(), other) != listed.end()) continue;
    const std::vector<int32_t> edges = sons_of(other);
    const bool touches = std::any_of(listed.begin(), listed.end(), [&](int32_t f) {
      const std::vector<int32_t> own = sons_of(f);
      return std::any_of(own.begin(), own.end(),
                         [&](int32_t e) { return std::find(edges.begin(), edges.end(), e) != edges.end(); });
    });
    int32_t id = 0;
    if (touches && giurec(&other, &id, &st) == 0) around.push_back(id);
  }
  const int32_t kind = 2;
  int32_t room = around.empty() ? 1 : static_cast<int32_t>(around.size()), index = 0;
  desc[0] = 0;
  if (altes(data, &kind, &room, &index, &desc[0]) != 0) return kov::fail(status, 36, 3, "YTFAFS  ");
  int32_t* first = kov::legacy_elem(reinterpret_cast<int32_t*>(data), index);
  for (std::size_t k = 0; k < around.size(); ++k) first[k] = around[k];
  desc[1] = index;
  desc[2] = room;
  desc[3] = static_cast<int32_t>(around.size());
  desc[4] = kind;
  return 0;
}
