// The topological journal on the fixture cube: the work block laid out
// word by word after a load, changes kept by a commit and dropped by a
// drop element by element, the mesher's session walks, and the misuse of
// the journal refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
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

// The journal open for one test, closed on every path.
struct Open {
  Open() { EXPECT_EQ(istini(), 0); }
  ~Open() { EXPECT_EQ(istdel(), 0); }
};

int32_t w32(int32_t byte) { return kov::load<int32_t>(topolo, static_cast<std::size_t>(byte)); }

// Record k of a table as the feature operations address it.
unsigned char* record(int32_t kind, int32_t k) {
  static const int32_t length[7] = {16, 80, 24, 56, 16, 16, 24};
  const int32_t b = w32(408 + 16 * (kind - 1));
  if (kind == 7) return topolo + 8 * (b - 1) + 24 * (k - 1);
  if (kind == 6) return topolo + 240 + 8 * (b - 1) + 16 * (k - 1);
  return reinterpret_cast<unsigned char*>(data) + 8 * (b - 1) + length[kind - 1] * (k - 1);
}
int32_t i32(int32_t kind, int32_t k, int32_t at) { return kov::load<int32_t>(record(kind, k), at); }
int16_t i16(int32_t kind, int32_t k, int32_t at) { return kov::load<int16_t>(record(kind, k), at); }

