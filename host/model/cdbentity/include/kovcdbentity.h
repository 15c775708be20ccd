// KovCdbEntity: the legacy model database (host stand-in).
//
// Every argument by address; a text's length follows the visible arguments
// as an int32_t by value. Result 1 means failure or nothing found, 0
// success, unless a line says otherwise; on failure nothing is written to
// the model and, unless a line says otherwise, no output is written.
// A status argument is cleared on entry. A logical answer is -1 (true) or
// 0 (false). Records are `length` 8-byte words; record word u of an
// element is data(decale(9) + address + u - 1), 1-based, where `adres1`
// gives the address. Statuses: 27 no such element or position, 202 no such
// record, 36 no room, 186 refused (already there, not on the chain).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_CDB_API KOV_EXTERN_C KOV_EXPORT

// ------------------------------------------------------------- elements
// type, subtype of an element (type 232: the subtype is the real type; a
// reserved element not yet defined answers 0, 0). No element: 1, type and
// subtype := 0.
KOV_CDB_API int32_t lectyp(const int32_t* element, int32_t* type, int32_t* subtype);
// As lectyp.
KOV_CDB_API int32_t giuuty(const int32_t* element, int32_t* type, int32_t* subtype);
// Logical: true for a temporary element (false when there is none).
KOV_CDB_API int32_t leltem(const int32_t* element);
// Logical: the element's overlay flag (false when there is none).
KOV_CDB_API int32_t lelovl(const int32_t* element);
// count := number of son links naming the element (its references).
KOV_CDB_API int32_t lecnfi(const int32_t* element, int32_t* count);
// New type or subtype of a defined element.
KOV_CDB_API int32_t modtyp(const int32_t* element, const int32_t* type);
KOV_CDB_API int32_t modtys(const int32_t* element, const int32_t* subtype);
// Erase an element: its son links, the links of its fathers to it, the
// chains it heads and its place on other chains go, its records are freed;
// its identifier then names nothing. A composite curve (type 12) takes its
// pieces with it, a line or curve wire (type 2, 3) the geometry on its chain
// 122 that no son link or relation word names. Status 27 when there is none.
KOV_CDB_API int32_t mbueff(const int32_t* element, int32_t* status);
KOV_CDB_API int32_t mbuef2(const int32_t* element, int32_t* status);
KOV_CDB_API int32_t supele(const int32_t* element, int32_t* status);
// copy := a new element with the type, subtype, son links, records, visual
// word, name and version words of a defined element, temporary when it is
// (the mode word is not used); no chains, blocks or fathers, except that a
// line or curve wire (type 2, 3) gets a copy of the first member of its
// chain 122 (its geometry) and a composite (12) of every member (its
// pieces) on its own chain 122.
KOV_CDB_API int32_t dupels(const int32_t* element, const int32_t* mode, int32_t* copy, int32_t* status);
// father := the first father after `cursor` (0: from the first) whose real
// type (232 unwrapped) is `type`; 1 with father := 0 when there is none
// more, 1 (nothing written) when the element is absent or the cursor is not
// one of its fathers.
KOV_CDB_API int32_t recfit(const int32_t* element, const int32_t* type, const int32_t* cursor, int32_t* father);
// As mbueff after the context check of giuchg; the element may be named by
// its number or by its persistent identifier.
KOV_CDB_API int32_t gieras(const int32_t* context, const int32_t* element, int32_t* status);

// Header flag byte := value (0-255); lelacc is true while it is not 0.
// Status 27 when there is no such element.
KOV_CDB_API int32_t modhea(const int32_t* value, const int32_t* element, int32_t* status);
KOV_CDB_API int32_t lelacc(const int32_t* element);
// Logical: the element is still in use and is to be spared (false when
// there is none).
KOV_CDB_API int32_t lecefa(const int32_t* element);
// level := the element's level (0 unless the host set one).
KOV_CDB_API int32_t lecniv(const int32_t* element, int32_t* level);
// Position keyword (8 characters). "ERASE": answer 1 when the element is
// protected from erasure, 0 when not; any other keyword is recorded on the
// element, answer 0. Status 27 (answer 1) when there is no such element.
KOV_CDB_API int32_t modpos(const int32_t* element, const char* keyword, int32_t* status, int32_t keyword_len);
// copy := a new element of the given type and subtype with the son links,
// records, visual word, name and version words of a defined element,
// temporary when the flag is true, a member of the set `ws` names (none
// when it names no element). The sixth word is not used. Statuses 27, 36.
KOV_CDB_API int32_t dupelt(const int32_t* ws, const int32_t* element, const int32_t* type, const int32_t* subtype,
                           const int32_t* flag, const int32_t* unused, int32_t* copy, int32_t* status);
