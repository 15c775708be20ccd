// The mesher's topology tables, the per-face state, giving up and the
// driver on exact solids as far as the face mesher is built.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_traces.h"
#include "toporecords.h"
#include "toposcript.h"

namespace {

class Topology : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
    ysyinc();
  }
  void TearDown() override { ysyt03(); }
  // The values ysysio prints for a stored face, by label.
  static std::vector<std::pair<std::string, std::string>> print(int32_t face, int32_t* status) {
    const int32_t four = 4;
    testing::internal::CaptureStdout();
    ysysio(&four, &face, status);
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::pair<std::string, std::string>> lines;
    std::regex line(R"(^ (\S+)\s*= ?(\S+)$)");
    std::smatch mt;
    size_t start = 0;
    while (start < out.size()) {
      size_t end = out.find('\n', start);
      if (end == std::string::npos) end = out.size();
      const std::string l = out.substr(start, end - start);
      if (std::regex_match(l, mt, line)) lines.emplace_back(mt[1], mt[2]);
      start = end + 1;
    }
    return lines;
  }
  static std::string value(const std::vector<std::pair<std::string, std::string>>& p, const std::string& label) {
    for (auto& [l, v] : p)
      if (l == label) return v;
    return "?";
  }
  kov::fx::Model m;
};

