// Definition of polyhedral solids and surfaces from their construction
// parameters and history, the check of that history, the definition of
// their block elements and the stripping of a generated solid.
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kindtable.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

// Builds a polyhedral solid or surface from solid-tree nodes and a prefix history of the
// operations that join them, then, except for type 27, reads the new element back and checks that
// history. The solid entries differ in type and in whether the result is temporary; they all meet
// in define, directly or through short_entry, and hisver and reduce do the check. Block elements
// take a separate path that picks a block type from the solid's own type. Stripping a solid can
// reuse the short temporary entries, with an empty history, to make a bare replacement.
constexpr const char* kDefsol = "DEFSOL  ";
constexpr const char* kDftsol = "DFTSOL  ";
constexpr const char* kDefpso = "DEFPSO  ";
constexpr const char* kDefpel = "DEFPEL;";
constexpr const char* kVrfpar = "VRFPAR  ";
constexpr const char* kHisver = "HISVER  ";
constexpr const char* kSoisol = "SOISOL  ";

// Link code of the construction parameters of a polyhedral solid, its
// chain and the record kind of its stored history.
constexpr int32_t kParameterCode = 6, kChain = 122, kHistoryKind = 11;

// The top bit of a history value marks an operation and the low 15 bits hold its code, so 0x8003
// is operation 3. These two markers take the patterns of codes 0 and 0x4000, which therefore
// cannot serve as operation codes. Later passes skip a removed value and read a reduced one as the
// operand left by a finished operation.
constexpr uint16_t kRemoved = 0x8000, kReduced = 0xC000;

using kov::st::workspace_word;

// Operand kind classes of the history check.
bool primitive(int32_t k) { return k < 97 || k == 102; }
// The kind -1 is what reduce gives the result of an earlier operation. It passes here by name and
// in primitive by being below 97, so a partial result suits either class. Kinds 97 to 99 fall in
// neither class, and 102 is in both.
bool compound(int32_t k) { return k >= 100 || k == -1; }

// Whether the operand kinds (a, b) suit the operation code f.
bool operands_fit(int32_t f, int32_t a, int32_t b) {
  // From code 11 on, the listed codes look at the second operand alone and want one exact kind, so
  // a partial result (-1) is refused there. Codes 4 and 7 want an exact kind for the first
  // operand. A code without a case, such as 5, is accepted with whatever operands it has.
  switch (f) {
    case 1: case 2: case 3: return primitive(a) && primitive(b);
    case 4: return a == 99 && primitive(b);
    case 6: return compound(a) && compound(b);
    case 7: return a == 97 && primitive(b);
    case 8: case 9: case 10: return compound(a) && primitive(b);
    case 11: return b == 26;
    case 12: return b == 28;
    case 13: return b == 30;
    case 14: return b == 32;
    case 20: return b == 36;
    case 23: return b == 38;
    case 28: return b == 40;
    case 29: return b == 42;
    case 30: return b == 44;
    default: return true;
  }
}

// The kind of parameter p (1..n) when it is a solid node of a known kind.
bool parameter_kind(const std::vector<int32_t>& parameters, int32_t p, int32_t* kind) {
  // History operands count parameters from 1, so 0 and anything beyond the list are refused before
  // the index p - 1 is formed.
  if (p < 1 || p > static_cast<int32_t>(parameters.size())) return false;
  int32_t type = 0, subtype = 0;
  lectyp(&parameters[static_cast<std::size_t>(p - 1)], &type, &subtype);
  if (type != 255 || kov::st::kind_position(subtype) == 0) return false;
  *kind = subtype;
  return true;
}

