// Solid feature operations: the fillet operation descriptor and the fillet
// computations. Arguments by address; result 1 on failure and 0 on success;
// the status is cleared on entry unless a routine says otherwise.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// ------------------------------------------------ contour sweeps
// Contour sweeps: identifiers are persistent identifiers; result lists are
// work tables of 4-byte identifiers (descriptor: handle, index, capacity,
// count, kind 2) on the caller's base array.
//
// The saved limit triples: operation 0 clears both slots, 1 stores the
// triple into slot 1 or 2, 2 fetches it; another operation or slot:
// status 27 (trace 1027), 1.
KOV_API int32_t swecom(const int32_t* operation, const int32_t* slot, int32_t* triple, int32_t* status);
// The orientation of a chain of curves: result := a new table on the base
// with one word per curve, 1 when it runs along the chain, -1 against (0
// for every curve of a chain that cannot be oriented: status 0); closed :=
// 1 when the chain's start meets its end within tolerance 1. An empty
// chain: closed 0, no table. Status 36, or the identifiers' (step 2).
KOV_API int32_t cntsen(const int32_t* curves, const int32_t* count, void* base, int32_t* result, int32_t* closed,
                       int32_t* status);
// The sweep node (kind 24) of a request: sons JREF_CTV, the axis, the
// spine, guide and contour curves; its node-data record the guide and
// spine kinds, the spine code, the counts and the closed flag. Mode 1:
// node := its identifier; mode 0: the node moved back by the inverse of
// its placement (travob), the unmoved one erased. Steps 2 (identifiers),
// 3 (defpca), 4, 5 (travob) with the callee's status.
KOV_API int32_t swecfc(const int32_t* mode, const int32_t* curves, const int32_t* domains, const int32_t* per_domain,
                       const int32_t* plane, const int32_t* axis, const int32_t* nctv, const int32_t* jctv,
                       const int32_t* closed, const int32_t* jref, const int32_t* nspi, const int32_t* jspi,
                       const int32_t* spine_code, const int32_t* jplnspi, const int32_t* reserved1,
                       const int32_t* reserved2, int32_t* node, int32_t* status);
// The curves of a sweep node of that kind (1 profile, 2 guide) as
// identifiers in the table of the descriptor (1-based index, on the base),
// and their orientation (cntsen) in the result table.
KOV_API int32_t cntse2(const int32_t* node, const int32_t* kind, void* base, int32_t* curves, int32_t* result,
                       int32_t* status);
// The limit extents of a contour sweep. A sweep line is six reals (unit
// direction, point); W is a parameter along it. A profile frame is nine
// reals by columns (reals 1, 4, 7 its origin, 2, 5, 8 and 3, 6, 9 its two
// directions); its box (umin, umax, vmin, vmax) and centroid (u, v) are in
// that frame. Failures: 1 with step * 1000 + status
// in the trace.
// sweblo: the profile's frame (the axis element's origin and first two
// vectors), box (widened by 3 x tolerance 1) and centroid of its points.
KOV_API int32_t sweblo(const int32_t* curves, const int32_t* domains, const int32_t* per_domain, const int32_t* axis,
                       double* frame, double* box, double* centroid, int32_t* status);
// swebl0: the sweep line at the start (limit 1) or end (limit 2) of the
// guide, pointing out of it, following the guide's orientation table.
KOV_API int32_t swebl0(const int32_t* limit, const int32_t* nctv, const int32_t* jctv, const int32_t* closed,
                       const int32_t* jref, const int32_t* orientation, double* line, int32_t* status);
// swebl1: the profile placed at that end of the guide (along the spine
// when there is one), measured as sweblo does; the copies are erased.
KOV_API int32_t swebl1(const int32_t* limit, const int32_t* curves, const int32_t* domains, const int32_t* per_domain,
                       const int32_t* axis, const int32_t* nctv, const int32_t* jctv, const int32_t* closed,
                       const int32_t* jref, const int32_t* nspi, const int32_t* jspi, const int32_t* spine_code,
                       const int32_t* jplnspi, const int32_t* reserved1, const int32_t* reserved2, double* frame,
                       double* box, double* centroid, int32_t* status);
// swebl2 / swebl4: the range (wmin, wmax) of the limiting elements (IPROP
// alone when not 0, else the list), widened by 3 x tolerance 1: their box
// corners carried along the line onto the profile plane (swebl2; a plane
// by the profile box's corners carried onto it) or projected on the line
// (swebl4; a plane where the line meets it).
KOV_API int32_t swebl2(const double* line, const double* frame, const double* box, const int32_t* iprop,
                       const int32_t* count, const int32_t* list, double* wmin, double* wmax, int32_t* status);
KOV_API int32_t swebl4(const double* line, const int32_t* iprop, const int32_t* count, const int32_t* list,
                       double* wmin, double* wmax, int32_t* status);
// swebl3: the position of a limit by its code from where the line through
// the profile centroid meets the list's elements: 2 the mean (none met:
// status 186), 3 / -3 the nearest ahead / behind, 4 / -4 the farthest.
KOV_API int32_t swebl3(const double* line, const double* frame, const double* box, const double* centroid,
                       const int32_t* code, const int32_t* count, const int32_t* list, double* wmean,
                       int32_t* status);
// sweext: rextra := the lengths by which the guide is prolonged at its
// start and end, iextra := 1, or -1 when the limits must be exchanged (left
// as it is when both limits are offsets: rextra := the two offsets).
KOV_API int32_t sweext(const int32_t* kind, const int32_t* curves, const int32_t* domains, const int32_t* per_domain,
                       const int32_t* axis, const int32_t* nctv, const int32_t* jctv, const int32_t* closed,
                       const int32_t* jref, const int32_t* orientation, const int32_t* nspi, const int32_t* jspi,
                       const int32_t* spine_code, const int32_t* jplnspi, const int32_t* reserved1,
                       const int32_t* reserved2, const int32_t* code1, const double* offset1, const int32_t* iprop1,
                       const int32_t* n1, const int32_t* list1, const int32_t* code2, const double* offset2,
                       const int32_t* iprop2, const int32_t* n2, const int32_t* list2, double* rextra,
                       int32_t* iextra, int32_t* status);
// The contour-sweep driver: the request of 32 arguments (solid kind 4 or
// 7, the contours, their plane, the axis or 0, the guide, its reference,
// the spine, two limits of (code, offset, IPROP, count, list), the
// operation with the context elements, the result list). Prints the
// request, builds the sweep node, prolongs its guide to contextual limits,
// generates it and relimits it unless both limits are offsets and no
// operation is asked (the solid is then the one result). Steps in the
// trace as step * 1000 + status; malformed limits (also a list longer
// than 100) fail with steps 9 and 10 and status 0.
KOV_API int32_t swecre(const int32_t* kind, const int32_t* jcon, const int32_t* ndom, const int32_t* per_domain,
                       const int32_t* jplncon, const int32_t* axis, const int32_t* nctv, const int32_t* jctv,
                       const int32_t* guide_flag, const int32_t* jref, const int32_t* nspi, const int32_t* jspi,
                       const int32_t* spine_code, const int32_t* jplnspi, const int32_t* reserved1,
                       const int32_t* reserved2, const int32_t* code1, const double* offset1, const int32_t* iprop1,
                       const int32_t* n1, const int32_t* list1, const int32_t* code2, const double* offset2,
                       const int32_t* iprop2, const int32_t* n2, const int32_t* list2, const int32_t* oper,
                       const int32_t* nfrctx, const int32_t* jfrctx, void* base, int32_t* result, int32_t* status);
// The profile position of a sweep node: its guide curves concatenated into
// one polynomial curve record (a work table of data: index of word 1,
// handle; the caller frees it) and position := arc + parameter of the
// start point (the given point, or 0: the first profile curve's start) on
// it, counted along the contour plane's normal (the record turned when the
// guide runs against it). Answers 0; the status tells (trace step + 100 x
// status: 2 not a sweep node 27, 14 identifiers 14, 6 and 8 no room 36).
KOV_API int32_t swecon(const int32_t* node, const int32_t* point, const int32_t* plane, int32_t* index,
                       int32_t* handle, double* position, int32_t* status);
// The axis element of a sweep: the guide point nearest the first contour
// curve's start on the contour plane, where the axis system is built
// (steps 1, 7, 8, 10; no crossing step 9, status 26).
KOV_API int32_t sweax2(const int32_t* jcon, const int32_t* ndom, const int32_t* per_domain, const int32_t* jplncon,
                       const int32_t* nctv, const int32_t* jctv, const int32_t* closed, const int32_t* jref,
                       const int32_t* nspi, const int32_t* jspi, const int32_t* spine_code, const int32_t* jplnspi,
                       const int32_t* reserved1, const int32_t* reserved2, int32_t* axis, int32_t* status);
// The relimitation of a swept solid in the journal (28 arguments: node,
// solid, plane, the two limits, the guide table's index and handle and the
// profile position, the operation, the context, the erased-limit faces,
// two counts, the extension count and the guide curves, the result list).
// Answers 0; the status tells (trace step + 100 x status).
KOV_API int32_t swelim(const int32_t* node, const int32_t* solid, const int32_t* plane, int32_t* code1,
                       const double* offset1, const int32_t* iprop1, const int32_t* n1, const int32_t* list1,
                       int32_t* code2, const double* offset2, const int32_t* iprop2, const int32_t* n2,
                       const int32_t* list2, const int32_t* guide_index, const int32_t* guide_handle,
                       const double* position, const int32_t* oper, const int32_t* nfrctx, const int32_t* jfrctx,
                       const int32_t* nerased, const int32_t* erased, const int32_t* count22, const int32_t* count23,
                       const int32_t* extended, const int32_t* guides, void* base, int32_t* result, int32_t* status);
