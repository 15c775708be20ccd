// A chain of curves laid on a skin through gscpc3: the refusals of its
// options, the composite curve made of the listed curves, the candidate
// that the topology library answers (scripted) kept when it lies within the
// tolerance, its pieces reused as the input curves or handed back new, and
// the single-curve mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_composites.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"
#include "toposcript.h"

using kov::fx::Model;
using kov::fx::Vec3;
using kov::fx::verify;

namespace {

// Accepted range of the chain tolerance, handed to the model as tolerances 1 and 3. Both ends
// belong to the range: the option test sees a call with exactly 1e-6 or 0.5 get past the check,
// and one with 1.0 refused.
constexpr double kLow = 1e-6, kHigh = 0.5;

// Model with a skin and known tolerances, plus builders for the lines, stacks and composites the
// tests feed to the routines. The topology script and the temporary flag live outside the model,
// so they are reset here; otherwise what one test or table row left behind would steer the next.
struct ChainModel : Model {
  // toler 1 and 3 bound the tolerance; toler 2 is the position tolerance.
  ChainModel() {
    tolerance_set({kLow, 1e-9, kHigh, 1e-12, 1e-6});
    kov::topo::clear_script();
    kov::shw::clear_temporary_flag();
  }
  ~ChainModel() { kov::topo::clear_script(); }

  // Initialised before the constructor body runs, so the skin element exists before the tolerances
  // are set. It is a bare element of type 13, which is enough for calls whose topology answer is
  // scripted.
  int32_t skin = element(13);

  // The open polyline through the points as line wires, start to end.
  std::vector<int32_t> lines(const std::vector<Vec3>& p) {
    std::vector<int32_t> out;
    // n points give n - 1 lines. Writing the bound as k + 1 < size keeps an empty list from
    // wrapping around the unsigned size; zero points or one point give no line.
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
      Vec3 d = {p[k + 1][0] - p[k][0], p[k + 1][1] - p[k][1], p[k + 1][2] - p[k][2]};
      const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // With a unit direction the line's parameter is its length, so the limits are 0 and len:
      // from (0,0,0) to (0.5,0,0) the direction is (1,0,0) and the limits 0 and 0.5. Two equal
      // neighbouring points would divide by zero, so callers must pass distinct ones.
      for (double& c : d) c /= len;
      out.push_back(line(p[k], d, 0.0, len));
    }
    return out;
  }

  // A stack of the curves' entities, in order.
  int32_t stack_of(const std::vector<int32_t>& curves) {
    const int32_t four = 4;
    int32_t handle = 0, st = 0, position = 0;
    gusini(&four, &handle, &st);
    for (int32_t c : curves) {
      // The builders work with element numbers, but a stack handed to gscpc3 holds entities, hence
      // the conversion. Callers must not pass entities here.
      const int32_t e = id(c);
      guspus(&handle, &e, &position, &st);
    }
    return handle;
  }

  // The entity of one composite curve made of the curves (one chain).
  int32_t composite(const std::vector<int32_t>& curves) {
    const int32_t n = static_cast<int32_t>(curves.size()), no = 0;
    // One slot per curve is enough for the starts too, since there cannot be more chains than
    // curves.
    std::vector<int32_t> order(curves.size()), starts(curves.size());
    std::vector<unsigned char> senses(curves.size());
    int32_t work = 0, chains = 0, st = 0, made = 0;
    // triccv sorts the curves into chains and gives their order, senses and starts, which creccv
    // then takes, along with the same work handle, to make the composite. The chain count must be
    // 1 because made has room for one result. EXPECT is used since the ASSERT macros cannot leave
    // a function that returns a value.
    EXPECT_EQ(triccv(&n, curves.data(), &work, &no, &no, order.data(), senses.data(), &chains, starts.data(), &st), 0);
    EXPECT_EQ(chains, 1);
    EXPECT_EQ(creccv(&n, order.data(), senses.data(), &chains, starts.data(), &no, &work, &made, &st), 0);
    return id(made);
  }