// Fathers in the order of their first link, as recfit without the type.
KOV_CDB_API int32_t recfin(const int32_t* element, const int32_t* cursor, int32_t* father);
KOV_CDB_API int32_t recfil(const int32_t* element, const int32_t* cursor, int32_t* father);
// Families: an element's family is the element alone. famile: 0 when the
// element exists. nomedf: count := 1. fampar(element, n, two logicals,
// count, elements, types, third, isolation flag): lists at most n of the
// family with their real types (third list 0); the logicals and the flag
// are not used.
KOV_CDB_API int32_t famile(const int32_t* element);
KOV_CDB_API int32_t nomedf(const int32_t* element, int32_t* count);
KOV_CDB_API int32_t fampar(const int32_t* element, const int32_t* n, const int32_t* first, const int32_t* second,
                           int32_t* count, int32_t* elements, int32_t* types, int32_t* third, int32_t* isolation);
// Transfer of an element under a mode: checks the identifier (status 27)
// and moves nothing.
KOV_CDB_API int32_t trasfa(const int32_t* mode, const int32_t* id, int32_t* status);
// Model area compaction before a retried placement: nothing to compact,
// result 0.
KOV_CDB_API int32_t tasdat(void);
KOV_CDB_API int32_t tastda(void);

// ----------------------------------------------------- related elements
// support := the surface a face or edge lies on, kind := its real type (4
// plane, 5 surface); 1 when there is none.
KOV_CDB_API int32_t recfon(const int32_t* element, int32_t* support, int32_t* kind);
// synonym := the element's geometric synonym; 1 when it has none.
KOV_CDB_API int32_t recsyn(const int32_t* element, int32_t* synonym);
// referenced := what a reference (244, 245) or a group names, w1, w2 := 0;
// 1 when it names nothing.
KOV_CDB_API int32_t lecdpa(const int32_t* element, int32_t* w1, int32_t* w2, int32_t* referenced);
// Sets. rececc: set := the set the element belongs to; 1 when none.
// lecisu: next := the element's successor on its set's ring (the set's
// first member, the next member, the set after the last; the element itself
// when it is alone). recesc(cursor, set, next, word): the member after
// `cursor` (0: the first); 1 at the end or when the cursor is no member.
// rectch(set, cursor, next): the same over the members, their members and
// so on, depth first.
KOV_CDB_API int32_t rececc(const int32_t* element, int32_t* set);
KOV_CDB_API int32_t lecisu(const int32_t* element, int32_t* next);
KOV_CDB_API int32_t recesc(const int32_t* cursor, const int32_t* set, int32_t* next, const int32_t* word);
KOV_CDB_API int32_t rectch(const int32_t* set, const int32_t* cursor, int32_t* next);

// ------------------------------------------------------- tolerance sets
// Result: the element's tolerance set number (0: the current set; 0 when
// there is no such element).
KOV_CDB_API int32_t jelovl(const int32_t* element);
// words(1..5) := number, offset in `toler`, 0, 0, 0 of tolerance set
// `number`: 0. A number of 0 or less: 2, words(2) := decale(5), the current
// set. A set the host never declared: 1, status 23.
KOV_CDB_API int32_t lecof7(const int32_t* number, int32_t* words, int32_t* status);

// --------------------------------------------------------- new elements
// Reserve a permanent (place) or temporary (placet, giunum) element:
// element := its number. The sizes and the work word are not used. Status
// 36 when the table is full.
KOV_CDB_API int32_t place(const int32_t* size1, const int32_t* size2, int32_t* element, int32_t* work,
                          int32_t* status);
KOV_CDB_API int32_t placet(const int32_t* size1, const int32_t* size2, int32_t* element, int32_t* work,
                           int32_t* status);