// The open profile of a sweep node prolonged to the context elements and
// closed by a line (20 arguments, as the driver passes them).
KOV_API int32_t conext(const int32_t* kind, const int32_t* node, const int32_t* jcon, const int32_t* ndom,
                       const int32_t* per_domain, const int32_t* axis, const int32_t* nctv, const int32_t* jctv,
                       const int32_t* guide_flag, const int32_t* jref, const int32_t* nspi, const int32_t* jspi,
                       const int32_t* spine_code, const int32_t* jplnspi, const int32_t* reserved1,
                       const int32_t* reserved2, const int32_t* solid_word, const int32_t* nfrctx,
                       const int32_t* jfrctx, int32_t* status);
// The prism entry: planar contours swept along DIR between two limits
// (positions along DIR from the profile's start for offsets), combined
// with the context; the guide line, spine, axis system and planes it makes
// are erased on every path. 21 arguments; steps as step * 1000 + status.
KOV_API int32_t swepri(const double* dir, const int32_t* jcon, const int32_t* ndom, const int32_t* per_domain,
                       const int32_t* jplncon, const int32_t* code1, const double* offset1, const int32_t* iprop1,
                       const int32_t* n1, const int32_t* list1, const int32_t* code2, const double* offset2,
                       const int32_t* iprop2, const int32_t* n2, const int32_t* list2, const int32_t* oper,
                       const int32_t* nfrctx, const int32_t* jfrctx, void* base, int32_t* result, int32_t* status);
// reversed := a new plane of the same origin with its directions
// exchanged (steps 1, 2 status 202, 3, 4).
KOV_API int32_t swepln(const int32_t* plane, int32_t* reversed, int32_t* status);
// The cylinder entry: the circle of the radius about the centre, normal to
// the axis, swept along the axis between two limits. 19 arguments.
KOV_API int32_t swecyl(const double* centre, const double* axis, const double* radius, const int32_t* code1,
                       const double* offset1, const int32_t* iprop1, const int32_t* n1, const int32_t* list1,
                       const int32_t* code2, const double* offset2, const int32_t* iprop2, const int32_t* n2,
                       const int32_t* list2, const int32_t* oper, const int32_t* nfrctx, const int32_t* jfrctx,
                       void* base, int32_t* result, int32_t* status);
// The revolution entry: planar contours turned about the axis (PT0, DIR)
// between two angles (degrees), relimited and combined with the context.
// 22 arguments; steps as step * 1000 + status, an empty result step 17
// status 6.
KOV_API int32_t swerev(const double* pt0, const double* dir, int32_t* jcon, const int32_t* ndom,
                       const int32_t* per_domain, const int32_t* jplncon, const int32_t* code1, const double* angle1,
                       const int32_t* iprop1, const int32_t* n1, const int32_t* list1, const int32_t* code2,
                       const double* angle2, const int32_t* iprop2, const int32_t* n2, const int32_t* list2,
                       const int32_t* oper, const int32_t* nfrctx, const int32_t* jfrctx, void* base,
                       int32_t* result, int32_t* status);
// The open profile of a revolution prolonged in its plane to its limits
// (or the axis); J_CON's end entries replaced (28 arguments).
KOV_API int32_t revext(const double* pt0, const double* dir, int32_t* jcon, int32_t* closed,
                       const int32_t* per_domain, const int32_t* jplncon, const int32_t* code1, const double* angle1,
                       const int32_t* iprop1, const int32_t* n1, const int32_t* list1, int32_t* pcode1,
                       int32_t* pcount1, int32_t* plist1, int32_t* side1, const int32_t* code2, const double* angle2,
                       const int32_t* iprop2, const int32_t* n2, const int32_t* list2, int32_t* pcode2,
                       int32_t* pcount2, int32_t* plist2, int32_t* side2, const int32_t* oper, const int32_t* nfrctx,
                       const int32_t* jfrctx, int32_t* status);
// One topological operation (iss000) on a list of elements; for the codes
// 4, 8 and 9 faces, surfaces and planes are first made usable (spltrxf) and
// the result counts the three counts together. Statuses 36, 23, 343, 6
// (nothing made) or the callee's; on failure no result element survives.
KOV_API int32_t sweope(const int32_t* code, const int32_t* count, const int32_t* elements, const int32_t* word4,
                       const int32_t* word5, void* base, int32_t* result, int32_t* status);

// ------------------------------------------------ fillet operation descriptor
// A work table of 8-byte items, each read as two 4-byte words or one real:
// item 1 = (number of blocks B, 0), then the blocks back to back. A block:
// (block number, length L in items), then sub-records (tag, length) with
// their content: tag 1 the operation (code, option word) and its values,
// 2 edges, 3 the group, 4 and 5 the first and second faces, 6 auxiliary
// edges, 7 the third faces. An integer list: (n, e1) (e2, e3) ... of
// length n/2 + 2 items with its header. Operation codes: 100 edge fillet,
// 101 constant radius, 102 variable radius, 103 face-face, 104 chamfer,
// 105 tritangent; option word 201 or 202.
//
// Writers: handle = (work-table handle, index, capacity in items) with item
// k at element index + k of the table's base array; item1 := the address
// of item 1. The status is 36 while the table is obtained; on failure the
// writer answers 1 and writes nothing.
// ctffff and ctfftg make a new table relative to their own storage (a
// table the handle already holds is resized) with block 1 of a face-face
// fillet of that radius between two faces, or of a tritangent fillet of
// three faces.
KOV_API int32_t ctffff(const int32_t* face1, const int32_t* face2, const double* radius, double** item1,
                       int32_t* handle, int32_t* status);
KOV_API int32_t ctfftg(const int32_t* face1, const int32_t* face2, const int32_t* face3, double** item1,
                       int32_t* handle, int32_t* status);
// Appending writers, on a descriptor in `data` (a new one when the
// handle's capacity is 0): a constant-radius block of p edges (and, when
// q > 0, an auxiliary block of q edges); a variable-radius block of m
// radius points on one edge (a point of kind below 3 has no extra value:
// flag 0 and 200000.0); a chamfer block of p edges and q faces. A negative
// count, or an existing descriptor whose blocks do not fit its capacity:
// status 14, nothing written.
KOV_API int32_t ctffec(const int32_t* edges, const int32_t* p, const int32_t* aux, const int32_t* q,
                       const double* radius, const int32_t* option, double** item1, int32_t* handle,
                       int32_t* status);
KOV_API int32_t ctffev(const int32_t* edge, const double* radii, const double* positions, const double* extras,
                       const int32_t* kinds, const int32_t* m, const int32_t* option, double** item1,
                       int32_t* handle, int32_t* status);
KOV_API int32_t ctfcha(const int32_t* edges, const int32_t* p, const int32_t* faces, const int32_t* q,
                       const double* first, const double* second, const int32_t* mode, const int32_t* option,
                       double** item1, int32_t* handle, int32_t* status);

// Readers. Work tables with five-integer descriptors (handle, position,
// capacity, count, element kind; element k at base[position + k - 1]).
// lecblcf: what the sub-record of `tag` holds in block `block`: for tag 1
// the integers (code, option word, word 1 of the next item) and the
// operation's values as items; for tags 2-7 the list. Both tables are freed
// and emptied on entry. A tag the block does not hold leaves them empty.
// Status 14 for a tag outside 1-7 (step 1), a block not found (2), a second
// record of the tag (3, 5, 7), a group record of unequal values (9), or
// lengths that do not fit their block (10); 36 when a table cannot grow.
KOV_API int32_t lecblcf(const double* items, const int32_t* block, const int32_t* tag, void* ibase,
                        int32_t* idesc, void* vbase, int32_t* vdesc, int32_t* status);
// kind, family := those shared by every block that carries an operation
// (100: 2, 1; 101, 102: 3, 1; 103: 3, 2; 105: 3, 3; 104: 3, 4); status 14
// for another code or a block of another family or kind.
KOV_API int32_t lecfrx(const double* items, int32_t* kind, int32_t* family, int32_t* status);
// The lists of one block turned into journal numbers of the loaded solid:
// family 1 the edges (list kind 1), or the edges between the two face
// lists when no edge is listed (list kind 2); families 2 and 3 the journal
// faces appended to tables 1, 2 (and 3); family 4 the edges on the side of
// the first faces.
KOV_API int32_t lecopdt(const double* items, const int32_t* journal, const int32_t* family, const int32_t* block,
                        void* ebase, int32_t* edesc, void* t1base, int32_t* t1desc, void* t2base, int32_t* t2desc,
                        void* t3base, int32_t* t3desc, int32_t* list_kind, int32_t* status);

// ------------------------------------------------ fillet surfaces and faces
// The fillet between two faces (members: two face records of the loaded
// topology, a third word for a chain position that the law range may
// rewrite) at one position of a request: candidates of the law between the
// faces' supports (scripted host computations), registered as support
// records; the first boundary position whose edges lie in the faces'
// loops (or nearest the imposed vertices of context words 3 and 4) is
// chosen, its fillet face made (found; surface mode 1 and 2 also add faces
// to the band of the seed volume) and both member faces marked 5. The
// first three arguments are not read. Identical faces: the trace "ISFCFF
// FACES IDENTIQUES;" and nothing found. A single-edge chain (context word
// 7) with nothing found tries once more with the other side option.
// Statuses: 57 no usable candidate, 161 inconsistent input, 14 a face
// without a support, or the failing call's; step + 100 x status traced.
KOV_API int32_t isfcff(const int32_t* side1, const int32_t* side2, const int32_t* chain_count, int32_t* members,
                       const int32_t* convexity, const int32_t* mode, const int32_t* limits, int32_t* context,
                       const int32_t* three, int32_t* cap, int32_t* law, int32_t* found, int32_t* contact,
                       int32_t* ends, const int32_t* surface_mode, const int32_t* seed, int32_t* status);
