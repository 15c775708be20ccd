// Primitive generation: the creation callback of exact generation, the
// dispatch of a solid node to the generator of its kind, the finishing
// step shared by the generators and the generators built so far. Every
// argument by address; the status is cleared on entry.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "kovlxsystem_stubs.h"

// The creation callback: the exact solid of a solid node (element number)
// under a caller's placement of 12 reals; result := the element made (a
// polyhedral solid answers its first face), 0 when nothing was made;
// auxiliary := 0; only word 4 (the creation flag) of the descriptor is
// read. 1 on failure with the status of the failing step.
KOV_API int32_t prxcre(const int32_t* node, const double* placement, kov_visual_callback visualise,
                       int32_t* result, int32_t* auxiliary, const int32_t* descriptor, int32_t* status);
// The dispatch of a node (identifier) to the generator of its kind; the
// node's own placement is applied before the caller's. result: 0 asks for
// a new result, else the identifier of the result the new one replaces.
// Result 0; the status tells (27 unknown node or no data record, 100 a
// kind without generator, the generator's status otherwise).
KOV_API int32_t soxcre(const int32_t* node, const double* placement, const int32_t* flag, const int32_t* spare,
                       int32_t* result, int32_t* status);
// The spine of a sweep from its centre curves (identifiers) and a
// reference element (plane, line; 0 for none): spine := a new curve's
// identifier, ko := 1 when refused for a break of tangency. Served for one
// line centre curve, seen in the plane of the reference through its start
// point; a chain of several curves or another curve 3999. Statuses 14
// (unknown or wrong reference), 202/90 (its record), 26 (nothing left of
// the line). Result 0.
KOV_API int32_t ytcrsp(const int32_t* curves, const int32_t* ncurves, const int32_t* reference, int32_t* spine,
                       int32_t* ko, int32_t* status);
// A sweep node (identifier) of spine kind 2 with its spine built from its
// centre curves and the first element of its spine list (reference): the
// spine takes the reference's place among the sons and the spine kind
// becomes 1, on the node itself (mode bit 0) or on a new sweep node
// (newnode, mode := -1; its placement copied when not the identity).
// newnode := the node itself when none was made or on failure (statuses
// 180 a break of tangency, 453 another refusal, 27, 36 and the callees');
// what it made is erased on failure. Result 0.
KOV_API int32_t soctsp(const int32_t* node, int32_t* mode, const int32_t* reference, const int32_t* centres,
                       const int32_t* count, int32_t* spine, int32_t* newnode, int32_t* status);

// ---- sweep faces. The edge request record e (four identifiers): on entry
// 1 asks for the curve (e1 the profile at the start of the centre piece,
// e2 the trace of its start point, e3 the profile at the end, e4 the trace
// of its end point), on return the made curve's identifier (0 not made).
// On failure nothing made is left, support and e are 0. Result 0.
// The plane face of a line profile (first identifier of the pair) swept
// along a line centre piece: support := the plane through the profile's
// start spanned by the centre direction and the profile made orthogonal to
// it (an existing equal plane, else a new one). Statuses 27 (no line), 202
// (no line record), 23 (end points), the geometry library's.
KOV_API int32_t prlnln(const int32_t* centre, const int32_t* profile, int32_t* support, int32_t* edges,
                       int32_t* status);
// prlncv: the face of a conic or polynomial profile (prof's first word)
// moved along a straight centre piece, on the ruled surface between the
// profile and its translate (a support recorded under the face label in
// the creation descriptor is used instead), E1 and E3 the profile's
// polynomial copies at both ends, E2 and E4 the lines its ends trace.
// prlnci: for a circle profile, the same face with the cylinder's
// description on its support and the profile at both ends as exact
// circles. Statuses 27, 202, 23, 36, 14, 2 and the callees'; nothing made
// is left on failure, a recorded support is kept.
KOV_API int32_t prlncv(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc,
                       int32_t* support, int32_t* edges, int32_t* status);
KOV_API int32_t prlnci(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc,
                       int32_t* support, int32_t* edges, int32_t* status);
// The centre curves a and b (identifiers, either 0) meeting at a tangency
// break lengthened, a at its end and b at its start, by 1.05 d / tan(t/2),
// t the angle between a's end tangent and b's start tangent reversed (20
// times the second tolerance when one is 0); a lengthened curve replaces
// the old one, which is erased. Status 466 when the length passes the
// third tolerance, 14 (unknown curve), 27 (no tangent), 202, the topology
// library's. Result 0.
KOV_API int32_t ytexts(const double* d, int32_t* a, int32_t* b, int32_t* status);
// The junctions of the nc centre curves (identifiers, replaced by their
// extensions; the last joins the first when ncc is 1) lengthened where the
// variable-section table (base, five-word descriptor; two halves of half
// its capacity) marks the end of curve k (entry 2k): by the larger of the
// amplitudes r whose half marks it; unmarked, a line meeting a polynomial
// curve by the larger amplitude, on the line alone. Status: ytexts'.
// Result 0.
KOV_API int32_t ytextt(const int32_t* ncc, const double* r, const void* base, const int32_t* desc, const int32_t* nc,
                       int32_t* centres, int32_t* status);