KOV_CDB_API int32_t giunum(int32_t* element, int32_t* status);
// Define an element: type, subtype, n sons with their link codes, and, when
// kind > 0, a first record of `length` words. When `element` names a
// reservation of the same permanence it is defined, else a new element is
// made and element := its number. It joins the set that `ws` names (none
// when it names no defined element). defel1/dftel1 open a chain of code
// `chain` on it when `chains` >= 1; a name text that is not blank becomes
// its name (72 characters kept). Status 27 for a son that does not exist,
// 36 when room fails; a new element is then not kept.
KOV_CDB_API int32_t defele(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t* n,
                           const int32_t* codes, const int32_t* sons, const int32_t* a, const int32_t* b,
                           const int32_t* kind, const int32_t* length, const void* record, int32_t* element,
                           int32_t* status);
KOV_CDB_API int32_t dftele(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t* a,
                           const int32_t* b, const int32_t* n, const int32_t* codes, const int32_t* sons,
                           const int32_t* kind, const int32_t* length, const void* record, int32_t* element,
                           int32_t* status);
KOV_CDB_API int32_t defel1(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t* chains,
                           const int32_t* chain, const int32_t* n, const int32_t* codes, const int32_t* sons,
                           const int32_t* c, const char* name, const int32_t* kind, const int32_t* length,
                           const void* record, int32_t* element, int32_t* status, int32_t name_len);
KOV_CDB_API int32_t dftel1(const int32_t* ws, const int32_t* type, const int32_t* subtype, const int32_t* a,
                           const int32_t* b, const int32_t* chains, const int32_t* chain, const int32_t* n,
                           const int32_t* codes, const int32_t* sons, const int32_t* kind, const int32_t* length,
                           const void* record, int32_t* element, int32_t* status);

// -------------------------------------------------------------- records
// address, length of the element's record of that kind; 1 when the
// element or the record is absent.
KOV_CDB_API int32_t adres1(const int32_t* element, const int32_t* kind, int32_t* address, int32_t* length);
// Add a record of `length` (>= 0) words copied from `words`: address := its
// address. Status 186 when the element has one of that kind already.
KOV_CDB_API int32_t ajodes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
                           const int32_t* flag, int32_t* address, int32_t* status);
KOV_CDB_API int32_t defdes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
                           const int32_t* flag, int32_t* address, int32_t* status);
KOV_CDB_API int32_t dftdes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
                           const int32_t* flag, int32_t* address, int32_t* status);
KOV_CDB_API int32_t dftdec(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
                           const int32_t* flag, int32_t* address, int32_t* status);
// Rewrite the record of that kind with `length` words (made when absent;
// its address may change with its length): address := its address.
KOV_CDB_API int32_t moddes(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
                           const int32_t* flag, int32_t* address, int32_t* status);
KOV_CDB_API int32_t moddat(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
                           const int32_t* flag, int32_t* address, int32_t* status);
// As ajodes.
KOV_CDB_API int32_t ajodat(const int32_t* element, const int32_t* kind, const int32_t* length, const void* words,
                           const int32_t* flag, int32_t* address, int32_t* status);
// address, length of the record of that kind: answer 1 when it is there,
// 0 (nothing written) when it or the element is absent.
KOV_CDB_API int32_t recdt1(const int32_t* element, const int32_t* kind, int32_t* address, int32_t* length);
// Remove the record of that kind (freed). Status 202 when absent.
KOV_CDB_API int32_t supdes(const int32_t* element, const int32_t* kind, const int32_t* flag, int32_t* status);
KOV_CDB_API int32_t supdat(const int32_t* element, const int32_t* kind, const int32_t* flag, int32_t* status);
KOV_CDB_API int32_t supdst(const int32_t* element, const int32_t* kind);

// ------------------------------------------------------- declared blocks
// Blocks of `length` 8-byte words kept in `decldm` under an element's
// persistent identifier and a kind; block word u is 8-byte word
// address + u - 1 of `decldm`, 1-based. Statuses: 4 the identifier names no
// element, 5 no block of that kind, 6 no room in `decldm`.
KOV_CDB_API int32_t adresb(const int32_t* id, const int32_t* kind, int32_t* address, int32_t* length,
                           int32_t* status);
// Add (or replace) the block of that kind, copied from `words`.
KOV_CDB_API int32_t ajodtb(const int32_t* id, const int32_t* kind, const int32_t* length, const void* words,
                           int32_t* address, int32_t* status);
// Drop every block of the identifier's element; 1 when it names none.
KOV_CDB_API int32_t supdtb(const int32_t* id);
// Drop the block of that kind; 1 with status 4 or 5 as adresb.
KOV_CDB_API int32_t eradtb(const int32_t* id, const int32_t* kind, int32_t* status);