// The fillet between an edge and a face or two edges (kinds: 2 an edge
// record, 3 a face record): the member face of an edge is its partner's
// face; an edge end that the library marks imposes itself on the choice.
// Without imposed vertices the first position whose edges lie in the
// member faces' loops is chosen, else the nearest. triples: three words a
// member (the candidate's two words and a further word); ends: a (kind,
// value) pair a member on each side. Statuses 161 (a kind other than 2 or
// 3, a mode without imposed vertices, boundary lists of unequal length),
// 57 (every candidate unusable), or the failing call's; traced "ISFCEF;".
KOV_API int32_t isfcef(const int32_t* kinds, const int32_t* members, const int32_t* convexity, const int32_t* mode,
                       const int32_t* limits, int32_t* context, int32_t* cap, int32_t* law, int32_t* found,
                       int32_t* contact, int32_t* ends, int32_t* triples, int32_t* status);
// The fillet tangent to three faces (the middle face second): the one
// candidate of the host's computation, chosen at the first position where
// all three boundary edges lie in their faces' loops (mode 0 also takes the
// positions where each face fitted alone, once each), or nearest the
// imposed vertices of context words 3 to 5. Two equal members: the trace
// "ISFCTG FACES IDENTIQUES;" and nothing found. A flagged candidate fails
// with its flag as status (step 6), as do 142 and 266 (no candidate).
KOV_API int32_t isfctg(const int32_t* members, const int32_t* convexity, const int32_t* mode, int32_t* context,
                       int32_t* cap, int32_t* law, int32_t* found, int32_t* contact, int32_t* status);

// ------------------------------------------------ rings of faces around a chain
// Ring record: eleven words, the face list's work-table descriptor, the
// ring table's descriptor (both of 4-byte integers, relative to the bases
// given) and the number of rings built. A face of ring r of side 1 carries
// the mark 2r - 1 (face byte 42), of side 2 the mark 2r.
// isfcic: ring `ring` of one side (side code 1 or 2): ring 1 the faces of
// the listed edges; later rings through isfcir. isfcir: the next ring of
// the side the mark encodes, across smooth edges to unmarked faces; flag
// := 1 when a face of the ring has a sharp edge in state 6 (edge byte 70).
// Status 14 for a ring asked out of order, 36 when a table cannot grow.
KOV_API int32_t isfcic(const int32_t* count, const int32_t* edges, const int32_t* ring, const int32_t* side,
                       void* list_base, void* ring_base, int32_t* record, int32_t* flag, int32_t* status);
KOV_API int32_t isfcir(const int32_t* mark, void* list_base, void* ring_base, int32_t* record, int32_t* flag,
                       int32_t* status);
// Face against face over the rings of both sides of a chain (search pass
// -1: the previous result's members again): the pairs (older side 1, new
// side 2), (older side 2, new side 1), (new, new) of each ring through the
// face-face fillet, stopping at the first found. With permission 1 a ring
// reaching a sharp edge in state 6 ends the search early (early := 1, the
// trace "ISFCIJ_SORTIE_ANTICIPEE;" with minus the ring).
KOV_API int32_t isfcij(const int32_t* pass, const int32_t* permission, const int32_t* prev_kinds,
                       const int32_t* prev_members, const int32_t* prev_chosen, const int32_t* member_count,
                       const int32_t* chain_count, const int32_t* side1, const int32_t* side2, const int32_t* try_word,
                       const int32_t* convexity, const int32_t* mode, const int32_t* limits, int32_t* context,
                       int32_t* cap, int32_t* law, int32_t* kinds, int32_t* members, int32_t* found, int32_t* contact,
                       int32_t* triples, int32_t* ends, int32_t* early, int32_t* status);
// Face against edge over the rings: each pair's faces in turn (isfcig)
// against the sharp edges in state 6 of the other; the end records are
// reset after each try (the edge member's pair (3, 0), the other's (0, 0)).
KOV_API int32_t isfmij(const int32_t* chain_count, const int32_t* side1, const int32_t* side2,
                       const int32_t* convexity, const int32_t* mode, const int32_t* limits, int32_t* context,
                       int32_t* cap, int32_t* law, const int32_t* pass, const int32_t* prev_kinds,
                       const int32_t* prev_members, const int32_t* prev_chosen, int32_t* kinds, int32_t* members,
                       int32_t* found, int32_t* contact, int32_t* triples, int32_t* ends, int32_t* status);
// The sharp edges of face `position` (1 or 2; else status 27) of a pair
// against the other face, through the edge-face fillet.
KOV_API int32_t isfcig(const int32_t* position, const int32_t* pair, const int32_t* convexity, const int32_t* mode,
                       const int32_t* limits, int32_t* law, int32_t* context, int32_t* kinds, int32_t* members,
                       int32_t* found, int32_t* contact, int32_t* triples, int32_t* status);

// ------------------------------------------------ band search
// The fillet band along a chain of edges (face1 = face2 = 0; side1, side2
// the chain's edge records on both sides) or between an explicit pair of
// faces: each position through the face-face fillet, then the rings of
// faces around the chain. A band found: a new volume record with one shell
// whose first face is the fillet face (band), its boundaries built on both
// sides into the work area (three sub-records of seven words a member and
// side), and, on search pass 0 or 1, the kinds, members and chosen words
// kept in the previous-result arrays (three words each). An explicit pair
// makes its seed volume on the first call. Pass -1 computes only the
// positions of the previous result; pass 2 makes no band records. No band
// on a chain: status 500 (an explicit pair: found 0, status 0).
KOV_API int32_t isfcin(const int32_t* pass, int32_t* prev_kinds, int32_t* prev_members, int32_t* prev_chosen,
                       const int32_t* member_count, const int32_t* face1, const int32_t* face2,
                       const int32_t* chain_count, const int32_t* side1, const int32_t* side2,
                       const int32_t* convexity, const int32_t* closed, const int32_t* limits, int32_t* law,
                       int32_t* members, int32_t* work, int32_t* found, int32_t* band, int32_t* seed, int32_t* status);

// ------------------------------------------------ tri-tangent walk
// Every triple (set 1 face, set 2 face, set 3 face; the third index
// fastest) through the tri-tangent fillet until one is found; a convexity
// of 2 (undecided) tries every triple with +1, then with -1, and is left
// at the sign tried last. A band found becomes a new volume and shell, its
// boundaries are built on both sides into the work area and its boundary
// edges and their partners coded 201, 202, 203 (edge byte 62) by member,
// the chosen word of side 1 in edge byte 36. Pass -1 computes only the
// previous result's triple. No triple: status 500.
KOV_API int32_t isfcit(const int32_t* pass, int32_t* prev_kinds, int32_t* prev_members, int32_t* prev_chosen,
                       const int32_t* member_count, const int32_t* set1, const int32_t* n1, const int32_t* set2,
                       const int32_t* n2, const int32_t* set3, const int32_t* n3, int32_t* convexity, int32_t* law,
                       int32_t* members, int32_t* work, int32_t* found, int32_t* band, int32_t* status);

// ------------------------------------------------ fillet pass bookkeeping
// Edge-set record: 24 words; 1 the groups G, 2 the edges N, 3 the radius
// entries M; from word 4 the descriptors of tables A (group counts, then
// closed flags), B (four integer arrays of N entries: identifiers, senses,
// journal edges, second values), C and D, with 8-byte elements in `data`
// and integer arrays packed two to an element.
// getrol: the journal edges still to be handled (positive entries of array
// B3 outside the done groups) into the list (4-byte integers). Status 14
// when the group counts do not add up to N or pass beyond it.
KOV_API int32_t getrol(int32_t* record, void* list_base, int32_t* list, int32_t* status);
// Mode 0: the identifiers (byte 4, else byte 0) of each live edge of
// groups first..last and of its partner into the pair table (two a
// position over all groups). Mode 1: each position's edge found again by
// them in the reloaded tables (array B3 := the edge, negated when smooth;
// array B1 := its current identifier), or B3 made negative. Other modes:
// status 89.
KOV_API int32_t isfmag(const int32_t* mode, const int32_t* first, const int32_t* last, const int32_t* counts,
                       int32_t* b3, int32_t* b1, void* pair_base, int32_t* pairs, int32_t* status);
// The positive identifiers of both pair tables replaced by their
// followers (negated when they have none). Answers 0; a failure sets
// status 256.
KOV_API int32_t isfusa(const int32_t* first, const int32_t* last, const int32_t* counts, int32_t* pairs,
                       const int32_t* first2, const int32_t* last2, const int32_t* counts2, int32_t* pairs2,
                       int32_t* status);
// The journal's entities of kind 3 not yet finished are finished for the
// pass. Status 256 on a failure.
KOV_API int32_t istofi(const int32_t* pass, int32_t* status);
// The journal's error record keeps only the listed elements that are sons
// of the solid (identifier; type 254, 7 or 13, else status 14). Answers 0.
KOV_API int32_t yterrv(const int32_t* solid, int32_t* status);

