// Helpers shared by the routines of the model database stand-in.
#pragma once

#include <cstdint>

#include "cdbtable.h"

namespace kov::cdb {

// The defined element of a number, or null (a reservation is not defined).
Element* defined(int32_t number);
// New element (reserved, not defined); null when the table is full.
Element* make(bool temporary);
// Erase an element and everything that names it.
void erase(int32_t number);
// The record of a kind, or null.
Record* record_of(Element& e, int32_t kind);
// Add or rewrite a record from `words` (length 8-byte words); false when
// memory fails (the element keeps what it had).
bool put_record(Element& e, int32_t kind, int32_t length, const void* words);
// Free one record and drop it from the element.
void drop_record(Element& e, int32_t kind);
// Address of a record relative to decale(9); false when it does not fit.
bool address_of(const Record& r, int32_t* address);
// Son links: add one, remove the one at index i (0-based).
void link(Element& father, int32_t son, int32_t code, bool skip = false);
void unlink(Element& father, std::size_t i);

// Named logical switch (false when never set).
bool read_switch(const std::string& name);

inline int32_t status_fail(int32_t* status, int32_t code) {
  *status = code;
  return 1;
}

}  // namespace kov::cdb
