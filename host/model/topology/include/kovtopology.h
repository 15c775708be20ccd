// KovLxTopology: topology of exact solids (vertices, edges, faces, skins,
// volumes) as elements of the model database stand-in, and the topological
// journal (host stand-in). Layouts: toporecords.h. Scripted answers of the
// computations beyond the store: toposcript.h.
//
// Every argument by address; results 1 on failure with a non-zero status
// (cleared on entry), 0 on success. Elements are element numbers of the
// model database unless an argument says identifier. On bad input (an
// element of the wrong type, a face without a loop, an edge that does not
// meet its loop or lies on another surface, a journal number never loaded)
// a routine answers 1 with its status, reports to `bftier` and changes
// nothing.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TOPO_API KOV_EXTERN_C KOV_EXPORT

// ------------------------------------------------- modification bracket
// Open / close the bracket around a generation; closing twice is harmless.
KOV_TOPO_API int32_t sofmod(int32_t* status);
KOV_TOPO_API int32_t sogmod();

// ------------------------------------------------------------- surfaces
// Placement: 12 reals (linear part by columns, then the translation);
// class 1 leaves the given frame as it is. surface := the new surface
// element (type 5, subtype the form code) with its patchwork (record 2)
// and its exact form (record 51).
// Cone or cylinder between two end centres (6 reals), direction of angle 0
// (3 reals), radii at the two ends, angle range: form 7 when the radii are
// equal, else 9. Statuses 186 (null axis, negative radius or both null,
// empty angle range, angle-0 direction along the axis), 36.
KOV_TOPO_API int32_t prscon(const double* placement, const int32_t* mclass, const double* centres,
                            const double* reference, const double* radii, const double* angles, int32_t* surface,
                            int32_t* status);
// Sphere: centre, axes (polar axis then direction of longitude 0), radius,
// longitude range, polar-angle range (within 0..pi). Form 5.
KOV_TOPO_API int32_t prssph(const double* placement, const int32_t* mclass, const double* centre, const double* axes,
                            const double* radius, const double* longitudes, const double* polar, int32_t* surface,
                            int32_t* status);
// Torus: points (the centre, then a point of the outer equator giving the
// direction of angle 0), direction (the axis), radii (r of the tube, then
// R of the centre circle, r < R), ranges of u (around the axis) and v
// (around the tube). Form 11.
KOV_TOPO_API int32_t prstor(const double* placement, const int32_t* mclass, const double* points,
                            const double* direction, const double* radii, const double* ru, const double* rv,
                            int32_t* surface, int32_t* status);

// ----------------------------------------------------------------- faces
// A face on the surface its edges lie on, bounded by one loop of n edges
// (element numbers, in order; each edge must already have its vertices and
// must meet the next). The fixed words, the flags, the header {1, n, 0, 0}
// and the trailing words are not read beyond the loop length. face := the
// new face (type 6). Statuses 186 (no loop, a loop that does not close, an
// edge without vertices, edges on two surfaces or on none), 27, 36.
KOV_TOPO_API int32_t deffac(const int32_t* a, const int32_t* b, const int32_t* n, const int32_t* flags,
                            const int32_t* edges, const int32_t* loops, const int16_t* header, const int32_t* c,
                            const int32_t* length, int32_t* scratch, int32_t* face, int32_t* status);
// Completion word of a face (0, 1 full turn, 2 partial sector).
KOV_TOPO_API int32_t tovif0(const int32_t* face, const int32_t* mode, int32_t* status);
// Planar face on a plane element bounded by loops of curves (lines,
// circles, polynomial curves), the first loop outer: the curves become
// edges (their end points become vertices, shared with vertices already at
// the same point). face := the new face, oriented so that its outer loop
// runs counter-clockwise around its normal.
KOV_TOPO_API int32_t prfpln(const int32_t* curves, const int32_t* sizes, const int32_t* total, const int32_t* loops,
                            const int32_t* plane, int32_t* face, int32_t* status);
// The six faces of the box point + x A + y B + z C (x, y, z in 0..1) moved
// by the placement: faces x = 0, x = 1, y = 0, y = 1, z = 0, z = 1, with
// normals pointing out of the box when det(A, B, C) > 0 and into it
// otherwise (an inverted box). Statuses 186 (flat box), 36.
KOV_TOPO_API int32_t prfcub(const double* placement, const int32_t* mclass, const double* point, const double* edges,
                            int32_t* faces, int32_t* status);
// Erase the listed faces (identifiers; 0 entries skipped), with the edges
// and vertices that no other face uses afterwards. Unknown identifiers
// are skipped.
KOV_TOPO_API int32_t prxeff(const int32_t* faces, const int32_t* count, int32_t* status);
// count := the faces the n curves (element numbers) give when swept: one
// per curve, two for a closed curve.
KOV_TOPO_API int32_t prxmjo(const int32_t* curves, const int32_t* n, int32_t* faces, int32_t* status);
// ---- pipes (topo_generation_pipe.cpp)
// The pipe data of a spine: px := (radius, closed flag, element count, 0),
// then 4 reals an element: its identifier and the direction of angle 0 of
// the cylinder around a line next to a run of lines ending at a circle
// arc (the arc's axis x the line's direction; else zero); px holds
// 4 + 4 x count reals. pd byte 0 := 1 (lines and circle arcs take exact
// faces), bytes 1-7 0.
// 186 for a radius not above the length tolerance or no element.
KOV_TOPO_API int32_t prxpdi(const double* radius, const int32_t* closed, const int32_t* count,
                            const int32_t* elements, const int32_t* senses, double* px, unsigned char* pd,
                            int32_t* status);
// Makes the chains of a spine or a contour (groups chains of sizes[g]
// elements, identifiers, with their senses 1 along the element, -1
// against it) follow their senses: every element is checked to start,
// walked as its sense says, where the one before ends, then those walked
// against their chain are turned over in place (invccv: lines, polynomial
// curves, conics), so that each runs along its chain. 186 a sense other
// than 1 or -1, a chain that does not meet end to end or an element that
// cannot be turned (nothing turned then); 27 an unknown element. The mode
// is not read.
KOV_TOPO_API int32_t consen(const int32_t* groups, const int32_t* sizes, const int32_t* elements,
                            const int32_t* senses, const int32_t* mode, int32_t* status);
// The pipe surface of radius r around a spine element (identifier), moved
// by the placement unless the class is 1: a cylinder (form 7) around a
// line, angle 0 along the direction px gives the line (placed), else
// along a direction perpendicular to it; a torus (form 11) around a circle
// arc, u over the arc's span from its start, v the full turn from the
// outer equator, its axis the way the placed arc turns. surface := its
// identifier. 27, 186 (another curve, r not below the arc's radius), the
// surface builders'.
KOV_TOPO_API int32_t prspip(const double* placement, const int32_t* mclass, const int32_t* spine,
                            const double* radius, const double* px, int32_t* surface, int32_t* status);
// The planar end face of a pipe bounded by two half circles (identifiers),
// on a new plane of the first circle's frame: face := its element number.
// 27; 3999 with a trace for curves that are no circle arcs (not served).
KOV_TOPO_API int32_t prxpfe(const int32_t* first, const int32_t* second, int32_t* face, int32_t* status);
// Scripted: the faces of a pipe around a spine element that is no line or
// circle arc (kept surface, side, placement, class, element, radius, px,
// pd): the answer's integers are the curve count, the curves, the face
// count and the faces (identifiers). Unscripted 3999 with a trace.
KOV_TOPO_API int32_t prfpip(const int32_t* surface, const int32_t* side, const double* placement,
                            const int32_t* mclass, const int32_t* spine, const double* radius, const double* px,
                            const unsigned char* pd, int32_t* curves, int32_t* curve_count, int32_t* faces,
                            int32_t* face_count, int32_t* status);
// ---- revolutions (topo_generation_revolution.cpp)
// The configuration of a profile (count elements, identifiers) in the
// plane (identifier) turned about the axis line (identifier) through the
// angles: full := 1 for a full turn (the range 2 pi within 1e-9), else 0.
// 186 when the axis leaves the plane or the range is empty, 27.
KOV_TOPO_API int32_t congeo(const int32_t* line, const int32_t* plane, const double* angles, const int32_t* count,
                            const int32_t* elements, int32_t* full, int32_t* status);
// Scripted: the patchwork record (length words) with its second parameter
// reversed, from the answer's reals. Unscripted 3999 with a trace.
KOV_TOPO_API int32_t wreobi(const double* record, const int32_t* length, double* reversed, int32_t* status);
// Orders the list of curves (element numbers) so that each meets the next
// at an end (mode 1: end to start or end to end). Status 186 when they do
// not chain.
KOV_TOPO_API int32_t prxchn(const int32_t* mode, int32_t* list, const int32_t* count, int32_t* status);

// -------------------------------------------------------------- volumes
// The volume (type 254) closed by nf faces (element numbers) with the
// record of `length` words as its record 2 and the trailing part of
// `tlength` words (when any) as its record of shells (59); the first fixed
// word and the per-face words are not kept. With b true the faces must
// close (every edge of theirs used exactly twice: by two faces, or both
// ways by one), else 186 and nothing made; with b false the volume is open
// (subtype 1). A list that names a face twice is refused (186).
KOV_TOPO_API int32_t defvel(const int32_t* a, const int32_t* b, const double* record, const int32_t* length,
                            const double* trailing, const int32_t* tlength, const int32_t* faces,
                            const int32_t* words, const int32_t* nf, int32_t* volume, int32_t* status);
// box := the volume's box as six 4-byte reals (x min, x max, y min, y max,
// z min, z max) from its vertices and edge samples.
// block := a new polyhedral block (type 254) without sons or records; the
// first argument is not read.
KOV_TOPO_API int32_t defbrp(const int32_t* unused, int32_t* block, int32_t* status);
KOV_TOPO_API int32_t volvol(const int32_t* volume, void* box, int32_t* status);
// Orients the volume: a negative number makes the faces' senses
// consistent across their shared edges and turns the volume outward (by
// its planar faces); a positive number only checks. Status 186 when an
// edge is not used twice with opposite senses (open or not orientable) or
// the volume lists a face twice.
KOV_TOPO_API int32_t ornvol(const int32_t* volume, int32_t* status);
// Attaches `element` to `owner` as its block (son of link code 70).
KOV_TOPO_API int32_t sofrla(const int32_t* owner, const int32_t* answer, const int32_t* element,
                            const int32_t* mode, int32_t* status);
// face := face number k (1-based) of a volume or skin; address, length :=
// its face record.
KOV_TOPO_API int32_t sofral(const int32_t* element, const int32_t* k, int32_t* face, int32_t* address,
                            int32_t* length, int32_t* status);
// Bar records of face k of a volume: count := n, records := n + 1 records
// of six integers (edge identifier, key, 1, this face, 1, the face on the
// other side), the last a sentinel of key 1100000000. The caller's table
// holds `capacity` integers (status 36 when short).
// A polyhedral solid or surface (16, 17, 27): face record k's bars between
// two sub-volumes as (bar, key 65536 s1 + s2, s1, face, s2, face) sorted
// by key, then the sentinel.
KOV_TOPO_API int32_t sorbon(const int32_t* volume, const int32_t* k, const int32_t* capacity, int32_t* count,
                            int32_t* records, int32_t* status);
// Faces and edges of a skin or a volume: count := faces; faces := four
// words a face (its item number k = 1 .. count, the face element, its
// visual word, 0); edges := five words an edge, each edge once (the edge
// element, the item number of the first face that uses it, that face's
// visual word, its own item number count + 1, count + 2, ..., 0), ecount
// := edges. Tables of `fcap` and `ecap` integers (status 36 when short).
KOV_TOPO_API int32_t sorskb(const int32_t* element, const int32_t* fcap, int32_t* count, int32_t* faces,
                            const int32_t* ecap, int32_t* ecount, int32_t* edges, int32_t* status);

