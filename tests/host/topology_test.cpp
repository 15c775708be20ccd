// The topology stand-in on the fixture solids: what the builders make, the
// integrity check catching a model broken in each way, the face walks, and
// bad input refused with nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovtopology.h"
#include "toporecords.h"
#include "toposcript.h"

using kov::fx::Model;
using kov::fx::Solid;
using kov::fx::verify;
namespace topo = kov::topo;

namespace {

constexpr double kPi = 3.141592653589793;

int32_t type_of(int32_t e) {
  int32_t t = 0, s = 0;
  lectyp(&e, &t, &s);
  return t;
}

std::array<double, 3> point(int32_t v) {
  int32_t kind = 2, address = 0, length = 0;
  EXPECT_EQ(adres1(&v, &kind, &address, &length), 0);
  const double* w = data + (decale[8] + address - 1);
  return {w[0], w[1], w[2]};
}

topo::FaceRecord face_record(int32_t f) {
  int32_t kind = 2, address = 0, length = 0;
  EXPECT_EQ(adres1(&f, &kind, &address, &length), 0);
  topo::FaceRecord r;
  EXPECT_TRUE(r.unpack(data + (decale[8] + address - 1), length));
  return r;
}

void rewrite(int32_t f, const topo::FaceRecord& r) {
  const std::vector<double> w = r.pack();
  const int32_t kind = 2, length = static_cast<int32_t>(w.size()), flag = 0;
  int32_t address = 0, status = 0;
  ASSERT_EQ(moddes(&f, &kind, &length, w.data(), &flag, &address, &status), 0);
}

// A fingerprint of the whole element table: number, type, sons with
// codes, support, and every record's words.
std::vector<std::string> snapshot() {
  std::vector<std::string> out;
  for (const auto& [n, e] : kov::cdb::table()) {
    std::string s = std::to_string(n) + ":" + std::to_string(e.type) + "/" + std::to_string(e.support);
    for (const auto& l : e.sons) {
      s += ' ';
      s += std::to_string(l.son);
      s += '@';
      s += std::to_string(l.code);
    }
    // The chains it hangs on (an edge on its geometry's 124, a geometry on
    // its wire's 122).
    for (const auto& [code, head] : e.on) {
      s += " on";
      s += std::to_string(code);
      s += ':';
      s += std::to_string(head);
    }
    for (const auto& r : e.records) {
      s += " r";
      s += std::to_string(r.kind);
      s += '=';
      const double* w = kov::cdb::record_words(r);
      for (int32_t k = 0; k < r.length; ++k) s += std::to_string(w[k]) + ",";
    }
    out.push_back(s);
  }
  return out;
}

TEST(TopologySolids, FixturesAreSoundAndCountRight) {
  struct Case {
    const char* name;
    std::function<Solid(Model&)> make;
    std::size_t faces, edges, vertices;
  };
  const Case cases[] = {
      {"cube", [](Model& m) { return m.cube(); }, 6, 12, 8},
      {"cylinder", [](Model& m) { return m.cylinder(1.0, 2.0); }, 3, 3, 2},
      {"sphere", [](Model& m) { return m.sphere(2.0); }, 2, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    const Solid s = c.make(m);
    EXPECT_EQ(type_of(s.volume), topo::kVolume);
    EXPECT_EQ(s.faces.size(), c.faces);
    EXPECT_EQ(s.edges.size(), c.edges);
    EXPECT_EQ(s.vertices.size(), c.vertices);
    EXPECT_EQ(verify(), std::vector<std::string>{});
    int32_t status = 1;
    EXPECT_EQ(ornvol(&s.volume, &status), 0) << "already consistent";
    EXPECT_EQ(status, 0);
  }
}

TEST(TopologySolids, CubeFacesPointOutwardAndBoxIsUnit) {
  Model m;
  const Solid s = m.cube();
  for (int32_t f : s.faces) {
    const topo::FaceRecord r = face_record(f);
    int32_t plane = kov::cdb::find(f)->support, word = 0, address = 0;
    ASSERT_EQ(adrpln(&plane, &word, &address), 1);
    const double* fr = data + (decale[8] + address - 1);
    const double u[3] = {fr[1], fr[4], fr[7]}, v[3] = {fr[2], fr[5], fr[8]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // The face centre from its edges' vertices.
    double c[3] = {0, 0, 0};
    int k = 0;
    for (const auto& l : kov::cdb::find(f)->sons)
      for (const auto& w : kov::cdb::find(l.son)->sons) {
        if (w.code != topo::kVertexLink) continue;
        const auto p = point(w.son);
        for (int i = 0; i < 3; ++i) c[i] += p[i];
        ++k;
      }
    double d = 0;
    for (int i = 0; i < 3; ++i) d += r.orientation * n[i] * (c[i] / k - 0.5);
    EXPECT_GT(d, 0.4) << "face " << f;
  }
  float box[6] = {};
  int32_t status = 0;
  ASSERT_EQ(volvol(&s.volume, box, &status), 0);
  EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{0, 1, 0, 1, 0, 1}));
}

TEST(TopologySolids, InvertedBoxPointsInward) {
  Model m;
  const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t one = 1;
  const double p[3] = {1, 1, 1}, e[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
  int32_t faces[6] = {}, status = 0;
  ASSERT_EQ(prfcub(placement, &one, p, e, faces, &status), 0);
  // Face x = 1 of the inverted box lies at x = 0; its normal is +x.
  const topo::FaceRecord r = face_record(faces[1]);
  int32_t plane = kov::cdb::find(faces[1])->support, word = 0, address = 0;
  ASSERT_EQ(adrpln(&plane, &word, &address), 1);
  const double* fr = data + (decale[8] + address - 1);
  EXPECT_NEAR(fr[0], 0.0, 1e-12);
  const double nx = fr[4] * fr[8] - fr[7] * fr[5];
  EXPECT_GT(r.orientation * nx, 0.5);
}

TEST(TopologySolids, SurfacesCarryTheirExactForms) {
  Model m;
  const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t one = 1;
  const double centres[6] = {0, 0, 0, 0, 0, 3}, ref[3] = {1, 0, 0}, cone[2] = {2, 1}, ang[2] = {0, kPi};
  int32_t s = 0, status = 0;
  ASSERT_EQ(prscon(id, &one, centres, ref, cone, ang, &s, &status), 0);
  const double* e = m.record(s, 51);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(kov::load<int16_t>(e, 0), topo::kConeForm);
  EXPECT_EQ(e[7], 2.0);
  EXPECT_EQ(e[8], 1.0);
  EXPECT_EQ(e[13], kPi);
  int32_t word = 0, address = 0, nu = 0, nv = 0;
  ASSERT_EQ(adrsur(&s, &word, &address, &nu, &nv), 1) << "the patchwork is a valid surface record";
  // A point of the patchwork lies on the cone: patch corner (u, v) = (0, 0)
  // is angle 0 at the first end.
  int32_t loc[2] = {1, 1}, count = 1, kind = 1;
  double uv[2] = {0.0, 0.0}, pt[3];
  ASSERT_EQ(ypreva(&s, loc, &count, uv, &kind, pt, &status), 0);
  EXPECT_NEAR(pt[0], 2.0, 1e-12);
  EXPECT_NEAR(pt[2], 0.0, 1e-12);

  const double pts[9] = {0, 0, 0, 4, 0, 0, 0, 0, 1}, d[3] = {0, 0, 1}, radii[2] = {1, 3}, ru[2] = {0, 2 * kPi},
               rv[2] = {0, 2 * kPi};
  ASSERT_EQ(prstor(id, &one, pts, d, radii, ru, rv, &s, &status), 0);
  EXPECT_EQ(kov::load<int16_t>(m.record(s, 51), 0), topo::kTorusForm);
  const double bad[2] = {3, 1};
  EXPECT_EQ(prstor(id, &one, pts, d, bad, ru, rv, &s, &status), 1) << "tube wider than the torus";
  EXPECT_EQ(status, topo::kRefused);
}

TEST(TopologyCheck, CatchesEachBreak) {
  struct Case {
    const char* name;
    std::function<void(const Solid&)> brk;
    const char* expect;
    bool orientation_refused;  // ornvol sees it too
  };
  const Case cases[] = {
      {"loop out of order",
       [](const Solid& s) { std::swap(kov::cdb::find(s.faces[0])->sons[0], kov::cdb::find(s.faces[0])->sons[1]); },
       "is not closed", false},
      {"a face turned alone",
       [](const Solid& s) {
         topo::FaceRecord r = face_record(s.faces[2]);
         for (int16_t& x : r.senses) x = static_cast<int16_t>(-x);
         rewrite(s.faces[2], r);
       },
       "used twice the same way", true},
      {"a face taken out of the volume",
       [](const Solid& s) {
         int32_t v = s.volume, pos = 1;
         suppar(&v, &pos);
       },
       "used 1 times", true},
      {"a vertex moved off its edges",
       [](const Solid& s) {
         int32_t v = s.vertices[0], kind = 2, address = 0, length = 0;
         adres1(&v, &kind, &address, &length);
         data[decale[8] + address - 1] += 0.25;
       },
       "is not at the edge's", false},
      {"the support erased",
       [](const Solid& s) {
         int32_t p = s.surfaces[3], status = 0;
         mbueff(&p, &status);
       },
       "face without a support", false},
      {"a face without a loop",
       [](const Solid& s) {
         int32_t f = s.faces[4];
         supall(&f);
         rewrite(f, topo::FaceRecord{});
       },
       "face without a loop", true},
      {"an edge without its vertices",
       [](const Solid& s) {
         int32_t e = s.edges[0];
         supall(&e);
       },
       "without its two vertices", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    const Solid s = m.cube();
    ASSERT_TRUE(verify().empty());
    c.brk(s);
    const std::vector<std::string> p = verify();
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [&](const std::string& x) { return x.find(c.expect) != x.npos; }))
        << (p.empty() ? std::string("nothing found") : p[0]);
    int32_t status = 0;
    EXPECT_EQ(ornvol(&s.volume, &status), c.orientation_refused ? 1 : 0);
  }
}

TEST(TopologyWalks, FaceLoopsSensesAndBoxes) {
  Model m;
  const Solid s = m.cube();
  int32_t loops = 0, edges = 0, status = 0, table[32], cap = 32;
  ASSERT_EQ(tofaed(&s.faces[0], &cap, &loops, &edges, table, &status), 0);
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(edges, 4);
  EXPECT_EQ(table[0], 4);
  int32_t senses[4];
  ASSERT_EQ(sensfa(&s.faces[0], senses, &status), 0);
  // Each use of an edge is named by the curve it runs along in the
  // parameters of the face's plane, a curve hung on that edge.
  for (int k = 0; k < 4; ++k) {
    int32_t number = 0;
    ASSERT_EQ(giucnz(&table[1 + k], &number, &status), 0) << k;
    const kov::cdb::Element* curve = kov::cdb::find(number);
    ASSERT_NE(curve, nullptr) << k;
    EXPECT_EQ(curve->type, 249) << k;
    EXPECT_EQ(curve->support, kov::cdb::find(s.faces[0])->support) << k;
    ASSERT_EQ(curve->fathers.size(), 1u) << k;
    EXPECT_EQ(curve->fathers[0], kov::cdb::find(s.faces[0])->sons[k].son) << k;
    EXPECT_EQ(table[5 + k], senses[k]);
  }
  EXPECT_EQ(table[9], 1);
  int32_t small = 9;
  EXPECT_EQ(tofaed(&s.faces[0], &small, &loops, &edges, table, &status), 1) << "table too short";
  EXPECT_EQ(status, topo::kNoRoom);

  int32_t c1 = 0, c2 = 0, word = 0, zero = 0;
  ASSERT_EQ(ytfbca(&s.faces[0], &zero, &c1, &c2, &word, &status), 0);
  EXPECT_EQ((std::vector<int32_t>{c1, c2, word}), (std::vector<int32_t>{1, 4, 4}));
  float box[4];
  EXPECT_EQ(volfa1(&s.faces[0], &zero, box, &status), 1) << "a plane has no patches";

  Model m2;
  const Solid cyl = m2.cylinder();
  ASSERT_EQ(volfa1(&cyl.faces[2], &zero, box, &status), 0);
  EXPECT_EQ(std::vector<float>(box, box + 4), (std::vector<float>{1, 2, 1, 5}));
}

TEST(TopologyWalks, HolesAndContainment) {
  Model m;
  const int32_t pl = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto square = [&](double a, double b) {
    std::vector<int32_t> l;
    const double c[4][2] = {{a, a}, {b, a}, {b, b}, {a, b}};
    for (int k = 0; k < 4; ++k) {
      const double* p = c[k];
      const double* q = c[(k + 1) % 4];
      const double len = std::hypot(q[0] - p[0], q[1] - p[1]);
      l.push_back(m.line({p[0], p[1], 0}, {(q[0] - p[0]) / len, (q[1] - p[1]) / len, 0}, 0, len));
    }
    return l;
  };
  // The hole given the other way round: its curves listed backwards.
  std::vector<int32_t> outer = square(0, 4), inner = square(1, 2);
  std::reverse(inner.begin(), inner.end());
  std::vector<int32_t> all = outer;
  all.insert(all.end(), inner.begin(), inner.end());
  const int32_t sizes[2] = {4, 4}, total = 8, two = 2;
  int32_t face = 0, status = 0;
  ASSERT_EQ(prfpln(all.data(), sizes, &total, &two, &pl, &face, &status), 0);
  unsigned char flags[2] = {9, 9};
  ASSERT_EQ(pptfax(&face, flags, &status), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1) << "the hole runs clockwise around the face's normal";
  int32_t senses[8];
  ASSERT_EQ(sensfa(&face, senses, &status), 0);
  EXPECT_EQ(std::vector<int32_t>(senses, senses + 8), (std::vector<int32_t>{1, 1, 1, 1, -1, -1, -1, -1}));
  {
    // A hole given the outer loop's way round is walked backwards: its
    // edges in reverse order, each against its curve, flagged a hole.
    const std::vector<int32_t> outer2 = square(5, 9), same = square(6, 7);
    std::vector<int32_t> both = outer2;
    both.insert(both.end(), same.begin(), same.end());
    int32_t ring = 0;
    ASSERT_EQ(prfpln(both.data(), sizes, &total, &two, &pl, &ring, &status), 0);
    ASSERT_EQ(pptfax(&ring, flags, &status), 0);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    int32_t walked[8];
    ASSERT_EQ(sensfa(&ring, walked, &status), 0);
    EXPECT_EQ(std::vector<int32_t>(walked, walked + 8), (std::vector<int32_t>{1, 1, 1, 1, -1, -1, -1, -1}));
    int32_t n = 8;
    std::vector<int32_t> sons(8);
    lectp1(&ring, &n, sons.data());
    EXPECT_EQ(std::vector<int32_t>(sons.begin() + 4, sons.end()), (std::vector<int32_t>{same[3], same[2], same[1], same[0]}));
  }
  int32_t in = 0, four = 4;
  ASSERT_EQ(coninc(inner.data(), &four, outer.data(), &four, &in, &status), 0);
  EXPECT_TRUE(kov::is_true(in));
  ASSERT_EQ(coninc(outer.data(), &four, inner.data(), &four, &in, &status), 0);
  EXPECT_FALSE(kov::is_true(in));
  // Turned over, the face lies against its plane: its outer loop now runs
  // clockwise around the plane's normal and is the one that runs the wrong
  // way, the hole no longer.
  const int32_t one = 1;
  int32_t skin = 0;
  ASSERT_EQ(defski(&one, &face, &skin, &status), 0);
  ASSERT_EQ(trsski(&skin, &status), 0);
  ASSERT_EQ(pptfax(&face, flags, &status), 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_TRUE(verify().empty());
}

TEST(TopologyBadInput, RefusedWithNothingChanged) {
  Model m;
  const Solid s = m.cube();
  const int32_t pl = m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  const int32_t a = m.line({0, 0, 5}, {1, 0, 0}, 0, 1), b = m.line({1, 0, 5}, {0, 1, 0}, 0, 1);
  const int32_t cyl_surface = [&] {
    const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, c[6] = {0, 0, 0, 0, 0, 1}, r[3] = {1, 0, 0},
                 rr[2] = {1, 1}, an[2] = {0, 2 * kPi};
    const int32_t one = 1;
    int32_t sf = 0, st = 0;
    prscon(id, &one, c, r, rr, an, &sf, &st);
    return sf;
  }();
  kov::cdb::set_support(b, cyl_surface);
  const std::vector<std::string> before = snapshot();
  struct Case {
    const char* name;
    std::function<int32_t(int32_t*)> call;
    int32_t status;
  };
  const Case cases[] = {
      {"planar face on a volume",
       [&](int32_t* st) {
         const int32_t n = 2, one = 1, c[2] = {a, b};
         int32_t f = 0;
         return prfpln(c, &n, &n, &one, &s.volume, &f, st);
       },
       topo::kRefused},
      {"planar face whose loop does not close",
       [&](int32_t* st) {
         const int32_t n = 2, one = 1, c[2] = {a, b};
         int32_t f = 0;
         return prfpln(c, &n, &n, &one, &pl, &f, st);
       },
       topo::kRefused},
      {"face with an edge off its surface",
       [&](int32_t* st) {
         const int32_t n = 2, zero = 0, one = 1, c[2] = {s.edges[0], b}, z[2] = {0, 0};
         const int16_t h[4] = {1, 2, 0, 0};
         int32_t f = 0, scratch = 0;
         kov::cdb::set_support(s.edges[0], pl);
         const int32_t r = deffac(&zero, &zero, &n, z, c, &one, h, &zero, &zero, &scratch, &f, st);
         kov::cdb::set_support(s.edges[0], 0);
         return r;
       },
       topo::kRefused},
      {"face without a loop",
       [&](int32_t* st) {
         const int32_t n = 0, zero = 0, one = 1;
         const int16_t h[4] = {1, 0, 0, 0};
         int32_t f = 0, scratch = 0;
         return deffac(&zero, &zero, &n, nullptr, nullptr, &one, h, &zero, &zero, &scratch, &f, st);
       },
       topo::kRefused},
      {"senses of a volume", [&](int32_t* st) { int32_t x[8]; return sensfa(&s.volume, x, st); }, topo::kRefused},
      {"senses of nothing",
       [&](int32_t* st) {
         int32_t x[8], none = 99999;
         return sensfa(&none, x, st);
       },
       topo::kNoElement},
      {"volume of a plane",
       [&](int32_t* st) {
         int32_t v = 0, one = 1, zero = 0;
         return defvel(&zero, &zero, nullptr, &zero, nullptr, &zero, &pl, &zero, &one, &v, st);
       },
       topo::kRefused},
      // A volume never lists a face twice: its edges would be used twice,
      // but the same way by the one face, and nothing lies inside. Closed,
      // open, or among the cube's other faces.
      {"closed volume of a face twice",
       [&](int32_t* st) {
         const int32_t twice[2] = {s.faces[0], s.faces[0]}, words[2] = {0, 0}, two = 2, zero = 0, closed = -1;
         int32_t v = 0;
         return defvel(&zero, &closed, nullptr, &zero, nullptr, &zero, twice, words, &two, &v, st);
       },
       topo::kRefused},
      {"open volume of a face twice",
       [&](int32_t* st) {
         const int32_t twice[2] = {s.faces[0], s.faces[0]}, words[2] = {0, 0}, two = 2, zero = 0;
         int32_t v = 0;
         return defvel(&zero, &zero, nullptr, &zero, nullptr, &zero, twice, words, &two, &v, st);
       },
       topo::kRefused},
      {"the cube's faces with one of them twice",
       [&](int32_t* st) {
         std::vector<int32_t> faces = s.faces;
         faces.push_back(s.faces[2]);
         const int32_t n = static_cast<int32_t>(faces.size()), zero = 0;
         int32_t v = 0;
         return crevol(&zero, &n, faces.data(), &v, st);
       },
       topo::kRefused},
      {"curves that do not chain",
       [&](int32_t* st) {
         int32_t list[2] = {a, s.edges[5]}, two = 2, one = 1;
         return prxchn(&one, list, &two, st);
       },
       topo::kRefused},
      {"unscripted offset",
       [&](int32_t* st) {
         const double id[12] = {}, d = 1.0;
         const int32_t one = 1;
         int32_t out = 0;
         return prsotr(id, &one, &cyl_surface, &d, &out, st);
       },
       topo::kNotServed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t status = -5;
    EXPECT_EQ(c.call(&status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(snapshot(), before);
  }
  EXPECT_TRUE(verify().empty());
}

// A volume moved in place: the points, curves and surfaces of the fixture
// solids (planes, cylinders, spheres, tori; lines and circles; the curves
// of the faces' uses in their supports' parameters, which name their edges)
// all go with a turn, and the model stays sound. An element that something
// outside the move also uses, or a surface whose exact form the matrix
// cannot take, refuses the move with nothing changed.
TEST(TopologyMoves, AVolumeMovesInPlaceWithItsCurvesAndSurfaces) {
  // A turn of 0.9 about x, then a shift.
  const double c = std::cos(0.9), s = std::sin(0.9);
  const double turn[12] = {1, 0, 0, 0, c, s, 0, -s, c, 0.5, -1, 2};
  auto place = [&](const std::array<double, 3>& p) {
    std::array<double, 3> q{};
    for (std::size_t i = 0; i < 3; ++i) q[i] = turn[i] * p[0] + turn[3 + i] * p[1] + turn[6 + i] * p[2] + turn[9 + i];
    return q;
  };
  // A point of a surface at the parameters (0.3, 0.4) of its first patch.
  auto on = [](int32_t surface) {
    const int32_t location[2] = {1, 1}, one = 1;
    const double uv[2] = {0.3, 0.4};
    std::array<double, 3> p{};
    int32_t st = 0;
    EXPECT_EQ(ypreva(&surface, location, &one, uv, &one, p.data(), &st), 0) << surface;
    return p;
  };
  struct Case {
    const char* name;
    std::function<Solid(Model&)> make;
  };
  const Case cases[] = {
      {"cube", [](Model& m) { return m.cube(); }},
      {"cylinder", [](Model& m) { return m.cylinder(); }},
      {"sphere", [](Model& m) { return m.sphere(); }},
      {"torus", [](Model& m) { return m.torus(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Model m;
    const Solid solid = k.make(m);
    std::vector<std::pair<int32_t, std::array<double, 3>>> points;
    for (int32_t v : solid.vertices) points.push_back({v, place(point(v))});
    std::vector<std::pair<int32_t, std::array<double, 3>>> surfaces;
    for (int32_t f : solid.surfaces) surfaces.push_back({f, place(on(f))});
    const int32_t one = 1;
    int32_t table[2] = {0, 0}, a1 = -1, a2 = -1, a3 = -1, a4 = -1, status = -1;
    ASSERT_EQ(ytelf3(&one, &solid.volume, turn, &a1, &a2, table, &a3, &a4, &status), 0);
    EXPECT_EQ(status, 0);
    for (const auto& [v, p] : points) {
      const std::array<double, 3> q = point(v);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(q[i], p[i], 1e-12) << v;
    }
    for (const auto& [f, p] : surfaces) {
      const std::array<double, 3> q = on(f);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(q[i], p[i], 1e-12) << f;
    }
    EXPECT_EQ(verify(), std::vector<std::string>{});
  }

  // Refusals, nothing moved: a surface another element outside the move
  // holds as its son; an edge another element outside names as its
  // synonym; a stretch, which the exact form of a cylinder cannot take
  // (refused after its patchwork moved: everything is given back).
  const double stretch[12] = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  struct Refusal {
    const char* name;
    std::function<void(Model&, const Solid&)> share;
    const double* matrix;
  };
  const Refusal refusals[] = {
      {"surface held outside", [](Model& m, const Solid& s) { m.tree(kov::topo::kFace, 0, {{s.surfaces[0]}}); }, turn},
      {"edge named outside",
       [](Model& m, const Solid& s) { kov::cdb::set_synonym(m.element(2), s.edges[0]); }, turn},
      {"stretch", [](Model&, const Solid&) {}, stretch},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Model m;
    const Solid solid = m.cylinder();
    r.share(m, solid);
    const std::vector<std::string> before = snapshot();
    const int32_t one = 1;
    int32_t table[2] = {0, 0}, a1 = -1, a2 = -1, a3 = -1, a4 = -1, status = -1;
    EXPECT_EQ(ytelf3(&one, &solid.volume, r.matrix, &a1, &a2, table, &a3, &a4, &status), 1);
    EXPECT_EQ(status, topo::kNotServed);
    EXPECT_EQ(snapshot(), before);
  }
}

// A surface's exact form moved with its patchwork under a similarity of
// either sign: every point of the moved patchwork lies on the moved form
// (at its radius from its axis, centre or centre circle), at an angle about
// the axis within the form's range, and the patchwork's first corner at
// the range's start, its last at the range's end. Under a similarity that
// turns space over the angle about the axis runs the other way: the range
// is negated. A stretch is refused with the form as it was.
TEST(TopologyMoves, AnExactFormFollowsItsPatchworkUnderEverySimilarity) {
  using V = std::array<double, 3>;
  auto sub = [](const V& a, const V& b) { return V{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  auto dot = [](const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  auto cross = [](const V& a, const V& b) {
    return V{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto unit = [&](const V& a) {
    const double n = std::sqrt(dot(a, a));
    return V{a[0] / n, a[1] / n, a[2] / n};
  };
  // The angle difference a - b brought into (-pi, pi].
  auto gap = [](double a, double b) { return std::remainder(a - b, 2 * kPi); };
  const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t one = 1;
  struct Shape {
    const char* name;
    std::function<int32_t()> make;
  };
  const Shape shapes[] = {
      {"cylinder",
       [&] {
         const double c[6] = {0, 0, 0, 0, 0, 2}, r[3] = {1, 0, 0}, rr[2] = {1, 1}, an[2] = {0.2, 1.5};
         int32_t sf = 0, st = 0;
         EXPECT_EQ(prscon(id, &one, c, r, rr, an, &sf, &st), 0);
         return sf;
       }},
      {"cone",
       [&] {
         const double c[6] = {0, 0, 0, 0, 0, 2}, r[3] = {1, 0, 0}, rr[2] = {1, 0.5}, an[2] = {0.2, 1.5};
         int32_t sf = 0, st = 0;
         EXPECT_EQ(prscon(id, &one, c, r, rr, an, &sf, &st), 0);
         return sf;
       }},
      {"sphere",
       [&] {
         const double c[3] = {0, 0, 0}, axes[6] = {0, 0, 1, 1, 0, 0}, r = 1.5, lon[2] = {0.3, 2.0},
                      pol[2] = {0.4, 2.5};
         int32_t sf = 0, st = 0;
         EXPECT_EQ(prssph(id, &one, c, axes, &r, lon, pol, &sf, &st), 0);
         return sf;
       }},
      {"torus",
       [&] {
         const double pts[6] = {0, 0, 0, 1, 0, 0}, axis[3] = {0, 0, 1}, radii[2] = {1, 3}, ru[2] = {0.2, 1.9},
                      rv[2] = {0.5, 2.8};
         int32_t sf = 0, st = 0;
         EXPECT_EQ(prstor(id, &one, pts, axis, radii, ru, rv, &sf, &st), 0);
         return sf;
       }},
  };
  // A turn of 0.7 about (1, 2, 2) / 3 with a shift; the mirror in the plane
  // x = y; that mirror scaled by 0.5; a homothety of ratio 1.5.
  const double a = std::cos(0.7), b = std::sin(0.7);
  const V w = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  double turn[12];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const V e = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
      const V f = {j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0};
      // R(i, j) = cos d_ij + (1 - cos) w_i w_j + sin e_i . (w x e_j).
      turn[3 * j + i] = (i == j ? a : 0.0) + (1 - a) * w[static_cast<std::size_t>(i)] * w[static_cast<std::size_t>(j)] +
                        b * dot(e, cross(w, f));
    }
  turn[9] = 0.3, turn[10] = -1.2, turn[11] = 2.5;
  const double mirror[12] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 0.5, 0.5, 0};
  const double small_mirror[12] = {0, 0.5, 0, 0.5, 0, 0, 0, 0, 0.5, 1, 0, -1};
  const double homothety[12] = {1.5, 0, 0, 0, 1.5, 0, 0, 0, 1.5, -0.5, 0.25, 1};
  struct Move {
    const char* name;
    const double* matrix;
    double ratio;  // negative: space turned over
  };
  const Move moves[] = {{"turn", turn, 1}, {"mirror", mirror, -1}, {"small mirror", small_mirror, -0.5},
                        {"homothety", homothety, 1.5}};
  for (const Shape& shape : shapes)
    for (const Move& move : moves) {
      SCOPED_TRACE(std::string(shape.name) + " " + move.name);
      Model m;
      int32_t surface = shape.make();
      int32_t address = 0, length = 0, st = 0, nu = 0, nv = 0, word = 0;
      const int32_t patchwork = 2, form = 51, five = 5, yes = kov::kTrue;
      // The sampling of a patch follows its iso-lines' arcs: a moved
      // patch is sampled as it was, scaled.
      const int32_t patch[2] = {1, 1};
      const double sag = 1e-3, no_step = 0.0, sag_moved = sag * std::fabs(move.ratio);
      int32_t counts[2] = {0, 0}, moved_counts[2] = {0, 0};
      ASSERT_EQ(wszdij(&surface, patch, &sag, &no_step, counts, &st), 0);
      ASSERT_EQ(adres1(&surface, &patchwork, &address, &length), 0);
      double* p = data + (decale[8] + address - 1);
      double work[2];
      const double unit_scale = 1.0;
      ASSERT_EQ(traels(&five, move.matrix, &length, p, p, &unit_scale, work, work), 0);
      ASSERT_EQ(trad51(&surface, move.matrix, &yes, &st), 0) << st;
      ASSERT_EQ(wszdij(&surface, patch, &sag_moved, &no_step, moved_counts, &st), 0);
      EXPECT_GT(counts[0] + counts[1], 4);
      EXPECT_EQ(moved_counts[0], counts[0]);
      EXPECT_EQ(moved_counts[1], counts[1]);
      ASSERT_EQ(adres1(&surface, &form, &address, &length), 0);
      const double* u = data + (decale[8] + address - 1) - 1;  // u[k]: unit k
      const int16_t code = [&] {
        int16_t c = 0;
        std::memcpy(&c, u + 1, sizeof c);
        return c;
      }();
      const double s = std::fabs(move.ratio);
      // The axis, the direction of angle 0 and the distance each sample
      // must lie at from the form's own locus.
      V centre{u[2], u[3], u[4]}, axis{}, zero{};
      std::function<double(const V&)> off;
      if (code == 7 || code == 9) {
        const V top{u[5], u[6], u[7]};
        axis = unit(sub(top, centre));
        zero = {u[10], u[11], u[12]};
        const double height = std::sqrt(dot(sub(top, centre), sub(top, centre)));
        off = [=](const V& q) {
          const V d = sub(q, centre);
          const double h = dot(d, axis), r = u[8] + (u[9] - u[8]) * h / height;
          const V radial = {d[0] - h * axis[0], d[1] - h * axis[1], d[2] - h * axis[2]};
          return std::sqrt(dot(radial, radial)) - r;
        };
        EXPECT_NEAR(u[8], s * 1.0, 1e-12);
      } else if (code == 5) {
        axis = {u[7], u[8], u[9]};
        zero = {u[10], u[11], u[12]};
        off = [=](const V& q) { return std::sqrt(dot(sub(q, centre), sub(q, centre))) - u[5]; };
        EXPECT_NEAR(u[5], s * 1.5, 1e-12);
      } else {
        ASSERT_EQ(code, 11);
        axis = {u[7], u[8], u[9]};
        zero = unit(sub(V{u[10], u[11], u[12]}, centre));
        off = [=](const V& q) {
          const V d = sub(q, centre);
          const double h = dot(d, axis);
          const V radial = {d[0] - h * axis[0], d[1] - h * axis[1], d[2] - h * axis[2]};
          const double rho = std::sqrt(dot(radial, radial)) - u[6];
          return std::hypot(rho, h) - u[5];
        };
        EXPECT_NEAR(u[5], s * 1.0, 1e-12);
        EXPECT_NEAR(u[6], s * 3.0, 1e-12);
      }
      EXPECT_NEAR(std::sqrt(dot(axis, axis)), 1.0, 1e-12);
      EXPECT_NEAR(dot(axis, zero), 0.0, 1e-12);
      const V side = cross(axis, zero);
      auto angle = [&](const V& q) {
        const V d = sub(q, centre);
        return std::atan2(dot(d, side), dot(d, zero));
      };
      const double first = u[13], last = u[14];
      EXPECT_EQ(move.ratio < 0, last < first) << first << " " << last;
      ASSERT_EQ(adrsur(&surface, &word, &address, &nu, &nv), 1);
      ASSERT_GT(nu, 0);
      ASSERT_GT(nv, 0);
      auto at = [&](int32_t i, int32_t j, double pu, double pv) {
        const int32_t location[2] = {i, j};
        const double uv[2] = {pu, pv};
        V q{};
        EXPECT_EQ(ypreva(&surface, location, &one, uv, &one, q.data(), &st), 0);
        return q;
      };
      EXPECT_NEAR(gap(angle(at(1, 1, 0, 0)), first), 0.0, 1e-6);
      EXPECT_NEAR(gap(angle(at(nu, nv, 1, 1)), last), 0.0, 1e-6);
      const double lo = std::min(first, last), hi = std::max(first, last);
      for (int32_t i = 1; i <= nu; ++i)
        for (int32_t j = 1; j <= nv; ++j)
          for (double pu : {0.0, 0.5, 1.0})
            for (double pv : {0.0, 0.5, 1.0}) {
              const V q = at(i, j, pu, pv);
              EXPECT_NEAR(off(q), 0.0, 2e-3 * s) << i << " " << j;
              const double t = angle(q), mid = 0.5 * (lo + hi);
              EXPECT_LE(std::fabs(gap(t, mid)), 0.5 * (hi - lo) + 1e-6) << i << " " << j;
            }
    }

  // A stretch moves no form.
  Model m;
  const double c[6] = {0, 0, 0, 0, 0, 2}, r[3] = {1, 0, 0}, rr[2] = {1, 1}, an[2] = {0.2, 1.5};
  const double stretch[12] = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  int32_t surface = 0, st = 0;
  ASSERT_EQ(prscon(id, &one, c, r, rr, an, &surface, &st), 0);
  const std::vector<std::string> before = snapshot();
  const int32_t yes = kov::kTrue;
  EXPECT_EQ(trad51(&surface, stretch, &yes, &st), 1);
  EXPECT_EQ(st, topo::kNotServed);
  EXPECT_EQ(snapshot(), before);
}

// The side of a cylinder turned over by a mirror (its angle range running
// down from 0 to -2 pi about its axis) bounded as the fixture bounds its
// side: the face gets a curve in its support's parameters for each use of
// an edge, from the edge's start to its end, on that support.
TEST(TopologyMoves, AFaceOnAMirroredSurfaceGetsTheCurvesOfItsUses) {
  Model m;
  const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, mirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double c[6] = {0, 0, 0, 0, 0, 2}, r[3] = {1, 0, 0}, rr[2] = {1, 1}, an[2] = {0, 2 * kPi};
  const int32_t one = 1, five = 5, patchwork = 2, yes = kov::kTrue;
  int32_t side = 0, st = 0, address = 0, length = 0;
  ASSERT_EQ(prscon(id, &one, c, r, rr, an, &side, &st), 0);
  ASSERT_EQ(adres1(&side, &patchwork, &address, &length), 0);
  double* p = data + (decale[8] + address - 1);
  double work[2];
  const double unit_scale = 1.0;
  ASSERT_EQ(traels(&five, mirror, &length, p, p, &unit_scale, work, work), 0);
  ASSERT_EQ(trad51(&side, mirror, &yes, &st), 0);
  // Its angle 0 now lies over (-1, 0, 0): the rims start and end there.
  const int32_t bottom = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), top = m.plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0});
  const int32_t c0 = m.circle(bottom, 0, 0, 1, kPi, 3 * kPi), c1 = m.circle(top, 0, 0, 1, 3 * kPi, kPi);
  const int32_t seam = m.line({-1, 0, 0}, {0, 0, 1}, 0, 2);
  for (int32_t e : {c0, c1, seam}) ASSERT_TRUE(kov::cdb::set_support(e, side));
  const int32_t loop[4] = {c0, seam, c1, seam}, n = 4, zeros[4] = {0, 0, 0, 0}, zero = 0;
  const int16_t header[4] = {1, 4, 0, 0};
  int32_t scratch = 0, face = 0;
  ASSERT_EQ(deffac(&zero, &zero, &n, zeros, loop, &one, header, &zero, &zero, &scratch, &face, &st), 0) << st;
  const int32_t curves = topo::kParameterCurveRecord;
  ASSERT_EQ(adres1(&face, &curves, &address, &length), 0);
  int32_t ids[4] = {0, 0, 0, 0};
  std::memcpy(ids, data + (decale[8] + address - 1), sizeof ids);
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    const int32_t curve = kov::cdb::number_of(ids[q]);
    ASSERT_NE(curve, 0);
    EXPECT_EQ(type_of(curve), 249);
    EXPECT_EQ(kov::cdb::look(curve)->support, side);
    double a[6], b[6];
    ASSERT_EQ(tmnext(&curve, a, &st), 0);
    ASSERT_EQ(tmnext(&loop[q], b, &st), 0);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a[k], b[k], 1e-6) << k;
  }
  EXPECT_EQ(verify(), std::vector<std::string>{});
}

TEST(TopologyVolumes, NumberedFacesBarsAndSkins) {
  Model m;
  const Solid s = m.cube();
  int32_t k = 3, face = 0, address = 0, length = 0, status = 0;
  ASSERT_EQ(sofral(&s.volume, &k, &face, &address, &length, &status), 0);
  EXPECT_EQ(face, s.faces[2]);
  int32_t records[30], cap = 30, count = 0;
  ASSERT_EQ(sorbon(&s.volume, &k, &cap, &count, records, &status), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(records[6 * 4 + 1], 1100000000);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(records[6 * i + 3], 3);
    EXPECT_GE(records[6 * i + 5], 1);
    EXPECT_NE(records[6 * i + 5], 3) << "the neighbour is another face";
  }
  int32_t fcap = 24, ecap = 60, nf = 0, ne = 0, fr[24], er[60];
  ASSERT_EQ(sorskb(&s.volume, &fcap, &nf, fr, &ecap, &ne, er, &status), 0);
  EXPECT_EQ(nf, 6);
  EXPECT_EQ(ne, 12);
  EXPECT_EQ(fr[1], s.faces[0]);
  int32_t faces = 0, n = 3;
  std::vector<int32_t> curves = {s.edges[0], s.edges[1], m.circle(s.surfaces[0], 0, 0, 1)};
  ASSERT_EQ(prxmjo(curves.data(), &n, &faces, &status), 0);
  EXPECT_EQ(faces, 4) << "one a line, two for the closed circle";
  // prxeff erases the faces and what only they used.
  const int32_t ids[2] = {m.id(s.faces[0]), 0};
  int32_t two = 2;
  ASSERT_EQ(prxeff(ids, &two, &status), 0);
  EXPECT_EQ(kov::cdb::find(s.faces[0]), nullptr);
  for (int32_t e : s.edges) EXPECT_NE(kov::cdb::find(e), nullptr) << "edges still used by other faces stay";
}

// The skin walk lists what the hidden-line providers mesh and label: each
// face as an item numbered from 1 in the element's order, named by its
// element with its visual word; each edge once, named by its element, with
// the item and visual word of the first face that uses it, and an item
// number of its own after the faces'.
TEST(TopologyVolumes, TheSkinWalkNumbersFacesAndEdgesByElement) {
  Model m;
  const Solid s = m.cube();
  const int32_t marked = 0x5a0, plain = 0;
  ASSERT_EQ(modvis(&s.faces[1], &marked), 0);
  int32_t skin = 0, status = -1;
  const int32_t three = 3;
  ASSERT_EQ(defski(&three, s.faces.data(), &skin, &status), 0);
  struct Case {
    const char* what;
    int32_t element;
    std::size_t faces, edges;
  };
  for (const Case& c : {Case{"the volume", s.volume, 6, 12}, Case{"a skin of three faces", skin, 3, 10}}) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> fr(4 * 8, -1), er(5 * 16, -1);
    int32_t fcap = static_cast<int32_t>(fr.size()), ecap = static_cast<int32_t>(er.size()), nf = 0, ne = 0;
    ASSERT_EQ(sorskb(&c.element, &fcap, &nf, fr.data(), &ecap, &ne, er.data(), &status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(nf, static_cast<int32_t>(c.faces));
    ASSERT_EQ(ne, static_cast<int32_t>(c.edges));
    std::vector<int32_t> sons(c.faces);
    int32_t n = 0;
    lectp0(&c.element, &n);
    ASSERT_EQ(n, nf);
    lectp1(&c.element, &n, sons.data());
    for (int32_t k = 0; k < nf; ++k) {
      const int32_t* r = &fr[4 * static_cast<std::size_t>(k)];
      EXPECT_EQ(r[0], k + 1);
      EXPECT_EQ(r[1], sons[static_cast<std::size_t>(k)]);
      EXPECT_EQ(r[2], sons[static_cast<std::size_t>(k)] == s.faces[1] ? marked : plain);
      EXPECT_EQ(r[3], 0);
    }
    std::vector<int32_t> listed;
    for (int32_t i = 0; i < ne; ++i) {
      const int32_t* r = &er[5 * static_cast<std::size_t>(i)];
      listed.push_back(r[0]);
      // The first face (by item) whose loops hold the edge.
      int32_t first = 0;
      for (int32_t k = nf; k >= 1; --k) {
        int32_t count = 0;
        const int32_t face = sons[static_cast<std::size_t>(k - 1)];
        lectp0(&face, &count);
        std::vector<int32_t> edges(static_cast<std::size_t>(count));
        lectp1(&face, &count, edges.data());
        if (std::find(edges.begin(), edges.end(), r[0]) != edges.end()) first = k;
      }
      EXPECT_NE(first, 0) << "an edge element of the faces";
      EXPECT_EQ(r[1], first);
      EXPECT_EQ(r[2], sons[static_cast<std::size_t>(first - 1)] == s.faces[1] ? marked : plain);
      EXPECT_EQ(r[3], nf + i + 1);
      EXPECT_EQ(r[4], 0);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::unique(listed.begin(), listed.end()), listed.end()) << "each edge once";
    // Tables one record short: 36, nothing counted as written.
    fcap = 4 * nf - 1;
    EXPECT_EQ(sorskb(&c.element, &fcap, &nf, fr.data(), &ecap, &ne, er.data(), &status), 1);
    EXPECT_EQ(status, 36);
    fcap = 4 * static_cast<int32_t>(c.faces), ecap = 5 * static_cast<int32_t>(c.edges) - 1;
    EXPECT_EQ(sorskb(&c.element, &fcap, &nf, fr.data(), &ecap, &ne, er.data(), &status), 1);
    EXPECT_EQ(status, 36);
  }
  // A face is no skin (186); a number that names nothing, 27.
  std::vector<int32_t> fr(32), er(80);
  int32_t fcap = 32, ecap = 80, nf = 0, ne = 0;
  EXPECT_EQ(sorskb(&s.faces[0], &fcap, &nf, fr.data(), &ecap, &ne, er.data(), &status), 1);
  EXPECT_EQ(status, 186);
  const int32_t none = 999999;
  EXPECT_EQ(sorskb(&none, &fcap, &nf, fr.data(), &ecap, &ne, er.data(), &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(verify().empty());
}

TEST(TopologyScript, AnswersAsScriptedThenRefuses) {
  Model m;
  topo::clear_script();
  topo::script("prsotr", {0, 0, {4242}, {}});
  topo::script("prsotr", {1, 455, {}, {}});
  const double id[12] = {}, d = 0.5;
  const int32_t one = 1, base = 7;
  int32_t out = 0, status = -1;
  EXPECT_EQ(prsotr(id, &one, &base, &d, &out, &status), 0);
  EXPECT_EQ(out, 4242);
  EXPECT_EQ(status, 0);
  out = 0;
  EXPECT_EQ(prsotr(id, &one, &base, &d, &out, &status), 1);
  EXPECT_EQ(status, 455);
  EXPECT_EQ(out, 0) << "no output scripted, none written";
  EXPECT_EQ(prsotr(id, &one, &base, &d, &out, &status), 1);
  EXPECT_EQ(status, topo::kNotServed);
  EXPECT_EQ(topo::scripted_calls().size(), 3u);
}

}  // namespace

#include "kovlxgutil.h"

namespace {

TEST(SolidUtilities, WalksTestsStampsAndErasures) {
  Model m;
  const Solid s = m.cube();
  int32_t mode = 1, previous = 0, next = 0, end = 0, status = 0;
  std::vector<int32_t> walked;
  while (sofrsa(&s.volume, &mode, &previous, &next, &end, &status) == 0 && end == 0) {
    walked.push_back(next);
    previous = next;
  }
  EXPECT_EQ(walked, s.faces);
  EXPECT_EQ(next, 0);
  mode = -1, previous = 0;
  ASSERT_EQ(sofrsa(&s.volume, &mode, &previous, &next, &end, &status), 0);
  EXPECT_EQ(next, s.volume);
  mode = 2;
  EXPECT_EQ(sofrsa(&s.volume, &mode, &previous, &next, &end, &status), 1);
  EXPECT_EQ(status, topo::kRefused);
  mode = 1;
  EXPECT_EQ(sofrsa(&s.surfaces[0], &mode, &previous, &next, &end, &status), 1) << "a plane is no solid";
  int32_t found = 0, zero = 0;
  ASSERT_EQ(sofrsx(&s.volume, &zero, &s.faces[3], &found, &status), 0);
  EXPECT_TRUE(kov::is_true(found));
  ASSERT_EQ(sofrsx(&s.volume, &zero, &s.edges[0], &found, &status), 0);
  EXPECT_FALSE(kov::is_true(found));
  EXPECT_TRUE(kov::is_true(lvisvl(&s.volume)));
  EXPECT_TRUE(kov::is_true(lvisvl(&s.faces[0])));
  EXPECT_FALSE(kov::is_true(lvisvl(&s.edges[0])));
  const int32_t eight = 8, stamp = 0x1234, nine = 9;
  ASSERT_EQ(solmod(&s.volume, &eight, &stamp, &zero, &status), 0);
  EXPECT_EQ(kov::cdb::find(s.volume)->visual, 0x1234u);
  EXPECT_EQ(solmod(&s.volume, &nine, &stamp, &zero, &status), 1);
  EXPECT_EQ(status, topo::kNotServed);
  int32_t id = m.id(s.volume);
  ASSERT_EQ(soxeff(&id, &status), 0);
  EXPECT_EQ(kov::cdb::find(s.volume), nullptr);
  EXPECT_EQ(soxeff(&id, &status), 1);
  EXPECT_EQ(status, topo::kNoElement);
  EXPECT_TRUE(verify().empty()) << "the faces stay whole";
}


// The chains of a contour made to follow their senses: a line along its
// chain, then a line and a circle arc walked against theirs (turned over
// in place) and a polynomial curve walked against its own; a chain that
// does not meet, a sense of 0 and an unknown element are refused with
// nothing turned.
TEST(TopologyChains, ElementsWalkedAgainstTheirChainAreTurnedOver) {
  Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // (0, 0) to (1, 0); (1, 1) to (1, 0); the quarter of the circle of
  // radius 1 about (1, 2) from (0, 2) to (1, 1); (0, 3) to (0, 2).
  const int32_t a = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t b = m.line({1, 1, 0}, {0, -1, 0}, 0.0, 1.0);
  const int32_t c = m.circle(plane, 1, 2, 1, -kPi, -kPi / 2);
  const int32_t d = m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 0}, {3, -1}, {0, 0}}}),
                            kov::fx::range_record(1, 0.0, 1, 1.0));
  auto ends = [](int32_t e) {
    std::vector<double> q(6);
    int32_t st = 0;
    EXPECT_EQ(tmnext(&e, q.data(), &st), 0);
    for (double& v : q) v = std::round(v * 1e9) / 1e9 + 0.0;
    return q;
  };
  struct Case {
    const char* what;
    std::vector<int32_t> sizes, elements, senses;
    int32_t status;
  };
  const int32_t unknown = 99999;
  const std::vector<Case> refused = {
      {"a chain that does not meet", {2}, {a, c}, {1, -1}, topo::kRefused},
      {"a sense of 0", {2}, {a, b}, {1, 0}, topo::kRefused},
      {"an unknown element", {2}, {a, unknown}, {1, -1}, topo::kNoElement},
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(k.what);
    std::vector<int32_t> ids;
    for (int32_t e : k.elements) ids.push_back(e == unknown ? e : m.id(e));
    const auto before = snapshot();
    const int32_t groups = static_cast<int32_t>(k.sizes.size()), mode = 0;
    int32_t status = -1;
    EXPECT_EQ(consen(&groups, k.sizes.data(), ids.data(), k.senses.data(), &mode, &status), 1);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(snapshot(), before);
  }
  // a, b, c, d walked from (0, 0) to (0, 3); with a second chain that does
  // not meet, nothing of the first is turned either.
  const std::vector<int32_t> ids = {m.id(a), m.id(b), m.id(c), m.id(d), m.id(a), m.id(c)};
  const std::vector<int32_t> senses = {1, -1, -1, -1, 1, -1};
  const int32_t mode = 0;
  int32_t status = -1;
  {
    const auto before = snapshot();
    const std::vector<int32_t> sizes = {4, 2};
    const int32_t groups = 2;
    EXPECT_EQ(consen(&groups, sizes.data(), ids.data(), senses.data(), &mode, &status), 1);
    EXPECT_EQ(status, topo::kRefused);
    EXPECT_EQ(snapshot(), before);
  }
  const std::vector<int32_t> sizes = {4};
  const int32_t groups = 1;
  ASSERT_EQ(consen(&groups, sizes.data(), ids.data(), senses.data(), &mode, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ends(a), (std::vector<double>{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(ends(b), (std::vector<double>{1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(ends(c), (std::vector<double>{1, 1, 0, 0, 2, 0}));
  EXPECT_EQ(ends(d), (std::vector<double>{0, 2, 0, 0, 3, 0}));
  // The arc still covers its quarter: it runs back from -pi / 2 to -pi.
  int32_t kind = 0, frame = 0, record = 0, length = 0;
  ASSERT_EQ(adrcan(&c, &kind, &frame, &record, &length), 1);
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(std::vector<double>(data + (decale[8] + record - 1) + 5, data + (decale[8] + record - 1) + 7),
            (std::vector<double>{-kPi / 2, -kPi}));
  EXPECT_TRUE(verify().empty());
}

}  // namespace
