// The topology stand-in on the fixture solids: what the builders make, the
// integrity check catching a model broken in each way, the face walks, and
// bad input refused with nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The return code of lectyp is dropped, so the initial 0 is what a caller sees if the call writes
// no type.
int32_t type_of(int32_t e) {
  int32_t t = 0, s = 0;
  lectyp(&e, &t, &s);
  return t;
}

// Reads the first three words of the vertex's kind 2 record. Addresses count from 1 past the
// offset decale[8], hence the minus 1: address 1 is data[decale[8]]. A failed lookup is reported
// with EXPECT_EQ because googletest's ASSERT macros need a function returning void.
std::array<double, 3> point(int32_t v) {
  int32_t kind = 2, address = 0, length = 0;
  EXPECT_EQ(adres1(&v, &kind, &address, &length), 0);
  const double* w = data + (decale[8] + address - 1);
  return {w[0], w[1], w[2]};
}

// Decodes the face's kind 2 record into its fields, from the same 1-based address as in point. A
// test that edits the result puts it back with rewrite.
topo::FaceRecord face_record(int32_t f) {
  int32_t kind = 2, address = 0, length = 0;
  EXPECT_EQ(adres1(&f, &kind, &address, &length), 0);
  topo::FaceRecord r;
  EXPECT_TRUE(r.unpack(data + (decale[8] + address - 1), length));
  return r;
}

// Packs the record and replaces the face's kind 2 words through moddes. The length is taken from
// the packed words, so the new record may differ in size from the old, as when an empty FaceRecord
// replaces a full one. A failing ASSERT_EQ leaves this helper but not the test that called it.
void rewrite(int32_t f, const topo::FaceRecord& r) {
  const std::vector<double> w = r.pack();
  const int32_t kind = 2, length = static_cast<int32_t>(w.size()), flag = 0;
  int32_t address = 0, status = 0;
  ASSERT_EQ(moddes(&f, &kind, &length, w.data(), &flag, &address, &status), 0);
}

// A fingerprint of the whole element table: number, type, sons with
// codes, support, and every record's words.
std::vector<std::string> snapshot() {
  // One string per element, in table order, so two snapshots compare equal when the same elements
  // stand in the same order with the same contents. Sons are written in order too: the same sons
  // rearranged give a different string.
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
      // std::to_string writes a double with six decimals, so words that differ beyond the sixth
      // decimal read the same here: 0.25 and 0.2500001 both give 0.250000.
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
  // The counts satisfy Euler's relation, vertices - edges + faces = 2: 8 - 12 + 6 for the cube, 2
  // - 3 + 3 for the cylinder, 3 - 3 + 2 for the sphere. A builder that splits a face or an edge
  // differently needs its row changed here.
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
    // Starts at 1 so that the 0 expected below must have been written by ornvol.
    int32_t status = 1;
    EXPECT_EQ(ornvol(&s.volume, &status), 0) << "already consistent";
    EXPECT_EQ(status, 0);
  }
}

// Rebuilds each face's normal from its plane and measures it against the cube's centre, so the
// check does not rest on ornvol or on the order in which the faces are built.
TEST(TopologySolids, CubeFacesPointOutwardAndBoxIsUnit) {
  Model m;
  const Solid s = m.cube();
  for (int32_t f : s.faces) {
    const topo::FaceRecord r = face_record(f);
    int32_t plane = kov::cdb::find(f)->support, word = 0, address = 0;
    // Success is 1 for adrpln, as for adrsur further down, while most calls here answer 0.
    ASSERT_EQ(adrpln(&plane, &word, &address), 1);
    const double* fr = data + (decale[8] + address - 1);
    // The nine words after the address are three rows of (origin, u, v), one row per axis, so each
    // vector is read with a stride of 3: the origin is fr[0], fr[3], fr[6] and u is fr[1], fr[4],
    // fr[7].
    const double u[3] = {fr[1], fr[4], fr[7]}, v[3] = {fr[2], fr[5], fr[8]};
    // The cross product u x v is the plane's own normal; the face's orientation, 1 or -1, is
    // applied to it further down.
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // The face centre from its edges' vertices.
    double c[3] = {0, 0, 0};
    // Counts end points, not corners. Four edges give eight ends, with each corner met twice, so c
    // / k is still the mean of the four corners.
    int k = 0;
    for (const auto& l : kov::cdb::find(f)->sons)
      for (const auto& w : kov::cdb::find(l.son)->sons) {
        if (w.code != topo::kVertexLink) continue;
        const auto p = point(w.son);
        for (int i = 0; i < 3; ++i) c[i] += p[i];
        ++k;
      }
    // Signed distance from the cube's centre (0.5, 0.5, 0.5) to the face's centre along the
    // oriented normal. For the face x = 1 it is 1 * (1 - 0.5) = 0.5; a normal pointing inward
    // would give -0.5. The bound 0.4 leaves room for rounding.
    double d = 0;
    for (int i = 0; i < 3; ++i) d += r.orientation * n[i] * (c[i] / k - 0.5);
    EXPECT_GT(d, 0.4) << "face " << f;
  }
  float box[6] = {};
  int32_t status = 0;
  ASSERT_EQ(volvol(&s.volume, box, &status), 0);
  // The box holds a low and a high value for each axis in turn. The comparison is exact, which
  // holds because 0 and 1 have exact float values.
  EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{0, 1, 0, 1, 0, 1}));
}

