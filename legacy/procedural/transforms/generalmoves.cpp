// Moves of a list of elements in place under a matrix that is not an
// isometry, element type by element type (dupob4): the planes with the
// plane curves that lie in them, polyhedral solids held in exact face form
// kept out of the move with what belongs to them, and the senses of the
// faces renewed at the end.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbmoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "geomoves.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "neighbours.h"
#include "recordmoves.h"

namespace {

// Through soft_stop this code ends the loop; set by points_of_curve it lets the loop go on.
constexpr int32_t kSoft = 142;
constexpr int32_t kInterface = 23;

double* words_at(int32_t address) { return kov::shw::record(address); }

// adres1 answers 0 when the element has the record, so false here means it is absent and the
// address is not to be used.
bool record(const int32_t* e, int32_t kind, int32_t* address, int32_t* length) {
  return adres1(e, &kind, address, length) == 0;
}
bool has(const int32_t* e, int32_t kind) {
  int32_t a = 0, l = 0;
  return record(e, kind, &a, &l);
}
// For type 232 the subtype takes the type's place, so callers compare with one number. Code that
// needs the raw pair calls lectyp itself.
int32_t type_of(int32_t e) {
  int32_t type = 0, subtype = 0;
  lectyp(&e, &type, &subtype);
  return type == 232 ? subtype : type;
}
// The sons of an element with the link codes 6 or 8.
std::vector<int32_t> construction_sons(int32_t e) {
  std::vector<int32_t> out;
  int32_t cursor = 0, next = 0, code = 0, son = 0;
  // The cursor starts at 0 and moves to next; a nonzero answer ends the walk.
  while (lecpas(&e, &cursor, &next, &code, &son) == 0) {
    if (code == 6 || code == 8) out.push_back(son);
    cursor = next;
  }
  return out;
}
std::vector<int32_t> all_sons(int32_t e) {
  std::vector<int32_t> out;
  int32_t cursor = 0, next = 0, code = 0, son = 0;
  while (lecpas(&e, &cursor, &next, &code, &son) == 0) {
    out.push_back(son);
    cursor = next;
  }
  return out;
}

// The state of one dupob4 call. mark_planes runs first, then polyhedral_pass and conflict_check
// when no plane curve was grouped, then element for each entry, then face_pass. A method that
// returns false ends the sequence, with *status telling why in most cases.
struct Run {
  // The caller's list, with the sign used as a mark: a negative entry is kept out of the move
  // until element or the end of dupob4 makes it positive.
  int32_t* list;
  int32_t n;
  const double* matrix;
  int32_t homothety;
  // The caller's value, passed on to the movers as it stands; the tests for a mirroring matrix use
  // det instead.
  const double* determinant;
  int32_t* failing;
  int32_t* status;
  double det = 0.0;      // computed here from the linear part
  int32_t work = 0;      // the logical work word of the call
  int32_t change = 0;    // the change answer of the point interfaces
  int32_t soft = 0;      // the last soft failure (23, 142) the loop went on after
  int32_t interface_status = 0;
  // Filled by mark_planes and indexed like the list; entries that are not planes stay 0.
  std::vector<int32_t> saved{};               // transient word of the plane at i
  std::map<int32_t, std::vector<int32_t>> groups{};  // plane group k -> its plane curves
  bool grouped = false;

  // Leaves *failing alone, unlike soft_stop.
  bool stop(int32_t code) {
    *status = code;
    return false;
  }
  // Despite the name it ends the loop, since it returns false. *failing counts from 1: the entry
  // at i = 0 is reported as 1.
  bool soft_stop(int32_t i) {
    *status = kSoft;
    *failing = i + 1;
    return false;
  }

