// Data records of the solid nodes made from outside: faces on surfaces and
// planes, closures, offsets, projections and volumes.
#include <cstring>

#include "kovsolidtree.h"

namespace {

// 16-bit half h (from 0) of an array of 8-byte words.
void set_half(double* record, int32_t h, int32_t value) {
  // Only the low 16 bits are kept, so 65535 written here reads back through half as -1.
  kov::store<int16_t>(record, 2u * static_cast<unsigned>(h), static_cast<int16_t>(value & 0xFFFF));
}
int32_t half(const double* record, int32_t h) { return kov::load<int16_t>(record, 2u * static_cast<unsigned>(h)); }

// Word 3 holds (a, b, 0, 0).
void two_halves(double* record, int32_t a, int32_t b) {
  // Halves 8 and 9 are the first two of record[2]; clearing the word first gives the other two
  // their zeros.
  record[2] = 0.0;
  set_half(record, 8, a);
  set_half(record, 9, b);
}

}  // namespace

// Words 1 and 2 are counted in the length but not written, here and in the other builders; the
// caller fills them.
int32_t pcfsur(int32_t* kind, const int32_t* a, const int32_t* b, double* record, int32_t* length) {
  two_halves(record, *a, *b);
  *kind = 102;
  *length = 3;
  return 0;
}

int32_t pcffac(int32_t* kind, const int32_t* a, double* record, int32_t* length) {
  two_halves(record, *a, 0);
  *kind = 104;
  *length = 3;
  return 0;
}

int32_t pcfclo(int32_t* kind, const int32_t* a, const int32_t* b, double* record, int32_t* length) {
  two_halves(record, *a, *b);
  *kind = 18;
  *length = 3;
  return 0;
}

int32_t pcfsl1(int32_t* kind, const int32_t* a, const int32_t* b, const double* reals, double* record,
               int32_t* length) {
  two_halves(record, *a, *b);
  // The first real changes sign and the second does not: (2, 5) is stored as (-2, 5).
  record[3] = -reals[0];
  record[4] = reals[1];
  *kind = 12;
  *length = 5;
  return 0;
}

int32_t pcfsl2(int32_t* kind, const int32_t* a, const int32_t* b, const double* three, const double* nine,
               double* record, int32_t* length) {
  two_halves(record, *a, *b);
  // The three reals take words 4 to 6 and the nine take words 7 to 15, which gives the length of
  // 15.
  std::memcpy(record + 3, three, 3 * sizeof(double));
  std::memcpy(record + 6, nine, 9 * sizeof(double));
  *kind = 14;
  *length = 15;
  return 0;
}

int32_t pcfvol(int32_t* kind, const double* list, const int32_t* b, double* record, int32_t* length) {
  const int32_t m = half(list, 0);
  // The count and m pairs of halves start at word 4: m = 3 needs 7 halves, so words 4 and 5, and 3
  // / 2 + 4 = 5.
  const int32_t words = (m > 0 ? m : 0) / 2 + 4;
  for (int32_t w = 3; w <= words; ++w) record[w - 1] = 0.0;
  // kind is input as well as output: its incoming value must be stored before 16 replaces it.
  set_half(record, 8, *kind);
  set_half(record, 9, *b);
  set_half(record, 12, m);
  int32_t p = 2;
  for (int32_t i = 1; i <= m; ++i) {
    const double* item = list + (p - 1);
    const int32_t c = half(item, 0);
    set_half(record, 13 + 2 * (i - 1), c);
    set_half(record, 14 + 2 * (i - 1), half(item, 3));
    // An item takes one header word and 2c further words, so c = 2 moves on by 5.
    p += 2 * c + 1;
  }
  *kind = 16;
  *length = words;
  return 0;
}
