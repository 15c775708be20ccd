// The computation of a curve-chain request: the chain's curves read, each
// brought into a usable form (cut at an attached point, reversed) and
// verified against the spine and the guides, the guides' meetings and the
// tangent prescriptions checked, the set put in order along the spine and
// handed to the guide-curve driver, whose surface is checked, defined and
// pushed onto the result stack.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;
namespace cv = kov::curves;

namespace {

constexpr int32_t kListSize = 31;
constexpr int32_t kMaxCurves = 50;
constexpr int32_t kPileWords = 5;
// State record words (1-based).
enum : int { kKindWord = 1, kClassWord = 2, kRole2 = 4, kRole5 = 5, kRole3 = 6, kRole8 = 7, kRole11 = 8, kWord9 = 9 };

void trace(const char* text, int32_t code) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

// Module state of one request.
struct Chain {
  int32_t state[9] = {};
  int8_t sides[kListSize] = {};
  int8_t closed[32] = {};
  int8_t dirs[kListSize] = {};
  int32_t crvrecs[kListSize] = {}, ranges[kListSize] = {}, elements[kListSize] = {}, laws[kListSize] = {};
  int32_t tables[3] = {};
  int8_t flags[8] = {};
};
Chain c;

// Where a guide meets a curve of the chain: the guide's record, the arc
// and parameter on the guide and the point.
struct Meeting {
  int32_t record = 0, arc = 0;
  double t = 0.0, point[3] = {0.0, 0.0, 0.0};
};

// The work tables of each curve (its copies), given back on every path.
struct CurveTables {
  std::vector<int32_t> handles;
  ~CurveTables() {
    for (int32_t& h : handles)
      if (h != 0) detes(&h);
  }
  // A table of `count` reals in `dynar`: its model address, 0 when refused.
  int32_t take(int32_t count, double** words) {
    const int32_t type = 3;
    int32_t index = 0, handle = 0;
    if (altes(dynar, &type, &count, &index, &handle) == 1) return 0;
    handles.push_back(handle);
    *words = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
    std::fill(*words, *words + count, 0.0);
    return index + reg().offset;
  }
};

// Word of arc `a` of a curve record.
int32_t arc_word(const double* rec, int32_t a) {
  int32_t w = cv::kCurveFirstArc;
  for (int32_t k = 1; k < a; ++k) w += std::max<int32_t>(cv::field(rec, w, 1), 1);
  return w;
}

// A window cut on a closed curve away from its seam runs once round the
// curve and on past its last arc, the arc numbers above the arc count
// naming the arcs of the next turn. Such a window is given a record of its
// own: the arcs it names, in its order (the arc it starts in coming again
// at its end). The length in words of that record; 0 for a window within
// the record's arcs.
int32_t turn_length(const double* rec, const double* window) {
  const cv::ArcRange r = kov::load<cv::ArcRange>(window, 0);
  const int32_t na = cv::field(rec, 1, 1);
  if (na < 1 || r.a < 1 || r.a > na || r.b <= na || r.b - r.a > na) return 0;
  int32_t words = 1;
  for (int32_t a = r.a; a <= r.b; ++a) words += std::max<int32_t>(cv::field(rec, arc_word(rec, (a - 1) % na + 1), 1), 1);
  return words;
}

// Writes that record into `out` and makes `window` its window: its first
// arc to its last, the parameters unchanged.
void write_turn(const double* rec, double* window, double* out) {
  cv::ArcRange r = kov::load<cv::ArcRange>(window, 0);
  const int32_t na = cv::field(rec, 1, 1);
  cv::HeaderWord h = cv::header(rec, 1);
  h.f1 = static_cast<int16_t>(r.b - r.a + 1);
  cv::set_header(out, 1, h);
  int32_t w = cv::kCurveFirstArc;
  for (int32_t a = r.a; a <= r.b; ++a) {
    const int32_t from = arc_word(rec, (a - 1) % na + 1), words = std::max<int32_t>(cv::field(rec, from, 1), 1);
    std::memcpy(out + (w - 1), rec + (from - 1), sizeof(double) * static_cast<size_t>(words));
    w += words;
  }
  r.b = static_cast<int16_t>(r.b - r.a + 1);
  r.a = 1;
  kov::store<cv::ArcRange>(window, 0, r);
}

// The curve copy [window (3 words)][curve record] at a model address:
// reversed when asked, cut to start at point P when given. The step
// reached goes to `step`: `steps[0]` for the copy, `steps[1]` for its
// reversal.
int32_t copy_curve(CurveTables& t, int32_t crv, int32_t rng, const double* cut, bool reverse, int32_t* new_crv,
                   int32_t* new_rng, int32_t* status, const int32_t (&steps)[2], int32_t* step) {
  *step = steps[0];
  int32_t length = 0;
  loncrb(at(crv), &length);
  double window[3];
  std::memcpy(window, at(rng), sizeof window);
  if (cut) parmon(cut, at(crv), at(rng), window);
  const int32_t turn = turn_length(at(crv), window);
  double* w = nullptr;
  const int32_t address = t.take(std::max(length, turn) + 55, &w);
  if (address == 0) return kov::fail_quietly(status, 36);
  std::memcpy(w, window, sizeof window);
  int32_t st = 0;
  if (turn > 0) {
    write_turn(at(crv), w, w + 3);
    length = turn;
  } else if (resat1(at(crv), &length, w + 3, &st) == 1) {
    return kov::fail_quietly(status, 1994);
  }
  if (reverse) {
    *step = steps[1];
    double* r = nullptr;
    const int32_t raddress = t.take(length + 55, &r);
    if (raddress == 0) return kov::fail_quietly(status, 36);
    if (parvo(w + 3, &length, w, r + 3, r, &st) == 1) return kov::fail_quietly(status, 1994);
    *new_rng = raddress;
    *new_crv = raddress + 3;
    return 0;
  }
  *new_rng = address;
  *new_crv = address + 3;
  return 0;
}

}  // namespace

