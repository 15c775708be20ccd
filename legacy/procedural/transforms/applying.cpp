// A transformation applied to an element: the matrix classified and the
// work sent to the copy chain of its class (giuap1, giuaps), or the element
// moved in place by a transformation entity (gtsrp1 and its worker gtsrp2).
#include <cmath>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbmoves.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"
#include "kovtransforms.h"
#include "interface.h"
#include "neighbours.h"
#include "recordmoves.h"

namespace {


// Tests the twelve coefficients for NaN and infinity. Both apply and gtsrp2 call it before the
// matrix is classified.
bool finite_matrix(const double* m) {
  for (int k = 0; k < 12; ++k)
    if (!std::isfinite(m[k])) return false;
  return true;
}

// The body of giuap1 (duplication flag true) and giuaps (false).
int32_t apply(const int32_t* element, const int32_t* type, const double* matrix, int32_t* result, int32_t* status,
              int32_t duplication) {
  *status = 0;
  if (familt(status) != 0) return 1;
  // A matrix that is not finite cannot be classified.
  if (!finite_matrix(matrix)) {
    *status = 140;
    return 1;
  }
  // The matrix is matched against these classes and position is the one-based place of the match.
  // Places 1 and 3 have their own copy routines; place 2 and no match share the general one, told
  // apart by the homothety flag.
  const int32_t three = 3, classes[3] = {4355, 73988, 514};
  int32_t position = 0;
  if (ynmnmr(&three, matrix, &three, classes, &position, status) != 0) return 1;
  int32_t isolation = isole(element) == 2 ? kov::kFalse : kov::kTrue;
  if (position == 3) {
    // The caller's type matters only for this class; the other two routes never read it.
    const int32_t t = *type;
    if (t != 1 && t != 2 && t != 3 && t != 6 && t != 7 && t != 13 && t != 14) {
      *status = 27;
      return 1;
    }
    // Here a non-zero status counts as failure even when the call itself returns 0.
    if (giupr1(&isolation, matrix, element, &duplication, result, status) != 0 || *status != 0) return 1;
    return 0;
  }
  if (position == 1) return dupfel(&isolation, matrix, element, &duplication, result, status) != 0 ? 1 : 0;
  // The determinant is needed only by the general copy, so it is computed after the other two
  // classes have left.
  double det = 0.0;
  if (ynmxmr(&three, matrix, &det, status) != 0) return 1;
  const int32_t homothety = position == 2 ? kov::kTrue : kov::kFalse;
  int32_t concerned = 0;
  return dupcel(&isolation, &homothety, &det, matrix, element, &duplication, result, &concerned, status) != 0 ? 1
                                                                                                            : 0;
}

int32_t finish(int32_t* status, const char* name) { return kov::trf::finish_call(status, name); }

}  // namespace

// Differs from giuaps only in the duplication flag, which is handed on unchanged to whichever copy
// routine the matrix class selects.
int32_t giuap1(const int32_t* element, const int32_t* type, const double* matrix, int32_t* result,
               int32_t* status) {
  return apply(element, type, matrix, result, status, kov::kTrue);
}

int32_t giuaps(const int32_t* element, const int32_t* type, const double* matrix, int32_t* result,
               int32_t* status) {
  return apply(element, type, matrix, result, status, kov::kFalse);
}

// Does nothing but report success; its first three arguments are not read.
int32_t grimaj(const void*, const void*, const void*, int32_t* status) {
  *status = 0;
  return 0;
}

