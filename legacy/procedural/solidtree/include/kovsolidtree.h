// The solid node tree: solid nodes, their records and the messages of the
// solid generation entry. Arguments by address; result 1 on failure and 0
// on success unless a routine says otherwise; the status is cleared on
// entry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"

// ---- Node records read for limit regeneration
// Placement of a node: selector 0 its record of kind 2 (the identity when
// it has none), 1 the saved kind 202 (186 when none); placed := 0 for the
// exact identity, else 1. 186 for another selector or a record that is not
// 12 reals.
KOV_API int32_t soclts(const int32_t* node, const int32_t* selector, int32_t* placed, double* matrix,
                       int32_t* status);
// Inverse of the node's second placement (kind 34) into matrix;
// transformed := 0 when it has none or the inverse is the exact identity.
// Result 0; the status tells (186 singular or short record).
KOV_API int32_t soclmp(const int32_t* node, int32_t* transformed, double* matrix, int32_t* status);
// Limit kind, value and item count of a limit node (kind 36). 27 another
// element, 202 no data record.
KOV_API int32_t soclu0(const int32_t* node, int32_t* kind, int32_t* value, int32_t* count, int32_t* status);
// Item `item` of a limit node: primary := the identifier of its one primary
// parameter, or the handle of a new stack of the identifiers of its a
// primary parameters (a != 1; the caller frees it); the identifiers of its
// b limiting parameters into the caller's work table (descriptor: handle,
// index, capacity, count, kind; count = capacity = b); code and the item's
// 8-byte value. Statuses 27, 202, 90 (no such parameter), 256 (no such
// item), 36; on failure the table is freed.
KOV_API int32_t soclu1(const int32_t* node, const int32_t* item, int32_t* primary, void* base, int32_t* descriptor,
                       int32_t* code, double* value, int32_t* status);
// One geometric value (up to 4 reals) of a node: parameter 0 to 5,
// component 1 to 4 of the node kind's parameter table, read from record
// kind 14 or its saved copy 214. Statuses 27 bad parameter or element, 186
// refused request, missing or short record, a fill value not repeated.
KOV_API int32_t soclp2(const int32_t* node, const int32_t* record_kind, const int32_t* parameter,
                       const int32_t* component, double* value, int32_t* status);
// soclp2 on the current data record.
KOV_API int32_t soclpt(const int32_t* node, const int32_t* parameter, const int32_t* component, double* value,
                       int32_t* status);

// ---- Node labels
// Label of a node for lists and messages (72 characters, blank-padded):
// its kind's four characters, then "( name )" when it has a name record,
// else its number among the owner's sons and " ( owner's identifier )".
// length := the characters that count. The third argument is not read.
// Result 0.
KOV_API int32_t soidfc(const int32_t* owner, const int32_t* node, const int32_t* unused, int32_t* length,
                       char* label, int32_t* status, int32_t label_len);
// Label of the k-th son of a polyhedral solid: "$", its kind's characters
// up to the first blank (a transformation node: its transformation's
// label), then k. Statuses 27 wrong element or unknown kind, 186 no such
// son; a named son gets no label: length 0, status 4, result 0.
KOV_API int32_t csgaid(const int32_t* solid, const int32_t* k, char* label, int32_t* length, int32_t* status,
                       int32_t label_len);
// Label (4 characters) of the transformation of a transformation node (kind
// 44), given by its identifier or by a point path to it: one explicit
// matrix its subtype's label, one son "MIRR", several "TRAN". The elements
// that the list makes are erased before it returns. Statuses 27, 344.
KOV_API int32_t soidtr(const int32_t* identifier, char* label, int32_t* status, int32_t label_len);
// The transformation list of a transformation node: n, new stacks (4-byte
// elements, the caller's to free) of the item codes, of the identifiers of
// the transformations (a son, or a new element of type 9 for an explicit
// matrix, which the caller erases) and of the item flags, and the integers
// of halves 3 and 2 of word 4. Statuses 27 malformed list, 36; on failure
// nothing is left behind.
KOV_API int32_t solptr(const int32_t* node_id, int32_t* n, int32_t* codes, int32_t* elements, int32_t* flags,
                       int32_t* third, int32_t* second, int32_t* status);

// ---- Sons of a polyhedral solid or surface (types 16, 17), directly or
// through a reference element (244, 245). The status is not cleared on
// entry. Statuses 1 wrong type or missing reference placement, 3 missing
// son placement, 4 son number out of range or a failed walk.
// k-th son and its placement (composed after the reference's own).
KOV_API int32_t csgcan(const int32_t* solid, const int32_t* k, int32_t* son, double* placement, int32_t* status);
// k-th son (k = 0: nothing is done).
KOV_API int32_t csgca1(const int32_t* solid, const int32_t* k, int32_t* son, int32_t* status);
// The son after link `previous` (0 first) of the referenced solid, its link
// and whether its link code is 6 (a logical byte). Result 2 after the last.
KOV_API int32_t csgcsu(const int32_t* solid, const int32_t* previous, int32_t* next, int32_t* son, int8_t* code6,
                       int32_t* status);
// k-th son reached by walking (k < 1 the first) with its link code and
// placement.
KOV_API int32_t csgcap(const int32_t* solid, const int32_t* k, int32_t* son, int32_t* code, double* placement,
                       int32_t* status);
// Saves one record once under its saved kind (200 + kind): selector 1 the
// solid's placement, 2 its history; for its k-th son 3 the placement, 4 the
// data record, 5 the box record. Statuses 27 wrong element or selector, 186
// missing son or source record.
KOV_API int32_t csgsav(const int32_t* solid, const int32_t* k, const int32_t* selector, int32_t* status);
// Position among the solid's sons (given, or 0: the one on the path) of
// the solid node a point path of two entries names: entries := 2, the
// polyhedral solid and the node. Statuses 61, 62 bad path, 302 and 27 a
// given solid without history, 186 a SORT node or a last son not linked
// with code 6.
KOV_API int32_t csgprt(const int32_t* solid, const int32_t* path, int32_t* entries, int32_t* polyhedral_solid,
                       int32_t* node, int32_t* position, int32_t* status);

// ---- Box record of a solid node (selector 0 kind 3, 1 the saved kind 203)
// h1 to h4 of word 1 and the box words in a new table of 8-byte words in
// `dynar` (descriptor: handle, index, capacity = count = length - 1, count,
// kind 3; no table for a one-word record). Statuses 186 selector, 202 no
// record, 36.
KOV_API int32_t socrbe(const int32_t* node, const int32_t* selector, int32_t* h1, int32_t* h2, int32_t* h3,
                       int32_t* h4, int32_t* descriptor, int32_t* status);
// Rewrites the record from h1 to h4 and, when h2 is not 0, the table's
// words. Statuses 186 selector, 107 no numbering word, 36, or the model
// database's.
KOV_API int32_t socmbe(const int32_t* node, const int32_t* selector, const int32_t* h1, const int32_t* h2,
                       const int32_t* h3, const int32_t* h4, const int32_t* descriptor, int32_t* status);
// After a generation: recomputes the node's box from the result's faces
// when its box state asks for it (boundary form), else marks it computed
// without a box. Nothing for temporary nodes and the kinds without a box
// of their own.
KOV_API int32_t socebe(const int32_t* node, const int32_t* result, int32_t* status);

