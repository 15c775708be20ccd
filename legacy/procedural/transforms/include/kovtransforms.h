// Element copy and transformation: characteristic points of entities and
// the in-place moves of solid records.
//
// Every argument by address; the status is cleared on entry; result 0 on
// success, 1 on failure.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TRANSFORMS_API KOV_API

// Characteristic points of an entity as new point elements on a result
// stack of 4-byte entities made for the caller (who frees it and erases the
// points): the finite ends of lines (types 2, 12, 81), a plane's origin
// (4), an axis system's translation (8, with the model's axis correction),
// the points of an item list (14), the cells of a grid (25: the corners
// only with option 0, else every cell with the corners last), nothing for
// a point path (36). count := the number of entries. Status 6 entity not
// found, 27 type not handled (entity, type, subtype in the error record),
// 1997 limits or frame unreadable, 7 point refused, 4 a grid without its
// record, 110 an item or cell running past its record. The
// temporary-result flag is clear after.
KOV_TRANSFORMS_API int32_t gsoiet(const int32_t* context, const int32_t* entity, const int32_t* option,
                                  int32_t* count, int32_t* stack, int32_t* status);
// Whether a surface entity is a translational surface: one strip of
// patches whose two boundary curves across it are copies moved by one
// translation. curve := the generating boundary curve, A and B := two
// corner points whose difference is the translation (temporary entities
// for the caller to erase). Status 4301 not translational, 4302 degenerate
// edges, 2210 the corners coincide, 4 boundary point counts differ, 7 the
// copy refused, 2001 / 2002 the workspace, 1997 when the error word is
// set; nothing is left on failure.
KOV_TRANSFORMS_API int32_t gsgots(const int32_t* context, const int32_t* surface, int32_t* curve, int32_t* point_a,
                                  int32_t* point_b, int32_t* status);
// The form of a surface (type 5) with its axis and a ten-real description:
// from its analytic description (record 51) kind 1 to 5 by its code (5, 7,
// 9, 11, another), points and directions taken into the current axis
// system while the transformation switch is 1; otherwise kind 6 for a
// translational surface (gsgots; the axis its translation), 7 for another,
// 0 when its patchwork cannot be analysed (always 0 for gstisf3); gstisf2
// also finds a translational surface that is planar (kind 10: the plane's
// frame, the origin at its corners' centre). sub: 1 a regular patchwork, 2
// planar. Status 27 not a surface (surface, type, subtype), 110 a
// description shorter than its code, 1997 no patchwork record, 4302 a
// planar candidate without four distinct corners.
KOV_TRANSFORMS_API int32_t gstisf(const int32_t* context, const int32_t* surface, int32_t* kind, int32_t* sub,
                                  double* axis, double* description, int32_t* status);
KOV_TRANSFORMS_API int32_t gstisf2(const int32_t* context, const int32_t* surface, int32_t* kind, int32_t* sub,
                                   double* axis, double* description, int32_t* status);
KOV_TRANSFORMS_API int32_t gstisf3(const int32_t* context, const int32_t* surface, int32_t* kind, int32_t* sub,
                                   double* axis, double* description, int32_t* status);
// Ends of a line or curve: flags, parameters (degrees for types 20, 21, 82,
// 86), with option 1 a point entity at each finite end, and the infinity
// flags. Status 6, 14 (plane entity off the current plane), 500 option
// outside 0..1, 2002 / 5002 the workspace refuses points, 7 / 1997.
KOV_TRANSFORMS_API int32_t gslimp(const int32_t* context, const int32_t* entity, const int32_t* option,
                                  int32_t* flags, double* parameters, int32_t* points, int32_t* infinite,
                                  int32_t* status);
// Continuity breaks of a curve entity: answer := 1 when a rational
// B-spline curve (type 46) has an interior knot of full multiplicity or a
// type-3 curve's polynomial form has a break, else 0 (every other type);
// option 1 repairs and writes back the curve. Status 27 (no linked element
// of a type-3 curve), 36, 1997, 2001 (workspace in state 2) or the callee's.
KOV_TRANSFORMS_API int32_t gscbcv(const int32_t* context, const int32_t* entity, const int32_t* option,
                                  int32_t* answer, int32_t* status);
