// The sweep-surface generator on fixture models: the error register, the
// three analyses with the decision table, the set-up of a CURVE/UNSPEC
// request, the saved piles, and whole requests through the entry, whose
// later steps are not built yet and must fail cleanly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "poolcount.h"
#include "sweep_testing.h"

using kov::fx::Arc;
using kov::fx::Model;
using kov::fx::Rec;
using kov::fx::Son;
using kov::fx::verify;

namespace {

namespace gm = kov::gm;

// Entries in pool p of the system services (0 stacks, 1 work tables).
int32_t live(int32_t pool) { return kov::test::pool_blocks(pool); }

int32_t elements_of_type(int32_t type) {
  int32_t n = 0;
  for (auto& [number, e] : kov::cdb::table()) {
    int32_t t = 0, s = 0, num = number;
    if (lectyp(&num, &t, &s) == 0 && (t == type || (t == 232 && s == type))) ++n;
  }
  return n;
}

std::string gm_text(int k) {
  return std::string(reinterpret_cast<const char*>(gm::text(k)), static_cast<size_t>(gm::get(gm::kTextLenFirst + k - 1)));
}

// A stack of request elements, with the profile entries of a request.
struct Pile : kov::test::Pile {
  using kov::test::Pile::Pile;
  void profile(int32_t kind, int32_t w1 = 0, int32_t w2 = 0) {
    const int32_t e[2] = {kind, 0};
    push(e);
    if (w1 != 0 || w2 != 0) {
      const int32_t f[2] = {w1, w2};
      push(f);
    }
  }
};

class Sweep : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0});
    ctx = 0;
  }
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }

  // A straight space curve from a to b.
  int32_t segment(const kov::fx::Vec3& a, const kov::fx::Vec3& b) {
    return m.curve(kov::fx::curve_record({Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  // A law of one constant value carried by `curve` (subtype: law kind - 1).
  int32_t law(int32_t curve, int32_t subtype, double value) {
    std::vector<double> w(5 + 14, 0.0);
    kov::curves::set_header(w.data(), 1, kov::curves::HeaderWord{1, 1, 1, 1});
    w[1] = 1.0;
    w[2] = 2.0;
    kov::curves::set_header(w.data(), 4, kov::curves::HeaderWord{2, 1, 2, 0});
    w[4] = value;
    return m.tree(15, static_cast<int16_t>(subtype), {Son{curve}}, {Rec{2, w}});
  }
  int32_t identity_axis() { return m.element(8, 0, {Rec{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}}); }

  Model m;
  int32_t ctx = 0;
};

// ---------------------------------------------------------- error register
TEST_F(Sweep, ErrorRegisterKeepsDowngradesAndReports) {
  const int8_t yes = -1, no = 0;
  struct Step {
    int32_t code, severity;
    int8_t kind;
    int32_t answer, held, held_severity;
  };
  const int32_t zero = 0, five = 5;
  su2ier(&zero, &five, &yes);
  const Step steps[] = {
      {4130, 2, no, 0, 4130, 2},   // a warning is held
      {4133, 3, yes, 1, 4133, 3},  // an error at least as severe replaces it
      {4140, 2, yes, 1, 4133, 3},  // a lower severity changes nothing
      {4133, 1, yes, 0, 4133, 1},  // the same code downgrades the held one
      {0, 3, yes, 0, 4133, 1},     // code 0 changes nothing
  };
  for (const Step& s : steps) {
    EXPECT_EQ(su2ier(&s.code, &s.severity, &s.kind), s.answer) << s.code;
    int32_t code = 0, severity = 0;
    su2get(&code, &severity);
    EXPECT_EQ(code, s.held);
    EXPECT_EQ(severity, s.held_severity);
  }
  int32_t code = -1, severity = -1;
  su2ier(&zero, &five, &yes);
  EXPECT_EQ(su2get(&code, &severity), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(severity, 0);
  // Internal problems: codes 1 to 4 are acceptable, others not.
  for (auto [c, answer] : {std::pair{3, 0}, std::pair{5, 1}}) {
    const int32_t sev = 3, none = 0;
    su2put(&c, &sev, &no, &none, &none, &none, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(su2get(&code, &severity), answer) << c;
  }
  // su2put replaces whatever the severity; its counts are bounded.
  const int32_t low = 1, c4 = 4131, many = 40;
  std::vector<int32_t> ints(40, 7);
  std::vector<double> items(40, 1.0);
  std::vector<char> texts(40 * 80, 'x');
  std::vector<int32_t> values(40, 2);
  su2put(&c4, &low, &yes, &many, &many, &many, values.data(), items.data(), ints.data(), texts.data(), 80);
  su2get(&code, &severity);
  EXPECT_EQ(code, 4131);
  EXPECT_EQ(severity, 1);
}

TEST_F(Sweep, SeveritiesComeFromTheTableAndLibraryStatusesAreMapped) {
  // The generator's messages are looked up through the message service,
  // which announces itself; their severities are the generator's own, a
  // severity below 2 read as 2 (4134), and a number that is no message of
  // the generator is 5. Other statuses are not looked up.
  struct Case {
    int32_t status, severity;
    bool asked;
  };
  for (const Case& c : {Case{4101, 3, true}, Case{4104, 3, true}, Case{4113, 3, true}, Case{4119, 3, true},
                        Case{4133, 3, true}, Case{4151, 3, true}, Case{4157, 3, true}, Case{4158, 3, true},
                        Case{4161, 3, true}, Case{4162, 3, true}, Case{4302, 3, true}, Case{4131, 2, true},
                        Case{4134, 2, true}, Case{4135, 2, true}, Case{4137, 2, true}, Case{4159, 2, true},
                        Case{4160, 2, true}, Case{4182, 2, true}, Case{4130, 5, true}, Case{4499, 5, true},
                        Case{2558, 3, false}, Case{36, 5, false}, Case{4501, 5, false}}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(s2sev(&c.status), c.severity) << c.status;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.asked ? "Bouchon NxSolB   giumss appele\n" : "")
        << c.status;
  }
  gm::set(gm::kErrorWord, 22);
  const int32_t s2904 = 2904;
  EXPECT_EQ(s2sev(&s2904), 3);
  gm::set(gm::kErrorWord, 0);
  EXPECT_EQ(s2sev(&s2904), 5);
  for (auto [in, out] : {std::pair{391, 4134}, std::pair{394, 4137}, std::pair{57, 4131}, std::pair{286, 4182},
                         std::pair{142, 4302}, std::pair{245, 245}}) {
    EXPECT_EQ(s2lisca(&in), out);
  }
}

// ------------------------------------------------------- lexical analysis
TEST_F(Sweep, LexicalAnalysisRefusesIllFormedPiles) {
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t mode = 2;
  int32_t st = 0;
  {
    Pile profile(8), reference(8);
    profile.profile(1);
    const int32_t e[2] = {m.id(spine), 1};
    reference.push(e);
    EXPECT_EQ(s2mal1(&profile.handle, &reference.handle, &mode, &st), 1);
    EXPECT_EQ(st, 4155);
    EXPECT_EQ(gm::get(gm::kIntFirst + 1), 8);
  }
  for (int32_t kind : {0, 9}) {
    Pile profile(8), reference(12);
    profile.profile(kind);
    reference.ref(m.id(spine), 1);
    EXPECT_EQ(s2mal1(&profile.handle, &reference.handle, &mode, &st), 1);
    EXPECT_EQ(st, 4156);
  }
  {
    Pile profile(8), reference(12);
    profile.profile(1);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(spine), 7);
    EXPECT_EQ(s2mal1(&profile.handle, &reference.handle, &mode, &st), 1);
    EXPECT_EQ(st, 4153);
    EXPECT_EQ(gm::get(gm::kIntFirst), m.id(spine));
    EXPECT_EQ(gm::get(gm::kIntFirst + 1), 7);
    EXPECT_EQ(gm::get(gm::kIntFirst + 2), 1);
  }
  {
    Pile profile(8), reference(12);
    profile.profile(1);
    EXPECT_EQ(s2mal1(&profile.handle, &reference.handle, &mode, &st), 1);
    EXPECT_EQ(st, 4152);
  }
  {
    // A CIRCLE surface (role 6) is checked as a reference: a plane passes,
    // a curve does not (4150).
    Pile profile(8), reference(12);
    profile.profile(2);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0})), 6);
    EXPECT_EQ(s2mal1(&profile.handle, &reference.handle, &mode, &st), 0);
    reference.ref(m.id(spine), 6);
    EXPECT_EQ(s2mal1(&profile.handle, &reference.handle, &mode, &st), 1);
    EXPECT_EQ(st, 4150);
    EXPECT_EQ(gm::get(gm::kIntFirst + 1), 3);
  }
  // The role checks: a role without a check leaves the element 0 and the
  // status 0; a role whose types the element lacks gives 27.
  struct Check {
    int32_t role, id, answer, status;
    bool element;
  };
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const Check& c : {Check{0, m.id(spine), 0, 0, false}, Check{17, m.id(spine), 0, 0, false},
                         Check{2, m.id(spine), 0, 0, true}, Check{6, m.id(spine), 1, 27, false},
                         Check{15, m.id(plane), 0, 0, true}}) {
    int32_t element = -1, status = -1;
    EXPECT_EQ(s2velt(&c.id, &c.role, &element, &status), c.answer) << c.role;
    EXPECT_EQ(status, c.status) << c.role;
    if (c.element) {
      EXPECT_NE(element, 0) << c.role;
    } else if (c.status == 0) {
      EXPECT_EQ(element, 0) << c.role;
    }
  }
}

