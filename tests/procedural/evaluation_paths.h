// What the tests of point paths share: a path as the host reads it back,
// and a cube fixture that frees the stacks its tests make.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "evaluation_cube.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"

namespace kov::test {

// A point path as it reads back: its two stacks and its kind, and whether
// it is temporary.
struct PathRead {
  std::vector<int32_t> path, refs;
  int32_t kind = 0;
  bool temporary = false;
  bool operator==(const PathRead&) const = default;
};
inline void PrintTo(const PathRead& r, std::ostream* os) {
  *os << "path";
  for (int32_t v : r.path) *os << ' ' << v;
  *os << " refs";
  for (int32_t v : r.refs) *os << ' ' << v;
  *os << " kind " << r.kind << (r.temporary ? " temporary" : " permanent");
}
inline PathRead read_path(int32_t id) {
  PathRead r;
  int32_t ps = 0, rs = 0, st = 0, e = 0;
  const int32_t one = 1;
  EXPECT_EQ(solepa(&id, &one, &ps, &rs, &r.kind, &st), 0) << id;
  r.path = stack_values(ps);
  r.refs = stack_values(rs);
  if (ps != 0) finpil(&ps);
  if (rs != 0) finpil(&rs);
  EXPECT_EQ(giucnz(&id, &e, &st), 0);
  r.temporary = (leltem(&e) & 1) != 0;
  return r;
}

// A cube test with its solid and the identifiers of the solid and of the
// cube's node; the stacks made through stack() are freed after the test.
class PathTest : public CubeTest {
 protected:
  void TearDown() override {
    for (int32_t& s : stacks)
      if (s != 0) finpil(&s);
    CubeTest::TearDown();
  }
  // Takes `s` as the test's solid.
  void take_solid(int32_t s) {
    solid = s;
    sid = model.id(solid);
    nid = model.id(node);
  }
  // A stack the fixture frees.
  int32_t stack(std::initializer_list<int32_t> values) { return stacks.emplace_back(make_stack(values)); }
  int32_t solid = 0, sid = 0, nid = 0, status = 0;
  std::vector<int32_t> stacks;
};

}  // namespace kov::test