// Reduces the prefix history h(1..m) in place, pass after pass, until a
// pass finds no operation. position := the value that failed (0 for a
// count mismatch). False when a check fails.
bool reduce(std::vector<uint16_t>& h, const std::vector<int32_t>& parameters, int32_t* position) {
  // Worked case with two parameters: h = {4, 0x8001, 1, 2}. If the kinds fit, the first pass
  // reduces operation 1 with its two operands and leaves {4, 0xC000, 0x8000, 0x8000}. The second
  // pass counts one operand and no operation, which ends with success.
  const int32_t m = static_cast<int32_t>(h.size());
  for (;;) {
    int32_t f = 0, operations = 0, operands = 0, operation_at = 0, first_at = 0, first_kind = 0;
    bool first_seen = false, reduced = false;
    // Value 1 is the history's own length, so the scan starts at 2.
    for (int32_t i = 2; i <= m; ++i) {
      const uint16_t v = h[static_cast<std::size_t>(i - 1)];
      if (v == kRemoved) continue;
      if ((v & 0x8000u) != 0 && v != kReduced) {
        f = v & 0x7FFF;
        ++operations;
        operation_at = i;
        // An operation met before the previous one has both operands takes over, and the outer one
        // waits for a later pass. In A 1 B 2 3 the first pass reduces B 2 3, and the second finds
        // A with 1 and the reduced result.
        first_seen = false;
        continue;
      }
      ++operands;
      // Operands met while no operation is open are counted but not looked up. A history of two
      // values is the exception: its lone operand belongs to no operation, so this is the one
      // place where its kind gets checked.
      if (f == 0 && m > 2) continue;
      int32_t kind = -1;
      if (v != kReduced && !parameter_kind(parameters, v, &kind)) {
        *position = i;
        return false;
      }
      if (f == 0) continue;
      if (!first_seen) {
        first_seen = true;
        first_at = i;
        first_kind = kind;
        continue;
      }
      if (m > 2) {
        // Marked before the kinds are checked: a refused history is left
        // reduced up to this operation.
        h[static_cast<std::size_t>(operation_at - 1)] = kReduced;
        h[static_cast<std::size_t>(first_at - 1)] = kRemoved;
        h[static_cast<std::size_t>(i - 1)] = kRemoved;
        reduced = true;
        if (!operands_fit(f, first_kind, kind)) {
          *position = i;
          return false;
        }
      }
      // Closing the operation keeps the next operand from being taken as a third one. Operations
      // further on can still be reduced in the same pass.
      f = 0;
    }
    // With two operands to an operation, a sound history has one operand more than it has
    // operations. A reduction keeps this true, since an operation and two operands become one
    // operand.
    if (operands != operations + 1) {
      *position = 0;
      return false;
    }
    if (operations == 0) return true;
    // A pass that meets operations but reduces none would repeat forever.
    if (!reduced) {
      *position = operation_at;
      // For example, the values 1, 2, 0x8001 pass the count check but put the operation last,
      // where no operand follows it.
      return false;
    }
  }
}

// The common body of defsol and dftsol.
struct Definition {
  // Chooses dftel1 over defel1 in define. The two flag pointers are read on the temporary path
  // alone and are null from defsol.
  bool temporary;
  const int32_t* flag_a;
  const int32_t* flag_b;
  const char* tag;
};