// ------------------------------------------------------------ face walks
// loops := L, edges := E, table := [edges per loop (L); E edge
// identifiers; one orientation a edge (1 forward, -1 backward); one
// direction a loop (1)]; the table holds `capacity` integers. A use that
// runs along a curve in the parameters of the face's support (the face's
// record of parameter curves) is answered by that curve's identifier.
KOV_TOPO_API int32_t tofaed(const int32_t* face, const int32_t* capacity, int32_t* loops, int32_t* edges,
                            int32_t* table, int32_t* status);
// count1 := loops, count2 := edges, word := 4 on a plane, 5 on a surface.
KOV_TOPO_API int32_t ytfbca(const int32_t* face, const int32_t* zero, int32_t* count1, int32_t* count2,
                            int32_t* word, int32_t* status);
// box := umin, umax, vmin, vmax (4-byte reals) in patch units (patch index
// plus local parameter) of a face on a patchwork surface: the whole
// patchwork (faces are not trimmed here). A face on a plane has no
// patches: status 186.
KOV_TOPO_API int32_t volfa1(const int32_t* face, const int32_t* code, float* box, int32_t* status);
// senses := one integer a edge of the face, +1 or -1, loop after loop.
KOV_TOPO_API int32_t sensfa(const int32_t* face, int32_t* senses, int32_t* status);
// flags := one byte a loop: bit 0 set for a loop that runs clockwise
// around the face's normal (a hole).
KOV_TOPO_API int32_t pptfax(const int32_t* face, unsigned char* flags, int32_t* status);
// result := -1 when the loop of n edges lies inside the outer loop of m
// edges, else 0 (both loops planar enough to be seen along the outer
// loop's normal).
KOV_TOPO_API int32_t coninc(const int32_t* loop, const int32_t* n, const int32_t* outer, const int32_t* m,
                            int32_t* result, int32_t* status);

// ------------------------------------------- the mesher's topology session
// answer := 0: no topology saved aside.
KOV_TOPO_API int32_t istqex(int32_t* answer, int32_t* status);
// Loads the part (identifier of a volume, skin or face; n listed face
// identifiers, n = 0 all) into the open journal and makes it current:
// handle := its journal number.
KOV_TOPO_API int32_t istchv(const int32_t* part, const int32_t* n, const int32_t* list, int32_t* handle,
                            const int32_t* zero, const double* tolerances, int32_t* status);
// a1 := 0, a2 := 0, a3 := the largest vertex ring less one.
KOV_TOPO_API int32_t istqna(int32_t* a1, int32_t* a2, int32_t* a3);
// counts := volumes, faces, loops, edges, vertices of the current topology.
KOV_TOPO_API int32_t isrdim(const int32_t* handle, int32_t* counts);
// face := the face after `previous` (0: the first) of the current
// topology; answer 1 after the last.
KOV_TOPO_API int32_t isblvf(const int32_t* handle, const int32_t* previous, int32_t* face);
// identifier, surface (identifier), orientation of a loaded face.
KOV_TOPO_API int32_t isrfac(const int32_t* face, int32_t* identifier, int32_t* surface, int32_t* orientation);
// edge := the edge after `previous` (0: the first) of a loaded face, loop
// := the loop that holds it; answer 1 after the last.
KOV_TOPO_API int32_t isblva(const int32_t* face, int32_t* loop, const int32_t* previous, int32_t* edge);
// Edge answers by argument position: 2 identifier, 3 curve, 4 0 (-1: not
// on the boundary), 5 partner edge, 6 previous, 7 next, 8 loop, 9 support
// record, 10 face, 11 convexity, 12 sense, 13-15 0, 16 start vertex,
// 17 end vertex, 18-23 0; 24 the status.
KOV_TOPO_API int32_t istlar(const int32_t* edge, int32_t* identifier, int32_t* a3, int32_t* a4, int32_t* a5,
                            int32_t* a6, int32_t* a7, int32_t* a8, int32_t* a9, int32_t* a10, int32_t* a11,
                            int32_t* a12, int32_t* a13, int32_t* a14, int32_t* a15, int32_t* a16, int32_t* a17,
                            int32_t* a18, int32_t* a19, int32_t* a20, int32_t* a21, int32_t* a22, int32_t* a23,
                            int32_t* status);
// next := the vertex record after `previous` on the ring of vertex v
// (previous 0: the first after v); answer 1 when the ring is done.
KOV_TOPO_API int32_t isblpt(const int32_t* v, const int32_t* previous, int32_t* next);

// ------------------------------------------------ surface copies as skins
// The faces (at most four identifiers) of a surface copy: not served by
// this library (surfaces are not trimmed), 3999 with a trace, count 0.
// creski: a skin (type 13) of the faces (element numbers; a word 0 and a
// word 1 per face, not kept); 186 for an element that is no face, 3999
// (not served) for a face this library did not make.
KOV_TOPO_API int32_t crefas(const int32_t* copy, int32_t* count, int32_t* faces, int32_t* status);
// defski: a skin (type 13) of the faces (element numbers), in order; 186
// for an element that is no face. ornski: the skin's faces stay as they
// are (27 or 186 for no skin). ytbrsk: the boundary of a skin, the edges
// one of its faces alone uses, chained into loops through their vertices:
// loops, count := their numbers, and when capacity >= loops + 2 count,
// table := per loop its edge count, then per edge its identifier and the
// position among its sons of its curve in the parameters of its support
// (type 249; 0 when it has none). The mode is not read.
KOV_TOPO_API int32_t defski(const int32_t* count, const int32_t* faces, int32_t* skin, int32_t* status);
KOV_TOPO_API int32_t ornski(const int32_t* skin, int32_t* status);
// offvos(skin, face, orientation, status): the skin's orientation at one
// of its faces (element numbers): +1 where the face looks the way its
// support's normal does, -1 where it is turned against it (its record's
// orientation word). 27 no skin, or a face that is not the skin's; 186 a
// face without a sound record.
KOV_TOPO_API int32_t offvos(const int32_t* skin, const int32_t* face, int32_t* orientation, int32_t* status);
KOV_TOPO_API int32_t ytbrsk(const int32_t* skin, const int32_t* mode, const int32_t* capacity, int32_t* table,
                            int32_t* loops, int32_t* count, int32_t* status);
KOV_TOPO_API int32_t creski(const int32_t* count, const int32_t* faces, const int32_t* zeros, const int32_t* ones,
                            int32_t* skin, int32_t* status);
// The faces (element numbers) in standard form: those made here are;
// 186 for an element that is no face. crevol(mode, count, faces, volume,
// status): a volume (element number) of the faces, closed (subtype 0, its
// faces turned outward as ornvol turns them) when every edge is used by
// two of them, else open (subtype 1); 186 for a non-face, a face listed
// twice or faces that cannot be turned one way.
KOV_TOPO_API int32_t facstd(const int32_t* faces, const int32_t* count, int32_t* status);
KOV_TOPO_API int32_t crevol(const int32_t* mode, const int32_t* count, const int32_t* faces, int32_t* volume,
                            int32_t* status);
// The face of a skin (identifier) under a centre piece of a sweep: a skin
// of one face answers that face (identifier) with count 1, answer 0; which
// face of several lies under the piece is not computed (3999 traced,
// answer 1, face 0). a, b and work are not written.
KOV_TOPO_API int32_t ytfocrp(const int32_t* skin, const int32_t* centre, int32_t* a, int32_t* b, int32_t* face,
                             int32_t* count, int32_t* work, int32_t* answer);

// ------------------------------------------------------------ the journal
// One journal at a time. istini opens it (1 with a trace when one is
// open); istdel closes it (1 with a trace when none is), dropping what was
// not committed. Every other call outside a journal: status 27 and a trace.
KOV_TOPO_API int32_t istini();
KOV_TOPO_API int32_t istdel();
// Loads the element of that identifier (a volume, a skin or a face) into
// `topolo`: number := its journal number (1, 2, ... in load order); it
// becomes the current element.
KOV_TOPO_API int32_t istcha(const int32_t* identifier, int32_t* number, int32_t* status);
// As istcha, for the contour relimitation: handle := the journal number.
KOV_TOPO_API int32_t istchx(const int32_t* element, const int32_t* a, const int32_t* b, int32_t* handle,
                            const int32_t* mode, int32_t* status);
// Makes a loaded element current (topolo reloaded).
KOV_TOPO_API int32_t istch2(const int32_t* number);
KOV_TOPO_API int32_t istch22(const int32_t* number, int32_t* status);
KOV_TOPO_API int32_t istch3(const int32_t* number, int32_t* status);
// identifier := the element the journal holds under that number.
KOV_TOPO_API int32_t istqjv(const int32_t* number, int32_t* identifier, int32_t* status);
// mode 2 sets the follow-up flag from `flag`, mode 1 reads it into `flag`.
KOV_TOPO_API int32_t istozj(const int32_t* mode, int32_t* flag, int32_t* status);
// The journal's error record: code, value, three reals, count and up to 16
// listed elements; all zeros clears it. isterr reads it with a 35-character
// text. The record outlives the journal: after istdel both serve the record
// the last journal left (until the next istini clears it).
KOV_TOPO_API int32_t isterw(const int32_t* action, const int32_t* code, const int32_t* value, const double* reals,
                            const int32_t* count, const int32_t* list, int32_t* status);
KOV_TOPO_API int32_t isterr(int32_t* code, char* text, int32_t* value, double* reals, int32_t* count, int32_t* list,
                            int32_t* status, int32_t text_len);
// Room for extra(i) further records in the table of kinds(i) (1..7); the
// counts are not changed; the tables in `data` may move.
KOV_TOPO_API int32_t istall(const int32_t* n, const int32_t* kinds, const int32_t* extra, int32_t* status);
// Commit every change of the model made since the journal opened or was
// last committed / drop them all (the current element is loaded again).
KOV_TOPO_API int32_t migrtj(int32_t* status);
KOV_TOPO_API int32_t purgetj(int32_t* status);

// ------------------------------------------- requests of the feature operations
// Over the current topology of the journal (the loaded element `journal`
// is made current first). Tables are the caller's work tables of 4-byte
// integers (descriptor: handle, 0-based position, capacity, count, kind),
// grown with sorall; the journal numbers are appended.
// The edge records of n edge identifiers: with nf faces, the record on a
// listed face; else the first record of the edge. Statuses 27 (an edge not
// in the topology, a number never loaded), 186 (no record on the faces).
KOV_TOPO_API int32_t istfre(const int32_t* journal, const int32_t* edges, const int32_t* n, const int32_t* faces,
                            const int32_t* nf, void* base, int32_t* desc, int32_t* status);
// The edge records of a face of the first list whose partner lies on a
// face of the second list.
KOV_TOPO_API int32_t istffe(const int32_t* journal, const int32_t* faces1, const int32_t* n1,
                            const int32_t* faces2, const int32_t* n2, void* base, int32_t* desc, int32_t* status);
// number := the face record of a face identifier (first argument not
// read); status 27 when the current topology has none.
KOV_TOPO_API int32_t istrfa(const int32_t* mode, const int32_t* face, int32_t* number, int32_t* status);

// ------------------------------------------------ fillet faces in the tables
// A new face record (count raised by one) on the surface of a support
// record: identifiers 0, orientation +1, no shell, loop or link; its loop
// and edges are not made. The other arguments (the member count, kinds,
// boundary edges, law, convexity, context, end limits, mode) are not read.
// Statuses 27 (no journal, no such support), 36.
KOV_TOPO_API int32_t isfcft(const int32_t* n, const int32_t* kinds, const int32_t* edges, const int32_t* support,
                            const int32_t* law, const int32_t* convexity, const int32_t* context,
                            const int32_t* ends, const int32_t* mode, int32_t* face, int32_t* status);
// face := the last face of the first shell of a volume record (0: none);
// the second and third arguments are not read. Status 27.
KOV_TOPO_API int32_t isfdfr(const int32_t* volume, const int32_t* a, const int32_t* b, int32_t* face,
                            int32_t* status);
