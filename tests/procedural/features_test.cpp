// The fillet operation descriptor and the fillet computations, run on the
// fixtures' exact cube loaded into the topological journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "features_internal.h"
#include "kov/edgeset.h"
#include "law.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "feature_records.h"
#include "poolcount.h"
#include "toposcript.h"

#include "tracehook.h"

namespace {

// Traces reported by the kernel (the program's trace hook keeps them).
std::vector<std::pair<int32_t, std::string>>& g_traces = kov::test::traces();

}  // namespace

namespace {

namespace feat = kov::feat;
namespace blk = kov::topo::block;
using Pair = std::pair<int32_t, int32_t>;

int pool_tables() { return kov::test::pool_blocks(1); }

// Frees a descriptor's table and clears its handle words.
void release(int32_t* handle) {
  detes(&handle[0]);
  handle[1] = handle[2] = 0;
}

bool traced(int32_t code, const std::string& text) {
  for (auto& t : g_traces)
    if (t.first == code && t.second == text) return true;
  return false;
}

// Runs f with standard output captured (the stubs of absent services
// print a line) and answers its result.
template <typename F>
int32_t quietly(F f) {
  testing::internal::CaptureStdout();
  const int32_t r = f();
  testing::internal::GetCapturedStdout();
  return r;
}

// Item k of a descriptor as two words.
Pair pair_at(const double* items, int k) {
  return {kov::load<int32_t>(items + (k - 1), 0), kov::load<int32_t>(items + (k - 1), 4)};
}

// A work table of the reader's results, based on `data`, freed at the end.
struct Table {
  int32_t d[5] = {0, 0, 0, 0, 0};
  ~Table() {
    if (d[0] != 0) detes(&d[0]);
  }
  std::vector<int32_t> ints() const {
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= d[3]; ++k) v.push_back(feat::int_at(data, d, k));
    return v;
  }
  std::vector<double> items() const {
    std::vector<double> v;
    for (int32_t k = 1; k <= d[3]; ++k) v.push_back(feat::item_at(data, d, k));
    return v;
  }
};

// A descriptor written by the tests' own hand.
struct Items {
  std::vector<double> words;
  void pair(int32_t a, int32_t b) {
    double w = 0;
    kov::store<int32_t>(&w, 0, a);
    kov::store<int32_t>(&w, 4, b);
    words.push_back(w);
  }
};

class Features : public ::testing::Test {
 protected:
  kov::fx::Model m;
  int tables_before = -1;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 0, 0, 0, 0, 0, 0, 0, 1e-12});
    g_traces.clear();
    kov::topo::clear_script();
    mark_tables();
  }
  void TearDown() override {
    check_tables();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // The work tables live now (the model's and the journal's included);
  // check_tables finds the same number, so the routines run since gave
  // back every table they took.
  void mark_tables() { tables_before = pool_tables(); }
  void check_tables() {
    if (tables_before >= 0) {
      EXPECT_EQ(pool_tables(), tables_before) << "a work table was left";
    }
    tables_before = -1;
  }
  // Reads one sub-record with lecblcf.
  int32_t read(const double* items, int32_t block, int32_t tag, Table& ints, Table& values, int32_t* status) {
    return lecblcf(items, &block, &tag, data, ints.d, data, values.d, status);
  }
};

// ------------------------------------------------ journal and work block

TEST_F(Features, CubeInTheJournalReadRecordByRecord) {
  const kov::fx::Solid cube = m.cube();
  ASSERT_EQ(istini(), 0);
  int32_t number = 0, status = 0;
  const int32_t id = m.id(cube.volume);
  ASSERT_EQ(istcha(&id, &number, &status), 0);
  mark_tables();
  EXPECT_EQ(number, 1);
  EXPECT_EQ(feat::count_of(blk::kVolume), 1);
  EXPECT_EQ(feat::count_of(blk::kShell), 1);
  EXPECT_EQ(feat::count_of(blk::kFace), 6);
  EXPECT_EQ(feat::count_of(blk::kLoop), 6);
  EXPECT_EQ(feat::count_of(blk::kEdge), 24);
  EXPECT_EQ(feat::get(blk::kVolume, 1, feat::volume_at::kId), id);
  // The shell's faces, linked by their next-face words until 0; each loop
  // of four edges closes, and every edge has a mutual partner on another
  // face with the opposite ends.
  int32_t faces = 0;
  for (int32_t f = feat::get(blk::kShell, 1, feat::shell_at::kFace); f != 0;
       f = feat::get(blk::kFace, f, feat::face_at::kNext)) {
    ++faces;
    const int32_t loop = feat::get(blk::kFace, f, feat::face_at::kLoop);
    const int32_t first = feat::get(blk::kLoop, loop, feat::loop_at::kEdge);
    int32_t e = first, n = 0;
    do {
      const int32_t p = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
      EXPECT_EQ(feat::get(blk::kEdge, p, feat::edge_at::kPartner), e);
      EXPECT_NE(feat::get(blk::kEdge, p, feat::edge_at::kFace), f);
      EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kId), feat::get(blk::kEdge, p, feat::edge_at::kId));
      e = feat::get(blk::kEdge, e, feat::edge_at::kNext);
    } while (e != first && ++n < 10);
    EXPECT_EQ(n, 3);
  }
  EXPECT_EQ(faces, 6);
  // Room for more records keeps the counts; records read through the moved
  // descriptors still hold the same words.
  const int32_t face3 = feat::get(blk::kFace, 3, feat::face_at::kId);
  const int32_t nk = 2, kinds[2] = {blk::kEdge, blk::kFace}, extra[2] = {500, 100};
  ASSERT_EQ(istall(&nk, kinds, extra, &status), 0);
  EXPECT_EQ(feat::count_of(blk::kEdge), 24);
  EXPECT_EQ(feat::count_of(blk::kFace), 6);
  EXPECT_EQ(feat::get(blk::kFace, 3, feat::face_at::kId), face3);
  check_tables();
  EXPECT_EQ(istdel(), 0);
}

// ------------------------------------------------ the descriptor's writers