TEST(TopologyJournal, WorkBlockAfterLoadingTheCube) {
  Model m;
  const Solid s = m.cube();
  Open j;
  int32_t number = 0, status = 0, id = m.id(s.volume);
  ASSERT_EQ(istcha(&id, &number, &status), 0);
  EXPECT_EQ(number, 1);
  // Counts at bytes 420, 436, ..., 516.
  const int32_t counts[7] = {6, 24, 48, 6, 6, 1, 1};
  for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(w32(408 + 16 * (k - 1) + 12), counts[k - 1]) << "kind " << k;
  // Volume and shell in the block itself.
  EXPECT_EQ(i32(7, 1, 0), id);
  EXPECT_EQ(i32(7, 1, 4), id);
  EXPECT_EQ(i32(7, 1, 8), 1);
  EXPECT_EQ(i16(7, 1, 16), 1);
  EXPECT_EQ(i32(6, 1, 0), 1);
  EXPECT_EQ(i32(6, 1, 4), 1);
  EXPECT_EQ(i32(6, 1, 8), 0);
  std::set<int32_t> supports;
  for (int32_t f = 1; f <= 6; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(i32(4, f, 0), m.id(s.faces[f - 1]));
    EXPECT_EQ(i32(4, f, 4), m.id(s.faces[f - 1]));
    EXPECT_EQ(i32(4, f, 8), 1);
    EXPECT_EQ(i32(4, f, 12), f < 6 ? f + 1 : 0);
    EXPECT_EQ(i32(4, f, 28), m.id(s.surfaces[f - 1]));
    EXPECT_EQ(std::abs(i16(4, f, 40)), 1);
    const int32_t l = i32(4, f, 16);
    EXPECT_EQ(i32(5, l, 0), f);
    EXPECT_EQ(i32(5, l, 4), 0);
    EXPECT_EQ(i16(5, l, 12), 1);
    // The loop's four edge records, chained both ways, owned by the face.
    const int32_t first = i32(5, l, 8);
    int32_t e = first;
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(i32(2, e, 24), f);
      EXPECT_EQ(i32(2, e, 28), l);
      EXPECT_EQ(i32(2, i32(2, e, 20), 16), e);
      const int32_t p = i32(2, e, 12);
      EXPECT_EQ(i32(2, p, 12), e) << "partners name each other";
      EXPECT_EQ(i32(2, p, 0), i32(2, e, 0)) << "one edge element";
      EXPECT_EQ(i16(2, p, 56), -i16(2, e, 56)) << "walked both ways";
      EXPECT_NE(i32(2, p, 24), f);
      EXPECT_EQ(i16(2, e, 58), 1) << "every edge of the cube is convex";
      // The end vertex of this edge and the start vertex of the next one
      // are one point.
      const int32_t end = i32(2, e, 44), next_start = i32(2, i32(2, e, 20), 40);
      EXPECT_EQ(i32(3, end, 8), i32(3, next_start, 8));
      EXPECT_EQ(i32(3, end, 0), e);
      supports.insert(i32(2, e, 8));
      e = i32(2, e, 20);
    }
    EXPECT_EQ(e, first);
  }
  EXPECT_EQ(supports.size(), 6u);
  // Every vertex ring goes round the six ends at one corner.
  for (int32_t v = 1; v <= 48; ++v) {
    int32_t n = 1;
    for (int32_t w = i32(3, v, 4); w != v && n < 50; w = i32(3, w, 4), ++n) EXPECT_EQ(i32(3, w, 8), i32(3, v, 8));
    EXPECT_EQ(n, 6);
  }
  // istall makes room without touching the counts.
  const int32_t kinds[2] = {2, 4}, extra[2] = {100, 3}, two = 2;
  ASSERT_EQ(istall(&two, kinds, extra, &status), 0);
  EXPECT_EQ(w32(436), 24);
  EXPECT_EQ(i32(4, 6, 0), m.id(s.faces[5])) << "records kept where the table moved";
  // The shell and volume tables outgrow their fixed areas: they move past
  // the descriptors with their records, their counts unchanged; beyond the
  // block's room the request is refused and the tables stay where they are.
  const int32_t area[2] = {6, 7}, many[2] = {20, 30};
  const int32_t shell_id = i32(6, 1, 0), volume_id = i32(7, 1, 0), volume_shell = i32(7, 1, 8);
  ASSERT_EQ(istall(&two, area, many, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(w32(500), 1);
  EXPECT_EQ(w32(516), 1);
  EXPECT_GT(w32(488), 1) << "the shell table moved";
  EXPECT_GT(8 * (w32(504) - 1), 519) << "the volume table lies past the descriptors";
  EXPECT_EQ(i32(6, 1, 0), shell_id);
  EXPECT_EQ(i32(7, 1, 0), volume_id);
  EXPECT_EQ(i32(7, 1, 8), volume_shell);
  for (int32_t k = 2; k <= 21; ++k) EXPECT_EQ(i32(6, k, 0), 0) << "new shell records start cleared";
  // Records written into the grown tables stay apart from each other and
  // from the descriptors.
  kov::store<int32_t>(record(6, 21), 4, 77);
  kov::store<int32_t>(record(7, 31), 8, 21);
  EXPECT_EQ(i32(6, 21, 4), 77);
  EXPECT_EQ(i32(7, 31, 8), 21);
  EXPECT_EQ(w32(436), 24) << "descriptors untouched";
  const int32_t bases[2] = {w32(488), w32(504)};
  const int32_t one_kind = 1, shell = 6, too_many = 1000;
  EXPECT_EQ(istall(&one_kind, &shell, &too_many, &status), 1) << "beyond the block's room";
  EXPECT_EQ(status, topo::kNoRoom);
  EXPECT_EQ(w32(488), bases[0]);
  EXPECT_EQ(w32(504), bases[1]);
  EXPECT_EQ(i32(6, 21, 4), 77);
}

// Convexity is computed between planar faces only: the cylinder's edges
// between its planar ends and its curved side stay 0.
TEST(TopologyJournal, TheCylinderIsConvexAtItsCirclesAndSmoothAlongItsSeam) {
  // The circles close on themselves and bound the curved side: their
  // convexity is read at their middle from the faces' normals there.
  Model m;
  const Solid s = m.cylinder();
  Open j;
  int32_t number = 0, status = 0, id = m.id(s.volume);
  ASSERT_EQ(istcha(&id, &number, &status), 0);
  const int32_t edges = w32(436);
  ASSERT_EQ(edges, 6);
  int convex = 0, smooth = 0;
  for (int32_t e = 1; e <= edges; ++e) {
    const int32_t line = kov::cdb::find(kov::cdb::number_of(i32(2, e, 0)))->type == 2;
    EXPECT_EQ(i16(2, e, 58), line ? 0 : 1) << e;
    (line ? smooth : convex) += 1;
  }
  EXPECT_EQ(convex, 4);
  EXPECT_EQ(smooth, 2);
}

TEST(TopologyJournal, DropUndoesWhatTheCommitDidNotKeep) {
  Model m;
  const Solid s = m.cube();
  const int32_t spare = m.line({5, 5, 5}, {1, 0, 0}, 0, 1);
  Open j;
  int32_t n = 0, status = 0, id = m.id(s.volume);
  ASSERT_EQ(istcha(&id, &n, &status), 0);
  // Before the commit: a new point, a record rewritten.
  const double xyz[3] = {7, 7, 7};
  int32_t kept = 0, ws = 0;
  ASSERT_EQ(defpt(&ws, xyz, &kept, &status), 0);
  const double words[2] = {1.5, 2.5};
  const int32_t kind = 9, len = 2, flag = 0;
  int32_t address = 0;
  ASSERT_EQ(moddes(&s.volume, &kind, &len, words, &flag, &address, &status), 0);
  ASSERT_EQ(migrtj(&status), 0);
  const auto committed = kov::cdb::table();
  auto words_of = [](int32_t e, int32_t k) {
    int32_t a = 0, l = 0;
    std::vector<uint64_t> bits;
    if (adres1(&e, &k, &a, &l) != 0) return bits;
    bits.resize(static_cast<std::size_t>(l));
    std::memcpy(bits.data(), data + (decale[8] + a - 1), 8u * bits.size());
    return bits;
  };
  std::map<int32_t, std::vector<uint64_t>> records;
  for (const auto& [num, e] : committed)
    for (const auto& r : e.records) {
      records[num * 1000 + r.kind] = words_of(num, r.kind);
    }
  // After it: an element made, one erased, a record and the sons edited.
  int32_t dropped = 0;
  const double other[3] = {8, 8, 8};
  ASSERT_EQ(defpt(&ws, other, &dropped, &status), 0);
  int32_t gone = spare;
  ASSERT_EQ(mbueff(&gone, &status), 0);
  const double changed[1] = {9.0};
  const int32_t one = 1;
  ASSERT_EQ(moddes(&s.volume, &kind, &one, changed, &flag, &address, &status), 0);
  int32_t face = s.faces[0], pos = 1;
  ASSERT_EQ(suppar(&face, &pos), 0);
  ASSERT_EQ(purgetj(&status), 0);
  // Element by element: the table is what the commit kept.
  const auto& now = kov::cdb::table();
  ASSERT_EQ(now.size(), committed.size());
  for (const auto& [num, e] : committed) {
    SCOPED_TRACE(num);
    ASSERT_EQ(now.count(num), 1u);
    const auto& x = now.at(num);
    EXPECT_EQ(x.identifier, e.identifier);
    EXPECT_EQ(x.type, e.type);
    EXPECT_EQ(x.support, e.support);
    ASSERT_EQ(x.sons.size(), e.sons.size());
    for (std::size_t k = 0; k < e.sons.size(); ++k) EXPECT_EQ(x.sons[k].son, e.sons[k].son);
    ASSERT_EQ(x.records.size(), e.records.size());
    for (const auto& r : e.records) EXPECT_EQ(words_of(num, r.kind), records[num * 1000 + r.kind]);
  }
  EXPECT_EQ(now.count(dropped), 0u);
  int32_t element = 0;
  EXPECT_EQ(kov::cdb::number_of(m.id(kept)), kept) << "the committed point stays";
  EXPECT_EQ(now.count(spare), 1u) << "the erased line is back";
  std::vector<uint64_t> expect(2);
  std::memcpy(expect.data(), words, sizeof words);
  EXPECT_EQ(words_of(s.volume, 9), expect);
  int32_t back = m.id(spare);
  EXPECT_EQ(giucnz(&back, &element, &status), 0);
  EXPECT_EQ(element, spare);
  EXPECT_EQ(w32(468), 6) << "the current element is loaded again";
  EXPECT_TRUE(verify().empty());
}

TEST(TopologyJournal, DropPutsBackEveryElementTheChangesReached) {
  // The journal keeps only what a change reaches: words written after the
  // commit through an address taken before it, a relation word cleared by
  // the erasure of what it names, and a second drop after the first.
  Model m;
  const Solid s = m.cube();
  const int32_t line = m.line({5, 5, 5}, {1, 0, 0}, 0, 1);
  ASSERT_TRUE(kov::cdb::set_support(line, s.faces[0]));
  const double words[2] = {1.5, 2.5};
  const int32_t kind = 9, len = 2, flag = 0;
  int32_t address = 0, status = 0;
  ASSERT_EQ(moddes(&s.volume, &kind, &len, words, &flag, &address, &status), 0);
  auto read = [&](int32_t e) {
    int32_t a = 0, l = 0, k = kind;
    EXPECT_EQ(adres1(&e, &k, &a, &l), 0);
    return std::vector<double>(kov::shw::record(a), kov::shw::record(a) + l);
  };
  const std::vector<int32_t> fathers = kov::cdb::find(s.faces[0])->fathers;
  ASSERT_FALSE(fathers.empty());
  Open j;
  int32_t a = 0, l = 0, e = s.volume, k = kind;
  ASSERT_EQ(adres1(&e, &k, &a, &l), 0);
  ASSERT_EQ(migrtj(&status), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kov::shw::record(a)[0] = 99.0;  // through the address of before the commit
    int32_t face = s.faces[0];
    ASSERT_EQ(mbueff(&face, &status), 0);
    ASSERT_EQ(kov::cdb::find(line)->support, 0) << "the erasure clears the word naming the face";
    ASSERT_EQ(purgetj(&status), 0);
    EXPECT_EQ(read(s.volume), (std::vector<double>{1.5, 2.5}));
    ASSERT_NE(kov::cdb::find(s.faces[0]), nullptr) << "the face is back";
    EXPECT_EQ(kov::cdb::find(line)->support, s.faces[0]);
    EXPECT_EQ(kov::cdb::find(s.faces[0])->named, 1);
    EXPECT_EQ(kov::cdb::find(s.faces[0])->fathers, fathers) << "and its fathers' links to it";
    a = 0;
    ASSERT_EQ(adres1(&e, &k, &a, &l), 0) << "record addresses may change";
  }
  EXPECT_TRUE(verify().empty());
}

TEST(TopologyJournal, DropPutsBackTheDeclaredBlocksAndReadsKeepNothing) {
  // Blocks written or added after the opening (or after a commit) are as
  // they were once dropped; an element only read in between is left as it
  // is, its records where they were.
  Model m;
  const Solid s = m.cube();
  const int32_t id = m.id(s.volume), first = 7, second = 8;
  int32_t status = 0, a = 0, b = 0, length = 0;
  const double three[3] = {1, 2, 3}, two[2] = {4, 5};
  const int32_t n3 = 3, n2 = 2;
  ASSERT_EQ(ajodtb(&id, &first, &n3, three, &a, &status), 0);
  auto words = [&](int32_t kind) {
    int32_t at = 0, len = 0, st = 0;
    if (adresb(&id, &kind, &at, &len, &st) != 0) return std::vector<double>{};
    std::vector<double> w(static_cast<std::size_t>(len));
    std::memcpy(w.data(), decldm + 8 * (at - 1), 8u * w.size());
    return w;
  };
  int32_t face = s.faces[1], before = 0;
  ASSERT_FALSE(kov::cdb::look(face)->records.empty());
  int32_t kind = kov::cdb::look(face)->records[0].kind;
  ASSERT_EQ(adres1(&face, &kind, &before, &length), 0);
  Open j;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::vector<double> kept = words(second);
    int32_t type = 0, subtype = 0, son = 0, position = 1;
    ASSERT_EQ(lectyp(&face, &type, &subtype), 0);
    lecpa2(&face, &position, &son);
    std::memset(decldm + 8 * (a - 1), 0x7f, 24);
    const double other[2] = {-1, -2};
    ASSERT_EQ(ajodtb(&id, &second, &n2, round == 0 ? two : other, &b, &status), 0);
    ASSERT_EQ(purgetj(&status), 0);
    EXPECT_EQ(words(first), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(words(second), kept) << "absent before the first commit, as committed after it";
    int32_t now = 0;
    ASSERT_EQ(adres1(&face, &kind, &now, &length), 0);
    EXPECT_EQ(now, before) << "a face only read keeps its records";
    if (round == 0) {
      ASSERT_EQ(ajodtb(&id, &second, &n2, two, &b, &status), 0);
      ASSERT_EQ(migrtj(&status), 0);
    }
  }
  EXPECT_EQ(words(second), (std::vector<double>{4, 5}));
  EXPECT_TRUE(verify().empty());
}

TEST(TopologyJournal, NumbersErrorRecordAndFollowUps) {
  Model m;
  const Solid a = m.cube();
  Open j;
  int32_t n1 = 0, n2 = 0, status = 0, id1 = m.id(a.volume), id2 = m.id(a.faces[3]);
  ASSERT_EQ(istcha(&id1, &n1, &status), 0);
  ASSERT_EQ(istcha(&id2, &n2, &status), 0);
  EXPECT_EQ(n1, 1);
  EXPECT_EQ(n2, 2);
  EXPECT_EQ(w32(468), 1) << "a face alone";
  int32_t got = 0;
  ASSERT_EQ(istqjv(&n1, &got, &status), 0);
  EXPECT_EQ(got, id1);
  ASSERT_EQ(istch2(&n1), 0);
  EXPECT_EQ(w32(468), 6);
  int32_t flag = -1, two = 2, one = 1;
  ASSERT_EQ(istozj(&two, &flag, &status), 0);
  flag = 0;
  ASSERT_EQ(istozj(&one, &flag, &status), 0);
  EXPECT_EQ(flag, -1);
  const double reals[3] = {1, 2, 3};
  const int32_t code = 12, value = 5, count = 2, list[2] = {id1, id2}, action = 1;
  ASSERT_EQ(isterw(&action, &code, &value, reals, &count, list, &status), 0);
  char text[35];
  int32_t c = 0, v = 0, k = 0, l[16] = {};
  double r[3] = {};
  ASSERT_EQ(isterr(&c, text, &v, r, &k, l, &status, 35), 0);
  EXPECT_EQ((std::vector<int32_t>{c, v, k, l[0], l[1]}), (std::vector<int32_t>{12, 5, 2, id1, id2}));
  EXPECT_EQ(r[2], 3.0);
  EXPECT_EQ(std::string(text, 20), "ERREUR TOPOLOGIQUE 1");
}

TEST(TopologyJournal, MisuseRefused) {
  Model m;
  const Solid s = m.cube();
  int32_t status = 0, n = 0, id = m.id(s.volume), three = 3;
  EXPECT_EQ(istdel(), 1) << "nothing to close";
  EXPECT_EQ(istcha(&id, &n, &status), 1) << "outside a journal";
  EXPECT_EQ(status, topo::kNoElement);
  EXPECT_EQ(migrtj(&status), 1);
  EXPECT_EQ(purgetj(&status), 1);
  {
    Open j;
    EXPECT_EQ(istini(), 1) << "a second journal";
    EXPECT_EQ(istch2(&three), 1) << "never loaded";
    EXPECT_EQ(istch22(&three, &status), 1);
    EXPECT_EQ(status, topo::kNoElement);
    int32_t got = 0;
    EXPECT_EQ(istqjv(&three, &got, &status), 1);
    int32_t plane = m.id(s.surfaces[0]);
    EXPECT_EQ(istcha(&plane, &n, &status), 1) << "a plane is no solid";
    EXPECT_EQ(status, topo::kRefused);
    int32_t none = 12345;
    EXPECT_EQ(istcha(&none, &n, &status), 1);
    EXPECT_EQ(status, topo::kNoElement);
  }
  EXPECT_EQ(istdel(), 1) << "closed once";
}

// A part loaded with a face list keeps the list when it is made current
// again, and a test can have istqex answer that a topology is saved aside.
TEST(TopologySession, ListedFacesStayWhenMadeCurrentAgain) {
  Model m;
  const Solid s = m.cube();
  Open j;
  const int32_t id = m.id(s.volume), two = 2, zero = 0;
  const int32_t list[2] = {m.id(s.faces[1]), m.id(s.faces[3])};
  int32_t handle = 0, status = 0, counts[5] = {};
  ASSERT_EQ(istchv(&id, &two, list, &handle, &zero, nullptr, &status), 0);
  ASSERT_EQ(isrdim(&handle, counts), 0);
  EXPECT_EQ(counts[1], 2);
  ASSERT_EQ(istch2(&handle), 0);
  ASSERT_EQ(isrdim(&handle, counts), 0);
  EXPECT_EQ(counts[1], 2);
  int32_t other = 0, all[5] = {};
  ASSERT_EQ(istchv(&id, &zero, nullptr, &other, &zero, nullptr, &status), 0);
  ASSERT_EQ(istch2(&handle), 0);
  ASSERT_EQ(isrdim(&handle, counts), 0);
  EXPECT_EQ(counts[1], 2);
  ASSERT_EQ(istch2(&other), 0);
  ASSERT_EQ(isrdim(&other, all), 0);
  EXPECT_EQ(all[1], 6);
  topo::saved_topology().answer = 1;
  int32_t answer = 0;
  ASSERT_EQ(istqex(&answer, &status), 0);
  topo::saved_topology().answer = 0;
  EXPECT_EQ(answer, 1);
}

TEST(TopologySession, WalksTheMeshersView) {
  Model m;
  const Solid s = m.cube();
  int32_t answer = 1, status = 0;
  ASSERT_EQ(istqex(&answer, &status), 0);
  EXPECT_EQ(answer, 0);
  Open j;
  int32_t handle = 0, id = m.id(s.volume), zero = 0;
  ASSERT_EQ(istchv(&id, &zero, nullptr, &handle, &zero, nullptr, &status), 0);
  int32_t a1, a2, group;
  istqna(&a1, &a2, &group);
  EXPECT_EQ(group, 5);
  int32_t counts[5];
  ASSERT_EQ(isrdim(&handle, counts), 0);
  // Vertices are counted as the records the walks number: two a use, six
  // on the ring of each corner.
  EXPECT_EQ(std::vector<int32_t>(counts, counts + 5), (std::vector<int32_t>{1, 6, 6, 24, 48}));
  int32_t face = 0, previous = 0, faces = 0;
  while (isblvf(&handle, &previous, &face) == 0) {
    ++faces;
    int32_t ident = 0, surface = 0, orient = 0;
    ASSERT_EQ(isrfac(&face, &ident, &surface, &orient), 0);
    EXPECT_EQ(ident, m.id(s.faces[face - 1]));
    int32_t loop = 0, edge = 0, prev = 0, edges = 0;
    while (isblva(&face, &loop, &prev, &edge) == 0) {
      ++edges;
      int32_t a[24] = {};
      ASSERT_EQ(istlar(&edge, &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9], &a[10], &a[11], &a[12],
                       &a[13], &a[14], &a[15], &a[16], &a[17], &a[18], &a[19], &a[20], &a[21], &a[22], &a[23],
                       &status),
                0);
      EXPECT_EQ(a[4], 0);
      EXPECT_EQ(a[10], face);
      int32_t b[24] = {};
      ASSERT_EQ(istlar(&a[5], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &b[10], &b[11], &b[12], &b[13],
                       &b[14], &b[15], &b[16], &b[17], &b[18], &b[19], &b[20], &b[21], &b[22], &b[23], &status),
                0);
      EXPECT_EQ(b[5], edge) << "twins name each other";
      EXPECT_NE(b[10], a[10]);
      EXPECT_EQ(b[12], -a[12]);
      int32_t ring = 0, p = 0, next = 0;
      bool twin_start = b[16] == a[16], twin_end = b[17] == a[16];
      while (isblpt(&a[16], &p, &next) == 0) {
        ++ring, p = next;
        twin_start = twin_start || next == b[16];
        twin_end = twin_end || next == b[17];
      }
      EXPECT_EQ(ring, 5);
      for (int32_t k : {16, 17}) EXPECT_TRUE(a[k] >= 1 && a[k] <= counts[4]) << k;
      // Both uses answer the ends of their edge along its curve, whichever
      // way their loops run: their starts are one point.
      EXPECT_TRUE(twin_start) << edge;
      EXPECT_FALSE(twin_end) << edge;
      prev = edge;
    }
    EXPECT_EQ(edges, 4);
    previous = face;
  }
  EXPECT_EQ(faces, 6);
}

}  // namespace