// -------------------------------------------------------- syntax analysis
TEST_F(Sweep, DecisionTableMatchesCountsAndTheMarker) {
  int32_t cls = 0, results[16];
  const int32_t circle = 2, crvcrv = 4;
  const int32_t one_guide[7] = {1, 0, 0, 0, 0, 0, 0};
  s2case(one_guide, &circle, &cls, results);
  EXPECT_EQ(cls, 2);
  const int32_t two_guides[7] = {2, 0, 1, 0, 0, 0, 0};  // about a centre curve
  s2case(two_guides, &circle, &cls, results);
  EXPECT_EQ(results[1], 1);  // the one-guide row is rejected by its excess
  EXPECT_EQ(cls, 1);
  int32_t marker = 0;
  s2midn(&marker);
  EXPECT_EQ(marker, 9);
  for (int32_t c = 0; c <= 10; ++c) {
    const int32_t counts[6] = {c, 1, 0, 0, 0, 0};
    s2case(counts, &crvcrv, &cls, results);
    EXPECT_EQ(cls == 5, c >= 1 && c <= 9) << c;
  }
}

TEST_F(Sweep, SyntaxClassesOfTheRequestsCallersSend) {
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t l8 = law(spine, 0, 0.0), l9 = law(spine, 1, 1.0);
  struct Case {
    std::vector<std::array<int32_t, 2>> refs;
    int32_t kind, cls, status;
  };
  const int32_t S = m.id(spine), G = m.id(guide), P = m.id(plane);
  const Case cases[] = {
      // The sweep of a solid node: spine, guide, reference, optional laws.
      {{{S, 1}, {G, 2}, {P, 15}}, 1, 1, 0},
      {{{S, 1}, {G, 2}, {P, 15}, {m.id(l8), 8}}, 1, 8, 0},
      {{{S, 1}, {G, 2}, {P, 15}, {m.id(l9), 9}}, 1, 9, 0},
      {{{S, 1}, {G, 2}, {P, 15}, {m.id(l8), 8}, {m.id(l9), 9}}, 1, 10, 0},
      {{{S, 1}, {S, 1}, {G, 2}, {P, 15}}, 1, 0, 4151},                      // two spines
      {{{S, 1}, {G, 2}, {G, 2}, {P, 15}}, 1, 2, 0},                         // plane reference
      {{{S, 1}, {m.id(guide), 4}, {P, 15}}, 6, 1, 0},                       // CURVE/UNSPEC
      {{{S, 1}, {m.id(guide), 4}}, 6, 0, 4151},                             // without reference
      {{{S, 1}, {G, 7}, {G, 7}}, 5, 1, 0},                                  // CURVE/PT-DIR
      {{{S, 1}, {G, 7}, {G, 7}, {G, 7}}, 5, 0, 4151},
      // A CONIC whose role-5 curve is its role-2 guide is refused as such
      // (4138) before its counts are judged; another role-5 curve leaves
      // the request to its counts, which match no row here (4151).
      {{{S, 1}, {G, 2}, {G, 5}}, 3, 0, 4138},
      {{{S, 1}, {G, 2}, {S, 5}}, 3, 0, 4151},
  };
  for (const Case& c : cases) {
    Pile profile(8), reference(12);
    profile.profile(c.kind, c.kind >= 4 ? G : 0, c.kind >= 4 ? m.id(identity_axis()) : 0);
    for (auto [id, role] : c.refs) reference.ref(id, role);
    int32_t kind = 0, cls = -1, st = -1;
    EXPECT_EQ(s2masn(&ctx, &profile.handle, &reference.handle, &kind, &cls, &st), c.status != 0 ? 1 : 0);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(cls, c.cls);
    if (c.status == 4151) {
      static const char* const keywords[] = {"", "SEGMENT", "CIRCLE", "CONIC", "CURVE/PT-PT", "CURVE/PT-DIR",
                                             "CURVE/UNSPEC"};
      EXPECT_EQ(gm::get(gm::kIntCount), 1);
      EXPECT_EQ(gm::get(gm::kIntFirst), reference.handle);
      EXPECT_EQ(gm_text(1), keywords[c.kind]);
    }
  }
  // The end points that the law checks create are deleted again.
  EXPECT_EQ(elements_of_type(1), 0);
}