TEST_F(Features, FaceFaceAndTritangentBlocks) {
  int32_t handle[3] = {0, 0, 0}, status = -1;
  double* items = nullptr;
  const int32_t f1 = 11, f2 = 12, f3 = 13;
  const double radius = 4.0;
  ASSERT_EQ(ctffff(&f1, &f2, &radius, &items, handle, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(handle[2], 11);
  const std::vector<Pair> want = {{1, 0}, {1, 10}, {1, 3}, {103, 201}, {0, 0}, {3, 2},
                                  {1, 1}, {4, 2},  {1, 11}, {5, 2},   {1, 12}};
  for (int k = 1; k <= 11; ++k)
    if (k != 5) {
      EXPECT_EQ(pair_at(items, k), want[k - 1]) << "item " << k;
    }
  EXPECT_EQ(items[4], 4.0);

  Table ints, values;
  // Tag 6 is not in the block: an empty list and no error.
  EXPECT_EQ(read(items, 1, 6, ints, values, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ints.ints().empty());
  // Tags outside 1..7 are refused before any block is searched.
  for (int32_t tag : {8, 0}) {
    g_traces.clear();
    EXPECT_EQ(read(items, 1, tag, ints, values, &status), 1);
    EXPECT_EQ(status, 14);
    EXPECT_TRUE(traced(1014, "LECBLCF ")) << tag;
  }
  // The operation record: code, option, and the radius as the one value.
  ASSERT_EQ(read(items, 1, 1, ints, values, &status), 0);
  ASSERT_EQ(ints.ints().size(), 3u);
  EXPECT_EQ(ints.ints()[0], 103);
  EXPECT_EQ(ints.ints()[1], 201);
  EXPECT_EQ(values.items(), std::vector<double>{4.0});
  ASSERT_EQ(read(items, 1, 5, ints, values, &status), 0);
  EXPECT_EQ(ints.ints(), std::vector<int32_t>{12});
  int32_t kind = 0, family = 0;
  ASSERT_EQ(lecfrx(items, &kind, &family, &status), 0);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(family, 2);
  release(handle);

  // The tritangent block: 11 items, its walk reaches the third faces.
  ASSERT_EQ(ctfftg(&f1, &f2, &f3, &items, handle, &status), 0);
  EXPECT_EQ(pair_at(items, 2), Pair(1, 11));
  EXPECT_EQ(pair_at(items, 4), Pair(105, 201));
  ASSERT_EQ(read(items, 1, 7, ints, values, &status), 0);
  EXPECT_EQ(ints.ints(), std::vector<int32_t>{13});
  // No values, yet the block counts: family 3.
  ASSERT_EQ(read(items, 1, 1, ints, values, &status), 0);
  EXPECT_TRUE(values.items().empty());
  ASSERT_EQ(lecfrx(items, &kind, &family, &status), 0);
  EXPECT_EQ(family, 3);
  release(handle);
}

TEST_F(Features, AppendedBlocksKeepEarlierItems) {
  int32_t handle[3] = {0, 0, 0}, status = 0;
  double* items = nullptr;
  const int32_t edges[4] = {21, 22, 23, 24}, aux[3] = {31, 32, 33};
  const int32_t p = 4, q = 3, none = 0, option = 202;
  const double radius = 2.5;
  // With q = 0 one block; the list of 4 takes 3 content items, (e4, 0) last.
  ASSERT_EQ(ctffec(edges, &p, aux, &none, &radius, &option, &items, handle, &status), 0);
  EXPECT_EQ(pair_at(items, 1), Pair(1, 0));
  EXPECT_EQ(pair_at(items, 2), Pair(1, 10));
  EXPECT_EQ(pair_at(items, 4), Pair(101, 202));
  EXPECT_EQ(pair_at(items, 8), Pair(2, 4));
  EXPECT_EQ(pair_at(items, 11), Pair(24, 0));
  std::vector<double> before(items, items + 11);
  // With q = 3 two blocks more; the auxiliary list of 3 takes 2 items.
  ASSERT_EQ(ctffec(edges, &p, aux, &q, &radius, &option, &items, handle, &status), 0);
  EXPECT_EQ(pair_at(items, 1), Pair(3, 0));
  EXPECT_EQ(std::memcmp(items + 1, before.data() + 1, 10 * sizeof(double)), 0);
  EXPECT_EQ(pair_at(items, 12), Pair(2, 10));
  EXPECT_EQ(pair_at(items, 22), Pair(3, 4));
  EXPECT_EQ(pair_at(items, 23), Pair(6, 3));
  EXPECT_EQ(pair_at(items, 25), Pair(32, 33));
  // A chamfer and a variable-radius block appended behind them.
  const double first = 1.0, second = 0.5;
  const int32_t mode = 2, one = 1;
  ASSERT_EQ(ctfcha(edges, &p, aux, &one, &first, &second, &mode, &option, &items, handle, &status), 0);
  EXPECT_EQ(pair_at(items, 26), Pair(4, 4 / 2 + 1 / 2 + 12));
  EXPECT_EQ(pair_at(items, 28), Pair(104, 202));
  EXPECT_EQ(pair_at(items, 29), Pair(2, 0));
  EXPECT_EQ(items[29], 1.0);
  EXPECT_EQ(items[30], 0.5);
  const double radii[2] = {1.0, 2.0}, positions[2] = {0.0, 1.0}, extras[2] = {7.0, 8.0};
  const int32_t kinds[2] = {2, 3}, two = 2;
  ASSERT_EQ(ctffev(&edges[0], radii, positions, extras, kinds, &two, &option, &items, handle, &status), 0);
  EXPECT_EQ(pair_at(items, 1), Pair(5, 0));
  const int k = 26 + 14;  // the fifth block
  EXPECT_EQ(pair_at(items, k), Pair(5, 16));
  EXPECT_EQ(pair_at(items, k + 1), Pair(1, 11));
  EXPECT_EQ(pair_at(items, k + 3), Pair(2, 2));
  EXPECT_EQ(pair_at(items, k + 6), Pair(0, 2));  // kind 2: no extra value
  EXPECT_EQ(items[k + 6], 200000.0);
  EXPECT_EQ(pair_at(items, k + 10), Pair(1, 2));  // kind 3: its extra value
  EXPECT_EQ(items[k + 10], 8.0);

  // Read back: the lists block by block, the radius points of block 5.
  Table ints, values;
  ASSERT_EQ(read(items, 3, 6, ints, values, &status), 0);
  EXPECT_EQ(ints.ints(), (std::vector<int32_t>{31, 32, 33}));
  ASSERT_EQ(read(items, 4, 2, ints, values, &status), 0);
  EXPECT_EQ(ints.ints(), (std::vector<int32_t>{21, 22, 23, 24}));
  ASSERT_EQ(read(items, 4, 4, ints, values, &status), 0);
  EXPECT_EQ(ints.ints(), (std::vector<int32_t>{31}));
  ASSERT_EQ(read(items, 5, 1, ints, values, &status), 0);
  EXPECT_EQ(ints.ints()[2], 2);  // the point mode
  EXPECT_EQ(values.items(), (std::vector<double>{1.0, 0.0, values.items()[2], 200000.0, 2.0, 1.0,
                                                 values.items()[6], 8.0}));
  ASSERT_EQ(read(items, 5, 3, ints, values, &status), 0);
  EXPECT_EQ(ints.ints(), std::vector<int32_t>{5});
  // Block 3 has no operation: it is passed over; blocks 1 and 2 are of
  // family 1 but the chamfer (family 4) differs.
  int32_t kind = 0, family = 0;
  g_traces.clear();
  EXPECT_EQ(lecfrx(items, &kind, &family, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(4014, "LECFRX  "));
  // Negative counts write nothing.
  const int32_t minus = -1;
  EXPECT_EQ(ctffec(edges, &minus, aux, &none, &radius, &option, &items, handle, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_EQ(pair_at(items, 1), Pair(5, 0));
  release(handle);
}

// ------------------------------------------------ malformed descriptors

TEST_F(Features, MalformedDescriptorsAreRefused) {
  struct Case {
    const char* what;
    std::vector<Pair> items;
    int32_t block, tag, diag;
    std::vector<int32_t> want;  // the list when it is read
  };
  const std::vector<Case> cases = {
      {"group of equal values", {{1, 0}, {1, 4}, {3, 3}, {3, 1}, {1, 1}}, 1, 3, 0, {1}},
      {"group of unequal values", {{1, 0}, {1, 4}, {3, 3}, {3, 1}, {1, 2}}, 1, 3, 9014, {}},
      {"list of three in two items", {{1, 0}, {1, 4}, {2, 3}, {3, 7}, {8, 9}}, 1, 2, 0, {7, 8, 9}},
      {"two operation records", {{1, 0}, {1, 5}, {1, 2}, {105, 201}, {1, 2}, {105, 201}}, 1, 1, 3014, {}},
      {"block not there", {{1, 0}, {1, 3}, {2, 2}, {0, 0}}, 2, 2, 2014, {}},
      {"block count beyond the blocks", {{3, 0}, {1, 1}, {2, 1}}, 3, 2, 2014, {}},
      {"block length 0", {{2, 0}, {1, 0}, {2, 1}}, 2, 2, 2014, {}},
      {"sub-record length 0", {{1, 0}, {1, 4}, {2, 0}, {0, 0}, {0, 0}}, 1, 2, 10014, {}},
      {"sub-record past its block", {{1, 0}, {1, 3}, {2, 5}, {1, 7}}, 1, 2, 10014, {}},
      {"list longer than its record", {{1, 0}, {1, 3}, {2, 2}, {6, 7}}, 1, 2, 10014, {}},
      {"negative list count", {{1, 0}, {1, 3}, {2, 2}, {-2, 7}}, 1, 2, 10014, {}},
  };
  for (const Case& c : cases) {
    Items d;
    for (const Pair& p : c.items) d.pair(p.first, p.second);
    Table ints, values;
    int32_t status = 0;
    g_traces.clear();
    const int32_t r = read(d.words.data(), c.block, c.tag, ints, values, &status);
    if (c.diag == 0) {
      EXPECT_EQ(r, 0) << c.what;
      EXPECT_EQ(ints.ints(), c.want) << c.what;
    } else {
      EXPECT_EQ(r, 1) << c.what;
      EXPECT_EQ(status, 14) << c.what;
      EXPECT_TRUE(traced(c.diag, "LECBLCF ")) << c.what;
    }
  }
}

// ------------------------------------------------ lists to journal numbers

TEST_F(Features, ListsBecomeJournalNumbers) {
  const kov::fx::Solid cube = m.cube();
  ASSERT_EQ(istini(), 0);
  int32_t journal = 0, status = 0;
  const int32_t id = m.id(cube.volume);
  ASSERT_EQ(istcha(&id, &journal, &status), 0);
  mark_tables();
  {
    // Faces x = 0 and y = 0 meet along one edge.
    const int32_t fx0 = m.id(cube.faces[0]), fy0 = m.id(cube.faces[2]);
    int32_t handle[3] = {0, 0, 0};
    double* items = nullptr;
    const double radius = 0.1;
    ASSERT_EQ(ctffff(&fx0, &fy0, &radius, &items, handle, &status), 0);
    Table edges, t1, t2, t3;
    int32_t list_kind = -1;
    const int32_t block = 1, one = 1, two = 2;
    // Family 1 with no edge listed: the edges between the two face lists.
    ASSERT_EQ(lecopdt(items, &journal, &one, &block, data, edges.d, data, t1.d, data, t2.d, data, t3.d, &list_kind,
                      &status), 0);
    EXPECT_EQ(list_kind, 2);
    ASSERT_EQ(edges.ints().size(), 1u);
    const int32_t e = edges.ints()[0];
    EXPECT_EQ(feat::get(blk::kFace, feat::get(blk::kEdge, e, feat::edge_at::kFace), feat::face_at::kId), fx0);
    const int32_t partner = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
    EXPECT_EQ(feat::get(blk::kFace, feat::get(blk::kEdge, partner, feat::edge_at::kFace), feat::face_at::kId), fy0);
    // Family 2: the journal faces of both lists.
    ASSERT_EQ(lecopdt(items, &journal, &two, &block, data, edges.d, data, t1.d, data, t2.d, data, t3.d, &list_kind,
                      &status), 0);
    ASSERT_EQ(t1.ints().size(), 1u);
    ASSERT_EQ(t2.ints().size(), 1u);
    EXPECT_EQ(feat::get(blk::kFace, t1.ints()[0], feat::face_at::kId), fx0);
    EXPECT_EQ(feat::get(blk::kFace, t2.ints()[0], feat::face_at::kId), fy0);
    release(handle);
    // Family 1 with an edge listed: its edge record; a face that is not in the
    // solid is dropped from a face list without failing.
    const int32_t edge_id = feat::get(blk::kEdge, e, feat::edge_at::kId), ne = 1, stranger = 999999, nf = 1;
    const double r = 0.2;
    const int32_t option = 201;
    const int32_t no_aux = 0;
    ASSERT_EQ(ctffec(&edge_id, &ne, &edge_id, &no_aux, &r, &option, &items, handle, &status), 0);
    ASSERT_EQ(lecopdt(items, &journal, &one, &block, data, edges.d, data, t1.d, data, t2.d, data, t3.d, &list_kind,
                      &status), 0);
    EXPECT_EQ(list_kind, 1);
    EXPECT_EQ(edges.ints().back(), std::min(e, partner));
    release(handle);
    ASSERT_EQ(ctfcha(&edge_id, &ne, &stranger, &nf, &r, &r, &one, &option, &items, handle, &status), 0);
    const int32_t four = 4;
    g_traces.clear();
    EXPECT_EQ(lecopdt(items, &journal, &four, &block, data, edges.d, data, t1.d, data, t2.d, data, t3.d, &list_kind,
                      &status), 1);
    EXPECT_TRUE(traced(186 + 14000, "LECOPDT "));
    const int32_t three = 3, before = t1.d[3];
    std::vector<int32_t> three_faces = {fx0, stranger, fy0};
    release(handle);
    // A tritangent list with a face that is not there: dropped.
    ASSERT_EQ(ctfftg(&three_faces[0], &three_faces[1], &three_faces[2], &items, handle, &status), 0);
    ASSERT_EQ(lecopdt(items, &journal, &three, &block, data, edges.d, data, t1.d, data, t2.d, data, t3.d, &list_kind,
                      &status), 0);
    EXPECT_EQ(t1.d[3], before + 1);
    EXPECT_EQ(t3.ints().size(), 1u);
    release(handle);
  }
  check_tables();
  EXPECT_EQ(istdel(), 0);
}

// ------------------------------------------------ face-face fillet surface

// The fixtures' cube in the journal, with the face-face computation's
// arguments around two of its faces.
class FaceFaceFillet : public Features {
 protected:
  kov::fx::Solid cube;
  int32_t journal = 0;
  int32_t members[3] = {0, 0, 0};
  int32_t convexity = 1, mode = 0, limits[2] = {-999, -999}, context[8] = {}, three = 0, cap[2] = {};
  int32_t law[4] = {1, 0, 0, 0}, found = -1, contact[2] = {}, ends[12] = {}, surface_mode = 0, seed = 0;
  void SetUp() override {
    Features::SetUp();
    cube = m.cube();
    ASSERT_EQ(istini(), 0);
    int32_t status = 0;
    const int32_t id = m.id(cube.volume);
    ASSERT_EQ(istcha(&id, &journal, &status), 0);
    kov::topo::clear_follow_ups();
    mark_tables();
  }
  void TearDown() override {
    check_tables();
    EXPECT_EQ(istdel(), 0);
    Features::TearDown();
  }
  // A plane for a candidate surface of the computation; the work tables of
  // its records are counted with the live ones (erased: no longer).
  int32_t candidate_plane(const kov::fx::Vec3& u, const kov::fx::Vec3& v) {
    const int before = pool_tables();
    const int32_t id = m.id(m.plane({0, 0, 0}, u, v));
    plane_tables = pool_tables() - before;
    tables_before += plane_tables;
    return id;
  }
  void erased() { tables_before -= plane_tables; }
  int plane_tables = 0;
  int32_t run(int32_t* status) {
    const int32_t unused = 0;
    return isfcff(&unused, &unused, &unused, members, &convexity, &mode, limits, context, &three, cap, law, &found,
                  contact, ends, &surface_mode, &seed, status);
  }
  // The face record of a face element, with its loop word (byte 24) set to
  // its first loop so that its own edges fit.
  int32_t face_record(int32_t face) {
    const int32_t f = kov::test::face_record_of(m.id(face));
    if (f != 0) feat::put(blk::kFace, f, 24, feat::get(blk::kFace, f, feat::face_at::kLoop));
    return f;
  }
  static int32_t edge_between(int32_t f, int32_t g) { return kov::test::edge_between(f, g); }
  void script_surfaces() {
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  }
  void script_ordinary_law() {
    kov::topo::script("islt01", {0, 0, {0, 0}, {}});
    kov::topo::script("ytvalis", {0, 0, {0, 0, 0}, {}});
    kov::topo::script("ytvalis", {0, 0, {0, 0, 0}, {}});
  }
};

TEST_F(FaceFaceFillet, IdenticalFacesComputeNothing) {
  members[0] = members[1] = face_record(cube.faces[0]);
  int32_t status = -1;
  EXPECT_EQ(run(&status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(traced(members[0], "ISFCFF FACES IDENTIQUES;"));
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(FaceFaceFillet, OneCandidateMakesTheFilletFace) {
  const int32_t f1 = face_record(cube.faces[0]), f2 = face_record(cube.faces[2]);
  members[0] = f1, members[1] = f2;
  const int32_t e1 = edge_between(f1, f2), e2 = feat::get(blk::kEdge, e1, feat::edge_at::kPartner);
  ASSERT_NE(e1, 0);
  const int32_t candidate = candidate_plane({1, 0, 0}, {0, 1, 0});
  const int32_t faces_before = feat::count_of(blk::kFace), supports_before = feat::count_of(blk::kSupport);
  script_surfaces();
  script_ordinary_law();
  kov::topo::script("isgwbf", {0, 0, {1, candidate, 0, 7, 8, 9, 10, 0, 0}, {}});
  // Two positions: the first has an edge off face 2's loop, the second fits.
  int32_t stray = 0;
  for (int32_t e = 1; e <= feat::count_of(blk::kEdge) && stray == 0; ++e) {
    const int32_t f = feat::get(blk::kEdge, e, feat::edge_at::kFace);
    if (f != f1 && f != f2) stray = e;
  }
  kov::topo::script("istarn", {0, 0, {2, e1, e1, stray, e2}, {}});
  kov::topo::script("istge3", {1, 3999, {}, {}});
  int32_t flag = 1, status = 0;
  const int32_t set = 2;
  ASSERT_EQ(istozj(&set, &flag, &status), 0);
  context[0] = e1;  // the chain edge: its preferred position is asked for
  ASSERT_EQ(run(&status), 0);
  EXPECT_EQ(status, 0);
  // The fillet face: a new face record on the registered candidate.
  EXPECT_EQ(found, faces_before + 1);
  EXPECT_EQ(feat::count_of(blk::kFace), faces_before + 1);
  EXPECT_EQ(feat::count_of(blk::kSupport), supports_before + 1);
  EXPECT_EQ(feat::get(blk::kSupport, supports_before + 1, feat::support_at::kId), candidate);
  EXPECT_EQ(feat::get(blk::kFace, found, feat::face_at::kSurface), candidate);
  EXPECT_EQ(contact[0], e1);
  EXPECT_EQ(contact[1], e2);
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, f1, feat::face_at::kState), 5);
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, f2, feat::face_at::kState), 5);
  // The surface used by the face is kept when the candidates go back.
  int32_t element = 0;
  EXPECT_EQ(giucnz(&candidate, &element, &status), 0);
  // The band edges of the face while the follow-up flag is set.
  ASSERT_EQ(kov::topo::follow_ups().size(), 1u);
  EXPECT_EQ(kov::topo::follow_ups()[0], (std::vector<int32_t>{1, 26, 14, 0, 0, 6, found, 2, 6, 6, f1, f2}));
  const std::vector<std::string> calls = {"istvuv", "istvuv", "islt01", "ytvalis", "ytvalis", "isgwbf", "istarn",
                                          "istge3"};
  EXPECT_EQ(kov::topo::scripted_calls(), calls);
}

TEST_F(FaceFaceFillet, NoCandidateErasesThemAndPlanesDoNotRetry) {
  const int32_t f1 = face_record(cube.faces[0]), f2 = face_record(cube.faces[2]);
  members[0] = f1, members[1] = f2;
  const int32_t candidate = candidate_plane({1, 0, 0}, {0, 0, 1});
  const int32_t supports_before = feat::count_of(blk::kSupport);
  context[6] = 1;  // a single-edge chain: the retry would be allowed but for two planes
  script_surfaces();
  script_ordinary_law();
  kov::topo::script("isgwbf", {0, 142, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}});
  int32_t status = -1;
  EXPECT_EQ(run(&status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(feat::count_of(blk::kSupport), supports_before);
  int32_t element = 0;
  EXPECT_EQ(giucnz(&candidate, &element, &status), 1);  // erased
  erased();
  for (auto& t : g_traces) EXPECT_NE(t.first, -1214);
}

TEST_F(FaceFaceFillet, UnusableCandidatesOfAChamferLaw) {
  const int32_t f1 = face_record(cube.faces[0]), f2 = face_record(cube.faces[2]);
  members[0] = f1, members[1] = f2;
  law[0] = 31;
  const int32_t candidate = candidate_plane({1, 0, 0}, {0, 0, 1});
  script_surfaces();
  // One flagged candidate; the first side word left at 1 by the computation.
  kov::topo::script("isgwch", {0, 0, {1, candidate, 1, 0, 0, 0, 0, 0, 0, 1}, {}});
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  EXPECT_EQ(status, 57);
  EXPECT_TRUE(traced(5 + 100 * 57, "ISFCFF  "));
  int32_t element = 0;
  EXPECT_EQ(giucnz(&candidate, &element, &status), 1);
  erased();
  // The journal's error word names both faces' elements, code 28.
  int32_t code = 0, value = 0, count = 0, list[16] = {};
  double reals[3] = {};
  char text[35];
  ASSERT_EQ(isterr(&code, text, &value, reals, &count, list, &status, 35), 0);
  EXPECT_EQ(code, 28);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], m.id(cube.faces[0]));
  EXPECT_EQ(list[1], m.id(cube.faces[2]));
}

TEST_F(FaceFaceFillet, ImposedModeWithoutImposedWords) {
  members[0] = face_record(cube.faces[0]), members[1] = face_record(cube.faces[2]);
  mode = 1;
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(traced(15 + 100 * 161, "ISFCFF  "));
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
  int32_t code = 0, value = 0, count = 0, list[16] = {};
  double reals[3] = {};
  char text[35];
  ASSERT_EQ(isterr(&code, text, &value, reals, &count, list, &status, 35), 0);
  EXPECT_EQ(code, 5);
}

// ------------------------------------------------ tri-tangent fillet surface

class TritangentFillet : public FaceFaceFillet {
 protected:
  int32_t three_members[3] = {};
  int32_t triple[3] = {};
  int32_t run_tritangent(int32_t* status) {
    return isfctg(three_members, &convexity, &mode, context, cap, law, &found, triple, status);
  }
  // The corner faces x = 0, y = 0, z = 0 and one edge record of each.
  void corner(int32_t* edges) {
    for (int k = 0; k < 3; ++k) {
      three_members[k] = face_record(cube.faces[static_cast<std::size_t>(2 * k)]);
      const int32_t loop = feat::get(blk::kFace, three_members[k], feat::face_at::kLoop);
      edges[k] = feat::get(blk::kLoop, loop, feat::loop_at::kEdge);
    }
    law[0] = 5;
  }
  void script_supports() {
    for (int k = 0; k < 3; ++k) kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  }
};

TEST_F(TritangentFillet, EqualMembersComputeNothing) {
  int32_t edges[3];
  corner(edges);
  three_members[2] = three_members[0];
  int32_t status = -1;
  EXPECT_EQ(run_tritangent(&status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(traced(three_members[0], "ISFCTG FACES IDENTIQUES;"));
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(TritangentFillet, FittingPositionsChooseTheBoundary) {
  int32_t e[3];
  corner(e);
  // An edge record on none of the three faces: it fits no member.
  int32_t stray = 0;
  for (int32_t x = 1; x <= feat::count_of(blk::kEdge) && stray == 0; ++x) {
    const int32_t f = feat::get(blk::kEdge, x, feat::edge_at::kFace);
    if (f != three_members[0] && f != three_members[1] && f != three_members[2]) stray = x;
  }
  struct Case {
    const char* what;
    std::vector<int32_t> lists;  // L, then L edges for each member
  };
  const std::vector<Case> cases = {
      {"all three fit at one position", {2, stray, e[0], stray, e[1], stray, e[2]}},
      {"each member fits at its own position", {3, e[0], stray, stray, stray, e[1], stray, stray, stray, e[2]}},
  };
  for (const Case& c : cases) {
    const int32_t candidate = candidate_plane({1, 1, 0}, {0, 1, 1});
    const int32_t faces_before = feat::count_of(blk::kFace);
    kov::topo::clear_script();
    script_supports();
    kov::topo::script("isgwtg", {0, 0, {1, 1, 2, 3, 4, 5, 6, candidate, 0}, {}});
    kov::topo::script("istarn", {0, 0, c.lists, {}});
    int32_t status = -1;
    ASSERT_EQ(run_tritangent(&status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(found, faces_before + 1) << c.what;
    EXPECT_EQ(feat::get(blk::kFace, found, feat::face_at::kSurface), candidate) << c.what;
    EXPECT_EQ(std::vector<int32_t>(triple, triple + 3), (std::vector<int32_t>{e[0], e[1], e[2]})) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(feat::get<int16_t>(blk::kFace, three_members[k], feat::face_at::kState), 5);
  }
}

TEST_F(TritangentFillet, AFlaggedCandidateFailsWithItsFlag) {
  int32_t e[3];
  corner(e);
  const int32_t candidate = candidate_plane({1, 1, 0}, {0, 1, 1});
  script_supports();
  kov::topo::script("isgwtg", {0, 0, {1, 0, 0, 0, 0, 0, 0, candidate, 57}, {}});
  int32_t status = 0;
  EXPECT_EQ(run_tritangent(&status), 1);
  EXPECT_EQ(status, 57);
  EXPECT_TRUE(traced(6 + 100 * 57, "ISFCTG  "));
  int32_t element = 0;
  EXPECT_EQ(giucnz(&candidate, &element, &status), 1);  // erased
  erased();
  int32_t code = 0, value = 0, count = 0, list[16] = {};
  double reals[3] = {};
  char text[35];
  ASSERT_EQ(isterr(&code, text, &value, reals, &count, list, &status, 35), 0);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(count, 3);
}

// ------------------------------------------------ edge-face fillet surface

class EdgeFaceFillet : public FaceFaceFillet {
 protected:
  int32_t kinds[2] = {2, 3}, pair[2] = {}, triples[6] = {}, edge_ends[8] = {};
  int32_t fa = 0, fb = 0, fc = 0, edge = 0, eb = 0, ec = 0;
  int32_t run_edge_face(int32_t* status) {
    return isfcef(kinds, pair, &convexity, &mode, limits, context, cap, law, &found, contact, edge_ends, triples,
                  status);
  }
  // The edge between faces x = 0 and y = 0 (its record on x = 0) against
  // face z = 0; eb, ec: an edge record in the loop of y = 0 and of z = 0.
  void edge_against_face() {
    fa = face_record(cube.faces[0]), fb = face_record(cube.faces[2]), fc = face_record(cube.faces[4]);
    edge = edge_between(fa, fb);
    eb = feat::get(blk::kLoop, feat::get(blk::kFace, fb, feat::face_at::kLoop), feat::loop_at::kEdge);
    ec = feat::get(blk::kLoop, feat::get(blk::kFace, fc, feat::face_at::kLoop), feat::loop_at::kEdge);
    pair[0] = edge, pair[1] = fc;
  }
};

TEST_F(EdgeFaceFillet, AnEdgeAgainstAFace) {
  edge_against_face();
  const int32_t candidate = candidate_plane({1, 0, 1}, {0, 1, 0});
  kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
  kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
  kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  kov::topo::script("isgwbef", {0, 0, {1, candidate, 0, 11, 12, 13, 21, 22, 23, 0, 7}, {}});
  kov::topo::script("istarn", {0, 0, {1, eb, ec}, {}});
  int32_t status = -1;
  ASSERT_EQ(run_edge_face(&status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(found, 0);
  EXPECT_EQ(feat::get(blk::kFace, found, feat::face_at::kSurface), candidate);
  EXPECT_EQ(contact[0], eb);
  EXPECT_EQ(contact[1], ec);
  EXPECT_EQ(std::vector<int32_t>(triples, triples + 3), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(std::vector<int32_t>(edge_ends, edge_ends + 8), (std::vector<int32_t>{11, 12, 21, 22, 11, 12, 21, 22}));
  // The member faces: the partner's face for the edge, the face itself.
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, fb, feat::face_at::kState), 5);
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, fc, feat::face_at::kState), 5);
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, fa, feat::face_at::kState), 0);
}

TEST_F(EdgeFaceFillet, AMarkedEndImposesItself) {
  edge_against_face();
  const int32_t candidate = candidate_plane({1, 0, 1}, {0, 1, 0});
  kov::topo::script("isfrlxt", {0, 0, {1, 0}, {}});
  kov::topo::script("isglcz", {0, 0, {5, 6}, {0.0, 0.0}});
  kov::topo::script("isfcfh", {0, 0, {5, 6}, {}});
  kov::topo::script("isfcfh", {0, 0, {5, 6}, {}});
  kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
  kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  kov::topo::script("isgwbef", {0, 0, {1, candidate, 0, 11, 12, 13, 21, 22, 23, 0, 7}, {}});
  // Two fitting positions: the nearer to the imposed vertex wins.
  kov::topo::script("istarn", {0, 0, {2, eb, eb, ec, ec}, {}});
  kov::topo::script("istdso", {0, 0, {0}, {0.5}});
  kov::topo::script("istdso", {0, 0, {1}, {0.25}});
  int32_t status = -1;
  ASSERT_EQ(run_edge_face(&status), 0);
  EXPECT_NE(found, 0);
  const std::vector<std::string> calls = {"isfrlxt", "isglcz", "isfcfh", "isfcfh", "isfrlxt", "istvuv", "codsph",
                                          "isgwbef", "istarn", "istdso", "istdso"};
  EXPECT_EQ(kov::topo::scripted_calls(), calls);
}

// The curve of an edge member with a marked end is limited, end by end, by
// minus the end's number where the relaxation marked it and by the point
// of the end's vertex elsewhere; the marks themselves go to the cap item
// and become the imposed words.
TEST_F(EdgeFaceFillet, AMarkedEndLimitsTheEdgesCurveByItsEndNumber) {
  edge_against_face();
  auto point_at = [&](int32_t at) {
    return feat::get(blk::kVertex, feat::get(blk::kEdge, edge, at), feat::vertex_at::kPoint);
  };
  const int32_t start_point = point_at(feat::edge_at::kStart), end_point = point_at(feat::edge_at::kEnd);
  ASSERT_NE(start_point, 0);
  ASSERT_NE(end_point, 0);
  const int32_t curve = feat::get(blk::kEdge, edge, feat::edge_at::kCurve);
  struct Case {
    int32_t mark1, mark2, word1, word2;
  };
  for (const Case c : {Case{1, 0, -1, end_point}, Case{0, 1, start_point, -2}, Case{1, 1, -1, -2}}) {
    SCOPED_TRACE(testing::Message() << "marks " << c.mark1 << " " << c.mark2);
    kov::topo::clear_script();
    kov::topo::fillet_calls().clear();
    kov::topo::script("isfrlxt", {0, 0, {c.mark1, c.mark2}, {}});
    kov::topo::script("isglcz", {0, 0, {5, 6}, {0.0, 0.0}});
    kov::topo::script("isfcfh", {0, 0, {5, 6}, {}});
    kov::topo::script("isfcfh", {0, 0, {5, 6}, {}});
    kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    // No candidate: the computation ends there, nothing made.
    kov::topo::script("isgwbef", {0, 0, {0}, {}});
    int32_t status = -1;
    ASSERT_EQ(run_edge_face(&status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(kov::topo::fillet_calls()["isglcz"], (std::vector<std::vector<int32_t>>{{curve, c.word1, c.word2}}));
  }
}

TEST_F(EdgeFaceFillet, OtherMemberKindsAreRefused) {
  edge_against_face();
  kinds[1] = 4;
  kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
  kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
  int32_t status = 0;
  EXPECT_EQ(run_edge_face(&status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(traced(6 + 100 * 161, "ISFCEF;"));
}

// ------------------------------------------------ rings of faces

class FaceRings : public FaceFaceFillet {
 protected:
  int32_t fx0 = 0, fy0 = 0, fz0 = 0, chain1 = 0, chain2 = 0;
  void SetUp() override {
    FaceFaceFillet::SetUp();
    fx0 = face_record(cube.faces[0]), fy0 = face_record(cube.faces[2]), fz0 = face_record(cube.faces[4]);
    // Every edge of the cube convex, none in state 6.
    for (int32_t e = 1; e <= feat::count_of(blk::kEdge); ++e) feat::put<int16_t>(blk::kEdge, e, 58, 1);
    chain1 = edge_between(fx0, fy0);
    chain2 = feat::get(blk::kEdge, chain1, feat::edge_at::kPartner);
  }
  // Both records of the edge between two faces made smooth.
  void smooth(int32_t f, int32_t g) {
    const int32_t e = edge_between(f, g);
    feat::put<int16_t>(blk::kEdge, e, 58, 0);
    feat::put<int16_t>(blk::kEdge, feat::get(blk::kEdge, e, feat::edge_at::kPartner), 58, 0);
  }
  int16_t mark(int32_t f) { return feat::get<int16_t>(blk::kFace, f, feat::face_at::kMark); }
  int32_t kinds[3] = {}, ring_members[3] = {}, triples[6] = {}, early = -1;
  int32_t prev[3] = {}, chosen_before[3] = {};
  int32_t search(int32_t permission, int32_t* status) {
    const int32_t pass = 0, two = 2, one = 1, try_word = 0;
    return isfcij(&pass, &permission, prev, prev, chosen_before, &two, &one, &chain1, &chain2, &try_word, &convexity,
                  &mode, limits, context, cap, law, kinds, ring_members, &found, contact, triples, ends, &early,
                  status);
  }
};

TEST_F(FaceRings, RingsGrowAcrossSmoothEdgesOnly) {
  smooth(fx0, fz0);
  int32_t record[11] = {0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0};
  int32_t flag = 0, status = 0;
  const int32_t one = 1, two = 2, three = 3, side = 1;
  ASSERT_EQ(isfcic(&one, &chain1, &one, &side, data, data, record, &flag, &status), 0);
  EXPECT_EQ(record[10], 1);
  EXPECT_EQ(mark(fx0), 1);
  // A ring asked out of order.
  EXPECT_EQ(isfcic(&one, &chain1, &three, &side, data, data, record, &flag, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(1 + 100 * 14, "ISFCIR  "));
  // Ring 2 reaches z = 0 across the smooth edge, nothing across the sharp ones.
  ASSERT_EQ(isfcic(&one, &chain1, &two, &side, data, data, record, &flag, &status), 0);
  EXPECT_EQ(record[10], 2);
  EXPECT_EQ(mark(fz0), 3);
  EXPECT_EQ(feat::int_at(data, record + 5, 2), 1);
  EXPECT_EQ(feat::int_at(data, record, 2), fz0);
  EXPECT_EQ(flag, 0);
  // Ring 3: z = 0's sharp edge in state 6 raises the flag, no face is added.
  const int32_t zedge = edge_between(fz0, fy0);
  feat::put<int16_t>(blk::kEdge, zedge, 70, 6);
  ASSERT_EQ(isfcic(&one, &chain1, &three, &side, data, data, record, &flag, &status), 0);
  EXPECT_EQ(feat::int_at(data, record + 5, 3), 0);
  EXPECT_EQ(flag, 1);
  detes(&record[0]);
  detes(&record[5]);
}

TEST_F(FaceRings, OnlySharpNeighboursEndAfterTheFirstRing) {
  int32_t status = 0;
  EXPECT_EQ(search(1, &status), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(early, 0);
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(FaceRings, AStateSixEdgeEndsTheSearchEarly) {
  // y = 0 (ring 1 of side 2) has a sharp edge in state 6 towards x = 1:
  // building ring 2 finds it.
  smooth(fy0, fz0);
  feat::put<int16_t>(blk::kEdge, edge_between(fy0, face_record(cube.faces[1])), 70, 6);
  int32_t status = 0;
  EXPECT_EQ(search(1, &status), 0);
  EXPECT_EQ(early, 1);
  EXPECT_TRUE(traced(-2, "ISFCIJ_SORTIE_ANTICIPEE;"));
  EXPECT_TRUE(kov::topo::scripted_calls().empty());  // no pair of that ring was tried
}

TEST_F(FaceRings, TheSecondRingGivesTheFillet) {
  smooth(fy0, fz0);
  const int32_t candidate = candidate_plane({1, 0, 0}, {0, 1, 1});
  script_surfaces();
  script_ordinary_law();
  kov::topo::script("isgwbf", {0, 0, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}});
  const int32_t ex = feat::get(blk::kLoop, feat::get(blk::kFace, fx0, feat::face_at::kLoop), feat::loop_at::kEdge);
  const int32_t ez = feat::get(blk::kLoop, feat::get(blk::kFace, fz0, feat::face_at::kLoop), feat::loop_at::kEdge);
  kov::topo::script("istarn", {0, 0, {1, ex, ez}, {}});
  int32_t status = 0;
  ASSERT_EQ(search(0, &status), 0);
  EXPECT_NE(found, 0);
  // The pair tried: the older face of side 1 against the new face of side 2.
  EXPECT_EQ(ring_members[0], fx0);
  EXPECT_EQ(ring_members[1], fz0);
  EXPECT_EQ(mark(fz0), 4);
}

TEST_F(FaceRings, FacesAgainstTheSharpEdgesOfTheRing) {
  // The edge of x = 0 towards z = 0 is sharp and in state 6: x = 0 is tried
  // against it (its record on z = 0), y = 0 stays the face member.
  const int32_t towards = edge_between(fx0, fz0);
  feat::put<int16_t>(blk::kEdge, towards, 70, 6);
  const int32_t t = feat::get(blk::kEdge, towards, feat::edge_at::kPartner);
  const int32_t candidate = candidate_plane({1, 0, 1}, {0, 1, 0});
  kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
  kov::topo::script("isfrlxt", {0, 0, {0, 0}, {}});
  kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  kov::topo::script("isgwbef", {0, 0, {1, candidate, 0, 1, 2, 3, 4, 5, 6, 0, 0}, {}});
  const int32_t ey = feat::get(blk::kLoop, feat::get(blk::kFace, fy0, feat::face_at::kLoop), feat::loop_at::kEdge);
  kov::topo::script("istarn", {0, 0, {1, towards, ey}, {}});
  int32_t status = 0;
  const int32_t one = 1, pass = 0;
  ASSERT_EQ(isfmij(&one, &chain1, &chain2, &convexity, &mode, limits, context, cap, law, &pass, prev, prev,
                   chosen_before, kinds, ring_members, &found, contact, triples, ends, &status), 0);
  EXPECT_NE(found, 0);
  EXPECT_EQ(kinds[0], 2);
  EXPECT_EQ(ring_members[0], t);
  EXPECT_EQ(ring_members[1], fy0);
  EXPECT_EQ(std::vector<int32_t>(ends, ends + 8), (std::vector<int32_t>{3, 0, 0, 0, 3, 0, 0, 0}));
  // A position that names no face of the pair.
  const int32_t pair[2] = {fx0, fy0}, bad = 3;
  EXPECT_EQ(isfcig(&bad, pair, &convexity, &mode, limits, law, context, kinds, ring_members, &found, contact, triples,
                   &status), 1);
  EXPECT_EQ(status, 27);
}

// ------------------------------------------------ band search

class BandSearch : public FaceRings {
 protected:
  int32_t prev_k[3] = {}, prev_m[3] = {}, prev_c[3] = {}, buffer[3] = {}, work[126] = {}, band = 0, seed_volume = 0;
  int32_t no_caps[2] = {1, 1}, open_chain = 0;
  int32_t band_search(int32_t pass, int32_t f1, int32_t f2, const std::vector<int32_t>& s1,
                      const std::vector<int32_t>& s2, int32_t* status) {
    const int32_t two = 2, n = static_cast<int32_t>(s1.size());
    return isfcin(&pass, prev_k, prev_m, prev_c, &two, &f1, &f2, &n, s1.data(), s2.data(), &convexity, &open_chain,
                  no_caps, law, buffer, work, &found, &band, &seed_volume, status);
  }
  // The scripts of one chain position: its cap and word, then the face-face
  // computation with no candidate (status 142) or with one whose boundary
  // lies on the edges given.
  void script_position(int32_t candidate, int32_t e1 = 0, int32_t e2 = 0) {
    kov::topo::script("isfcfh", {0, 0, {0, 0}, {}});
    kov::topo::script("isfrct", {0, 0, {77}, {}});
    script_surfaces();
    script_ordinary_law();
    if (candidate == 0) {
      kov::topo::script("isgwbf", {0, 142, {0}, {}});
      return;
    }
    kov::topo::script("isgwbf", {0, 0, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}});
    kov::topo::script("istarn", {0, 0, {1, e1, e2}, {}});
  }
  int32_t first_edge(int32_t f) {
    return feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
  }
};

TEST_F(BandSearch, OneEdgeOfTheCube) {
  const int32_t candidate = candidate_plane({1, 0, 0}, {0, 1, 1});
  script_position(candidate, first_edge(fx0), first_edge(fy0));
  // The boundaries of side 2, then side 1: member 1's second sub-record on
  // side 1 holds a boundary edge and its chosen word 55.
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  std::vector<int32_t> side1(42, 0);
  side1[7] = first_edge(fx0), side1[8] = 55;
  kov::topo::script("isfcbt", {0, 0, side1, {}});
  const int32_t volumes = feat::count_of(blk::kVolume), shells = feat::count_of(blk::kShell);
  int32_t status = 0;
  ASSERT_EQ(band_search(0, 0, 0, {chain1}, {chain2}, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(found, 0);
  // The band: a new volume with one new shell whose first face is the fillet.
  EXPECT_EQ(band, volumes + 1);
  EXPECT_EQ(feat::count_of(blk::kShell), shells + 1);
  const int32_t shell = feat::get(blk::kVolume, band, feat::volume_at::kShell);
  EXPECT_EQ(shell, shells + 1);
  EXPECT_EQ(feat::get(blk::kShell, shell, feat::shell_at::kFace), found);
  EXPECT_EQ(feat::get(blk::kShell, shell, feat::shell_at::kVolume), band);
  EXPECT_EQ(feat::get(blk::kFace, found, feat::face_at::kShell), shell);
  EXPECT_EQ(feat::get<int16_t>(blk::kVolume, band, feat::volume_at::kShells), 1);
  // The faces of the edge, kept as the previous result with the chosen word.
  EXPECT_EQ(std::vector<int32_t>(prev_k, prev_k + 3), (std::vector<int32_t>{3, 3, 0}));
  EXPECT_EQ(std::vector<int32_t>(prev_m, prev_m + 3), (std::vector<int32_t>{fx0, fy0, 0}));
  EXPECT_EQ(std::vector<int32_t>(prev_c, prev_c + 3), (std::vector<int32_t>{55, 0, 0}));
  EXPECT_EQ(work[7], first_edge(fx0));  // side 1 comes first in the work area
}

TEST_F(BandSearch, ThreeEdgesMeetingAtAVertex) {
  // The chain x = 0 | y = 0, y = 0 | z = 0, z = 0 | x = 0 around the corner
  // at the origin: the positions give the pairs of faces of each edge.
  const std::vector<int32_t> s1 = {edge_between(fx0, fy0), edge_between(fy0, fz0), edge_between(fz0, fx0)};
  std::vector<int32_t> s2;
  for (int32_t e : s1) s2.push_back(feat::get(blk::kEdge, e, feat::edge_at::kPartner));
  const int32_t candidate = candidate_plane({1, 1, 0}, {0, 1, 1});
  script_position(0);
  script_position(0);
  script_position(candidate, first_edge(fz0), first_edge(fx0));
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  int32_t status = 0;
  ASSERT_EQ(band_search(0, 0, 0, s1, s2, &status), 0);
  ASSERT_NE(found, 0);
  EXPECT_EQ(buffer[0], fz0);
  EXPECT_EQ(buffer[1], fx0);
  EXPECT_EQ(std::vector<int32_t>(prev_m, prev_m + 2), (std::vector<int32_t>{fz0, fx0}));
  const auto& calls = kov::topo::scripted_calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "isgwbf"), 3);
}

TEST_F(BandSearch, NoBandOnTheChainButAPairIsNoFailure) {
  script_position(0);
  kov::topo::script("isfrct", {0, 0, {0}, {}});
  testing::internal::CaptureStdout();
  int32_t status = 0;
  EXPECT_EQ(band_search(0, 0, 0, {chain1}, {chain2}, &status), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 500);
  EXPECT_TRUE(traced(5 + 100 * 500, "ISFCIN  "));
  EXPECT_NE(out.find(" SOFITOP BOUCHONNE DANS ISFCIN "), std::string::npos);
  int32_t code = 0, value = 0, count = 0, list[16] = {};
  double reals[3] = {};
  char text[35];
  ASSERT_EQ(isterr(&code, text, &value, reals, &count, list, &status, 35), 0);
  EXPECT_EQ(code, 19);
  // An explicit pair without a fillet: nothing found, no failure; its seed
  // volume is made once.
  kov::topo::clear_script();
  kov::topo::script("isfrct", {0, 0, {0}, {}});
  script_surfaces();
  script_ordinary_law();
  kov::topo::script("isgwbf", {0, 142, {0}, {}});
  const int32_t volumes = feat::count_of(blk::kVolume);
  EXPECT_EQ(band_search(1, fx0, fy0, {}, {}, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(seed_volume, volumes + 1);
}

// ------------------------------------------------ tri-tangent walk

TEST_F(TritangentFillet, TheWalkTriesPlusThenMinusAndCodesTheBoundary) {
  int32_t e[3];
  corner(e);
  const int32_t candidate = candidate_plane({1, 1, 0}, {0, 1, 1});
  // Two faces in set 3: both triples with +1 give nothing; the first
  // triple with -1 gives the fillet.
  const int32_t x1 = face_record(cube.faces[1]);
  const int32_t set1[1] = {three_members[0]}, set2[1] = {three_members[1]}, set3[2] = {three_members[2], x1};
  for (int k = 0; k < 2; ++k) {
    kov::topo::script("isfrct", {0, 0, {0}, {}});
    script_supports();
    kov::topo::script("isgwtg", {0, 142, {0}, {}});
  }
  kov::topo::script("isfrct", {0, 0, {0}, {}});
  script_supports();
  kov::topo::script("isgwtg", {0, 0, {1, 1, 2, 3, 4, 5, 6, candidate, 0}, {}});
  kov::topo::script("istarn", {0, 0, {1, e[0], e[1], e[2]}, {}});
  // Side 2, then side 1: member 1's boundary edge in its second sub-record
  // with the chosen word 9, member 3's in its third.
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  std::vector<int32_t> side1(63, 0);
  side1[7] = e[0], side1[8] = 9, side1[42 + 14] = e[2];
  kov::topo::script("isfcbt", {0, 0, side1, {}});
  int32_t conv = 2, pass = 0, prev_k[3] = {}, prev_m[3] = {}, prev_c[3] = {}, buffer[3] = {}, work[126] = {},
          band = 0, status = 0;
  const int32_t n1 = 1, n2 = 1, n3 = 2, three = 3;
  ASSERT_EQ(isfcit(&pass, prev_k, prev_m, prev_c, &three, set1, &n1, set2, &n2, set3, &n3, &conv, law, buffer, work,
                   &found, &band, &status), 0);
  EXPECT_NE(found, 0);
  EXPECT_EQ(conv, -1);
  EXPECT_EQ(feat::get(blk::kVolume, band, feat::volume_at::kShell), feat::get(blk::kFace, found, feat::face_at::kShell));
  const int32_t p0 = feat::get(blk::kEdge, e[0], feat::edge_at::kPartner);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, e[0], 62), 201);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, p0, 62), 201);
  EXPECT_EQ(feat::get(blk::kEdge, e[0], 36), 9);
  EXPECT_EQ(feat::get(blk::kEdge, p0, 36), 0);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, e[2], 62), 203);
  EXPECT_EQ(std::vector<int32_t>(prev_c, prev_c + 3), (std::vector<int32_t>{9, 0, 0}));
  // Pass -1 with a previous result that no triple matches: status 500.
  prev_m[0] = 999;
  pass = -1;
  conv = 1;
  EXPECT_EQ(isfcit(&pass, prev_k, prev_m, prev_c, &three, set1, &n1, set2, &n2, set3, &n3, &conv, law, buffer, work,
                   &found, &band, &status), 1);
  EXPECT_EQ(status, 500);
  EXPECT_TRUE(traced(1 + 100 * 500, "ISFCIT  "));
}

// ------------------------------------------------ pass bookkeeping

// An edge-set record built by hand: groups of the given counts, array B3
// of the given journal edges (the other arrays 0), tables in `data`.
struct EdgeSetRecord {
  int32_t w[24] = {};
  EdgeSetRecord(const std::vector<int32_t>& counts, const std::vector<int32_t>& b3) {
    const int32_t g = static_cast<int32_t>(counts.size()), n = static_cast<int32_t>(b3.size());
    w[1] = g, w[2] = n;
    const int32_t eight = 3, a_items = std::max(1, 2 * ((g + 1) / 2)), b_items = std::max(1, 4 * ((n + 1) / 2));
    int32_t index = 0;
    altes(data, &eight, &a_items, &index, &w[4]);
    w[5] = index - 1, w[6] = a_items, w[8] = 3;
    altes(data, &eight, &b_items, &index, &w[9]);
    w[10] = index - 1, w[11] = b_items, w[13] = 3;
    std::memset(data + w[5], 0, 8u * static_cast<std::size_t>(a_items));
    std::memset(data + w[10], 0, 8u * static_cast<std::size_t>(b_items));
    for (int32_t k = 0; k < g; ++k) kov::store<int32_t>(data + w[5], 4u * static_cast<std::size_t>(k), counts[k]);
    const std::size_t b3_at = 8u * 2u * static_cast<std::size_t>((n + 1) / 2);
    for (int32_t k = 0; k < n; ++k)
      kov::store<int32_t>(data + w[10], b3_at + 4u * static_cast<std::size_t>(k), b3[k]);
  }
  ~EdgeSetRecord() {
    detes(&w[4]);
    detes(&w[9]);
  }
};

TEST_F(Features, EdgesStillToBeHandled) {
  struct Case {
    const char* what;
    std::vector<int32_t> counts, b3, want;
    int32_t diag;
  };
  const std::vector<Case> cases = {
      {"one live group", {3}, {5, -2, 7}, {5, 7}, 0},
      {"a done group is passed over", {-2, 2}, {4, 6, 8, 9}, {8, 9}, 0},
      {"counts short of the edges", {2}, {4, 6, 8}, {}, 3014},
      {"a live group beyond the edges", {4}, {4, 6, 8}, {}, 5014},
      {"a done group beyond the edges", {-4}, {4, 6, 8}, {}, 2014},
  };
  for (const Case& c : cases) {
    EdgeSetRecord r(c.counts, c.b3);
    Table list;
    int32_t status = 0;
    g_traces.clear();
    const int32_t answer = getrol(r.w, data, list.d, &status);
    if (c.diag == 0) {
      EXPECT_EQ(answer, 0) << c.what;
      EXPECT_EQ(list.ints(), c.want) << c.what;
    } else {
      EXPECT_EQ(answer, 1) << c.what;
      EXPECT_EQ(status, 14) << c.what;
      EXPECT_TRUE(traced(c.diag, "GETROL  ")) << c.what;
    }
  }
}

TEST_F(FaceFaceFillet, EdgesFoundAgainAfterAReload) {
  const int32_t f1 = face_record(cube.faces[0]), f2 = face_record(cube.faces[2]), f5 = face_record(cube.faces[4]);
  const int32_t e = edge_between(f1, f2), smooth_edge = edge_between(f1, f5);
  feat::put<int16_t>(blk::kEdge, e, 58, 1);
  // Positions: a live edge, a smooth one, one never saved (both words 0).
  int32_t counts[1] = {3}, b3[3] = {e, smooth_edge, 0}, b1[3] = {0, 0, 41};
  Table pairs;
  int32_t status = 0;
  const int32_t save = 0, find = 1, one = 1, bad = 2;
  ASSERT_EQ(isfmag(&save, &one, &one, counts, b3, b1, data, pairs.d, &status), 0);
  const std::vector<int32_t> saved = pairs.ints();
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved[0], feat::get(blk::kEdge, e, feat::edge_at::kOldId));
  EXPECT_EQ(saved[4], 0);
  EXPECT_EQ(saved[5], 0);
  // The journal loaded again: the records are found by the identifiers.
  ASSERT_EQ(istch22(&journal, &status), 0);
  feat::put<int16_t>(blk::kEdge, e, 58, 1);
  // The other edge made smooth (the loader gives the cube's edges +1).
  feat::put<int16_t>(blk::kEdge, smooth_edge, 58, 0);
  feat::put<int16_t>(blk::kEdge, feat::get(blk::kEdge, smooth_edge, feat::edge_at::kPartner), 58, 0);
  b3[0] = b3[1] = 99;
  ASSERT_EQ(isfmag(&find, &one, &one, counts, b3, b1, data, pairs.d, &status), 0);
  EXPECT_EQ(b3[0], e);
  EXPECT_EQ(b1[0], feat::get(blk::kEdge, e, feat::edge_at::kId));
  EXPECT_EQ(b3[1], -smooth_edge);  // smooth after the reload: not to be filleted
  EXPECT_LT(b3[2], 1);
  EXPECT_EQ(b1[2], 41);  // left alone
  EXPECT_EQ(isfmag(&bad, &one, &one, counts, b3, b1, data, pairs.d, &status), 1);
  EXPECT_EQ(status, 89);
  // Followers of the saved identifiers; a failing lookup is told by the
  // status only.
  int32_t table1[6] = {11, 12, 0, 0, 0, 0}, table2[2] = {13, 0};
  const int32_t counts2[1] = {1};
  kov::topo::script("istesc0", {0, 0, {1}, {}});
  kov::topo::script("istesc1", {0, 0, {1, 21}, {}});
  kov::topo::script("istesc0", {0, 0, {0}, {}});
  kov::topo::script("istesc0", {1, 5, {}, {}});
  EXPECT_EQ(isfusa(&one, &one, counts, table1, &one, &one, counts2, table2, &status), 0);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(table1[0], 21);
  EXPECT_EQ(table1[1], -12);
  EXPECT_TRUE(traced(30, "ISFUSA  "));
}

TEST_F(FaceFaceFillet, JournalErrorRecordTrimmedToTheSolid) {
  const int32_t action = 1, code = 3, value = 0, two = 2;
  const double reals[3] = {0, 0, 0};
  const int before = pool_tables();
  const int32_t stranger = m.id(m.point({5, 5, 5}));
  tables_before += pool_tables() - before;  // the point's record
  const int32_t list[2] = {m.id(cube.faces[0]), stranger};
  int32_t status = 0;
  ASSERT_EQ(isterw(&action, &code, &value, reals, &two, list, &status), 0);
  const int32_t solid = m.id(cube.volume);
  EXPECT_EQ(yterrv(&solid, &status), 0);
  EXPECT_EQ(status, 0);
  int32_t c = 0, v = 0, count = 0, kept[16] = {};
  double r[3] = {};
  char text[35];
  ASSERT_EQ(isterr(&c, text, &v, r, &count, kept, &status, 35), 0);
  EXPECT_EQ(c, 3);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(kept[0], m.id(cube.faces[0]));
  // The journal's entities finished after a pass.
  kov::topo::script("istenb", {0, 0, {2}, {}});
  kov::topo::script("istere", {0, 0, {3}, {}});
  kov::topo::script("isterc0", {0, 0, {0, 0, 0, 0, 0}, {}});
  kov::topo::script("istemz", {0, 0, {}, {}});
  kov::topo::script("istere", {0, 0, {2}, {}});
  const int32_t pass = 1;
  EXPECT_EQ(istofi(&pass, &status), 0);
  EXPECT_EQ(kov::topo::scripted_calls(),
            (std::vector<std::string>{"istenb", "istere", "isterc0", "istemz", "istere"}));
}

// ------------------------------------------------ fillet law of a pass

// Radius entries of table C: edge position, parameter, radius, type,
// second and third values, first attribute.
struct RadiusEntry {
  int32_t edge;
  double parameter, radius;
  int32_t type = 0;
  double second = 0, third = 0;
  int32_t attribute = 0;
};

struct LawFixture : EdgeSetRecord {
  explicit LawFixture(const std::vector<RadiusEntry>& entries, int32_t edges = 3)
      : EdgeSetRecord({edges}, std::vector<int32_t>(static_cast<std::size_t>(edges), 1)) {
    const int32_t m = static_cast<int32_t>(entries.size()), half = (m + 1) / 2;
    w[3] = m;
    const int32_t eight = 3, items = std::max(1, 5 * m + 4 * half);
    int32_t index = 0;
    altes(data, &eight, &items, &index, &w[14]);
    w[15] = index - 1, w[16] = items, w[18] = 3;
    double* c = data + w[15];
    std::memset(c, 0, 8u * static_cast<std::size_t>(items));
    // Starts of the nine arrays in elements.
    const int32_t start[9] = {0, m, 2 * m, 2 * m + half, 3 * m + half, 4 * m + half, 4 * m + 2 * half,
                              4 * m + 3 * half, 5 * m + 3 * half};
    for (int32_t k = 0; k < m; ++k) {
      const RadiusEntry& e = entries[k];
      auto put_int = [&](int a, int32_t v) { kov::store<int32_t>(c + start[a], 4u * static_cast<std::size_t>(k), v); };
      c[start[0] + k] = e.parameter, c[start[1] + k] = e.radius;
      put_int(2, e.type);
      c[start[3] + k] = e.second, c[start[4] + k] = e.third;
      put_int(5, e.attribute);
      put_int(8, e.edge);
    }
  }
  ~LawFixture() { detes(&w[14]); }
};

TEST_F(Features, LawOfAPass) {
  const double t2 = 1e-7;  // the length tolerance of the fixture's set
  int32_t law[8] = {}, status = 0;
  auto value = [&]() { return kov::load<double>(law, 8); };
  feat::LawPass pass;
  pass.family = 1, pass.lo = 1, pass.hi = 3;
  {
    // Nearly equal radii: a constant law of their mean.
    LawFixture r({{1, 0.0, 3.0}, {3, 1.0, 3.0 + t2 / 4}});
    EXPECT_EQ(feat::fillet_law(pass, r.w, law, &status), 0);
    EXPECT_EQ(law[0], 1);
    EXPECT_DOUBLE_EQ(value(), 3.0 + t2 / 8);
  }
  {
    // A variable law: coincident entries merge when their radii agree.
    LawFixture r({{1, 0.0, 5.0}, {1, 0.5, 5.0}, {1, 0.5, 5.0 + t2 / 2}, {3, 1.0, 8.0}});
    EXPECT_EQ(feat::fillet_law(pass, r.w, law, &status), 0);
    EXPECT_EQ(law[0], 4);
    EXPECT_EQ(law[1], 3);
    EXPECT_EQ(value(), 5.0);  // the first entry along the chain
    LawFixture bad({{1, 0.0, 5.0}, {1, 0.5, 5.0}, {1, 0.5, 6.0}, {3, 1.0, 8.0}});
    EXPECT_EQ(feat::fillet_law(pass, bad.w, law, &status), 40);
    EXPECT_EQ(status, 23);
  }
  {
    // A closed chain whose last entry repeats the first loses it; another
    // radius there fails.
    feat::LawPass closed = pass;
    closed.closed = 1;
    LawFixture r({{3, 1.0, 5.0}, {2, 0.5, 7.0}, {1, 0.0, 5.0}});
    EXPECT_EQ(feat::fillet_law(closed, r.w, law, &status), 0);
    EXPECT_EQ(law[1], 2);
    LawFixture bad({{3, 1.0, 6.0}, {2, 0.5, 7.0}, {1, 0.0, 5.0}});
    EXPECT_EQ(feat::fillet_law(closed, bad.w, law, &status), 41);
    EXPECT_EQ(status, 23);
  }
  {
    // 31 entries: the sorted entries leave static storage and keep their
    // order (the last along the chain is the largest radius).
    std::vector<RadiusEntry> many;
    for (int k = 30; k >= 0; --k) many.push_back({1 + k % 3, (k / 3) / 11.0, 1.0 + k});
    LawFixture r(many);
    const int before = pool_tables();
    EXPECT_EQ(feat::fillet_law(pass, r.w, law, &status), 0);
    EXPECT_EQ(pool_tables(), before);
    EXPECT_EQ(law[1], 31);
    EXPECT_EQ(value(), 1.0);
  }
  {
    // Chamfers: types 22 and 3 mixed fail; type 3 alone swaps its values.
    feat::LawPass chamfer = pass;
    chamfer.family = 4;
    LawFixture mixed({{1, 0.0, 0, 22, 1.0, 2.0}, {2, 0.0, 0, 3, 1.0, 2.0}});
    EXPECT_EQ(feat::fillet_law(chamfer, mixed.w, law, &status), 59);
    EXPECT_EQ(status, 14);
    LawFixture three({{1, 0.0, 0, 3, 1.0, 2.0}, {2, 0.0, 0, 3, 1.0, 2.0}});
    EXPECT_EQ(feat::fillet_law(chamfer, three.w, law, &status), 0);
    EXPECT_EQ(law[0], 33);
    EXPECT_EQ(value(), 2.0);
    EXPECT_EQ(kov::load<double>(law, 16), 1.0);
    LawFixture none({{1, 0.0, 0, 7, 1.0, 2.0}});
    EXPECT_EQ(feat::fillet_law(chamfer, none.w, law, &status), 51);
  }
  {
    // A range without entries; a face-face fillet reads none; a tritangent
    // fillet writes (5, 0).
    LawFixture r({{3, 0.0, 5.0}});
    feat::LawPass first = pass;
    first.hi = 2;
    EXPECT_EQ(feat::fillet_law(first, r.w, law, &status), 20);
    EXPECT_EQ(status, 89);
    feat::LawPass faces;
    faces.family = 2, faces.radius = 4.0;
    EXPECT_EQ(feat::fillet_law(faces, r.w, law, &status), 0);
    EXPECT_EQ(law[0], 1);
    EXPECT_EQ(value(), 4.0);
    faces.family = 3;
    EXPECT_EQ(feat::fillet_law(faces, r.w, law, &status), 0);
    EXPECT_EQ(law[0], 5);
    EXPECT_EQ(law[1], 0);
  }
}


// ------------------------------------------------ fillet set-up

class SetUp : public BandSearch {
 protected:
  int32_t op[24] = {}, aux[24] = {};
  Table t1, t2, t3;
  int32_t family = -1, group = -1;
  double radius = -1;
  int32_t handle[3] = {0, 0, 0};
  double* items = nullptr;
  void TearDown() override {
    for (int32_t* r : {op, aux})
      for (int t : {4, 9, 14})
        if (r[t] != 0) detes(&r[t]);
    if (handle[0] != 0) release(handle);
    BandSearch::TearDown();
  }
  int32_t setup(int32_t* status) {
    return arfini(items, &journal, &family, op, aux, data, t1.d, data, t2.d, data, t3.d, &radius, &group, status);
  }
  int32_t id_of(int32_t e) { return feat::get(blk::kEdge, e, feat::edge_at::kId); }
  kov::edgeset::EdgeSetImage image(const int32_t* r) {
    kov::edgeset::EdgeSetImage i;
    EXPECT_TRUE(i.load(r));
    return i;
  }
  int32_t fx1 = 0;
};

TEST_F(SetUp, EdgeFilletWithAuxiliaryEdges) {
  // The three edges at the corner at the origin (three chains of one edge)
  // and one auxiliary edge.
  const int32_t e[3] = {edge_between(fx0, fy0), edge_between(fy0, fz0), edge_between(fz0, fx0)};
  const int32_t ids[3] = {id_of(e[0]), id_of(e[1]), id_of(e[2])};
  const int32_t far = face_record(cube.faces[1]), far_edge = first_edge(far), aux_id = id_of(far_edge);
  const int32_t p = 3, q = 1, option = 201;
  const double r = 2.5;
  int32_t status = 0;
  ASSERT_EQ(ctffec(ids, &p, &aux_id, &q, &r, &option, &items, handle, &status), 0);
  testing::internal::CaptureStdout();
  const int32_t answer = setup(&status);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(answer, 0) << status;
  EXPECT_EQ(out, " SOFITOP BOUCHONNE DANS ARFINI \n");
  EXPECT_EQ(family, 1);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(radius, 2.5);
  const auto s = image(op);
  EXPECT_EQ(s.counts, (std::vector<int32_t>{1, 1, 1}));
  // The journal edges of the three identifiers, in any order.
  std::vector<int32_t> b1 = s.b[0];
  std::sort(b1.begin(), b1.end());
  std::vector<int32_t> want(ids, ids + 3);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(b1, want);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(s.b[0][k], id_of(s.b[2][k]));
  // A constant radius: an entry at both ends of every edge.
  ASSERT_EQ(s.entries.size(), 6u);
  for (const auto& en : s.entries) EXPECT_EQ(en.radius, 2.5);
  // The auxiliary edge: its own record, marked in state 6 on both sides.
  const auto a = image(aux);
  EXPECT_EQ(a.counts, (std::vector<int32_t>{1}));
  ASSERT_EQ(a.edges(), 1);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, a.b[2][0], 70), 6);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, feat::get(blk::kEdge, a.b[2][0], feat::edge_at::kPartner), 70), 6);
}

TEST_F(SetUp, FaceFaceAndRefusedBlocks) {
  const int32_t f1 = m.id(cube.faces[0]), f2 = m.id(cube.faces[2]);
  const double r = 4.0;
  int32_t status = 0;
  ASSERT_EQ(ctffff(&f1, &f2, &r, &items, handle, &status), 0);
  ASSERT_EQ(quietly([&] { return setup(&status); }), 0);
  EXPECT_EQ(family, 2);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(radius, 4.0);
  EXPECT_EQ(t1.ints(), (std::vector<int32_t>{fx0}));
  EXPECT_EQ(t2.ints(), (std::vector<int32_t>{fy0}));
  EXPECT_EQ(op[1], 0);  // no edges registered
  EXPECT_EQ(aux[1], 0);
  release(handle);
  // Malformed blocks: an option word of 203; a face-face block without
  // its radius (the operation record cut to its code).
  const int32_t edge_id = id_of(chain1), one = 1, zero = 0, bad_option = 203;
  ASSERT_EQ(ctffec(&edge_id, &one, &edge_id, &zero, &r, &bad_option, &items, handle, &status), 0);
  g_traces.clear();
  EXPECT_EQ(setup(&status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(14 + 8000, "ARFINI  "));
  release(handle);
  Items bare;
  bare.pair(1, 0);
  bare.pair(1, 5);
  bare.pair(1, 2);
  bare.pair(103, 201);
  bare.pair(3, 2);
  bare.pair(1, 1);
  g_traces.clear();
  EXPECT_EQ(arfini(bare.words.data(), &journal, &family, op, aux, data, t1.d, data, t2.d, data, t3.d, &radius,
                   &group, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(14 + 5000, "ARFINI  "));  // the reader finds the record too short
}

TEST_F(SetUp, VariableRadiusPointsOnTheChain) {
  // Two edges of face z = 0 meeting at the origin: one chain of two.
  const int32_t a = edge_between(fz0, fx0), b = edge_between(fz0, fy0);
  // ctffev takes one edge: the block's list is widened by hand below.
  const int32_t id = id_of(a), kinds[2] = {1, 3}, m2 = 2, option = 202;
  const double radii[2] = {1.0, 2.0}, positions[2] = {0.0, 0.75}, extras[2] = {0.0, 9.0};
  int32_t status = 0;
  ASSERT_EQ(ctffev(&id, radii, positions, extras, kinds, &m2, &option, &items, handle, &status), 0);
  // Item 2 + 1 + 4m + 3 + 1 is the edge list (2, 2) (1, edge): make it (2, 2) (2, a) (b, 0).
  const int32_t header_items = 1 + (4 * 2 + 3) + 2, list_at = 1 + header_items;
  ASSERT_EQ(pair_at(items, list_at + 1), (Pair{2, 2}));
  // The table has no room for a longer list: build the descriptor again.
  Items d;
  for (int k = 1; k <= list_at + 2; ++k) d.words.push_back(items[k - 1]);
  kov::store<int32_t>(&d.words[1], 4, 4 * 2 + 8 + 1);  // block length grows by one item
  d.words[list_at] = 0;
  kov::store<int32_t>(&d.words[list_at], 0, 2);
  kov::store<int32_t>(&d.words[list_at], 4, 3);
  kov::store<int32_t>(&d.words[list_at + 1], 0, 2);
  kov::store<int32_t>(&d.words[list_at + 1], 4, id);
  d.pair(id_of(b), 0);
  ASSERT_EQ(quietly([&] {
              return arfini(d.words.data(), &journal, &family, op, aux, data, t1.d, data, t2.d, data, t3.d, &radius,
                            &group, &status);
            }),
            0)
      << status;
  const auto s = image(op);
  ASSERT_EQ(s.counts, (std::vector<int32_t>{2}));
  ASSERT_EQ(s.entries.size(), 2u);
  // Position 0 is the chain's start: parameter 0 on the first edge (1 when
  // it runs against the chain); 0.75 of two unit edges is half the second.
  const auto& e0 = s.entries[0];
  EXPECT_EQ(e0.edge, 1);
  EXPECT_EQ(e0.position, s.b[1][0] > 0 ? 0.0 : 1.0);
  EXPECT_EQ(e0.radius, 1.0);
  EXPECT_EQ(e0.attribute1, 0);  // kind 1: no extra value
  EXPECT_EQ(e0.real_attribute, 200000.0);
  const auto& e1 = s.entries[1];
  EXPECT_EQ(e1.edge, 2);
  EXPECT_DOUBLE_EQ(e1.position, 0.5);
  EXPECT_EQ(e1.radius, 2.0);
  EXPECT_EQ(e1.attribute1, 1);
  EXPECT_EQ(e1.real_attribute, 9.0);
  EXPECT_EQ(e1.attribute2, 2);  // the point mode of the (m, 2) item
}

TEST_F(SetUp, ChainPositions) {
  const int32_t a = edge_between(fz0, fx0), b = edge_between(fz0, fy0);
  int32_t chain[2] = {a, b}, status = 0;
  const int32_t two = 2;
  ASSERT_EQ(istrdg(&two, chain, &status), 0);
  const int32_t b1[2] = {id_of(chain[0]), id_of(chain[1])};
  struct Case {
    double position;
    int32_t sense0, sense1;
    int32_t edge;  // index in the chain
    double parameter;
  };
  const Case cases[] = {
      {0.0, 1, 1, 0, 0.0}, {0.0, -1, 1, 0, 1.0}, {0.75, 1, 1, 1, 0.5},
      {0.75, 1, -1, 1, 0.5}, {0.25, -1, 1, 0, 0.5}, {1.5, 1, 1, 1, 1.0},
  };
  for (const Case& c : cases) {
    const int32_t b2[2] = {c.sense0, c.sense1};
    int32_t edge = 0;
    double parameter = -1;
    ASSERT_EQ(sofcb5(&two, chain, &c.position, &two, b1, b2, chain, &edge, &parameter, &status), 0);
    EXPECT_EQ(edge, chain[c.edge]) << c.position;
    EXPECT_DOUBLE_EQ(parameter, c.parameter) << c.position << " " << c.sense0;
  }
  // Eleven edges; an edge that is not in the record.
  int32_t eleven[11] = {};
  std::fill(eleven, eleven + 11, a);
  const int32_t n11 = 11, b2[2] = {1, 1};
  int32_t edge = 0;
  double parameter = 0, position = 0.5;
  g_traces.clear();
  EXPECT_EQ(sofcb5(&n11, eleven, &position, &two, b1, b2, chain, &edge, &parameter, &status), 1);
  EXPECT_TRUE(traced(1, "SOFCB5  "));
  const int32_t stranger[1] = {first_edge(face_record(cube.faces[1]))}, one = 1;
  EXPECT_EQ(sofcb5(&one, stranger, &position, &two, b1, b2, chain, &edge, &parameter, &status), 1);
  EXPECT_EQ(status, 14);
}

TEST_F(Features, RecordUpdatedAfterAPass) {
  // One open group of three edges whose middle edge was lost: split in two.
  EdgeSetRecord r({3}, {5, -6, 7});
  kov::topo::script("istfse", {0, 0, {0, 0, 0}, {}});
  kov::topo::script("istfse", {0, 0, {0, 0, 0}, {}});
  const int32_t mode1 = 1, pass = 1, journal = 1;
  int32_t group = -1, first = -1, last = -1, status = 0;
  ASSERT_EQ(quietly([&] { return opfmja(r.w, &mode1, &journal, &pass, &group, &first, &last, &status); }), 0)
      << status;
  kov::edgeset::EdgeSetImage s;
  ASSERT_TRUE(s.load(r.w));
  EXPECT_EQ(s.counts, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ((std::vector<int32_t>{group, first, last}), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"istfse", "istfse"}));
  // A closed group of four with a dead edge inside is turned to start
  // there and handled as one run.
  EdgeSetRecord c({4}, {5, 6, -7, 8});
  {
    kov::edgeset::EdgeSetImage t;
    ASSERT_TRUE(t.load(c.w));
    t.closed[0] = 1;
    t.entries.push_back({0.5, 1.0, 0, 0, 0, 0, 0, 0, 4});
    auto grow = [](int32_t* d, int32_t need, int32_t* st) {
      const int32_t extra = 0;
      return !kov::is_true(sorall(data, d, &need, &extra, st));
    };
    ASSERT_TRUE(t.store(c.w, grow, &status));
  }
  kov::topo::clear_script();
  kov::topo::script("istfse", {0, 0, {0, 0, 0}, {}});
  kov::topo::script("istfse", {0, 0, {0, 0, 0}, {}});
  ASSERT_EQ(quietly([&] { return opfmja(c.w, &mode1, &journal, &pass, &group, &first, &last, &status); }), 0);
  ASSERT_TRUE(s.load(c.w));
  EXPECT_EQ(s.b[2], (std::vector<int32_t>{-7, 8, 5, 6}));
  EXPECT_EQ(s.closed[0], 0);
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.entries[0].edge, 2);  // edge 8 moved from position 4 to 2
  EXPECT_EQ((std::vector<int32_t>{group, first, last}), (std::vector<int32_t>{1, 2, 4}));
  detes(&c.w[14]);
  // The library asks for the group to stop: status 89; every group done:
  // group 0; mode 2 asks the library.
  kov::topo::clear_script();
  kov::topo::script("istfse", {0, 0, {0, 0, 1}, {}});
  EdgeSetRecord one({1}, {5});
  EXPECT_EQ(quietly([&] { return opfmja(one.w, &mode1, &journal, &pass, &group, &first, &last, &status); }), 1);
  EXPECT_EQ(status, 89);
  EdgeSetRecord done({-2}, {5, 6});
  const int32_t none = 0, mode2 = 2;
  EXPECT_EQ(opfmja(done.w, &mode1, &journal, &none, &group, &first, &last, &status), 0);
  EXPECT_EQ(group, 0);
  kov::topo::script("istfp2", {0, 0, {1, 2, 2}, {}});
  EXPECT_EQ(opfmja(done.w, &mode2, &journal, &none, &group, &first, &last, &status), 0);
  EXPECT_EQ((std::vector<int32_t>{group, first, last}), (std::vector<int32_t>{1, 2, 2}));
}

// ------------------------------------------------ face-face branch entry

class Branch : public BandSearch {
 protected:
  int32_t start = 0, end = 0, closed_flag = 0, kind = -1, branch_band = -1, seed_word = -1;
  int32_t branch(int32_t pass, const std::vector<int32_t>& f1, const std::vector<int32_t>& f2,
                 const std::vector<int32_t>& f3, const std::vector<int32_t>& s1, const std::vector<int32_t>& s2,
                 int32_t* status) {
    const int32_t n1 = static_cast<int32_t>(f1.size()), n2 = static_cast<int32_t>(f2.size()),
                  n3 = static_cast<int32_t>(f3.size()), nc = static_cast<int32_t>(s1.size());
    return isfc00(&pass, prev_k, prev_m, prev_c, &n1, f1.data(), &n2, f2.data(), &n3, f3.data(), &nc, s1.data(),
                  s2.data(), &start, &end, &closed_flag, &convexity, law, &kind, &branch_band, &seed_word, status);
  }
};

TEST_F(Branch, RequestsWithNothingToSearch) {
  struct Case {
    std::vector<int32_t> f1, f2, chain;
    int32_t diag;
  };
  const std::vector<Case> cases = {
      {{1}, {}, {1}, 1401},  // face set 1 only, with a chain
      {{}, {2}, {1}, 1401},
      {{1}, {}, {}, 1403},  // no chain either
      {{}, {}, {}, 1403},
  };
  for (const Case& c : cases) {
    int32_t status = 0;
    g_traces.clear();
    std::vector<int32_t> side2 = c.chain;
    EXPECT_EQ(branch(2, c.f1, c.f2, {}, c.chain, side2, &status), 1) << c.diag;
    EXPECT_EQ(status, 14);
    EXPECT_TRUE(traced(c.diag, "ISFC00;")) << c.diag;
  }
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(Branch, OneEdgeChainOfTheCube) {
  const int32_t candidate = candidate_plane({1, 0, 0}, {0, 1, 1});
  kov::topo::script("ytkfco", {0, 0, {}, {}});
  script_position(candidate, first_edge(fx0), first_edge(fy0));
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  start = 0, end = 0, closed_flag = 1;
  int32_t status = 0;
  ASSERT_EQ(branch(2, {}, {}, {}, {chain1}, {chain2}, &status), 0) << status;
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(convexity, 1);  // the chain's first edge
  EXPECT_EQ(branch_band, feat::count_of(blk::kVolume));
  EXPECT_EQ(seed_word, 0);
  EXPECT_EQ((Pair{start, end}), (Pair{-1, -1}));  // closed chain
  EXPECT_EQ(std::vector<int32_t>(prev_m, prev_m + 2), (std::vector<int32_t>{fx0, fy0}));
  // A chamfer law asks for three members a position (kind 4); on pass 1
  // nothing found with the previous faces is status 500.
  law[0] = 32;
  kov::topo::clear_script();
  kov::topo::script("ytkfco", {0, 0, {}, {}});
  kov::topo::script("isfcfh", {0, 0, {0, 0}, {}});
  kov::topo::script("isfrct", {0, 0, {0}, {}});
  prev_m[0] = 999;
  g_traces.clear();
  EXPECT_EQ(quietly([&] { return branch(1, {}, {}, {}, {chain1}, {chain2}, &status); }), 1);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(status, 500);
  EXPECT_TRUE(traced(7 + 100 * 500, "ISFC00;"));  // passed up from the band search
}

TEST_F(Branch, FacePairsTryBothConvexities) {
  // Faces x = 0 against y = 0 and z = 0: four searches, none finds a band;
  // the edges a face-face search left open (state 8) are settled.
  for (int k = 0; k < 4; ++k) {
    kov::topo::script("isfrct", {0, 0, {0}, {}});
    script_surfaces();
    script_ordinary_law();
    kov::topo::script("isgwbf", {0, 142, {0}, {}});
  }
  kov::topo::script("ytkfco", {0, 0, {}, {}});
  const int32_t left = edge_between(fx0, fz0), right = edge_between(fx0, fy0);
  feat::put<int16_t>(blk::kEdge, left, 70, 8);
  feat::put<int16_t>(blk::kEdge, right, 70, 8);
  feat::put<int16_t>(blk::kEdge, right, 58, -1);
  int32_t status = 0;
  EXPECT_EQ(branch(2, {fx0}, {fy0, fz0}, {}, {}, {}, &status), 1);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(status, 500);
  EXPECT_EQ(convexity, 2);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, left, 70), 6);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, right, 70), 6);
  const auto& calls = kov::topo::scripted_calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "isgwbf"), 4);
  // The seed volume of the first pair is shared by all pairs.
  EXPECT_EQ(seed_word, feat::count_of(blk::kVolume));
}


