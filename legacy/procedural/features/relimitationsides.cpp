// The relimitation curves of drafted faces (todrla), second half: the
// records sorted into their chains, the open chain ends joined across
// planar faces, then either the faces the chains reach (the search of
// reached faces) or, for the draft, the side test of each chain, the
// bounding curves on the faces, the chain element and the draft surface
// along every curve, long enough to reach the parting element, with the
// connecting surfaces where a chain passes from a face to an edge.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "draft_internal.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_relimitation.h"
#include "relimitation_internal.h"

using namespace kov::feat;
using namespace kov::feat::relim;
using kov::feat::draft::trace_text;

namespace {

// Works on one shared record table, edited in place: a negative mode spreads a list of starting
// faces along the chains they touch, the other modes build draft surfaces chain by chain. Chains
// are found by number, so the table has to be sorted by chain and position before one is walked. A
// chain's records take their new curves after its last surface is made. When a record gets no
// surface, what the chain made is erased, the record is marked -1, the chains are renumbered and
// the same chain number is tried again; marked records are cut off at the end.
constexpr int32_t kPlane = 4, kNoSurfaceHere = 4835, kSides = 525, kBuild = 23, kJoin = 475, kClose = 228;
constexpr double kPi = 3.141592653589793;

// Sorts in place, chain number first and position in the chain second. The ascending order matters
// twice: a chain's records become neighbours, which chain_range and the splitting of chains rely
// on, and records marked -1 come to the front, where the last step cuts them off. Fewer than two
// records need no sorting and count as success.
int32_t sort(const CurveRecords& rec, int32_t* status) {
  const int32_t two = 2, keys[2] = {cw::kChain, cw::kPosition}, words = kWords, n = rec.count();
  if (n < 2) return 0;
  return tousor(&two, keys, &words, &n, rec.at(1, 1), status);
}

// The side of a record on a face: its orientation times the side of its
// curve towards the direction (turned over with the face).
int32_t side_of(const Walk& w, const CurveRecords& rec, int32_t r, int32_t* status) {
  // The face index must be at least 1, so callers pass over edge records first. They also test
  // status before judging a result of 0, since a failed call gives 0 too. The product makes faces
  // comparable: orientation -1 with side 1 towards the opposite direction gives -1.
  const int32_t i = rec.get(r, cw::kFaceIndex), o = w.orientation(i);
  const double* u = o < 0 ? w.opposite : w.direction;
  int32_t curve = rec.get(r, cw::kCurve), side = 0;
  if (wscrbel(&curve, u, &side, status) != 0) return 0;
  return o * side;
}

// Records first..last of chain c (0 when none bears it).
bool chain_range(const CurveRecords& rec, int32_t c, int32_t* first, int32_t* last) {
  *first = *last = 0;
  // The first match fixes the start and later matches move the end, so the range holds the chain
  // alone only while the table is sorted. A chain in records 4, 5 and 6 gives 4 and 6.
  for (int32_t r = 1; r <= rec.count(); ++r)
    if (rec.get(r, cw::kChain) == c) {
      if (*first == 0) *first = r;
      *last = r;
    }
  return *first != 0;
}

// An identifier of 0, or one that leads to no element, is passed over. Errors stay in a local
// status, so a cleanup cannot overwrite the code the caller is about to report.
void erase_id(int32_t id) {
  int32_t e = 0, st = 0;
  if (id != 0 && giucnz(&id, &e, &st) == 0) mbueff(&e, &st);
}

}  // namespace

