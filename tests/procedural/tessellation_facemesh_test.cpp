// The face mesher on faces whose edges are curves in their support's
// parameter plane: phase 1 (contours, grid, crossings) and the face split.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_traces.h"

namespace {

class FaceMesh : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
    ysyinc();
  }
  void TearDown() override { ysyt03(); }

  // A face of the topology library whose edges are curves in its plane's
  // (u, v): each edge a curve element holding a straight face arc of patch
  // (1, 1), its two vertices the corners. The plane's (u, v) is (x, y).
  int32_t polygon_face(const std::vector<std::array<double, 2>>& corners) {
    const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    std::vector<int32_t> points, edges;
    for (const auto& c : corners) points.push_back(m.point({c[0], c[1], 0.0}));
    const size_t n = corners.size();
    for (size_t k = 0; k < n; ++k) {
      const auto& a = corners[k];
      const auto& b = corners[(k + 1) % n];
      const int32_t e = m.tree(3, 0, {{points[k], 31}, {points[(k + 1) % n], 31}},
                               {{2, kov::fx::face_curve_record({{1, 1, {a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}}})},
                                {3, kov::fx::range_record(1, 0.0, 1, 1.0)}});
      kov::cdb::set_support(e, plane);
      edges.push_back(e);
    }
    // The face record as the topology library keeps it: orientation 1, one
    // loop of n edges, every edge forward.
    std::vector<int16_t> w = {1, static_cast<int16_t>(n), 1, 0};
    w.insert(w.end(), n, int16_t{1});
    w.push_back(0);
    std::vector<double> rec((w.size() + 3) / 4, 0.0);
    std::memcpy(rec.data(), w.data(), 2 * w.size());
    std::vector<kov::fx::Son> sons;
    for (int32_t e : edges) sons.push_back({e, 61});
    const int32_t f = make_tree(6, sons, rec);
    kov::cdb::set_support(f, plane);
    return f;
  }
  int32_t make_tree(int32_t type, const std::vector<kov::fx::Son>& sons, const std::vector<double>& rec) {
    switch (sons.size()) {
      case 3: return m.tree(type, 1, {sons[0], sons[1], sons[2]}, {{2, rec}});
      case 4: return m.tree(type, 1, {sons[0], sons[1], sons[2], sons[3]}, {{2, rec}});
      case 5: return m.tree(type, 1, {sons[0], sons[1], sons[2], sons[3], sons[4]}, {{2, rec}});
      default: return 0;
    }
  }
  int32_t rectangle(double a, double b) { return polygon_face({{0, 0}, {a, 0}, {a, b}, {0, b}}); }
  // A skin of two faces on one plane: [0, 1] x [0, 1] and [1, 3] x [b, 1]
  // (b <= 0), sharing the edge x = 1, 0 <= y <= 1, which the left face runs
  // up and the right face down; below it the right face has an edge of
  // its own when b < 0.
  int32_t two_faces(double b) {
    const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto edge = [&](int32_t p, int32_t q, std::array<double, 2> a, std::array<double, 2> c) {
      const int32_t e = m.tree(3, 0, {{p, 31}, {q, 31}},
                               {{2, kov::fx::face_curve_record({{1, 1, {a[0], c[0] - a[0]}, {a[1], c[1] - a[1]}}})},
                                {3, kov::fx::range_record(1, 0.0, 1, 1.0)}});
      kov::cdb::set_support(e, plane);
      return e;
    };
    auto face = [&](const std::vector<kov::fx::Son>& sons, const std::vector<int16_t>& senses) {
      std::vector<int16_t> w = {1, static_cast<int16_t>(sons.size()), 1, 0};
      w.insert(w.end(), senses.begin(), senses.end());
      w.push_back(0);
      std::vector<double> rec((w.size() + 3) / 4, 0.0);
      std::memcpy(rec.data(), w.data(), 2 * w.size());
      const int32_t f = make_tree(6, sons, rec);
      kov::cdb::set_support(f, plane);
      return f;
    };
    const int32_t p00 = m.point({0, 0, 0}), p10 = m.point({1, 0, 0}), p11 = m.point({1, 1, 0}),
                  p01 = m.point({0, 1, 0}), p31 = m.point({3, 1, 0});
    const int32_t shared = edge(p10, p11, {1, 0}, {1, 1});
    const int32_t left = face({{edge(p00, p10, {0, 0}, {1, 0}), 61}, {shared, 61}, {edge(p11, p01, {1, 1}, {0, 1}), 61},
                               {edge(p01, p00, {0, 1}, {0, 0}), 61}},
                              {1, 1, 1, 1});
    int32_t right = 0;
    const int32_t top = edge(p31, p11, {3, 1}, {1, 1});
    if (b < 0) {
      const int32_t p1b = m.point({1, b, 0}), p3b = m.point({3, b, 0});
      right = face({{edge(p1b, p3b, {1, b}, {3, b}), 61}, {edge(p3b, p31, {3, b}, {3, 1}), 61}, {top, 61},
                    {shared, 61}, {edge(p10, p1b, {1, 0}, {1, b}), 61}},
                   {1, 1, 1, -1, 1});
    } else {
      const int32_t p30 = m.point({3, 0, 0});
      right = face({{edge(p10, p30, {1, 0}, {3, 0}), 61}, {edge(p30, p31, {3, 0}, {3, 1}), 61}, {top, 61}, {shared, 61}},
                   {1, 1, 1, -1});
    }
    return m.tree(13, 0, {{left, 62}, {right, 62}});
  }
  // The eight table descriptors (handle, element index, capacity, count)
  // saved in face f's record, as the topology dump prints them.
  static std::array<std::array<int32_t, 4>, 8> descriptors(int32_t f) {
    const int32_t one_record = 0, faces = 1;
    int32_t status = 0;
    testing::internal::CaptureStdout();
    ysyfda(&one_record, &faces, &f, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    std::array<std::array<int32_t, 4>, 8> d{};
    const char* labels[8] = {"IF_CON", "IF_ARE", "IF_FON", "IF_INU", "IF_SOM", "IF_BAR", "IF_MAI", "IF_LOO"};
    for (int t = 0; t < 8; ++t) {
      std::smatch mt;
      const std::regex line(std::string(labels[t]) + R"( =\s+([0-9A-F]{8})\s+(-?\d+)\s+(-?\d+)\s+3\s+(-?\d+))");
      if (!std::regex_search(out, mt, line)) continue;
      d[t] = {static_cast<int32_t>(std::stoul(mt[1], nullptr, 16)), std::stoi(mt[2]), std::stoi(mt[3]),
              std::stoi(mt[4])};
    }
    return d;
  }
  // ysyfd5 in `mode` on face f's saved tables: its result, status and print.
  static std::string face_check(int32_t mode, int32_t f, int32_t* result) {
    auto d = descriptors(f);
    int32_t status = 0;
    testing::internal::CaptureStdout();
    *result = ysyfd5(&mode, &f, d[0].data(), d[1].data(), d[2].data(), d[4].data(), d[5].data(), d[6].data(),
                     d[7].data(), &status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, *result ? 3999 : 0);
    return out;
  }
  // What the edge scan prints for the mesher's topology.
  static std::string edge_scan() {
    const int32_t label = 7;
    testing::internal::CaptureStdout();
    ysyfd6(&label);
    return testing::internal::GetCapturedStdout();
  }
  // The check of face f's tables, made current for it.
  static std::string check_face(int32_t f) {
    const int32_t load = 2, store = 1;
    int32_t status = 0;
    ysysio(&load, &f, &status);
    const std::string out = check();
    ysysio(&store, &f, &status);
    return out;
  }
  // Runs the interface once, so that the mesher's working values are those
  // of this sag and step (a run fixes them at its start).
  void prime(int32_t face, double sag, double step) {
    const int32_t id = m.id(face), context = 0;
    int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
    gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
           reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, &status);
    for (int32_t* h : {&ph, &nh, &th})
      if (*h) detes(h);
    ysyinc();
  }
  // The values ysysio prints for a stored face, by label.
  static std::string printed(int32_t face, const std::string& label) {
    const int32_t four = 4;
    int32_t status = 0;
    testing::internal::CaptureStdout();
    ysysio(&four, &face, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    std::regex line(" " + label + R"(\s*= ?(\S+))");
    std::smatch mt;
    return std::regex_search(out, mt, line) ? std::string(mt[1]) : "?";
  }
  // Meshes face 1 of the face's topology tables through phase 1 (and phase
  // 2 when asked) with the working values of this step, calls `inspect`
  // on the current face, stores it, calls `stored`, and gives every table
  // back.
  template <class Inspect, class Stored>
  void phases(int32_t face, double step, bool second, Inspect inspect, Stored stored) {
    prime(face, 0.01, step);
    const int32_t id = m.id(face), zero = 0, one = 1, store = 1, release = 3;
    int32_t status = 0;
    ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
    int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    ysysio(&zero, &one, &status);
    ysyf21(&one, scratch, &status);
    EXPECT_EQ(status, 0);
    if (second) {
      ysyf22(&one, scratch, &status);
      EXPECT_EQ(status, 0) << step;
    }
    inspect();
    ysysio(&store, &one, &status);
    stored();
    if (scratch[0]) detes(&scratch[0]);
    ysysi2(&release, &status);
    ysyt03();
    ysyinc();
  }
  // Runs phase 1 on every face of the face's topology tables with the
  // working values of this step, calls `body` with the driver scratch
  // tables, and gives every table back.
  template <class Body>
  void after_phase_one(int32_t face, double step, Body body) {
    prime(face, 0.01, step);
    const int32_t id = m.id(face), zero = 0, one = 1, release = 3;
    int32_t status = 0;
    ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
    int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    EXPECT_EQ(ysyne1(&one, scratch, &status), 0);
    EXPECT_EQ(status, 0);
    body(scratch);
    for (int t = 0; t < 6; ++t)
      if (scratch[3 * t]) detes(&scratch[3 * t]);
    ysysi2(&release, &status);
    ysyt03();
    ysyinc();
  }
  // The fields of every record of one table of the mesher's topology
  // (selection 2 edges, 4 vertices) as ysyfda prints them, by record.
  static std::vector<std::map<std::string, std::string>> records(int32_t selection) {
    const int32_t all = 1, zero = 0;
    int32_t status = 0;
    testing::internal::CaptureStdout();
    ysyfda(&all, &selection, &zero, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    std::vector<std::map<std::string, std::string>> recs;
    const std::string head = selection == 2 ? "IARE" : "IVERTEX";
    std::regex field(R"(([A-Z0-9]+)\s*([=:])\s*([^=:]*?)(?=\s+[A-Z0-9]+\s*[=:]|\s*$))");
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
      for (std::sregex_iterator it(l.begin(), l.end(), field), end; it != end; ++it) {
        const std::string name = (*it)[1], value = (*it)[3];
        if (name == head) recs.emplace_back();
        if (!recs.empty()) recs.back()[name] = value;
      }
    }
    return recs;
  }
  // After the shared-edge step: both sides of every edge hold the same
  // points, and every edge was rebuilt with its twin. Answers the edges.
  static size_t expect_edges_shared() {
    EXPECT_EQ(edge_scan(), "");
    const auto edges = records(2);
    for (const auto& e : edges) {
      EXPECT_EQ(e.at("IATRAV"), "1") << e.at("IARE");
      EXPECT_NE(e.at("IAJUML"), "0") << e.at("IARE");
    }
    return edges.size();
  }
  // Phase 2 over the element's faces, whose tables and edges then check
  // clean.
  static void expect_phase_two_clean(int32_t faces, int32_t* scratch) {
    const int32_t two = 2;
    int32_t status = 0;
    EXPECT_EQ(ysyne1(&two, scratch, &status), 0);
    EXPECT_EQ(status, 0);
    for (int32_t f = 1; f <= faces; ++f) {
      EXPECT_EQ(check_face(f), "") << f;
      EXPECT_EQ(printed(f, "IFMAIL"), "2") << f;
      int32_t result = 0;
      EXPECT_EQ(face_check(2, f, &result), "") << f;
    }
    EXPECT_EQ(edge_scan(), "");
  }
  // The three reals of a printed position.
  static std::array<double, 3> xyz(const std::string& text) {
    std::array<double, 3> p{};
    std::sscanf(text.c_str(), "%lf , %lf , %lf", &p[0], &p[1], &p[2]);
    return p;
  }
  // What the face check prints for the current face.
  static std::string check() {
    testing::internal::CaptureStdout();
    ysyfd3();
    return testing::internal::GetCapturedStdout();
  }
  // The integrity check's findings, less the one this model gives by
  // design: its edge curves are arcs in the plane's (u, v), which the check
  // does not read as curves in space.
  static std::vector<std::string> problems() {
    std::vector<std::string> out;
    for (auto& p : kov::fx::verify())
      if (p.find("edge whose curve cannot be read") == std::string::npos) out.push_back(p);
    return out;
  }
  kov::fx::Model m;
};

