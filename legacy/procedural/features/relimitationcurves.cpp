// The relimitation curves of drafted faces (todrla), first half: the faces
// of the element marked, walked one by one (the named faces first, then
// those that the curves reach across their limiting edges), the isocline
// curves of each curved face for the draft cone cut into pieces inside the
// face, each piece a relimitation curve record with the edges that stop
// it, and the pieces linked across faces into ordered chains. The second
// half (relimitationsides.cpp) takes the chains on.
#include <cmath>
#include <cstring>
#include <vector>

#include "draft_internal.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry_isoclines.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_relimitation.h"
#include "relimitation_internal.h"

using namespace kov::feat;
using namespace kov::feat::relim;
using kov::feat::draft::trace_text;

namespace {

constexpr int32_t kPolyhedral = 254, kSkin = 13, kVolume = 7, kPlane = 4;
constexpr int32_t kBig = 124, kIsoclineOption = 16384, kEndItemWords = 4;
constexpr double kPi = 3.141592653589793;

// Grows a table of 4-byte elements on `base` to n elements in use (the new
// part zeroed), with `extra` spare.
bool grow_to(void* base, int32_t* d, int32_t n, int32_t extra) {
  int32_t st = 0;
  const int32_t old = d[wt::kCount];
  if (n > d[wt::kCapacity] && sorall(base, d, &n, &extra, &st) != 0) return false;
  for (int32_t k = old + 1; k <= n; ++k) set_int_at(base, d, k, 0);
  d[wt::kCount] = n;
  return true;
}

double sq_distance(const CurveRecords& rec, int32_t a, int wa, int32_t b, int wb) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double d = rec.real(a, wa + 2 * k) - rec.real(b, wb + 2 * k);
    s += d * d;
  }
  return s;
}

