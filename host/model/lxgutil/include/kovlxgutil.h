// KovLxgUtilities: solid utilities the kernel calls on exact solids (host
// stand-in): walks over the faces and parts of a solid, the exact-form
// test, the stamp of a generated solid and erasure by identifier.
//
// Every argument by address; result 1 on failure with a non-zero status
// (cleared on entry), 0 on success; logical answers -1 (true) or 0.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_LXG_API KOV_EXTERN_C KOV_EXPORT

// Walk of a solid (a volume or a skin, element number). mode 1: next :=
// the face after `previous` (0: the first); mode -1: the parts of the solid
// (a volume or skin is its own one part). A polyhedral solid or surface
// (type 17, 16) is walked through its block elements (sons of type 253,
// 254): mode 1 their faces block by block, mode -1 the blocks. end := 1 after the last item
// (next then 0), else 0. Status 27 no such solid, 186 a mode other than 1
// or -1 or an element that is no solid, 27 a previous item not in it.
KOV_LXG_API int32_t sofrsa(const int32_t* solid, const int32_t* mode, const int32_t* previous, int32_t* next,
                           int32_t* end, int32_t* status);
// found := -1 when the face (element number) is one of the solid's faces.
KOV_LXG_API int32_t sofrsx(const int32_t* solid, const int32_t* zero, const int32_t* face, int32_t* found,
                           int32_t* status);
// True (bit 0) for an element in exact form: a face made by the topology
// library, a volume or a skin of such faces, a polyhedral solid or surface
// whose blocks all are.
KOV_LXG_API int32_t lvisvl(const int32_t* element);
// code 8: the solid's stamp, value, becomes its visual word; code 6: the
// colour (fourth argument, low byte) goes into the colour field of the
// visual word (the value is not kept); codes 0 (display brought up to
// date), 1 (solid made stand-alone) and 3 (solid mode restored): nothing to
// do here. Other codes: 3999 with a trace. The fourth argument is read for
// code 6 only.
KOV_LXG_API int32_t solmod(const int32_t* element, const int32_t* code, const int32_t* value, const int32_t* spare,
                           int32_t* status);
// Erases the element of that identifier; 27 when it names none.
KOV_LXG_API int32_t soxeff(const int32_t* identifier, int32_t* status);

// 1 when the element is a polyhedral solid (adrpso, type 17) or surface
// (adrpsu, type 16): blocks := its number of block elements; address :=
// the address of its construction history (record kind 11, 0 when none), b
// := its parameters (sons of link code 6), c := the history's length (its
// first 16-bit value, 0 when none). 0 otherwise, nothing written. Status
// cleared.
KOV_API int32_t adrpso(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status);
KOV_API int32_t adrpsu(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status);

// red, green, blue := the colour number's components in [0, 1]: 0 white,
// 1 to 7 the corners of the colour cube (bit 0 red, bit 1 green, bit 2
// blue), above 7 a packed 0xRRGGBB value. The context is not read. A
// negative number: 186.
KOV_LXG_API int32_t girrgb(const int32_t* context, const int32_t* colour, double* red, double* green, double* blue,
                           int32_t* status);
// Members (sons, in order) of an item set (element number) as element
// numbers in a work table of 4-byte words on base: desc is (handle, element
// index, capacity, count); a table without handle or too small is made or
// grown (room for 10 at least). The mode is not read. 27 no such element,
// 36 no room.
KOV_LXG_API int32_t lecitm(const int32_t* element, const int32_t* mode, int32_t* base, int32_t* desc,
                           int32_t* status);

// Standard settings of a new solid node: code 15912 gives the starting
// node state (integer 3, "to be generated"); code 15911 the display
// parameters (integer 0, reals 0.0, 0.0). The two words are not read.
// Another code: status 186, nothing written.
KOV_LXG_API int32_t solstd(const int32_t* code, const int32_t* word1, int32_t* integer, const int32_t* word2,
                           double* reals, int32_t* status);
// Shape mark of an element after a change of its type: records nothing.
// 1 when the element does not exist.
KOV_LXG_API int32_t mbushp(const int32_t* mark, const int32_t* element);

// Makes the element's placement record (kind 2, `length` = 12 reals) the
// identity when it has none; an existing record is kept. The flag is not
// read. Status 27 no such element, 186 another length, or the model
// database's.
KOV_LXG_API int32_t csgecs(const int32_t* element, const int32_t* length, const int32_t* flag, int32_t* status);
// Logical: the two 3-vectors are collinear (parallel or opposite) within
// the angular tolerance (word 10 of the current set, 1e-9 when not set); a
// zero vector is collinear with any.
KOV_LXG_API int32_t colln(const double* a, const double* b);
// The stacks of a point path (an element of type 36 here): entries := a
// new stack of the identifiers of its sons in order (its path stack);
// references := a new stack of the 4-byte integers of its record of kind 2
// after the first; kind := that first integer (-255 without the record).
// Both stacks 4-byte elements, the caller's to free. The mode is not read.
// Status 27 no such identifier, 186 not a point path, 36 no stack.
KOV_LXG_API int32_t solepa(const int32_t* path, const int32_t* mode, int32_t* entries, int32_t* references,
                           int32_t* kind, int32_t* status);
