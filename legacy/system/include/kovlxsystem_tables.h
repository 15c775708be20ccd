// Structured tables, the table zone and table editing, sorts.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// ------------------------------------------------------ structured tables
// A table is named by the 1-based byte index in `dynar` of its 24-byte
// header {storage handle, unit, units, "YUTS", element length, capacity};
// element k lies at reference + (floor(23 / L) + k) x L. Statuses: 0 done,
// 36 no memory, 65 reference 0 or not a valid table, 66 argument out of
// range (also: a zone table handed to a routine that would end or resize it).
// Every result is 1 when the status is not 0.

// New table of `capacity` elements of `length` bytes (pool 1 or pool 6).
KOV_API int32_t yutini(const int32_t* length, const int32_t* capacity, int32_t* table, int32_t* status);
KOV_API int32_t yutinid____no_exp_(const int32_t* length, const int32_t* capacity, int32_t* table,
                                   int32_t* status);
// Ends a table of yutini (yutendd: of yutinid); table := 0. A 0 table does
// nothing (status 0).
KOV_API int32_t yutend(int32_t* table, int32_t* status);
KOV_API int32_t yutendd____no_exp_(int32_t* table, int32_t* status);
// Element length and capacity of a table.
KOV_API int32_t yutinf(const int32_t* table, int32_t* length, int32_t* capacity, int32_t* status);
// Copies elements first .. first + count - 1 to (yutrea) or from (yutwri)
// the buffer.
KOV_API int32_t yutrea(const int32_t* table, const int32_t* first, const int32_t* count, void* buffer,
                       int32_t* status);
KOV_API int32_t yutwri(const int32_t* table, const int32_t* first, const int32_t* count, const void* buffer,
                       int32_t* status);
// Element length, offset and capacity: element k is element offset + k of
// `dynar` seen as elements of the table's length.
KOV_API int32_t yuttab(const int32_t* table, int32_t* length, int32_t* offset, int32_t* capacity,
                       int32_t* status);
// New capacity of a yutini (yutmncd: yutinid) table, keeping elements
// 1 .. min(old, new); the reference may change.
KOV_API int32_t yutmnc(int32_t* table, const int32_t* capacity, int32_t* status);
KOV_API int32_t yutmncd____no_exp_(int32_t* table, const int32_t* capacity, int32_t* status);

// ------------------------------------------------------------- table zone
// Opens the zone with blocks of `size` bytes (66: size not positive, or the
// zone already open).
KOV_API int32_t yutres(const int32_t* size, int32_t* status);
// New table carved from the zone (66 when the zone is closed or the table
// needs more than ten zone sizes).
KOV_API int32_t yutinis(const int32_t* length, const int32_t* capacity, int32_t* table, int32_t* status);
// Forgets a zone table: table := 0; status 0.
KOV_API int32_t yutends(int32_t* table, int32_t* status);
// Releases the whole zone and closes it; status 0.
KOV_API int32_t yutioss(int32_t* status);
// Releases every table of yutinid; status 0.
KOV_API int32_t yutiosd____no_exp_(int32_t* status);

// ---------------------------------------------------------- table editing
// Extra statuses: 4602 count not valid, 4603 position not valid, 4604
// element lengths differ. Failing steps are reported to bftier.
// Copies count elements of table 1 from first 1 into table 2 from first 2
// (65 lengths differ; the ranges may overlap).
KOV_API int32_t yutcop(const int32_t* table1, const int32_t* first1, const int32_t* count, const int32_t* table2,
                       const int32_t* first2, int32_t* status);
// Deletes count elements from element first on; capacity := the new one.
KOV_API int32_t yutdel(int32_t* table, const int32_t* count, const int32_t* first, int32_t* capacity,
                       int32_t* status);
// Inserts count elements of the buffer after element position (0: first).
KOV_API int32_t yutins(int32_t* table, const void* buffer, const int32_t* count, const int32_t* position,
                       int32_t* capacity, int32_t* status);
// New pool-1 table holding elements first .. first + count - 1 (count 0: to
// the end).
KOV_API int32_t yutext(const int32_t* table, const int32_t* first, const int32_t* count, int32_t* new_table,
                       int32_t* length, int32_t* new_count, int32_t* status);