// The isocline pieces of one curved face as relimitation curve records.
// Answers the step of a failure (0 when the face is done).
int32_t face_pieces(Walk& w, int32_t i, int32_t support, int32_t support_type, const CurveRecords& rec,
                    int32_t* status) {
  const int32_t face = w.face(i);
  const int32_t first_new = rec.count() + 1;
  // The face's edge list and its edge and parameter-record addresses.
  int32_t edges = 0, starts = 0, params = 0, w1 = 0, w2 = 0, w3 = 0, lists[5] = {0, 0, 0, 0, wt::kIntegers};
  if (fatare(&face, dynar, &edges, &support_type, &starts, &params, &w1, &w2, &w3, lists, status) != 0)
    return *status = 1, 1;
  std::vector<int32_t> edge_list(static_cast<std::size_t>(edges > 0 ? edges : 0) + 1, 0);
  {
    int32_t n = 0;
    lectp0(&face, &n);
    if (n > 0) {
      edge_list.assign(static_cast<std::size_t>(n) + 1, 0);
      lectp1(&face, &n, edge_list.data());
    }
  }
  // The data addresses of the edges and of their parameter records.
  auto list_word = [&](int32_t index, int32_t k) {
    return kov::load<int32_t>(dynar, 4u * static_cast<std::size_t>(index + k - 1));
  };
  std::vector<int32_t> start_list, param_list;
  for (int32_t k = 1; k <= edges; ++k) start_list.push_back(list_word(starts, k)), param_list.push_back(list_word(params, k));
  start_list.push_back(0), param_list.push_back(0);
  auto free_lists = [&]() {
    if (lists[wt::kHandle] != 0) detes(&lists[wt::kHandle]);
  };
  // The draft cone, turned over with the face.
  double u[3] = {w.direction[0], w.direction[1], w.direction[2]};
  if (w.orientation(i) < 0)
    for (double& x : u) x = -x;
  int32_t cone = 0;
  if (yscocy(u, &w.angle, &cone, status) != 0) return free_lists(), *status = 1, 1;
  int32_t closure = 0, address = 0, length = 0;
  const int32_t two = 2;
  adres1(&support, &two, &address, &length);
  {
    int32_t sid = 0, st = 0;
    giurec(&support, &sid, &st);
    if (surclo(&sid, &closure, &st) != 0) closure = 0;
  }
  int32_t options[2] = {1, 2 * closure + 1}, pair[2] = {support, 0}, curves = 0, set = 0, table = 0;
  const double tolerance = 0.001;
  const int32_t word = kIsoclineOption;
  const int32_t failed = ysrfsu(&cone, pair, options, &tolerance, &word, &curves, &set, &table, status);
  {
    int32_t st = 0;
    ysdout(&cone, &st);
  }
  if (failed != 0) return free_lists(), *status = 1, 1;
  // The curves longer than the first tolerance, their points kept.
  const double t1 = kov::shw::tolerance(1);
  std::vector<std::vector<double>> kept;
  for (int32_t c = 1; c <= curves; ++c) {
    double reference = 0.0;
    const int32_t one = 1;
    int32_t st = 0;
    if (yutrea(&table, &c, &one, &reference, &st) != 0) continue;
    int32_t ref[2] = {0, 0}, at = 0;
    std::memcpy(ref, &reference, sizeof ref);
    if (ypuade(ref, &at, &st) != 0) continue;
    const double* points = kov::shw::record(at);
    int32_t words = 0;
    ypulon(ref, &words, &st);
    double len = 0.0;
    for (int32_t k = 1; 3 * k + 2 < words; ++k) {
      double s = 0.0;
      for (int a = 0; a < 3; ++a) s += (points[3 * k + a] - points[3 * k - 3 + a]) * (points[3 * k + a] - points[3 * k - 3 + a]);
      len += std::sqrt(s);
    }
    // Kept after its length in words, as the cut by the face's edges reads it.
    if (len >= t1 && words > 0) {
      kept.emplace_back(1, static_cast<double>(words));
      kept.back().insert(kept.back().end(), points, points + words);
    }
    const int32_t zero = 0;
    ypudel(ref, &zero, &st);
  }
  if (table != 0) {
    int32_t st = 0;
    yutend(&table, &st);
  }
  if (kept.empty()) return free_lists(), 0;
  const double* surface_record = address > 0 ? kov::shw::record(address) : nullptr;
  for (const std::vector<double>& points : kept) {
    int32_t pieces = 0, at_pieces = 0, at_ends = 0, zword = 0;
    // The word of the cut is the handle of the table of its pieces, given
    // back once they are read.
    auto free_cut = [&]() {
      if (zword != 0) detes(&zword);
      zword = 0;
    };
    auto fail_piece = [&](int32_t step, int32_t code) {
      free_cut();
      free_lists();
      *status = code;
      return step;
    };
    if (zfocil(surface_record, &support_type, data, &edges, start_list.data(), param_list.data(), points.data(),
               &pieces, dynar, &at_pieces, &at_ends, &zword, status) != 0)
      return fail_piece(1, 1);
    if (pieces <= 0) {
      free_cut();
      continue;
    }
    const int32_t before = rec.count();
    if (!grow_to(rec.base, rec.d, kWords * (before + pieces), 10)) return fail_piece(1, 1);
    // Per piece: its three reals, its point count and its first point (1-based)
    // as five 8-byte words; per end, a count and items of four words (edge
    // number, arc, parameter as a real).
    int32_t end_at = at_ends;
    for (int32_t p = 1; p <= pieces; ++p) {
      const int32_t r = before + p;
      const double* piece = reinterpret_cast<const double*>(dynar + 8 * static_cast<std::ptrdiff_t>(at_pieces + 5 * (p - 1)));
      double reals[3], count_real = 0.0, first_real = 0.0;
      std::memcpy(reals, piece, sizeof reals);
      std::memcpy(&count_real, piece + 3, 8);
      std::memcpy(&first_real, piece + 4, 8);
      const int32_t n = static_cast<int32_t>(count_real), first = static_cast<int32_t>(first_real);
      if (first < 1 || n < 1 || 1 + 3 * (first - 1 + n) > static_cast<int32_t>(points.size())) return fail_piece(4, 27);
      int32_t curve = 0;
      const int32_t zero = 0;
      int32_t curve_id = 0;
      if (defare(&n, points.data() + 1 + 3 * (first - 1), reals, &support, &zero, &curve, status) != 0 ||
          giurec(&curve, &curve_id, status) != 0) {
        if (curve != 0) {
          int32_t st = 0;
          mbueff(&curve, &st);
        }
        return fail_piece(4, 27);
      }
      rec.set(r, cw::kCurve, curve_id);
      rec.set(r, cw::kNumber, r);
      rec.set(r, cw::kFaceIndex, i);
      for (int k = 0; k < 3; ++k) rec.set_real(r, cw::kReals + 2 * k, reals[k]);
      rec.set(r, cw::kAcross1, -1), rec.set(r, cw::kAcross2, -1);
      for (int end = 1; end <= 2; ++end) {
        const int32_t items = kov::load<int32_t>(dynar, 4u * static_cast<std::size_t>(end_at));
        struct Item {
          int32_t edge, arc;
          double t;
        };
        std::vector<Item> list;
        for (int32_t k = 0; k < items; ++k) {
          const std::size_t b = 4u * static_cast<std::size_t>(end_at + 1 + kEndItemWords * k);
          list.push_back({kov::load<int32_t>(dynar, b), kov::load<int32_t>(dynar, b + 4), kov::load<double>(dynar, b + 8)});
        }
        end_at += 1 + kEndItemWords * items;
        // The limiting edge: an end inside an edge, else any edge that
        // names it, else one met by confusion; the last that qualifies.
        int32_t chosen = 0;
        const Item* item = nullptr;
        for (const Item& it : list) {
          if (it.edge <= 0 || it.edge > edges) continue;
          const std::size_t pr = static_cast<std::size_t>(param_list[static_cast<std::size_t>(it.edge - 1)]);
          // An edge without a parameter record (a line, a conic) cannot
          // tell where on it the end lies: the rule does not apply.
          if (pr == 0) continue;
          const double* prec = kov::shw::record(static_cast<int32_t>(pr));
          const double s0 = kov::load<int16_t>(prec - 1, 0) + prec[0];
          const double s1 = kov::load<int16_t>(prec - 1, 2) + prec[1];
          const double at = it.arc + it.t;
          if (std::abs(at - s0) > 0.01 && std::abs(at - s1) > 0.01) chosen = it.edge, item = &it;
        }
        if (chosen == 0) {
          bool met = false;
          for (const Item& it : list) {
            if (it.edge <= 0) continue;
            if (met) trace_text(0, " TODRLA : DOUBLE RELIMITATION");
            met = true;
            chosen = it.edge, item = &it;
          }
        }
        if (chosen == 0)
          for (const Item& it : list) {
            if (it.edge >= 0) continue;
            trace_text(0, " TODRLA : LIM PAR CONFUSION");
            chosen = -it.edge, item = &it;
          }
        if (chosen == 0 || chosen > edges || static_cast<std::size_t>(chosen) >= edge_list.size()) continue;
        rec.set(r, end == 1 ? cw::kArc1 : cw::kArc2, item->arc);
        rec.set_real(r, end == 1 ? cw::kParam1 : cw::kParam2, item->t);
        int32_t edge_id = 0, big = 0, big_id = 0;
        const int32_t edge = edge_list[static_cast<std::size_t>(chosen - 1)];
        if (giurec(&edge, &edge_id, status) != 0) return fail_piece(4, 27);
        if (recbig(&kBig, &edge, &big, status) != 0 || giurec(&big, &big_id, status) != 0)
          return fail_piece(4, 27);
        rec.set(r, end == 1 ? cw::kEdge1 : cw::kEdge2, edge_id);
        rec.set(r, end == 1 ? cw::kBig1 : cw::kBig2, big_id);
        int32_t across[2] = {face, 0}, tword = 0;
        const int32_t one = 1;
        if (tofafva(&one, &w.element, across, &edge, &tword, status) != 0) return fail_piece(1, 1);
        const int32_t j = across[1] != 0 ? w.index_of(across[1]) : 0;
        rec.set(r, end == 1 ? cw::kAcross1 : cw::kAcross2, j != 0 ? j : -1);
        if (j != 0 && w.m1(j) == 0) w.set_m1(j, -1);
      }
    }
    free_cut();
  }
  free_lists();
  // The end points of the new records, linked to those of earlier faces.
  const double meet = 10.0 * kov::shw::tolerance(2);
  for (int32_t k = first_new; k <= rec.count(); ++k) {
    double ends[6] = {};
    int32_t curve = rec.get(k, cw::kCurve), element = 0;
    if (giucnz(&curve, &element, status) != 0 || tmnext(&element, ends, status) != 0) return *status = 1, 1;
    for (int a = 0; a < 3; ++a) rec.set_real(k, cw::kEnd1 + 2 * a, ends[a]), rec.set_real(k, cw::kEnd2 + 2 * a, ends[3 + a]);
    for (int32_t m = 1; m < first_new; ++m)
      for (int e = 1; e <= 2; ++e) {
        if (rec.get(m, e == 1 ? cw::kAcross1 : cw::kAcross2) != i) continue;
        for (int f = 1; f <= 2; ++f) {
          if (sq_distance(rec, k, f == 1 ? cw::kEnd1 : cw::kEnd2, m, e == 1 ? cw::kEnd1 : cw::kEnd2) >= meet) continue;
          if (rec.get(k, f == 1 ? cw::kBig1 : cw::kBig2) != rec.get(m, e == 1 ? cw::kBig1 : cw::kBig2)) {
            trace_text(0, "WARNING ARE INF TOLNET;");
            continue;
          }
          rec.set(k, f == 1 ? cw::kNext1 : cw::kNext2, e == 1 ? -m : m);
          if (rec.get(m, e == 1 ? cw::kNext1 : cw::kNext2) != 0) trace_text(0, "TODRLA: NON MANIFOLD;");
          rec.set(m, e == 1 ? cw::kNext1 : cw::kNext2, f == 1 ? -k : k);
        }
      }
  }
  // Chain numbers of the new records.
  for (int32_t k = first_new; k <= rec.count(); ++k) {
    const int32_t n1 = std::abs(rec.get(k, cw::kNext1)), n2 = std::abs(rec.get(k, cw::kNext2));
    if (n1 == 0 && n2 == 0) {
      ++w.chains;
      if (!grow_to(data, w.chain_words.d, w.chains, 10)) return *status = 1, 1;
      set_int_at(data, w.chain_words.d, w.chains, -1);
      rec.set(k, cw::kChain, w.chains);
    } else if (n1 == 0 || n2 == 0) {
      rec.set(k, cw::kChain, rec.get(n1 != 0 ? n1 : n2, cw::kChain));
    } else {
      const int32_t keep = rec.get(n1, cw::kChain), gone = rec.get(n2, cw::kChain);
      rec.set(k, cw::kChain, keep);
      if (gone != keep && gone > 0) {
        for (int32_t q = 1; q <= rec.count(); ++q)
          if (rec.get(q, cw::kChain) == gone) rec.set(q, cw::kChain, keep);
        const int32_t other = int_at(data, w.chain_words.d, gone);
        if (other > 0 && int_at(data, w.chain_words.d, keep) == 0) set_int_at(data, w.chain_words.d, keep, other);
        set_int_at(data, w.chain_words.d, gone, -1);
      }
    }
  }
  return 0;
}

