// The joins of open chain ends across planar faces (todrke): a chain of
// relimitation curves that does not close stops at each free end on an
// edge of a planar face; two free ends that stop on one planar face, in
// its first loop, are joined by edge records that follow the edges of that
// face between the two end points, so that the two chains become one (or
// the chain closes); two ends on one edge join on the part of it between
// their points, or go round the rest of the loop. The edge records lie on
// no face.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "draft_internal.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_relimitation.h"
#include "relimitation_internal.h"

using namespace kov::feat;
using namespace kov::feat::relim;
using kov::feat::draft::trace_text;

namespace {

constexpr int32_t kFail = 23, kPlane = 4, kMaxSlots = 10, kBig = 124;
constexpr double kDeg = 0.017453292519943295;

struct FreeEnd {
  int32_t record, end, curve, vertex, face;
};
struct Pair {
  FreeEnd a, b;
  int32_t face, kind, slots;
};
struct Slot {
  int32_t vertex_or_edge, curve, direction, side;
};

}  // namespace

int32_t todrke(const int32_t* flag, const int32_t* solid, const double* block, const int32_t* faces, int32_t* chains,
               void* base, int32_t* descriptor, int32_t* records, int32_t* status) {
  *status = 0;
  const CurveRecords rec{base, descriptor};
  int32_t step = 0;
  // The identifiers of the edge copies made here: a failed join leaves
  // none behind.
  std::vector<int32_t> copies;
  auto remember = [&](int32_t copy) {
    int32_t id = 0, st = 0;
    if (giurec(&copy, &id, &st) == 0) copies.push_back(id);
  };
  // The pieces of the splits, other than a copy itself: those that no edge
  // record takes go once the join is made, all of them when it fails.
  std::vector<int32_t> split_pieces;
  auto remember_piece = [&](int32_t piece, int32_t copy) {
    int32_t id = 0, st = 0;
    if (piece != copy && giurec(&piece, &id, &st) == 0) split_pieces.push_back(id);
  };
  auto erase_pieces = [&](bool all) {
    for (int32_t id : split_pieces) {
      bool taken = false;
      for (int32_t r = 1; r <= descriptor[wt::kCount] / kWords && !all && !taken; ++r) taken = rec.get(r, cw::kCurve) == id;
      int32_t e = 0, st = 0;
      if (!taken && giucnz(&id, &e, &st) == 0) mbueff(&e, &st);
    }
  };
  auto fail = [&](int32_t s, bool own = true) {
    step = s;
    if (own || *status == 0) *status = kFail;
    for (int32_t id : copies) {
      int32_t e = 0, st = 0;
      if (giucnz(&id, &e, &st) == 0) mbueff(&e, &st);
    }
    erase_pieces(true);
    trace_text(*status * 100 + step, "TODRKE;");
    return 1;
  };
  const int32_t sign = block[4] >= 0.0 ? 1 : -1;
  const int32_t n = *records;
  if (n == 0) return 0;
  if (*chains < 1) return fail(2);
  int32_t solid_element = 0;
  if (giucnz(solid, &solid_element, status) != 0) return fail(1, false);
  // The last position of each chain.
  std::vector<int32_t> last(static_cast<std::size_t>(*chains) + 1, 0);
  for (int32_t r = 1; r <= n; ++r) {
    const int32_t c = rec.get(r, cw::kChain);
    if (c >= 1 && c <= *chains) last[static_cast<std::size_t>(c)] = std::max(last[static_cast<std::size_t>(c)], rec.get(r, cw::kPosition));
  }
  // 2. The free ends and their pairs.
  std::vector<FreeEnd> ends;
  std::vector<Pair> pairs;
  for (int32_t r = 1; r <= n; ++r)
    for (int e = 1; e <= 2; ++e) {
      if (rec.get(r, e == 1 ? cw::kNext1 : cw::kNext2) != 0) continue;
      if (static_cast<int32_t>(ends.size()) >= 2 * *chains) return fail(7);
      FreeEnd f{r, e, 0, 0, 0};
      int32_t id = rec.get(r, cw::kCurve);
      if (giucnz(&id, &f.curve, status) != 0) return fail(1, false);
      const int32_t i = rec.get(r, cw::kFaceIndex), one = 1;
      int32_t across[2] = {i >= 1 ? faces[i - 1] : 0, e};
      if (tofafva(&one, &solid_element, across, &f.curve, &f.vertex, status) != 0) return fail(1, false);
      f.face = across[1];
      if (f.face == 0) return fail(10);
      for (const FreeEnd& g : ends) {
        if (g.face != f.face) continue;
        int32_t loops[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
          const int32_t vertex = k == 0 ? g.vertex : f.vertex, zero = 0;
          int32_t number = 0, first = 0, lastn = 0;
          lecnup(&f.face, &vertex, &zero, &number);
          if (klbdoml(&f.face, &number, &loops[k], &first, &lastn, status) != 0) return fail(1, false);
        }
        if (loops[0] != 1 || loops[1] != 1) continue;
        if (static_cast<int32_t>(pairs.size()) >= *chains) return fail(11);
        pairs.push_back({g, f, f.face, g.record == f.record ? 1 : 2, 0});
        const int32_t c1 = rec.get(g.record, cw::kChain), c2 = rec.get(f.record, cw::kChain);
        if (c1 == c2 && c1 >= 1 && c1 <= *chains)
          last[static_cast<std::size_t>(c1)] =
              std::max(rec.get(g.record, cw::kPosition), rec.get(f.record, cw::kPosition));
        break;
      }
      ends.push_back(f);
    }
  // 3. The slots of each pair along the edges of its planar face.
  std::vector<std::vector<Slot>> slots(pairs.size());
  std::vector<int32_t> side_words(pairs.size(), 0), orientations(pairs.size(), 0);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    Pair& pr = pairs[p];
    int32_t support = 0, kind = 0, type = 0, subtype = 0;
    if (recfon(&pr.face, &support, &kind) != 0) return fail(13);
    lectyp(&support, &type, &subtype);
    if (type != kPlane) return fail(13);
    double nrm[3] = {}, d = 0.0;
    {
      int32_t address = 0, length = 0;
      const int32_t two = 2;
      if (adres1(&support, &two, &address, &length) != 0) return fail(13);
      eqcarp(kov::shw::record(address), &nrm[0], &nrm[1], &nrm[2], &d);
    }
    int32_t at = 0, orientation = 0, shell = 0;
    {
      const int32_t zero = 0;
      lecnup(&solid_element, &pr.face, &zero, &at);
      if (klborn(&solid_element, &at, &orientation, &shell, status) != 0) return fail(1, false);
    }
    orientation *= sign;
    orientations[p] = orientation;
    int32_t side = -1;
    if (*flag == 0) {
      double unit[3] = {}, len = 0.0, dot = 0.0;
      const int32_t three = 3;
      int32_t st = 0;
      ynvuvv(&three, nrm, unit, &len, &st);
      for (double& x : unit) x *= orientation;
      ynvpvv(&three, unit, block, &dot, &st);
      side = dot > std::sin(block[3] * kDeg) ? -1 : 1;
    }
    side_words[p] = side;
    int32_t count = 0;
    lectp0(&pr.face, &count);
    if (count < 1) return fail(34);
    std::vector<int32_t> edges(static_cast<std::size_t>(count) + 1, 0), senses(static_cast<std::size_t>(count) + 1, 0);
    lectp1(&pr.face, &count, edges.data());
    unsigned char bits[16] = {};
    if (pptfax(&pr.face, bits, status) != 0 || sensfa(&pr.face, senses.data(), status) != 0) return fail(1, false);
    const int32_t face_sign = (bits[0] & 1) != 0 ? orientation : -orientation;
    // The piece of each end's limiting edge that the join follows. Two ends
    // on one limiting edge (one record's or two) split one copy of it at
    // both points at once: a split of its own for each end would leave
    // each piece running past the other end's point.
    const int32_t edge_a = rec.get(pr.a.record, pr.a.end == 1 ? cw::kEdge1 : cw::kEdge2);
    const int32_t edge_b = rec.get(pr.b.record, pr.b.end == 1 ? cw::kEdge1 : cw::kEdge2);
    const bool one_split = edge_a != 0 && edge_a == edge_b;
    int32_t chosen[2] = {0, 0}, pieces_chosen[2] = {0, 0};
    bool took_first[2] = {false, false};
    bool swapped = false, middle = false;
    // The piece's edge: the first element linked to it under 124 that is
    // not the piece itself.
    auto edge_of_piece = [&](int32_t piece) {
      int32_t cursor = 0, next = 0, link = 0;
      while (lecchn(&kBig, &piece, &cursor, &next) == 0) {
        cursor = next;
        if (next != piece) {
          link = next;
          break;
        }
      }
      return link != 0 ? link : piece;
    };
    for (int k = 0; k < (one_split ? 1 : 2); ++k) {
      const FreeEnd& f = k == 0 ? pr.a : pr.b;
      int32_t edge_id = rec.get(f.record, f.end == 1 ? cw::kEdge1 : cw::kEdge2), edge = 0, copy = 0;
      if (giucnz(&edge_id, &edge, status) != 0) return fail(1, false);
      const int32_t zero = 0;
      if (kludup(&edge, &zero, &copy, status) != 0) return fail(1, false);
      remember(copy);
      int32_t arcs[2] = {rec.get(f.record, f.end == 1 ? cw::kArc1 : cw::kArc2), 0};
      double params[2] = {rec.real(f.record, f.end == 1 ? cw::kParam1 : cw::kParam2), 0.0};
      int32_t points = 1;
      if (one_split) {
        const FreeEnd& g = pr.b;
        arcs[1] = rec.get(g.record, g.end == 1 ? cw::kArc1 : cw::kArc2);
        params[1] = rec.real(g.record, g.end == 1 ? cw::kParam1 : cw::kParam2);
        points = 2;
        if (arcs[1] < arcs[0] || (arcs[1] == arcs[0] && params[1] < params[0])) {
          std::swap(arcs[0], arcs[1]), std::swap(params[0], params[1]);
          swapped = true;
        }
      }
      int32_t work = 0, made = 0, pieces[3] = {0, 0, 0};
      if (tombed(&copy, &points, arcs, params, &work, &made, pieces, status) != 0) return fail(1, false);
      for (int32_t q = 0; q < std::min(made, points + 1); ++q) remember_piece(pieces[q], copy);
      if (made != points + 1) return fail(24);
      // The pieces stand for the copy from here on.
      if (std::find(pieces, pieces + made, copy) == pieces + made) {
        int32_t st = 0, id = 0;
        giurec(&copy, &id, &st);
        copies.erase(std::remove(copies.begin(), copies.end(), id), copies.end());
        mbueff(&copy, &st);
      }
      for (int e = 0; e < (one_split ? 2 : 1); ++e) {
        const FreeEnd& g = e == 0 ? f : pr.b;
        // The piece that ends at this end's point.
        const int32_t before = !one_split ? pieces[0] : (e == 0) != swapped ? pieces[0] : pieces[1];
        double tangent[3] = {}, vector[3] = {};
        if (extmn1(&before, tangent, status) != 0) return fail(1, false);
        if (!swapped)
          for (double& x : tangent) x = -x;
        int32_t curve_pair[2] = {rec.get(g.record, cw::kCurve), 0};
        if (todbas(curve_pair, &g.end, vector, status) != 0) return fail(1, false);
        if (vector[0] * block[0] + vector[1] * block[1] + vector[2] * block[2] > 0.0)
          for (double& x : vector) x = -x;
        const double dd = -(tangent[0] * vector[0] + tangent[1] * vector[1] + tangent[2] * vector[2]);
        if (dd == 0.0) return fail(31);
        const bool first_piece = side * dd > 0.0;
        if (!one_split) {
          const int32_t piece = first_piece ? pieces[0] : pieces[1];
          pieces_chosen[k] = piece, took_first[k] = first_piece, chosen[k] = edge_of_piece(piece);
          continue;
        }
        // On one split the first end rules: the turned tangent at its point
        // leads to the piece outside the two points; the other piece is the
        // one between them. The second end follows the same way round.
        if (e == 1) continue;
        middle = !first_piece;
        if (middle) {
          pieces_chosen[0] = pieces_chosen[1] = pieces[1];
        } else {
          // Round the rest of the edge: from the first end away from the
          // second, back to the second end from the edge's other end.
          pieces_chosen[0] = swapped ? pieces[2] : pieces[0];
          pieces_chosen[1] = swapped ? pieces[0] : pieces[2];
        }
        // Against the edge when the first end goes towards its start.
        took_first[0] = middle == swapped;
        chosen[0] = chosen[1] = edge_of_piece(pieces_chosen[0]);
      }
    }
    // 3.4 The slots.
    std::vector<Slot>& sl = slots[p];
    auto sense_of = [&](int32_t edge) {
      for (int32_t k = 0; k < count; ++k)
        if (edges[static_cast<std::size_t>(k)] == edge) return senses[static_cast<std::size_t>(k)];
      return 1;
    };
    auto number_of = [&](int32_t edge) {
      for (int32_t k = 0; k < count; ++k)
        if (edges[static_cast<std::size_t>(k)] == edge) return k + 1;
      return 0;
    };
    if (one_split ? middle : chosen[0] == chosen[1]) {
      sl.push_back({pr.a.vertex, pieces_chosen[0], swapped ? -1 : 1, sense_of(chosen[0]) * side * face_sign});
    } else {
      int32_t loop1 = 0, loop2 = 0, first = 0, lastn = 0, f2 = 0, l2 = 0;
      int32_t n1 = number_of(chosen[0]), n2 = number_of(chosen[1]);
      if (klbdoml(&pr.face, &n1, &loop1, &first, &lastn, status) != 0 ||
          klbdoml(&pr.face, &n2, &loop2, &f2, &l2, status) != 0)
        return fail(1, false);
      // A loop outside the face's edge list is not walked.
      if (loop1 != loop2 || n1 == 0 || n2 == 0 || first < 1 || lastn > count || first > lastn) return fail(56);
      // Along the first edge's sense, against it when the first end
      // follows the part of its edge before the end point.
      const int32_t walk = took_first[0] ? -sense_of(chosen[0]) : sense_of(chosen[0]);
      sl.push_back({pr.a.vertex, pieces_chosen[0], walk * sense_of(chosen[0]), sense_of(chosen[0]) * side * face_sign});
      const int32_t span = lastn - first + 1;
      auto step_from = [&](int32_t k) { return first + ((k - first + walk) % span + span) % span; };
      if (step_from(n1) != n2) {
        int32_t k = step_from(n1), walked = 0;
        while (k != n2) {
          if (++walked > kMaxSlots) return fail(40);
          const int32_t edge = edges[static_cast<std::size_t>(k - 1)], zero = 0;
          int32_t copy = 0, eid = 0;
          if (kludup(&edge, &zero, &copy, status) != 0) return fail(1, false);
          remember(copy);
          giurec(&edge, &eid, status);
          sl.push_back({eid, copy, walk * sense_of(edge), sense_of(edge) * side * face_sign});
          k = step_from(k);
        }
        if (sl.size() < 2) return fail(42);
      }
      sl.push_back({pr.b.vertex, pieces_chosen[1], walk * sense_of(chosen[1]), sense_of(chosen[1]) * side * face_sign});
      if (static_cast<int32_t>(sl.size()) > kMaxSlots) return fail(40);
    }
    pr.slots = static_cast<int32_t>(sl.size());
  }
  // 4. Room for the edge records.
  int32_t total = 0;
  for (const Pair& pr : pairs) total += pr.slots;
  if (total > 0) {
    const int32_t want = descriptor[wt::kCount] + kWords * total, extra = 10;
    int32_t st = 0;
    if (want > descriptor[wt::kCapacity] && sorall(base, descriptor, &want, &extra, &st) != 0) return fail(43);
    for (int32_t k = descriptor[wt::kCount] + 1; k <= want; ++k) set_int_at(base, descriptor, k, 0);
  }
  // 5. The chains joined through the edge records.
  int32_t used = n;
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    const Pair& pr = pairs[p];
    const int32_t c1 = rec.get(pr.a.record, cw::kChain), c2 = rec.get(pr.b.record, cw::kChain);
    if (c1 < 1 || c1 > *chains || c2 < 1 || c2 > *chains) return fail(51);
    const int32_t P = last[static_cast<std::size_t>(c1)], Q = last[static_cast<std::size_t>(c2)];
    const int32_t da = rec.get(pr.a.record, cw::kDirection), db = rec.get(pr.b.record, cw::kDirection);
    const bool high = (pr.a.end == 2 && da == 1) || (pr.a.end == 1 && da == -1);
    const bool low = (pr.b.end == 1 && db == 1) || (pr.b.end == 2 && db == -1);
    int32_t in_c1 = 0, in_c2 = 0;
    for (int32_t r = 1; r <= used; ++r) in_c1 += rec.get(r, cw::kChain) == c1, in_c2 += rec.get(r, cw::kChain) == c2;
    if (in_c1 != P) return fail(51);
    const int32_t m = pr.slots;
    if (used + m > descriptor[wt::kCapacity] / kWords) return fail(47);
    const std::vector<Slot>& sl = slots[p];
    for (int32_t k = 0; k < m; ++k) {
      const int32_t r = used + 1 + k, pos = P + 1 + k;
      const Slot& s = sl[static_cast<std::size_t>(k)];
      rec.set(r, cw::kCurve, 0);
      {
        int32_t id = 0, st = 0;
        if (s.curve != 0) giurec(&s.curve, &id, &st);
        rec.set(r, cw::kCurve, id);
      }
      rec.set(r, cw::kChain, c1), rec.set(r, cw::kPosition, pos), rec.set(r, cw::kDirection, s.direction);
      int32_t fid = 0, st = 0;
      giurec(&pr.face, &fid, &st);
      rec.set(r, cw::kFace, fid);
      int32_t vid = s.vertex_or_edge;
      if (k == 0 || k == m - 1) giurec(&s.vertex_or_edge, &vid, &st);
      rec.set(r, cw::kEdge1, vid), rec.set(r, cw::kEdge2, vid);
      rec.set(r, cw::kNext1, pos - s.direction), rec.set(r, cw::kNext2, pos + s.direction);
      rec.set(r, cw::kOrientation, orientations[p]);
      rec.set(r, cw::kSideWord, s.side);
    }
    descriptor[wt::kCount] = kWords * (used + m);
    // 5.3 The first chain ends where the edge records begin.
    auto flip = [&](int32_t r, int32_t top) {
      rec.set(r, cw::kPosition, top - rec.get(r, cw::kPosition) + 1);
      for (int wd : {cw::kNext1, cw::kNext2})
        if (rec.get(r, wd) != 0) rec.set(r, wd, top - rec.get(r, wd) + 1);
      rec.set(r, cw::kDirection, -rec.get(r, cw::kDirection));
    };
    const int32_t s0 = sl.front().side * sl.front().direction;
    for (int32_t r = 1; r <= used; ++r) {
      if (rec.get(r, cw::kChain) != c1) continue;
      if (!high) flip(r, P);
      rec.set(r, cw::kSideWord, rec.get(r, cw::kDirection) * s0);
    }
    if (c1 == c2) {
      if (high != low) return fail(53);
      last[static_cast<std::size_t>(c1)] = P + m;
      rec.set(used + m, sl.back().direction > 0 ? cw::kNext2 : cw::kNext1, 1);
    } else {
      if (in_c2 != Q) return fail(52);
      for (int32_t r = 1; r <= used; ++r) {
        if (rec.get(r, cw::kChain) != c2) continue;
        if (low) {
          rec.set(r, cw::kPosition, rec.get(r, cw::kPosition) + P + m);
          for (int wd : {cw::kNext1, cw::kNext2})
            if (rec.get(r, wd) != 0) rec.set(r, wd, rec.get(r, wd) + P + m);
        } else {
          flip(r, Q);
          rec.set(r, cw::kPosition, rec.get(r, cw::kPosition) + P + m);
          for (int wd : {cw::kNext1, cw::kNext2})
            if (rec.get(r, wd) != 0) rec.set(r, wd, rec.get(r, wd) + P + m);
        }
        rec.set(r, cw::kChain, c1);
        rec.set(r, cw::kSideWord, rec.get(r, cw::kDirection) * s0);
      }
      last[static_cast<std::size_t>(c1)] = P + Q + m;
      // The chains after the second move down one number, so that the
      // chain count still reaches every chain.
      for (int32_t r = 1; r <= used + m; ++r)
        if (rec.get(r, cw::kChain) > c2) rec.set(r, cw::kChain, rec.get(r, cw::kChain) - 1);
      last.erase(last.begin() + c2);
      --*chains;
    }
    // 5.5 The free ends meet the edge records.
    const int32_t a_word = pr.a.end == 1 ? cw::kNext1 : cw::kNext2, b_word = pr.b.end == 1 ? cw::kNext1 : cw::kNext2;
    rec.set(pr.a.record, a_word, P + 1);
    rec.set(pr.b.record, b_word, P + m);
    used += m;
  }
  if (used != descriptor[wt::kCount] / kWords) return fail(54);
  *records = used;
  // 6. Sorted, the first limited record first.
  if (!pairs.empty()) {
    const int32_t two = 2, keys[2] = {cw::kChain, cw::kPosition}, words = kWords;
    if (tousor(&two, keys, &words, &used, rec.at(1, 1), status) != 0) return fail(55, false);
    int32_t i = 0;
    for (int32_t r = 1; r <= used && i == 0; ++r)
      if (rec.get(r, cw::kBig1) != 0) i = r;
    if (i > 1) {
      trace_text(0, "TODRKE MODIF PREMIERE ARETE ;");
      auto rotate = [&](int32_t p) { return p == 0 ? 0 : ((p - i + used) % used) + 1; };
      for (int32_t r = 1; r <= used; ++r) {
        rec.set(r, cw::kPosition, rotate(rec.get(r, cw::kPosition)));
        for (int wd : {cw::kNext1, cw::kNext2}) rec.set(r, wd, rotate(rec.get(r, wd)));
      }
      if (tousor(&two, keys, &words, &used, rec.at(1, 1), status) != 0) return fail(55, false);
    }
  }
  erase_pieces(false);
  return 0;
}