TEST_F(Sweep, LawsMustLieOnTheSpineAndHaveTheKindOfTheirRole) {
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t on_guide = law(guide, 0, 0.0), wrong_kind = law(spine, 1, 0.0);
  {
    Pile profile(8), reference(12);
    profile.profile(1);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(guide), 2);
    reference.ref(m.id(plane), 15);
    reference.ref(m.id(on_guide), 8);
    int32_t kind = 0, cls = 0, st = 0;
    EXPECT_EQ(s2masn(&ctx, &profile.handle, &reference.handle, &kind, &cls, &st), 1);
    EXPECT_EQ(st, 4179);
    EXPECT_EQ(gm::get(gm::kIntFirst + 2), m.id(spine));
  }
  {
    Pile reference(12);
    reference.ref(m.id(wrong_kind), 8);
    int32_t st = 0;
    EXPECT_EQ(s2masnc(&reference.handle, &st), 1);
    EXPECT_EQ(st, 4178);
    EXPECT_EQ(gm::get(gm::kIntFirst), m.id(wrong_kind));
    EXPECT_EQ(gm::get(gm::kIntFirst + 1), 2);
    EXPECT_EQ(gm::get(gm::kIntFirst + 2), 1);
  }
  EXPECT_EQ(elements_of_type(1), 0);
}