  // Flips each occurrence of the element. An entry already negative no longer matches, so marking
  // twice does no harm.
  void mark(int32_t element) {
    for (int32_t k = 0; k < n; ++k)
      if (list[k] == element) list[k] = -element;
  }
  // Ignores the sign, so an element kept out of the move still counts as listed.
  bool listed(int32_t element) const {
    for (int32_t k = 0; k < n; ++k)
      if (std::abs(list[k]) == element) return true;
    return false;
  }

  void mark_planes();
  bool polyhedral_pass();
  bool conflict_check();
  bool element(int32_t i);
  bool act(int32_t i, int32_t e, int32_t type);
  bool plane(int32_t i, const int32_t* e);
  bool surface(int32_t i, const int32_t* e);
  bool line(int32_t i, const int32_t* e);
  bool curve(int32_t i, const int32_t* e, int32_t kind2, int32_t kind3);
  bool points_of_curve(const int32_t* e, bool grid);
  bool node(const int32_t* e);
  bool record_by_traels(int32_t i, const int32_t* e, int32_t type, const double* scale, bool required);
  bool face_pass();
};

// Numbers the listed planes by writing -1, -2 and so on in their transient words, after saving the
// old ones. A plane curve then finds its group by reading its plane's word, without a search of
// the list. Must run before anything moves, because plane looks its curves up by that word.
void Run::mark_planes() {
  saved.assign(static_cast<std::size_t>(n), 0);
  int32_t k = 0, curves = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = list[i];
    const int32_t type = type_of(e);
    if (type == 248 || type == 249) ++curves;
    if (type != 4) continue;
    const int32_t zero = 0;
    lecztr(&e, &zero, &saved[static_cast<std::size_t>(i)]);
    ++k;
    const int32_t word = -k;
    modiztr(&e, &zero, &word);
  }
  // The planes keep their borrowed words even on this early return; plane gives them back at their
  // turn.
  if (k == 0 || curves == 0) return;
  // The plane of a plane curve, as the model database gives it in the
  // third cell.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = list[i];
    const int32_t type = type_of(e);
    if (type != 248 && type != 249) continue;
    int32_t c1 = 0, c2 = 0, plane = 0, word = 0;
    const int32_t zero = 0;
    lecdpr(&e, &c1, &c2, &plane);
    // Only words from -1 to -k name a group: with k = 2, -2 goes to group 2, while 0 or -3 means a
    // plane that is not numbered here.
    if (plane == 0 || lecztr(&plane, &zero, &word) != 0 || word >= 0 || -word > k) continue;
    groups[-word].push_back(e);
    grouped = true;
  }
}

// Marks a solid and what belongs to it: its construction sons, their sons, and the items sofrsa
// lists with mode -1. A solid qualifies by flag 1 from solbrp or, when the matrix is no homothety,
// by a construction son of type 255 and subtype 20.
bool Run::polyhedral_pass() {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = list[i];
    // An entry made negative for an earlier solid needs no second look.
    if (e <= 0) continue;
    const int32_t type = type_of(e);
    if (type != 16 && type != 17) continue;
    int32_t flag = 0;
    if (type == 17 && solbrp(&e, &flag, status) != 0) return false;
    bool marked = flag == 1;
    if (!marked && (homothety & 1) == 0) {
      for (int32_t p : construction_sons(e)) {
        // Type and subtype are both needed here, so lectyp is called rather than type_of.
        int32_t t = 0, st = 0;
        lectyp(&p, &t, &st);
        if (t == 255 && st == 20) marked = true;
      }
    }
    if (!marked) continue;
    for (int32_t p : construction_sons(e)) {
      mark(p);
      for (int32_t q : all_sons(p)) mark(q);
    }
    const int32_t mode = -1;
    int32_t previous = 0, item = 0, end = 0;
    for (;;) {
      if (sofrsa(&e, &mode, &previous, &item, &end, status) != 0) return false;
      if (end == 1) break;
      mark(item);
      previous = item;
    }
    mark(e);
  }
  *status = 0;
  return true;
}

