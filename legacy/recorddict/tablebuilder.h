// Builder of the record-description tables of WobGRPT.
//
// A table is described as a tree of root blocks, groups and fields; the
// builder lays the records out unit by unit (8 bytes a unit, numbered from
// the end of the 96-byte head) and answers the table's words. It runs at
// build time only: the library carries its output as constant data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wobgrpt {

// Data types of field records (byte B).
enum Type : int { I1 = 1, I2 = 2, I4 = 4, R4 = 5, R8 = 8, VARTEXT = 0 };
constexpr int text(int k) { return 10 + k; }

// Comparison and arithmetic operators of expression items (byte 0).
enum Op : int {
  NONE = 0, LE = 1, GE = 2, NE = 3, LT = 4, GT = 5, EQ = 6,
  PLUS = 7, MINUS = 8, OR = 20, AND = 21
};

// A comparison "field op constant" or "field op field".
struct Cmp {
  std::string field;
  int op = NONE;
  bool rhs_is_field = false;
  std::string rhs_field;
  int32_t rhs_value = 0;
};

// One level of an expression: comparisons or nested levels joined by one
// operator (AND or OR); a nested level is written as a parenthesised term.
struct Cond {
  int join = OR;
  std::vector<Cmp> cmps;       // used when nested is empty
  std::vector<Cond> nested;    // terms of this level when not empty; a nested
                               // Cond with one comparison is a plain term
};

struct Field {
  std::string name;
  int kind = 0x04;             // 0x04 field, 0x05 index field, 0x01 short
  int type = I4;
  std::string label;
  enum Default { NODEF, INT, REAL, TEXT } def = NODEF;
  int32_t ival = 0;
  double rval = 0.0;
  std::string tval;
  bool has_domain = false;
  Cond domain;
  std::string length_field;    // data type 0: field that holds the length
  std::string descriptor;      // "POL_DESCn": named descriptor follows
  std::vector<std::string> descriptor_items;  // fields the descriptor lists
  std::string descriptor_name_item;           // or its single 8-character name
};

struct Group;

// Reference to a free-standing group, with the repetition rules that apply
// to it at the place of the reference.
struct FreeRef {
  std::string group;
  std::string init_field;
  int32_t init_value = 1;
  bool step = false;
  bool has_end = false;
  Cond end;
};

struct Group {
  std::string name;
  bool root = false;
  bool freestanding = false;
  // Rules of the group.
  int occ_const = 0;           // > 0: constant occurrence count
  std::string occ_field;       // count held in a field
  std::string init_field;      // index initialisation target
  int32_t init_value = 1;
  bool step = false;           // index step on init_field
  bool has_end = false;
  Cond end;
  std::string incr_field;
  std::string decr_field;
  int align = 0;               // 0, 4 or 8
  std::vector<Field> fields;
  std::vector<FreeRef> freerefs;   // after the fields, before the child refs
  bool freeref_seen = false;       // read by the description reader only
  std::vector<Group> children;
};

struct Table {
  std::string name;            // exported name, e.g. "fsprmost"
  std::vector<Group> roots;    // root blocks, and free-standing groups in
                               // table order among them
};

// Lays the table out and returns its words: head (12 words), units, then
// the 16-byte index entry (2 words). Throws std::runtime_error on a
// description that names an unknown field or group, and on a record or a
// group's own part too long for its length byte(s) (255 and 65535 units).
std::vector<uint64_t> build(const Table& table);

}  // namespace wobgrpt
