// Hidden-line removal of the modelling kernel: the motor class a host
// derives from, the bridge routines through which the engine calls the
// motor back, the engine's entry and steps, and the binding of the optional
// outside modeller. Every legacy routine takes its arguments by address,
// clears its status on entry and answers 1 on failure, 0 on success.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The motor: the host supplies the pure operations, constructs an object and
// calls StartComputation; the engine asks it for the view, the element
// instances and their polyline tables, and hands it the visible and hidden
// lines through CreateHeaderOutput and CreateOutput.
class KOV_EXPORT KovLxHLRMotor {
 public:
  KovLxHLRMotor(int instances = 0, int visu_mode = 0, int output_hidden = 1);
  KovLxHLRMotor(const KovLxHLRMotor& other);
  KovLxHLRMotor& operator=(const KovLxHLRMotor& other);
  virtual ~KovLxHLRMotor();

  // Runs the whole computation; the results come only through the output
  // operations. LastStatus() tells the status the run ended with.
  virtual void StartComputation();
  virtual int CallBackInit(int& projection, int& attributes, double& scale, double* view_matrix, double* eye,
                           double& shift, int& depth_clip, double& upper, double& lower, double* window,
                           double& tolerance, int& status);
  virtual int CallBackInstance(int& answer, int& element, int& index, int& attributes, double* matrix, int& last);
  virtual int CallBackHeadOutput(int& element, int& instance, int* attributes, int& face, int& other, int& edge);
  virtual int CallBackDataOutput(int& channel, int& count, double* points, int* integers);
  virtual int CallBackBlocEnc(int& element, float* box, int& flag);
  virtual int GetBlocEnc(int& element, float* box) = 0;
  virtual int CallBackNbFace(int& element, int& faces);
  virtual int GetNbFace(int& element, int& faces) = 0;
  virtual int CallBackNbArete(int& element, int& edges);
  virtual int GetNbArete(int& element, int& edges) = 0;
  virtual int CallBackPeauFerme(int& element, int& closed);
  virtual int GetPeauFerme(int& element, int& closed) = 0;
  virtual int CallBackBodyPol(int& element, int& flag, double* matrix, int& length);
  virtual int GetBodyPol(int& element, int& flag, double* matrix, int& length) = 0;
  virtual int CallBackTabPol(int& element, int length, double* table);
  virtual int GetTabPol(int& element, int length, double* table) = 0;
  virtual int GetViewData(double* view_matrix, double* eye, int& central, double& tolerance) = 0;
  virtual int GetInstance(int index, int& answer, int& element, double* matrix) = 0;
  virtual int CreateHeaderOutput(int instance, int item, int flag);
  virtual int CreateOutput(int hidden, int count, double* points, int* integers);
  virtual int SaveTabPol(int& element, int& length, double* table) = 0;
  virtual int GetSavedTabPolSize(int& element, int& length) = 0;
  virtual int GetSavedTabPol(int& element, int& length, double* table) = 0;

  void SetVisuMode(int mode);
  void SetOutputHiddenLines(int output);
  // The status of the last StartComputation (0 when it succeeded). The
  // lines go out edge by edge as they are cut: after a failed run (36 when
  // the memory ran out) what was sent is an incomplete drawing. A run that
  // left out an instance it could not read (a damaged table, block or face)
  // answers the status that instance was left out with: 0 only for a
  // whole drawing.
  int LastStatus() const;

 protected:
  void CallBackResetInstance();

 private:
  friend struct KovLxHLRMotorAccess;
  int32_t instances_;
  int32_t counter_;
  int32_t visu_;
  int32_t hidden_;
  int32_t cursor_;
  int32_t last_status_ = 0;
};

// The motor handle: the address of a word that holds the motor object.
typedef KovLxHLRMotor* KovHLRHandle;

// ------------------------------------------------------------ bridges
// Each forwards to one operation of the motor; status := 0 (bnxnfr: 3999
// when the host gives a polyline-table length of 0).
KOV_API int32_t vshvin(KovHLRHandle* h, int32_t* projection, int32_t* attributes, double* scale, double* matrix,
                       double* eye, double* shift, int32_t* depth_clip, double* upper, double* lower, double* window,
                       double* tolerance, int32_t* status);