TEST_F(FaceMesh, PlaneSquareThroughPhaseOne) {
  const int32_t face = rectangle(1.0, 1.0);
  prime(face, 0.01, 1.0);
  const int before = kov::test::pool_blocks(1);
  phases(
      face, 1.0, false,
      [] {
        // The face's tables are sound: the check prints nothing.
        EXPECT_EQ(check(), "");
      },
      [] {
        // One contour of four edges; a step of 1 gives grid steps of
        // 1/sqrt(2): three lines each way over the unit square.
        EXPECT_EQ(printed(1, "NBXCON"), "1");
        EXPECT_EQ(printed(1, "NBXARE"), "4");
        EXPECT_EQ(printed(1, "NIU"), "3");
        EXPECT_EQ(printed(1, "NIV"), "3");
        EXPECT_EQ(printed(1, "NBXFON"), "6");
        // The box in patch coordinates: patch 1, local 0 to 1.
        EXPECT_EQ(std::stod(printed(1, "UMIN")), 1.0);
        EXPECT_EQ(std::stod(printed(1, "UMAX")), 2.0);
        EXPECT_EQ(std::stod(printed(1, "VMAX")), 2.0);
        // Eight contour points (two an edge) and one crossing of the
        // middle line per edge.
        EXPECT_EQ(printed(1, "NBXSOM"), "12");
      });
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(problems().empty());
}