// ---- Node data check
// code := the code of the first check of the node's kind that its data
// record fails (286 to 339), unchanged when it passes; sets the visual
// bits 0 and 6 of word 1 when none of bits 0, 6, 7 is set. SORT nodes are
// not looked at. Result 0; status 202 when there is no data record (or one
// too short for its kind).
KOV_API int32_t soldat(const int32_t* node, int32_t* code, int32_t* status);
// Logical: the three vectors are nearly coplanar (tolerances 4 and 5).
KOV_API int32_t coplln(const double* a, const double* b, const double* c);

// ---- Construction history of a polyhedral solid (type 17) or surface (16)
// Stored in record kind 11 (saved copy 211): halfword 1 the length L, then
// 16-bit tokens in prefix order (bit 15 an operation and its code, else a
// leaf: the number of one of the solid's sons). Node table: per operation
// three integers (code, left, right); a negative operand names node
// -operand; nodes innermost first, the root last; a single leaf decodes to
// the pseudo node {0, leaf, 0}.
// Decodes record kind 11 (dcdhsb: 211) into the table of the descriptor
// (element index, handle, capacity) of 4-byte elements in `dynar`, grown
// when short; leaves are offset by the leaf offset and node references by
// the node offset, both advanced after. Result 0; status 302 (dcdhsb: 27)
// no record, 36 no table, 27 a malformed token string.
KOV_API int32_t dcdhs1(const int32_t* element, int32_t* leaf_offset, int32_t* node_offset, int32_t* descriptor,
                       int32_t* status);
KOV_API int32_t dcdhsb(const int32_t* element, int32_t* leaf_offset, int32_t* node_offset, int32_t* descriptor,
                       int32_t* status);
// Encodes the subtree of the root into a token record (at most 2 root + 2
// halfwords). Result 0.
KOV_API int32_t dcdhs2(const int32_t* table, const int32_t* root, void* record);
// Node count of the solid's history (1 at least). Statuses 1 not a
// polyhedral solid, 2 no history record.
KOV_API int32_t csgllh(const int32_t* solid, int32_t* count, int32_t* status);
// Decodes the solid's history into the caller's table (count nodes).
// Statuses 1, 2, 3 decoding failed, 4 no decoding table.
KOV_API int32_t csglhi(const int32_t* solid, int32_t* table, int32_t* status);
// Node table and, 3 n integers further, the table without replacement
// steps (root := its node count) in a new table of the caller's base array
// (descriptor: handle, index, capacity = count = n, count, kind 2), kept in
// the solid's cache block 310 after the first read. Result 0; the status
// tells.
KOV_API int32_t csglhs(const int32_t* solid, void* base, int32_t* descriptor, int32_t* root, int32_t* status);
// Copy of the table without its replacement steps (code 7: each reference
// to one takes its right operand), compacted; root := the new node count.
// 186 when a replacement step is not referenced.
KOV_API int32_t csgtri(const int32_t* table, const int32_t* count, int32_t* work, int32_t* root, int32_t* status);
// Compaction of the nodes whose two operands are 0; count := the nodes
// kept.
KOV_API int32_t csgtas(int32_t* table, int32_t* count, int32_t* status);
// Clears the operands of the nodes 1 to root that the root does not reach.
KOV_API int32_t csgraz(int32_t* table, const int32_t* root, int32_t* status);
// The leaves under the start operand, left to right (at most count + 1).
// 186 for an operand 0, a node beyond the count, or a table that would
// give more leaves.
KOV_API int32_t csgbrn(const int32_t* table, const int32_t* count, const int32_t* start, int32_t* leaves,
                       int32_t* number, int32_t* status);
// Token record of the sub-history of the start operand in a new table of
// 2-byte elements (descriptor: handle, index - 1, capacity, count, kind 1;
// the record at element index).
KOV_API int32_t csgb11(const int32_t* table, const int32_t* count, const int32_t* start, void* base,
                       int32_t* descriptor, int32_t* status);
// First and last token (from 1, after the length halfword) of that
// sub-history inside a stored history record, matched token by token. 186
// when it is not there.
KOV_API int32_t csgb10(const int32_t* table, const int32_t* count, const void* record, const int32_t* start,
                       int32_t* first, int32_t* last, int32_t* status);
// The leaf tokens of record kind 11 in record order into the table of the
// descriptor (handle, index, capacity, count, kind), grown when short.
// Result 0; status 186 no record, 36 no table.
KOV_API int32_t solidh(const int32_t* element, void* base, int32_t* descriptor, int32_t* status);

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
// temporary, defpel under the temporary-result flag. Another type answers
// 1 at once with the status left 0.
KOV_API int32_t defpel(const int32_t* solid, const int32_t* a, const int32_t* b, int32_t* block, int32_t* status);
KOV_API int32_t dftpel(const int32_t* solid, const int32_t* a, const int32_t* b, int32_t* block, int32_t* status);
// Checks the stored history of a polyhedral solid or surface against its
// parameters (operand kinds by operation); history := the stored values
// (room for their count), parameters := its parameters (room for all its
// sons). 27 no polyhedral element, 186 a history that does not reduce
// (history then holds it reduced as far as the refused operation).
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

// ---- Mathematical blocks of polyhedral elements
// The n-th block (n <= 1: the first) of a polyhedral solid or surface (16,
// 17), of a type-18 element's chain 122, or of a reference (244, 245) to
// one: address (as adres1 gives it) and length in words. The result is an
// exit selector: 1 found, 0 not (status 1 not polyhedral, 2 an element of
// another kind met, 3 too few blocks, 4 a block without record 2, 5 the
// moved copy failed, 6/7 a reference without record 2/14, 8 a reference to
// another kind; status 0 with result 0: a type-18 element without blocks).
// A reference to a solid or surface hands out the block moved by its
// placement into its record 14 (recoloured when its visual word asks for
// its own colour); a reference to a type-24 element, or to a type-18
// element without block chain, the blocks stored in its record 14.
KOV_API int32_t adrpel(const int32_t* element, const int32_t* n, int32_t* address, int32_t* length,
                       int32_t* status);
// adrpel with the type of the block element (253, 254).
KOV_API int32_t adrpe1(const int32_t* element, const int32_t* n, int32_t* block_type, int32_t* address,
                       int32_t* length, int32_t* status);
// The block element after `previous` (0 or the element: the first): 1 with
// next (and for a reference placed := 1 and its 12-real placement); 2 for
// type 24 or a reference holding its blocks; 3 no further block element.
KOV_API int32_t adrpe2(const int32_t* element, const int32_t* previous, int32_t* next, int32_t* placed,
                       double* matrix, int32_t* visual, int32_t* status);
// Last word of the bar table: IBAR of the record plus (3 nb + 3) / 4 - 1.
KOV_API int32_t ilnsol(const double* block, const double* record);
// Sub-volume n and its face m of a block: their 1-based words. 89 (traced
// with the step alone) when out of range.
KOV_API int32_t pladfa(const double* block, const int32_t* n, const int32_t* m, int32_t* face, int32_t* subvolume,
                       int32_t* status);
// Block totals: lrall0 the largest value of any one block, the others the
// sums; words start at B + 2 (C / 2) + 4 from adrpso/adrpsu. 186 for an
// element without blocks or a block not found.
KOV_API int32_t lrall0(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
                       int32_t* subvolumes, int32_t* status);
KOV_API int32_t lrall1(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
                       int32_t* subvolumes, int32_t* status);
KOV_API int32_t lrall2(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
                       int32_t* subvolumes, int32_t* blocks, int32_t* status);
KOV_API int32_t lrall3(const int32_t* element, int32_t* words, int32_t* vertices, int32_t* bars, int32_t* faces,
                       int32_t* subvolumes, int32_t* blocks, int32_t* domains, int32_t* status);