// Gives a boundary edge back: its previous and next links become 0.
KOV_TOPO_API int32_t istdca(const int32_t* edge, int32_t* status);
// Gives a candidate surface back: when no face record lies on the support
// record's surface, the surface element is erased and the support's
// identifier cleared. flag := 0, or the failing status (27 for a record
// that is not there).
KOV_TOPO_API int32_t isfdfo(const int32_t* support, int32_t* flag);
// The sense (+1 or -1) of a face's son edges in its loops, from its face
// record: which -1 every son's, in son order; which k son k's alone. 27 no
// face or k beyond its edges, 186 a face record that is not sound.
KOV_TOPO_API int32_t soorfa(const int32_t* face, const int32_t* which, int32_t* orientations, int32_t* status);
// A follow-up of an element: its words are logged (follow_ups(),
// toporecords.h); at most 16 listed elements (186 beyond).
KOV_TOPO_API int32_t istece(const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* d,
                            const int32_t* e, const int32_t* f, const int32_t* element, const int32_t* n,
                            const int32_t* kinds, const int32_t* elements, int32_t* status);

// ------------------------------------------------ scripted fillet computations
// Host computations of the fillet surfaces and laws: answered from the
// script (toposcript.h), the integers and reals written over the outputs
// in the order listed; unscripted, status 3999 and a trace. Inputs not
// named are not read.
// isgnar: m (law points). istvuv: the domain record (kDomainReals reals).
// islt01: type, flag. islt00: flag, then the value (real). ytvalis: hit,
// two words. isfcfh: the cap pair (two words). istge3: the preferred
// position (1-based, 0 none). istpinf: result (below 1: inside). isgwpe:
// index. isgeva (curve, 1, the point word or -end, code, values): code 33
// the point (three reals), 2 the point and the first derivative (six), 6
// the point and two derivatives (nine); on a plane or an exact cylinder
// or cone at a point element it is computed: the surface's point there,
// then its normal, given again for code 6 (the offset direction).
// isgmpp: flag, then two reals.
// isgwpc: a parameter (real). isgtri (n, the list, the curve it lies
// along, classes): one class a listed entry; the list holds point words
// (the seams between bands) or 8-byte reals (a fillet face's law points:
// their parameters, then the two vertex points' words).
KOV_TOPO_API int32_t isgnar(const int32_t* law, int32_t* m, int32_t* status);
KOV_TOPO_API int32_t istvuv(const int32_t* face, const int32_t* option, double* domain, int32_t* status);
KOV_TOPO_API int32_t islt01(const int32_t* cap, const int32_t* a, const int32_t* b, int32_t* type, int32_t* flag,
                            int32_t* status);
KOV_TOPO_API int32_t islt00(const int32_t* cap, const int32_t* code, const int32_t* b, double* value, int32_t* flag,
                            int32_t* status);
KOV_TOPO_API int32_t ytvalis(const int32_t* surface, const double* domain, const int32_t* side, const double* value,
                             const int32_t* law, int32_t* hit, int32_t* words, int32_t* status);
KOV_TOPO_API int32_t isfcfh(int32_t* cap, const int32_t* code, const int32_t* words, int32_t* status);
// Candidate fillet surfaces between two faces (surface, domain record and
// side word of each; side1 in/out). Integers: n, n surface identifiers, n
// flags (set: unusable), 4n words, the two code words, and optionally the
// first side word. At most kMaxCandidates are written.
KOV_TOPO_API int32_t isgwch(const int32_t* surface1, const double* domain1, int32_t* side1, const int32_t* surface2,
                            const double* domain2, const int32_t* side2, const int32_t* cap, int32_t* count,
                            int32_t* surfaces, int32_t* flags, int32_t* words, int32_t* codes,
                            const int32_t* thirty, const int32_t* law, int32_t* status);
KOV_TOPO_API int32_t isgwbf(const int32_t* surface1, const double* domain1, int32_t* side1, const int32_t* surface2,
                            const double* domain2, const int32_t* side2, const int32_t* cap, int32_t* count,
                            int32_t* surfaces, int32_t* flags, int32_t* words, int32_t* codes, const int32_t* one,
                            const int32_t* three, const int32_t* range, const int32_t* law, const double* table,
                            int32_t* status);
KOV_TOPO_API int32_t ytkfco(const int32_t* a, const int32_t* b, const int32_t* triple, int32_t* status);
KOV_TOPO_API int32_t istge3(const int32_t* edge, const int32_t* n, const int32_t* list, int32_t* preferred,
                            int32_t* status);
// Boundary edges of a candidate on its members: integers L, then L edge
// records for each of the two (variant 3: three) tables, appended to the
// caller's work tables of integers based on `base`.
KOV_TOPO_API int32_t istarn(const int32_t* variant, const int32_t* support, const int32_t* words,
                            const int32_t* flags, const int32_t* members, const int32_t* imposed, void* base,
                            int32_t* d1, int32_t* d2, int32_t* d3, int32_t* status);
KOV_TOPO_API int32_t istpinf(const int32_t* face, const double* point, int32_t* result, int32_t* status);
// The distance between the points of two vertex records of the loaded
// topology (topo_features_vertices.cpp): count := 0 for one vertex (one
// record or one ring), 1 for points within the length tolerance, 2 farther
// apart; distance := between the points (0 for one vertex). 27 a record
// outside the table, 186 a record without a point. An answer a test queues
// is answered instead (a failure injected at a step).
KOV_TOPO_API int32_t istdso(const int32_t* v1, const int32_t* v2, int32_t* count, double* distance,
                            int32_t* status);
KOV_TOPO_API int32_t isgwpe(const int32_t* edge, const double* parameter, int32_t* index, int32_t* status);
KOV_TOPO_API int32_t isgeva(const int32_t* curve, const int32_t* n, const int32_t* point, const int32_t* code,
                            double* values, int32_t* status);
KOV_TOPO_API int32_t isgmpp(const int32_t* curve, const int32_t* p1, const int32_t* p2, const int32_t* five,
                            const double* table, const double* tolerance, const int32_t* word, double* values,
                            int32_t* flag, int32_t* status);
KOV_TOPO_API int32_t isgwpc(const double* point, const int32_t* curve, const int32_t* a, const int32_t* b,
                            double* parameter, int32_t* status);
KOV_TOPO_API int32_t isgtri(const int32_t* n, const void* list, const int32_t* curve, int32_t* classes,
                            int32_t* status);

// The fillet tangent to three surfaces (given in the order 1, 3, 2 with
// their domain records and side words): integers n (0 or 1), six words (a
// pair a member, in the order given), the surface identifier and its flag
// (set: unusable).
KOV_TOPO_API int32_t isgwtg(const int32_t* surfaces, const double* domains, const int32_t* sides, const int32_t* law,
                            const int32_t* cap, const int32_t* one, int32_t* count, int32_t* words, int32_t* surface,
                            int32_t* flag, int32_t* status);
// The edge-face computation's calls. isfrlxt: the two end marks of an edge
// record (1: marked). isglcz (curve, start and end words, two words out,
// two parameters out): the cap pair or the curve's words (the address of
// its record as adres1 gives it, then its surface), then the parameters
// of its ends. codsph: two reals
// (0 when unscripted; it has no status). isgwbef: candidate fillet
// surfaces between two members: integers n, n surface identifiers, n flags
// and kEdgeFaceWords words a candidate (for each member its two words and
// a further word, then each member's word for istarn). isfwbr: a word.
KOV_TOPO_API int32_t isfrlxt(const int32_t* edge, int32_t* marks, int32_t* status);
KOV_TOPO_API int32_t isglcz(const int32_t* curve, const int32_t* start, const int32_t* end, int32_t* words,
                            double* parameters, int32_t* status);
KOV_TOPO_API int32_t codsph(const double* value, double* a, double* b, const int32_t* five, const double* domains);
KOV_TOPO_API int32_t isgwbef(const int32_t* kinds, const int32_t* supports, const int32_t* sides,
                             const double* domains, const int32_t* cap, const int32_t* ten, int32_t* count,
                             int32_t* surfaces, int32_t* flags, int32_t* words, int32_t* status);
KOV_TOPO_API int32_t isfwbr(const int32_t* edge, const int32_t* partner, const int32_t* words, int32_t* word,
                            int32_t* status);
// ------------------------------------------------ orientation reversal
// Turns every face of a volume (trsvol) or a skin (trsski) over: the face's
// orientation word is negated and each loop runs the other way (edges in
// reverse order, senses negated). Status 27 no such element, 186 another
// type or a face without a sound record (nothing is changed then).
KOV_TOPO_API int32_t trsvol(const int32_t* volume, int32_t* status);
KOV_TOPO_API int32_t trsski(const int32_t* skin, int32_t* status);

// Whether a chain position is worth computing for a pair of faces of the
// rings around a chain: answer (1: compute it).
KOV_TOPO_API int32_t isfci0(const int32_t* try_word, const int32_t* edge, const int32_t* members, int32_t* answer,
                            int32_t* status);

// The band search's calls. isfrct: the word of a chain edge for the
// computation. isfcbt: the band boundaries on one side: the work records
// of that side (21 words a member: three sub-records of seven words, the
// boundary edge first, the chosen word second).
KOV_TOPO_API int32_t isfrct(const int32_t* edge, int32_t* word, int32_t* status);
KOV_TOPO_API int32_t isfcbt(const int32_t* n, const int32_t* kinds, const int32_t* members, const int32_t* contact,
                            const int32_t* triples, const int32_t* ends, const int32_t* side, const int32_t* convexity,
                            int32_t* records, int32_t* status);

// The journal's entities after a fillet pass (the journal's own
// bookkeeping, scripted): istesc0 the kind of an identifier's entry (1: it
// has a follower), istesc1 its kind and follower, istenb the number of
// entities, istere an entity's kind, isterc0 five words of an entity of
// kind 3, istemz finishes an entity for the pass.
KOV_TOPO_API int32_t istesc0(const int32_t* id, int32_t* kind, int32_t* status);
KOV_TOPO_API int32_t istesc1(const int32_t* id, int32_t* kind, int32_t* follower, int32_t* status);
KOV_TOPO_API int32_t istenb(int32_t* n, int32_t* status);
KOV_TOPO_API int32_t istere(const int32_t* i, int32_t* kind, int32_t* status);
KOV_TOPO_API int32_t isterc0(const int32_t* i, int32_t* words, int32_t* status);
KOV_TOPO_API int32_t istemz(const int32_t* i, const int32_t* pass, int32_t* status);

// ------------------------------------------------ fillet law records
// The law record of a pass (kLawRecordWords words): word 1 the law type,
// words 3-4 the first value (a real), words 5-6 the second. isgofc: a
// constant law (type 1) of radius r (186 unless r is finite and positive).
// isgofv: a variable law (type 4) of `count` entries: word 2 the count,
// the first radius as the value, word 5 the kind (186 for no entry or no
// position). isgoch: a chamfer law of code 31-33 with the values a, b (186
// for another code). isgdou releases the record (zeroed; a second release
// is harmless). The laws along the edges are not computed.
KOV_TOPO_API int32_t isgofc(const double* r, int32_t* law, int32_t* status);
KOV_TOPO_API int32_t isgofv(const int32_t* npos, const int32_t* b1, const int32_t* b2, const int32_t* closed,
                            const int32_t* count, const int32_t* positions, const double* parameters,
                            const double* radii, const int32_t* kind, const int32_t* attributes, const double* reals,
                            int32_t* law, int32_t* status);
KOV_TOPO_API int32_t isgoch(const int32_t* npos, const int32_t* b1, const int32_t* b2, const int32_t* closed,
                            const int32_t* code, const double* a, const double* b, int32_t* law, int32_t* status);
KOV_TOPO_API int32_t isgdou(int32_t* law, int32_t* status);

