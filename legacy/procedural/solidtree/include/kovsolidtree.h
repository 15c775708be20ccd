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

// ------------------------------------------------ solid generation entry
// The solid of a face (on a plane) or a volume: makes its solid node,
// generates and defines the result and checks its faces; result := the
// result's identifier. On failure result := 0, status := the interface
// message number (3001, 3002, 3448, 3452, 27, 7, 3910, 3011, 3016, 48, 36,
// 3994, 3997, 3999, 3960 or a message of an extended error) with its
// parameters in `gmacer`, nothing made is left in the model, answer 1.
KOV_API int32_t gcwsvo(const int32_t* context, const int32_t* element, const int32_t* selector,
                       const int32_t* count, int32_t* result, int32_t* status);

// ------------------------------------------------------ generation driver
// The creation callback: (node, placement of 12 reals, visualisation
// callback, result out, auxiliary word out, creation descriptor, status).
#include "kovlxsystem_stubs.h"
// Generates a node through the callback with the creation descriptor
// {101, 4, 0, 1}; result := the polyhedral solid (or surface) defined from
// the callback's result, the node itself for an operation node, 0 for a
// node already valid. Statuses as sogen2, 36 no descriptor table.
KOV_API int32_t sogenr(const int32_t* node, kov_creation_callback callback, const int32_t* option, int32_t* result,
                       int32_t* status);
// The generation of a node with the caller's descriptor and visualisation
// flag word (bit 0: prmvis, else sobr14 handed to the callback). Statuses
// 14 no solid node, 27 (no father, a result of the wrong type), 36, 202
// no data record, the data check's code, the callback's status through the
// data check, the callees'. A solid defined before a later step failed is
// erased again.
KOV_API int32_t sogen2(const int32_t* node, kov_creation_callback callback, const int32_t* option,
                       const int32_t* visual, int32_t* result, int32_t* descriptor, int32_t* status);
// valid := 1 when the node's state is 1, else 0 (no state record: state
// 3). 27 for an element that is no solid node.
KOV_API int32_t soclva(const int32_t* node, int32_t* valid, int32_t* status);
// The data check of a node in mode 1 (before the callback) or 2 (after a
// failed callback with code_in its status, 186 becoming 469): code_out :=
// the code. Status 256 for another mode, the check's. Result 0.
KOV_API int32_t somier(const int32_t* node, const int32_t* mode, const int32_t* code_in, int32_t* code_out,
                       int32_t* status);
// Reads a creation descriptor: word3, word4 := its words 3 and 4; the
// (key, value) pairs are copied into a new work table of 4-byte elements
// in `base` described by table (handle, index, capacity, count, kind 2;
// no table for a descriptor of 4 words). 186 when word 1 is not 101, 36.
KOV_API int32_t ordd01(const int32_t* descriptor, int32_t* word3, int32_t* word4, void* base, int32_t* table,
                       int32_t* status);
// flag := word 4 of the descriptor. Statuses as ordd01.
KOV_API int32_t solfrl(const int32_t* descriptor, int32_t* flag, int32_t* status);
// value := the descriptor's value for the face reference (reference kind,
// index) of a node of that kind (key: its join number + 2), 0 when there is
// none. 256 when the face reference has no join number, 186 a descriptor
// that cannot be read. Result 0.
KOV_API int32_t solfjl(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
                       const int32_t* descriptor, int32_t* value, int32_t* status);

// ------------------------------------------------- face and volume nodes
// Node of a face (kind 104 on a plane, 102 otherwise, records from a and b)
// or of a skin; in B-rep mode (flag 1) its state bytes 6-7 become 7. On
// failure the node is erased, node := 0, status := 27, 7, 36, 3997, 3999 or
// 3100 (the surface fails its version check; the element's identifier is
// integer parameter 1), answer the low bit of giufin's.
KOV_API int32_t sofcpo(const int32_t* element, const int32_t* brep, const int32_t* a, const int32_t* b, int32_t* node,
                       int32_t* status);
// Node of a volume (kind 16) from its record of kind 2; the third argument
// is not used, count goes into half 9. Failures as sofcpo, 3787 for a
// volume that fails the placement check (its identifier and name in
// `gmacer`).
KOV_API int32_t sofcvo(const int32_t* volume, const int32_t* brep, const int32_t* unused, const int32_t* count,
                       int32_t* node, int32_t* status);