// A block moved by the matrix from source to destination (which may be the
// source; each side is one block, its three views are not read apart):
// vertices, box, unit normals; under a negative determinant every domain
// reversed. Result 0; status: fmat1's (singular), 250 (xyzvol), 1 a domain
// past its face.
KOV_API int32_t trapol(double* reals, int32_t* words, int16_t* halves, const double* matrix, double* out,
                       int32_t* out_words, int16_t* out_halves, int32_t* status);
// The bar order of each domain of one face reversed in place; status 1 for
// a domain past the face's end. Result 0.
KOV_API int32_t invbar(int16_t* face, int32_t* status);
// The block (record 2) of an element moved in place by trapol. With the
// check flag true, an identity leaves it and a refused matrix gives 263; an
// element with sons is only reported (message 799). Statuses 186, 36, 263.
KOV_API int32_t sotrfr(const int32_t* element, const double* matrix, const int32_t* classify, int32_t* count,
                       int32_t* position, int32_t* status);

// ---- Frontier elements (type 253: 50 point set, 51 curve set, 52 face set)
// Box of a point, curve or face set or of a type-254 element as six 8-byte
// reals (x min, x max, y min, y max, z min, z max). 27 another element,
// 202 no record 2; 1 on failure.
KOV_API int32_t blecfr(const int32_t* element, double* box, int32_t* status);
// A point set of n points (element numbers): its box widened by the length
// tolerance. Result 0; status 27 (n < 1), 202 (a point without record), 36,
// 89 (the definition failed; nothing is left).
KOV_API int32_t crefr0(const int32_t* count, const int32_t* points, int32_t* result, int32_t* status);
// A curve set defined from its finished record. Result 0; the status tells.
KOV_API int32_t deffr1(const int32_t* count, const int32_t* sons, const int32_t* words, const int32_t* length,
                       const double* record, int32_t* result, int32_t* status);
// Number of points, and the points as identifiers, of a point set (given
// by identifier). Result 0; the status tells.
KOV_API int32_t fr0cpt(const int32_t* identifier, int32_t* count, int32_t* status);
KOV_API int32_t fr0gpt(const int32_t* identifier, int32_t* count, int32_t* points, int32_t* status);
// Members a frontier element stands for (a face set of one plane: 1).
// Result 0; 27 when not of type 253.
KOV_API int32_t sonkit(const int32_t* element, int32_t* count, int32_t* status);
// Check switches: answer 1 when the word is above 0; the toggles then
// negate it (vpdswi only reads). fr2cxt: old := the face-set context word,
// replaced by a new value of 0 or more.
KOV_API int32_t vadswi(int32_t* answer);
KOV_API int32_t vacswi(int32_t* answer);
KOV_API int32_t vorswi(int32_t* answer);
KOV_API int32_t vcxswi(int32_t* answer);
KOV_API int32_t vctare(int32_t* answer);
KOV_API int32_t vpdswi(int32_t* answer);
KOV_API int32_t fr2cxt(const int32_t* value, int32_t* old);

// ---- Element boxes
// Box of one internal element by its type (x min, x max, y min, y max,
// z min, z max as 8-byte reals); the face number goes to solen2. 27 for a
// type without provider; 1 on failure.
KOV_API int32_t tpgbox(const int32_t* element, const int32_t* face, double* box, int32_t* status);
// Interface routine: the box corners of one element. Messages 27 (a type
// outside the table, with the element and its types as parameters), 3997
// (a provider failed, its status in the error word), 1886 (an item set
// without members), 7 (error word 200 or 201).
KOV_API int32_t gcwbox(const int32_t* context, const int32_t* element_id, const int32_t* face, double* low,
                       double* high, int32_t* status);
// Interface routine: the overall box of an element, a group (type 28,
// walked through its placements) or a scaled instance (29), in the current
// axis system. 1997 a missing placement, 3999 a group of no counted member
// (error word 262); on failure the empty box.
KOV_API int32_t girenc(const int32_t* context, const int32_t* element_id, double* low, double* high,
                       int32_t* status);

// ---- Volume elements and the switched record reader
// A volume element of n groups of faces (element numbers, group after
// group) with one sense a face (1 forward): its record 2 made here and
// completed by the topology library. Result 0; status 89 (n < 1), 36, or
// the library's. crevel2 passes x on to the definition (crevel: 0).
KOV_API int32_t crevel(const int32_t* v, const char* flag, const int32_t* n, const int32_t* sizes,
                       const int32_t* faces, const int32_t* senses, int32_t* result, int32_t* status,
                       int32_t flag_len);
KOV_API int32_t crevel2(const int32_t* x, const int32_t* v, const char* flag, const int32_t* n,
                        const int32_t* sizes, const int32_t* faces, const int32_t* senses, int32_t* result,
                        int32_t* status, int32_t flag_len);
// The entry of that name in record 14383 + k of an element, honoured only
// while the switch "KOV_SDM_MDL_FR7" is on: status 0 found (position the
// address of its data, a and b its two values), 1 switch off or no record,
// 2 (result 1) no such entry.
KOV_API int32_t ckmread(const char* name, const int32_t* name_length, const int32_t* k, const int32_t* id,
                        int32_t* address, int32_t* length, int32_t* position, int32_t* a, int32_t* b,
                        int32_t* status, int32_t name_len);
// answer := whether a solid node (by identifier) carries the switched
// record 14384. 27 for another element.
KOV_API int32_t solext(const int32_t* node_id, int32_t* answer, int32_t* status);

// ---- Edge helpers of the mesh builders
// The bar list (bar number, chain number; count entries) ordered into
// chains: chain numbers 1, 2, ..., negative for a bar the chain passes
// from its second vertex to its first. 3999 for a count below 1.
KOV_API int32_t sorbo2(const int16_t* bars, const int32_t* count, int32_t* list, int32_t* status);

// ---- Curve sets
// A curve set of n chains of m wires (identifiers, chain after chain, each
// in running order): senses given and verified (option bit 0) or computed;
// vertex numbers and closure of each chain, its box; result its
// identifier. Result 0; status 27 counts, sizes or a repeated curve, 14, 202,
// 15 a gap between given senses, 169 / 180 a position gap / tangent break
// while its check switch is 1, 36, or a callee's.
KOV_API int32_t ytcfr1(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves,
                       const int32_t* option, const int32_t* senses, int32_t* result, int32_t* status);
// ytcfr1 behind the checks of the input (senses computed into the caller's
// list when option bit 0 is clear).
KOV_API int32_t crefr1(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves,
                       const int32_t* option, int32_t* senses, int32_t* result, int32_t* status);

// ---- Validation of volumes
// Junction gaps of the contours of a face (by identifier), counted in five
// classes: up to t2, 3 t2, 10 t2, t1, above (t1 the length and t2 the
// position tolerance). 1 on failure (14, 36, 202, or a callee's).
KOV_API int32_t yttrouf(const int32_t* face_id, int32_t* classes, int32_t* status);
// Defective edges and curves of a face (pairs identifier, code, in tables
// of the base array the caller frees). Result 0; the status tells.
KOV_API int32_t ytvare(const int32_t* face_id, void* base, int32_t* edge_table, int32_t* curve_table,
                       int32_t* edge_count, int32_t* curve_count, int32_t* status);
