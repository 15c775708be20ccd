// Helpers shared by the routines of the model database stand-in.
#pragma once

#include "kov/fail.h"

#include <cstdint>
#include <map>
#include <vector>

#include "cdbtable.h"

namespace kov::cdb {

// The defined element of a number, or null (a reservation is not defined).
Element* defined(int32_t number);
// The same for reading alone (see look).
const Element* look_defined(int32_t number);
// The highest 1-based word of `decldm` any declared block has taken: no
// block lies beyond it.
int32_t declared_top();
// New element (reserved, not defined); null when the table is full.
Element* make(bool temporary);
// Erase an element and everything that names it.
void erase(int32_t number);
// The record of a kind, or null.
Record* record_of(Element& e, int32_t kind);
// Add or rewrite a record from `words` (length 8-byte words); false when
// memory fails (the element keeps what it had).
bool put_record(Element& e, int32_t kind, int32_t length, const void* words);
// A defined copy of `e` under the given type and subtype: records, visual
// word, name, versions and son links. Null when memory fails (nothing is
// left behind).
Element* copy_element(const Element& e, bool temporary, int32_t type, int32_t subtype);
// The family of an element, itself first: a polyhedral solid or surface
// (16, 17, or 232 of such a subtype) or a solid node with everything below
// it (gather_below); any other element alone. Empty when it is not defined.
std::vector<int32_t> family_of(int32_t number);
// Copies of the sources not yet in `made` (original -> copy), each copied
// once with its records, name and son links; the links among the copied
// elements then name the copies: son links, the chains an element heads
// (a wire's geometry outside the list copied with it, as dupels does),
// support, synonym and reference words, and the identifiers of the
// records of identifiers. Links to elements outside the list stay as
// copy_element leaves them. False when memory fails, nothing made kept.
bool copy_linked(const std::vector<int32_t>& sources, std::map<int32_t, int32_t>* made);
// Free one record and drop it from the element.
void drop_record(Element& e, int32_t kind);
// Address of a record relative to decale(9); false when it does not fit.
bool address_of(const Record& r, int32_t* address);
// Son links: add one, remove the one at index i (0-based).
void link(Element& father, int32_t son, int32_t code, bool skip = false);
void unlink(Element& father, std::size_t i);
// The link at index i (0-based) names `son` with link code `code`, in the
// same place, its skip flag kept.
void replace_son(Element& father, std::size_t i, int32_t son, int32_t code);

// Named logical switch (false when never set).
bool read_switch(const std::string& name);

// The real type: the subtype of a type-232 element, else the type.
inline int32_t real_type(const Element& e) { return e.type == 232 ? e.subtype : e.type; }
// The distinct fathers of an element in the order of their first link.
std::vector<int32_t> fathers_of(const Element& e);
// Point a relation word (support, synonym, reference) of an element at
// `target` (0: none), keeping the named counts in step.
void point_word(int32_t& word, int32_t target);
// The element's own 8-byte word in `data` (lecila), made when needed;
// false when no work table can be had.
bool take_unit(Element& e);
// Offset in `toler` of tolerance set `number`; false when there is none.
bool tolerance_offset(int32_t number, int32_t* offset);
// Father walk of recfit, recfin and recfil: the first father after
// `cursor` (0: from the first) of real type *type (any when null); 1 with
// father := 0 when none is left, 1 without a write when the element is
// absent or the cursor is not one of its fathers.
int32_t father_walk(const int32_t* element, const int32_t* cursor, int32_t* father, const int32_t* type);
// Serial numbers for names made by autele and patele (1, 2, ... after a
// reset).
int32_t next_serial();

// Identifier map made again from the table: an identifier leads to the
// element that carries it, any other to nothing.
void renumber_identifiers();

// Inside a journal: keep the element as it stands before its first change
// since the journal opened or was committed; note a number made since.
// Nothing outside a journal.
void journal_keep(Element& e);
void journal_made(int32_t number);

using kov::fail_quietly;

}  // namespace kov::cdb