// ------------------------------------------------ fillet set-up
// The descriptor's blocks turned into the operation's and the auxiliary
// edges' edge-set records (groups registered with the topology library in
// chain order), the three face tables of a face-face or tritangent block,
// the family (1 edge fillet, 2 face-face, 3 tritangent, 4 chamfer), the
// radius of codes 100, 101, 103 and the group of families 2 and 3. The
// auxiliary edges are marked in state 6. Prints " SOFITOP BOUCHONNE DANS
// ARFINI " for every operation block. Status 14 for a malformed block
// (status + 1000 x step traced), or the failing call's.
KOV_API int32_t arfini(const double* items, const int32_t* journal, int32_t* family, int32_t* operation,
                       int32_t* auxiliary, void* t1base, int32_t* t1, void* t2base, int32_t* t2, void* t3base,
                       int32_t* t3, double* radius, int32_t* group, int32_t* status);
// The edge and parameter (0..1 along the edge, turned for an edge that runs
// against the chain) of a position (0..1) along a chain of at most 10
// journal edges, from the lengths of their curves. Status 14 for a chain
// too long or an edge not in array B3, 27, 202, or the length's failure.
KOV_API int32_t sofcb5(const int32_t* n, const int32_t* chain, const double* position, const int32_t* nb,
                       const int32_t* b1, const int32_t* b2, const int32_t* b3, int32_t* edge, double* parameter,
                       int32_t* status);
// After a pass (pass counter not 0): the live runs of the live groups
// recorded (a closed group with dead edges inside turned to start at one,
// an open group split before its first dead edge after a live one: G grows)
// and their ends handed to the topology library. Then the next group:
// mode 1 the first live group with a live edge (its first and last live
// positions; 161 with a dead edge between them; 0 when none); other modes
// as the library chooses. The step alone is traced.
KOV_API int32_t opfmja(int32_t* record, const int32_t* mode, const int32_t* journal, const int32_t* pass,
                       int32_t* group, int32_t* first, int32_t* last, int32_t* status);

// ------------------------------------------------ face-face branch entry
// One cycle's band: kind 2 (face sets 1 and 2 given) every pair of faces
// with both convexities through the band search, the first found kept
// (another convexity found later: the trace "IVIFILS<>;" with -511), and
// no edge left in state 8; kind 3 (set 3 too) the tritangent walk, the
// limits then -999; kinds 1 and 4 (no face sets; 4 for laws 31-33 and 4,
// three members a position) the band search along the chain with the
// convexity of its first edge. Pass 1 reuses the previous result (search
// pass -1), pass 2 searches fully. A closed chain forces both limits to
// -1. Statuses 14 (one face set only: step 1; nothing to search: step 3),
// 500 (no band), or the failing call's; step + 100 x status traced.
KOV_API int32_t isfc00(const int32_t* pass, int32_t* prev_kinds, int32_t* prev_members, int32_t* prev_chosen,
                       const int32_t* n1, const int32_t* set1, const int32_t* n2, const int32_t* set2,
                       const int32_t* n3, const int32_t* set3, const int32_t* chain_count, const int32_t* side1,
                       const int32_t* side2, int32_t* start_limit, int32_t* end_limit, const int32_t* closed,
                       int32_t* convexity, int32_t* law, int32_t* kind, int32_t* band, int32_t* seed,
                       int32_t* status);

// ------------------------------------------------ corner work stacks
// The edge pair stack (isfcta*) and the cross-corner stack (isfctc*).
// Control: action 1 forgets the stack (nothing freed), 2 answers its
// count (0 without a stack, the stack service not asked), 9 frees it;
// another action: status 27. Pushes create the stack when there is none;
// a cross corner first makes four vertex records, each a ring of one on
// the edge and vertex value of the record given. Reads take the element
// at a 1-based position. A failure of the stack service: status 344;
// step + 100 x status traced.
KOV_API int32_t isfcta(const int32_t* action, int32_t* count, int32_t* status);
KOV_API int32_t isfctc(const int32_t* action, int32_t* count, int32_t* status);
KOV_API int32_t isfctae(const int32_t* edge1, const int32_t* edge2, int32_t* status);
KOV_API int32_t isfctce(const int32_t* a, const int32_t* b, const int32_t* face, const int32_t* c, const int32_t* d,
                        const int32_t* v1, const int32_t* v2, const int32_t* v3, const int32_t* v4, int32_t* status);
KOV_API int32_t isfctar(const int32_t* position, int32_t* edge1, int32_t* edge2, int32_t* status);
KOV_API int32_t isfctcr(const int32_t* position, int32_t* words, int32_t* status);

// ------------------------------------------------ included faces
// included := 1 when face f is included in a face of the band whose
// faces start at the shell record (f's own shell when 0; f itself then
// does not count): every description record of f has a match whose
// points lie within tolerance 2 and whose directions agree within the
// angle of tolerance 5. Corner faces (marks -19, -441, -442) are passed
// over. Included: the trace "ISFSIG:INCLUF;" with 1. Status 14 for a
// negative or absent shell, or the failing call's; "ISFSIG;" traced.
KOV_API int32_t isfsig(const int32_t* face, const int32_t* shell, int32_t* included, int32_t* status);
// The faces of the seed volume included in the current band (once for
// each of the band's shells that includes them) taken out of the seed.
// "ISFSKL;" traced with 1000 x step + status.
KOV_API int32_t isfskl(const int32_t* band, const int32_t* seed, int32_t* status);

// ------------------------------------------------ limiting faces
// Merge flag A: the chain's faces (marked 1, face byte 42) and edges
// (-1, edge byte 62) merged through the topology library. Merge flag B on
// an open chain: for each end whose limit is -1, the faces around the
// chain's end vertex (and the chain's own unless flag D is set) merged.
// Then, on an open chain with a limit not 0, the face that closes that end
// (limit := the face, edge := the edge across it). Merged faces: message
// 3526 "LIMITING FACES HAVE BEEN MERGED;" and the chain's volume keeps its
// identifier as the old one. Answers 0; a failure sets the status and
// traces the step alone.
KOV_API int32_t istsif(const int32_t* law, const int32_t* s1, const int32_t* s2, const int32_t* f1,
                       const int32_t* f2, const int32_t* n, const int32_t* closed, const int32_t* merge_a,
                       const int32_t* merge_b, const int32_t* third, const int32_t* flag_c, const int32_t* flag_d,
                       const int32_t* save, int32_t* start_limit, int32_t* end_limit, int32_t* start_edge,
                       int32_t* end_edge, int32_t* status);
// The seams between the bands of a fillet. The band's outline (istrsk)
// is walked run by run: a run is the consecutive outline edges on one ring
// (edge byte 52); its points, in order, must come back from isgtri in order
// along the ring edge's curve, else status 23 (journal error 24). A point
// without a record in sequence ends the walk without error. A seam (two
// outline edges on one ring between two edges on none) whose four points
// are out of order is split (istdea), its middle edges made partners of
// each other, the split edge reversed, both given the ring edge's
// convexity; 475 when the edge to split cannot be chosen. Failure: 1, the
// step traced as status + 1000 * step; the orientation is not read.
KOV_API int32_t isfrec(const int32_t* orientation, const int32_t* journal, const int32_t* band, int32_t* status);

// ------------------------------------------------ follow-up block
// csg2cop: each of the four follow-up tables copied whole (its capacity)
// into a new copy table; cop2csg: each table freed and made again from
// its copy; status 36 (step k for table k) when a table cannot be had.
// delcop: the copies freed (their element kinds kept).
KOV_API int32_t csg2cop(int32_t* status);
KOV_API int32_t cop2csg(int32_t* status);
KOV_API int32_t delcop();
// answer := 1 when the block's header is valid: marker "LUI MEME", a
// polyhedral solid (type 17), a solid node (255) and words 5 and 6 set.
KOV_API int32_t solcbv(int32_t* answer);
// answer := 1 when the solid node's level (a 16-bit word of its data
// record, where its kind keeps it) is at least `level`, or when node is 0
// and the block's header is not valid (then the header's node is taken).
// Statuses: the identifier's (step 1), 27 (not a fillet, chamfer, shell,
// thickness or transfer node: step 3), 202 (no data record holding the
// level: step 2).
KOV_API int32_t sofitop(const int32_t* level, const int32_t* node, int32_t* answer, int32_t* status);

// ------------------------------------------------ corner walk
// From edge e at its vertex record v (found in v's ring), the next edge
// around the vertex that a fillet made (state 6, not e's partner): the
// neighbour before e (v its start and e running forwards, or v its end and
// e running backwards) or after it, then across smooth edges through their
// partners; a sharp edge or the return to e ends with none (found 0). The
// vertex out is the found edge's record at the vertex. Status 27 when v is
// not a vertex of e; "ISTRLS  " traced with step + 100 x status. The third
// argument is not read.
KOV_API int32_t istrls(const int32_t* edge, const int32_t* vertex, const int32_t* direction, int32_t* found,
                       int32_t* found_vertex, int32_t* status);