// The three edge vectors are the axes negated, a mirrored frame, so the box runs from (1, 1, 1)
// back to the origin. The builder keeps the face order and orientation of an ordinary box, and the
// normals therefore end up pointing into the material.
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
  // The x component of u x v, with u_y = fr[4], v_z = fr[8], u_z = fr[7] and v_y = fr[5]. The
  // solid lies between x = 0 and x = 1, so outward at x = 0 would be -x and a positive product
  // means inward.
  const double nx = fr[4] * fr[8] - fr[7] * fr[5];
  EXPECT_GT(r.orientation * nx, 0.5);
}

TEST(TopologySolids, SurfacesCarryTheirExactForms) {
  Model m;
  const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t one = 1;
  // A cone from radius 2 at z = 0 to radius 1 at z = 3, swept over half a turn from the reference
  // direction +x.
  const double centres[6] = {0, 0, 0, 0, 0, 3}, ref[3] = {1, 0, 0}, cone[2] = {2, 1}, ang[2] = {0, kPi};
  int32_t s = 0, status = 0;
  ASSERT_EQ(prscon(id, &one, centres, ref, cone, ang, &s, &status), 0);
  // The exact form is kept in a kind 51 record of its own beside the patches: a 16-bit form tag at
  // its start, the two radii in words 7 and 8 and the end angle in word 13.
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
  // With angle 0 along +x and the first end at z = 0 with radius 2, the point must be (2, 0, 0).
  double uv[2] = {0.0, 0.0}, pt[3];
  ASSERT_EQ(ypreva(&s, loc, &count, uv, &kind, pt, &status), 0);
  EXPECT_NEAR(pt[0], 2.0, 1e-12);
  EXPECT_NEAR(pt[2], 0.0, 1e-12);

  const double pts[9] = {0, 0, 0, 4, 0, 0, 0, 0, 1}, d[3] = {0, 0, 1}, radii[2] = {1, 3}, ru[2] = {0, 2 * kPi},
               rv[2] = {0, 2 * kPi};
  ASSERT_EQ(prstor(id, &one, pts, d, radii, ru, rv, &s, &status), 0);
  EXPECT_EQ(kov::load<int16_t>(m.record(s, 51), 0), topo::kTorusForm);
  // The radii swapped: a tube of radius 3 around a circle of radius 1, where the call above had 1
  // around 3.
  const double bad[2] = {3, 1};
  EXPECT_EQ(prstor(id, &one, pts, d, bad, ru, rv, &s, &status), 1) << "tube wider than the torus";
  EXPECT_EQ(status, topo::kRefused);
}

// Breaks a sound cube in one way per case and asks both checkers. verify has to name the break,
// while ornvol, which looks at how the faces use their edges, is expected to refuse some cases and
// accept others.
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
         // With its senses negated the face runs each of its four edges the same way as the
         // neighbour does, where a consistent volume has them run in opposite ways.
         topo::FaceRecord r = face_record(s.faces[2]);
         for (int16_t& x : r.senses) x = static_cast<int16_t>(-x);
         rewrite(s.faces[2], r);
       },
       "used twice the same way", true},
      {"a face taken out of the volume",
       [](const Solid& s) {
         // Positions count from 1: the first face leaves the volume, and its four edges are left
         // with one use each.
         int32_t v = s.volume, pos = 1;
         suppar(&v, &pos);
       },
       "used 1 times", true},
      {"a vertex moved off its edges",
       [](const Solid& s) {
         int32_t v = s.vertices[0], kind = 2, address = 0, length = 0;
         adres1(&v, &kind, &address, &length);
         // Writes the coordinate straight into the record. The curves of the edges that meet there
         // are untouched, so their ends now lie 0.25 away from the vertex.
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
         // The sons are gone, so the face record is emptied as well; the break is then a face that
         // has no loop, not a record that disagrees with its sons.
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
    // A break is never undone, so each case builds its own cube.
    Model m;
    const Solid s = m.cube();
    ASSERT_TRUE(verify().empty());
    c.brk(s);
    const std::vector<std::string> p = verify();
    // One break can raise several messages, so it is enough that one of them contains the expected
    // words.
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [&](const std::string& x) { return x.find(c.expect) != x.npos; }))
        << (p.empty() ? std::string("nothing found") : p[0]);
    int32_t status = 0;
    EXPECT_EQ(ornvol(&s.volume, &status), c.orientation_refused ? 1 : 0);
  }
}