// Moves the element in place: reads the twelve coefficients from the transformation's record,
// classifies them, announces the change through modpos, then takes one of three routes by element
// type and matrix class. Returns 1 on failure.
int32_t gtsrp2(const int32_t* element, const int32_t* transformation, int32_t* status) {
  // Indexed by position - 1, each entry being eight characters as passed to modpos. Places 4 and 5
  // share a keyword, though only 4 sets the homothety flag.
  static const char kKeywords[7][9] = {"TRANSLAT", "MOVE    ", "ISOMETRI", "SIMILITU",
                                       "SIMILITU", "TRLINEAR", "NOERASE "};
  *status = 1726;
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  // The status was set to 1726 beforehand, so a missing record or one shorter than twelve values
  // leaves with that code.
  if (adres1(transformation, &two, &address, &length) != 0 || length < 12) return 1;
  *status = 0;
  double matrix[12];
  for (int k = 0; k < 12; ++k) matrix[k] = kov::shw::record(address)[k];
  if (!finite_matrix(matrix)) {
    *status = 140;
    return 1;
  }
  const int32_t three = 3, six = 6, classes[6] = {1118469, 69892, 135428, 73988, 8451, 514};
  int32_t position = 0;
  if (ynmnmr(&three, matrix, &six, classes, &position, status) != 0) return 1;
  // No match becomes place 7, which keeps the keyword index in range and selects the last entry.
  if (position == 0) position = 7;
  const bool isometric = position >= 1 && position <= 3;
  const int32_t homothety = position == 4 ? kov::kTrue : kov::kFalse;
  if (familp(status) != 0) return 1;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 0) {
    *status = 27;
    return 1;
  }
  if (modpos(element, kKeywords[position - 1], status, 8) != 0) return 1;
  // These types are moved directly by trasol. Type 18 goes this way only for an isometry and a
  // subtype of at most 1; with a similitude, for example, it continues to repcel.
  if (type == 16 || type == 17 || (type == 18 && isometric && subtype <= 1)) {
    int32_t moved = *element;
    if (trasol(&moved, matrix, status) != 0) return 1;
    const int32_t kind = 13, no = kov::kFalse;
    // Not having a record of kind 13 is no error: the test then skips supdat and the move still
    // succeeds.
    if (adres1(&moved, &kind, &address, &length) == 0 && supdat(&moved, &kind, &no, status) != 0) return 1;
    *status = 0;
    return 0;
  }
  int32_t isolated = kov::kFalse;
  // Type 8 is not asked about and counts as not isolated.
  if (type != 8 && isoele(element, &isolated, status) != 0) return 1;
  // Places 1 to 3 need no determinant; the rest go to repcel, which takes it along with the
  // homothety flag.
  if (isometric) return repfel(matrix, element, &isolated, status) != 0 ? 1 : 0;
  double det = 0.0;
  if (ynmxmr(&three, matrix, &det, status) != 0) return 1;
  int32_t failing = 0;
  return repcel(&homothety, &det, matrix, element, &isolated, &failing, status) != 0 ? 1 : 0;
}

namespace {

// Steps shared by the interface routines that apply a transformation
// entity: context, temporary-result flag, the entity (accepted by the
// caller's rule), its protection, the transformation entity (interface
// code 9) and the workspace state. False with the status set on a refusal.
// The kind of each entity is judged before whether it was found, so an
// entity whose element is gone is refused as a kind not accepted (27).
template <typename Accepts>
bool transformation_checks(const int32_t* context, const int32_t* entity, const int32_t* transformation,
                           Accepts accepts, int32_t* element, int32_t* code, int32_t* moved_by, int32_t* status) {
  // When one of the called routines fails, the status it set is passed on as it is.
  if (giuchg(context, status) != 0) return false;
  kov::trf::take_temporary_flag();  // no temporary result is made: the flag is only cleared
  int32_t third = 0, found = 0, type = 0, subtype = 0;
  if (giucn1(entity, element, code, &third, &found, status) != 0) return false;
  giuuty(element, &type, &subtype);
  // Records the entity number as the message parameter, so the caller learns which of the two
  // entities is gone.
  auto not_found = [&](const int32_t* e) {
    kov::gm::int_params(1, e);
    *status = 6;
    return false;
  };
  if (!accepts(type, *code)) {
    const int32_t p[3] = {*entity, type, subtype};
    kov::gm::int_params(3, p);
    *status = 27;
    return false;
  }
  if (found == 0) return not_found(entity);
  int32_t accepted = 0, kept = 0, elsewhere = 0, w4 = 0, w5 = 0;
  giuptg(element, &accepted, &kept, &elsewhere, &w4, &w5);
  // The lowest bit of `kept` marks a protected entity, refused with 16 before the transformation
  // is looked at.
  if ((kept & 1) != 0) {
    kov::gm::int_params(1, entity);
    *status = 16;
    return false;
  }
  int32_t tcode = 0, tthird = 0, tfound = 0;
  if (giucn1(transformation, moved_by, &tcode, &tthird, &tfound, status) != 0) return false;
  if (tcode != 9) {
    int32_t tt = 0, ts = 0;
    giuuty(moved_by, &tt, &ts);
    const int32_t p[3] = {*transformation, tt, ts};
    kov::gm::int_params(3, p);
    *status = 27;
    return false;
  }
  if (tfound == 0) return not_found(transformation);
  int32_t state = 0, answer = 0;
  const int32_t ws = kov::shw::workspace_word();
  giutws(&ws, &state, &answer);
  // State 2 is tested first, so it gives 2001 even when the answer word is 1.
  if (state == 2) {
    const int32_t two = 2;
    kov::gm::int_params(1, &two);
    *status = 2001;
    return false;
  }
  if (answer == 1) {
    *status = 2002;
    return false;
  }
  return true;
}

}  // namespace

