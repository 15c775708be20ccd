// Import nodes and the per-kind node helpers of the solid node tree: the
// evaluation of an import node, the son counts of import and
// transformation nodes, and the offset node's data record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "solidtree_fixture.h"
#include "solidtree_paths_support.h"
#include "toposcript.h"
#include "tracehook.h"

// The reference lookup as a host that keeps imports would answer it: the
// solid, mode, pair and date a test gives it, and the dates it is told.
// Without a solid it answers nothing, as the absent service does.
namespace {
struct Lookup {
  int32_t solid = 0, mode = 0, pair[2] = {0, 0};
  double date = 0.0;
  int32_t read_status = 0, update_status = 0;
  std::vector<double> told;
};
Lookup& lookup() {
  static Lookup l;
  return l;
}
}  // namespace

int32_t soacln(const int32_t* selector, const int32_t* node, int32_t* element, int32_t* mode, int32_t* pair,
               int32_t* date, int32_t* status) {
  (void)node;
  Lookup& l = lookup();
  if (l.solid == 0) return 0;
  if (*selector == 2) {
    *element = l.solid;
    *mode = l.mode;
    pair[0] = l.pair[0];
    pair[1] = l.pair[1];
    std::memcpy(date, &l.date, sizeof l.date);
    *status = l.read_status;
  } else if (*selector == 3) {
    *status = l.update_status;
    if (*status == 0) {
      std::memcpy(&l.date, date, sizeof l.date);
      l.told.push_back(l.date);
    }
  }
  return 0;
}

namespace {

using kov::fx::Rec;
using kov::fx::Son;

// One 8-byte word of four 16-bit values.
double halves(int32_t a, int32_t b, int32_t c, int32_t d) {
  return kov::fx::words32({(a & 0xFFFF) | (b << 16), (c & 0xFFFF) | (d << 16)})[0];
}

int32_t half_of(const double* record, int32_t word, int32_t h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(record) + 8 * (word - 1) + 2 * (h - 1), 2);
  return v;
}

// A record's words; empty when the element has none.
std::vector<double> words_of(const kov::fx::Model& m, int32_t element, int32_t kind) {
  int32_t address = 0, length = 0;
  if (adres1(&element, &kind, &address, &length) != 0) return {};
  const double* r = m.record(element, kind);
  return std::vector<double>(r, r + length);
}

constexpr int32_t kSwitched = 14384;  // the switched record the node check reads

using ImportNodes = kov::test::SolidTreeTest;

TEST_F(ImportNodes, EvaluationEndsWithoutAnImportedSolid) {
  m_.set_switch("KOV_SDM_MDL_FR7", true);
  const int32_t node = m_.element(255, 46, {Rec{14, {halves(0, 0, 0, 0)}}, Rec{kSwitched, {0.0}}});
  const int32_t bare = m_.element(255, 46, {Rec{14, {halves(0, 0, 0, 0)}}});
  const int32_t result = m_.element(254);
  struct Case {
    int32_t node_id, result_id, status;
  };
  // The lookup finds no solid (517); unknown identifiers and a node
  // without its switched record are refused (27).
  for (const Case& c : {Case{m_.id(node), m_.id(result), 517}, Case{m_.id(node), 987654, 27},
                        Case{987654, m_.id(result), 27}, Case{m_.id(bare), m_.id(result), 27}}) {
    int32_t status = -1;
    const int32_t unused = 0;
    EXPECT_EQ(soevim(&c.node_id, &unused, &c.result_id, &status), 0);
    EXPECT_EQ(status, c.status) << c.node_id << " " << c.result_id;
  }
  m_.set_switch("KOV_SDM_MDL_FR7", false);
  int32_t status = -1, id = m_.id(node), rid = m_.id(result);
  EXPECT_EQ(soevim(&id, &id, &rid, &status), 0);
  EXPECT_EQ(status, 27);
  // The node and the result are left as they were.
  EXPECT_NE(m_.record(node, 14), nullptr);
  EXPECT_EQ(m_.record(result, 2), nullptr);
}

