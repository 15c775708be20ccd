// Positions in the shared work area utili2 (byte offsets) through which the
// patch integrands, the band and rectangle integrators and their callbacks
// pass their state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kov::chk::u2 {

constexpr std::size_t kArc = 0;          // arc coefficients, u and v interleaved, stride 3 reals
constexpr std::size_t kNormal = 504;     // N = Pu x Pv (the arc's end parameters in falais)
constexpr std::size_t kArcCount = 536;   // coefficients of the arc
constexpr std::size_t kThree = 540;      // components of a point
constexpr std::size_t kCode = 552;       // current integrand code
constexpr std::size_t kCounter = 556;    // loop counter
constexpr std::size_t kPoint = 560;      // P (first Pu)
constexpr std::size_t kPv = 584;         // Pv
constexpr std::size_t kDirection = 608;  // 1 or 2
constexpr std::size_t kRow = 612;
constexpr std::size_t kColumn = 616;
constexpr std::size_t kUV = 624;         // u(t), v(t)
constexpr std::size_t kDUV = 648;        // u'(t), v'(t)
constexpr std::size_t kLower = 672;      // lower limit of the inner integral
constexpr std::size_t kZ0 = 768;         // reference height
constexpr std::size_t kMode = 780;       // set: integrand from the iso-parametric curves
constexpr std::size_t kIso1 = 784;       // 21 coefficients x 3
constexpr std::size_t kIso2 = 1288;
constexpr std::size_t kRuleResults = 1792;

constexpr int32_t kMaxArcCoefficients = 21;

}  // namespace kov::chk::u2

namespace kov::chk {

// The most points ralais_points takes in one pass.
constexpr int32_t kMaxRulePoints = 16;

// ralais at `count` parameters s, point k's values at values + k stride,
// each as ralais gives them alone, and the area left as the last leaves
// it: the sums of the points in one pass where ralais reads the
// iso-parametric curves.
void ralais_points(const double* s, int32_t count, double* values, int32_t stride, const int32_t* codes,
                   const int32_t* n);

// scalas at the three points (u, v[k]), point k's values at values + k
// stride, each as scalas gives them alone, and the area left as the last
// leaves it: the points' sums side by side. False (nothing done) unless
// scalas reads the lines of the patch valais integrates.
bool scalas_column(const double* u, const double* v, double* values, int32_t stride, const int32_t* codes,
                   const int32_t* n);

}  // namespace kov::chk