// Checks the request, moves the element with gtsrp2 and shows the entity again. Each exit goes
// through finish, including refusals.
int32_t gtsrp1(const int32_t* context, const int32_t* entity, const int32_t* transformation, int32_t* status) {
  static const char kName[] = "GTSRP1  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  int32_t element = 0, code = 0, moved_by = 0;
  auto movable = [](int32_t type, int32_t) { return (giuspe(&type) & 1) != 0; };
  if (!transformation_checks(context, entity, transformation, movable, &element, &code, &moved_by, status))
    return finish(status, kName);
  // Called only after all checks have passed. The failing exits from here on call refuskk and the
  // successful one does not, a pairing any new exit has to keep.
  refkaka();
  const int32_t saved = *entity;
  int32_t error = 0;
  const int32_t moved = gtsrp2(&element, &moved_by, &error);
  // The caller sees only the general status 2995, so the detailed code from the move is kept in
  // the error word.
  kov::gm::set(kov::gm::kErrorWord, error);
  int32_t again = 0;
  // Success needs both the move and a fresh lookup of the entity number, since the entity must
  // still exist to be shown.
  if (moved == 0 && giucnz(&saved, &again, status) == 0) {
    const int32_t one = 1;
    giuvis(&saved, &one);
    *status = 0;
    return finish(status, kName);
  }
  if (moved != 0 || kov::gm::get(kov::gm::kErrorWord) != 0) *status = 2995;
  refuskk();
  return finish(status, kName);
}

// Makes a transformed copy of a curve and returns the copy's entity number, leaving the conversion
// to giuap1. *result stays 0 on the refusals before the copy is made.
int32_t gscgcv(const int32_t* context, const int32_t* entity, const int32_t* transformation, int32_t* result,
               int32_t* status) {
  static const char kName[] = "GSCGCV  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *result = 0;
  int32_t element = 0, code = 0, moved_by = 0;
  // Accepts an element of type 3, or any element whose interface code is 12.
  auto curve = [](int32_t type, int32_t c) { return type == 3 || c == 12; };
  if (!transformation_checks(context, entity, transformation, curve, &element, &code, &moved_by, status))
    return finish(status, kName);
  refkaka();
  // A transformation element without its matrix record cannot be applied.
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  // From here on refkaka has been called, so this refusal has to call refuskk as well.
  if (adres1(&moved_by, &two, &address, &length) != 0 || length < 12) {
    *status = 1726;
    refuskk();
    return finish(status, kName);
  }
  double matrix[12];
  for (int k = 0; k < 12; ++k) matrix[k] = kov::shw::record(address)[k];
  int32_t copy = 0, error = 0;
  // The interface code is passed where giuap1 expects the type. Code 12 is not in the list that
  // apply checks for its third class, so such an entity with such a matrix gives 27, reported as
  // 2995.
  if (giuap1(&element, &code, matrix, &copy, &error) != 0) {
    // Codes 200 and 201 are passed on as status 7, the others as 2995; the detailed code stays in
    // the error word.
    kov::gm::set(kov::gm::kErrorWord, error);
    *status = error == 200 || error == 201 ? 7 : 2995;
    refuskk();
    return finish(status, kName);
  }
  kov::gm::set(kov::gm::kErrorWord, error);
  giupla(&copy, result);
  // The first free son of type 14 under the copy's chain 122 is shown.
  const int32_t chain_code = 122, start = 0;
  int32_t chain = 0, count = 0;
  // A copy without this chain, or with an empty one, is not an error: there is simply no son to
  // show.
  if (lecchn(&chain_code, &copy, &start, &chain) == 0 && chain != 0 && lectp0(&chain, &count) == 0 && count >= 1) {
    std::vector<int32_t> flags(static_cast<std::size_t>(count)), sons(static_cast<std::size_t>(count));
    lectp2(&chain, &count, flags.data(), sons.data());
    for (int32_t k = 0; k < count; ++k) {
      int32_t type = 0, subtype = 0;
      lectyp(&sons[static_cast<std::size_t>(k)], &type, &subtype);
      // A flag of 0 marks a free son. The loop stops at the first match, so at most one is shown.
      if (flags[static_cast<std::size_t>(k)] == 0 && type == 14) {
        visele(&sons[static_cast<std::size_t>(k)]);
        break;
      }
    }
  }
  giuacc(&copy);
  *kov::trf::family_flag() &= static_cast<unsigned char>(~1u);
  *status = 0;
  return finish(status, kName);
}