// The version change of a node (before, after: its two version words) under
// a polyhedral solid, recorded in order (node_changes). Status 27 when the
// solid or the node does not exist (nothing recorded).
KOV_LXG_API int32_t somnib(const int32_t* solid, const int32_t* node, const int32_t* before, const int32_t* after,
                           int32_t* status);
#ifdef __cplusplus
#include <vector>
namespace kov::lxg {
struct NodeChange {
  int32_t solid = 0, node = 0, before[2] = {0, 0}, after[2] = {0, 0};
};
// The node version changes somnib recorded, oldest first.
KOV_EXPORT const std::vector<NodeChange>& node_changes();
KOV_EXPORT void reset_node_changes();
}  // namespace kov::lxg
#endif
// Renumbering of a sorted element list after a son change: element numbers
// never change here, so this is never asked; 3999 with a trace.
KOV_LXG_API int32_t majtab(int32_t* list, const int32_t* count, const int32_t* first, const int32_t* renumbered,
                           int32_t* status);
// Walk of the sub-volumes of a polyhedral solid or surface (16, 17): its
// block elements, as sofrsa mode -1. Of the faces kept in another exact
// solid's record 195: not served (3999 with a trace; next := 0, end := 1).
KOV_LXG_API int32_t sofsib(const int32_t* solid, const int32_t* previous, int32_t* next, int32_t* end,
                           int32_t* status);
// ------------------------------------------- solid generation road calls
// mode := the generation mode of the caller's context: 2 exact (boundary
// representation), the host's setting (2 by default). status := the host's
// refusal status (0 by default). The context is not read.
KOV_LXG_API int32_t girbrp(const int32_t* context, int32_t* mode, int32_t* status);
// Logical: the element may serve as it stands as the parameter of a new
// solid node (the host's answer, true by default); false when there is no
// such element.
KOV_LXG_API int32_t lptrok(const int32_t* element);
// The element (a working copy) becomes temporary; error := 27 when there
// is none, else the host's refusal (0 by default). 1 on failure.
KOV_LXG_API int32_t mbufa1(const int32_t* element, int32_t* error);
// value := the current solid mode word (0 here: no mode is kept); the
// three words := 0. Result 0.
KOV_LXG_API int32_t solmo0(int32_t* value, int32_t* words);
// Finishing step of an exact polyhedral solid: nothing to record here; 27
// when there is no element.
KOV_LXG_API int32_t vi173c(const int32_t* element, int32_t* status);
// Removes the point paths of a solid: no point path is kept here, so
// nothing is removed; 27 when there is no element.
KOV_LXG_API int32_t effpth(const int32_t* solid, int32_t* status);

// ------------------------------------------- frontier element expansion
// Logical: the host's mode bit that chooses how the members of an expanded
// frontier element are built (settable, true by default).
KOV_LXG_API int32_t tstfan(void);
// The face mode of the utilities: on when the flag is true; off. Result 0.
KOV_LXG_API int32_t tofaon(const int32_t* flag);
KOV_LXG_API int32_t tofaof(void);
// Finishing check of a rebuilt skin: nothing to record here; 27 when there
// is no element.
KOV_LXG_API int32_t vi177c(const int32_t* element, int32_t* status);
// Items (sons) of an item set (type 35): mode 0 count := their number;
// otherwise the list is filled (count in: its room, 256 when too small;
// out: the number written). The context value is not read. 27 another
// element. 1 on failure.
KOV_LXG_API int32_t anlcle(const int32_t* set, const double* context, const int32_t* zero, const int32_t* mode,
                           int32_t* count, int32_t* list, int32_t* status);