KOV_API int32_t vshvad(KovHLRHandle* h, int32_t* answer, int32_t* element, int32_t* index, int32_t* attributes,
                       double* matrix, int32_t* last, int32_t* status);
KOV_API int32_t vshvbi(KovHLRHandle* h, int32_t* status);
KOV_API int32_t vshvsa(KovHLRHandle* h, int32_t* element, int32_t* instance, int32_t* attributes, int32_t* face,
                       int32_t* other, int32_t* edge, int32_t* status);
KOV_API int32_t vshvso(KovHLRHandle* h, int32_t* channel, int32_t* count, double* points, int32_t* integers,
                       int32_t* status);
KOV_API int32_t bnxbel(KovHLRHandle* h, int32_t* element, float* box, int32_t* flag, int32_t* status);
KOV_API int32_t bnxxfa(KovHLRHandle* h, int32_t* element, const int32_t* edges_wanted, int32_t* faces,
                       int32_t* edges, int32_t* status);
KOV_API int32_t bnxwpi(KovHLRHandle* h, int32_t* element, int32_t* closed, int32_t* status);
KOV_API int32_t bnxnfr(KovHLRHandle* h, const char* request, int32_t* element, int32_t* flag, double* matrix,
                       int32_t* length, int32_t* status);
KOV_API int32_t bnxnf1(KovHLRHandle* h, int32_t* element, int32_t* length, double* table, int32_t* status);
KOV_API int32_t bnxthle(KovHLRHandle* h, int32_t* element, int32_t* length, double* table, int32_t* status);
KOV_API int32_t bnxthll(KovHLRHandle* h, int32_t* element, int32_t* length, int32_t* status);
KOV_API int32_t bnxthlr(KovHLRHandle* h, int32_t* element, int32_t* length, double* table, int32_t* status);

// ------------------------------------------------------------- engine
// One hidden-line run of the motor behind the handle, inside a mesher use;
// mode word "VISU    " or "PROJE" and three option digits. 3999 when a run
// is already open, 20050 when only grids were given under the grid-skip
// option, else the failing step's status.
KOV_API int32_t vshvis(KovHLRHandle* h, const char* mode, int32_t* status);
KOV_API int32_t vshlr0(KovHLRHandle* h, const int32_t* one, const char* mode, int32_t* views, int32_t* use1,
                       int32_t* use2, int32_t* status, int32_t mode_len);
// View set-up: the host's view, the mode word's options; 36 for a mode word
// that is neither "VISU" nor "PROJE", 101 for a central eye at depth 0.
KOV_API int32_t vshivi(const char* mode, const int32_t* views, int32_t* status, int32_t mode_len);
// Central projection matrix from the eye point (mode 1, or -1 its inverse).
KOV_API int32_t vipers(const double* eye, const int32_t* mode, double* matrix, double* near_v, double* far_v,
                       int32_t* status);
// Engine tables: set-up, release.
KOV_API int32_t vshiap(int32_t* status);
KOV_API int32_t vshgei(int32_t* status);
KOV_API int32_t vshfin(void);
KOV_API int32_t vshgef(void);
KOV_API int32_t vshgfi(void);
KOV_API int32_t vshgin(void);
// Element loop: two passes over the host's instances into the face table.
KOV_API int32_t vshnel(const int32_t* one, int32_t* use1, int32_t* use2, int32_t* status);
KOV_API int32_t vshpar(int32_t* answer, int32_t* element, int32_t* carried, int32_t* index, int32_t* attributes,
                       const double* matrix, int32_t* status);
// Element dispatch by element type (see the dispatch table of the engine).
KOV_API int32_t vshbel(const int32_t* element, const int32_t* type, float* box, int32_t* nobox, int32_t* status);
KOV_API int32_t vshnfr(const char* request, int32_t* rec, const int32_t* type, int32_t* coords, const double* matrix,
                       int32_t* faces, int32_t* tabpol, int32_t* status, int32_t request_len);
KOV_API int32_t vshbfr(int32_t* rec, const int32_t* type, const int32_t* face, int32_t* tabpol, float* box,
                       int32_t* status);
KOV_API int32_t vshcfr(const char* request, int32_t* rec, const int32_t* type, const int32_t* face,
                       const int32_t* solid, int32_t* tabpol, int32_t* kind, int32_t* cursor, int32_t* label,
                       int32_t* extra, int32_t* status, int32_t request_len);
