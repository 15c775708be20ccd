// The kernel's entries on fuzzed numbers: the input is read as a short
// program of calls (tessellation through gcwtrr, gcwtrs and gcwtri, mass
// properties through gsdifv, the hidden-line motor, the sweep-surface set-up
// s2mini and gsscc2, solid generation gcwsvo, the ruled surface gcwsru, the
// meeting points gsoxm2, the moves trasol and traver, the shell yshell, the
// drafts ytedep and ytfrdr, the contour sweeps swepri, swecyl, swerev and
// sweope, the solid sweeps ytswee and prxswe, the mesh structures yszbcv,
// yszetr and yszraf) on the fixture solids, each with tolerances, steps,
// counts, identifiers, view matrices and coordinates taken from the input.
// An input whose first byte is odd first damages the stored block of the
// polyhedral cube and the hidden-line host's table with bytes of the input;
// one whose first byte is 0xE0 to 0xEF instead generates a cylinder, damages
// words of its curved support's record with bytes of the input, and puts it
// in the place of the first fixture solid, as the element the hidden-line
// motor draws and as the surface a sweep is tangent to; one whose first
// byte is 0xF0 to 0xFF damages words of a curve the first fixture solid's
// faces keep for their edges.
// Every call must end, answer 0 or 1 with a status on failure, give back
// every table it took, and leave the model passing its integrity check.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovconstructions.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmeshstructure.h"
#include "kovsolidtree.h"
#include "kovsweepruled.h"
#include "kovsweepsurfaces.h"
#include "kovtessellation.h"
#include "kovtransforms.h"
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
  std::vector<double> damaged;  // the polyhedral cube's block, when damaged
  int32_t support = 0;          // the generated cylinder's support, when damaged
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
        default:
          s.volume = damaged.empty() ? kov::fx::polyhedral_cube(m)
                                     : m.tree(17, 0, {kov::fx::Son{m.element(253, 0, {kov::fx::Rec{2, damaged}})}});
          break;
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

// `silent`: the entry's contract fails some requests with the status left
// at 0 (the contour sweeps on a malformed limit). The status is taken by
// reference and read here, after the call: a copy made beside the call in
// one argument list could be taken before the call sets it (the order in
// which arguments are evaluated is the compiler's).
void check_answer(const char* what, int32_t result, const int32_t& status, bool silent = false) {
  if (result != 0 && result != 1) broken(what, result, status);
  if (result == 1 && status == 0 && !silent) {
    std::fprintf(stderr, "%s: ", what);
    broken("a failure without a status", result, status);
  }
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
  FuzzHost(std::vector<double> table, std::vector<Instance> in, int count) : PolyhedraHost({table}, in, count) {}
  double matrix[12] = {}, tolerance = 1e-6;
  bool own_view = false;
  int GetViewData(double* m, double* eye, int& central, double& tol) override {
    PolyhedraHost::GetViewData(m, eye, central, tol);
    if (own_view) std::memcpy(m, matrix, sizeof matrix);
    tol = tolerance;
    return 0;
  }
};

