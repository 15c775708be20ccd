// The shell request and its driver: the request record read into the
// per-face table and the thickness table, the topology simplified, the
// offset topology and geometry built, the new volumes made, the border
// correspondence of a skin reported, the volume elements brought up to
// date, the journal checked and committed, and the volumes handed back.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace kov::feat::shell {

Settings& settings() {
  static Settings s;
  return s;
}
State& state() {
  static State s;
  return s;
}

bool append_int(int32_t* d, int32_t v, int32_t* status) {
  const int32_t n = d[wt::kCount] + 1;
  if (n > d[wt::kCapacity]) {
    const int32_t extra = 50;
    if (sorall(data, d, &n, &extra, status) != 0) return false;
  }
  set_int_at(data, d, n, v);
  d[wt::kCount] = n;
  return true;
}

}  // namespace kov::feat::shell

namespace {

constexpr const char* kTag = "YSHELL  ";
constexpr int32_t kBadRequest = 161, kNotListed = 89, kTooClose = 257, kAllRemoved = 262, kNoRecord = 100,
                  kRefusedCheck = 463, kNoRoom = 36;
constexpr int32_t kGrowth = 50;
// Element types the volume update and the final check tell apart.
constexpr int32_t kSkinType = 13, kFrontierType = 253, kBlockType = 254;

// The request record: 32-bit words grouped in 8-byte units.
struct Request {
  const int32_t* r;
  int32_t word(int32_t k) const { return r[k]; }
  // First word of unit u (1-based).
  int32_t unit_word(int32_t u, int32_t w) const { return r[2 * u - 2 + w]; }
  double real(int32_t u) const {
    double v;
    std::memcpy(&v, r + 2 * u - 2, sizeof v);
    return v;
  }
  int32_t removed() const { return r[3]; }
  int32_t groups() const { return r[1]; }
  int32_t first_group() const { return r[2] + 2; }
  int32_t mode() const { return r[2 * r[2] + 5]; }
  // The record's shape against its own length (word 0, in units): the
  // removed faces within units 3 to p + 1, every group (its four header
  // units and its faces) within the record, so the mode word lies in the
  // first group. Nothing beyond the length is read.
  bool fits() const {
    const int64_t units = r[0];
    if (units < 2) return false;
    const int64_t count = r[1], p = r[2], k = r[3];
    if (count < 1 || p < 1 || k < 0 || k > 2 * p - 2) return false;
    int64_t g = p + 2;
    for (int64_t n = 0; n < count; ++n) {
      if (g + 3 > units) return false;
      const int64_t length = r[2 * g - 2], faces = r[2 * g - 1];
      if (faces < 0 || length < faces + 4 || g + length - 1 > units) return false;
      g += length;
    }
    return true;
  }
  // The layer values the request reads (the first unless the kind is 2,
  // the second unless it is 1): 161 for one that is not a finite number,
  // 257 for a wall thinner than TOL1 that is not exactly 0 (no offset); 0
  // when every value can be used.
  int32_t bad_value(double tol1) const {
    int32_t g = first_group();
    for (int32_t n = 1; n <= groups(); ++n, g += unit_word(g, 0)) {
      const int32_t kind = unit_word(g + 1, 0);
      for (int32_t v = 0; v < 2; ++v) {
        if (kind == (v == 0 ? 2 : 1)) continue;
        const double x = real(g + 2 + v);
        if (!std::isfinite(x)) return kBadRequest;
        if (x != 0.0 && std::fabs(x) <= tol1) return kTooClose;
      }
    }
    return 0;
  }
};

// The work tables of one run.
struct Run {
  OwnTable removed{wt::kIntegers}, thickness{wt::kItems}, faces{wt::kIntegers}, temporaries{wt::kIntegers},
      scratch{wt::kIntegers};
  int32_t reports[5][5] = {};
  Run() {
    for (auto& d : reports) d[wt::kKind] = wt::kIntegers;
  }
  ~Run() {
    for (auto& d : reports) reset_table(d, wt::kIntegers);
  }
};

bool append_real(int32_t* d, double v, int32_t* status) {
  const int32_t n = d[wt::kCount] + 1;
  if (n > d[wt::kCapacity]) {
    const int32_t extra = kGrowth;
    if (sorall(data, d, &n, &extra, status) != 0) return false;
  }
  set_item_at(data, d, n, v);
  d[wt::kCount] = n;
  return true;
}

bool reserve(int32_t* d, int32_t n, int32_t* status) {
  const int32_t zero = 0;
  return n <= d[wt::kCapacity] || sorall(data, d, &n, &zero, status) == 0;
}

int32_t* ints(const int32_t* d) {
  return reinterpret_cast<int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(d[wt::kPosition])));
}

