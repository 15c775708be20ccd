// The references the sweep records, on the geometry library's own
// answers: a surface that bulges inside one patch is no reference plane,
// and a composite curve is decomposed into its components.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovsweepsurfaces.h"

namespace {

using kov::fx::Arc;

struct SweepReferences : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0});
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

TEST_F(SweepReferences, ASurfaceBulgingInsideItsPatchIsNoPlane) {
  // z = k (u (1 - u))^4 (v (1 - v))^4 over the unit square: flat at every
  // edge and corner, and its mean square far below the tolerance, so only
  // the search of the patch's interior critical points sees its top,
  // k / 65536. Above the tolerance the surface is no plane; below it is.
  const double tolerance = 1e-3;
  const double quartic[9] = {0, 0, 0, 0, 1, -4, 6, -4, 1};  // u^4 (1 - u)^4
  for (const double k : {80000.0 * tolerance, 40000.0 * tolerance}) {
    SCOPED_TRACE(k);
    kov::fx::Patch p{9, 9, std::vector<double>(81, 0.0), std::vector<double>(81, 0.0), std::vector<double>(81, 0.0)};
    p.x[1] = 1.0;
    p.y[9] = 1.0;
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 9; ++i) p.z[i + 9 * j] = k * quartic[i] * quartic[j];
    const std::vector<double> record = kov::fx::patchwork_record(1, 1, {p});
    const double frame[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0};
    int32_t flag = -1, exact = -1;
    ASSERT_EQ(surpln(record.data(), frame, &tolerance, &flag), 0);
    ASSERT_EQ(carpln(record.data() + 4, p.z.data(), &tolerance, &exact), 0);
    EXPECT_EQ(flag, k / 65536.0 >= tolerance ? 1 : 0);
    EXPECT_EQ(exact, k / 65536.0 >= tolerance ? 1 : 0);
  }
}

