// Tracing parametric curves, with box crossings and singular points.
#include <cstdio>
#include <cstring>

#include "numeric_fixture.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

namespace {

// x(t) with its first and second derivatives. The first 24 bytes are the
// context that option 524288 writes into: an unused word pair, the stop
// word (third 4-byte integer) and its pair, then the point.
struct Param {
  int32_t words[4] = {0, 0, 0, 0};
  // Room for 20 coordinates, the same limit as the local arrays in param_fn and trace.
  double point[20] = {};
  int n = 2;
  // Fills the point, first derivative and second derivative at one parameter; param_fn picks out
  // what was asked.
  void (*eval)(double, double*, double*, double*) = nullptr;
  double stop_beyond = 1e300;  // stop once x1 exceeds it
};
// The tracer writes the point by its position in the context, so a member added ahead of it would
// break the stop test.
static_assert(offsetof(Param, point) == 16);

// Answers for *m parameters at once. Bits 1, 2 and 4 of *set select the point, first and second
// derivatives, packed parameter by parameter: with set 3 and n = 2 the order is x1 x2 x1' x2',
// then the next parameter.
int32_t param_fn(const void* context, const int32_t* m, const double* t, const int32_t* set, double* out,
                 int32_t*) {
  const Param& p = *static_cast<const Param*>(context);
  double x[20], d1[20], d2[20];
  for (int k = 0; k < *m; ++k) {
    p.eval(t[k], x, d1, d2);
    // std::copy returns the end of what it wrote, so out moves on only past the parts that were
    // asked.
    if (*set & 1) out = std::copy(x, x + p.n, out);
    if (*set & 2) out = std::copy(d1, d1 + p.n, out);
    if (*set & 4) out = std::copy(d2, d2 + p.n, out);
  }
  return 0;
}

// The speed is 1 everywhere, so parameter differences equal arc lengths; the step checks rely on
// this.
void unit_circle(double t, double* x, double* d1, double* d2) {
  x[0] = std::cos(t), x[1] = std::sin(t);
  d1[0] = -x[1], d1[1] = x[0];
  d2[0] = -x[0], d2[1] = -x[1];
}

// A trace copied out of the library's tables, so it outlives the release of the result. After a
// refusal only rc and status are set.
struct Traced {
  int32_t rc, status;
  std::vector<double> params, points;
  // Index 0 holds box crossings, index 1 singular points.
  std::vector<std::vector<double>> events[2];  // (point number, event number, t, point)
};

// Runs one trace with param_fn, copies the recorded tables and releases the result. The record
// bits choose what is kept: 1 parameters, 2 points, 8 and up box crossings, 128 and up singular
// points. The box is n low bounds followed by n high bounds.
Traced trace(Param& p, double t0, double t1, int32_t options, double s0, int32_t record = 1 | 2 | 4,
             std::vector<double> box = {}, double singular = 0, double max_step = 0.5) {
  const int n = p.n;
  std::vector<double> bounds(2 * n), interval = {t0, t1};
  // Two groups of n: 1e-7 for each coordinate, then the largest step for each coordinate.
  for (int i = 0; i < n; ++i) bounds[i] = 1e-7, bounds[n + i] = max_step;
  if (box.empty()) box.assign(2 * n, 0.0);
  int32_t nn = n, result = 0, st = -1;
  Traced tr;
  std::vector<double> steps(n, s0);  // one step, or one per coordinate
  tr.rc = yncxem(&p, &nn, param_fn, interval.data(), box.data(), bounds.data(), &options, steps.data(), &record,
                 &singular, &result, &st);
  tr.status = st;
  // A refused trace leaves no result to read or release, so this must come before the table reads.
  if (tr.rc != 0) return tr;
  // Looks up one kind of record in the result, then copies all its items as raw bytes; per is the
  // number of values in an item and bytes the size of each.
  auto field = [&](int32_t kind, int per, int bytes) {
    int32_t table = 0, count = 0, first = 1;
    EXPECT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
    // The extra byte keeps the buffer from being empty when no item was recorded.
    std::vector<unsigned char> raw((size_t)count * per * bytes + 1);
    if (count > 0) {
      EXPECT_EQ(yutrea(&table, &first, &count, raw.data(), &st), 0);
    }
    return std::make_pair(count, raw);
  };
  if (record & 1) {
    auto [c, raw] = field(1, 1, 8);
    tr.params.resize(c);
    std::memcpy(tr.params.data(), raw.data(), 8 * (size_t)c);
  }
  if (record & 2) {
    auto [c, raw] = field(2, n, 8);
    tr.points.resize((size_t)c * n);
    std::memcpy(tr.points.data(), raw.data(), 8 * (size_t)c * n);
  }
  for (int fam = 0; fam < 2; ++fam) {
    // Each event family has three tables, at base, 2 * base and 4 * base: number pairs, parameters
    // and points. For box crossings these are 8, 16 and 32.
    const int32_t base = fam == 0 ? 8 : 128;
    // 7 * base covers the three bits of a family. The tests ask with the base bit alone, and the
    // equal counts below check that the other two tables come with it.
    if (!(record & (7 * base))) continue;
    auto [c, ids] = field(base, 2, 4);
    auto [c2, ts] = field(2 * base, 1, 8);
    auto [c3, xs] = field(4 * base, n, 8);
    EXPECT_EQ(c, c2);
    EXPECT_EQ(c, c3);
    for (int e = 0; e < c; ++e) {
      int32_t pair[2];
      double t, x[20];
      std::memcpy(pair, ids.data() + 8 * e, 8);
      std::memcpy(&t, ts.data() + 8 * e, 8);
      std::memcpy(x, xs.data() + 8 * (size_t)e * n, 8 * (size_t)n);
      std::vector<double> ev = {double(pair[0]), double(pair[1]), t};
      ev.insert(ev.end(), x, x + n);
      tr.events[fam].push_back(ev);
    }
  }
  // Release comes last, because the tables are read through the result; the live_tables checks
  // depend on it.
  EXPECT_EQ(yncend(&result, &st), 0);
  return tr;
}

TEST(ParametricTrace, UnitCircleForwardAndBackward) {
  const int before = live_tables();
  struct Mode {
    const char* what;
    int32_t options;
    // s0 changes meaning with the option: a length for 2, a parameter step for 1, a deviation for
    // 4, an angle for 8.
    double s0, t0, t1;
  } modes[] = {{"constant step", 2, 0.1, 0, 2 * kPi},
               {"constant step, backwards", 2, 0.1, 2 * kPi, 0},
               {"constant parameter step", 1, 0.05, 0, 2 * kPi},
               {"chord deviation", 4, 1e-4, 0, 2 * kPi},
               {"turning angle", 8, 50, 0, 2 * kPi}};
  for (const Mode& m : modes) {
    Param p;
    p.eval = unit_circle;
    Traced t = trace(p, m.t0, m.t1, m.options, m.s0);
    ASSERT_EQ(t.rc, 0) << m.what << " " << t.status;
    const size_t count = t.params.size();
    ASSERT_GT(count, 10u) << m.what;
    EXPECT_EQ(t.params.front(), m.t0);
    // Exact equality: the last step must land on the end of the interval, not merely near it.
    EXPECT_EQ(t.params.back(), m.t1) << m.what;
    double worst = 0, worst_t = 0, longest = 0;
    for (size_t i = 0; i < count; ++i) {
      const double x = t.points[2 * i], y = t.points[2 * i + 1];
      worst = std::max(worst, std::fabs(std::hypot(x, y) - 1));
      // The radius alone would accept a point anywhere on the circle; this ties each point to its
      // own parameter.
      worst_t = std::max(worst_t, std::hypot(x - std::cos(t.params[i]), y - std::sin(t.params[i])));
      if (i > 0) {
        const double dt = std::fabs(t.params[i] - t.params[i - 1]);
        longest = std::max(longest, dt);
        // The product is positive for both directions, as a backward trace has both factors
        // negative. Repeated parameters fail too.
        EXPECT_GT((t.params[i] - t.params[i - 1]) * (m.t1 - m.t0), 0) << m.what;  // in order
      }
    }
    std::printf("parametric circle, %s: %zu points, worst |r - 1| %.3g, worst |x - x(t)| %.3g, longest step %.3g\n",
                m.what, count, worst, worst_t, longest);
    EXPECT_LT(worst, 1e-15) << m.what;
    EXPECT_LT(worst_t, 1e-15) << m.what;
    if (m.options == 2) {
      // The longest step is compared because the last one may be cut short to reach t1. Here it is
      // 0.9 * 0.1 = 0.09, and the unit speed lets it be read off the parameters.
      EXPECT_NEAR(longest, 0.09, 1e-12) << m.what;  // 0.9 s0
    }
    if (m.options == 1) {
      EXPECT_NEAR(longest, 0.05, 1e-12) << m.what;
    }
  }
  EXPECT_EQ(live_tables(), before);
}

TEST(ParametricTrace, BoxCrossings) {
  Param p;
  p.eval = unit_circle;
  // Only the face x1 = -0.5 cuts the unit circle; the other three lie at distance 2. cos t = -0.5
  // gives t = 2 pi / 3 and 4 pi / 3.
  const std::vector<double> box = {-0.5, -2, 2, 2};
  Traced t = trace(p, 0, 2 * kPi, 2, 0.1, 2 | 8, box);
  ASSERT_EQ(t.rc, 0) << t.status;
  ASSERT_EQ(t.events[0].size(), 2u);
  for (int e = 0; e < 2; ++e) {
    const std::vector<double>& ev = t.events[0][e];
    EXPECT_EQ(ev[1], e + 1);  // event numbers
    EXPECT_EQ(ev[3], -0.5);   // exactly on the face
    EXPECT_NEAR(ev[2], e == 0 ? 2 * kPi / 3 : 4 * kPi / 3, 1e-10);
    // The other coordinate is sqrt(1 - 0.25), positive on the way out and negative on the way back
    // in.
    EXPECT_NEAR(ev[4], (e == 0 ? 1 : -1) * std::sqrt(0.75), 1e-10);
  }
  // Point numbers place the crossings along the recorded points, so the first must have the
  // smaller one.
  EXPECT_LT(t.events[0][0][0], t.events[0][1][0]);
  // With 1073741824 the first crossing ends the trace.
  Traced s = trace(p, 0, 2 * kPi, 2, 0.1, 2 | 8 | 1073741824, box);
  ASSERT_EQ(s.rc, 0) << s.status;
  ASSERT_EQ(s.events[0].size(), 1u);
  const size_t count = s.points.size() / 2;
  // The last recorded point still lies before the crossing angle.
  EXPECT_LT(std::atan2(s.points[2 * count - 1], s.points[2 * count - 2]), 2 * kPi / 3);
  // An inverted event box.
  Traced bad = trace(p, 0, 1, 2, 0.1, 2 | 8, {1, 0, 0, 1});
  EXPECT_EQ(bad.rc, 1);
  EXPECT_EQ(bad.status, kBadArgument);
}

TEST(ParametricTrace, SingularPoint) {
  Param p;
  p.eval = [](double t, double* x, double* d1, double* d2) {
    x[0] = t * t, x[1] = t * t * t;
    d1[0] = 2 * t, d1[1] = 3 * t * t;
    d2[0] = 2, d2[1] = 6 * t;
  };
  // The curve (t^2, t^3) has a cusp at t = 0, where both first derivatives vanish. The singular
  // bound 1e-6 is passed with option 262144, and record bit 128 keeps the event.
  Traced t = trace(p, -1, 1, 2 | 262144, 0.07, 2 | 128, {}, 1e-6);
  ASSERT_EQ(t.rc, 0) << t.status;
  ASSERT_EQ(t.events[1].size(), 1u);
  EXPECT_NEAR(t.events[1][0][2], 0, 1e-6);
  // x1 is t^2, so a parameter within 1e-6 of zero puts it within 1e-12.
  EXPECT_NEAR(t.events[1][0][3], 0, 1e-12);
}

TEST(ParametricTrace, CallerStopsTheTrace) {
  Param p;
  p.eval = [](double t, double* x, double* d1, double* d2) {
    x[0] = t, x[1] = 0, d1[0] = 1, d1[1] = 0, d2[0] = d2[1] = 0;
  };
  // The caller's function raises the stop word when it evaluates a point
  // with x1 above 0.5.
  struct Stopper {
    static int32_t fn(const void* c, const int32_t* m, const double* t, const int32_t* set, double* out,
                      int32_t* st) {
      // The context arrives as const but the Param behind it is not, so writing the stop word
      // through the cast is allowed.
      Param& p = *const_cast<Param*>(static_cast<const Param*>(c));
      if (t[0] > 0.5) p.words[2] = 1;
      return param_fn(c, m, t, set, out, st);
    }
  };
  int32_t n = 2, options = 2 | 524288, record = 1 | 2, result = 0, st = 0;
  double interval[2] = {0, 1}, box[4] = {0, 0, 0, 0}, bounds[4] = {1e-7, 1e-7, 0.5, 0.5}, s0 = 0.1, sing = 0;
  // Called directly because trace always passes param_fn. A single step value is enough for option
  // 2.
  ASSERT_EQ(yncxem(&p, &n, Stopper::fn, interval, box, bounds, &options, &s0, &record, &sing, &result, &st), 0);
  int32_t kind = 2, table = 0, count = 0, first = 1;
  ASSERT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
  std::vector<double> pts(2 * (size_t)count);
  yutrea(&table, &first, &count, pts.data(), &st);
  // Points are pairs, so the last x1 is at 2 * count - 2 and the one before it at 2 * count - 4.
  EXPECT_GT(pts[2 * count - 2], 0.5);
  EXPECT_LE(pts[2 * count - 4], 0.5);  // the first point beyond ends it
  // Option 524288 makes the tracer store its current point in the context, and the last one stored
  // is the last one recorded.
  EXPECT_EQ(p.point[0], pts[2 * count - 2]);  // the point went into the context
  yncend(&result, &st);
}

// Refused combinations of options and record bits, a curve without a direction, and event
// functions asked for more than they deliver. The table count at the end shows that none of them
// leaves a table behind.
TEST(ParametricTrace, Refusals) {
  const int before = live_tables();
  Param p;
  p.eval = unit_circle;
  struct Case {
    int32_t options, record, status;
  } cases[] = {{1 | 65536, 2, kTooLarge},  {8 | 65536, 2, kTooLarge},  {2, 2 | 1073741824, kTooLarge},
               {2 | 16, 2, kTooLarge},     {2, 65536, kTooLarge}};
  for (const Case& c : cases) {
    Traced t = trace(p, 0, 1, c.options, 0.1, c.record);
    EXPECT_EQ(t.rc, 1);
    EXPECT_EQ(t.status, c.status) << c.options << " " << c.record;
  }
  // A curve that never moves: no start direction, traced by the start and
  // by the tracer.
  Param still;
  still.eval = [](double, double* x, double* d1, double* d2) { x[0] = x[1] = d1[0] = d1[1] = d2[0] = d2[1] = 0; };
  // Cleared so that the entries looked for below can only come from this trace.
  kov::test::traces().clear();
  Traced t = trace(still, 0, 1, 2, 0.1);
  EXPECT_EQ(t.rc, 1);
  EXPECT_EQ(t.status, kNoPath);
  // Routine names are padded with blanks to eight characters.
  EXPECT_TRUE(kov::test::traced(kNoPath, "WNCXIN  ")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(kNoPath, "YNCXEM  ")) << kov::test::trace_dump();
  // Event functions answer only set 1 for one point.
  int32_t one = 1, three = 3, two = 2, st = 0;
  // The record holds the dimension, then the low corner (-1, -1) and the high corner (1, 1). At t
  // = 0 the circle is at (1, 0).
  double rec[5] = {2, -1, -1, 1, 1}, tt = 0, r = 0;
  EXPECT_EQ(wncxf1(&p, param_fn, rec, &one, &tt, &one, &r, &st), 0);
  EXPECT_DOUBLE_EQ(r, 0);  // (1, 0) lies on the face x = 1
  // Set 3 asks for the slope as well, which this function refuses; two points at once, below, get
  // a different status.
  EXPECT_EQ(wncxf1(&p, param_fn, rec, &one, &tt, &three, &r, &st), 1);
  EXPECT_EQ(st, kNotDeliverable);
  EXPECT_EQ(wncxf2(&p, param_fn, rec, &two, &tt, &one, &r, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(live_tables(), before);
}

}  // namespace

namespace {

// An event function g(t) = t^3 - 0.3 with its slope under set 3, or values
// alone (4715 to any other set); it counts the sets it was asked.
struct Cubic {
  // When false, set 3 is answered with 4715, which sends the solver to its secant steps.
  bool slopes = true;
  // Number of calls for each set, indexed by the set itself.
  int asked[8] = {};
};
int32_t cubic_event(const void* context, KovNumFunction, const double*, const int32_t* count, const double* t,
                    const int32_t* set, double* result, int32_t* status) {
  *status = 0;
  auto* c = static_cast<Cubic*>(const_cast<void*>(context));
  if (*count != 1) return *status = 4712, 1;
  // Counted before the answer is decided, so a refused request for slopes is counted too.
  ++c->asked[*set & 7];
  if (*set == 3 && c->slopes) {
    result[0] = *t * *t * *t - 0.3;
    result[1] = 3 * *t * *t;
    return 0;
  }
  if (*set != 1) return *status = 4715, 1;
  result[0] = *t * *t * *t - 0.3;
  return 0;
}

// The zero of an event function is found by Newton steps on its value and
// slope (set 3 asked first), or by secant steps when the function answers
// 4715 to that set, and is confirmed by a sign change around it; a bracket
// without a sign change is refused with 4712.
TEST(ParametricTrace, EventZerosAskValueAndSlopeFirstAndFallBackOnValues) {
  const double exact = std::cbrt(0.3);
  for (const bool slopes : {true, false}) {
    SCOPED_TRACE(slopes);
    Cubic c;
    c.slopes = slopes;
    // The bracket runs downwards, from g(1) = 0.7 to g(0) = -0.3, so the solver must not assume
    // that its ends are in rising order.
    const double bracket[2] = {1.0, 0.0}, values[2] = {0.7, -0.3};
    double zero = -1;
    int32_t status = -1;
    ASSERT_EQ(wncxne(&c, nullptr, nullptr, cubic_event, bracket, values, &zero, &status), 0) << status;
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(zero, exact, 1e-12);
    EXPECT_GE(c.asked[3], 1) << "the value and slope are asked first";
    if (slopes) {
      EXPECT_GE(c.asked[3], 2) << "Newton steps on the slope";
    } else {
      EXPECT_EQ(c.asked[3], 1) << "asked once, then values alone";
      EXPECT_GE(c.asked[1], 2);
    }
  }
  Cubic c;
  // The cubic itself does change sign on this interval, but the values handed in are both
  // positive, and the refusal follows from those.
  const double bracket[2] = {0.0, 1.0}, same[2] = {0.5, 0.7};
  double zero = 0;
  int32_t status = 0;
  EXPECT_EQ(wncxne(&c, nullptr, nullptr, cubic_event, bracket, same, &zero, &status), 1);
  EXPECT_EQ(status, 4712);
}

}  // namespace
