// The rewriting of a sweep node's parameters after its centre curves moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovsolidtree.h"
#include "solidtree_fixture.h"

namespace {

class SweepUpdate : public kov::test::SolidTreeTest {
 protected:
  // A sweep node: profile parameters 1 and 2, a spine of one line, the
  // centre list and a profile of three lines (one contour each).
  int32_t sweep(const std::vector<int32_t>& centre) {
    std::vector<double> r(8, 0.0);
    auto word = [&](int u, int w, int v) {
      kov::store<int16_t>(r.data(), 8u * (u - 1) + 2u * (w - 1), static_cast<int16_t>(v));
    };
    kov::store<int32_t>(r.data(), 16u, 1);  // a centre list is there
    word(3, 3, 1);
    word(4, 1, 1);
    word(4, 2, 1);
    word(4, 3, 1);
    word(4, 4, static_cast<int>(centre.size()));
    word(6, 1, 1);
    word(6, 2, 3);
    const int32_t n = m_.element(255, 24, {kov::fx::Rec{14, r}});
    std::vector<int32_t> sons = {line(0), line(1), line(2)};
    sons.insert(sons.end(), centre.begin(), centre.end());
    for (int k = 0; k < 3; ++k) sons.push_back(line(10 + k));
    for (int32_t s : sons) add(n, s);
    return n;
  }
  int32_t line(int i) { return m_.line({0, 0, double(i)}, {1, 0, 0}, 0, 1); }
  static void add(int32_t node, int32_t son) {
    const int32_t one = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&node, &one, &code, &son, &first, &count, &st);
  }
  static std::vector<int32_t> parameters(int32_t node) {
    int32_t n = 0;
    lecnpa(&node, &n);
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= n; ++k) {
      int32_t p = 0;
      const int32_t zero = 0;
      lecpar(&node, &k, &p, &zero);
      out.push_back(p);
    }
    return out;
  }
  static std::vector<double> record(int32_t node) {
    const int32_t kind = 14;
    int32_t address = 0, length = 0;
    if (adres1(&node, &kind, &address, &length) != 0) return {};
    const double* w = data + (decale[8] + address - 1);
    return std::vector<double>(w, w + length);
  }
};

TEST_F(SweepUpdate, NodesLeftAsTheyWere) {
  // Without a composite centre curve nothing is done; a composite the
  // decode cannot take fails with the decode's status, the node unchanged
  // and no piece of the decode left; another node or a sweep without its
  // data record fails at the reading of the centre list.
  const int32_t plain = sweep({line(5), line(6)});
  const int32_t composite = sweep({line(5), m_.element(12)});
  const int32_t prism = m_.element(255, 4, {kov::fx::Rec{14, std::vector<double>(20, 0.0)}});
  const int32_t bare = m_.element(255, 24);
  struct Case {
    int32_t node;
    int32_t result, status;
  } cases[] = {{plain, 0, 0}, {composite, 1, -1}, {prism, 1, 27}, {bare, 1, 186}};
  for (const Case& c : cases) {
    const std::vector<int32_t> before = parameters(c.node);
    const std::vector<double> rec = record(c.node);
    const std::size_t elements = kov::cdb::table().size();
    int32_t status = -1;
    EXPECT_EQ(soswec(&c.node, &status), c.result) << c.node;
    if (c.status >= 0) EXPECT_EQ(status, c.status) << c.node;
    else EXPECT_NE(status, 0);
    EXPECT_EQ(parameters(c.node), before);
    EXPECT_EQ(record(c.node), rec);
    EXPECT_EQ(kov::cdb::table().size(), elements) << "no element left by the decode";
  }
}

}  // namespace
