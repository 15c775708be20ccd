// KovLxTopology: the routines of the face draft (host stand-in): the draft
// face records made from a draft definition, the neutral edges, the
// drafted faces and the rebuild of the drafted solid, the checks, the
// reports, the cut and the join. Arguments by address; the status last;
// result 1 on failure unless a routine says otherwise. Work tables are
// five-integer descriptors (handle, position, capacity, count, kind) on
// `data` unless a routine names another base.
#pragma once

#include <cstdint>
#include <cstring>

#include "kov/legacy.h"

#define KOV_TOPO_DR_API KOV_EXTERN_C KOV_EXPORT

namespace kov::topo::op_header {
// The operation header record handed to the cut and to the join: zero
// bytes with the 2-byte values 5 at byte 0, 3 at byte 8 and 3 at byte 10,
// and at byte 16 a five-word descriptor slot.
constexpr int32_t kBytes = 36, kSlot = 16;
inline void prepare(unsigned char* header, const int32_t* descriptor) {
  std::memset(header, 0, kBytes);
  kov::store<int16_t>(header, 0, 5);
  kov::store<int16_t>(header, 8, 3);
  kov::store<int16_t>(header, 10, 3);
  std::memcpy(header + kSlot, descriptor, 20);
}
inline void slot(const unsigned char* header, int32_t* descriptor) { std::memcpy(descriptor, header + kSlot, 20); }
}  // namespace kov::topo::op_header

namespace kov::topo::summary {
// The topology table summary isftop writes: a work table of 16 8-byte
// elements; the 32-bit words at these bytes.
constexpr int32_t kElements = 16;
constexpr int32_t kCounts = 0;     // seven words: the record counts of kinds 1..7
constexpr int32_t kPairRoom = 60;  // c: pairs the merge of coplanar faces may list
constexpr int32_t kPasses = 108;   // geometry passes
}  // namespace kov::topo::summary

// ---------------------------------------------------------------- records
// The draft face records of a definition (22 words each, in a new table of
// `records`), the neutral edge items of six reals (`neutral`) and the
// temporary elements made (none here). The definition, as this library
// reads it: real 1 the number m of entries; entry i at reals 8i - 6 ..
// 8i + 1: the draft block (direction, angle, lower and upper lengths), the
// face's identifier and the neutral element's identifier, as reals; its
// block position word is 16 (i - 1) + 1. A neutral element that is an
// edge of the face gives one item; a plane gives an item for each edge of
// the face that lies in it; faces with the same neutral element form one
// group. Status 27 for a face or neutral element that names nothing, 186
// for a face not in the solid, a face named twice, or a count that is no
// whole number from 0 to the solid's face count.
KOV_TOPO_DR_API int32_t todcht(const int32_t* solid, const double* definition, const int32_t* parting,
                               int32_t* records, int32_t* neutral, int32_t* temporaries, int32_t* status);
// Records of the piece loaded under that journal number: word 14 := the
// number, word 2 := the face's record in `topolo` (0 when absent), for each
// record whose word 3 is the piece. `reals` is not read.
KOV_TOPO_DR_API int32_t todmjt(const int32_t* mode, const int32_t* piece, const int32_t* journal, const int32_t* n,
                               int32_t* records, const void* reals, int32_t* status);
// 27 when the journal number holds no volume.
KOV_TOPO_DR_API int32_t istdskm(const int32_t* journal, const int32_t* records, int32_t* status);
// The neutral edges of the records of that journal that have none yet
// and a plane as neutral element, appended to `neutral`.
KOV_TOPO_DR_API int32_t todxvl(const int32_t* journal, int32_t* records, int32_t* neutral, int32_t* status);
// The end of the use of the two tables (nothing kept here).
KOV_TOPO_DR_API int32_t todxvld(const int32_t* records, const int32_t* neutral, int32_t* status);
// Makes the journal number current.
KOV_TOPO_DR_API int32_t istsfu(const int32_t* journal, int32_t* status);
// Clash test of n loaded solids: clashes := the pairs whose vertex boxes
// overlap by more than the length tolerance on every axis.
KOV_TOPO_DR_API int32_t isvsol(const int32_t* code, const int32_t* n, const int32_t* journals, int32_t* clashes,
                               int32_t* status);