// ------------------------------------------------------ semantic analysis
TEST_F(Sweep, SemanticAnalysisRefusesKinkedSpinesAndCurvesOnTheSurface) {
  const int32_t kinked = m.curve(
      kov::fx::curve_record({Arc{{0, 5}, {0, 0}, {0, 0}}, Arc{{5, 0}, {0, 5}, {0, 0}}}),
      kov::fx::range_record(1, 0.0, 2, 1.0));
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t on = segment({1, 1, 0}, {9, 1, 0}), off = segment({1, 1, 3}, {9, 1, 3});
  const int32_t surface = m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {10, 0, 0}, {0, 10, 0})}));
  struct Case {
    int32_t spine, curve, cls, status, flag;
  };
  for (const Case& c : {Case{kinked, on, 1, 4101, 0}, Case{spine, on, 11, 4124, -1}, Case{spine, off, 11, 0, 0},
                        Case{spine, on, 12, 0, -1}, Case{spine, on, 3, 0, 0}}) {
    Pile profile(8), reference(12);
    profile.profile(1);
    reference.ref(m.id(c.spine), 1);
    reference.ref(m.id(c.curve), 2);
    reference.ref(m.id(surface), 6);
    const int32_t kind = 1;
    int8_t flag = 0;
    int32_t st = 0;
    // The first call attaches the curves' kind caches and descriptions; a
    // second one takes no table that it does not give back.
    for (int pass = 0; pass < 2; ++pass) {
      const int32_t tables = live(1);
      EXPECT_EQ(s2msma(&profile.handle, &reference.handle, &kind, &c.cls, &flag, &st), c.status != 0 ? 1 : 0);
      EXPECT_EQ(st, c.status) << c.cls;
      EXPECT_EQ(flag, c.flag) << c.cls;
      if (c.status == 4101) {
        EXPECT_EQ(gm::get(gm::kIntFirst), m.id(kinked));
      }
      if (pass == 1) {
        EXPECT_EQ(live(1), tables);
      }
    }
  }
}

// ------------------------------------------------------------------ set-up
TEST_F(Sweep, RequestWordsOutsideTheKindsAndClassesAreRefusedBeforeAnyWork) {
  // The request of the set-up test below with a piece kind outside 1 to 8
  // (4156) or a syntax class outside 1 to 14 (4151): nothing is read,
  // copied or taken.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  Pile profile(8), reference(12);
  profile.profile(6);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 4);
  struct Case {
    int32_t kind, cls, status;
  };
  for (const Case c : {Case{0, 1, 4156}, Case{9, 1, 4156}, Case{-5, 1, 4156}, Case{6, 0, 4151}, Case{6, 15, 4151},
                       Case{1, -1, 4151}, Case{2147483647, -2147483647, 4156}}) {
    const int32_t tables = live(1), stacks = live(0), curves = elements_of_type(3);
    int32_t request[7] = {c.kind, c.cls, 0, 0, 0, 0, 0};
    int32_t ncurves = -1, nlaws = -1, crvrecs[40] = {}, ranges[40] = {}, elements[40] = {}, laws[40] = {};
    int32_t descriptor[5] = {-1, -1, -1, -1, -1}, discontinuity = -1, st = 0;
    EXPECT_EQ(s2mini(&ctx, request, &reference.handle, &profile.handle, &ncurves, &nlaws, crvrecs, ranges, elements,
                     laws, descriptor, &discontinuity, &st),
              1)
        << c.kind << " " << c.cls;
    EXPECT_EQ(st, c.status) << c.kind << " " << c.cls;
    EXPECT_EQ(gm::get(gm::kIntFirst), c.kind);
    EXPECT_EQ(gm::get(gm::kIntFirst + 1), c.cls);
    EXPECT_EQ(ncurves, 0);
    EXPECT_EQ(descriptor[0], 0);
    EXPECT_EQ(live(1), tables);
    EXPECT_EQ(live(0), stacks);
    EXPECT_EQ(elements_of_type(3), curves);
  }
}