// Looks for an element shared by a solid that moves and one that is kept out, as it cannot do
// both. If solid 10 is still positive and reaches 33 while the list holds -33, the call stops with
// 55. It depends on the signs, so it runs after polyhedral_pass and before element clears them.
bool Run::conflict_check() {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = list[i];
    if (e <= 0) continue;
    const int32_t type = type_of(e);
    if (type != 16 && type != 17) continue;
    for (int32_t p : construction_sons(e))
      for (int32_t q : all_sons(p))
        for (int32_t k = 0; k < n; ++k)
          if (list[k] == -q) return stop(55);
  }
  return true;
}

// Moves record 2 in place, the same words being input and output. With required false a missing
// record is accepted and nothing moves; with true it ends the loop with 142.
bool Run::record_by_traels(int32_t i, const int32_t* e, int32_t type, const double* scale, bool required) {
  int32_t address = 0, length = 0;
  if (!record(e, 2, &address, &length)) return required ? soft_stop(i) : true;
  double* r = words_at(address);
  double w1 = 0.0, w2 = 0.0;
  // A record the transformer cannot move is a failure, not a record left
  // where it was.
  if (traels(&type, matrix, &length, r, r, scale, &w1, &w2) != 0) return soft_stop(i);
  return true;
}

bool Run::plane(int32_t i, const int32_t* e) {
  int32_t address = 0, length = 0;
  const int32_t zero = 0;
  // A plane without its frame is not moved, but it gets back the transient
  // word that the marking pass borrowed, like every plane at its turn.
  if (!record(e, 2, &address, &length)) {
    modiztr(e, &zero, &saved[static_cast<std::size_t>(i)]);
    return true;
  }
  if (length < 9) return soft_stop(i);
  double moved[9], transform[6];
  // The new frame goes to a local array, because the curves below still need the old one in the
  // record. The six reals of transform are what trare applies to the curves of type 249.
  if (trpln(matrix, words_at(address), moved, transform, status) != 0 || *status != 0) return soft_stop(i);
  if (grouped) {
    int32_t word = 0;
    // The word still holds the group number from mark_planes, so it is restored after this loop
    // and not before: -3 leads to groups[3]. A plane without curves gets an empty group.
    lecztr(e, &zero, &word);
    for (int32_t g : groups[-word]) {
      int32_t a2 = 0, l2 = 0, a3 = 0, l3 = 0;
      if (!record(&g, 2, &a2, &l2)) return soft_stop(i);
      const int32_t type = type_of(g);
      if (type == 249) {
        if (!record(&g, 3, &a3, &l3)) return soft_stop(i);
        trare(transform, words_at(a2), words_at(a2));
        if (tdfare(&l2, words_at(a2), words_at(a3), e, status) != 0 || *status != 0) return soft_stop(i);
      } else if (type == 248) {
        // The frame is looked up afresh and copied, so trconi receives nine reals apart from the
        // record.
        if (!record(e, 2, &address, &length)) return soft_stop(i);
        double frame[9];
        std::memcpy(frame, words_at(address), sizeof frame);
        static double area[32];
        static int32_t scratch = 0;
        int32_t success = kov::kFalse;
        const int32_t yes = kov::kTrue;
        trconi(&yes, matrix, words_at(a2), frame, words_at(a2), area, &scratch, &success);
        // Logical answers are tested by their lowest bit; success starts false, so an untouched
        // answer counts as failure.
        if ((success & 1) == 0) return soft_stop(i);
        if (tdfcan(words_at(a2), status) != 0 || *status != 0) return soft_stop(i);
      }
    }
    // The address is read again after the work on the curves, before the frame is written through
    // it.
    if (!record(e, 2, &address, &length)) return soft_stop(i);
  }
  // The frame last: the plane curves were expressed from the old one.
  std::memcpy(words_at(address), moved, sizeof moved);
  // Back to the saved word once the plane is done. A failure above leaves the borrowed word in
  // place for the clean-up in dupob4.
  modiztr(e, &zero, &saved[static_cast<std::size_t>(i)]);
  return true;
}