KOV_API int32_t vshigf(int32_t* rec, const int32_t* type, const int32_t* face, int32_t* tabpol, int32_t* cursor,
                       int32_t* heads, int32_t* status);
KOV_API int32_t vshkgr(int32_t* rec, const int32_t* type, const int32_t* face, int32_t* tabpol, int32_t* label,
                       int32_t* cursor, int32_t* status);
KOV_API int32_t vshxfa(int32_t* rec, const int32_t* type, const int32_t* form, const int32_t* first_pass,
                       int32_t* faces, int32_t* edges, int32_t* status);
KOV_API int32_t vshlfr(const int32_t* rec, int32_t* sizes, int32_t* status);
KOV_API int32_t vshgra(const int32_t* element, const int32_t* type, int32_t* count, int32_t* status);
// Boxes in the view.
KOV_API int32_t trablo(const float* box, const double* matrix, float* out, int32_t* status);
KOV_API int32_t vshbev(const float* box, float* vbox, int32_t* outside, int32_t* status);
KOV_API int32_t vshbe1(const float* box, float* vbox, int32_t* position, int32_t* status);
// Entry readers of a polyline table and the host's face cursor.
KOV_API int32_t soxkgr(int32_t* rec, const int32_t* face, int32_t* tabpol, int32_t* label, int32_t* cursor,
                       int32_t* status);
KOV_API int32_t soxigf(int32_t* rec, const int32_t* face, int32_t* tabpol, int32_t* cursor, int32_t* heads,
                       int32_t* status);
KOV_API int32_t socofr(double* block, const int32_t* value, const int32_t* n, int32_t* status);
KOV_API int32_t skicfr(const int32_t* type, const int32_t* face, int32_t* tabpol, int32_t* kind, int32_t* cursor,
                       int32_t* label, int32_t* status);
// Polyhedral solids and surfaces in their plain form (faces read in place):
// face f's cursor and running count, its face kind; the face and edge
// counts of the counting pass; an earlier face record of the same face.
KOV_API int32_t solkgr(const int32_t* element, const int32_t* face, const int32_t* unused, int32_t* label,
                       int32_t* cursor, int32_t* status);
KOV_API int32_t solcfr(const char* request, int32_t* rec, const int32_t* type, const int32_t* face,
                       const int32_t* solid, int32_t* tabpol, int32_t* kind, int32_t* cursor, int32_t* label,
                       int32_t* extra, int32_t* status, int32_t request_len);
KOV_API int32_t vshxf1(const int32_t* element, const int32_t* type, const int32_t* form, int32_t* faces,
                       int32_t* edges, int32_t* status);
KOV_API int32_t vshxf2(const int32_t* element, const int32_t* type, int32_t* faces, int32_t* edges,
                       int32_t* status);
KOV_API int32_t vshdit(const int32_t* rec, const int32_t* type, const int32_t* face, const int32_t* count,
                       const int32_t* table, int32_t* found, int32_t* out, int32_t* status);
// Mesh structures of faces first .. last into mathematical blocks of one
// block work table in `base`, one face block list entry each (six words:
// face element, the work table's handle in the first new entry, position,
// 0, length, 3). A face that does not fit gets flag -2 and sets the dropped
// flag; 527 when no face can be measured, 36 when a table is refused.
KOV_API int32_t vshtmp(const int32_t* first, const int32_t* last, const int32_t* faces, const int32_t* structures,
                       const int32_t* request, const int32_t* attr_a, const int32_t* attr_b, double* base,
                       int32_t* list, int32_t* flags, const int32_t* unused, int32_t* dropped, int32_t* status);
// Meshing of n elements (their face counts and faces, element after
// element) into one polyline table in `base` named by the descriptor: one
// face block per face the mesher could mesh (its flag 0 otherwise), one
// polyline block per edge between two faces or on their free border. The
// mesher reals go to the mesher as they stand. 3991 when no element could
// be meshed, 3999 when the mesher's results do not match the faces or no
// face has a block, 36 when a table is refused.
KOV_API int32_t yszhlr(const int32_t* n, const int32_t* elements, const int32_t* counts, const int32_t* faces,
                       const int32_t* request, const int32_t* attr_a, const int32_t* attr_b, int32_t* flags,
                       const double* reals, double* base, int32_t* tabpol, int32_t* status);
