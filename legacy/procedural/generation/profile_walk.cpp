// The profile walk of the prism and pyramid generators and the geometry
// of profile curves that their face builders test.
#include "profile_walk.h"

#include <algorithm>
#include <cmath>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

// Answers 0 for an element without an identifier, which the methods that add or set faces and
// edges take as a failure.
int32_t identifier(int32_t element) {
  int32_t id = 0, st = 0;
  return giurec(&element, &id, &st) == 0 ? id : 0;
}

}  // namespace

// Compares the length of the cross product with sin(angle) times both lengths, so the vectors need
// not be unit and opposite ones count as parallel: (2, 0, 0) and (-3, 0, 0) give 0 and pass. A
// zero or NaN length answers false.
bool kov::gen::parallel(const V3& a, const V3& b, double angle) {
  const double la = std::sqrt(dot(a, a)), lb = std::sqrt(dot(b, b));
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  const V3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::sqrt(dot(c, c)) <= std::sin(angle) * la * lb;
}

bool kov::gen::circle_of(int32_t geometry, Circle* c) {
  int32_t kind = 0, frame = 0, record = 0, length = 0;
  // Seven values are needed because r[6] is read below.
  if (adrcan(&geometry, &kind, &frame, &record, &length) != 1 || std::abs(kind) != 1 || frame == 0 || length < 7)
    return false;
  const double* f = kov::shw::record(frame);
  const double* r = kov::shw::record(record);
  // The frame is stored by coordinate: the three values for x, then y, then z, in the order
  // origin, u, v. The origin is therefore f[0], f[3], f[6].
  for (int k = 0; k < 3; ++k) c->origin[k] = f[3 * k], c->u[k] = f[3 * k + 1], c->v[k] = f[3 * k + 2];
  c->normal = {c->u[1] * c->v[2] - c->u[2] * c->v[1], c->u[2] * c->v[0] - c->u[0] * c->v[2],
               c->u[0] * c->v[1] - c->u[1] * c->v[0]};
  // The centre is given within the frame: origin (0, 0, 5), u along x, v along y and the values 2
  // and 3 put it at (2, 3, 5).
  for (int k = 0; k < 3; ++k) c->centre[k] = c->origin[k] + r[1] * c->u[k] + r[2] * c->v[k];
  c->radius = r[3];
  c->theta = r[4];
  c->t1 = r[5];
  c->t2 = r[6];
  return true;
}

int32_t kov::gen::curve_geometry(int32_t curve, int32_t* geometry, int32_t* type) {
  int32_t t = 0, subtype = 0;
  lectyp(&curve, &t, &subtype);
  if (t == 232) t = subtype;
  *geometry = curve;
  *type = t;
  // A curve of another type is its own geometry. If the chain of a wire cannot be read, the
  // outputs still hold the wire and type 3, so the answer has to be tested.
  if (t != 3) return 0;
  const int32_t code = 122;
  int32_t previous = 0, next = 0;
  if (lecchn(&code, &curve, &previous, &next) != 0 || next == 0) return 1;
  *geometry = next;
  lectyp(&next, &t, &subtype);
  *type = t == 232 ? subtype : t;
  return 0;
}

int32_t kov::gen::reuse_surface(int32_t kind, int32_t reference, int32_t index, int32_t count,
                                const int32_t* descriptor, int32_t* surface, int32_t* status, const int32_t* steps,
                                int32_t unknown) {
  *surface = 0;
  int32_t value = 0;
  solfjl(&kind, &reference, &index, &count, descriptor, &value, status);
  if (*status != 0) return steps[0];
  // No surface named is a success: *surface stays 0 and the builder makes its own.
  if (value == 0) return 0;
  int32_t element = 0, st = 0;
  if (giucnz(&value, &element, &st) != 0) return *status = unknown, steps[1];
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type != 5 && type != 4) return *status = 2, steps[2];
  *surface = value;
  return 0;
}

void kov::gen::undo_lateral(int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count) {
  erase_faces(faces, *face_count);
  erase_curves(curves, *curve_count);
  *curve_count = *face_count = 0;
}

const int32_t* kov::gen::ProfileWalk::table(const int32_t* desc, int32_t k) const {
  // desc[1] is the table's offset in 32-bit words from data and k counts from 1, so with desc[1] =
  // 100 entry 1 is word 100. k is not checked here.
  return static_cast<const int32_t*>(static_cast<const void*>(data)) + desc[1] + k - 1;
}
int32_t* kov::gen::ProfileWalk::table(int32_t* desc, int32_t k) {
  return static_cast<int32_t*>(static_cast<void*>(data)) + desc[1] + k - 1;
}