bool Run::surface(int32_t i, const int32_t* e) {
  int32_t address = 0, length = 0;
  if (!record(e, 2, &address, &length)) return soft_stop(i);
  double* r = words_at(address);
  if (trsurf(&work, &homothety, determinant, matrix, r, r) != 0) return soft_stop(i);
  if (trad51(e, matrix, &work, status) != 0) return false;
  if (has(e, 197)) {
    const int32_t kind = 197, no = kov::kFalse;
    if (supdes(e, &kind, &no, status) != 0) return false;
  }
  if (has(e, 45)) {
    int32_t secondary = 0;
    const int32_t zero = 0;
    // A refusal without a code of its own in secondary is reported as 110.
    if (surdes(e, &zero, &secondary) != 0) return stop(secondary != 0 ? secondary : 110);
  }
  if (!has(e, 73)) return true;
  int32_t partner = 0;
  const int32_t one = 1, zero = 0;
  if (lecpar(e, &one, &partner, &zero) != 0 || partner == 0) return true;
  int32_t cursor = 0, son = 0;
  // Looks among the partner's sons for another surface with record 73 that is not in the list. The
  // first one found loses that record through supdat, suppar is called for the moved surface, and
  // the search ends; a listed son is passed over, marked or not.
  while (recfil(&partner, &cursor, &son) == 0) {
    cursor = son;
    if (son == *e || type_of(son) != 5 || !has(&son, 73) || listed(son)) continue;
    const int32_t kind = 73, yes = kov::kTrue;
    int32_t scratch = 0;
    if (supdat(e, &kind, &yes, &scratch) != 0) return stop(110);
    suppar(e, &one);
    break;
  }
  return true;
}

bool Run::line(int32_t i, const int32_t* e) {
  int32_t a2 = 0, l2 = 0, a3 = 0, l3 = 0;
  if (!record(e, 2, &a2, &l2) || !record(e, 3, &a3, &l3) || l2 < 6 || l3 < 2) return soft_stop(i);
  const double t1 = kov::shw::tolerance(1), t3 = kov::shw::tolerance(3);
  double* frame = words_at(a2);
  double* limits = words_at(a3);
  // An end at or beyond t3 stands for an open one. With t3 at 10000 and t1 at 0.1, a lower limit
  // of -10000 is open and one of -9999 is not. Both ends are judged before traels rewrites the
  // limits, and an open end is then set back to exactly -t3 or t3.
  const bool low = limits[0] + t3 < t1;
  const bool high = limits[1] - t3 > -t1;
  const int32_t type = 246, six = 6;
  if (traels(&type, matrix, &six, frame, frame, &det, limits, limits) != 0) return soft_stop(i);
  if (low) limits[0] = -t3;
  if (high) limits[1] = t3;
  if (tdflnb(frame, limits, status) != 0 || *status != 0) return soft_stop(i);
  if (tdfln(frame, limits, status) != 0 || *status != 0) return soft_stop(i);
  return true;
}

// The two kinds name the curve's record and its limits' record: 2 and 3 for type 247, 24 and 25
// for type 248. A result that tstlcv answers with 1 ends the loop with 142, before crvdes is
// called.
bool Run::curve(int32_t i, const int32_t* e, int32_t kind2, int32_t kind3) {
  int32_t a2 = 0, l2 = 0, a3 = 0, l3 = 0;
  if (!record(e, kind2, &a2, &l2) || !record(e, kind3, &a3, &l3)) return soft_stop(i);
  double* r = words_at(a2);
  if (trcour(&work, &homothety, determinant, matrix, r, r) != 0) return soft_stop(i);
  if (tstlcv(words_at(a2), words_at(a3)) == 1) return soft_stop(i);
  if (crvdes(e, &a2, &a3, status) != 0) return false;
  int32_t a10 = 0, l10 = 0;
  if (record(e, 10, &a10, &l10)) tdes10(matrix, words_at(a10));
  return true;
}