// socedh in mode 6 with the value. Result 0.
KOV_API int32_t sofmmb(const int32_t* node, const int32_t* value, int32_t* status);
// Writes one field of the node's state record (modes as socldh: 0 bytes
// 0-1, 1 byte 2, 2 byte 3, 3 the two words of word 2, 4 byte 4, 5 byte 5,
// 6 bytes 6-7). 27 no two-word state record, 256 another mode.
KOV_API int32_t socedh(const int32_t* node, const int32_t* mode, const int32_t* values, int32_t* status);
// Support check of a face or of the parameter of a face, closure, volume,
// offset or projection node: status 40 for a surface that fails its
// version check in B-rep mode, 100 a node without exactly one parameter,
// 27. Code 2 or 4 also sets the state bytes 6-7 (7 in B-rep mode, else 6).
KOV_API int32_t sorcom(const int32_t* node, const int32_t* brep, const int32_t* code, int32_t* status);
// Support and placement check of the parameter of a skin, closure, volume,
// face, offset or projection node (by identifier): 496 a parameter that
// fails the placement check, 100, 27, the callees'.
KOV_API int32_t sorcop(const int32_t* node, const int32_t* brep, int32_t* status);
// The node's parameters into the caller's table of 4-byte elements in
// `base` (descriptor handle, index, capacity, count, kind; a new table when
// it has none or too little room), type-232 parameters resolved in mode 2,
// kept in modes 1 and 2 and counted in mode 1 (count232). Only a solid node
// of a kind other than 20 is listed. 36, 21, the callees'.
KOV_API int32_t sorcpf(const int32_t* node, const int32_t* mode, void* base, int32_t* table, int32_t* count232,
                       int32_t* status);
// placement := the inverse of the node's kind-34 transformation (the
// identity when it has none).
KOV_API int32_t socltp(const int32_t* node, double* placement, int32_t* status);
// Version answer of a surface (identifier) from its records of kind 2 and
// 45: 1 to 3 from its durability code, 4 to 6 from its diagnosis, else 0.
// 4812 a missing record or a mode other than 0 to 2.
KOV_API int32_t wsvers(const int32_t* surface, const int32_t* mode, int32_t* answer, int32_t* status);
KOV_API int32_t wsvers1(const double* record, double* work, const double* patches, const int32_t* mode,
                        int32_t* answer, int32_t* status);

// ---------------------------------------------- polyhedral solid definition
// A polyhedral solid (17), surface (16) or type-27 element of the n
// parameters (solid nodes of known kinds) and the prefix history of l
// 8-byte words (signed 16-bit values, the first their count m = 2n);
// permanent (defsol) or temporary (dftsol, flag bytes A and B). mode 0 or
// 1 (1: held in B-rep form; dftsol sets it to 0 for a surface). Statuses
// 27 type, 256 mode or parameters, 186 history, 36, the callees'; an
// element defined before a failure is deleted.
KOV_API int32_t defsol(const int32_t* type, const int32_t* auxiliary, int32_t* mode, const int16_t* history,
                       const int32_t* l, const int32_t* parameters, const int32_t* n, int32_t* element,
                       int32_t* status);
KOV_API int32_t dftsol(const int32_t* flag_a, const int32_t* flag_b, const int32_t* type, const int32_t* auxiliary,
                       int32_t* mode, const int16_t* history, const int32_t* l, const int32_t* parameters,
                       const int32_t* n, int32_t* element, int32_t* status);
// Solid (pso) or surface (psu) in mode 0; defpso/defpsu temporary under the
// temporary-result flag, dftpso/dftpsu always with the caller's flag bytes.
KOV_API int32_t defpso(const int32_t* auxiliary, const int16_t* history, const int32_t* l, const int32_t* parameters,
                       const int32_t* n, int32_t* element, int32_t* status);
KOV_API int32_t defpsu(const int32_t* auxiliary, const int16_t* history, const int32_t* l, const int32_t* parameters,
                       const int32_t* n, int32_t* element, int32_t* status);