// An imported solid as the reference lookup would give it: a polyhedral
// solid of one block whose volume record holds two face entries of two
// words each (length; selector, join number).
struct ImportedSolid {
  int32_t solid = 0, block = 0;
};

ImportedSolid imported(kov::fx::Model& m, bool with_volume_record) {
  ImportedSolid s;
  const double head = halves(0, 2, 0, 0), pad = 0.0;
  const std::vector<double> first = kov::fx::words32({2, 0});
  const std::vector<double> last = kov::fx::words32({2, 0});
  if (with_volume_record)
    s.block = m.element(253, 0, {Rec{2, {head, pad, pad, pad, pad, first[0], halves(1, 4, 0, 0), last[0],
                                         halves(2, 7, 0, 0)}}});
  else
    s.block = m.element(253, 0, {});
  s.solid = m.tree(17, 0, {Son{s.block}});
  return s;
}

TEST_F(ImportNodes, ImportedSolidIsCopiedUntilARefusal) {
  m_.set_switch("KOV_SDM_MDL_FR7", true);
  // Opaque, colour 5, in the second 32-bit half of the data record's first word.
  const double attributes = kov::fx::words32({0, (5 << 4) | 2})[0];
  const int32_t node = m_.element(255, 46, {Rec{14, {attributes}}, Rec{kSwitched, {0.0}}});
  const int32_t described = m_.element(255, 46, {Rec{14, {attributes}}, Rec{kSwitched, {0.0}}, Rec{196, {0.0, 0.0}}});
  const int32_t result = m_.element(254);
  const int32_t not_solid = m_.element(2);
  const ImportedSolid full = imported(m_, true), bare = imported(m_, false);
  const int32_t empty = m_.tree(17, 0, {});
  struct Case {
    const char* what;
    int32_t node, solid;
    bool copy, attach, tie;
    int32_t status, diag;
  };
  const Case cases[] = {
      {"not a solid", node, not_solid, false, false, false, 27, 27 + 5000},
      {"no placed copy", node, full.solid, false, false, false, 3999, 3999 + 8000},
      {"copy not attached", node, full.solid, true, false, false, 3999, 3999 + 3000},
      {"block without volume record", node, bare.solid, true, true, false, 186, 186 + 9000},
      // A solid not made by a generation has no construction tree to tie
      // its faces to.
      {"faces without a tree", node, full.solid, true, true, false, 186, 186 + 19000},
      // The stored description lists no group.
      {"no blocks: description empty", described, empty, false, false, false, 41, 41 + 13000},
      {"no blocks: faces not tied to the result", node, empty, false, false, false, 3999, 3999 + 14000},
  };
  for (const Case& c : cases) {
    kov::topo::clear_script();
    if (c.copy) kov::topo::script("ytelfx", {});
    if (c.copy && !c.attach) kov::topo::script("sofrlx", {1, 3999, {}, {}});  // a failure injected
    if (c.tie) kov::topo::script("soimij", {});
    const int32_t id = m_.id(c.node), mode = 0, pair[2] = {0, 0}, date[2] = {0, 0};
    int32_t status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(kov::solidtree::import_solid(&id, &c.node, &result, &c.solid, &mode, pair, date, &status), 0);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.diag, "SOEVIM ;")) << c.what;
    // Nothing is written on the node before its description is.
    EXPECT_EQ(m_.record(c.node, 224), nullptr) << c.what;
  }
  // The description of the node without faces is made, the face count
  // record written from it; the imported solid's date is the one stored,
  // so the lookup is not told of a new one.
  kov::topo::clear_script();
  kov::topo::script("soimij", {});
  const int32_t fresh = m_.element(255, 46, {Rec{14, {attributes}}, Rec{kSwitched, {0.0}}});
  const int32_t id = m_.id(fresh), mode = 0, pair[2] = {0, 0}, date[2] = {0, 0};
  int32_t status = -1;
  kov::test::traces().clear();
  EXPECT_EQ(kov::solidtree::import_solid(&id, &fresh, &result, &empty, &mode, pair, date, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(kov::test::traces().empty());
  EXPECT_EQ(words_of(m_, fresh, 196),
            (std::vector<double>{kov::fx::words32({0, 0})[0], kov::fx::words32({0, 1})[0]}));
  EXPECT_EQ(words_of(m_, fresh, 224), std::vector<double>{halves(1, 0, 0, 0)});
  kov::topo::clear_script();
}

// A generated cube imported by a node: the lookup finds it, its blocks are
// copied and painted with the node's colour, its faces tied to its tree
// and described; the new date of the cube goes back to the lookup.
class ImportedCube : public kov::test::SolidTreeTest {
 protected:
  void SetUp() override {
    SolidTreeTest::SetUp();
    lookup() = Lookup{};
    kov::lxg::reset_time_stamps();
    m_.set_switch("KOV_SDM_MDL_FR7", true);
    cube_node_ = kov::test::placed_cube_node(m_);
    const int32_t option = -1;
    int32_t status = -1;
    ASSERT_EQ(sogenr(&cube_node_, prxcre, &option, &cube_, &status), 0);
    ASSERT_EQ(status, 0);
    // Opaque, colour 5.
    const double attributes = kov::fx::words32({0, (5 << 4) | 2})[0];
    node_ = m_.element(255, 46, {Rec{14, {attributes}}, Rec{kSwitched, {0.0}}});
    result_ = m_.element(254);
    lookup().solid = cube_;
  }
  void TearDown() override {
    lookup() = Lookup{};
    kov::lxg::reset_time_stamps();
    kov::topo::clear_script();
    SolidTreeTest::TearDown();
  }
  int32_t evaluate() {
    kov::topo::clear_script();
    for (const char* host : {"ytelfx", "soimij"}) kov::topo::script(host, {});
    kov::test::traces().clear();
    const int32_t id = m_.id(node_), rid = m_.id(result_), unused = 0;
    int32_t status = -1;
    EXPECT_EQ(soevim(&id, &unused, &rid, &status), 0);
    return status;
  }
  // The elements made since `before` that hold a sub-volume record.
  std::vector<int32_t> copies_since(int32_t before) const {
    std::vector<int32_t> out;
    for (const auto& [number, e] : kov::cdb::table()) {
      if (number <= before || !e.defined) continue;
      for (const auto& r : e.records)
        if (r.kind == 2 && (e.type == 253 || e.type == 254)) out.push_back(number);
    }
    return out;
  }
  int32_t cube_node_ = 0, cube_ = 0, node_ = 0, result_ = 0;
};

TEST_F(ImportedCube, EvaluatedThenReevaluated) {
  kov::lxg::set_time_stamp(cube_, 1000.0);
  const int32_t before = kov::cdb::table().rbegin()->first;
  ASSERT_EQ(evaluate(), 0);
  EXPECT_TRUE(kov::test::traces().empty());
  // The copied blocks' faces wear the node's colour and opacity.
  const std::vector<int32_t> copies = copies_since(before);
  ASSERT_FALSE(copies.empty());
  int32_t painted = 0;
  for (int32_t copy : copies) {
    const std::vector<double> volume = words_of(m_, copy, 2);
    const int32_t n = half_of(volume.data(), 1, 2);
    for (int32_t w = 6 + 3 * half_of(volume.data(), 1, 1), k = 0; k < n; ++k) {
      int32_t word = 0, colour = 0, opaque = 0;
      std::memcpy(&word, reinterpret_cast<const unsigned char*>(volume.data()) + 8 * (w - 1) + 4, 4);
      velcol(&word, &colour);
      velopq(&word, &opaque);
      EXPECT_EQ(colour, 5) << k;
      EXPECT_TRUE(kov::is_true(opaque)) << k;
      ++painted;
      w += half_of(volume.data(), w, 1);
    }
  }
  EXPECT_EQ(painted, 6);
  // Six faces described, identifiers 3 to 8; the face count record holds
  // the total; the lookup was told the cube's date.
  const std::vector<double> first = words_of(m_, node_, 196);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], kov::fx::words32({6, 6})[0]);
  EXPECT_EQ(words_of(m_, node_, 224), std::vector<double>{kov::fx::words32({1, 6})[0]});
  EXPECT_EQ(lookup().told, std::vector<double>{1000.0});

  // Again with the date unchanged: the same description, nothing told.
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(words_of(m_, node_, 196), first);
  EXPECT_EQ(lookup().told, std::vector<double>{1000.0});
  // A later date is told.
  kov::lxg::set_time_stamp(cube_, 2000.0);
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(lookup().told, (std::vector<double>{1000.0, 2000.0}));
}