// Types 46 (the points of a curve) and 47 (a grid of points of a surface)
// through the geometric interface: a soft failure (23, or 142 for a change
// answer) lets the loop go on.
bool Run::points_of_curve(const int32_t* e, bool grid) {
  if (!grid) {
    *status = 0;
    interface_status = 0;
  }
  int32_t entity = 0, element = *e;
  const int32_t one = 1;
  std::vector<double> table;
  // Reads the entity into one table, moves its points and writes it back under the same element.
  // Its early returns leave the reason in interface_status, which is judged once after the call.
  auto fill = [&]() {
    if (giurec(e, &entity, &interface_status) != 0) return;
    int32_t count = 0;
    if (!grid) {
      int32_t m = 0, p = 0, q = 0, r = 0, s = 0;
      if (gslnbc(&one, &entity, &count, &m, &p, &q, &r, &s, &interface_status) != 0) return;
      // Three coordinates and one real for each of m points, plus two blocks of (q + 1)(r + 1): m
      // = 5, q = 3, r = 4 gives 20 + 40 = 60. The product is taken in 64 bits so that the limit
      // below sees its true size.
      const int64_t size = 4 * static_cast<int64_t>(m) + 2 * static_cast<int64_t>(q + 1) * (r + 1);
      // A count of -1 is allowed and makes an empty block. Anything lower, or more than 2^26
      // reals, is refused with 186 before the table is allocated.
      if (m < 0 || q < -1 || r < -1 || size > (1 << 26)) {
        interface_status = 186;
        return;
      }
      table.assign(static_cast<std::size_t>(size), 0.0);
      double* points = table.data();
      // The parts follow one another: with the 60 reals above, reals starts at 15, block_a at 20
      // and block_b at 40.
      double* reals = points + 3 * m;
      double* block_a = reals + m;
      double* block_b = block_a + (q + 1) * (r + 1);
      int32_t w1 = 0, w2 = 0;
      if (girnbc(&one, &entity, &one, &m, points, &p, reals, &q, &r, &s, block_b, block_a, &w1, &w2,
                 &interface_status) != 0)
        return;
      const int32_t three = 3;
      trapnt(matrix, &three, &m, &m, &one, &one, points, points);
      if (gcwnbc(&one, &one, &m, points, &p, reals, &q, &r, &s, &one, block_b, block_a, &w1, &w2, &entity,
                 &change, &interface_status) == 0)
        giucnz(&entity, &element, &interface_status);
    } else {
      int32_t u = 0, v = 0, a = 0, b = 0, c = 0, d = 0;
      if (gslnbs(&one, &entity, &count, &u, &v, &a, &b, &c, &d, &interface_status) != 0) return;
      const int64_t ab = static_cast<int64_t>(a + 1) * (b + 1), cd = static_cast<int64_t>(c + 1) * (d + 1);
      // Same layout for a grid of u by v points, with two pairs of blocks: u = 4, v = 3, a = b =
      // 1, c = d = 2 gives 48 + 8 + 18 = 74.
      const int64_t size = 4 * static_cast<int64_t>(u) * v + 2 * ab + 2 * cd;
      if (u < 0 || v < 0 || a < -1 || b < -1 || c < -1 || d < -1 || size > (1 << 26)) {
        interface_status = 186;
        return;
      }
      table.assign(static_cast<std::size_t>(size), 0.0);
      double* points = table.data();
      double* reals = points + 3 * u * v;
      double* a1 = reals + u * v;
      double* b1 = a1 + ab;
      double* a2 = b1 + ab;
      double* b2 = a2 + cd;
      int32_t w1 = 0, w2 = 0;
      if (girnbs(&one, &entity, &one, &u, &v, points, reals, &a, &b, &c, &d, b1, a1, b2, a2, &w1, &w2,
                 &interface_status) != 0)
        return;
      const int32_t three = 3;
      trapnt(matrix, &three, &u, &u, &v, &v, points, points);
      if (gcwnbs(&one, &one, &u, &v, points, reals, &a, &b, &c, &d, b1, a1, b2, a2, &w1, &w2, &entity, &change,
                 &interface_status) == 0)
        giucnz(&entity, &element, &interface_status);
    }
  };
  fill();
  // Returns true with 23, so the other elements still get their move; element notes the code in
  // soft.
  if (interface_status != 0) {
    *status = kInterface;
    return true;
  }
  if (change != 0) *status = kSoft;
  return true;
}