KOV_API int32_t dftpso(const int32_t* flag_a, const int32_t* flag_b, const int32_t* auxiliary, const int16_t* history,
                       const int32_t* l, const int32_t* parameters, const int32_t* n, int32_t* element,
                       int32_t* status);
KOV_API int32_t dftpsu(const int32_t* flag_a, const int32_t* flag_b, const int32_t* auxiliary, const int16_t* history,
                       const int32_t* l, const int32_t* parameters, const int32_t* n, int32_t* element,
                       int32_t* status);
// The block element (254, or 253 for a surface or a type-18 element of
// subtype 2) of a polyhedral solid or surface (0: a solid); dftpel always
// temporary, defpel under the temporary-result flag. 27 for another type.
KOV_API int32_t defpel(const int32_t* solid, const int32_t* a, const int32_t* b, int32_t* block, int32_t* status);
KOV_API int32_t dftpel(const int32_t* solid, const int32_t* a, const int32_t* b, int32_t* block, int32_t* status);
// Checks the stored history of a polyhedral solid or surface against its
// parameters (operand kinds by operation); history := the stored values
// (room for their count), parameters := its parameters (room for all its
// sons). 27 no polyhedral element, 186 a history that does not reduce.
KOV_API int32_t hisver(const int32_t* element, int16_t* history, int32_t* parameters, int32_t* status);
// 186 unless every parameter is a solid node of a known kind (n >= 0).
KOV_API int32_t vrfpar(const int32_t* parameters, const int32_t* n, int32_t* status);
// Strips a generated solid of its construction: paths removed, the
// construction parameters unlinked and erased, a temporary solid defined
// anew (solid := the new one), a permanent one loses its history record.
KOV_API int32_t soisol(int32_t* solid, int32_t* status);

// ------------------------------------------------ face checks of a result
// The face checks of an exact result: the faces of each construction node
// get their visual parameters (sohafa only), the edges of every face are
// paired and classified by the topology library (code 127 becoming 124
// when the producing node asks so, sohafa only). 14, 36, 202, 666, the
// callees'.
KOV_API int32_t sohafa(const int32_t* solid, int32_t* status);
KOV_API int32_t sohaf2(const int32_t* solid, int32_t* status);
// Visual parameters of the faces of each construction node, from the
// face-origin pairs. Result 0; the status tells.
KOV_API int32_t sohafs(const int32_t* solid, void* base, int32_t* table, int32_t* status);
// Face-origin pairs (node identifier, face element identifier) of all
// faces of the solid, in a new table of 8-byte elements in `base` sorted by
// node. Result 0; 202 a face without its record, 36, the callees'.
KOV_API int32_t sorfcf(const int32_t* solid, void* base, int32_t* table, int32_t* status);

// ------------------------------------------------ error context of a failure
// The extended error of a failed generation (domain "MSP_PR_SOL_Lx_R0"):
// message := its interface message (0 when none), the element's identifier
// and name in `gmacer`. Status 27 (answer 1) when the element cannot be
// converted.
KOV_API int32_t soperr(const char* name, const int32_t* element, int32_t* message, int32_t* status,
                       int32_t name_len);
// message := the interface message of the current error's conversion item
// (0 when none). Result 0.
KOV_API int32_t soleer(const int32_t* unused, int32_t* message);
// The data item of the current error whose identifier lies in the key, of
// the type given (0: types 4, 2, 7, 3, 6, 8, 1): type, word1, word2 := its
// type, element size and count. Answer 1 with status 2 (or 3) when none.
KOV_API int32_t sofier(const char* key, int32_t* type, int32_t* word1, int32_t* word2, int32_t* status,
                       int32_t key_len);
// Diagnostic hook of the error context: records nothing. Result 0.
KOV_API int32_t bfdiag(const int32_t* number, const char* text, int32_t text_len);

namespace kov::pending {
// The exact generators of the solid nodes are not built yet: until they
// are, the exact creation callback that gcwsvo hands to the driver passes
// its calls on to the generator installed here (null removes it); without
// one it fails with 3999.
KOV_EXPORT void set_creation_stand_in(kov_creation_callback generator);
}  // namespace kov::pending