// Stored face senses of a skin against its computed orientation: answer 0
// agree (all equal or all opposite), 2 disagree, 1 no orientation, -1 not
// examined. Mode 2: the skin by identifier. 1 on failure.
KOV_API int32_t vorski(const int32_t* mode, const int32_t* element, int32_t* answer, int32_t* status);
// Validity of a volume-like element (17, 7, 13, 254): defect code (0 none,
// 1 geometric or topological, 2 orientation, 3 both), junction and edge gap
// classes. 1 on failure (27 for another element).
KOV_API int32_t valvom(const int32_t* element_id, const void* unread, int32_t* junctions, int32_t* edge_gaps,
                       int32_t* defect, int32_t* status);

// Whether the chains of a curve set (by identifier) meet one another:
// answer -1 no intersection (a single chain included), 0 an intersection.
// The curves made for the test are erased again. A failed step sets the
// status (the callee's, else 27) and is traced by its number. Result 0.
KOV_API int32_t fr1vto(const int32_t* id, const int32_t* checks, int32_t* answer, int32_t* status);

// ---- Continuity analysis of chains of curves
// Arc by arc analysis of n chains of geometric curves (identifiers of
// lines, polynomial curves or conics, chain after chain, with their senses):
// counts := position gaps and tangent breaks between consecutive arcs of a
// curve, and straight-arc marks. Mode 1 also writes defect records (curve
// number within the set, arc, kind bits 1 gap, 2 break, 4 straight) chain
// after chain and each chain's record count; records must hold three words
// per arc of the curves plus three per curve. 1 on failure (27, 36, 14).
KOV_API int32_t fr1vco(const int32_t* n, const int32_t* sizes, const int32_t* curves, const int32_t* senses,
                       const int32_t* mode, int32_t* counts, int32_t* record_counts, int32_t* records,
                       int32_t* status);
// One chain: evaluable copies (reversed where the sense is -1), closure,
// the analysis and, in mode 1, the records in the stored curves' numbering.
// Tolerance block: position, angle, position. 1 on failure.
KOV_API int32_t ytcoca1(const int32_t* curves, const int32_t* size, const int32_t* senses, const int32_t* mode,
                        const double* tolerance, int32_t* counts, int32_t* records, int32_t* written,
                        int32_t* status);
// The arcs of the chain's evaluable curves (two words each). Result 0.
KOV_API int32_t y8anac(const int32_t* objects, const int32_t* size, const double* tolerance, const int32_t* closed,
                       const int32_t* mode, int32_t* records, int32_t* written, int32_t* counts, int32_t* status);
// Straight-arc mark of one arc: its end tangents (six reals), the
// neighbour context (the previous curve's end point and derivative, the
// next curve's start), flags (previous context given, next context given,
// the chain's only curve). Result 0.
KOV_API int32_t y8droi(const int32_t* object, const int32_t* arc, const double* tangents, const double* context,
                       const int32_t* flags, const double* tolerance, const int32_t* closed, int32_t* mark,
                       int32_t* status);
// Marks of a curve run backwards (read from the last) renumbered on its A
// arcs: gap and break bits at A - j, the straight bit at A - j + 1, marks
// at one position merged. Result 0.
KOV_API int32_t ytrepi(const int32_t* count, const int32_t* marks, const int32_t* arcs, int32_t* written,
                       int32_t* records);

// Faces of a face set (or of a volume, skin, block element, face or
// surface; by identifier) whose support is not continuous within the
// tolerance its continuity class selects: count := those the topology
// library splits into more than one piece; scope 0 stops after the first
// face not on a plane. The caller's descriptor is made ready for 8-byte
// elements and keeps the last pieces. Result 0; status 27 another element
// (identifier, type, subtype to gmacer), 4 a failing lookup, 14.
KOV_API int32_t fr2vco(const int32_t* scope, const int32_t* id, int32_t* count, const void* unread,
                       int32_t* descriptor, int32_t* status);

// ---- Face-operation recording hook
// A face operation (codes 1 to 14; item block: (0, 0) none, (4, count)
// and the items, or one item (kind, value), kinds 1 to 3) recorded while
// the operation context record carries "PEDOUBLE", else handed to sofofo.
// 1 on failure (256 a bad code or no face, 27 a bad item).
KOV_API int32_t sofoto(const int32_t* code, int32_t* items, const int32_t* n, const int32_t* faces,
                       const int32_t* element, int32_t* status);
// The recording itself. Result 0; the status tells.
KOV_API int32_t sofofoc(const int32_t* code, int32_t* items, const int32_t* n, const int32_t* faces,
                        const int32_t* element, int32_t* status);
// The empty step: status 0.
KOV_API int32_t sofofo(const int32_t* code, const int32_t* value, const int32_t* n, const int32_t* faces,
                       const int32_t* element, int32_t* status);
// The first element of type 254, subtype 2 after `start` on the element's
// chain 122: result, not_found := 0; else not_found := 1.
KOV_API int32_t sofrbi(const int32_t* element, const int32_t* start, int32_t* result, int32_t* not_found,
                       int32_t* status);

// ---- Erasure with sons, point-path names, the reference lookup
// Erases an element and, unlinked one by one, its sons that nothing else
// uses (skins, faces and volumes through their identifiers). Result 0;
// status 27 when an erasure fails.
KOV_API int32_t soeffc(const int32_t* element, int32_t* status);
// A point path of kind -249 or -6 without a name gets one whose characters
// 2 to 4 are the prefix; a named path is left. 27 / 64; 1 on failure.
KOV_API int32_t sopaid(const int32_t* path_id, const char* prefix, int32_t* status, int32_t prefix_len);
// The element an import node refers to, and its update: the lookup service
// is absent here, so the element is 0 and nothing is recorded.
KOV_API int32_t sol245(const int32_t* node, int32_t* element, int32_t* mode, int32_t* pair, int32_t* date,
                       int32_t* status);
KOV_API int32_t som245(const int32_t* node, const int32_t* element, const int32_t* mode, const int32_t* pair,
                       const int32_t* date, int32_t* status);

