// Expansion of a frontier element back into model elements: the points of
// a point set, one curve (or curve set) per chain of a curve set, one skin
// (or face set) per group of a face set, or the single plane or planar
// skin a face set of one plane stands for.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;
using kov::solidtree::word_at;

constexpr const char* kName = "EXPFRN  ";
// The three kinds of frontier accepted here. They are subtypes of element type 253, and expfrn
// refuses anything else with code 27.
constexpr int32_t kPointSet = 50, kCurveSet = 51, kFaceSet = 52;

// A skin of one face with its sense.
int32_t one_face_skin(int32_t face, int32_t sense, int32_t* skin, int32_t* status) {
  // Gives 1 on failure, whether creski reports it by its return value or by status. The caller
  // then hands *status to fail, which turns a status of 0 into 27.
  const int32_t one = 1, zero = 0;
  return creski(&one, &face, &zero, &sense, skin, status) != 0 || *status != 0;
}

// The state of one expansion: the caller's table, the work tables of the
// member lists and every element made so far, erased when the expansion
// fails so that a failure leaves the model as it was.
struct Expansion {
  void* base;
  // The caller's descriptor. Results are written straight into its table through entry, and this
  // struct does not release it.
  int32_t* d;
  int32_t* status;
  // Elements in the order they were made. Something built on another element must be pushed after
  // it, because fail erases from the back.
  std::vector<int32_t> made;
  // Handle of the table expfr1 allocates for the chains, released by the destructor.
  int32_t chains_handle = 0;
  // Descriptors of the three tables expfr2 fills for a general face set: the group sizes, then the
  // faces and their senses laid end to end.
  int32_t groups_d[5] = {0, 0, 0, 0, 2}, faces_d[5] = {0, 0, 0, 0, 2}, senses_d[5] = {0, 0, 0, 0, 2};

  // Runs on success and on failure alike, so no return path of expfrn has to release the work
  // tables itself.
  ~Expansion() {
    if (chains_handle != 0) detes(&chains_handle);
    for (int32_t* t : {groups_d, faces_d, senses_d})
      if (t[kDescHandle] != 0) detes(&t[kDescHandle]);
  }
  // Erases newest first, so a skin goes before the face it was built on. The return value is 0, so
  // expfrn also returns 0 on failure and the caller has to test status.
  int32_t fail(int32_t code, int32_t step) {
    // The erasures report into a local word, so they cannot overwrite the code being returned.
    // That code arrives by value for the same reason, since callers pass *status itself.
    int32_t st = 0;
    for (auto e = made.rbegin(); e != made.rend(); ++e) mbueff(&*e, &st);
    made.clear();
    fail_step(status, code == 0 ? 27 : code, step, kName);
    return 0;
  }
  // The caller's table grown to n entries (sorall: index word = index - 1).
  bool grow(int32_t n, int32_t step) {
    // Nothing is allocated for n of 0 or less, so entry must not be used then. A true answer from
    // sorall means failure and becomes code 36.
    const int32_t extra = 0;
    int32_t st = 0;
    if (n > 0 && kov::is_true(sorall(base, d, &n, &extra, &st))) return fail(36, step), false;
    return true;
  }
  // Entry k, counted from 1. With an index word of 9 the first entry sits at position 10 of the
  // base.
  int32_t* entry(int32_t k) { return word_at(base, d[kDescIndex] + 1, k); }
  // Called once an element has been erased on purpose, so that a later failure does not erase it a
  // second time.
  void forget(int32_t element) { made.erase(std::remove(made.begin(), made.end(), element), made.end()); }
  // A skin of one face made on the plane (by identifier) with the sense;
  // the failing steps of the face (with `face_code`, else the callee's
  // status), its element, the skin and the skin's identifier.
  bool planar_skin(int32_t plane, int32_t sense, bool by_id, int32_t face_code, const int32_t* steps,
                   int32_t* result) {
    // plnfac answers with an identifier while creski needs an element, hence the conversion
    // between the two calls.
    int32_t face_id = 0, face = 0, st = 0;
    if (plnfac(&plane, &face_id, status) != 0 || *status != 0)
      return fail(face_code != 0 ? face_code : *status, steps[0]), false;
    if (giucnz(&face_id, &face, &st) != 0) return fail(14, steps[1]), false;
    made.push_back(face);
    // The face is recorded before the skin is tried, so a failure at this step still removes the
    // face.
    if (one_face_skin(face, sense, result, status)) return fail(*status, steps[2]), false;
    made.push_back(*result);
    int32_t id = 0;
    // The skin was recorded as an element just above. Only the caller's result becomes an
    // identifier, because made must hold elements for mbueff.
    if (by_id && giurec(result, &id, &st) != 0) return fail(14, steps[3]), false;
    if (by_id) *result = id;
    return true;
  }
  // The one result of a face set of one plane: a table of one entry.
  int32_t single(int32_t result, int32_t* count) {
    // Both outcomes return 0, so expfrn can return this value directly. On failure *count keeps
    // the 0 set at entry.
    if (!grow(1, 16)) return 0;
    *entry(1) = result;
    d[kDescCount] = 1;
    *count = 1;
    return 0;
  }
};