TEST_F(FaceMesh, PhaseOneGridsAndCrossingsAreSound) {
  // Faces whose contours cross grid lines between points and run along
  // them: the grid counts follow the step, and the check finds no fault.
  struct Case {
    std::vector<std::array<double, 2>> corners;
    double step;
    const char* niu;
    const char* niv;
  };
  const Case cases[] = {
      {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0.5, "7", "4"},
      {{{0, 0}, {1, 0}, {0, 1}}, 1.0, "3", "3"},
      {{{0, 0}, {3, 0.5}, {2.5, 2}, {0.5, 1.5}}, 0.4, "12", "9"},
  };
  for (const Case& c : cases)
    phases(
        polygon_face(c.corners), c.step, false, [&] { EXPECT_EQ(check(), "") << c.step; },
        [&] {
          EXPECT_EQ(printed(1, "NIU"), c.niu);
          EXPECT_EQ(printed(1, "NIV"), c.niv);
        });
  EXPECT_TRUE(problems().empty());
}

TEST_F(FaceMesh, PhaseTwoCellsAreClosedLoops) {
  // After phase 2 every cell the face touches has a closed ring of bars
  // that keeps the cell on its left; the check, which walks them, finds no
  // fault. One cell a grid cell plus the remainder; no loop records for a
  // face of one contour.
  struct Case {
    std::vector<std::array<double, 2>> corners;
    double step;
    const char* cells;
    int touched;  // cells with a ring
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0, "5", 4},
      {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0.5, "19", 18},
      // The diagonal runs through a grid node.
      {{{0, 0}, {1, 0}, {0, 1}}, 1.0, "5", -1},
      {{{0, 0}, {3, 0.5}, {2.5, 2}, {0.5, 1.5}}, 0.4, "89", -1},
  };
  for (const Case& c : cases)
    phases(
        polygon_face(c.corners), c.step, true,
        [&] {
          EXPECT_EQ(check(), "") << c.step;
          testing::internal::CaptureStdout();
          const int32_t one = 1;
          ysyfd4(&one);
          const std::string dump = testing::internal::GetCapturedStdout();
          int listed = 0;
          for (size_t at = dump.find(" NO MAILLE"); at != std::string::npos; at = dump.find(" NO MAILLE", at + 1))
            ++listed;
          if (c.touched >= 0) {
            EXPECT_EQ(listed, c.touched) << c.step;
          }
          EXPECT_GT(listed, 0);
        },
        [&] {
          EXPECT_EQ(printed(1, "NBXMAI"), c.cells);
          EXPECT_EQ(printed(1, "NBXLOO"), "0");
        });
  EXPECT_TRUE(problems().empty());
}

TEST_F(FaceMesh, BarEndingOnALineCrossesOnlyTheLinesBeforeIt) {
  // A pentagon over [0, 3] x [0, 3] with grid steps of 1 (four lines each
  // way): grid coordinate 1 + u. Its first edge runs from (1.5, 1.5) to
  // (3.0, 1.5) in grid coordinates and crosses iso-U line 2 only: its end
  // lies on line 3. The other edges cross 0, 2, 2 and 2 lines (an end on
  // the last line of a run is never a crossing), so the face holds ten
  // end points (two an edge), one inner point on each of the three edges
  // longer than the step, and seven crossings.
  const double step = 1.2 * std::sqrt(2.0);
  phases(
      polygon_face({{0.5, 0.5}, {2.0, 0.5}, {3.0, 0.0}, {3.0, 3.0}, {0.0, 3.0}}), step, false, [] {},
      [&] {
        EXPECT_EQ(printed(1, "NIU"), "4");
        EXPECT_EQ(printed(1, "NIV"), "4");
        EXPECT_EQ(printed(1, "NBXSOM"), "20");
        int32_t result = 0;
        const std::string dump = face_check(4, 1, &result);
        EXPECT_EQ(result, 0);
        // The points of the first edge's row strictly between its ends.
        const std::regex point(R"(I2SIU  =\s*(\d+) SWU    =\s*(\S+) SDU[^\n]*\n\s*I2SIV  =\s*(\d+) SWV    =\s*(\S+))");
        std::vector<double> between;
        for (std::sregex_iterator it(dump.begin(), dump.end(), point), end; it != end; ++it) {
          const double u = std::stoi((*it)[1]) + std::stod((*it)[2]), v = std::stoi((*it)[3]) + std::stod((*it)[4]);
          if (std::fabs(v - 1.5) < 1e-9 && u > 1.5 + 1e-9 && u < 3.0 - 1e-9) between.push_back(u);
        }
        ASSERT_EQ(between.size(), 1u) << dump;
        EXPECT_NEAR(between[0], 2.0, 1e-12);
      });
  EXPECT_TRUE(problems().empty());
}

