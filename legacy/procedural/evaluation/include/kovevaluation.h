// Solid evaluation: readers of the records of solid nodes (profiles,
// face-count records, operand items, attributes), the per-kind numbering
// of a node's face references, face references and join numbers. Every
// argument by address; the status is cleared on entry; element numbers
// unless an argument says identifier.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// ---- Face references and join numbers
// Join number of a face reference (reference kind, index) by the rule of a
// node kind; count: the family count (0 taken as 1 for offsets,
// projections and closures; the block size of a sweep's packed index).
// Result 0; status 1 no rule, 2 a reference kind the kind has not (or
// negative), 3 an index past the limit, 4 a sweep count below 1; join := 0
// on any status.
KOV_API int32_t soljrl(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
                       int32_t* join, int32_t* status);
// The same numbering relative to a profile (caps 0, lateral faces from 1).
// Result 0; status 27 (number 0) for a kind or reference kind without a
// rule or a sweep count below 1.
KOV_API int32_t soljlp(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
                       int32_t* number, int32_t* status);
// Join number of a face reference of any solid node: its face-number record
// first (soljrf only), else its family counts or the rule of its kind.
// Result 0; status 27 no solid node or a reference kind it has not, 186
// inconsistent data, a callee's.
KOV_API int32_t soljrf(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join,
                       int32_t* status);
KOV_API int32_t soljrf2(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join,
                        int32_t* status);
// A face reference looked up in the node's face-number record (kind 206):
// found 0 found, 1 no record, 2 not in the record (join := the largest join
// number of the record). Result 0, status 0.
KOV_API int32_t sodilj(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join,
                       int32_t* found, int32_t* status);
// The reverse: the face reference of a join number, found as sodilj.
KOV_API int32_t sodili(const int32_t* node, const int32_t* join, int32_t* reference, int32_t* index, int32_t* found,
                       int32_t* status);
// Face count and second count of the count record (kind 205) of a node
// given by its identifier; 0 when it has none. 1 when the identifier is
// unknown (the status of the conversion).
KOV_API int32_t soe205(const int32_t* id, int32_t* faces, int32_t* second, int32_t* status);
// ---- profiles of prism, pyramid, pipe, revolution and sweep nodes
// Selector 1 the profile, 2 a sweep's centre-curve list, 3 its spine list.
// Contour count and curve counts into count_base (countDesc: handle, index,
// capacity, count, kind), the curves into curve_base; found: 1 for a
// profile, the centre-curve flag, the spine kind. Result 0; status 27
// (element, kind, selector), 186 (no data record, bad spine kind), 34
// (parameter count), 36.
KOV_API int32_t soclpg(const int32_t* node, const int32_t* selector, int32_t* found, int32_t* contours,
                       void* count_base, int32_t* count_desc, void* curve_base, int32_t* curve_desc,
                       int32_t* status);
// found and the raw contour count only.
KOV_API int32_t soclcd(const int32_t* node, const int32_t* selector, int32_t* found, int32_t* contours,
                       int32_t* status);
// total := the number of curves of the list.
KOV_API int32_t soclcn(const int32_t* node, const int32_t* selector, int32_t* total, int32_t* status);
// As soclcn, a composite curve counting its pieces longer than the gap
// tolerance (sonscp).
KOV_API int32_t soclce(const int32_t* node, const int32_t* selector, int32_t* total, int32_t* status);
// pieces := the pieces of a composite curve longer than the gap tolerance;
// status 202 for a piece without its records, 36.
KOV_API int32_t sonscp(const int32_t* curve, int32_t* pieces, int32_t* status);

// ---- the face-count record (kind 224)
// count := its first count; values(i) := the field of selectors(i) (1 the
// faces a draft acts on, 2 the second operand count, 3-6 words of unit 2,
// 7-9 zero, 10 word 1 of unit 3). Status 27, 256 (n > 10, bad selector).
KOV_API int32_t soclcb(const int32_t* node, const int32_t* n, const int32_t* selectors, int32_t* values,
                       int32_t* count, int32_t* status);
// value := its second count (soclc1), its first count (soclc2); 0 without.
KOV_API int32_t soclc1(const int32_t* node, int32_t* value, int32_t* status);
KOV_API int32_t soclc2(const int32_t* node, int32_t* value, int32_t* status);