// Error exits use the comma operator: the assignment fills status and the last value is returned,
// so an exit with kSides and 16 leaves 525 in status and returns 16. Releases written before the
// assignment run first. The faces and count arguments are input and output of the search; the
// draft leaves them alone.
int32_t kov::feat::relim::relimit_chains(Walk& w, int32_t* count, int32_t* faces, double* block, const double* box,
                                        const int32_t* pair, const int32_t* solid, const CurveRecords& rec,
                                        int32_t* stop, int32_t* status) {
  *status = 0;
  // 1. Sorted; the open ends joined across planar faces.
  if (sort(rec, status) != 0) return *status = 1, 1;
  if (w.mode == 2 || w.mode == 1 || w.mode == -2 || w.mode == -3) {
    for (int32_t r = 1; r <= rec.count(); ++r) rec.set(r, cw::kSideWord, 0);
    const int32_t flag = w.mode == 2 ? 1 : 0, before = rec.count();
    // The extra entry keeps the array from being empty when there are no faces and leaves a 0
    // after the last one.
    std::vector<int32_t> elements(static_cast<std::size_t>(w.nf) + 1, 0);
    for (int32_t i = 1; i <= w.nf; ++i) elements[static_cast<std::size_t>(i - 1)] = w.face(i);
    int32_t n = rec.count();
    if (todrke(&flag, solid, block, elements.data(), &w.chains, rec.base, rec.d, &n, status) != 0)
      return *status = kJoin, 11;
    // The count word is in integers, not records, so the new number of records is multiplied by
    // the record length.
    rec.d[wt::kCount] = kWords * n;
    // An unchanged record count means the joining added nothing; mode 1 then goes back to the
    // option saved earlier.
    if (w.mode == 1 && n == before) w.option = w.saved_option;
  }
  // 2. The search of reached faces.
  if (w.mode < 0) {
    // Declared outside the loop over the starting faces, so one side has to hold for all of them:
    // two chains, each consistent in itself but on different sides, are refused like one mixed
    // chain.
    int32_t first_side = 0;
    for (int32_t k = 0; k < *count; ++k) {
      int32_t e = 0, st = 0;
      if (giucnz(&faces[k], &e, &st) != 0) return *status = 27, 3;
      const int32_t i = w.index_of(e);
      if (i == 0) return *status = 27, 3;
      for (int32_t r = 1; r <= rec.count(); ++r) {
        if (rec.get(r, cw::kFaceIndex) != i) continue;
        // Positions count from 1, so the chain's start follows from any of its records: record 7
        // at position 3 gives 5. Before r a record of another chain is skipped; after r it ends
        // the scan.
        const int32_t c = rec.get(r, cw::kChain), from = r - rec.get(r, cw::kPosition) + 1;
        for (int32_t q = std::max(from, 1); q <= rec.count() && (q < r || rec.get(q, cw::kChain) == c); ++q) {
          if (rec.get(q, cw::kChain) != c) continue;
          const int32_t j = rec.get(q, cw::kFaceIndex);
          if (j >= 1 && j <= w.nf) w.set_m2(j, 2);
          if (j < 1) continue;
          const int32_t side = side_of(w, rec, q, status);
          if (*status != 0) return *status = 1, 1;
          if (side == 0) return *status = kSides, 16;
          if (first_side == 0) first_side = side;
          if (side != first_side) {
            trace_text(0, " DRAFT 2 IMPOSSIBLE ; ");
            return *status = kSides, 16;
          }
        }
      }
    }
    block[5] = first_side != 0 ? static_cast<double>(first_side) : -1.0;
    int32_t n = 0;
    // The list is rebuilt from the marks in the order of the face table, so a face reached from
    // several starting faces appears once. Entries left over from a longer input list are set to
    // 0.
    for (int32_t i = 1; i <= w.nf; ++i)
      if (w.m2(i) == 2) {
        int32_t id = 0, face = w.face(i), st = 0;
        giurec(&face, &id, &st);
        // The caller's list has room for every face of the element.
        faces[n++] = id;
      }
    for (int32_t k = n; k < *count; ++k) faces[k] = 0;
    *count = n;
    return 0;
  }

  // 3. The draft: the chains one after the other.
  const double t1 = kov::shw::tolerance(1), t3 = kov::shw::tolerance(3), t2 = kov::shw::tolerance(2);
  // Direction, complement of the draft angle in degrees, then the lower and upper extents, which
  // step 4 fills for each chain before ysdepf and ysdepc read them.
  double surface_block[6] = {block[0], block[1], block[2], 90.0 - block[3], 0.0, 0.0};
  int32_t parting_type = 0;
  // The type stays 0 when no parting element is given or its identifier leads nowhere; step 4 then
  // measures along the draft direction instead.
  if (pair[0] != 0) {
    int32_t e = 0, st = 0, subtype = 0;
    if (giucnz(&pair[0], &e, &st) == 0) lectyp(&e, &parting_type, &subtype);
  }
  int32_t bounding[5] = {0, 0, 0, 0, wt::kIntegers};
  // Can be called on any exit and again at the start of a chain, because the handle is zeroed once
  // released. The fifth word, the table's type, is kept for the next use.
  auto free_bounding = [&]() {
    if (bounding[wt::kHandle] != 0) detes(&bounding[wt::kHandle]);
    bounding[0] = bounding[1] = bounding[2] = bounding[3] = 0;
  };
  // Both the bound and the counter change inside the loop when a record fails. It still ends,
  // since each retry follows the removal of one record from the chains.
  for (int32_t c = 1; c <= w.chains; ++c) {
    int32_t first = 0, last = 0;
    if (!chain_range(rec, c, &first, &last)) continue;
    const int32_t n = last - first + 1;
    // 3.2 Side test over the chain.
    int32_t chain_side = 0;
    for (int32_t r = first; r <= last; ++r) {
      if (rec.get(r, cw::kFaceIndex) < 1) continue;
      const int32_t side = side_of(w, rec, r, status);
      if (*status != 0) return free_bounding(), *status = 1, 1;
      // Edge records were passed over, so the test compares faces alone. A side of 0 is refused as
      // well, because the extents below need a definite sign.
      if (side == 0 || (chain_side != 0 && side != chain_side)) {
        trace_text(0, " DRAFT 3 IMPOSSIBLE ; ");
        return free_bounding(), *status = kSides, 16;
      }
      chain_side = side;
    }
    // A chain made up of edges has no side and takes -1, which selects the negative extents in
    // step 4.
    block[5] = chain_side != 0 ? static_cast<double>(chain_side) : -1.0;
    // 3.3 The chain tables.
    std::vector<int32_t> curves(static_cast<std::size_t>(n) + 1, 0), directions(curves), orientations(curves);
    for (int32_t r = first; r <= last; ++r) {
      const std::size_t k = static_cast<std::size_t>(r - first);
      curves[k] = rec.get(r, cw::kCurve), directions[k] = rec.get(r, cw::kDirection);
      const int32_t i = rec.get(r, cw::kFaceIndex);
      // A record on a face takes that face's current orientation; an edge record keeps the one it
      // already carries.
      if (i >= 1) rec.set(r, cw::kOrientation, w.orientation(i));
      orientations[k] = rec.get(r, cw::kOrientation);
      if (w.display != 0) {
        int32_t element = 0, st = 0;
        giucnz(&curves[k], &element, &st);
        // The first curve has colour 5 and the following ones cycle through 2, 3 and 4, so the
        // start of the chain stands out.
        const int32_t colour = r == first ? 5 : 2 + (r - first - 1) % 3;
        int32_t word = 0;
        kldta1(&element, &colour, &word);
      }
    }
    // 3.4 The bounding curves. The curves are taken in the directions of
    // their records: the face orientations do not follow the chain (the
    // records on one face run both ways along it), and a contour built on
    // them would jump between the curves' ends.
    free_bounding();
    {
      int32_t surfaces = 0, breaks = 0, spare = 0, result = 0;
      const double stream = 0.0;
      const int32_t zero = 0, option = 36;
      double tolerance = 10.0 * t2;
      ytspve(curves.data(), &n, directions.data(), &stream, &surfaces, &breaks, &spare, &zero, &option, &zero,
             &tolerance, &result, dynar, bounding, status);
      if (*status != 0) return free_bounding(), *status = kBuild, 10;
      // The table has to hold one curve per record, since entry k is matched with record first + k
      // from here on.
      if (bounding[wt::kHandle] == 0 || bounding[wt::kCapacity] < n) return free_bounding(), *status = kBuild, 10;
      if (w.display != 0) {
        std::printf("TODRLA : APRES YTSPVE \n");
        std::printf(" FIN DE VISU DES ARETES LISSEES \n");
        oper();
      }
    }
    auto bounding_of = [&](int32_t k) { return kov::load<int32_t>(dynar, 4u * static_cast<std::size_t>(bounding[wt::kPosition] + k)); };
    std::vector<int32_t> bound(static_cast<std::size_t>(n), 0);
    for (int32_t k = 0; k < n; ++k) {
      bound[static_cast<std::size_t>(k)] = bounding_of(k);
      // ytspve may hand back the record's own curve. It is copied so that the bounding curve can
      // be erased on a failure, or the record's curve on success, without destroying the other.
      if (bound[static_cast<std::size_t>(k)] == curves[static_cast<std::size_t>(k)]) {
        // The copy of the record's curve (an identifier, as the table holds).
        int32_t element = 0, copy = 0, copy_id = 0, st = 0;
        const int32_t zero = 0;
        if (giucnz(&curves[static_cast<std::size_t>(k)], &element, &st) != 0 ||
            kludup(&element, &zero, &copy, status) != 0 || giurec(&copy, &copy_id, &st) != 0) {
          if (copy != 0) mbueff(&copy, &st);
          // Entries before k have already been replaced by copies where needed, so they are erased
          // from bound; those from k onwards are still as the table holds them. The comparison
          // spares the records' own curves.
          for (int32_t q = 0; q < k; ++q)
            if (bound[static_cast<std::size_t>(q)] != curves[static_cast<std::size_t>(q)]) erase_id(bound[static_cast<std::size_t>(q)]);
          for (int32_t q = k; q < n; ++q)
            if (bounding_of(q) != curves[static_cast<std::size_t>(q)]) erase_id(bounding_of(q));
          return free_bounding(), *status = 1, 1;
        }
        bound[static_cast<std::size_t>(k)] = copy_id;
      }
    }
    // On a failure from here the bounding curves made for the chain go.
    auto drop_bounds = [&]() {
      // The comparison protects curves that still belong to the records, which a retry or the
      // caller needs.
      for (int32_t k = 0; k < n; ++k)
        if (bound[static_cast<std::size_t>(k)] != curves[static_cast<std::size_t>(k)]) erase_id(bound[static_cast<std::size_t>(k)]);
    };
    int32_t chain_element = 0;
    if (todccv(&n, bound.data(), orientations.data(), &chain_element, status) != 0)
      return free_bounding(), drop_bounds(), *status = 1, 1;
    double chain_box[6] = {};
    {
      int32_t e = 0, st = 0;
      const int32_t zero = 0;
      if (giucnz(&chain_element, &e, &st) == 0) tpgbox(&e, &zero, chain_box, &st);
    }
    // 4. The extents of the draft surfaces of the chain.
    if (parting_type == 0 || parting_type == kPlane) {
      double a = 0, b = 0, cc = 0, d = 0;
      // With a parting plane, the distances of the chain's own box from that plane count; without
      // a parting element, the whole box is measured along the direction.
      const double* corners = box;
      if (parting_type == kPlane) {
        int32_t e = 0, st = 0, address = 0, length = 0;
        const int32_t two = 2;
        if (giucnz(&pair[0], &e, &st) == 0 && adres1(&e, &two, &address, &length) == 0)
          eqcarp(kov::shw::record(address), &a, &b, &cc, &d);
        corners = chain_box;
      } else {
        a = block[0], b = block[1], cc = block[2], d = 0.0;
      }
      const double s = a * block[0] + b * block[1] + cc * block[2];
      if (s < 0.0) a = -a, b = -b, cc = -cc, d = -d;
      double M = -t3, N = t3, A = -100000.0;
      for (int k = 0; k < 8; ++k) {
        // The bits of k choose low or high for x, y and z in turn: k = 5 takes the high x, low y
        // and high z, so the eight values visit each corner once.
        const double x = corners[k & 1 ? 1 : 0], y = corners[k & 2 ? 3 : 2], z = corners[k & 4 ? 5 : 4];
        const double v = a * x + b * y + cc * z + d;
        M = std::max(M, v), N = std::min(N, v), A = std::max(A, std::abs(v));
      }
      // For a plane the farthest corner decides; otherwise it is the spread along the direction,
      // so corners from -20 to 30 give 50.
      const double E = parting_type == kPlane ? A : M - N;
      const double total = std::abs(std::acos(std::min(s, 1.0))) * 180.0 / kPi + block[3];
      // A total angle of 90 degrees or more puts the parting element out of
      // reach of the draft surfaces: traced, and refused rather than divided
      // by a cosine of about 0.
      if (total > 90.0) trace_text(0, "TODRLA ANGLE SUP A 90;");
      const double cosine = std::abs(std::cos(total * kPi / 180.0));
      if (cosine < 1e-9) return free_bounding(), drop_bounds(), erase_id(chain_element), *status = kBuild, 7;
      // The reach is divided by the cosine because the surface leans, with 1 per cent and a small
      // tolerance added. With a reach of 50, s = 1 and a draft angle of 10 degrees, this is 50.5 /
      // 0.9848, about 51.3, before the tolerance.
      double L = 1.01 * E / cosine + std::abs(5.0 * t1);
      if (w.mode == 2) L *= 2.1;
      // One extent is 0, at the curve itself, and the surface runs to the side found for the
      // chain: 0 to L for a positive side, -L to 0 otherwise.
      surface_block[4] = block[5] > 0.0 ? 0.0 : -L;
      surface_block[5] = block[5] > 0.0 ? L : 0.0;
    } else {
      double lower = 0.0, upper = 0.0;
      if (todelg(surface_block, chain_box, box, &lower, &upper, status) != 0)
        return free_bounding(), drop_bounds(), erase_id(chain_element), *status = 1, 1;
      const double S = std::abs(std::cos(block[3] * kPi / 180.0));
      surface_block[4] = block[5] > 0.0 ? 0.0 : lower / (S < 0.001 ? 1.0 : S);
      surface_block[5] = block[5] > 0.0 ? upper / S : 0.0;
    }
    // 5. The draft surfaces.
    int32_t failing = 0, pending_request = 0, last_surface = 0;
    std::vector<int32_t> made;
    const bool closed = rec.get(first, cw::kNext1) != 0;
    for (int32_t r = first; r <= last && failing == 0; ++r) {
      const bool on_face = rec.get(r, cw::kFaceIndex) >= 1;
      // Mode 2 drafts faces alone; an edge record stays in its chain without a surface.
      if (w.mode == 2 && !on_face) continue;
      int32_t set = 0, surface = 0, zero = 0, work = 0, one = 1, side_word = rec.get(r, cw::kSideWord), option = 16384;
      int32_t direction = rec.get(r, cw::kDirection), orientation = rec.get(r, cw::kOrientation);
      int32_t curve = bound[static_cast<std::size_t>(r - first)];
      double area[8] = {};
      if (ysdepf(&curve, &direction, &orientation, &one, surface_block, &zero, &work, &option, &w.option, &side_word,
                 &one, &set, &surface, area, status) != 0 ||
          *status != 0) {
        // Mode 2 accepts a missing surface and goes on with the next record. In the other modes
        // the same status ends the pass and starts the repair of the chain in step 7.
        if (*status == kNoSurfaceHere && w.mode == 2) {
          *status = 0;
          continue;
        }
        if (*status == kNoSurfaceHere) {
          *status = 0;
          *stop = 1;
          failing = r;
          break;
        }
        for (int32_t s : made) erase_id(s);
        return free_bounding(), drop_bounds(), erase_id(chain_element), *status = kBuild, 7;
      }
      // The surface comes back as its identifier, which must lead to an
      // element.
      int32_t surface_id = surface, e = 0, st = 0;
      if (surface_id == 0 || giucnz(&surface_id, &e, &st) != 0 || e == 0) {
        for (int32_t s : made) erase_id(s);
        return free_bounding(), drop_bounds(), erase_id(chain_element), *status = kBuild, 7;
      }
      giupla(&e, &surface_id);
      rec.set(r, cw::kSurface, surface_id);
      // Kept apart from the records so that the surfaces can be erased together if a later record
      // of the chain fails.
      made.push_back(surface_id), last_surface = surface_id;
      const int32_t kind = on_face ? 1 : 2;
      if (on_face) {
        int32_t face = w.face(rec.get(r, cw::kFaceIndex)), fid = 0;
        giurec(&face, &fid, &st);
        rec.set(r, cw::kFace, fid);
      }
      if (yscenf(&set, status) != 0) return free_bounding(), drop_bounds(), erase_id(chain_element), *status = kClose, 7;
      // The connecting surface of the record before asked to be joined to
      // this record's surface.
      if (pending_request != 0) {
        int32_t joined = 0;
        if (wscattj(&surface_id, &pending_request, &joined, status) != 0)
          return free_bounding(), drop_bounds(), erase_id(chain_element), *status = kJoin, 14;
        rec.set(r, cw::kSurface, joined);
        pending_request = 0;
      }
      // The partner: the next record, or the first for a closed chain.
      const int32_t partner = r < last ? r + 1 : (closed ? first : 0);
      if (w.mode != 2 && partner != 0) {
        const int32_t pkind = rec.get(partner, cw::kFaceIndex) >= 1 ? 1 : 2;
        if (pkind != kind) {
          // The face record goes first in the call whichever comes first in the chain: if record 4
          // is on an edge and 5 on a face, fr is 5 and er is 4.
          const int32_t fr = kind == 1 ? r : partner, er = kind == 1 ? partner : r;
          const int32_t c1 = rec.get(fr, cw::kCurve), c2 = rec.get(er, cw::kCurve);
          const int32_t os[2] = {rec.get(fr, cw::kOrientation), rec.get(er, cw::kOrientation)};
          const int32_t ds[2] = {rec.get(fr, cw::kDirection), rec.get(er, cw::kDirection)};
          const int32_t s1 = rec.get(fr, cw::kSurface), s2 = rec.get(er, cw::kSurface);
          const double tolerance = 10.0 * t1;
          int32_t join_kind = 0, request = 0, cwork = 0, cset = 0;
          if (ysdepc(&c1, &c2, os, ds, &one, surface_block, &join_kind, &one, &tolerance, &s1, &s2, &cwork, &cset,
                     &request, status) != 0)
            return free_bounding(), drop_bounds(), erase_id(chain_element), *status = kJoin, 13;
          // Kind 1 is joined to this record's surface at once. Kind 2 waits in pending_request,
          // because the surface it belongs to is made in the next turn of the loop.
          if (request != 0 && join_kind == 1) {
            int32_t joined = 0, current = rec.get(r, cw::kSurface);
            if (wscattj(&current, &request, &joined, status) != 0)
              return free_bounding(), drop_bounds(), erase_id(chain_element), *status = kJoin, 15;
            rec.set(r, cw::kSurface, joined);
          } else if (request != 0 && join_kind == 2) {
            pending_request = request;
          }
        }
      }
    }
    if (failing == 0) {
      // 6. The bounding curves take the records' places.
      for (int32_t r = first; r <= last; ++r) {
        // The old curves go only now that the whole chain is built; until here a retry could still
        // need them.
        const int32_t b = bound[static_cast<std::size_t>(r - first)];
        if (b != rec.get(r, cw::kCurve)) erase_id(rec.get(r, cw::kCurve));
        rec.set(r, cw::kCurve, b);
        rec.set(r, cw::kChainElement, chain_element);
      }
      continue;
    }
    // 7. A record without draft surface leaves its chain, which is split
    // or turned so that the others are built again.
    {
      const int32_t p = rec.get(failing, cw::kPosition);
      // The mark -1 keeps the record out of the tests for positive chain numbers below, and the
      // next sort brings it to the front.
      rec.set(failing, cw::kChain, -1);
      if (!closed) {
        // A failure inside an open chain cuts it in two, so everything after it moves up one
        // chain. With five records in chain 2 and p = 3, records 1 and 2 stay in chain 2, 4 and 5
        // become chain 3, and the former chain 3 becomes 4.
        if (p > 1 && p < n) {
          for (int32_t r = failing + 1; r <= rec.count(); ++r)
            if (rec.get(r, cw::kChain) > 0) rec.set(r, cw::kChain, rec.get(r, cw::kChain) + 1);
          ++w.chains;
        }
        if (p > 1) rec.set(failing - 1, rec.get(failing - 1, cw::kDirection) > 0 ? cw::kNext2 : cw::kNext1, 0);
        // A chain that loses its single record vanishes, and the later chains move down so that
        // the numbers stay without gaps.
        if (p == 1 && n == 1) {
          for (int32_t r = failing + 1; r <= rec.count(); ++r)
            if (rec.get(r, cw::kChain) > 0) rec.set(r, cw::kChain, rec.get(r, cw::kChain) - 1);
          --w.chains;
        }
        // The part behind the failure counts from 1 again. With p = 3, position 4 becomes 1, a
        // link to 5 becomes 2 and a link to the removed record becomes 0.
        for (int32_t r = failing + 1; r <= last; ++r) {
          rec.set(r, cw::kPosition, rec.get(r, cw::kPosition) - p);
          for (int wd : {cw::kNext1, cw::kNext2})
            if (rec.get(r, wd) != 0) rec.set(r, wd, std::max(rec.get(r, wd) - p, 0));
        }
      } else if (p == 1 && n == 1) {
        for (int32_t r = failing + 1; r <= rec.count(); ++r)
          if (rec.get(r, cw::kChain) > 0) rec.set(r, cw::kChain, rec.get(r, cw::kChain) - 1);
        --w.chains;
      } else {
        // Turns a closed chain so that the record after the failure comes first. With n = 5 and p
        // = 2, positions 3, 4, 5, 1 become 1, 2, 3, 4, and a link to 2 becomes 0, which opens the
        // chain there.
        auto moved = [&](int32_t q) { return q == 0 ? 0 : (q < p ? q + n - p : q - p); };
        for (int32_t r = first; r <= last; ++r) {
          if (r == failing) continue;
          rec.set(r, cw::kPosition, moved(rec.get(r, cw::kPosition)));
          for (int wd : {cw::kNext1, cw::kNext2}) rec.set(r, wd, moved(rec.get(r, wd)));
        }
      }
      erase_id(chain_element);
      erase_id(rec.get(failing, cw::kCurve));
      rec.set(failing, cw::kCurve, 0);
      for (int32_t s : made) erase_id(s);
      (void)last_surface;
      // The surfaces were just erased, so their identifiers must not stay in the records for the
      // next attempt.
      for (int32_t r = first; r <= last; ++r) rec.set(r, cw::kSurface, 0);
      for (int32_t k = 0; k < n; ++k)
        if (bound[static_cast<std::size_t>(k)] != curves[static_cast<std::size_t>(k)]) erase_id(bound[static_cast<std::size_t>(k)]);
      if (sort(rec, status) != 0) return free_bounding(), *status = 1, 1;
      // The loop's increment brings back the same number: the shortened chain is built again or,
      // if it vanished, the chain that moved into its place is taken.
      --c;
    }
  }
  free_bounding();
  // 8. The records taken out of every chain are removed.
  if (sort(rec, status) != 0) return *status = 1, 1;
  int32_t out = 0;
  while (out < rec.count() && rec.get(out + 1, cw::kChain) == -1) ++out;
  if (out > 0) {
    const int32_t left = rec.count() - out;
    // The source and target ranges can overlap, hence memmove rather than memcpy.
    std::memmove(rec.at(1, 1), rec.at(out + 1, 1), 4u * static_cast<std::size_t>(kWords * left));
    rec.d[wt::kCount] = kWords * left;
  }
  return 0;
}
