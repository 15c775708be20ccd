// The face-face fillet of a chain position whose law varies along the
// chain (a law of type 4 with the chain position as third member): the law
// indexes of the position's two ends, read from the law points that lie
// along the leading boundary edge, on the fixtures' exact cube loaded into
// the topological journal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature_records.h"
#include "features_internal.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace feat = kov::feat;
namespace blk = kov::topo::block;
using Calls = std::vector<std::string>;
using Words = std::vector<std::vector<int32_t>>;

class LawRange : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t journal = 0, tables_before = 0, candidate = 0;
  int32_t f1 = 0, f2 = 0, e1 = 0, e2 = 0;
  int32_t members[3] = {}, convexity = 1, mode = 0, limits[2] = {-999, -999}, context[8] = {}, three = 1;
  int32_t cap[2] = {}, law[8] = {4, 0, 0, 0, 0, 0, 0, 0}, found = 0, contact[2] = {}, ends[12] = {};
  int32_t surface_mode = 0, seed = 0;
  std::vector<double> listed;  // the list isgtri was given
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::test::traces().clear();
    cube = m.cube();
    candidate = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 1}));
    ASSERT_EQ(istini(), 0);
    int32_t status = 0;
    const int32_t id = m.id(cube.volume);
    ASSERT_EQ(istcha(&id, &journal, &status), 0);
    f1 = face_record(cube.faces[0]), f2 = face_record(cube.faces[2]);
    e1 = kov::test::edge_between(f1, f2), e2 = feat::get(blk::kEdge, e1, feat::edge_at::kPartner);
    ASSERT_NE(e1, 0);
    members[0] = f1, members[1] = f2, members[2] = 77;
    kov::topo::isgtri_observer() = [this](int32_t n, const void* list, int32_t) {
      listed.assign(static_cast<std::size_t>(n), 0.0);
      std::memcpy(listed.data(), list, sizeof(double) * static_cast<std::size_t>(n));
    };
    tables_before = kov::test::pool_blocks(1);
  }
  void TearDown() override {
    kov::topo::isgtri_observer() = nullptr;
    EXPECT_EQ(kov::test::pool_blocks(1), tables_before) << "a work table was left";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // The face record of a face, its loop word (byte 24) its first loop, so
  // that its own edges fit.
  int32_t face_record(int32_t face) {
    const int32_t f = kov::test::face_record_of(m.id(face));
    if (f != 0) feat::put(blk::kFace, f, 24, feat::get(blk::kFace, f, feat::face_at::kLoop));
    return f;
  }
  static int32_t point_of(int32_t e, int32_t at) {
    return feat::get(blk::kVertex, feat::get(blk::kEdge, e, at), feat::vertex_at::kPoint);
  }
  // The computation up to the fillet face: three law points, one
  // candidate, one position with both boundary edges on their faces.
  void script_to_the_face() {
    using kov::topo::script;
    script("isgnar", {0, 0, {3}, {}});
    for (int s = 0; s < 2; ++s) script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    script("islt01", {0, 0, {0, 0}, {}});
    for (int s = 0; s < 2; ++s) script("ytvalis", {0, 0, {0, 0, 0}, {}});
    script("isgwbf", {0, 0, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}});
    script("istarn", {0, 0, {1, e1, e2}, {}});
  }
  int32_t run(int32_t* status) {
    const int32_t unused = 0;
    return isfcff(&unused, &unused, &unused, members, &convexity, &mode, limits, context, &three, cap, law, &found,
                  contact, ends, &surface_mode, &seed, status);
  }
};