// The frontier records of the result brought up to date with the items
// (seven words each): logged.
KOV_TOPO_DR_API int32_t majfrd(const int32_t* result, const int32_t* items, const int32_t* count, int32_t* status);
// Reports: logged (message, detail, the elements of the two lists); the
// stop flag stays 0.
KOV_TOPO_DR_API int32_t todrsx(const int32_t* message, const int32_t* a, const int32_t* n1, const int32_t* list1,
                               const int32_t* n2, const int32_t* list2, const int32_t* b, int32_t* work,
                               const int32_t* n3, const int32_t* list3, const int32_t* records, const char* text,
                               const int32_t* detail, int32_t* stop, int32_t text_len);
// The status of a message kind: new status := the status (logged with the
// kind and the name).
KOV_TOPO_DR_API int32_t todier(const int32_t* kind, const char* name, const int32_t* status, int32_t* new_status,
                               int32_t* flag, int32_t name_len);
// Further elements of an error: none (counts 0).
KOV_TOPO_DR_API int32_t istder(const int32_t* code, const int32_t* n, const int32_t* ids, const int32_t* related,
                               const int32_t* room, int32_t* count, int32_t* list, int32_t* status);
KOV_TOPO_DR_API int32_t istder2(const int32_t* code, const int32_t* zero, const int32_t* list, int32_t* nfaces,
                                int32_t* faces, int32_t* nitems, int32_t* items, int32_t* status);
KOV_TOPO_DR_API int32_t istder3(const int32_t* code, int32_t* descriptor, void* base, int32_t* status);
// A skin of the plane: scripted (skin).
KOV_TOPO_DR_API int32_t plnskf(const int32_t* plane, int32_t* skin, int32_t* status);
// Topological operations: scripted. Cut (610, 611): integers: the side +1
// count, then the pieces (into a new table of the result descriptor on the
// base), then 4-word face n-uplets (into a new table whose descriptor goes
// into the header's slot). Join (601): integers: the joined solid (first
// element of the result table), the confirmation word, then 4-word
// correspondence entries into the slot's table. Any other code is an
// operation on the m1 operands of `first`: integers: three result counts
// (into word), then as many result identifiers appended to the result
// table; the header is not read. A call outside a journal opens one, which
// its caller closes.
KOV_TOPO_DR_API int32_t iss000(const int32_t* first, const int32_t* n1, const int32_t* m1, const int32_t* second,
                               const int32_t* n2, const int32_t* m2, const int32_t* code, unsigned char* header,
                               void* base, int32_t* result, int32_t* word, int32_t* status);
// A volume of a parting element (scripted: the volume); a block of a
// volume element (a volume, type 7, scripted: the block).
KOV_TOPO_DR_API int32_t spltrxf(const int32_t* element, int32_t* volume, int32_t* status);
// Declares an element made from a list element (0, 6, source identifier,
// 1, made identifier, 1, status): logged under "istecu" in draft_calls().
KOV_TOPO_DR_API int32_t istecu(const int32_t* a, const int32_t* b, const int32_t* source, const int32_t* c,
                               const int32_t* made, const int32_t* d, int32_t* status);
KOV_TOPO_DR_API int32_t volsol(const int32_t* volume, int32_t* block, int32_t* status);

// ------------------------------------------------------ drafting of a solid
// Summary of the loaded topology (mode not read): a new table of the
// summary's elements (kind 3) under the descriptor.
KOV_TOPO_DR_API int32_t isftop(const int32_t* mode, int32_t* descriptor, int32_t* status);
// Mode 0: identifier := the solid loaded under number a (word b not read);
// modes 1 and 2 only end the drafting (logged).
KOV_TOPO_DR_API int32_t istdep(const int32_t* mode, const int32_t* a, void* b, const int32_t* c, int32_t* status);
// The drafted faces of a group: each face record of the group's records
// (word 13 the group, word 14 the journal) takes the draft surface of word
// 11 as its support (face byte 28) and marks 1 (face byte 42, its edges'
// byte 62).
KOV_TOPO_DR_API int32_t ytesim(const int32_t* journal, const int32_t* group, const void* records,
                               const int32_t* count, int32_t* status);
