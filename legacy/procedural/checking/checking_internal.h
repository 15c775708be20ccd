// Walks over the faces of a mathematical block, shared by the shell and
// mass-property routines.
#pragma once

#include <cstdint>
#include <vector>

#include "kov/polyblock.h"
#include "kovchecking.h"

namespace kov::chk {

// Units of every face record, in block order, and for each its sub-volume's
// unit.
struct FaceList {
  std::vector<int32_t> face, subvolume;
};

inline FaceList faces_of(const kov::pb::Block& b) {
  FaceList out;
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns(); ++s) {
    int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
    for (int32_t m = 0; m < b.sv_faces(p); ++m) {
      out.face.push_back(f);
      out.subvolume.push_back(p);
      f += b.fa_length(f);
    }
    p += b.sv_length(p);
  }
  return out;
}

// The bar numbers of each domain of the face at unit f, as stored.
inline std::vector<std::vector<int32_t>> domains_of(const kov::pb::Block& b, int32_t f) {
  std::vector<std::vector<int32_t>> out;
  int32_t w = kov::pb::kFaFirstDomainWord;
  for (int32_t d = 0; d < b.fa_domains(f); ++d) {
    const int32_t c = b.word(f, w);
    std::vector<int32_t> bars;
    for (int32_t k = 1; k <= c; ++k) bars.push_back(b.word(f, w + k));
    out.push_back(bars);
    w += c + 1;
  }
  return out;
}

// An edge read for the integration: its parameter curve and arc range, its
// support (record 2 and its length, kind 4 a plane), the arcs and end
// parameters that it covers and its two end points.
struct EdgeData {
  int32_t edge = 0, support = 0, kind = 0, surface_length = 0;
  const double* curve = nullptr;
  const double* range = nullptr;
  const double* surface = nullptr;
  int32_t first = 0, last = 0;
  double t0 = 0.0, t1 = 0.0, p0[3] = {0, 0, 0}, p1[3] = {0, 0, 0};
};

// Word of `data` at an address given by the model database.
const double* data_at(int32_t address);
bool read_edge(int32_t edge, EdgeData* e);
// read_edge of the model as it stands, whether an EdgeReads is held or not.
bool read_edge_now(int32_t edge, EdgeData* e);
// While one is held, read_edge reads each edge of the model once and gives
// what it read then again: for one computation over a model that does not
// change the edges' records meanwhile (the volume integration reads every
// edge of every face three times).
class EdgeReads {
 public:
  EdgeReads();
  ~EdgeReads();
  EdgeReads(const EdgeReads&) = delete;
  EdgeReads& operator=(const EdgeReads&) = delete;

 private:
  std::vector<EdgeData> read_;
  std::vector<EdgeData>* outer_;
};

// Sums of the integrand codes over the arc pieces of one edge on a
// support: bands to the iso-line of the base row (direction 2) or column
// (direction 1) at `lower` (0.0 in the others) and the whole patches
// between.
void integrate_edge(const double* surface, const double* curve, const EdgeData& e, int32_t direction, int32_t base,
                    double lower, const int32_t* codes, int32_t n, double* sums);
// 1 when the derivative in v of patch (i, j) at (u, v) is shorter than the
// derivative in u, else 2.
int32_t shorter_derivative(const double* surface, int32_t i, int32_t j, double u, double v);
// Direction of the integration of a loop on a patchwork of that type, from
// the patch ranges and parameter bounds of its edges (lisar).
int32_t loop_direction(const double* surface, int32_t type, const int32_t* ranges, const double* bounds);
// The orientation sign of each edge of a loop from the way their end points
// meet; false with status 37 when consecutive edges do not meet, 142 when
// an edge cannot be read.
bool loop_signs(const int32_t* edges, int32_t count, std::vector<EdgeData>* data, std::vector<int32_t>* signs,
                int32_t* status);
// The n integrand values of one closed loop of edges about the reference
// point; false with the status (37 edges that do not meet, 142 an edge
// unreadable, that of lisar).
bool integrate_loop(const int32_t* edges, int32_t count, const double* ref, const int32_t* codes, int32_t n,
                    double* row, int32_t* status);

}  // namespace kov::chk