// The law located on both boundary edges, side 2 leading; the law points'
// parameters on its curve with the edge's two vertex points classified;
// the range ends refined when more than two points lie inside.
TEST_F(LawRange, TheLeadingEdgeAndItsVertexPointsBoundTheLawPoints) {
  struct Case {
    const char* what;
    std::vector<int32_t> classes;  // isgtri's answer, one class an entry
    std::vector<int32_t> refined;  // flags of the range-end refinements
    int32_t conv, side1, side2, third;
  };
  const Case cases[] = {
      // f = 1, l = 3: both ends refined with a clear flag, l - f = 2: the
      // refined values choose (first below last: side 1's word).
      {"three points inside", {1, 1, 2, 0, 0}, {0, 0}, 1, 2, 3, 2},
      // The last end's flag set: l moves down to 2; the mean of the words.
      {"the last end moved in", {2, 1, 1, 0, 0}, {0, 1}, 1, 3, 3, 3},
      // f = 2, l = 3: nothing to refine; convexity -1 counts from the first.
      {"two points inside", {0, 1, 2, 0, 0}, {}, -1, 2, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::topo::clear_script();
    kov::topo::fillet_calls().clear();
    listed.clear();
    convexity = k.conv;
    members[2] = 77;
    std::fill(std::begin(ends), std::end(ends), -5);
    script_to_the_face();
    using kov::topo::script;
    script("isgmpp", {0, 0, {0}, {0.2, 0}});
    script("isgmpp", {0, 0, {0}, {0.7, 0}});
    const double t[3] = {0.1, 0.5, 0.9};
    for (double v : t) script("isgwpc", {0, 0, {}, {v}});
    script("isgtri", {0, 0, k.classes, {}});
    for (std::size_t r = 0; r < k.refined.size(); ++r)
      script("isgmpp", {0, 0, {k.refined[r]}, {r == 0 ? 0.1 : 0.9, 0}});
    int32_t status = -1;
    ASSERT_EQ(run(&status), 0);
    ASSERT_EQ(status, 0);
    ASSERT_NE(found, 0);
    auto& calls = kov::topo::fillet_calls();
    // The law on each boundary edge: its curve and its two vertex points.
    const int32_t curve1 = feat::get(blk::kEdge, e1, feat::edge_at::kCurve);
    const int32_t curve2 = feat::get(blk::kEdge, e2, feat::edge_at::kCurve);
    const int32_t p1 = point_of(e2, feat::edge_at::kStart), p2 = point_of(e2, feat::edge_at::kEnd);
    ASSERT_EQ(calls["isgmpp"].size(), 2 + k.refined.size());
    EXPECT_EQ(calls["isgmpp"][0],
              (std::vector<int32_t>{curve1, point_of(e1, feat::edge_at::kStart), point_of(e1, feat::edge_at::kEnd), 5,
                                    0}));
    EXPECT_EQ(calls["isgmpp"][1], (std::vector<int32_t>{curve2, p1, p2, 5, 0}));
    // The refinements run on the leading edge (side 2) with its points.
    for (std::size_t r = 2; r < calls["isgmpp"].size(); ++r)
      EXPECT_EQ(calls["isgmpp"][r], (std::vector<int32_t>{curve2, p1, p2, 5, 0}));
    // Each law point's parameter on the leading edge's curve.
    EXPECT_EQ(calls["isgwpc"], (Words{{curve2, -1, -2}, {curve2, -1, -2}, {curve2, -1, -2}}));
    // isgtri: the three parameters, then the two vertex points, along the
    // leading edge's curve.
    EXPECT_EQ(calls["isgtri"], (Words{{5, curve2}}));
    EXPECT_EQ(listed, (std::vector<double>{0.1, 0.5, 0.9, 1.0 * p1, 1.0 * p2}));
    // Member 3's end words and the chain position's new value.
    EXPECT_EQ(ends[4], k.side1);
    EXPECT_EQ(ends[10], k.side2);
    EXPECT_EQ(members[2], k.third);
    kov::topo::Answer left;
    for (const char* routine : {"isgmpp", "isgwpc", "isgtri"})
      EXPECT_FALSE(kov::topo::next_answer(routine, &left)) << routine;
  }
}

// A failing classification ends the try at step 39 with its status; the
// tables are freed and the candidate given back.
TEST_F(LawRange, AFailingClassificationIsStep39) {
  script_to_the_face();
  using kov::topo::script;
  script("isgmpp", {0, 0, {0}, {0.2, 0}});
  script("isgmpp", {0, 0, {0}, {0.7, 0}});
  for (int k = 0; k < 3; ++k) script("isgwpc", {0, 0, {}, {0.5}});
  script("isgtri", {1, 186, {}, {}});
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(kov::test::traced(39 + 100 * 186, "ISFCFF  "));
  EXPECT_EQ(listed.size(), 5u);
}

}  // namespace
