// Sample road of the hidden lines: a host motor gives the unit cube as a
// polyline table and a parallel view along (1, 1, 1); the engine sends back
// the visible and hidden edges, which the road prints.
void hiddenlines_road();

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kovfixtures.h"
#include "kovhiddenlines.h"
#include "sample.h"

namespace {

// The engine drives this class: StartComputation calls the overrides below for the view, the
// instance and the polyhedron, then hands edges to CreateOutput. The table is built once in the
// constructor and merely copied out later. The three counters add up over a run and are never
// reset, so a second run needs a new motor.
class CubeMotor : public KovLxHLRMotor {
 public:
  CubeMotor() : KovLxHLRMotor(1) {
    const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Each face lists one-based vertex numbers, counterclockwise seen from outside. The first, 1 4
    // 3 2, runs (0,0,0), (0,1,0), (1,1,0), (1,0,0), so its normal points down, out of the cube.
    const std::vector<double> block = kov::fx::polyhedral_block(
        v, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}});
    const int32_t l = static_cast<int32_t>(block.size());
    // One face entry (its header, then the block) and an empty polyline part.
    table_.assign(static_cast<std::size_t>(l + 5), 0.0);
    // Each pair of 4-byte integers fills one 8-byte word. The block starts at word 4 and takes l
    // words, so of the l + 5 words the third, fourth and last stay zero.
    const int32_t word1[2] = {1, l + 5}, head[2] = {0, l};
    std::memcpy(&table_[0], word1, 8);
    std::memcpy(&table_[1], head, 8);
    std::memcpy(&table_[4], block.data(), block.size() * sizeof(double));
  }
  int visible = 0, hidden = 0, headers = 0;

  int GetBlocEnc(int&, float* box) override {
    const float b[6] = {0, 1, 0, 1, 0, 1};
    std::memcpy(box, b, sizeof b);
    return 0;
  }
  int GetNbFace(int&, int& faces) override { return faces = 1, 0; }
  int GetNbArete(int&, int& edges) override { return edges = 12, 0; }
  int GetPeauFerme(int&, int& closed) override { return closed = 1, 0; }
  int GetBodyPol(int&, int&, double*, int& length) override {
    length = static_cast<int>(table_.size());
    return 0;
  }
  // Copies as many doubles as it is asked for, so length must not exceed the size GetBodyPol
  // answers.
  int GetTabPol(int&, int length, double* t) override {
    std::memcpy(t, table_.data(), sizeof(double) * static_cast<std::size_t>(length));
    return 0;
  }
  int GetViewData(double* m, double* eye, int& central, double& tolerance) override {
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
    // The matrix is stored by columns: a point maps to ((x - y)/√2, (x + y - 2z)/√6, (x + y +
    // z)/√3). The corners (0,0,0) and (1,1,1) therefore both land on (0, 0) and differ in depth
    // alone.
    const double v[12] = {1 / s2, 1 / s6, 1 / s3, -1 / s2, 1 / s6, 1 / s3, 0, -2 / s6, 1 / s3, 0, 0, 0};
    std::memcpy(m, v, sizeof v);
    eye[0] = eye[1] = eye[2] = 0;
    central = 0;
    tolerance = 1.0e-6;
    return 0;
  }
  int GetInstance(int, int& answer, int& element, double* matrix) override {
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(matrix, m, sizeof m);
    // Answer 1 offers the host's own polyhedron, which the table callbacks above describe; 0 would
    // name an element of the model database.
    answer = 1;
    element = 1;
    return 0;
  }
  int CreateHeaderOutput(int instance, int, int) override {
    ++headers;
    std::printf("  edges of instance %d\n", instance);
    return 0;
  }
  // One call may carry several segments of six doubles each, so the counters grow by count and not
  // by one per call.
  int CreateOutput(int hide, int count, double* p, int*) override {
    for (int k = 0; k < count; ++k, p += 6)
      std::printf("    %-7s (%7.4f %7.4f) - (%7.4f %7.4f)\n", hide ? "hidden" : "visible", p[0], p[1], p[3], p[4]);
    (hide ? hidden : visible) += count;
    return 0;
  }
  int SaveTabPol(int&, int&, double*) override { return 0; }
  int GetSavedTabPolSize(int&, int& length) override { return length = 0, 0; }
  int GetSavedTabPol(int&, int&, double*) override { return 0; }

 private:
  std::vector<double> table_;
};

}  // namespace

void hiddenlines_road() {
  std::printf("hidden lines of a unit cube seen along (1, 1, 1):\n");
  CubeMotor motor;
  motor.StartComputation();
  kov_sample::check(motor.LastStatus() == 0, "StartComputation");
  // The three edges that meet at the far corner are hidden, which leaves 12 - 3 = 9 visible.
  kov_sample::check(motor.headers == 1 && motor.visible == 9 && motor.hidden == 3,
                    "one header, 9 visible and 3 hidden segments");
}
