// The curves two lists of faces share (toarxg) and, for faces of an item
// set against other faces, those curves in chain order with their
// orientations (itmxfa). Each face's edges are its own curves on its
// support; the curve of a face of the second list names, on its chain 124,
// the edge it lies on and the curve of the first list's face along it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

// Two faces of four curves each that share one edge: A's third curve and
// B's second lie along it.
struct Pair {
  int32_t a = 0, b = 0, edge = 0, shared_a = 0, shared_b = 0;
};

Pair two_faces(kov::fx::Model& m) {
  Pair p;
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto curves = [&] {
    std::vector<int32_t> c;
    for (int k = 0; k < 4; ++k) {
      c.push_back(m.element(249));
      kov::cdb::set_support(c.back(), plane);
    }
    return c;
  };
  const std::vector<int32_t> ca = curves(), cb = curves();
  p.a = kov::fx::curve_face(m, ca, {1, 1, -1, 1});
  p.b = kov::fx::curve_face(m, cb, {1, 1, 1, 1});
  p.edge = m.geometry(m.line({1, 0, 0}, {0, 1, 0}, 0, 1));
  p.shared_a = ca[2];
  p.shared_b = cb[1];
  m.chain(124, p.shared_b, {p.edge, p.shared_a});
  return p;
}

std::vector<int32_t> record(const int32_t* d, int32_t k, int32_t w) {
  std::vector<int32_t> r(static_cast<std::size_t>(w));
  std::memcpy(r.data(), dynar + (static_cast<std::ptrdiff_t>(d[1]) + k - 1) * 4 * w, 4u * static_cast<std::size_t>(w));
  return r;
}

TEST(SharedCurves, TheSharedEdgeIsRecordedWithItsOrientationInTheFaceOfA) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const Pair p = two_faces(m);
  const int32_t ia = m.id(p.a), ib = m.id(p.b), one = 1, none = 0, four = 4;
  struct Case {
    const char* what;
    int32_t sense;  // A's sense entry
    int32_t orientation;
  };
  for (const Case& c : {Case{"A forward", 1, -1}, Case{"A reversed", 0, 1}}) {
    int32_t d[5] = {0, 0, 0, 0, 2}, status = -1;
    ASSERT_EQ(toarxg(&four, &ia, &one, &one, &c.sense, &one, &one, &one, &ib, &one, &one, &none, &none, &one, &one,
                     dynar, d, &status),
              0)
        << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(d[4], -16) << c.what;
    ASSERT_EQ(d[3], 1) << c.what;
    EXPECT_EQ(record(d, 1, 4), (std::vector<int32_t>{m.id(p.edge), ia, ib, c.orientation})) << c.what;
    // A table of records of another length is refused.
    const int32_t three = 3;
    kov::test::traces().clear();
    EXPECT_EQ(toarxg(&three, &ia, &one, &one, &c.sense, &one, &one, &one, &ib, &one, &one, &none, &none, &one, &one,
                     dynar, d, &status),
              1);
    EXPECT_EQ(status, 36);
    EXPECT_TRUE(kov::test::traced(11, "TOARXG;"));
    EXPECT_EQ(d[3], 1) << "the records stay";
    detes(&d[0]);
  }
  // Faces that share nothing give no record.
  int32_t d[5] = {0, 0, 0, 0, 2}, status = -1;
  const int32_t two = 2;
  ASSERT_EQ(toarxg(&two, &ib, &one, &one, &none, &none, &one, &one, &ia, &one, &one, &none, &none, &one, &one, dynar, d,
                   &status),
            0);
  EXPECT_EQ(d[3], 0) << "A's curves name no edge on their chain 124";
  detes(&d[0]);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

TEST(SharedCurves, TheCurvesOfSetFacesAgainstOtherFacesComeWithTheirOrientations) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const Pair p = two_faces(m);
  // A volume of the two faces: one group of two, A forward, B reversed.
  std::vector<double> r(2, 0.0);
  kov::store<int16_t>(r.data(), 0, 1);
  kov::store<int16_t>(r.data(), 2, 2);
  const unsigned char bytes[2] = {1, 0};
  std::memcpy(reinterpret_cast<unsigned char*>(r.data() + 1), bytes, 2);
  const int32_t set = m.tree(7, 0, {kov::fx::Son{p.a, 62}, kov::fx::Son{p.b, 62}}, {kov::fx::Rec{2, r}});
  const int32_t sid = m.id(set), ia = m.id(p.a), ib = m.id(p.b), one = 1;
  int32_t curves[5], orientations[5], status = -1;
  ASSERT_EQ(itmxfa(&sid, &ia, &one, &ib, &one, dynar, curves, dynar, orientations, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(curves[3], 1);
  ASSERT_EQ(orientations[3], 1);
  auto word = [](const int32_t* d) {
    int32_t v = 0;
    std::memcpy(&v, dynar + 4 * (static_cast<std::ptrdiff_t>(d[1]) - 1), 4);
    return v;
  };
  EXPECT_EQ(word(curves), m.id(p.edge));
  EXPECT_EQ(word(orientations), -1);
  detes(&curves[0]);
  detes(&orientations[0]);
  // A face that is not in the set.
  const Pair q = two_faces(m);
  const int32_t outside = m.id(q.a);
  kov::test::traces().clear();
  EXPECT_EQ(itmxfa(&sid, &outside, &one, &ib, &one, dynar, curves, dynar, orientations, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(10027, "ITMXFA;"));
  EXPECT_EQ(curves[0], 0);
  EXPECT_EQ(curves[3], 0);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

}  // namespace
