// KovLxTopology: what the shell operation asks of the topology library
// (host stand-in): the simplification of the loaded topology, the
// elements of the new volumes, the update of the loaded volumes, the
// journal's check of the result, the face and volume checks, and the
// follow-up of made elements. Arguments by address; the status last;
// result 1 on failure.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TOPO_SH_API KOV_EXTERN_C KOV_EXPORT

// Simplifies the loaded topology (the marks of the faces, byte 42, and of
// the edges, byte 62, say what may change; a flag is -1 when set): with
// flag 1, marked faces that lie on one support and meet at an edge there
// are merged (the other flags ask nothing more of this library); c1 := the
// faces taken out (next-face link -1), c2 = c3 = 0 (no temporary element).
// A queued answer stands in for it.
KOV_TOPO_SH_API int32_t istsim(const int32_t* mode, const int32_t* f1, const int32_t* f2, const int32_t* f3,
                               const int32_t* f4, int32_t* c1, int32_t* c2, int32_t* c3, int32_t* status);
// Appends to the caller's table of 4-byte integers (on `base`) the
// identifiers of the temporary elements the simplification made.
KOV_TOPO_SH_API int32_t istsic(void* base, int32_t* desc, int32_t* status);
// Makes the elements of the new volume record v of the loaded topology
// (its edges, faces and the volume), the identifiers written into the
// records; the variant and the pass word are the caller's, the scratch
// table (4-byte integers on `base`) is the library's to use.
KOV_TOPO_SH_API int32_t istkre(const int32_t* variant, const int32_t* v, const int32_t* pass, void* base,
                               int32_t* scratch, int32_t* status);
// Brings the element of loaded volume record v up to date with the
// records.
KOV_TOPO_SH_API int32_t istevo(const int32_t* v, int32_t* status);
// The journal's check of the result of an operation: flag := 0 when sound.
KOV_TOPO_SH_API int32_t istver(const int32_t* operation, int32_t* flag, int32_t* status);
// Checks the faces of volume record v once more.
KOV_TOPO_SH_API int32_t isvefd(const int32_t* v, int32_t* status);
// The frontier records of a volume element brought up to date.
KOV_TOPO_SH_API int32_t frxmaj(const int32_t* element, int32_t* status);
// The saved state of a volume record taken over from another.
KOV_TOPO_SH_API int32_t toppsv(const int32_t* record, const int32_t* from, int32_t* status);
// The check of a volume element: answer := 0 when sound.
KOV_TOPO_SH_API int32_t tstvol(const int32_t* element, const int32_t* mode, int32_t* answer, int32_t* status);
// istecu, the declaration of an element made from another, is in
// kovtopology_draft.h.

// ---- the shell's offset geometry (topo_shell_geometry.cpp)
// The offset of a support (persistent identifier) by the distance at byte
// 0 of the 80-byte request: offset := the new surface's identifier.
// Planes, cylinders, cones and spheres give a surface of their own kind
// (no mapping written); other supports answer from the script (its reals:
// the mapping, when the request asks for one).
KOV_TOPO_SH_API int32_t prsoff(const int32_t* support, const double* request, int32_t* offset, int32_t* status);
// The global parameters (patch number plus fraction) on the offset surface
// of a point given by its global parameters on the support, through the
// mapping prsoff wrote. Scripted (two reals); 3999 unscripted.
// The image on the offset surface of a curve record in the support's
// parameters, through the mapping prsoff wrote: a new table of reals on
// the base (descriptor out, element kind 3, its count the record's words).
// Scripted (the record's reals); 3999 unscripted.
KOV_TOPO_SH_API int32_t woimar(const double* mapping, const double* surface, const double* offset,
                               const double* curve, int32_t* descriptor, void* base, double* work, int32_t* status);
KOV_TOPO_SH_API int32_t ytpipa(const double* mapping, const double* point, const int32_t* support,
                               const int32_t* offset, double* global, int32_t* status);
// The angle between the two faces along the partner uses of an edge
// (edge elements e1, e2) once offset by the distance with the faces'
// signs, and the answer code (0: the offsets continue each other).
// Planar faces of one edge: the angle between their signed normals, code
// 0 when it is 0, else 1; other edges answer from the script (code, then
// the angle as a real).
KOV_TOPO_SH_API int32_t shlmvi(const int32_t* e1, const int32_t* e2, const double* distance, const int32_t* sign1,
                               const int32_t* sign2, const double* tolerance, double* angle, int32_t* code,
                               int32_t* status);