  // The topology library answers these candidates, changed or not.
  void candidates(const std::vector<int32_t>& entities, int32_t changed = 1) {
    const int32_t four = 4;
    int32_t handle = 0, st = 0, position = 0;
    gusini(&four, &handle, &st);
    for (int32_t e : entities) guspus(&handle, &e, &position, &st);
    // The scripted integers are the number of candidates, the handle of the stack holding them and
    // the changed mark; two candidates with the default give {2, handle, 1}. The entities must be
    // stacked in the order in which gscpc3 is to meet them. The script has to be set before the
    // call under test, as an unscripted call ends in status 3999.
    kov::topo::script("gsmpmb", {0, 0, {static_cast<int32_t>(entities.size()), handle, changed}, {}});
  }
};

// Three sides of the unit square, the fourth left open, so the chain has two distinct ends and
// gives exactly three lines.
const std::vector<Vec3> kSquareU = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::vector<int32_t> entries(int32_t stack) {
  int32_t length = 0, count = 0, st = 0;
  gusinf(&stack, &length, &count, &st);
  std::vector<int32_t> out;
  // Stack positions count from 1 to count inclusive. Reading by position leaves the entries in
  // place, so a stack can be listed and still be used afterwards.
  for (int32_t i = 1; i <= count; ++i) {
    int32_t e = 0;
    gusrea(&stack, &i, &e, &st);
    out.push_back(e);
  }
  return out;
}

bool exists(int32_t entity) {
  int32_t element = 0, st = 0;
  // The conditions must stay in this order: the entity has to resolve to an element, and the table
  // has to hold that element, before its defined mark is read through the pointer. An erased
  // entity fails one of them and counts as absent.
  return giucnz(&entity, &element, &st) == 0 && element != 0 && kov::cdb::find(element) != nullptr &&
         kov::cdb::find(element)->defined;
}

// The two ends of a curve entity.
std::vector<double> ends(int32_t entity) {
  int32_t element = 0, st = 0;
  giucnz(&entity, &element, &st);
  // Start point in words 0 to 2, end point in words 3 to 5; the split-side test below reads word 3
  // as the x of the first piece's end.
  std::vector<double> e(6, 0.0);
  EXPECT_EQ(tmnext(&element, e.data(), &st), 0);
  return e;
}

// The text slot has a fixed length and is filled up with blanks, so the length is given explicitly
// instead of looking for a terminating zero. Expected values must be padded likewise: four letters
// and 76 blanks make 80.
std::string text1() { return std::string(reinterpret_cast<const char*>(kov::gm::text(1)), kov::gm::kTextLength); }

TEST(CurveChains, OptionsAndListRefusedBeforeAnyWork) {
  // NaN compares false with both bounds, so a check written only as "below the first or above the
  // third" would let it through; this row holds the routine to refusing it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int32_t reuse;
    double tolerance;
    bool temporary;
    bool empty;
    int32_t status;
  };
  const Case cases[] = {
      {"reuse 2", 2, 1e-3, false, false, 500},
      {"reuse -1", -1, 1e-3, false, false, 500},
      {"NaN tolerance", 1, nan, false, false, 499},
      {"tolerance above the third", 1, kHigh * 2, false, false, 499},
      {"temporary flag", 1, 1e-3, true, false, 48},
      {"empty list", 1, 1e-3, false, true, 197},
      // The bounds themselves pass: the call reaches the unscripted
      // topology library.
      {"tolerance at the first", 1, kLow, false, false, 3999},
      {"tolerance at the third", 1, kHigh, false, false, 3999},
  };
  for (const Case& c : cases) {
    ChainModel m;
    const int32_t list = c.empty ? m.stack_of({}) : m.stack_of(m.lines(kSquareU));
    // Set only after the model is built, because the constructor clears the flag.
    if (c.temporary) kov::shw::set_temporary_flag();
    const int32_t ctx = 0, option = 1, skin = m.id(m.skin);
    // Starting values the routine would not leave by chance: kind must be brought to 0 even on a
    // refusal, while result still at -7 shows that no result stack was made.
    int32_t kind = -1, result = -7, status = -1;
    EXPECT_EQ(gscpc3(&ctx, &option, &list, &skin, &c.reuse, &c.tolerance, &kind, &result, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(kind, 0) << c.what;
    // Holds for the row that raised the flag as well: nothing in the test lowers it, so the
    // refused call itself has to.
    EXPECT_FALSE(kov::shw::temporary_flag()) << c.what;
    // The integers are the refused value followed by the lowest and highest allowed, 0 and 1; the
    // text names the option.
    if (c.status == 500) {
      EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), c.reuse);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), 0);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 2), 1);
      EXPECT_EQ(kov::gm::get(kov::gm::kTextCount), 1);
      EXPECT_EQ(kov::gm::get(kov::gm::kTextLenFirst), 4);
      EXPECT_EQ(text1(), "IOPT" + std::string(76, ' '));
    }
    // Reals 2 and 3 are the accepted bounds, 1e-6 and 0.5, the same for the NaN row and the row
    // above the range.
    if (c.status == 499) {
      EXPECT_EQ(kov::gm::get(kov::gm::kRealCount), 3);
      EXPECT_EQ(kov::gm::real(2), kLow);
      EXPECT_EQ(kov::gm::real(3), kHigh);
      EXPECT_EQ(text1(), "TOLP" + std::string(76, ' '));
    }
    if (c.status == 197) {
      // The list handle is the one parameter; no result stack was made.
      EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 1);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), list);
      EXPECT_EQ(result, -7);
    }
    if (c.status == 3999) {
      EXPECT_NE(result, -7) << "the result stack exists before the topology call";
    }
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