TEST_F(SweepReferences, LegendreCoefficientsOfPowerCoefficientsAndBack) {
  // On [0, 1] the constant 1 is sqrt(2) P0 and t = (1 + x) / 2 is
  // (P0 sqrt(2) + P1 sqrt(2/3)) / 2 in the orthonormal Legendre basis of
  // [-1, 1]; any polynomial of up to 16 coefficients comes back from the
  // Legendre basis as it was, read and written with strides.
  double c[2] = {1.0, 0.0}, l[2];
  const int32_t one = 1, two = 2;
  trileg(c, &one, l, &one, &two);
  EXPECT_NEAR(l[0], std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(l[1], 0.0, 1e-12);
  c[0] = 0.0, c[1] = 1.0;
  trileg(c, &one, l, &one, &two);
  EXPECT_NEAR(l[0], std::sqrt(2.0) / 2.0, 1e-12);
  EXPECT_NEAR(l[1], std::sqrt(2.0 / 3.0) / 2.0, 1e-12);
  for (const int32_t n : {1, 5, 16}) {
    std::vector<double> p(2 * 16, 0.0), q(2 * 16, -1.0), back(3 * 16, 0.0);
    for (int32_t k = 0; k < n; ++k) p[2 * k] = std::sin(1.0 + k) / (1.0 + k);
    const int32_t in = 2, out = 3;
    trileg(p.data(), &in, q.data(), &in, &n);
    legtri(back.data(), &out, q.data(), &in, &n);
    for (int32_t k = 0; k < n; ++k) EXPECT_NEAR(back[3 * k], p[2 * k], 1e-9) << n << " " << k;
  }
}

TEST_F(SweepReferences, ACompositeCurveIsDecomposedIntoItsComponents) {
  // Three segments on a composite's chain, the second reversed (its
  // orientation bit set): without a reference every component is a piece
  // of sense +1; taken the other way, the pieces come last first with
  // their orientations turned.
  std::vector<int32_t> parts;
  for (double y : {0.0, 1.0, 2.0})
    parts.push_back(m.curve(kov::fx::curve_record({Arc{{0.0, 1.0}, {y, 0.0}, {0.0, 0.0}}}),
                            kov::fx::range_record(1, 0.0, 1, 1.0)));
  double bits = 0.0;
  const uint32_t second = 1u << 14;
  std::memcpy(&bits, &second, sizeof second);
  const int32_t composite = m.element(12, 0, {kov::fx::Rec{2, {bits}}});
  m.chain(122, composite, {parts[0], parts[1], parts[2]});
  const int32_t id = m.id(composite), none = 0;
  for (const int32_t sense : {1, -1}) {
    SCOPED_TRACE(sense);
    int32_t table = 0, st = -1;
    ASSERT_EQ(bldecm(&none, &id, &sense, &table, &st), 0);
    ASSERT_EQ(st, 0);
    int32_t length = 0, offset = 0, capacity = 0;
    ASSERT_EQ(yuttab(&table, &length, &offset, &capacity, &st), 0);
    const int32_t* w = reinterpret_cast<int32_t*>(dynar) + offset;
    ASSERT_EQ(w[0], 3);
    EXPECT_EQ(w[2], sense);
    const std::vector<int32_t> orientation{w[4], w[5], w[6]};
    EXPECT_EQ(orientation, sense == 1 ? (std::vector<int32_t>{1, -1, 1}) : (std::vector<int32_t>{-1, 1, -1}));
    for (int j = 0; j < 3; ++j) {
      const int32_t from = sense == 1 ? j : 2 - j;
      EXPECT_EQ(w[7 + 2 * j], m.id(parts[static_cast<std::size_t>(from)])) << j;
      EXPECT_EQ(w[13 + j], 1) << j;
    }
    EXPECT_EQ(yutend(&table, &st), 0);
  }
}

TEST_F(SweepReferences, EveryComponentOfACurveNeedsALinkOnTheReference) {
  // A composite (type 12, or a wire of type 3) of n segments whose
  // components each carry a link (chain 124) whose support is the
  // reference, save the one named: the curve lies on the reference only
  // when every component does, however many there are; a curve of no chain
  // is its own component.
  const int32_t reference = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    int32_t type;
    int n, unlinked;  // unlinked: 0-based component without a link, -1 none
    int32_t answer;
  };
  for (const Case c : {Case{12, 3, -1, 0}, Case{12, 3, 1, 1}, Case{12, 70, -1, 0}, Case{3, 70, -1, 0},
                       Case{3, 70, 69, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.type << " " << c.n << " " << c.unlinked);
    std::vector<int32_t> parts, links;
    const int32_t composite = m.element(c.type, 0);
    for (int j = 0; j < c.n; ++j) {
      parts.push_back(m.curve(kov::fx::curve_record({Arc{{0.0, 1.0}, {double(j), 0.0}, {0.0, 0.0}}}),
                              kov::fx::range_record(1, 0.0, 1, 1.0)));
      m.chain(122, composite, {parts.back()});
      if (j == c.unlinked) continue;
      links.push_back(m.element(247, 0));
      m.chain(124, parts.back(), {links.back()});
      ASSERT_TRUE(kov::cdb::set_reference(links.back(), reference));
    }
    std::vector<int32_t> components(static_cast<size_t>(c.n), 0), found(static_cast<size_t>(c.n), 0);
    int32_t count = -1;
    EXPECT_EQ(rarccv(&composite, &reference, &count, components.data(), found.data()), c.answer);
    if (c.answer == 0) {
      EXPECT_EQ(count, c.n);
      EXPECT_EQ(components, parts);
      EXPECT_EQ(found, links);
    }
  }
  // A single curve with its own link, and one without.
  const int32_t single = m.element(247, 0), link = m.element(247, 0), bare = m.element(247, 0);
  m.chain(124, single, {link});
  ASSERT_TRUE(kov::cdb::set_reference(link, reference));
  int32_t count = -1, component = 0, found = 0;
  EXPECT_EQ(rarccv(&single, &reference, &count, &component, &found), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(component, single);
  EXPECT_EQ(found, link);
  EXPECT_EQ(rarccv(&bare, &reference, &count, &component, &found), 1);
}

}  // namespace
