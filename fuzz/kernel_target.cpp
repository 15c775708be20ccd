// The kernel's entries on fuzzed numbers: the input is read as a short
// program of calls (tessellation through gcwtrr and gcwtri, mass
// properties through gsdifv, the hidden-line motor, the sweep-surface set-up
// s2mini) on the fixture solids, each with tolerances, steps, counts,
// identifiers, view matrices and coordinates taken from the input. Every
// call must end, answer 0 or 1 with a status on failure, give back every
// table it took, and leave the model passing its integrity check.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "kovtessellation.h"
#include "poolcount.h"

// The kernel's traces are counted, not printed.
extern "C" KOV_EXPORT int32_t bftier(const int32_t*, const char*, int32_t) { return 0; }

namespace {

[[noreturn]] void broken(const char* what, int32_t a = 0, int32_t b = 0) {
  std::fprintf(stderr, "kernel fuzz: %s (%d, %d)\n", what, a, b);
  std::abort();
}

// The input, read from the front; an exhausted input reads zeros.
struct Reader {
  const uint8_t* p;
  std::size_t n;
  bool done() const { return n == 0; }
  uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t word() {
    uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w = w << 8 | byte();
    int32_t v;
    std::memcpy(&v, &w, sizeof v);
    return v;
  }
  // A count: mostly small, sometimes any word.
  int32_t count() {
    const uint8_t s = byte();
    return s < 200 ? static_cast<int32_t>(s % 8) - 2 : word();
  }
  // A real: one of the numbers that matter at the entries, or any bits.
  double real() {
    static const double kPicks[] = {std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    0.0,
                                    -0.0,
                                    -1.0,
                                    1e-300,
                                    std::numeric_limits<double>::denorm_min(),
                                    1e-12,
                                    1e-6,
                                    2e-6,
                                    1e-5,
                                    0.01,
                                    0.05,
                                    0.3,
                                    1.0,
                                    10.0,
                                    1e6,
                                    1e300};
    constexpr uint8_t kCount = sizeof kPicks / sizeof kPicks[0];
    const uint8_t s = byte();
    if (s < 4 * kCount) return kPicks[s % kCount];
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits = bits << 8 | byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

// The fixture solids a program may name, built on first use.
struct Solids {
  kov::fx::Model& m;
  int32_t volume[6] = {};
  std::vector<int32_t> faces[6];
  int32_t pick(uint8_t which) {
    const int k = which % 6;
    if (volume[k] == 0) {
      kov::fx::Solid s;
      switch (k) {
        case 0: s = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21); break;
        case 1: s = m.cube(), kov::fx::plane_parameter_curves(m, s); break;
        case 2: s.volume = kov::fx::uv_cube(m); break;
        case 3: s.volume = kov::fx::curve_box(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 2, 3); break;
        case 4: s.volume = kov::fx::curve_open_box(m, 1, 1, 1); break;
        default: s.volume = kov::fx::polyhedral_cube(m); break;
      }
      volume[k] = s.volume;
      int32_t n = 0;
      lectp0(&s.volume, &n);
      faces[k].assign(static_cast<std::size_t>(n > 0 ? n : 0), 0);
      if (n > 0) lectp1(&s.volume, &n, faces[k].data());
    }
    return k;
  }
};

// The caller's tables of one interface call, given back after it.
struct Tables {
  int32_t w[15] = {};
  ~Tables() {
    for (int k = 0; k < 15; k += 3)
      if (w[k]) detes(&w[k]);
  }
};

void check_answer(const char* what, int32_t result, int32_t status) {
  if (result != 0 && result != 1) broken(what, result, status);
  if (result == 1 && status == 0) broken("a failure without a status", result, status);
}

void tessellate(Reader& in, Solids& solids, bool with_list) {
  const uint8_t variant = in.byte() % 3;
  const int k = solids.pick(in.byte());
  kov::fx::Model& m = solids.m;
  const int32_t id = m.id(solids.volume[k]), context = 0;
  const double sag = in.real(), step = in.real();
  Tables t;
  int32_t* w = t.w;
  int32_t status = 0, result = 0;
  if (with_list) {
    const int32_t n = in.count();
    std::vector<int32_t> list(static_cast<std::size_t>(n > 0 && n < 8 ? n : 0) + 1, 0);
    for (int32_t& l : list) {
      const uint8_t s = in.byte();
      const auto& f = solids.faces[k];
      l = s < 128 && !f.empty() ? m.id(f[s % f.size()]) : s < 192 ? id : in.word();
    }
    // A count beyond the list is never passed: the list the caller gives
    // must hold the count's entries.
    const int32_t given = n > static_cast<int32_t>(list.size()) ? static_cast<int32_t>(list.size()) : n;
    int32_t (*trr)(KOV_GCWTRR_ARGS) = variant == 0 ? gcwtrr : variant == 1 ? gcwtrr1 : gcwtrr2;
    result = trr(&context, &id, &given, list.data(), &sag, &step, utili1, &w[0], &w[1], &w[2], utili2, &w[3], &w[4],
                 &w[5], reinterpret_cast<int32_t*>(utili3), &w[6], &w[7], &w[8], reinterpret_cast<int32_t*>(utili4),
                 &w[9], &w[10], &w[11], reinterpret_cast<int32_t*>(utili5), &w[12], &w[13], &w[14], &status);
  } else {
    int32_t (*tri)(KOV_GCWTRI_ARGS) = variant == 0 ? gcwtri : variant == 1 ? gcwtri1 : gcwtri2;
    result = tri(&context, &id, &sag, &step, utili1, &w[0], &w[1], &w[2], utili2, &w[3], &w[4], &w[5],
                 reinterpret_cast<int32_t*>(utili3), &w[6], &w[7], &w[8], &status);
  }
  check_answer("tessellation", result, status);
  const bool finite = std::isfinite(sag) && std::isfinite(step);
  // A sag or step of 0 is raised to the model's tolerance; below 0 or no
  // number is refused.
  if (result == 0 && !(finite && sag >= 0.0 && step >= 0.0)) broken("bad sag or step meshed");
}

void mass(Reader& in, Solids& solids) {
  const int k = solids.pick(in.byte());
  const int32_t id = solids.m.id(solids.volume[k]), context = 0;
  const double value = in.real();
  int32_t status = 0;
  const int32_t result = gsdifv(&context, &id, &value, &status);
  check_answer("gsdifv", result, status);
  if (k == 4 && result == 0) broken("an open volume given a volume");
}

// The cube seen along (1, 1, 1), with the view, tolerance, instance count
// and placements the input gives.
class FuzzHost : public kov::test::PolyhedraHost {
 public:
  FuzzHost(std::vector<Instance> in, int count) : PolyhedraHost({kov::test::unit_cube_table()}, in, count) {}
  double matrix[12] = {}, tolerance = 1e-6;
  bool own_view = false;
  int GetViewData(double* m, double* eye, int& central, double& tol) override {
    PolyhedraHost::GetViewData(m, eye, central, tol);
    if (own_view) std::memcpy(m, matrix, sizeof matrix);
    tol = tolerance;
    return 0;
  }
};

void hidden_lines(Reader& in) {
  std::vector<kov::test::PolyhedraHost::Instance> instances;
  const int32_t count = in.count();
  for (int32_t k = 0; k < (count > 0 && count < 4 ? count : 1); ++k) {
    kov::test::Vec shift = {0, 0, 0};
    if (in.byte() & 1)
      for (double& s : shift) s = in.real();
    instances.push_back({0, shift});
  }
  // A count beyond the instances the host holds is the host's fault, not
  // the engine's: the host is told of at most those it has.
  FuzzHost host(instances, count > static_cast<int32_t>(instances.size()) ? static_cast<int32_t>(instances.size())
                                                                          : count);
  if (in.byte() & 1) {
    host.own_view = true;
    for (double& v : host.matrix) v = in.real();
  }
  host.tolerance = in.real();
  host.keep = false;
  host.StartComputation();
  const int s = host.LastStatus();
  if (s != 0 && host.headers != 0) broken("a refused run drew", s, host.headers);
}

// A stack of `length`-byte items, ended with the call.
struct Pile {
  int32_t handle = 0;
  explicit Pile(int32_t length) {
    int32_t st = 0;
    if (gusini(&length, &handle, &st) != 0) broken("stack");
  }
  ~Pile() {
    int32_t st = 0;
    if (handle != 0) gusend(&handle, &st);
  }
  void push(const void* element) {
    int32_t position = 0, st = 0;
    guspus(&handle, element, &position, &st);
  }
};

// A sweep-surface request (piece kind, a spine, a guide of a role and a
// plane) with the surface tolerance and kind the input gives, then the
// set-up alone on request words the input gives.
void sweep(Reader& in, kov::fx::Model& m) {
  auto segment = [&](const kov::fx::Vec3& a, const kov::fx::Vec3& b) {
    return m.curve(kov::fx::curve_record({kov::fx::Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  const double length = in.byte() & 1 ? 0.0 : 10.0;  // a spine of no length
  const int32_t spine = segment({0, 0, 0}, {length, 0, 0}), guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t ctx = 0, mode = 2;
  {
    Pile profile(8), reference(12), context(8);
    const int32_t piece[2] = {static_cast<int32_t>(in.byte() % 10), 0};
    profile.push(piece);
    const int32_t r1[3] = {m.id(spine), 1, 1}, r2[3] = {m.id(guide), static_cast<int32_t>(in.byte() % 16), 1},
                  r3[3] = {m.id(plane), 15, 1};
    for (const int32_t* r : {r1, r2, r3}) reference.push(r);
    const double tolerance = in.real();
    context.push(&tolerance);
    int32_t result = 0, flag = 0, secondary = 0, status = 0;
    const int32_t answer =
        gsscc2(&ctx, &profile.handle, &reference.handle, &context.handle, &mode, &result, &flag, &secondary, &status);
    check_answer("gsscc2", answer, status);
    if (answer == 0 && !(std::isfinite(tolerance) && tolerance >= 0.0)) broken("a tolerance of no length taken");
    if (result != 0) gusend(&result, &status);
  }
  s2mraz();
  // The set-up on request words of the input, with empty piles.
  Pile profile(8), reference(12);
  int32_t request[7] = {in.word(), in.word(), 0, 0, 0, 0, 0};
  int32_t ncurves = 0, nlaws = 0, crvrecs[40] = {}, ranges[40] = {}, elements[40] = {}, laws[40] = {};
  int32_t descriptor[5] = {}, discontinuity = 0, status = 0;
  s2iraz();
  const int32_t kind = request[0], cls = request[1];
  const int32_t result = s2mini(&ctx, request, &reference.handle, &profile.handle, &ncurves, &nlaws, crvrecs, ranges,
                                elements, laws, descriptor, &discontinuity, &status);
  check_answer("s2mini", result, status);
  if (result == 0 && (kind < 1 || kind > 8 || cls < 1 || cls > 14)) broken("request words of no kind taken", kind, cls);
  s2mraz();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data_in, std::size_t size) {
  static const int32_t started = inikovlx();
  (void)started;
  Reader in{data_in, size};
  kov::fx::Model m;
  m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  ysyinc();
  Solids solids{m, {}, {}};
  // The solids are built before the first count, so that the count
  // compares the calls alone.
  for (int k = 0; k < 6; ++k) solids.pick(static_cast<uint8_t>(k));
  int32_t tables = kov::test::pool_blocks(1);
  const int32_t stacks = kov::test::pool_blocks(0);
  // The fixture solids together may already fail the integrity check (an
  // edge whose curve the check cannot read): a call must add no problem.
  const std::vector<std::string> known = kov::fx::verify();
  for (int calls = 0; calls < 6 && !in.done(); ++calls) {
    const uint8_t op = in.byte() % 5;
    switch (op) {
      case 0: tessellate(in, solids, true); break;
      case 1: tessellate(in, solids, false); break;
      case 2: mass(in, solids); break;
      case 3: hidden_lines(in); break;
      default: sweep(in, m); break;
    }
    // The sweep's analyses keep a kind cache per curve they read, and the
    // mass properties a record 13 of the element (model storage).
    if (op == 4 || op == 2) tables = kov::test::pool_blocks(1);
    if (kov::test::pool_blocks(1) != tables) broken("a work table kept", kov::test::pool_blocks(1), tables);
    if (kov::test::pool_blocks(0) != stacks) broken("a stack kept", kov::test::pool_blocks(0), stacks);
    const std::vector<std::string> problems = kov::fx::verify();
    if (problems.size() > known.size()) {
      std::fprintf(stderr, "%s\n", problems.back().c_str());
      broken("the model fails its check");
    }
  }
  ysyt03();
  return 0;
}