TEST(CurveChains, PiecesOfTheKeptCandidateReuseTheInputCurves) {
  // The geometry is the same in both rounds; only the reuse option differs, and with it whether
  // the caller gets the listed entities back or new ones.
  for (int32_t reuse : {1, 0}) {
    ChainModel m;
    const std::vector<int32_t> input = m.lines(kSquareU);
    const int32_t list = m.stack_of(input);
    // The candidate: the same three sides made again, joined.
    const int32_t candidate = m.composite(m.lines(kSquareU));
    // One candidate farther than the tolerance comes first and is erased.
    const int32_t far = m.composite(m.lines({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}));
    // The far composite lies at z = 1, a distance of 1 against a tolerance of 1e-3. Putting it
    // first shows that a failed candidate is passed over and the next one tried, rather than the
    // first answer being taken.
    m.candidates({far, candidate});
    const int32_t ctx = 0, option = 1, skin = m.id(m.skin);
    const double tolerance = 1e-3;
    int32_t kind = -1, result = 0, status = -1;
    ASSERT_EQ(gscpc3(&ctx, &option, &list, &skin, &reuse, &tolerance, &kind, &result, &status), 0) << reuse;
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(exists(far));
    EXPECT_FALSE(exists(candidate)) << "the kept candidate is erased at the end";
    const std::vector<int32_t> got = entries(result);
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      if (reuse == 1) {
        EXPECT_EQ(got[k], m.id(input[k])) << "list order";
      } else {
        EXPECT_NE(got[k], m.id(input[k]));
        EXPECT_TRUE(exists(got[k]));
        // New pieces have other entities, so they are matched by position: each must start and end
        // where the input of the same index does, which also fixes their order and sense.
        const std::vector<double> a = ends(got[k]), b = ends(m.id(input[k]));
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(a[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(c)], 1e-12);
      }
    }
    // Kind 1 means all pieces are input curves, 3 that all are new. The mixed value 2 appears in
    // the next test.
    EXPECT_EQ(kind, reuse == 1 ? 1 : 3);
    int32_t st = 0;
    gusend(&result, &st);
    EXPECT_TRUE(verify().empty());
  }
}

TEST(CurveChains, MorePiecesThanInputsGiveMixedKind) {
  ChainModel m;
  const int32_t list = m.stack_of(m.lines(kSquareU));
  // The first side split in two: four pieces, none compared with an input.
  m.candidates({m.composite(m.lines({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}))});
  const int32_t ctx = 0, option = 1, skin = m.id(m.skin), reuse = 1;
  const double tolerance = 1e-3;
  int32_t kind = -1, result = 0, status = -1;
  ASSERT_EQ(gscpc3(&ctx, &option, &list, &skin, &reuse, &tolerance, &kind, &result, &status), 0);
  EXPECT_EQ(kind, 2);
  const std::vector<int32_t> got = entries(result);
  ASSERT_EQ(got.size(), 4u);
  // The first piece ends at x = 0.5, not 1: the result follows the division of the candidate, not
  // that of the input list.
  EXPECT_NEAR(ends(got[0])[3], 0.5, 1e-12);
  EXPECT_TRUE(verify().empty());
}