// ------------------------------------------------ fillet set-up (topo_features_setup.cpp)
// Edge-set records as kov/edgeset.h lays them out, passed as words 1-3 and
// the descriptors of tables A, B and C.
// istfse, kind kRegister: the n journal edges become new groups, one a
// chain (a chain goes on through a point that exactly two of the edges
// share; no test of tangency), from a free end; answer1 := the group
// count. A group is closed when its chain's ends meet; array B1 the edges' identifiers, B2 their senses along the chain,
// B3 the edges, B4 0; with the flag on, a radius entry at both ends of
// every edge (radius, chamfer mode as type, first and second values, the
// attribute, the point mode as second attribute, the extra value). The
// group number and option are not read. Any other kind hands an end of a
// group after a pass (the edge, the end kind as attribute): the edges the
// group goes on with and the flag (`word`) are the host's (scripted: two
// edges, then the flag). Statuses 27, 186, 36.
namespace kov::topo { constexpr int32_t kRegister = 3; }
KOV_TOPO_API int32_t istfse(const int32_t* edges, const int32_t* n, const int32_t* flag, const double* radius,
                            const int32_t* chamfer, const double* first, const double* second,
                            const int32_t* point_mode, const int32_t* attribute, const double* extra,
                            const int32_t* group, const int32_t* option, const int32_t* kind, int32_t* w1,
                            int32_t* w2, int32_t* w3, int32_t* a, int32_t* b, int32_t* c, int32_t* word,
                            int32_t* answer1, int32_t* answer2, int32_t* status);
// A radius entry at the parameter (held in 0..1) of the journal edge's last
// position in array B3 (27 when it has none); answer1 := the entry count.
// The third argument and the closed flags are not read.
KOV_TOPO_API int32_t istfsv(const int32_t* edge, const double* parameter, const int32_t* one, const double* radius,
                            const int32_t* chamfer, const double* first, const double* second,
                            const int32_t* point_mode, const int32_t* attribute, const double* extra,
                            const int32_t* w1, const int32_t* counts, const int32_t* closed, const int32_t* b3,
                            int32_t* c, int32_t* w3, int32_t* answer1, int32_t* answer2, int32_t* status);
// The journal edges put in chain order, chain after chain (chains as
// istfse makes them).
KOV_TOPO_API int32_t istrdg(const int32_t* n, int32_t* edges, int32_t* status);
// Code kStateCode: the state word (edge byte 70) of an edge record and its
// partner := value. Other codes: 186.
namespace kov::topo { constexpr int32_t kStateCode = 22; }
KOV_TOPO_API int32_t istear(const int32_t* code, const int32_t* edge, const int32_t* value, int32_t* status);
// The next group of an edge-set record to handle and its first and last
// positions: the host's choice (scripted: group, first, last).
KOV_TOPO_API int32_t istfp2(const int32_t* record, const int32_t* journal, int32_t* group, int32_t* first,
                            int32_t* last, int32_t* status);
// type := the law type of a law record (its word 1).
KOV_TOPO_API int32_t isgtou(const int32_t* law, int32_t* type, int32_t* status);
// The length of a curve (topo_features_lengths.cpp), named by its
// identifier or its element number: a line's from its end points, a
// circle's from its radius and angles, another conic's along 1024 chords,
// a polynomial curve's by its arc length; 27 no element, 186 a curve that
// cannot be measured, 3999 (traced) another kind.
KOV_TOPO_API int32_t ysismp(const int32_t* curve, double* length, int32_t* status);

// ------------------------------------------------ fillet corners (topo_features_corners.cpp)
// The description of a face: records of kDescriptionReals reals (two
// halves of a point and two directions), into the caller's work table of
// 144-byte elements on `base` (element kind set to -144): a geometric
// computation, scripted (the reals, kDescriptionReals a record).
namespace kov::topo { constexpr int32_t kDescriptionReals = 18; }
KOV_TOPO_API int32_t istnpf(const int32_t* face, int32_t* desc, void* base, int32_t* status);
// The listed face records taken out of the face chains of the volume
// record's shells (their next and shell words cleared; a face listed twice
// is taken out once); the last two arguments are not read. Statuses 27,
// 186.
KOV_TOPO_API int32_t isfdfa(const int32_t* volume, const int32_t* n, const int32_t* faces, const int32_t* a,
                            const int32_t* b, int32_t* status);
// The face records marked 1 (face byte 42) not yet in the merge list
// appended to it (answer := how many); the flag is not read.
KOV_TOPO_API int32_t istsf2(void* base, int32_t* desc, const int32_t* flag, int32_t* answer, int32_t* status);
// The merge of the listed faces: which faces were merged is the host's
// computation (scripted: the faces, appended to the merged list).
KOV_TOPO_API int32_t istsf3(const int32_t* list, const int32_t* count, void* base, int32_t* desc, const int32_t* f1,
                            const int32_t* f2, const int32_t* n, const int32_t* save, int32_t* status);

// ------------------------------------------------------ scripted routines
// Offset of a surface (element number) by the distance in word 1 of the
// options: surface := the identifier of the offset. A plane gives the plane
// moved along its unit normal (statuses 202, 186 a frame without normal);
// other surfaces are a host computation, answered from the script
// (toposcript.h): its result, surface and status; unscripted, status 3999
// and a trace.
KOV_TOPO_API int32_t prsotr(const double* placement, const int32_t* mclass, const int32_t* base,
                            const double* distance, int32_t* surface, int32_t* status);
// Host computations of the offset and projection solids, answered from the
// script (toposcript.h) in the order of their outputs; unscripted, 3999
// with a trace, nothing written.
// prffac(support, imposed, placement, class, edges, edge count, faces, face
// count, status) and prffof(support, offset surface, descriptors(12), ...
// the same): integers edge count, the edges, face count, the faces.
// worefa(face, offset surface, options, descriptors, reversal byte, new face,
// items, count, points, status): integers face, count, two per item; reals
// the corner points. ytofup(support, imposed, placement, class, options,
// descriptors(12), status): the twelve words. surclo(surface, closed),
// ytsupa(surface, answer: 0 for a plane without a script), srconi(curve, apex, surface), dpelfx(element,
// placement, copy), pptvo1(point, count, faces, answer): one integer.
// surcot(surface, lengths(4)), wpnsur(surface, patch u, patch v, u, v, point),
// (surclo and surcot are computed on an exact cylinder or cone: closed
// about the axis for a whole turn; the end circles' arcs and the slant,
// unless a test queued an answer),
// pnsur(surface, u, v, point, normal): reals.
KOV_TOPO_API int32_t prffac(const int32_t* support, const int32_t* imposed, const double* placement,
                            const int32_t* mclass, int32_t* edges, int32_t* edge_count, int32_t* faces,
                            int32_t* face_count, int32_t* status);
KOV_TOPO_API int32_t prffof(const int32_t* support, const int32_t* offset, const int32_t* descriptors,
                            int32_t* edges, int32_t* edge_count, int32_t* faces, int32_t* face_count,
                            int32_t* status);
KOV_TOPO_API int32_t worefa(const int32_t* face, const int32_t* surface, const double* options,
                            const int32_t* descriptors, const unsigned char* reversed, int32_t* new_face,
                            int32_t* items, int32_t* count, double* points, int32_t* status);
KOV_TOPO_API int32_t ytofup(const int32_t* support, const int32_t* imposed, const double* placement,
                            const int32_t* mclass, const double* options, int32_t* descriptors, int32_t* status);
KOV_TOPO_API int32_t surclo(const int32_t* surface, int32_t* closed, int32_t* status);
KOV_TOPO_API int32_t ytsupa(const int32_t* surface, int32_t* answer, int32_t* status);
KOV_TOPO_API int32_t surcot(const int32_t* surface, double* lengths, int32_t* status);
KOV_TOPO_API int32_t wpnsur(const int32_t* surface, const int32_t* pu, const int32_t* pv, const double* u,
                            const double* v, double* point, int32_t* status);
KOV_TOPO_API int32_t srconi(const int32_t* curve, const double* apex, int32_t* surface, int32_t* status);
KOV_TOPO_API int32_t dpelfx(const int32_t* element, const double* placement, int32_t* copy, int32_t* status);
KOV_TOPO_API int32_t pptvo1(const double* point, const int32_t* count, const int32_t* faces, int32_t* answer,
                            int32_t* status);
KOV_TOPO_API int32_t pnsur(const int32_t* surface, const double* u, const double* v, double* point,
                           double* normal, int32_t* status);
// extmn1(curve,
// tangent, status): the tangent at a curve's start, the direction of a line
// read from its frame, scripted reals for other curves. torart(code,
// element, status): the conflict report is logged with the messages of
// solid_road_log() (toposcript.h).
KOV_TOPO_API int32_t extmn1(const int32_t* curve, double* tangent, int32_t* status);
KOV_TOPO_API int32_t torart(const int32_t* code, const int32_t* element, int32_t* status);
// Face move of an exact solid by a matrix (count, faces, matrix, two
// answers, a table, two answers, status): the listed volumes, skins or
// faces moved in place with everything they are made of; the table holds
// 2 count entries, the last count of them the identifiers of the caller's
// kept copies (0: none), which may share elements with the moved ones. A
// scripted answer's first four integers become the four answers.
KOV_TOPO_API int32_t ytelf3(const int32_t* count, const int32_t* faces, const double* matrix, int32_t* a1,
                            int32_t* a2, int32_t* table, int32_t* a3, int32_t* a4, int32_t* status);

// -------------------------------------------- solid generation road calls
// Settings of the topology library around a generation: soraze resets the
// library's session (counted); toprsx(code, mode, value, status word) is
// logged; code 0 answers the current setting word in `value`, code 3 sets
// it from `value`, the other codes change nothing here. status := 0.
KOV_TOPO_API int32_t soraze(int32_t* status);
KOV_TOPO_API int32_t toprsx(const int32_t* code, const int32_t* mode, int32_t* value, int32_t* status);
// The host is told of a result identifier (logged); the context and the
// word are not read. Result 0.
KOV_TOPO_API int32_t sowpub(const int32_t* context, const int32_t* identifier, const int32_t* word);
// Face references of an operation node handed to the library: 27 when the
// node is no element, else 0; nothing is kept.
KOV_TOPO_API int32_t soetij(const int32_t* node, const int16_t* pair, int32_t* status);
// A face of a stand-alone solid loses its construction links: logged; 27
// when the face is no element.
KOV_TOPO_API int32_t soisfr(const int32_t* face, int32_t* status);
// Topology check of a face or skin by identifier: answer := the host's
// answer (0 by default); 27 when the identifier names nothing.
KOV_TOPO_API int32_t ytmbf1(const int32_t* identifier, int32_t* answer, int32_t* status);
// A message of the library with its constant arguments: the number is
// logged. Result 0.
KOV_TOPO_API int32_t torgra(const int32_t* message, const int32_t* a, const int32_t* b, const int32_t* c);
// Host computations of the solid generation road, answered from the script
// (toposcript.h) in the order of their outputs; unscripted: 3999, traced.
// ytgeva(parameter identifier, placement, answer, status): answer :=
// integers(1).
KOV_TOPO_API int32_t ytgeva(const int32_t* identifier, const double* placement, int32_t* answer, int32_t* status);
// ytlkf2(k, identifiers, item count, item descriptor, base, status)
// (topo_solidtree_adjacency.cpp): the pairs of listed elements that touch,
// as five-word records (positions a < b, x, y, z): faces sharing an edge
// (x, y the faces, z the edge), other elements meeting at an end (x, y the
// two, z their shared vertex, 0 when only their end points meet), in a new
// work table of 20-byte elements in the base array (the caller frees it),
// descriptor (handle, index, n, n, -20); item count := n; status cleared
// (the caller presets 666). Entries by identifier or element number; 27 an
// entry that names nothing, 36 no room. An answer a test queues is
// answered instead.
KOV_TOPO_API int32_t ytlkf2(const int32_t* k, const int32_t* edges, int32_t* count, int32_t* descriptor,
                            void* base, int32_t* status);