// ----------------------------------------------------------------- sons
// count := number of sons.
KOV_CDB_API int32_t lecnpa(const int32_t* element, int32_t* count);
KOV_CDB_API int32_t lectp0(const int32_t* element, int32_t* count);
KOV_CDB_API int32_t lecnbp(const int32_t* element, int32_t* count);
// son := the son at `position` (1-based); 1 out of range.
KOV_CDB_API int32_t lecpa2(const int32_t* element, const int32_t* position, int32_t* son);
KOV_CDB_API int32_t lecpar(const int32_t* element, const int32_t* position, int32_t* son, const int32_t* word);
// count := number of sons, list(1..count) := the sons in order (the list
// must hold the count that lectp0 gives).
KOV_CDB_API int32_t lectp1(const int32_t* element, int32_t* count, int32_t* list);
// As lectp1, with codes(1..count) := their link codes.
KOV_CDB_API int32_t lectp2(const int32_t* element, int32_t* count, int32_t* codes, int32_t* sons);
// Walk: the first son after position `cursor` (0: from the first):
// next := its position, code := its link code, son := it; 1 after the
// last. lecpas visits every son; lecpsu passes over sons whose skip flag
// is set.
KOV_CDB_API int32_t lecpas(const int32_t* element, const int32_t* cursor, int32_t* next, int32_t* code,
                           int32_t* son);
KOV_CDB_API int32_t lecpsu(const int32_t* element, const int32_t* cursor, int32_t* next, int32_t* code,
                           int32_t* son);
// First link of the father to that son: code := its link code, position
// := its position; 1 when the son is not among the sons.
KOV_CDB_API int32_t lecnu2(const int32_t* father, const int32_t* son, int32_t* code, int32_t* position);
// First position after `after` (0: from the first) that names the son.
KOV_CDB_API int32_t lecnup(const int32_t* father, const int32_t* son, const int32_t* after, int32_t* position);
// Append n sons with link code `code`: first := position of the first,
// count := the new son count. Answer 0, or 2 (status 27) when the element
// or one of the sons does not exist (nothing added).
KOV_CDB_API int32_t ajopar(const int32_t* element, const int32_t* n, const int32_t* code, const int32_t* sons,
                           int32_t* first, int32_t* count, int32_t* status);
// Checks that the element is defined with n sons at least; nothing kept
// (status 27 otherwise).
KOV_CDB_API int32_t ajopl3(const int32_t* element, const int32_t* n, int32_t* status);
// The son at `position` becomes `son` (link code and skip flag kept).
KOV_CDB_API int32_t modpar(const int32_t* element, const int32_t* position, const int32_t* son);
// Remove the son link at `position` / every son link.
KOV_CDB_API int32_t suppar(const int32_t* element, const int32_t* position);
KOV_CDB_API int32_t supall(const int32_t* element);
// Exchange the sons at two positions (the link codes and skip flags stay
// with the positions); 1 when a position is out of range.
KOV_CDB_API int32_t modpa1(const int32_t* element, const int32_t* first, const int32_t* second);
// The first link to `old` names `son` with link code `code` (skip flag
// kept); 1 when `old` is no son or `son` is not a defined element.
KOV_CDB_API int32_t modpa2(const int32_t* element, const int32_t* old, const int32_t* son, const int32_t* code);
// As modpar; renumbered := the number of elements renumbered by the change
// and first := the first position renumbered (0, 0: element numbers never
// change here). Status 27 (nothing changed) on bad input.
KOV_CDB_API int32_t modpa3(const int32_t* element, const int32_t* position, const int32_t* son,
                           int32_t* renumbered, int32_t* first, int32_t* status);
// count := the number of sons linked with that code, list(1..count) := them
// in order (the list must hold lecnbp's count).
KOV_CDB_API int32_t lectpi(const int32_t* element, const int32_t* code, int32_t* count, int32_t* list);