// Composes the matrix into the placements of kinds 2, 34 and 202 in that order. An element without
// 202 is finished there, with no axis blocks to move.
bool Run::node(const int32_t* e) {
  if (!has(e, 2)) return false;
  if (!kov::trf::compose_placement(e, 2, matrix, false, status)) return false;
  if (!kov::trf::compose_placement(e, 34, matrix, false, status)) return false;
  if (!has(e, 202)) return true;
  if (!kov::trf::compose_placement(e, 202, matrix, false, status)) return false;
  int32_t type = 0, kind = 0, property = 0;
  lectyp(e, &type, &kind);
  sovrfc(e, &property, status);
  if (*status != 0) return false;
  // No block for subtype 97, for subtypes from 100 up or for a property below 5; otherwise one, or
  // two when the element also has record 203.
  const int32_t boxes = (kind == 97 || property < 5 || kind >= 100) ? 0 : has(e, 203) ? 2 : 1;
  for (int32_t j = 0; j < boxes; ++j)
    if (kov::trf::move_axis_block(e, j, matrix, status, true) != 0) return false;
  int32_t output = 0;
  const int32_t zero = 0;
  sopauw(e, &output, &zero, status);
  return true;
}

// Picks the mover for the type. False ends the whole loop; a type without a case returns true and
// is left as it is.
bool Run::act(int32_t i, int32_t e, int32_t type) {
  const int32_t* el = &e;
  int32_t address = 0, length = 0;
  const double unit = 1.0;
  switch (type) {
    case 46: return points_of_curve(el, false);
    case 47: return points_of_curve(el, true);
    case 203:
    case 8: {
      if (!record(el, 2, &address, &length)) return soft_stop(i);
      double* r = words_at(address);
      if (trtrd(&work, &homothety, determinant, matrix, r, r, status) != 0 || *status != 0) return soft_stop(i);
      // When the moved axis system is the one named in the shared words, satur is called before
      // its display is renewed.
      if (e == kov::shw::axis_system_word()) satur();
      axsvis(el, r);
      return true;
    }
    case 28: return record_by_traels(i, el, 28, &unit, true);
    case 137: return stop(263);
    case 1: return record_by_traels(i, el, 1, &unit, false);
    case 4: return plane(i, el);
    case 5: return surface(i, el);
    case 6:
      for (int32_t kind : {180, 181}) {
        if (!has(el, kind)) continue;
        if (supdat(el, &kind, &work, status) != 0) return stop(110);
      }
      return true;
    // A negative determinant means the matrix mirrors space; otherwise a volume needs nothing
    // here. The same test governs type 13.
    case 7: return det < 0.0 ? trsvol(el, status) == 0 : true;
    case 11: trcpt(determinant, matrix, el); return true;
    case 13: return det < 0.0 ? trsski(el, status) == 0 : true;
    case 14: trcst(determinant, matrix, el); return true;
    case 16:
    case 17: {
      int32_t output = 0;
      const int32_t zero = 0;
      sopauw(el, &output, &zero, status);
      return true;
    }
    case 25: {
      if (!record(el, 2, &address, &length)) return soft_stop(i);
      double* r = words_at(address);
      // The grid mover walks the cells by their own lengths: a grid whose
      // cells leave its record is not handed to it.
      std::vector<int32_t> cells;
      int32_t rows = 0, columns = 0;
      // This must come before tpgril, which already writes the record.
      if (!kov::trf::grid_cells(r, length, &cells, &rows, &columns)) return soft_stop(i);
      tpgril(matrix, r, r);
      const int32_t zero = 0, two = 2;
      if (grizli(r, status, &zero, &zero, &two) != 0 || *status != 0) return false;
      return grivoi(r, status, &zero, &zero) == 0 && *status == 0;
    }
    case 27: trapll(el, matrix, status); return true;
    case 29: return record_by_traels(i, el, 29, &det, false);
    case 31: {
      if (!record(el, 2, &address, &length)) return soft_stop(i);
      const int32_t one = 1;
      double* r = words_at(address);
      tr3src(&one, el, matrix, r, r, status);
      return true;
    }
    case 246: return line(i, el);
    case 247: return curve(i, el, 2, 3);
    case 248:
      // The polynomial form of the conic's curve is moved in place of its
      // conic records, which go.
      if (!has(el, 24) || !has(el, 25)) return true;
      kov::trf::drop_superseded(el, 2);
      kov::trf::drop_superseded(el, 3);
      return curve(i, el, 24, 25);
    case 253:
    case 254: {
      if (!record(el, 2, &address, &length)) return soft_stop(i);
      // Such an element is treated like a volume: trsvol for a mirroring matrix, nothing
      // otherwise. The others have their record moved by trapol.
      if ((lvisvl(el) & 1) != 0) return det < 0.0 ? trsvol(el, status) == 0 : true;
      double* r = words_at(address);
      int32_t* w = nullptr;
      int16_t* h = nullptr;
      return trapol(r, w, h, matrix, r, w, h, status) == 0 && *status == 0;
    }
    case 255:
      // Tested here so that a missing record ends with 142 and the entry's place; node alone would
      // return false without a status.
      if (!has(el, 2)) return soft_stop(i);
      return node(el);
    default: return true;  // nothing for the other types
  }
}

