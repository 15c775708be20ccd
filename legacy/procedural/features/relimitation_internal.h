// Shared pieces of the relimitation of drafted faces (todrla): the
// relimitation curve records (46 signed 32-bit words each, word 1 first),
// the face mark table and the state that the face walk hands to the side
// test, the bounding curves and the draft surfaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "features_internal.h"
#include "kov/legacy.h"

namespace kov::feat::relim {

constexpr int32_t kWords = 46;

// Words of a relimitation curve record (1-based).
namespace cw {
constexpr int kCurve = 1, kNumber = 2, kFaceIndex = 3, kChain = 4, kPosition = 5, kDirection = 6, kSurface = 7,
              kFace = 8, kEdge1 = 9, kEdge2 = 10, kBig1 = 11, kBig2 = 12, kNext1 = 13, kNext2 = 14, kAcross1 = 17,
              kAcross2 = 18, kReals = 19, kEnd1 = 25, kEnd2 = 31, kChainElement = 37, kFollow = 38, kArc1 = 39,
              kArc2 = 40, kParam1 = 41, kParam2 = 43, kOrientation = 45, kSideWord = 46;
}

// The records of a work table of 4-byte elements on a base array.
struct CurveRecords {
  void* base = nullptr;
  int32_t* d = nullptr;
  unsigned char* at(int32_t r, int w) const {
    return kov::byte_at(base, 4 * static_cast<std::ptrdiff_t>(d[wt::kPosition] + kWords * (r - 1) + w - 1));
  }
  int32_t get(int32_t r, int w) const { return kov::load<int32_t>(at(r, w), 0); }
  void set(int32_t r, int w, int32_t v) const { kov::store<int32_t>(at(r, w), 0, v); }
  double real(int32_t r, int w) const { return kov::load<double>(at(r, w), 0); }
  void set_real(int32_t r, int w, double v) const { kov::store<double>(at(r, w), 0, v); }
  int32_t count() const { return d[wt::kCount] / kWords; }
};

// The state of one call of todrla, from the face walk to the end.
struct Walk {
  int32_t mode = 0, option = 2, saved_option = 0, display = 0;
  int32_t element = 0;                    // the element whose faces are drafted
  int32_t nf = 0;                         // its number of faces
  int32_t chains = 0;                     // chain numbers given so far
  OwnTable marks{wt::kIntegers};          // faces, M1, M2 (three parts of nf words)
  OwnTable orientations{wt::kIntegers};   // one integer per face
  OwnTable chain_words{wt::kIntegers};    // one word per chain
  double direction[3] = {}, opposite[3] = {};
  double angle = 0.0;  // the draft angle in radians
  int32_t face(int32_t i) const { return int_at(data, marks.d, i); }
  int32_t m1(int32_t i) const { return int_at(data, marks.d, nf + i); }
  int32_t m2(int32_t i) const { return int_at(data, marks.d, 2 * nf + i); }
  void set_m1(int32_t i, int32_t v) { set_int_at(data, marks.d, nf + i, v); }
  void set_m2(int32_t i, int32_t v) { set_int_at(data, marks.d, 2 * nf + i, v); }
  int32_t orientation(int32_t i) const { return int_at(data, orientations.d, i); }
  // Index (from 1) of a face element in the face mark table, 0 when absent.
  int32_t index_of(int32_t face_element) const {
    for (int32_t i = 1; i <= nf; ++i)
      if (face(i) == face_element) return i;
    return 0;
  }
};

// The second half of todrla: sorting, end corrections, the reached faces
// (modes below 0) or the side test, bounding curves and draft surfaces
// (modes 0 to 2). Answers the step (0 on success) with the status set.
int32_t relimit_chains(Walk& w, int32_t* count, int32_t* faces, double* block, const double* box, const int32_t* pair,
                       const int32_t* solid, const CurveRecords& rec, int32_t* stop, int32_t* status);

}  // namespace kov::feat::relim