// --------------------------------------------------------------- chains
// next := the element after `cursor` (0: the first) on the chain of that
// code headed by the element; 1 at the end, when there is no such chain, or
// when the cursor is not on it.
KOV_CDB_API int32_t lecchn(const int32_t* code, const int32_t* element, const int32_t* cursor, int32_t* next);
// 0 when the element heads an open chain of that code: first := its first
// element (0 when empty); else 1.
KOV_CDB_API int32_t recchn(const int32_t* element, const int32_t* code, int32_t* first);
// Open a chain of that code on the element: 0 opened, 1 open already, 2 no
// such element.
KOV_CDB_API int32_t ajoci(const int32_t* element, const int32_t* code);
// count := number of elements on the chain; 1 when there is no such chain.
KOV_CDB_API int32_t nomeci(const int32_t* element, const int32_t* code, int32_t* count);
// Put the element at the end of the head's chain of that code (opened when
// needed); 1 when either does not exist, when they are one element, or
// when the element hangs on a chain of that code already.
KOV_CDB_API int32_t ajochn(const int32_t* code, const int32_t* element, const int32_t* head);
// Take the element off the chain of that code it hangs on; 1 when none.
KOV_CDB_API int32_t supchn(const int32_t* code, const int32_t* element);
// head := the element whose chain of that code the element hangs on; 1
// with status 27 when it hangs on none (or there is no such element).
KOV_CDB_API int32_t recbig(const int32_t* code, const int32_t* element, int32_t* head, int32_t* status);

// ------------------------------------------------- workspaces and sets
// next := the set after `cursor` (0: the first) in number order: a defined
// element of type 0, or one that holds members. 1 at the end or when the
// cursor is no set.
KOV_CDB_API int32_t reclsu(const int32_t* cursor, int32_t* next);
// workspace := the outermost set that holds the element (through the sets
// it lies in); 1 when it lies in no set.
KOV_CDB_API int32_t recwsp(const int32_t* element, int32_t* workspace);
// count := the members of the workspace (nested sets included) of that
// type and subtype, the workspace elements; the logical is not used. 1 when
// the workspace is no element.
KOV_CDB_API int32_t nomels(const int32_t* workspace, int32_t* count, const int32_t* logical, const int32_t* type,
                           const int32_t* subtype);
// Workspace elements (type 4, subtype 24, as nomels counts them) linked to
// one of the m sources: a son of a source, a father of one or the support
// of one. count := how many, table(1..count) := them in order, word := 0;
// the logical is not used. 1 (nothing written) when the workspace or a
// source does not exist or more than the n entries of the table are
// linked.
KOV_CDB_API int32_t tabnp2(const int32_t* workspace, const int32_t* n, const int32_t* logical, const int32_t* m,
                           const int32_t* sources, int32_t* count, int32_t* word, int32_t* table);
// The set flag byte of an element := value (0-255); 1 when there is none.
KOV_CDB_API int32_t modfla(const int32_t* element, const int32_t* value);

// ------------------------------------------------------------ families
// A family is the element alone. nomedu: count := 1. tabfam, tabfa2
// (element, n, list, status): list(1) := the element; tabfa3(element, n,
// count, list, status) also count := 1. Status 27 no element, 36 n < 1.
KOV_CDB_API int32_t nomedu(const int32_t* element, int32_t* count);
KOV_CDB_API int32_t tabfam(const int32_t* element, const int32_t* n, int32_t* list, int32_t* status);
KOV_CDB_API int32_t tabfa2(const int32_t* element, const int32_t* n, int32_t* list, int32_t* status);
KOV_CDB_API int32_t tabfa3(const int32_t* element, const int32_t* n, int32_t* count, int32_t* list,
                           int32_t* status);
// Families are built: nothing to do, result 0, status 0.
KOV_CDB_API int32_t familt(int32_t* status);
KOV_CDB_API int32_t familp(int32_t* status);
// isole: 0 when the element is isolated (every element here), 1 when there
// is none. isoele: isolated := true; status 27 when there is none.
KOV_CDB_API int32_t isole(const int32_t* element);
KOV_CDB_API int32_t isoele(const int32_t* element, int32_t* isolated, int32_t* status);
// Transfer class of the element's family: answer 2 (copied and moved as
// the list that fampar gives) with answers := (0, 0, false); answer 3 with
// status 27 when there is no element. n and the type list are not used.
KOV_CDB_API int32_t isotra(const int32_t* element, const int32_t* n, const int32_t* types, int32_t* answers,
                           int32_t* status);