#ifdef __cplusplus
#include <vector>
namespace kov::lxg {
// The host's answers on the solid generation road, settable by a test.
struct SolidRoadSettings {
  int32_t mode = 2;          // girbrp
  int32_t mode_status = 0;   // girbrp
  bool usable = true;        // lptrok
  int32_t mark_error = 0;    // mbufa1
};
KOV_EXPORT SolidRoadSettings& solid_road_settings();
KOV_EXPORT void reset_solid_road_settings();
// The host's display settings of new faces and surfaces (girsdf, girsdu),
// settable by a test, and what was recorded against them.
struct DisplaySettings {
  bool face_anchor = false;    // girsdf: faces get a text anchor record
  bool boundary = false;       // girsdu: boundary lines wanted
  int32_t boundary_type = 0;   // girsdu
  int32_t boundary_attribute = 0;
  int32_t nu = 0, nv = 0;      // girsdu: iso-lines in each direction
  int32_t iso_type = 0, iso_attribute = 0;
  int32_t anchor_length = 5;   // the length texecr answers
  std::vector<int32_t> recorded;  // gicdrs identifiers, in order
  std::vector<int32_t> messages;  // sojerr message numbers, in order
};
KOV_EXPORT DisplaySettings& display_settings();
KOV_EXPORT void reset_display_settings();
// The frontier expansion's host answers, settable by a test, and the face
// mode switches made (1 on, 0 off, in order).
struct FrontierSettings {
  bool fan = true;          // tstfan
  bool face_mode = false;   // tofaon / tofaof
  std::vector<int32_t> switches;
};
KOV_EXPORT FrontierSettings& frontier_settings();
KOV_EXPORT void reset_frontier_settings();
}  // namespace kov::lxg
#endif
// Makes an element visible on the host's display: nothing to show here.
KOV_API int32_t visele(const int32_t* element);
// True for a type-254 block element that holds its own block (record 2,
// no faces as sons): it counts as one block.
KOV_API int32_t igrprt(const int32_t* element);
// kind := the path kind of a point path (by identifier), as solepa reads it
// (-255 without record 2). 27 no such identifier, 186 not a point path.
KOV_API int32_t lecptt(const int32_t* path_id, int32_t* kind, int32_t* status);
// Leaf count of the history of a polyhedral solid or surface (its leaf
// tokens); 1 when it has no readable history.
KOV_LXG_API int32_t csglfc(const int32_t* solid, int32_t* count);
// Code 12: flag := 1 for a polyhedral solid (17) holding a block (a son of
// type 253 or 254). Another code: flag := 1 when the element has a record
// of that kind (11: the history). 27 no element.
KOV_LXG_API int32_t csglcs(const int32_t* element, const int32_t* kind, int32_t* flag, int32_t* status);
// The date-time stamp of an element as an 8-byte value (mode 3): the stamp
// the host gave it (kov::lxg::set_time_stamp), 0 when it was never given
// one. 27 no such element; another mode 3999 with a trace, nothing written.
KOV_API int32_t acctms(const int32_t* element, const int32_t* mode, double* stamp, int32_t* status);
// Display settings of new faces for an interface number: flag := 1 when
// faces are to get a text anchor record. Result 0.
KOV_LXG_API int32_t girsdf(const int32_t* number, int32_t* flag, int32_t* status);
// Display settings of new surfaces for an interface number. Result 0.
KOV_LXG_API int32_t girsdu(const int32_t* number, int32_t* boundary, int32_t* boundary_type,
                           int32_t* boundary_attribute, int32_t* nu, int32_t* nv, int32_t* iso_type,
                           int32_t* iso_attribute, int32_t* status);
// Records the settings of an interface number against an element (by
// identifier); 27 when it names none.
KOV_LXG_API int32_t gicdrs(const int32_t* number, const int32_t* identifier, int32_t* status);
// Text anchor record of five words: the visual word, mode and first small
// argument, the point, then the other small arguments a byte each;
// length := its length. Result 0.
KOV_LXG_API int32_t texecr(const int32_t* mode, const int32_t* visual, const int32_t* a, const int32_t* b,
                           const double* point, const int32_t* c, const int32_t* d, const int32_t* e,
                           const int32_t* f, const int32_t* g, const int32_t* h, const int32_t* i, double* record,
                           int32_t* length);