// Simpler form of a surface: answer := 1 when a surface (type 5) admits
// one (a rational B-spline surface, 47, answers 0); option 1 rewrites its
// geometry record. Status 27 (another type), 4600 (option 1 on type 47),
// 1997 (no geometry record, error word 27, or the analysis failed), 2001,
// 2002 or the callee's.
KOV_TRANSFORMS_API int32_t gssbsf(const int32_t* context, const int32_t* entity, const int32_t* option,
                                  int32_t* answer, int32_t* status);
// A surface's (type 5) geometry record rewritten in its simpler form when
// it has one and its second description (record 75) stored. Statuses as
// gssbsf's, 27 for any other type.
KOV_TRANSFORMS_API int32_t gsspro(const int32_t* context, const int32_t* entity, int32_t* status);
// Limits of a curve element read from its records, each end classified as
// finite or infinite against the current tolerance set. Status 1997.
KOV_TRANSFORMS_API int32_t mnpjli(const int32_t* element, int32_t* flags, double* parameters, double* coordinates,
                                  int32_t* infinite, int32_t* status);

// A polyhedral solid or surface (types 16, 17, 18) moved in place by a
// 12-real matrix: the check (trasov), its parameters (trasop; a parameter
// shared with another father is copied, the copy moved and every occurrence
// re-pointed to it), its blocks (trasob), its own records and its fathers'
// placements (trasof). The element number is taken again from its
// identifier. The current set is the element's set for the call and is
// given back on every path. Result 1 on failure with the failing step's
// status: 140 a singular or not finite matrix, 263 a matrix the element
// cannot follow, 100 parameters that do not match their fathers, 110 a
// record too short for its layout, 63 an exact form under a matrix that is
// not rigid, or the callee's status.
KOV_TRANSFORMS_API int32_t trasol(int32_t* element, const double* matrix, int32_t* status);
// The steps of trasol; each answers 0 and reports through its status. The
// two integers of trasop and trasob collect the smallest renumbering
// position and the total renumbering count.
KOV_TRANSFORMS_API int32_t trasov(const int32_t* element, const double* matrix, int32_t* status);
KOV_TRANSFORMS_API int32_t trasop(const int32_t* element, const double* matrix, int32_t* first, int32_t* total,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t trasoe(const int32_t* solid, const int32_t* parameter, const double* matrix,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t trasob(int32_t* element, const double* matrix, int32_t* first, int32_t* total,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t trasof(const int32_t* element, const double* matrix, int32_t* status);

// Faces of a polyhedral element of type 27 moved in place by a 12-real
// matrix, boxes recomputed; any other type is left unchanged (status 0).
KOV_TRANSFORMS_API int32_t trapll(const int32_t* element, const double* matrix, int32_t* status);

// The listed elements moved in place by a 12-real matrix, each by the class
// of its element type: point records through traels, placements composed,
// polyhedral blocks moved, volumes and skins turned over under a mirror,
// and the end-of-run polyhedral fix-up and volume boxes. The elements
// before a failing one stay moved, those after it are not touched. A count
// below 1 succeeds with status 0. Status 107 the numbering cannot be read,
// 110 a record a class needs is missing or cannot be moved, rewritten or
// deleted, 140 a matrix that is not finite (nothing moved), or the
// callee's status.
KOV_TRANSFORMS_API int32_t dupob3(const int32_t* list, const int32_t* count, const double* matrix, int32_t* status);

// Copies of n elements moved by a matrix, copies(i) for elements(i), by
// type: lines (2, 3, 12), surfaces, faces, volumes and skins (5, 6, 7, 13),
// polyhedral solids (17, copied unmoved), planes (4), axis systems (8);
// a point path (36) is its own copy. Answers 0; the status tells: 27 a type
// not served, 202 a record missing, or the callee's. The copies made before
// a failing element stay with the caller.
KOV_TRANSFORMS_API int32_t traver(const int32_t* n, const int32_t* elements, const double* matrix, int32_t* copies,
                                  int32_t* status);
// The frame (record 2 of parameter 2, vectors D1, D2, D3) of a moved sweep
// node made direct: D2 := the plane's normal and D1 := unit(D2 x D3) when
// parameter 1 is a plane, D1 reversed when it is a surface. Answers 0;
// status 186 fewer than 4 parameters, 202 a record missing, 63 the frame
// cannot be made direct. The node word is not read.
KOV_TRANSFORMS_API int32_t travsw(const int32_t* node, const int32_t* n, const int32_t* parameters, int32_t* status);


// A working node of the solid node's kind whose parameters are copies of
// the node's, moved by the inverse of its placement (record 34): result
// names it, or the node itself when nothing had to move (kinds 26, 30, 32,
// 34, 38, 40, 42, 44, 46; travo1 also for an identity placement without the
// overlay logical). travob always inverts the placement and, for a sweep,
// rewrites the new node's profile parameters. A sweep node's frame is made
// direct and its profile rebuilt. Answers 0; status 186 a singular
// placement, 36 no room for the lists, 202 no node data (record 14), 406 a
// single-element node whose element is neither of type 35 nor a skin, 63
// the sweep's frame cannot be made direct, or the callee's. After a
// failure result is 0 and what was made is erased.
KOV_TRANSFORMS_API int32_t travo1(const int32_t* node, int32_t* result, int32_t* status);
KOV_TRANSFORMS_API int32_t travob(const int32_t* node, int32_t* result, int32_t* status);

// The n listed elements moved in place by a matrix that is not an
// isometry, type by type: point records, planes (with the plane curves
// that lie in them), surfaces, lines with their unbounded ends kept at the
// model bound, curves, axis systems, grids, blocks and solid nodes (their
// placements composed, their boxes rebuilt); volumes and skins turned over
// for a negative determinant; polyhedral solids in exact face form left out
// with their construction elements and sub-volumes; the senses of the
// listed faces renewed last. Every entry and every plane's transient word
// are given back. Result 1 on failure: 208 an empty list, 55 an element
// shares a construction element with one left out, 142 an element that
// cannot be moved (failing := its 1-based position; the loop goes on for
// the point interfaces of types 46, 47, as for their 23), 263 a
// user-parameter element, 110 a record that cannot be deleted, or the
// callee's. The elements before a failing one stay moved.
KOV_TRANSFORMS_API int32_t dupob4(int32_t* list, const int32_t* n, const double* matrix, const int32_t* homothety,
                                  const double* determinant, int32_t* failing, int32_t* status);

// Copies of an element with what the model database lists with it, moved
// by the matrix with dupob3 (dupfel; dupele copies only): a polyhedral
// surface or solid, an element copied alone (leccot) or moved as a list
// (isotra) takes the plain copy, the others the family copy (dupfa1,
// dupfam). result := the first copy; the isolation flag := true after the
// family copy, false after the plain one. Result 1 on failure: 27 a
// user-parameter element or type 35, 208 nothing listed, 36, or the
// callee's. Nothing to copy (nomedf 0) succeeds with the result untouched.
// Copies made before a failure stay.
KOV_TRANSFORMS_API int32_t dupfel(int32_t* isolation, const double* matrix, const int32_t* element,
                                  const int32_t* flag, int32_t* result, int32_t* status);
KOV_TRANSFORMS_API int32_t dupele(int32_t* isolation, const int32_t* element, const int32_t* flag, int32_t* result,
                                  int32_t* status);
// The family copy: the family's ring completed with the pieces of its
// frontier elements, the family duplicated, the copies moved with dupob3
// (dupfa1) or left in place (dupfam). 208 an empty family, 27 a member of
// type 35.
KOV_TRANSFORMS_API int32_t dupfa1(const double* matrix, const int32_t* element, const int32_t* flag,
                                  int32_t* result, int32_t* status);
KOV_TRANSFORMS_API int32_t dupfam(const int32_t* element, const int32_t* flag, int32_t* result, int32_t* status);
// The same under a matrix that is not an isometry, the copies moved with
// dupob4; concerned := the source whose copy failed (from dupob4's failing
// position with 142, or the copy the cross-workspace move named).
KOV_TRANSFORMS_API int32_t dupcel(int32_t* isolation, const int32_t* homothety, const double* determinant,
                                  const double* matrix, const int32_t* element, const int32_t* flag, int32_t* copy,
                                  int32_t* concerned, int32_t* status);
KOV_TRANSFORMS_API int32_t dupfa2(const int32_t* homothety, const double* determinant, const double* matrix,
                                  const int32_t* element, const int32_t* flag, int32_t* copy, int32_t* concerned,
                                  int32_t* status);
// The links of the copied user-parameter elements (sources of type 137)
// given to their copies; 27 when one cannot be.
KOV_TRANSFORMS_API int32_t pudupf(const int32_t* sources, const int32_t* copies, const int32_t* count,
                                  int32_t* status);

// A copy of the element under the matrix, by the matrix's class: an
// isometry through dupfel, a homothety or any other regular matrix through
// dupcel, a singular one through the projection giupr1 (for the types 1,
// 2, 3, 6, 7, 13, 14 given in `type`; 27 for another). giuap1 asks the
// model database for a duplicate, giuaps does not. Result 1 on failure:
// 140 a matrix that is not finite, 4712, or the chain's status.
KOV_TRANSFORMS_API int32_t giuap1(const int32_t* element, const int32_t* type, const double* matrix,
                                  int32_t* result, int32_t* status);
KOV_TRANSFORMS_API int32_t giuaps(const int32_t* element, const int32_t* type, const double* matrix,
                                  int32_t* result, int32_t* status);
// The element behind the entity moved in place by the matrix of the
// transformation entity (interface code 9): gtsrp2 records the matrix's
// class on the element ("TRANSLAT", "MOVE    ", "ISOMETRI", "SIMILITU",
// "TRLINEAR", "NOERASE ") and moves a polyhedral solid with trasol, any
// other element with repfel (isometries) or repcel. gtsrp2: 1726 no
// matrix, 140 a matrix not finite, 27 no element. gtsrp1 answers 6, 27,
// 16, 2001, 2002 and 2995 (the move failed) with the interface frame.
// Interface routine "GSCGCV  ": a copy of the curve behind the entity
// (type 3 or interface code 12) under the matrix of the transformation
// entity, made with giuap1; result := the copy's entity. The checks of
// gtsrp1 (27 before 6 here), 1726 a transformation element without its
// matrix, 7 or 2995 when the copy fails (its status in the error word).
KOV_TRANSFORMS_API int32_t gscgcv(const int32_t* context, const int32_t* entity, const int32_t* transformation,
                                  int32_t* result, int32_t* status);
KOV_TRANSFORMS_API int32_t gtsrp1(const int32_t* context, const int32_t* entity, const int32_t* transformation,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t gtsrp2(const int32_t* element, const int32_t* transformation, int32_t* status);
// Nothing to do: status 0.
KOV_TRANSFORMS_API int32_t grimaj(const void* a, const void* b, const void* c, int32_t* status);
// The element moved in place with what the model database lists with it
// (fampar), by class (repfel) or type by type (repcel); when the caller
// says it is not isolated, its family (rpffam, rpcfam). Linked solid nodes
// get their placement (record 34) composed with the matrix. 208 nothing
// listed (repfel; repcel then succeeds), 142 a linked node without its
// placement, or the move's status; failing := the element at which dupob4
// stopped with 142.
KOV_TRANSFORMS_API int32_t repfel(const double* matrix, const int32_t* element, const int32_t* isolated,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t repcel(const int32_t* homothety, const double* determinant, const double* matrix,
                                  const int32_t* element, const int32_t* isolated, int32_t* failing,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t rpffam(const double* matrix, const int32_t* element, int32_t* status);
KOV_TRANSFORMS_API int32_t rpcfam(const int32_t* homothety, const double* determinant, const double* matrix,
                                  const int32_t* element, int32_t* failing, int32_t* status);

// ------------------------------------------------ user-parameter records
// A user-parameter element (type 137) keeps its record in the user
// database under its identifier: word 1 the version ("NUVER   "), word 2
// the application type ("ITYAPL  "), word 4 the number of entries
// ("NPARAM  "), then the entries: keys (two halves), value type and kind
// (1 value entry, -n n references to the element's sons by position), two
// counts whose sum is the data length, the data. The routines taking a
// record take the 5-word descriptor of its work table (8-byte elements in
// `data`). Statuses: 21 unknown key, value type or application record, 36
// no room, 100 an entry outside the record or a position beyond the sons,
// 27 a second key listed twice, 344 no stack, 3333 no entry, 4444 not a
// value entry.
// True when the type is not that of a user-parameter element.
KOV_TRANSFORMS_API int32_t putstt(const int32_t* type);
KOV_TRANSFORMS_API int32_t puchea(const int32_t* record, const char* key, int32_t* value, int32_t* status,
                                  int32_t key_len);
// kind, position (0-based word offset) and ordinal of the entry with both
// keys; all 0 when there is none.
KOV_TRANSFORMS_API int32_t pucmod(const int32_t* first, const int32_t* second, const int32_t* record,
                                  int32_t* kind, int32_t* position, int32_t* ordinal, int32_t* status);
KOV_TRANSFORMS_API int32_t puctev(const int32_t* position, const int32_t* record, int32_t* type, int32_t* status);
KOV_TRANSFORMS_API int32_t pucval(const int32_t* position, const char* name, const int32_t* count,
                                  const int32_t* size, const int32_t* record, void* values, int32_t* status,
                                  int32_t name_len);
KOV_TRANSFORMS_API int32_t pucrpa(const int32_t* position, const char* name, const int32_t* count,
                                  const int32_t* size, const int32_t* record, const void* values, int32_t* status,
                                  int32_t name_len);
// Value type 1..7: storage name ("VALI4   " one value a word, "VALR8   "
// values one after the other), count and size in bytes.
KOV_TRANSFORMS_API int32_t putypl(const int32_t* code, char* name, int32_t* count, int32_t* size, int32_t* status,
                                  int32_t name_len);
// Opens an access: the record read into a new work table (descriptor),
// and, when bit 0 of the flag is set, the application context set from the
// subject's application record (the previous context saved in three
// words); pufini gives the saved context back.
KOV_TRANSFORMS_API int32_t puinit(const int32_t* ws, const int32_t* id, const int32_t* flag, void* base,
                                  int32_t* descriptor, int32_t* subject, int32_t* saved, int32_t* status);
KOV_TRANSFORMS_API int32_t pufini(const int32_t* saved, int32_t* status);
// The values of one value entry replaced and the record written back.
KOV_TRANSFORMS_API int32_t pumpar(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second,
                                  const void* values, int32_t* status);
// The values of one entry; for a reference entry the identifier of the
// son it names, or a stack of identifiers (caller's) for two or more.
KOV_TRANSFORMS_API int32_t purval(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second,
                                  void* values, int32_t* status);
KOV_TRANSFORMS_API int32_t purpar(const int32_t* id, const int32_t* position, const int32_t* kind,
                                  const int32_t* record, int32_t* output, int32_t* status);
// A stack (caller's) of the second keys under the first key, in record
// order; 0 when there is none.
KOV_TRANSFORMS_API int32_t pureky(const int32_t* ws, const int32_t* id, const int32_t* first, int32_t* stack,
                                  int32_t* status);

// ------------------------------------------------ user-parameter links
// The user database links a user-parameter element to itself ("UWLFC   ")
// and to its surface ("UWLSU   "). Link mode: 0 both hold, 1 only the self
// link, 2 only the surface link, 3 neither (or no answer).
KOV_TRANSFORMS_API int32_t puajuw(const int32_t* ws, const int32_t* id, int32_t* mode, int32_t* status);
KOV_TRANSFORMS_API int32_t pucruw(const int32_t* ws, const int32_t* id, const int32_t* target, const char* name,
                                  int32_t* status, int32_t name_len);
// target := the self link's (which 1) or the surface link's target; 0 when
// there is no such link.
KOV_TRANSFORMS_API int32_t puleuw(const int32_t* ws, const int32_t* which, const int32_t* id, int32_t* target,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t pumauw(const int32_t* ws, const int32_t* id, const int32_t* target, int32_t* status);
// The copy's links made anew from the source's.
KOV_TRANSFORMS_API int32_t pumouw(const int32_t* ws, const int32_t* source, const int32_t* copy, int32_t* target,
                                  const int32_t* copy_surface, int32_t* status);
// Interface routine "GCWPR2  ": the links of the element repaired when
// they cannot be read and the element is not numbered; 2557 on failure
// (the inner code in the error word).
KOV_TRANSFORMS_API int32_t puaruw(const int32_t* ws, const int32_t* id, const int32_t* surface, int32_t* mode,
                                  int32_t* status);
// The surface fathers of a user-parameter element / the user-parameter
// element of a surface appended to a list of 4-byte integers (1-based
// position, grown with soral2). 27 a wrong type, 100 two user-parameter
// elements on one surface or one on a type-232 surface.
KOV_TRANSFORMS_API int32_t purcsf(const int32_t* element, void* base, int32_t* descriptor, int32_t* status);
KOV_TRANSFORMS_API int32_t purcfs(const int32_t* surface, void* base, int32_t* descriptor, int32_t* status);
// The links of one copied user-parameter element made from its source's.
// 27, or 100 when the copy or the source has not exactly one surface.
KOV_TRANSFORMS_API int32_t pudupt(const int32_t* source, const int32_t* copy, int32_t* status);
// The pair table of a move by class, rows of four 32-bit words (surface,
// user-parameter element, move counter 11 + 1 per surface move + 10 per
// element move, link mode) in a work table of 16-byte elements: putra1
// before an element of type 5 or 137 moves, putra2 after, putra3 after the
// list refreshes the links of what moved.
KOV_TRANSFORMS_API int32_t putra1(const int32_t* element, const int32_t* type, void* base, int32_t* descriptor,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t putra2(const int32_t* element, const int32_t* type, void* base, int32_t* descriptor,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t putra3(void* base, int32_t* descriptor, int32_t* status);

// ------------------------------------------------ user-parameter interface
// Interface routines on one entry: change the values of a value entry
// (gicpmp: 6 no element), read one entry (girpbp), list the second keys
// (girpky). 27 not a user-parameter element, 2554 no entry, 2555 not a
// value entry, 2551 any other failure of the entry.
KOV_TRANSFORMS_API int32_t gicpmp(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second,
                                  const void* values, int32_t* status);
KOV_TRANSFORMS_API int32_t girpbp(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second,
                                  void* values, int32_t* status);
KOV_TRANSFORMS_API int32_t girpky(const int32_t* ws, const int32_t* id, const int32_t* first, int32_t* stack,
                                  int32_t* status);
// The case (entry (0, 1)) and variant (0, 2): 1..8 (s2tyca, else 4184) or
// -1 (s4lcas, else 4185).
KOV_TRANSFORMS_API int32_t s2tyca(const int32_t* ws, const int32_t* id, int32_t* kind, int32_t* variant,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t s4lcas(const int32_t* ws, const int32_t* id, int32_t* kind, int32_t* variant,
                                  int32_t* status);
// A mirrored user-parameter element corrected: the signs (g + 50, k) of
// the groups 1, 2, 3, 4, 6 and 15 negated, the two parameters named by
// group 8 exchanged for the cases 2 and 6; an element of case -1 needs
// nothing; 4186 neither kind.
KOV_TRANSFORMS_API int32_t s2trinv(const int32_t* element, int32_t* status);
KOV_TRANSFORMS_API int32_t s2trsig(const int32_t* ws, const int32_t* id, const int32_t* group, int32_t* status);
KOV_TRANSFORMS_API int32_t s2trang(const int32_t* ws, const int32_t* id, int32_t* status);

// The profile of a moved sweep node (kind 24) positioned again and its
// parameters rebuilt: result 0 (or the node itself) asks for a new sweep
// node, any other working node has its parameters replaced in place.
// Answers 0; status 27, 36, 202, 63 (the frame of the result cannot be
// made direct), or the decode's or the positioning's. The word at byte 16
// of the system state is 0 during the call and given back after it.
KOV_TRANSFORMS_API int32_t travlo(const int32_t* node, const int32_t* index, int32_t* result, int32_t* status);


// ------------------------------------------- lines and polyhedral solids
// A line frame is the unit direction then a point. Hit tables hold two
// 8-byte words a hit: the code (1 vertex, 2 bar, 3 face) and number as
// 32-bit integers, then a real (the bar parameter, then the line's t).

// The points where a line meets a polyhedral solid or surface, block by
// block, in a work table of 6n reals of the caller's base: n points, then
// the boundary direction at each (unit vertex or bar normals, stored face
// normals, (0, 0, 0) where two points merged). Status 27 no line, no
// polyhedral element or a missing block, 36 memory, or the callee's.
KOV_TRANSFORMS_API int32_t xlnsol(const int32_t* line, const int32_t* solid, double* base, int32_t* index,
                                  int32_t* handle, int32_t* n, int32_t* status);
// The hits of a line on one block in a hit table of the caller's base
// (count 0 and no table when the line misses the block's box); 36 memory.
KOV_TRANSFORMS_API int32_t xlnpol(const double* frame, const double* block, double* base, int32_t* index,
                                  int32_t* handle, int32_t* count, int32_t* status);
// The nv vertices projected on the plane across the line: (u, v) each.
KOV_TRANSFORMS_API int32_t xlnspr(const double* vertices, const int32_t* nv, const double* frame,
                                  double* projected);
// The vertices, bars and faces that the line (the origin of the projected
// plane) meets within tol; flags of hit vertices and bars; 36 memory.
KOV_TRANSFORMS_API int32_t xlnpo1(const int32_t* nv, const double* projected, unsigned char* vflags,
                                  const int32_t* nb, const int16_t* bars, unsigned char* bflags, const int32_t* ns,
                                  const double* faces, double* polygon, const double* tol, double* base,
                                  double* base2, int32_t* index, int32_t* handle, int32_t* count, int32_t* status);
// The line parameter t of each hit, into its real.
KOV_TRANSFORMS_API int32_t xlnpo2(const double* direction, const double* point, const double* vertices,
                                  const int16_t* bars, const double* faces, const int32_t* count, double* hits,
                                  double* hit_reals, const int32_t* width);
// The point and the boundary direction of each hit; 89 an unknown code,
// or the vertex normal's status.
KOV_TRANSFORMS_API int32_t xlnpo3(const double* hits, const double* hit_reals, const int32_t* count,
                                  const int16_t* bars, const int16_t* nbars, const double* block,
                                  const double* frame, double* points, double* directions, int32_t* status);
// Removes the points within squared distance tol of an earlier one (its
// direction then (0, 0, 0)); the directions follow the kept points.
KOV_TRANSFORMS_API int32_t xlnpo4(double* points, int32_t* n, const double* tol);
// Keeps the points within the limits (start, end) of the line widened by
// tol, along the direction's main axis; status 1 a zero direction.
KOV_TRANSFORMS_API int32_t xlnpo5(const double* point, const double* direction, const double* limits,
                                  const double* tol, int32_t* n, double* points, int32_t* status);
// The points where a curve meets the exact faces of a solid, face by face
// (each face's points along the curve, one of two within the fourth
// tolerance dropped): 3n reals in a work table of the caller's base.
// Result 1 with status 50 (points kept) when the curve touches a face; 27
// no exact solid, 314 another version, 36 memory, or the callee's status.
KOV_TRANSFORMS_API int32_t sooxcz(const int32_t* curve, const int32_t* solid, double* base, int32_t* index,
                                  int32_t* handle, int32_t* n, int32_t* status);
// The points where a line meets the exact faces of a solid within the
// line's limits: n records (t, x, y, z) sorted on t in a work table of the
// caller's base; total := the host's second counts summed. 27 no line or
// an unconvertible element, 314 another version, 202 memory.
KOV_TRANSFORMS_API int32_t sooxlz(const int32_t* line, const int32_t* solid, double* base, int32_t* index,
                                  int32_t* handle, int32_t* n, int32_t* total, int32_t* status);
// A wire entity (line, circle, conic, curve: types 2, 3, 12, 20-24) met
// with a plane, surface, face, skin, volume or polyhedral solid (4, 5, 6,
// 13, 7, 17, or a reference 244 to a polyhedral solid): one new point
// element per meeting on a new result stack (its newest entry the first
// point), count := their number. Status 4 no routine for the pair, 6 not
// found, 27 a wrong type, 1997 the meeting failed, 2361 a special answer
// of the plane routines (the points kept), or the frame's statuses.
KOV_TRANSFORMS_API int32_t gsoxmb(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                  int32_t* count, int32_t* stack, int32_t* status);
// As gsoxmb, with the reason code of a call that found no point (10, 11,
// 20, 21, 22; the last one set by any call).
KOV_TRANSFORMS_API int32_t gsoxmb2(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                   int32_t* count, int32_t* stack, int32_t* reason, int32_t* status);
// A line (or, for a solid with exact faces, a curve) met with a polyhedral
// solid, directly or through a reference placed by a matrix: the points
// made and recorded in the host's result list; point := the entity when
// there is one. The workspace words are back when it returns.
KOV_TRANSFORMS_API int32_t gsoxlz(const int32_t* context, const int32_t* solid, const int32_t* curve,
                                  int32_t* count, int32_t* point, int32_t* status);

// A chain of curves laid on a skin (context, option: bit 0 list mode, the
// curves a stack of entities, else one composite entity; skin; reuse
// "IOPT" 0 or 1; tolerance "TOLP" within the first and third tolerances;
// kind out; result: the new result stack (list mode) or one curve entity).
// Kind 0 nothing kept, 1 every input curve reused, 2 mixed, 3 all new, 4
// the input curve itself. Status 48 temporary flag, 197 empty list, 2034
// not one chain, 2999 chaining failed, 499, 500, 6, 27, 36.
KOV_TRANSFORMS_API int32_t gscpc3(const int32_t* context, const int32_t* option, const int32_t* curves,
                                  const int32_t* skin, const int32_t* reuse, const double* tolerance,
                                  int32_t* kind, int32_t* result, int32_t* status);
// Whether two entities (points, curves, surfaces, in space or in the
// plane) lie within the tolerance of each other: answer 1 or 0, written on
// success only. A composite is taken as one temporary polynomial curve.
// Status 6 not found, 27 kind not accepted (entity, type, subtype), 4607 a
// plane entity with a space one, 4911 entity 1 of higher dimension than
// entity 2, 8119 tolerance outside 0 to twice the third tolerance.
KOV_TRANSFORMS_API int32_t gsdiee(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                  const double* tolerance, int32_t* answer, int32_t* status);
// The pieces of a composite curve (interface code 12) as new elements,
// temporary when the temporary-result flag is set: count := the pieces
// made (a line or conic piece of no extent, a polynomial piece without an
// arc are skipped), pieces(1..count) their entities; the curves on
// supports that hang on a permanent piece are drawn again on the new one.
// Status 6, 27, 2001, 2002, 7 or 1997 a definition refused.
KOV_TRANSFORMS_API int32_t gsctccf(const int32_t* context, const int32_t* curve, int32_t* count, int32_t* pieces,
                                   int32_t* status);
// Whether two curves (interface codes 2 and 3) coincide: answer non-zero
// on success; status 2520 (entities and the gap in the error record) when
// they do not, 417 a curve the comparison cannot read, 1997 the same
// entity twice, 6, 27, 2001, 2002.
KOV_TRANSFORMS_API int32_t gscte2f(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                   int32_t* answer, int32_t* status);

#ifdef __cplusplus
namespace kov::trf {

// Within the kernel (not exported): the current model's workspace state
// for an interface call: 2001 (the parameter 2 in gmacer) while it is in
// state 2, 2002 when it refuses the call, else 0.
int32_t workspace_refusal();

// Within the kernel (not exported): an element held through a reference
// (code 244) read back and entered. read() takes the reference's stacks
// and placement and the referenced element; enter() switches the model's
// workspace and current-set words to the referenced element's, copies an
// element and moves the copy by the inverse placement into its frame.
// restore() gives the model its words back; release() restores and frees
// the copies and the stacks. Each answers kDone, or the stage that failed
// with the host's status in *st; the caller numbers its own steps.
class ReferencedFrame {
 public:
  enum Stage : int32_t {
    kRead,          // the reference's stacks and placement (status in *st)
    kCount,         // the element stack cannot be counted
    kTopMissing,    // its last entry is missing ...
    kTopBad,        // ... or not an entry
    kClosed,        // the referenced element is not open: status 5, reported
    kTop,           // the last entry's element (status in *st)
    kOuterMissing,  // the entry below it is missing ...
    kOuterBad,      // ... or not an entry
    kOuter,         // that entry's element (status in *st)
    kWorkspace,     // the workspace word could not be kept
    kCurrentSet,    // the current-set word could not be kept
    kCopy,          // the element's copy (status in *st)
    kInverse,       // the placement has no inverse
    kDeterminant,   // the placement's determinant (status in *st)
    kMove,          // the copy's move (status in *status)
    kDone,
    kStages = kDone
  };
  ReferencedFrame() = default;
  ReferencedFrame(const ReferencedFrame&) = delete;
  ReferencedFrame& operator=(const ReferencedFrame&) = delete;

  // *element: the reference in, the referenced element out; *entry its
  // entry on the stack, *code its code.
  int32_t read(int32_t* element, int32_t* entry, int32_t* code, int32_t* st);
  // element: the one to bring over (copied with dupels' `mode`, moved as
  // `type`); target: the referenced element read(); *moved the moved copy.
  int32_t enter(const int32_t* element, int32_t mode, const int32_t* type, const int32_t* target, int32_t* moved,
                int32_t* st, int32_t* status);
  void restore();
  void release();
  // The error word a failing stage leaves: 256 where no host status names
  // the fault, the host's status otherwise.
  static int32_t error_of(int32_t stage, int32_t st);

  double matrix[12] = {};
  double determinant = 1.0;

 private:
  double inverse_[12] = {};
  int32_t stack1_ = 0, stack2_ = 0, n_ = 0, copy_ = 0, moved_ = 0;
  bool switched_[2] = {false, false};
  int32_t kept_[2] = {0, 0};
};

}  // namespace kov::trf
#endif