TEST(CurveChains, ListedCurvesOfTwoChainsAreRefused) {
  ChainModel m;
  std::vector<int32_t> curves = m.lines(kSquareU);
  const std::vector<int32_t> apart = m.lines({{5, 5, 5}, {6, 5, 5}});
  // The extra line runs from (5,5,5) to (6,5,5) and touches none of the three sides, so the four
  // curves form two chains and cannot become one composite.
  curves.push_back(apart[0]);
  const int32_t list = m.stack_of(curves);
  const int32_t ctx = 0, option = 1, skin = m.id(m.skin), reuse = 1;
  const double tolerance = 1e-3;
  int32_t kind = -1, result = 0, status = -1;
  EXPECT_EQ(gscpc3(&ctx, &option, &list, &skin, &reuse, &tolerance, &kind, &result, &status), 1);
  EXPECT_EQ(status, 2034);
  EXPECT_EQ(entries(result).size(), 0u) << "the result stack stays with the caller, empty";
  // No topology answer is scripted here, and none is needed: the refusal comes while the listed
  // curves are being joined, before any candidate is asked for.
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
  EXPECT_TRUE(verify().empty());
}

TEST(CurveChains, SingleCurveModeAnswersTheCurveOrTheKeptCandidate) {
  struct Case {
    const char* what;
    int32_t changed;
    bool near;
    int32_t kind;
  };
  const Case cases[] = {
      {"nothing to change", 0, true, 4},
      {"a candidate on the curve", 1, true, 3},
      {"no candidate within the tolerance", 1, false, 0},
  };
  for (const Case& c : cases) {
    ChainModel m;
    const int32_t curve = m.composite(m.lines(kSquareU));
    // The far candidate is a single line at z = 2, well beyond the tolerance of 1e-3 used below.
    const int32_t candidate = m.composite(m.lines(c.near ? kSquareU : std::vector<Vec3>{{0, 0, 2}, {1, 0, 2}}));
    m.candidates({candidate}, c.changed);
    // With option 0 the third argument of gscpc3 is the entity of one curve, not a stack handle,
    // and result is an entity instead of a stack.
    const int32_t ctx = 0, option = 0, skin = m.id(m.skin), reuse = 1;
    const double tolerance = 1e-3;
    int32_t kind = -1, result = -7, status = -1;
    ASSERT_EQ(gscpc3(&ctx, &option, &curve, &skin, &reuse, &tolerance, &kind, &result, &status), 0) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    // Kind 4 hands back the input curve, 3 the candidate. With kind 0 the call still succeeds but
    // writes no result, so the starting -7 remains; callers must look at kind before using result.
    const int32_t expected = c.kind == 4 ? curve : c.kind == 3 ? candidate : -7;
    EXPECT_EQ(result, expected) << c.what;
    // Single mode erases neither the curve nor a kept candidate.
    EXPECT_TRUE(exists(curve));
    // Only the candidate that failed the tolerance is erased. In the unchanged row the candidate
    // is not used, yet it survives too.
    EXPECT_EQ(exists(candidate), c.kind != 0) << c.what;
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

// ------------------------------------------------- the routines gscpc3 uses

TEST(EntityNearness, PointsCurvesAndTheRefusalsOfTheirKindsAndTolerance) {
  ChainModel m;
  const int32_t a = m.point({0, 0, 0}), b = m.point({0.5, 0, 0});
  const int32_t ctx = 0, pa = m.id(a), pb = m.id(b);
  int32_t answer = -1, status = -1;
  // Two points at exactly the tolerance lie within it; nearer than their
  // distance they do not.
  double tolerance = 0.5;
  EXPECT_EQ(gsdiee(&ctx, &pa, &pb, &tolerance, &answer, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(answer, 1);
  tolerance = 0.49;
  EXPECT_EQ(gsdiee(&ctx, &pa, &pb, &tolerance, &answer, &status), 0);
  EXPECT_EQ(answer, 0);
  // A composite is compared as one temporary curve, which is erased.
  const std::vector<int32_t> sides = m.lines(kSquareU);
  const int32_t composite = m.composite(m.lines(kSquareU)), side = m.id(sides[1]);
  // Taken after all the curves of this comparison exist, so that any difference afterwards comes
  // from gsdiee alone.
  const std::size_t before = kov::cdb::table().size();
  tolerance = 1e-3;
  EXPECT_EQ(gsdiee(&ctx, &side, &composite, &tolerance, &answer, &status), 0);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(kov::cdb::table().size(), before) << "the temporary curve is erased";
  // The message block begins with the routine's name, blank-filled to eight characters, after a
  // successful call too.
  EXPECT_EQ(std::memcmp(kov::gm::bytes(), "GSDIEE  ", 8), 0);

  const int32_t sheet =
      m.id(m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})})));
  struct Case {
    const char* what;
    int32_t e1, e2;
    double tolerance;
    int32_t status;
    std::vector<int32_t> ints;
  };
  const std::vector<Case> refusals = {
      {"a surface against a curve", sheet, side, 1e-3, 4911, {2, 1}},
      {"a negative tolerance", pa, pb, -1e-3, 8119, {4}},
      {"a tolerance above twice the third", pa, pb, 2 * kHigh * 1.01, 8119, {4}},
      {"a skin", m.id(m.skin), pb, 1e-3, 27, {m.id(m.skin), 13, 0}},
  };
  for (const Case& c : refusals) {
    // Reset for every row, since the successful calls above wrote 0 or 1 and would hide an answer
    // written on a refusal.
    answer = -1;
    EXPECT_EQ(gsdiee(&ctx, &c.e1, &c.e2, &c.tolerance, &answer, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(answer, -1) << c.what << ": written on success only";
    ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), static_cast<int32_t>(c.ints.size())) << c.what;
    for (std::size_t k = 0; k < c.ints.size(); ++k)
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + static_cast<int>(k)), c.ints[k]) << c.what;
    // The limits are reported upper first: 1.0, then 0.
    if (c.status == 8119) {
      EXPECT_EQ(kov::gm::get(kov::gm::kRealCount), 2) << c.what;
      EXPECT_EQ(kov::gm::real(1), 2 * kHigh) << c.what;
      EXPECT_EQ(kov::gm::real(2), 0.0) << c.what;
    }
  }
  EXPECT_TRUE(verify().empty());
}