// ---- Import nodes and per-kind node helpers
// Evaluates an import node (by identifier) into the result element (by
// identifier): 27 for unknown identifiers or a node without its switched
// record, 517 when the reference lookup gives no solid (always, with the
// lookup service of this system). Result 0; the status tells.
KOV_API int32_t soevim(const int32_t* node_id, const int32_t* unused, const int32_t* result_id, int32_t* status);
// Son counts of an import node and of a transformation node (at least 1)
// from the node's count record. Result 0; the status tells.
KOV_API int32_t sonsim(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonstr(const int32_t* node, int32_t* count, int32_t* status);
// Completes the five-word data record of an offset node after its
// generation into `result`: word 3 gets halves 3 and 4 := 2 and the
// result's face count less two per profile face. 202 for a missing or misshapen record, 90 when the node's
// switched record is absent; 1 on failure.
KOV_API int32_t somdof(const int32_t* node, const int32_t* result, int32_t* status);

// Renews (new version, flags cleared, dependent records dropped) the
// point paths of a solid: with a count of 0 every one, otherwise those of
// kind -6 and -249 and those through one of the listed elements. Result 0;
// the status tells (27, 36, 344).
KOV_API int32_t sopauw(const int32_t* solid, const int32_t* list, const int32_t* count, int32_t* status);

// How the junction of two edges (by identifier, each run in its sense: -1
// from its second end to its first) on one surface lies against the
// collapsed sides of the patch it is in: 0 not on one surface or patch, 1
// the patch has a collapsed side the junction is not on, 2 the two points
// lie on it apart, 4 they coincide on it. 202 for missing arc or patch
// records; 1 on failure.
KOV_API int32_t anlare(const int32_t* id1, const int32_t* sense1, const int32_t* id2, const int32_t* sense2,
                       int32_t* relation, int32_t* status);

// Rewrites the parameters of a sweep node (element number) whose centre
// list holds a composite curve: its profile slots, its spine list, the
// pieces of the decoded centre list (new elements) and its profile, and
// the centre curve count of its data record. Nothing changes without a
// composite centre curve. 1 on failure, with the status of the routine
// that failed (202 no data record, 36 a refused table).
KOV_API int32_t soswec(const int32_t* node, int32_t* status);

// ---- Joining of edge curves
// A list of curves in a work table of the caller's base array (descriptor:
// handle, element index, capacity, count, kind), simplified in place:
// chains of arcs of one circle and of collinear segments become one curve
// each, any other chain of several curves one curve of the geometry
// library. soear2 carries a companion list of one value per curve along.
// The curves are worked on as copies. Result 0; the status tells. The
// caller's tables stay the caller's, also on failure.
KOV_API int32_t soear1(const int32_t* unused, void* base, int32_t* descriptor, int32_t* status);
KOV_API int32_t soear2(const int32_t* unused, void* base, int32_t* descriptor, void* companion_base,
                       int32_t* companion_descriptor, int32_t* status);
// The chaining and joining of soear1/soear2 on the listed curves
// themselves: mode 1 joins chains by rewriting their first curve, mode 2
// takes the list as one chain in its order. 1 on failure.
KOV_API int32_t soecon(const int32_t* mode, void* base, int32_t* descriptor, int32_t* status);
KOV_API int32_t soecos(const int32_t* mode, void* base, int32_t* descriptor, void* companion_base,
                       int32_t* companion_descriptor, int32_t* status);
// Joins count arcs of one circle (soecoc) or collinear segments (soecol)
// that follow one another: mode 1 rewrites the first curve and erases the
// others, mode 2 defines a new curve. found := 1 when joined, 0 when the
// list is not of that kind (no failure). soecoc: 15 for arcs that do not
// meet, 21 an arc without its circle; soecol: 256 a segment without its
// line. 1 on failure.
KOV_API int32_t soecoc(const int32_t* mode, const int32_t* count, const int32_t* curves, int32_t* found,
                       int32_t* made, int32_t* status);
KOV_API int32_t soecol(const int32_t* mode, const int32_t* count, const int32_t* curves, int32_t* found,
                       int32_t* made, int32_t* status);

// ---- Members of frontier elements
// The chains of a curve set (by identifier): its box; in one work table of
// the caller's base array (handle out, the caller's to free) the n chain
// sizes, the m curve identifiers and their m senses, the positions given as
// the element index minus 1 of each block. Result 0; the status tells.
KOV_API int32_t expfr1(const int32_t* id, double* box, void* base, int32_t* n, int32_t* position, int32_t* m,
                       int32_t* ids_position, int32_t* senses_position, int32_t* handle, int32_t* status);
// The face groups of a face set, volume (7), skin (13) or block element
// (254): group sizes, faces and senses (+1 / -1) in three tables grown with
// sorall (index words = element index - 1). 88 element 0, 27 another kind.
KOV_API int32_t expfr2(const int32_t* element, int32_t* groups, void* sizes_base, int32_t* sizes_d,
                       void* faces_base, int32_t* faces_d, void* senses_base, int32_t* senses_d, int32_t* status);
// The faces of a skin and their senses (1 when the face's real has its
// sign bit clear, else 0). 1 on failure.
KOV_API int32_t skiori(const int32_t* skin, int32_t* count, int32_t* faces, int32_t* senses, int32_t* status);
// Expands a frontier element (mode 1: given and answered by identifiers,
// else element numbers) into model elements in the caller's table (reset,
// grown with sorall, count in word 4 and in `count`): option digit 1 (u) 1
// one frontier element per point, chain or group; digit 2 (t) 1 a curve set
// copied with the elements linked to its curves (u must be 0); digits 3-5
// (g) for a face set of one plane: 0 a new plane, 1 a skin of one planar
// face (other values 27). Status 3 when u is 1 and the host's mode bit is
// false; 27, 14, 36, 202, 100 or a callee's. A failure erases every
// element the expansion made. Result 0.
KOV_API int32_t expfrn(const int32_t* mode, const int32_t* option, const int32_t* frontier, int32_t* count,
                       void* base, int32_t* descriptor, int32_t* status);
// Moves the skin of the one face set (253/52) an item set (35) holds:
// mode 1 reads the items with anlcle (the value passed on), another mode
// with lecitm; result := the skin of a copy of the face set, moved by the
// matrix (the skin itself for a matrix that moves nothing). 19 no face set,
// 256 several items or face sets or a failed expansion, 406 not exactly one
// skin, or a callee's; status + 10000 x step traced as "TRAITM;". 1 on
// failure.
KOV_API int32_t traitm(const int32_t* set, const int32_t* mode, const double* value, const double* matrix,
                       int32_t* result, int32_t* status);
// A copy of a polyhedral solid or surface, or of a frontier or block
// element, under the identity matrix (so not moved): sotdpx's copy and
// status. 1 when the status is not 0.
KOV_API int32_t soldpx(const int32_t* element, const int32_t* mode, const int32_t* move, int32_t* result,
                       int32_t* status);
// Continuity class of a face set (identifiers 0 and -1: 0, -2: 3).
KOV_API int32_t fr2ver(const int32_t* id, int32_t* continuity, int32_t* status);
// Coordinates of a point in the current axis system. 1 on failure.
KOV_API int32_t volupt(const int32_t* point, double* xyz, double* again, int32_t* status);

// ---- Face sets
// A face set of n groups of faces (element numbers) with their senses,
// decomposed by the topology library and, while the edge check switch is
// 1, its edges checked and repaired; the definition is an absent service,
// so the result is left as it was. Result 0; the status tells.
KOV_API int32_t crefr2(const int32_t* mode, const int32_t* n, const int32_t* sizes, const int32_t* faces,
                       const int32_t* senses, int32_t* result, int32_t* status);
// The position gaps and tangent breaks of the polynomial edge curves of
// the faces (identifiers); mode 1 also repairs them and records every face
// the library replaced. 1 on failure.
KOV_API int32_t fr2darb(const int32_t* mode, const int32_t* count, int32_t* faces, int32_t* defects,
                        int32_t* status);

// ---- Moves of exact elements
// Moves an element (sotrf2: a list) held in exact form through the topology
// library, keeping a copy of each first; with the check flag a refused
// matrix gives 263 and, when the matrix changes scale, the face senses are
// reviewed and the kept parameters put back when some came out wrong (15).
// sotrf2 refuses the check flag with 256 after the move. sotrxs runs
// sotrfx inside the library's form mode. 1 on failure.
KOV_API int32_t sotrfx(const int32_t* element, const double* matrix, const int32_t* check, const int32_t* choice,
                       int32_t* output1, int32_t* output2, int32_t* status);
KOV_API int32_t sotrf2(const int32_t* count, const int32_t* elements, const double* matrix, const int32_t* check,
                       const int32_t* choice, int32_t* output1, int32_t* output2, int32_t* status);
KOV_API int32_t sotrxs(const int32_t* element, const double* matrix, const int32_t* check, int32_t* output1,
                       int32_t* output2, int32_t* status);
// ---- Readers of a node's data record (kind 14)
// Profile facts of a prism, pyramid, pipe, revolution or sweep: total :=
// the sum of the contour counts (a sweep) or the son count, plane := the
// plane's 4 reals (kinds with a plane), has := contours present, contours
// := their count (cleared on entry). 27 another kind, 186 no or a short
// record. The status is not cleared on entry.
KOV_API int32_t soclp1(const int32_t* node, int32_t* total, double* plane, int8_t* has, int32_t* contours,
                       int32_t* status);
// The per-contour counts as 32-bit integers (as soclp1).
KOV_API int32_t soclto(const int32_t* node, int32_t* counts, int32_t* status);
// count := the group count (half 2 of word 3). 202 no record.
KOV_API int32_t socle1(const int32_t* node, int32_t* count, int32_t* status);
// The `expected` items of real and sons: first_half := half 1 of word 3,
// reals(i) := item i's real, stacks(i) := a new stack of the identifiers of
// its sons (the caller's). 202 no record, 27 a count or an item that does
// not fit, 469 an item without sons, 36, 344; on failure no stack is left.
KOV_API int32_t soclep(const int32_t* node, const int32_t* expected, int32_t* first_half, double* reals,
                       int32_t* stacks, int32_t* status);
// The first two sons of a sweep node; reals and integers stay 0. Result 0;
// status 27 another node, 186 no record.
KOV_API int32_t soclpl(const int32_t* node, int32_t* first, int32_t* second, double* reals, int32_t* integers,
                       int32_t* status);
// The k-th son linked with code 0 or 8. 186 when there is none.
KOV_API int32_t soclpa(const int32_t* node, const int32_t* k, int32_t* son, int32_t* status);
// The transformation items of a transformation node: sons := the items
// that name a son (codes 1, 2), last_code := the last item's code, integer
// := 0. 27 no record or a malformed list.
KOV_API int32_t socltr(const int32_t* node, int32_t* sons, int32_t* integer, int32_t* last_code, int32_t* status);

// ---- Records of draft, shell and chamfer nodes
// Group `group` of a draft node (kind 28): sense, direction, the reference
// son's identifier (sense +1 or -1, else 0), its sub-group count and its
// faces' identifiers in a new table of 4-byte elements in `base`
// (descriptor: handle, index, capacity = count = faces, kind 2; no table
// without faces). 27 another node, a malformed list or a refused table, 202
// no record, 256 no such group, 469 a son past the node's sons; the table
// is freed on failure.
KOV_API int32_t socld2(const int32_t* node, const int32_t* group, int32_t* sense, double* direction,
                       int32_t* reference, void* base, int32_t* descriptor, int32_t* subgroups, int32_t* status);
// Sub-group `subgroup` of a draft group: its code, real and faces (as
// socld2; 67 no such sub-group).
KOV_API int32_t socld3(const int32_t* node, const int32_t* group, const int32_t* subgroup, int32_t* code,
                       double* real, void* base, int32_t* descriptor, int32_t* status);
// The shell record: x, the two reals, y, a new stack of the faces'
// identifiers, a stack of the 32-byte group items (a, b, the two reals
// truncated, the son count) and a stack of the groups' sons' identifiers
// (handles 0 when empty; the caller's, also after a failure). 27 no or a
// malformed record, 36.
KOV_API int32_t soclsh(const int32_t* node, int32_t* x, double* first, double* second, int32_t* y, int32_t* faces,
                       int32_t* items, int32_t* item_sons, int32_t* status);
// The `expected` edge items of a chamfer record as records of seven
// integers (group, 1, c3, a new stack of the two reals, the edge's
// identifier, the group kind on a group's first item, c7). 27 for any
// failure, with no stack left.
KOV_API int32_t soclcha(const int32_t* node, const int32_t* expected, int32_t* records, int32_t* status);

// ---- Small node helpers
// Replaces the parameters of an element (identifier) by the sons
// (identifiers), linked with code 0 under a solid node, else 6. 27 an
// unknown element or son (nothing changed), the model database's.
KOV_API int32_t socpar(const int32_t* id, const int32_t* sons, const int32_t* count, int32_t* status);
// Logical: the value is one of the stack's 4-byte elements.
KOV_API int32_t mempil(const int32_t* value, const int32_t* stack);
// flag := 1 when the element has a record of kind 195, else 0. Result 0.
KOV_API int32_t sox7(const int32_t* element, int32_t* flag, int32_t* status);
// result := 1, 0 or -1 as the first date-time is later, equal or earlier:
// mode 1 by days, 2 by seconds (their first 32-bit integers), 3 as reals;
// another mode 0. Result 0.
KOV_API int32_t datdif(const double* first, const double* second, const int32_t* mode, int32_t* result,
                       int32_t* status);
// The contours of a profile node (identifier; selector as the profile
// readers take it) analysed by the topology library into four tables of
// 4-byte integers in `base` (descriptors of four words: handle, 0-based
// index, capacity, count): A the ordered curve count of each contour, B
// and C the ordered curves (identifiers) and their senses contour after
// contour, D the face map. The tables are the caller's, also after a
// failure. Status 27, 36, the reader's or the library's; result 0.
KOV_API int32_t dcdfcs(const int32_t* node, const int32_t* selector, const int32_t* argument, void* base, int32_t* a,
                       int32_t* b, int32_t* c, int32_t* d, int32_t* status);
// The analysis of n contours (curve identifiers, per_contour curves each)
// into A, B, C and D (total := the entries of D). Status the library's.
KOV_API int32_t conana(const int32_t* n, const int32_t* per_contour, const int32_t* ids, const int32_t* argument,
                       int32_t* a, int32_t* b, int32_t* c, int32_t* total, int32_t* d, int32_t* status);

// ---- History tree layout and leaf orientation
// Orientation sign (+1 kept, -1 turned over) of a leaf of the solid's
// history: the product of the operations' factors on its way to the root.
// The descriptor (handle, index, capacity, count, kind 2) holds the
// orientation table in `dynar`, built by the first call on a descriptor
// without a table and reused after (the caller frees it). 186 no history
// or a leaf not in it, 27, 36.
KOV_API int32_t csgpfc(const int32_t* solid, const int32_t* leaf, int32_t* descriptor, int32_t* sign,
                       int32_t* status);
// Layout of a node table of n nodes: (m + n) records of seven integers
// (element, size, parent record, position, depth counter, next sibling,
// 0 visible / -1 hidden), in post-order. The solid is not read. 186, 36,
// 27 (the tree does not fit the capacity).
KOV_API int32_t csgarb(const int32_t* solid, const int32_t* table, const int32_t* n, int32_t* layout,
                       const int32_t* capacity, int32_t* status);
// Edge list (parent, child, hidden flag) of a node table: 2n + 1 edges, the
// last from the virtual top 0 to the root -n. 186 an operand past n.
KOV_API int32_t csgar1(const int32_t* table, const int32_t* n, int32_t* edges, int32_t* count, int32_t* status);
// Layout of the tree under `root` with at most `a` (1 or 2) children per
// node and `d` levels. 27 a refused shape, the walk's status.
KOV_API int32_t arbdec(const int32_t* edges, const int32_t* count, const int32_t* root, const int32_t* a,
                       const int32_t* d, int32_t* layout, const int32_t* capacity, int32_t* status);
// The walk of arbdec in its working arrays (the root in the first). 27 no
// edge to the root, more elements than the capacity, too deep a tree.
KOV_API int32_t arbde1(const int32_t* edges, const int32_t* count, const int32_t* a, const int32_t* d, int32_t* work,
                       int32_t* layout, const int32_t* capacity, int32_t* status);
// The children of a parent, in edge order, and their visibility bytes (the
// caller's room: the edge count). 1 when it has none.
KOV_API int32_t arbdwn(const int32_t* edges, const int32_t* count, const int32_t* parent, int32_t* out,
                       int8_t* visible, int32_t* n);
// The chain of layout records from the start record to the root. Result 0.
KOV_API int32_t csgseq(const int32_t* layout, const int32_t* table, const int32_t* start, int32_t* chain,
                       int32_t* length);

// ---- Tree-record selection and element kind classes
// The (k + 1)-th son of entry i of a tree record (24-byte entries) and its
// number; 0 and 0 when the entry has no more than k sons. 186.
KOV_API int32_t csgxpa(const int16_t* tree, const int32_t* i, const int32_t* k, int32_t* number, int32_t* entry,
                       int32_t* status);
// The k-th son of the root; the tested entry's node word must be of class
// 31. 302 a tree of one entry, 27, 186.
KOV_API int32_t csgxi0(const int16_t* tested, const int16_t* tree, const int32_t* k, int32_t* entry,
                       int32_t* status);
// The elements of a branch up to a mark (options: bit 4 the start, 3 the
// entries on the way, 2 the target, 1 the inner entries, 0 the leaves of
// class 7) in a new table of 8-byte entries in base1 (element, number of
// its matrix), and their matrices (12 reals) in base2 when wanted; both
// descriptors' indexes one below their first element. 186, 36.
KOV_API int32_t csgxf0(const int32_t* tree_words, const int16_t* tree, const double* matrices, const int8_t* wanted,
                       const int32_t* k, const int32_t* limit, const int32_t* options, const int32_t* mode,
                       const double* extra, void* base1, int32_t* list, void* base2, int32_t* matrix_list,
                       int32_t* status);
// Logical: the word belongs to the class (1 to 36).
KOV_API int32_t lsotyp(const int32_t* klass, const int32_t* word);
// Logical: bit b (0 the most significant of the first word) of a set of
// eight words is clear; a bit outside the set counts as clear.
KOV_API int32_t lsofil(const int32_t* bit, const int32_t* set);
// Logical tests of an element's kind (type 18 or 24 by subtype).
KOV_API int32_t lsoiao(const int32_t* element);
KOV_API int32_t lsoass(const int32_t* element, const int32_t* type, const int32_t* unused, const int32_t* options);

// ---- History stacks of a point path, cut into levels
// Significant nodes: solid nodes other than DITT (20) and NULL (21). A
// level's path: the entries up to the polyhedral solid, then those after
// the previous level's node up to and including the level's node. Output
// stacks (4-byte elements) are the caller's; 0 on failure. Level tables:
// 8-byte elements (stack handle, flag), element 2j - 1 the path of level j
// and 2j its face reference; on failure every stack in them is freed.
// The first level and its face reference (reference entries 3 and 4).
// 344, 27, the conversion's.
KOV_API int32_t sorsfs(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pair, int32_t* status);
// The second level and the references of the first two (entries 3 to 6).
KOV_API int32_t sorsfe(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pairs, int32_t* status);
// The first level, and (header not 0) the further levels in a new table
// of the base array (flags 0 for the first M levels, 1 after). 344, 36, 27.
KOV_API int32_t sorsrs(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pair, void* base,
                       int32_t* descriptor, int32_t* status);
// The second level and the c + d further levels (flags 1, then 2); sorsr1
// also a second group (c2 + d2) in a second table when the coded header
// asks for it. 27 when the levels do not fill a table, 344, 36.
KOV_API int32_t sorsre(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pairs, void* base,
                       int32_t* descriptor, int32_t* status);
KOV_API int32_t sorsr1(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pairs, void* base,
                       int32_t* descriptor, void* base2, int32_t* descriptor2, int32_t* status);

// ---- History path steps
// offset := the value of the last tree path record that the path stack's
// entries after the solid match (table: the first 24-byte record), 0 when
// a mismatch stops them first. 344, 27.
KOV_API int32_t socrat(const int32_t* path, const void* table, const void* same_table, int32_t* offset,
                       int32_t* status);
// The offset of the path's last node in its solid (sofocu: the second
// form's tree path). Result 0; 344, 27, the tree path's status.
KOV_API int32_t sofocl(const int32_t* point_path, const int32_t* path, int32_t* offset, int32_t* status);
KOV_API int32_t sofocu(const int32_t* point_path, const int32_t* path, int32_t* offset, int32_t* status);
// result(1) := the relation of the node after the solid, result(2) := the
// face number of the reference stack's face reference; the tree path table
// is built when the descriptor has none and kept for later calls (the
// caller's). Result 0; 344, 27, the callees'.
KOV_API int32_t sojrth(const int32_t* mode, const int32_t* path, const int32_t* refs, void* base, void* same_base,
                       int32_t* descriptor, int32_t* result, int32_t* status);

// ---- Faces of a solid's sub-volumes
// Face entries (kind-2 record of each sub-volume, from word 3c + 6:
// length, parameter count, flags with bit 15 pass over; selector, join
// number; parameter indexes) collected over the solid's sub-volumes in
// order, ordinals from 1 (passed-over entries counted). Tables are the
// caller's (descriptor: handle, index one below the first element,
// capacity, count, kind), grown when short. 202 a sub-volume without its
// record, 27 an entry past its record, 36.
// join 0: the ordinals and join numbers of the faces of that selector;
// else the ordinals of the faces of that join number (and selector when
// not 0).
KOV_API int32_t socssv(const int32_t* solid, const int32_t* selector, const int32_t* join, int32_t* ordinals,
                       void* ordinal_base, int32_t* values, void* value_base, int32_t* status);
// The parameter elements of the faces of that selector, each with its
// face's join number; join must be 0 (else 36). The tables start empty.
KOV_API int32_t socss1(const int32_t* solid, const int32_t* selector, const int32_t* join, int32_t* values,
                       void* value_base, int32_t* parameters, void* parameter_base, int32_t* status);
// The ordinals of the faces whose join number is join + 2, over the
// sub-volumes that sofsib walks.
KOV_API int32_t socssw(const int32_t* solid, const int32_t* selector, const int32_t* join, int32_t* ordinals,
                       void* ordinal_base, int32_t* status);
// Face kind code of a support: 10 a plane (one of subtype 24 is made an
// ordinary plane: element := it), for a surface 1 to 5 by the first code
// of its kind-51 record (5, 7, 9, 11, 6), else 21. Result 0 always; the
// status tells: 27 another type, 202 a subtype-24 plane without frame.
KOV_API int32_t sotysu(int32_t* element, int32_t* code, int32_t* status);

// ---- Face evaluation along a history path
// The transformation composed along a path stack (mode 1 without its last
// entry; the records of kind 2 of transformations and solid nodes, up to
// the first solid node other than a copy; mode 2 up to the polyhedral
// solid, mode 3 up to the second entry of subtype 17): matrix, its class
// (1 identity, 4 rigid, 3 mirror, 2 similarity, 0 other) and the sign of
// its determinant. Result 0; 344, 27.
KOV_API int32_t solmpp(const int32_t* path, const int32_t* mode, int32_t* klass, int32_t* sign, double* matrix,
                       int32_t* status);
// The solid of the evaluation's second form: mode 2 remembers the
// element, mode 1 gives it back. Result 0.
KOV_API int32_t sovou1(const int32_t* mode, int32_t* element);
// The two stored identifiers of the second form converted (0 when unset).
// Result 0.
KOV_API int32_t solulr(int32_t* first, int32_t* second, int32_t* status);
// The face a point path names, found along its history: its support
// (kind 0: none made; -22: the face's own; other kinds: a copy for the
// caller), sign and face kind code. Stacks 0 are built from the point path
// and freed. status 0 or 314 (a node on the path keeps a stored value), or
// 27, 344, 186, 202, 36 and the callees'. Result 0.
KOV_API int32_t soevfs(const int32_t* point_path, const int32_t* path, const int32_t* refs, const int32_t* kind,
                       int32_t* support, int32_t* sign, int32_t* code, int32_t* spare, double* real, double* three,
                       int32_t* status);
// The same in the remembered solid of the second form, through copy nodes.
KOV_API int32_t soevfu(const int32_t* point_path, const int32_t* path, const int32_t* refs, const int32_t* kind,
                       int32_t* support, int32_t* sign, int32_t* code, int32_t* spare, double* real, double* three,
                       int32_t* status);
// The supports, signed values and face kind codes of n face references of
// the node at the end of a path stack; count := the results made. A face
// on no sub-volume gives status 0 and no result; on failure the copies
// made are erased. Result 0.
KOV_API int32_t soevsx(const int32_t* point_path, const int32_t* path, const int32_t* n, const int32_t* kinds,
                       const int32_t* indexes, const int32_t* kind, int32_t* count, int32_t* supports,
                       int32_t* values, int32_t* codes, int32_t* spare, double* real, double* three,
                       int32_t* status);
KOV_API int32_t soevsu(const int32_t* point_path, const int32_t* path, const int32_t* n, const int32_t* kinds,
                       const int32_t* indexes, const int32_t* kind, int32_t* count, int32_t* supports,
                       int32_t* values, int32_t* codes, int32_t* spare, double* real, double* three,
                       int32_t* status);
// The support of the face at parameter index `parameter` of a sub-volume,
// for n faces: underlying element, support (kind -22 that element, kind 0
// none for a surface and untouched for a plane, else a copy), face kind
// code and side value. Result 0; 27 a face on neither surface nor plane.
KOV_API int32_t solijo(const int32_t* subvolume, const int32_t* n, const int32_t* kind, const int32_t* parameter,
                       int32_t* supports, int32_t* sides, int32_t* codes, int32_t* underlying, int32_t* status);
// Mode not 0: the transfer mark of an element (identifier) and its display
// settings passed to its faces and surfaces. 1 on failure.
KOV_API int32_t sotrsf(const int32_t* id, const int32_t* mode, int32_t* status);
// As solijo for n face references of a node: each face entry of the
// sub-volume whose join number is the reference's join number + 2;
// parameter := the index of the last face handled. 202 (and message 3469)
// when no entry holds it.
KOV_API int32_t solijf(const int32_t* node, const int32_t* subvolume, const int32_t* spare, const int32_t* n,
                       const int32_t* kinds, const int32_t* indexes, const int32_t* kind, int32_t* parameter,
                       int32_t* supports, int32_t* sides, int32_t* codes, int32_t* underlying, int32_t* status);
// Display settings of n elements (identifiers) passed to their faces (a
// text anchor when the host asks for one) and surfaces (iso-line and
// boundary records), and recorded by the host. 1 on failure.
KOV_API int32_t sordep(const int32_t* ids, const int32_t* n, int32_t* status);
// Iso-line (kind 29) and boundary (kind 30) display records added to a
// surface that lacks them, as the host's settings ask. 1 on failure.
KOV_API int32_t sordis(const int32_t* surface, int32_t* status);
// A text anchor record (kind 4) added to a face that lacks one. 1 on
// failure.
KOV_API int32_t sordtf(const int32_t* face, int32_t* status);

// ---- Face kind of a point path (interface routine)
// Mode 1: the reference kind the point path stores (21 becomes 10 on a
// sweep node, 22 on an import node); mode 2: the face kind code of the
// face's evaluated support; another mode: kind 0. status := 0, or the
// message (27 with the element's type parameters, 3999 with the internal
// status in the error word, 7, 36, 3987, 3568), answer the low bit of
// giufin's. Every stack made is freed.
KOV_API int32_t girfty(const int32_t* context, const int32_t* element, const int32_t* mode, int32_t* kind,
                       int32_t* status);

// ---- Point-path dependencies
// The polyhedral solid a point path (identifier) passes through and the
// node after it (as stored for mode -3, else its element; 0 for the path
// kinds -249, -3 and -16 or when none follows), when the path kind takes
// the mode. 27, the conversion's; both outputs 0 on failure.
KOV_API int32_t sopasf(const int32_t* point_path, const int32_t* mode, int32_t* solid, int32_t* next,
                       int32_t* status);
// Status -27 when the point path's record of kind 190 does not mark
// exactly its parameters (consecutive words from word 2 whose first half
// is 1). 1 only for 27 (no such path) and 202 (no record).
KOV_API int32_t sodure(const int32_t* point_path, int32_t* status);
// The node triples (node, reference kind, index) a point path
// (identifier) passes through, and the triples of its further levels, in
// the caller's 12-byte tables; concerned := 0xFF when the selector takes
// the path's kind (selector 0 every kind). Result 0; the status tells.
KOV_API int32_t solep0(const int32_t* selector, const int32_t* point_path, int32_t* kind, uint8_t* concerned,
                       void* node_base, int32_t* nodes, void* level_base, int32_t* levels, int32_t* status);
// Dependency records (ten words: path, kind, two nodes, their references,
// mark) of the point paths that depend on a solid, appended to the
// caller's 40-byte table; mark 1 when a node is one of the identifiers.
// Result 0; the status tells.
KOV_API int32_t solpt1(const int32_t* solid, const int32_t* identifiers, const int32_t* count,
                       const int32_t* selector, void* record_base, int32_t* records, const int32_t* mode,
                       int32_t* status);
// point := the identifier of a new point at the lowest characteristic
// point of an element's parameters, starting from the first point of the
// first parameter. 1 on failure (344 when the first parameter has none).
KOV_API int32_t sovou2(const int32_t* identifier, int32_t* point, int32_t* status);
// Limits of the prism or cylinder of a limit node recomputed from the
// intersections of its axis with the limiting elements of the node's items
// (planes and surfaces moved by the limit node's placement; faces and
// skins moved by it when the primitive is placed; the supports of point
// paths as they evaluate) and written back into its description record; a sweep's point paths only re-pointed. Mode 3 evaluates point
// paths in the remembered solid. 1 on failure (186 nothing met, 3999 a
// surface of a form the host does not cut).
KOV_API int32_t sovoun(const int32_t* mode, const int32_t* limit, int32_t* status);
// Items 1 to count - 1 of a sweep's limit node: a primary point path that
// names the face of another index is re-pointed. 1 on failure.
KOV_API int32_t sovosw(const int32_t* limit, const int32_t* count, int32_t* status);

namespace kov::st {
// The tables of the face-operation hook (records of six words: code, item
// position, face, 0, element, 0; items of two words: kind, value), kept
// from call to call for the construction-tree copy routines, and the
// operation context record whose first 8 bytes are the marker.
struct FaceOperationTables {
  std::vector<std::array<int32_t, 6>> records;
  std::vector<std::array<int32_t, 2>> items;
};
KOV_EXPORT FaceOperationTables& face_operation_tables();
KOV_EXPORT unsigned char* operation_context();
}  // namespace kov::st
namespace kov::solidtree {
// The evaluation of an import node once its reference lookup gave the
// imported solid (with its mode, pair and stored date): the solid's blocks
// copied into the result under the node's placement and visual attribute,
// the faces tied to the construction tree, the node's description and face
// count record written. Result 0; the status tells (as the evaluation).
KOV_EXPORT int32_t import_solid(const int32_t* node_id, const int32_t* node, const int32_t* result,
                                const int32_t* solid, const int32_t* mode, const int32_t* pair, const int32_t* date,
                                int32_t* status);
}  // namespace kov::solidtree