// The thickness index of a layer value: 0 for exactly 0.0, else the entry
// within TOL2, appended when there is none. -1 when the table is refused.
int32_t thickness_index(int32_t* d, double value, double tol2, int32_t* status) {
  if (value == 0.0) return 0;
  for (int32_t k = 1; k <= d[wt::kCount]; ++k)
    if (std::fabs(item_at(data, d, k) - value) < tol2) return k;
  if (!append_real(d, value, status)) return -1;
  return d[wt::kCount];
}

void set_option(int32_t option, int32_t value) {
  int32_t word = 0, st = 0;
  toprsx(&option, &value, &word, &st);
}

}  // namespace

int32_t yshell(const int32_t* record, const int32_t* solid, const int32_t* commit, const int32_t* edge_option,
               const int32_t* pass, int32_t* tables, void* result_base, int32_t* result_desc, int32_t* status) {
  *status = 0;
  const Request req{record};
  sh::Settings& set = sh::settings();
  sh::State& st = sh::state();
  const double tol1 = tolerance(1), tol2 = tolerance(2);
  if (!req.fits()) return kov::fail(status, kBadRequest, 26, kTag);
  const int32_t mode = req.mode();
  if (mode < 0 || mode >= sh::kModes) return kov::fail(status, kBadRequest, 26, kTag);
  if (const int32_t bad = req.bad_value(tol1)) return kov::fail(status, bad, bad == kTooClose ? 5 : 26, kTag);

  Run run;
  const bool committing = (*commit & 1) != 0, edges = (*edge_option & 1) != 0;
  const bool caller_tables = mode == 1 || mode == 2;
  int32_t* border = tables;
  int32_t* correspondence = tables + 5;
  int32_t* points = tables + 10;
  if (caller_tables) {
    std::memset(tables, 0, 15 * sizeof(int32_t));
    border[wt::kKind] = 2, correspondence[wt::kKind] = -12, points[wt::kKind] = -24;
    set.check = 0;
  }
  st = sh::State{};
  st.mode = mode;
  st.layers = set.layers[mode];
  st.sides[0] = st.layers == 2 ? -1 : 1;
  st.sides[1] = 1;
  for (int k = 0; k < 4; ++k)
    st.geometry[k] = set.overrides[k] != 0 ? set.overrides[k] - (k == 3 ? 2 : 1) : set.geometry[k];
  const int32_t layers = st.layers;

  bool journal_open = false;
  int32_t step = 0, F = 0, V = 0;
  auto end = [&](int32_t failed_step) {
    step = failed_step;
    int32_t s = 0;
    for (int32_t k = 1; k <= run.temporaries.count(); ++k) {
      int32_t id = int_at(data, run.temporaries.d, k), element = 0;
      if (giucnz(&id, &element, &s) == 0) mbueff(&element, &s);
    }
    if (step != 0 && journal_open) {
      for (int32_t k = sh::saved_count(blk::kSupport) + 1; k <= count_of(blk::kSupport); ++k) {
        const int32_t now = get(blk::kSupport, k, support_at::kId), was = get(blk::kSupport, k, support_at::kOldId);
        int32_t element = 0;
        if (now != was && now > 0 && was > 0 && giucnz(&now, &element, &s) == 0) mbueff(&element, &s);
      }
    }
    set_option(3, 1);
    if (journal_open) {
      // Nothing of a failed run stays in the model: what the journal
      // recorded since it opened (since the commit, after one) goes.
      if (step != 0) purgetj(&s);
      istdel();
    }
    if (mode == 1 || (mode == 2 && step != 0)) {
      for (int32_t* d : {border, correspondence, points})
        if (d[wt::kHandle] != 0) detes(&d[wt::kHandle]);
      std::memset(tables, 0, 15 * sizeof(int32_t));
    }
    if (step != 0) {
      bftier(&step, kTag, 8);
      return 1;
    }
    return 0;
  };
  auto fail = [&](int32_t code, int32_t s) {
    *status = code;
    return end(s);
  };

  try {
    // The journal's error words and the library's options.
    {
      const int32_t zero = 0;
      const double reals[3] = {};
      if (isterw(&zero, &zero, &zero, reals, &zero, &zero, status) != 0) return end(4);
      set_option(0, 1), set_option(6, 0), set_option(4, 0), set_option(1, 1), set_option(1, 2);
    }
    if (istini() != 0) return fail(kBadRequest, 1);
    journal_open = true;
    {
      int32_t number = 0;
      if (istcha(solid, &number, status) != 0) return end(1);
      if (number != 1) return fail(kBadRequest, 17);
      const int32_t two = 2;
      int32_t flag = committing ? 1 : 0;
      if (istozj(&two, &flag, status) != 0) return end(1);
    }
    F = count_of(blk::kFace);
    V = count_of(blk::kVolume);

    // The per-face table and the thickness table.
    if (!reserve(run.faces.d, std::max(1, 3 * F * layers), status)) return fail(kNoRoom, 3);
    run.faces.d[wt::kCount] = 3 * F * layers;
    {
      int32_t* pf = ints(run.faces.d);
      std::memset(pf, 0, 4u * static_cast<std::size_t>(3 * F * layers));
      auto triple = [&](int32_t l, int32_t f) { return pf + 3 * ((l - 1) * F + f - 1); };
      for (int32_t f = 1; f <= F; ++f) {
        const int32_t id = get(blk::kFace, f, face_at::kId);
        bool removed = false;
        for (int32_t k = 0; k < req.removed() && !removed; ++k) removed = req.word(4 + k) == id;
        if (removed) {
          if (!sh::append_int(run.removed.d, f, status)) return fail(kNoRoom, 7);
          for (int32_t l = 1; l <= layers; ++l) {
            int32_t* t = triple(l, f);
            t[0] = -1, t[1] = committing ? 8 : 0, t[2] = 0;
          }
          continue;
        }
        int32_t g = req.first_group(), found = 0;
        for (int32_t n = 1; n <= req.groups() && found == 0; ++n) {
          const int32_t count = req.unit_word(g, 1);
          for (int32_t k = 0; k < count && found == 0; ++k)
            if (req.unit_word(g + 4 + k, 0) == id) found = g + 4 + k;
          if (found == 0) g += req.unit_word(g, 0);
        }
        if (found == 0) return fail(kNotListed, 6);
        const int32_t kind = req.unit_word(g + 1, 0);
        const double first = kind == 2 ? 0.0 : req.real(g + 2), second = kind == 1 ? 0.0 : req.real(g + 3);
        double values[2] = {kind == 2 ? second : first, 0.0};
        if (layers == 2) {
          values[0] = std::fmin(first, second), values[1] = std::fmax(first, second);
          if (!(values[1] - values[0] > tol1)) return fail(kTooClose, 5);
        }
        const int32_t number = req.unit_word(found, 1);
        for (int32_t l = 1; l <= layers; ++l) {
          const int32_t index = thickness_index(run.thickness.d, values[l - 1], tol2, status);
          if (index < 0) return fail(kNoRoom, 8);
          int32_t* t = triple(l, f);
          t[0] = index;
          t[1] = committing ? (index != 0 ? 2 : 9) : 0;
          t[2] = committing ? number * layers + l : number;
        }
      }
    }
    if (F > 0 && run.removed.count() == F) return fail(kAllRemoved, 25);
    // A single layer that moves no face of a solid would be the solid
    // again; a skin's shell at 0 is the skin's volume in place (the offset
    // primitive asks for it).
    if (F > 0 && layers == 1 && mode != 2 && run.thickness.count() == 0) return fail(kTooClose, 5);

    // Simplification of the topology.
    {
      int32_t kind = 0;
      bool flags[5] = {};
      if (set.simplification == 1) {
        kind = 2, flags[2] = flags[3] = flags[4] = true;
      } else if (set.simplification == 0) {
        static constexpr int32_t kinds[sh::kModes] = {2, 0, 0, 2};
        static constexpr bool f3[sh::kModes] = {false, true, false, false}, f4[sh::kModes] = {true, false, false, true};
        kind = kinds[mode], flags[2] = true, flags[3] = f3[mode], flags[4] = f4[mode];
      } else if (set.simplification != -1) {
        return fail(kNotListed, 27);
      }
      flags[1] = kind == 2 || (kind == 1 && run.removed.count() > 0);
      int32_t c[3] = {0, 0, 0};
      if (flags[1] || flags[2] || flags[3] || flags[4]) {
        // Kind 0 leaves the marks as they are.
        if (kind == 1 || kind == 2) {
          for (int32_t e = 1; e <= count_of(blk::kEdge); ++e) put<int16_t>(blk::kEdge, e, edge_at::kMark, 0);
          for (int32_t f = 1; f <= count_of(blk::kFace); ++f)
            put<int16_t>(blk::kFace, f, face_at::kMark, static_cast<int16_t>(kind == 2 ? 1 : 0));
        }
        if (kind == 1)
          for (int32_t k = 1; k <= run.removed.count(); ++k)
            put<int16_t>(blk::kFace, int_at(data, run.removed.d, k), face_at::kMark, 1);
        // A marked face that shares its support with a face the request
        // treats otherwise (removed against kept, or another thickness in
        // some layer) is left unmarked, and so is that face: merged, one
        // face would carry both and the first one's treatment would win.
        {
          const int32_t* pf = ints(run.faces.d);
          auto same = [&](int32_t a, int32_t b) {
            for (int32_t l = 1; l <= layers; ++l)
              if (pf[3 * ((l - 1) * F + a - 1)] != pf[3 * ((l - 1) * F + b - 1)]) return false;
            return true;
          };
          std::vector<int32_t> apart;
          for (int32_t a = 1; a <= F; ++a) {
            if (get<int16_t>(blk::kFace, a, face_at::kMark) == 0 || get(blk::kFace, a, face_at::kNext) < 0) continue;
            const int32_t support = get(blk::kFace, a, face_at::kSurface);
            for (int32_t b = 1; b <= F; ++b)
              if (b != a && get(blk::kFace, b, face_at::kNext) >= 0 && support != 0 &&
                  get(blk::kFace, b, face_at::kSurface) == support && !same(a, b))
                apart.push_back(a), apart.push_back(b);
          }
          for (int32_t f : apart) put<int16_t>(blk::kFace, f, face_at::kMark, 0);
        }
        const int32_t zero = 0, a = flags[1] ? -1 : 0, b = flags[2] ? -1 : 0, d = flags[3] ? -1 : 0,
                      e = flags[4] ? -1 : 0;
        if (istsim(&zero, &a, &b, &d, &e, &c[0], &c[1], &c[2], status) != 0) return end(18);
      }
      if (c[0] > 0 && run.removed.count() > 0) {
        int32_t kept = 0;
        for (int32_t k = 1; k <= run.removed.count(); ++k) {
          const int32_t f = int_at(data, run.removed.d, k);
          if (get(blk::kFace, f, face_at::kNext) >= 0) set_int_at(data, run.removed.d, ++kept, f);
        }
        run.removed.d[wt::kCount] = kept;
      }
      if (c[1] > 0 || c[2] > 0)
        if (istsic(data, run.temporaries.d, status) != 0) return end(32);
    }

    // The offset topology and geometry.
    {
      const int32_t one = 1;
      istch2(&one);
      int32_t pair[2] = {F, V};
      const int32_t nremoved = run.removed.count();
      if (istshe(ints(run.removed.d), &nremoved, pair, data, run.thickness.d, ints(run.faces.d), run.reports[0],
                 run.reports[1], run.reports[2], run.reports[3], run.reports[4], status) != 0)
        return end(9);
    }
    // The new volumes made elements.
    {
      const int32_t variant = edges ? 0 : 1;
      for (int32_t v = sh::saved_count(blk::kVolume) + 1; v <= count_of(blk::kVolume); ++v) {
        if (istkre(&variant, &v, pass, data, run.scratch.d, status) != 0) {
          shleet(&v, run.reports[0], run.reports[1], run.reports[2], run.reports[3], run.reports[4], status);
          return end(10);
        }
      }
    }
    if (mode == 2 || (mode == 1 && edges)) {
      shlico(border, correspondence, points, status);
      if (*status != 0) return end(29);
      if (mode == 1 && edges && istblo(border, correspondence, status) != 0) return end(33);
    }
    for (int32_t v = 1; v <= sh::saved_count(blk::kVolume); ++v)
      if (istevo(&v, status) != 0) return end(28);

    // The volume elements brought up to date.
    for (int32_t v = 1; v <= count_of(blk::kVolume); ++v) {
      const int32_t id = get(blk::kVolume, v, volume_at::kId);
      if (id <= 0) continue;
      int32_t element = 0, type = 0, subtype = 0;
      if (giucnz(&id, &element, status) != 0) return end(15);
      lectyp(&element, &type, &subtype);
      if ((type == kBlockType || type == kFrontierType) && frxmaj(&element, status) != 0) return end(21);
      const int32_t kind = 2;
      int32_t address = 0, length = 0;
      // A volume element without data record (the topology library makes
      // its volumes so) has no face items to clear; a record that is there
      // but empty cannot be read.
      const int32_t found = adres1(&element, &kind, &address, &length);
      const bool held = found == 0 && length > 0;
      if (found == 0 && !held) return fail(kNoRecord, 22);
      unsigned char* rec = held ? reinterpret_cast<unsigned char*>(kov::shw::record(address)) : nullptr;
      const int32_t items = held ? kov::load<int16_t>(rec, 2) : 0;
      int32_t at = 5;  // 4-byte words from the record's start
      for (int32_t k = 0; k < items; ++k) {
        const int32_t words = kov::load<int16_t>(rec, 4u * static_cast<std::size_t>(at));
        const int32_t position = kov::load<int32_t>(rec, 4u * static_cast<std::size_t>(at + 2));
        int32_t son = 0, pid = 0;
        if (lecpa2(&element, &position, &son) != 0 || giurec(&son, &pid, status) != 0) return end(23);
        int32_t live = 0;
        for (int32_t f = 1; f <= count_of(blk::kFace) && live == 0; ++f)
          if (get(blk::kFace, f, face_at::kId) == pid && get(blk::kFace, f, face_at::kNext) >= 0) live = f;
        if (live == 0) return fail(kBadRequest, 24);
        if (get<int16_t>(blk::kFace, live, face_at::kState) != 6 && get<int16_t>(blk::kFace, live, 48) == 0)
          kov::store<int32_t>(rec, 4u * static_cast<std::size_t>(at + 1), 0);
        at += std::max<int32_t>(words, 1);
      }
      if (toppsv(&element, &element, status) != 0) return end(30);
    }

    // A refused result: the host told, the run failed with 463.
    auto refused = [&](int32_t s) {
      set_option(0, 1);
      const int32_t fourteen = 14, mode_word = 1025, zero = 0;
      int32_t ignored = 0;
      toderi(&fourteen, &mode_word, &zero, &zero, &ignored);
      return fail(kRefusedCheck, s);
    };
    // The journal's check of the result.
    if ((set.check & 2) != 0) {
      const int32_t code = set.operation[mode];
      int32_t flag = 0;
      if (istver(&code, &flag, status) != 0) return end(11);
      if (flag != 0) return refused(12);
      shlvfd(&code, &F, &layers, ints(run.faces.d), status);
      if (*status != 0) return end(31);
    }
    // Every volume of the result closed, consistent and outward before
    // anything is committed: a wall that crossed itself or turned the solid
    // inside out is refused like a refused check, and dropped.
    for (int32_t v = 1; v <= count_of(blk::kVolume); ++v) {
      const int32_t id = get(blk::kVolume, v, volume_at::kId);
      if (id <= 0) continue;
      int32_t element = 0, type = 0, subtype = 0;
      if (giucnz(&id, &element, status) != 0) return end(19);
      lectyp(&element, &type, &subtype);
      if (type == kSkinType || (type == kFrontierType && (subtype == 52 || subtype == 0))) continue;
      const int32_t zero_mode = 0;
      int32_t answer = 0;
      if (tstvol(&element, &zero_mode, &answer, status) != 0) return end(16);
      if (answer != 0) return refused(16);
    }
    if (committing && migrtj(status) != 0) return end(13);

    // The volumes of the result handed back.
    for (int32_t v = 1; v <= count_of(blk::kVolume); ++v) {
      const int32_t id = get(blk::kVolume, v, volume_at::kId);
      if (id <= 0) continue;
      const int32_t n = result_desc[wt::kCount] + 1, zero = 0;
      if (n > result_desc[wt::kCapacity] && soral2(result_base, result_desc, &n, &zero, status) != 0) return end(14);
      // soral2 keeps the position as the index of element 1.
      kov::store<int32_t>(result_base, 4u * static_cast<std::size_t>(result_desc[wt::kPosition] + n - 2), id);
      result_desc[wt::kCount] = n;
    }
    return end(0);
  } catch (const std::bad_alloc&) {
    // Out of heap memory: nothing of the run stays, as for a table refused.
    return fail(kNoRoom, 36);
  }
}