// The element is taken by value, so a call may name the same variable as input and output, as
// expfrn does with its result.
int32_t identifier_of(int32_t element, int32_t* id) {
  int32_t st = 0;
  return giurec(&element, id, &st);
}

// The inverse of identifier_of. Both give nonzero on failure and drop the callee's status, so the
// caller picks the code to report.
int32_t element_of(int32_t id, int32_t* element) {
  int32_t st = 0;
  return giucnz(&id, element, &st);
}

}  // namespace

// Returns 0 on every path, and success or failure is told by status alone. The count is written
// only at the end of a successful expansion.
int32_t expfrn(const int32_t* mode, const int32_t* option, const int32_t* frontier, int32_t* count, void* base,
               int32_t* descriptor, int32_t* status) {
  *status = 0;
  *count = 0;
  // The descriptor is pure output: whatever handle it held is overwritten, so the caller passes
  // one that owns no table.
  descriptor[kDescHandle] = descriptor[kDescIndex] = descriptor[kDescCapacity] = descriptor[kDescCount] = 0;
  descriptor[kDescKind] = 2;
  Expansion x{base, descriptor, status, {}};
  // The option is read as decimal digits: u is the units, t the tens, g the next three. Option 100
  // gives u 0, t 0, g 1, so a face set of one plane yields a skin. With u 1 the results are sets,
  // and with t 1 elements linked to the curves are copied too.
  const int32_t u = *option % 10, t = (*option / 10) % 10, g = (*option / 100) % 1000;
  const bool fan = kov::is_true(tstfan());
  // Mode 1 means identifiers both for the frontier passed in and for the results. With other modes
  // both are elements.
  const bool by_id = *mode == 1;
  int32_t element = 0, id = 0;
  if (by_id) {
    id = *frontier;
    if (element_of(id, &element) != 0) return x.fail(14, 1);
  } else {
    element = *frontier;
    if (identifier_of(element, &id) != 0) return x.fail(14, 2);
  }
  // Sets are refused when fan is false, so the branches for u equal to 1 below run only with fan
  // true.
  if (!fan && u == 1) return x.fail(3, 25);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type != 253) return x.fail(27, 3);
  // The tens digit applies to curve sets only, and only when curves are wanted rather than sets (u
  // must be 0).
  if (t == 1 && subtype != kCurveSet) return x.fail(27, 4);
  if (t == 1 && u != 0) return x.fail(27, 5);
  if (subtype != kPointSet && subtype != kCurveSet && subtype != kFaceSet) return x.fail(27, 20);
  const int32_t ws = workspace_word();
  int32_t n = 0;

  if (subtype == kPointSet) {
    // The test is on status alone: the comma discards the return value of fr0cpt. The same form is
    // used for the other calls written this way.
    if (fr0cpt(&id, &n, status), *status != 0) return x.fail(*status, 101);
    if (!x.grow(n, 7)) return 0;
    // An empty set allocated no table, so entry(1) is not touched when n is 0.
    if (n > 0 && (fr0gpt(&id, &n, x.entry(1), status), *status != 0)) return x.fail(*status, 102);
    for (int32_t k = 1; k <= n; ++k) {
      int32_t point = 0;
      // The table first holds the identifiers delivered by fr0gpt, and each entry is then replaced
      // in place by what the caller gets.
      if (element_of(*x.entry(k), &point) != 0) return x.fail(14, 9);
      if (u == 1) {
        const int32_t one = 1;
        int32_t set = 0;
        if (crefr0(&one, &point, &set, status), *status != 0) return x.fail(*status, 8);
        // crefr0 gives an element, unlike crefr1 further down, so these sets go through the
        // ordinary conversion at the end.
        x.made.push_back(set);
        *x.entry(k) = set;
      } else if (!fan) {
        // Without fan the caller gets a new point defined from the stored data of the old one, not
        // the point of the frontier itself.
        const int32_t reference[2] = {point, 0};
        int32_t address = 0, copy = 0;
        if (ypuade(reference, &address, status) != 0) return x.fail(14, 9);
        if (defpt(&ws, record_at(address), &copy, status) != 0 || *status != 0) return x.fail(27, 47);
        x.made.push_back(copy);
        *x.entry(k) = copy;
      } else if (!by_id) {
        *x.entry(k) = point;
      }
    }
    // The entries already have the form the mode asks for: identifiers left as delivered, or
    // elements put in above. Running the final conversion on them would take identifiers for
    // elements.
    if (fan && u != 1) {
      descriptor[kDescCount] = *count = n;
      return 0;
    }
  } else if (subtype == kCurveSet) {
    double box[6];
    int32_t position = 0, m = 0, ids_at = 0, senses_at = 0;
    // n is the number of chains and m the number of curves in all of them. The positions locate
    // the sizes, identifiers and senses inside dynar.
    if (expfr1(&id, box, dynar, &n, &position, &m, &ids_at, &senses_at, &x.chains_handle, status), *status != 0)
      return x.fail(*status, 6);
    if (!x.grow(n, 7)) return 0;
    int32_t* sizes = word_at(dynar, position + 1, 1);
    int32_t* ids = word_at(dynar, ids_at + 1, 1);
    int32_t* senses = word_at(dynar, senses_at + 1, 1);
    if (u == 1) {
      // Offset of the current chain in the two flat lists. With sizes 3 and 2 the first set takes
      // ids 0 to 2, then at is 3 and the second takes ids 3 and 4.
      int32_t at = 0;
      for (int32_t c = 1; c <= n; ++c) {
        const int32_t one = 1, size = sizes[c - 1], all = -1;
        int32_t set = 0, set_element = 0;
        if (crefr1(&one, &size, &size, ids + at, &all, senses + at, &set, status), *status != 0)
          return x.fail(*status, 8);
        // crefr1 delivers an identifier. The element is looked up for the erase list, while the
        // entry keeps the identifier until the conversion at the end.
        if (element_of(set, &set_element) == 0) x.made.push_back(set_element);
        *x.entry(c) = set;
        at += size;
      }
    } else {
      std::vector<unsigned char> reversed(static_cast<std::size_t>(m));
      std::vector<int32_t> curves(static_cast<std::size_t>(m));
      const int32_t geometry = 122, linked = 124, zero = 0;
      for (int32_t i = 0; i < m; ++i) {
        // creccv takes a reversal flag instead of a sense: sense 1 becomes 0 and every other value
        // becomes 1.
        reversed[static_cast<std::size_t>(i)] = senses[i] != 1 ? 1 : 0;
        int32_t wire = 0, curve = 0, copy = 0, copy_curve = 0;
        if (element_of(ids[i], &wire) != 0) return x.fail(14, 9);
        // Link kind 122 leads from the wire to its geometric curve. A wire without one cannot be
        // expanded and gives code 202.
        if (lecchn(&geometry, &wire, &zero, &curve) != 0 || curve == 0) return x.fail(202, 10);
        // The wire is duplicated and the composite is built from the duplicate's curve, so the
        // curves of the frontier are not consumed.
        if (kludup(&wire, &zero, &copy, status) != 0 || *status != 0) return x.fail(*status, 11);
        x.made.push_back(copy);
        if (fan) {
          int32_t copy_id = 0;
          if (identifier_of(copy, &copy_id) != 0) return x.fail(14, 2);
          std::printf(" SOF1F1 BOUCHONNE DANS EXPFRN \n");
        }
        if (t == 1) {
          // The elements linked to the geometric curve go onto the copy.
          int32_t cursor = 0, next = 0;
          // Walks the links of the original curve, with the last element found as cursor. It ends
          // on a nonzero return or on a next of 0.
          while (lecchn(&linked, &curve, &cursor, &next) == 0 && next != 0) {
            int32_t linked_copy = 0;
            // The second argument is the new wire, so the duplicate is attached there and not to
            // the original.
            if (kludup(&next, &copy, &linked_copy, status) != 0 || *status != 0) return x.fail(*status, 12);
            x.made.push_back(linked_copy);
            cursor = next;
          }
        }
        // The duplicate has a geometric curve of its own, and this is what goes into the
        // composite, at the same index as its reversal flag.
        if (lecchn(&geometry, &copy, &zero, &copy_curve) != 0 || copy_curve == 0) return x.fail(202, 13);
        x.made.push_back(copy_curve);
        curves[static_cast<std::size_t>(i)] = copy_curve;
      }
      std::vector<int32_t> starts(static_cast<std::size_t>(n) + 1);
      int32_t total = 0;
      for (int32_t c = 0; c < n; ++c) {
        // One-based start of each chain in curves: sizes 3 and 2 give starts 1 and 4, with a total
        // of 5.
        starts[static_cast<std::size_t>(c)] = 1 + total;
        total += sizes[c];
      }
      // If the sizes did not add up to m, the starts would not match the curves gathered above, so
      // this is refused before creccv sees them.
      if (total != m) return x.fail(27, 14);
      int32_t left = m, work = 0;
      // creccv writes its n results directly into the caller's table. They join the erase list
      // only after it has succeeded.
      if (creccv(&left, curves.data(), reversed.data(), &n, starts.data(), &zero, &work, x.entry(1), status) != 0 ||
          *status != 0)
        return x.fail(*status, 23);
      // creccv may change the count it was given, and a count other than m is a failure. Status is
      // 0 here, so fail reports 27.
      if (left != m) return x.fail(*status, 24);
      for (int32_t c = 1; c <= n; ++c) x.made.push_back(*x.entry(c));
    }
  } else {
    // A face set that is one plane gives one plane, or one skin of a face
    // on it; other option values for it are refused, since they would
    // report one result without writing any (and leave the plane made).
    int32_t plane = 0, sense = 1;
    if (fan) {
      // A plane of 0 means the set is not one single plane, and control falls through to the
      // general face set.
      if (fr2gpl(&id, &plane, &sense, status) != 0 || *status != 0) return x.fail(*status, 56);
      if (plane != 0) {
        // The hundreds digits matter only for a set of one plane. A general face set reaches the
        // code below without their being looked at.
        if (g != 0 && g != 1) return x.fail(27, 63);
        int32_t result = 0;
        if (g == 0) {
          int32_t p = 0, address = 0, length = 0;
          if (element_of(plane, &p) != 0) return x.fail(14, 71);
          const int32_t k2 = 2;
          if (adres1(&p, &k2, &address, &length) != 0) return x.fail(202, 72);
          // The frame is read as exactly nine doubles, so a record of another length is refused
          // before the copy.
          if (length != 9) return x.fail(27, 73);
          double frame[9];
          // Copied out because the sense may change it below, and the stored plane must keep its
          // own values.
          std::copy(record_at(address), record_at(address) + 9, frame);
          // With g 0 no skin is made to carry the sense, so a sense other than 1 is put into the
          // plane itself by negating terms 1, 4 and 7. With g 1 the sense is passed to the skin
          // instead.
          if (sense != 1)
            for (int k : {1, 4, 7}) frame[k] = -frame[k];
          int32_t pt = 0, ps = 0;
          // The new plane is defined with the subtype of the one it is made from.
          lectyp(&p, &pt, &ps);
          if (defpl(&ws, &ps, frame, &result, status) != 0 || *status != 0) return x.fail(27, 74);
          x.made.push_back(result);
          if (by_id && identifier_of(result, &result) != 0) return x.fail(14, 57);
        } else {
          // Step numbers for the four calls inside planar_skin, so a failure there still tells
          // which branch of expfrn it came from.
          const int32_t steps[4] = {58, 59, 60, 61};
          if (!x.planar_skin(plane, sense, by_id, 14, steps, &result)) return 0;
        }
        return x.single(result, count);
      }
    } else {
      int32_t flag = 0;
      double frame[9];
      // Without fan the plane comes back as a frame and a flag, with no element behind it. One is
      // therefore defined below for both values of g.
      if (fr2bpl(&id, &flag, frame, &sense, status) != 0 || *status != 0) return x.fail(*status, 48);
      if (flag == 1) {
        if (g != 0 && g != 1) return x.fail(27, 63);
        // The frame is flipped only when the plane is the result. For g 1 the sense goes to
        // planar_skin, and doing both would apply it twice.
        if (g == 0 && sense != 1)
          for (int k : {1, 4, 7}) frame[k] = -frame[k];
        const int32_t zero = 0;
        int32_t p = 0, result = 0;
        if (defpl(&ws, &zero, frame, &p, status) != 0 || *status != 0) return x.fail(*status, 49);
        // Recorded before the face and skin that planar_skin adds, so on failure those are erased
        // first and the plane last.
        x.made.push_back(p);
        if (g == 0) {
          result = p;
          if (by_id && identifier_of(result, &result) != 0) return x.fail(14, 50);
        } else {
          int32_t plane_id = 0;
          if (identifier_of(p, &plane_id) != 0) return x.fail(14, 51);
          const int32_t steps[4] = {52, 53, 54, 55};
          // A face code of 0 makes planar_skin report the status of plnfac itself, where the
          // branch above reports 14.
          if (!x.planar_skin(plane_id, sense, by_id, 0, steps, &result)) return 0;
        }
        return x.single(result, count);
      }
    }
    // The general face set: one skin (or face set) per group.
    if (expfr2(&element, &n, dynar, x.groups_d, dynar, x.faces_d, dynar, x.senses_d, status), *status != 0)
      return x.fail(*status, 15);
    if (!x.grow(n, 16)) return 0;
    int32_t at = 0;
    for (int32_t k = 1; k <= n; ++k) {
      int32_t size = *word_at(dynar, x.groups_d[kDescIndex] + 1, k);
      // Checked before the faces are read. With 5 faces and groups of 3 and 3, the second group
      // has at 3, and 3 + 3 exceeds 5, so it is refused.
      if (size < 1 || at + size > x.faces_d[kDescCount]) return x.fail(27, 15);
      int32_t* faces = word_at(dynar, x.faces_d[kDescIndex] + 1, at + 1);
      int32_t* senses = word_at(dynar, x.senses_d[kDescIndex] + 1, at + 1);
      int32_t result = 0;
      if (u == 1) {
        const int32_t six = 6, zero = 0, one = 1;
        int32_t old = 0, back = 0;
        // The setting is put to 6 for this one call and restored before status is tested, so a
        // failing crefr2 does not leave it changed.
        fr2cxt(&six, &old);
        crefr2(&zero, &one, &size, faces, senses, &result, status);
        fr2cxt(&old, &back);
        if (*status != 0) return x.fail(*status, 17);
        if (result != 0) x.made.push_back(result);
      } else {
        std::vector<int32_t> zeros(2 * static_cast<std::size_t>(size), 0);
        int32_t skin = 0;
        if (creski(&size, faces, zeros.data(), senses, &skin, status) != 0 || *status != 0)
          return x.fail(*status, 17);
        // Recorded as soon as it exists, because the rebuilding below has many ways to fail.
        x.made.push_back(skin);
        if (!fan) {
          // The skin is rebuilt: a lone planar face reaching past the model
          // size bound gets a face on a copy of its plane, any other skin
          // a copy of itself.
          int32_t second = 0;
          int32_t support = 0, kind = 0;
          // Only a group of exactly one face whose support is of kind 4 is measured. Every other
          // skin goes straight to the copy made by dpelfn.
          if (size == 1 && recfon(&faces[0], &support, &kind) == 0 && kind == 4) {
            int32_t face_id = 0;
            if (identifier_of(faces[0], &face_id) != 0) return x.fail(27, 41);
            float box[6];
            const int32_t code = -11;
            double scratch[8];
            if (ytvifa(&face_id, &code, box, scratch, status) != 0 || *status != 0) return x.fail(*status, 42);
            // The limit is held back by a margin: tolerances of 1000 and 1 would give 999. One box
            // value past it on either side is enough.
            const double bound = kov::shw::tolerance(3) - kov::shw::tolerance(1);
            bool beyond = false;
            for (float v : box) beyond = beyond || v < -bound || v > bound;
            if (beyond) {
              const int32_t all = 255;
              int32_t copy = 0, copy_id = 0, face_copy_id = 0, face_copy = 0;
              // The face needs a plane of its own, so the support is duplicated first. Plane, face
              // and skin are recorded in that order for the erasure.
              if (dupels(&support, &all, &copy, status) != 0 || *status != 0) return x.fail(*status, 43);
              x.made.push_back(copy);
              if (identifier_of(copy, &copy_id) != 0) return x.fail(27, 47);
              if (plnfac(&copy_id, &face_copy_id, status) != 0 || *status != 0) return x.fail(*status, 44);
              if (element_of(face_copy_id, &face_copy) != 0) return x.fail(27, 45);
              x.made.push_back(face_copy);
              if (one_face_skin(face_copy, senses[0], &second, status)) return x.fail(*status, 46);
            }
          }
          // Still 0 when the face was not planar, not alone or within the bound. The skin is then
          // copied under a transformation that changes nothing.
          if (second == 0) {
            const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
            if (dpelfn(&skin, identity, &second, status) != 0 || *status != 0) return x.fail(27, 26);
          }
          x.made.push_back(second);
          if (vi177c(&second, status) != 0 || vi173c(&second, status) != 0) return x.fail(100, 27);
          const int32_t k4 = 4;
          int32_t address = 0, length = 0;
          if (adres1(&second, &k4, &address, &length) != 0) return x.fail(100, 28);
          // The local buffer holds ten doubles, so a longer record is refused before the copy
          // rather than cut short.
          if (length > 10) return x.fail(100, 29);
          double words[10] = {};
          std::copy(record_at(address), record_at(address) + length, words);
          if (voltxt(&size, faces, words, status) != 0 || *status != 0) return x.fail(*status, 30);
          const int32_t keep = 0;
          // The record is worked on in the local buffer and stored back with the length it was
          // read with.
          if (moddes(&second, &k4, &length, words, &keep, &address, status) != 0 || *status != 0)
            return x.fail(*status, 31);
          if (mbueff(&skin, status) != 0 || *status != 0) return x.fail(27, 26);
          // The first skin is dropped from the list only after mbueff has erased it. From here the
          // rebuilt skin, already recorded, stands for the group.
          x.forget(skin);
          skin = second;
        }
        result = skin;
      }
      *x.entry(k) = result;
      // Moves past the faces of this group, so the next one reads its faces and senses from the
      // right place.
      at += size;
    }
  }

  // The entries in the form the mode asks for.
  const bool sets_by_id = subtype == kCurveSet && u == 1;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t converted = 0;
    if (sets_by_id && !by_id) {
      if (element_of(*x.entry(k), &converted) != 0) return x.fail(14, 21);
      *x.entry(k) = converted;
    } else if (!sets_by_id && by_id && *x.entry(k) != 0) {
      if (identifier_of(*x.entry(k), &converted) != 0) return x.fail(14, 22);
      *x.entry(k) = converted;
    }
  }
  descriptor[kDescCount] = *count = n;
  return 0;
}