// ------------------------------------------------ arc corners and band caps
// The curve of a boundary edge of a band (edge byte 32) where two pieces
// meet without a corner surface: pair = (the neighbour whose end point at
// `end` fixes the curve, a further edge), none when pair[0] is 0. On a
// patchwork surface the iso curve at the position (fewer than 3 points:
// 142); on another support the curve through the two neighbours' points.
// Then, when the partner has no curve yet, the rolling ball's circle
// (law type 1: a circle through three points of the curve whose radius is
// the law's within tolerance 2; else only traced, steps 51 and 52) or the
// line through its ends (laws 31-33) is the partner's curve. Answers 1
// when it failed; "ISFCAG  " traced with step + 100 x status. Statuses
// 14, 36, 142, 161, 202.
KOV_API int32_t isfcag(const int32_t* edge, const int32_t* pair, const int32_t* end, const int32_t* law,
                       int32_t* status);
// The boundary of a band walked pair of elements by pair: the two edges
// where they meet given arc curves (their word at byte 66 set to 9), a
// pointed pair deleted; then the open ends' edges kept, given a curve,
// deleted or capped (a new partner edge). Mode -666 (the final recovery)
// passes over missing edges and pairs of differing marks and gives only
// the first edge of a pair a curve. "ISFCAR  " traced with step + 100 x
// status. Statuses 161, 286 or the callee's.
KOV_API int32_t isfcar(const int32_t* side, const int32_t* done, const int32_t* boundaries, const int32_t* mode,
                       const int32_t* band, const int32_t* orientation, const int32_t* limits, const int32_t* closed,
                       const int32_t* law, int32_t* start_edge, int32_t* end_edge, int32_t* start_flag,
                       int32_t* end_flag, int32_t* status);
// The chain of corner faces (face mark -19) from a corner face closed:
// the edges marked 7 and -7 of neighbouring corner faces made partners
// with their vertex rings merged and given curves; the last one capped by
// a new edge in a new loop of the crossed face. "ISFCARC " traced with
// step + 100 x status. Statuses 161, 286 or the callee's.
KOV_API int32_t isfcarc(const int32_t* corner_face, const int32_t* band, const int32_t* crossed, const int32_t* law,
                        int32_t* status);

// ------------------------------------------------ corner candidates
// Adds to a corner's candidate list (count entries of elements and kinds
// already there, at most `capacity`) what a turn around the vertex meets:
// from edge a first against the sense, then with it, the face across each
// smooth edge (kind 3, once) until an edge with a convexity ends the turn;
// such an edge met in the first turn that a fillet made (state 6) is added
// as kind 2 (itself without a face, else the partner of b when it is met
// from the face, the partner of a otherwise). Without b the vertex is the
// end of a within 400 x tolerance 4 of it (none: nothing added); with a
// face, a and b must be fillet edges of that face (161). Statuses 27 (a
// or the vertex not positive, the list full), 161; "ISFCRD  " traced with
// step + 100 x status.
KOV_API int32_t isfcrd(const int32_t* sense, const int32_t* face, const int32_t* a, const int32_t* b,
                       const int32_t* vertex, const int32_t* capacity, int32_t* count, int32_t* elements,
                       int32_t* kinds, int32_t* status);

// ------------------------------------------------ band ends
// count := the bands already built around a band's solid: over the faces
// of the band volume's first shell (corner and cap faces, marks -19, -441,
// -442, passed over), the edges of each face's first loop marked 1001 or
// 1002 whose previous edge is not. Status 14 for a band not in the table
// ("ISFNEC  " traced with 1 + 100 x status).
KOV_API int32_t isfnec(const int32_t* band, int32_t* count, int32_t* status);
// The end test of one side of a band. With the extension flag, the end
// faces are taken off the band one by one; a usable end face (not a corner
// or cap face, both end edges and one answer edge, no fillet edge on the
// rings of edge links of its end edges) frees its answer edge (no curve,
// its own partner) and takes the cap faces across its band edges with it.
// When no face is left the band is complete: its first-shell word and that
// shell's next word become -1 and the status -1 (answer 0). "ISFSER  "
// traced with step + 100 x status; "ISFSER_BIZARRE;" for a ring longer
// than the edge table.
KOV_API int32_t isfser(const int32_t* band, const int32_t* side, const int32_t* extension, int32_t* status);

// ------------------------------------------------ corner resolution
// Resolves the corner at one end of a band (mode: the side 1 or 2, or 12
// for a cross corner): for each of its n (2 or 3) corners a candidate list
// from its corner side record (21 words, n records a side in `records`,
// side 1 first), then the combinations tried one per corner in the corner
// order with the fillet face builders until one makes the corner face; the
// side records are recomputed and the next pass starts. A corner reason
// ends the call (reasons 52 and 58 with no limit yet set the side's limit
// word to -999, traced "ISFCRU_N;"); a special acceptance followed by a
// face, or a closing reason after it, pushes a cross corner. Edge marks
// (byte 62) 100 + i, 200 + i, 300 + i and the vertices at byte 36 stay for
// the next call. A failed search writes the journal's error word (codes
// 18, 21, 22, 23, 27, 31, with the first corner point). Statuses 27, 57,
// 161, 344, 499, 507, 508, 509, 513 or the failing call's; "ISFCRU  "
// traced with step + 100 x status. The 2nd and 14th arguments are not read.
KOV_API int32_t isfcru(const int32_t* n, const int32_t* unread1, const int32_t* end_face, const int32_t* orientation,
                       int32_t* closed, const int32_t* law, const int32_t* mode, const int32_t* retry,
                       int32_t* records, const int32_t* limit_index, const int32_t* list1, const int32_t* list2,
                       int32_t* pair, const int32_t* unread2, int32_t* done, int32_t* status);
// ------------------------------------------------ the end of the fillet computation
// The band extended at the end of one side (the side itself for
// orientation -1, else the other end): the boundary edges of the side's
// end face (three for a tritangent law, else two) replaced by their
// partners, each prolonged from its vertex at that end along its curve's
// tangent scaled by the band's radius there (negated at end 1), with the
// lengths radius x 1 and radius x 10. extended := 1 when an edge was
// prolonged. "ISFXTR  " traced with step + 100 x status.
KOV_API int32_t isfxtr(const int32_t* band, const int32_t* side, const int32_t* law, const int32_t* orientation,
                       int32_t* extended, int32_t* status);

// ------------------------------------------------ the fillet operation
// Runs a fillet operation descriptor on a solid (identifiers): the
// follow-up tables saved, the journal opened and the solid loaded, one
// pass a group of edges (edge fillets and chamfers) or one pass (face-face
// and tritangent fillets), each computed, committed and its new solid
// loaded again; the last journal dropped. result := the new solid, or the
// solid itself when nothing was filleted. After a failure the follow-up
// tables are restored, the solid a pass left is erased (result 0), the
// journal's error record keeps only the solid's elements and the step
// alone is traced. The journal is opened and closed once on every path.
KOV_API int32_t opfixc(const int32_t* solid, const double* items, int32_t* result, int32_t* status);
// The exported entries, with the C calling convention and their integers
// and the radius by value: a face-face fillet of that radius between two
// faces, a tritangent fillet of three faces (the middle one second). A
// descriptor that cannot be built: status 36, result unchanged.
KOV_API void AddFilletFace(int32_t solid, double radius, int32_t face1, int32_t face2, int32_t* result,
                           int32_t* status);
KOV_API void AddFilletTriTangent(int32_t solid, int32_t faces1, int32_t faces2, int32_t faces3, int32_t* result,
                                 int32_t* status);
// One pass's computation in the loaded journal, bracketed by the topology
// library's mode calls: two face sets without a range of edges, or a range
// without face sets (else status 14); the band built (isffil), marked and
// written as the result solid; the law record released when the release
// flag is 1. After a failure the final recovery runs. Answers 0: the
// status tells the outcome; step + 100 x status traced.
KOV_API int32_t yttnfi(const int32_t* pass, const int32_t* solid, const int32_t* journal, const int32_t* faces1,
                       const int32_t* n1, const int32_t* faces2, const int32_t* n2, const int32_t* faces3,
                       const int32_t* n3, const int32_t* auxiliary, const int32_t* naux, const int32_t* range,
                       const int32_t* npos, const int32_t* kind_word, const int32_t* option_bits, int32_t* law,
                       const int32_t* release, int32_t* result, int32_t* status);
// The top of the computation: the request classified (an edge chain, face
// sets 1 and 2, or three face sets; status 14 for one face set, a range
// beside face sets, or nothing), the auxiliary edges marked (state 6 of
// the other convexity for a chain, 8 for face sets), the chain built and
// its limiting faces merged, the band built by the relaxation loop, the
// seams between bands rebuilt when auxiliary edges were given, and the
// band checked (status 23 when the check answers 1 or more). The journal's
// error record is cleared on success; step + 100 x status traced.
KOV_API int32_t isffil(const int32_t* journal, const int32_t* faces1, const int32_t* n1, const int32_t* faces2,
                       const int32_t* n2, const int32_t* faces3, const int32_t* n3, const int32_t* auxiliary,
                       const int32_t* naux, const int32_t* range, const int32_t* npos, const int32_t* kind_word,
                       const int32_t* option_bits, int32_t* law, int32_t* orientation, int32_t* band, int32_t* seed,
                       int32_t* status);
// The final recovery of a failed band (band > 0): the journal's error
// traced "ISTERK_ERREUR_FINALE;" with -(failed + 1000 x code), the band's
// open ends capped, the elements of its edges reported and erased, and the
// journal's error word set to 37. Its own failures go to `own`
// ("ISTERK  ", step + 100 x status). Answers 0.
KOV_API int32_t isterk(const int32_t* orientation, const int32_t* band, const int32_t* seed, const int32_t* failed,
                       int32_t* own);