TEST(CompositePieces, EachPieceIsMadeAgainAndACurveOnASupportDrawnOnIt) {
  ChainModel m;
  const int32_t composite = m.composite(m.lines(kSquareU));
  int32_t element = 0, st = 0;
  giucnz(&composite, &element, &st);
  const int32_t chain = 122, links = 124;
  std::vector<int32_t> sons;
  // Each call takes the element last found and gives the one after it; cursor 0 asks for the
  // first, and a nonzero return ends the walk. The sons come out in chain order, so sons[1] is the
  // second side.
  for (int32_t cursor = 0, son = 0; lecchn(&chain, &element, &cursor, &son) == 0; cursor = son) sons.push_back(son);
  ASSERT_EQ(sons.size(), 3u);
  // The second piece carries a curve on a plane (on its chain 124, naming
  // the plane).
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<double> drawn = kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {1, 0}, {0, 1}}});
  const std::vector<double> range = kov::fx::range_record(1, 0.0, 1, 1.0);
  const int32_t sub = m.face_curve(plane, drawn, range);
  ASSERT_TRUE(kov::cdb::set_reference(sub, plane));
  // The curve on the plane needs its reference to the plane before it is hung on the piece: that
  // link is what tells which support to draw the new curve on.
  ASSERT_EQ(ajochn(&links, &sub, &sons[1]), 0);
  const std::size_t before = kov::cdb::table().size();
  const int32_t ctx = 0;
  int32_t count = -1, pieces[4] = {0, 0, 0, 0}, status = -1;
  EXPECT_EQ(gsctccf(&ctx, &composite, &count, pieces, &status), 0) << status;
  EXPECT_EQ(status, 0);
  // Fatal on a mismatch, because the loop below reads three entries and converts each to an
  // element.
  ASSERT_EQ(count, 3);
  for (int k = 0; k < 3; ++k) {
    const std::vector<double> a = ends(pieces[k]), b = ends(m.id(m.lines(kSquareU)[static_cast<std::size_t>(k)]));
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(a[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(c)], 1e-12) << k;
  }
  // The curve on the plane is drawn again from the sub's records.
  int32_t again = 0;
  // The original has the same type and support as its copy, so it is left out by number; whatever
  // else matches must have been made by the call.
  for (const auto& [number, e] : kov::cdb::table())
    if (number != sub && e.type == 249 && kov::cdb::find(number)->support == plane) again = number;
  ASSERT_NE(again, 0) << "a new curve on the plane";
  // Compared word for word without a tolerance: the new curve has to carry the same record, not
  // merely a nearby shape.
  EXPECT_EQ(std::vector<double>(m.record(again, 2), m.record(again, 2) + drawn.size()), drawn);
  EXPECT_GT(kov::cdb::table().size(), before);
  EXPECT_TRUE(verify().empty());
}

