// The interface routine that tells the kind of the face a point path
// names: the reference kind the path stores, or the kind of the face's
// evaluated support.
#include <initializer_list>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "records_layout.h"

namespace {
using namespace kov::st;
// The eight characters are padded with blanks because giuclo is given the length 8.
constexpr char kName[9] = "GIRFTY  ";
constexpr int32_t kKindSweep = 24, kKindImport = 46;
}  // namespace

// Mode 1 answers from the stored reference and mode 2 from an evaluation of the face; another mode
// ends with kind 0 and status 0.
int32_t girfty(const int32_t* context, const int32_t* element_id, const int32_t* mode, int32_t* kind,
               int32_t* status) {
  giuope();
  lprton();
  *kind = 0;
  *status = 0;
  kov::gm::open(kName);
  int32_t element = 0, type = 0, subtype = 0, access = 0, st = 0;
  int32_t path = 0, refs = 0, cut_path = 0, cut_refs = 0;
  // The parameters are the identifier and the type pair of the element, which must therefore be
  // converted before this is called.
  auto type_params = [&]() {
    int32_t t = 0, s = 0;
    giuuty(&element, &t, &s);
    const int32_t v[3] = {*element_id, t, s};
    kov::gm::int_params(3, v);
  };
  // Every exit must pass here, since it pairs lprtoff and giuclo with the calls made at the start.
  // The cut stacks may be the same as the path stacks, and the comparison keeps such a stack from
  // being released twice.
  auto leave = [&]() {
    if (cut_path != 0 && cut_path != path) finpil(&cut_path);
    if (cut_refs != 0 && cut_refs != refs) finpil(&cut_refs);
    if (path != 0) finpil(&path);
    if (refs != 0) finpil(&refs);
    lprtoff();
    if (*status == 0) {
      giuclo(kName, 8);
      return 0;
    }
    const int32_t answer = giufin(status) & 1;
    giuclo(kName, 8);
    return answer;
  };
  // An internal failure: its status in the error word, 3999 the message.
  auto internal = [&](int32_t s) {
    kov::gm::set(kov::gm::kErrorWord, s);
    *status = 3999;
    return leave();
  };
  if (giuchg(context, status) != 0) return leave();
  if (giucnv(element_id, &element, &type, &subtype, &access, status) != 0) return leave();
  if (type != kPointPath) {
    type_params();
    *status = 27;
    return leave();
  }
  int32_t first = 0, word = 0, path_kind = 0;
  lecpts(element_id, &first, &word, &path_kind, &st);
  if (st != 0) return internal(st);
  if (word != kPolySolid) {
    // A path without parameters names no face: nothing to tell.
    soitev();
    return leave();
  }
  const int32_t one = 1;
  if (solepa(element_id, &one, &path, &refs, &path_kind, &st) != 0 || st != 0) return internal(st != 0 ? st : 3999);
  // Only the path kinds -5 and -6 are accepted as faces.
  if (path_kind != -5 && path_kind != -6) {
    type_params();
    *status = 27;
    return leave();
  }
  // Kind -6 needs sorsfs to produce a second pair of stacks; for -5 the cut stacks are just other
  // names for the first pair.
  if (path_kind == -6) {
    if (sorsfs(&path, &refs, &cut_path, &cut_refs, &st) != 0) return internal(st);
  } else {
    cut_path = path;
    cut_refs = refs;
  }
  if (*mode == 1) {
    const int32_t two = 2;
    int32_t reference = 0, id = 0, node = 0;
    if (lecpil(&cut_refs, &one, &reference) != 0) return internal(344);
    *kind = reference;
    // Reference 21 is refined by the second path entry: a solid node of subtype 24 gives 10 and
    // one of subtype 46 gives 22. If that entry cannot be read, 21 stays and no error is raised.
    if (reference == 21 && lecpil(&cut_path, &two, &id) == 0 && giucnz(&id, &node, &st) == 0) {
      int32_t t = 0, s = 0;
      lectyp(&node, &t, &s);
      if (t == kSolidNode && s == kKindSweep) *kind = 10;
      if (t == kSolidNode && s == kKindImport) *kind = 22;
    }
    return leave();
  }
  if (*mode != 2) return leave();
  // Kind 0 makes no copy of the support, so nothing has to be erased afterwards.
  const int32_t find_only = 0;
  int32_t support = 0, sign = 0, spare = 0;
  double real = 0.0, three[3] = {0, 0, 0};
  soevfs(element_id, &cut_path, &cut_refs, &find_only, &support, &sign, kind, &spare, &real, three, &st);
  // Status 314 still comes with a result and counts as success. A face without a result leaves the
  // kind at 0.
  if (st == 0 || st == 314) return leave();
  kov::gm::set(kov::gm::kErrorWord, st);
  *kind = 0;
  // The internal status stays in the error word, while the caller gets a message number: 201
  // becomes 7, 236 becomes 3987, and a status not listed here becomes 3568.
  if (st == 200 || st == 201) {
    *status = 7;
  } else if (st == 36) {
    *status = 36;
  } else if (st == 27) {
    type_params();
    *status = 27;
  } else {
    const int32_t v[1] = {*element_id};
    kov::gm::int_params(1, v);
    *status = st == 236 ? 3987 : 3568;
  }
  return leave();
}
