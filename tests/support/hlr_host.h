// A host of the hidden-line motor for tests and benchmarks: instances of
// polyhedra given as polyline tables (one face entry per polyhedron), each
// with its placement, and a parallel view along (1, 1, 1). It keeps what the
// engine sends back.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kov/legacy.h"
#include "kovfixtures.h"
#include "kovhiddenlines.h"

namespace kov::test {

// The polyline table of one mathematical block: word 1 (one face entry,
// position of the polyline part), the entry's header (face element, block
// length), the block, and an empty polyline part.
inline std::vector<double> polyline_table(const std::vector<double>& block, int32_t face_element = 0) {
  const int32_t l = static_cast<int32_t>(block.size());
  std::vector<double> t(static_cast<std::size_t>(l + 5), 0.0);
  kov::store<int32_t>(t.data(), 0, 1);
  kov::store<int32_t>(t.data(), 4, l + 5);
  kov::store<int32_t>(t.data() + 1, 0, face_element);
  kov::store<int32_t>(t.data() + 1, 4, l);
  std::memcpy(t.data() + 4, block.data(), block.size() * sizeof(double));
  return t;
}

using Vec = std::array<double, 3>;

struct Segment {
  int instance;
  bool hidden;
  Vec a, b;
};

// View along (1, 1, 1): x = (1, -1, 0) / sqrt 2, y = (1, 1, -2) / sqrt 6,
// z = (1, 1, 1) / sqrt 3, towards the viewer.
inline Vec diagonal_view(const Vec& p) {
  const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
  return {(p[0] - p[1]) / s2, (p[0] + p[1] - 2 * p[2]) / s6, (p[0] + p[1] + p[2]) / s3};
}

// The unit cube's polyline table: one face entry (its block), no polyline.
inline std::vector<double> unit_cube_table() {
  const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  return polyline_table(kov::fx::polyhedral_block(
      v, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}));
}

// Strictly inside the view outline of the unit cube at the origin seen
// along (1, 1, 1): a convex hexagon, the point on one side of all six sides.
inline bool inside_unit_cube_outline(const Vec& q) {
  const Vec c[6] = {diagonal_view({1, 0, 0}), diagonal_view({1, 1, 0}), diagonal_view({0, 1, 0}),
                    diagonal_view({0, 1, 1}), diagonal_view({0, 0, 1}), diagonal_view({1, 0, 1})};
  int sign = 0;
  for (int k = 0; k < 6; ++k) {
    const Vec& a = c[k];
    const Vec& b = c[(k + 1) % 6];
    const double cross = (b[0] - a[0]) * (q[1] - a[1]) - (b[1] - a[1]) * (q[0] - a[0]);
    if (std::fabs(cross) < 1e-9) return false;
    const int s = cross > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  return true;
}

// A sphere of radius 1 cut into `n` parallels and 2n meridians: its
// vertices, and its faces (quads, and triangles at the poles) by 1-based
// vertex numbers, counter-clockwise seen from outside.
struct FacetedSphere {
  std::vector<kov::fx::Vec3> vertices;
  std::vector<std::vector<int32_t>> faces;
};
inline FacetedSphere faceted_sphere(int n) {
  FacetedSphere s;
  const double pi = std::acos(-1.0);
  s.vertices.push_back({0, 0, 1});
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < 2 * n; ++j) {
      const double t = pi * i / n, p = pi * j / n;
      s.vertices.push_back({std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)});
    }
  s.vertices.push_back({0, 0, -1});
  const int m = 2 * n, south = static_cast<int>(s.vertices.size());
  auto at = [&](int i, int j) { return 2 + (i - 1) * m + (j % m); };
  for (int j = 0; j < m; ++j) s.faces.push_back({1, at(1, j), at(1, j + 1)});
  for (int i = 1; i + 1 < n; ++i)
    for (int j = 0; j < m; ++j) s.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  for (int j = 0; j < m; ++j) s.faces.push_back({at(n - 1, j), south, at(n - 1, j + 1)});
  return s;
}

class PolyhedraHost : public KovLxHLRMotor {
 public:
  struct Instance {
    int element;  // index in tables (the host's element number is index + 1)
    Vec shift;
  };
  PolyhedraHost(std::vector<std::vector<double>> tables, std::vector<Instance> instances)
      : PolyhedraHost(std::move(tables), instances, static_cast<int>(instances.size())) {}
  // A motor told of `count` instances whatever the host holds.
  PolyhedraHost(std::vector<std::vector<double>> tables, std::vector<Instance> instances, int count)
      : KovLxHLRMotor(count), tables_(std::move(tables)), instances_(std::move(instances)) {}

  std::vector<std::vector<double>> tables_;
  std::vector<Instance> instances_;
  bool keep = true;          // keep the segments (else only count them)
  int body_length = -1;      // what GetBodyPol answers (-1: the table's length)
  int headers = 0, current = -1, visible = 0, hidden = 0, instances_asked = 0;
  std::vector<Segment> out;
  std::vector<bool> drawn;   // by instance index: an output header came for it

