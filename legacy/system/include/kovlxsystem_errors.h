// The error stack and its listing.
//
// A chain of errors, newest first, each with a 16-character name, a code, an
// 8-character comment and a comment code; under each error item lists, one
// per data type, of data items (values, optional identifier) and a chain of
// labels that name items. Errors carry a sequence number (1 for the first
// push). Data types: 1 raw bytes, 2 text, 3 2-byte integers, 4 4-byte
// integers, 5 parameter, 6 4-byte reals, 7 8-byte reals, 8 data blocks (a
// block is 16 + 8 x its second 4-byte word bytes long).
//
// Results are 0 done and -1 failed with `errnoh` set, unless a routine says
// otherwise. Logicals answer -1 (true) or 0. `errnoh` codes: 1 mode out of
// range, 2 no memory (or data offered to the reserve record), 3 the element
// to delete is not in its chain, 4 element size (or count) not valid, 5 data
// type not in 1..8, 6 no current error (or, for the routines that attach to
// it, no current item or list), 11 label or identifier length not positive,
// 12 the previous identifier copy of gereidf could not be released.
//
// When no record can be allocated the newest error is kept in a static
// reserve record; data are never attached to it.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "kov/shareddata.h"

// Set once the stack is set up (all bits); 0 before.
KOV_SYSTEM_DATA int32_t etatpil;
// Code of the last failure; successful calls leave it.
KOV_SYSTEM_DATA int32_t errnoh;

// ------------------------------------------------------ set-up and state
// Sets the stack up (once): environment texts, cursors, reserve record.
KOV_API int32_t gecrplf____no_exp_(void);
// Deletes every error and clears the cursors; the deletion's result.
KOV_API int32_t geinplf____no_exp_(void);
// True when the stack is not set up or holds no error.
KOV_API int32_t geplvdf(void);
// True when the stack is not set up or there is no current error.
KOV_API int32_t gefnplf(void);
// Environment texts (16 characters each): text1, text2 blank, text3 the
// host system's name.
KOV_API int32_t gereenf____no_exp_(char* text1, char* text2, char* text3, int32_t len1, int32_t len2,
                                   int32_t len3);
// The stack's environment texts (text2 the first, text1 the second, text3
// the third); blanks when the stack is empty.
KOV_API int32_t gereeef____no_exp_(char* text1, char* text2, char* text3, int32_t len1, int32_t len2,
                                   int32_t len3);

// ----------------------------------------------------------------- errors
// Pushes an error. Mode 1 deletes the newest error first, 2 plain push, 3
// deletes the newest first when its name is `name`. -1 with errnoh 2 when
// the error went to the reserve record (it is still the current error).
KOV_API int32_t gecrerf(const int32_t* mode, const char* name, const int32_t* code, int32_t name_len);
// gecrerf, then the comment and comment code on success.
KOV_API int32_t gecretf(const int32_t* mode, const char* name, const int32_t* code, const char* comment,
                        const int32_t* comment_code, int32_t name_len, int32_t comment_len);
// Comment and comment code of the current error (a blank error is pushed
// when there is none).
KOV_API int32_t gecrcmf____no_exp_(const char* comment, const int32_t* comment_code, int32_t comment_len);
// Pushes an error with a blank name and code 0.
KOV_API int32_t gecremf____no_exp_(void);
// Mode 1 deletes the newest error (the count goes down by 1 and the cursors
// go to the newest error's first list, item and label), mode 2 every error.
KOV_API int32_t geanerf____no_exp_(const int32_t* mode);
// Deletes the newest error when its name is `name`.
KOV_API int32_t geanecf____no_exp_(const char* name, int32_t name_len);
// Deletes the current error; the next older becomes current.
KOV_API int32_t gedeerf(void);
// Mode 1: the newest error becomes current; mode 2: the next older one (0
// after the oldest). The list, item and label cursors are cleared.
KOV_API int32_t gemjerf(const int32_t* mode);
// The error of that sequence number becomes current; -1 when none.
KOV_API int32_t gemjrgf(const int32_t* sequence);
// Name (16 characters) and code of the current error; blanks and 0 without
// one. Result 0.
KOV_API int32_t gereerf(char* name, int32_t* code, int32_t name_len);
// Comment (8 characters) and comment code of the current error.
KOV_API int32_t gerecmf____no_exp_(char* comment, int32_t* comment_code, int32_t comment_len);
// Sequence number of the current error, 0 without one.
KOV_API int32_t gerergf(int32_t* sequence);

// ------------------------------------------------------------- item lists
// The current error's list of that type becomes current: 1 found, 0 not.
KOV_API int32_t gechltf____no_exp_(const int32_t* type);
// Mode 1: the current error's first list; mode 2: the next list.
KOV_API int32_t gemjltf____no_exp_(const int32_t* mode);
// Type of the current list, 0 without one.
KOV_API int32_t getyltf____no_exp_(void);
// True when there is no current error or it has no list.
KOV_API int32_t gecevdf____no_exp_(void);
// True when there is no current list.
KOV_API int32_t gefncef____no_exp_(void);
// True when there is no current list or it has no item.
KOV_API int32_t geltvdf____no_exp_(void);