// ------------------------------------------------ corner work stacks

TEST_F(FaceRings, CornerStacks) {
  int32_t count = -1, status = 0;
  const int32_t forget = 1, how_many = 2, free_it = 9, other = 5;
  ASSERT_EQ(isfctc(&forget, &count, &status), 0);
  ASSERT_EQ(isfcta(&forget, &count, &status), 0);
  // A cross corner: four new vertex records, rings of one on the given
  // records' edges and values.
  const int32_t vertices = feat::count_of(blk::kVertex);
  const int32_t given[4] = {1, 2, 3, 4}, a = 11, b = 12, face = 13, c = 14, d = 15;
  ASSERT_EQ(isfctce(&a, &b, &face, &c, &d, &given[0], &given[1], &given[2], &given[3], &status), 0);
  ASSERT_EQ(feat::count_of(blk::kVertex), vertices + 4);
  for (int k = 0; k < 4; ++k) {
    const int32_t r = vertices + 1 + k;
    EXPECT_EQ(feat::get(blk::kVertex, r, feat::vertex_at::kRing), r);
    EXPECT_EQ(feat::get(blk::kVertex, r, feat::vertex_at::kEdge), feat::get(blk::kVertex, given[k], 0));
    EXPECT_EQ(feat::get(blk::kVertex, r, feat::vertex_at::kPoint), feat::get(blk::kVertex, given[k], 8));
  }
  int32_t words[9] = {};
  const int32_t first = 1, second = 2;
  ASSERT_EQ(isfctcr(&first, words, &status), 0);
  EXPECT_EQ(std::vector<int32_t>(words, words + 9),
            (std::vector<int32_t>{11, 12, 13, 14, 15, vertices + 1, vertices + 2, vertices + 3, vertices + 4}));
  // Beyond the count: 344, the outputs as they were.
  g_traces.clear();
  EXPECT_EQ(isfctcr(&second, words, &status), 1);
  EXPECT_EQ(status, 344);
  EXPECT_EQ(words[0], 11);
  EXPECT_TRUE(traced(1 + 100 * 344, "ISFCTCR "));
  // The count of a forgotten stack is 0 without asking the stack service:
  // the stack forgotten here still holds its element.
  const int32_t live = feat::cross_corner_stack();
  ASSERT_EQ(isfctc(&forget, &count, &status), 0);
  EXPECT_EQ(isfctc(&how_many, &count, &status), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(isfctc(&free_it, &count, &status), 0);  // nothing to free
  feat::cross_corner_stack() = live;
  EXPECT_EQ(isfctc(&how_many, &count, &status), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(isfctc(&free_it, &count, &status), 0);
  EXPECT_EQ(feat::cross_corner_stack(), 0);
  EXPECT_EQ(isfctc(&other, &count, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(3 + 100 * 27, "ISFCTC  "));
  // Edge pairs.
  for (int32_t e : {3, 5}) {
    const int32_t partner = e + 1;
    ASSERT_EQ(isfctae(&e, &partner, &status), 0);
  }
  EXPECT_EQ(isfcta(&how_many, &count, &status), 0);
  EXPECT_EQ(count, 2);
  int32_t e1 = 0, e2 = 0;
  ASSERT_EQ(isfctar(&second, &e1, &e2, &status), 0);
  EXPECT_EQ((Pair{e1, e2}), (Pair{5, 6}));
  EXPECT_EQ(isfcta(&free_it, &count, &status), 0);
  EXPECT_EQ(isfctar(&first, &e1, &e2, &status), 1);
  EXPECT_EQ(status, 344);
  // A vertex record that is not there: nothing made.
  const int32_t none = 9999;
  EXPECT_EQ(isfctce(&a, &b, &face, &c, &d, &none, &given[1], &given[2], &given[3], &status), 1);
  EXPECT_EQ(feat::count_of(blk::kVertex), vertices + 4);
  EXPECT_EQ(feat::cross_corner_stack(), 0);
}

// ------------------------------------------------ included faces

class IncludedFaces : public FaceRings {
 protected:
  // A volume record with one shell whose faces are new face records on
  // the first support; answers the volume, the faces in `faces`.
  int32_t volume_of(int n, std::vector<int32_t>* faces) {
    const int32_t v = feat::count_of(blk::kVolume) + 1, s = feat::count_of(blk::kShell) + 1;
    feat::set_descriptor_word(blk::kVolume, 3, v);
    feat::set_descriptor_word(blk::kShell, 3, s);
    feat::put(blk::kVolume, v, feat::volume_at::kShell, s);
    feat::put(blk::kShell, s, feat::shell_at::kVolume, v);
    feat::put(blk::kShell, s, feat::shell_at::kNext, 0);
    int32_t previous = 0;
    for (int k = 0; k < n; ++k) {
      int32_t f = 0, status = 0;
      const int32_t one = 1, zero = 0;
      EXPECT_EQ(isfcft(&one, &zero, &zero, &one, &zero, &zero, &zero, &zero, &zero, &f, &status), 0);
      feat::put(blk::kFace, f, feat::face_at::kShell, s);
      feat::put(blk::kFace, f, feat::face_at::kNext, 0);
      if (previous == 0) {
        feat::put(blk::kShell, s, feat::shell_at::kFace, f);
      } else {
        feat::put(blk::kFace, previous, feat::face_at::kNext, f);
      }
      previous = f;
      faces->push_back(f);
    }
    return v;
  }
  // A description record: a point at x and two directions, in both halves.
  static std::vector<double> record(double x, double turn = 0.0) {
    std::vector<double> r;
    for (int h = 0; h < 2; ++h) {
      const std::vector<double> half = {x, h * 1.0, 0, 1, turn, 0, 0, 0, 1};
      r.insert(r.end(), half.begin(), half.end());
    }
    return r;
  }
  static void describe(const std::vector<std::vector<double>>& records) {
    std::vector<double> all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    kov::topo::script("istnpf", {0, 0, {}, all});
  }
  int32_t faces_of(int32_t v) {
    int32_t n = 0;
    const int32_t s = feat::get(blk::kVolume, v, feat::volume_at::kShell);
    for (int32_t f = feat::get(blk::kShell, s, feat::shell_at::kFace); f > 0; f = feat::get(blk::kFace, f, 12)) ++n;
    return n;
  }
};

TEST_F(IncludedFaces, FacesOfABand) {
  m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 1e-3, 0, 0, 0, 0, 0, 0, 1e-12});
  std::vector<int32_t> band_faces;
  const int32_t band = volume_of(4, &band_faces);
  const int32_t f = band_faces[0], shell = feat::get(blk::kVolume, band, feat::volume_at::kShell);
  feat::put<int16_t>(blk::kFace, band_faces[1], feat::face_at::kMark, -19);
  struct Case {
    const char* what;
    std::vector<std::vector<std::vector<double>>> descriptions;  // f, then the faces walked
    int32_t given_shell, included;
  };
  const std::vector<Case> cases = {
      // f itself does not count in its own band; the corner face is passed
      // over undescribed; the third face matches.
      {"a match", {{record(1)}, {record(1)}}, 0, 1},
      {"fewer records", {{record(1), record(2)}, {record(1)}, {record(1)}}, 0, 0},
      {"points too far", {{record(1)}, {record(1 + 1e-6)}, {record(3)}}, 0, 0},
      {"a direction turned", {{record(1)}, {record(1, 0.01)}, {record(3)}}, 0, 0},
      {"f itself, the shell given", {{record(1)}}, shell, 1},
  };
  for (const Case& c : cases) {
    kov::topo::clear_script();
    g_traces.clear();
    for (const auto& d : c.descriptions) describe(d);
    int32_t included = -1, status = 0;
    EXPECT_EQ(isfsig(&f, &c.given_shell, &included, &status), 0) << c.what;
    EXPECT_EQ(included, c.included) << c.what;
    EXPECT_EQ(traced(1, "ISFSIG:INCLUF;"), c.included == 1) << c.what;
    const auto& calls = kov::topo::scripted_calls();
    EXPECT_EQ(calls.size(), c.descriptions.size()) << c.what;
  }
  int32_t included = 0, status = 0;
  const int32_t negative = -1;
  describe({record(1)});
  EXPECT_EQ(isfsig(&f, &negative, &included, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(3 + 100 * 14, "ISFSIG;"));
}

TEST_F(IncludedFaces, SeedFacesTheBandHolds) {
  std::vector<int32_t> band_faces, seed_faces;
  const int32_t band = volume_of(2, &band_faces), seed = volume_of(2, &seed_faces);
  // Seed face 1 is band face 2; seed face 2 matches nothing.
  describe({record(1)});
  describe({record(5)});
  describe({record(1)});
  describe({record(7)});
  describe({record(5)});
  describe({record(1)});
  int32_t status = 0;
  ASSERT_EQ(isfskl(&band, &seed, &status), 0);
  EXPECT_EQ(faces_of(seed), 1);
  const int32_t s = feat::get(blk::kVolume, seed, feat::volume_at::kShell);
  EXPECT_EQ(feat::get(blk::kShell, s, feat::shell_at::kFace), seed_faces[1]);
  EXPECT_EQ(feat::get(blk::kFace, seed_faces[0], feat::face_at::kShell), 0);
  EXPECT_EQ(faces_of(band), 2);
}


// ------------------------------------------------ limiting faces

TEST_F(FaceRings, LimitingFacesOfAnOpenChain) {
  const int32_t fz1 = face_record(cube.faces[5]);
  const int32_t f1[1] = {fx0}, f2[1] = {fy0}, n = 1, on = 1, off = 0;
  struct Case {
    int32_t flag_d, closed;
    std::vector<std::string> calls;
  };
  // Option bits 3 (flag D set) and 7 (clear); a closed chain has no ends.
  const std::vector<Case> cases = {
      {1, 0, {"istsf3", "istsf3"}}, {0, 0, {"istsf3", "istsf3"}}, {1, 1, {"istsf3"}}};
  for (const Case& c : cases) {
    kov::topo::clear_script();
    kov::topo::script("istsf3", {0, 0, {}, {}});
    kov::topo::script("istsf3", {0, 0, {}, {}});
    int32_t start = -1, end = -1, start_edge = 0, end_edge = 0, status = 0;
    EXPECT_EQ(istsif(law, &chain1, &chain2, f1, f2, &n, &c.closed, &on, &on, &off, &off, &c.flag_d, &off, &start,
                     &end, &start_edge, &end_edge, &status),
              0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::topo::scripted_calls(), c.calls);
    if (c.closed == 1) {
      EXPECT_EQ((Pair{start, end}), (Pair{-1, -1}));
      continue;
    }
    // The faces z = 0 and z = 1 close the edge's two ends; the edges out
    // lie on them.
    EXPECT_EQ(std::min(start, end), std::min(fz0, fz1));
    EXPECT_EQ(std::max(start, end), std::max(fz0, fz1));
    EXPECT_EQ(feat::get(blk::kEdge, start_edge, feat::edge_at::kFace), start);
    EXPECT_EQ(feat::get(blk::kEdge, end_edge, feat::edge_at::kFace), end);
    // The end merge of the start side marks the face across the chain's
    // start and, with flag D clear, the chain's own faces.
    EXPECT_EQ(mark(start), 0);  // marks cleared for the second end
    EXPECT_EQ(mark(end), 1);
    EXPECT_EQ(mark(fy0), 1);  // the face before the chain on side 2
    EXPECT_EQ(mark(fx0), c.flag_d == 0 ? 1 : 0);
  }
  // Merged faces: the message, and the volume keeps its identifier as the
  // old one.
  kov::topo::clear_script();
  kov::topo::script("istsf3", {0, 0, {fx0}, {}});
  const int32_t id = feat::get(blk::kVolume, 1, feat::volume_at::kId);
  int32_t start = 0, end = 0, start_edge = 0, end_edge = 0, status = 0;
  EXPECT_EQ(quietly([&] {
              return istsif(law, &chain1, &chain2, f1, f2, &n, &off, &on, &off, &off, &off, &on, &off, &start, &end,
                            &start_edge, &end_edge, &status);
            }),
            0);
  EXPECT_EQ(feat::get(blk::kVolume, 1, feat::volume_at::kId), 0);
  EXPECT_EQ(feat::get(blk::kVolume, 1, feat::volume_at::kOldId), id);
  // The library's failure is told by the status only; a merge that fails
  // without a status is no success: 161.
  struct Failure {
    bool scripted;
    int32_t status;
  };
  for (const Failure& k : {Failure{false, 3999}, Failure{true, 161}}) {
    kov::topo::clear_script();
    if (k.scripted) kov::topo::script("istsf3", {1, 0, {}, {}});
    g_traces.clear();
    EXPECT_EQ(istsif(law, &chain1, &chain2, f1, f2, &n, &off, &on, &off, &off, &off, &on, &off, &start, &end,
                     &start_edge, &end_edge, &status),
              0);
    EXPECT_EQ(status, k.status);
    EXPECT_TRUE(traced(3, "ISTSIF  "));
  }
}


// ------------------------------------------------ follow-up block

TEST_F(Features, LevelOfTheFollowUpNode) {
  feat::FollowUpBlock& b = feat::follow_up_block();
  const feat::FollowUpBlock saved = b;
  const int32_t fillet_level = 1291, zero = 0;
  int32_t answer = -1, status = 0;
  // An all-zero header: the level answer is 1, nothing traced.
  EXPECT_EQ(sofitop(&fillet_level, &zero, &answer, &status), 0);
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(g_traces.empty());
  const int before = pool_tables();
  const int32_t solid = kov::fx::polyhedral_cube(m);
  // A node whose data record keeps its level in 16-bit item 3 of word 4.
  auto node = [&](int32_t kind, int16_t level) {
    std::vector<double> words(4, 0.0);
    kov::store<int16_t>(&words[3], 4, level);
    return m.element(255, kind, {{14, words}});
  };
  const int32_t fill_1290 = node(26, 1290), fill_1291 = node(26, 1291), other = node(24, 5000);
  tables_before += pool_tables() - before;
  std::memcpy(b.marker, "LUI MEME", 8);
  b.header[0] = m.id(solid), b.header[4] = 1, b.header[5] = 1;
  struct Case {
    int32_t node;
    int32_t result, answer, status;
  };
  const Case cases[] = {{fill_1290, 0, 0, 0}, {fill_1291, 0, 1, 0}, {other, 1, 0, 27}};
  for (const Case& c : cases) {
    b.header[2] = m.id(c.node);
    int32_t valid = 0;
    solcbv(&valid);
    EXPECT_EQ(valid, 1);
    g_traces.clear();
    EXPECT_EQ(sofitop(&fillet_level, &zero, &answer, &status), c.result);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_TRUE(traced(3, "SOFITOP "));
  // Another marker, or a missing word: not valid.
  b.header[5] = 0;
  int32_t valid = 1;
  solcbv(&valid);
  EXPECT_EQ(valid, 0);
  b = saved;
}

TEST_F(Features, FollowUpTablesSavedAndRestored) {
  feat::FollowUpBlock& b = feat::follow_up_block();
  // Table 2 (12-byte records): capacity 3, two in use.
  int32_t* t = b.tables[1];
  int32_t index = 0;
  const int32_t kind = -12, three = 3;
  ASSERT_EQ(altes(data, &kind, &three, &index, &t[0]), 0);
  t[1] = index - 1, t[2] = 3, t[3] = 2;
  auto bytes = [](const int32_t* d) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data) + 12 * static_cast<std::ptrdiff_t>(d[1]);
    return std::vector<unsigned char>(p, p + 36);
  };
  {
    unsigned char* p = reinterpret_cast<unsigned char*>(data) + 12 * static_cast<std::ptrdiff_t>(t[1]);
    for (int k = 0; k < 36; ++k) p[k] = static_cast<unsigned char>(k + 1);
  }
  const std::vector<unsigned char> before = bytes(t);
  int32_t status = 0;
  ASSERT_EQ(csg2cop(&status), 0);
  EXPECT_EQ(bytes(b.copies[1]), before);  // all the capacity, not only the two in use
  EXPECT_EQ(b.copies[0][0], 0);           // empty tables have no copy
  // The live table changed, then restored from the copy.
  {
    unsigned char* p = reinterpret_cast<unsigned char*>(data) + 12 * static_cast<std::ptrdiff_t>(t[1]);
    std::memset(p, 0, 36);
  }
  t[3] = 3;
  ASSERT_EQ(cop2csg(&status), 0);
  EXPECT_EQ(t[2], 3);
  EXPECT_EQ(t[3], 2);
  EXPECT_EQ(bytes(t), before);
  delcop();
  EXPECT_EQ(b.copies[1][0], 0);
  EXPECT_EQ(b.copies[1][2], 0);
  EXPECT_EQ(b.copies[1][4], -12);  // the kind stays
  detes(&t[0]);
  t[1] = t[2] = t[3] = 0;
}


// ------------------------------------------------ corner walk

TEST_F(FaceRings, NextFilletEdgeAroundAVertex) {
  auto first_edge_of = [](int32_t f) {
    return feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
  };
  // An edge record of face x = 0 that runs forwards, at its start vertex.
  int32_t e = 0;
  for (int32_t k = 1; k <= feat::count_of(blk::kEdge) && e == 0; ++k)
    if (feat::get(blk::kEdge, k, feat::edge_at::kFace) == fx0 && feat::get<int16_t>(blk::kEdge, k, 56) > 0) e = k;
  ASSERT_NE(e, 0);
  const int32_t v = feat::get(blk::kEdge, e, feat::edge_at::kStart), unread = 0;
  const int32_t before = feat::get(blk::kEdge, e, feat::edge_at::kPrevious);
  const int32_t across = feat::get(blk::kEdge, before, feat::edge_at::kPartner);
  const int32_t beyond = feat::get(blk::kEdge, across, feat::edge_at::kPrevious);
  auto both = [&](int32_t edge, int16_t state, int16_t convexity) {
    for (int32_t r : {edge, feat::get(blk::kEdge, edge, feat::edge_at::kPartner)}) {
      feat::put<int16_t>(blk::kEdge, r, 70, state);
      feat::put<int16_t>(blk::kEdge, r, 58, convexity);
    }
  };
  struct Case {
    const char* what;
    int16_t before_state, before_convexity, beyond_state;
    int32_t want;
  };
  const Case cases[] = {
      {"a sharp neighbour stops the walk", 0, 1, 0, 0},
      {"the neighbour a fillet made", 6, 1, 0, before},
      {"across a smooth neighbour", 0, 0, 6, beyond},
  };
  for (const Case& c : cases) {
    both(before, c.before_state, c.before_convexity);
    both(beyond, c.beyond_state, 1);
    int32_t found = -1, vertex = -1, status = 0;
    EXPECT_EQ(istrls(&e, &v, &unread, &found, &vertex, &status), 0) << c.what;
    EXPECT_EQ(found, c.want) << c.what;
    if (c.want != 0) {
      const bool forwards = feat::get<int16_t>(blk::kEdge, found, 56) > 0;
      EXPECT_EQ(vertex, feat::get(blk::kEdge, found, forwards ? feat::edge_at::kEnd : feat::edge_at::kStart))
          << c.what;
    }
  }
  // A vertex record of the opposite face: not at a vertex of the edge.
  const int32_t stranger = feat::get(blk::kEdge, first_edge_of(face_record(cube.faces[1])), feat::edge_at::kStart);
  int32_t found = 0, vertex = 0, status = 0;
  g_traces.clear();
  EXPECT_EQ(istrls(&e, &stranger, &unread, &found, &vertex, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(1 + 100 * 27, "ISTRLS  "));
}

// ------------------------------------------------ arc corners and band caps

class ArcCorners : public FaceRings {
 protected:
  // An edge record of face x = 0 that runs forwards, its partner, and its
  // two neighbours in the loop.
  int32_t e = 0, partner = 0, next = 0, previous = 0;
  int32_t law[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  void SetUp() override {
    FaceRings::SetUp();
    for (int32_t k = 1; k <= feat::count_of(blk::kEdge) && e == 0; ++k)
      if (feat::get(blk::kEdge, k, feat::edge_at::kFace) == fx0 && feat::get<int16_t>(blk::kEdge, k, 56) > 0) e = k;
    ASSERT_NE(e, 0);
    partner = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
    next = feat::get(blk::kEdge, e, feat::edge_at::kNext);
    previous = feat::get(blk::kEdge, e, feat::edge_at::kPrevious);
    kov::topo::clear_script();
  }
  int32_t curve(int32_t edge) { return feat::get(blk::kEdge, edge, feat::edge_at::kCurve); }
  // The two neighbour points and the curve through them.
  void script_line_curve(int32_t made) {
    kov::topo::script("isgeva", {0, 0, {}, {0, 0, 0}});
    kov::topo::script("isgeva", {0, 0, {}, {0, 0, 1}});
    kov::topo::script("isgwal", {0, 0, {made}, {}});
    kov::topo::script("isglcz", {0, 0, {0, 0}, {0.0, 0.0}});
  }
  // Three points of the new curve on a circle of radius r about the origin
  // in the plane z = 0.
  void script_points_on_circle(double r) {
    kov::topo::script("xptare", {0, 0, {}, {r, 0, 0}});
    kov::topo::script("xptare", {0, 0, {}, {0, r, 0}});
    kov::topo::script("xptare", {0, 0, {}, {-r, 0, 0}});
  }
  std::vector<std::string> calls() const { return kov::topo::scripted_calls(); }
  int32_t arc(int32_t edge, int32_t n1, int32_t n2, int32_t end, int32_t* status) {
    const int32_t pair[2] = {n1, n2};
    return isfcag(&edge, pair, &end, law, status);
  }
  // The support record of an edge made to name a patchwork surface of
  // rows x columns flat patches.
  void on_patchwork(int32_t edge, int rows, int columns) {
    std::vector<kov::fx::Patch> patches;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j)
        patches.push_back(kov::fx::flat_patch({1.0 * j, 1.0 * i, 0}, {1, 0, 0}, {0, 1, 0}));
    const int before = pool_tables();
    const int32_t id = m.id(m.surface(kov::fx::patchwork_record(rows, columns, patches)));
    tables_before += pool_tables() - before;
    feat::put(blk::kSupport, feat::get(blk::kEdge, edge, feat::edge_at::kSupport), 0, id);
  }
};

TEST_F(ArcCorners, CurveThroughTheNeighboursOfAPlanarSupport) {
  int32_t status = 0;
  script_line_curve(501);
  ASSERT_EQ(arc(e, next, previous, 1, &status), 0);
  EXPECT_EQ(curve(e), 501);
  EXPECT_EQ(calls(), (std::vector<std::string>{"isgeva", "isgeva", "isgwal", "isglcz"}));
  EXPECT_NE(curve(partner), 0);  // the partner keeps its own curve
  // The second neighbour missing: 161; the curve cannot be built: the
  // library's status at step 16.
  kov::topo::clear_script();
  kov::topo::script("isgeva", {0, 0, {}, {0, 0, 0}});
  g_traces.clear();
  EXPECT_EQ(arc(e, next, 0, 1, &status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(traced(15 + 100 * 161, "ISFCAG  "));
  kov::topo::clear_script();
  kov::topo::script("isgeva", {0, 0, {}, {0, 0, 0}});
  kov::topo::script("isgeva", {0, 0, {}, {0, 0, 1}});
  EXPECT_EQ(quietly([&] { return arc(e, next, previous, 1, &status); }), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(traced(16 + 100 * 3999, "ISFCAG  "));
  // A support record naming nothing: 14 at step 2.
  feat::put(blk::kSupport, feat::get(blk::kEdge, next, feat::edge_at::kSupport), 0, 0);
  kov::topo::clear_script();
  kov::topo::script("isgeva", {0, 0, {}, {0, 0, 0}});
  EXPECT_EQ(arc(e, next, previous, 1, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(2 + 100 * 14, "ISFCAG  "));
}

TEST_F(ArcCorners, IsoCurveOfAPatchworkSupport) {
  // Without a neighbour, the iso curve at the edge's own support: three
  // points (two patches) make the curve, two points are a pointed case.
  struct Case {
    int columns;
    int32_t result, status;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {2, 0, 0, {"isgwrb", "isgwrz"}},
      {1, 1, 142, {}},
  };
  for (const Case& c : cases) {
    on_patchwork(e, 1, c.columns);
    kov::topo::clear_script();
    kov::topo::script("isgwrb", {0, 0, {}, {}});
    kov::topo::script("isgwrz", {0, 0, {601}, {}});
    feat::put(blk::kEdge, e, feat::edge_at::kCurve, 0);
    const size_t kept = kov::topo::geometry_count();
    int32_t status = 0;
    g_traces.clear();
    EXPECT_EQ(arc(e, 0, 0, 1, &status), c.result) << c.columns;
    EXPECT_EQ(status, c.status) << c.columns;
    EXPECT_EQ(calls(), c.calls) << c.columns;
    if (c.result == 0) {
      EXPECT_EQ(curve(e), 601);
      // The geometry took the table: the count and the three points.
      ASSERT_EQ(kov::topo::geometry_count(), kept + 1);
      const std::vector<double>& w = kov::topo::geometry_words(kept);
      ASSERT_GE(w.size(), 10u);
      EXPECT_EQ(w[0], 3.0);
      // The curve the geometry library gives for the patch corners.
      std::vector<double> iso(10, 0.0);
      int32_t surface = 0, st = 0, direction = 0, patch = 1, length = 0, n = 0;
      const int32_t id = feat::get(blk::kSupport, feat::get(blk::kEdge, e, feat::edge_at::kSupport), 0);
      ASSERT_EQ(giucnz(&id, &surface, &st), 0);
      const double value = 0.0;
      ASSERT_EQ(areiso(&surface, &direction, &value, &patch, iso.data(), &length, &n), 0);
      EXPECT_EQ(std::vector<double>(w.begin(), w.begin() + 10), iso);
    } else {
      EXPECT_EQ(curve(e), 0);
      EXPECT_TRUE(traced(5 + 100 * 142, "ISFCAG  "));
    }
  }
}

TEST_F(ArcCorners, RollingCircleOnThePartnerSide) {
  const double t = feat::tolerance(2), r = 2.0;
  struct Case {
    const char* what;
    double circle;  // radius of the circle through the curve's points
    bool made;
    int32_t trace_code;
  };
  const Case cases[] = {
      {"within the tolerance", r + 0.5 * t, true, 0},
      {"beyond the tolerance", r + 3 * t, false, 52},
  };
  for (const Case& c : cases) {
    feat::put(blk::kEdge, partner, feat::edge_at::kCurve, 0);
    kov::topo::clear_script();
    script_line_curve(501);
    kov::topo::script("isgrof", {0, 0, {}, {r}});
    script_points_on_circle(c.circle);
    kov::topo::script("canca1", {0, 0, {cube.volume}, {}});
    kov::topo::script("isgwrz", {0, 0, {777}, {}});
    const size_t kept = kov::topo::geometry_count();
    int32_t status = 0;
    g_traces.clear();
    EXPECT_EQ(arc(e, next, previous, 1, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(curve(partner), c.made ? 777 : 0) << c.what;
    if (c.made) {
      // The 56-byte circle record carries the law's radius.
      ASSERT_EQ(kov::topo::geometry_count(), kept + 1) << c.what;
      const std::vector<double>& w = kov::topo::geometry_words(kept);
      ASSERT_EQ(w.size(), 7u);
      EXPECT_EQ(w[1], r);
      EXPECT_EQ(calls().back(), "isgwrz");
    } else {
      EXPECT_TRUE(traced(c.trace_code, "ISFCAG  ")) << c.what;
      EXPECT_EQ(kov::topo::geometry_count(), kept);
    }
  }
  // Aligned points make no circle: reported as step 51, no failure.
  feat::put(blk::kEdge, partner, feat::edge_at::kCurve, 0);
  kov::topo::clear_script();
  script_line_curve(501);
  kov::topo::script("isgrof", {0, 0, {}, {r}});
  for (double x : {0.0, 1.0, 2.0}) kov::topo::script("xptare", {0, 0, {}, {x, 0, 0}});
  int32_t status = 0;
  g_traces.clear();
  EXPECT_EQ(arc(e, next, previous, 1, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(curve(partner), 0);
  ASSERT_EQ(g_traces.size(), 1u);
  EXPECT_EQ(g_traces[0].first % 100, 51);
  // A chamfer law: the line through the curve's ends.
  law[0] = 31;
  kov::topo::clear_script();
  script_line_curve(501);
  kov::topo::script("xptare", {0, 0, {}, {0, 0, 0}});
  kov::topo::script("xptare", {0, 0, {}, {0, 0, 4}});
  kov::topo::script("isgwrz", {0, 0, {778}, {}});
  const size_t kept = kov::topo::geometry_count();
  EXPECT_EQ(arc(e, next, previous, 1, &status), 0);
  EXPECT_EQ(curve(partner), 778);
  ASSERT_EQ(kov::topo::geometry_count(), kept + 1);
  EXPECT_EQ(kov::topo::geometry_words(kept), (std::vector<double>{0, 0, 1, 0, 0, 0}));
}

// The band boundary of two elements 1001 and 1002 (scripted), the edges
// where they meet and at the band's ends chosen among the cube's.
class BandCaps : public ArcCorners {
 protected:
  int32_t a = 0, b = 0, start = 0, finish = 0;
  int32_t side = 0, done = 0, boundaries = 1, mode = 0, band = 1, orientation = 1, limits[2] = {1, 0}, closed = 0;
  int32_t start_edge = -1, end_edge = -1, start_flag = -1, end_flag = -1;
  void SetUp() override {
    ArcCorners::SetUp();
    a = e;
    b = edge_between(fy0, fz0);
    start = edge_between(fz0, fx0);
    finish = edge_between(fx0, fz0);
    ASSERT_TRUE(a != 0 && b != 0 && start != 0 && finish != 0);
    for (int32_t k : {a, b}) feat::put(blk::kEdge, k, feat::edge_at::kCurve, 0);
  }
  void boundary(std::initializer_list<int32_t> next) {
    for (int32_t n : next) kov::topo::script("isffsr", {0, 0, {n}, {}});
  }
  void element_end(int32_t w1, int32_t w2, int32_t edge) { kov::topo::script("isfdaf", {0, 0, {w1, w2, edge, edge}, {}}); }
  int32_t run(int32_t* status) {
    return isfcar(&side, &done, &boundaries, &mode, &band, &orientation, limits, &closed, law, &start_edge, &end_edge,
                  &start_flag, &end_flag, status);
  }
  int32_t ring_next(int32_t v) { return feat::get(blk::kVertex, v, feat::vertex_at::kRing); }
  // The walk over the two elements meeting at edges a and b, each with one
  // neighbour word set.
  void pair_of_elements() {
    boundary({1001, 1002, 0});
    kov::topo::script("isfdanf", {0, 0, {2}, {}});
    element_end(0, 0, a);
    element_end(0, 0, b);
    element_end(1, 0, 0);
    element_end(1, 0, 0);
  }
};

TEST_F(BandCaps, ArcsWhereElementsMeetAndACapAtTheStart) {
  pair_of_elements();
  script_line_curve(501);
  script_line_curve(502);
  element_end(0, 0, start);
  element_end(0, 0, finish);
  // The start edge is free (its own partner): it gets a cap.
  feat::put(blk::kEdge, start, feat::edge_at::kPartner, start);
  const int32_t edges = feat::count_of(blk::kEdge), vertices = feat::count_of(blk::kVertex);
  int32_t status = 0;
  ASSERT_EQ(run(&status), 0) << status;
  EXPECT_EQ(calls(), (std::vector<std::string>{"isffsr", "isffsr", "isfdanf", "isfdaf", "isfdaf", "isfdaf", "isfdaf",
                                               "isgeva", "isgeva", "isgwal", "isglcz", "isgeva", "isgeva", "isgwal",
                                               "isglcz", "isffsr", "isfdaf", "isfdaf"}));
  EXPECT_EQ(curve(a), 501);
  EXPECT_EQ(curve(b), 502);
  for (int32_t k : {a, b}) EXPECT_EQ(feat::get<int16_t>(blk::kEdge, k, 66), 9);
  EXPECT_EQ(start_edge, start);
  EXPECT_EQ(end_edge, 0);  // the end's limit is 0: its edge deleted
  EXPECT_EQ(feat::get(blk::kEdge, finish, feat::edge_at::kNext), 0);
  // The cap: one new edge, two new vertex records.
  ASSERT_EQ(feat::count_of(blk::kEdge), edges + 1);
  ASSERT_EQ(feat::count_of(blk::kVertex), vertices + 2);
  const int32_t cap = edges + 1;
  EXPECT_EQ(feat::get(blk::kEdge, cap, feat::edge_at::kPartner), start);
  EXPECT_EQ(feat::get(blk::kEdge, start, feat::edge_at::kPartner), cap);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, start, 58), 2);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, start, 62), 5);
  EXPECT_EQ((std::vector<int16_t>{feat::get<int16_t>(blk::kEdge, cap, 58), feat::get<int16_t>(blk::kEdge, cap, 60),
                                  feat::get<int16_t>(blk::kEdge, cap, 66), feat::get<int16_t>(blk::kEdge, cap, 68)}),
            (std::vector<int16_t>{2, 2, 1, 1}));
  const int32_t s1 = feat::get(blk::kEdge, start, feat::edge_at::kStart), s2 = feat::get(blk::kEdge, start, feat::edge_at::kEnd);
  const int32_t c1 = feat::get(blk::kEdge, cap, feat::edge_at::kStart), c2 = feat::get(blk::kEdge, cap, feat::edge_at::kEnd);
  EXPECT_EQ(c1, vertices + 1);
  EXPECT_EQ(feat::get(blk::kVertex, c1, feat::vertex_at::kEdge), cap);
  // Each end of the capped edge in a ring of two with the cap's record.
  EXPECT_EQ(ring_next(s1), c2);
  EXPECT_EQ(ring_next(c2), s1);
  EXPECT_EQ(ring_next(s2), c1);
  EXPECT_EQ(ring_next(c1), s2);
  for (int32_t v : {s1, s2, c1, c2}) EXPECT_EQ(feat::get(blk::kVertex, v, feat::vertex_at::kPoint), 0);
}

TEST_F(BandCaps, ClosedBandsRecoveryAndPointedPairs) {
  int32_t status = 0;
  {
    // A closed band wraps once to its first element and makes no cap.
    for (int32_t k : {a, b}) feat::put(blk::kEdge, k, feat::edge_at::kCurve, 900);
    closed = 1;
    boundary({1001, 1002, 0});
    kov::topo::script("isfdanf", {0, 0, {2}, {}});
    kov::topo::script("isfdanf", {0, 0, {2}, {}});
    element_end(0, 0, a);
    element_end(0, 0, b);
    element_end(0, 0, b);
    element_end(0, 0, a);
    const int32_t edges = feat::count_of(blk::kEdge);
    ASSERT_EQ(run(&status), 0);
    const std::vector<std::string> made = calls();
    EXPECT_EQ(std::count(made.begin(), made.end(), "isfdanf"), 2);
    EXPECT_EQ(std::vector<int32_t>({start_edge, end_edge, start_flag, end_flag}), std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(feat::count_of(blk::kEdge), edges);
    closed = 0;
  }
  {
    // The final recovery passes over a pair with a missing edge; a done
    // corner leaves the ends alone.
    kov::topo::clear_script();
    mode = -666, done = 1;
    boundary({1001, 1002, 0});
    kov::topo::script("isfdanf", {0, 0, {2}, {}});
    element_end(0, 0, 0);
    element_end(0, 0, b);
    EXPECT_EQ(run(&status), 0);
    EXPECT_EQ(status, 0);
    // Outside the recovery, the same pair is inconsistent.
    kov::topo::clear_script();
    mode = 0;
    boundary({1001, 1002, 0});
    kov::topo::script("isfdanf", {0, 0, {2}, {}});
    element_end(0, 0, 0);
    element_end(0, 0, b);
    g_traces.clear();
    EXPECT_EQ(run(&status), 1);
    EXPECT_EQ(status, 161);
    EXPECT_TRUE(traced(1 + 100 * 161, "ISFCAR  "));
    done = 0;
  }
  {
    // A pointed iso curve at the pair: both edges deleted, no failure.
    for (int32_t k : {a, b}) feat::put(blk::kEdge, k, feat::edge_at::kCurve, 0);
    on_patchwork(next, 1, 1);
    kov::topo::clear_script();
    side = 0, done = 1;
    pair_of_elements();
    kov::topo::script("isgeva", {0, 0, {}, {1, 0, 0}});
    g_traces.clear();
    EXPECT_EQ(run(&status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(traced(-a, "ISFCAR_TRANSVERSE_POINTE;"));
    EXPECT_EQ(feat::get(blk::kEdge, a, feat::edge_at::kNext), 0);
    EXPECT_EQ(feat::get(blk::kEdge, b, feat::edge_at::kNext), 0);
  }
}

TEST_F(BandCaps, APointedEndEdgeIsCappedAPointedStartEdgeIsNot) {
  // The side asks for its own end: side 2 sets the start flag, side 1 the
  // end flag; the end's edge is free and its curve comes out pointed.
  on_patchwork(next, 1, 1);
  struct Case {
    int32_t side;
    bool start_free, end_free;
    int32_t start_edge, end_edge, new_edges;
  };
  const Case cases[] = {
      {2, true, false, 0, -1, 0},  // end edge: `finish`
      {1, false, true, -1, 0, 1},  // start edge: `start`
  };
  for (const Case& c : cases) {
    kov::topo::clear_script();
    side = c.side;
    mode = 0, done = 0;
    limits[0] = limits[1] = 1;
    boundary({1001, 1002, 0});
    kov::topo::script("isfdanf", {0, 0, {1}, {}});  // a pair passed over
    element_end(c.side == 2 ? next : 0, 0, start);
    element_end(0, c.side == 1 ? next : 0, finish);
    kov::topo::script("isgeva", {0, 0, {}, {1, 0, 0}});
    const int32_t start_partner = feat::get(blk::kEdge, start, feat::edge_at::kPartner);
    const int32_t finish_partner = feat::get(blk::kEdge, finish, feat::edge_at::kPartner);
    if (c.start_free) feat::put(blk::kEdge, start, feat::edge_at::kPartner, start);
    if (c.end_free) feat::put(blk::kEdge, finish, feat::edge_at::kPartner, finish);
    const int32_t edges = feat::count_of(blk::kEdge);
    int32_t status = 0;
    ASSERT_EQ(run(&status), 0) << c.side;
    EXPECT_EQ(status, 0) << c.side;
    EXPECT_EQ(start_edge, c.start_edge < 0 ? start : c.start_edge) << c.side;
    EXPECT_EQ(end_edge, c.end_edge < 0 ? finish : c.end_edge) << c.side;
    EXPECT_EQ(start_flag, 0) << c.side;
    EXPECT_EQ(end_flag, 0) << c.side;
    EXPECT_EQ(feat::count_of(blk::kEdge), edges + c.new_edges) << c.side;
    if (c.new_edges == 1) {
      EXPECT_EQ(feat::get(blk::kEdge, finish, feat::edge_at::kPartner), edges + 1);
    }
    feat::put(blk::kEdge, start, feat::edge_at::kPartner, start_partner);
    feat::put(blk::kEdge, finish, feat::edge_at::kPartner, finish_partner);
  }
}

TEST_F(ArcCorners, CornerFacesClosedUpToTheCrossedFace) {
  auto first_edge = [](int32_t f) {
    return feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
  };
  auto mark = [](int32_t k, int16_t v) { feat::put<int16_t>(blk::kEdge, k, 62, v); };
  const int32_t f = fx0, g = feat::get(blk::kFace, f, feat::face_at::kNext);
  ASSERT_TRUE(feat::in_table(blk::kFace, g));
  const int32_t after = feat::get(blk::kFace, g, feat::face_at::kNext);
  feat::put<int16_t>(blk::kFace, g, feat::face_at::kMark, -19);
  if (feat::in_table(blk::kFace, after)) feat::put<int16_t>(blk::kFace, after, feat::face_at::kMark, 0);
  const int32_t c7 = feat::get(blk::kEdge, first_edge(f), feat::edge_at::kPrevious), cm = first_edge(g);
  const int32_t last7 = feat::get(blk::kEdge, first_edge(g), feat::edge_at::kPrevious);
  mark(c7, 7), mark(cm, -7), mark(last7, 7);
  for (int32_t k : {c7, cm}) mark(feat::get(blk::kEdge, feat::get(blk::kEdge, k, feat::edge_at::kNext), 12), 401);
  const int32_t crossed = fz0, band = 0;
  int32_t status = 0;
  // c7 must carry its mark.
  mark(c7, 0);
  g_traces.clear();
  EXPECT_EQ(isfcarc(&f, &band, &crossed, law, &status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(traced(1 + 100 * 161, "ISFCARC "));
  mark(c7, 7);
  for (int k = 0; k < 3; ++k) script_line_curve(601 + k);
  kov::topo::script("istge1", {0, 0, {}, {}});
  const int32_t edges = feat::count_of(blk::kEdge), loops = feat::count_of(blk::kLoop);
  ASSERT_EQ(isfcarc(&f, &band, &crossed, law, &status), 0) << status;
  EXPECT_EQ(feat::get(blk::kEdge, c7, feat::edge_at::kPartner), cm);
  EXPECT_EQ(feat::get(blk::kEdge, cm, feat::edge_at::kPartner), c7);
  EXPECT_EQ(std::vector<int32_t>({curve(c7), curve(cm), curve(last7)}), std::vector<int32_t>({601, 602, 603}));
  for (int32_t k : {c7, cm}) EXPECT_EQ(feat::get<int16_t>(blk::kEdge, k, 66), 9);
  // The last corner face's edge gets its curve and the cap, not the mark of
  // the edges of a pair of corner faces.
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, last7, 66), 0);
  // The cap of the last corner face, alone in a new loop of the crossed face.
  ASSERT_EQ(feat::count_of(blk::kEdge), edges + 1);
  ASSERT_EQ(feat::count_of(blk::kLoop), loops + 1);
  const int32_t cap = edges + 1, loop = loops + 1;
  EXPECT_EQ(feat::get(blk::kLoop, loop, feat::loop_at::kFace), crossed);
  EXPECT_EQ(feat::get(blk::kLoop, loop, feat::loop_at::kEdge), cap);
  EXPECT_EQ(feat::get(blk::kEdge, cap, feat::edge_at::kLoop), loop);
  EXPECT_EQ(feat::get(blk::kEdge, cap, feat::edge_at::kFace), crossed);
  EXPECT_EQ(feat::get(blk::kEdge, cap, feat::edge_at::kPartner), last7);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, cap, 56), -feat::get<int16_t>(blk::kEdge, last7, 56));
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, last7, 62), 0);
  const int32_t v1 = feat::get(blk::kEdge, cap, feat::edge_at::kStart);
  EXPECT_EQ(feat::get(blk::kVertex, v1, feat::vertex_at::kPoint), -1);
  // The cap's start lies in the ring of the capped edge's end.
  const int32_t end7 = feat::get(blk::kEdge, last7, feat::edge_at::kEnd);
  bool ringed = false;
  for (int32_t r = feat::get(blk::kVertex, v1, 4), k = 0; k < 20 && r != v1; r = feat::get(blk::kVertex, r, 4), ++k)
    ringed = ringed || r == end7;
  EXPECT_TRUE(ringed);
  EXPECT_EQ(calls().back(), "istge1");
}

// Around the vertex at the start of the edge between x = 0 and y = 0: the
// edges c (x = 0 with the third face w) and d (y = 0 with w).
class CornerCandidates : public FaceRings {
 protected:
  int32_t a = 0, v = 0, c = 0, d = 0, fw = 0;
  int32_t elements[10] = {}, kinds[10] = {}, count = 0;
  bool at_point(int32_t edge) {
    for (int32_t at : {feat::edge_at::kStart, feat::edge_at::kEnd}) {
      const int32_t r0 = feat::get(blk::kEdge, edge, at);
      for (int32_t r = feat::get(blk::kVertex, v, 4), k = 0; k < 40; r = feat::get(blk::kVertex, r, 4), ++k) {
        if (r == r0) return true;
        if (r == v) break;
      }
    }
    return false;
  }
  void SetUp() override {
    FaceRings::SetUp();
    a = edge_between(fx0, fy0);
    v = feat::get(blk::kEdge, a, feat::edge_at::kStart);
    for (int32_t k = 1; k <= feat::count_of(blk::kEdge) && c == 0; ++k)
      if (k != a && feat::get(blk::kEdge, k, feat::edge_at::kFace) == fx0 && at_point(k)) c = k;
    ASSERT_NE(c, 0);
    fw = feat::get(blk::kEdge, feat::get(blk::kEdge, c, feat::edge_at::kPartner), feat::edge_at::kFace);
    d = edge_between(fy0, fw);
    ASSERT_NE(d, 0);
  }
  void both(int32_t edge, int16_t convexity, int16_t state) {
    for (int32_t r : {edge, feat::get(blk::kEdge, edge, feat::edge_at::kPartner)}) {
      feat::put<int16_t>(blk::kEdge, r, 58, convexity);
      feat::put<int16_t>(blk::kEdge, r, 70, state);
    }
  }
  int32_t partner(int32_t e) { return feat::get(blk::kEdge, e, feat::edge_at::kPartner); }
  std::vector<Pair> list() const {
    std::vector<Pair> l;
    for (int32_t k = 0; k < count; ++k) l.emplace_back(elements[k], kinds[k]);
    return l;
  }
  int32_t walk(int32_t sense, int32_t face, int32_t b, int32_t vertex, int32_t capacity, int32_t* status) {
    count = 0;
    return isfcrd(&sense, &face, &a, &b, &vertex, &capacity, &count, elements, kinds, status);
  }
};

TEST_F(CornerCandidates, TurnAroundTheVertex) {
  struct Row {
    const char* what;
    int32_t sense;
    int16_t c_convexity, d_convexity;
  };
  const Row rows[] = {
      {"against the sense: the fillet edge c stops the first turn", 1, 1, 1},
      {"across the smooth edge c to the fillet edge d", 1, 0, 1},
      {"with the sense: d stops the first turn", -1, 1, 1},
      {"all smooth: back at a without error", 1, 0, 0},
  };
  const std::vector<Pair> wants[] = {
      {{partner(c), 2}},
      {{fw, 3}, {d, 2}},
      {{d, 2}},
      {{fw, 3}, {fy0, 3}},
  };
  for (int k = 0; k < 4; ++k) {
    const Row& r = rows[k];
    both(c, r.c_convexity, 6);
    both(d, r.d_convexity, 6);
    int32_t status = 0;
    EXPECT_EQ(walk(r.sense, 0, c, v, 10, &status), 0) << r.what;
    EXPECT_EQ(status, 0) << r.what;
    EXPECT_EQ(list(), wants[k]) << r.what;
  }
  // An edge that no fillet made stops the turn without being listed; a
  // full list is refused.
  both(c, 1, 0);
  both(d, 1, 6);
  int32_t status = 0;
  EXPECT_EQ(walk(1, 0, c, v, 10, &status), 0);
  EXPECT_TRUE(list().empty());
  both(c, 0, 0);
  both(d, 1, 6);
  g_traces.clear();
  EXPECT_EQ(walk(1, 0, c, v, 1, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(5 + 100 * 27, "ISFCRD  "));
  EXPECT_EQ(list(), (std::vector<Pair>{{fw, 3}}));
}

TEST_F(CornerCandidates, RefusedArgumentsAndTheNearestEnd) {
  struct Case {
    const char* what;
    int32_t face, b, vertex, status, step;
  };
  const Case cases[] = {
      {"no vertex", 0, 1, 0, 27, 1},
      {"a face without edge b", 1, 0, 1, 161, 6},
      {"a face whose edges no fillet made", 1, 1, 1, 161, 7},
  };
  for (const Case& k : cases) {
    int32_t status = 0;
    g_traces.clear();
    const int32_t face = k.face != 0 ? fx0 : 0, b = k.b != 0 ? c : 0, vertex = k.vertex != 0 ? v : 0;
    EXPECT_EQ(walk(1, face, b, vertex, 10, &status), 1) << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_TRUE(traced(k.step + 100 * k.status, "ISFCRD  ")) << k.what;
  }
  // Without b the walk starts at the end of a nearest to the vertex, when
  // it lies within the search radius: the end at the vertex itself.
  both(c, 1, 6);
  const double r = 400.0 * feat::tolerance(4);
  int32_t status = 0;
  EXPECT_EQ(walk(1, 0, 0, v, 10, &status), 0);
  EXPECT_EQ(list(), (std::vector<Pair>{{partner(c), 2}}));
  // Both ends beyond the radius (distances the cube cannot give).
  kov::topo::script("istdso", {0, 0, {2}, {2.0 * r}});
  kov::topo::script("istdso", {0, 0, {2}, {3.0 * r}});
  EXPECT_EQ(walk(1, 0, 0, v, 10, &status), 0);
  EXPECT_TRUE(list().empty());
}

TEST_F(IncludedFaces, BandsCountedAroundTheSolid) {
  auto first_edge = [](int32_t f) {
    return feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
  };
  auto mark = [](int32_t e, int16_t m) { feat::put<int16_t>(blk::kEdge, e, 62, m); };
  auto next = [](int32_t e) { return feat::get(blk::kEdge, e, feat::edge_at::kNext); };
  // Face x = 0: two band edges in a row count once; face y = 0: one; face
  // z = 0 is a corner face: its band edge does not count.
  const int32_t ex = first_edge(fx0), ey = first_edge(fy0), ez = first_edge(fz0);
  mark(ex, 1001), mark(next(ex), 1002);
  mark(next(next(ey)), 1001);
  mark(ez, 1002);
  feat::put<int16_t>(blk::kFace, fz0, feat::face_at::kMark, -19);
  const int32_t cube_volume = 1;
  int32_t count = -1, status = 0;
  ASSERT_EQ(isfnec(&cube_volume, &count, &status), 0);
  EXPECT_EQ(count, 2);
  // Face y = 0's run grown over the end of its loop to its first edge:
  // still one run.
  mark(feat::get(blk::kEdge, ey, feat::edge_at::kPrevious), 1001);
  mark(ey, 1002);
  ASSERT_EQ(isfnec(&cube_volume, &count, &status), 0);
  EXPECT_EQ(count, 2);
  // Face z = 0 no longer a corner face: its band edge counts.
  feat::put<int16_t>(blk::kFace, fz0, feat::face_at::kMark, 0);
  ASSERT_EQ(isfnec(&cube_volume, &count, &status), 0);
  EXPECT_EQ(count, 3);
  const int32_t none = 0;
  g_traces.clear();
  EXPECT_EQ(isfnec(&none, &count, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(1 + 100 * 14, "ISFNEC  "));
}

TEST_F(IncludedFaces, EndTestOfABandSide) {
  std::vector<int32_t> faces;
  const int32_t band = volume_of(3, &faces), side = 1, with = 1, without = 0;
  const int32_t shell = feat::get(blk::kVolume, band, feat::volume_at::kShell);
  auto curve = [](int32_t e) { return feat::get(blk::kEdge, e, feat::edge_at::kCurve); };
  int32_t status = 0;
  // Without the extension flag a band with faces is not complete.
  ASSERT_EQ(isfser(&band, &side, &without, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(faces_of(band), 3);
  // The end faces, last first: the last one usable (its answer edge
  // freed); the middle one a cap face; the first one's end edge on a ring
  // of edge links through a fillet edge (its answer edge kept).
  const int32_t answer = edge_between(fx0, fy0), kept = edge_between(fy0, fx0);
  const int32_t end1 = edge_between(fy0, fz0), end2 = edge_between(fz0, fx0), end3 = edge_between(fx0, fz0);
  const int32_t ringed = edge_between(fz0, fy0);
  feat::put<int16_t>(blk::kFace, faces[1], feat::face_at::kMark, -441);
  feat::put(blk::kEdge, end3, 52, ringed);
  feat::put(blk::kEdge, ringed, 52, end3);
  feat::put<int16_t>(blk::kEdge, ringed, 70, 6);
  kov::topo::script("isfdaf", {0, 0, {end1, end2, answer, answer}, {}});
  kov::topo::script("isfdaf", {0, 0, {end3, end2, kept, kept}, {}});
  const int32_t kept_curve = curve(kept);
  ASSERT_NE(kept_curve, 0);
  ASSERT_EQ(isfser(&band, &side, &with, &status), 0) << status;
  EXPECT_EQ(status, -1);
  EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"isfdaf", "isfdaf"}));
  EXPECT_EQ(curve(answer), 0);
  EXPECT_EQ(feat::get(blk::kEdge, answer, feat::edge_at::kPartner), answer);
  EXPECT_EQ(curve(kept), kept_curve);
  EXPECT_EQ(faces_of(band), 0);
  EXPECT_EQ(feat::get(blk::kVolume, band, feat::volume_at::kShell), -1);
  EXPECT_EQ(feat::get(blk::kShell, shell, feat::shell_at::kNext), -1);
  // A ring of edge links that never comes back: traced, the face given up.
  std::vector<int32_t> more;
  const int32_t other = volume_of(1, &more);
  feat::put(blk::kEdge, end1, 52, end2);
  feat::put(blk::kEdge, end2, 52, end3);
  feat::put(blk::kEdge, end3, 52, end2);
  feat::put<int16_t>(blk::kEdge, ringed, 70, 0);
  const int32_t fresh = ringed;
  kov::topo::script("isfdaf", {0, 0, {end1, end1, fresh, fresh}, {}});
  const int32_t fresh_partner = feat::get(blk::kEdge, fresh, feat::edge_at::kPartner);
  g_traces.clear();
  ASSERT_EQ(isfser(&other, &side, &with, &status), 0);
  EXPECT_EQ(status, -1);
  ASSERT_FALSE(g_traces.empty());
  EXPECT_EQ(g_traces[0].second, "ISFSER_BIZARRE;");
  EXPECT_LT(g_traces[0].first, 0);
  EXPECT_EQ(feat::get(blk::kEdge, fresh, feat::edge_at::kPartner), fresh_partner);
}

}  // namespace