// Geometry pass: every ring of vertex records with a point 0 gets the
// point where the planes of its faces meet (a vertex element, shared with
// a point of the ring already there); every edge record without a curve
// gets a new line between its end points. 186 when the faces around a
// point are not on three independent planes.
KOV_TOPO_DR_API int32_t istgeo(const int32_t* pass, int32_t* status);
KOV_TOPO_DR_API int32_t istgs7(const int32_t* pair, int32_t* work, int32_t* status);
KOV_TOPO_DR_API int32_t istde6(const int32_t* mode, int32_t* status);
// The new elements of the renamed records: an edge of each renamed edge
// (its line, its two vertices), a planar face of each renamed face, and a
// volume of all the faces when the volume record was renamed; identifiers
// written into the records (byte 0), the new volume held under the current
// journal number, their identifiers appended to `list` (kind 2).
KOV_TOPO_DR_API int32_t istcre(const int32_t* mode, int32_t* work, int32_t* list, int32_t* status);
// The draft face record of face record f (word 2 = f, word 14 the current
// journal): its number, the support record of word 12. 27 when none.
KOV_TOPO_DR_API int32_t toifjs(const int32_t* face, const void* records, const int32_t* count, int32_t* work,
                               int32_t* support, int32_t* number, int32_t* status);
KOV_TOPO_DR_API int32_t todeos(const int32_t* a, const int32_t* b, int32_t* work, int32_t* status);
KOV_TOPO_DR_API int32_t istde2(const int32_t* journal, int32_t* status);
// Scripted: the merge of two coplanar faces, the sharp edge between two
// faces, the extension of an edge's support, the new curves of a smoothed
// edge (shleam: integers the two curves and the two flags; two work
// curves along the generators of exact cylinders or cones are lengthened
// to run from one end of their sides' axes to the other, those that do
// answered as they are), teta1 (a real).
KOV_TOPO_DR_API int32_t istcof(const int32_t* f1, const int32_t* f2, int32_t* words, int32_t* status);
KOV_TOPO_DR_API int32_t istsia(const int32_t* f1, const int32_t* f2, const int32_t* zero, int32_t* work,
                               int32_t* status);
KOV_TOPO_DR_API int32_t istexa(const int32_t* edge, const int32_t* one, const double* extension, int32_t* work,
                               int32_t* status);
KOV_TOPO_DR_API int32_t teta1(const int32_t* curve, const int32_t* support, double* value, int32_t* status);
KOV_TOPO_DR_API int32_t shleam(const int32_t* kind, const int32_t* c1, const int32_t* c2, const double* r1,
                               const double* r2, int32_t* n1, int32_t* n2, int32_t* flags, int32_t* status);

// ------------------------------------------------------------ draft surfaces
// Options: topdrf answers 1, topxvls 0 (displays off).
KOV_TOPO_DR_API int32_t topdrf(const int32_t* a, const int32_t* b, int32_t* option, int32_t* status);
KOV_TOPO_DR_API int32_t topxvls(const int32_t* a, int32_t* value, int32_t* status);
// The length of an edge (identifier) between its end points.
KOV_TOPO_DR_API int32_t klulon(const int32_t* edge, double* length, int32_t* status);
// answer := the element (no limiting element is mapped here).
KOV_TOPO_DR_API int32_t istavi(const int32_t* element, int32_t* answer, int32_t* status);
// Chains the n entries (13 words each) by their edges' end points: word 2
// the chain (from 1), word 3 the sense, word 4 the order in the chain,
// word 5 the end condition 1.
KOV_TOPO_DR_API int32_t todcyc(int32_t* work, const double* block, const int32_t* n, const int32_t* words,
                               const double* neutral, int32_t* entries, int32_t* work_out, int32_t* status);
// Nothing to stop: stop := 0.
KOV_TOPO_DR_API int32_t todere(const int32_t* entry, const double* block, const int32_t* zero, double* reals,
                               int32_t* stop, int32_t* status);
// low, high := reals 5 and 6 of the block.
KOV_TOPO_DR_API int32_t todcla(int32_t* work, const int32_t* faces, const int32_t* n, const int32_t* edges,
                               const int32_t* senses, const double* block, double* low, double* high,
                               int32_t* status);
// The next run of a chain of n edges (identifiers): start 0 asks for the
// first, else the run after start..start + length - 1; consecutive line
// edges on one line are one run, any other edge a run of its own; length 0
// past the chain's end.
KOV_TOPO_DR_API int32_t todsco(const int32_t* n, const int32_t* edges, int32_t* start, int32_t* length,
                               int32_t* status);