TEST_F(Sweep, GeometryTheSetUpCannotLocateFailsWithTheLibrarysStatusKept) {
  // A spine wire that carries no curve cannot be located (27), nor a
  // role-6 element that is no patchwork surface (27): the set-up fails
  // with 1994 and the library's status stays in gmacer's error word for
  // the entry to hand back as the secondary status.
  const int32_t empty = m.element(3, 0);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t no_surface = m.element(25, 0);
  struct Case {
    const char* what;
    int32_t cls;
    std::vector<std::array<int32_t, 2>> refs;
  };
  for (const Case& c : {Case{"a spine that carries no curve", 1, {{m.id(empty), 1}, {m.id(guide), 2}}},
                        Case{"a section surface of no record", 11,
                             {{m.id(spine), 1}, {m.id(guide), 2}, {m.id(no_surface), 6}}}}) {
    SCOPED_TRACE(c.what);
    Pile profile(8), reference(12);
    profile.profile(1);
    for (auto [id, role] : c.refs) reference.ref(id, role);
    s2iraz();
    gm::set(gm::kErrorWord, 0);
    int32_t request[7] = {1, c.cls, 0, 0, 0, 0, 0};
    int32_t ncurves = 0, nlaws = 0, crvrecs[40] = {}, ranges[40] = {}, elements[40] = {}, laws[40] = {};
    int32_t descriptor[5] = {}, discontinuity = 0, st = 0;
    EXPECT_EQ(s2mini(&ctx, request, &reference.handle, &profile.handle, &ncurves, &nlaws, crvrecs, ranges, elements,
                     laws, descriptor, &discontinuity, &st),
              1);
    EXPECT_EQ(st, 1994);
    EXPECT_EQ(gm::get(gm::kErrorWord), 27);
    s2mraz();
  }
}

TEST_F(Sweep, AssemblyCountsFollowTheKindTheClassAndTheConicFlags) {
  // The section and frame counts and the flag bytes the assembly gets, from
  // the request record (kind, class, words 4 to 7 = 5, 6, 7, 3) and the
  // flag bytes 1668, 1671 and 1672; a tolerance of 0.0 becomes tolerance
  // word 2 (0.001) times 1000 for SEGMENT, times 10 otherwise.
  const int8_t y = -1, n = 0;
  struct Case {
    int32_t kind, cls;
    int8_t f1668, f1671, f1672;
    int32_t sections, frames;
    int8_t out[3];
    double tolerance;
  };
  const Case cases[] = {
      {1, 10, n, n, n, 1, 1, {y, n, n}, 1.0},   // SEGMENT: one section; class 10 or less uses wlcofi
      {1, 11, n, n, n, 1, 1, {y, n, n}, 1.0},   // any class from 9 on uses wlcofi
      {2, 5, n, n, n, 5, 1, {y, n, n}, 0.01},   // CIRCLE: the smaller of words 4 and 5
      {2, 6, n, n, n, 5, 1, {n, n, n}, 0.01},   // CIRCLE class 6 to 8: wlcofa
      {8, 1, n, n, n, 5, 1, {n, n, n}, 0.01},   // FILLET: word 4
      {3, 1, n, y, n, 2, 1, {y, y, y}, 0.01},   // CONIC with flag 1671: two sections, one frame
      {3, 1, y, y, y, 2, 1, {y, y, n}, 0.01},   // flag 1671 goes before flag 1668
      {3, 1, n, n, y, 5, 1, {y, n, y}, 0.01},   // flag 1668 clear: the smaller of words 4 and 6
      {3, 1, y, n, y, 5, 4, {y, n, n}, 0.01},   // flag 1668 set, 1672 set: four frames
      {3, 1, y, n, n, 5, 3, {y, n, n}, 0.01},   // flag 1668 set, 1672 clear: word 7 frames
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.cls << " " << int(c.f1668) << int(c.f1671) << int(c.f1672));
    const int32_t request[7] = {c.kind, c.cls, 0, 5, 6, 7, 3};
    int8_t flags[8] = {};
    flags[1668 - 1665] = c.f1668;
    flags[1671 - 1665] = c.f1671;
    flags[1672 - 1665] = c.f1672;
    double tolerance = 0.0;
    int32_t frames = -1, sections = -1;
    int8_t out[3] = {7, 7, 7};
    EXPECT_EQ(s2mlis(request, flags, &tolerance, &frames, &sections, out), 0);
    EXPECT_EQ(sections, c.sections);
    EXPECT_EQ(frames, c.frames);
    // Only CONIC sets all three bytes; the other kinds set the assembly choice.
    for (int k = 0; k < (c.kind == 3 ? 3 : 1); ++k) EXPECT_EQ(out[k] & 1, c.out[k] & 1) << k;
    EXPECT_NEAR(tolerance, c.tolerance, 1e-12);
    // A tolerance the caller holds is kept.
    tolerance = 0.25;
    s2mlis(request, flags, &tolerance, &frames, &sections, out);
    EXPECT_EQ(tolerance, 0.25);
  }
}