// tpviar(z, x, bound a, y, bound b, n, tolerance, entry, codes, status)
// (topo_solidtree_adjacency.cpp): the class of each edge z(k) between the
// faces x(k) and y(k) (identifiers or element numbers): 127 when the
// normals of their supports lie along one line within the tolerance (an
// angle) at every sample of the edge (the faces continue each other), else
// 124 (the edge is kept; also where no sample gives both normals). The
// bounds and the entry are not read. 27 an entry that names nothing or a
// side that is no face, 186 an edge that cannot be sampled (no code
// written). No item: nothing to classify, 0. Classes a test queues are
// answered instead.
KOV_TOPO_API int32_t tpviar(const int32_t* z, const int32_t* x, const int32_t* bound_a, const int32_t* y,
                            const int32_t* bound_b, const int32_t* n, const double* tolerance, const int32_t* entry,
                            int32_t* codes, int32_t* status);
// soacvf(elements, n, mode, codes, status): the classes of n elements
// (element numbers): mode 2 keeps codes(k) as the class of element k (0
// forgets it; the codes are also logged, toposcript.h), mode 4 answers
// codes(k) := its class, 126 for one without. 186 another mode or n < 0,
// 27 an element that names nothing (nothing kept); a queued answer when a
// test queued one.
KOV_TOPO_API int32_t soacvf(const int32_t* elements, const int32_t* n, const int32_t* mode, int32_t* codes,
                            int32_t* status);
// ytvito(count, identifiers, byte, real 1, real 2, 1, visual word, flag,
// status): every listed element takes the visual word; flag := 0; 27 when
// an identifier names nothing (nothing changed).
// ytfrmg(result, placement, status): re-frames the volume of a result
// under a placement that changes the scale: a host computation, answered
// from the script (status); unscripted 3999, traced.
KOV_TOPO_API int32_t ytfrmg(const int32_t* volume, const double* placement, int32_t* status);
KOV_TOPO_API int32_t ytvito(const int32_t* count, const int32_t* identifiers, const int32_t* value, const float* r1,
                            const float* r2, const int32_t* one, const int32_t* visual, int32_t* flag,
                            int32_t* status);

// Bounds umin, umax, vmin, vmax of the global parameters (patch number less
// one plus the local parameter) of the part of a curve on a support that its
// arc range covers, sampled; status 27 when it is no such curve.
KOV_TOPO_API int32_t areti1(const int32_t* edge, double* bounds, int32_t* status);
// The shell (from the volume's record: 2 for type 7, else 59) of the face
// at 1-based son position `position` of the volume, and its orientation
// value, +1 or -1 from the face record's orientation word (+1 without one).
// Status 27 for a position outside the volume's faces or its shells.
// A volume (254) without a record of shells is one shell of its faces.
// A skin without a record of shells is one shell of its faces too.
// Given a face: the bound of its edge r and an element (scripted). Given
// another element without a record of shells: `position` is a path depth,
// and value is the orientation of the face reached through the first son
// at every level.
KOV_TOPO_API int32_t klborn(const int32_t* volume, const int32_t* position, int32_t* value, int32_t* shell,
                            int32_t* status);
// The surface cut to a box of global parameters (umin, umax, vmin, vmax as
// 4-byte reals): a host computation, scripted. The answer's integers: the
// unchanged flag (not 0: the cut is the whole surface and out is not
// written), then the code word of the cut surface, which out receives in a
// copy of the surface record (the cut's patches are not computed).
KOV_TOPO_API int32_t relsrf(const double* surface, const float* box, double* out, int32_t* unchanged,
                            int32_t* status);
// volume := the k-th sub-volume (1-based) of a polyhedral element. Held in
// boundary form (brep not 0): the k-th volume on its chain kSubvolumeChain
// (toporecords.h), status 27 when there is none. Plain form (brep 0): its
// k-th son, the face whose record 2 is its mathematical block (27 beyond
// the sons, 186 for an element that is not polyhedral).
KOV_TOPO_API int32_t sofraa(const int32_t* element, const int32_t* brep, const int32_t* k, int32_t* volume,
                            int32_t* status);
// Copy of a surface, face, volume or skin under a matrix (element, matrix,
// copy, status): copy := the first scripted integer.
KOV_TOPO_API int32_t dpelfn(const int32_t* element, const double* matrix, int32_t* copy, int32_t* status);
// The line parameters (line: unit direction then point) where the line
// meets the count faces, face after face: n := how many (only the first
// capacity are written). A face is cut through its support: a plane, or a
// surface cut by xlnsur; the face's own bounds are not tested. 27 a face
// without support, 202 a plane without frame, xlnsur's refusals.
KOV_TOPO_API int32_t tofxlf(const int32_t* count, const int32_t* faces, const double* line, const int32_t* capacity,
                            int32_t* n, double* parameters, int32_t* status);

// The journal's recording switch: code 1 sets it to `value` (not 0: on),
// any other code reads it; answers true while it is on. Off at start.
KOV_TOPO_API int32_t swcrep(const int32_t* code, const int32_t* value);
// extended := a new curve (element number), the curve (element number)
// lengthened by `length` at its start (end 1) or its end (end 2); the
// fourth word is not read (topo_sweep_curves.cpp). Lines only: another
// curve 3999 with a trace; 27 no curve or another end, 202 no line
// record, 186 a length that leaves nothing.
KOV_TOPO_API int32_t toextl(const int32_t* curve, const int32_t* end, const double* length, const int32_t* spare,
                            int32_t* extended, int32_t* status);
// The points along the n curves (identifiers) in a new work table of the
// base (8-byte reals, three a point): desc (five words) := its handle,
// index, capacity, point count and size code; the caller frees it. 27 a
// curve that cannot be sampled, 36.
KOV_TOPO_API int32_t prxvdx(const int32_t* curves, const int32_t* n, void* base, int32_t* desc, int32_t* status);
// The breaks of tangency (an angle above the tolerance) between the n
// curves (identifiers) in chain order, the last and the first too when
// closed is 1: nb := their count; with breaks a new work table of the base
// (desc as prxvdx) holds a 32-byte record each: curve A, its arc, its end
// parameter, curve B, its arc, its start parameter. The mode is not read.
// 27 a curve without end tangents, 36.
KOV_TOPO_API int32_t ytcotg(const int32_t* curves, const int32_t* n, const int32_t* closed, const double* tolerance,
                            const int32_t* mode, int32_t* nb, void* base, int32_t* desc, int32_t* status);
// The crossings of a curve (element number) with the plane of a frame (9
// reals by columns), at most `capacity`: kinds 1 with the point and the
// unit tangent there; a curve lying in the plane one answer of kind 2. 27
// no plane or a curve that cannot be sampled, 36 more than the capacity.
KOV_TOPO_API int32_t xptcr3(const int32_t* curve, const double* frame, const int32_t* capacity, int32_t* n,
                            int32_t* kinds, double* points, double* tangents, int32_t* status);
// count := the stretches along which two planar faces (element numbers)
// pass through each other (meeting along a boundary does not count); no
// curves are made, the room and the list are not written. A planar face
// against a face on a surface: the crossings of the surface face's
// boundary through the plane inside the planar face. Two faces on surfaces
// 3999 (traced), 27 a face that cannot be read.
KOV_TOPO_API int32_t tomofa(const int32_t* a, const int32_t* b, const int32_t* mode, int32_t* count,
                            const int32_t* room, int32_t* made, int32_t* status);
// ---- the sweep stage of the journal (topo_sweep_journal.cpp)
// ytisog(np, nc, npc, ncc) opens the journal and a stage of np x nc
// pieces (a single closed profile or centre curve 3999, traced); prfswf
// (support, profile index j, centre index i, e, ...) records a piece's
// support and boundary curves (identifiers; 0 a curve shared with the
// piece before, or with the first piece when closed); prfsws marks a
// piece skipped; istgsw checks that every piece's boundary is known
// (186); istgs8 that they were stitched; istcre (in a stage) makes a
// planar face of each piece in order (another support 3999); istlcr
// lists them (identifiers); ytcrfe gives the curves of the four
// extremity contours (counts, then the curves one contour after the
// other); ytswef closes the stage (mode 0, after a failure without faces:
// the supports and curves of the recorded pieces made while it was open
// are erased as far as nothing uses them). At breaks of tangency (a
// centre piece whose pieces' end sections are not the next piece's start
// sections), istgps cuts the traces of the profile's points, lines on both
// sides, where they meet (186 where they do not meet inside both), and
// istgpl gives the pieces on both sides of each break its flags name (the
// table of 2 nc flags: starts, then ends) the line between the cut points
// as their common section; traces that are no lines or sections that are
// not straight: 3999, traced; the replaced curves are
// erased as far as nothing uses them. istgs4, istgs5, istgs6 (a face
// closed on itself): not served (3999, traced). Outside a stage: 27.
KOV_TOPO_API int32_t ytisog(const int32_t* np, const int32_t* nc, const int32_t* npc, const int32_t* ncc,
                            int32_t* status);
KOV_TOPO_API int32_t prfswf(const int32_t* support, const int32_t* j, const int32_t* i, const int32_t* e,
                            const int32_t* np, const int32_t* nc, const int32_t* fstart, const int32_t* fend,
                            const int32_t* cclosed, const int32_t* pclosed, int32_t* status);
KOV_TOPO_API int32_t prfsws(const int32_t* k, const int32_t* j, const int32_t* i, const int32_t* nc,
                            const int32_t* np, const int32_t* ncc, const int32_t* npc, int32_t* status);
KOV_TOPO_API int32_t istgsw(const int32_t* k, int32_t* status);
KOV_TOPO_API int32_t istgs8(int32_t* status);
KOV_TOPO_API int32_t istgs4(const int32_t* i, const int32_t* j, const int32_t* nc, const int32_t* np,
                            const int32_t* closed, int32_t* status);
KOV_TOPO_API int32_t istgs5(const int32_t* i, const int32_t* j, const int32_t* nc, const int32_t* np,
                            const int32_t* closed, int32_t* status);
KOV_TOPO_API int32_t istgs6(const int32_t* i, const int32_t* j, const int32_t* nc, const int32_t* np,
                            int32_t* status);
KOV_TOPO_API int32_t istgps(const int32_t* np, const int32_t* npc, const int32_t* nc, const int32_t* ncc,
                            const int32_t* k, int32_t* status);
KOV_TOPO_API int32_t istgpl(const int32_t* np, const int32_t* npc, const int32_t* nc, const int32_t* ncc,
                            const int32_t* table, const int32_t* k, int32_t* status);
KOV_TOPO_API int32_t istlcr(int32_t* nf, int32_t* faces);
KOV_TOPO_API int32_t ytcrfe(const int32_t* nc, const int32_t* np, const int32_t* ncc, const int32_t* npc,
                            int32_t* counts, int32_t* edges, int32_t* status);
KOV_TOPO_API int32_t ytswef(const int32_t* mode, int32_t* status);
// That a new element follows an old one (0, 3, new identifier, 1, old
// identifier, 0, status): not recorded here; status 0.
KOV_TOPO_API int32_t istesu(const int32_t* a, const int32_t* b, const int32_t* id_new, const int32_t* c,
                            const int32_t* id_old, const int32_t* d, int32_t* status);