int32_t s2cvcl(const int32_t* temporary, const int32_t* profile, const int32_t* reference, const int32_t* kind,
               const int32_t* cls, double* tolerance, const int32_t* result, int32_t* status) {
  *status = 0;
  c = Chain{};
  CurveTables own;
  int32_t severity = 3, diag = -2, st = 0;
  bool traced_step = true;
  const auto finish = [&]() {
    if (traced_step) trace("S2CVCL ; 1890;", diag);
    const bool ok = *status == 0 || severity < 3;
    trace(ok ? "S2CVCL ; RET0;" : "S2CVCL ; RET1;", 0);
    return ok ? 0 : 1;
  };
  const auto params = [](std::initializer_list<int32_t> v) {
    kov::gm::set(kov::gm::kIntCount, static_cast<int32_t>(v.size()));
    int k = 0;
    for (int32_t x : v) kov::gm::set(kov::gm::kIntFirst + k++, x);
  };
  const auto read_register = [&](int32_t* code) {
    su2get(code, &severity);
    return severity;
  };
  // Limits that could not be settled (245): 4119 with six parameters, the
  // curve, the number n of guides shown (at most 4), those guides and
  // zeros for the rest.
  const auto unsettled = [&](int32_t curve) {
    *status = 4119;
    const int32_t shown = std::min(c.state[kRole2 - 1] + c.state[kRole5 - 1] + c.state[kRole3 - 1], 4);
    int32_t p[6] = {curve, shown, 0, 0, 0, 0};
    for (int32_t j = 1; j <= shown; ++j) p[1 + j] = c.elements[j];
    kov::gm::int_params(6, p);
  };

  // 1. The chain and the reference pile.
  c.state[kKindWord - 1] = *kind;
  c.state[kClassWord - 1] = *cls;
  std::fill(c.sides, c.sides + kListSize, kYes);
  std::fill(c.dirs, c.dirs + kListSize, kYes);
  int32_t n = 0, listed = 0;
  if (s2vini(c.state, reference, profile, &listed, c.sides, c.crvrecs, c.ranges, c.elements, c.laws, c.tables, status) ==
      1) {
    traced_step = false;
    return finish();
  }
  // The chain: the profile pile's elements after the first.
  int32_t pile_length = 0, pile_count = 0;
  infpil(profile, &pile_length, &pile_count);
  n = std::clamp(pile_count - 1, 0, kMaxCurves);
  const int32_t n2 = c.state[kRole2 - 1], n5 = c.state[kRole5 - 1], n3 = c.state[kRole3 - 1];
  const int32_t n8 = c.state[kRole8 - 1], n11 = c.state[kRole11 - 1];
  const int32_t guides = n2 + n5 + n3;
  const int32_t m = std::max(n3, 1);

  // 2. Per-curve tables (slots 7 and 8) and the configuration flags.
  const int32_t slots = std::max(n, 30);
  const int32_t a_spos = 0, a_frame = a_spos + n, a_area = a_frame + 12 * n, a_meet = a_area + n,
                a_mt = a_meet + 6 * slots, a_point = a_mt + 2 * slots, a_keys = a_point + 11,
                a_points = a_keys + n * m, a_starts = a_points + 3 * n * m, a_size = a_starts + 2 * n + m + 2;
  const int32_t b_sarc = 0, b_elem = b_sarc + n, b_crv = b_elem + n, b_rng = b_crv + n, b_marc = b_rng + n,
                b_order = b_marc + 2 * slots + n * m, b_size = b_order + m + 1;
  diag = -5;
  if (take_table(7, false, std::max(a_size, 1)) == 1) {
    traced_step = false;
    *status = 36;
    return finish();
  }
  diag = -6;
  if (take_table(8, false, std::max((b_size + 1) / 2, 1)) == 1) {
    traced_step = false;
    *status = 36;
    return finish();
  }
  double* A = slot_table(7);
  int32_t* B = reinterpret_cast<int32_t*>(slot_table(8));
  {
    const int32_t mode = 0;
    const int8_t flag = 0;
    typer(&mode, &n2, &n5, &n8, &n11, &c.state[kWord9 - 1], &flag, c.flags);
  }
  int32_t first_curve = 0;
  int8_t direction = kYes, orient[2] = {0, 0}, spine_closed = 0;
  int32_t kinks = 0;
  int16_t signs[2] = {0, 0};
  const int32_t strict = 0;
  // The tangents prescribed across each curve: the derivatives of the
  // guides where they meet it (the two guides of its ends first), as its
  // support's check finds them.
  const int32_t np = n3 + 2;
  std::vector<double> prescribed(static_cast<size_t>(3 * np * std::max(n, 1)), 0.0);
  // The guides' meetings with each curve, so that the sweep can start each
  // guide where it meets the curve that comes first along the spine.
  std::vector<std::vector<Meeting>> meetings(static_cast<size_t>(n) + 1);
  const auto met = [&](int32_t i, int32_t record, int32_t arc, double t, const double* point) {
    Meeting g;
    g.record = record;
    g.arc = arc;
    g.t = t;
    std::memcpy(g.point, point, sizeof g.point);
    meetings[static_cast<size_t>(i)].push_back(g);
  };

  // 3. Each curve of the chain.
  diag = -7;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t e[kPileWords] = {0, 0, 0, 0, 0};
    const int32_t position = i + 1;
    if (position > pile_count || lecpil(profile, &position, e) != 0) continue;
    const bool reversed_use = e[3] == -1;
    int32_t element = 0;
    if (giucnz(&e[0], &element, &st) == 1) {
      traced_step = false;
      kov::gm::set(kov::gm::kErrorWord, 202);
      *status = 1994;
      return finish();
    }
    if (i == 1) first_curve = e[0];
    B[b_elem + i - 1] = e[0];
    int32_t elrec = 0, crv = 0, rng = 0, ana = 0;
    int32_t type = 0, subtype = 0;
    lectyp(&element, &type, &subtype);
    if (type == 1) {
      // A point: a degenerate one-arc curve in table A.
      int32_t pt = 0, plen = 0;
      const int32_t two = 2;
      if (adres1(&element, &two, &pt, &plen) != 0) {
        traced_step = false;
        kov::gm::set(kov::gm::kErrorWord, 202);
        *status = 1994;
        return finish();
      }
      const int32_t three = 3;
      int32_t len = 0;
      ptcrv(at(pt), &three, &len, A + a_point + 3, A + a_point);
      rng = slot_address(7) + a_point;
      crv = rng + 3;
    } else if (adrspn(&element, &elrec, &crv, &rng, &ana, &st) == 1) {
      traced_step = false;
      kov::gm::set(kov::gm::kErrorWord, 202);
      *status = 1994;
      return finish();
    }
    // A curve with an attached point or used reversed is copied.
    if (e[4] != 0 || reversed_use) {
      double point[3] = {0, 0, 0};
      const double* cut = nullptr;
      if (e[4] != 0) {
        int32_t pe = 0, pt = 0, plen = 0;
        const int32_t two = 2;
        if (giucnz(&e[4], &pe, &st) == 1 || adres1(&pe, &two, &pt, &plen) != 0) {
          kov::gm::set(kov::gm::kErrorWord, 202);
          *status = 1994;
          return finish();
        }
        std::memcpy(point, at(pt), sizeof point);
        cut = point;
      }
      if (copy_curve(own, crv, rng, cut, reversed_use, &crv, &rng, status, {-9 - i, -60 - i}, &diag) == 1)
        return finish();
    }
    B[b_crv + i - 1] = crv;
    B[b_rng + i - 1] = rng;

    // 3.4 Verification.
    const int32_t k = i;
    int8_t reversed = 0, crossing = 0, skip = 0;
    int32_t carc = 0;
    double ct = 0.0, meet[9] = {}, mt[3] = {};
    int32_t marc[3] = {};
    const int32_t law_base = guides;
    int32_t code = 0;
    crveri(data, at(c.crvrecs[0]), at(c.ranges[0]), &k, at(crv), at(rng), &c.crvrecs[1], &c.ranges[1], &law_base,
           c.laws, c.flags, A + a_spos, B + b_sarc, A + a_frame + 12 * (i - 1), A + a_area + (i - 1), &direction,
           c.closed, meet, marc, mt, c.dirs, orient, &reversed, &crossing, &carc, &ct, &kinks, signs, &strict,
           &spine_closed, &skip, &st);
    for (int g = 0; g < 2; ++g) {
      std::memcpy(A + a_meet + 3 * (slots * g + i - 1), meet + 3 * g, 3 * sizeof(double));
      A[a_mt + slots * g + i - 1] = mt[g];
      B[b_marc + slots * g + i - 1] = marc[g];
    }
    read_register(&code);
    if (severity >= 3 && code != 0) {
      params({e[0], first_curve});
      if (code >= 169 && code <= 181) {
        *status = code + 3933;
        const int32_t after_guides = n2 + n5 < kListSize ? n2 + n5 : 0;
        const int32_t after_laws = std::min(guides + n8 + n11, kListSize - 1);
        if (*status == 4105 || *status == 4106 || *status == 4114 || *status == 4108)
          params({e[0], c.elements[after_guides]});
        if (*status == 4110) params({e[0], c.elements[after_laws]});
        if (*status == 4109) params({c.elements[after_laws]});
      } else if (code == 245) {
        unsettled(e[0]);
      } else {
        *status = 1994;
      }
      return finish();
    }
    if (code == 180) {
      *status = 4113;
      params({e[0]});
    }
    // The guides the verification met at the curve: as many as the
    // configuration flags name, the role-5 curve with flag 4.
    {
      const int32_t met_guides = std::min(((c.flags[0] & 1) != 0   ? 0
                                           : (c.flags[2] & 1) != 0 ? 2
                                           : (c.flags[1] & 1) != 0 ? 1
                                                                   : 0) +
                                              ((c.flags[3] & 1) != 0 ? 1 : 0),
                                          std::min(guides, 3));
      for (int32_t g = 0; g < met_guides; ++g)
        if (marc[g] > 0) met(i, c.crvrecs[1 + g], marc[g], mt[g], meet + 3 * g);
    }
    // 3.5 The verification asks for the curve reversed or cut at its
    // meeting with the first guide.
    if ((reversed & 1) != 0 || (crossing & 1) != 0) {
      double point[3];
      const double* cut = nullptr;
      if ((crossing & 1) != 0) {
        coutap(at(crv), &carc, &ct, point);
        cut = point;
      }
      if (copy_curve(own, crv, rng, cut, (reversed & 1) != 0, &crv, &rng, status, {-110 - i, -160 - i}, &diag) ==
          1)
        return finish();
      B[b_crv + i - 1] = crv;
      B[b_rng + i - 1] = rng;
    }
    // 3.6 A closed spine is cut where the first curve sits on it, so that
    // its window starts there.
    if (i == 1 && (spine_closed & 1) != 0) {
      diag = -8;
      double point[3], window[3];
      coutap(at(c.crvrecs[0]), &B[b_sarc], &A[a_spos], point);
      int32_t length = 0;
      loncrb(at(c.crvrecs[0]), &length);
      parmon(point, at(c.crvrecs[0]), at(c.ranges[0]), window);
      // Cut away from the seam, the spine's window runs once round it from
      // the cut: the spine becomes the arcs it names, so that the later
      // curves' crossings are found on its window.
      const int32_t turn = turn_length(at(c.crvrecs[0]), window);
      if (take_table(10, false, std::max(length + 57, turn + 3)) == 1) {
        *status = 36;
        return finish();
      }
      double* w = slot_table(10);
      std::memcpy(w, window, sizeof window);
      if (turn > 0) {
        write_turn(at(c.crvrecs[0]), w, w + 3);
        // The first curve sits at the start of that window.
        const cv::ArcRange cut = kov::load<cv::ArcRange>(w, 0);
        B[b_sarc] = cut.a;
        A[a_spos] = cut.t0;
      } else if (resat1(at(c.crvrecs[0]), &length, w + 3, &st) == 1) {
        *status = 1994;
        return finish();
      }
      c.ranges[0] = slot_address(10);
      c.crvrecs[0] = c.ranges[0] + 3;
    }
    // 3.7 The meetings and order of the further guides; a guide whose side
    // flag is clear is a point element. The guides that the verification
    // meets at the curve's ends (as many as the configuration flags name,
    // and the role-5 curve with flag 4) keep the first places of the lists,
    // so that the next curve is verified against the same guides; the
    // further guides are put in the order of their meetings behind them.
    const int32_t first_group = ((c.flags[2] & 1) != 0 ? 2 : (c.flags[1] & 1) != 0 ? 1 : 0) +
                                ((c.flags[3] & 1) != 0 ? 1 : 0);
    if (n3 > 0 && guides > first_group) {
      const int32_t ng = guides - first_group, ns = n, at0 = 1 + first_group;
      int32_t spare = 0, cst = 0;
      int8_t section_closed = 0;
      std::vector<double> keys(static_cast<size_t>(n), 0.0), gkeys(static_cast<size_t>(ng), 0.0);
      for (int32_t q = 0; q < n; ++q) keys[static_cast<size_t>(q)] = B[b_sarc + q] + A[a_spos + q];
      std::vector<float> ms(static_cast<size_t>(ng * ns), 0.0f);
      std::vector<int32_t> gm_arc(static_cast<size_t>(ng * ns), 0);
      std::vector<double> gm_t(static_cast<size_t>(ng * ns), 0.0), gm_p(static_cast<size_t>(3 * ng * ns), 0.0);
      std::vector<int32_t> order(static_cast<size_t>(ng), 0);
      std::vector<double> starts(static_cast<size_t>(ns), 0.0), ends(static_cast<size_t>(ns), 0.0);
      // The pile elements follow their guides when these change places.
      std::vector<std::array<int32_t, 2>> named;
      for (int32_t j = at0; j < at0 + ng; ++j) named.push_back({c.crvrecs[j], c.elements[j]});
      crver2(data, at(c.crvrecs[0]), &k, at(crv), at(rng), keys.data(), &c.crvrecs[at0], &c.ranges[at0],
             c.sides + first_group, &ng, gm_arc.data(), gm_t.data(), ms.data(), &ns, gm_p.data(), gkeys.data(),
             c.closed + first_group, c.dirs + first_group, starts.data(), ends.data(), &section_closed, &spare,
             order.data(), &spare, &cst);
      for (int32_t j = at0; j < at0 + ng; ++j)
        for (auto& [record, element] : named)
          if (record == c.crvrecs[j] && record != 0) {
            c.elements[j] = element;
            record = 0;
            break;
          }
      if (cst == 0)
        for (int32_t j = 0; j < ng; ++j) {
          const size_t cell = static_cast<size_t>((k - 1) * ng + j);
          met(i, c.crvrecs[at0 + j], gm_arc[cell], gm_t[cell], &gm_p[3 * cell]);
        }
      if (cst != 0) {
        // Not registered: the refusal is an error whatever was read before.
        *status = cst == 248 ? 4120 : cst == 249 ? 4121 : 1997;
        params({e[0]});
        severity = 3;
        return finish();
      }
    }
    // 3.8 The tangent prescription on the curve's support.
    int32_t* support = reinterpret_cast<int32_t*>(slot_table(5));
    const int32_t code1 = support[i - 1];
    if (code1 != 0) {
      // A line or a plane: its direction or normal; a skin: the curve's
      // entry of the guide saved pile; a surface: its record, whose `data`
      // index stands for it in the support table from here on.
      const double* dir = slot_table(6) + 3 * (i - 1);
      int32_t mode = code1 == 1 ? 2 : code1 == 2 ? 3 : code1 == 3 ? -i : 1;
      if (mode == 1) {
        int32_t address = 0, secondary = 0, surface = code1;
        if (adrsu5(&surface, &address, &secondary) != 1) {
          *status = 1994;
          severity = 3;
          return finish();
        }
        dir = at(address);
        support[i - 1] = address + kov::shw::records_offset();
      }
      const int32_t nf = 0;
      const int8_t none = 0;
      int32_t spare = 0, cst = 0;
      std::vector<double> derivatives(static_cast<size_t>(3 * std::max(guides, 1)), 0.0);
      std::vector<double> params_t(static_cast<size_t>(std::max(guides, 1)), 0.0);
      std::vector<int32_t> arcs(static_cast<size_t>(std::max(guides, 1)), 1);
      for (int32_t g = 0; g < std::min(guides, 2); ++g) {
        arcs[static_cast<size_t>(g)] = marc[g] > 0 ? marc[g] : 1;
        params_t[static_cast<size_t>(g)] = mt[g];
      }
      crver1(data, at(c.crvrecs[0]), at(c.ranges[0]), &c.crvrecs[1], &spare, dir, c.flags, &nf, &none, &mode,
             arcs.data(), params_t.data(), derivatives.data(), &cst);
      if (cst != 0) {
        *status = cst == 182 ? 4116 : cst == 183 ? 4117 : cst == 184 ? 4118 : cst == 269 ? 4122 : cst == 270 ? 4123
                                                                                                         : 1997;
        // A curve off its support names the support and the curve.
        if (*status == 4116) params({e[1], e[0]});
        else params({e[0], first_curve});
        severity = 3;
        return finish();
      }
      std::memcpy(&prescribed[static_cast<size_t>(3 * np * (i - 1))], derivatives.data(),
                  sizeof(double) * static_cast<size_t>(3 * std::min(guides, np)));
    }
  }

  // 4. The surface tolerance.
  if (*tolerance == 0.0) *tolerance = kov::shw::tolerance(1);
  // 5. A chain given against the spine's direction is turned round: every
  // per-curve array, the two guides' meeting slots and the junction codes.
  if ((direction & 1) == 0 && n > 1) {
    int32_t* support = reinterpret_cast<int32_t*>(slot_table(5));
    const int32_t zero = 0;
    crrenv(&n, B + b_elem, B + b_crv, B + b_rng, B + b_sarc, slot_table(6), prescribed.data(), &np, A + a_frame,
           A + a_spos,
           A + a_area, support, B + b_marc, A + a_mt, A + a_meet, &slots, nullptr, nullptr, nullptr, &zero,
           support + n + 1);
  }
  // The entries of the sweep start at the curve that comes first along the
  // spine: each guide where it meets that curve, each law at that curve's
  // place on the spine.
  std::vector<double> entry_points(180, 0.0), entry_t(60, 0.0);
  std::vector<int32_t> entry_arcs(60, 0);
  int32_t kept = guides, extra = 0;
  for (int32_t q = 0; q < kListSize - 1; ++q)
    if (c.laws[q] != 0) ++extra;
  extra = std::clamp(extra, 0, kListSize - 1 - guides);
  if (n > 0) {
    const size_t first = (direction & 1) == 0 && n > 1 ? static_cast<size_t>(n) : 1;
    for (int32_t j = 1; j <= guides && j < kListSize; ++j)
      for (const Meeting& g : meetings[first])
        if (g.record == c.crvrecs[j] && g.record != 0) {
          entry_arcs[static_cast<size_t>(j - 1)] = g.arc;
          entry_t[static_cast<size_t>(j - 1)] = g.t;
          std::memcpy(&entry_points[3 * static_cast<size_t>(j - 1)], g.point, sizeof g.point);
          break;
        }
    double point[3] = {0.0, 0.0, 0.0};
    if (extra > 0) coutap(at(c.crvrecs[0]), &B[b_sarc], &A[a_spos], point);
    for (int32_t q = guides; q < guides + extra && q < 58; ++q) {
      entry_arcs[static_cast<size_t>(q)] = B[b_sarc];
      entry_t[static_cast<size_t>(q)] = A[a_spos];
      std::memcpy(&entry_points[3 * static_cast<size_t>(q)], point, sizeof point);
    }
  }
  // 6. The guides that the side flags drop leave every per-guide array,
  // the law entries behind them moving down.
  if (n3 > 0 && guides > 0) {
    const int32_t zero = 0, four = 4, all = guides + extra;
    int32_t count = 0;
    elimin(&all, c.sides, entry_arcs.data(), &four, &count);
    crveli(&guides, c.sides, &c.crvrecs[1], &c.ranges[1], &c.elements[1], entry_t.data(), c.dirs, c.closed + 2,
           entry_points.data(), nullptr, &zero, nullptr, &zero, &extra);
    kept = 0;
    for (int32_t j = 0; j < guides; ++j)
      if (yes(c.sides[j])) ++kept;
    c.state[kRole3 - 1] -= guides - kept;
    for (int32_t q = kept + extra + 1; q <= guides + extra; ++q) c.crvrecs[q] = c.ranges[q] = c.elements[q] = 0;
  }
  // 7. The configuration flags for the driver.
  {
    const int32_t mode = 1;
    const int8_t flag = 0;
    typer(&mode, &n2, &n5, &n8, &n11, &c.state[kWord9 - 1], &flag, c.flags);
  }
  // 8. Model addresses become `data` indices.
  const int32_t offset = kov::shw::records_offset();
  for (int32_t q = 0; q <= kept + extra && q < kListSize; ++q) {
    if (c.crvrecs[q] != 0) c.crvrecs[q] += offset;
    if (c.ranges[q] != 0) c.ranges[q] += offset;
  }
  for (int32_t q = 0; q < extra; ++q)
    if (c.laws[q] != 0) c.laws[q] += offset;
  for (int32_t q = 0; q < n; ++q) {
    B[b_crv + q] += offset;
    B[b_rng + q] += offset;
  }

  // 9. The guide-curve driver builds the surface record (slot 9).
  {
    int32_t ng = n, ni = kept, nst = 0, ns = 0, nlaws = extra, choice = 0;
    int32_t k47 = kov::shw::tolerance_word4(47) + 1, k48 = kov::shw::tolerance_word4(48) + 1;
    int32_t surface_index = 0, surface_handle = 0, strip = 0, dst = 0, guide_report = 0;
    // The tangent code of each curve is its support's code (a surface's
    // `data` index), its direction the support's direction or normal.
    int32_t* codes = reinterpret_cast<int32_t*>(slot_table(5));
    double* directions = slot_table(6);
    std::vector<int32_t> sarcs(static_cast<size_t>(std::max(n, 1)), 0);
    std::vector<double> dirs(static_cast<size_t>(3 * std::max(n, 1)), 0.0), scale(static_cast<size_t>(std::max(n, 1)), 0.0);
    std::vector<double> deviations(static_cast<size_t>(4 * (n + 2)), 0.0);
    // No extra points between the guides: one zero a guide pair.
    std::vector<int32_t> no_extras(static_cast<size_t>(std::max(n, 1)), 0);
    int8_t station_flags[1] = {0};
    double real23 = 0.0, tol = *tolerance;
    int32_t npr = np;
    crbcr0(data, &c.crvrecs[0], &c.ranges[0], &ng, B + b_crv, B + b_rng, codes, directions, prescribed.data(), &npr,
           &c.crvrecs[1], &c.ranges[1], &ni, station_flags, &nst, &ns, sarcs.data(), scale.data(), dirs.data(),
           c.laws, &nlaws, &choice, &real23, A + a_frame, scale.data(), no_extras.data(), A + a_spos, B + b_sarc,
           entry_points.data(), entry_arcs.data(), entry_t.data(), c.dirs, c.closed, &k47, &k48, c.flags, &tol,
           deviations.data(), &guide_report, &surface_index, &surface_handle, &strip, &dst);
    if (dst != 0) {
      const int8_t yes = kYes;
      const int32_t three = 3;
      su2ier(&dst, &three, &yes);
    }
    int32_t code = 0;
    read_register(&code);
    if (code != 0 && severity >= 3) {
      if (code == 36) {
        *status = 36;
      } else if (code == 245) {
        unsettled(first_curve);
      } else if (code >= 391 && code <= 394) {
        *status = code == 391 ? 4134 : code + 3743;
        params({first_curve, *reference});
      } else {
        *status = 4137;
        params({first_curve, *profile});
      }
      if (surface_handle != 0) detes(&surface_handle);
      return finish();
    }
    // 10, 11. The surface checked, defined and pushed.
    double* record = kov::legacy_elem(reinterpret_cast<double*>(dynar), surface_index);
    int32_t vcode = 0;
    if (verdor(record, &vcode) == 1) {
      *status = 1994;
      if (surface_handle != 0) detes(&surface_handle);
      return finish();
    }
    *status = vcode;
    int32_t length = 0, element = 0, secondary = 0, id = 0;
    lonsrf(record, &length);
    const int32_t zero = 0, all = 255;
    if (*temporary == 0) defsur(&zero, &length, record, &element, &secondary);
    else dftsur(&zero, &all, &zero, &length, record, &element, &secondary);
    if (surface_handle != 0) detes(&surface_handle);
    if (secondary == 0) {
      // A surface that cannot be described or named does not stay.
      if (surdes(&element, &zero, &secondary) == 0 && secondary == 0 && giurec(&element, &id, &st) == 1)
        secondary = st;
      if (secondary != 0) {
        int32_t gone = 0;
        supele(&element, &gone);
        id = 0;
      }
    }
    if (secondary != 0) {
      *status = secondary == 200 || secondary == 201 ? 7 : 1994;
      return finish();
    }
    if (push_result(result, id, status) != 0) {
      trace("S2CVCL & PILES;", *result);
      return finish();
    }
    read_register(&code);
    if (severity == 2) {
      if (code == 392 || code == 393) *status = code + 3743, params({first_curve, *reference});
      if (code == 394) *status = 4137, params({*profile, *reference});
      if (code == 57) *status = 4131, params({id});
    } else if (severity >= 3 && code != 0) {
      *status = 1997;
    }
  }
  return finish();
}