TEST_F(FaceMesh, NeighbouringPatchColumnsShareTheirCommonLine) {
  // A thin flat strip of two patches, 3.5 and 2.5 long in u: with grid
  // steps of 1 the first column needs 5 lines and the second 4, and the
  // line between them serves both: 8 iso-U lines over the face.
  const int32_t surface = m.surface(kov::fx::patchwork_record(
      2, 1, {kov::fx::flat_patch({0, 0, 0}, {3.5, 0, 0}, {0, 0.01, 0}),
             kov::fx::flat_patch({3.5, 0, 0}, {2.5, 0, 0}, {0, 0.01, 0})}));
  {
    // Boundary lengths of each patch: u = 0, u = 1, v = 0, v = 1.
    const double lengths[16] = {0, 0, 0, 0, 0.01, 0.01, 3.5, 3.5, 0, 0, 0, 0, 0.01, 0.01, 2.5, 2.5};
    const int32_t kind = 45, length = 16, zero = 0;
    int32_t address = 0, status = 0;
    ASSERT_EQ(ajodes(&surface, &kind, &length, lengths, &zero, &address, &status), 0) << status;
  }
  const int32_t p00 = m.point({0, 0, 0}), p10 = m.point({6, 0, 0}), p11 = m.point({6, 0.01, 0}),
                p01 = m.point({0, 0.01, 0});
  auto edge = [&](int32_t a, int32_t b, std::initializer_list<kov::fx::FaceArc> arcs, int last) {
    const int32_t e = m.tree(3, 0, {{a, 31}, {b, 31}},
                             {{2, kov::fx::face_curve_record(arcs)}, {3, kov::fx::range_record(1, 0.0, last, 1.0)}});
    kov::cdb::set_support(e, surface);
    return e;
  };
  const int32_t edges[4] = {edge(p00, p10, {{1, 1, {0.0, 1.0}, {0.0, 0.0}}, {2, 1, {0.0, 1.0}, {0.0, 0.0}}}, 2),
                            edge(p10, p11, {{2, 1, {1.0, 0.0}, {0.0, 1.0}}}, 1),
                            edge(p11, p01, {{2, 1, {1.0, -1.0}, {1.0, 0.0}}, {1, 1, {1.0, -1.0}, {1.0, 0.0}}}, 2),
                            edge(p01, p00, {{1, 1, {0.0, 0.0}, {1.0, -1.0}}}, 1)};
  std::vector<int16_t> w = {1, 4, 1, 0, 1, 1, 1, 1, 0};
  std::vector<double> rec((w.size() + 3) / 4, 0.0);
  std::memcpy(rec.data(), w.data(), 2 * w.size());
  const int32_t face = make_tree(6, {{edges[0], 61}, {edges[1], 61}, {edges[2], 61}, {edges[3], 61}}, rec);
  kov::cdb::set_support(face, surface);
  phases(
      face, std::sqrt(2.0), false, [] {},
      [&] {
        EXPECT_EQ(printed(1, "NCU"), "2");
        EXPECT_EQ(printed(1, "NIU"), "8");
        EXPECT_EQ(printed(1, "NIV"), "2");
      });
}

TEST_F(FaceMesh, FaceInOneGridCellBecomesACutCellWithoutLoops) {
  // A step far above the face's size leaves one grid cell whose lines all
  // run along the contour: no grid bar is kept inside, and the cell is cut
  // by the contour's one closed chain, without a loop record.
  phases(
      rectangle(1.0, 1.0), 10.0, true, [] { EXPECT_EQ(check(), ""); },
      [&] {
        EXPECT_EQ(printed(1, "NIU"), "2");
        EXPECT_EQ(printed(1, "NIV"), "2");
        EXPECT_EQ(printed(1, "NBXLOO"), "0");
        int32_t result = 0;
        const std::string dump = face_check(9, 1, &result);
        EXPECT_EQ(result, 0);
        std::smatch mt;
        ASSERT_TRUE(std::regex_search(dump, mt, std::regex(R"(MAILLE =\s+1 I2MTYP =\s+(-?\d+) I2MPLN =\s+-?\d+ IMLOO  =\s+(-?\d+))")))
            << dump;
        EXPECT_EQ(mt[1], "2");
        EXPECT_EQ(mt[2], "0");
      });
  EXPECT_TRUE(problems().empty());
}

TEST_F(FaceMesh, InterfaceRunGoesPastPhaseOne) {
  const int32_t face = rectangle(2.0, 1.0);
  const int before = kov::test::pool_blocks(1);
  const int32_t id = m.id(face), context = 0;
  const double sag = 0.01, step = 0.5;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
  EXPECT_EQ(gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
                   reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, &status),
            0);
  // Phase 1, the optional group (with the shared edges), phase 2, the
  // assembly and the output mesh the face without a fault.
  for (auto& t : kov::test::tess_traces()) {
    for (const char* name : {"YSYF21", "YSYFA2", "FOUGES", "YSYFA3", "YSYFA5", "YSYFA6", "YSYFA7", "YSYF99", "YSYF1",
                             "YSYRG", "YSYR1", "YSYNE1", "YSYNE2", "YSYF22", "YSYFT", "YSYF98", "YSYDEL", "YSYFR",
                             "YSYMM4", "YSYTR", "YSYG0", "YSYSST", "YSYMSH"})
      EXPECT_EQ(t.second.find(name), std::string::npos) << t.second;
  }
  EXPECT_EQ(status, 0);
  EXPECT_GT(pc, 0);
  EXPECT_EQ(nc, pc);
  EXPECT_GT(tc, 0);
  for (int32_t* h : {&ph, &nh, &th}) detes(h);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(problems().empty());
}