// ---- operand counts of operation nodes
// The two operand counts of a node by its kind (any kind without operand
// items: 0 and 3). Result 0; status 27, or the reader's.
KOV_API int32_t sofnct(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
// The readers of fillet, draft, chamfer, shell, split, thickness and limit
// nodes; 1 on failure (sofctf always 0). Status 27, 202.
KOV_API int32_t sofctf(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
KOV_API int32_t socld5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
KOV_API int32_t soclch5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
KOV_API int32_t socls5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
KOV_API int32_t soclu5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
KOV_API int32_t socle5(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
KOV_API int32_t socllm(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
// The identifiers of a draft's faces into list_base from element 1 (one
// element per parameter of the node; no table is taken).
KOV_API int32_t socld4(const int32_t* node, const int32_t* ignored, void* list_base, int32_t* list_desc,
                       int32_t* status);
// Fixed fields of a draft node and the identifiers of its first L
// parameters (a table of list_base for L >= 2). 1 on failure; status 27,
// 202, 36, 469.
KOV_API int32_t socld1(const int32_t* node, int32_t* a, int32_t* b, int32_t* c, void* list_base,
                       int32_t* list_desc, int32_t* d, int32_t* status);

// ---- single attributes
// One field of the two-unit attribute record (mode 0..6); status 27
// without a trace when the record is missing or not two units, 256 for a
// bad mode.
KOV_API int32_t socldh(const int32_t* node, const int32_t* mode, int32_t* value, int32_t* status);
// The attribute record's mode 6, else soutif.
KOV_API int32_t sovrfc(const int32_t* node, int32_t* value, int32_t* status);
// A value by kind: 7 for SORT, the 0/1 flag of a PIPE, else 0.
KOV_API int32_t soutif(const int32_t* node, int32_t* value, int32_t* status);
// Opacity and colour (0 when not opaque) of a node's visual word.
KOV_API int32_t soclop(const int32_t* node, int32_t* opaque, int32_t* status);
KOV_API int32_t soclco(const int32_t* node, int32_t* colour, int32_t* status);
// A named logical switch of the model; "KOV_CSGBRP" is asked once.
KOV_API int32_t soflog(const char* name, int32_t* value, int32_t* status, int32_t name_len);

// ---- face references of solid nodes
// count := the node's number of face references plus 1; 1 on failure
// (status 27 not a solid node; result 1 with status 0 for a kind without a
// count).
KOV_API int32_t solnsu(const int32_t* node, int32_t* count, int32_t* status);
// The per-kind counts before the 1 that solnsu adds.
KOV_API int32_t sonsch(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonscl(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsdr(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsfl(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonshl(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsof(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonspi(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonspj(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonspr(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonspy(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsre(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonssk(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsth(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsun(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsvi(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonsvo(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonswp(const int32_t* node, int32_t* count, int32_t* status);
// First and second curve counts of a profile node (explicit counts of the
// face-count record first).
KOV_API int32_t sonirc(const int32_t* node, int32_t* count, int32_t* status);
KOV_API int32_t sonirs(const int32_t* node, int32_t* count, int32_t* status);
// The two counts of the supporting element of an offset, projection,
// closure or skin node; status 27, 90.
KOV_API int32_t socofs(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status);
// The explicit counts of the face-count record (forms 1 and 3), and the
// further count of its long forms (2 and 3).
KOV_API int32_t sonapj(const int32_t* node, int32_t* counts, int32_t* status);
KOV_API int32_t sonapk(const int32_t* node, int32_t* value, int32_t* status);
// Face reference (refKind, index) of face number `face` of a node of the
// kind; n the support's face count (0 written back as 1 for OFFS, PROJ,
// CLOS) or a sweep's faces per group. Status 27 outside the table.
KOV_API int32_t soscjl(const int32_t* kind, int32_t* n, const int32_t* face, int32_t* ref_kind, int32_t* index,
                       int32_t* status);
// Face reference (kind, index) of a node's face number for every kind,
// the operation nodes by their face groups; soscjf keeps the references of
// a node unique through its correspondence record, soscjf2 computes the
// reference alone. Result 0; status 27 (not a solid node, a face outside
// the groups), 471 (a support count of 0, a fillet without face-count
// record under "KOV_CSGBRP"), the readers' otherwise.
KOV_API int32_t soscjf(const int32_t* node, const int32_t* face, int32_t* kind, int32_t* index, int32_t* status);
KOV_API int32_t soscjf2(const int32_t* node, const int32_t* face, int32_t* kind, int32_t* index, int32_t* status);


// ---- Face records of polyhedral elements (types 16, 17, 27)
// The header of a face record: vertex, sub-volume and bar counts, the unit
// of the bar block. Result 0.
KOV_API int32_t sofrlh(const double* record, int32_t* ns, int32_t* nsv, int32_t* nb, int32_t* ibar);
// The box of the face record at that address of the record area: x min,
// x max, y min, y max, z min, z max as single reals. Result 0.
KOV_API int32_t sofrbe(const int32_t* address, float* box);
// Number of faces of an element: mode 0 by the length of its face chain,
// 1 by the count of the chain's first element, -1 chosen by the element's
// representation and written back (left -1, count 0, when the element has
// no face chain). Status 27 another type, 405 another mode.
KOV_API int32_t sofrna(const int32_t* element, int32_t* mode, int32_t* count, int32_t* status);
// The count by the face chain's first element; status 90 without chain.
KOV_API int32_t sofrnx(const int32_t* element, int32_t* count, int32_t* status);
// The count by the face chain's length; status 27 another type.
KOV_API int32_t solnfr(const int32_t* element, int32_t* count, int32_t* status);
// The box of face `face` (1-based, 0 for the union of all faces); status
// 89 a negative face, 27 past the count or a face record not found, the
// box then all zeros.
KOV_API int32_t solen2(const int32_t* element, const int32_t* face, float* box, int32_t* status);

// ---- Routines on a mathematical block (one storage under its 16-bit,
// 32-bit and 8-byte views; the routines read and write the 8-byte view)
// total := the number of faces over all sub-volumes.
KOV_API int32_t sonbfc(const double* block, int32_t* total);
// The places of a bar in the face domains: per occurrence the pair
// (sub-volume, face within it) and the positions (unit of the sub-volume,
// unit of the face, 16-bit position of the domain's count in the face, 0
// for a value after the last domain, and of the value).
KOV_API int32_t sofapr(const int32_t* bar, const double* block, int32_t* count, int32_t* pairs, int32_t* positions);
// Compaction in place of the bars no face uses (flags: NB integers) and of
// the vertices no bar uses (flags: NS integers).
KOV_API int32_t soelba(int32_t* flags, int16_t* block16, double* block);
KOV_API int32_t soelpt(int32_t* flags, int16_t* block16, int32_t* block32, double* block);
// The sum of the face normals about a vertex weighted by the faces' angles
// there (degrees). Status 186 a vertex on no bar, 89 more angles than half
// the bars, 2 a bar that is no proper surface edge at the vertex.
KOV_API int32_t sonopt(const int32_t* vertex, const int16_t* bars, const int16_t* nbars, const double* vertices,
                       double* block, const int16_t* block16, double* normal, void* scratch, int32_t* status);
// A face element of type 200, 253 or 254 whose data record is the block
// (length words), linked to the owner (0 for none; types 27, 18, 16, 17):
// permanent unless `temporary` or the temporary-result flag; the check flag
// runs the bar check (200) or the full check; retry compacts the model once
// when there is no room. Status 88 an owner or type refused, 23 a check
// finding, 14 a length other than the block's, 36 no room, the model's.
KOV_API int32_t soldfr(const int32_t* owner, const int32_t* type, const int32_t* check, const int32_t* temporary,
                       const int32_t* retry, const int32_t* block, const int32_t* length, int32_t* element,
                       int32_t* status);
// The values of the sub-volume entries of the elements of N lists put into
// the caller's result table of 4-byte integers (descriptor: handle, element
// index in base, capacity, count in use, kind; a new table is filled with
// blanks): solfej matches each entry's items against the list's items,
// solfej1 takes an entry's item number as the slot within its list. The
// count in use grows by the items' total. Status 36 no table, 27 an item
// not of its element, 202 an element without data record.
KOV_API int32_t solfej(const int32_t* n, const int32_t* counts, const int32_t* elements, const int32_t* items,
                       int32_t* base, int32_t* desc, int32_t* status);
KOV_API int32_t solfej1(const int32_t* n, const int32_t* counts, const int32_t* elements, const int32_t* items,
                        int32_t* base, int32_t* desc, int32_t* status);

// ---- Face counts by type
// faces := the number of faces of an element (identifier): a polyhedral
// solid (17) the faces of its face blocks, a block, skin, volume or type-7
// element its sons, a face 1, a set (35) the faces of its face sets
// (subtype 52) on levels not hidden in the display levels of `viscom`.
// 27 an unknown element or another type, the walk's status; 1 on failure,
// traced as "ICOD =" and the step.
KOV_API int32_t soanfa(const int32_t* identifier, int32_t* faces, int32_t* status);
// Bar records (six integers, sorted by their key in column 2): one record
// of each key is kept at the front of the table, the sentinel key
// 1100000000 dropped from the end; distinct := the records kept. Result 0.
KOV_API int32_t sornco(int32_t* records, int32_t* count, int32_t* distinct, int32_t* status);
// brep := 1 when the element (element number; a reference answers for
// what it names) is held in exact form: a volume, skin or face always; a
// polyhedral solid or surface of version 0 by its representation bit, of
// versions 1 to 5 never, of a later version by its history's B-rep flag
// (11); a face block by its representation bit; types 18 and 24 never.
// Another type: 408. 1 on failure.
KOV_API int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status);
// Marks of the sub-volumes of a polyhedral solid's face records: mode 15
// and 14 set bit 15 or 14 of a sub-volume's flag word, 99 clears both. sofrv0
// marks the sub-volumes whose identifier is listed (count 0: all) in every
// face record (filter 0) or in the one named, writes back the records it
// changed and appends to the result table (descriptor and base; 4-byte
// integers, grown by 20 entries when full) the running numbers of the
// sub-volumes from each record's first change on.
// sofrv1 gives the listed sub-volumes and the items around them the mode's
// attributes through sofrv2 (15: shape 0; 14: line type 3; 99: shape 255
// and line type 1); sofrvi does both.
KOV_API int32_t sofrv0(const int32_t* element, const int32_t* filter, const int32_t* mode, const int32_t* identifiers,
                       const int32_t* count, int32_t* rdesc, void* rbase, int32_t* status);
KOV_API int32_t sofrv1(const int32_t* element, const int32_t* spare, const int32_t* mode, const int32_t* items,
                       const int32_t* count, int32_t* status);
KOV_API int32_t sofrv2(const int32_t* item, const int32_t* mode);
KOV_API int32_t sofrvi(const int32_t* element, const int32_t* mode, const int32_t* identifiers, const int32_t* count,
                       int32_t* status);
// Switch of a polyhedral solid or surface (16, 17) between its two
// representations: mode 0 or 1 (else 405); apply: a construction record,
// B-rep flag 11 := mode 1, every sub-volume marked 14; otherwise history
// flags 10, 11, 13 := mode 1 and 14 := mode 0. 408 a type that is no
// solid, 407 a solid type other than 16 and 17.
KOV_API int32_t sombrp(const int32_t* element, const int32_t* mode, const int32_t* apply, int32_t* status);
// Item numbers around listed sub-volumes of a polyhedral solid. Results go
// to a caller's table of 4-byte integers in `base`, descriptor (handle,
// element index, capacity, count in use, kind 2), grown as needed.
// sosvkp, faceted form: the items are sorted in place; each listed
// sub-volume of a face record (running numbers across records) gives its
// number shifted by the distinct bars of the records before it, then the
// numbers of the record's bars on either side of it (after its
// sub-volumes); the result sorted, one of each. Failures (statuses 27, 36,
// the walk's) only in the status, result 0, traced "SOSVKP ;" as status +
// 10000 x step.
KOV_API int32_t sosvkp(const int32_t* element, const int32_t* count, int32_t* items, int32_t* descriptor,
                       int32_t* base, int32_t* status);
// sosvkg: a solid without its representation bit goes to sosvkp; with it,
// the given items, then each curve around them (solcrv) as its number
// after all the solid's sub-volumes, once. A descriptor of another kind 27.
KOV_API int32_t sosvkg(const int32_t* element, const int32_t* count, const int32_t* items, int32_t* descriptor,
                       int32_t* base, int32_t* status);
// The curve pairs (curve identifier, sub-volume number), sorted by curve,
// of a polyhedral solid whose sub-volumes list their face elements: read
// from the solid's declared block 306 when there, else walked (the curves
// around each sub-volume's faces) and cached there. Table of 8-byte
// elements (kind 3) in `base`.
KOV_API int32_t solcrv(const int32_t* element, int32_t* descriptor, void* base, int32_t* status);
// A declared block of the element under `key`: mode 1 copied into the
// caller's table (count in use := its elements; status 2 when there is
// none, 36 no room), mode 2 the table's elements in use stored as the
// block (status 5 when refused); another mode status 1. Result 0.
KOV_API int32_t soldab(const int32_t* element, const int32_t* mode, const int32_t* key, int32_t* descriptor,
                       void* base, int32_t* status);
// The faces of a polyhedral solid with their visual attribute words: a
// 16-byte record (entry item number, face, attribute word, 0) per face in
// the face table and, with options bit 1, a 20-byte record (curve, entry
// item number, attribute word, edge item number, class) per curve around
// each entry in the edge table, a shared curve numbered once. Bit 0 checks
// each face's boundary, bit 2 keeps the caller's word. 1 on failure.
KOV_API int32_t sorfcb(const int32_t* element, const int32_t* visual, const int32_t* options, void* fbase,
                       int32_t* fdesc, void* ebase, int32_t* edesc, int32_t* status);
// As sorfcb, journalling (record element, entry position) per face and
// (curve, record element, entry position) per edge record.
KOV_API int32_t sorfjb(const int32_t* element, const int32_t* visual, const int32_t* options, void* fbase,
                       int32_t* fdesc, void* ebase, int32_t* edesc, void* jfbase, int32_t* jfdesc, void* jebase,
                       int32_t* jedesc, int32_t* status);
// The face elements (element table) and item numbers (item table) of the
// sub-volume entry whose first word is `entry`, in item-list form, of a
// face record element. 1 with status 36 when a table is refused.
KOV_API int32_t sossvf(const int32_t* record, const double* entry, void* ebase, int32_t* edesc, void* ibase,
                       int32_t* idesc, int32_t* status);

// ---- Solid trees and the paths of solid nodes
// A solid tree is a preorder table of records of three 8-byte units
// (subtree size, sons added, node word, face count or first face number;
// the version pair; the element and a matrix index); trees are handed over
// as the table and its descriptor (handle, index = 0-based offset of record
// 1 in the base, capacity, count in units, kind 3).
// One working record (seven units: the record and a level set) of an
// element: result 1 on failure (27 no node class, 186 an unknown kind or
// a kind without face count, 100 no version pair).
KOV_API int32_t soinod(const int32_t* element, int16_t* record16, int32_t* record32, int32_t* status);
// The node word of an element (class in bits 0-3, kind bits 4-7 of a solid
// node, level 255 bit 14, opacity bit 15); bit 10 of a set with a record of
// kind 36 (sotywi), bits 12-13 the placement class of a solid node (sotytf:
// 0 not uniform, 1 rigid, 2 scaled, 3 identity).
KOV_API int32_t sotypp(const int32_t* element, int32_t* word, int32_t* status);
KOV_API int32_t sotytf(const int32_t* node, int32_t* word, int32_t* status);
KOV_API int32_t sotywi(const int32_t* element, int32_t* word, int32_t* status);
// The son tables of one record (base with 1-based index, handle, capacity
// in units, kept by the caller across calls): a polyhedral solid's
// construction sons, a set's shown members, what a transformation or copy
// node refers to (step: the records the caller moves on by).
KOV_API int32_t sobyso(const int32_t* all_sons, const int16_t* record16, const int32_t* record32, int16_t* son16,
                       void* son_base, int32_t* son_index, int32_t* son_handle, int32_t* son_capacity,
                       int32_t* status);
KOV_API int32_t sobysp(const int16_t* record16, const int32_t* record32, int16_t* son16, void* son_base,
                       int32_t* son_index, int32_t* son_handle, int32_t* son_capacity, const int32_t* mask,
                       int32_t* status);
KOV_API int32_t sobyoc(const int16_t* record16, int16_t* son16, void* son_base, int32_t* son_index,
                       int32_t* son_handle, int32_t* son_capacity, const int32_t* expand_ditt,
                       const int32_t* numbered, int32_t* step, int32_t* status);
// Splices a son table into a working tree at record `current`.
KOV_API int32_t sogref(void* base, int32_t* index, int32_t* handle, int32_t* capacity, const int32_t* current,
                       const void* son_table, int32_t* status);
// Parent of a record of a tree (0 for record 1); hidden marks (bit 8) of a
// finished tree; placement-matrix indexes of its records (12 reals a
// matrix in the matrix table); c := a OR b over eight words.
KOV_API int32_t soadfi(const int32_t* record, const void* tree, int32_t* parent, int32_t* status);
KOV_API int32_t sopros(int16_t* tree16, int32_t* tree32, int32_t* status);
KOV_API int32_t somarb(int16_t* tree16, int32_t* tree32, void* matrix_base, int32_t* matrix_desc, int32_t* status);
KOV_API int32_t sokrix(void* matrix_base, int32_t* matrix_desc, int32_t* count, const double* matrix,
                       const int32_t* current, int32_t* result, int32_t* status);
KOV_API int32_t soinfi(const int32_t* a, const int32_t* b, int32_t* c);
// The solid tree of an element into the tree descriptor (level set: eight
// words; mask: the kinds of set members taken). Result 1 on failure;
// statuses 36, 100, 186, 27 and the record routines'.
KOV_API int32_t sogarb(const int32_t* element, int16_t* tree16, void* tree_base, int32_t* tree_desc,
                       const int32_t* level_set, void* matrix_base, int32_t* matrix_desc,
                       const int32_t* with_matrices, const int32_t* all_sons, const int32_t* mask,
                       const int32_t* expand_ditt, int32_t* status);
// Word 4 of each record becomes the first face number it owns. Result 0.
KOV_API int32_t sojarb(void* tree, int32_t* status);
// The path block (declared block 307) of a node by identifier: mode 1
// reads it into the descriptor, 2 stores the descriptor's tree. Result 0;
// status 1 bad mode, 2 no block, 4 not read or not converted, 5 not stored.
KOV_API int32_t sogdab(const int32_t* identifier, const int32_t* mode, void* tree_base, const void* ignored,
                       int32_t* tree_desc, int32_t* status);
// The path of a solid node: mode 1 its path block, else a fresh build
// (then stored); any other mode the subtree of the node in the tree of the
// solid being evaluated (sovarb). Result 0; the status tells (no table is
// left on failure).
KOV_API int32_t sogpth(const int32_t* mode, const int32_t* node, void* tree_base, void* same_base, int32_t* tree_desc,
                       int32_t* status);
KOV_API int32_t sovarb(const int32_t* node, void* tree_base, int16_t* tree16, int32_t* tree_desc, int32_t* status);
// Mode 1 copies the descriptor of the tree of the solid being evaluated
// (its table in `data`) out, mode 2 in; other modes do nothing.
KOV_API int32_t soqarb(const int32_t* mode, int32_t* descriptor);
// Re-attaches the records of a tree (units per record 3 or 7) to the
// elements of the model through their version numbers. Result 1 on
// failure (100, 186, the numbering's).
KOV_API int32_t sorarb(const int32_t* number, const int32_t* root_version, const int32_t* units, int32_t* tree32,
                       int16_t* tree16, int32_t* status);
// The element numbering of a table of rows by the sets of the model, the
// version dictionary of a set (pairs version, member, sorted; 256 not a
// set, 36) and the lookup in it (0 when absent).
KOV_API int32_t nummgr(const int32_t* ignored, int32_t* table, const int32_t* rows, const int32_t* row_length,
                       const int32_t* key_column, const int32_t* version_column, const int32_t* neg_column,
                       const int32_t* out_column, int32_t* status);
KOV_API int32_t nummel(const int32_t* set, void* dict_base, int32_t* dict_index, int32_t* dict_capacity,
                       int32_t* dict_handle, int32_t* count, int32_t* status);
KOV_API int32_t numdic(const int32_t* key, const int32_t* pairs, const int32_t* count);

// ---- Item numbers and the item table of a polyhedral solid (type 17)
// Item numbers up to the solid's face count F stand for its faces, larger
// ones are F0 plus an element identifier. The item table: the caller's
// 16-byte records (header (S, P, solid identifier, 0), S single records
// (element, item, face ordinal, 0), P pair records (element, item, lower,
// higher)), descriptor (handle, first element index, capacity, records in
// use, -16); the readers build it when empty and rebuild it when its
// header names another solid. Solids by identifier unless named element.
// stack := a new stack of the items keyed by one face ordinal (count 1) or
// a pair (count 2, any order); 0 when none. 256 not a solid, the builder's.
KOV_API int32_t sosvit(const int32_t* solid, const int32_t* keys, const int32_t* count, void* base, int32_t* desc,
                       int32_t* stack, int32_t* status);
// item := the item number of an element (sub-volume: its position; face:
// its single record; curve: its pair record). 27 not a solid, success
// with nothing for item sets; its solid form sobri1 (not declared here:
// the maths library exports a stub of that name) 256.
KOV_API int32_t sobrit(const int32_t* solid, const int32_t* element, void* base, int32_t* desc, int32_t* item,
                       int32_t* status);
// keys := the face ordinal(s) of an item above F, count := 1 for a face,
// 2 for a curve (keys untouched when no record carries it). 256.
KOV_API int32_t soitsv(const int32_t* solid, const int32_t* item, void* base, int32_t* desc, int32_t* keys,
                       int32_t* count, int32_t* status);
// The sub-volume (element number) holding a face ordinal of the solid
// (element number), its position and the face-entry number. Answers 0;
// the status tells a failure: 256, 27, 202.
KOV_API int32_t sorlsv(const int32_t* solid, const int32_t* ordinal, int32_t* position, int32_t* entry,
                       int32_t* sub_volume, int32_t* status);
// Appends the identifiers of the parameters a face entry of a sub-volume
// names to the caller's 4-byte table (index: first element); nothing for
// an entry past the record. Answers 0; the status tells a failure: 202,
// 36; on failure only this call's entries are taken back.
KOV_API int32_t sofanv(const int32_t* sub_volume, const int32_t* entry, void* base, int32_t* desc,
                       int32_t* status);
// The three element lists (element identifier, face ordinal) of a solid
// (element): A and B the items next to its faces' elements, C those
// elements; read from its blocks 306, 308, 309 or gathered over its
// sub-volumes (f0 := their number) and stored. 1 on failure.
KOV_API int32_t solcrf(const int32_t* solid, int32_t* f0, int32_t* a_desc, void* a_base, int32_t* b_desc,
                       void* b_base, int32_t* c_desc, void* c_base, int32_t* status);
// Appends the curves (identifiers) chain after chain, each chain ended by
// -99, to the caller's 4-byte table (index: first element). 27, 36, the
// chaining's.
KOV_API int32_t socrch(const int32_t* curves, const int32_t* count, void* base, int32_t* desc, int32_t* status);
// Builds the item table of a solid (element); sotowf also takes item sets
// (nothing built) and refuses other types with 256.
KOV_API int32_t sotow1(const int32_t* solid, void* base, int32_t* desc, int32_t* status);
KOV_API int32_t sotowf(const int32_t* solid, void* base, int32_t* desc, int32_t* status);
// stack := a new stack of the identifiers an item number stands for: the
// face for an item up to F, else the elements of its records (curves in
// chain order). soitbr: 27 not a solid, nothing for item sets; soitb1:
// 256, 344, 36. On failure no stack is left.
KOV_API int32_t soitbr(const int32_t* solid, const int32_t* item, void* base, int32_t* desc, int32_t* stack,
                       int32_t* status);
KOV_API int32_t soitb1(const int32_t* solid, const int32_t* item, void* base, int32_t* desc, int32_t* stack,
                       int32_t* status);
// The history path of an element (identifier): with parameters, kind 17,
// first := its first parameter's identifier and path := its path kind;
// without, path := the kind of the path and kind 35 when the element the
// path names is a set, else 1000. 1 on failure (the conversions' and the
// path readers' statuses, 27 a named element that does not exist).
KOV_API int32_t lecpts(const int32_t* id, int32_t* first, int32_t* kind, int32_t* path, int32_t* status);

// ---- The history walk of a point path and the items it designates
// Appends to the caller's 4-byte table (index one below the first element)
// the face ordinals of the sub-volume faces that came from the faces of
// the path's node: kind -5 one face, -255 all of the node's (DITT: the
// last node's), -6 through the face search. sohisu reads the faces of
// another polyhedral element; sohis2 grows the table only as far as it
// needs. 27, 344, 21, 36, the callees'; traced as "SOHISE".
KOV_API int32_t sohise(const int32_t* path, void* base, int32_t* desc, int32_t* status);
KOV_API int32_t sohisu(const int32_t* other, const int32_t* path, void* base, int32_t* desc, int32_t* status);
KOV_API int32_t sohis2(const int32_t* path, void* base, int32_t* desc, int32_t* status);
// Interface routines: result := a new stack of the item numbers of the
// polyhedral solid that the point path (identifier) designates, 0 when
// none. girkrs builds its own item table; girkrsi and girkrsi2 keep the
// caller's (descriptor as sosvit's); girkrsi2 does not refuse several
// answers to an applied path. Result 1 on failure with the message
// number: 27 not a point path or unreadable, 3564 a solid before version
// 6, 3465 a face path that found nothing, 3466 several answers, 36, 3999
// (the internal status in the error word).
KOV_API int32_t girkrs(const int32_t* context, const int32_t* element, int32_t* result, int32_t* status);
KOV_API int32_t girkrsi(const int32_t* context, const int32_t* element, int32_t* result, void* base, int32_t* desc,
                        int32_t* status);
KOV_API int32_t girkrsi2(const int32_t* context, const int32_t* element, int32_t* result, void* base, int32_t* desc,
                         int32_t* status);

// ---- Face pairs of an applied point path and its description record
// The description record of a point path (identifier): socdet writes it
// once from a stack (value 1, n, values 3-11, n list entries; option bit 0
// chooses the permanent form), flag := 1 when it exists or was written;
// socde1 only tells (flag); soldet gives n and values 3-11 (values(1..10))
// and, mode 1, the list in a new 4-byte table of the base (descriptor;
// index: first element). 344, 36, 256 (mode), 27; soldet answers 0 and
// its status alone tells a failure.
KOV_API int32_t socdet(const int32_t* id, const int32_t* stack, const int32_t* option, int32_t* flag,
                       int32_t* status);
KOV_API int32_t socde1(const int32_t* id, int32_t* flag, int32_t* status);
KOV_API int32_t soldet(const int32_t* id, const int32_t* mode, int32_t* flag, int32_t* values, void* base,
                       int32_t* desc, int32_t* status);
// ordinal := the base number plus the face entries of the solid's first
// n - 1 sub-volumes. Result 0; status 27 (n < 1), 202, the walk's.
KOV_API int32_t socusv(const int32_t* solid, const int32_t* base_number, const int32_t* n, int32_t* ordinal,
                       int32_t* status);
// share := the part (in percent, one decimal, truncated) of the pairs of
// list 1 found in list 2, above 100 when list 2 holds all and more. 256
// for an empty list; 1 on failure.
KOV_API int32_t socmpr(const int32_t* list1, const int32_t* count1, const int32_t* list2, const int32_t* count2,
                       double* share, int32_t* status);
// Appends to the caller's table of 8-byte pairs the (selector, join) of
// the face entries of the sub-volume (element) whose faces lie around the
// faces of entry `entry`. Result 0; 202, 36, the callees'.
KOV_API int32_t soijn2(const int32_t* sub, const int32_t* entry, void* base, int32_t* desc, int32_t* status);
// Splits a path stack into the side up to the first significant node (a1)
// and the side after it (b1), each led by the entries up to the solid;
// a2, b2 the face references (reference entries 1-2, 3-4). Result 0;
// 344, 3; on failure no stack is left.
KOV_API int32_t soacsc(const int32_t* path, const int32_t* refs, int32_t* work, int32_t* a1, int32_t* a2,
                       int32_t* node, int32_t* node_kind, int32_t* b1, int32_t* b2, int32_t* last, int32_t* last_kind,
                       int32_t* status);
// The two sides of an applied path (identifier), its second level as
// soacsc splits it, and its recorded levels as 12-byte records (level path, reference, flag) of
// a new table; the stacks are the caller's. 27, 36, the callees'.
KOV_API int32_t sordfs(const int32_t* path, int32_t* a1, int32_t* a2, int32_t* b1, int32_t* b2, void* base,
                       int32_t* desc, int32_t* status);
// Appends to T1 (8-byte pairs of face ordinals) the face pairs the applied
// path designates on the solid (identifier, 0 for the path's own). Result
// 0; status 27, 344, 36, the callees'.
KOV_API int32_t soalsv(const int32_t* solid, const int32_t* path, int32_t* level, const int32_t* second,
                       void* scratch_base, int32_t* scratch, void* base, int32_t* desc, int32_t* status);

// ---- The sub-volume application of an applied point path (kind -249)
// soarcu (option word: negative stops after the selection, bit 1 records
// the difference lists; solid identifier or 0 for the path's; path; level
// record (history level, origin flag); scratch table; result table R of
// element identifiers (appended, index: first element); pair table Q of
// face ordinals; item table; result code 1 one or exact, 2 several or
// closest, 3/4 nothing; found count; the difference lists members not on
// the path, path pairs not in the group, chosen members). A path whose
// reference stack starts with -999 answers from its stacks, a path with a
// description record from it. soarcu2 selects on the first word only.
// 1 on failure (256 not an applied path, 344, 27, 36, the steps').
KOV_API int32_t soarcu(const int32_t* option, const int32_t* solid, const int32_t* path, int32_t* level, void* sb,
                       int32_t* sd, void* rb, int32_t* rd, void* qb, int32_t* qd, void* ib, int32_t* id, int32_t* code,
                       int32_t* found, void* d1b, int32_t* d1, void* d2b, int32_t* d2, void* d3b, int32_t* d3,
                       int32_t* status);
KOV_API int32_t soarcu2(const int32_t* option, const int32_t* solid, const int32_t* path, int32_t* level, void* sb,
                        int32_t* sd, void* rb, int32_t* rd, void* qb, int32_t* qd, void* ib, int32_t* id,
                        int32_t* code, int32_t* found, void* d1b, int32_t* d1, void* d2b, int32_t* d2, void* d3b,
                        int32_t* d3, int32_t* status);
// soarcu with a level record (0, 0) and its own scratch and pair tables.
KOV_API int32_t soarcr(const int32_t* option, const int32_t* solid, const int32_t* path, void* rb, int32_t* rd,
                       void* ib, int32_t* id, int32_t* code, int32_t* found, void* d1b, int32_t* d1, void* d2b,
                       int32_t* d2, void* d3b, int32_t* d3, int32_t* status);
// The steps: the candidate groups (face pairs T1, groups T2 of a count and
// its elements, elements R); the recorded pairs T3 of the path; the groups
// that best fit T3 (soapp32 on the first word); the face pairs around each
// element of R appended to Q.
KOV_API int32_t soapp1(const int32_t* solid, const int32_t* sid, const int32_t* path, int32_t* level, void* sbase,
                       int32_t* sdesc, void* ibase, int32_t* idesc, void* t1b, int32_t* t1, void* t2b, int32_t* t2,
                       void* rb, int32_t* rd, int32_t* code, int32_t* found, int32_t* status);
KOV_API int32_t soapp2(const int32_t* pstack, const int32_t* rstack, void* sbase, int32_t* sdesc, const int32_t* mode,
                       void* t3b, int32_t* t3, int32_t* status);
KOV_API int32_t soapp3(const int32_t* solid, const int32_t* sid, const int32_t* diff, void* ibase, int32_t* idesc,
                       const int32_t* t1, const int32_t* n1, const int32_t* t2, const int32_t* n2, const int32_t* t3,
                       const int32_t* n3, void* cb, int32_t* cd, void* pb, int32_t* pd, void* mb, int32_t* md,
                       void* rb, int32_t* rd, int32_t* found, int32_t* code, int32_t* status);
KOV_API int32_t soapp32(const int32_t* solid, const int32_t* sid, const int32_t* diff, void* ibase, int32_t* idesc,
                        const int32_t* t1, const int32_t* n1, const int32_t* t2, const int32_t* n2, const int32_t* t3,
                        const int32_t* n3, void* cb, int32_t* cd, void* pb, int32_t* pd, void* mb, int32_t* md,
                        void* rb, int32_t* rd, int32_t* found, int32_t* code, int32_t* status);
KOV_API int32_t soapp4(const int32_t* sid, const int32_t* r, const int32_t* nr, void* ibase, int32_t* idesc,
                       const int32_t* t1, const int32_t* n1, void* qb, int32_t* qd, int32_t* status);

// ---- The two sides of an edge path (kind -3)
// solid := the path's polyhedral solid (element), first and second := the
// face numbers its two face references name, each past its side's base
// along the solid's tree path. 27, 344, 186, the tree path's; 1 on
// failure.
KOV_API int32_t soacjr(const int32_t* path, int32_t* solid, int32_t* first, int32_t* second, int32_t* status);
// Appends the face ordinals of the two sides to tables A and B (4-byte,
// one base array); on success both index words name the first element.
KOV_API int32_t soacsv(const int32_t* path, void* base, int32_t* a_desc, int32_t* b_desc, int32_t* status);

// ---- Block difference and record edits
// block := a new polyhedral block (subtype 2, description record 11:
// 2, selector, 0, 0) of one sub-volume (son code 22) for each son of Y
// that keeps a face X does not hold; the kept faces' entries are copied,
// renumbered, their join numbers lowered by offsets[selector - 2] (the
// table starts with selector 2's value; selector 1 keeps its numbers) when
// bit 0 of the options is set, bit 15 of their flag word set when their
// selector is not the one given. The fifth argument is not read. Result 0;
// the status tells (202 a son of Y without its sub-volume record).
KOV_API int32_t socmpb(const int32_t* options, const int32_t* x, const int32_t* y, const int32_t* selector,
                       const int32_t* spare, const int32_t* offsets, int32_t* block, int32_t* status);
// Appends the triple (reference kind, index, join number) to the node's
// face-number record (record 206); a node without one is left as it is.
// 36 when the work table is refused, the rewrite's status otherwise.
KOV_API int32_t sodiaj(const int32_t* node, const int32_t* join, const int32_t* reference, const int32_t* index,
                       int32_t* status);
// Makes the block Q a polyhedral block of subtype 2 (its header reset when
// it was not) and chains it under code 122 to P, which must head an open
// chain of that code. 27 when Q is no polyhedral block, 186 without the
// chain, the header reset's status.
KOV_API int32_t sobrlx(const int32_t* element, const int32_t* block, int32_t* status);
// The first description of an import node (ignored, node, face items of
// seven integers sorted on their group, count, the element array their
// paths index, output base, output descriptor, status): the items again in
// a new work table of 28-byte elements with identifiers from 3, and the
// node's description record (kind 196). Returns 0; status 36 a table
// refused, 27 an item without path, the callees' otherwise.
KOV_API int32_t soimcd(const int32_t* ignored, const int32_t* node, const int32_t* items, const int32_t* count,
                       const int32_t* elements, void* out_base, int32_t* out_desc, int32_t* status);

// ---- Join lists of a history level
// Join records are four 4-byte integers (p1, f1, p2, f2): the face pair
// (p1, f1) continues as (p2, f2). The result list is a table of face pairs
// (element kind 3) whose index names its first element.
// Each face pair followed along its chain of joins (from the first record
// each time); the final pair appended when it differs from the given one.
// 27 a result list of another kind or a chain that runs round a cycle, 36
// no room.
KOV_API int32_t sijl22(const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs,
                       void* base, int32_t* desc, int32_t* status);
// One step: for each face pair, (p2, f2) of every join record from it, in
// record order. 27 a result list of another kind, 36 no room.
KOV_API int32_t sijl23(const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs,
                       void* base, int32_t* desc, int32_t* status);

// ---- Operand lists of an operation face
// The positions among the node's parameters of the operands that face J
// of a fillet, draft, chamfer, shell, split, thickness or transformation
// node (element) comes from, ascending and once each, from the items of
// its face-count record (format 1) into the caller's 4-byte table (reset
// to no table, index 1, capacity 1, count 0, kind 2: one position lies at
// element 1 of the base array; more get a table of their own). Result 0;
// status 27 not such a node, 202 no record, 186 another format, 256 J out
// of range or a split's matching item (a fillet's J past its faces: no
// position, status 0), 36; on failure no table is left.
KOV_API int32_t sosjtp(const int32_t* node, const int32_t* join, void* base, int32_t* desc, int32_t* status);
// In a copy of a shell or thickness node's face-count record (length in
// 8-byte words), the i-th item of kind 10 gets the link value C + i, C
// the node's second operand count. 1 on failure (the count reader's
// status).
KOV_API int32_t sosshl(const int32_t* node, double* copy, const int32_t* length, int32_t* status);

// ---- Join lists of a history level (continued)
// Face pairs of a solid (identifier) converted in place between the
// solid's numbering and their node's: mode 1 f - w + 2, mode 2 f + w - 2,
// w the node's first face number along the solid's path table (8-byte
// table, index one below its first element; built when its handle is 0).
// 1 on failure: 27, 344, the callees'.
KOV_API int32_t sijlo5(const int32_t* mode, const int32_t* solid, void* path_base, void* same_base, int32_t* path_desc,
                       int32_t* pairs, const int32_t* npairs, int32_t* status);
// Chains followed while the face is absent from the sub-volumes of the
// sub-volume solid (identifier); mode 3 looks faces up in the solid's
// numbering and appends them so. An ambiguous join (two records from one
// pair) ends the routine with success, that pair and the rest
// untranslated. 27, 36, the callees'.
KOV_API int32_t sijl24(const int32_t* mode, const int32_t* sub_solid, void* path_base, void* same_base,
                       int32_t* path_desc, const int32_t* joins, const int32_t* njoins, const int32_t* pairs,
                       const int32_t* npairs, void* base, int32_t* desc, int32_t* status);
// One face pair through the joins (modes 1, 2 sijl22; 3, 4 sijl24), and
// when that gives nothing, one step through the fillet joins first.
KOV_API int32_t sijlo2(const int32_t* mode, const int32_t* sub_solid, void* path_base, void* same_base,
                       int32_t* path_desc, const int32_t* joins, const int32_t* njoins, const int32_t* fillets,
                       const int32_t* nfillets, const int32_t* pair, void* base, int32_t* desc, int32_t* status);
// The operation nodes of a solid (identifier) appended to the node list
// (identifiers) with their positions among its construction parameters
// (link codes 6, and 8 in mode 2). 4-byte lists whose index names their
// first element. 27, 36.
KOV_API int32_t soulot(const int32_t* mode, const int32_t* solid, void* node_base, int32_t* node_desc,
                       void* position_base, int32_t* position_desc, int32_t* status);
// The node position (selector) and join number of the face a point path
// of kind -5 (element) designates. 1 on failure: 27, 36, the callees'; 1
// with status 0 when the path has no polyhedral solid or no solid node.
KOV_API int32_t soptij(const int32_t* element, int32_t* selector, int32_t* join, int32_t* status);
// The joins of one operation node (element) at position v read from its
// face-count record (a copy, length in 8-byte words): word entries
// (sijlo3) or packed items (sijlo4) into the join table or, for a fillet
// under a draft of mode 4 or 14 (draft flag), its items into the fillet
// table. Tables of 16-byte records (kind -16) whose index names their
// first element. 27, 36, the callees'.
KOV_API int32_t sijlo3(const int32_t* node, double* record, const int32_t* length, const int32_t* position,
                       const int32_t* draft, void* jbase, int32_t* jdesc, void* fbase, int32_t* fdesc,
                       int32_t* status);
KOV_API int32_t sijlo4(const int32_t* node, double* record, const int32_t* length, const int32_t* position,
                       const int32_t* draft, void* jbase, int32_t* jdesc, void* fbase, int32_t* fdesc,
                       int32_t* status);
// The joins of the operation nodes of a history level (0 the whole
// history, else a negative node) of a solid (identifier).
KOV_API int32_t sijlo1(const int32_t* solid, const int32_t* level, void* jbase, int32_t* jdesc, void* fbase,
                       int32_t* fdesc, int32_t* status);
// Face pairs translated through the joins of a level (gathered when the
// join table is empty) into the result list (kind 3): mode 1 pairs in the
// solid's numbering (converted in place, results converted back), mode 2
// in the nodes'; modes 3 and 4 the same, chains ending at a face of the
// sub-volume solid. 27 (also any failure of one pair), 36. sijlou (the
// same without sub-volume solid) is exported but not declared here: the
// maths library declares a stub of that name.
KOV_API int32_t sijlour(const int32_t* mode, const int32_t* solid, const int32_t* sub_solid, const int32_t* level,
                        void* path_base, void* same_base, int32_t* path_desc, void* jbase, int32_t* jdesc,
                        void* fbase, int32_t* fdesc, int32_t* pairs, const int32_t* npairs, void* base,
                        int32_t* desc, int32_t* status);
// ---- Canonical order of the stacks that describe a sub-volume
// The node entries (solid nodes but copy nodes) of a range of a path stack
// are sorted on (node, reference kind, index) within the lists announced
// by two 16-bit counts (lower list first half, upper list second half);
// each carries along the non-node entries below it, and the reference
// stack's pairs follow their nodes. The stacks are rewritten in place; on
// failure they stay as far as they were popped (27 when the range holds
// other than the announced node entries, 344 a stack, the conversion's).
// Results 0; the status tells.
// The whole path stack; the counts in entry 1 of the reference stack.
KOV_API int32_t soctra(const int32_t* path, const int32_t* refs, int32_t* status);
// Each pair of a table of stack handles (path stack, reference stack)
// whose entry 1 is not 0: the range above the first node entry, the counts
// in entry 2.
KOV_API int32_t soctri(void* base, const int32_t* desc, int32_t* status);
// Each pair: the two node entries above the first polyhedral solid (their
// references in entries 3 to 6) sorted between themselves, swap := -1 when
// they turn over; when entry 1 is not 0, the range above them as well,
// the counts in entry 2.
KOV_API int32_t soctry(void* base, const int32_t* desc, int32_t* swap, int32_t* status);
// As soctry with the range always sorted; a code word 11 to 19 in entry 1
// adds a fifth and a sixth list, counted by the word that follows the
// pairs of the lower and upper lists, pushed back in turned order when the
// two base entries turned over.
KOV_API int32_t soctrz(void* base, const int32_t* desc, int32_t* status);

// ---- Rebuilding a solid element from a tree
// Marks a tree record (entries of three 8-byte words: subtree size, node
// word, mark in 16-bit word 4): the root 1 when it is a set (class 6,
// then from entry 3), every top-level entry 2, the marks inside their
// subtrees numbered again (sojarb). Result 0.
KOV_API int32_t sojar0(void* tree, int32_t* status);
// The solid tree of an element as sogarb builds it, the marks of its
// entries of classes 8 and 9 set to 0, the subtrees of class 3 (or 14 and
// 31) passed over. 1 on failure (sogarb's status).
KOV_API int32_t souarb(const int32_t* element, int16_t* tree16, void* tree_base, int32_t* tree_desc,
                       const int32_t* level_set, void* matrix_base, int32_t* matrix_desc,
                       const int32_t* with_matrices, const int32_t* all_sons, const int32_t* mask,
                       const int32_t* expand_ditt, int32_t* status);
// found := the element chained (122) to the polyhedral solid that was made
// for that tree position (-1 also takes a key of 1), 0 when none or the
// solid has no record 195. 1 on failure: 186, the history's.
KOV_API int32_t soupfd(const int32_t* solid, const int32_t* tree, int32_t* found, int32_t* status);
// Repairs a polyhedral solid (identifier) whose operation node (THCK,
// SHEL, CHAM, FILL, DRAF) has no element made for its position on the
// solid's chain 122: rebuilt with socmpb from the chained element of an
// accepted key class ending in that position and its parent (the key
// without its first and last words), and chained with sobrlx; a position
// with no such pair is left as it is. Result 0; status 27, the callees'.
KOV_API int32_t soupr3(const int32_t* solid, int32_t* status);
// The record of that kind copied from source to target (target's removed
// when the source has none). 1 on failure: 36, the model database's.
KOV_API int32_t pucrep2(const int32_t* target, const int32_t* source, const int32_t* kind, int32_t* status);
// rebuilt := a new polyhedral solid holding a duplicate of the block made
// for that branch of the solid (element), with the solid's record 224 and
// its sons but its blocks, in their order (the nodes its block's face
// entries name); the solid's tree laid out again becomes the current tree
// (soqarb), its top-level nodes marked. 0 with rebuilt 0 when the branch
// has no block.
// 1 with status 27 on any failure (nothing made is left).
KOV_API int32_t soloso(const int32_t* solid, const int32_t* branch, int32_t* rebuilt, int32_t* status);

// ---- Lookup of an existing point path
// found := the identifier of a point path of that path kind over the
// elements of the path stack (identifiers) with the face-reference entries
// of the reference stack (refs 0 or *refs 0: none), 0 when the model has
// none. 1 on failure: 344 a stack, 1 an element not converted.
KOV_API int32_t recpt1(const int32_t* path, const int32_t* refs, const int32_t* kind, int32_t* found,
                       int32_t* status);
// ---- Face references tied to the construction tree
// The tree nodes that tie a parameter of a solid node to the node
// (element, parameter index or 0, value: the face's join number, option
// bits: 4 the join number is wanted, 16 the parameter alone serves when no
// walk is needed, all of them handed to the branch selection; the node's
// tree path (descriptor, its two views, built with sogpth when its count
// is 0 and left for the caller to free), result base, result descriptor:
// a table of 4-byte integers the caller frees, join number out, status).
// Returns 1 on failure: 27 no parameter or an index past the parameters
// or an empty tree node, 36, the path's and the selection's statuses.
KOV_API int32_t soccs2(const int32_t* element, const int32_t* index, const int32_t* value, const int32_t* options,
                       int32_t* path_desc, void* path_base, void* tree_base, void* result_base, int32_t* result_desc,
                       int32_t* join, int32_t* status);
// The join number of a value in a tree of 3-unit records: the key (first
// face number) of the single record reached down the latest sons whose
// keys are not above the value; 0 when no single record is reached.
// Returns 0.
KOV_API int32_t socarj(const void* tree, const int32_t* value, int32_t* join);
// The description of an import node brought up to date after a new
// evaluation (arguments as soimcd): a group whose path is stored keeps the
// identifiers of the faces found again by their key, its faces not found
// again stay with theirs; new faces get identifiers above all given so
// far; stored groups not met again are kept whole. The items again, with
// their identifiers, in a new work table of 28-byte elements. Returns 0;
// status 27 no description record, 41 an empty or unreadable one, 36 a
// table refused, the callees' otherwise; the record is left as it was on
// failure.
KOV_API int32_t soimud(const int32_t* ignored, const int32_t* node, const int32_t* items, const int32_t* count,
                       const int32_t* elements, void* out_base, int32_t* out_desc, int32_t* status);
// ---- Chain classification of candidate groups
// W (12-byte records, kind -12; reset, a table it held freed): per group of
// the group list (a count g, then g element identifiers) a header (m, 0, 0)
// and m member records (r2, r1, orientation code 1 or 2), one for each face
// around the group's chain (topology) that is not an element of the first
// item of a face ordinal of the list; codes swapped when the chain's
// smallest member runs reversed; a repeated (r2, code) kept once (mode 1:
// (r2, r1, code)). 36, 27, 256, 344, the callees'; traced "SOCHLI".
KOV_API int32_t sochli(const int32_t* chain_mode, const int32_t* solid, void* ibase, int32_t* idesc,
                       const int32_t* ordinals, const int32_t* nordinals, const int32_t* groups,
                       const int32_t* ngroups, void* wbase, int32_t* w, int32_t* status);

// ---- Item recomputation and point-path helpers
// results := one element per item number of the solid (identifier), in
// item order: face items (F + face) through the face recomputation, curve
// items (F + curve) through the curve recomputation, the flag bit 0 of the
// solid's logical attribute. 27, 36, 256 (an item up to F, keys that do
// not fit, a curve whose faces lie in two sub-volumes), the callees'.
KOV_API int32_t rsksol(const int32_t* solid, const int32_t* items, const int32_t* count, const int32_t* option,
                       void* ibase, int32_t* idesc, int32_t* results, int32_t* status);
// kind := 1 a face (item up to F; element its identifier), 2 an item above
// F whose element (item - F) is no curve, 3 a curve or an element that
// cannot be converted (its status left set). Answers 0.
KOV_API int32_t soityp(const int32_t* solid, const int32_t* item, int32_t* kind, int32_t* element, int32_t* status);
// The selector and join number of face entries given by sub-volume
// position (ascending runs) and face-entry number; sofrij answers 0 (27 a
// position or entry beyond the solid's, 202 no record), sofrel reads one
// record from its first word (27 an entry beyond it).
KOV_API int32_t sofrij(const int32_t* solid, const int32_t* count, const int32_t* positions, const int32_t* entries,
                       int32_t* selectors, int32_t* joins, int32_t* status);
KOV_API int32_t sofrel(const double* first, const int32_t* count, const int32_t* entries, int32_t* selectors,
                       int32_t* joins, int32_t* status);
// label := the label of a solid node in its solid's history (the solid is
// the first argument or the first polyhedral solid on a point path's
// stack): the left operand of the first step whose right operand is the
// node's son number; for a limit node minus the step that uses that step.
// 0 when the node is no son. 1 on failure.
KOV_API int32_t sofibr(const int32_t* path, const int32_t* node, int32_t* label, int32_t* status);
// solid := the first polyhedral solid among a point path's parameters. 27.
KOV_API int32_t sofigr(const int32_t* path, int32_t* solid, int32_t* status);
// Sets the mode (0, 1, 2) of a point path's path record, the element's own
// word kept. 1 with 262 on any failure.
KOV_API int32_t modefp(const int32_t* path, const int32_t* mode, int32_t* status);

// ---- Loop building
// Origin list: items of five integers (path stack, depth, size, reference
// stack, point path) in pre-order, an item's subtree behind it (size: the
// item and its subtree). sorgre inserts the new elements (b1/d1; for path
// kind -5 with the values of b2/d2 and b3/d3) behind item n at its depth
// + 1 with size 1, and adds their number to the size of item n and of each
// ancestor; 256 for an item outside the list or a list without room for
// them. Answers 0.
KOV_API int32_t sorgre(const int32_t* kind, const int32_t* n, void* b1, const int32_t* d1, void* b2,
                       const int32_t* d2, void* b3, const int32_t* d3, void* tbase, int32_t* tdesc,
                       int32_t* status);
// The sons of an element (element number) filtered by link kind 6 and the
// sort kind: mode 0 the kind-6 sons that are no sort node, 1 the kind-6
// sort nodes, 3 every kind-6 son, 2 (or another) every son; others := the
// sort nodes of kind 6 taken in modes 1 to 3 and the other sons. A single
// son lies at element 1 of the base; several in a work table. 36.
KOV_API int32_t sorcfs(const int32_t* element, const int32_t* mode, void* base, int32_t* desc, int32_t* others,
                       int32_t* status);
// The point paths (identifiers, with a size 1 each in the second list)
// that the first operation step of a solid (element number) using the
// point path (identifier) and having pairs in its operation record pairs
// with the path's position. 27, 36 (both lists freed). Answers 0.
KOV_API int32_t sosilo(const int32_t* node, const int32_t* element, int32_t* d1, void* b1, int32_t* d2, void* b2,
                       int32_t* status);
// The face entries of a solid (identifier) that carry one of the face
// pairs (selector, join): results of 20 bytes (running number over all
// sub-volumes, selector, join, parameter count, sub-volume identifier);
// soclsv starts the result and the parameter list anew, soclsv1 appends.
// 27, 202, 36. Answers 0.
KOV_API int32_t soclsv(const int32_t* solid, const int32_t* count, const int32_t* pairs, void* rbase, int32_t* rdesc,
                       void* pbase, int32_t* pdesc, int32_t* status);
KOV_API int32_t soclsv1(const int32_t* solid, const int32_t* count, const int32_t* pairs, void* rbase,
                        int32_t* rdesc, void* pbase, int32_t* pdesc, int32_t* status);
// The operand paths of an operation node (element number) for the face
// reference at positions 1 and 2 of a stack: per operand its path stack,
// reference stack and point path, in three 4-byte lists (the stacks the
// caller's; on failure none is left). Nothing for a node of another kind;
// 202 from the face-number record without a trace; 344, 27, 36.
KOV_API int32_t soptfs(const int32_t* node, const int32_t* pair, int32_t* d1, void* b1, int32_t* d2, void* b2,
                       int32_t* d3, void* b3, int32_t* status);
// The operand paths of a draft or thickness node (element number) whose
// operation record (first word, length in words) lists operand faces: for
// each entry of kind 2 or 3 whose join number is the face's, a path stack
// (history solid, operand node) and a reference stack (its face
// reference). 344, 27, 36, the callees'.
KOV_API int32_t sofordes(const int32_t* node, const int32_t* history, const int32_t* refs, const double* record,
                         const int32_t* length, int32_t* pd, void* pb, int32_t* rd, void* rb, int32_t* status);
// The origin list of the face a point path names (soloop: B the operand
// point paths, C the subtree sizes) or that two stacks of kind -5 name in
// the history solid (soloop2: A path stacks, B reference stacks, C sizes;
// the stacks the caller's). The lists are reset to capacity 10 in the
// caller's base arrays. For a face of no operation: the point paths the
// solid's operations pair with it when the solid is visible. 27, 36, 344,
// the callees'; on failure list C is freed.
KOV_API int32_t soloop(const int32_t* path, int32_t* bd, void* bb, int32_t* cd, void* cb, int32_t* status);
KOV_API int32_t soloop2(const int32_t* history, const int32_t* pstack, const int32_t* rstack, int32_t* ad, void* ab,
                        int32_t* bd, void* bb, int32_t* cd, void* cb, int32_t* status);
// Appends to the caller's table of 16-byte join records one record (w3, w4
// + 2, w1, w2 + 2) per join item of a node's (identifier) operation record;
// nothing without the record. 27, 36. Answers 0.
KOV_API int32_t tosijl(const int32_t* node, void* base, int32_t* desc, int32_t* status);
// Defines one point path of a kind from its two stacks (a first element of
// type 28 whose last element is a point path takes that path's stacks),
// or returns an equal one that fits the request (options: bit 1 a
// permanent path; bit 2 its flag; bits 3, 4 its mode). 256, 344, 27, 306,
// the definition's 63, 200, 201. Answers 0.
KOV_API int32_t sopate(const int32_t* options, const int32_t* pstack, const int32_t* rstack, const int32_t* kind,
                       int32_t* path, int32_t* status);
// The faces of solid S that face references lead to (level record: the
// history level L and the origin flag): the face entries carrying the
// pair, else (L not 0) the pair translated through the level's joins,
// else (L below 0, origin flag 1) the faces of its origins. soloug and
// soloug2 walk n items (stacks, or one given pair) and append one count
// per item; soloug records (item pair, translated pair) in its pair list.
// soloug6 and soloug7 start the result anew, soloug1 appends. Answer 0;
// failures in the status, traced under the entry's name.
KOV_API int32_t soloug(const int32_t* choice, const int32_t* solid, const int32_t* history, int32_t* level,
                       const int32_t* mode, const int32_t* flag, const int32_t* paths, const int32_t* refs,
                       const int32_t* count, int32_t* path_desc, void* path_base, int32_t* result_desc,
                       void* result_base, int32_t* count_desc, void* count_base, int32_t* pair_desc, void* pair_base,
                       int32_t* status);
KOV_API int32_t soloug2(const int32_t* solid, const int32_t* history, int32_t* level, const int32_t* mode,
                        const int32_t* selector, const int32_t* join, const int32_t* paths, const int32_t* refs,
                        const int32_t* count, int32_t* result_desc, void* result_base, int32_t* count_desc,
                        void* count_base, int32_t* status);
KOV_API int32_t soloug6(const int32_t* path, const int32_t* solid, const int32_t* history, int32_t* level,
                        const int32_t* mode, const int32_t* npairs, int32_t* pair_desc, void* pair_base,
                        int32_t* path_desc, void* path_base, int32_t* result_desc, void* result_base, void* xbase,
                        int32_t* xdesc, int32_t* status);
KOV_API int32_t soloug7(const int32_t* path, const int32_t* solid, const int32_t* history, int32_t* level,
                        const int32_t* mode, const int32_t* npairs, int32_t* pair_desc, void* pair_base,
                        int32_t* result_desc, void* result_base, void* xbase, int32_t* xdesc, int32_t* status);
KOV_API int32_t soloug1(const int32_t* path, const int32_t* solid, const int32_t* history, int32_t* level,
                        const int32_t* mode, const int32_t* npairs, int32_t* pair_desc, void* pair_base,
                        int32_t* result_desc, void* result_base, void* xbase, int32_t* xdesc, int32_t* status);
// The faces a face path (kind -6) stands for on a solid (identifier, or 0
// for the first polyhedral solid of its path), appended to the caller's
// 4-byte table (index one below the first element): the loop routine's
// candidates, scored against the joins recorded with the face. code 0 one
// full fit, 1 several, 2 the best partial fit, 3 none and nothing refers
// to the path, 4 none. sorss2 leaves the loop routine's pair list to the
// caller. 27, 344, 36, the callees'; 1 on failure.
KOV_API int32_t sorss1(const int32_t* solid, const int32_t* tree, const int32_t* path, void* rbase, int32_t* rdesc,
                       int32_t* code, int32_t* status);
KOV_API int32_t sorss2(const int32_t* solid, const int32_t* tree, const int32_t* path, void* rbase, int32_t* rdesc,
                       void* xbase, int32_t* xdesc, int32_t* code, int32_t* status);
// A point path (identifier, kind -249 or -6; others find nothing) carried
// over to the solid (element) rebuilt for the branch of a node of its tree
// (identifier; 0 does nothing): sorcpat newpath := a point path made for
// the first item found (0 when none); sortpat code := the search's code,
// items := a new stack of the elements of every item found (the caller's).
// Any failure: 27.
KOV_API int32_t sorcpat(const int32_t* solid, const int32_t* tree, const int32_t* path, int32_t* newpath,
                        int32_t* status);
KOV_API int32_t sortpat(const int32_t* solid, const int32_t* tree, const int32_t* path, int32_t* code,
                        int32_t* items, int32_t* status);
// ---- The stacks of a pair of face entries of a sub-volume
// A face path record is four 4-byte words: a path stack (4-byte elements,
// the solid node owning the face last), a base value, the selector and the
// join number of a face entry; the face's join number relative to its node
// is the join number minus the base value. A list of records is passed by
// its first word and its number of words.
// path out := the elements of stack 0 (each transformation followed by
// the element it moves), the node, the entries of the pair's two stacks
// (stack 1, base 1, stack 2, base 2) and of the records' stacks, as
// identifiers; refs out := 1, the record counts (list 1 first half), the
// face references of the tops of stacks 1 and 2 and of every record's
// stack; both put in canonical order (soctry), swap := its flag. On
// failure both stacks are freed. Result 0; the status tells.
KOV_API int32_t socpil(const int32_t* node, const int32_t* stack0, const int32_t* pair, const int32_t* joins,
                       const int32_t* list1, const int32_t* words1, const int32_t* list2, const int32_t* words2,
                       int32_t* path_out, int32_t* refs_out, int32_t* swap, int32_t* status);
// The same description of the face entries next to each of two face
// entries (soifor): path out the records' stacks as identifiers, refs out
// the record counts and their face references. The records are freed.
KOV_API int32_t socadj(const int32_t* node, const int32_t* sub_volume, const int32_t* entries, int32_t* path_out,
                       int32_t* refs_out, int32_t* status);
// Looks a description (key: position and count of its path entries and
// of its reference entries in the base array) up in a table of 28-byte
// records (result, path position, path count, reference position,
// reference count, two handles): found := -1 and result := word 1 of the
// first that compares equal, else 0 and 0. A stored description whose
// first reference word is below 10 is compared as a beginning of the one
// at hand (its first reference word left out); from 10 on both must be
// equal in full. Result 0.
KOV_API int32_t sofrcp(const int32_t* base, const int32_t* key, void* table_base, const int32_t* desc,
                       int32_t* found, int32_t* result);

// ---- Face path records
// Tables of face path records are 4-byte work tables of the caller (four
// elements a record, the count the number of records, the index naming
// the first element); made here, they and the records' stacks are the
// caller's. On failure the tables made are given back with their stacks.
// One record for (selector, join number) from the node's history path.
// Result 1 on failure.
KOV_API int32_t soijwa(const int32_t* node, const int32_t* selector, const int32_t* join, int32_t* history,
                       void* arrays, void* list_base, int32_t* list, int32_t* record, int32_t* status);
// The records of the face entries that hold the faces next to the faces
// of a face entry of the node's sub-volume, one per entry. Result 0.
KOV_API int32_t soifor(const int32_t* node, const int32_t* sub_volume_number, const int32_t* entry, void* base,
                       int32_t* desc, int32_t* status);
// pair := (path stack, base value) of each of two (selector, join) pairs.
KOV_API int32_t soijcx(const int32_t* node, const int32_t* selectors, const int32_t* joins, int32_t* pair,
                       int32_t* status);
// soijcx's pair, then the records of the face entries holding the faces
// the topology library finds on either side of n elements next to two
// face entries: table 1 the side the first orientation word names, table
// 2 the other.
KOV_API int32_t soijcr(const int32_t* node, const int32_t* sub_volume_number, const int32_t* n,
                       const int32_t* elements, const int32_t* orientation, const int32_t* entries,
                       const int32_t* selectors, const int32_t* joins, int32_t* pair, void* base1, int32_t* d1,
                       void* base2, int32_t* d2, int32_t* status);
// Table 3: the record of the first face entry holding a face of the given
// entry; tables 1 and 2: the records of the entries next to it that are
// also next to the n other entries, and of those that are not.
KOV_API int32_t soijnv(const int32_t* node, const int32_t* sub_volume_number, const int32_t* entry,
                       const int32_t* n, const int32_t* others, void* base3, int32_t* d3, void* base1, int32_t* d1,
                       void* base2, int32_t* d2, int32_t* status);
// Table 3 of soijnv alone.
KOV_API int32_t soijnx(const int32_t* node, const int32_t* sub_volume_number, const int32_t* entry, void* base3,
                       int32_t* d3, int32_t* status);
// Splits the rows1 rows of w integers of t1 into those whose key (column
// k1) is the key (column k2) of a row of t2, in their order, and the
// others in reverse order, as new tables (element kind 2 for one word, 3
// for two, -4w bytes beyond). 256 for w of 0, 36 a table refused. Result 0.
KOV_API int32_t soutas(const int32_t* t1, const int32_t* w, const int32_t* rows1, const int32_t* k1,
                       const int32_t* t2, const int32_t* w2, const int32_t* rows2, const int32_t* k2, void* ob1,
                       int32_t* od1, void* ob2, int32_t* od2, int32_t* status);
// ---- Loop paths
// Loop paths (kind -5) for a table of stack pairs (element 2k - 1 the path
// stack, 2k the reference stack of pair k; their data addressed in the
// base array): one identifier per pair in a new 4-byte result table (a
// table it held is freed first). An equal path recorded for the first
// path's solid is reused; sopas1 also reuses the paths it made for earlier
// pairs. A new path is permanent when the mode is 0, the class is not 65
// and its path stack holds 2 entries, temporary otherwise. Mode 2 is 0
// searching only for more than one pair, 3 is 1 without search; class 65
// is mode 1 without search. 27, 36, 344, the readers' and definitions'
// statuses; on failure the result table is freed. Answer 0.
KOV_API int32_t sopass(void* base, const int32_t* pairs, const int32_t* mode, const int32_t* spare,
                       const int32_t* klass, void* obase, int32_t* odesc, int32_t* status);
KOV_API int32_t sopas1(void* base, const int32_t* pairs, const int32_t* mode, const int32_t* spare, void* obase,
                       int32_t* odesc, int32_t* status);
// The point paths of a list of 8-byte entries (path stack, reference
// stack) for a solid path kind: -255 one whole-solid path of the solid per
// path stack (the host's), -5 loop paths through sopass (the flags and the
// mode in its mode, spare and class). Another kind leaves the list empty.
// The point-path list starts empty (a table it held is freed). 36, the
// callees' statuses. Answer 0.
KOV_API int32_t sodpfs(const int32_t* solid, const int32_t* kind, const int32_t* first, const int32_t* second,
                       const int32_t* mode, void* sbase, int32_t* sdesc, void* obase, int32_t* odesc,
                       int32_t* status);

// ---- Point paths of the items of a re-evaluated solid
// Point paths for a table of stack pairs (element 2k - 1 the path stack,
// 2k the reference stack of pair k, their data addressed in `base`): one
// identifier per pair in the result table (one pair: element 1 of obase;
// more: a new 4-byte table of obase). An equal path recorded at the first
// path element, or made for an earlier pair, is reused. options: bit 0
// make paths (else 0 for a pair without equal path), 1 permanent, 2 their
// flag and a name for reused ones, 3/4 the mode, 5 reused paths left as
// they are, 6 all new paths temporary; mode 0 normal, 2 no search for one
// pair, other values temporary paths and reused ones untouched. sopaar
// makes kind -249 paths ("RED", role 2 at the first two solid nodes not
// DITT; descriptions from ddesc's stacks; order bit 0 canonical order
// first), sopars kind -6 ("RSU", role 2 at the first such node; always in
// canonical order). Result 0; status 344, 36, 27, the callees'.
KOV_API int32_t sopaar(void* base, const int32_t* pairs, void* dbase, const int32_t* ddesc, const int32_t* mode,
                       const int32_t* spare, const int32_t* options, const int32_t* order, void* obase,
                       int32_t* odesc, int32_t* status);
KOV_API int32_t sopars(void* base, const int32_t* pairs, const int32_t* spare1, const int32_t* spare2,
                       const int32_t* mode, const int32_t* spare3, const int32_t* options, void* obase,
                       int32_t* odesc, int32_t* status);
// The face paths (kind -6) of n faces of a polyhedral solid (identifier),
// each given by its sub-volume, its face number there and its selector
// and join number: path stack the context elements (a placement with its
// first parameter), the solid and the face's history; reference stack 0, 0
// (single face) or 1 and the further counts, then the face references.
// The identifiers in the result table as sopars fills it. Result 0;
// status 186 no sub-volumes, 314, 27, 344, 36, the callees'.
KOV_API int32_t sosvrs(const int32_t* solid, const int32_t* context, const int32_t* spare, const int32_t* mode,
                       const int32_t* options, const int32_t* n, const int32_t* subvols, const int32_t* faces,
                       const int32_t* flist1, const int32_t* flist2, void* obase, int32_t* odesc, int32_t* status);
// The curve paths (kind -249) of n curves (element numbers) between two
// faces of a polyhedral solid (identifier), each given by its sub-volume
// and, two per curve, its faces' numbers there, selectors and join
// numbers: the faces' common curves in chains, the chain of the curve
// described through the joins of the sub-volume; word 1 of the reference
// stack 10 (one common curve, one entry per face), 12 (another chain
// gives the same stacks) or 11. paths := the identifiers in curve order.
// Result 0; status 186, 314, 27 (no common curve, fewer paths), 344, 36,
// the callees'.
KOV_API int32_t sosvre(const int32_t* solid, const int32_t* context, const int32_t* spare, const int32_t* mode,
                       const int32_t* options, const int32_t* n, const int32_t* subvols, const int32_t* faces,
                       const int32_t* flist1, const int32_t* flist2, const int32_t* curves, int32_t* paths,
                       int32_t* status);
// Appends to the caller's 4-byte table the curves (element numbers) that a
// face of list 1 shares with a face of list 2 (solid face numbers) of a
// polyhedral solid (element). 1 on failure: 27, 36, the occurrences'.
KOV_API int32_t soswig(const int32_t* solid, const int32_t* count1, const int32_t* list1, const int32_t* count2,
                       const int32_t* list2, void* obase, int32_t* odesc, int32_t* status);
// Orders n curves into chains: the chain holding `curve` appended to table
// 1 (its curves) and table 2 (their senses +1, -1), every other chain's
// curves to table 3 as (chain number among the others, curve, sense).
// Result 0; status 27 (no chain holds the curve), 36, the chaining's.
KOV_API int32_t sorcon(const int32_t* curve, const int32_t* curves, const int32_t* n, void* b1, int32_t* d1, void* b2,
                       int32_t* d2, void* b3, int32_t* d3, int32_t* status);

// ---- Erasure of an evaluated element
// Erases an evaluated element (identifier: a frontier element, face,
// volume, skin or polyhedral block) with its faces, contour elements,
// supports and synonyms that nothing else refers to and the model does not
// protect; a volume, skin or block something refers to is left. soxef2
// also reports each face erased to the topology library's journal and to
// standard output. 1 on failure: 27 no such element or another type, the
// erasures' statuses; what was erased before stays erased.
KOV_API int32_t soxefb(const int32_t* element, int32_t* status);
KOV_API int32_t soxef2(const int32_t* element, int32_t* status);

// ---- the shell interface
// A face, surface or skin (identifier) thickened by the thickness, when the
// logical switch "KOV_SHELL" is true: result := the offset face or surface,
// a skin of the offset face for a skin of one face, or the shell's volume
// for a skin of several faces. Returns 1 on a reported failure; status: the
// message number (1708 the switch false, 48 the temporary-result flag was
// set, 27 an element of another type, 4891 and 4892 with the result kept,
// the mapped message of the offset or the shell otherwise).
KOV_API int32_t gssosk(const int32_t* context, const int32_t* element, const double* thickness, int32_t* result,
                       int32_t* status);
// The offset of a face or surface (identifier) by the distance: result :=
// the new face (a face) or the offset surface; used := the tolerance taken
// (mode 0). 1 when the offset failed (its status); otherwise 0 with the
// status the offset reported (323 given as 303, -10 as 0).
KOV_API int32_t ysofsf(const int32_t* support, const double* distance, const double* tolerance,
                       const int32_t* mode, int32_t* result, double* used, int32_t* status);
// The offset of a face or surface by the option record, its boundary kept
// without corner codes. 1 on failure (14, 27, the offset's status).
KOV_API int32_t prfofb(const int32_t* support, double* options, int32_t* surface, int32_t* faces,
                       int32_t* face_count, int32_t* edges, int32_t* edge_count, int32_t* status);