TEST(CompositePieces, APieceThatCannotBeDefinedFailsWithTheDefinitionsStatus) {
  struct Case {
    const char* what;
    int32_t kind;                 // the record of the second piece changed
    std::vector<double> words;    // its new content (empty: the record goes)
    // -1 marks a row whose error word is not compared.
    int32_t error;                // the error word after the call
  };
  const Case cases[] = {
      {"a line of no direction", 2, {0, 0, 0, 1, 0, 0}, 186},
      {"a line without its limits", 3, {}, -1},
  };
  for (const Case& c : cases) {
    ChainModel m;
    const int32_t composite = m.composite(m.lines(kSquareU));
    int32_t element = 0, st = 0;
    giucnz(&composite, &element, &st);
    const int32_t chain = 122, zero = 0;
    int32_t first = 0, second = 0;
    // Cursor 0 gives the first piece, and that piece as cursor gives the second, the one to be
    // damaged. The first stays intact so that the failure comes midway.
    lecchn(&chain, &element, &zero, &first);
    lecchn(&chain, &element, &first, &second);
    int32_t address = 0;
    if (c.words.empty()) {
      supdst(&second, &c.kind);
    } else {
      const int32_t length = static_cast<int32_t>(c.words.size()), flag = 1;
      ASSERT_EQ(moddes(&second, &c.kind, &length, c.words.data(), &flag, &address, &st), 0);
    }
    const int32_t ctx = 0;
    int32_t count = -1, pieces[4] = {0, 0, 0, 0}, status = -1;
    EXPECT_EQ(gsctccf(&ctx, &composite, &count, pieces, &status), 1) << c.what;
    EXPECT_EQ(status, 1997) << c.what;
    // After a failure count tells how many pieces were already made, so it is meaningful even
    // though the return is 1.
    EXPECT_EQ(count, 1) << c.what << ": the first piece was made";
    // The returned status is the general 1997; the cause reported by the definition, 186 for the
    // first row, is found in the error word.
    if (c.error >= 0) {
      EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), c.error) << c.what;
    }
    EXPECT_TRUE(verify().empty()) << c.what;
  }
  // Only a composite is broken into pieces.
  ChainModel m;
  const int32_t side = m.id(m.lines(kSquareU)[0]), ctx = 0;
  int32_t count = -1, pieces[1] = {0}, status = -1;
  EXPECT_EQ(gsctccf(&ctx, &side, &count, pieces, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST(CurveCoincidence, TwoCurvesCoincideOrTheirGapIsReported) {
  ChainModel m;
  // Two separate entities with the same geometry. They have to be distinct, since naming one
  // entity twice is refused further down with 1997 and error word 8.
  const int32_t a = m.id(m.lines(kSquareU)[0]), b = m.id(m.lines(kSquareU)[0]);
  const int32_t c = m.id(m.lines({{0, 0, 0.25}, {1, 0, 0.25}})[0]);
  const int32_t ctx = 0;
  int32_t answer = 0, status = -1;
  EXPECT_EQ(gscte2f(&ctx, &a, &b, &answer, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NE(answer, 0);
  // Curves that do not coincide are reported as a failure with status 2520, not as a success with
  // answer 0. The third line is the first side raised by 0.25, so the gap is 0.25 along its whole
  // length.
  EXPECT_EQ(gscte2f(&ctx, &a, &c, &answer, &status), 1);
  EXPECT_EQ(status, 2520);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 2);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), a);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), c);
  EXPECT_EQ(kov::gm::get(kov::gm::kRealCount), 1);
  EXPECT_NEAR(kov::gm::real(1), 0.25, 1e-12) << "the gap";
  EXPECT_EQ(gscte2f(&ctx, &a, &a, &answer, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 8);
  // A composite is refused here with 27, although gsdiee accepts one; it would have to be broken
  // into its pieces first.
  const int32_t composite = m.composite(m.lines(kSquareU));
  EXPECT_EQ(gscte2f(&ctx, &a, &composite, &answer, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
