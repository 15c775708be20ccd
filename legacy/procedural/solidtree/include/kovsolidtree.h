// The solid node tree: solid nodes, their records and the messages of the
// solid generation entry. Arguments by address; result 1 on failure and 0
// on success unless a routine says otherwise; the status is cleared on
// entry.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Node data records (record kind 14) of the node kinds made from outside,
// built in the caller's 8-byte words (words 1 and 2 are left as they are);
// kind := the node kind, length := the record length in words. Result 0.
// 16-bit halves are numbered from 0 (half 8 is the first half of word 3);
// a and b are the low halves of the caller's integers.
KOV_API int32_t pcfsur(int32_t* kind, const int32_t* a, const int32_t* b, double* record, int32_t* length);
KOV_API int32_t pcffac(int32_t* kind, const int32_t* a, double* record, int32_t* length);
KOV_API int32_t pcfclo(int32_t* kind, const int32_t* a, const int32_t* b, double* record, int32_t* length);
// Word 4 = minus reals(1), word 5 = reals(2).
KOV_API int32_t pcfsl1(int32_t* kind, const int32_t* a, const int32_t* b, const double* reals, double* record,
                       int32_t* length);
// Words 4-6 the three reals, words 7-15 the nine.
KOV_API int32_t pcfsl2(int32_t* kind, const int32_t* a, const int32_t* b, const double* three, const double* nine,
                       double* record, int32_t* length);
// Volume node record from a list of 8-byte words: m items, item i at word
// p (p = 2 first) with its count c in half 0 and its value in half 3, the
// next at p + 2c + 1; half 8 = the kind on entry, half 9 = b, half 12 = m,
// then the pairs (c, value). kind := 16, length := m/2 + 4.
KOV_API int32_t pcfvol(int32_t* kind, const double* list, const int32_t* b, double* record, int32_t* length);

// Solid node (type 255, subtype = kind) with the n parameters, its data
// record of `length` words and its placement (34, when n >= 1), box (3) and
// state (172) records; temporary under the temporary-result flag. Statuses
// 36 (no code table), 90 (a prism with a parameter 0) or the model
// database's. A node that could not be finished is left for the caller to
// erase.
KOV_API int32_t defpca(const int32_t* kind, const double* record, const int32_t* length, const int32_t* parameters,
                       const int32_t* n, int32_t* node, int32_t* status);
// Brings the family elements of type 232 (subtype other than 16, 17) of a
// node to their real type; count := how many. Status 1997 no family, 36.
KOV_API int32_t sodefa(const int32_t* node, int32_t* count, int32_t* status);
// Brings one element of type 232 to its real type (27 when it is not one).
KOV_API int32_t solres(const int32_t* element, int32_t* status);

// Last step of the entry's message mapping: messages 3997 to 3999 become 7
// (error word 200, 201), 36 (36) or 3960 (0, 1, 4, 14, 27, 28, 100, 186, 202,
// 256, 344). Result 0.
KOV_API int32_t sotrer(const int32_t* error, int32_t* message);