// The steps of that meshing, on the face block list of the element's face
// blocks (in `base`), its face adjacency table (a five-word header whose
// first word counts the five-word records: first face, second face or 0,
// their contour records' first words, edge) and its edge polyline table:
// the edge polylines from the faces' contours; their link values (bar sides
// of the face blocks) and the free-edge flag; attribute 6 on the bars of
// one-sided polylines; one polyline block per two-sided polyline (or per
// polyline, free-edge flag 0), per free edge; attribute 6 cleared; the
// polyline table written.
KOV_API int32_t vshpll(const int32_t* unused, const int32_t* structures, const int32_t* flags,
                       const int32_t* adjacency, const int32_t* numbers, int32_t* desc, double* base,
                       int32_t* status);
KOV_API int32_t yszfap(int32_t* list, double* base, double* polylines, int32_t* free_flag, int32_t* status);
KOV_API int32_t yszcbb(int32_t* list, double* base, double* polylines, int32_t* status);
KOV_API int32_t yszpll(int32_t* list, double* polylines, double* base, int16_t* base16, double* pbase,
                       int32_t* pbase32, int32_t* pdesc, const int32_t* request, const int32_t* attr_b,
                       const int32_t* positions, const int32_t* faces, const int32_t* free_flag, int32_t* status);
KOV_API int32_t soelp1(int32_t* renumber, const double* source, const int32_t* nbar, int16_t* bars, int32_t* nv,
                       double* destination);
KOV_API int32_t yszpl1(int32_t* list, double* polylines, double* base, int16_t* base16, double* pbase,
                       int32_t* pbase32, int32_t* pdesc, const int32_t* request, const int32_t* attr_b,
                       const int32_t* positions, int32_t* counters, const int32_t* faces, int32_t* status);
KOV_API int32_t yszpl2(int32_t* list, double* base, int32_t* status);
KOV_API int32_t yszplf(int32_t* list, double* base, const int32_t* pdesc, const double* pbase,
                       const int32_t* free_flag, const int32_t* counters, int32_t* tabpol, double* out,
                       int32_t* status);
// Providers: the box of a face, surface, skin or volume (from the solid
// tree's element box), of a face of one of them, the cursor of a surface's
// one face entry (kind 5 with free edges, else 3 for volumes and blocks, 4
// otherwise; the cursor names the entry's block and its length); the box of
// an item set or frontier element (index 0: of all members, an empty set
// giving the inverted box of the model size limit and empty flag 1; index
// k: of member k, 256 beyond the members).
KOV_API int32_t bipbel(const int32_t* element, float* box, int32_t* nobox, int32_t* status);
KOV_API int32_t bipbfr(const int32_t* element, const int32_t* face, const int32_t* tabpol, float* box,
                       int32_t* status);
KOV_API int32_t bipcfr(const char* request, const int32_t* element, const int32_t* face, const int32_t* tabpol,
                       int32_t* kind, int32_t* cursor, int32_t* label, int32_t* extra, int32_t* status,
                       int32_t request_len);
KOV_API int32_t itmbel(const int32_t* element, const int32_t* index, float* box, int32_t* empty, int32_t* status);
// Polyline tables of faces and surfaces, skins, volumes and blocks, item
// sets and frontier elements, polyhedral solids in their utility form: the
// kept faces meshed into the element's table (in `data`, named by the
// descriptor), their entries labelled, the polylines outside the view
// skipped; face count = face entries + kept polylines. The coordinates flag
// is set: the boxes are moved by the placement before the view test. On
// failure the table is freed.
KOV_API int32_t bipnfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix,
                       int32_t* faces, int32_t* tabpol, int32_t* status, int32_t request_len);
KOV_API int32_t skinfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix,
                       int32_t* faces, int32_t* tabpol, int32_t* status, int32_t request_len);
KOV_API int32_t itmnfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix,
                       int32_t* faces, int32_t* tabpol, int32_t* status, int32_t request_len);
KOV_API int32_t soxnfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix,
                       int32_t* faces, int32_t* tabpol, int32_t* status, int32_t request_len);
