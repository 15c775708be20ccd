// The connected parts of a curve graph, in the parts table layout of the
// face parts.
#include <algorithm>
#include <numeric>
#include <vector>

#include "kov/fail.h"
#include "kovmaths_tables.h"
#include "kovtopology_meetings.h"

// Groups a graph's edges into connected parts by union-find over its vertices, then writes the
// edges' attribute values to a table on base: the number of parts, then each part's size and its
// values in ascending order. A call with seeds is refused.
int32_t tocxfb(const int32_t* graph, const int32_t*, const int32_t*, const int32_t* count, const int32_t* seeds_n,
               const int32_t*, int32_t*, int32_t* base, int32_t* d, int32_t* status) {
  *status = 0;
  if (*seeds_n > 0) return kov::fail(status, 3999, 1, "TOCXFB  ");
  int32_t nv = 0, ne = 0, st = 0;
  if (ygrsom(graph, &nv, &st) != 0 || ygrare(graph, &ne, &st) != 0) return kov::fail(status, st, 2, "TOCXFB  ");
  std::vector<int32_t> root(static_cast<std::size_t>(nv) + 1);
  std::iota(root.begin(), root.end(), 0);
  auto find = [&](int32_t v) {
    while (root[static_cast<std::size_t>(v)] != v) v = root[static_cast<std::size_t>(v)];
    return v;
  };
  std::vector<int32_t> a(static_cast<std::size_t>(ne) + 1), value(static_cast<std::size_t>(ne) + 1);
  for (int32_t e = 1; e <= ne; ++e) {
    int32_t v1 = 0, v2 = 0, attr = 0;
    const int32_t one = 1, two = 2;
    ygrsar(graph, &e, &one, &v1, &attr, &st);
    ygrsar(graph, &e, &two, &v2, &attr, &st);
    ygrata(graph, &e, &value[static_cast<std::size_t>(e)], &st);
    a[static_cast<std::size_t>(e)] = v1;
    const int32_t r1 = find(v1), r2 = find(v2);
    // The larger root goes under the smaller, so links only lead downwards, find ends, and a
    // part's root is its lowest vertex.
    if (r1 != r2) root[static_cast<std::size_t>(std::max(r1, r2))] = std::min(r1, r2);
  }
  // Parts keyed by their lowest vertex, the highest first.
  std::vector<std::vector<int32_t>> parts(static_cast<std::size_t>(nv) + 1);
  // This needs a second pass, since a later edge may have merged a root found earlier.
  for (int32_t e = 1; e <= ne; ++e)
    parts[static_cast<std::size_t>(find(a[static_cast<std::size_t>(e)]))].push_back(value[static_cast<std::size_t>(e)]);
  // A part has at least one edge, so ne edges need at most ne sizes, ne values and the leading
  // count.
  const int32_t room = 2 * std::max(*count, ne) + 1, zero = 0;
  if (sorall(base, d, &room, &zero, &st) != 0) return kov::fail(status, 36, 3, "TOCXFB  ");
  int32_t* t = base + d[1];
  int32_t at = 1, n = 0;
  for (int32_t v = nv; v >= 1; --v) {
    std::vector<int32_t>& p = parts[static_cast<std::size_t>(v)];
    if (p.empty()) continue;
    std::sort(p.begin(), p.end());
    t[at++] = static_cast<int32_t>(p.size());
    for (int32_t x : p) t[at++] = x;
    ++n;
  }
  t[0] = n;
  // Words used: edges 1-2, 3-4, 2-5 with values 30, 10, 20 give 2, 1, 10, 2, 20, 30, so 6.
  d[3] = at;
  return 0;
}
