// The face evaluation along a history path: the face a point path names
// found in the evaluated solid with its support, sign and kind code, the
// transformation composed along a path stack, and the solid that the
// second form of the evaluation works in.
#include <cstring>
#include <initializer_list>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr int32_t kTransformation = 28, kKindCopy = 20;

// The solid of the second form, remembered by sovou1 mode 2, and the two
// identifiers solulr converts (no routine sets them).
int32_t remembered_solid = 0;
int32_t stored_first = 0, stored_second = 0;

}  // namespace

// Composes the placements along the path into one matrix and then classifies the result. Mode 1
// leaves out the last entry, mode 2 ends at the first entry of type kPolySolid, and mode 3 ends at
// the second entry whose subtype has that value. The return is 0 on failure too, so callers must
// read the status.
int32_t solmpp(const int32_t* path, const int32_t* mode, int32_t* klass, int32_t* sign, double* matrix,
               int32_t* status) {
  *status = 0;
  *klass = 0;
  *sign = 1;
  // Starting from the identity means a path without placement records leaves positions unchanged.
  // A failure partway leaves whatever was composed so far in the matrix.
  std::memcpy(matrix, kIdentityPlacement, sizeof kIdentityPlacement);
  const char* name = "SOLMPP ;";
  int32_t length = 0, count = 0;
  if (infpil(path, &length, &count) != 0) {
    kov::solidtree::fail_at(status, 344, 1, name);
    return 0;
  }
  const int32_t last = *mode == 1 ? count - 1 : count;
  int32_t polyhedral = 0;
  for (int32_t k = 1; k <= last; ++k) {
    int32_t id = 0, element = 0, st = 0, type = 0, subtype = 0;
    if (lecpil(path, &k, &id) != 0) {
      kov::solidtree::fail_at(status, 344, 1, name);
      return 0;
    }
    if (giucnz(&id, &element, &st) == 1) {
      kov::solidtree::fail_at(status, 27, 2, name);
      return 0;
    }
    lectyp(&element, &type, &subtype);
    if (type == kTransformation || type == kSolidNode) {
      int32_t address = 0, words = 0;
      // An entry whose placement record is absent or too short adds nothing and is no error. The
      // matrix is both input and output of fmat4, so the product builds up in place.
      if (adres1(&element, &kPlacementRecord, &address, &words) == 0 && words >= kPlacementReals)
        fmat4(record_at(address), matrix, matrix);
      // The test comes after the placement is applied, so the node that ends the walk still
      // counts. Only a node of subtype 20 lets the walk go on to the entries behind it.
      if (type == kSolidNode && subtype != kKindCopy) break;
      continue;
    }
    if (*mode == 2 && type == kPolySolid) break;
    if (*mode == 3 && subtype == kPolySolid && ++polyhedral == 2) break;
  }
  double scale = 1.0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  tsttrf(matrix, &scale, &f1, &f2, &f3, &f4);
  // The order of the tests decides the class: f4 wins over the others, and when f1 and f2 are both
  // true neither 4 nor 3 applies and f3 is tried. If nothing matches, the class stays 0.
  if (kov::is_true(f4)) {
    *klass = 1;
  } else if (kov::is_true(f1) && !kov::is_true(f2)) {
    *klass = 4;
  } else if (kov::is_true(f2) && !kov::is_true(f1)) {
    *klass = 3;
  } else if (kov::is_true(f3)) {
    *klass = 2;
  }
  // Only the sign of the determinant is kept. A determinant of 0 counts as -1, because the test
  // asks for a value above 0.
  const int32_t three = 3;
  double det = 0.0;
  int32_t st = 0;
  ynmxmr(&three, matrix, &det, &st);
  *sign = det > 0.0 ? 1 : -1;
  return 0;
}