// Grids: the grid expanded into a temporary polyhedral element whose blocks
// become the grid's table in the model's record area (one entry of two
// header words and a block copy per block; face count = blocks), and the
// cursor of its face f. visgrh gives the expanded element's measures only.
KOV_API int32_t grnnfr(const int32_t* element, int32_t* faces, int32_t* tabpol, int32_t* status);
KOV_API int32_t grncfr(const char* request, const int32_t* element, const int32_t* face, const int32_t* tabpol,
                       int32_t* kind, int32_t* cursor, int32_t* label, int32_t* extra, int32_t* status,
                       int32_t request_len);
KOV_API int32_t visgrh(const int32_t* element, int32_t* expanded, int32_t* words, int32_t* vertices,
                       int32_t* bars, int32_t* faces, int32_t* subvolumes, int32_t* blocks, int32_t* status);
// Diagnostics, called by name: the check and dump of a polyline table
// (level 1 checks, 2 also prints, 3 prints and checks in detail; another
// level 3999), the statistics of the face items held by the filling tables
// of a running computation (a face kind or bar attribute out of range: 23),
// and the rest of the statistics area.
KOV_API int32_t vshdtp(const int32_t* level, double* table, int32_t* status);
KOV_API int32_t vshsti(const int32_t* counts, const int32_t* print_view, int32_t* status);
KOV_API int32_t vshstc(const int32_t* projection, int32_t* status);
// Kind sort, depth sort, grid, visibility of the face table.
KOV_API int32_t vshtri(int32_t* table, int32_t* counts, int32_t* status);
KOV_API int32_t vshtr1(int32_t* table, int32_t* counts, int32_t* status);
KOV_API int32_t vshtr2(const int32_t* projection, const int32_t* table, int32_t* counts, int32_t* status);
KOV_API int32_t vshtr3(const int32_t* table, int32_t* counts, int32_t* status);
KOV_API void vshsrt(int32_t* records, const int32_t* length, const int32_t* count, const int32_t* key);
KOV_API int vshcmp(const void* a, const void* b);
KOV_API int32_t vshqti(int32_t* table, int32_t* counts, int32_t* status);
KOV_API int32_t vshsoi(const int32_t* mode, const int32_t* current, int32_t* list_a, int32_t* list_b,
                       const int32_t* projection, int32_t* status);
KOV_API int32_t vshlrc(int32_t* table, int32_t* counts, int32_t* status);
// Filling step.
KOV_API int32_t vshwfr(int32_t* faces, int32_t* matrices, int32_t* extras, int32_t* counts, int32_t* sizes,
                       int32_t* status);
KOV_API int32_t vshsom(const int32_t* n, const double* points, const double* matrix, double* out, int32_t* status);
KOV_API int32_t vshmat(const int32_t* rec, double* matrix, int32_t* status);
// Window clipping of segments (16-bit point triples) against a box of six
// reals; the kept flags, the clipped segments (store flag), any-clipped.
KOV_API int32_t sobrin(const int16_t* segments, const int32_t* n, const double* points, const double* window,
                       const int32_t* store, const int32_t* depth, int32_t* kept, double* clipped,
                       int32_t* any_clipped, int32_t* status);

// ------------------------------------------------- outside modeller
// Bound at the first call from the optional outside modeller library; when
// any of the seven routines is missing they do nothing and answer 0.
KOV_API int32_t iaobel(void* a1, void* a2, void* a3, void* a4);
KOV_API int32_t iaonfr(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7);
KOV_API int32_t iaocfr(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8, void* a9,
                       void* a10);
KOV_API int32_t iaoiap(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8);
KOV_API int32_t iaofin(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8);
KOV_API int32_t iaobfr(void* a1, void* a2, void* a3, void* a4, void* a5);
KOV_API int32_t iagafp(void* a1, void* a2, void* a3, void* a4, void* a5);

#ifdef __cplusplus
namespace kov::hl {
// The meshing of an element into its polyline table, as the providers call
// it (the arguments of yszhlr).
using MeshingCall = int32_t (*)(const int32_t* n, const int32_t* elements, const int32_t* counts,
                                const int32_t* faces, const int32_t* request, const int32_t* attr_a,
                                const int32_t* attr_b, int32_t* flags, const double* reals, double* base,
                                int32_t* tabpol, int32_t* status);
}  // namespace kov::hl
#endif