bool Run::element(int32_t i) {
  int32_t& entry = list[i];
  // A marked entry gets its sign back and is not moved, so the marks are used up as the loop
  // advances.
  if (entry < 0) {
    entry = -entry;
    return true;
  }
  const int32_t e = entry;
  if ((leltem(&e) & 1) == 0) {
    int32_t raw = 0, subtype = 0;
    lectyp(&e, &raw, &subtype);
    // These raw types end the loop with 142, type 28 only when leliao answers true.
    if (raw == 18 || (raw >= 21 && raw <= 24) || raw == 131 || (raw == 28 && (leliao(&e) & 1) != 0))
      return soft_stop(i);
    const int32_t zero = 0;
    numflg(&e, &zero);
    std::vector<double> items;
    // The moved items are worked out in full before record 4 is overwritten. An empty result
    // leaves that record alone.
    if (!kov::trf::moved_point_items(&e, matrix, &items, status)) return false;
    int32_t address = 0, length = 0;
    if (!items.empty() && record(&e, 4, &address, &length))
      std::memcpy(words_at(address), items.data(), items.size() * sizeof(double));
    for (int32_t kind : {13, 44}) {
      if (!has(&e, kind)) continue;
      int32_t answer = 0;
      if (supdat(&e, &kind, &work, &answer) != 0) return stop(110);
      *status = 0;
    }
  }
  const bool go_on = act(i, e, type_of(e));
  // Also names the entry when the loop goes on after 142; a 23 from the interface leaves *failing
  // as it was.
  if (*status == kSoft) *failing = i + 1;
  // Kept apart because later elements write *status again; the last such code wins.
  if (go_on && (*status == kSoft || *status == kInterface)) soft = *status;
  return go_on;
}