void hidden_lines(Reader& in, const std::vector<double>& damaged, int32_t element, int32_t support) {
  // The generated cylinder as a model element. The motor leaves out a face
  // its mesher gives up and draws the others, and then answers the status
  // it was left out with: a support record that does not hold together is
  // never answered as a whole view.
  if (element != 0) {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    const bool sound = adres1(&support, &two, &address, &length) == 0 &&
                       kov::curves::patchwork_holds(kov::shw::record(address), length);
    kov::test::ModelElementHost host(element);
    host.keep = false;
    host.StartComputation();
    const int s = host.LastStatus();
    if (!sound && s == 0) broken("a damaged support drawn as a whole view", s, host.headers);
    return;
  }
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
  FuzzHost host(damaged.empty() ? kov::test::unit_cube_table() : kov::test::polyline_table(damaged), instances,
                count > static_cast<int32_t>(instances.size()) ? static_cast<int32_t>(instances.size()) : count);
  if (in.byte() & 1) {
    host.own_view = true;
    for (double& v : host.matrix) v = in.real();
  }
  host.tolerance = in.real();
  host.keep = false;
  host.StartComputation();
  // A refused run draws nothing. A run that left out an instance it could
  // not read (a placement beyond the reals' range, a damaged table) answers
  // the status it was left out with: with several instances the others may
  // be drawn, never all of them.
  const int s = host.LastStatus();
  const int32_t asked = std::min<int32_t>(std::max<int32_t>(count, 0), static_cast<int32_t>(instances.size()));
  bool every = asked > 0;
  for (int32_t k = 0; k < asked; ++k)
    every = every && static_cast<std::size_t>(k) < host.drawn.size() && host.drawn[static_cast<std::size_t>(k)];
  if (s != 0 && asked <= 1 && host.headers != 0) broken("a refused run drew", s, host.headers);
  if (s != 0 && asked > 1 && every) broken("a status for a whole drawing", s, host.headers);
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
void sweep(Reader& in, kov::fx::Model& m, int32_t support) {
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
                  r3[3] = {m.id(support != 0 ? support : plane), support != 0 ? 6 : 15, 1};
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


// An identifier for a call: mostly one of the fixture solids or one of its
// faces, sometimes any word.
int32_t some_id(Reader& in, Solids& solids) {
  const uint8_t s = in.byte();
  const int k = solids.pick(in.byte());
  const auto& f = solids.faces[k];
  if (s < 96 && !f.empty()) return solids.m.id(f[in.byte() % f.size()]);
  if (s < 224) return solids.m.id(solids.volume[k]);
  return in.word();
}

// Twelve reals of a placement: the identity moved, or any numbers.
void placement(Reader& in, double* m) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const bool any = in.byte() & 1;
  for (int k = 0; k < 12; ++k) m[k] = any ? in.real() : identity[k] + (k >= 9 ? in.real() : 0.0);
}

void generate(Reader& in, Solids& solids) {
  const int32_t context = 0, element = some_id(in, solids), selector = in.count(), count = in.count();
  int32_t result = 0, status = 0;
  check_answer("gcwsvo", gcwsvo(&context, &element, &selector, &count, &result, &status), status);
}

void tessellate_faces(Reader& in, Solids& solids) {
  const uint8_t variant = in.byte() % 3;
  const int k = solids.pick(in.byte());
  const int32_t id = solids.m.id(solids.volume[k]), context = 0;
  const double sag = in.real(), step = in.real();
  const int32_t n = in.count();
  std::vector<int32_t> list(static_cast<std::size_t>(n > 0 && n < 8 ? n : 0) + 1, 0);
  for (int32_t& l : list) l = some_id(in, solids);
  const int32_t given = n > static_cast<int32_t>(list.size()) ? static_cast<int32_t>(list.size()) : n;
  Tables t;
  int32_t* w = t.w;
  int32_t status = 0;
  int32_t (*trs)(KOV_GCWTRS_ARGS) = variant == 0 ? gcwtrs : variant == 1 ? gcwtrs1 : gcwtrs2;
  const int32_t result = trs(&context, &id, &given, list.data(), &sag, &step, utili1, &w[0], &w[1], &w[2], utili2,
                             &w[3], &w[4], &w[5], reinterpret_cast<int32_t*>(utili3), &w[6], &w[7], &w[8],
                             reinterpret_cast<int32_t*>(utili4), &w[9], &w[10], &w[11], &status);
  check_answer("gcwtrs", result, status);
}

// Two lines of the input's ends, a ruled surface between them and their
// meeting points with the fixture solids.
void curves(Reader& in, Solids& solids) {
  kov::fx::Model& m = solids.m;
  int32_t lines[2];
  for (int32_t& l : lines) {
    const kov::fx::Vec3 p = {in.real(), in.real(), in.real()}, d = {in.real(), in.real(), in.real()};
    l = m.id(m.line(p, d, 0.0, 1.0));
  }
  const int32_t context = 0, senses[2] = {in.byte() % 3 - 1, in.byte() % 3 - 1};
  int32_t result = 0, status = 0;
  // On failure gcwsru answers what giufin answers: a true logical (-1).
  const int32_t ruled = gcwsru(&context, lines, senses, &result, &status);
  check_answer("gcwsru", ruled == kov::kTrue ? 1 : ruled, status);
  const int32_t other = in.byte() & 1 ? lines[1] : some_id(in, solids);
  int32_t count = 0, stack = 0;
  status = 0;
  check_answer("gsoxm2", gsoxm2(&context, &lines[0], &other, &count, &stack, &status), status);
  if (stack != 0) gusend(&stack, &status);
}

void move(Reader& in, Solids& solids) {
  double matrix[12];
  placement(in, matrix);
  int32_t status = 0;
  if (in.byte() & 1) {
    int32_t solid = solids.volume[solids.pick(5)];
    check_answer("trasol", trasol(&solid, matrix, &status), status);
    return;
  }
  const int32_t n = 1 + in.byte() % 3;
  int32_t elements[3], copies[3] = {};
  for (int32_t k = 0; k < n; ++k) {
    const int j = solids.pick(in.byte());
    elements[k] = solids.volume[j];
  }
  check_answer("traver", traver(&n, elements, matrix, copies, &status), status);
}

// A shell request on the exact cube: one group of faces at a thickness
// and mode of the input, some faces removed; or words of the input in a
// record of their own length.
void shell(Reader& in, Solids& solids) {
  const int k = solids.pick(1);
  const auto& faces = solids.faces[k];
  std::vector<int32_t> w;
  if (in.byte() & 1) {
    const int32_t removed = in.byte() % 3, p = std::max<int32_t>(1, (removed + 3) / 2);
    w.assign(2 * static_cast<std::size_t>(p + 1), 0);
    w[1] = 1, w[2] = p, w[3] = removed;
    for (int32_t r = 0; r < removed && !faces.empty(); ++r) w[4 + r] = solids.m.id(faces[in.byte() % faces.size()]);
    const int32_t n = static_cast<int32_t>(in.byte() % 7);
    w.push_back(n + 4), w.push_back(n), w.push_back(in.byte() % 4), w.push_back(in.byte() % 5);
    for (int e = 0; e < 2; ++e) {
      const double v = in.real();
      int32_t half[2];
      std::memcpy(half, &v, sizeof v);
      w.push_back(half[0]), w.push_back(half[1]);
    }
    for (int32_t f = 0; f < n && !faces.empty(); ++f)
      w.push_back(solids.m.id(faces[in.byte() % faces.size()])), w.push_back(f + 1);
    if (w.size() % 2) w.push_back(0);
  } else {
    w.assign(2 * (1 + static_cast<std::size_t>(in.byte() % 12)), 0);
    for (std::size_t i = 1; i < w.size(); ++i) w[i] = in.byte() & 1 ? in.count() : in.word();
  }
  w[0] = static_cast<int32_t>(w.size() / 2);
  const int32_t solid = solids.m.id(solids.volume[k]), commit = in.byte() % 2, edge_option = 0, pass = -1;
  int32_t tables[15] = {}, result[5] = {0, 0, 0, 0, 2}, status = 0;
  check_answer("yshell", yshell(w.data(), &solid, &commit, &edge_option, &pass, tables, data, result, &status),
               status);
  if (result[0] != 0) detes(&result[0]);
}

// A plain draft of faces of the exact cube and the faces a draft reaches.
void draft(Reader& in, Solids& solids) {
  const int k = solids.pick(1);
  const auto& faces = solids.faces[k];
  const int32_t n = 1 + in.byte() % 3;
  std::vector<double> def(4, 0.0);
  const int32_t kind = in.byte() % 3;
  std::memcpy(def.data(), &kind, 4);
  def[3] = n;
  std::vector<int32_t> named;
  for (int32_t r = 0; r < n; ++r) {
    const int32_t face = faces.empty() ? 0 : solids.m.id(faces[in.byte() % faces.size()]);
    named.push_back(face);
    for (double v : {in.real(), in.real(), in.real(), in.real(), 0.0, 0.0, static_cast<double>(face),
                     static_cast<double>(in.count())})
      def.push_back(v);
  }
  int32_t solid = solids.m.id(solids.volume[k]), result = 0, status = 0;
  const int32_t parting = 0;
  check_answer("ytedep", ytedep(&solid, &parting, &kind, def.data() + 3, &result, &status), status);
  const int32_t option = 1 + in.byte() % 2, count = static_cast<int32_t>(named.size());
  const double block[6] = {in.real(), in.real(), in.real(), in.real(), 0.0, 0.0};
  int32_t descriptor[5] = {0, 0, 0, 0, 2};
  status = 0;
  const int32_t cube = solids.m.id(solids.volume[k]);
  check_answer("ytfrdr", ytfrdr(&option, &cube, block, &count, named.data(), data, descriptor, &status), status);
  if (descriptor[0] != 0) detes(&descriptor[0]);
}

// The unit square of the plane z = 0 as four lines.
std::vector<int32_t> square(kov::fx::Model& m) {
  const kov::fx::Vec3 c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<int32_t> out;
  for (int k = 0; k < 4; ++k) {
    const auto &p = c[k], &q = c[(k + 1) % 4];
    out.push_back(m.id(m.line(p, {q[0] - p[0], q[1] - p[1], 0.0}, 0.0, 1.0)));
  }
  return out;
}

// The contour sweeps on the square, a circle and the fixture solids.
void contour_sweep(Reader& in, Solids& solids) {
  kov::fx::Model& m = solids.m;
  std::vector<int32_t> sq = square(m);
  int32_t plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  // Counts of at most the square's one domain of four lines and of the
  // one-entry lists: the caller's arrays hold what its counts name.
  const int32_t ndom = static_cast<int32_t>(in.byte() % 3) - 1, per = static_cast<int32_t>(in.byte() % 6) - 1;
  const int32_t code1 = in.byte() % 4, code2 = in.byte() % 4, none = 0, oper = in.byte() % 4;
  const int32_t iprop = in.byte() % 3, n1 = in.byte() % 2;
  const int32_t list[2] = {some_id(in, solids), 0};
  const double o1 = in.real(), o2 = in.real();
  int32_t result[5] = {0, 0, 0, 0, 2}, status = 0;
  const uint8_t which = in.byte() % 4;
  if (which == 0) {
    const double dir[3] = {in.real(), in.real(), in.real()};
    check_answer("swepri", swepri(dir, sq.data(), &ndom, &per, &plane, &code1, &o1, &iprop, &n1, list, &code2, &o2,
                                  &none, &none, list, &oper, &none, list, data, result, &status),
                 status, true);
  } else if (which == 1) {
    const double centre[3] = {in.real(), in.real(), in.real()}, axis[3] = {in.real(), in.real(), in.real()};
    const double radius = in.real();
    check_answer("swecyl", swecyl(centre, axis, &radius, &code1, &o1, &iprop, &n1, list, &code2, &o2, &none, &none,
                                  list, &oper, &none, list, data, result, &status),
                 status, true);
  } else if (which == 2) {
    const double pt0[3] = {in.real(), 0.0, 0.0}, dir[3] = {0.0, in.real(), in.real()};
    check_answer("swerev", swerev(pt0, dir, sq.data(), &ndom, &per, &plane, &code1, &o1, &iprop, &n1, list, &code2,
                                  &o2, &none, &none, list, &oper, &none, list, data, result, &status),
                 status, true);
  } else {
    const int32_t code = in.count(), n = 1 + in.byte() % 3, w4 = 41, w5 = 51;
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < n; ++k) ids.push_back(some_id(in, solids));
    ids.push_back(0);
    check_answer("sweope", sweope(&code, &n, ids.data(), &w4, &w5, data, result, &status), status);
  }
  if (result[0] != 0 && result[0] != 9) detes(&result[0]);
}