TEST_F(ImportedCube, RefusalsOfTheLookup) {
  kov::lxg::set_time_stamp(cube_, 1000.0);
  const int32_t point = m_.point({0, 0, 0});
  struct Case {
    const char* what;
    int32_t solid, read, update, status, diag;
    const char* name;
  };
  for (const Case& c : {Case{"the lookup fails", cube_, 36, 0, 517, 517 + 4000, "SOEVIM ;"},
                        Case{"the lookup names no solid", point, 0, 0, 27, 27 + 5000, "SOEVIM ;"},
                        Case{"the new date is refused", cube_, 0, 44, 44, 44 + 11000, "SOEVIM ;"}}) {
    lookup().solid = c.solid;
    lookup().read_status = c.read;
    lookup().update_status = c.update;
    lookup().date = 0.0;
    EXPECT_EQ(evaluate(), c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.diag, c.name)) << c.what;
  }
  EXPECT_TRUE(kov::test::traced(44 + 20000, "SOM245 ;"));
  EXPECT_TRUE(lookup().told.empty());
}

// Face items: f1, f2, key, identifier, path start, path length, group.
using Item = std::array<int32_t, 7>;

TEST_F(ImportNodes, FirstDescriptionNumbersFacesFromThreeAndListsTheirPaths) {
  const int32_t node = m_.element(255, 46, {});
  const int32_t cube = m_.element(255, 3, {}), ditt = m_.element(255, 20, {}), other = m_.element(255, 3, {});
  int32_t vc[2] = {0, 0}, vd[2] = {0, 0}, vo[2] = {0, 0};
  inuver(&cube, vc);
  inuver(&ditt, vd);
  inuver(&other, vo);
  // Paths: the cube alone (start 1), then the DITT node over the other cube (start 2).
  const int32_t elements[3] = {cube, ditt, other};
  const std::vector<Item> items = {Item{1, 1, 101, 0, 1, 1, 1}, Item{1, 2, 102, 0, 1, 1, 1},
                                   Item{1, 3, 103, 0, 1, 1, 1}, Item{2, 4, 104, 0, 1, 1, 1},
                                   Item{1, 5, 201, 0, 2, 2, 2}};
  const int32_t count = static_cast<int32_t>(items.size()), zero = 0;
  int32_t out[5] = {-1, -1, -1, -1, -1}, status = -1;
  EXPECT_EQ(soimcd(&zero, &node, items[0].data(), &count, elements, data, out, &status), 0);
  ASSERT_EQ(status, 0);
  ASSERT_NE(out[0], 0);
  EXPECT_EQ(out[3], count);
  EXPECT_EQ(out[4], -28);
  for (int32_t i = 0; i < count; ++i) {
    Item got{};
    std::memcpy(got.data(), reinterpret_cast<unsigned char*>(data) + 28 * static_cast<std::ptrdiff_t>(out[1] - 1 + i),
                sizeof got);
    Item want = items[static_cast<std::size_t>(i)];
    want[3] = i + 3;
    EXPECT_EQ(got, want) << i;
  }
  detes(&out[0]);
  auto u = [](int32_t a, int32_t b) { return kov::fx::words32({a, b})[0]; };
  // The header of the first group is rewritten at the change of f1 and
  // again at its end with the whole count.
  const std::vector<double> want = {u(5, 5), u(2, 1),
                                    u(4, 12), halves(1, 0, 0, 0), u(vc[0], 0),
                                    u(3, 101), u(4, 102), u(5, 103), u(6, 104),
                                    u(1, 12), halves(2, 0, 0, 0), u(vd[0], vo[0]),
                                    u(7, 201)};
  EXPECT_EQ(words_of(m_, node, 196), want);
}

