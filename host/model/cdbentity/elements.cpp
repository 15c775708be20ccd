// Elements: type, flags, reservation, definition, erasure, identifiers and
// the caller checks of the interface routines.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "cdb_internal.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

// Erases an element together with the geometry it owns, behind mbueff, mbuef2, supele and gieras.
// The pieces of a composite go before it, while the geometry of a line or curve wire goes after
// it. A number that names nothing gives status 27.
int32_t erase_routine(const int32_t* element, int32_t* status) {
  *status = 0;
  const Element* e = look(*element);
  if (!e) return fail_quietly(status, kNoElement);
  // A composite curve (type 12) owns its pieces, the members of its chain
  // 122: they go with it.
  if ((e->type == 232 ? e->subtype : e->type) == 12 && e->defined) {
    const auto pieces = e->chains.find(kWireGeometryChain);
    if (pieces != e->chains.end()) {
      // The loop runs over its own copy of the list, since erase works on the table that holds the
      // chain.
      const std::vector<int32_t> members = pieces->second;
      for (int32_t m : members) erase(m);
    }
  }
  // A line or curve wire owns the geometry on its chain 122 (it hangs on no
  // other chain of that code) unless that geometry is a son of some element
  // or named as a support, synonym or reference: it goes with the wire.
  std::vector<int32_t> owned;
  // What the wire owns must be settled before the wire is erased, because its chain can no longer
  // be read afterwards.
  const int32_t type = e->type == 232 ? e->subtype : e->type;
  if ((type == 2 || type == 3) && e->defined) {
    const auto geometry = e->chains.find(kWireGeometryChain);
    if (geometry != e->chains.end())
      for (int32_t m : geometry->second)
        if (const Element* g = look(m); g != nullptr && g->fathers.empty() && g->named == 0) owned.push_back(m);
  }
  erase(*element);
  // Each number is looked up again, as the erasure of the wire or of an earlier member may already
  // have removed it.
  for (int32_t m : owned)
    if (find(m) != nullptr) erase(m);
  return 0;
}

// Hands out a number for an element that stays undefined until define fills it in. The temporary
// flag chosen here must match the one of the later definition, or the reservation is not taken up.
int32_t reserve(bool temporary, int32_t* element, int32_t* status) {
  *status = 0;
  Element* e = make(temporary);
  if (!e) return fail_quietly(status, kNoMemory);
  *element = e->number;
  return 0;
}

// The arguments of defele, dftele, defel1 and dftel1 in one shape. Those routines fill it by
// position, so a field moved or inserted here must be moved in all four lists. The pointers refer
// to the caller's data and are used during the call alone.
struct Definition {
  int32_t ws;  // the set the element is defined in (0 or no element: none)
  // n counts the entries of sons, and those of codes when codes is given.
  int32_t type, subtype, n;
  const int32_t* codes;
  const int32_t* sons;
  // A kind of 0 or less means that no record is stored, and length is then not looked at. Length
  // counts 8-byte words.
  int32_t kind, length;
  const void* record;
  int32_t chain;  // 0: no chain opened
  const char* name;
  // The name carries no terminator, so its length travels with it.
  int32_t name_len;
};

// Defines an element, on the number reserved in *element when it fits and otherwise on a new one;
// *element receives the number used. The checks and the record, which can fail, come before the
// type, the links and the set, so a refused call leaves no half-defined element.
int32_t define(bool temporary, const Definition& d, int32_t* element, int32_t* status) {
  *status = 0;
  if (d.n < 0 || (d.kind > 0 && d.length < 0)) return fail_quietly(status, kNoElement);
  // Every son must exist before anything is made, so this refusal needs no undo.
  for (int32_t i = 0; i < d.n; ++i)
    if (!defined(d.sons[i])) return fail_quietly(status, kNoElement);
  Element* e = find(*element);
  // A reservation is taken up when it is still undefined and of the same kind. A number from place
  // suits defele or defel1, one from placet or giunum suits dftele or dftel1; any other value of
  // *element leads to a new number.
  const bool reserved = e && !e->defined && e->temporary == temporary;
  if (!reserved) {
    e = make(temporary);
    if (!e) return fail_quietly(status, kNoMemory);
  }
  if (d.kind > 0 && !put_record(*e, d.kind, d.length, d.record)) {
    // An element made by this call is withdrawn, but a number the caller had reserved stays
    // reserved.
    if (!reserved) erase(e->number);
    return fail_quietly(status, kNoMemory);
  }
  e->type = d.type;
  e->subtype = d.subtype;
  e->defined = true;
  for (int32_t i = 0; i < d.n; ++i) link(*e, d.sons[i], d.codes ? d.codes[i] : 0);
  // The subscript alone creates the entry, which leaves the chain open and empty.
  if (d.chain != 0) e->chains[d.chain];
  // A set cannot contain itself, and a set word that names no defined element leaves the new
  // element outside any set without an error.
  if (d.ws != e->number && defined(d.ws)) join_set(e->number, d.ws);
  if (d.name && d.name_len > 0) {
    const int32_t n = d.name_len < kNameLength ? d.name_len : kNameLength;
    bool blank = true;
    // A name made of blanks counts as no name and leaves the element's name as it was.
    for (int32_t i = 0; i < d.name_len; ++i) blank = blank && d.name[i] == ' ';
    if (!blank) {
      // Names are padded with blanks to 72 characters: a name of 5 characters is followed by 67
      // blanks, and one of 80 is cut after 72.
      std::memset(e->name, ' ', sizeof e->name);
      std::memcpy(e->name, d.name, static_cast<std::size_t>(n));
    }
  }
  *element = e->number;
  return 0;
}