// The square of the plane x = 0 swept along one or two lines, through the
// main routine and through a sweep node of the generator.
void solid_sweep(Reader& in, Solids& solids) {
  kov::fx::Model& m = solids.m;
  const int32_t ground = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  double frame[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};
  if (in.byte() & 1)
    for (double& f : frame) f = in.real();
  const int32_t axes = m.element(8, 0, {{2, std::vector<double>(frame, frame + 12)}});
  const kov::fx::Vec3 p[4] = {{0, 0, 0}, {0, -1, 0}, {0, -1, 1}, {0, 0, 1}};
  std::vector<int32_t> prof_elements, cent_elements;
  for (int k = 0; k < 4; ++k) {
    const auto &a = p[k], &b = p[(k + 1) % 4];
    prof_elements.push_back(m.line(a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, 0.0, 1.0));
  }
  const double l1 = in.real(), turn = in.real();
  cent_elements.push_back(m.line({0, 0, 0}, {1, 0, 0}, 0.0, l1));
  if (in.byte() & 1) cent_elements.push_back(m.line({l1, 0, 0}, {turn, 1, 0}, 0.0, 2.0));
  std::vector<int32_t> prof, cent;
  for (int32_t e : prof_elements) prof.push_back(m.id(e));
  for (int32_t e : cent_elements) cent.push_back(m.id(e));
  double placed[12];
  placement(in, placed);
  const int32_t descriptor[4] = {101, 4, 0, 1}, mclass = in.byte() % 3;
  int32_t result = 0, status = 0;
  if (in.byte() & 1) {
    std::array<int32_t, 20> rec{};
    rec[0] = m.id(ground), rec[1] = m.id(axes), rec[8] = in.byte() % 2;
    const int32_t np = 4, nc = static_cast<int32_t>(cent.size()), pair[3] = {0, 1, 1}, variant = in.byte() % 3;
    check_answer("ytswee", ytswee(&np, prof.data(), &nc, cent.data(), rec.data(), &variant, pair, placed, &mclass,
                                  descriptor, &result, &status),
                 status);
    return;
  }
  std::vector<double> r(8, 0.0);
  kov::store<int32_t>(r.data(), 8u * 2, in.byte() % 2);
  const int16_t counts[4] = {0, 0, 0, static_cast<int16_t>(cent.size())};
  for (int k = 0; k < 4; ++k) kov::store<int16_t>(r.data(), 8u * 3 + 2u * k, counts[k]);
  kov::store<int16_t>(r.data(), 8u * 5, 1);
  kov::store<int16_t>(r.data(), 8u * 5 + 2u, 4);
  const int32_t node = m.element(255, 24, {{14, r}, {34, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  std::vector<int32_t> sons{ground, axes};
  sons.insert(sons.end(), cent_elements.begin(), cent_elements.end());
  sons.insert(sons.end(), prof_elements.begin(), prof_elements.end());
  for (int32_t c : sons) {
    const int32_t one = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&node, &one, &code, &c, &first, &count, &st);
  }
  const int32_t id = m.id(node);
  check_answer("prxswe", prxswe(&id, descriptor, placed, &mclass, &result, &status), status);
}

// The mesh structure of a face or a surface, split into triangles and
// refined, each structure given back.
void mesh_structure(Reader& in, Solids& solids) {
  int32_t st = 0;
  const bool opened = yszyui(&st) == 0;
  const int32_t element = some_id(in, solids), row2 = in.count(), normals = in.byte() % 2;
  const double v1 = in.real(), v2 = in.real(), v3 = in.real(), v4 = in.real();
  int32_t structure = 0, status = 0;
  const int32_t made = yszbcv(&element, &row2, &v1, &v2, &v3, &v4, &normals, &structure, &status);
  check_answer("yszbcv", made, status);
  if (made == 0 && structure != 0) {
    int32_t copy = 0, refined = 0;
    status = 0;
    check_answer("yszetr", yszetr(&structure, &copy, &status), status);
    const double size = in.real();
    status = 0;
    check_answer("yszraf", yszraf(&element, &size, copy != 0 ? &copy : &structure, &refined, &status), status);
    for (int32_t* s : {&refined, &copy, &structure})
      if (*s != 0) yszend(s, &st);
  }
  if (opened) yszyuf(&st);
}
}  // namespace

// Words of a stored record of `length` words damaged with bytes of the
// input: words made any 8 bytes, or 16-bit fields (counts and lengths) made
// any value, at places the input gives.
void damage_words(Reader& in, double* rec, int32_t length) {
  const uint8_t count = in.byte() % 9;
  for (uint8_t k = 0; k < count; ++k) {
    const int32_t word = static_cast<int32_t>((static_cast<uint32_t>(in.byte()) << 8 | in.byte()) % length) + 1;
    const uint8_t field = in.byte() % 5;
    if (field == 0) {
      rec[word - 1] = in.real();
    } else {
      const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(in.byte()) << 8 | in.byte());
      kov::store<int16_t>(rec, 8u * static_cast<std::size_t>(word - 1) + 2u * (field - 1), v);
    }
  }
}