// Runs after the whole list has moved, as it renews faces from their moved supports. Entries are
// positive by then, since element has passed over each of them.
bool Run::face_pass() {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t face = list[i];
    if (type_of(face) != 6) continue;
    int32_t support = 0, kind = 0, address = 0, length = 0;
    *status = 0;
    recfon(&face, &support, &kind);
    if (kind == 4 && record(&face, 32, &address, &length)) {
      int32_t answers[7] = {0, 0, 0, 0, 0, 0, 0};
      if (gralec(&face, answers, status) != 0) return false;
      // isodt2 is given a copy of the values of record 32, not the record itself.
      std::vector<double> values(words_at(address), words_at(address) + length);
      isodt2(&face, &answers[0], &answers[1], &answers[2], &length, values.data(), status);
    }
    if (*status == 0) {
      int32_t sons = 0;
      lectp0(&face, &sons);
      // At least one word is taken, so sensfa gets a real address even for a face without sons.
      std::vector<int32_t> senses(static_cast<std::size_t>(sons > 0 ? sons : 1), 0);
      sensfa(&face, senses.data(), status);
    }
    // The face goes to mbucli before the call ends with 142 and the face's place in the list.
    if (*status != 0) {
      const int32_t minus = -1;
      mbucli(&minus, &face);
      return soft_stop(i);
    }
  }
  return true;
}

}  // namespace

// Checks the input, runs the passes of Run and then tidies the list, on success and failure alike.
// An empty list answers 208 and a matrix with a real that is not finite 140, both before anything
// is marked.
int32_t dupob4(int32_t* list, const int32_t* n, const double* matrix, const int32_t* homothety,
               const double* determinant, int32_t* failing, int32_t* status) {
  *status = 208;
  if (*n <= 0) return 1;
  // A matrix with a real that is not finite moves nothing.
  for (int k = 0; k < 12; ++k)
    if (!std::isfinite(matrix[k])) {
      *status = 140;
      return 1;
    }
  Run run{list, *n, matrix, *homothety, determinant, failing, status};
  const double* a = matrix;
  // The determinant of the first nine reals; the last three have no part in it. Factors 2, 3 and
  // -1 on the diagonal give -6, a mirroring matrix.
  run.det = a[0] * (a[4] * a[8] - a[7] * a[5]) - a[3] * (a[1] * a[8] - a[7] * a[2]) +
            a[6] * (a[1] * a[5] - a[4] * a[2]);
  *failing = 0;
  *status = 0;
  run.mark_planes();
  bool ok = true;
  // Skipped as soon as one plane curve was grouped with a listed plane.
  if (!run.grouped) ok = run.polyhedral_pass() && run.conflict_check();
  for (int32_t i = 0; ok && i < run.n; ++i) ok = run.element(i);
  if (ok) ok = run.face_pass();
  // A soft failure the loop went on after is the call's answer, even when
  // a later element's steps wrote the status word again: an element was
  // left unmoved.
  if (ok && *status == 0) *status = run.soft;
  // Every entry positive again, and the planes not reached get their
  // transient words back.
  for (int32_t i = 0; i < run.n; ++i) {
    // Needed when the loop stopped early, with marked entries still ahead of it.
    if (list[i] < 0) list[i] = -list[i];
  }
  if (!ok) {
    const int32_t zero = 0;
    for (int32_t i = 0; i < run.n; ++i) {
      int32_t word = 0;
      // A word still negative is one borrowed by mark_planes and not yet given back; the entry's
      // index leads to the saved one.
      if (type_of(list[i]) == 4 && lecztr(&list[i], &zero, &word) == 0 && word < 0)
        modiztr(&list[i], &zero, &run.saved[static_cast<std::size_t>(i)]);
    }
  }
  // The return follows *status, so a soft failure also gives 1 although the other elements were
  // moved.
  return *status != 0 ? 1 : 0;
}