TEST_F(FaceMesh, SplitLeavesPlaneFacesAndEmptyFacesAlone) {
  // A face on a plane is not split; a face on a patchwork surface without
  // cells gets no sub-face, and is marked split.
  const kov::fx::Solid cyl = m.cylinder();
  const int32_t id = m.id(cyl.volume), zero = 0;
  int32_t status = 0;
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
  int split = 0;
  for (int32_t f = 1; f <= 3; ++f) {
    ysysio(&zero, &f, &status);
    const int32_t store = 1;
    ysysio(&store, &f, &status);
    EXPECT_EQ(ysyne3(&f, &status), 0) << f;
    EXPECT_EQ(status, 0);
    if (printed(f, "IFMAIL") == "3") ++split;
    EXPECT_EQ(printed(f, "IFSSUI"), "0");
  }
  // Two discs on planes, one side on a patchwork surface.
  EXPECT_EQ(split, 1);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(FaceMesh, OptionalGroupGivesEveryVertexOnePosition) {
  // Faces without a degenerate edge: every edge is an ordinary contour
  // edge, no vertex is merged, and each vertex is placed at its corner on
  // the plane.
  const std::vector<std::vector<std::array<double, 2>>> faces = {
      {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
      {{0, 0}, {1, 0}, {0, 1}},
      {{0, 0}, {3, 0.5}, {2.5, 2}, {0.5, 1.5}},
  };
  for (const auto& corners : faces)
    after_phase_one(polygon_face(corners), 0.4, [&](int32_t*) {
      int32_t status = 0;
      EXPECT_EQ(ysyrg6(&status), 0);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ysyrg5(&status), 0);
      EXPECT_EQ(status, 0);
      const auto edges = records(2);
      ASSERT_EQ(edges.size(), corners.size());
      for (const auto& e : edges) EXPECT_EQ(e.at("IATRAV"), "1");
      const auto vertices = records(4);
      ASSERT_EQ(vertices.size(), corners.size());
      for (size_t k = 0; k < corners.size(); ++k) {
        EXPECT_EQ(vertices[k].at("I2VTYP"), "1");
        EXPECT_EQ(xyz(vertices[k].at("VXYZ")), (std::array<double, 3>{corners[k][0], corners[k][1], 0.0})) << k;
      }
    });
  EXPECT_TRUE(problems().empty());
}

TEST_F(FaceMesh, OptionalGroupMergesTheEndsOfADegenerateEdge) {
  // The fourth edge is shorter than the tolerance: phase 1 collapses it to
  // a point; the group merges its end vertex 5 into vertex 4, takes the
  // edge out, and vertex 4 keeps edges 3 and 5. Phase 2 then meshes the
  // face soundly.
  const int32_t face = polygon_face({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1 - 1e-8}});
  after_phase_one(face, 0.5, [&](int32_t* scratch) {
    int32_t status = 0;
    EXPECT_EQ(ysyrg6(&status), 0);
    EXPECT_EQ(status, 0);
    auto edges = records(2);
    ASSERT_EQ(edges.size(), 5u);
    for (int e : {0, 1, 2, 4}) EXPECT_EQ(edges[e].at("IATRAV"), "1") << e;
    EXPECT_EQ(edges[3].at("IATRAV"), "3");
    EXPECT_EQ(edges[3].at("I2ACNT"), "0");
    EXPECT_EQ(edges[3].at("IAASUD"), "-1");
    EXPECT_EQ(edges[3].at("IAASUF"), "-1");
    // The collapsed edge holds the point it shrank to at both ends.
    EXPECT_EQ(edges[3].at("IABDEB"), edges[3].at("IABFIN"));
    // Edge 5 now starts at vertex 4, and follows edge 3 around it.
    EXPECT_EQ(edges[4].at("IAVDEB"), "4");
    EXPECT_EQ(edges[2].at("IAASUF"), "5");
    EXPECT_EQ(edges[4].at("IAASUD"), "0");
    auto vertices = records(4);
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_EQ(vertices[3].at("IVAPRM"), "3");
    EXPECT_EQ(vertices[4].at("I2VTYP"), "-1");
    EXPECT_EQ(vertices[4].at("IVAPRM"), "0");

    EXPECT_EQ(ysyrg5(&status), 0);
    EXPECT_EQ(status, 0);
    vertices = records(4);
    const std::array<double, 3> at[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(vertices[v].at("I2VTYP"), "1") << v;
      const auto p = xyz(vertices[v].at("VXYZ"));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], at[v][k], 1e-7) << v;
    }
    EXPECT_EQ(vertices[4].at("I2VTYP"), "-1");
    EXPECT_EQ(vertices[4].count("VXYZ"), 0u);

    const int32_t load = 2, one = 1;
    ysysio(&load, &one, &status);
    EXPECT_EQ(ysyf22(&one, scratch, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(check(), "");
    const int32_t store = 1;
    ysysio(&store, &one, &status);
  });
}

TEST_F(FaceMesh, TopologyDumpRefusesMissingRecords) {
  // One record past each table: its text, status 3999 and result 1; the
  // last record of each table is printed.
  const int32_t face = rectangle(1.0, 1.0);
  after_phase_one(face, 1.0, [&](int32_t*) {
    struct Case {
      int32_t selection, number;
      const char* text;
      int32_t result;
    };
    const Case cases[] = {
        {1, 2, " LA FACE           2 N'EXISTE PAS\n", 1},
        {2, 5, " L'ARETE           5 N'EXISTE PAS\n", 1},
        {4, 5, " LE VERTEX           5 N'EXISTE PAS\n", 1},
        {4, 0, " LE VERTEX           0 N'EXISTE PAS\n", 1},
        {2, 4, " IARE   =          4", 0},
        {4, 4, " IVERTEX=          4", 0},
    };
    for (const Case& c : cases) {
      const int32_t one_record = 0;
      int32_t status = 0;
      testing::internal::CaptureStdout();
      const int32_t result = ysyfda(&one_record, &c.selection, &c.number, &status);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(result, c.result) << c.text;
      EXPECT_EQ(status, c.result ? 3999 : 0) << c.text;
      EXPECT_EQ(out.rfind(c.text, 0), 0u) << out;
    }
  });
}