// Work surfaces with a 40-byte parameter box (four 2-byte patch numbers:
// min u, max u, min v, max v, then the four parameters): isgluv reads the
// box (a support used as its own work surface: its whole box), isgwuv
// makes a work surface of a box on a support, isgwrv gives a work surface
// a new box (the face word is not read).
KOV_TOPO_SH_API int32_t isgluv(const int32_t* work, void* box, int32_t* status);
KOV_TOPO_SH_API int32_t isgwuv(const void* box, const int32_t* surface, int32_t* work, int32_t* status);
KOV_TOPO_SH_API int32_t isgwrv(const int32_t* face, const int32_t* work, const void* box, int32_t* status);
// Host computations on curved supports: the natural-boundary flags of a
// box's four sides (four integers: min u, min v, max u, max v), and the
// move of a box by lengths at its sides that are on (womjpx). On an exact
// cylinder or cone they are computed (a side on the ends of the axis or of
// the angles is natural; a length along the axis or round it is a move of
// u or v); on other supports scripted (womjpx: the four parameters of the
// moved box as reals, when given; result 1 is failure).
KOV_TOPO_SH_API int32_t ypuvsa(const void* box, const int32_t* support, const double* tolerance, int32_t* flags,
                               int32_t* extra, int32_t* status);
KOV_TOPO_SH_API int32_t womjpx(const int32_t* support, const double* zero, const double* start, const double* floor,
                               const int32_t* flags, const double* amounts, void* box, int32_t* status);
// The extension of an offset surface by the amounts of its flagged sides
// (isgexf: the extended surface, then its box): an exact cylinder or cone
// prolonged along its axis with the curves on it; another surface scripted
// (the surface, then its box as five reals when given). Scripted: the
// comparison of two curves on two surfaces (comare: the answer, 1 when they
// agree, and a code).
KOV_TOPO_SH_API int32_t isgexf(const int32_t* surface, const int32_t* flags, const double* amounts, const int32_t* whole,
                               const void* box, int32_t* canonical, const int32_t* kind, int32_t* extended,
                               void* box_out, int32_t* further, int32_t* status);
KOV_TOPO_SH_API int32_t comare(const int32_t* curve1, const int32_t* surface1, const int32_t* curve2,
                               const int32_t* surface2, const double* tolerance, int32_t* answer, int32_t* code,
                               int32_t* status);
// Scripted: the work curve made for an edge element (isgjzb: the curve),
// and a work curve extended at the ends its mark names (shleab: the
// extended curve; the pair of a smooth edge is shleam's, in
// kovtopology_draft.h).
KOV_TOPO_SH_API int32_t isgjzb(const int32_t* one, const int32_t* edge, const int32_t* zero, int32_t* curve, int32_t* a,
                               int32_t* b, int32_t* status);
KOV_TOPO_SH_API int32_t shleab(const int32_t* mark, const int32_t* curve, const int32_t* code, int32_t* extended,
                               int32_t* status);
// Scripted: the offset of a curved support built with a vertex solution
// record (wodstr: the offset surface), and how two offset faces meet along
// a smooth edge (tptavi: the answer, 127 when they continue each other,
// then a failure word).
KOV_TOPO_SH_API int32_t wodstr(const int32_t* support, const int32_t* record, int32_t* offset, int32_t* status);
KOV_TOPO_SH_API int32_t tptavi(const int32_t* curve1, const int32_t* surface1, const int32_t* curve2,
                               const int32_t* surface2, const int32_t* orientation1, const int32_t* orientation2,
                               const double* tolerance, int32_t* answer, int32_t* failure, int32_t* status);
// New data for the work curve of an edge (isgmdz: the curve, 1, 0, the
// first index, the descriptor of a table of reals in `data`, taken over):
// the curve element's own record, or that of the edge the curve is a use's
// curve of, keeps the curve; other data is not served (3999).
KOV_TOPO_SH_API int32_t isgmdz(const int32_t* curve, const int32_t* one, const int32_t* zero, const int32_t* first,
                               int32_t* table, int32_t* status);
// A point placed on a plane (isgrex: two patches, 1 and 1, and its two
// coordinates in the plane), on an exact cylinder or cone (its patches
// along and round the axis and the fractions in them) or on a work curve
// in a support's parameters that passes through it (the arc and the
// parameter); on another curve scripted (the arc, then the parameter as a
// real).
KOV_TOPO_SH_API int32_t isgrex(const int32_t* point, const int32_t* curve, int32_t* patch, double* parameter,
                               int32_t* status);