int32_t kov::gen::ProfileWalk::decode(const int32_t* node, const int32_t* selector, const int32_t* argument,
                                      int32_t* status) {
  // Afterwards word 3 of a_ and b_ holds the number of contours and of curves; release needs word
  // 0 to give the tables back.
  dcdfcs(node, selector, argument, data, a_, b_, c_, d_, status);
  return *status != 0 ? 1 : 0;
}

int32_t kov::gen::ProfileWalk::curves_of(int32_t contour) const { return *table(a_, contour); }

int32_t kov::gen::ProfileWalk::closes(int32_t* closed) const {
  *closed = 0;
  const int32_t n = total();
  if (n < 1) return 0;
  int32_t first = 0, last = 0, type = 0, st = 0;
  double a[6], b[6];
  if (curve(1, &first, &type) != 0 || curve(n, &last, &type) != 0 || tmnext(&first, a, &st) != 0 ||
      tmnext(&last, b, &st) != 0)
    return 1;
  // tmnext gives both end points in one array. A sense of -1 means the curve is run backwards, so
  // its start is the second point and its end the first.
  const double* start = sense(1) == -1 ? a + 3 : a;
  const double* end = sense(n) == -1 ? b : b + 3;
  const double gap = std::hypot(start[0] - end[0], start[1] - end[1], start[2] - end[2]);
  *closed = contours() == 1 && gap <= tolerance(2) ? 1 : 0;
  return 0;
}

void kov::gen::ProfileWalk::reserve_faces(int32_t n) {
  // The four lists run in step, one index describing one face. assign replaces earlier content, so
  // this call must come before add_faces.
  faces_.assign(static_cast<std::size_t>(n), 0);
  groups_.assign(static_cast<std::size_t>(n), 0);
  kinds_.assign(static_cast<std::size_t>(n), 0);
  index_.assign(static_cast<std::size_t>(n), 0);
}

// The end edge lists are kept, since an end face is bounded by the loops of all contours.
void kov::gen::ProfileWalk::start_contour() { sides_.clear(); }

int32_t kov::gen::ProfileWalk::curve(int32_t k, int32_t* element, int32_t* type) const {
  *element = *type = 0;
  if (k < 1 || k > b_[3]) return 1;
  const int32_t id = *table(b_, k);
  int32_t st = 0, subtype = 0;
  // An identifier of 0 is a slot that erase_curve has cleared.
  if (id == 0 || giucnz(&id, element, &st) != 0) return 1;
  lectyp(element, type, &subtype);
  if (*type == 232) *type = subtype;
  return 0;
}

int32_t kov::gen::ProfileWalk::prepare(int32_t kind, int32_t reference, int32_t k, int32_t n, int32_t count,
                                       const int32_t* descriptor, const int32_t* steps, Lateral* l,
                                       int32_t* status) const {
  if (const int32_t step = reuse_surface(kind, reference, k, count, descriptor, &l->surface, status, steps, 14))
    return step;
  if (curve(k, &l->curve, &l->type) != 0) return *status = 27, steps[3];
  const int32_t one = 1;
  int32_t pieces = 0;
  if (prxmjo(&l->curve, &one, &pieces, status) != 0) return steps[4];
  // A curve alone in its contour closes on itself and is cut into two sectors.
  l->sectors = n == 1 ? 2 : 1;
  // Room is made for the larger of the two counts: pieces = 1 and sectors = 2 give 3 * 2 + 2 = 8
  // curve slots and 4 face slots.
  l->out = CurveFaces(std::max(pieces, l->sectors));
  return 0;
}

int32_t kov::gen::ProfileWalk::erase_curve(int32_t k) {
  int32_t element = 0, type = 0;
  if (curve(k, &element, &type) != 0) return 1;
  erase_curves(&element, 1);
  // The slot is cleared once the element is really gone; if it is still found, the slot keeps its
  // identifier.
  if (kov::cdb::find(element) != nullptr) return 1;
  *table(b_, k) = 0;
  return 0;
}

void kov::gen::ProfileWalk::track(const CurveFaces& out) {
  // Just the first face_count entries are results, the rest of the array is spare room.
  made_.insert(made_.end(), out.faces.begin(), out.faces.begin() + out.face_count);
}