TEST_F(ImportNodes, FirstDescriptionRefusals) {
  const int32_t node = m_.element(255, 46, {}), not_node = m_.element(2);
  const int32_t elements[1] = {not_node};
  const Item item{1, 1, 101, 0, 1, 1, 1}, pathless{1, 1, 101, 0, 0, 0, 1};
  struct Case {
    const char* what;
    Item item;
    int32_t status;
  };
  for (const Case& c : {Case{"last element no solid node", item, 27}, Case{"no path", pathless, 27}}) {
    const int32_t count = 1, zero = 0;
    int32_t out[5] = {}, status = -1;
    EXPECT_EQ(soimcd(&zero, &node, c.item.data(), &count, elements, data, out, &status), 0);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(out[0], 0) << c.what;
    EXPECT_EQ(m_.record(node, 196), nullptr) << c.what;
  }
}

// The items of a description table, and the table given back.
std::vector<Item> taken(int32_t* out) {
  std::vector<Item> items(static_cast<std::size_t>(out[3]));
  const unsigned char* first = reinterpret_cast<unsigned char*>(data) + 28 * static_cast<std::ptrdiff_t>(out[1] - 1);
  for (std::size_t i = 0; i < items.size(); ++i) std::memcpy(items[i].data(), first + 28 * i, 28);
  if (out[0] != 0) detes(&out[0]);
  return items;
}