namespace {

// The mesher's session on the fixture cylinder, whose side face uses its
// seam twice, once along each end of the period of its support's
// parameters: the two uses are each other's twins in that face, each named
// by its own curve, and they answer two sides of the face (the face, then
// minus the face), so that the mesher keeps the face; the uses of the
// circles answer their own faces.
TEST(TopologySession, TheTwoUsesOfASeamAnswerTwoSidesOfTheirFace) {
  Model m;
  const Solid s = m.cylinder();
  Open j;
  int32_t handle = 0, id = m.id(s.volume), zero = 0, status = 0;
  ASSERT_EQ(istchv(&id, &zero, nullptr, &handle, &zero, nullptr, &status), 0);
  std::map<int32_t, std::vector<int32_t>> sides;  // use -> (identifier, twin, face, tenth answer)
  for (int32_t face = 0, previous = 0; isblvf(&handle, &previous, &face) == 0; previous = face)
    for (int32_t edge = 0, loop = 0, prev = 0; isblva(&face, &loop, &prev, &edge) == 0; prev = edge) {
      int32_t a[24] = {};
      ASSERT_EQ(istlar(&edge, &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9], &a[10], &a[11], &a[12],
                       &a[13], &a[14], &a[15], &a[16], &a[17], &a[18], &a[19], &a[20], &a[21], &a[22], &a[23],
                       &status),
                0);
      sides[edge] = {a[2], a[5], face, a[10]};
    }
  ASSERT_EQ(sides.size(), 6u);
  int seams = 0;
  for (const auto& [use, v] : sides) {
    const std::vector<int32_t>& twin = sides.at(v[1]);
    EXPECT_EQ(twin[1], use) << "twins name each other";
    if (twin[2] != v[2]) {
      EXPECT_EQ(v[3], v[2]);
      continue;
    }
    ++seams;
    EXPECT_NE(v[0], twin[0]) << "each use of the seam runs along its own curve";
    EXPECT_EQ(v[3], use < v[1] ? v[2] : -v[2]);
  }
  EXPECT_EQ(seams, 2);
  EXPECT_EQ(verify(), std::vector<std::string>{});
}

}  // namespace