TEST_F(Sweep, ElementAccessClassifiesCachesAndLocatesTheRecords) {
  // A single-arc segment of length 5: a straight line, its frame (unit
  // direction, start point) and values (0, 5, 0); classified once, then
  // read from the kind cache (description 24) attached to it.
  const int32_t line = segment({1, 2, 3}, {4, 6, 3});
  for (int call = 0; call < 2; ++call) {
    int32_t elrec = 0, crv = 0, range = 0, ana = -1, kind = 0, st = -1;
    double nine[9], frame[6] = {}, values[3] = {};
    ASSERT_EQ(adrgen(&line, &elrec, &crv, &range, &ana, &kind, nine, frame, values, &st), 0) << call;
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ana, 0);
    const double want[6] = {0.6, 0.8, 0.0, 1, 2, 3};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(frame[k], want[k], 1e-12) << call << " " << k;
    EXPECT_NEAR(values[1], 5.0, 1e-12);
    int32_t cache = 0, length = 0;
    const int32_t k24 = 24;
    EXPECT_EQ(recdt1(&line, &k24, &cache, &length), 1);
    EXPECT_EQ(length, 10);
  }
  // The straight-line test: a window over two arcs, or of no length, is
  // no line (23).
  struct Window {
    std::vector<double> record, range;
    int32_t status;
  };
  const std::vector<double> two_arcs = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 1}, {0, 0}, {0, 0}}});
  const std::vector<double> one_arc = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}});
  for (const Window& w : {Window{one_arc, kov::fx::range_record(1, 0.0, 1, 1.0), 0},
                          Window{two_arcs, kov::fx::range_record(1, 0.0, 2, 1.0), 23},
                          Window{one_arc, kov::fx::range_record(1, 0.5, 1, 0.5), 23}}) {
    double frame[6], values[3];
    int32_t st = -1;
    EXPECT_EQ(crvln(w.record.data(), w.range.data(), frame, values, &st), 0);
    EXPECT_EQ(st, w.status);
  }
  // A law without sons: the trailer of its record stands for its curve.
  std::vector<double> words(5 + 14, 0.0);
  const int32_t bare = m.element(15, 0, {Rec{2, words}});
  int32_t length = 0, address = 0, subtype = -1, carrier = -1, elrec = 0, crv = 0, range = 0;
  ASSERT_EQ(adrloi(&bare, &length, &address, &subtype, &carrier, &elrec, &crv, &range), 1);
  EXPECT_EQ(carrier, 0);
  EXPECT_EQ(elrec, 14);
  EXPECT_EQ(range, address + 19 - 14);
  EXPECT_EQ(crv, range + 3);
  EXPECT_EQ(length, 5);
  // A skin of no face has no data record; a wire chained to nothing has
  // no analytic description (27).
  const int32_t skin = m.element(13, 0, {Rec{2, {0.0}}}), wire = m.element(3, 0);
  int32_t count = -1, st = -1;
  EXPECT_EQ(adrski(&skin, &address, &length, &count), 0);
  EXPECT_EQ(address, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(recana(&wire, &address, &length, &st), 1);
  EXPECT_EQ(st, 27);
  // The option words of the curve locator.
  const int8_t y = -1, n = 0;
  struct Option {
    int8_t l[4];
    int32_t word;
  };
  for (const Option& o : {Option{{n, y, y, y}, 2}, Option{{y, n, n, n}, 13314}, Option{{y, y, n, n}, 13322},
                          Option{{y, y, n, y}, 13450}, Option{{y, n, y, n}, 13346}, Option{{y, n, y, y}, 13442}}) {
    int32_t word = 0;
    s2cnu(o.l, &word);
    EXPECT_EQ(word, o.word);
  }
}