  // Clears what the last run sent back, for the next run.
  void clear_output() {
    visible = hidden = headers = 0;
    current = -1;
    out.clear();
    drawn.clear();
  }
  // What went wrong in the last run, or an empty text: a status (that of
  // the run, or of an instance the motor left out because it could not read
  // it), or an instance of which nothing came back.
  std::string run_failure() const {
    if (LastStatus() != 0) return "the run answered status " + std::to_string(LastStatus());
    int none = 0;
    for (std::size_t k = 0; k < instances_.size(); ++k) none += k >= drawn.size() || !drawn[k];
    if (none == 0) return {};
    return std::to_string(none) + " of " + std::to_string(instances_.size()) +
           " instances drew nothing";
  }

  // The table of a host element number, or null when it names none.
  const std::vector<double>* table(int element) const {
    return element >= 1 && static_cast<std::size_t>(element) <= tables_.size()
               ? &tables_[static_cast<std::size_t>(element - 1)]
               : nullptr;
  }
  // The box of the table's first face entry; a table too short to hold
  // one (no face entry) answers 1 with an empty box.
  int GetBlocEnc(int& element, float* box) override {
    const std::vector<double>* t = table(element);
    if (!t || t->size() < 4 + 5) {
      for (int k = 0; k < 6; ++k) box[k] = 0.0f;
      return 1;
    }
    for (int k = 0; k < 6; ++k) box[k] = kov::load<float>(t->data() + 4, 16u + 4u * k);
    return 0;
  }
  int GetNbFace(int&, int& faces) override { return faces = 1, 0; }
  int GetNbArete(int&, int& edges) override { return edges = 0, 0; }
  int GetPeauFerme(int&, int& closed) override { return closed = 1, 0; }
  int GetBodyPol(int& element, int&, double*, int& length) override {
    const std::vector<double>* t = table(element);
    length = !t ? 0 : body_length >= 0 ? body_length : static_cast<int>(t->size());
    return t ? 0 : 1;
  }
  int GetTabPol(int& element, int length, double* t) override {
    const std::vector<double>* src = table(element);
    if (!src || length < 0) return 1;
    std::memcpy(t, src->data(), sizeof(double) * std::min<std::size_t>(static_cast<std::size_t>(length), src->size()));
    return 0;
  }
  int GetViewData(double* m, double* eye, int& central, double& tolerance) override {
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
    const double v[12] = {1 / s2, 1 / s6, 1 / s3, -1 / s2, 1 / s6, 1 / s3, 0, -2 / s6, 1 / s3, 0, 0, 0};
    std::memcpy(m, v, sizeof v);
    eye[0] = eye[1] = eye[2] = 0;
    central = 0;
    tolerance = 1.0e-6;
    return 0;
  }
  // An index the host has no instance for answers 1 and names no element.
  int GetInstance(int index, int& answer, int& element, double* matrix) override {
    ++instances_asked;
    if (index < 0 || static_cast<std::size_t>(index) >= instances_.size()) {
      const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      std::memcpy(matrix, identity, sizeof identity);
      answer = 1;
      element = 0;
      return 1;
    }
    const Instance& in = instances_[static_cast<std::size_t>(index)];
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, in.shift[0], in.shift[1], in.shift[2]};
    std::memcpy(matrix, m, sizeof m);
    answer = 1;
    element = in.element + 1;
    return 0;
  }
  int CreateHeaderOutput(int instance, int, int) override {
    ++headers;
    current = instance;
    if (instance >= 0) {
      if (drawn.size() <= static_cast<std::size_t>(instance)) drawn.resize(static_cast<std::size_t>(instance) + 1);
      drawn[static_cast<std::size_t>(instance)] = true;
    }
    return 0;
  }
  int CreateOutput(int hide, int count, double* p, int*) override {
    (hide ? hidden : visible) += count;
    if (keep)
      for (int k = 0; k < count; ++k)
        out.push_back({current, hide != 0, {p[6 * k], p[6 * k + 1], p[6 * k + 2]},
                       {p[6 * k + 3], p[6 * k + 4], p[6 * k + 5]}});
    return 0;
  }
  int SaveTabPol(int&, int&, double*) override { return 0; }
  int GetSavedTabPolSize(int&, int& length) override { return length = 0, 0; }
  int GetSavedTabPol(int&, int&, double*) override { return 0; }
};

// A host whose one instance is a model element of the kernel, drawn where
// it stands (the engine meshes its faces itself).
class ModelElementHost : public PolyhedraHost {
 public:
  explicit ModelElementHost(int32_t element, std::vector<std::vector<double>> tables = {})
      : PolyhedraHost(std::move(tables), {Instance{0, {0, 0, 0}}}), element_(element) {}
  int GetInstance(int, int& answer, int& element, double* matrix) override {
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(matrix, m, sizeof m);
    answer = 0;
    element = element_;
    return 0;
  }

 private:
  int32_t element_;
};

}  // namespace kov::test