// ---- boxes, chain senses and volume records for the solid node tree's
// elements (topo_solidtree_elements.cpp)
// Box (x min, x max, y min, y max, z min, z max, 4-byte reals) of the
// sample points of a wire (2, 3, 12), of a face's edges (given by
// identifier, under a negative code; the scratch is not read), of a skin's
// edges. ytvifa under a code 0 or above gives the face's parameter box
// instead: patch numbers row low, row high, column low, column high as four
// 16-bit integers, then the local parameters u low, u high, v low, v high
// as four 4-byte reals (27 when the identifier names no face whose edges
// are curves on its support).
KOV_TOPO_API int32_t ytvomo(const int32_t* wire, void* box, int32_t* status);
KOV_TOPO_API int32_t ytvifa(const int32_t* face_id, const int32_t* code, void* box, void* scratch, int32_t* status);
KOV_TOPO_API int32_t volski(const int32_t* skin, void* box, int32_t* status);
// The box of a patchwork surface (type 5) as six 4-byte reals (x min, x
// max, ...), each patch bounded from its coefficients (the surface lies
// inside; the box may be wider). 27 no element, 186 another type or a
// record without the patchwork layout.
KOV_TOPO_API int32_t ytvosu(const int32_t* surface, void* box, int32_t* status);
// Completion of a volume record from its faces: the faces must exist;
// nothing is written.
KOV_TOPO_API int32_t volnfa(const int32_t* count, const int32_t* faces, void* record, int32_t* status);
// Senses (+1 forward) of n chains of curves (element numbers, chain after
// chain) from the way consecutive curves meet, and the number of pairs of
// equal curves.
KOV_TOPO_API int32_t orvctr(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves,
                            int32_t* senses, int32_t* repeats, int32_t* status);
// Checks of the validation of volumes (topo_solidtree_validation.cpp).
// verfa2: answer := 0 when the integrity check finds the face sound, else
// 1. vorvol: answer := 0 when every edge of the volume's faces is used
// twice, walked both ways, and its planar faces turn outward; 1 when the
// faces are not closed or not consistent, 2 when consistent but inward.
// ornsk1: one byte a face, bit 0 set when the face keeps its orientation in
// the consistent orientation of its connected part (the part's first face
// kept); 142 when the faces cannot be oriented (an edge used more than
// twice, a part that would turn against itself). ytlkf2b: the link records
// (face, face, edge A, edge B, third: an edge two faces share is A and B,
// its third use the third; an edge of one face and one of another between
// the same two points are A and B) and the free-edge records (face, edge),
// identifiers, in new tables of 4-byte words of the caller's base array
// (each descriptor's index word is the table's element index minus 1);
// the faces by number or identifier; 90 (the tables made) when no link is
// found. Statuses 27 no element, 186 no face or an unreadable one.
KOV_TOPO_API int32_t verfa2(const int32_t* mode, const int32_t* face, int32_t* answer, int32_t* status);
KOV_TOPO_API int32_t vorvol(const int32_t* mode, const int32_t* volume, int32_t* answer, int32_t* status);
KOV_TOPO_API int32_t ornsk1(const int32_t* faces, const int32_t* count, unsigned char* bytes, int32_t* status);
// The merge of two edges, answered from the script (merged; unscripted:
// 3999 with a trace).
KOV_TOPO_API int32_t klumer(const int32_t* a, const int32_t* b, int32_t* merged, int32_t* status);
KOV_TOPO_API int32_t ytlkf2b(const int32_t* count, const int32_t* faces, int32_t* links, int32_t* free_edges,
                             void* base, int32_t* link_table, int32_t* free_table, int32_t* status);
// plane := the identifier of the one plane (type 4) a face set (253/52,
// by identifier) stands for, with its sense from the set's record 59 (+1
// when there is none); 0 when the face set has another son or more than
// one. 27 no element, 186 not a face set.
KOV_TOPO_API int32_t fr2gpl(const int32_t* id, int32_t* plane, int32_t* sense, int32_t* status);
// flag := 1 when one plane bounds the face set (by identifier), with that
// plane's frame of 9 reals and its sense (scripted: integers flag, sense;
// reals the frame).
KOV_TOPO_API int32_t fr2bpl(const int32_t* id, int32_t* flag, double* frame, int32_t* sense, int32_t* status);
// face := the identifier of a face made on the plane (by identifier)
// (scripted: integers the face).
KOV_TOPO_API int32_t plnfac(const int32_t* plane, int32_t* face, int32_t* status);
// Rewrites words 2 on of a skin's record 4 from its faces (scripted: reals
// the words from word 2 on).
KOV_TOPO_API int32_t voltxt(const int32_t* count, const int32_t* faces, double* record, int32_t* status);
// copy := a copy of the element (a wire with a copy of its geometric curve
// on its chain 122); a base element not 0 gets the copy on its chain 124.
// 27 no element, 186 when a copy cannot be made or chained (nothing kept).
KOV_TOPO_API int32_t kludup(const int32_t* element, const int32_t* base, int32_t* copy, int32_t* status);
// Face sets, answered from the script (unscripted: 3999): fr2dcp
// (integers: g and the group counts, f and the faces, t and the third
// list, each copied into a new 4-byte table of the base array, the caller's
// to free), ytsmar (code 1: the integers are the current faces, their
// number the descriptor's count), cresyn (curve identifier, second answer).
KOV_TOPO_API int32_t fr2dcp(const int32_t* a, const int32_t* b, const int32_t* n, const int32_t* sizes,
                            const int32_t* faces, const int32_t* senses, void* base, int32_t* d1, int32_t* d2,
                            int32_t* d3, int32_t* status);
KOV_TOPO_API int32_t ytsmar(const int32_t* code, int32_t* faces, int32_t* descriptor, int32_t* status);
KOV_TOPO_API int32_t cresyn(const int32_t* edge, int32_t* curve, int32_t* second, int32_t* status);
// Moves of exact elements: ytelf4 as ytelf3 with the exact-form choice
// (scripted: the first four integers become the four answers); todgof and
// todgon switch the library's degenerate-edge mode off and on: nothing is
// kept here. Result 0.
KOV_TOPO_API int32_t ytelf4(const int32_t* count, const int32_t* elements, const double* matrix, int32_t* a1,
                            int32_t* a2, const int32_t* choice, int32_t* table, int32_t* a3, int32_t* a4,
                            int32_t* status);
KOV_TOPO_API int32_t todgof();
KOV_TOPO_API int32_t todgon();
// ------------------------------------------------- primitive generation
// sofrlx(old, new, status) (topo_generation_results.cpp): the new result
// of a node takes the place of its old one: every link naming the old one
// as a son names the new one (same code and position); the old one stays.
// 27 no such element, 186 when the new result is a father of the old one.
// An answer a test queues is answered instead (a failure injected).
KOV_TOPO_API int32_t sofrlx(const int32_t* old_result, const int32_t* new_result, int32_t* status);
// soswup(node, status) (topo_generation.cpp), a sweep node brought up to
// date after its generation: nothing of a sweep is kept here beyond the
// faces and volume made; 27 when the node is no sweep node (type 255, kind
// 24), 202 without its data record.
KOV_TOPO_API int32_t soswup(const int32_t* node, int32_t* status);
// The edge of a curve (line or circle wire) lying on a surface or plane:
// the curve gets the surface as its support and its end points as
// vertices (shared with vertices already there); edge := the curve.
// Status 27 (not a curve, not a surface), 186.
KOV_TOPO_API int32_t defare(const int32_t* curve, const int32_t* surface, int32_t* edge, int32_t* status);
// ------------------------------------- prism and pyramid faces and profiles
// (topo_generation_prism.cpp)
// The analysis of one closed contour of n curves (identifiers), or of an
// open chain when the argument is 1 (a sweep's centre curve): count := n,
// ordered := copies (identifiers, new wires the caller erases) of the
// curves in chain order from the first, senses := +1 when a curve runs
// along the chain, -1 against it; map := the faces each gives (2 for a
// closed curve, else 1), map_count := n. An argument other than 0 lets the
// chain stay open (a spine, a revolved profile): it starts at a free end.
// Status 186 (no curve, curves that do not chain or, argument 0, do not
// close), 27, 36.
KOV_TOPO_API int32_t anadom(const int32_t* n, const int32_t* ids, const int32_t* argument, int32_t* count,
                            int32_t* ordered, int32_t* senses, int32_t* map_count, int32_t* map, int32_t* status);
// The planar lateral face of a line (element number) extruded along the
// direction between two limit planes (a, b, c, d each), moved by the
// placement unless the class is 1: curves := [the line on the first plane,
// on the second, the side line at the line's end, at its start], count 4,
// faces(1) the face; reversed := 0. Status 27 (not a line), 186 (the
// direction along a plane, a null side).
KOV_TOPO_API int32_t prfprp(const double* placement, const int32_t* mclass, const int32_t* curve, int32_t* reversed,
                            const double* direction, const double* planes, int32_t* curves, int32_t* count,
                            int32_t* faces, int32_t* status);
// The planar triangle of a line and the apex: curves := [the line's copy,
// the side line at its end, at its start], count 3. The base plane is not
// read. Statuses as prfprp.
KOV_TOPO_API int32_t prfpyp(const double* placement, const int32_t* mclass, const int32_t* curve, int32_t* reversed,
                            const double* apex, const double* base, int32_t* curves, int32_t* count,
                            int32_t* faces, int32_t* status);
// The cylinder surface (element number) over a circle extruded along the
// direction between the two limit planes, its ends the circle's centre
// carried to each plane along the direction, its angle range the circle's
// (mirrored when the axis runs against the circle's plane normal:
// reversed := 1). A surface given (identifier, not 0) is answered as it is.
// Status 27 (no circle), 186, the surface builder's.
KOV_TOPO_API int32_t prsprc(const int32_t* surface, const double* placement, const int32_t* mclass,
                            const int32_t* curve, const double* direction, const double* planes,
                            int32_t* cylinder, int32_t* reversed, int32_t* status);
// The planar end face on the plane (a, b, c, d), moved by the placement
// unless the class is 1, bounded by loops of edges (element numbers; loop
// j of sizes(j) edges in any chain order). Status 186, the builders'.
KOV_TOPO_API int32_t prxpr2(const int32_t* edges, const int32_t* count, const int32_t* sizes, const int32_t* loops,
                            const double* plane, const double* placement, const int32_t* mclass, int32_t* face,
                            int32_t* status);
// The ruled lateral faces of a curve other than a line or a right circle:
// planar for a curve running straight from end to end, else scripted (not
// served: 3999 with a trace; outputs 0), of a prism
// (prfpri) or of a pyramid (prfpyr): (surface, sectors, placement, class,
// curve, reversed, direction or apex, curves, count, faces, face count,
// status). prxpr3 (result, node, placement, class, square flags, status),
// the cut of a prism by its oblique limit planes: served for a prism of
// planar faces bounded by lines under class 1 (the end faces' vertices
// slide along D onto the node's real planes; 186 when a side edge would
// turn over), scripted otherwise.
KOV_TOPO_API int32_t prfpri(const int32_t* surface, const int32_t* sectors, const double* placement,
                            const int32_t* mclass, const int32_t* curve, int32_t* reversed, const double* description,
                            int32_t* curves, int32_t* count, int32_t* faces, int32_t* face_count, int32_t* status);
KOV_TOPO_API int32_t prfpyr(const int32_t* surface, const int32_t* sectors, const double* placement,
                            const int32_t* mclass, const int32_t* curve, int32_t* reversed, const double* description,
                            int32_t* curves, int32_t* count, int32_t* faces, int32_t* face_count, int32_t* status);
KOV_TOPO_API int32_t prxpr3(const int32_t* result, const int32_t* node, const double* placement,
                            const int32_t* mclass, const int32_t* square, int32_t* status);

// point := a point of the face: the start of its first edge. Status 27 for
// a face without edges or no face.
KOV_TOPO_API int32_t facpt(const int32_t* face, double* point, int32_t* status);
// The library's mode of a code (topo_evaluation_modes.cpp): answer := the
// code and 0 (single faces are joined alone). Result 0.
KOV_TOPO_API int32_t soomod(const int32_t* code, int32_t* answer, int32_t* status);
// Open and close the work of soxpa1 (nothing is kept between them here).
KOV_TOPO_API int32_t soxini(int32_t* status);
KOV_TOPO_API int32_t soxdes(int32_t* status);
// soxpa1(elements, n, mode, base, descriptor, status): the items next to n
// elements as (item, type) pairs in a new 4-byte work table of the base
// array (the caller frees it), descriptor (handle, index, capacity, pair
// count, 2). Mode 0: the faces of a volume or skin, any other element
// itself; mode 1: the edges of a face, any other element itself; mode 2:
// the support of a face, any other element itself. An
// item is listed once. 27 an
// element that does not exist, 186 another mode, 36 no room.
KOV_TOPO_API int32_t soxpa1(const int32_t* elements, const int32_t* n, const int32_t* mode, void* base,
                            int32_t* descriptor, int32_t* status);