int32_t solulr(int32_t* first, int32_t* second, int32_t* status) {
  *status = 0;
  *first = *second = 0;
  // An identifier of 0 is skipped and answers element 0 without an error. The 1000 or 2000 added
  // to the failing status tells which of the two conversions failed.
  if (stored_first != 0 && giucnz(&stored_first, first, status) == 1) {
    *first = 0;
    return kov::fail(status, *status, *status + 1000, "SOLULR ;"), 0;
  }
  if (stored_second != 0 && giucnz(&stored_second, second, status) == 1) {
    *second = 0;
    return kov::fail(status, *status, *status + 2000, "SOLULR ;"), 0;
  }
  return 0;
}

// Mode 2 stores the solid, mode 1 reads it back, and other modes leave the argument as it was.
// Mode 1 prefers the elements solulr gives and falls back on the remembered solid, which is 0
// until a mode 2 call has been made. A failure in solulr is not reported but also answers the
// remembered solid.
int32_t sovou1(const int32_t* mode, int32_t* element) {
  if (*mode == 2) {
    remembered_solid = *element;
    return 0;
  }
  if (*mode != 1) return 0;
  int32_t first = 0, second = 0, status = 0;
  solulr(&first, &second, &status);
  if (status != 0) {
    *element = remembered_solid;
  } else {
    *element = first != 0 ? first : (second != 0 ? second : remembered_solid);
  }
  return 0;
}