// Records a message for the operator. Result 0.
KOV_LXG_API int32_t sojerr(const int32_t* zero, const int32_t* message, int32_t* status);
// stack := a new stack (4-byte entries, the caller's to free) of the
// identifiers of the point paths that depend on an element (identifier):
// the point paths that hold it in their path; 0 when there are none. 27 no
// such identifier, 36 no stack.
KOV_LXG_API int32_t recpth(const int32_t* identifier, int32_t* stack, int32_t* status);
// Whether the application layer of the user parameters is there: always;
// result 0, status 0.
KOV_API int32_t puappl(int32_t* status);
// ------------------------------------------- polyhedral solid versions
// version := the version of the solid (element number): the host's setting
// for it, the current version (6) when none was made. 27 no such element.
KOV_LXG_API int32_t solver(const int32_t* element, int32_t* version, int32_t* status);
// A construction record of `kind` naming `target`, stored on the element:
// nothing is kept here. 27 no such element.
KOV_LXG_API int32_t csgsav(const int32_t* element, const int32_t* kind, const int32_t* target, int32_t* status);
#ifdef __cplusplus
namespace kov::lxg {
inline constexpr int32_t kCurrentSolidVersion = 6;
// The version solver answers for the element (kept by its identifier).
KOV_EXPORT void set_solid_version(int32_t element, int32_t version);
// Forgets every version and history flag set so far.
KOV_EXPORT void reset_solid_states();
// Sets the representation bit that lvisvl answers for a polyhedral solid
// or surface (types 16, 17), either way; kept by identifier and forgotten
// with the other states.
KOV_EXPORT void set_representation_bit(int32_t element, bool set);
// The bit as set; false when never set.
bool representation_bit(int32_t element);
// -1 when never set, else the bit as set.
int representation_state(int32_t element);
}  // namespace kov::lxg
#endif
// The representation version of a polyhedral or block solid (types 16,
// 17, 253, 254): version := 1, the only one kept. Status 27 for another
// element.
KOV_LXG_API int32_t csgqaj(const int32_t* solid, int32_t* version, int32_t* status);
#ifdef __cplusplus
namespace kov::lxg {
// The date-time stamp (seconds, as acctms answers it) of an element; kept
// by identifier until reset_time_stamps.
KOV_EXPORT void set_time_stamp(int32_t element, double seconds);
double time_stamp(int32_t identifier);
KOV_EXPORT void reset_time_stamps();
}  // namespace kov::lxg
#endif
// Point paths from their stacks (util_evaluation_loops.cpp): an element of
// type 36, its sons the path stack's elements (identifiers), its record 2
// the path kind followed by the reference stack's words (none for a
// handle 0); path := its identifier. dftpth makes it temporary, defpth
// permanent. The role stack, mode, flag and name are not kept. 344 a stack
// that cannot be read or has no 4-byte elements, 27 an element that does
// not exist, 36 no room.
KOV_LXG_API int32_t dftpth(const int32_t* a, const int32_t* b, const int32_t* roles, const int32_t* kind,
                           const int32_t* zero, int32_t* path, int32_t* status);
KOV_LXG_API int32_t defpth(const int32_t* a, const int32_t* b, const int32_t* roles, const int32_t* kind,
                           const int32_t* mode, const int32_t* flag, const char* name, int32_t* path,
                           int32_t* status, int32_t name_length);
// Frontier elements (util_evaluation_frontiers.cpp). fr0eff erases a
// point set (identifier; 27 none, the erasure's status). fr1geo lists a
// curve set's sons as curve pairs (element, mark 0) in a new 8-byte table
// of base, their synonyms (0 for none) in a new 4-byte table, and no
// further elements; descriptors (handle, index of the first element,
// capacity, count, kind). The mode is not read. 27, 36.
KOV_LXG_API int32_t fr0eff(const int32_t* identifier, int32_t* status);
KOV_LXG_API int32_t fr1geo(const int32_t* mode, const int32_t* identifier, void* base, int32_t* pairs,
                           int32_t* synonyms, int32_t* further, int32_t* status);
// A path's mode (util_evaluation_pathmodes.cpp): word 1 of its path record
// (kind 190, which dftpth and defpth write), 0 without one. 27 no such
// identifier, 186 not a point path.
KOV_LXG_API int32_t lecpt2(const int32_t* path, int32_t* mode, int32_t* status);
// A path's kind (as lecptt) and the element it names (identifier): its
// first father (itself when it has none). 27 no such identifier, 186 not a
// point path.
KOV_LXG_API int32_t lecpthi(const int32_t* path, int32_t* kind, int32_t* named, int32_t* status);
// Loop paths of the solid evaluation (util_evaluation_paths.cpp).
// list := a new stack (the caller's to free) of the identifiers of the
// point paths of the kind that hold the element (identifier) in their
// path; 0 when there are none. 27 no such identifier, 36 no stack.
KOV_LXG_API int32_t recptt(const int32_t* identifier, const int32_t* kind, int32_t* list, int32_t* status);
// The two stacks of a point path (identifier) as new stacks of 4-byte
// entries, the caller's to free (as solepa gives them); length := 4.
KOV_LXG_API int32_t lecpth(const int32_t* path, int32_t* entries, int32_t* references, int32_t* length,
                           int32_t* status);
// One point path of kind -255 of the solid (element number) per path stack
// of the 4-byte table (base, desc), appended in order to the 4-byte list
// (obase, odesc; grown as needed): temporary when bit 0 of the first flag
// is set, permanent ("PRM") otherwise. Each stack must start with the
// solid's identifier. The second flag is not read. 27 no such solid or a
// stack of another solid, 344 a stack unreadable or empty, 36 no room;
// paths made before a failure stay listed.
KOV_LXG_API int32_t sopafc(const int32_t* solid, void* base, const int32_t* desc, const int32_t* first_flag,
                           const int32_t* second_flag, void* obase, int32_t* odesc, int32_t* status);
