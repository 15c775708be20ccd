// What a host program meets when it works from the host guide alone: the
// elements of a generated solid it walks to its faces, the identifiers it
// hands the interface routines, the correspondence table of the triangle
// tables and what the hidden-line motor sends with each piece.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovhiddenlines.h"
#include "kovlxsystem.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "tess_tables.h"
#include "tracehook.h"

namespace {

std::vector<int32_t> sons_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> out(static_cast<std::size_t>(n));
  if (n > 0) lectp1(&element, &n, out.data());
  return out;
}

std::array<int32_t, 2> type_of(int32_t element) {
  int32_t t = 0, s = 0;
  lectyp(&element, &t, &s);
  return {t, s};
}

class HostLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    kov::lxg::reset_hidden_line_display();
  }
  void TearDown() override { kov::lxg::reset_hidden_line_display(); }

  // The unit cube from its node record as the host guide gives it: the
  // corner in units 4-6, the edge vectors in 7-15, no wall.
  int32_t unit_cube() {
    std::vector<double> r(16, 0.0);
    r[6] = r[10] = r[14] = 1.0;
    const int32_t node = m_.element(255, 3, {{14, r}});
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << status;
    EXPECT_EQ(status, 0);
    return solid;
  }
  kov::fx::Model m_;
};