// The cylinder of radius 1 and height 2 made by the solid generation from
// its node, its curved support's record damaged with bytes of the input:
// words made any 8 bytes, or 16-bit fields (counts and lengths) made any
// value, at places the input gives. The solid in slot 0, its support kept.
void damaged_cylinder(Reader& in, Solids& solids) {
  kov::fx::Model& m = solids.m;
  std::vector<double> w(12, 0.0);
  kov::store<int32_t>(w.data(), 24, 1);
  w[4] = 1.0, w[11] = 2.0;
  const int32_t node = m.element(255, 7, {{14, w}}), option = -1;
  int32_t solid = 0, status = 0;
  if (sogenr(&node, prxcre, &option, &solid, &status) != 0 || solid == 0) broken("the cylinder is not generated", status);
  const int32_t parts = -1;
  int32_t block = 0, end = 0, previous = 0, n = 0;
  if (sofrsa(&solid, &parts, &previous, &block, &end, &status) != 0) broken("the cylinder has no faces", status);
  lectp0(&block, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) lectp1(&block, &n, faces.data());
  for (int32_t f : faces) {
    int32_t s = 0, kind = 0;
    if (recfon(&f, &s, &kind) == 0 && kind == 5) solids.support = s;
  }
  if (solids.support == 0) broken("the cylinder has no curved support");
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (adres1(&solids.support, &two, &address, &length) != 0 || length < 1) broken("the support has no record");
  damage_words(in, kov::shw::record(address), length);
  solids.volume[0] = solid;
  solids.faces[0] = faces;
}