// ------------------------------------------------------------- data items
// Adds `count` elements of `size` bytes (0: the type's default size) to the
// current error's list of `type`, with an optional label and identifier (a
// length of 0 means none). Type 8 with size 0: `values` holds `count` blocks
// end to end, each becoming an item of its own size. The new item (and its
// label) become current.
KOV_API int32_t gecrdof(const int32_t* type, const int32_t* size, const int32_t* count, const void* values,
                        const int32_t* label_len, const char* label, const int32_t* id_len, const void* identifier);
KOV_API int32_t gecrdsf____no_exp_(const int32_t* type, const int32_t* size, const int32_t* count,
                                   const void* values);
KOV_API int32_t gecrdmf____no_exp_(const int32_t* type, const int32_t* size, const int32_t* count,
                                   const void* values, const int32_t* label_len, const char* label);
KOV_API int32_t gecrdif(const int32_t* type, const int32_t* size, const int32_t* count, const void* values,
                        const int32_t* id_len, const void* identifier);
// Mode 1: the current list's first item; mode 2: the next item.
KOV_API int32_t gemjdtf(const int32_t* mode);
// Mode 1: the first item of the current error's list of `type`; mode 2: the
// next item (the first of that list when the current list has another
// type). size and count of the item; last := 1 when it is the last of its
// list. Without a current error or such a list: 0, last 0, nothing moved.
KOV_API int32_t gemjdof(const int32_t* type, const int32_t* mode, int32_t* size, int32_t* count, int32_t* last);
// Element size and count of the current item (0 and 0 without one).
KOV_API int32_t geretdf____no_exp_(int32_t* size, int32_t* count);
// Copies the current item's values (size x count bytes). Result 0.
KOV_API int32_t geredof(void* buffer);
// Copies the current item's identifier into a new pool-3 area of `base`
// (the previous copy is released first) and answers its 1-based byte index
// in `base`; size := the identifier's length, status 0. Size 0 and result 0
// without an identifier; status -1 with result -1 when memory fails, with
// result 0 when the previous copy could not be released (errnoh 12).
KOV_API int32_t gereidf(void* base, int32_t* size, int32_t* status);
// True when there is no current item.
KOV_API int32_t gefnltf____no_exp_(void);

// ----------------------------------------------------------------- labels
// Mode 1: the current error's first label; mode 2: the next label.
KOV_API int32_t gemjldf____no_exp_(const int32_t* mode);
// Type stored in the current label, 0 without one.
KOV_API int32_t getyldf____no_exp_(void);
// The list and item that the current label names become current: 1, or 0
// when the error has no list of that type.
KOV_API int32_t gechdtf____no_exp_(void);
// True when there is no current error or it has no label.
KOV_API int32_t gellvdf____no_exp_(void);
// True when there is no current label.
KOV_API int32_t gefnllf____no_exp_(void);

// --------------------------------------------------------------- deletion
// Every list of the current error (errnoh 6 without one).
KOV_API int32_t gedecef____no_exp_(void);
// The current list with its items; the next list becomes current.
KOV_API int32_t gedeltf____no_exp_(void);
// The current item with its identifier and the labels that name it; the
// next item becomes current.
KOV_API int32_t gededtf____no_exp_(void);
// Every label of the current error (errnoh 6 without one).
KOV_API int32_t gedellf____no_exp_(void);
// The current label; the next label becomes current.
KOV_API int32_t gedeldf____no_exp_(void);

// ---------------------------------------------------------------- helpers
// 1 for a data type 1..8, else 0.
KOV_API int32_t gevetyf____no_exp_(const int32_t* type);
// Default element size of a type (0 for 2, 5, 8 and unknown types).
KOV_API int32_t gesztyf____no_exp_(const int32_t* type);
// Type 8: 16 + 8 x the block's second 4-byte word; else 0.
KOV_API int32_t gecalnf____no_exp_(const int32_t* type, const void* block);
// Adds the current error's list of `type` (or makes the existing one
// current).
KOV_API int32_t geajltf____no_exp_(const int32_t* type);
// Adds an item of `count` elements of `size` bytes to the current list.
KOV_API int32_t geajdtf____no_exp_(const void* values, const int32_t* size, const int32_t* count);
// Adds a label naming the current item to the current error.
KOV_API int32_t gecrldf____no_exp_(const int32_t* length, const char* text);
// Gives the current item an identifier (replacing the one it had).
KOV_API int32_t gecridf____no_exp_(const int32_t* length, const void* bytes);

// ---------------------------------------------------------------- listing
// Lines of the listing go to the file named by the environment variable
// KOV_ERRSTACK_LISTING (appended to; created when absent), read at the
// first line; without it, or when it cannot be opened (a line on standard
// error says so), to standard output. The arguments a, b and c are passed
// along and not used.
//
// Lists every item list of the current error: -1 with errnoh 6 without one,
// else 0 (the first failing list's result).
KOV_API int32_t gerecef____no_exp_(const void* a, const void* b);
// Lists every item of the current list.
KOV_API int32_t gereltf____no_exp_(const void* a, const void* b, const void* c);
// Lists the current item with its first label and its identifier.
KOV_API int32_t geredtf____no_exp_(const void* a, const void* b, const void* c);
// Writes the lines of one item: its identifier, its label and its values,
// `item`, `label` and `identifier` being record numbers of the stack
// (lengths of 0 mean none). Result 0.
KOV_API int32_t geecdtf____no_exp_(const void* a, const int32_t* type, const int32_t* size, const int32_t* count,
                                   const int32_t* item, const int32_t* label_len, const int32_t* label,
                                   const int32_t* id_len, const int32_t* identifier);