namespace {

// Kind -22 is refused as soon as the path holds a transformation. Kind 50 does not reach the
// evaluation: front passes it on as 2 and corrects the sign afterwards.
constexpr int32_t kOwnSupport = -22, kMirrored = 50;

// If the last path entry has one of these subtypes, kind 1 uses the factor 1 and csgpfc is not
// asked.
bool derived_kind(int32_t subtype) {
  for (int32_t s : {30, 44, 106, 104, 102, 40, 32, 36, 26, 28})
    if (subtype == s) return true;
  return false;
}

// Node kinds whose stored value does not stop the evaluation.
bool value_allowed(int32_t subtype) {
  // The list is close to that of derived_kind but not equal: 46 stands only here, and 102, 104 and
  // 106 only there.
  for (int32_t s : {26, 28, 36, 32, 40, 46, 44, 30})
    if (subtype == s) return true;
  return false;
}

// Entry k of a stack converted into an element and typed; 1 when missing.
int32_t entry(const int32_t* stack, int32_t k, int32_t* element, int32_t* type, int32_t* subtype) {
  int32_t id = 0, st = 0;
  if (lecpil(stack, &k, &id) != 0 || giucnz(&id, element, &st) == 1) return 1;
  lectyp(element, type, subtype);
  return 0;
}

// The face entry of ordinal k in the sub-volumes of a solid, walked by
// sofsib (`joined`) or by sofrsa: the sub-volume and the entry's first
// parameter index. 0, or the failing code and step.
int32_t locate(int32_t solid, bool joined, int32_t k, int32_t* subvolume, int32_t* parameter, int32_t* step) {
  int32_t previous = 0;
  // The utilities walk the sub-volumes of a polyhedral solid as its parts
  // (mode -1); their mode 1 gives the faces of the parts.
  const int32_t one = -1;
  for (;;) {
    int32_t next = 0, end = 0, st = 0;
    const int32_t failed =
        joined ? sofsib(&solid, &previous, &next, &end, &st) : sofrsa(&solid, &one, &previous, &next, &end, &st);
    // The comma operator stores the step and then returns the code, so a nonzero return comes with
    // its step. The code falls back to 27 because a 0 would read as success.
    if (failed != 0 || st != 0) return *step = 12, st != 0 ? st : 27;
    // The sub-volumes ran out before ordinal k was reached.
    if (end == 1) return *step = 13, 202;
    previous = next;
    int32_t address = 0, words = 0;
    if (adres1(&next, &kPlacementRecord, &address, &words) == 1 || words < 1) return *step = 14, 186;
    const double* record = record_at(address);
    const int32_t c = kov::load<int16_t>(record, 0), faces = kov::load<int16_t>(record, 2);
    // Ordinals run on across the sub-volumes. With 5 faces in the first one, k = 7 becomes 2 and
    // is looked up in the next.
    if (k > faces) {
      k -= faces;
      continue;
    }
    // Here w is the 1-based word where the first face entry starts, and each entry opens with its
    // own length in words. With c = 2 the first entry is at word 12; for k = 3 and lengths 4 and
    // 5, w moves to 16 and then 21, and the parameter is read from word 23, the third of that
    // entry.
    int32_t w = 3 * c + 6;
    for (int32_t f = 1; f < k; ++f) {
      // The position is checked before the read. An entry outside the record gets length 0 and is
      // then refused like any length below 2, so a zero length cannot leave w standing still.
      const int32_t length = w >= 1 && w <= words ? kov::load<int16_t>(record, 8u * (w - 1u)) : 0;
      if (length < 2) return *step = 15, 27;
      w += length;
    }
    // A face entry that leaves its record is not read.
    if (w < 1 || w + 2 > words) return *step = 15, 27;
    *subvolume = next;
    *parameter = kov::load<int32_t>(record, 8u * (w + 1u));
    return 0;
  }
}

// The support of a face moved by the matrix of its path: a new surface
// (the exact description moved with it) or a new plane, temporary under
// the temporary-result flag. 0 with the new element, or the failing code
// and step; the old support is the caller's.
int32_t moved_support(int32_t support, int32_t code, const double* matrix, bool mirrored, int32_t* made,
                      int32_t* step) {
  *made = 0;
  int32_t address = 0, words = 0;
  if (adres1(&support, &kPlacementRecord, &address, &words) != 0 || words < 1) return *step = 19, 202;
  int32_t handle = 0, index = 0, st = 0;
  const int32_t eight = 3;
  // The move is done in a workspace because traels writes its result over its input; working on
  // the record itself would change the old support.
  if (altes(data, &eight, &words, &index, &handle) != 0) return *step = 20, 36;
  double* moved = kov::legacy_elem(data, index);
  std::memcpy(moved, record_at(address), 8u * static_cast<std::size_t>(words));
  int32_t type = 0, subtype = 0;
  lectyp(&support, &type, &subtype);
  const bool surface = type == 5;
  // A support that is not of type 5 is treated as a plane.
  const int32_t plane_type = 4, as_type = surface ? type : plane_type;
  const double scale = 1.0;
  double work1[12], work2[12];
  // Exits after the workspace is allocated go through here. It frees the workspace and, on
  // failure, erases an element already made, so the caller finds a nonzero element only on
  // success.
  auto done = [&](int32_t c, int32_t s) {
    detes(&handle);
    if (c != 0 && *made != 0) {
      int32_t e = 0;
      mbueff(made, &e);
      *made = 0;
    }
    if (c != 0) *step = s;
    return c;
  };
  const int32_t fails_at = surface ? 21 : 22;
  // The host cannot move every form: such a support is refused, not left
  // where it was.
  if (traels(&as_type, matrix, &words, moved, moved, &scale, work1, work2) != 0) return done(3999, fails_at);
  const bool temporary = kov::solidtree::temporary_results();
  const int32_t zero = 0, minus = -1, exact = 51;
  if (surface) {
    if ((temporary ? dftsur(&zero, &minus, &code, &words, moved, made, &st)
                   : defsur(&code, &words, moved, made, &st)) != 0)
      return done(st != 0 ? st : 3999, 21);
    int32_t exact_address = 0, exact_words = 0, where = 0;
    // The exact description is optional: without one the new surface is already complete.
    if (adres1(&support, &exact, &exact_address, &exact_words) == 0) {
      if (temporary) {
        if (dftdes(made, &exact, &exact_words, record_at(exact_address), &zero, &where, &st) != 0)
          return done(st != 0 ? st : 3999, 21);
      } else {
        // The old description is attached first and then moved by trad51 on the new element, so
        // these two calls cannot change places.
        const int32_t mirror = mirrored ? kov::kTrue : kov::kFalse;
        if (ajodes(made, &exact, &exact_words, record_at(exact_address), &zero, &where, &st) != 0 ||
            trad51(made, matrix, &mirror, &st) != 0)
          return done(st != 0 ? st : 3999, 21);
      }
    }
    return done(0, 0);
  }
  // The point is taken from the moved record, not the old one. Only the temporary form needs it as
  // a separate argument.
  const double point[3] = {moved[0], moved[3], moved[6]};
  if ((temporary ? dftpl(&zero, &minus, &zero, moved, point, made, &st) : defpl(&minus, &zero, moved, made, &st)) != 0)
    return done(st != 0 ? st : 3999, 22);
  return done(0, 0);
}

// soevsx (form 1) and soevsu (form 2).
int32_t evaluate(int form, const int32_t* point_path, const int32_t* path, const int32_t* n, const int32_t* kinds,
                 const int32_t* indexes, const int32_t* kind, int32_t* count, int32_t* supports, int32_t* values,
                 int32_t* codes, int32_t* spare, double* real, double* three, int32_t* status) {
  const char* name = form == 1 ? "SOEVSX ;" : "SOEVSU ;";
  *status = 0;
  *count = 0;
  // The caller's three arrays need room for n entries each. They are cleared first, so an early
  // return leaves no old values in them.
  for (int32_t i = 0; i < *n; ++i) supports[i] = values[i] = codes[i] = 0;
  *spare = 0;
  *real = 0.0;
  three[0] = three[1] = three[2] = 0.0;
  // The handles start at 0, which is how release knows the tables that were never allocated.
  int32_t history[5] = {0, 0, 0, 0, 2}, ordinals[5] = {0, 0, 0, 0, 2}, joins[5] = {0, 0, 0, 0, 2};
  auto release = [&]() {
    for (int32_t* d : {history, ordinals, joins})
      if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
  };
  // The copies made so far are the caller's only on success; the face's
  // own supports (kinds 0 and -22) are never erased.
  auto erase = [&]() {
    if (*kind != 0 && *kind != kOwnSupport)
      for (int32_t i = 0; i < *count; ++i) {
        int32_t st = 0;
        if (supports[i] != 0) mbueff(&supports[i], &st);
      }
    for (int32_t i = 0; i < *n; ++i) supports[i] = values[i] = codes[i] = 0;
    *count = 0;
    release();
  };
  // Cleaning up comes before the status is set. The return is 0 here as well, so failure shows
  // only in the status.
  auto fail = [&](int32_t code, int32_t step) {
    erase();
    kov::solidtree::fail_at(status, code, step, name);
    return 0;
  };
  int32_t length = 0, entries = 0;
  if (infpil(path, &length, &entries) != 0) return fail(344, 1);
  double matrix[12];
  std::memcpy(matrix, kIdentityPlacement, sizeof matrix);
  bool transformed = false, copied = false;
  int32_t solid = 0, at = 0;
  // The walk stops at the first polyhedral solid or surface; transformations met before it mark
  // the face as moved.
  for (int32_t k = 1; k <= entries && solid == 0; ++k) {
    int32_t element = 0, type = 0, subtype = 0;
    if (entry(path, k, &element, &type, &subtype) != 0) return fail(27, 2);
    if (type == kTransformation) {
      transformed = true;
      if (*kind == kOwnSupport) return fail(27, 29);
    }
    if (type == kPolySolid || type == kPolySurface) solid = element, at = k;
  }
  // A path without a polyhedral entry names no solid to look in.
  if (solid == 0) return fail(27, 2);
  // This exit gives status 0 and count 0. Callers must read that as no face, not as an error.
  if (!kov::is_true(lvisvl(&solid))) return 0;
  int32_t node = 0, first_node = 0, node_subtype = 0, remembered = 0;
  // After this loop node is the last path entry, whatever its type, while first_node is the first
  // solid node behind the polyhedral entry. The first serves to find the face, the second to find
  // the sign factor of kind 1.
  for (int32_t k = at + 1; k <= entries; ++k) {
    int32_t element = 0, type = 0, subtype = 0, st = 0;
    if (entry(path, k, &element, &type, &subtype) != 0) return fail(27, 4);
    node = element;
    node_subtype = subtype;
    if (type == kSolidNode) {
      if (first_node == 0) first_node = element;
      // In the second form a copy node counts as a transformation and skips the attribute checks
      // below. It also lets a later polyhedral solid on the path take the place of the one found
      // first.
      if (form == 2 && subtype == kKindCopy) {
        copied = transformed = true;
        if (*kind == kOwnSupport) return fail(27, 29);
        continue;
      }
      // The attribute reader answers two words.
      int32_t flag = 0, value[2] = {0, 0};
      const int32_t five = 5;
      if (soclva(&element, &flag, &st) != 0 || st != 0) return fail(st, 17);
      if (flag != 0) return release(), 0;
      if (socldh(&element, &five, value, &st) != 0 || st != 0) return fail(st, 5);
      if (value[0] != 0 && !value_allowed(subtype)) return release(), 0;
      // Each solid node overwrites this value, so only the last one read decides whether the
      // evaluation ends with status 314.
      remembered = value[0];
    } else if (type == kTransformation) {
      transformed = true;
      if (*kind == kOwnSupport) return fail(27, 29);
    } else if (form == 2 && copied && type == kPolySolid) {
      solid = element;
    }
  }
  const bool derived = derived_kind(node_subtype);
  int32_t klass = 0, determinant = 1, st = 0;
  // Kind 0 asks for the support where it lies, so no matrix is composed for it. After a copy node
  // mode 3 is needed, since mode 2 would end at the first polyhedral solid.
  if (transformed && *kind != 0) {
    const int32_t mode = copied ? 3 : 2;
    solmpp(path, &mode, &klass, &determinant, matrix, &st);
    if (st != 0) return fail(st, 18);
  }
  int32_t offset = 0;
  (form == 1 ? sofocl : sofocu)(point_path, path, &offset, &st);
  if (st != 0) return fail(st, 6);
  // The factor multiplies the side of each face. Kind 2 uses the sign of the composed matrix, so
  // side 1 under a mirroring path gives -1; kinds such as 0 and 3 keep the factor 0 and answer the
  // value 0.
  int32_t factor = 0;
  if (*kind == 1) {
    factor = 1;
    if (!derived) {
      int32_t code = 0, relation = 0;
      if (lecnu2(&solid, &first_node, &code, &relation) != 0) return fail(186, 7);
      if (csgpfc(&solid, &relation, history, &factor, &st) != 0 || st != 0) return fail(st, 8);
    }
  } else if (*kind == 2 || *kind == kOwnSupport) {
    factor = determinant;
  }
  for (int32_t i = 0; i < *n; ++i) {
    int32_t join = 0;
    soljrf(&node, &kinds[i], &indexes[i], &join, &st);
    if (st != 0) return fail(27, 10);
    int32_t target = join + offset, selector = 0, look_in = solid, code = 0;
    // The tables are reused from face to face. Without resetting the counts, those of the previous
    // face could hide an empty answer of socssv.
    ordinals[kDescCount] = joins[kDescCount] = 0;
    if (form == 2) {
      const int32_t one = 1;
      // The second form searches the solid given by sovou1, so that solid must have been stored by
      // a mode 2 call beforehand. The selector still comes from the solid of the path.
      sovou1(&one, &look_in);
      if (lecnu2(&solid, &node, &code, &selector) != 0) return fail(186, 24);
    }
    if (socssv(&look_in, &selector, &target, ordinals, dynar, joins, dynar, &st) != 0 || st != 0)
      return fail(st, 11);
    // An empty answer means the face must be looked for again by socssw, this time in the path's
    // solid and with the join number without the offset.
    const bool joined = ordinals[kDescCount] == 0;
    if (joined) {
      if (lecnu2(&solid, &node, &code, &selector) != 0) return fail(186, 24);
      if (socssw(&solid, &selector, &join, ordinals, dynar, &st) != 0 || st != 0) return fail(st, 25);
      // The face is on no sub-volume: no result, and nothing made stays.
      if (ordinals[kDescCount] == 0) return erase(), 0;
    }
    // Only the first ordinal is followed, even if the table holds more.
    const int32_t k = *kov::solidtree::word_at(dynar, ordinals[kDescIndex] + 1, 1);
    int32_t subvolume = 0, parameter = 0, step = 0;
    // The ordinal is valid only for the walk it came from, so the solid and the joined flag must
    // match the call that filled the table.
    if (const int32_t failed = locate(joined ? solid : look_in, joined, k, &subvolume, &parameter, &step))
      return fail(failed, step);
    int32_t support = 0, side = 0, face_code = 0, under = 0;
    const int32_t one = 1;
    solijo(&subvolume, &one, kind, &parameter, &support, &side, &face_code, &under, &st);
    if (st != 0) return fail(st, 16);
    values[i] = side * factor;
    codes[i] = face_code;
    *real = 0.0;
    three[0] = three[1] = three[2] = 0.0;
    if (transformed && *kind != 0) {
      int32_t made = 0, failed_step = 0;
      // The moved copy replaces the support solijo gave. Kind -22 cannot come here because it was
      // refused at the first transformation.
      const int32_t code_failed = moved_support(support, face_code, matrix, klass != 0, &made, &failed_step);
      if (code_failed != 0) {
        // The copy made for this face goes with the others.
        supports[i] = support;
        ++*count;
        return fail(code_failed, failed_step);
      }
      // The unmoved support is erased only once its moved copy exists. If erasing fails, the new
      // copy is entered in the list first so that fail removes it too.
      if (mbueff(&support, &st) != 0) {
        supports[i] = made;
        ++*count;
        return fail(st != 0 ? st : 27, 23);
      }
      support = made;
    }
    supports[i] = support;
    ++*count;
  }
  // Status 314 accompanies complete results, so the supports stay and belong to the caller.
  release();
  *status = remembered != 0 ? 314 : 0;
  return 0;
}

// soevfs (form 1) and soevfu (form 2).
int32_t front(int form, const int32_t* point_path, const int32_t* path, const int32_t* refs, const int32_t* kind,
              int32_t* support, int32_t* sign, int32_t* code, int32_t* spare, double* real, double* three,
              int32_t* status) {
  const char* name = form == 1 ? "SOEVFS ;" : "SOEVFU ;";
  *status = 0;
  *spare = 0;
  *support = *sign = *code = 0;
  *real = 0.0;
  three[0] = three[1] = three[2] = 0.0;
  int32_t built_path = 0, built_refs = 0;
  // Only stacks built here are released; those passed in remain the caller's.
  auto leave = [&]() {
    if (built_path != 0) finpil(&built_path);
    if (built_refs != 0) finpil(&built_refs);
    return 0;
  };
  auto fail = [&](int32_t c, int32_t step) {
    kov::solidtree::fail_at(status, c, step, name);
    return leave();
  };
  // Without a point path both stacks must be given, because there is nothing to build them from.
  if (*point_path == 0 && (*path == 0 || *refs == 0)) return fail(27, 11);
  const int32_t* p = path;
  const int32_t* r = refs;
  if (*path == 0 && *refs == 0) {
    const int32_t one = 1;
    int32_t path_kind = 0, st = 0;
    solepa(point_path, &one, &built_path, &built_refs, &path_kind, &st);
    if (st != 0) return fail(st, 12);
    p = &built_path;
    r = &built_refs;
  }
  const int32_t one = 1, two = 2;
  int32_t reference = 0, index = 0, length = 0, entries = 0, element = 0, type = 0, subtype = 0;
  // The reference stack holds the reference kind in entry 1 and its index in entry 2. The last
  // path entry is read only to make sure that it exists.
  if (lecpil(r, &one, &reference) != 0 || lecpil(r, &two, &index) != 0 || infpil(p, &length, &entries) != 0 ||
      entry(p, entries, &element, &type, &subtype) != 0)
    return fail(344, 4);
  const int32_t effective = *kind == kMirrored ? 2 : *kind;
  int32_t made = 0, st = 0;
  (form == 1 ? soevsx : soevsu)(point_path, p, &one, &reference, &index, &effective, &made, support, sign, code,
                                spare, real, three, &st);
  // Status 314 is passed on to the caller together with the result; other nonzero statuses end the
  // call.
  if (st != 0 && st != 314) return fail(st, 2);
  *status = st;
  if (made == 1 && *kind == kMirrored) {
    // Kind 50 adjusts the sign that kind 2 gave. With side 1 and a single mirroring transformation
    // as first entry, the evaluation answers -1 and the negative determinant turns it back to 1; a
    // face of code 4 is flipped once more and ends at -1.
    if (*code == 4) *sign = -*sign;
    if (entry(p, 1, &element, &type, &subtype) != 0) return fail(344, 4);
    int32_t address = 0, words = 0;
    if (type == kTransformation && *code != 10 && adres1(&element, &kPlacementRecord, &address, &words) == 0 &&
        words >= kPlacementReals) {
      const int32_t n3 = 3;
      double det = 0.0;
      int32_t dst = 0;
      ynmxmr(&n3, record_at(address), &det, &dst);
      if (det < 0.0) *sign = -*sign;
    }
  }
  // An empty result is an error only for kind -22; other kinds return support 0 and keep the
  // status.
  if (made == 0 && *kind == kOwnSupport) return fail(27, 18);
  if (effective == 3) *sign = 0;
  return leave();
}

}  // namespace