// Scripted: the meetings of a work curve (its record, on the support whose
// record follows) with a plane (its frame of twelve reals): integers the
// count, then four reals a meeting (the curve's parameter and the point),
// at most `capacity` written (wxplar); whether the arc of a curve up to a
// parameter is sound (isgwla: integers the answer, 0 accepted).
//
// The geometry library's `wxplar` of the sweep surfaces (one C symbol,
// kovgeometry_surface_march.h) takes the plane as its equation and gives
// its crossings arc by arc; this form of the shell, whose argument list is
// the stand-in's own, is a C++ overload, so that the two stand-ins do not
// both export the one symbol.
KOV_EXPORT int32_t wxplar(const double* curve, const double* support, const double* plane, const int32_t* capacity,
                          int32_t* count, double* meetings, int32_t* status);
KOV_TOPO_SH_API int32_t isgwla(const int32_t* curve, const double* parameter, int32_t* answer, int32_t* status);
// The four side amounts (reals, min u, min v, max u, max v) by which a
// curved offset surface must be extended across an edge to meet its
// neighbour (woleea) or across a side without neighbour (wolexb): the
// length along the side from the box's side nearer the edge to where the
// offset plane meets it, for a circle edge between an exact cylinder or
// cone and a plane across its axis (the other sides ask nothing, minus the
// third tolerance word); otherwise, and for wolexb, scripted.
KOV_TOPO_SH_API int32_t woleea(const int32_t* edge, const double* own, const double* other, const int32_t* three,
                               const double* angle, const void* box, double* amounts, int32_t* status);
KOV_TOPO_SH_API int32_t wolexb(const int32_t* side, const int32_t* sign, const int32_t* edge, const int32_t* three,
                               const void* box, double* amounts, int32_t* status);
// The three offset vectors of a vertex moved by three thicknesses along
// three directions (nine reals each): the point x with D_k . x = t_k, less
// t_k D_k for each k; directions that do not span space: 186. The four
// side amounts that make a curved offset reach a moved vertex (wolexs: the
// point's three words read from the first coordinate's address): on an
// exact cylinder or cone the length from each side of the box to the place
// of the moved point (the v sides of a box round a whole turn ask
// nothing), elsewhere scripted. Scripted: the direction along a face
// without offset at a vertex (woxbsk, three reals).
KOV_TOPO_SH_API int32_t wovexa(const double* directions, const double* normal1, const double* normal2,
                               const double* thickness, double* offsets, int32_t* status);
KOV_TOPO_SH_API int32_t wolexs(const int32_t* support, const void* box, const double* u, const double* v,
                               const double* offset, double* amounts, int32_t* status);
KOV_TOPO_SH_API int32_t woxbsk(const int32_t* edge, const int32_t* support, const int32_t* patch,
                               const double* coordinates, double* vector, int32_t* status);
// The side faces of the shell (topo_shell_sides.cpp): isbclf moves a loop
// record, last in the chain, to a face (its edges' face too); isbdlo takes
// a loop out of its face, its edges left without next edge and face;
// istcza (a connecting edge on a curve with a support word: the new edge
// record) and isbcal (a side face's boundary from edges from .. to: the
// loop count) are not served (3999).
KOV_TOPO_SH_API int32_t isbclf(const int32_t* loop, const int32_t* face, int32_t* status);
KOV_TOPO_SH_API int32_t isbdlo(const int32_t* loop, int32_t* status);
KOV_TOPO_SH_API int32_t istcza(const int32_t* mode, const int32_t* curve, int32_t* support, int32_t* edge,
                               int32_t* status);
KOV_TOPO_SH_API int32_t isbcal(const int32_t* mode, const int32_t* from, const int32_t* to, int32_t* loops,
                               int32_t* status);
// The geometry phase of new volume record v: istgea opens it, istged
// abandons it, istges closes it and completes what the records still lack
// on planar faces: a face's surface (face byte 28) from its support
// record, a vertex without point at the meeting of the planes of the faces
// around it (a new point element shared by its ring), an edge without
// curve the line between its vertices' points (shared with its partner).
// A face on another support: 3999 with a trace; planes that do not meet
// in one point: 186.
KOV_TOPO_SH_API int32_t istgea(const int32_t* v, int32_t* status);
KOV_TOPO_SH_API int32_t istged(const int32_t* v, int32_t* status);
KOV_TOPO_SH_API int32_t istges(const int32_t* v, int32_t* status);
