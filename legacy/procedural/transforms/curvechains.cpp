// Interface routines that lay a chain of curves onto a skin and hand back
// the resulting curve or its pieces, with the nearness test of two
// entities, the breaking of a composite curve into new elements and the
// coincidence test of two curves that they use.
#include <cmath>
#include <cstring>

#include "entitypairs.h"
#include "interface.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovcdbentity_display.h"
#include "kovgeometry.h"
#include "kovgeometry_composites.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_core.h"
#include "kovtopology_relimitation.h"
#include "kovtopology_skins.h"
#include "kovtransforms.h"

namespace {

// Fits curves to a skin, breaks the fitted composite into separate elements and reports whether
// the result is new or made of the caller's own curves. gscpc3 drives the work: it joins listed
// curves into one composite, gets candidates from gsmpmb, keeps the first that gsdiee finds near
// the source, splits it with gsctccf and asks gscte2f whether an input can replace a new piece.
// The four entry points open the call with giuope and the shared message words, then leave through
// giuclo on success or close_failed on error. Callers must therefore read *status as well as the
// returned value.
constexpr int32_t kGeometryChain = 122;
constexpr int32_t kLinkChain = 124;

// The 4-byte entries of a work table taken in `dynar` from its 1-based index.
int32_t* integers_at(int32_t index) { return kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index); }

// The one text parameter of a report: the name, its length, padded to 80.
void text_param(const char* name) {
  kov::gm::set(kov::gm::kTextCount, 1);
  // The stored length is that of the name alone, without the padding: "TOLP" gives 4 although the
  // text field is filled to kTextLength.
  kov::gm::set(kov::gm::kTextLenFirst, static_cast<int32_t>(std::strlen(name)));
  kov::set_text(kov::gm::text(1), name, kov::gm::kTextLength);
}

// A failing interface call: the report, giufin's answer, the close.
int32_t close_failed(int32_t diagnostic, const char* name, int32_t length, int32_t* status) {
  // The diagnostic comes in by value, so a caller may report a composed number while *status keeps
  // its plain code. Only the low bit of giufin's answer is returned, and giuclo comes last, once
  // the report is finished.
  bftier(&diagnostic, name, length);
  const int32_t answer = giufin(status) & 1;
  giuclo(name, length);
  return answer;
}

}  // namespace

// ------------------------------------------------------------- gsdiee
int32_t gsdiee(const int32_t* context, const int32_t* entity1, const int32_t* entity2, const double* tolerance,
               int32_t* answer, int32_t* status) {
  static const char kName[] = "GSDIEE  ";
  // The pair is converted, checked for kinds, dimensions and tolerance, prepared, and only then
  // measured by pair_near. *answer is written on success alone, so after a failure the caller
  // still has its old value.
  giuope();
  kov::gm::open(kName);
  *status = 0;
  kov::trf::EntityOperand op[2];
  op[0].entity = *entity1;
  op[1].entity = *entity2;
  bool open = false;
  int32_t table = 0;
  // Undoes only what was reached: `open` and `table` tell whether there is a preparation to close
  // or a table to return. The cleanup calls write to `scratch`, so the code that caused the
  // failure is still in *status when it is reported.
  auto fail = [&]() {
    int32_t scratch = 0;
    if (open) ymikgm(&scratch);
    if (table != 0) detes(&table);
    kov::trf::erase_made(op, false, &scratch);
    kov::trf::take_temporary_flag();
    return close_failed(*status, kName, 8, status);
  };
  if (giuchg(context, status) != 0) return fail();
  if (!kov::trf::convert_pair(op, status)) return fail();
  if (op[0].code == 12 || op[1].code == 12) {
    const int32_t zero = 0, one = 1;
    if (giuwst(&zero, &zero, &one, status) != 0) return fail();
  }
  for (kov::trf::EntityOperand& o : op) o.dimension = kov::trf::pair_dimension(o.code);
  // The comma operator stores the code before fail() runs, and fail() reads *status for its
  // report; the same form is used throughout these routines.
  if (kov::trf::plane_pair_code(op[0].code) != kov::trf::plane_pair_code(op[1].code)) return *status = 4607, fail();
  // The order of the operands matters: the first may not have a higher dimension than the second.
  // Both dimensions go into the report.
  if (op[0].dimension > op[1].dimension) {
    const int32_t p[2] = {op[0].dimension, op[1].dimension};
    kov::gm::int_params(2, p);
    *status = 4911;
    return fail();
  }
  const double bound = 2.0 * kov::shw::tolerance(3);
  // Written as a negated range test so that a NaN tolerance is refused too. The upper limit is
  // twice tolerance(3), while gscpc3 stops at tolerance(3) itself, so a tolerance it accepts also
  // passes here.
  if (!(*tolerance >= 0.0 && *tolerance <= bound)) {
    const int32_t four = 4;
    const double r[2] = {bound, 0.0};
    kov::gm::int_params(1, &four);
    kov::gm::real_params(2, r);
    *status = 8119;
    return fail();
  }
  if (!kov::trf::make_composite_curves(op, &table, status) || !kov::trf::prepare_pair(op, &open, status)) return fail();
  int32_t near = 0;
  if (!kov::trf::pair_near(op[0], op[1], *tolerance, &near, status)) return fail();
  // Cleared before the call, so that if ymikgm fails, fail() does not call it a second time.
  open = false;
  if (ymikgm(status) != 0 || *status != 0) return fail();
  if (!kov::trf::erase_made(op, true, status)) return fail();
  *status = 0;
  *answer = near;
  kov::trf::take_temporary_flag();
  giuclo(kName, 8);
  return 0;
}

