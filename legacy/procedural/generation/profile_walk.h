// The walk over the profile of a prism or pyramid node shared by the two
// generators: the decoded contours, the lateral faces of each curve with
// their groups and face references, the side edges of each contour and
// the edge lists of the end faces; and the small geometry of profile
// curves that the face builders test.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kov::gen {

using V3 = std::array<double, 3>;
inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Whether two directions are parallel (either way) within the angle.
bool parallel(const V3& a, const V3& b, double angle);

// A circle as its conic geometry gives it: the plane frame (origin, first
// and second direction, their normal), centre in space, radius, angular
// offset and angle range.
struct Circle {
  V3 origin, u, v, normal, centre;
  double radius = 0, theta = 0, t1 = 0, t2 = 0;
};
// False when the conic geometry (type 248) is no circle.
bool circle_of(int32_t geometry, Circle* c);
// The geometry of a profile curve: a type-3 wire is replaced by the
// element chained to it with code 122; type := the geometry's type. 1
// when the chain cannot be read.
int32_t curve_geometry(int32_t curve, int32_t* geometry, int32_t* type);

// A surface named in the descriptor for the face reference (kind,
// reference kind, index, count), to reuse: surface := its identifier, 0
// when none. Answers 0, or the failing step with the status: steps[0] the
// query, steps[1] an unknown surface (status `unknown`), steps[2] one of
// another type than 5 or 4 (status 2).
int32_t reuse_surface(int32_t kind, int32_t reference, int32_t index, int32_t count, const int32_t* descriptor,
                      int32_t* surface, int32_t* status, const int32_t* steps, int32_t unknown);

// The curves and faces (element numbers) one face builder returns for
// one profile curve of n faces.
struct CurveFaces {
  std::vector<int32_t> curves, faces;
  int32_t count = 0, face_count = 0, reversed = 0;
  explicit CurveFaces(int32_t n)
      : curves(static_cast<std::size_t>(3 * n + 2), 0), faces(static_cast<std::size_t>(n + 2), 0) {}
};
// A refused lateral builder leaves nothing: the faces and curves it
// returned are erased and the counts cleared.
void undo_lateral(int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count);

// Profile curve k made ready for its face builder.
struct Lateral {
  int32_t surface = 0;  // identifier of a surface to reuse, 0 when none
  int32_t curve = 0, type = 0, sectors = 1;
  CurveFaces out{1};
};

class ProfileWalk {
 public:
  explicit ProfileWalk(const char* name8) : name_(name8) {}
  ~ProfileWalk() { release(); }
  ProfileWalk(const ProfileWalk&) = delete;
  ProfileWalk& operator=(const ProfileWalk&) = delete;

  // The node's contours decoded (dcdfcs); the status of the decoding.
  int32_t decode(const int32_t* node, const int32_t* selector, const int32_t* argument, int32_t* status);
  int32_t contours() const { return a_[3]; }
  int32_t curves_of(int32_t contour) const;
  // The decoded curves: their count, curve k's identifier and sense (from
  // 1), and the sense set anew.
  int32_t total() const { return b_[3]; }
  int32_t id(int32_t k) const { return *table(b_, k); }
  int32_t sense(int32_t k) const { return *table(c_, k); }
  void set_sense(int32_t k, int32_t s) { *table(c_, k) = s; }
  // Whether the decoded curves are one contour whose chain comes back to
  // its start (within the length tolerance); 1 in *closed, else 0. 1 when
  // the ends of a curve cannot be read.
  int32_t closes(int32_t* closed) const;
  // The first `n` face slots, filled at the end (the end faces).
  void reserve_faces(int32_t n);
  void start_contour();
  // Curve k (from 1) of the profile: its copy's element number and type
  // (232 unwrapped). 1 when it cannot be found.
  int32_t curve(int32_t k, int32_t* element, int32_t* type) const;
  // Curve k of a contour of n curves for a builder of the solid kind and
  // face reference kind (count as the surface query takes it): the surface
  // to reuse, the curve, a sector count of 2 alone in its contour (else
  // 1) and room for the faces the face map gives. Answers 0, or the
  // failing step with the status; steps: the surface query, an unknown
  // surface, a surface of another type, the curve, the face map.
  int32_t prepare(int32_t kind, int32_t reference, int32_t k, int32_t n, int32_t count, const int32_t* descriptor,
                  const int32_t* steps, Lateral* l, int32_t* status) const;
  // The copy of curve k erased and its slot cleared.
  int32_t erase_curve(int32_t k);
  // What a builder returned, kept to be erased on failure.
  void track(const CurveFaces& out);
  // The last two curves to the contour's side edges (last, second-last;
  // the other way when reversed); 1 when one has no identifier.
  int32_t add_sides(const CurveFaces& out);
  // n curves from `from` to the edge list of end face `end`.
  int32_t add_ends(const CurveFaces& out, int32_t from, int32_t n, int32_t end);
  // The returned faces with their group and face reference.
  int32_t add_faces(const CurveFaces& out, int32_t group, int32_t kind, int32_t index);
  // Closes the contour: its edge counts on each of the `ends` end lists.
  void end_contour(int32_t ends);
  // The contour's side edges joined by the topology library when more
  // than two (the largest even number of them).
  int32_t chain_sides(int32_t* status);
  // The edge list of end face e with the edge count of each contour.
  const std::vector<int32_t>& end_edges(int32_t e) const { return ends_[e]; }
  const std::vector<int32_t>& end_sizes(int32_t e) const { return sizes_[e]; }
  // The end face in reserved slot `slot` (from 0); 1 when it has no
  // identifier.
  int32_t set_face(int32_t slot, int32_t face, int32_t group, int32_t kind, int32_t index);
  // The volume of the faces (prxfin); the status of the finishing.
  int32_t finish(int32_t kind, int32_t count, int32_t flag, int32_t* result, int32_t* status);
  // A refused generator leaves nothing: the remaining curve copies and
  // every face made are erased, the step reported; 0.
  int32_t fail(int32_t* status, int32_t* result, int32_t code, int32_t step);
  // As fail, after the volume was made: it goes too.
  int32_t fail_finished(int32_t* status, int32_t* result, int32_t code, int32_t step);
  // The contour tables given back.
  void release();

 private:
  const int32_t* table(const int32_t* desc, int32_t k) const;
  int32_t* table(int32_t* desc, int32_t k);

  const char* name_;
  int32_t a_[4] = {}, b_[4] = {}, c_[4] = {}, d_[4] = {};
  std::vector<int32_t> faces_, groups_, kinds_, index_;
  std::vector<int32_t> made_;   // faces and curves builders returned
  std::vector<int32_t> sides_;  // the current contour's side edges
  std::vector<int32_t> ends_[2], sizes_[2];
  int32_t contour_start_[2] = {0, 0};
};

}  // namespace kov::gen