// Appends table 2 to table 1 (which may move); capacity := table 1's new
// capacity.
KOV_API int32_t yutmrg(int32_t* table1, const int32_t* table2, int32_t* length, int32_t* capacity,
                       int32_t* status);
// New pool-1 table of count elements of `length` bytes copied from source.
KOV_API int32_t yuttid(const void* source, const int32_t* length, const int32_t* count, int32_t* table,
                       int32_t* status);

// ------------------------------------------------------------------ sorts
// Records of L elements stored row after row; key columns are 1-based. A
// count of 0 or less changes nothing. Result 0.
// 4-byte integer records, ascending on the key column; `scratch` holds one
// record. The order of equal keys is fixed by the partition scheme.
KOV_API int32_t sori4(int32_t* table, const int32_t* length, const int32_t* count, const int32_t* key,
                      int32_t* scratch);
// 8-byte real records (qsort; unordered values compare as less).
KOV_API int32_t sorr8(double* table, const int32_t* length, const int32_t* count, const int32_t* key);
// 2-byte integer records, keys signed (qsort).
KOV_API int32_t sori2(int16_t* table, const int32_t* length, const int32_t* count, const int32_t* key);
// Records of `size` bytes on the key bytes from `position` (1-based), as
// unsigned bytes (qsort).
KOV_API int32_t sorchn(void* table, const int32_t* size, const int32_t* count, const int32_t* position,
                       const int32_t* key_length);
// Sorts 4-byte integers ascending, removes duplicates; count := kept.
KOV_API int32_t kictri(int32_t* values, int32_t* count);
// Sorts the record numbers of the index column so that the records they name
// (record v is row v - context[0] + 1) ascend on the key column; equal keys
// keep their order in parts of up to 14 entries.
KOV_API int32_t suri4(int32_t* rows, const int32_t* length, const int32_t* count, const int32_t* key,
                      const int32_t* index, const int32_t* context);
// Index sort on several key columns, each breaking the ties of the previous.
KOV_API int32_t multur(int32_t* rows, const int32_t* count, const int32_t* length, const int32_t* key_count,
                       const int32_t* keys, const int32_t* index, const int32_t* first);
// Copies the rows of L integers not entirely equal to `key` to output;
// kept := rows copied (0 when count or L is 0 or less).
KOV_API int32_t tassin(const int32_t* key, const int32_t* rows, const int32_t* length, const int32_t* count,
                       int32_t* output, int32_t* kept);
// Reverses the 8-byte reals from *first to *last inclusive.
KOV_API int32_t invtab(double* first, double* last);
// Reverses the first bit-count bits (the first byte's high bit first) and
// complements them; later bits unchanged.
KOV_API int32_t invbi2(unsigned char* bits, const int32_t* bit_count);

// ------------------------------------------------------------ named areas
// Work tables in `ensor` found by an 8-character name of a fixed list
// (blank-padded; any name beginning "22197" is allowed).
// answer := 0 when the name is allowed, 1 when not; result 0.
KOV_API int32_t envaut____no_exp_(const char* name, int32_t* answer, int32_t name_len);
// Creates or re-shapes the area of `name` to count elements of `type`;
// index := its 1-based element index in `ensor`. Status 1 type from -7 to
// -1, 2 count negative or name not allowed, 3 the name has another type, 4
// no memory. Result 1 when the status is not 0.
KOV_API int32_t envget(const int32_t* type, const int32_t* count, int32_t* index, const char* name,
                       int32_t* status, int32_t name_len);
// Releases the area of `name`. Status 1: no such area.
KOV_API int32_t envfre(const char* name, int32_t* status, int32_t name_len);
// Type, count and index of the area of `name`. Status 1: no such area.
KOV_API int32_t envinq(const char* name, int32_t* type, int32_t* count, int32_t* index, int32_t* status,
                       int32_t name_len);

// ------------------------------------------------------- structured dump
// Boxed listing of a structured table on standard output: title, reference,
// element length and count, then every element as 4-byte words or, with a
// format text ("I4R8;": items L, I, R, C with byte lengths), field by field.
// Texts are cut at their first ";" (else after 59 characters). Result 0.
KOV_API int32_t yudidt____no_exp_(const int32_t* table, const char* title, const char* format, int32_t title_len,
                                  int32_t format_len);