TEST_F(HostLayouts, GeneratedSolidsAreWalkedToTheirFaces) {
  // The polyhedral solid (17) holds its node (255, subtype its kind) and
  // its block (254); the block holds the six faces (6), each on a plane
  // (recfon kind 4) and bounded by four edges that are lines (2).
  const int32_t solid = unit_cube();
  EXPECT_EQ(type_of(solid)[0], 17);
  const std::vector<int32_t> sons = sons_of(solid);
  ASSERT_EQ(sons.size(), 2u);
  EXPECT_EQ(type_of(sons[0]), (std::array<int32_t, 2>{255, 3}));
  EXPECT_EQ(type_of(sons[1])[0], 254);
  const std::vector<int32_t> faces = sons_of(sons[1]);
  ASSERT_EQ(faces.size(), 6u);
  std::set<int32_t> planes;
  for (int32_t f : faces) {
    EXPECT_EQ(type_of(f)[0], 6);
    int32_t support = 0, kind = 0;
    ASSERT_EQ(recfon(&f, &support, &kind), 0);
    EXPECT_EQ(kind, 4);
    planes.insert(support);
    const std::vector<int32_t> edges = sons_of(f);
    EXPECT_EQ(edges.size(), 4u);
    for (int32_t e : edges) EXPECT_EQ(type_of(e)[0], 2);
  }
  EXPECT_EQ(planes.size(), 6u);
  // An element number and its identifier are two numbers: giurec and
  // giucnz turn one into the other, and an interface routine takes only
  // the identifier.
  int32_t id = 0, back = 0, status = -1;
  ASSERT_EQ(giurec(&solid, &id, &status), 0);
  EXPECT_NE(id, solid);
  ASSERT_EQ(giucnz(&id, &back, &status), 0);
  EXPECT_EQ(back, solid);
  const int32_t context = 0;
  const double sag = 0.01, step = 10.0;
  for (const int32_t given : {solid, id}) {
    int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0;
    const int32_t r = gcwtri(&context, &given, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
                             reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, &status);
    EXPECT_EQ(r, given == id ? 0 : 1) << given;
    EXPECT_EQ(status, given == id ? 0 : 27) << given;
    for (int32_t* h : {&ph, &nh, &th})
      if (*h) detes(h);
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(HostLayouts, CorrespondenceTableClosesWithAPairItsCountLeavesOut) {
  // gcwtrs on the generated cube: one pair a face, in the block's order,
  // (the face's identifier negated for a face on a plane, the number of
  // triangle-table words before its first primitive), then (0, the
  // triangle table's count) just past the counted words.
  const int32_t solid = unit_cube();
  const std::vector<int32_t> faces = sons_of(sons_of(solid)[1]);
  int32_t id = 0, status = -1;
  giurec(&solid, &id, &status);
  const int32_t context = 0, none = 0;
  const double sag = 0.01, step = 10.0;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, ch = 0, co = 0, cc = 0;
  ASSERT_EQ(gcwtrs(&context, &id, &none, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
                   reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, reinterpret_cast<int32_t*>(utili4), &ch, &co,
                   &cc, &status),
            0)
      << status;
  ASSERT_EQ(cc, 12);
  const int32_t* c = reinterpret_cast<int32_t*>(utili4) + co;
  const int32_t* t = reinterpret_cast<int32_t*>(utili3) + to;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    int32_t face_id = 0;
    giurec(&faces[k], &face_id, &status);
    EXPECT_EQ(c[2 * k], -face_id) << k;
    // The position names the face's first primitive: a header word 1 or
    // -1 whose type word (the fifth) is a strip, group or fan.
    const int32_t at = c[2 * k + 1];
    ASSERT_TRUE(at >= 0 && at + 6 <= tc) << k;
    EXPECT_EQ(std::abs(t[at]), 1) << k;
    EXPECT_TRUE(t[at + 4] >= 1 && t[at + 4] <= 3) << k;
  }
  EXPECT_EQ(c[cc], 0);
  EXPECT_EQ(c[cc + 1], tc);
  for (int32_t* h : {&ph, &nh, &th, &ch})
    if (*h) detes(h);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(HostLayouts, ListsOfTheGeneratedCubesFacesGiveEachFaceRecordItsListedItem) {
  // The list of the generated cube names its faces by item number: k (1
  // to 6, the block's k-th face) or 6 plus the face's identifier. Each
  // face record is owned by the item listed for its face, 0 when its face
  // is not listed; the faces are meshed as without a list. Both entries.
  const int32_t solid = unit_cube();
  const std::vector<int32_t> faces = sons_of(sons_of(solid)[1]);
  ASSERT_EQ(faces.size(), 6u);
  std::vector<int32_t> face_ids;
  int32_t id = 0, status = -1;
  giurec(&solid, &id, &status);
  for (int32_t f : faces) {
    int32_t fid = 0;
    giurec(&f, &fid, &status);
    face_ids.push_back(fid);
  }
  const int32_t context = 0, none = 0;
  const double sag = 0.01, step = 10.0;
  using kov::test::Tables;
  auto mesh = [&](bool seams, const std::vector<int32_t>& list, Tables* t) {
    const int32_t n = static_cast<int32_t>(list.size());
    const int32_t* l = list.empty() ? &none : list.data();
    int32_t st = -1;
    const int32_t r =
        seams ? gcwtrr(&context, &id, &n, l, &sag, &step, utili1, &t->ph, &t->po, &t->pc, utili2, &t->nh, &t->no,
                       &t->nc, reinterpret_cast<int32_t*>(utili3), &t->th, &t->to, &t->tc,
                       reinterpret_cast<int32_t*>(utili4), &t->ch, &t->co, &t->cc,
                       reinterpret_cast<int32_t*>(utili5), &t->rh, &t->ro, &t->rc, &st)
              : gcwtrs(&context, &id, &n, l, &sag, &step, utili1, &t->ph, &t->po, &t->pc, utili2, &t->nh, &t->no,
                       &t->nc, reinterpret_cast<int32_t*>(utili3), &t->th, &t->to, &t->tc,
                       reinterpret_cast<int32_t*>(utili4), &t->ch, &t->co, &t->cc, &st);
    EXPECT_EQ(st, 0);
    return r;
  };
  Tables whole;
  ASSERT_EQ(mesh(false, {}, &whole), 0);
  ASSERT_EQ(whole.cc, 12);
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    std::vector<int32_t> owners;  // per face of the block, in its order
  };
  const int32_t past = 6 + face_ids[1];
  const Case cases[] = {
      {"two faces by position", {3, 1}, {1, 0, 3, 0, 0, 0}},
      {"every face", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"one past the face count and one by position", {past, 6}, {0, past, 0, 0, 0, 6}},
  };
  for (const Case& k : cases) {
    for (const bool seams : {false, true}) {
      const std::string what = std::string(k.what) + (seams ? " (gcwtrr)" : " (gcwtrs)");
      Tables t;
      ASSERT_EQ(mesh(seams, k.list, &t), 0) << what;
      ASSERT_EQ(t.cc, whole.cc) << what;
      EXPECT_EQ(t.tc, whole.tc) << what;
      for (std::size_t f = 0; f < faces.size(); ++f) {
        EXPECT_EQ(whole.corr()[2 * f], -face_ids[f]) << what << " " << f;
        EXPECT_EQ(t.corr()[2 * f], k.owners[f]) << what << " " << f;
        EXPECT_EQ(t.corr()[2 * f + 1], whole.corr()[2 * f + 1]) << what << " " << f;
      }
      if (seams) {
        EXPECT_GT(t.rc, 0) << what;
      }
    }
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(HostLayouts, NodeRecordsAHostGetsWrongAnswerTheirStatuses) {
  // The cylinder of apps/host-min (one cylinder of radius 1 from the
  // origin to (0, 0, 2)) with one thing wrong at a time, through sogenr
  // and the library's callback: each answers 1, its status, no result.
  auto cylinder = [](int32_t count, double r1, double r2) {
    std::vector<double> w(12, 0.0);
    kov::store<int32_t>(w.data(), 24, count);
    w[4] = r1, w[5] = r2, w[11] = 2.0;
    return w;
  };
  struct Case {
    const char* what;
    int32_t kind;
    std::vector<double> record;
    bool tolerances;
    int32_t status;
  };
  const Case cases[] = {
      {"a sound cylinder", 7, cylinder(1, 1.0, 0.0), true, 0},
      {"no cylinder in unit 4", 7, cylinder(0, 1.0, 0.0), true, 23},
      {"three cylinders", 7, cylinder(3, 1.0, 0.5), true, 23},
      {"second radius above the first", 7, cylinder(1, 1.0, 2.0), true, 292},
      {"no tolerance set given", 7, cylinder(1, 1.0, 0.0), false, 339},
      {"a kind no generator serves", 20, cylinder(1, 1.0, 0.0), true, 100},
  };
  for (const Case& k : cases) {
    if (k.tolerances) {
      m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    } else {
      m_.no_tolerances();
    }
    const int32_t node = m_.element(255, k.kind, {{14, k.record}});
    const int32_t option = -1;
    int32_t solid = -1, status = -1;
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), k.status == 0 ? 0 : 1) << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_EQ(solid != 0, k.status == 0) << k.what;
  }
  m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
}

// A motor of one model element seen along (1, 1, 1) that keeps, for each
// piece sent, its edge (from the header before it), whether it is hidden
// and the integer sent with it.
class Motor : public KovLxHLRMotor {
 public:
  explicit Motor(int32_t element) : KovLxHLRMotor(1), element_(element) {}
  struct Piece {
    int edge, hidden, integer;
  };
  std::vector<Piece> pieces;

  int GetViewData(double* m, double* eye, int& central, double& tolerance) override {
    const double a = 1 / std::sqrt(2.0), b = 1 / std::sqrt(6.0), c = 1 / std::sqrt(3.0);
    const double view[12] = {a, b, c, -a, b, c, 0, -2 * b, c, 0, 0, 0};
    std::memcpy(m, view, sizeof view);
    eye[0] = eye[1] = eye[2] = 0;
    central = 0;
    tolerance = 1e-6;
    return 0;
  }
  int GetInstance(int, int& answer, int& element, double* matrix) override {
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(matrix, identity, sizeof identity);
    answer = 0;
    element = element_;
    return 0;
  }
  int CreateHeaderOutput(int, int item, int flag) override {
    edge_ = flag == 0 ? item : 0;
    return 0;
  }
  int CreateOutput(int hidden, int count, double*, int* integers) override {
    for (int k = 0; k < std::abs(count); ++k) pieces.push_back({edge_, hidden, integers[k]});
    return 0;
  }
  int GetBlocEnc(int&, float*) override { return 1; }
  int GetNbFace(int&, int&) override { return 1; }
  int GetNbArete(int&, int&) override { return 1; }
  int GetPeauFerme(int&, int&) override { return 1; }
  int GetBodyPol(int&, int&, double*, int&) override { return 1; }
  int GetTabPol(int&, int, double*) override { return 1; }
  int SaveTabPol(int&, int&, double*) override { return 0; }
  int GetSavedTabPolSize(int&, int& length) override { return length = 0, 0; }
  int GetSavedTabPol(int&, int&, double*) override { return 0; }

 private:
  int32_t element_;
  int edge_ = 0;
};

TEST_F(HostLayouts, MotorSendsEachPieceWithItsContourFlag) {
  // Seen along the diagonal, the cube's outline is six edges: their
  // pieces come with 1, the three inner visible edges and the three
  // hidden ones with 0. The edges are named by the headers, element
  // numbers of the cube's edges.
  const int32_t solid = unit_cube();
  std::set<int32_t> edges;
  for (int32_t f : sons_of(sons_of(solid)[1]))
    for (int32_t e : sons_of(f)) edges.insert(e);
  Motor motor(solid);
  motor.StartComputation();
  ASSERT_EQ(motor.LastStatus(), 0);
  std::set<int> outline, inner, hidden;
  for (const Motor::Piece& p : motor.pieces) {
    EXPECT_EQ(edges.count(p.edge), 1u) << p.edge;
    EXPECT_TRUE(p.integer == 0 || p.integer == 1) << p.integer;
    (p.hidden ? hidden : p.integer == 1 ? outline : inner).insert(p.edge);
    if (p.hidden) {
      EXPECT_EQ(p.integer, 0);
    }
  }
  EXPECT_EQ(outline.size(), 6u);
  EXPECT_EQ(inner.size(), 3u);
  EXPECT_EQ(hidden.size(), 3u);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