// Walks the sons of a code 12 element and defines one new element for each son whose limits do not
// coincide. `pieces` is filled without gaps and must have room for them all; *count grows only
// after a definition succeeds, so after a failure it tells how many entries are filled.
int32_t gsctccf(const int32_t* context, const int32_t* curve, int32_t* count, int32_t* pieces, int32_t* status) {
  static const char kName[] = "GSCTCCF ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  auto fail = [&]() { return close_failed(*status, kName, 8, status); };
  if (giuchg(context, status) != 0) return fail();
  const bool temporary = kov::trf::take_temporary_flag();
  int32_t element = 0, code = 0, third = 0, found = 0;
  if (giucnv(curve, &element, &code, &third, &found, status) != 0) return fail();
  if (code != 12) {
    kov::trf::report_wrong_kind(*curve, element);
    return *status = 27, fail();
  }
  if (found == 0) {
    kov::gm::int_params(1, curve);
    return *status = 6, fail();
  }
  if ((*status = kov::trf::workspace_refusal()) != 0) return fail();
  // The attribute word is read once from the composite, passed through veesel with kFalse, and
  // then given to every new piece by modvis.
  int32_t attributes = 0;
  lecivi(&element, &attributes);
  const int32_t no = kov::kFalse, yes = kov::kTrue, zero = 0;
  veesel(&no, &attributes);
  *count = 0;
  const int32_t chain = kGeometryChain, links = kLinkChain;
  // The son just handled becomes the cursor for the next read, starting from 0. The `continue`
  // statements in the body still advance it, and a nonzero answer from lecchn ends the walk.
  for (int32_t cursor = 0, son = 0; lecchn(&chain, &element, &cursor, &son) == 0; cursor = son) {
    int32_t type = 0, subtype = 0;
    lectyp(&son, &type, &subtype);
    int32_t a[4] = {0, 0, 0, 0}, n[4] = {0, 0, 0, 0};
    const int32_t kinds[3] = {2, 3, 75};
    for (int k = 0; k < 3; ++k) adres1(&son, &kinds[k], &a[k], &n[k]);
    // A piece is defined from its records 2 and 3, read as far as each
    // kind needs (a line's limits, a polynomial curve's range header, a
    // conic's limits in its record 2); a piece without them is one no
    // definition can be made of.
    const int32_t need2 = type <= 246 ? 6 : type == 247 ? 1 : 7, need3 = type <= 246 ? 2 : type == 247 ? 1 : 0;
    // These lengths cover the highest index read below: a line needs r3[0] and r3[1], a conic
    // needs r2[6] and so seven values. Lowering them would let the tests read past the record.
    if (a[0] == 0 || n[0] < need2 || (need3 > 0 && (a[1] == 0 || n[1] < need3))) return *status = 1997, fail();
    const double* r2 = kov::shw::record(a[0]);
    const double* r3 = kov::shw::record(a[1]);
    int32_t piece = 0, error = 0, defined = 0;
    if (type <= 246) {
      // Equal limits mean a line of no extent, for instance 2.0 and 2.0. It is skipped without
      // error, so *count can end below the number of sons.
      if (r3[0] == r3[1]) continue;
      defined = temporary ? dftln(&no, &yes, &zero, r2, r3, &piece, &error) : defln(&zero, r2, r3, &zero, &piece, &error);
    } else if (type == 247) {
      int16_t halves[2];
      std::memcpy(halves, r3, sizeof halves);
      // Record 3 of a polynomial curve begins with two 16-bit integers; when both are zero the son
      // is skipped, as with equal limits elsewhere.
      if (halves[0] == 0 && halves[1] == 0) continue;
      if (temporary) {
        defined = dftcrv(&no, &yes, &zero, &n[0], r2, r3, &piece, &error);
      } else {
        defined = defcrv(&zero, &n[0], r2, r3, &zero, &piece, &error);
        // Record 75, when the source has one, is added to the first son of the new curve, not to
        // the curve itself. This is done for permanent pieces only.
        if (defined == 0 && a[2] != 0) {
          int32_t first = 0, word = 0;
          lecchn(&chain, &piece, &zero, &first);
          ajodat(&first, &kinds[2], &n[2], kov::shw::record(a[2]), &no, &word, &error);
        }
      }
    } else {
      if (r2[5] == r2[6]) continue;
      int32_t w1 = 0, w2 = 0, w3 = 0;
      lecdpa(&son, &w1, &w2, &w3);
      defined = temporary ? dftcan(&no, &yes, &zero, &w3, r2, &piece, &error)
                          : defcan(&zero, r2, &w3, &zero, &piece, &error);
    }
    // The definition's status is the error word of the report.
    kov::gm::set(kov::gm::kErrorWord, error);
    if (defined != 0) return *status = kov::trf::database_status(error), fail();
    modvis(&piece, &attributes);
    ++*count;
    giupla(&piece, &pieces[*count - 1]);
    // Temporary pieces stop here; the curves on supports below are redrawn only for permanent
    // ones.
    if (temporary) continue;
    // Curves on supports that hang on the piece keep an edge on the new one.
    for (int32_t at = 0, sub = 0; lecchn(&links, &son, &at, &sub) == 0; at = sub) {
      int32_t w1 = 0, w2 = 0, support = 0, b[3] = {0, 0, 0}, m[3] = {0, 0, 0};
      lecdpa(&sub, &w1, &w2, &support);
      const int32_t subkinds[3] = {2, 3, 31};
      for (int k = 0; k < 3; ++k) adres1(&sub, &subkinds[k], &b[k], &m[k]);
      float first_real = 0.0f;
      if (b[2] != 0) std::memcpy(&first_real, kov::shw::record(b[2]), sizeof first_real);
      // A record 31 whose first 4-byte real is nonzero excludes the curve; a missing record or a
      // zero value lets it through.
      if (b[2] != 0 && first_real != 0.0f) continue;
      int32_t f[5] = {0, 0, 0, 0, 0};
      giuptg(&support, &f[0], &f[1], &f[2], &f[3], &f[4]);
      // Only the low bits count. Flags 0,0,0,1,0 are the one pattern that is forced: a message is
      // issued and f[0] is set. With 0,1,0,1,0 nothing is forced and the curve is skipped by the
      // next test.
      if ((f[0] & 1) == 0 && (f[1] & 1) == 0 && (f[2] & 1) == 0 && (f[4] & 1) == 0 && (f[3] & 1) != 0) {
        const int32_t one = 1;
        bftival(&one, "FORCAGE LPTG FOND NON POINTABLE(SET)", 36);
        f[0] = yes;
      }
      if ((f[0] & 1) == 0) continue;
      // The curve on the support drawn again from the sub's records, on
      // the new piece's first son; its entity is not kept. A sub without
      // its curve or range cannot be drawn.
      if (b[0] == 0 || b[1] == 0) return *status = 1997, fail();
      int32_t first = 0, made = 0, word = 0;
      lecchn(&chain, &piece, &zero, &first);
      error = 0;
      const int32_t drawn = defare(&m[0], kov::shw::record(b[0]), kov::shw::record(b[1]), &support, &first, &made,
                                   &error);
      kov::gm::set(kov::gm::kErrorWord, error);
      if (drawn != 0 || error != 0) return *status = kov::trf::database_status(error), fail();
      giupla(&made, &word);
    }
  }
  giuclo(kName, 8);
  return 0;
}