TEST_F(FaceMesh, SharedEdgesGetOneDiscretisation) {
  // With the right face reaching lower, its grid crosses the shared edge
  // at other heights than the left face's, so after phase 1 the two sides
  // disagree; with both faces of one height they agree already. The
  // shared-edge step gives both sides the same points, and phase 2 then
  // meshes both faces soundly.
  for (const double b : {-0.45, 0.0}) {
    const int32_t skin = two_faces(b);
    const int before = kov::test::pool_blocks(1);
    after_phase_one(skin, 0.3, [&](int32_t* scratch) {
      int32_t status = 0;
      const std::string scan = edge_scan();
      if (b < 0)
        EXPECT_NE(scan.find("BAILLEMENT SUR LES ARETES"), std::string::npos) << scan;
      else
        EXPECT_EQ(scan, "");
      ysyrg6(&status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ysyrg5(&status), 0);
      // Each vertex stands where its corner is, also where a face runs
      // its edge against the edge's curve.
      std::vector<std::array<double, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 1, 0}};
      if (b < 0)
        corners.insert(corners.end(), {{1, b, 0}, {3, b, 0}});
      else
        corners.push_back({3, 0, 0});
      const auto vertices = records(4);
      EXPECT_EQ(vertices.size(), corners.size());
      for (const auto& v : vertices) {
        const auto x = xyz(v.at("VXYZ"));
        bool found = false;
        for (auto& c : corners)
          if (std::fabs(c[0] - x[0]) + std::fabs(c[1] - x[1]) + std::fabs(c[2] - x[2]) < 1e-7) found = true, c = {9, 9, 9};
        EXPECT_TRUE(found) << v.at("IVERTEX") << ": " << v.at("VXYZ");
      }
      int32_t result = 0;
      EXPECT_EQ(face_check(2, 1, &result),
                " (YSYFD5)  LA ZONE DE TRAVAIL D'UN POINT APRES LE RACCORD EST FAUSSE POUR LA FACE           1\n");
      EXPECT_EQ(result, 1);
      const double working[4] = {0.01, 0.01, 1e-6, 0.3};
      EXPECT_EQ(ysyrg0(working, scratch, &status), 0);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(edge_scan(), "") << b;
      // Every contour point is fixed by the step; before it none was.
      for (int32_t f = 1; f <= 2; ++f) {
        int32_t result = 0;
        EXPECT_EQ(face_check(1, f, &result), "");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(face_check(2, f, &result), "") << f;
        EXPECT_EQ(result, 0);
      }
      // Every contour edge was rebuilt.
      for (const auto& e : records(2)) EXPECT_EQ(e.at("IATRAV"), "1") << e.at("IARE");
      const int32_t two = 2;
      EXPECT_EQ(ysyne1(&two, scratch, &status), 0);
      EXPECT_EQ(status, 0);
      for (int32_t f = 1; f <= 2; ++f) {
        EXPECT_EQ(check_face(f), "") << f;
        EXPECT_EQ(printed(f, "IFMAIL"), "2");
      }
      EXPECT_EQ(edge_scan(), "");
    });
    EXPECT_EQ(kov::test::pool_blocks(1), before);
  }
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

// The points a dump of the current face's bars lists with their ends, by
// point number: grid coordinates (or parameters) and position.
struct DumpedPoint {
  int iu = 0, iv = 0;
  double u = 0, v = 0, x[3] = {0, 0, 0};
  std::string text;
};
std::map<int, DumpedPoint> dumped_points() {
  const int32_t ends = 3;
  testing::internal::CaptureStdout();
  ysyfd4(&ends);
  const std::string out = testing::internal::GetCapturedStdout();
  std::map<int, DumpedPoint> points;
  std::regex one(R"( ISOM   =\s*(\d+) I2SIU  =\s*(-?\d+) SWU    =\s*(\S+) SDU.*\n\s+I2SIV  =\s*(-?\d+) SWV    =\s*(\S+) SDV.*\n.*\n\s+SSXYZ  :\s*(\S+) , \s*(\S+) , \s*(\S+)\n)");
  for (std::sregex_iterator it(out.begin(), out.end(), one), end; it != end; ++it) {
    DumpedPoint p;
    p.iu = std::stoi((*it)[2]);
    p.u = std::stod((*it)[3]);
    p.iv = std::stoi((*it)[4]);
    p.v = std::stod((*it)[5]);
    for (int k = 0; k < 3; ++k) p.x[k] = std::stod((*it)[6 + k]);
    p.text = (*it)[0];
    points[std::stoi((*it)[1])] = p;
  }
  return points;
}

TEST_F(FaceMesh, SurfaceParametersOfMeshPoints) {
  // On a plane whose (u, v) is (x, y), every point of the meshed face gets
  // patch numbers 1 and its own x and y as parameters; a parameter of 10
  // or more is dumped in exponent form.
  const int32_t face = rectangle(12.5, 1.0);
  after_phase_one(face, 4.0, [&](int32_t* scratch) {
    const int32_t two = 2, load = 2, one = 1;
    int32_t status = 0;
    EXPECT_EQ(ysyne1(&two, scratch, &status), 0);
    ysysio(&load, &one, &status);
    const auto grid = dumped_points();
    ASSERT_GT(grid.size(), 8u);
    // Before, the points carry iso-line numbers (up to the lines' count).
    int highest = 0;
    for (const auto& [q, p] : grid) highest = std::max(highest, p.iu);
    EXPECT_GT(highest, 3);
    EXPECT_EQ(ysyruv(&status), 0);
    EXPECT_EQ(status, 0);
    ysysio(&load, &one, &status);
    const auto params = dumped_points();
    ASSERT_EQ(params.size(), grid.size());
    bool wide = false;
    for (const auto& [q, p] : params) {
      EXPECT_EQ(p.iu, 1) << q;
      EXPECT_EQ(p.iv, 1) << q;
      EXPECT_NEAR(p.u, p.x[0], p.u >= 10.0 ? 1e-3 : 1e-7) << q;
      EXPECT_NEAR(p.v, p.x[1], 1e-7) << q;
      if (p.u >= 10.0) {
        wide = true;
        EXPECT_NE(p.text.find("E+01"), std::string::npos) << p.text;
      }
    }
    EXPECT_TRUE(wide);
  });
}

