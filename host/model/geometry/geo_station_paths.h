// Section curves of a sweep as polynomial arcs, and the paths of their
// points across the stations: each path the cubic spline through the
// stations (the spline whose third derivative is continuous at the second
// and the last-but-one station), all paths on one parameter, so that the
// surface through them meets every section and follows the sweep between
// the stations with its tangent continuous.
#pragma once

#include <cstdint>
#include <vector>

namespace kov::geo {

// Coefficients (ascending powers of t in [0, 1]) of the polynomial of n
// terms through the values y at t = k / (n - 1).
std::vector<double> interpolate_evenly(const std::vector<double>& y);
// The most terms of a polynomial converted below (a patch's count).
constexpr int kMaxTerms = 21;
// The n power coefficients a[0], a[step], ... of a polynomial on [0, 1]
// turned into its n Bernstein coefficients in place, and back.
void to_bernstein(double* a, int n, int step);
void to_power(double* b, int n, int step);
// The smallest and largest Bernstein coefficient of the polynomial of n
// ascending coefficients (stride 1): bounds of its values on [0, 1].
void bernstein_range(const double* c, int n, double* lo, double* hi);

// Values of `width` reals at each of `count` stations, station by station
// (value c of station s at s * width + c).
struct StationPaths {
  int count = 0, width = 0;
  std::vector<double> values;
  double at(int s, int c) const { return values[static_cast<std::size_t>(s) * width + c]; }
};

// The parameter of each station: the root-mean-square step of the values
// (three reals a point) from one station to the next, summed; a step in
// which nothing moves counts as the mean step (1 when no step moves).
std::vector<double> station_parameters(const StationPaths& p);

// The slopes (derivatives in the parameter) of every path at every
// station, laid out as the values: the spline through the stations, the
// parabola for three stations, the chord for two.
std::vector<double> station_slopes(const StationPaths& p, const std::vector<double>& parameters);

// The four Bezier points of path c between stations s and s + 1 on the
// local parameter [0, 1] (the cubic of its values and slopes there).
void station_bezier(const StationPaths& p, const std::vector<double>& parameters, const std::vector<double>& slopes,
                    int s, int c, double out[4]);

}  // namespace kov::geo