int32_t kov::gen::ProfileWalk::add_sides(const CurveFaces& out) {
  if (out.count < 2) return 0;
  int32_t first = out.curves[static_cast<std::size_t>(out.count - 1)];
  int32_t second = out.curves[static_cast<std::size_t>(out.count - 2)];
  if (out.reversed == 1) std::swap(first, second);
  // Both are tested before either is stored, so the list grows in pairs.
  if (identifier(first) == 0 || identifier(second) == 0) return 1;
  sides_.push_back(first);
  sides_.push_back(second);
  return 0;
}

int32_t kov::gen::ProfileWalk::add_ends(const CurveFaces& out, int32_t from, int32_t n, int32_t end) {
  for (int32_t i = from; i < from + n; ++i) {
    const int32_t c = out.curves[static_cast<std::size_t>(i)];
    if (identifier(c) == 0) return 1;
    ends_[end].push_back(c);
  }
  return 0;
}

int32_t kov::gen::ProfileWalk::add_faces(const CurveFaces& out, int32_t group, int32_t kind, int32_t index) {
  for (int32_t i = 0; i < out.face_count; ++i) {
    const int32_t f = out.faces[static_cast<std::size_t>(i)];
    if (identifier(f) == 0) return 1;
    faces_.push_back(f);
    groups_.push_back(group);
    kinds_.push_back(kind);
    index_.push_back(index);
  }
  return 0;
}

void kov::gen::ProfileWalk::end_contour(int32_t ends) {
  for (int32_t e = 0; e < ends; ++e) {
    // The lists run on over the contours, so a contour's count is the growth since the last close:
    // sizes of 4 and then 6 give the counts 4 and 2.
    const int32_t now = static_cast<int32_t>(ends_[e].size());
    sizes_[e].push_back(now - contour_start_[e]);
    contour_start_[e] = now;
  }
}

int32_t kov::gen::ProfileWalk::chain_sides(int32_t* status) {
  *status = 0;
  const int32_t n = static_cast<int32_t>(sides_.size());
  if (n <= 2) return 0;
  const int32_t even = n - n % 2, mode = 1;
  return prxchn(&mode, sides_.data(), &even, status) != 0 ? 1 : 0;
}

int32_t kov::gen::ProfileWalk::set_face(int32_t slot, int32_t face, int32_t group, int32_t kind, int32_t index) {
  const std::size_t s = static_cast<std::size_t>(slot);
  // Stored before the test so that fail still finds the face when it has no identifier.
  faces_[s] = face;
  if (identifier(face) == 0) return 1;
  groups_[s] = group;
  kinds_[s] = kind;
  index_[s] = index;
  return 0;
}

int32_t kov::gen::ProfileWalk::finish(int32_t kind, int32_t count, int32_t flag, int32_t* result, int32_t* status) {
  std::vector<int32_t> ids;
  for (int32_t f : faces_) ids.push_back(identifier(f));
  const int32_t nf = static_cast<int32_t>(ids.size());
  // prxfin gets the highest group number, not a count of faces: a prism over four curves has
  // groups 1 to 6.
  const int32_t ng = groups_.empty() ? 0 : *std::max_element(groups_.begin(), groups_.end());
  const int32_t nw = 1;
  prxfin(&kind, &count, &flag, &nf, &ng, ids.data(), groups_.data(), kinds_.data(), index_.data(), &nw, &nf, result,
         status);
  return *status != 0 ? 1 : 0;
}

int32_t kov::gen::ProfileWalk::fail(int32_t* status, int32_t* result, int32_t code, int32_t step) {
  // The curve copies have to go before release, which gives back the table that names them and
  // sets the count to 0. Before a decoding the count is 0 and the loop does nothing.
  for (int32_t k = 1; k <= b_[3]; ++k)
    if (*table(b_, k) != 0) erase_curve(k);
  std::vector<int32_t> all = faces_;
  // made_ adds the faces that were tracked but had not reached faces_ when the step failed.
  all.insert(all.end(), made_.begin(), made_.end());
  refuse_generator(status, result, code, step, all.data(), static_cast<int32_t>(all.size()), name_);
  release();
  return 0;
}

int32_t kov::gen::ProfileWalk::fail_finished(int32_t* status, int32_t* result, int32_t code, int32_t step) {
  int32_t volume = 0, st = 0;
  // The volume is deleted before fail turns to its faces.
  if (*result != 0 && giucnz(result, &volume, &st) == 0) mbueff(&volume, &st);
  return fail(status, result, code, step);
}

void kov::gen::ProfileWalk::release() {
  // A non-zero first word marks a table still held. It is cleared after the release, so the
  // destructor can call this again without effect.
  for (int32_t* desc : {a_, b_, c_, d_})
    if (desc[0] != 0) {
      detes(&desc[0]);
      std::fill_n(desc, 4, 0);
    }
}