TEST_F(ImportNodes, UpdatedDescriptionKeepsIdentifiersOfFacesFoundAgain) {
  const int32_t node = m_.element(255, 46, {});
  const int32_t cube = m_.element(255, 3, {}), moved = m_.element(255, 3, {});
  kov::cdb::table()[cube].version[0] = 41;
  kov::cdb::table()[moved].version[0] = 57;
  int32_t vc[2] = {0, 0}, vm[2] = {0, 0};
  inuver(&cube, vc);
  inuver(&moved, vm);
  const int32_t elements[2] = {cube, moved}, zero = 0;
  int32_t faces = 0, st = 0;
  solnsu(&cube, &faces, &st);
  --faces;
  auto u = [](int32_t a, int32_t b) { return kov::fx::words32({a, b})[0]; };
  auto group = [&](int32_t version, std::vector<std::pair<int32_t, int32_t>> units) {
    std::vector<double> g = {u(static_cast<int32_t>(units.size()), faces), halves(1, 0, 0, 0), u(version, 0)};
    for (const auto& [id, key] : units) g.push_back(u(id, key));
    return g;
  };
  auto run = [&](bool first, const std::vector<Item>& items, int32_t* status) {
    const int32_t count = static_cast<int32_t>(items.size());
    int32_t out[5] = {-1, -1, -1, -1, -1};
    if (first)
      soimcd(&zero, &node, items[0].data(), &count, elements, data, out, status);
    else
      soimud(&zero, &node, items[0].data(), &count, elements, data, out, status);
    EXPECT_EQ(out[4], -28);
    return taken(out);
  };
  int32_t status = -1;
  // Four faces described first: identifiers 3 to 6.
  std::vector<Item> got = run(true,
                              {Item{1, 1, 101, 0, 1, 1, 1}, Item{1, 2, 102, 0, 1, 1, 1}, Item{1, 3, 103, 0, 1, 1, 1},
                               Item{1, 4, 104, 0, 1, 1, 1}},
                              &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(got, (std::vector<Item>{Item{1, 1, 101, 3, 1, 1, 1}, Item{1, 2, 102, 4, 1, 1, 1},
                                    Item{1, 3, 103, 5, 1, 1, 1}, Item{1, 4, 104, 6, 1, 1, 1}}));

  // The same four faces in another order keep identifiers 3 to 6.
  got = run(false,
            {Item{1, 4, 104, 0, 1, 1, 1}, Item{1, 2, 102, 0, 1, 1, 1}, Item{1, 1, 101, 0, 1, 1, 1},
             Item{1, 3, 103, 0, 1, 1, 1}},
            &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(got, (std::vector<Item>{Item{1, 1, 101, 3, 1, 1, 1}, Item{1, 2, 102, 4, 1, 1, 1},
                                    Item{1, 3, 103, 5, 1, 1, 1}, Item{1, 4, 104, 6, 1, 1, 1}}));
  std::vector<double> want = {u(4, 4), u(1, 1)};
  for (double w : group(vc[0], {{3, 101}, {4, 102}, {5, 103}, {6, 104}})) want.push_back(w);
  EXPECT_EQ(words_of(m_, node, 196), want);

  // Face 102 lost, 105 and 106 gained: 7 and 8; 102 keeps 4 in the group
  // and comes back as the stored face it is.
  got = run(false,
            {Item{1, 1, 101, 0, 1, 1, 1}, Item{1, 3, 103, 0, 1, 1, 1}, Item{1, 4, 104, 0, 1, 1, 1},
             Item{2, 5, 105, 0, 1, 1, 1}, Item{2, 6, 106, 0, 1, 1, 1}},
            &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(got, (std::vector<Item>{Item{1, 1, 101, 3, 1, 1, 1}, Item{2, 0, 102, 4, 0, 0, 0},
                                    Item{1, 3, 103, 5, 1, 1, 1}, Item{1, 4, 104, 6, 1, 1, 1},
                                    Item{2, 5, 105, 7, 1, 1, 1}, Item{2, 6, 106, 8, 1, 1, 1}}));
  const std::vector<double> kept = group(vc[0], {{3, 101}, {4, 102}, {5, 103}, {6, 104}, {7, 105}, {8, 106}});
  want = {u(6, 6), u(1, 1)};
  want.insert(want.end(), kept.begin(), kept.end());
  EXPECT_EQ(words_of(m_, node, 196), want);

  // A path met for the first time: new identifiers above all given so
  // far; the stored group stays whole after it, its faces reserved.
  got = run(false, {Item{3, 1, 101, 0, 2, 1, 5}, Item{3, 2, 102, 0, 2, 1, 5}}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(got, (std::vector<Item>{Item{3, 1, 101, 9, 2, 1, 5}, Item{3, 2, 102, 10, 2, 1, 5}}));
  want = {u(8, 2), u(2, 1)};
  for (double w : group(vm[0], {{9, 101}, {10, 102}})) want.push_back(w);
  want.insert(want.end(), kept.begin(), kept.end());
  EXPECT_EQ(words_of(m_, node, 196), want);
}

TEST_F(ImportNodes, UpdateRefusals) {
  const int32_t cube = m_.element(255, 3, {});
  const int32_t bare = m_.element(255, 46, {});
  const int32_t empty = m_.element(255, 46, {Rec{196, {kov::fx::words32({0, 0})[0], kov::fx::words32({0, 0})[0]}}});
  // A record whose group claims more faces than it holds.
  const int32_t cut = m_.element(255, 46, {Rec{196, {kov::fx::words32({5, 5})[0], kov::fx::words32({1, 1})[0],
                                                    kov::fx::words32({5, 6})[0], halves(1, 0, 0, 0)}}});
  const int32_t elements[1] = {cube}, zero = 0, count = 1;
  const Item item{1, 1, 101, 0, 1, 1, 1};
  struct Case {
    const char* what;
    int32_t node, status, step;
  };
  for (const Case& c : {Case{"no description", bare, 27, 7}, Case{"no group", empty, 41, 9},
                        Case{"a group past the record", cut, 41, 9}}) {
    const std::vector<double> before = words_of(m_, c.node, 196);
    int32_t out[5] = {-1, -1, -1, -1, -1}, status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(soimud(&zero, &c.node, item.data(), &count, elements, data, out, &status), 0);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.status + 1000 * c.step, "SOIMUD ;")) << c.what;
    EXPECT_EQ(out[0], 0) << c.what;
    EXPECT_EQ(words_of(m_, c.node, 196), before) << c.what;
  }
}

TEST_F(ImportNodes, SonCountsOfImportAndTransformationNodes) {
  struct Case {
    int32_t kind, stored, import_count, tran_count;
  };
  for (const Case& c : {Case{46, 0, 0, 1}, Case{46, 3, 3, 3}, Case{44, 1, 1, 1}}) {
    const int32_t node = m_.element(255, c.kind, {Rec{224, {halves(1, 0, c.stored, 0)}}});
    int32_t count = -1, status = -1;
    EXPECT_EQ(sonsim(&node, &count, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, c.import_count);
    EXPECT_EQ(sonstr(&node, &count, &status), 0);
    EXPECT_EQ(count, c.tran_count);
  }
  // Not a node: the failure is in the status, a transformation still 1.
  const int32_t point = m_.point({0, 0, 0});
  int32_t count = -1, status = 0;
  EXPECT_EQ(sonstr(&point, &count, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(count, 1);
}

TEST_F(ImportNodes, OffsetDataRecordGetsTheProfileFaceCount) {
  const std::vector<double> five = {halves(1, 2, 3, 4), 1.5, halves(5, 6, 7, 8), halves(9, 9, 9, 9), 2.5};
  const int32_t plane_face = m_.element(6);
  const int32_t skin = m_.tree(13, 0, {Son{m_.element(6)}, Son{m_.element(6)}, Son{m_.element(6)}});
  struct Case {
    int32_t profile, count;
  };
  // A face profile takes two faces of the result, a skin two per face.
  for (const Case& c : {Case{plane_face, 8}, Case{skin, 4}}) {
    const int32_t node = m_.tree(255, 12, {Son{c.profile}}, {Rec{14, five}});
    const int32_t result = m_.element(254, 0, {Rec{2, {halves(0, 10, 0, 0)}}});
    int32_t status = -1;
    ASSERT_EQ(somdof(&node, &result, &status), 0);
    EXPECT_EQ(status, 0);
    const double* r = m_.record(node, 14);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(half_of(r, 3, 1), 5);
    EXPECT_EQ(half_of(r, 3, 2), 6);
    EXPECT_EQ(half_of(r, 3, 3), 2);
    EXPECT_EQ(half_of(r, 3, 4), c.count);
    EXPECT_EQ(r[1], 1.5);
    EXPECT_EQ(r[4], 2.5);
  }
}

TEST_F(ImportNodes, OffsetDataRecordRefusals) {
  const int32_t profile = m_.element(6);
  const int32_t result = m_.element(254, 0, {Rec{2, {halves(0, 10, 0, 0)}}});
  const int32_t bare_result = m_.element(254);
  struct Case {
    int32_t words, sons, result, status;
  };
  // Records of 4 and 6 words or none, a result without its record, and a
  // node of two parameters without its switched record.
  for (const Case& c : {Case{4, 1, result, 202}, Case{6, 1, result, 202}, Case{0, 1, result, 202},
                        Case{5, 1, bare_result, 202}, Case{5, 2, result, 90}}) {
    std::vector<double> words(static_cast<std::size_t>(c.words), halves(1, 1, 1, 1));
    const int32_t node = c.words == 0  ? m_.tree(255, 12, {Son{profile}})
                         : c.sons == 1 ? m_.tree(255, 12, {Son{profile}}, {Rec{14, words}})
                                       : m_.tree(255, 12, {Son{profile}, Son{profile}}, {Rec{14, words}});
    int32_t status = 0;
    EXPECT_EQ(somdof(&node, &c.result, &status), 1);
    EXPECT_EQ(status, c.status) << c.words << " " << c.sons;
    if (c.words > 0) {
      const double* r = m_.record(node, 14);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(half_of(r, 1, 3), 1) << "the record is left as it was";
    }
  }
}

}  // namespace