// Positions and directions along each chain, then the neighbour words as
// positions.
void order_chains(Walk& w, const CurveRecords& rec) {
  const int32_t n = rec.count();
  std::vector<int32_t> position(static_cast<std::size_t>(n) + 1, 0);
  std::vector<bool> placed(static_cast<std::size_t>(n) + 1, false);
  for (int32_t c = 1; c <= w.chains; ++c) {
    int32_t start = 0;
    for (int32_t k = 1; k <= n && start == 0; ++k)
      if (rec.get(k, cw::kChain) == c) start = k;
    if (start == 0) continue;
    position[static_cast<std::size_t>(start)] = 1, placed[static_cast<std::size_t>(start)] = true;
    rec.set(start, cw::kDirection, 1);
    // Towards lower positions through end 1, then higher through end 2.
    for (int towards = -1; towards <= 1; towards += 2) {
      int32_t at = start, p = 1, out_end = towards < 0 ? 1 : 2;
      for (int32_t guard = 0; guard < n; ++guard) {
        const int32_t link = rec.get(at, out_end == 1 ? cw::kNext1 : cw::kNext2);
        const int32_t next = std::abs(link);
        if (next == 0 || next == start || next > n) break;
        const int in_end = link < 0 ? 1 : 2;
        p += towards;
        position[static_cast<std::size_t>(next)] = p, placed[static_cast<std::size_t>(next)] = true;
        const bool forward = (in_end == 1 && towards > 0) || (in_end == 2 && towards < 0);
        rec.set(next, cw::kDirection, forward ? 1 : -1);
        at = next, out_end = in_end == 1 ? 2 : 1;
      }
    }
    int32_t least = 1;
    for (int32_t k = 1; k <= n; ++k)
      if (rec.get(k, cw::kChain) == c && placed[static_cast<std::size_t>(k)]) least = std::min(least, position[static_cast<std::size_t>(k)]);
    for (int32_t k = 1; k <= n; ++k)
      if (rec.get(k, cw::kChain) == c && placed[static_cast<std::size_t>(k)])
        position[static_cast<std::size_t>(k)] += 1 - least;
  }
  for (int32_t k = 1; k <= n; ++k) rec.set(k, cw::kPosition, position[static_cast<std::size_t>(k)]);
  for (int32_t k = 1; k <= n; ++k)
    for (int w2 : {cw::kNext1, cw::kNext2}) {
      const int32_t link = std::abs(rec.get(k, w2));
      rec.set(k, w2, link == 0 || link > n ? 0 : position[static_cast<std::size_t>(link)]);
    }
}

}  // namespace

