// The solid node tree: solid nodes, their records and the messages of the
// solid generation entry. Arguments by address; result 1 on failure and 0
// on success unless a routine says otherwise; the status is cleared on
// entry.
#pragma once

#include <cstdint>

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
// A test hook of the generation driver: while a generator is installed
// here (null removes it), the exact creation callback `prxcre` hands its
// calls to it instead of generating, so that the driver can be run on node
// kinds whose exact generators are not built (faces and volumes of the
// model) and on generator outcomes that no built generator gives.
KOV_EXPORT void set_creation_stand_in(kov_creation_callback generator);
}  // namespace kov::pending
