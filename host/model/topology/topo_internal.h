// Helpers shared by the routines of the topology stand-in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/fail.h"
#include "toporecords.h"
#include "toposcript.h"

// The model database renames the identifiers of a face's curves of its uses
// when it copies the face with them.
static_assert(kov::topo::kParameterCurveRecord == kov::cdb::kIdentifierRecord);

namespace kov::topo {

using P3 = std::array<double, 3>;

// The defined element of a number (null when none) and its real type (0).
kov::cdb::Element* element(int32_t n);
// The same for reading alone (see kov::cdb::look).
const kov::cdb::Element* look_element(int32_t n);
int32_t type_of(int32_t n);
bool is_edge(int32_t n);
// Sons of a link code, in order.
std::vector<int32_t> sons_with(int32_t n, int32_t code);
// The same into `out` (emptied first), its storage used again.
void sons_with(int32_t n, int32_t code, std::vector<int32_t>* out);
// Start and end vertex of an edge; false when it has none.
bool ends_of(int32_t edge, int32_t* start, int32_t* end);
// Point of a vertex (record 2).
bool point_of(int32_t vertex, P3* p);
// The length tolerance: toler(decale(5) + 2), 1e-7 when not set.
double tolerance();
// An edge of a curve: its end points become vertices (shared with a vertex
// already at the point). False when the curve cannot be read.
bool make_edge(int32_t curve);
// An edge hangs on the chain 124 of the geometric curve it is the edge of
// (the curve its wire holds on its chain 122), as the model's edges of
// faces do: `recbig`(124, edge) gives that curve. Nothing is done for an
// edge already on a chain 124 or without a geometry of its own.
void link_edge_use(int32_t edge);
// The vertex at a point: an edge's vertex already there, else a new point
// element; 0 when refused.
int32_t vertex_element(const P3& p);
// Points along an edge from its start to its end (curve parameters).
bool samples(int32_t curve, std::vector<P3>* points);
// Points along an edge that carries its own curve in the parameters of its
// support (records 2 and 3 as a face curve keeps them), from its start to
// its end; false when it carries none or its support cannot be evaluated
// (topo_tessellation.cpp).
bool parameter_samples(int32_t edge, std::vector<P3>* points);
// The identifiers of the curves the edges of a face run along in the
// parameters of its support, one a son edge (0: none), as the face's record
// of parameter curves names them; empty when the face keeps none
// (topo_face_parts.cpp).
std::vector<int32_t> parameter_curves(int32_t face);
// Computes the curve of each use of the face's edges in the parameters of
// its support (a line or circle on a plane; a line or circle along the
// iso-lines of an exact cylinder, cone, sphere or torus), hangs each on its
// edge (reusing the edge's curve of the same arcs on that support) and
// names them in the face's record of parameter curves, son by son (0 where
// none is computed). Curves the face named before and no face names now go.
// The curves made here (not those reused) go to `made` when given. False
// when the face keeps no curve.
bool write_use_curves(int32_t face, std::vector<int32_t>* made = nullptr);
// The curves of these identifiers that no face names any more leave their
// edges and go (called with what an erased face named).
void drop_unnamed_curves(const std::vector<int32_t>& ids);
// The same, only when a recorded curve is missing or no longer runs
// between its edge's ends on the face's support.
void refresh_use_curves(int32_t face);
// The face's record of parameter curves reordered as its sons were: entry
// q takes the entry that stood at order[q].
void permute_use_curves(int32_t face, const std::vector<std::size_t>& order);
// Whether an edge keeps, in its own records 2 and 3, its curve in the
// parameters of this support (an edge given that curve by its maker).
bool carries_own_curve(int32_t edge, int32_t support);
// Which way the face's first loop turns in its support's parameters, read
// from the curves of its uses: 1 counter-clockwise (round the support's
// normal), -1 clockwise, 0 when it keeps no such curves or encloses
// nothing (topo_face_parts.cpp).
int outer_loop_turn(int32_t face);
// The flux of the field p - o through a face of a patchwork support along
// the face's normal (its orientation applied), over the cells of a grid
// laid on its loops in the support's parameters, read from the curves of
// its uses: the sign tells which way the face turns about o (a closed
// shell's faces sum to three times its volume). False when the face keeps
// no such curves or its support does not answer (topo_face_parts.cpp).
bool face_flux(int32_t face, const P3& o, double* flux);
// The sum of the fluxes of p - o through faces each taken turned or not
// (turn -1 or 1): three times the volume they enclose when they close,
// positive when they look outward. False when a face gives no flux.
bool flux_vote(const std::vector<std::pair<int32_t, int>>& faces, const P3& o, double* vote);
// The edge a curve in the parameters of a face's support hangs on (the
// element itself when it is no such curve or hangs on no edge).
int32_t edge_of_use(int32_t element);
// Whether an identifier names a curve in the parameters of a support (of
// that support, unless it is 0).
bool is_parameter_curve(int32_t identifier, int32_t support = 0);
// The face record and edges of a face; false when it is no face or its
// record is not sound.
bool read_face(int32_t face, FaceRecord* rec, std::vector<int32_t>* edges);
bool write_face(int32_t face, const FaceRecord& rec);
// Turns a face over: its orientation word negated, each loop's edges in
// reverse order, each walked against its former sense (topo_transforms.cpp).
bool turn_face(int32_t face);
// Senses of a loop of edges from the way they meet: false when the loop
// does not close. The first edge runs forward unless only its reverse
// meets the next.
bool chain_senses(const std::vector<int32_t>& loop, std::vector<int16_t>* senses);
// Whether the loop walked with these senses runs on from each curve's end
// to the next one's start and back to the first's.
bool walks_on(const std::vector<int32_t>& loop, const std::vector<int16_t>& senses);
// Newell normal of the points of a loop walked with those senses.
P3 loop_normal(const std::vector<int32_t>& loop, const std::vector<int16_t>& senses);
// The same with the points of each edge from `sampler` (as `samples`).
P3 loop_normal(const std::vector<int32_t>& loop, const std::vector<int16_t>& senses,
               bool (*sampler)(int32_t, std::vector<P3>*));
// Adds a loop of edges to the record of a planar face of normal n (times
// orientation): its senses from the way the edges meet; the first loop
// taken is turned to run counter-clockwise about the normal, a later one (a
// hole, flagged) clockwise; the edges
// go on `edges`. False when the loop does not close.
bool add_planar_loop(std::vector<int32_t> loop, const P3& n, double orientation, FaceRecord* rec,
                     std::vector<int32_t>* edges);
// Unit normal of a plane element's frame; false when it is no plane.
bool plane_normal(int32_t plane, P3* n);
// The exact cylinder or cone of a surface element (its record 51): end
// centres, radii, direction of angle 0 and angle range; false for another
// surface.
struct Revolved {
  P3 c1{}, c2{}, x{};
  double r1 = 0, r2 = 0, a1 = 0, a2 = 0;
};
bool revolved_of(int32_t surface, Revolved* f);
// The unit normal of a surface's own parametrisation at a point on it: a
// plane's, or an exact cylinder's or cone's (the s derivative across the
// angle derivative); false for another surface or a point on the axis.
bool surface_normal_at(int32_t surface, const P3& p, P3* n);
// The outward normal at a point of a face on a plane, cylinder or cone
// with that orientation: the support's own normal times the orientation,
// as the meshers and the face integration read a face (a cylinder's or
// cone's own normal looks at its axis: a face on it of orientation -1
// looks away from the axis).
bool outward_normal_at(int32_t surface, int32_t orientation, const P3& p, P3* n);
// A plane element as n . x = c: its unit normal and offset; false when it
// is no plane or its frame cannot be read.
bool plane_equation(int32_t plane, P3* n, double* c);
// A point element (identifier) dropped onto a plane (identifier): the
// point on the plane, the plane's unit normal and the point's coordinates
// in it; false when either is not what it should be
// (topo_shell_geometry.cpp).
bool point_on_plane(int32_t plane_id, int32_t point_id, P3* point, P3* normal, double uv[2]);
// A point element (identifier) placed on a curve in the parameters of its
// support (identifier; records 2 and 3 as a face curve keeps them): the arc
// and the parameter in it of the curve's point nearest the point; false
// when the curve cannot be read or does not pass within ten times the
// length tolerance of the point (topo_shell_geometry.cpp).
bool point_on_curve(int32_t point_id, int32_t curve_id, int32_t* arc, double* t);
// The shell's geometry on an exact cylinder or cone (topo_shell_revolved.cpp);
// each false when the support is no such surface or the data cannot be
// read. The place of a point element in the side's patches (patch u, v and
// the fractions); the side's point at the place of a point element along
// and about the axis, then its normal, given again as the offset direction
// (n reals: 3, 6 or 9); the natural-boundary flags of a box's sides (min u,
// min v, max u, max v); the closure (2: closed about the axis, else 0); the
// lengths of the four boundary sides (min u, max u, min v, max v); a box
// moved out by lengths at its sides that are on; the amounts (min u, min
// v, max u, max v) that bring a box to a point moved by an offset vector,
// and those that bring the box of the side of a circle edge to the offset
// (by `other`) of the plane across its axis on the edge's other face.
bool revolved_place(int32_t support_id, int32_t point_id, int32_t patch[2], double uv[2]);
bool revolved_values(int32_t support_id, int32_t point_id, int n, double* values);
bool revolved_natural(const void* box, int32_t support_id, double tolerance, int32_t flags[4]);
bool revolved_closure(int32_t surface, int32_t* closed);
bool revolved_boundary_lengths(int32_t surface, double lengths[4]);
bool revolved_move_box(int32_t support_id, const int32_t on[4], const double amounts[4], void* box);
bool revolved_reach(int32_t support_id, const void* box, const double* point, const double* offset, double* amounts);
// The side (identifier) prolonged along its generators by the amounts
// (min u, min v, max u, max v; lengths, where `on` is set and the amount
// positive) into a new exact cylinder or cone, and the box moved onto it;
// false when the side is no such surface or an extension about the axis of
// a part of a turn is asked.
bool revolved_extend(int32_t support_id, const int32_t on[4], const double amounts[4], const void* box, int32_t* extended,
                     void* moved);
bool revolved_across(int32_t edge_id, double own, double other, const void* box, double* amounts);
// Work curves in the parameters of an exact cylinder or cone: whether a
// work table of reals holds a curve in a surface's parameters (its arcs
// with their patch pairs); the address of the record of such a curve
// element (as adres1 gives it) and its surface, and its start and end (arc
// - 1 + fraction);
// a new curve element on the surface from such a table (the table taken
// over and freed).
bool parameter_curve_table(const int32_t* table);
bool revolved_curve_words(int32_t curve_id, int32_t words[2], double ends[2]);
bool revolved_work_curve(int32_t* table, int32_t surface_id, int32_t* curve);
// Whether such a curve element runs from one end of its side's axis to
// the other (its ends on the side's first and last rows' outer bounds).
bool revolved_curve_spans_axis(int32_t curve_id);
// Such a curve that runs along the side's generator at one angle,
// lengthened to run from one end of the axis to the other (the way it
// ran): a new curve on the side, or the curve itself when it spans the axis
// already; false for another curve.
bool revolved_lengthen(int32_t curve_id, int32_t* lengthened);
// The closing of the shell's geometry phase on faces of exact cylinders
// and cones (topo_shell_revolved.cpp): a vertex ring's point where a plane
// across the axis of such a side meets it, at the angle about the axis of
// the point the ring stood for before (the end its edges' former curves
// share); the curve of an edge record from the point a of its start
// vertex to the point b of its end vertex, between such a side and a plane
// (their circle, turning the way the record's former curve turned) or
// along the side between two uses of it (the line, the side its support),
// 0 for another edge (sense := 1, the curve running from a to b); whether
// a face record lies on such a side.
bool revolved_vertex(const std::vector<int32_t>& ring, P3* p);
int32_t revolved_edge_curve(int32_t e, const P3& a, const P3& b, int16_t* sense);
bool on_revolved_face(int32_t f);
// The surface an edge lies on (0 when it names none).
int32_t support_of(int32_t n);
// A new element with sons of one code; 0 when refused.
int32_t new_element(int32_t type, int32_t subtype, const std::vector<int32_t>& sons, int32_t code);
// Applies a placement (12 reals) to a point or a direction.
P3 place_point(const double* m, const P3& p);
P3 place_vector(const double* m, const P3& v);
// Persistent identifier of an element (0 when none) and back.
int32_t id_of(int32_t n);
int32_t number_of_id(int32_t id);

inline P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline P3 add(const P3& a, const P3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline P3 mul(double s, const P3& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline P3 cross(const P3& a, const P3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const P3& a);

// The journal's current topology: reload it after the model changed.
void reload_current();
// Journal number of the current element (0: none loaded, or no journal).
int32_t current_journal();
// The journal's element under a number becomes another one (the rebuild
// of a drafted solid); false when the number was never loaded.
bool replace_loaded(int32_t number, int32_t identifier);
// One more zeroed record in the table of a kind (1..5); its number, 0
// when refused (topolo's tables may move).
int32_t append_record(int32_t kind);
// Whether a sweep stage is open, and its faces made (topo_sweep_journal.cpp).
bool sweep_stage_open();
int32_t sweep_stage_create(int32_t* status);
// A face on a surface (type 5) bounded by one loop of curves in chain
// order: the curves become edges, the face keeps the loop's senses (those
// `senses` gives of the edges, where the chain's ends cannot tell the way
// of a closed curve; they must walk the chain) and looks the way its loop
// turns in the surface's parameters. 0 when refused (nothing left changed).
using LoopSenses = bool (*)(const std::vector<int32_t>& loop, std::vector<int16_t>* senses);
int32_t surface_face(int32_t support, const std::vector<int32_t>& loop, LoopSenses senses = nullptr);
// Whether a journal is open.
bool journal_is_open();
// The tables hold the current element's topology as an operation of the
// library edited it (the shell's simplification): making that element
// current again keeps them, any load of an element ends it.
void keep_current_edits();
// Whether the open journal has an element loaded under that number.
bool journal_has(int32_t number);
// isvvol computed (topo_volume_check.cpp): answer 0 when the volume of the
// loaded topology that the number names (a journal number: its element,
// made current, volume record 1; another number: that volume record) is
// closed, consistent and, naming its volume element, turned outward with
// its planar faces uncrossed and running their loops their own way; 1 not
// closed, not consistent or a face crossed or turned, 2 turned inward. 27 outside a journal or for
// no such volume record, 186 when a journal number's element cannot be
// loaded again.
int32_t check_loaded_volume(int32_t number, int32_t* answer, int32_t* status);
// Elements the geometry pass of the draft made (vertices, lines), taken by
// the rebuild that follows (topo_draft_rebuild.cpp).
std::vector<int32_t>& draft_made();
// The element a copy that kludup made was copied from (0: none known, or
// either is gone): a split of the copy (tombed) ties its pieces to the
// original's links.
void note_copy(int32_t copy, int32_t original);
int32_t copied_from(int32_t copy);
// Makes a loaded element current unless it is already; false when the
// number was never loaded or its element cannot be loaded.
bool ensure_current(int32_t number);

// `sofral` for a polyhedral solid or surface (types 16, 17, 27): face k is
// its k-th son, the record 2 of which is the face's block. False for
// another element (nothing written); true once it answered, with the
// status set on failure.
// Son k (from 1) of a polyhedral solid or surface (types 16, 17, 27): the
// face of its plain form. No element or k beyond the sons: 27; another
// type: 186.
int32_t polyhedral_son(const int32_t* element, const int32_t* k, int32_t* face, int32_t* status);
// The parameter box of a face named by its identifier, from its edges
// (areti1): patch numbers row low, row high, column low, column high as
// four 16-bit integers, then the local parameters u low, u high, v low,
// v high as four 4-byte reals. Status 27 when the identifier names no face
// whose edges are curves on its support.
int32_t face_parameter_box(const int32_t* id, void* box, int32_t* status);

// Joins the coincident side edges of a list (an even count, each line
// edge with one partner between the same two vertices, or listed twice):
// the faces using the later of a pair use the first instead, walked the
// same way, and the later is erased; its entry names the first. False
// (nothing changed) when an entry has no partner
// (topo_generation_prism.cpp).
bool join_side_edges(int32_t* list, int32_t count);
// The placed copy of a planar face bounded by lines (new lines, a new
// plane unless the class is 1), as prffac answers it: edges and faces as
// identifiers. -1 when the face is of another kind (the script answers).
int32_t planar_face_copy(int32_t face, const double* placement, int32_t mclass, int32_t* edges,
                         int32_t* edge_count, int32_t* faces, int32_t* face_count, int32_t* status);
// Joins the curves where the pieces of an open chain meet: entries 2k and
// 2k + 1 (from 1) end one piece and start the next, the first and the last
// entries stay free. False (nothing changed) when a meeting pair does not
// coincide (topo_generation_prism.cpp).
bool join_chain_ends(int32_t* list, int32_t count);
// A new line wire from a to b (parameter 0 to its length); 0 when they
// lie within the length tolerance of each other or it is refused
// (topo_generation_prism.cpp).
int32_t new_line_wire(const P3& a, const P3& b);
// Refreshes the parameter curves of every face of a volume or skin
// (refresh_use_curves) (topo_face_parts.cpp).
void give_face_curves(int32_t volume);
// The parts of a face in the parameters of its support: each use's curve
// on the support as the face's record of parameter curves names it, the
// edge itself when it has none.
std::vector<int32_t> face_part_curves(int32_t face);
// A new curve of type 249 on a cylinder or cone support (no parent) along
// the generator from a to b: one straight arc in the support's parameters,
// s running from a's to b's at the T of the generator. 0 when the support
// is no cylinder or cone or the curve does not meet a and b.
int32_t generator_curve(int32_t support, const P3& a, const P3& b);
// The plane of the one curve of type 249 on a plane that an edge has as a
// son and no face of it names, else of the one planar face along it; 0
// when none or two planes (topo_face_parts.cpp).
int32_t plane_of_edge(int32_t edge);
// The range of a line or circle edge's own parameter (a line's along it, a
// circle's angle), lowest first; false for another edge.
bool edge_range(int32_t edge, double* lo, double* hi);
// A new curve of type 249 on a plane (no parent) along a line or circle
// edge from its own parameter `from` to `to` (from below to): one straight
// arc, or the circle's series over each quarter. 0 when the edge is no line
// or circle, the plane no plane or the range empty.
int32_t plane_piece_curve(int32_t edge, int32_t plane, double from, double to);

bool sofral_polyhedral(const int32_t* element, const int32_t* k, int32_t* face, int32_t* address, int32_t* length,
                       int32_t* status);
// Bar records of face record k of a polyhedral element (types 16, 17, 27):
// the bars between two sub-volumes (vshpla's six words each), sorted by
// their pair key, then the sentinel. False for another element.
// (topo_evaluation_items.cpp)
bool sorbon_polyhedral(const int32_t* element, const int32_t* k, const int32_t* capacity, int32_t* count,
                       int32_t* records, int32_t* status);
// A host computation answered from the script: status := the queued
// answer's status (result 1 when it is not 0); unscripted, 3999 traced
// under `tag` (scripted.cpp).
int32_t scripted_status(const char* routine, const char* tag, int32_t* status);
// Whether an answer fills the outputs it is for: an answer of success
// (result and status 0) with fewer integers or reals than that many fails
// (3999 traced under `tag`, false); an answer of failure fills nothing and
// passes (scripted.cpp).
// What the integrity check finds wrong with one face and the edges it
// uses that have vertices (topo_check.cpp); empty when it is sound.
std::vector<std::string> face_faults(int32_t face);
bool answer_fills(const Answer& a, std::size_t integers, std::size_t reals, const char* tag, int32_t* status);
// The operations on a list of elements (iss000 codes other than 601, 610
// and 611), scripted: integers: three result counts, then as many result
// identifiers, appended to the result table on the base (topo_listops.cpp).
int32_t list_operation(const int32_t* operands, const int32_t* count, const int32_t* code, void* base,
                       int32_t* result, int32_t* counts, int32_t* status);

// The two end points of a line edge; false for another element.
bool line_ends(int32_t curve, P3* a, P3* b);
// Whether two edges of a planar face of lines that share no vertex cross
// in its plane (topo_projection.cpp); `judged` false, and no crossing, for
// a face on another support or with another curve.
bool planar_edges_cross(int32_t face, bool* judged);

// Erases the elements made so far that still exist, the last made first,
// and empties the list.
void erase_elements(std::vector<int32_t>* made);

}  // namespace kov::topo