// Resolves an identifier for giucnv and giucn1. One that was never handed out is an error 27, but
// one whose element is gone or undefined is a normal answer, result 0 with four zeros. For type
// 232 the code is the subtype: type 232 with subtype 3 answers code 3 and third 3, while type 3
// with subtype 1 answers 3 and 1.
int32_t convert(const int32_t* id, int32_t* element, int32_t* code, int32_t* third, int32_t* access,
                int32_t* status) {
  *status = 0;
  if (!issued(*id)) return fail_quietly(status, kNoElement);
  const Element* e = look_defined(number_of(*id));
  if (!e) {
    *element = *code = *third = *access = 0;
    return 0;
  }
  *element = e->number;
  *code = e->type == 232 ? e->subtype : e->type;
  *third = e->subtype;
  *access = context().access;
  return 0;
}

}  // namespace

int32_t giudre(const int32_t* type) { return *type >= 80 && *type <= 89 ? kov::kTrue : kov::kFalse; }

// A reserved element exists but has no type yet, so it answers 0 and 0 with result 0; the same
// zeros with result 1 mean there is no element.
int32_t lectyp(const int32_t* element, int32_t* type, int32_t* subtype) {
  const Element* e = look(*element);
  if (!e) {
    *type = *subtype = 0;
    return 1;
  }
  *type = e->defined ? e->type : 0;
  *subtype = e->defined ? e->subtype : 0;
  return 0;
}

int32_t giuuty(const int32_t* element, int32_t* type, int32_t* subtype) { return lectyp(element, type, subtype); }

// False also covers a number that names nothing, so it does not prove that a permanent element
// exists.
int32_t leltem(const int32_t* element) {
  const Element* e = look(*element);
  return e && e->temporary ? kov::kTrue : kov::kFalse;
}

int32_t lelovl(const int32_t* element) {
  const Element* e = look(*element);
  return e && e->overlaid ? kov::kTrue : kov::kFalse;
}

int32_t lecnfi(const int32_t* element, int32_t* count) {
  const Element* e = look(*element);
  // The list holds one entry per son link, so a father that names this element twice counts twice.
  if (!e) return 1;
  *count = static_cast<int32_t>(e->fathers.size());
  return 0;
}

// Changes the type word alone: subtype, sons, chains and records stay, so the caller must keep
// them consistent with the new type. A merely reserved element is refused.
int32_t modtyp(const int32_t* element, const int32_t* type) {
  Element* e = defined(*element);
  if (!e) return 1;
  e->type = *type;
  return 0;
}

int32_t modtys(const int32_t* element, const int32_t* subtype) {
  Element* e = defined(*element);
  if (!e) return 1;
  e->subtype = *subtype;
  return 0;
}

int32_t mbueff(const int32_t* element, int32_t* status) { return erase_routine(element, status); }
int32_t mbuef2(const int32_t* element, int32_t* status) { return erase_routine(element, status); }
int32_t supele(const int32_t* element, int32_t* status) { return erase_routine(element, status); }

int32_t gieras(const int32_t* context_word, const int32_t* element, int32_t* status) {
  // The caller check comes first and sets the status itself, so a refused caller erases nothing.
  if (giuchg(context_word, status) != 0) return 1;
  // Interface callers name the element by its entity; numbers stay below
  // the identifiers, so the two never meet.
  const int32_t number = *element >= kFirstIdentifier && issued(*element) ? number_of(*element) : *element;
  return erase_routine(&number, status);
}