// The relaxation loop of one band: found by the face-face branch (a retry
// answer 500 up to 8 times), then side by side the corner, the
// relimitation (answers 0-5), the extension (at most 4 a side) and the end
// test, until both sides are finished (then the seed volume is released;
// 511 when it keeps faces) or stopped (status: the last relimitation error
// saved, side 2 first, or 518). Statuses 161, 23, 500 or the callee's;
// step + 100 x status traced "ISFRLX  ".
KOV_API int32_t isfrlx(const int32_t* n1, const int32_t* faces1, const int32_t* n2, const int32_t* faces2,
                       const int32_t* n3, const int32_t* faces3, const int32_t* chain_count, const int32_t* side1,
                       const int32_t* side2, int32_t* start_limit, int32_t* end_limit, int32_t* closed, int32_t* law,
                       int32_t* orientation, int32_t* band, int32_t* seed, int32_t* status);
// The corner branch of a band at one side: the boundary entries of both
// ends (end mode 4: the third is none) and their corner side records, the
// corner resolved, the open ends capped, the seed faces included in the
// band dropped (end mode 2) and every queued cross corner built. With the
// closed flag on entry the limit words enter as -1; a closed flag changed
// by the caps sets them to -1. A boundary edge missing where the band
// meets an edge: status 161 (step 16). "ISFCHD;" traced with step + 100 x
// status.
KOV_API int32_t isfchd(const int32_t* band, const int32_t* seed, const int32_t* side, const int32_t* retry,
                       const int32_t* orientation, const int32_t* R, const int32_t* P, const int32_t* third,
                       int32_t* law, const int32_t* end_mode, const int32_t* a11, const int32_t* a12,
                       const int32_t* a13, const int32_t* limit_index, const int32_t* list1, const int32_t* list2,
                       int32_t* start_word, int32_t* end_word, int32_t* closed, int32_t* done, int32_t* start_edge,
                       int32_t* end_edge, int32_t* start_flag, int32_t* end_flag, int32_t* status);
// The cross corner at `position` of the cross-corner stack: the crossed
// face's support must be of a kind the corner cuts (1 or 3) turned as the
// band, the curves of its edges a and b must meet (the library chooses
// among several); a corner face is made between the faces across a and b
// (mark -19), its cut edge deleted, linked into the band's faces, its
// corner resolved in cross-corner mode, the old connections cut and the
// queued edges moved into the two faces' loops (one on one side, all on
// the other, else nothing moves: 161), both junctions given the corner's
// values and the corner capped. A failure writes the journal's error code
// 38 with the crossed face; "ISFCRC  " traced with step + 100 x status.
// Statuses 57, 161, 499, 344 or the callee's.
KOV_API int32_t isfcrc(const int32_t* position, const int32_t* band, const int32_t* orientation, int32_t* status);

// ------------------------------------------------------------ the face draft
// Draft face records are 22-word records (see the draft's internal layout);
// the draft definition is the caller's array of reals whose kind word lies
// 24 bytes before it (4 or 14: the relimited draft).
//
// Drafts the faces that the definition names: the solid split by the
// parting element (0: none), the pieces drafted in one journal, checked,
// committed and joined; result := the drafted solid; the caller's solid is
// erased when the draft replaces it. Statuses: 6 nothing to draft (result
// := the solid), 491 no neutral edge, 463 two drafted pieces clash, 27 a
// piece refused, 228 a step left -1, else the failing routine's.
KOV_API int32_t ytedep(int32_t* solid, const int32_t* parting, const int32_t* kind, double* definition,
                       int32_t* result, int32_t* status);
// status := 6 when none of the first count records has a draft surface
// (word 11); result 0.
KOV_API int32_t todnof(const int32_t* count, const void* records, int32_t* status);
// The follow-ups of the faces issued from drafted faces of the result and
// the update of its frontier records; result 0, failure in the status.
KOV_API int32_t tomfrd(const int32_t* result, const void* records, const int32_t* count, int32_t* status);
// Drafts the faces of the solid loaded under journal number j: per group
// the draft surfaces and faces, the marking, then the geometry and
// topology rebuilt and checked; result 0, failure in the status (161, 475,
// 36, or the failing routine's).
KOV_API int32_t toddeg(const int32_t* j, const int32_t* cutting, void* records, const int32_t* count,
                       double* neutral, double* definition, double* moved, int32_t* status);
// Every face record not removed has an identifier (else 161); a face with
// a second identifier is followed in the journal as issued from it.
KOV_API int32_t istor1(int32_t* status);
// The draft surfaces of one group of the records (word 13) of solid j,
// written into the records' words 11 and 12; result 0, failure in the
// status (36, 142, 23, or from the topology library).
KOV_API int32_t todde1(const int32_t* j, const int32_t* group, const int32_t* count, void* records,
                       double* definition, const double* neutral, const double* moved, int32_t* status);
// Reals 5 and 6 of a draft block: the lower and upper extrapolation
// lengths from the boxes of the solid and of the n edges, grown by 1.1,
// shifted and divided by cos(90 - angle); status 23 for an angle outside
// [0.01, 90]. Result 0.
KOV_API int32_t todclg(const int32_t* solid, const int32_t* n, const int32_t* edges, const double* shift,
                       const int32_t* spare, double* block, int32_t* status);
// Marking after each group: the drafted faces (mark 1) renamed with their
// edges and neighbours cleared for the geometry; the fan edges coded in
// the edge slot. Result 0, failure in the status.
KOV_API int32_t istde3(const int32_t* j, void* records, const int32_t* count, const int32_t* cutting,
                       const int32_t* cutting_flag, const int32_t* slot, int32_t* status);
// Marking after all groups: volume renamed, coplanar faces merged (pairs
// appended to the pair list), faces met by drafted faces extended, smoothed
// edges given new curves. Result 0, failure in the status (27, 36, ...).
KOV_API int32_t istde8(const int32_t* j, void* records, const int32_t* count, const int32_t* cutting,
                       const int32_t* cutting_flag, const int32_t* slot, int32_t* pairs, int32_t* pair_list,
                       const double* definition, int32_t* status);
// The curves of a smoothed edge and its partner (kind 1, 2 or 3); 1 when
// the status is not 0.
KOV_API int32_t istis0(const int32_t* edge, const int32_t* kind, int32_t* status);
// The draft error report of kind 12, 14 or 1012; status := 463, 475, 0 or
// the entry status (see the kinds); result 0.
KOV_API int32_t toderi(const int32_t* kind, const int32_t* mode, const int32_t* count, const int32_t* list,
                       int32_t* status);
// The relimited draft of the solid loaded under journal number k: the
// faces of its one group (or the solid, with a parting element) relimited
// along their draft curves, the drafted pieces built, relimited by the
// parting element and committed; result := the drafted solid. Nothing is
// done (0, status 0) for a solid without draft face or with several
// groups. Statuses: 256 a kind other than 2 or 3 with a parting element,
// 481 or 4953 the relimitation failed or stopped, 105 the pieces refused,
// 475 their relimitation refused, else the failing routine's.
KOV_API int32_t istdrs(const int32_t* k, int32_t* pair, const int32_t* kind, double* definition, void* records,
                       const int32_t* nfaces, int32_t* result, int32_t* status);
// The relimitation curves of the faces of an element (a polyhedral solid,
// a skin or a volume) drafted along the direction block: in modes 0 to 2
// the curve records of the draft with their bounding curves and draft
// surfaces in the table of base and descriptor (records := their number;
// stop := 1 when a record got no draft surface); in modes -1 and -2 the
// faces that the chains reach from the named faces (count and faces
// rewritten; -2 keeps the curves). Statuses 1, 23, 27, 36, 228, 475, 525.
KOV_API int32_t todrla(const int32_t* mode, const int32_t* element, int32_t* count, int32_t* faces, double* block,
                       const double* box, const int32_t* pair, const int32_t* solid, int32_t* records, void* base,
                       int32_t* descriptor, int32_t* stop, int32_t* status);
// The faces that a draft of the listed faces of a solid reaches: the
// faces, those the topology library adds, then those the relimitation
// curves reach, in the caller's result table. Option 2 keeps the curves.
// Statuses 256 (more faces than the solid has, or a face outside it), 36,
// 413 (no skin of the faces), else the relimitation's.
KOV_API int32_t ytfrdr(const int32_t* option, const int32_t* solid, const double* block, const int32_t* count,
                       const int32_t* faces, void* base, int32_t* descriptor, int32_t* status);
// The open ends of the chains of relimitation curve records joined across
// planar faces by edge records along the faces' edges (flag 1: side word
// -1; face elements of the face mark table; chains and records in/out).
// Status 23 (with the step), else the failing routine's.
KOV_API int32_t todrke(const int32_t* flag, const int32_t* solid, const double* block, const int32_t* faces,
                       int32_t* chains, void* base, int32_t* descriptor, int32_t* records, int32_t* status);
// Moved neutral planes of the groups of piece j; 1 (status 1) on failure.
KOV_API int32_t todxvl2(const int32_t* j, int32_t* records, int32_t* neutral, double* definition, int32_t* moved,
                        int32_t* status);
// Whether the group's neutral plane moves to the middle of its faces
// (moved 1), by which distance and with which 12-real matrix; 1 on failure.
KOV_API int32_t todxvl3(const int32_t* n, const int32_t* length, const void* first, const double* direction,
                        const double* plane, double* matrix, double* distance, int32_t* moved, int32_t* status);