// ytfafs(sub-volume identifier, count, faces (identifiers), desc, status):
// the faces of the sub-volume element (its sons) that share an edge with a
// listed face and are not listed, as identifiers in a new 4-byte work
// table of `data` (desc: handle, index, capacity, count, 2; the caller
// frees it). 27 an identifier naming nothing, 36 no room.
KOV_TOPO_API int32_t ytfafs(const int32_t* sub_volume, const int32_t* count, const int32_t* faces, int32_t* desc,
                            int32_t* status);

// ------------------------------------------------ arc corners and band caps
// (topo_features_arcs.cpp) The band boundary is the fillet library's own
// (scripted): isffsr (the next element, 0 after the last), isfdanf (the
// element's kind), isfdaf (two neighbour words, the edge, the second edge).
KOV_TOPO_API int32_t isffsr(const int32_t* band, const int32_t* two, const int32_t* previous, int32_t* next,
                            int32_t* status);
KOV_TOPO_API int32_t isfdanf(const int32_t* element, int32_t* kind, int32_t* status);
KOV_TOPO_API int32_t isfdaf(const int32_t* element, const int32_t* end, int32_t* words, int32_t* edge,
                            int32_t* second, int32_t* status);
// isbchs: the rings of two vertex records made one (nothing when they are
// one already); isbdcs: a vertex record taken out of its ring (a ring of
// one). 27 for a record not in the table, 186 for a broken ring.
KOV_TOPO_API int32_t isbchs(const int32_t* v1, const int32_t* v2, int32_t* status);
KOV_TOPO_API int32_t isbdcs(const int32_t* v, int32_t* status);
// An edge record taken out of its loop (its neighbours linked, the loop's
// first edge moved on); it becomes its own partner and its partner its
// own. 27 for a record not in the table.
KOV_TOPO_API int32_t istdar(const int32_t* edge, int32_t* status);
// A new empty loop record last in the face's chain of loops. 27, 36.
KOV_TOPO_API int32_t isfre8(const int32_t* face, int32_t* loop, int32_t* status);
// Scripted: isgrof (the radius of a law record at a position: one real),
// isgwrb (answer only), isgwrz (the geometry handle; the caller's table
// then belongs to the geometry: its words are kept, see geometry_words,
// and the table freed), isgwal (the curve through two points), xptare (a
// point of a curve at a window parameter: three reals), canca1 (the circle
// element of a frame and a radius), istge1 (the geometry of a new edge).
KOV_TOPO_API int32_t isgrof(const int32_t* law, const int32_t* position, double* radius, int32_t* status);
KOV_TOPO_API int32_t isgwrb(const int32_t* table, const int32_t* a, const int32_t* b, int32_t* status);
KOV_TOPO_API int32_t isgwrz(int32_t* table, const int32_t* kind, int32_t* geometry, int32_t* status);
// The work curve of a table on a surface (a C++ form of its own): a curve
// in the parameters of an exact cylinder or cone (its arcs with their
// patch pairs) becomes a curve element on it, whose identifier is the
// work curve, the table freed; isgwrb answers such a table without a
// script. Other tables as the form above.
KOV_EXPORT int32_t isgwrz(int32_t* table, const int32_t* kind, const int32_t* surface, int32_t* geometry,
                          int32_t* status);
KOV_TOPO_API int32_t isgwal(const double* p1, const double* p2, int32_t* curve, int32_t* status);
KOV_TOPO_API int32_t xptare(const int32_t* curve, const double* t, double* point, int32_t* status);
KOV_TOPO_API int32_t canca1(const double* frame, const double* radius, int32_t* element, int32_t* status);
KOV_TOPO_API int32_t istge1(const int32_t* edge, int32_t* status);
// One step around the point of a vertex record from an edge that ends
// there: direction > 0 through the edge's partner to the other edge of the
// partner's loop at the point, direction <= 0 to the other edge of the
// edge's own loop there and through it to its partner; next := that edge,
// face := its face. 27 for an edge or record not in the table or an edge
// not at the point, 186 when the loop does not go on at the point.
KOV_TOPO_API int32_t istrad(const int32_t* edge, const int32_t* vertex, const int32_t* direction, int32_t* next,
                            int32_t* face, int32_t* status);

// ---- the continuity check of face sets (topo_continuity.cpp)
// The pieces of the support surface (identifier) where it is not
// continuous within the tolerance (mode 0 position, 1 angle): one 8-byte
// element a piece, grown with sorall in the caller's table of kind 3
// (count word := the pieces). Scripted: each integer of the answer is a
// piece; result and status of the answer (the error word) when not 0.
KOV_TOPO_API int32_t surlis(const int32_t* mode, const int32_t* surface, const double* tolerance, void* base,
                            int32_t* descriptor, int32_t* error);

// ---- the corner resolution of the fillet (topo_features_search.cpp)
// The next vertex record (and edge, in/out) in sequence from a vertex
// value along a band's boundary: a host computation, scripted (integers:
// the edge, the vertex); status 4 answers the end of the sequence.
KOV_TOPO_API int32_t istseq(const int32_t* value, int32_t* edge, int32_t* vertex, int32_t* status);
// ---- the seams between fillet bands (topo_features_seams.cpp)
// Host computations, scripted (unscripted: 3999 with a trace), each call
// logged with its integer arguments in fillet_calls(). istrsk (code, base,
// band, journal, outline table, start out, count out, four tables,
// status): integers the start index, the count, then the outline's words
// appended to the outline table (grown with sorall on `base`); each of the
// four tables gets one word (the band), the caller's to free. istdea
// (edge, new edge out): integers the new edge. istge2 (edge, parameter):
// answer only. parva (curve, parameters, reversed curve out, reversed
// parameters out): integers the curve, reals the two parameters. isgwre
// (curve, parameters, two point words out): integers the two points.
KOV_TOPO_API int32_t istrsk(const int32_t* code, void* base, const int32_t* band, const int32_t* journal,
                            int32_t* outline, int32_t* start, int32_t* count, int32_t* t1, int32_t* t2, int32_t* t3,
                            int32_t* t4, int32_t* status);
KOV_TOPO_API int32_t istdea(const int32_t* edge, int32_t* made, int32_t* status);
KOV_TOPO_API int32_t istge2(const int32_t* edge, const double* parameter, int32_t* status);
KOV_TOPO_API int32_t parva(const int32_t* curve, const double* parameters, int32_t* reversed, double* reversed_parameters,
                           int32_t* status);
KOV_TOPO_API int32_t isgwre(const int32_t* curve, const double* parameters, int32_t* points, int32_t* status);
// ---- the end of the fillet computation (topo_features_finish.cpp)
// Scripted (host computations of the fillet library; unscripted 3999 with
// a trace): isfrad (the band's radius at one end: one real), istf20 (the
// band extended at a vertex: answer only).
KOV_TOPO_API int32_t isfrad(const int32_t* law, const int32_t* side, const int32_t* zero, const double* value,
                            const int32_t* count, const int32_t* edges, double* radius, int32_t* status);
KOV_TOPO_API int32_t istf20(const int32_t* one, const int32_t* vertex, const double* point, const double* tangent,
                            const double* near, const double* far, int32_t* status);
// ---- the corner points of faces, skins and volumes (topo_transforms_points.cpp)
// The corners of a face (identifier): the start of each edge along its
// sense, loop after loop, a point within the length tolerance of an earlier
// one left out. gsoofa makes one space point each (giwpt) on a new stack of
// 4-byte identifiers (n := their count, word := 0); ytsiet writes them as
// three reals each into the caller's table of kind 3 (grown with sorall,
// in-use word := 3 n) for a face, or for a skin or volume (types 13, 7,
// 254) over its faces in order. Statuses 27 (not such an element), 186 (a
// face or edge that cannot be read), 36 (no room), the stack's own.
KOV_TOPO_API int32_t gsoofa(const int32_t* context, const int32_t* entity, int32_t* n, int32_t* stack, int32_t* word,
                            int32_t* status);
KOV_TOPO_API int32_t ytsiet(const int32_t* entity, void* base, int32_t* descriptor, int32_t* n, int32_t* status);
// ---- the fillet operation and its computation (topo_features_operation.cpp)
// Every call is logged with its integer arguments (kov::topo::fillet_calls()).
// isffck: the edge records of a face of the first set whose partner lies on
// a face of the second, appended to the caller's table of 4-byte integers
// (answer := how many; -1 when a listed number is no face record).
KOV_TOPO_API int32_t isffck(const int32_t* n1, const int32_t* faces1, const int32_t* n2, const int32_t* faces2,
                            int32_t* answer, void* base, int32_t* table, int32_t* status);
// istf11: the chain of a range of journal edges (signs dropped): side 1 the
// edges, side 2 their partners, the faces of both, limits and words 0;
// closed := 1 when three or more edges end where they start. The caller's
// arrays hold n entries; the handle is not read.
KOV_TOPO_API int32_t istf11(const int32_t* edges, const int32_t* n, int32_t* side1, int32_t* side2, int32_t* faces1,
                            int32_t* faces2, int32_t* handle, int32_t* start_limit, int32_t* end_limit, int32_t* w1,
                            int32_t* w2, int32_t* closed, int32_t* status);
// xarmct answers the geometry library's mode word; xarmcd sets it, xarmcf
// clears it.
KOV_TOPO_API int32_t xarmct(int32_t* answer);
KOV_TOPO_API int32_t xarmcd(const int32_t* mode);
KOV_TOPO_API int32_t xarmcf(const int32_t* mode);
// torcbk, torgrz: the final report of a failed fillet; logged, nothing else.
KOV_TOPO_API int32_t torcbk(const int32_t* a, const int32_t* b);
KOV_TOPO_API int32_t torgrz(const int32_t* code, const int32_t* failed, const int32_t* a, const int32_t* b,
                            const int32_t* nerr, const int32_t* errors, const int32_t* c, const int32_t* work,
                            const int32_t* ncollected, const int32_t* collected, const int32_t* total,
                            const int32_t* answers, const int32_t* value, const double* reals);
// Scripted (host computations; unscripted 3999 with a trace; the outputs in
// this order): isfwct (answer only), ytfcmm (answer only), istsie (answer),
// istf19, isfrolx, isfnet, isfmarq (answer only), isw000
// (the result solid), istcr1 (an identifier), isfrel (the relimitation
// answers F(1), F(2)). isblvo(volume record, words, previous, edge)
// (topo_features_walks.cpp): the edge record after `previous` (0: the
// first) among the edges of all faces of the volume record of the loaded
// topology, shell after shell, face after face, loop after loop; result 1
// with edge 0 at the end of the walk (at once for no such record). The
// words are not read. An answer a test queues is answered instead.
KOV_TOPO_API int32_t isfwct(const int32_t* edges, const int32_t* n, const int32_t* fourth, int32_t* status);
KOV_TOPO_API int32_t ytfcmm(const int32_t* result, int32_t* status);
KOV_TOPO_API int32_t istsie(const int32_t* zero, int32_t* answer, int32_t* status);
KOV_TOPO_API int32_t istf19(const int32_t* law, const int32_t* e1, const int32_t* e2, const int32_t* end,
                            const int32_t* limit, int32_t* status);
