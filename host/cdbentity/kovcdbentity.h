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
// its identifier then names nothing. Status 27 when there is none.
KOV_CDB_API int32_t mbueff(const int32_t* element, int32_t* status);
KOV_CDB_API int32_t mbuef2(const int32_t* element, int32_t* status);
KOV_CDB_API int32_t supele(const int32_t* element, int32_t* status);
// copy := a new element with the type, subtype, son links, records, visual
// word, name and version words of a defined element, temporary when it is
// (the mode word is not used); no chains, blocks or fathers.
KOV_CDB_API int32_t dupels(const int32_t* element, const int32_t* mode, int32_t* copy, int32_t* status);
// father := the first father after `cursor` (0: from the first) whose real
// type (232 unwrapped) is `type`; 1 with father := 0 when there is none
// more, 1 (nothing written) when the element is absent or the cursor is not
// one of its fathers.
KOV_CDB_API int32_t recfit(const int32_t* element, const int32_t* type, const int32_t* cursor, int32_t* father);
// As mbueff after the context check of giuchg.
KOV_CDB_API int32_t gieras(const int32_t* context, const int32_t* element, int32_t* status);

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
// made and element := its number. defel1/dftel1 open a chain of code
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
// The son at `position` becomes `son` (link code and skip flag kept).
KOV_CDB_API int32_t modpar(const int32_t* element, const int32_t* position, const int32_t* son);
// Remove the son link at `position` / every son link.
KOV_CDB_API int32_t suppar(const int32_t* element, const int32_t* position);
KOV_CDB_API int32_t supall(const int32_t* element);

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
// Workspace answers: state, answer := the host's settings (0, 0). Result 0.
KOV_CDB_API int32_t giutws(const int32_t* workspace, int32_t* state, int32_t* answer);
// Workspace check before work: 0, or 1 with the host's refusal status.
KOV_CDB_API int32_t giuwst(const int32_t* a, const int32_t* b, const int32_t* c, int32_t* status);

// ------------------------------------------------------ names, versions
// text := the 72-character name, length := its length without trailing
// blanks.
KOV_CDB_API int32_t lecide(const int32_t* element, int32_t* length, char* text, int32_t text_len);
// The element's name := text (blank-padded or cut to 72 characters).
KOV_CDB_API int32_t ajoide(const int32_t* element, const char* text, int32_t text_len);
// pair := the element's two version words.
KOV_CDB_API int32_t inuver(const int32_t* element, int32_t* pair);
// The element's numbering flag := flag.
KOV_CDB_API int32_t numflg(const int32_t* element, const int32_t* flag);
// Transient 32-bit work word: read / write (the middle word is not used).
KOV_CDB_API int32_t lecztr(const int32_t* element, const int32_t* unused, int32_t* word);
KOV_CDB_API int32_t modztr(const int32_t* element, const int32_t* unused, const int32_t* word);

// --------------------------------------------------------- visual word
// The 32-bit visual word: bits 0-7 colour, 8-11 line type, 12-15 display
// type, bit 16 opaque.
KOV_CDB_API int32_t lecivi(const int32_t* element, int32_t* word);
KOV_CDB_API int32_t modvis(const int32_t* element, const int32_t* word);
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

// ------------------------------------------------------------- switches
// value := the named logical switch (16 characters, trailing blanks not
// significant); a switch never set is false. Result 0, status 0.
KOV_CDB_API int32_t gmalog(const char* name, int32_t* value, int32_t* status, int32_t name_len);