// Two different entities of code 2 or 3 are compared by mnpcom. Curves that do not coincide end as
// a failure with status 2520, not as a plain zero answer, so a caller for whom this is a normal
// outcome has to handle that code, as gscpc3 does.
int32_t gscte2f(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* answer,
                int32_t* status) {
  static const char kName[] = "GSCTE2F ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  auto fail = [&]() { return close_failed(*status, kName, 8, status); };
  if (*entity2 == *entity1) {
    kov::gm::set(kov::gm::kErrorWord, 8);
    return *status = 1997, fail();
  }
  if (giuchg(context, status) != 0) return fail();
  kov::trf::take_temporary_flag();
  if ((*status = kov::trf::workspace_refusal()) != 0) return fail();
  const int32_t* entities[2] = {entity1, entity2};
  for (int k = 0; k < 2; ++k) {
    int32_t element = 0, code = 0, third = 0, found = 0;
    if (giucn1(entities[k], &element, &code, &third, &found, status) != 0) return fail();
    if (code != 2 && code != 3) {
      kov::trf::report_wrong_kind(*entities[k], element);
      return *status = 27, fail();
    }
    if (found == 0) {
      kov::gm::set(kov::gm::kIntCount, 1);
      kov::gm::set(kov::gm::kIntFirst + k, *entities[k]);
      return *status = 6, fail();
    }
    int32_t set = 0;
    rececc(&element, &set);
  }
  proteg();
  const int32_t zero = 0, one = 1;
  double gap = 0.0;
  int32_t which = 0, error = 0;
  mnpcom(entity1, entity2, &zero, &one, answer, &gap, &which, &error);
  kov::gm::set(kov::gm::kErrorWord, error);
  // Tested before `error`, so when mnpcom names one of the two entities the report is 417 with
  // that entity, whatever the error word holds.
  if (which != 0) {
    kov::gm::set(kov::gm::kIntCount, 1);
    kov::gm::set(kov::gm::kIntFirst + (which == 1 ? 0 : 1), which == 1 ? *entity1 : *entity2);
    kov::gm::set(kov::gm::kRealCount, 0);
    return *status = 417, fail();
  }
  if (error != 0) return *status = kov::trf::database_status(error), fail();
  if (*answer == 0) {
    const int32_t both[2] = {*entity1, *entity2};
    kov::gm::int_params(2, both);
    kov::gm::real_params(1, &gap);
    return *status = 2520, fail();
  }
  giuclo(kName, 8);
  return 0;
}