// The split of the solid by the parting element into pieces with their
// draft face records; 1 when the status is not 0 (256, 27, 46, 36, 89 or
// from todier).
KOV_API int32_t tosplid(const int32_t* solid, const int32_t* parting, const int32_t* spare, int32_t* count,
                        int32_t* records, int32_t* piece_count, int32_t* parts, int32_t* cutting, int32_t* made_here,
                        int32_t* status);
KOV_API int32_t tosplie(int32_t* count, int32_t* records, int32_t* parts, const int32_t* counts,
                        const int32_t* pieces, const int32_t* nuplets, int32_t* piece_count, int32_t* status);
// Offset tables in `dynar` named by the word index of their data:
// operation 1 allocate (resize), 2 free, 3 allocate and copy, 5 inquire,
// 6 duplicate. Status 228 for misuse (kind, guard, name 0), 36 refused.
KOV_API int32_t topalof(const int32_t* operation, int32_t* table, const int32_t* kind, int32_t* capacity,
                        int32_t* length, const void* source, int32_t* status);
// The cut of the solid by the cutting element (code 610 or 611): the
// split count record, the piece list and the face n-uplet table as offset
// tables; 1 on failure.
KOV_API int32_t istplif(const int32_t* solid, const int32_t* spare, const int32_t* cutting, const int32_t* code,
                        const int32_t* spare2, int32_t* counts, int32_t* pieces, int32_t* nuplets, int32_t* status);
// The per-kind slot tables: mode 1 opens, 0 frees (else status 1); a new
// zeroed slot of one element per record of a kind (1..7), slot := 1..10
// (status 1 when the kind is out of range or its ten slots are taken, or
// the table cannot grow). 1 when the status is not 0.
KOV_API int32_t isaini(const int32_t* mode, int32_t* status);
KOV_API int32_t isanew(const int32_t* kind, int32_t* slot, int32_t* status);

// ------------------------------------------------------------ the shell
// One shell request: the record (32-bit words in 8-byte units: length,
// group count, p, removed count, the removed faces' identifiers, then the
// thickness groups from unit p + 2, the mode in the first group's second
// unit), the solid's identifier, the commit flag (bit 0: commit), the edge
// option (bit 0: border correspondence), a word for the volume creation,
// three caller descriptors (15 words: border, correspondence, point
// tables; modes 1 and 2), and the result table (4-byte elements, grown by
// soral2, element 1 at the position's index) that receives the identifier
// of every volume of the result. Statuses 161 (mode outside 0-3, nothing
// done; a journal refused), 89 (a face in no group), 257 (the two values
// of mode 0 too close), 262 (every face removed), 463 (the journal's check
// refused the result), else the failing routine's.
KOV_API int32_t yshell(const int32_t* record, const int32_t* solid, const int32_t* commit, const int32_t* edge_option,
                       const int32_t* pass, int32_t* tables, void* result_base, int32_t* result_desc, int32_t* status);
// The record standing for record r of the vertex (kind 1), edge (3), face
// (6) or volume (7) table in the wanted layer (0 the base record), or the
// next new record after `start` derived from the same base; 0 when none;
// unique := 0 when a search found a second one.
KOV_API int32_t shlcnv(const int32_t* kind, const int32_t* record, const int32_t* wanted, const int32_t* start,
                       int32_t* unique);
// Operation code 28 (or -28): the faces of a one-layer result moved by the
// shell, and their neighbours, marked (isthkv) and every volume checked
// (isvefd); other codes nothing. Result 0, failure in the status.
KOV_API int32_t shlvfd(const int32_t* operation, const int32_t* faces, const int32_t* layers,
                       const int32_t* per_face, int32_t* status);
// Marks (face byte 42 = 1) each live face after the first F whose base
// face has a positive thickness in the per-face table, and the faces
// across its edges; marked := how many. 161 for more than one layer, F not
// positive or a face without a unique base.
KOV_API int32_t isthkv(const int32_t* faces, const int32_t* layers, const int32_t* per_face, int32_t* marked,
                       int32_t* status);
// The topology of the shell's result in the loaded tables: the groups of
// kept faces, one copy of the solid per layer (record r of layer l is
// r + l N0) with its marks, the copies of side -1 turned inside out, their
// shells and volumes, layer marks in face byte 42 (1 side -1, 2 side +1,
// 3 a removed face), the side faces along the removed faces, and, when the
// journal follows its elements, the descent of every face. The counts of
// the tables are saved on entry as the shell's base counts. 1 on failure
// (161, 89, 250 or the failing routine's).
KOV_API int32_t shltop(const int32_t* layers, const int32_t* sides, const int32_t* removed, const int32_t* nremoved,
                       const double* thickness, const int32_t* faces, const int32_t* per_face, int32_t* status);
// Face byte 42 := the group of connected kept faces (negative for a group
// that fills a whole shell), 0 for removed and deleted faces; groups and
// whole-shell groups counted. 250 for 32768 groups or more.
KOV_API int32_t shlmcx(const int32_t* removed, const int32_t* nremoved, int32_t* groups, int32_t* whole,
                       int32_t* status);
// Appends one copy of the first S supports, F0 faces, L0 loops, E0 edges
// and V0 vertices, their positive links raised by the former counts.
KOV_API int32_t shldpg(const int32_t* S, const int32_t* F0, const int32_t* L0, const int32_t* E0, const int32_t* V0,
                       int32_t* status);
// The marks of the copy just made (its part of the per-face table, its
// layer code 7 or 8): edge states and words, points and curves cleared
// where a face moves, entities made new, face states. 89 for a broken
// ring or a state out of range, 161 for a broken loop.
KOV_API int32_t shlppg(const int32_t* per_face, const int32_t* code, const int32_t* F0, const int32_t* E0,
                       const int32_t* V0, int32_t* status);
// Turns the live faces first..last inside out: orientation, loop senses,
// edge senses, convexities and angles negated, edge links swapped. 161
// for a range beyond the face count.
KOV_API int32_t shlipi(const int32_t* first, const int32_t* last, int32_t* status);
// Shells and volumes of the copies (one layer: a copy of each; two
// layers: one volume per group, two shells for a whole-shell group). 161.
KOV_API int32_t shlvdo(const int32_t* layers, const int32_t* groups, const int32_t* whole, const int32_t* F0,
                       int32_t* status);
// The descent of the faces of the new volumes recorded in the journal,
// one line per face on the standard output. 161 or the journal's status.
KOV_API int32_t istosh(const int32_t* layers, const int32_t* faces, const int32_t* sides, const int32_t* per_face,
                       int32_t* status);
// The offset topology of the loaded solid (removed faces, their count,
// the pair (face count, volume count) after loading, the thickness table
// on its base, the per-face table, five report tables): the vertices
// checked, the copies and side faces made, the signed thicknesses, the
// offset geometry, the points of the new volumes. 1 on failure (161 for a
// negative status, 463 a new volume refused by its check, 36).
// The shell's offset geometry of the copies (thickness values, signed-
// thickness, edge-class and offset group tables, the characteristic reals'
// base and descriptor, extension amounts, vertex failure and vertex lists,
// message, status): the edges classified, the offset groups made, the
// vertex solutions, extensions, offset surfaces and bisector curves asked
// for in turn. 1 on failure, the step as diagnostic.
KOV_API int32_t shlgeo(const double* thickness, int32_t* signs, int32_t* classes, int32_t* groups, void* base,
                       int32_t* characteristic, double* extensions, int32_t* failures, int32_t* vertices,
                       int32_t* message, int32_t* status);
// The classes of the copy's new edges (word 1 of the edge-class table), the
// angles between their faces and the curve codes of their supports (word 2).
KOV_API int32_t shlvif(const int32_t* F0, const int32_t* E0, const int32_t* signs, const double* thickness,
                       int32_t* classes, int32_t* status);
// The offset groups of the copied faces (group count out), their merged
// parameter boxes on the groups' work surfaces, kinds and characteristic
// radii; a box widened by a margin on its support.
KOV_API int32_t shliop(const int32_t* F0, const double* thickness, int32_t* signs, int32_t* groups, int16_t* groups16,
                       int32_t* N, void* base, int32_t* characteristic, int32_t* status);
KOV_API int32_t shlmap(const int32_t* support, const double* factor, const int32_t* flag, void* box, int32_t* status);
// The extension amounts of the groups limited side by side, and the boxes
// of their work surfaces moved accordingly.
KOV_API int32_t shlpuv(const int32_t* box_switch, const double* zero, int32_t* groups, double* amounts,
                       const int32_t* N, int32_t* status);
KOV_API int32_t shlmjp(const int32_t* box_switch, const int32_t* support, const double* zero, double* amounts,
                       void* box, int32_t* status);
// The offset surface of every group (its support offset by the group's
// thickness with the library, extended by its amounts) written into the
// group and the support records of its faces; the message of the most
// serious failure; one group's offset.
KOV_API int32_t shlofa(int32_t* groups, int16_t* groups16, const int32_t* N, int32_t* signs, int32_t* classes,
                       const double* thickness, void* base, int32_t* characteristic, double* extensions,
                       int32_t* solution, const int32_t* triples, int32_t* vertices, int32_t* message, int32_t* status);
KOV_API int32_t shlofd(const int32_t* support, const int32_t* kind, const double* values, const double* thickness,
                       const int32_t* no_work, const void* box, const int32_t* group, const int32_t* flags,
                       const double* amounts, const int32_t* pair, int32_t* whole, void* box_out, int32_t* surface,
                       int32_t* message, int32_t* status);