TEST_F(Sweep, UnspecifiedCurveWithoutLawsGetsFourConstantLaws) {
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t profile_curve = segment({0, 0, 0}, {0, 1, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Pile profile(8), reference(12);
  profile.profile(6, m.id(profile_curve), m.id(identity_axis()));
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 4);
  reference.ref(m.id(plane), 15);
  const int32_t tables = live(1), stacks = live(0);
  s2iraz();
  int32_t request[7] = {6, 1, 0, 0, 0, 0, 0};
  int32_t ncurves = 0, nlaws = 0, crvrecs[40] = {}, ranges[40] = {}, elements[40] = {}, laws[40] = {};
  int32_t descriptor[5] = {-1, -1, -1, -1, -1}, discontinuity = -1, st = -1;
  ASSERT_EQ(s2mini(&ctx, request, &reference.handle, &profile.handle, &ncurves, &nlaws, crvrecs, ranges, elements,
                   laws, descriptor, &discontinuity, &st),
            0)
      << st;
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ncurves, 1);
  ASSERT_EQ(nlaws, 5);  // four constant laws, then the zero law of the reference
  const double expected[4] = {0.0, 1.0, 1.0, 1.0};  // roles 8, 13, 14, 12
  for (int k = 0; k < 4; ++k) {
    const double* lawrec = data + (decale[8] + laws[k] - 1);
    EXPECT_EQ(kov::curves::field(lawrec, 1, 1), 1);
    EXPECT_EQ(lawrec[4], expected[k]) << k;
  }
  EXPECT_EQ(request[2], 3);
  EXPECT_EQ(descriptor[1], 3);
  EXPECT_EQ(descriptor[2], 0);
  EXPECT_EQ(descriptor[3], 0);
  EXPECT_NE(descriptor[0], 0);  // the profile curve's copy
  EXPECT_EQ(elements[0], m.id(spine));
  EXPECT_EQ(elements[1], m.id(guide));
  EXPECT_EQ(utili5[102], 1.0);  // the section sign
  s2mraz();
  EXPECT_EQ(live(0), stacks);
  EXPECT_EQ(live(1), tables + 3);  // the kind caches attached to the spine, the guide and the profile curve
}

TEST_F(Sweep, ReferenceRecordsAndQueriesOfTheSavedPile) {
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  s2iraz();
  const int32_t none = 0, stacks = live(0);
  double v[3] = {0.0, 0.0, 0.0};
  int32_t kind = -1, st = 0;
  ASSERT_EQ(s2xsto(&spine, &none, &none, v, &kind, &st), 0);
  EXPECT_EQ(kind, 0);
  v[0] = 7.0;
  ASSERT_EQ(s2xsto(&spine, &none, &plane, v, &kind, &st), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_NEAR(v[2] * v[2], 1.0, 1e-12);
  EXPECT_EQ(v[0], 0.0);
  int32_t largest = -1;
  const int32_t top = 0, first = 1, arc = 1;
  s2xtst(&top, &largest, &st);
  EXPECT_EQ(largest, 1);
  s2xtst(&first, &largest, &st);
  EXPECT_EQ(largest, 0);
  double normal[3] = {9, 9, 9};
  const double t = 0.5;
  const double* curve = data + decale[8];
  ASSERT_EQ(s2xnor(&first, curve, &arc, &t, &none, &none, normal, &st), 0);
  EXPECT_EQ(normal[0], 0.0);  // the vector given at recording, (0, 0, 0)
  EXPECT_EQ(normal[2], 0.0);
  EXPECT_EQ(live(0), stacks + 1);
  s2mraz();
  EXPECT_EQ(live(0), stacks);
  s2xtst(&top, &largest, &st);
  EXPECT_EQ(largest, 0);
}

TEST_F(Sweep, ACurveWithNoTraceOnItsSurfaceReferenceIsRefusedWithTheCurveAndTheReference) {
  // A surface reference on which no trace of the guide is found (this
  // system's geometry library finds none): 4115 with the curve and the
  // reference as its two integer parameters and no real or text parameter,
  // whatever an earlier report left; nothing stays in the saved pile.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  // Two patches: no reference plane is made of them.
  const int32_t floor = m.surface(kov::fx::patchwork_record(
      1, 2, {kov::fx::flat_patch({-1, -3, 0}, {6, 0, 0}, {0, 6, 0}), kov::fx::flat_patch({5, -3, 0}, {6, 0, 0}, {0, 6, 0})}));
  s2iraz();
  const int32_t stacks = live(0), surfaces = elements_of_type(5);
  gm::set(gm::kRealCount, 2);
  gm::set(gm::kTextCount, 1);
  double v[3] = {0.0, 0.0, 0.0};
  int32_t kind = -1, st = 0;
  s2xsto(&spine, &guide, &floor, v, &kind, &st);
  EXPECT_EQ(st, 4115);
  EXPECT_EQ(gm::get(gm::kIntCount), 2);
  EXPECT_EQ(gm::get(gm::kIntFirst), m.id(guide));
  EXPECT_EQ(gm::get(gm::kRealCount), 0);
  EXPECT_EQ(gm::get(gm::kTextCount), 0);
  EXPECT_EQ(live(0), stacks);
  EXPECT_EQ(elements_of_type(5), surfaces);
  s2mraz();
}

// ---------------------------------------------------- whole requests
TEST_F(Sweep, SyntaxErrorThroughTheEntryLeavesEverythingAsItWas) {
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Pile profile(8), reference(12), context(8);
  profile.profile(1);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(plane), 15);
  const double tolerance = 0.25;
  context.push(&tolerance);
  const int32_t mode = 2, stacks = live(0), tables = live(1);
  int32_t result = -1, flag = -1, secondary = -1, st = 0;
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &context.handle, &mode, &result, &flag, &secondary, &st), 1);
  EXPECT_EQ(st, 4151);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(std::memcmp(gm::bytes(), "GSSCC2  ", 8), 0);
  EXPECT_EQ(gm_text(1), "SEGMENT");
  int32_t length = 0, count = 0;
  infpil(&context.handle, &length, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(live(0), stacks);
  EXPECT_EQ(live(1), tables);
}