// leccot: logical := true (the element is copied with nothing of a family);
// 1 when there is none. lelfan: true while the element exists (it is in
// its family). leliao: false (no associative links here).
KOV_CDB_API int32_t leccot(const int32_t* element, int32_t* logical);
KOV_CDB_API int32_t lelfan(const int32_t* element);
KOV_CDB_API int32_t leliao(const int32_t* element);
// copies(j) := a copy of sources(j) for j = 1..m, made as dupels makes one;
// a son link of a copy to another source names that source's copy, and a
// source listed twice is copied once. Status
// 27 for a source that is not a defined element, 186 m < 0, 36 no room:
// then no copy is kept and copies is not written. The flags are not used.
// dupope also takes the k workspace elements linked to the sources
// (tabnp2), which are not copied.
KOV_CDB_API int32_t dupacq(const int32_t* m, const int32_t* sources, const int32_t* flag, const int32_t* logical,
                           int32_t* copies, int32_t* status);
KOV_CDB_API int32_t dupope(const int32_t* k, const int32_t* table, const int32_t* m, const int32_t* sources,
                           const int32_t* flag, const int32_t* logical, const int32_t* mode, int32_t* copies,
                           int32_t* status);

// ---------------------------------------------------------- identifiers
// id := the element's persistent identifier. Status 27 when none.
KOV_CDB_API int32_t giurec(const int32_t* element, int32_t* id, int32_t* status);
// element := the element of an identifier; 1 with element := 0 and status
// 27 when it names no element.
KOV_CDB_API int32_t giucnz(const int32_t* id, int32_t* element, int32_t* status);
// Interface entity to element: element, code (the real type, 232
// unwrapped), third (the subtype), access (1, or the host's setting).
// An identifier whose element is gone: 0 with element, code, third and
// access := 0. An identifier never handed out: 1, status 27.
KOV_CDB_API int32_t giucnv(const int32_t* id, int32_t* element, int32_t* code, int32_t* third, int32_t* access,
                           int32_t* status);
KOV_CDB_API int32_t giucn1(const int32_t* id, int32_t* element, int32_t* code, int32_t* third, int32_t* access,
                           int32_t* status);
// id := the identifier handed back for the element.
KOV_CDB_API int32_t giupla(const int32_t* element, int32_t* id);
// Context check: 0, or 1 with the host's refusal status.
KOV_CDB_API int32_t giuchg(const int32_t* context, int32_t* status);
// As giucnz, for an identifier whose element's real type is one of the n
// types of the list; a reference (244, 245) passes only when it names a
// polyhedral solid or surface (16, 17). The fourth and fifth words are not
// used. Status 27 otherwise, element not written.
KOV_CDB_API int32_t giucnt(const int32_t* id, const int32_t* n, const int32_t* types, const int32_t* a,
                           const int32_t* b, int32_t* element, int32_t* status);
// As giucnv; status 5 (answer 1, nothing written) when the element lies in
// sets none of which is the current set (the `ges` word at byte 668), when
// that word is not 0.
KOV_CDB_API int32_t giucn3(const int32_t* id, int32_t* element, int32_t* code, int32_t* third, int32_t* word,
                           int32_t* status);
// Protection check of an element: accepted (true unless one of the next
// two is), protected (the host's mark Element::kept, as modpos "ERASE"
// answers it), elsewhere (in sets none of which is the current set, as
// giucn3 refuses); the fourth and fifth logicals are false. 1 (nothing
// written) when there is no element.
KOV_CDB_API int32_t giuptg(const int32_t* element, int32_t* accepted, int32_t* kept, int32_t* elsewhere,
                           int32_t* w4, int32_t* w5);
// type := the real type (232 unwrapped), subtype := the stored subtype of
// the identifier's element; the context and the fifth word are not used.
// Status 27 when the identifier names no element.
KOV_CDB_API int32_t girtps(const int32_t* context, const int32_t* id, int32_t* type, int32_t* subtype,
                           const int32_t* word, int32_t* status);