TEST(TopologyWalks, FaceLoopsSensesAndBoxes) {
  Model m;
  const Solid s = m.cube();
  // The table for one loop of four edges takes ten words: the edge count in table[0], the curve
  // identifiers in 1 to 4, the senses in 5 to 8 and a closing word in 9.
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
    // The table holds identifiers, not element numbers; giucnz gives the number that the element
    // table is looked up by.
    ASSERT_EQ(giucnz(&table[1 + k], &number, &status), 0) << k;
    const kov::cdb::Element* curve = kov::cdb::find(number);
    ASSERT_NE(curve, nullptr) << k;
    EXPECT_EQ(curve->type, 249) << k;
    EXPECT_EQ(curve->support, kov::cdb::find(s.faces[0])->support) << k;
    ASSERT_EQ(curve->fathers.size(), 1u) << k;
    // Ties the two listings together: use k of the table and son k of the face must stand for the
    // same edge.
    EXPECT_EQ(curve->fathers[0], kov::cdb::find(s.faces[0])->sons[k].son) << k;
    EXPECT_EQ(table[5 + k], senses[k]);
  }
  EXPECT_EQ(table[9], 1);
  // One word less than the ten this face needs.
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
  // Four unit-speed lines around the square with corners (a, a) and (b, b), counterclockwise seen
  // from +z. For square(0, 4) the first line starts at (0, 0), runs along (1, 0) and has the
  // length 4; the modulo brings the last line back to the first corner.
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
  // This reverses the list, not the lines. Each line still points counterclockwise, so following
  // the list means running each line backwards, which is where the four senses of -1 come from.
  std::reverse(inner.begin(), inner.end());
  std::vector<int32_t> all = outer;
  all.insert(all.end(), inner.begin(), inner.end());
  // The curves of both loops lie in one array, with sizes telling where one loop stops and the
  // next starts.
  const int32_t sizes[2] = {4, 4}, total = 8, two = 2;
  int32_t face = 0, status = 0;
  ASSERT_EQ(prfpln(all.data(), sizes, &total, &two, &pl, &face, &status), 0);
  // 9 is neither of the two answers, so a flag that is not written shows up.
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
  // Containment is asked in both directions: the first curve list lies inside the second, and not
  // the other way round.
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
  // trsski works on a skin, so the face is first wrapped in a skin of its own.
  ASSERT_EQ(defski(&one, &face, &skin, &status), 0);
  ASSERT_EQ(trsski(&skin, &status), 0);
  ASSERT_EQ(pptfax(&face, flags, &status), 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_TRUE(verify().empty());
}