// Merge of two curves: scripted (the merged curve).
KOV_TOPO_DR_API int32_t toccmm(const int32_t* zero, const int32_t* first, const int32_t* second, int32_t* merged,
                               int32_t* status);
// Draft surface of a run of line edges on one plane (the first edge's
// support): the plane through the edges turned about them so that it makes
// 90 - angle degrees with the draft direction, leaning from the face's
// outward side towards the inside along the direction; surface := a
// handle, draft := the new plane (type 4). Other edges or supports are
// scripted (the draft surface).
KOV_TOPO_DR_API int32_t ysdepf(const int32_t* edges, const int32_t* c, const int32_t* senses, const int32_t* n,
                               const double* direction, int32_t* w1, int32_t* w2, int32_t* w3, const int32_t* option,
                               int32_t* d, const int32_t* zero, int32_t* surface, int32_t* draft, double* work,
                               int32_t* status);
KOV_TOPO_DR_API int32_t yscenf(const int32_t* surface, int32_t* status);
// Extension of a draft surface: scripted (the new surface).
KOV_TOPO_DR_API int32_t istexf(const int32_t* surface, const int32_t* flags, const double* lengths, int32_t* fresh,
                               int32_t* status);
// A new support record of the surface in `topolo`: record := its number.
KOV_TOPO_DR_API int32_t istwfd(const int32_t* surface, int32_t* record, int32_t* status);
// Display element of an entry, colour of an element: nothing shown.
KOV_TOPO_DR_API int32_t kldta1(const int32_t* entry, const int32_t* two, int32_t* element);
KOV_TOPO_DR_API int32_t giccol(const int32_t* a, const int32_t* element, const int32_t* colour);
// The box (x min, x max, y min, y max, z min, z max) of an edge's end points.
KOV_TOPO_DR_API int32_t skvvol(const int32_t* edge, double* box, int32_t* status);
// The distances from the edges' extent along the draft direction (block
// reals 1-3) to the solid's: lower := (least of the solid) - (least of the
// edges), upper := (largest of the solid) - (largest of the edges); boxes
// of six reals (x min, x max, y min, y max, z min, z max), their eight
// corners projected on the direction.
KOV_TOPO_DR_API int32_t todelg(const double* block, const double* edges, const double* solid, double* lower,
                               double* upper, int32_t* status);

// ------------------------------------------------------ the relimited draft
// A point and the unit normal of a plane, or of the first face of a skin
// (or of a face) on a plane, the face's orientation applied; 27 for a skin
// without a readable face, 3999 for a support that is no plane.
KOV_TOPO_DR_API int32_t ytpnbi(const int32_t* element, double* point, double* normal, int32_t* status);
// Turns every face of a skin (or a face) over; 186 for another element.
KOV_TOPO_DR_API int32_t skwins(const int32_t* element, const int32_t* option, int32_t* status);
// Scripted host computations: the drafted pieces of the solid under the
// journal number built from the n relimitation curve records (integers:
// the output word, the first and the last new volume record); the
// relimitation of a new volume by the parting element loaded under a
// journal number on a side (status only), and of the joins between the
// first and last new volumes (status only).
KOV_TOPO_DR_API int32_t todde2(int32_t* word, const int32_t* journal, const int32_t* n, const void* records,
                               const double* block, int32_t* volumes, int32_t* descriptor, int32_t* status);
KOV_TOPO_DR_API int32_t isrel(const int32_t* volume, const int32_t* parting, const int32_t* side, int32_t* status);
KOV_TOPO_DR_API int32_t isrelcj(const int32_t* volumes, const int32_t* parting, int32_t* status);

#include <map>
#include <string>
#include <vector>

namespace kov::topo {
// The integer arguments of each call of the draft's stand-in routines, by
// routine, in call order (todrsx: message, detail, then the elements of
// its second and third lists; todier: kind, status; istdep: mode, a;
// majfrd: result, count, then the items; "iss000 operands": the code, the
// count and the operands of a list operation; istecu: its six words).
KOV_EXPORT std::map<std::string, std::vector<std::vector<int32_t>>>& draft_calls();
}  // namespace kov::topo