// The bisector curves asked for along the smooth edges of new volume
// record v (the service is absent: each visited pair counts one failure),
// and the work curves of the marked edge ends extended.
KOV_API int32_t shlamv(const int32_t* volume, int32_t* classes, const int32_t* signs, const double* thickness,
                       int32_t* triples, int32_t* lengths, int32_t* failures, int32_t* status);
KOV_API int32_t shlexm(const int32_t* E0, int32_t* classes, int32_t* status);
// The vertex solutions of the offset groups (the candidates found, solved
// and verified, the kept vertices listed, the classes of edges of class 5
// settled); the candidates of one face. Both answer 0, the status tells.
KOV_API int32_t shlsod(const int32_t* signs, int32_t* groups, int32_t* classes, const double* thickness, void* base,
                       int32_t* solution, int32_t* vertices, int32_t* status);
// The solution at the vertex of candidate j (a table of five-integer
// candidate records in `data`): for every (group, side) of the vertex's
// candidates, the direction and the point the group's offset takes at that
// side, written into the group's solution record (a proposed, unreliable
// direction marks the group negative in the solution list); the
// candidates marked solved. Answers 0, the status tells.
KOV_API int32_t shlsob(const int32_t* candidate, int32_t* candidates, const int32_t* signs, int32_t* groups,
                       int32_t* classes, void* base, int32_t* solution, int32_t* status);
// Adds a point (code 1) or a direction (code 2), three reals, at side 1
// to 4 of the solution record of group |g| in the solution list (triples:
// signed group, `data` index of its record, handle), making the record
// when the group has none; a negative g marks the group's solution as
// proposed. A side that already holds that kind, or both, is 161. Result 1
// on failure.
KOV_API int32_t shlso6(const int32_t* code, const double* reals, const int32_t* group, const int32_t* side, void* base,
                       int32_t* solution, int32_t* status);
// The verification of group g's solution (the record at its `data` index):
// the group's offset built with it, every edge of the group checked
// against its partner and the classes of smooth edges settled; kept := 1
// when every edge passes. Answers 0, the status tells.
KOV_API int32_t shlsov(const int32_t* support, const int32_t* group, const int32_t* record, int32_t* candidates,
                       const int32_t* count, const int32_t* signs, const double* thickness, int32_t* classes,
                       int32_t* reals, int32_t* kept, int32_t* status);
KOV_API int32_t shlsdf(const int32_t* face, const double* thickness, int32_t* classes, const int32_t* group,
                       int32_t* groups, void* base, int32_t* candidates, int32_t* status);
// The extension amounts of the offset groups and the extension marks of
// the copies' edge ends: across each edge (shlexa, from the solid's edge k
// and its copy c), around its end vertices, and the lengths kept per edge
// end (shlxab).
KOV_API int32_t shlexl(int32_t* classes, const int32_t* signs, const double* thickness, int32_t* groups,
                       const int32_t* N, double* extensions, int32_t* failures, int32_t* triples, int32_t* lengths,
                       int32_t* status);
KOV_API int32_t shlexa(const int32_t* k, const int32_t* c, int32_t* groups, const int32_t* N, const double* thickness,
                       const int32_t* signs, double* extensions, int32_t* status);
KOV_API int32_t shlxab(int32_t* classes, const int32_t* edge, const double* normal, const double* offset,
                       int32_t* triples, int32_t* lengths, int32_t* status);
// The side faces along the removed faces (a list of face numbers in
// increasing order): shlvvf groups them and checks that each group's
// boundary has one convexity (4 when not); shlbas joins the two layer
// copies along each boundary (4929 for a mixed boundary, its edges in the
// journal's error words); shlpba settles the senses, convexities, angles
// and shared curves of the edges of faces first..last. 1 on failure.
KOV_API int32_t shlvvf(const int32_t* removed, const int32_t* nremoved, int32_t* status);
KOV_API int32_t shlbas(const int32_t* removed, const int32_t* nremoved, const int32_t* E0, int32_t* status);
KOV_API int32_t shlpba(const int32_t* first, const int32_t* last, int32_t* status);
// The extension amounts and marks around end e (1 start, 2 end) of copied
// edge c: each face use around the solid's vertex, once per layer, the
// vertex moved by the thicknesses of each use and its neighbours; a vertex
// whose move is not found goes on the failure list. 1 on failure.
KOV_API int32_t shlexv(const int32_t* edge, const int32_t* end, int32_t* groups, const int32_t* N,
                       const double* thickness, const int32_t* signs, const int32_t* layer, int32_t* classes,
                       double* extensions, int32_t* failures, int32_t* triples, int32_t* lengths, int32_t* status);
// The vertex points of new volume record v inside a geometry phase of the
// journal: from the curves of smooth edges (shlgsm), at four meeting edges
// (shlsv2), the rest by the phase's closing. shlged answers 0, the status
// tells.
KOV_API int32_t shlged(const int32_t* volume, const int32_t* E0, int32_t* classes, int32_t* status);
KOV_API int32_t shlgsm(const int32_t* volume, const int32_t* E0, int32_t* classes, int32_t* status);
KOV_API int32_t shlsv2(const int32_t* E0, int32_t* classes, int32_t* status);
// The report of the vertices of new volume record v left without point:
// the most serious kind met (by the report tables and the edge classes),
// its message, edge elements and points sent to the journal's error
// report; always 1 with status 161.
KOV_API int32_t shleig(const int32_t* volume, int32_t* r1, int32_t* r2, int32_t* r3, int32_t* r4, int32_t* r5,
                       int32_t* classes, int32_t* status);
KOV_API int32_t istshe(const int32_t* removed, const int32_t* count, int32_t* pair, void* thickness_base,
                       int32_t* thickness, int32_t* per_face, int32_t* r1, int32_t* r2, int32_t* r3, int32_t* r4,
                       int32_t* r5, int32_t* status);
// The vertex check before the copies: vertices with more than three sharp
// edges into r1, with more than three edges whose faces' thicknesses
// differ into r2, with more than three edges, one to three sharp, and one
// thickness per layer into r3; the worst one reported in the journal's
// error words. 161 for broken or odd vertex rings.
KOV_API int32_t shlvto(const int32_t* layers, const int32_t* faces, const int32_t* per_face, int32_t* r1, int32_t* r2,
                       int32_t* r3, int32_t* status);
// The signed-thickness table (four integers per new face: signed index,
// support record, side code, 0) of the copies and side faces; the entry of
// -t appended to the thickness table where a face turns against its side.
KOV_API int32_t shlipf(const int32_t* layers, const int32_t* F0, const int32_t* sides, const int32_t* per_face,
                       int32_t* signs, void* thickness_base, int32_t* thickness, int32_t* status);
// The border correspondence of an offset skin into the caller's empty
// tables (per border its count; per correspondence the initial edge's
// element or -point, the offset edge's element or -point, the sense; the
// points of collapsed sides). Result 0; status 89 (tables not empty,
// borders that do not match), 23 (a border without geometry), 161, 36.
KOV_API int32_t shlico(int32_t* borders, int32_t* correspondences, int32_t* points, int32_t* status);
// The three border tables of an offset skin printed on the standard output
// as framed tables: the borders' counts, the correspondences, the points
// (or the line saying there is none). Result 0.
KOV_API int32_t shlic2(const int32_t* borders, const int32_t* correspondences, const int32_t* points,
                       int32_t* status);
// The descent of each new border edge from its initial edge recorded in
// the journal; a correspondence without initial edge is only traced. 1 when
// the journal refuses a record.
KOV_API int32_t istblo(const int32_t* borders, const int32_t* correspondences, int32_t* status);
// Why the journal refused new volume v: its first new entity without
// element, the message by the report tables its vertices lie in (1018,
// 4925, 4930; else 4932 an edge, 4933 a face, 0 the volume) sent to the
// error report; status 161. The incoming status is kept when v has no such
// entity.
KOV_API int32_t shleet(const int32_t* volume, int32_t* r1, int32_t* r2, int32_t* r3, int32_t* r4, int32_t* r5,
                       int32_t* status);
// The shell of a skin (identifier) by the thickness, uncommitted: result
// := the one volume made, the caller's three empty border tables (five
// words each) filled (option 1: with the border correspondence). Result 0;
// status 89 for tables not empty or a result other than one volume, else
// the shell's.
KOV_API int32_t shlski(const int32_t* skin, const double* thickness, const int32_t* option, int32_t* result,
                       int32_t* t1, int32_t* t2, int32_t* t3, int32_t* status);

// The isocline curves of a surface (pair: its element, a second word) for a
// draft cone: option list (two words: 1 treats the discontinuities, then 2
// x closure + 1), tolerance, options word (exactly 18432, 2048 or 16384:
// 16384 asks for the output table of one 8-byte curve reference each, 2048
// leaves the curve set to the caller): count := the curves, set := their
// set (0 when ended), table := the output table. Status 4812 (surface,
// cone, patch limits or kind), 36, 4818 (options), 4810 (a curve not
// stored), 4809 (a later failure); nothing left on failure.
KOV_API int32_t ysrfsu(const int32_t* cone, const int32_t* pair, const int32_t* options, const double* tolerance,
                       const int32_t* word, int32_t* count, int32_t* set, int32_t* table, int32_t* status);
// flag := 1 when starting curve `first` repeats `second` across a patch
// boundary of the surface: neighbouring patches, both close to the shared
// boundary, every point of the first within the first tolerance of the
// second's polyline. Status the callee's.
KOV_API int32_t ysmebp2(const int32_t* pair, const int32_t* first, const int32_t* second, const double* tolerances,
                        int32_t* flag, int32_t* status);