TEST_F(FaceMesh, SharedEdgeStepsRefuseShortOrForeignLists) {
  // An edge list of fewer than two positions, and a bar rebuild from bars
  // that its table does not hold or with a segment kind other than 1 and
  // 2: status 3999 and nothing written.
  int32_t list[8] = {1, 4, 0, 0, 2, 4, 0, 0}, common[6] = {1, 1, 1, 2, 2, 0}, status = 0, m = 7;
  int32_t points[4] = {0, 1, 0, 0}, bars[4] = {0, 1, 0, 0}, edges[4] = {0, 1, 0, 0};
  const double distance = 1e-6;
  for (const int32_t n : {0, 1}) {
    EXPECT_EQ(ysyr12(&n, list, points, &distance, &m, common, nullptr, &status), 1);
    EXPECT_EQ(status, 3999);
    EXPECT_EQ(m, 0);
  }
  const int32_t side = 1, master = 1, two = 2;
  int32_t first = 1, last = 1;
  EXPECT_EQ(ysyrg3(&side, &master, &two, common, &first, &last, bars, edges, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(bars[3], 0);
  EXPECT_EQ(first, 1);
  // A point number outside the table dumps nothing.
  const int32_t dump_point = 3, none = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ysyfd5(&dump_point, &none, edges, edges, edges, points, bars, edges, edges, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FaceMesh, EdgeScanNamesBothSidesOfAnEdgeWhosePointsPartWays) {
  // After phase 1 alone the circles of the cylinder are drawn by each of
  // their faces in its own parameters: the two sides part ways, and the scan
  // names each such edge with its mate, side 1 then, on a line of its own
  // after 36 blanks, side 2.
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  after_phase_one(c.volume, 0.3, [&](int32_t*) {
    const auto edges = records(2);
    std::istringstream scan(edge_scan());
    std::string line, second;
    ASSERT_TRUE(std::getline(scan, line));
    EXPECT_EQ(line, " *** YSYFD6 ***  7");
    const std::regex side1(R"( \*YSYFD6 [78] BAILLEMENT SUR LES ARETES NUAR1  =( {0,10}\d+) JELAR1 =( {0,10}\d+))"
                           R"( IAJELE =( {0,10}\d+) JELFAC =( {0,10}\d+))");
    const std::regex side2(std::string(36, ' ') + R"( NUAR2  =( {0,10}\d+) JELAR2 =( {0,10}\d+))"
                                                  R"( IAJELE =( {0,10}\d+) JELFAC =( {0,10}\d+))");
    int messages = 0;
    while (std::getline(scan, line)) {
      std::smatch a, b;
      ASSERT_TRUE(std::regex_match(line, a, side1)) << line;
      ASSERT_TRUE(std::getline(scan, second));
      ASSERT_TRUE(std::regex_match(second, b, side2)) << second;
      auto edge = [&](const std::string& number) -> const std::map<std::string, std::string>& {
        for (const auto& r : edges)
          if (r.at("IARE") == number) return r;
        ADD_FAILURE() << "no edge " << number;
        return edges.front();
      };
      const auto& e = edge(a[1].str().substr(a[1].str().find_first_not_of(' ')));
      const auto& mate = edge(b[1].str().substr(b[1].str().find_first_not_of(' ')));
      EXPECT_EQ(e.at("IAJUML"), mate.at("IARE"));
      EXPECT_EQ(e.at("IAJELE"), std::to_string(std::stoi(a[2])));
      EXPECT_EQ(e.at("IAFACE"), std::to_string(std::stoi(a[3])));
      EXPECT_EQ(mate.at("IAJELE"), std::to_string(std::stoi(b[2])));
      EXPECT_EQ(mate.at("IAFACE"), std::to_string(std::stoi(b[3])));
      ++messages;
    }
    EXPECT_GT(messages, 0);
  });
}

TEST_F(FaceMesh, CubeOfParameterEdgesThroughBothPhases) {
  // The unit cube whose twelve edges carry curves in the parameters of
  // their faces: phase 1 on the six faces, the optional group with the
  // shared edges, and phase 2 leave every face sound and both sides of
  // every edge through the same points.
  const int32_t cube = kov::fx::uv_cube(m);
  EXPECT_EQ(problems(), std::vector<std::string>{});
  const int before = kov::test::pool_blocks(1);
  after_phase_one(cube, 0.3, [&](int32_t* scratch) {
    int32_t status = 0;
    for (int32_t f = 1; f <= 6; ++f) EXPECT_EQ(printed(f, "IFMAIL"), "1") << f;
    ysyrg6(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ysyrg5(&status), 0);
    // Eight vertices, one at each corner.
    std::set<std::array<int, 3>> corners;
    for (const auto& v : records(4)) {
      const auto x = xyz(v.at("VXYZ"));
      for (double c : x) EXPECT_TRUE(std::fabs(c) < 1e-7 || std::fabs(c - 1.0) < 1e-7) << v.at("VXYZ");
      corners.insert({static_cast<int>(std::lround(x[0])), static_cast<int>(std::lround(x[1])),
                      static_cast<int>(std::lround(x[2]))});
    }
    EXPECT_EQ(corners.size(), 8u);
    const double working[4] = {0.01, 0.01, 1e-6, 0.3};
    EXPECT_EQ(ysyrg0(working, scratch, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(expect_edges_shared(), 24u);
    expect_phase_two_clean(6, scratch);
  });
  EXPECT_EQ(kov::test::pool_blocks(1), before);

  // Through the interface the run goes to the triangle tables.
  const int32_t id = m.id(cube), context = 0;
  const double sag = 0.01, step = 0.3;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
  kov::test::tess_traces().clear();
  EXPECT_EQ(gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
                   reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, &status),
            0);
  for (auto& t : kov::test::tess_traces()) {
    for (const char* name : {"YSYF2", "YSYFA", "YSYRG", "YSYNE1", "YSYNE2", "YSYFR", "YSYFT", "YSYMM4", "YSYMSH"})
      EXPECT_EQ(t.second.find(name), std::string::npos) << t.second;
  }
  EXPECT_GT(tc, 0);
  for (int32_t* h : {&ph, &nh, &th}) detes(h);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(FaceMesh, CylinderFacesAgreeAlongTheirCurvedEdges) {
  // The exact cylinder (two half sides, two discs) through phase 1, the
  // optional group and phase 2: the two sides of every circle and seam
  // edge hold the same points, and every face's tables check clean.
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const int before = kov::test::pool_blocks(1);
  after_phase_one(c.volume, 10.0, [&](int32_t* scratch) {
    int32_t status = 0;
    ysyrg6(&status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ysyrg5(&status), 0);
    // The working values of the priming run: sag, edge sag, distance, step.
    const double working[4] = {0.01, 0.003, 0.01, 10.0};
    ASSERT_EQ(ysyrg0(working, scratch, &status), 0);
    EXPECT_GT(expect_edges_shared(), 0u);
    expect_phase_two_clean(4, scratch);
  });
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

}  // namespace

namespace {

// The bar (selection 1) or face contour (selection 4) records of the
// pseudo-polyhedron as its dump prints them.
std::vector<std::map<std::string, int>> assembled_bars(int32_t selection = 1) {
  const int32_t whole = 1, zero = 0;
  int32_t status = 0;
  testing::internal::CaptureStdout();
  ysyfd9(&whole, &selection, &zero, &status);
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::map<std::string, int>> recs;
  std::regex field(R"((IC[A-Z0-9]+|IR[A-Z0-9]+|IBOR) +=\s*(-?\d+))");
  const std::string head = selection == 1 ? "ICTYPE" : "IBOR";
  for (std::sregex_iterator it(out.begin(), out.end(), field), end; it != end; ++it) {
    if ((*it)[1] == head) recs.emplace_back();
    if (!recs.empty()) recs.back()[(*it)[1]] = std::stoi((*it)[2]);
  }
  return recs;
}

TEST_F(FaceMesh, CubeCellsAssembleIntoOneClosedPseudoPolyhedron) {
  // Both phases on the cube of parameter edges, then the assembly: every
  // cell becomes a facet, every bar has a twin (inside its face for a grid
  // bar, in the neighbouring face for a bar on an edge), the check of the
  // pseudo-polyhedron finds nothing, and the cleaning passes find nothing
  // to change on its square facets before the triangulation.
  const int32_t cube = kov::fx::uv_cube(m);
  const int before = kov::test::pool_blocks(1);
  after_phase_one(cube, 0.3, [&](int32_t* scratch) {
    int32_t status = 0;
    ysyrg6(&status);
    ysyrg5(&status);
    const double working[4] = {0.01, 0.01, 1e-6, 0.3};
    ysyrg0(working, scratch, &status);
    const int32_t two = 2;
    ASSERT_EQ(ysyne1(&two, scratch, &status), 0);
    ASSERT_EQ(status, 0);
    kov::test::tess_traces().clear();
    const double length = 1e-6;
    const int32_t result = ysymm4(scratch, &length, &status);
    bool triangulation = false, driver = false;
    for (auto& t : kov::test::tess_traces()) {
      triangulation = triangulation || t.second.find("YSYTRI") != std::string::npos;
      driver = driver || t.second.find("YSYMM4") != std::string::npos;
      for (const char* name : {"YSYMM3", "YSYMM5", "YSYM55", "YSYM20", "YSYMM7", "YSYMM8", "YSYM12", "YSYM17",
                               "YSYM16", "YSYMEP"})
        EXPECT_EQ(t.second.find(name), std::string::npos) << t.second;
    }
    // Either the whole assembly went through, or it stopped no earlier
    // than the triangulation.
    if (result == 0) {
      EXPECT_EQ(status, 0);
      EXPECT_FALSE(driver);
    } else {
      EXPECT_EQ(status, 186);
      EXPECT_TRUE(triangulation);
      EXPECT_TRUE(driver);
    }
    const int32_t mode = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ysyfd7(&mode, &status), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const auto bars = assembled_bars();
    ASSERT_GT(bars.size(), 24u);
    std::set<int> edges;
    for (size_t k = 0; k < bars.size(); ++k) {
      const auto& b = bars[k];
      const int twin = b.at("ICJUME");
      ASSERT_GE(twin, 1) << k + 1;
      ASSERT_LE(twin, static_cast<int>(bars.size()));
      const auto& t = bars[static_cast<size_t>(twin - 1)];
      EXPECT_EQ(t.at("ICJUME"), static_cast<int>(k + 1));
      if (b.at("ICTYPE") < 0) {
        edges.insert(-b.at("ICTYPE"));
        EXPECT_NE(t.at("ICFACE"), b.at("ICFACE")) << k + 1;
        EXPECT_LT(t.at("ICTYPE"), 0);
      } else {
        EXPECT_EQ(t.at("ICFACE"), b.at("ICFACE")) << k + 1;
        EXPECT_EQ(t.at("ICSOM1"), b.at("ICSOM2"));
        EXPECT_EQ(t.at("ICSOM2"), b.at("ICSOM1"));
      }
    }
    EXPECT_EQ(edges.size(), 24u);  // both uses of the twelve edges
    // Steps around a vertex refuse a missing bar and an end other than 0, 1.
    for (const auto& [bar, end] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 2}, {99999, 1}}) {
      int32_t e = end, next = -1, point = -1;
      EXPECT_EQ(ysym20(&e, &bar, &next, &point, &status), 1) << bar;
      EXPECT_EQ(status, 27);
      EXPECT_EQ(next, -1);
    }
    // Around the start of bar 1 the walk comes back to it.
    int32_t e = 0, k = 1, seen = 0;
    for (; seen < 20; ++seen) {
      int32_t next = 0, point = 0;
      ASSERT_EQ(ysym20(&e, &k, &next, &point, &status), 0);
      k = next;
      if (k == 1) break;
    }
    EXPECT_LT(seen, 20);
    // Face contours: each face's border is four runs, one per edge, each
    // along one neighbour; the runs that the border entered in their middle
    // are joined.
    EXPECT_EQ(ysym50(&status), 0);
    EXPECT_EQ(status, 0);
    std::set<int> runs;
    int live = 0;
    for (const auto& r : assembled_bars(4)) {
      if (r.at("IRFRST") == 0) continue;
      ++live;
      runs.insert(r.at("IRARE1"));
      EXPECT_NE(r.at("IRFAC2"), 0);
      EXPECT_NE(r.at("IRFAC2"), r.at("IRFAC1"));
      EXPECT_GT(r.at("IRARE2"), 0);
      EXPECT_NE(r.at("IRLAST"), 0);
    }
    EXPECT_EQ(live, 24);
    EXPECT_EQ(runs.size(), 24u);
  });
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

}  // namespace