int32_t todrla(const int32_t* mode, const int32_t* element, int32_t* count, int32_t* faces, double* block,
               const double* box, const int32_t* pair, const int32_t* solid, int32_t* records, void* base,
               int32_t* descriptor, int32_t* stop, int32_t* status) {
  *status = 0;
  *stop = 0;
  *records = 0;
  descriptor[wt::kCount] = 0;
  block[5] = 0.0;
  Walk w;
  w.mode = *mode;
  const CurveRecords rec{base, descriptor};
  int32_t step = 0;
  auto end = [&]() {
    // A failed relimitation leaves none of the curves it made, nor the
    // draft surfaces and chain elements of the chains done before: the
    // records' elements are erased, once each, the failure kept.
    if (w.mode != -1 && (step != 0 || *status != 0))
      for (int32_t r = 1; r <= rec.count(); ++r)
        for (int word : {cw::kCurve, cw::kSurface, cw::kChainElement}) {
          int32_t id = rec.get(r, word), e = 0, st = 0;
          if (id == 0 || giucnz(&id, &e, &st) != 0) continue;
          for (int32_t q = r; q <= rec.count(); ++q)
            for (int other : {cw::kCurve, cw::kSurface, cw::kChainElement})
              if (rec.get(q, other) == id) rec.set(q, other, 0);
          mbueff(&e, &st);
        }
    // Mode -1 keeps no curve: the records' curves are erased, once each.
    if (w.mode == -1) {
      for (int32_t r = 1; r <= rec.count() && step == 0; ++r) {
        int32_t id = rec.get(r, cw::kCurve), e = 0, st = 0;
        if (id == 0 || giucnz(&id, &e, &st) != 0) continue;
        for (int32_t q = r + 1; q <= rec.count(); ++q)
          if (rec.get(q, cw::kCurve) == id) rec.set(q, cw::kCurve, 0);
        if (mbueff(&e, &st) != 0) *status = 1, step = 1;
      }
      reset_table(descriptor, wt::kIntegers);
      *records = 0, *stop = 0;
    }
    if (step != 0 || *status != 0) {
      trace_text(*status * 100 + step, "TODRLA  ");
      return 1;
    }
    return 0;
  };
  auto fail = [&](int32_t s, int32_t st) {
    step = s, *status = st;
    return end();
  };

  // 1. Options, the element, its faces and their orientations.
  {
    const int32_t two = 2, one = 1;
    int32_t option = 0, st = 0;
    if (topdrf(&two, &one, &option, &st) != 0) {
      option = 2;
      trace_text(1000, "TODRLAW;");
    }
    w.saved_option = option;
    if (w.mode == 1 && option == 0) option = 2;
    w.option = option;
    int32_t answer = 0;
    if (topxvls(&two, &answer, &st) == 0 && answer == 1) w.display = 1;
  }
  for (int k = 0; k < 3; ++k) w.direction[k] = block[k];
  {
    int32_t e = 0, type = 0, subtype = 0, st = 0;
    if (giucnz(element, &e, &st) != 0) return fail(1, 1);
    lectyp(&e, &type, &subtype);
    if (type != kPolyhedral && type != kSkin && type != kVolume) return fail(1, 1);
    w.element = e;
  }
  lectp0(&w.element, &w.nf);
  if (w.nf < 0) w.nf = 0;
  if (!grow_to(data, w.marks.d, 3 * w.nf, 0)) return fail(2, 36);
  {
    std::vector<int32_t> list(static_cast<std::size_t>(w.nf) + 1, 0);
    int32_t n = w.nf;
    if (n > 0) lectp1(&w.element, &n, list.data());
    for (int32_t i = 1; i <= w.nf; ++i) set_int_at(data, w.marks.d, i, list[static_cast<std::size_t>(i - 1)]);
  }
  if (!grow_to(data, w.orientations.d, w.nf, 0)) return fail(5, 228);
  const int32_t sign = block[4] >= 0.0 ? 1 : -1;
  for (int32_t i = 1; i <= w.nf; ++i) {
    int32_t value = 0, shell = 0, st = 0;
    if (klborn(&w.element, &i, &value, &shell, &st) != 0) return fail(1, 1);
    set_int_at(data, w.orientations.d, i, value * sign);
  }
  w.angle = kPi / 2.0 - std::abs(block[3]) * kPi / 180.0;
  {
    const int32_t three = 3;
    devor(w.direction, &three);
    for (int k = 0; k < 3; ++k) block[k] = w.direction[k], w.opposite[k] = -w.direction[k];
  }
  // 2. Marks.
  if (w.mode >= 0) {
    bool named = false;
    for (int32_t k = 0; k < *count; ++k) named = named || faces[k] != 0;
    for (int32_t i = 1; i <= w.nf; ++i) w.set_m1(i, named ? 0 : -2), w.set_m2(i, 0);
    if (named)
      for (int32_t k = 0; k < *count; ++k) {
        int32_t e = 0, st = 0;
        if (faces[k] == 0 || giucnz(&faces[k], &e, &st) != 0) continue;
        const int32_t i = w.index_of(e);
        if (i != 0) w.set_m1(i, -2);
      }
  } else {
    if (*count < 1) return fail(4, 27);
    for (int32_t i = 1; i <= w.nf; ++i) w.set_m1(i, -2), w.set_m2(i, 0);
    for (int32_t k = 0; k < *count; ++k) {
      int32_t e = 0, st = 0;
      if (giucnz(&faces[k], &e, &st) != 0) continue;
      const int32_t i = w.index_of(e);
      if (i != 0) w.set_m2(i, -2);
    }
  }
  // 3. The face walk.
  for (;;) {
    int32_t next = 0;
    for (int32_t r = 1; r <= rec.count() && next == 0; ++r)
      for (int wd : {cw::kAcross1, cw::kAcross2}) {
        const int32_t j = rec.get(r, wd);
        if (next == 0 && j >= 1 && j <= w.nf && (w.m1(j) == -1 || w.m1(j) == -2)) next = j;
      }
    for (int32_t i = 1; i <= w.nf && next == 0; ++i)
      if (w.m1(i) == -2) next = i;
    if (next == 0) break;
    w.set_m1(next, -w.m1(next));
    int32_t face = w.face(next), support = 0, support_type = 0, type = 0, subtype = 0;
    if (recfon(&face, &support, &support_type) != 0) return fail(1, 1);
    lectyp(&support, &type, &subtype);
    if (type == kPlane) continue;
    const int32_t s = face_pieces(w, next, support, type, rec, status);
    if (s != 0) return fail(s, *status);
  }
  // 8. Chain order; 9. no record at all in modes 0 to 2.
  order_chains(w, rec);
  *records = rec.count();
  if (w.mode >= 0 && rec.count() == 0) return fail(4, 27);
  const int32_t s = relimit_chains(w, count, faces, block, box, pair, solid, rec, stop, status);
  *records = rec.count();
  if (s != 0) step = s;
  return end();
}