// plane := the plane (real type 4) that an element lies on, its support;
// 1 when it names none or no plane.
KOV_CDB_API int32_t lecnpl(const int32_t* element, int32_t* plane);
// Logical: elements of this real type lie in a plane (the plane types 80
// to 89).
KOV_CDB_API int32_t giudre(const int32_t* type);
// Copy of an 8-character text into the caller's 8-byte area (a local list
// name or a workspace reference); at most 8 bytes are written. Result 0.
KOV_CDB_API int32_t gueloc(const char* text, char* area, int32_t text_len);
// The host's answer whether a placed copy is to be made (0 by default).
KOV_CDB_API int32_t samaut(const int32_t* value);
// Result: an existing plane (real type 4, a frame of 9 reals in record 2)
// on the plane of the frame (9 reals by columns: origin, first and second
// direction) with the same normal side, within the length tolerance of the
// current set (word 1; 1e-9 when not above 0); 0 when there is none.
KOV_CDB_API int32_t iadpeq(const double* frame);
// Workspace answers: state, answer := the host's settings (0, 0). Result 0.
KOV_CDB_API int32_t giutws(const int32_t* workspace, int32_t* state, int32_t* answer);
// Workspace check before work: 0, or 1 with the host's refusal status.
KOV_CDB_API int32_t giuwst(const int32_t* a, const int32_t* b, const int32_t* c, int32_t* status);

// ------------------------------------------------------ names, versions
// text := the 72-character name, length := its length without trailing
// blanks.
KOV_CDB_API int32_t lecide(const int32_t* element, int32_t* length, char* text, int32_t text_len);
// The element's name := the first bits / 8 characters of text (at most the
// text's length and 72), blank-padded. Status 27 no such element, 186 a
// negative length.
KOV_CDB_API int32_t ajoide(const int32_t* element, const int32_t* bits, const char* text, int32_t* status,
                           int32_t text_len);
// A name of its own for an element of that type: text := "T<type>.<serial>"
// blank-padded, length := its characters. The second word is not used.
KOV_CDB_API int32_t autele(const int32_t* type, const int32_t* unused, int32_t* length, char* text,
                           int32_t text_len);
// A point path's name: text (16 characters) := "PPTH<type>.<serial>"
// blank-padded, count := its characters (at least 4; characters 2 to 4 are
// the caller's to replace). The first word and the subtype are not used.
KOV_CDB_API int32_t patele(const int32_t* unused, const int32_t* type, const int32_t* subtype, int32_t* count,
                           char* text, int32_t text_len);
// number := the element's numbering word (numflg; 0 until set).
KOV_CDB_API int32_t lecnuo(const int32_t* element, int32_t* number);
// number := the numbering word, second and the four scratch words := 0.
KOV_CDB_API int32_t lecnum(const int32_t* element, int32_t* number, int32_t* second, int32_t* w1, int32_t* w2,
                           int32_t* w3, int32_t* w4);
// address := the address (as adres1 gives it) of the element's own 8-byte
// word in `data`, made on first use and zero then. 1 when there is no such
// element or no room.
KOV_CDB_API int32_t lecila(const int32_t* element, int32_t* address);
// Report of a caller (routine name, text, element, message number): kept
// in the host's log, result 0.
KOV_CDB_API int32_t msgver(const char* routine, const char* text, const int32_t* element, const int32_t* number,
                           int32_t routine_len, int32_t text_len);
// pair := the element's two version words.
KOV_CDB_API int32_t inuver(const int32_t* element, int32_t* pair);
// The element's numbering flag := flag.
KOV_CDB_API int32_t numflg(const int32_t* element, const int32_t* flag);
// Transient 32-bit work word: read / write (the middle word is not used).
KOV_CDB_API int32_t lecztr(const int32_t* element, const int32_t* unused, int32_t* word);
KOV_CDB_API int32_t modztr(const int32_t* element, const int32_t* unused, const int32_t* word);
KOV_CDB_API int32_t modiztr(const int32_t* element, const int32_t* unused, const int32_t* word);