// The mesher's fixture cylinder (the first fixture solid), one of the
// curves its faces keep for their edges in their supports' parameters
// damaged with bytes of the input as above.
void damaged_face_curve(Reader& in, Solids& solids) {
  solids.pick(0);
  std::vector<int32_t> curves;
  for (const auto& [n, e] : kov::cdb::table())
    if ((e.type == 232 ? e.subtype : e.type) == 249) curves.push_back(n);
  if (curves.empty()) broken("the fixture cylinder keeps no curve of its edges");
  int32_t curve = curves[in.byte() % curves.size()];
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (adres1(&curve, &two, &address, &length) != 0 || length < 1) broken("the curve has no record");
  damage_words(in, kov::shw::record(address), length);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data_in, std::size_t size) {
  static const int32_t started = inikovlx();
  (void)started;
  Reader in{data_in, size};
  kov::fx::Model m;
  m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  ysyinc();
  Solids solids{m, {}, {}, {}, 0};
  // Damaged stored data: bytes of the cube's block replaced by the input's,
  // at places the input gives (the block's table for the hidden-line host
  // too), or the whole block zeroed; or words of a generated cylinder's
  // support record.
  const uint8_t first = in.byte();
  if ((first & 0xF0) == 0xE0) {
    damaged_cylinder(in, solids);
  } else if ((first & 0xF0) == 0xF0) {
    damaged_face_curve(in, solids);
  } else if (first & 1) {
    solids.damaged = kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces());
    auto* b = reinterpret_cast<unsigned char*>(solids.damaged.data());
    const std::size_t n = solids.damaged.size() * sizeof(double);
    const uint8_t bytes = in.byte() % 9;
    if (bytes == 0) std::memset(b, 0, n);
    for (uint8_t k = 0; k < bytes; ++k) {
      const std::size_t at = (static_cast<std::size_t>(in.byte()) << 8 | in.byte()) % n;
      b[at] = in.byte();
    }
  }
  // The solids are built before the first count, so that the count
  // compares the calls alone.
  for (int k = 0; k < 6; ++k) solids.pick(static_cast<uint8_t>(k));
  int32_t tables = kov::test::pool_blocks(1);
  const int32_t stacks = kov::test::pool_blocks(0);
  // The fixture solids together may already fail the integrity check (an
  // edge whose curve the check cannot read): a call must add no problem.
  const std::vector<std::string> known = kov::fx::verify();
  for (int calls = 0; calls < 6 && !in.done(); ++calls) {
    const uint8_t op = in.byte() % 15;
    // The fixture refuses to build geometry of numbers that are no line
    // (a direction of no length, ends that are no numbers): such a call is
    // not made.
    try {
    switch (op) {
      case 0: tessellate(in, solids, true); break;
      case 1: tessellate(in, solids, false); break;
      case 2: mass(in, solids); break;
      case 3: hidden_lines(in, solids.damaged, solids.support != 0 ? solids.volume[0] : 0, solids.support); break;
      case 4: sweep(in, m, solids.support); break;
      case 5: generate(in, solids); break;
      case 6: tessellate_faces(in, solids); break;
      case 7: curves(in, solids); break;
      case 8: move(in, solids); break;
      case 9: shell(in, solids); break;
      case 10: draft(in, solids); break;
      case 11: contour_sweep(in, solids); break;
      case 12: solid_sweep(in, solids); break;
      default: mesh_structure(in, solids); break;
    }
    } catch (const std::runtime_error&) {
      tables = kov::test::pool_blocks(1);
      continue;
    }
    // The sweep's analyses keep a kind cache per curve they read, the mass
    // properties a record 13 of the element (model storage), the
    // hidden-line motor the structures of a model element it meshed, and
    // every road that makes elements keeps their records.
    if (op == 2 || op == 4 || op == 5 || op == 7 || op == 8 || (op >= 9 && op <= 12) ||
        (op == 3 && solids.support != 0))
      tables = kov::test::pool_blocks(1);
    // The structure builder keeps its face work tables from one face to the
    // next: the first face it builds in the process makes them.
    static bool face_work_made = false;
    if (op >= 13 && !face_work_made && kov::test::pool_blocks(1) > tables) {
      face_work_made = true;
      tables = kov::test::pool_blocks(1);
    }
    // The call is named by its number in the program's switch.
    if (kov::test::pool_blocks(1) != tables) broken("a work table kept by call", op, kov::test::pool_blocks(1) - tables);
    if (kov::test::pool_blocks(0) != stacks) broken("a stack kept by call", op, kov::test::pool_blocks(0) - stacks);
    const std::vector<std::string> problems = kov::fx::verify();
    if (problems.size() > known.size()) {
      std::fprintf(stderr, "%s\n", problems.back().c_str());
      broken("the model fails its check");
    }
  }
  ysyt03();
  return 0;
}