// Evaluates n faces in one call. The results are valid with status 0 or 314, and count may be 0
// without an error.
int32_t soevsx(const int32_t* point_path, const int32_t* path, const int32_t* n, const int32_t* kinds,
               const int32_t* indexes, const int32_t* kind, int32_t* count, int32_t* supports, int32_t* values,
               int32_t* codes, int32_t* spare, double* real, double* three, int32_t* status) {
  return evaluate(1, point_path, path, n, kinds, indexes, kind, count, supports, values, codes, spare, real, three,
                  status);
}

// Works like soevsx but follows copy nodes and depends on the solid stored through sovou1.
int32_t soevsu(const int32_t* point_path, const int32_t* path, const int32_t* n, const int32_t* kinds,
               const int32_t* indexes, const int32_t* kind, int32_t* count, int32_t* supports, int32_t* values,
               int32_t* codes, int32_t* spare, double* real, double* three, int32_t* status) {
  return evaluate(2, point_path, path, n, kinds, indexes, kind, count, supports, values, codes, spare, real, three,
                  status);
}

// Evaluates a single face from a point path, from ready stacks, or from both. With kinds other
// than 0 and -22 the support returned is for the caller to erase.
int32_t soevfs(const int32_t* point_path, const int32_t* path, const int32_t* refs, const int32_t* kind,
               int32_t* support, int32_t* sign, int32_t* code, int32_t* spare, double* real, double* three,
               int32_t* status) {
  return front(1, point_path, path, refs, kind, support, sign, code, spare, real, three, status);
}

// Gives the second form of soevfs, with the same need for a stored solid as soevsu.
int32_t soevfu(const int32_t* point_path, const int32_t* path, const int32_t* refs, const int32_t* kind,
               int32_t* support, int32_t* sign, int32_t* code, int32_t* spare, double* real, double* three,
               int32_t* status) {
  return front(2, point_path, path, refs, kind, support, sign, code, spare, real, three, status);
}