// --------------------------------------------------------- visual word
// The 32-bit visual word: bit 1 opaque, bits 4-11 colour, bit 12 hidden
// (shape 0), bit 13 the special mark, bits 16-23 the attribute, bits 24-26
// line type, bits 28-31 display type. Bits 0, 2, 3, 14, 15 and 27 are the
// callers' own: no routine here reads or changes them.
KOV_CDB_API int32_t lecivi(const int32_t* element, int32_t* word);
KOV_CDB_API int32_t modvis(const int32_t* element, const int32_t* word);
// A visual word made (flag true) or unmade (false) the one of a mark shown
// to the operator: its special mark bit 13 set or cleared. Result 0.
KOV_CDB_API int32_t veecli(int32_t* word, const int32_t* flag);
// Fields of a visual word (result 0): colour, opacity logical, display type.
KOV_CDB_API int32_t velcol(const int32_t* word, int32_t* colour);
KOV_CDB_API int32_t velopq(const int32_t* word, int32_t* opaque);
KOV_CDB_API int32_t veldtp(const int32_t* word, int32_t* type);
// Set one field of a visual word in place (result 0); veeopq takes a
// logical.
KOV_CDB_API int32_t veecol(const int32_t* colour, int32_t* word);
KOV_CDB_API int32_t veeopq(const int32_t* opaque, int32_t* word);
KOV_CDB_API int32_t veeatl(const int32_t* line_type, int32_t* word);
KOV_CDB_API int32_t veedtp(const int32_t* type, int32_t* word);
// Logical: the word's shape is shown. veeshp(shape, word): shape 0 hides,
// any other value shows.
KOV_CDB_API int32_t velshp(const int32_t* word, int32_t* shown);
KOV_CDB_API int32_t veeshp(const int32_t* shape, int32_t* word);
// The special mark (any value but 0 sets it) and the attribute (0-255).
KOV_CDB_API int32_t veespl(const int32_t* mark, int32_t* word);
KOV_CDB_API int32_t veeael(const int32_t* attribute, int32_t* word);
// word := the standard visual word: shown, not opaque, colour 0, line type
// 1, display type 0, attribute 0, no mark.
KOV_CDB_API int32_t veestd(int32_t* word);

// Attributes of one item of an element (a face or bar of a polyhedral
// solid), named by an item reference of four words (element, 0, item
// number >= 0, 0): shape and line type := value (0-255). 1 when the
// element does not exist or the item number is negative. modrvi(element):
// the element's display is brought up to date with its items (counted for
// the host); 1 when there is none.
KOV_CDB_API int32_t vemshp(const int32_t* item, const int32_t* value);
KOV_CDB_API int32_t vematl(const int32_t* item, const int32_t* value);
KOV_CDB_API int32_t modrvi(const int32_t* element);
// Display mark of an element, kept apart from its visual word: mbusel sets
// it, mark := 1; mbures clears it. 1 (nothing written) when there is no
// element.
KOV_CDB_API int32_t mbusel(int32_t* mark, const int32_t* element);
KOV_CDB_API int32_t mbures(const int32_t* element);

// ---------------------------------------------------------------- bits
// Bit `bit` (0-15) of a 16-bit value: b2test is a logical, i2bset and
// i2bclr answer the value with the bit set or cleared (the argument is not
// changed). A bit outside 0-15: false, or the value unchanged.
KOV_CDB_API int32_t b2test(const int16_t* value, const int32_t* bit);
KOV_CDB_API int32_t i2bset(const int16_t* value, const int32_t* bit);
KOV_CDB_API int32_t i2bclr(const int16_t* value, const int32_t* bit);

// ------------------------------------------------------------- switches
// value := the named logical switch (16 characters, trailing blanks not
// significant); a switch never set is false. Result 0, status 0.
KOV_CDB_API int32_t gmalog(const char* name, int32_t* value, int32_t* status, int32_t name_len);

// ------------------------------ settings asked by the sweep-surface generator
// The host's three environment answers (Context::environment). Result 0.
KOV_CDB_API int32_t girenv(int32_t* first, int32_t* second, int32_t* third, int32_t* status);
// Records the temporary-result mode and the axis state (Context). Result 0.
KOV_CDB_API int32_t gictmm(const int32_t* mode, int32_t* status);
KOV_CDB_API int32_t gicaxm(const int32_t* value, int32_t* status);
// Nothing holds the creation of temporary elements: 0.
KOV_CDB_API int32_t gictem(int32_t* status);
// Erases the elements of `count` identifiers (0 entries skipped) after the
// context check; status 27 for one that names nothing.
KOV_CDB_API int32_t gidelt(const int32_t* context, const int32_t* count, const int32_t* ids, int32_t* status);
// The five first tolerances of the current set. Result 0.
KOV_CDB_API int32_t girtol(double* tolerances, int32_t* status);
// Every 80-character name is accepted here; giuacc does nothing.
KOV_CDB_API int32_t giutid(const char* name, int32_t* status, int32_t name_len);
KOV_CDB_API int32_t giuacc(const int32_t* element);
// A transformation element (type 9, the subtype given, record 2 = the 12
// reals); the name is not kept.
KOV_CDB_API int32_t deftr(const char* name, const int32_t* subtype, const double* matrix, int32_t* element,
                          int32_t* status, int32_t name_len);