KOV_TOPO_API int32_t isfrolx(const double* rolling, int32_t* status);
KOV_TOPO_API int32_t isfnet(const int32_t* band, const int32_t* zero, int32_t* status);
// isvvol(volume, answer, status) (topo_volume_check.cpp): the validity of a
// volume of the loaded topology: the element loaded under a journal number
// (made current), or a volume record an operation added: answer 0 when the
// faces of its shells close (every edge use has a partner naming it back
// that runs the same edge the other way, on another face or on the same
// face across a seam), every loop runs on from each use's end to the next
// one's start, and a volume element's faces look outward, its planar faces
// running their outer loops counter-clockwise around their own normals
// without two edges crossing; 1 when not closed, not consistent or a face
// crossed or turned against its loop, 2 when turned inward. 27 outside a
// journal or for no such volume. An answer a test queues is answered
// instead.
KOV_TOPO_API int32_t isvvol(const int32_t* volume, int32_t* answer, int32_t* status);
KOV_TOPO_API int32_t isfmarq(const int32_t* band, int32_t* status);
KOV_TOPO_API int32_t isw000(const int32_t* pass, const int32_t* band, const int32_t* journal, int32_t* result,
                            int32_t* status);
KOV_TOPO_API int32_t isblvo(const int32_t* band, int32_t* words, const int32_t* previous, int32_t* edge);
KOV_TOPO_API int32_t istcr1(const int32_t* edge, int32_t* identifier, int32_t* status);
KOV_TOPO_API int32_t isfrel(const int32_t* n, const int32_t* side1, const int32_t* side2, const int32_t* start,
                            const int32_t* end, const int32_t* closed, const int32_t* four, const int32_t* extensions,
                            const int32_t* first, const int32_t* orientation, const int32_t* law, const int32_t* band,
                            int32_t* answers, int32_t* status);
// The cross corner of a band's end (topo_features_operation.cpp), scripted
// host computations: ysizs1 (the kind of a face's support and its sign),
// isgwxa (the intersections of two edge curves between their end values:
// integers the count, then a value on each curve an intersection), istbry
// (the intersection chosen, 1-based), isgmto (a value carried to the
// target curve, in place, and the point there), isfre9 (an edge end
// settled in its new loop: answer only).
KOV_TOPO_API int32_t ysizs1(const int32_t* surface, const double* box, int32_t* kind, int32_t* work, int32_t* sign,
                            int32_t* status);
KOV_TOPO_API int32_t isgwxa(const int32_t* a, const int32_t* a_ends, const int32_t* b, const int32_t* b_ends,
                            const int32_t* one, int32_t* count, int32_t* on_a, int32_t* on_b, const int32_t* capacity,
                            int32_t* status);
KOV_TOPO_API int32_t istbry(const int32_t* two, const int32_t* vertex, const int32_t* count, const int32_t* on_a,
                            const int32_t* a, int32_t* choice, int32_t* status);
KOV_TOPO_API int32_t isgmto(const int32_t* geometry, const int32_t* ends, const int32_t* target,
                            const int32_t* target_ends, int32_t* parameter, double* point, const double* flag,
                            const double* zero, int32_t* status);
KOV_TOPO_API int32_t isfre9(const int32_t* edge, const int32_t* end, int32_t* status);
// ------------------------------------------ import node evaluation
// (topo_solidtree_imports.cpp) Scripted (not served: 3999 with a trace):
// ytelfx(element, placement of 12 reals, supports, spare, three answers,
// status), the element moved in place by the placement (the answers are
// the script's integers); soimij(result, face records of 7 integers, count,
// status), the imported faces tied to the result.
KOV_TOPO_API int32_t ytelfx(const int32_t* element, const double* placement, const int32_t* supports,
                            const int32_t* spare, int32_t* answers, int32_t* status);
KOV_TOPO_API int32_t soimij(const int32_t* result, const int32_t* records, const int32_t* count, int32_t* status);
// ------------------------------------------ faces around a chain of curves
// (topo_evaluation_chains.cpp) ytfecv(sub-volume identifier, member count,
// members (identifiers), their orientation signs, faces desc, codes desc,
// status): the faces of the sub-volume that have a member among their
// edges (identifiers), each with code 1 when it walks that edge the way
// the chain runs it (its sense times the member's sign positive), else 2,
// in two new 4-byte work tables of `data` (handle, index, capacity, count,
// 2; the caller frees both); a faces table of `data` given with entries is
// extended instead: its faces keep their places (code 0 for one not around
// the chain), the faces it lacks follow, and the codes table has one code
// per face of the whole list; 27 an identifier that names nothing. An
// answer a test queues is answered instead (integers n, the n faces, the n
// codes; 27 when it holds fewer). Scripted (3999 with a trace unscripted):
// sofaje (sub-volume element, face identifier, 0, reference pair out,
// second output, status), the face's reference pair (the script's
// integers r1, r2, second).
KOV_TOPO_API int32_t ytfecv(const int32_t* sub_volume, const int32_t* count, const int32_t* members,
                            const int32_t* signs, int32_t* faces, int32_t* codes, int32_t* status);
KOV_TOPO_API int32_t sofaje(const int32_t* sub_volume, const int32_t* face, const int32_t* zero, int32_t* reference,
                            int32_t* second, int32_t* status);

// ------------------------------------------------ record sort (topo_keysort.cpp)
// (key count, key words, record length, record count, records, status):
// sorts the records of `length` 4-byte integers in place, ascending on the
// listed key words (1-based) in order, records equal on every key keeping
// their order. 161 a length, count or key out of range.
KOV_TOPO_API int32_t tousor(const int32_t* key_count, const int32_t* keys, const int32_t* length,
                            const int32_t* count, void* records, int32_t* status);

// ------------------------------------------ projection solids (topo_projection.cpp)
// prffac (above) copies a planar face bounded by lines itself when no
// support is imposed: new lines moved by the placement unless the class is
// 1, on a new plane so moved (the face's own plane for class 1).
// The lateral face of a line edge (element numbers: the edge, its
// orientation in the base loop, the lateral plane, the projection plane)
// projected along the direction onto the projection plane: the projected
// line, a side line from each end of the edge not on the plane, the planar
// face of the four (three) on the lateral plane. side1, side2 := the sides
// at the ends the base loop reaches first and second, projected, face :=
// identifiers. 3999 with a trace for another curve than a line; 27, 186.
KOV_TOPO_API int32_t prfla2(const int32_t* edge, const int32_t* orientation, const int32_t* support,
                            const int32_t* plane, const double* direction, int32_t* side1, int32_t* side2,
                            int32_t* projected, int32_t* face, int32_t* status);
// The lateral face of an edge on a surface support (a ruled face): a host
// computation, scripted (integers side 1, side 2, projected edge, face).
KOV_TOPO_API int32_t prfla1(const int32_t* edge, const int32_t* orientation, const int32_t* support,
                            int32_t* side1, int32_t* side2, int32_t* projected, int32_t* face, int32_t* status);
// Two edges (element numbers) running between the same two vertices
// become one: the faces of the spare use the kept one, walked the same
// way, and the spare goes. 27 no edge, 186 edges that do not coincide. The
// callback is not called.
KOV_TOPO_API int32_t klumgs(const int32_t* kept, const int32_t* spare, int32_t (*callback)(void), int32_t* status);
// The attachment of a lone side edge to the lateral faces (edge, count,
// faces): a host computation, scripted (status).
KOV_TOPO_API int32_t prfsup(const int32_t* edge, const int32_t* count, const int32_t* faces, int32_t* status);
// The placed copy of a skin (element number; the count and the supports
// imposed on its faces, the placement and its class): a host computation,
// scripted (integer: the copy's identifier).
KOV_TOPO_API int32_t ytfski(const int32_t* skin, const int32_t* count, const int32_t* imposed,
                            const double* placement, const int32_t* mclass, int32_t* copy, int32_t* status);
// ------------------------------------------- closure (topo_closure.cpp)
// tescro(face, mode, status): the test of a face (number or identifier):
// 23 when its loops do not close or its record is not sound, or when two
// edges of a planar face bounded by lines that share no vertex cross;
// another face answers from the script when one is set, else 0. 27 no
// face. The mode is not read.
KOV_TOPO_API int32_t tescro(const int32_t* face, const int32_t* mode, int32_t* status);
// ytaigu(placement, class, imposed, count, support, base, intermediate,
// BC, BL, SF, mode, loops, CL, status): the border of a face or a skin
// (identifier) under the identity placement. BC := the border edges (the
// edges one face of the support alone uses), loop after loop; BL := the
// first edge of each loop; SF := the support's own faces; CL := {0}; each a
// new work table of 4-byte integers on `base` (descriptor: handle, first
// index, count, 0, kind 2; the caller frees them), identifiers. loops :=
// the loop count, mode := 0; intermediate := a working skin of the faces
// for a skin support (the caller erases it), 0 for a face. 3999 (traced)
// for a surface support or another placement, 36 a table refused.
KOV_TOPO_API int32_t ytaigu(const double* placement, const int32_t* mclass, const int32_t* imposed,
                            const int32_t* count, const int32_t* support, int32_t* base, int32_t* intermediate,
                            int32_t* bc, int32_t* bl, int32_t* sf, int32_t* mode, int32_t* loops, int32_t* cl,
                            int32_t* status);
// ytcfer(base, BC, BL, CL, pairs, status): a pair (code, value) a border
// curve in a new work table on `base`: code 3 and a new plane through the
// loop (value, element number) when the loop lies in one plane within the
// length tolerance, else code 1 (the curve needs a face of its own) and 0.
KOV_TOPO_API int32_t ytcfer(int32_t* base, const int32_t* bc, const int32_t* bl, const int32_t* cl, int32_t* pairs,
                            int32_t* status);
// Scripted (3999 with a trace unscripted): prflat(curves, count, new curve,
// face, status): integers the new curve and the face; prfclo(curves,
// count, kind, faces, face count, status): integers n then the n faces;
// tovfc1(count, curves, tolerance, flag, status) and ytvacl(face, faces,
// count, answer, status): one integer.
KOV_TOPO_API int32_t prflat(const int32_t* curves, const int32_t* count, int32_t* curve, int32_t* face,
                            int32_t* status);
KOV_TOPO_API int32_t prfclo(const int32_t* curves, const int32_t* count, const int32_t* kind, int32_t* faces,
                            int32_t* face_count, int32_t* status);
KOV_TOPO_API int32_t tovfc1(const int32_t* count, const int32_t* curves, const double* tolerance, int32_t* flag,
                            int32_t* status);
KOV_TOPO_API int32_t ytvacl(const int32_t* face, const int32_t* faces, const int32_t* count, int32_t* answer,
                            int32_t* status);
// prsvas(placement, class, element, axis, angles, plane equation, surface,
// status): the general surface of revolution of a profile curve about the
// axis line: a host computation, answered from the script (integers: the
// surface's identifier); unscripted 3999 with a trace.
KOV_TOPO_API int32_t prsvas(const double* placement, const int32_t* mclass, const int32_t* element,
                            const int32_t* axis, const double* angles, const double* equation, int32_t* surface,
                            int32_t* status);

// ------------------------------ point projection (topo_point_projection.cpp)
// propts(point, element, limit, three options, count, depth, points(3, n),
// first(n), second(n), u(n), v(n), error): the feet of the point on the
// faces of a face, skin or volume that lie on those faces, the nearest
// first, at most `limit`, with their surface positions (1, 1, u, v in the
// plane's frame) and depth 0. Faces on planes only; a face on another
// support makes the call a host computation, answered from the script
// (integers {count, depth, then first and second a point}, reals {the
// points, then u and v a point}); unscripted error 3999 with a trace.
// Error 27 no such element, 186 a face whose edges cannot be sampled.
KOV_TOPO_API int32_t propts(const double* point, const int32_t* element, const int32_t* limit, const int32_t* a,
                            const int32_t* b, const int32_t* c, int32_t* count, int32_t* depth, double* points,
                            int32_t* first, int32_t* second, double* u, double* v, int32_t* error);
// gsoiof(context, first, second, u, v, face, position, status): position 0
// when the surface position lies on the face, 2 off it; a face on a plane
// computed, on another support from the script (integers {position}).
KOV_TOPO_API int32_t gsoiof(const int32_t* context, const int32_t* first, const int32_t* second, const double* u,
                            const double* v, const int32_t* face, int32_t* position, int32_t* status);