// Checks the arguments, builds the stored history and the link codes in scratch areas, creates the
// element and then verifies it. A failure gives back both scratch areas and the element, leaving
// *element at 0.
int32_t define(const Definition& d, const int32_t* type, const int32_t* auxiliary, int32_t* mode,
               const int16_t* history, const int32_t* l, const int32_t* parameters, const int32_t* n,
               int32_t* element, int32_t* status) {
  *status = 0;
  *element = 0;
  int32_t history_handle = 0, history_index = 0, code_handle = 0, code_index = 0;
  auto give_back = [&] {
    if (*element != 0) {
      int32_t st = 0;
      supele(element, &st);
      *element = 0;
    }
    detes(&history_handle);
    detes(&code_handle);
  };
  // The heap running out below gives back as a failure does.
  const kov::ReleaseOnUnwind release(give_back);
  // The second number adds the step in thousands to the code: 256 at step 3 gives 3256.
  auto fail = [&](int32_t code, int32_t step) {
    give_back();
    return kov::fail(status, code, code + 1000 * step, d.tag);
  };
  if (*type != 27 && *type != 17 && *type != 16) return fail(27, 1);
  // This overwrites the caller's mode: a temporary type 16 is made with mode 0 whatever was asked.
  if (d.temporary && *type == 16) *mode = 0;
  if ((*mode != 0 && *mode != 1) || (!d.temporary && *mode == 1 && *type == 27)) return fail(256, 2);
  const int32_t count = *n;
  if (count >= 1 || (d.temporary && count >= 0)) {
    int32_t st = 0;
    if (vrfpar(parameters, n, &st) != 0) return fail(256, 3);
  }
  if (count < 0) return fail(256, 3);
  // The stored history: the caller's m values, zeros up to word v, and the
  // solid mode word in the first half of word v + 1.
  int32_t size = 0;
  const int32_t eight = 3;
  if (*l >= 1) {
    const int32_t m = history[0];
    // Four 16-bit values fill a word, so v is m / 4 rounded up. The caller's l may or may not
    // count the mode word: with m = 6, v is 2, l may be 2 or 3, and size is 3 either way.
    const int32_t v = (m + 3) / 4;
    if (v != *l && v != *l - 1) return fail(186, 4);
    size = v + 1;
    if (altes(data, &eight, &size, &history_index, &history_handle) != 0) return fail(36, 5);
    unsigned char* stored = reinterpret_cast<unsigned char*>(kov::legacy_elem(data, history_index));
    std::memset(stored, 0, 8u * static_cast<std::size_t>(size));
    if (m > 0) std::memcpy(stored, history, 2u * static_cast<std::size_t>(m));
    int32_t mode_word = 0, words[3] = {0, 0, 0};
    solmo0(&mode_word, words);
    kov::store<int16_t>(stored, 8u * static_cast<std::size_t>(v), static_cast<int16_t>(mode_word));
    // Joining n parameters takes n - 1 operations, and the length word makes 2n values: 3
    // parameters give m = 6.
    if (m != 2 * count) return fail(186, 6);
  }
  // One link code 6 for every parameter.
  int32_t one_code = kParameterCode;
  // With one parameter or none the local code is enough and no scratch area is taken.
  int32_t* codes = &one_code;
  if (count > 1) {
    const int32_t four = 2;
    if (altes(data, &four, &count, &code_index, &code_handle) != 0) return fail(36, 7);
    codes = kov::legacy_elem(reinterpret_cast<int32_t*>(data), code_index);
    for (int32_t k = 0; k < count; ++k) codes[k] = kParameterCode;
  }
  const int32_t ws = workspace_word(), chains = 1, chain = kChain, zero = 0, kind = kHistoryKind;
  const int32_t none = 0;
  // Without parameters the caller's pointer may be null, as it is from soisol, so a local zero is
  // passed instead.
  const int32_t* sons = count >= 1 ? parameters : &none;
  const double* stored = size > 0 ? kov::legacy_elem(data, history_index) : nullptr;
  const double empty = 0.0;
  int32_t st = 0;
  if (d.temporary) {
    if (dftel1(&ws, type, auxiliary, d.flag_a, d.flag_b, &chains, &chain, &count, codes, sons, &kind, &size,
               stored ? stored : &empty, element, &st) != 0)
      return fail(st, 8);
  } else {
    char name[80];
    std::memset(name, ' ', sizeof name);
    if (defel1(&ws, type, auxiliary, &chains, &chain, &count, codes, sons, &zero, name, &kind, &size,
               stored ? stored : &empty, element, &st, 80) != 0)
      return fail(st, 8);
  }
  // The two lists hisver fills are dropped here; its answer is what counts. Both have at least one
  // place, so their pointers are valid even when there is nothing to list.
  if (*type != 27) {
    std::vector<int16_t> check(static_cast<std::size_t>(*l >= 1 && history[0] > 0 ? history[0] : 1));
    std::vector<int32_t> listed(static_cast<std::size_t>(count > 0 ? count : 1));
    if (hisver(element, check.data(), listed.data(), &st) != 0) return fail(st, 9);
    const int32_t twelve = 12, yes = kov::kTrue;
    if (csgecs(element, &twelve, &yes, &st) != 0) return fail(st, 10);
    // Of the two types that get this far, a temporary type 16 alone goes without sombrp.
    if ((*type == 17 || (!d.temporary && *type == 16)) && sombrp(element, mode, &zero, &st) != 0)
      return fail(st, 11);
    if (!d.temporary && *mode == 1 && vi173c(element, &st) != 0) return fail(st, 12);
  }
  // The element must survive success, so the handles are freed here and give_back, which would
  // erase it, is not called.
  detes(&history_handle);
  detes(&code_handle);
  return 0;
}