TEST_F(Sweep, ASurfaceToleranceThatIsNoLengthIsRefusedAndGivenBack) {
  // A segment request with a context value that is no number or below 0:
  // refused as a request the generator does not take (4151, the reference
  // pile and the keyword, the value as real parameter) before the
  // computation, and back on the caller's stack.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const double tolerance : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -0.25}) {
    Pile profile(8), reference(12), context(8);
    profile.profile(1);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(guide), 2);
    reference.ref(m.id(plane), 15);
    context.push(&tolerance);
    const int32_t surfaces = elements_of_type(5), mode = 2, stacks = live(0), tables = live(1);
    int32_t result = -1, flag = -1, secondary = -1, st = 0;
    EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &context.handle, &mode, &result, &flag, &secondary,
                     &st),
              1);
    EXPECT_EQ(st, 4151) << tolerance;
    EXPECT_EQ(result, 0) << "no result stack";
    EXPECT_EQ(gm::get(gm::kIntCount), 1);
    EXPECT_EQ(gm::get(gm::kIntFirst), reference.handle);
    EXPECT_EQ(gm_text(1), "SEGMENT");
    EXPECT_EQ(gm::get(gm::kRealCount), 1);
    EXPECT_TRUE(gm::real(1) == tolerance || std::isnan(tolerance)) << tolerance;
    EXPECT_EQ(elements_of_type(5), surfaces);
    int32_t length = 0, count = 0;
    infpil(&context.handle, &length, &count);
    EXPECT_EQ(count, 1);
    double back = 0.0;
    int32_t empty = 0;
    guspop(&context.handle, &back, &empty, &st);
    EXPECT_TRUE(back == tolerance || (std::isnan(back) && std::isnan(tolerance)));
    EXPECT_EQ(live(0), stacks);
    EXPECT_LE(live(1), tables + 2);  // at most the analyses' kind caches of the two curves
  }
}

TEST_F(Sweep, ASpineOfNoLengthIsRefusedBeforeAnySection) {
  // A spine whose points all coincide has no tangent to sweep along: the
  // semantic analysis refuses it (4101, the spine in gmacer) for a segment
  // and for a placed profile alike, and the caller's stacks and the model
  // are as they were.
  const int32_t spine = segment({1, 1, 1}, {1, 1, 1});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t profile_curve = segment({0, 0, 0}, {0, 1, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const int32_t kind : {1, 6}) {
    Pile profile(8), reference(12), context(8);
    profile.profile(kind, kind == 6 ? m.id(profile_curve) : 0, kind == 6 ? m.id(identity_axis()) : 0);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(guide), kind == 1 ? 2 : 4);
    reference.ref(m.id(plane), 15);
    const double tolerance = 0.25;
    context.push(&tolerance);
    const int32_t surfaces = elements_of_type(5), curves = elements_of_type(3), mode = 2, stacks = live(0);
    int32_t result = 0, flag = -1, secondary = -1, st = 0;
    EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &context.handle, &mode, &result, &flag, &secondary,
                     &st),
              1);
    EXPECT_EQ(st, 4101) << kind;
    EXPECT_EQ(gm::get(gm::kIntFirst), m.id(spine));
    EXPECT_EQ(result, 0) << "no result stack";
    EXPECT_EQ(elements_of_type(5), surfaces);
    EXPECT_EQ(elements_of_type(3), curves);
    int32_t length = 0, count = 0;
    infpil(&context.handle, &length, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(live(0), stacks);
  }
}

}  // namespace