TEST_F(Topology, CubeFacesInChainOrder) {
  const kov::fx::Solid cube = m.cube();
  const int before = kov::test::pool_blocks(1);
  const int32_t id = m.id(cube.volume), zero = 0;
  int32_t status = 0;
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
  std::vector<int32_t> ids;
  for (int32_t f = 1; f <= 6; ++f) {
    const auto p = print(f, &status);
    ASSERT_EQ(status, 0) << f;
    ids.push_back(std::stoi(value(p, "IFJELE")));
    EXPECT_EQ(value(p, "IFSUIV"), std::to_string(f == 6 ? 0 : f + 1));
    EXPECT_EQ(value(p, "IFMAIL"), "0");
    EXPECT_EQ(value(p, "NIU"), "0");
    EXPECT_EQ(value(p, "NBXSOM"), "0");
  }
  std::vector<int32_t> expected;
  for (int32_t f : cube.faces) expected.push_back(m.id(f));
  std::sort(ids.begin(), ids.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ids, expected);
  // Seven is past the face count, in every mode.
  for (int32_t mode : {0, 1, 2, 4}) {
    const int32_t seven = 7;
    status = 0;
    ysysio(&mode, &seven, &status);
    EXPECT_EQ(status, 27) << mode;
  }
  ysyt03();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(Topology, ListedFacesComeFirstInListOrder) {
  const kov::fx::Solid cube = m.cube();
  const int32_t id = m.id(cube.volume), two = 2;
  const int32_t list[2] = {m.id(cube.faces[4]), m.id(cube.faces[1])};
  int32_t status = 0;
  ASSERT_EQ(ysyt01(&id, &two, list, &status), 0) << status;
  auto p1 = print(1, &status);
  EXPECT_EQ(value(p1, "IFJELE"), std::to_string(list[0]));
  EXPECT_EQ(value(p1, "IFSUIV"), "2");
  EXPECT_EQ(value(print(2, &status), "IFJELE"), std::to_string(list[1]));
  ysyt03();
  // A listed identifier that is no face of the element is refused.
  const int32_t stranger[2] = {m.id(cube.faces[0]), m.id(m.point({5, 5, 5}))};
  ysyt01(&id, &two, stranger, &status);
  EXPECT_NE(status, 0);
}

// A topology the library holds aside is saved before the build and given
// back after it, and the build goes on; the saved table is freed.
TEST_F(Topology, TopologySavedAsideIsSavedAndGivenBack) {
  const kov::fx::Solid cube = m.cube();
  const int before = kov::test::pool_blocks(1);
  const int32_t id = m.id(cube.volume), zero = 0;
  int32_t status = 0;
  kov::topo::saved_topology() = {1, 0};
  const int32_t result = ysyt01(&id, &zero, nullptr, &status);
  const int32_t summaries = kov::topo::saved_topology().summaries;
  kov::topo::saved_topology() = {};
  EXPECT_EQ(result, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(summaries, 2);
  EXPECT_EQ(value(print(6, &status), "IFSUIV"), "0");
  ysyt03();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

// The edge records keep the ends of their edge along its curve: the two
// uses of an edge, in two faces whose loops run it opposite ways, start at
// one vertex and end at one vertex.
TEST_F(Topology, TwinEdgesShareTheirStartAndEndVertices) {
  const kov::fx::Solid cube = m.cube();
  const int32_t id = m.id(cube.volume), zero = 0;
  int32_t status = 0;
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
  auto edge = [&](int32_t e) {
    const int32_t two = 2;
    int32_t st = 0;
    testing::internal::CaptureStdout();
    ysyfda(&zero, &two, &e, &st);
    const std::string out = testing::internal::GetCapturedStdout();
    std::map<std::string, int32_t> words;
    std::regex item(R"((I[A-Z0-9]+) *= *(-?\d+))");
    for (std::sregex_iterator it(out.begin(), out.end(), item), end; it != end; ++it)
      words[(*it)[1]] = std::stoi((*it)[2]);
    return words;
  };
  int twins = 0;
  for (int32_t e = 1; e <= 24; ++e) {
    auto a = edge(e);
    ASSERT_GT(a["IAJUML"], 0) << e;
    auto b = edge(a["IAJUML"]);
    EXPECT_NE(a["IAFACE"], b["IAFACE"]);
    EXPECT_NE(a["IAVDEB"], a["IAVFIN"]) << e;
    EXPECT_EQ(a["IAVDEB"], b["IAVDEB"]) << e;
    EXPECT_EQ(a["IAVFIN"], b["IAVFIN"]) << e;
    ++twins;
  }
  EXPECT_EQ(twins, 24);
}

TEST_F(Topology, NothingToMeshGives3992) {
  // An item set whose items are no face sets, and a type with no parts.
  const int32_t a = m.point({0, 0, 0}), b = m.point({1, 0, 0});
  const int32_t set = m.tree(35, 0, {{a}, {b}});
  const int32_t empty_set = m.tree(35, 0, {});
  const int before = kov::test::pool_blocks(1);
  for (int32_t el : {set, empty_set, a}) {
    kov::test::tess_traces().clear();
    const int32_t id = m.id(el), zero = 0;
    int32_t status = 0;
    EXPECT_EQ(ysyt01(&id, &zero, nullptr, &status), 1);
    EXPECT_EQ(status, 3992);
    EXPECT_TRUE(kov::test::tess_traced(3992 + 10000, "( YSYT01  );"));
    ysyt03();
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(Topology, StateStoreLoadAndRefusals) {
  const kov::fx::Solid cube = m.cube();
  const int32_t id = m.id(cube.volume), zero = 0;
  int32_t status = 0;
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0);
  const int32_t one = 1, two = 2, three = 3, face = 3, none = 0;
  for (int32_t mode : {0, 1, 2, 3}) {
    ysysio(&mode, &face, &status);
    EXPECT_EQ(status, 0) << mode;
  }
  const int32_t bad = 5;
  kov::test::tess_traces().clear();
  EXPECT_EQ(ysysio(&bad, &face, &status), 0);
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(kov::test::tess_traced(36 + 2000, "( YSYSIO  );"));
  ysysio(&one, &none, &status);
  EXPECT_EQ(status, 27);
  // The spare area: every mode but 0..4 is refused and traced.
  for (int32_t mode : {0, 1, 2, 3, 4}) {
    ysysi2(&mode, &status);
    EXPECT_EQ(status, 0);
  }
  kov::test::tess_traces().clear();
  ysysi2(&bad, &status);
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(kov::test::tess_traced(2036, "YSYSI2;"));
  (void)two;
  (void)three;
}

TEST_F(Topology, GivingUpTheLastFaceAnswers3999) {
  const kov::fx::Solid cube = m.cube();
  const int32_t id = m.id(cube.volume), zero = 0;
  int32_t status = 0;
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0);
  // Mode 4 gives the face up quietly, mode 2 reports that none is left.
  const int32_t four = 4, two = 2, f1 = 1, f2 = 2;
  EXPECT_EQ(ysyges(&four, &zero, &f1, &zero, nullptr, &status), 0);
  EXPECT_EQ(value(print(1, &status), "IFMAIL"), "-3");
  EXPECT_EQ(ysyges(&two, &zero, &f2, &zero, nullptr, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(value(print(2, &status), "IFMAIL"), "-3");
}

TEST_F(Topology, ErrorEntryLimits) {
  struct Case {
    int32_t mode, category, npoints, nints, status;
  };
  const Case cases[] = {
      {1, 8, 0, 0, -1}, {1, -1, 0, 0, -1}, {1, 4, 0, 2, -1}, {1, 2, 1, 0, -1},
      {1, 4, 0, 1, 0},  {2, 3, 0, 1, 0},   {3, 5, 0, 1, 0},  {4, 2, 0, 0, 0},
  };
  const int32_t ints[2] = {7, 8};
  for (const Case& c : cases) {
    int32_t status = 5;
    ysyerw(&c.mode, &c.category, &c.npoints, nullptr, &c.nints, ints, &status);
    EXPECT_EQ(status, c.status) << c.category << " " << c.nints;
  }
  // Recording off: nothing is checked.
  const int32_t off = -1, on = -2, eight = 8, zero = 0, one = 1;
  int32_t status = 0;
  ysyerw(&off, &zero, &zero, nullptr, &zero, nullptr, &status);
  ysyerw(&one, &eight, &zero, nullptr, &zero, nullptr, &status);
  EXPECT_EQ(status, 0);
  ysyerw(&on, &zero, &zero, nullptr, &zero, nullptr, &status);
}

TEST_F(Topology, PseudoPolyhedronCheckAndDumpBeforeAssembly) {
  const kov::fx::Solid cube = m.cube();
  const int32_t id = m.id(cube.volume), zero = 0;
  int32_t status = 0;
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0);
  // No facet yet: a clean check writes nothing and leaves the status 0.
  const int32_t mode = 3000;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ysyfd7(&mode, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(status, 0);
  // The dump of a missing record; the contour table uses the facet text.
  const int32_t contours = 4, bars = 1, whole = 1, all = 7;
  testing::internal::CaptureStdout();
  ysyfd9(&zero, &contours, &zero, &status);
  ysyfd9(&zero, &bars, &zero, &status);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" LA FACETTE "), std::string::npos);
  EXPECT_NE(out.find(" N'EXISTE PAS"), std::string::npos);
  EXPECT_NE(out.find(" LA BARRE "), std::string::npos);
  testing::internal::CaptureStdout();
  ysyfd9(&whole, &all, &zero, &status);
  out = testing::internal::GetCapturedStdout();
  for (const char* label : {" ECRITURE DES TABLES DE 'YSYTO2'", " IALCPL  :  ", " IALQON  :  ", " IALBOR  :  ",
                            " TABLE DES BARRES DU PSEUDO-POL", " TABLE DES FACETTES DU PSEUDO-POL",
                            " TABLE DES CONTOURS DE FACES DU PSEUDO-POL"})
    EXPECT_NE(out.find(label), std::string::npos) << label;
}

TEST_F(Topology, CubeThroughTheInterfaceStopsAtTheFaceMesherAndGivesAllBack) {
  const kov::fx::Solid cube = m.cube();
  // Its first face keeps no curve of its edges in its plane's parameters.
  const int32_t kind = kov::topo::kParameterCurveRecord, flag = 0;
  int32_t gone = 0;
  ASSERT_EQ(supdes(&cube.faces[0], &kind, &flag, &gone), 0);
  const int before = kov::test::pool_blocks(1);
  const int32_t id = m.id(cube.volume), context = 0;
  const double sag = 0.01, step = 1.0;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
  int32_t* tb = reinterpret_cast<int32_t*>(utili3);
  EXPECT_EQ(gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tb, &th, &to, &tc,
                   &status),
            1);
  // That face's edges are lines in space, not arcs in its parameter plane:
  // phase 1 refuses the first face's edge records (27) before it reads
  // them, and the run ends.
  EXPECT_EQ(status, 4775);
  EXPECT_TRUE(kov::test::tess_traced(27 + 1000, "( YSYFA2  );"));
  EXPECT_TRUE(kov::test::tess_traced(27 + 8000, "( YSYMSH  );"));
  EXPECT_TRUE(kov::test::tess_traced(27 + 3000, "( YSYNEU  );"));
  EXPECT_EQ(pc + nc + tc + ph + nh + th, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