// The shorter entries: type 17 or 16, mode 0, the temporary-result flag
// choosing the definition unless the caller gives the flag bytes.
int32_t short_entry(int32_t type, const int32_t* flag_a, const int32_t* flag_b, const int32_t* auxiliary,
                    const int16_t* history, const int32_t* l, const int32_t* parameters, const int32_t* n,
                    int32_t* element, int32_t* status) {
  int32_t mode = 0;
  // These stand in for the flag bytes when lsotmp, not the caller, makes the result temporary.
  const int32_t a = 0, b = 255;
  int32_t answer = 0;
  if (flag_a != nullptr)
    answer = dftsol(flag_a, flag_b, &type, auxiliary, &mode, history, l, parameters, n, element, status);
  else if (kov::is_true(lsotmp()))
    answer = dftsol(&a, &b, &type, auxiliary, &mode, history, l, parameters, n, element, status);
  else
    answer = defsol(&type, auxiliary, &mode, history, l, parameters, n, element, status);
  if (answer != 0) {
    const int32_t diag = *status;
    bftier(&diag, kDefpso, 8);
  }
  return answer;
}

// Picks the block type that goes with the solid and lets soldfr make the block. The flag handed to
// soldfr is raised by the caller's choice or by lsotmp, so temporary = false does not by itself
// keep it down.
int32_t block_element(bool temporary, const int32_t* solid, const int32_t* a, const int32_t* b, int32_t* block,
                      int32_t* status) {
  *status = 0;
  *block = 0;
  // A solid number of 0 is not looked up: it keeps type 17 and so gets block type 254.
  int32_t type = 17, subtype = 0;
  if (*solid != 0) lectyp(solid, &type, &subtype);
  int32_t block_type = 0;
  if (type == 17)
    block_type = 254;
  else if (type == 16)
    block_type = 253;
  else if (type == 18)
    block_type = subtype == 2 ? 253 : 254;
  else {
    // Refused at once: the answer 1 with the status left clear and the
    // trace carrying the step 88 (status 0 + 1000 x step).
    const int32_t diag = 88 * 1000;
    bftier(&diag, kDefpel, static_cast<int32_t>(std::strlen(kDefpel)));
    return 1;
  }
  const int32_t yes = kov::kTrue;
  const int32_t flag = temporary || kov::is_true(lsotmp()) ? kov::kTrue : kov::kFalse;
  if (soldfr(solid, &block_type, &yes, &flag, &yes, a, b, block, status) != 0)
    return kov::solidtree::fail_named(status, *status, *status + 2000, kDefpel);
  return 0;
}

}  // namespace

// Unlike the short entries, this one does not ask lsotmp: it takes the permanent path in either
// case.
int32_t defsol(const int32_t* type, const int32_t* auxiliary, int32_t* mode, const int16_t* history,
               const int32_t* l, const int32_t* parameters, const int32_t* n, int32_t* element, int32_t* status) {
  return define({false, nullptr, nullptr, kDefsol}, type, auxiliary, mode, history, l, parameters, n, element,
                status);
}

int32_t dftsol(const int32_t* flag_a, const int32_t* flag_b, const int32_t* type, const int32_t* auxiliary,
               int32_t* mode, const int16_t* history, const int32_t* l, const int32_t* parameters, const int32_t* n,
               int32_t* element, int32_t* status) {
  return define({true, flag_a, flag_b, kDftsol}, type, auxiliary, mode, history, l, parameters, n, element,
                status);
}