// The volume (result := its identifier) of a generated sweep's faces:
// nf slots (identifiers, 0 skipped), the lateral ones first, centre curve
// outermost and profile curve innermost, then the ne end faces. Lateral
// faces take the face reference kind 13 and the label (profile index << 16
// | centre index), end faces kind 10 and 1, 2, ...; every face is its own
// group but for a single closed profile or centre curve (np or nc 1 with
// npc or ncc 1), whose two faces share one. Status 36, the descriptor
// reader's and the finishing's. Result 0.
// ---- the sweep. rec is the sweep parameter record of 20 words (word 1
// the reference element, 2 the element whose record 2 is the profile's
// axis matrix, 9 the centre-curve flag, 10 the spine, 14 no check, 15 the
// variant mark); curves and faces by identifier. Result 0 unless stated;
// the status tells.
// The exact solid of a sweep node (the generator argument list): its
// lists read and checked, its spine built when its spine kind is 2, the
// record filled and the sweep run. Statuses 63 (placement class 0, 2, 6,
// options, two profile contours), 27, 2 (a curve or reference of another
// type), 14, 161 (contour counts), 466 (an open profile on a closed
// centre curve without the centre-curve flag), the callees'.
KOV_API int32_t prxswe(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// Sweeps np profile curves along nc centre curves into result (variant 0:
// the faces finished as a generated solid; 1 a volume of them, 2 a
// frontier element of the lateral faces, 3 a volume of the lateral faces):
// working copies, planarity, lateral faces, end faces of the extremity
// contours, their collision test (57), finishing, history. pair: (ncc,
// npc). Statuses 23, 27, 472, 57, 36, 14, 466 and the callees'; nothing
// made is left on failure.
KOV_API int32_t ytswee(const int32_t* np, const int32_t* prof, const int32_t* nc, const int32_t* cent, int32_t* rec,
                       const int32_t* variant, const int32_t* pair, const double* placement, const int32_t* mclass,
                       const int32_t* descriptor, int32_t* result, int32_t* status);
// Markers of the verification cases of a sweep: do nothing.
KOV_API int32_t ytswvf3();
KOV_API int32_t ytswvfd();
KOV_API int32_t ytswvfe();
// The working lists of a sweep (descriptors: handle, index, capacity,
// count, in base): the profile and centre curves ordered and oriented as
// copies, polynomial records rewritten, moved by the placement unless the
// class is 1 (the record's words 1, 2, 10 then name the moved copies), the
// profile's axis frame turned over by a mirroring placement, the spine
// turned as the centre curve. Statuses 36, 14, 202, 27, the callees'.
KOV_API int32_t ytswc0(const int32_t* option, const int32_t* np, const int32_t* prof, const int32_t* nc,
                       const int32_t* cent, int32_t* base, const double* placement, const int32_t* mclass,
                       int32_t* rec, int32_t* pdesc, int32_t* cdesc, int32_t* status);
// out := copies (identifiers) of n elements (identifiers) moved by the
// placement. Statuses 14, the move's.
KOV_API int32_t totrsw(const int32_t* n, const int32_t* elements, const double* placement, const int32_t* mclass,
                       int32_t* out, int32_t* status);
// The spine compared with the centre curves by the feet of their ends on
// it and the tangents there: newspine := the spine turned over (diag 1),
// relimited to the part they cover (3; both 4; opt ten-thousands digit 1),
// or the spine itself (0; 2 when neither end lies over the spine). Opt
// units 1: elements, not identifiers; tens 1: the senses computed here;
// hundreds 1: status the failing routine's (23 for a conversion), else the
// conversion's (3999 for a routine); thousands 1: the first sense counts
// as 1.
KOV_API int32_t ytsworc(const int32_t* option, const int32_t* spine, const int32_t* count, const int32_t* centre,
                        const int32_t* senses, int32_t* new_spine, int32_t* diag, int32_t* status);
// Markers of the spine's orientation: an incoherent sense and its repair.
KOV_API int32_t ytswora();
KOV_API int32_t ytswori();
// The plane holding the profile and the centre curves (identifiers):
// plane := its identifier (own 1 an existing plane, 2 made here, for the
// caller to erase), diag 1 both in it, 2 a parallel plane through one of
// them, 3 two straight pieces at right angles, 4 two straight pieces made
// orthogonal; 0 with no plane. Statuses 14, 27 and the sampling's.
KOV_API int32_t ytscve(const int32_t* prof, const int32_t* nprof, const int32_t* centre, const int32_t* ncentre,
                       int32_t* plane, int32_t* diag, int32_t* own, int32_t* status);
// A centre piece against the sweep's straight spine (rec word 10): kind 1
// when the piece is straight and parallel to it (elem the piece, own 1, or
// a line along it made here, own 2), 2 when not (elem the plane of the
// profile and the piece, as ytscve gives it), 0 otherwise (also with rec
// word 7 set, or a spine that is not straight). Statuses 27 (no spine), 14,
// 23 and the callees'.
KOV_API int32_t ytcrtc(const int32_t* centre, const int32_t* prof, const int32_t* rec, int32_t* kind, int32_t* elem,
                       int32_t* own, int32_t* status);
// parallel := true (-1) when the centre piece (identifier) runs parallel to
// the reference plane (rec word 1): a straight piece with both ends at one
// height over it (length tolerance), another piece in a plane parallel to
// it (angle tolerance); false for a reference surface. Statuses 14, 27 (a
// reference of another type, no plane fitted), 202 and the sampling's.
KOV_API int32_t ytcaco(const int32_t* centre, const int32_t* rec, int32_t* parallel, int32_t* status);
// The faces of a line profile (prof's first word) swept along a circle
// arc: prspln the planar ring of a line perpendicular to the arc's axis
// (support := the ring's plane; edges: 1 asks for E1 the profile at the
// arc's start, E2 the arc its start traces, E3 the profile at the arc's
// end, E4 the arc its end traces; no arc for an end on the axis); prciln
// that ring, or the cylinder or cone of a line slanted to the axis with
// its exact description (the surface of revolution made by prcicv).
// Statuses 27, 202, 23 and the callees'; nothing made is left on failure.
KOV_API int32_t prspln(const int32_t* centre, const int32_t* prof, int32_t* support, int32_t* edges,
                       int32_t* status);
KOV_API int32_t prciln(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc,
                       int32_t* support, int32_t* edges, int32_t* status);
// prcicv: the surface of revolution of any profile curve about the arc's
// axis over its extent (a support recorded under the face label in the
// creation descriptor is used instead), the profile's copies at the arc's
// ends as polynomial curves (E1, E3) and the arcs its ends trace (E2, E4).
// prcici: for a circle profile, the torus (code 11) or, centred on the axis,
// the sphere (code 5) described on that surface, the profile at the arc's
// ends as exact circles. Statuses 27, 202, 200, 36, 466, 23, 14, 2 and the
// callees'; nothing made is left on failure, a recorded support is kept.
KOV_API int32_t prcicv(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc,
                       int32_t* support, int32_t* edges, int32_t* status);
KOV_API int32_t prcici(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc,
                       int32_t* support, int32_t* edges, int32_t* status);
// The domains of a skin (identifier) bounded by a single edge at least as
// long as the length tolerance: with opt 1 or 2 each is counted, the open
// ones shown on the standard output, and any makes status 161; another
// opt only walks them. Statuses 14, 2 (an edge's curve not on a support),
// the boundary walk's.
KOV_API int32_t ytfska(const int32_t* skin, const int32_t* opt, int32_t* status);
// The moving frame at one end (side 1 the start) of a centre curve: the
// profile curves copied from the profile's axis system (place's record 2)
// into the frame, out := the copies (re-based on the frame when the mode's
// units digit is 1), axis := the frame's axis-system element. Mode tens 1:
// the spine is one separate element; hundreds 1 or 2: status(1) carries a
// callee's status (3999 for a failing step of its own), status(2) with 2
// this routine's. Statuses 14, 202, 27, 36, 23, 472, 245 and the callees';
// out cleared and nothing left on failure.
KOV_API int32_t ytswppd(const int32_t* mode, const int32_t* p1, const int32_t* p2, const int32_t* entry_f,
                        const int32_t* entry_c, const int32_t* n, const int32_t* curves, const int32_t* count,
                        const int32_t* references, int32_t* placed, int32_t* new_p2, int32_t* status);
// ytswppd with the mode 1 and 0.
KOV_API int32_t ytswd1(const int32_t* ref, const int32_t* place, const int32_t* curve, const int32_t* side,
                       const int32_t* np, const int32_t* prof, const int32_t* ns, const int32_t* spine, int32_t* out,
                       int32_t* axis, int32_t* status);
KOV_API int32_t ytswdd(const int32_t* ref, const int32_t* place, const int32_t* curve, const int32_t* side,
                       const int32_t* np, const int32_t* prof, const int32_t* ns, const int32_t* spine, int32_t* out,
                       int32_t* axis, int32_t* status);
// The n placed curves (identifiers) re-based on the plane of the axis
// system's first two directions: out(k) := a new polynomial curve defined on
// that plane, or the curve itself for a conic. Statuses 14, 202, 36, 23 (a
// curve off the plane) and the definition's; out cleared and nothing made
// left on failure; the given curves are never erased. Result 0.
// The section of n curves (identifiers) projected into the plane (an
// element) measured from the start (side >= 0) or the end of the centre
// curve: a(1), v(1..3) the farthest point on the side of the first point
// away from the base, a(2), v(4..6) on the other side; a section wholly on
// one side and not through the base gives its nearest and farthest
// distances and the same vector twice; (0, 0) with no point beyond the
// length tolerance. Statuses 14, 202 and the sampling's. Result 0.
KOV_API int32_t ytcaof(const int32_t* n, const int32_t* curves, const int32_t* centre, const int32_t* side,
                       const int32_t* plane, double* a, double* v, int32_t* status);
// The end faces of two contours (element numbers, the first contour first;
// counts, total) lying in one plane (planes(1)): one face with a hole when
// one contour encloses the other, else one face each; nfaces := 1 or 2,
// faces := their element numbers. Statuses 27, 202 and the face
// definition's; nothing made is left on failure. Result 0.
KOV_API int32_t prf2pl(const int32_t* curves, const int32_t* counts, const int32_t* total, const int32_t* planes,
                       int32_t* nfaces, int32_t* faces, int32_t* status);
KOV_API int32_t ytswd2(const int32_t* n, const int32_t* curves, const int32_t* axis, int32_t* out, int32_t* status);
// Whether the spine (ns curves) is the centre curve (nc curves):
// same := 0 when the ends of their first (and last) curves lie apart beyond
// tol, otherwise the geometry library's identity test of the two lists each
// joined into one curve (1 identical); 2 when not decided. Statuses 14, 27,
// 36 and the join's. Result 0.
KOV_API int32_t ytcrts(const int32_t* nc, const int32_t* cent, const int32_t* ns, const int32_t* spine,
                       const double* tol, int32_t* same, int32_t* status);
// The frame (B, W, T, P: 12 reals) and the unit direction of the curve at
// (arc, param): T the tangent axis (from the curve when it is one of the
// ns spine curves, else from the spine at the point's foot), reversed for
// sense -1; W the reference plane's normal made normal to T (opt hundreds
// 1: not made normal); B = W x T. Opt units 0: identifiers; tens 1: one
// separate spine. Statuses 4607, 4917, 4601, 4119, 14, 27, 1997 (7), 3999
// for a surface or skin reference.
KOV_API int32_t ytswaxc(const int32_t* opt, const int32_t* curve, const int32_t* arc, const double* param,
                        const int32_t* ns, const int32_t* spine, const int32_t* sense, const int32_t* ref, double* dir,
                        double* frame, int32_t* status);
// axis := a new axis-system element of the frame (its identifier, or its
// element number when opt's units digit is not 0). Statuses of the
// environment and of the element's creation (27 when they give none).
KOV_API int32_t ytswdax(const int32_t* opt, const double* frame, int32_t* axis, int32_t* status);
// The lateral faces of a sweep in the topology library's sweep stage:
// faces := nf identifiers (centre curve outermost), e := the curve counts
// of the four extremity contours, edges := their curves. pair: (ncc, npc,
// 1 for variants 0 and 1). Statuses 14, 23 (centre curve off the reference
// plane, code 1009), 467 (crossing it at a right angle, 1010), 466, 36,
// 63, 161 or 253 (breaks of tangency, 1011 or 1012), the callees'; no face
// is left on failure.
KOV_API int32_t ytswe1(const int32_t* np, int32_t* prof, const int32_t* nc, int32_t* cent, const int32_t* descriptor,
                       int32_t* rec, const int32_t* pair, int32_t* nf, int32_t* faces, int32_t* e, int32_t* edges,
                       int32_t* status);
// Marker of a degenerate face skipped: does nothing.
KOV_API int32_t ytsw142();
// Face (j profile piece, i centre piece) of a sweep: the exact builder of
// the pair (a plane for a line along a line) or the general swept face,
// then the face recorded in the sweep stage; endcurve := its profile at
// the end of the centre piece. Statuses 14, 27, 23 and the builders'.
KOV_API int32_t prfswe(const int32_t* j, const int32_t* prof, const int32_t* i, const int32_t* centre,
                       const int32_t* ncentre, const int32_t* nprof, const int32_t* descriptor, const int32_t* rec,
                       const int32_t* fstart, const int32_t* fend, const int32_t* cclosed, const int32_t* pclosed,
                       int32_t* endcurve, int32_t* spare, int32_t* status);
// How the centre curves lie against the reference (word 1): diag 1 a
// reference that is no plane under the centre-curve flag, 2 a plane not
// parallel to the reference plane, 3 a crossing at a right angle (point :=
// a point there), 4 off a reference surface; planeout := the curve's own
// plane when one was made. Statuses 14, 202, 27, 36.
KOV_API int32_t ytswpl(const int32_t* plane, const int32_t* rec, const int32_t* nc, const int32_t* centres,
                       const int32_t* flag9, int32_t* diag, int32_t* point, int32_t* planeout, int32_t* status);
// The planar end faces of the two sets of end curves (identifiers, 0
// skipped): one face per set, or both faced together in one plane; faces
// := their identifiers, recorded for the contour-to-solid creation.
// Statuses 14, 36, 23 (a set not planar), 27, the face builders'; nothing
// is left on failure.
KOV_API int32_t prffer(const int32_t* n1, const int32_t* curves1, const int32_t* n2, const int32_t* curves2,
                       int32_t* nfaces, int32_t* faces, int32_t* status);
// The history of a sweep's faces and extremity edges recorded element by
// element (case digits: units the face case, tens 1 or 2 the profile or
// centre index given as 0). Status 161 when the faces do not match the
// counts, the recorder's.
KOV_API int32_t ytswhis(const int32_t* kase, const int32_t* np, const int32_t* prof, const int32_t* npc,
                        const int32_t* nc, const int32_t* cent, const int32_t* ncc, const int32_t* nf,
                        const int32_t* ne, const int32_t* faces, const int32_t* e, const int32_t* edges,
                        int32_t* status);
// The check of a finished swept or offset volume in the topological
// journal (option digits: tens 1 the volume checked too, hundreds 1 the
// volume given as a solid already loaded, whose journal stays open; pair
// (NCC, NPC) not read; diag out: 0 valid, 1 the solid check failed, 2 the
// volume check failed). 1 when a step failed; status 27 a loaded solid out
// of range, the journal's.
KOV_API int32_t isvswe(const int32_t* option, const int32_t* pair, const int32_t* volume, int32_t* diag,
                       int32_t* status);
// The general face of a sweep: the swept surface that the sweep-surface
// generator makes of a profile piece (prof: start curve, profile curve)
// along a centre piece, or the plane holding both, with the boundary
// curves asked for in e (1 wanted; out their identifiers, 0 none).
// Statuses 2, 14, 27, 36, 202, 466 (generator 4119 or its secondary
// status), 142 (generator 4302: build the face another way), 23 (any
// other generator status), the plane searches'; nothing is left on
// failure.
KOV_API int32_t prsswe(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc,
                       const int32_t* rec, int32_t* support, int32_t* edges, int32_t* status);
KOV_API int32_t ytfrsw(const int32_t* np, const int32_t* npc, const int32_t* nc, const int32_t* ncc,
                       const int32_t* nf, const int32_t* ne, const int32_t* faces, const int32_t* descriptor,
                       int32_t* result, int32_t* status);
// The short face-count record of a node (two counts) when it has none.
KOV_API int32_t somapj(const int32_t* node, int32_t* status);
// The face-count record of a node, short with parameters, long (with the
// result's volume record's second header word) without. 186 when the
// result's record is missing or unreadable.
KOV_API int32_t somapk(const int32_t* node, const int32_t* result, int32_t* status);
// element := the element a node refers to (mode 1 or 3: its record 999;
// mode 2, and mode 3 without that record: the solid node tree's reference
// lookup), 0 when none. Status 27 for an identifier that names no
// element, the lookup's otherwise.
KOV_API int32_t sot245(const int32_t* mode, const int32_t* node, int32_t* element, int32_t* status);

// The volume of a generator's faces: nf faces (identifiers) in ng groups
// (group of each face, the face reference kind and index of each face),
// the creation flag and nw trailing words; result := the volume's
// identifier. Result 0; status 36, 27 (an empty group, a face unknown),
// the join numbering's or the topology library's status. On failure no
// volume is left.
KOV_API int32_t prxfin(const int32_t* kind, const int32_t* count, const int32_t* flag, const int32_t* nf,
                       const int32_t* ng, const int32_t* faces, const int32_t* group_of, const int32_t* ref_kind,
                       const int32_t* ref_index, const int32_t* nw, const int32_t* words, int32_t* result,
                       int32_t* status);

// ---- generators: (node identifier, creation descriptor, composed
// placement, placement class, result identifier out, status). Result 0;
// on failure the faces made are erased and result is 0.
// Cube (kind 3): a box of six faces, twelve with a wall thickness. Status
// 27, 202 without a data record.
KOV_API int32_t prxcub(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// Cylinder (kind 7): one cylinder of four faces in three groups, or a tube
// of six faces in four groups. Cone (kind 9): four faces, three with a
// null radius. Status 27, 202, 23 (coincident centres, a cylinder count
// outside 1..2, both radii null), 2 (a reused surface of another type),
// the face builders' otherwise.
KOV_API int32_t prxcyl(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
KOV_API int32_t prxcon(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// Closure (kind 18): the node's support (a face, a surface or a skin)
// closed by faces on its free border: the support faces, the side faces
// and the planar faces in their groups. Result 0; status 27, 14, 202, 161
// (a planar support), 36, 23, 322, 459, 467, or the failing callee's; on
// failure nothing made is left and the support's own faces stay.
KOV_API int32_t prxclo(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);

// ---- contour closure tests of a four-sided support (logicals: bit 0).
// tesclo(element, keep order, absent(4), codes(4), closed, closed in u,
// closed in v, skew corners, side elements(4), side count, status): the
// four sides of a surface or of a face of at most four edges; code per
// side 2 absent or a seam, 0 a point, 1 a face of its own, 3 collinear, 4
// planar with its neighbouring corners or closed on itself, 5 and 6 two
// closed sides in one plane. 1 on failure (202, 14, 36, 27, 23, 319, 371).
KOV_API int32_t tesclo(const int32_t* element, const int32_t* keep, int32_t* absent, int32_t* codes,
                       int32_t* closed, int32_t* closed_u, int32_t* closed_v, int32_t* skew, int32_t* sides,
                       int32_t* side_count, int32_t* status);
// clotu6(surface, side curve, test, mode, count out, points out, code
// in/out, status): the side's points (three reals each) over its arcs;
// code 3 collinear, 1 planar, 0 a single point; 23 a side not in a plane.
KOV_API int32_t clotu6(const int32_t* surface, const int32_t* side, const int32_t* test, const int32_t* mode,
                       int32_t* count, double* points, int32_t* code, int32_t* status);
// clotu4(points, first point of each side (0-based), point counts, absent,
// closed, closed in u, closed in v, codes in/out, skew out, status): the
// sides' codes from mean planes with their neighbouring corners.
KOV_API int32_t clotu4(const double* points, const int32_t* firsts, const int32_t* counts, const int32_t* absent,
                       const int32_t* closed, const int32_t* closed_u, const int32_t* closed_v, int32_t* codes,
                       int32_t* skew, int32_t* status);
// clotu5(tolerance, corners, corners, M, code, status): the starting side
// from the order of the corners along their mean line; 23 otherwise.
KOV_API int32_t clotu5(const double* t2, const double* corners, double* written, const int32_t* m, int32_t* code,
                       int32_t* status);
// clotu7(tolerance, closed sides(list), their count, flat count, points,
// firsts, counts, codes, status): codes 5/6 (or 4/4) of the first two
// sides closed on themselves when they lie in one plane.
KOV_API int32_t clotu7(const double* t2, const int32_t* closed_sides, const int32_t* closed_count,
                       const int32_t* flat_count, const double* points, const int32_t* firsts, const int32_t* counts,
                       int32_t* codes, int32_t* status);
// lrtraj(face, spare, curve records(4), range records(4), senses(4), count,
// edges(4), status) and lrtrai(face, spare, list(4) permuted alike, curve
// records, range records, senses, count, status): a face's edges (at most
// 4; lrtrai 3 or 4) in side order. Result 0; status 27, 371 more than one
// loop, 319 an edge count outside the range.
KOV_API int32_t lrtraj(const int32_t* face, const int32_t* spare, int32_t* curves, int32_t* ranges, int32_t* senses,
                       int32_t* count, int32_t* edges, int32_t* status);
KOV_API int32_t lrtrai(const int32_t* face, const int32_t* spare, int32_t* list, int32_t* curves, int32_t* ranges,
                       int32_t* senses, int32_t* count, int32_t* status);

// ---- the topological kinds (16, 22 VOLM, 102 TRSU, 104 PLFC, 106 SKIN):
// (node identifier, creation descriptor, composed placement, result
// identifier out, status). The result is a volume of the faces of the
// node's first son (a volume, a skin, a face or a surface), one face group
// a face. Result 1 on failure (27 the node or an identifier unreadable, 186
// no son or one of another type, 202, 36, the library's statuses), result
// 0 and nothing made left.
KOV_API int32_t prxtop(const int32_t* node, const int32_t* descriptor, const double* placement, int32_t* result,
                       int32_t* status);
// count := the faces of the node's first son (a volume or a skin);
// imposed(i) := the surface the descriptor imposes on face i, 0 when none or
// a plane. Result 0; status 14 (an element unreadable), 27 (no son, a son
// of another type, an imposed element no surface or plane), solfjl's.
// crossing := 1 when the boundary of a face, skin or surface (identifier)
// has points farther than the length tolerance from the plane (identifier)
// on both of its sides, else 0. Result 0; status 14, 27 (an element of
// another type, a boundary curve not on its support), 23 (a boundary
// incomplete, a degenerate plane), 36, 202, those of the skin and curve
// services.
KOV_API int32_t ytplcp(const int32_t* element, const int32_t* plane, int32_t* crossing, int32_t* status);
KOV_API int32_t ytitop(const int32_t* node, const int32_t* descriptor, int32_t* count, int32_t* imposed,
                       int32_t* status);

// ---- faces on one cone or cylinder surface
// The faces of the surface `surface` (identifier, or 0 to make it from the
// centres, the direction of angle 0 and the radii) between the angles
// (reset to 0 and 2 pi for a full turn): one face for a partial sector,
// two half faces for a full turn; curves := the end arcs then the new
// lines. faces are element numbers. Status 290 (end angle below start
// angle), 292 (both radii null), 12, 14, the builders' otherwise; on
// failure nothing this call made is left.
KOV_API int32_t prfcon(const int32_t* surface, const double* placement, const int32_t* mclass,
                       const double* centres, const double* reference, const double* radii, double* angles,
                       int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status);
// The faces of the sectors (1 or 2) on the surface (element number) from
// the edges that prfco3 builds; null_radius: a byte each end.
KOV_API int32_t prfco1(const int32_t* sectors, const int32_t* surface, const unsigned char* null_radius,
                       int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* status);
// The curves and edges of the sectors' boundaries: exact circles at the
// ends of a surface with an exact circular form, otherwise polynomial
// curves through the points of the end iso-curves (halved at their middle
// in a full turn). Status 202 (no patchwork), 36, 142 (an iso-curve of
// fewer than two points), those of the curve and edge definitions.
KOV_API int32_t prfco3(const int32_t* sectors, const int32_t* surface, const unsigned char* null_radius,
                       int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count,
                       int32_t* status);
// ---- faces on one torus surface
// The faces of a torus surface (identifier of one to reuse, or 0 to make
// it from the points (centre, a point of the outer equator, the axis), the
// axis and the radii (minor, major)) over the two parameter ranges, cut at
// the middle of a full range: k := 1, 2 or 4 faces; curves := the curves
// made (8 at most). Status 27 (a range reversed), 12, 14, the builders'
// otherwise; nothing is left on failure.
KOV_API int32_t prftor(const int32_t* surface, const double* placement, const int32_t* mclass,
                       const double* points, const double* axis, const double* radii, const double* ru,
                       const double* rv, int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* k,
                       int32_t* status);
// The k faces (w: 1 the second parameter full, 2 the first) from the edges
// of prfto2 (an exact torus) or prfto3 (a patchwork and its patch blocks).
// Status 202, 23 (a degenerate patchwork without a face layout).
KOV_API int32_t prfto1(const int32_t* k, const int32_t* w, const int32_t* surface, int32_t* curves,
                       int32_t* curve_count, int32_t* faces, int32_t* status);
// The exact circles of an exact torus along its boundary and middle
// iso-curves, and their edges (16 at most). Status 202, 36, 470 (an
// iso-curve of fewer than two points).
KOV_API int32_t prfto2(const int32_t* k, const int32_t* w, const int32_t* surface, int32_t* curves,
                       int32_t* curve_count, int32_t* edges, int32_t* edge_count, int32_t* status);
// As prfto2 on a patchwork: polynomial curves through the iso-curves'
// points; the second parameter's start or end iso-curve is left out when
// its degeneracy byte is set. Status 202, 36, 142.
KOV_API int32_t prfto3(const int32_t* k, const int32_t* w, const int32_t* surface, const unsigned char* degenerate,
                       int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count,
                       int32_t* status);
// Torus (kind 11): the four faces of the full torus in one group. Status
// 27, 202, 14, 2 (a kept surface that is none), the face builders'
// otherwise.
KOV_API int32_t prxtor(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);

// ---- pipes
// Pipe (kind 8): the tube of the node's radius around its spine, two end
// faces (groups 1 and 2, reference kind 10) when the spine is open, the
// faces of each contour's elements in one group (reference kind 12).
// Status 27, 202, 14, 2 (a kept surface), 23 (an open spine without end
// curves), the decode's, the topology library's and the face builders'
// otherwise; nothing is left on failure.
KOV_API int32_t prxpip(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// ---- revolutions
// Revolution (kind 10): the profile turned about the axis through the
// angle range (at most 2 pi): the faces of each contour's elements in one
// group (reference kind 5), and for a partial turn the two planar end
// faces (groups 1 and 2, reference kind 10) closed by a seam along the
// axis when the profile is open. The temporary axis and profile plane
// never survive. Status 23 (a range wider than a full turn), 27, 202, 14,
// 2, the decode's, the topology library's and the builders' otherwise.
KOV_API int32_t prxvas(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// The faces of a profile segment (identifier, its orientation in the
// profile) turned about the axis line (identifier) through the angles (a
// full turn when full is 1): a planar ring or disc when the segment is
// perpendicular to the axis, else cone or cylinder faces. out := the
// copies at the two end angles (-1 in a full turn), then the parallels of
// the segment's start and end (two halves each in a full turn; -1 for an
// end on the axis), identifiers; faces identifiers. Status 27, 202, 14,
// 23 (a planar face with both ends on the axis), the builders'.
KOV_API int32_t prxvdt(const int32_t* surface, const int32_t* full, const double* placement, const int32_t* mclass,
                       const int32_t* segment, const int32_t* orient, const int32_t* axis, const double* angles,
                       int32_t* out, int32_t* count, int32_t* faces, int32_t* face_count, int32_t* status);
// The planar face of a segment perpendicular to the axis: curves := the
// copies at the end angles (partial turn), then the circles of the ends
// off the axis, identifiers; face the identifier; on_axis a byte each
// end. Status 27, 202, 23 (both ends on the axis), the builders'.
KOV_API int32_t prfvad(const int32_t* full, const double* placement, const int32_t* mclass, const int32_t* segment,
                       const int32_t* axis, const double* angles, int32_t* curves, int32_t* curve_count,
                       int32_t* face, unsigned char* on_axis, int32_t* status);
// The cone or cylinder faces of a segment oblique or parallel to the axis:
// curves := the copies at the two end angles, then the circles, faces,
// all identifiers; on_axis a byte each end. Status 27, 202, 14, the cone
// faces'.
KOV_API int32_t prfvap(const int32_t* surface, const int32_t* full, const double* placement, const int32_t* mclass,
                       const int32_t* segment, const int32_t* axis, const double* angles, int32_t* curves,
                       int32_t* curve_count, int32_t* faces, int32_t* face_count, unsigned char* on_axis,
                       int32_t* status);
// The faces of a profile element of a revolution that is a circle arc, a
// curve or a chain of them (kept surface, full-turn flag, side 2 for one
// closed element, placement, class, element, orientation, axis line,
// angles, plane equation; out, count, faces, face count): sphere or torus
// faces for a circle arc that allows them, else the faces of a general
// surface of revolution. out := the copies at the two end angles, then
// the parallels of the element's ends (two halves each in a full turn; -1
// for one on the axis), identifiers; for side 2 the curves as made (8 at
// most: out holds 8). Status 27, 202, the builders'.
KOV_API int32_t prxvcv(const int32_t* surface, const int32_t* full, const int32_t* side, const double* placement,
                       const int32_t* mclass, const int32_t* element, const int32_t* orient, const int32_t* axis,
                       const double* angles, const double* equation, int32_t* curves, int32_t* count, int32_t* faces,
                       int32_t* face_count, int32_t* status);
// The sphere (code 5) or torus (code 11) faces of a revolved circle arc:
// curves (8 at most) and faces (4) as identifiers; no face and status 0
// when the arc's circle reaches the axis (no usable torus).
KOV_API int32_t prfvac(const int32_t* surface, const int32_t* code, const int32_t* full, const int32_t* side,
                       const double* placement, const int32_t* mclass, const int32_t* element, const int32_t* axis,
                       const double* angles, const double* equation, int32_t* curves, int32_t* curve_count,
                       int32_t* faces, int32_t* face_count, int32_t* status);
// The faces of the general surface of revolution of a profile element
// (the surface from the topology library, turned over when it was just
// made for a full turn under a mirroring placement, or the kept one), cut
// as the torus faces are; curves and faces as identifiers, degenerate :=
// the parallels of the element's start and end collapsed on the axis.
// Status 27 (a reversed angle range), 12, 14, 202 (a surface to turn over
// without its records 2 and 3), the builders'.
KOV_API int32_t prfvas(const int32_t* surface, const int32_t* full, const int32_t* side, const double* placement,
                       const int32_t* mclass, const int32_t* element, const int32_t* axis, const double* angles,
                       const double* equation, int32_t* curves, int32_t* curve_count, int32_t* faces,
                       int32_t* face_count, unsigned char* degenerate, int32_t* status);
// The k faces (w as for prfto1) of a patchwork surface of revolution
// (identifier) from the edges of prfva3, as identifiers; degenerate := its
// parallels at the start and end of the profile collapsed on the axis
// (the patch blocks, record 45). Status 27, 202, 23 (a degenerate surface
// without a face layout), the builders'.
KOV_API int32_t prfva1(const int32_t* k, const int32_t* w, const int32_t* surface, int32_t* curves,
                       int32_t* curve_count, int32_t* faces, unsigned char* degenerate, int32_t* status);
// As prfto3 on a patchwork surface of revolution (identifier): its
// parallels exact circles about the axis when the surface carries its
// description of revolution (record 51), its other iso-curves polynomial
// curves; curves and edges as identifiers, nothing left on failure. Status
// 27, 202, 36, 142.
KOV_API int32_t prfva3(const int32_t* k, const int32_t* w, const int32_t* surface, const unsigned char* degenerate,
                       int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count,
                       int32_t* status);
// The seam line along the axis between the free ends of an open profile
// (first and last elements with their orientations) that lie on the axis:
// seam := its identifier. Status 27 (a free end off the axis), the line
// builders'.
KOV_API int32_t prxvse(const double* placement, const int32_t* mclass, const int32_t* axis, const int32_t* first,
                       const int32_t* first_orient, const int32_t* last, const int32_t* last_orient, int32_t* seam,
                       int32_t* status);
// The planar end face of a partial revolution: the profile plane
// (identifier) turned about the axis by the angle and placed, bounded by
// the n curves (identifiers) in loops of the sizes; face := its
// identifier. Status 27, 202, the builders'; the plane made goes on
// failure.
KOV_API int32_t prxvfe(const int32_t* curves, const int32_t* n, const int32_t* sizes, const int32_t* loops,
                       const int32_t* plane, const double* angle, const int32_t* axis, const double* placement,
                       const int32_t* mclass, int32_t* face, int32_t* status);
// The faces of the pipe (radius, pipe data px, pd) around one spine element
// (identifier; side 2: the spine is that one closed element): exact faces
// of a line or circle arc when pd allows, otherwise the topology library's;
// curves := identifiers, the end curves first (curve_count 4), none for
// side 2; faces := identifiers. Status 27, 202, the builders'.
KOV_API int32_t prxpmn(const int32_t* surface, const int32_t* side, const double* placement, const int32_t* mclass,
                       const int32_t* spine, const double* radius, const double* px, const unsigned char* pd,
                       int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status);
// The two half-cylinder faces of a pipe around a line (surface made when
// 0): edges := the end arcs (start, then end) and the two lines, faces, all
// identifiers. Status 27, 202, 12, the builders'; nothing left on failure.
KOV_API int32_t prfpdr(const int32_t* surface, const double* placement, const int32_t* mclass, const int32_t* spine,
                       const double* radius, const double* px, int32_t* edges, int32_t* edge_count, int32_t* faces,
                       int32_t* face_count, int32_t* status);
// The torus faces of a pipe around a circle arc: two (the tube cut at its
// middle), or four for a closed circle alone (side 2); curves := the
// tube circles at the arc's start and end (two halves each) then the
// parallels, identifiers. Status 27, 202, 2 (a negative kept surface), 36,
// the builders'; nothing left on failure.
KOV_API int32_t prfpic(const int32_t* surface, const int32_t* side, const double* placement, const int32_t* mclass,
                       const int32_t* spine, const double* radius, const double* px, int32_t* curves,
                       int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status);
// Sphere (kind 5): one or two concentric spheres of two half faces each,
// one group a sphere. Status 27, 202, 23 (a sphere count outside 1..2), 2,
// the face builders' otherwise.
KOV_API int32_t prxsph(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);

// ---- faces on one sphere surface
// The faces of a spherical surface (identifier of one to reuse, or 0 to
// make it from the centre, the axes (polar axis, direction of longitude
// 0), the radius) over the longitude and polar-angle ranges: sectors := 1
// (one face) or 2 (a full turn, two half faces); curves := the new
// meridians, then the limit circles that are not poles. Status 27 (a range
// reversed), 12, 14, the builders' otherwise; nothing is left on failure.
KOV_API int32_t prfsph(const int32_t* surface, const double* placement, const int32_t* mclass,
                       const double* centre, const double* axes, const double* radius, const double* longitudes,
                       const double* polar, int32_t* curves, int32_t* curve_count, int32_t* faces,
                       int32_t* sectors, int32_t* status);
// The faces of the sectors from the edges of prfsp2 (an exact sphere) or
// prfsp3 (another surface). Status 202.
KOV_API int32_t prfsp1(const int32_t* sectors, const int32_t* surface, int32_t* curves, int32_t* curve_count,
                       int32_t* faces, int32_t* status);
KOV_API int32_t prfsp2(const int32_t* sectors, const int32_t* surface, const unsigned char* poles,
                       int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count,
                       int32_t* status);
// As prfsp2 on a surface without the exact sphere form: every meridian and
// limit circle a polynomial curve through the points of its iso-curve.
// Statuses 202, 36, 142, those of the curve and edge definitions.
KOV_API int32_t prfsp3(const int32_t* sectors, const int32_t* surface, const unsigned char* poles,
                       int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count,
                       int32_t* status);


// ---- prism and pyramid
// Prism (kind 4): the profile of the node's parameters (closed contours of
// lines, circles and curves) extruded along the direction of its record
// between its two limit planes: two end faces (groups 1 and 2, reference
// kind 10) and the lateral faces of each curve k (group 2 + k, reference
// kind 6, index k). Status 27, 202, 23 (crossing limit planes, degenerate
// vectors, a plane too oblique), 24 and 496 (an offset node without
// support face or on a skin), 2, the builders' otherwise.
KOV_API int32_t prxpri(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// The lateral faces of one profile curve other than a line (element
// number; a type-3 wire stands for its chained geometry): a cylinder sector
// for a circle extruded along its normal between square limit planes, a
// ruled face otherwise. description: the prism description (D at unit 4,
// the limit planes from unit 7). Status 202, 27, the builders'.
KOV_API int32_t prxpr1(const int32_t* surface, const int32_t* sectors, const double* placement,
                       const int32_t* mclass, const int32_t* curve, int32_t* reversed, const double* description,
                       int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count,
                       int32_t* status);
// The cylinder sector(s) of a circle extruded along the direction between
// the limit planes (8 reals): curves := the end arcs then the two lines
// (exchanged when the axis runs against the circle's normal: reversed :=
// 1). Status 27 (no circle), the builders'; nothing is left on failure.
KOV_API int32_t prfprc(const int32_t* surface, const int32_t* sectors, const double* placement,
                       const int32_t* mclass, const int32_t* curve, int32_t* reversed, const double* direction,
                       const double* planes, int32_t* curves, int32_t* curve_count, int32_t* faces,
                       int32_t* face_count, int32_t* status);
// Pyramid (kind 6): the base profile of the node's parameters joined to
// the apex of its record: the base face (group 1, reference kind 10) and
// the lateral faces of each curve k (group 1 + k, reference kind 11,
// index k). Status 27, 202, 2, the builders' otherwise.
KOV_API int32_t prxpyr(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// The lateral faces of one base curve other than a line: a right cone
// sector for a circle whose axis passes through the apex, a ruled face to
// the apex otherwise. description: the pyramid description (apex at unit
// 4, base plane from unit 7). Status 202, the builders'.
KOV_API int32_t prxpy1(const int32_t* surface, const int32_t* sectors, const double* placement,
                       const int32_t* mclass, const int32_t* curve, int32_t* reversed, const double* description,
                       int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count,
                       int32_t* status);
// The cone sector(s) of a circle joined to an apex on its axis: curves :=
// the base arcs then the two lines (exchanged when the apex lies against
// the circle's normal, whose angle range is then mirrored). Status 27 (no
// circle), the builders'.
KOV_API int32_t prfpyc(const int32_t* surface, const int32_t* sectors, const double* placement,
                       const int32_t* mclass, const int32_t* curve, int32_t* spare, const double* apex,
                       const double* spare2, int32_t* curves, int32_t* curve_count, int32_t* faces,
                       int32_t* face_count, int32_t* status);
// The planar base face: edges (identifiers), their count, the edge count
// of each contour, the contour count, the base plane (a, b, c, d) moved by
// the placement unless the class is 1. Status 186, 27, the builders'; the
// plane goes again on failure.
KOV_API int32_t prxpyf(const int32_t* edges, const int32_t* count, const int32_t* sizes, const int32_t* loops,
                       const double* plane, const double* placement, const int32_t* mclass, int32_t* face,
                       int32_t* status);

// ---- offset solids (kind 12)
// Offset (kind 12): the solid between the offsets of the node's support (a
// surface, a face or a skin) at its two distances; a face on a plane is the
// prism of its plane (prxpri), a skin of several faces, or of one face on a
// plane, is shelled (prxokk). Status 14, 27 (no support, a support of
// another type), the generator's otherwise.
KOV_API int32_t prxoff(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// The offset solid of a surface or a single face: both offsets (group k,
// reference kind 21, index k), the lateral faces between their boundaries
// (group 2 + i, reference kind 7, index i). Status 291 (distances equal
// within the length tolerance), 23 (no surface or face), 161 (offsets of
// different boundaries), 14, 27, 36, 202, the builders' otherwise.
KOV_API int32_t prxofa(const int32_t* node, const int32_t* descriptor, const double* placement,
                       int32_t* mclass, int32_t* result, int32_t* status);
// The offset solid of a skin: a copy shelled at both distances (each shell
// face a group, reference kind 21), lateral faces (group 2f + i, reference
// kind 7) between their boundaries. Status 291, 27 (no skin), 496 (a shell
// refused or shells that do not match), 14, 202, 36, 77, 15, the callees'.
KOV_API int32_t prxokk(const int32_t* node, const int32_t* descriptor, const double* placement,
                       int32_t* mclass, int32_t* result, int32_t* status);
// The offset of a face, surface or plane (identifier) at the distance of
// word 1 of the ten-word option record, on the imposed surface when one is
// given: surface := the offset surface; faces := the new face; edges := its
// boundary (identifiers, or -1, -2 for degenerate corners whose points go
// to points). A plane or a surface without faces gives only the offset
// surface. Result 0; status 14, 27, 36, 202 and the builders'; on failure
// nothing it made is left.
KOV_API int32_t prfotr(const int32_t* imposed, const double* placement, int32_t* mclass, const int32_t* support,
                       double* options, int32_t* surface, int32_t* faces, int32_t* face_count, int32_t* edges,
                       int32_t* edge_count, double* points, int32_t* point_count, int32_t* status);
// The lateral face between two edges (identifiers) on the imposed support
// or on the one prsola makes: edges := (edge on offset 1, edge on offset 2,
// first side, second side). Result 0; status 12 (an imposed value below 1),
// 3 (not one face), 27, 201, the builders'; nothing made is left on failure.
KOV_API int32_t prfola(const int32_t* imposed, const int32_t* edge1, const int32_t* edge2, int32_t* face,
                       int32_t* surface, int32_t* edges, int32_t* edge_count, int32_t* status);
// The support of a lateral face between two edges: a plane when they lie in
// one, else the ruled surface of their curves. Result 0; status 27 (a curve on a
// support or of another kind), 23 (no plane fit), 201, the callees'.
KOV_API int32_t prsola(const int32_t* edge1, const int32_t* edge2, int32_t* surface, int32_t* status);
// The lateral face between an edge and a point (side: the offset that is a
// point) on the cone through the edge with its apex at the point (or on the
// imposed surface, the caller's word cleared). Result 0; status 14, 27, 201, 23 (not
// one face, a face of four edges), the builders'.
KOV_API int32_t prfcof(int32_t* imposed, const int32_t* edge, const double* point, const int32_t* side,
                       int32_t* surface, int32_t* faces, int32_t* edges, int32_t* edge_count, int32_t* status);
// The ruled surface record between two curve records, written in the base
// array: descriptor := (handle, index, capacity). flag 1 re-approximates
// both curves first. Result 1 on failure (36, the callees').
KOV_API int32_t worusu(const double* curve1, const double* curve2, const double* work, int32_t* flag, void* base,
                       int32_t* descriptor, int32_t* status);
// Both curve records re-cut on the count breakpoints of each (16-byte
// elements: local parameter, arc number), curve 1's then curve 2's, into
// count - 1 arcs each with equal coefficient counts, in one table of the
// base array (descriptor: handle, index, capacity, length of one curve;
// reused when large enough). Result 1 with status 36 (table refused) or
// 186 (fewer than two breakpoints, no coefficients); no trace.
KOV_API int32_t woacla(const double* curve1, const double* curve2, const double* breaks, const int32_t* count,
                       int32_t* descriptor, void* base, int32_t* status);

// ---- projection solids (kind 14)
// Projection (kind 14): the solid a face or surface sweeps when projected
// along the node's direction onto its plane: the base (group 1, reference
// kind 21), the cap on the plane (group 2, kind 10) and one lateral face a
// boundary edge not in the plane (group 2 + j, kind 7, index j); a skin
// through its placed copy, face i of the copy group i, the cap r + 1 and
// the lateral faces r + 1 + j (r faces). Status 23 (no support or one of
// another type, no base edge, a base of four faces, a skin without
// boundary), 467 (the plane cuts the base's boundary, a face crossing
// itself), 27, 14, 2, 202, the callees' otherwise; nothing made is left on
// failure.
KOV_API int32_t prxprj(const int32_t* node, const int32_t* descriptor, const double* placement,
                       const int32_t* mclass, int32_t* result, int32_t* status);
// The lateral face of a base edge (identifier, type 2 or 3) projected
// along the direction onto the plane (identifier), on the imposed support
// or the one prslap makes: side1, side2 := its side edges at the ends the
// base loop reaches first and second, projected := the projected edge,
// faces(1) := the face, made := 1. An edge lying in the plane makes no face
// (made 0, projected := the edge). Result 0; status 27, 2 (an imposed value
// below 1), 23 (no support), the builders'.
KOV_API int32_t prflap(const int32_t* imposed, const int32_t* edge, const int32_t* orientation,
                       const int32_t* plane, const double* direction, int32_t* side1, int32_t* side2,
                       int32_t* projected, int32_t* made, int32_t* faces, int32_t* status);
// The support of that face: the plane through the edge's curve and its
// projection when they lie in one plane, else the ruled surface between
// them. Status 142 (no trace) when the edge lies in the plane; 27, 201,
// 202, 36, 23 (the lateral plane is the projection plane, a direction
// along the plane), the callees'. The edge's curve is read as a copy: the
// model is not changed.
KOV_API int32_t prslap(const int32_t* edge, const int32_t* plane, const double* direction, int32_t* support,
                       int32_t* status);
// coplanar := 1 when the two curve pieces (records with their arc ranges)
// lie in one plane within toler(decale(5)+2), frame := a frame of that
// plane. Result 0; status 36, 186 (a range outside its record), 23 (no
// frame can be built); the step is the diagnostic.
KOV_API int32_t copcrv(const double* curve1, const double* range1, const double* curve2, const double* range2,
                       int32_t* coplanar, double* frame, int32_t* status);
// The projection of a curve (identifier) into a plane (identifier): the
// projected points in a work table of `data` (addr and index their first
// real, len their words, handle the table the caller frees), at level 2
// also an arc on the plane (arc), at level 3 its space curve (crv), both
// identifiers; type := the curve's geometry type (246, 247, 248). Result 0;
// statuses 14, 202, 27, 36, 23 (no projection), and the callees'.
KOV_API int32_t ytprpl(const int32_t* curve, const int32_t* plane, const int32_t* level, int32_t* addr, double* len,
                       int32_t* index, int32_t* handle, int32_t* arc, int32_t* crv, int32_t* type, int32_t* status);

// The curve beside a curve drawn on a plane (an element number of a curve
// on a plane support) at a distance, on the left of its run when limit is
// above 0.0, else on its right: out := a new curve on the same plane over
// all its arcs. Status 27 (no curve on a plane, too few samples), 36, 23
// (a distance beyond the smallest radius of curvature on that side), the
// offset's and the definition's statuses; nothing made on failure.
// Result 0.
KOV_API int32_t toofcr(const int32_t* arc, const double* distance, const double* limit, int32_t* out,
                       int32_t* status);

#ifdef __cplusplus
namespace kov::gen {
// Erases a volume a generator made (persistent identifier; one that names
// nothing is passed over) with its faces, their edges, vertices and curves,
// and the surfaces and planes they lie on, as far as nothing else uses
// them afterwards; the spared elements (element numbers: a caller's own)
// stay whatever.
void erase_volume(const int32_t* volume, const int32_t* spared = nullptr, int32_t nspared = 0);
// Erases the curves (element numbers; repeats and 0 skipped) that nothing
// uses, with what they were made of.
void erase_curves(const int32_t* curves, int32_t n);
}  // namespace kov::gen
#endif