int32_t place(const int32_t*, const int32_t*, int32_t* element, int32_t*, int32_t* status) {
  return reserve(false, element, status);
}

int32_t placet(const int32_t*, const int32_t*, int32_t* element, int32_t*, int32_t* status) {
  return reserve(true, element, status);
}

// The number reserved is a temporary one, as with placet.
int32_t giunum(int32_t* element, int32_t* status) { return reserve(true, element, status); }

int32_t defele(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t* n, const int32_t* codes,
               const int32_t* sons, const int32_t*, const int32_t*, const int32_t* kind, const int32_t* length,
               const void* record, int32_t* element, int32_t* status) {
  return define(false, {*ws, *type, *subtype, *n, codes, sons, *kind, *length, record, 0, nullptr, 0}, element, status);
}

int32_t dftele(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t*, const int32_t*,
               const int32_t* n, const int32_t* codes, const int32_t* sons, const int32_t* kind,
               const int32_t* length, const void* record, int32_t* element, int32_t* status) {
  return define(true, {*ws, *type, *subtype, *n, codes, sons, *kind, *length, record, 0, nullptr, 0}, element, status);
}

// The one definition routine of the four that passes a name. The chain code is read when chains is
// at least 1; otherwise 0 is passed and no chain is opened.
int32_t defel1(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t* chains,
               const int32_t* chain, const int32_t* n, const int32_t* codes, const int32_t* sons, const int32_t*,
               const char* name, const int32_t* kind, const int32_t* length, const void* record, int32_t* element,
               int32_t* status, int32_t name_len) {
  return define(false,
                {*ws, *type, *subtype, *n, codes, sons, *kind, *length, record, *chains >= 1 ? *chain : 0, name,
                 name_len},
                element, status);
}

int32_t dftel1(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t*, const int32_t*,
               const int32_t* chains, const int32_t* chain, const int32_t* n, const int32_t* codes,
               const int32_t* sons, const int32_t* kind, const int32_t* length, const void* record,
               int32_t* element, int32_t* status) {
  return define(true,
                {*ws, *type, *subtype, *n, codes, sons, *kind, *length, record, *chains >= 1 ? *chain : 0,
                 nullptr, 0},
                element, status);
}

// Uses look rather than look_defined, so a reserved element already answers its identifier.
int32_t giurec(const int32_t* element, int32_t* id, int32_t* status) {
  *status = 0;
  const Element* e = look(*element);
  if (!e) return fail_quietly(status, kNoElement);
  *id = e->identifier;
  return 0;
}

// Unlike giucnv, this treats an identifier whose element is gone as an error: 27, with the element
// set to 0.
int32_t giucnz(const int32_t* id, int32_t* element, int32_t* status) {
  *status = 0;
  const int32_t n = number_of(*id);
  if (n == 0) {
    *element = 0;
    return fail_quietly(status, kNoElement);
  }
  *element = n;
  return 0;
}

int32_t giucnv(const int32_t* id, int32_t* element, int32_t* code, int32_t* third, int32_t* access,
               int32_t* status) {
  return convert(id, element, code, third, access, status);
}

int32_t giucn1(const int32_t* id, int32_t* element, int32_t* code, int32_t* third, int32_t* access,
               int32_t* status) {
  return convert(id, element, code, third, access, status);
}

// The same answer as giurec without a status word; on result 1 the identifier is left unwritten.
int32_t giupla(const int32_t* element, int32_t* id) {
  const Element* e = look(*element);
  if (!e) return 1;
  *id = e->identifier;
  return 0;
}

int32_t giuchg(const int32_t*, int32_t* status) {
  *status = context().context_status;
  return *status == 0 ? 0 : 1;
}

// The answers of the workspace the caller's word names, so that the word
// the host keeps in the current model's area decides them.
int32_t giutws(const int32_t* workspace, int32_t* state, int32_t* answer) {
  const Context& c = context();
  const auto found = c.workspaces.find(*workspace);
  *state = found != c.workspaces.end() ? found->second.first : c.workspace_state;
  *answer = found != c.workspaces.end() ? found->second.second : c.workspace_answer;
  return 0;
}

int32_t giuwst(const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  *status = context().workspace_status;
  return *status == 0 ? 0 : 1;
}