// May give a temporary solid, since short_entry follows lsotmp when it has no flags.
int32_t defpso(const int32_t* auxiliary, const int16_t* history, const int32_t* l, const int32_t* parameters,
               const int32_t* n, int32_t* element, int32_t* status) {
  return short_entry(17, nullptr, nullptr, auxiliary, history, l, parameters, n, element, status);
}

int32_t defpsu(const int32_t* auxiliary, const int16_t* history, const int32_t* l, const int32_t* parameters,
               const int32_t* n, int32_t* element, int32_t* status) {
  return short_entry(16, nullptr, nullptr, auxiliary, history, l, parameters, n, element, status);
}

// A null flag_a counts as no flags given, and the choice then falls to lsotmp.
int32_t dftpso(const int32_t* flag_a, const int32_t* flag_b, const int32_t* auxiliary, const int16_t* history,
               const int32_t* l, const int32_t* parameters, const int32_t* n, int32_t* element, int32_t* status) {
  return short_entry(17, flag_a, flag_b, auxiliary, history, l, parameters, n, element, status);
}

int32_t dftpsu(const int32_t* flag_a, const int32_t* flag_b, const int32_t* auxiliary, const int16_t* history,
               const int32_t* l, const int32_t* parameters, const int32_t* n, int32_t* element, int32_t* status) {
  return short_entry(16, flag_a, flag_b, auxiliary, history, l, parameters, n, element, status);
}

int32_t defpel(const int32_t* solid, const int32_t* a, const int32_t* b, int32_t* block, int32_t* status) {
  return block_element(false, solid, a, b, block, status);
}

int32_t dftpel(const int32_t* solid, const int32_t* a, const int32_t* b, int32_t* block, int32_t* status) {
  return block_element(true, solid, a, b, block, status);
}

// Accepts a list whose elements are of type 255 with a subtype in the kind table. A count of 0
// passes without reading the list, so the pointer may then be null; a negative count is refused.
// The walk stops at the first bad parameter.
int32_t vrfpar(const int32_t* parameters, const int32_t* n, int32_t* status) {
  *status = 186;
  bool sound = *n >= 0;
  for (int32_t k = 0; sound && k < *n; ++k) {
    int32_t type = 0, subtype = 0;
    lectyp(&parameters[k], &type, &subtype);
    sound = type == 255 && kov::st::kind_position(subtype) != 0;
  }
  if (!sound) {
    const int32_t diag = *status;
    bftier(&diag, kVrfpar, 8);
    return 1;
  }
  *status = 0;
  return 0;
}

// Reads the stored history and parameters back and runs reduce on a copy. The caller's arrays must
// have room for the stored length and the parameter count. The parameters are filled in before the
// check, so they are set on a refused history too.
int32_t hisver(const int32_t* element, int16_t* history, int32_t* parameters, int32_t* status) {
  *status = 0;
  int32_t address = 0, count = 0, length = 0, blocks = 0, st = 0;
  if (adrpso(element, &address, &count, &length, &blocks, &st) != 1 &&
      adrpsu(element, &address, &count, &length, &blocks, &st) != 1) {
    if (st != 0) bftier(&st, "ADRPSO/U", 8);
    return kov::fail(status, 27, 27, kHisver);
  }
  // An element without a history passes, and both output arrays stay as they were.
  if (length <= 0) return 0;
  const unsigned char* stored = reinterpret_cast<const unsigned char*>(kov::shw::record(address));
  std::vector<uint16_t> h(static_cast<std::size_t>(length));
  std::memcpy(h.data(), stored, 2u * h.size());
  int32_t sons = 0;
  lectp0(element, &sons);
  std::vector<int32_t> all(static_cast<std::size_t>(sons > 0 ? sons : 1));
  if (sons > 0) lectp1(element, &sons, all.data());
  // Taking the smaller count keeps the copy inside the list of sons that was read.
  const int32_t n = count < sons ? count : sons;
  std::vector<int32_t> listed(all.begin(), all.begin() + (n > 0 ? n : 0));
  for (int32_t k = 0; k < n; ++k) parameters[k] = listed[static_cast<std::size_t>(k)];
  int32_t position = 0;
  if (!reduce(h, listed, &position)) {
    // The history argument holds the history as far as it was reduced.
    std::memcpy(history, h.data(), 2u * h.size());
    bftier(&position, "POSITION", 8);
    return kov::fail(status, 186, 186, kHisver);
  }
  std::memcpy(history, stored, 2u * static_cast<std::size_t>(length));
  return 0;
}