// Bit 0 of *option selects the input: set, `curves` is a list and the result is a list of pieces;
// clear, it is one composite and the result is one curve. *kind stays 0 when no candidate is near
// enough.
int32_t gscpc3(const int32_t* context, const int32_t* option, const int32_t* curves, const int32_t* skin,
               const int32_t* reuse, const double* tolerance, int32_t* kind, int32_t* result, int32_t* status) {
  static const char kName[] = "GSCPC3  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *kind = 0;
  const double low = kov::shw::tolerance(1), high = kov::shw::tolerance(3);
  const bool list = (*option & 1) != 0;
  int32_t step = 0, table = 0, bytes = 0, pieces = 0, stack = 0;
  int32_t composite = 0, kept = 0;  // entities erased at the end
  int32_t t = 0, b = 0, p = 0;      // 1-based indices of the tables in `dynar`
  // The single way out, for success and failure alike. In list mode the joined composite and the
  // kept candidate are only intermediates and are erased; in single-curve mode `kept` is the
  // result and must survive. Cleanup codes go to `scratch`, leaving *status to decide the exit.
  auto end = [&]() {
    int32_t scratch = 0;
    if (list) {
      if (composite != 0) gieras(context, &composite, &scratch);
      if (kept != 0) gieras(context, &kept, &scratch);
    }
    detes(&table);
    detes(&bytes);
    detes(&pieces);
    if (*status == 0) {
      giuclo(kName, 8);
      return 0;
    }
    // The reported number joins code and step: status 48 at step 21 gives 48021. Steps 3 and 50
    // are each used at two places.
    return close_failed(step + 1000 * *status, "GSCPC3;", 7, status);
  };
  auto at = [&](int32_t s) {
    step = s;
    return end();
  };
  if (giuchg(context, status) != 0) return at(1);
  {
    const int32_t one = 1, two = 2;
    if (giuwst(&one, &two, &one, status) != 0) return at(2);
  }
  if (kov::trf::take_temporary_flag()) return *status = 48, at(21);
  if (*reuse != 0 && *reuse != 1) {
    const int32_t v[3] = {*reuse, 0, 1};
    kov::gm::int_params(3, v);
    text_param("IOPT");
    return *status = 500, at(22);
  }
  if (!(*tolerance >= low && *tolerance <= high)) {
    const double v[3] = {*tolerance, low, high};
    kov::gm::real_params(3, v);
    text_param("TOLP");
    return *status = 499, at(23);
  }
  const int32_t zero = 0, eleven = 11;
  {
    const int32_t one = 1, skins[1] = {13};
    int32_t element = 0;
    if (giucnt(skin, &one, skins, &zero, &eleven, &element, status) != 0) return at(3);
  }
  int32_t n = 0, curve = 0;
  if (list) {
    int32_t length = 0;
    if (gusinf(curves, &length, &n, status) != 0) return at(4);
    if (n == 0) {
      kov::gm::int_params(1, curves);
      return *status = 197, at(24);
    }
    // One integer table holds three runs of n entries: for n = 4, copies at offsets 0 to 3, order
    // at 4 to 7 and chains_table at 8 to 11. The second table has one sense byte per curve.
    const int32_t ints = 2, octets = 0, three_n = 3 * n;
    if (altes(dynar, &ints, &three_n, &t, &table) == 1 || altes(dynar, &octets, &n, &b, &bytes) == 1)
      return *status = 36, at(50);
    int32_t* copies = integers_at(t);
    int32_t* order = copies + n;
    int32_t* chains_table = copies + 2 * n;
    unsigned char* senses = kov::legacy_elem(dynar, b);
    const int32_t types[6] = {2, 3, 20, 21, 22, 23}, six = 6;
    for (int32_t i = 1; i <= n; ++i) {
      int32_t entity = 0;
      if (gusrea(curves, &i, &entity, status) != 0) return at(5);
      if (giucnt(&entity, &six, types, &zero, &eleven, &copies[i - 1], status) != 0) return at(6);
    }
    const int32_t four = 4;
    // The list becomes the result before any curve is fitted, so when nothing is near enough the
    // caller receives it empty, with *kind 0.
    if (gusini(&four, &stack, status) != 0) return at(7);
    *result = stack;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t yes = kov::kTrue;
      int32_t copy = 0;
      // The joining below works on duplicates, so the composite is not built from the caller's own
      // elements.
      if (dupels(&copies[i], &yes, &copy, status) != 0) return at(8);
      copies[i] = copy;
    }
    int32_t scratch = 0, chains = 0, error = 0;
    const int32_t no = kov::kFalse;
    triccv(&n, copies, &scratch, &no, &no, order, senses, &chains, chains_table, &error);
    if (error != 0) return *status = 2999, at(51);
    // The curves must join into exactly one chain; a set that falls into several is refused with
    // 2034.
    if (chains != 1) return *status = 2034, at(25);
    int32_t made = 0, work = 0;
    creccv(&n, order, senses, &chains, chains_table, &zero, &work, &made, &error);
    if (error != 0) return *status = 2999, at(52);
    giupla(&made, &composite);
    curve = composite;
  } else {
    curve = *curves;
    const int32_t one = 1, composites[1] = {24};
    int32_t element = 0;
    if (giucnt(&curve, &one, composites, &zero, &eleven, &element, status) != 0) return at(3);
  }
  int32_t candidates = 0, candidate_list = 0, changed = 0;
  {
    const double none = 0.0;
    if (gsmpmb(context, &curve, skin, &zero, &zero, &none, &candidates, &candidate_list, &changed, status) != 0)
      return at(9);
  }
  // With no change reported for a single composite, the input itself is the answer, marked as kind
  // 4.
  if (!list && changed == 0) {
    *result = curve;
    *kind = 4;
    return end();
  }
  for (int32_t j = 1; j <= candidates; ++j) {
    int32_t candidate = 0;
    if (gusrea(&candidate_list, &j, &candidate, status) != 0) return at(10);
    // The first near candidate wins. Those before it failed the test and those after it are not
    // tested; both are erased.
    if (kept == 0) {
      int32_t near = 0;
      if (gsdiee(context, &candidate, &curve, tolerance, &near, status) != 0) return at(11);
      if (near == 1) {
        kept = candidate;
        continue;
      }
    }
    if (gieras(context, &candidate, status) != 0) return at(13);
  }
  if (kept == 0) return end();
  if (!list) {
    *result = kept;
    *kind = 3;
    return end();
  }
  int32_t m = 0;
  if (gsntcc(context, &kept, &m, status) != 0) return at(14);
  {
    const int32_t ints = 2;
    if (altes(dynar, &ints, &m, &p, &pieces) == 1) return *status = 36, at(50);
  }
  // `m` first sizes the table from gsntcc, then is overwritten with the number of pieces really
  // made, which the loop and the reuse test rely on.
  if (gsctccf(context, &kept, &m, integers_at(p), status) != 0) return at(15);
  // Adds 1 for a reused input and n + 1 for a new piece, so the sum tells the cases apart. With n
  // = 3 and three pieces, all reused gives 3 and kind 1, all new gives 12 and kind 3, two reused
  // and one new gives 6 and kind 2. A piece count other than n also gives kind 2.
  int32_t tally = 0;
  for (int32_t i = 1; i <= m; ++i) {
    int32_t piece = integers_at(p)[i - 1], position = 0;
    // Reuse needs as many pieces as inputs, because piece i is compared with input i only.
    if (*reuse == 1 && m == n) {
      int32_t input = 0, same = 0;
      if (gusrea(curves, &i, &input, status) != 0) return at(16);
      gscte2f(context, &input, &piece, &same, status);
      // Not coinciding is expected here: the report is passed to guedis, the status cleared, and
      // the new piece goes into the list below.
      if (*status == 2520) {
        guedis(status, &zero);
        *status = 0;
      } else if (*status != 0) {
        return at(17);
      } else if (same == 1) {
        if (gieras(context, &piece, status) != 0) return at(18);
        if (guspus(&stack, &input, &position, status) != 0) return at(19);
        tally += 1;
        continue;
      }
    }
    if (guspus(&stack, &piece, &position, status) != 0) return at(20);
    tally += n + 1;
  }
  *kind = tally == n ? 1 : tally == (n + 1) * n ? 3 : 2;
  *result = stack;
  return end();
}