// Runs each refused call on the same model and compares the whole element table with the snapshot
// taken before, so a call that fails halfway and leaves a new element or an altered record behind
// is caught. The cases share that one model, so none may leave a change for the next.
TEST(TopologyBadInput, RefusedWithNothingChanged) {
  Model m;
  const Solid s = m.cube();
  const int32_t pl = m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  // Two lines in the plane z = 5: (0, 0) to (1, 0), then on to (1, 1). They chain, but do not
  // return to the start.
  const int32_t a = m.line({0, 0, 5}, {1, 0, 0}, 0, 1), b = m.line({1, 0, 5}, {0, 1, 0}, 0, 1);
  // A cone with equal radii, which is a cylinder of radius 1 and height 1 over a full turn.
  const int32_t cyl_surface = [&] {
    const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, c[6] = {0, 0, 0, 0, 0, 1}, r[3] = {1, 0, 0},
                 rr[2] = {1, 1}, an[2] = {0, 2 * kPi};
    const int32_t one = 1;
    int32_t sf = 0, st = 0;
    prscon(id, &one, c, r, rr, an, &sf, &st);
    return sf;
  }();
  // Must come before the snapshot, since the support is part of what is compared. It lets the case
  // of an edge off its surface offer curves that rest on two different surfaces.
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
         // Lent for this call and taken back right after it; otherwise the snapshot would differ
         // through the test's own change.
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
      {"curves that do not chain",
       [&](int32_t* st) {
         // Line a lies at z = 5 and the cube ends at z = 1, so the two curves cannot share an end.
         int32_t list[2] = {a, s.edges[5]}, two = 2, one = 1;
         return prxchn(&one, list, &two, st);
       },
       topo::kRefused},
      {"unscripted offset",
       [&](int32_t* st) {
         const double id[12] = {}, d = 1.0;
         const int32_t one = 1;
         int32_t out = 0;
         // With no answer queued by topo::script, prsotr refuses. The script test further down
         // shows the other side of this.
         return prsotr(id, &one, &cyl_surface, &d, &out, st);
       },
       topo::kNotServed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value outside the expected ones, so each refusal has to write its status.
    int32_t status = -5;
    EXPECT_EQ(c.call(&status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(snapshot(), before);
  }
  EXPECT_TRUE(verify().empty());
}

TEST(TopologyVolumes, NumberedFacesBarsAndSkins) {
  Model m;
  const Solid s = m.cube();
  // Faces are numbered from 1, so 3 names s.faces[2].
  int32_t k = 3, face = 0, address = 0, length = 0, status = 0;
  ASSERT_EQ(sofral(&s.volume, &k, &face, &address, &length, &status), 0);
  EXPECT_EQ(face, s.faces[2]);
  // Six words per edge. The face's four edges fill words 0 to 23, and the closing mark is checked
  // at word 25, inside a fifth record, so the room needed is 5 * 6 = 30 and not 24.
  int32_t records[30], cap = 30, count = 0;
  ASSERT_EQ(sorbon(&s.volume, &k, &cap, &count, records, &status), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(records[6 * 4 + 1], 1100000000);
  for (int i = 0; i < 4; ++i) {
    // Word 3 of a record is the number of the face asked about and word 5 that of the face across
    // the edge, both counted from 1.
    EXPECT_EQ(records[6 * i + 3], 3);
    EXPECT_GE(records[6 * i + 5], 1);
    EXPECT_NE(records[6 * i + 5], 3) << "the neighbour is another face";
  }
  // Exactly full tables: 6 faces of 4 words and 12 edges of 5 words. A table that is just long
  // enough must be accepted.
  int32_t fcap = 24, ecap = 60, nf = 0, ne = 0, fr[24], er[60];
  ASSERT_EQ(sorskb(&s.volume, &fcap, &nf, fr, &ecap, &ne, er, &status), 0);
  EXPECT_EQ(nf, 6);
  EXPECT_EQ(ne, 12);
  EXPECT_EQ(fr[1], s.faces[0]);
  int32_t faces = 0, n = 3;
  // Two lines and a closed circle: 1 + 1 + 2 = 4 faces.
  std::vector<int32_t> curves = {s.edges[0], s.edges[1], m.circle(s.surfaces[0], 0, 0, 1)};
  ASSERT_EQ(prxmjo(curves.data(), &n, &faces, &status), 0);
  EXPECT_EQ(faces, 4) << "one a line, two for the closed circle";
  // prxeff erases the faces and what only they used.
  const int32_t ids[2] = {m.id(s.faces[0]), 0};
  int32_t two = 2;
  ASSERT_EQ(prxeff(ids, &two, &status), 0);
  EXPECT_EQ(kov::cdb::find(s.faces[0]), nullptr);
  // In a cube each edge belongs to two faces, so the four edges of the erased face keep a user.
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
  // One face gets a visual word of its own, so that a word copied from the wrong face can be told
  // apart.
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
  // Three faces have 3 * 4 = 12 edge uses. The first two are opposite and each share one edge with
  // the third, so 12 - 2 = 10 distinct edges remain.
  for (const Case& c : {Case{"the volume", s.volume, 6, 12}, Case{"a skin of three faces", skin, 3, 10}}) {
    SCOPED_TRACE(c.what);
    // Longer than needed and filled with -1, so words left unwritten do not pass for zeros.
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
      // Runs from the last face to the first, so the final assignment to first is the lowest item
      // that holds the edge.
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
      // Edges go on counting where the faces stop: on the cube the faces are 1 to 6 and the edges
      // 7 to 18.
      EXPECT_EQ(r[3], nf + i + 1);
      EXPECT_EQ(r[4], 0);
    }
    // std::unique compares neighbours, so equal numbers have to be brought together first.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::unique(listed.begin(), listed.end()), listed.end()) << "each edge once";
    // Tables one record short: 36, nothing counted as written.
    fcap = 4 * nf - 1;
    EXPECT_EQ(sorskb(&c.element, &fcap, &nf, fr.data(), &ecap, &ne, er.data(), &status), 1);
    EXPECT_EQ(status, 36);
    // The sizes come from the case and not from nf and ne, which the refused call above was handed
    // as outputs. Here the face table is just long enough and the edge table one word short.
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

// Answers queued for a call are handed out in the order they were queued, one per call: two are
// queued for three calls, and the third finds none. A scripted answer gives the return code, the
// status and then the integer outputs.
TEST(TopologyScript, AnswersAsScriptedThenRefuses) {
  Model m;
  // The queue and the log of calls are shared by the tests of the program, and the count of 3 at
  // the end relies on an empty log here.
  topo::clear_script();
  topo::script("prsotr", {0, 0, {4242}, {}});
  topo::script("prsotr", {1, 455, {}, {}});
  const double id[12] = {}, d = 0.5;
  // No element 7 is built: a scripted answer is given without looking at the base surface.
  const int32_t one = 1, base = 7;
  int32_t out = 0, status = -1;
  EXPECT_EQ(prsotr(id, &one, &base, &d, &out, &status), 0);
  EXPECT_EQ(out, 4242);
  EXPECT_EQ(status, 0);
  // Cleared so that the 4242 of the first answer cannot linger into the next check.
  out = 0;
  EXPECT_EQ(prsotr(id, &one, &base, &d, &out, &status), 1);
  EXPECT_EQ(status, 455);
  EXPECT_EQ(out, 0) << "no output scripted, none written";
  EXPECT_EQ(prsotr(id, &one, &base, &d, &out, &status), 1);
  EXPECT_EQ(status, topo::kNotServed);
  // The log counts calls, not answers, so the refused third call is in it too.
  EXPECT_EQ(topo::scripted_calls().size(), 3u);
}

}  // namespace

#include "kovlxgutil.h"

namespace {

// Goes through the solid helpers on one cube. The order matters: the erasure comes last because
// the earlier checks need the volume.
TEST(SolidUtilities, WalksTestsStampsAndErasures) {
  Model m;
  const Solid s = m.cube();
  int32_t mode = 1, previous = 0, next = 0, end = 0, status = 0;
  std::vector<int32_t> walked;
  // A walk starts with previous at 0 and is led on by handing each result back as previous. Past
  // the last face the call still succeeds, but sets end and leaves next at 0.
  while (sofrsa(&s.volume, &mode, &previous, &next, &end, &status) == 0 && end == 0) {
    walked.push_back(next);
    previous = next;
  }
  EXPECT_EQ(walked, s.faces);
  EXPECT_EQ(next, 0);
  // Mode -1 answers the volume itself instead of its faces; previous goes back to 0 to start
  // afresh.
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
  // An edge is part of the cube but no face of it, so it is not found.
  ASSERT_EQ(sofrsx(&s.volume, &zero, &s.edges[0], &found, &status), 0);
  EXPECT_FALSE(kov::is_true(found));
  EXPECT_TRUE(kov::is_true(lvisvl(&s.volume)));
  EXPECT_TRUE(kov::is_true(lvisvl(&s.faces[0])));
  EXPECT_FALSE(kov::is_true(lvisvl(&s.edges[0])));
  // Selector 8 writes the element's visual word; 9 is one that solmod turns down.
  const int32_t eight = 8, stamp = 0x1234, nine = 9;
  ASSERT_EQ(solmod(&s.volume, &eight, &stamp, &zero, &status), 0);
  EXPECT_EQ(kov::cdb::find(s.volume)->visual, 0x1234u);
  EXPECT_EQ(solmod(&s.volume, &nine, &stamp, &zero, &status), 1);
  EXPECT_EQ(status, topo::kNotServed);
  // soxeff takes the identifier, which has to be read while the volume still exists. The second
  // call reuses it to show that an erased element is reported as missing.
  int32_t id = m.id(s.volume);
  ASSERT_EQ(soxeff(&id, &status), 0);
  EXPECT_EQ(kov::cdb::find(s.volume), nullptr);
  EXPECT_EQ(soxeff(&id, &status), 1);
  EXPECT_EQ(status, topo::kNoElement);
  EXPECT_TRUE(verify().empty()) << "the faces stay whole";
}

}  // namespace