// Copies records, visual word, name, versions and son links, under a type the caller chooses.
// Chains, set, support, synonym and reference are not carried over; dupels and copy_linked add
// those they need. Returns null, with nothing left behind, when a record gets no storage.
Element* kov::cdb::copy_element(const Element& e, bool temporary, int32_t type, int32_t subtype) {
  Element* c = make(temporary);
  if (!c) return nullptr;
  for (const Record& r : e.records) {
    if (!put_record(*c, r.kind, r.length, record_words(r))) {
      erase(c->number);
      return nullptr;
    }
  }
  c->type = type;
  c->subtype = subtype;
  c->defined = true;
  c->visual = e.visual;
  std::memcpy(c->name, e.name, sizeof c->name);
  c->version[0] = e.version[0];
  c->version[1] = e.version[1];
  // The copy shares its sons with the original, so each son gains a further father entry.
  for (const Link& l : e.sons) link(*c, l.son, l.code, l.skip);
  return c;
}

// Copies one element in up to three steps: the element itself, then the blocks of a polyhedral
// solid or surface under a true mode, then the geometry of a wire. The new number is written to
// *copy at the very end, after the last step that can fail.
int32_t dupels(const int32_t* element, const int32_t* mode, int32_t* copy, int32_t* status) {
  *status = 0;
  const Element* e = look_defined(*element);
  if (!e) return fail_quietly(status, kNoElement);
  Element* c = copy_element(*e, e->temporary, e->type, e->subtype);
  if (!c) return fail_quietly(status, kNoMemory);
  // A polyhedral solid or surface copied under a true mode takes copies of
  // its block elements (types 253, 254) in place of the originals, each
  // with everything below it (its faces, their edges, vertices, supports
  // and the geometry of the edges), so that the copy may move without
  // moving the original.
  const int32_t number = c->number;
  const int32_t real_type = e->type == 232 ? e->subtype : e->type;
  if ((real_type == 16 || real_type == 17) && kov::is_true(*mode)) {
    std::vector<int32_t> blocks;
    // The copy still names the original blocks at this point, so its own sons tell which blocks to
    // copy.
    for (const Link& l : c->sons)
      if (const Element* b = look_defined(l.son); b && (b->type == 253 || b->type == 254)) blocks.push_back(l.son);
    std::map<int32_t, int32_t> made;
    if (!copy_linked(gather_below(blocks), &made)) {
      // copy_linked has already undone its own copies, which leaves just the new father to remove.
      erase(number);
      return fail_quietly(status, kNoMemory);
    }
    Element* father = find(number);
    // The map also holds faces, edges and whatever else lies below, so a son is replaced only if
    // it is one of the blocks. With block 40 copied as 90, the link to 40 becomes a link to 90 at
    // the same position with the same code.
    for (std::size_t i = 0; i < father->sons.size(); ++i)
      if (const auto it = made.find(father->sons[i].son);
          it != made.end() && std::find(blocks.begin(), blocks.end(), it->first) != blocks.end())
        replace_son(*father, i, it->second, father->sons[i].code);
    e = defined(*element);
    c = find(number);
  }
  // A wire is copied with its geometry: a line or curve wire with the first
  // member of its chain 122, a composite (type 12) with every member (its
  // pieces), onto the copy's chain 122.
  const int32_t type = e->type == 232 ? e->subtype : e->type;
  const auto geometry = e->chains.find(kWireGeometryChain);
  if ((type == 2 || type == 3 || type == 12) && geometry != e->chains.end() && !geometry->second.empty()) {
    std::vector<int32_t> members = geometry->second;
    // The test above ruled out an empty chain, so this can only shorten the list: a line wire with
    // members 5 and 9 gets a copy of 5 alone.
    if (type != 12) members.resize(1);
    const int32_t code = kWireGeometryChain;
    for (int32_t m : members) {
      const Element* g = look_defined(m);
      Element* gc = g ? copy_element(*g, g->temporary, g->type, g->subtype) : nullptr;
      if (!gc || ajochn(&code, &gc->number, &c->number) != 0) {
        if (gc) erase(gc->number);
        for (int32_t done : find(c->number)->chains[code]) erase(done);
        erase(c->number);
        return fail_quietly(status, kNoMemory);
      }
    }
  }
  *copy = c->number;
  return 0;
}

// father_walk takes the type filter last, after the father it writes, so the order here differs
// from that of recfit.
int32_t recfit(const int32_t* element, const int32_t* type, const int32_t* cursor, int32_t* father) {
  return father_walk(element, cursor, father, type);
}