// Removes the construction parameters and the history. When leltem answers true the solid is
// replaced by an empty one, so *solid can name a different element on return and the caller must
// go on with that one.
int32_t soisol(int32_t* solid, int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    *status = code;
    bftier(&step, kSoisol, 8);
    return 1;
  };
  int32_t st = 0;
  if (effpth(solid, &st) != 0) return fail(st, 1);
  int32_t address = 0, slots = 0, length = 0, blocks = 0;
  bool surface = true;
  if (adrpsu(solid, &address, &slots, &length, &blocks, &st) != 1) {
    surface = false;
    if (adrpso(solid, &address, &slots, &length, &blocks, &st) != 1) return fail(st != 0 ? st : 186, 2);
  }
  // The construction parameters (link codes 6 and 8) are unlinked and
  // erased, from the last position down so that the earlier ones keep
  // their positions.
  std::vector<int32_t> positions, erased;
  int32_t cursor = 0, next = 0, code = 0, son = 0;
  // The walk gathers first and deletes afterwards, so no link disappears while the cursor still
  // depends on it.
  for (int32_t k = 0; k < slots && lecpsu(solid, &cursor, &next, &code, &son) == 0; ++k) {
    if (code == 6 || code == 8) {
      positions.push_back(next);
      erased.push_back(son);
    }
    cursor = next;
  }
  for (std::size_t i = positions.size(); i-- > 0;) {
    suppar(solid, &positions[i]);
    mbueff(&erased[i], &st);
  }
  if (slots >= 1) {
    if (kov::is_true(leltem(solid))) {
      // With l and n at 0 the definition reads neither the history nor the parameters, which is
      // why a null list is allowed.
      const int32_t a = 0, b = 255, l = 0, n = 0, auxiliary = 0;
      const int16_t none = 0;
      int32_t fresh = 0;
      const int32_t answer = surface ? dftpsu(&a, &b, &auxiliary, &none, &l, nullptr, &n, &fresh, &st)
                                     : dftpso(&a, &b, &auxiliary, &none, &l, nullptr, &n, &fresh, &st);
      if (answer != 0) return fail(st, 1);
      const int32_t chain = kChain, first = 0;
      int32_t member = 0;
      // first stays 0 because the body takes the member out of the old chain, so the same question
      // yields the next one. The members must move before supele erases the old solid.
      while (lecchn(&chain, solid, &first, &member) == 0 && member != 0) {
        if (supchn(&chain, &member) != 0 || ajochn(&chain, &member, &fresh) != 0) return fail(186, 1);
      }
      if (supele(solid, &st) != 0) return fail(st, 1);
      *solid = fresh;
    } else {
      const int32_t kind = kHistoryKind, flag = 0;
      int32_t at = 0, words = 0;
      // adres1 answers 0 when the record exists; a solid without one goes straight to the cache
      // entry.
      if (adres1(solid, &kind, &at, &words) == 0 && supdes(solid, &kind, &flag, &st) != 0) return fail(st, 1);
      // The decoded history kept on the solid's identifier goes with the
      // record, or a later read would still find the old node table.
      const int32_t cache = 310;
      int32_t id = 0, ignored = 0;
      if (giurec(solid, &id, &ignored) == 0) eradtb(&id, &cache, &ignored);
    }
  }
  const int32_t one = 1, zero = 0;
  solmod(solid, &one, &zero, &zero, &st);
  return 0;
}
