// Transformation matrices of 3-D space (linear part by columns, then the
// translation): application, composition, inversion, builders, and their
// application to frames and grids; the checked interface forms.
#include <cmath>
#include <cstring>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {
double s_inv[12];     // inmat3 result before it is copied out
double s_f3[12];      // fmat3 result
double s_f4[12];      // fmat4 result
double s_f1[12];      // fmat1 work matrix
double s_build[12];   // builder body
double s_k2[12];      // gumin3 kind 2 result before it is copied out

// Closes an interface call, passing the 4-byte value 0 (success) or 1.
void close_call(int32_t v) {
  static int32_t word;
  word = v;
  giuclo(reinterpret_cast<const char*>(&word), 4);
}

double det3(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) + m[3] * (m[7] * m[2] - m[8] * m[1]) +
         m[6] * (m[5] * m[1] - m[4] * m[2]);
}
}  // namespace

namespace {
// The body of the point maps: the linear part (by columns, or transposed
// for the inverse of a rotation), with the translation added after or
// taken off before. Outputs may alias inputs.
enum class Shift { none, add_after, sub_before };
int32_t map_point(const double* x, const double* y, const double* z, const double* m, bool transposed, Shift t,
                  double* xo, double* yo, double* zo) {
  double X = *x, Y = *y, Z = *z;
  if (t == Shift::sub_before) X -= m[9], Y -= m[10], Z -= m[11];
  const int r = transposed ? 3 : 1, c = transposed ? 1 : 3;  // strides of row and column
  double a = m[0] * X + m[c] * Y + m[2 * c] * Z;
  double b = m[r] * X + m[r + c] * Y + m[r + 2 * c] * Z;
  double d = m[2 * r] * X + m[2 * r + c] * Y + m[2 * r + 2 * c] * Z;
  if (t == Shift::add_after) a += m[9], b += m[10], d += m[11];
  *xo = a;
  *yo = b;
  *zo = d;
  return 0;
}
}  // namespace

int32_t fmat6(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
              double* zo) {
  return map_point(x, y, z, m, false, Shift::add_after, xo, yo, zo);
}

int32_t fmat61(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
               double* zo) {
  return map_point(x, y, z, m, false, Shift::none, xo, yo, zo);
}

int32_t fmat8(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
              double* zo) {
  return map_point(x, y, z, m, true, Shift::sub_before, xo, yo, zo);
}

int32_t fmat81(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
               double* zo) {
  return map_point(x, y, z, m, true, Shift::none, xo, yo, zo);
}

int32_t fmat4(const double* a, const double* b, double* c) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      s_f4[3 * j + i] = b[i] * a[3 * j] + b[3 + i] * a[3 * j + 1] + b[6 + i] * a[3 * j + 2];
  for (int i = 0; i < 3; ++i) s_f4[9 + i] = b[i] * a[9] + b[3 + i] * a[10] + b[6 + i] * a[11] + b[9 + i];
  std::memcpy(c, s_f4, sizeof s_f4);
  return 0;
}

int32_t fmat3(const double* m, double* r) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) s_f3[3 * j + i] = m[3 * i + j];
  for (int i = 0; i < 3; ++i)
    s_f3[9 + i] = -(s_f3[i] * m[9] + s_f3[3 + i] * m[10] + s_f3[6 + i] * m[11]);
  std::memcpy(r, s_f3, sizeof s_f3);
  return 0;
}

int32_t inmat3(const double* m, double* r, int32_t* ierr) {
  *ierr = 1;
  auto A = [&](int i, int j) { return m[3 * (j - 1) + (i - 1)]; };
  double c11 = A(2, 2) * A(3, 3) - A(3, 2) * A(2, 3);
  double c12 = A(2, 3) * A(3, 1) - A(3, 3) * A(2, 1);
  double c13 = A(3, 2) * A(2, 1) - A(2, 2) * A(3, 1);
  double det = A(1, 1) * c11 + A(1, 2) * c12 + A(1, 3) * c13;
  if (!(std::fabs(det) >= 1e-9)) return 0;  // also refuses a NaN determinant
  *ierr = 0;
  double f = 1 / det;
  // Inverse (i, j) = cofactor (j, i) / det.
  double* R = s_inv;
  R[0] = c11 * f;
  R[1] = c12 * f;
  R[2] = c13 * f;
  R[3] = (A(1, 3) * A(3, 2) - A(1, 2) * A(3, 3)) * f;
  R[4] = (A(1, 1) * A(3, 3) - A(1, 3) * A(3, 1)) * f;
  R[5] = (A(1, 2) * A(3, 1) - A(1, 1) * A(3, 2)) * f;
  R[6] = (A(1, 2) * A(2, 3) - A(1, 3) * A(2, 2)) * f;
  R[7] = (A(1, 3) * A(2, 1) - A(1, 1) * A(2, 3)) * f;
  R[8] = (A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1)) * f;
  double tx = -m[9], ty = -m[10], tz = -m[11];
  fmat61(&tx, &ty, &tz, R, &R[9], &R[10], &R[11]);
  std::memcpy(r, s_inv, sizeof s_inv);
  return 0;
}

int32_t fmat1(const double* a, double* b, int32_t* ierr) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) s_f1[3 * j + i] = a[3 * i + j];
  s_f1[9] = s_f1[10] = s_f1[11] = 0;
  double out[12];
  inmat3(s_f1, out, ierr);
  if (*ierr == 0) std::memcpy(b, out, 9 * sizeof(double));
  return 0;
}

int32_t fmat23(const int32_t* na, const int32_t* nb, const int32_t* nc, const double* a, const double* b,
               double* c) {
  const int32_t NA = *na, NB = *nb, NC = *nc;
  if (NA < 1 || NC < 1) return 0;
  for (int32_t k = 0; k < NC; ++k)
    for (int32_t i = 0; i < NA; ++i) {
      double s = 0;
      for (int32_t j = 0; j < NB; ++j) s += a[(int64_t)j * NA + i] * b[(int64_t)k * NB + j];
      c[(int64_t)k * NA + i] = s;
    }
  return 0;
}

int32_t gumat6(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
               double* zo) {
  giuope();
  kov::gm::open("GUMAT6  ");
  fmat6(x, y, z, m, xo, yo, zo);
  close_call(0);
  return 0;
}

int32_t gumin3(const double* m, const int32_t* kind, double* r, int32_t* status) {
  giuope();
  kov::gm::open("GUMIN3  ");
  *status = 0;
  const int32_t k = *kind;
  bool singular = false;
  if (k < 0 || k > 2) {
    kov::gm::int_params(1, &k);
    *status = 103;
  } else if (k == 0) {
    int32_t e = 0;
    inmat3(m, r, &e);
    kov::gm::set(kov::gm::kErrorWord, e);
    singular = e != 0;
  } else if (k == 1) {
    fmat3(m, r);
  } else {
    // The linear part is inverted by three linear systems into our own
    // storage. R receives the whole inverse, its translation -A^-1 t as with
    // kinds 0 and 1 (translation words left as they came would make R no
    // inverse), and only on success, so a refused matrix leaves it as it came.
    int32_t e = 0, three = 3;
    double lin[9];
    std::memcpy(lin, m, sizeof lin);
    if (invys(lin, s_k2, &three, &e) != 0) {
      kov::gm::set(kov::gm::kErrorWord, e);
      singular = true;
    } else {
      double tx = -m[9], ty = -m[10], tz = -m[11];
      fmat61(&tx, &ty, &tz, s_k2, &s_k2[9], &s_k2[10], &s_k2[11]);
      std::memcpy(r, s_k2, 12 * sizeof(double));
    }
  }
  if (singular) {
    *status = 104;
    for (int i = 0; i < 12; ++i) kov::gm::set_real(i + 1, m[i]);
    kov::gm::set(kov::gm::kRealCount, 12);
  }
  if (*status == 0) {
    close_call(0);
    return 0;
  }
  int32_t answer = giufin(status);
  close_call(1);
  return answer & 1;
}

// Builder body: A from the kind, then t = P - A P.
namespace {
enum class Build { translation, homothety, rotation, axis_affinity, plane_affinity };

void build(Build kind, const double* p_in, const double* u_in, double ratio, double angle, double* m) {
  double* A = s_build;
  double P[3] = {p_in[0], p_in[1], p_in[2]};
  if (kind == Build::homothety) {
    for (int i = 0; i < 9; ++i) A[i] = 0;
    A[0] = A[4] = A[8] = ratio;
  } else {
    double u[3] = {u_in[0], u_in[1], u_in[2]};
    double l = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // A zero direction defines no axis or plane: the map is the identity.
    if (l == 0) {
      ratio = 1;
      angle = 0;
    } else {
      for (double& x : u) x /= l;
    }
    double c = std::cos(angle), s = std::sin(angle);
    double K[9] = {0, u[2], -u[1], -u[2], 0, u[0], u[1], -u[0], 0};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        double U = u[i] * u[j], T = (i == j ? 1.0 : 0.0) - U;
        double v;
        if (kind == Build::rotation) {
          v = c * T + s * K[3 * j + i] + U;
        } else if (kind == Build::axis_affinity) {
          v = ratio * T + U;
        } else {
          v = ratio * U + T;
        }
        A[3 * j + i] = v;
      }
  }
  for (int i = 0; i < 3; ++i) A[9 + i] = P[i] - (A[i] * P[0] + A[3 + i] * P[1] + A[6 + i] * P[2]);
  std::memcpy(m, s_build, sizeof s_build);
}
}  // namespace

int32_t matran(const double* v, double* m) {
  for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0 : 0.0;
  m[9] = v[0];
  m[10] = v[1];
  m[11] = v[2];
  return 0;
}

int32_t mathom(const double* c, const double* s, double* m) {
  build(Build::homothety, c, c, *s, 0, m);
  return 0;
}

int32_t matrot(const double* ax, const double* angle, double* m) {
  build(Build::rotation, ax + 3, ax, 0, *angle, m);
  return 0;
}

int32_t matafd(const double* ax, const double* k, double* m) {
  build(Build::axis_affinity, ax + 3, ax, *k, 0, m);
  return 0;
}

int32_t matafp(const double* pl, const double* k, double* m) {
  // Frame by columns: origin (0,3,6), u (1,4,7), v (2,5,8).
  double u[3] = {pl[1], pl[4], pl[7]}, v[3] = {pl[2], pl[5], pl[8]};
  double o[3] = {pl[0], pl[3], pl[6]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  build(Build::plane_affinity, o, n, *k, 0, m);
  return 0;
}

int32_t trpt(const double* m, const double* p, double* q) { return fmat6(&p[0], &p[1], &p[2], m, &q[0], &q[1], &q[2]); }

int32_t isoln(const double* m, const double* l, double* lo) {
  fmat61(&l[0], &l[1], &l[2], m, &lo[0], &lo[1], &lo[2]);
  fmat6(&l[3], &l[4], &l[5], m, &lo[3], &lo[4], &lo[5]);
  return 0;
}

int32_t trcpf1(const double* m, const double* pl, double* po) {
  // Rows by columns: origin words 1,4,7; u words 2,5,8; v words 3,6,9.
  fmat6(&pl[0], &pl[3], &pl[6], m, &po[0], &po[3], &po[6]);
  fmat61(&pl[1], &pl[4], &pl[7], m, &po[1], &po[4], &po[7]);
  fmat61(&pl[2], &pl[5], &pl[8], m, &po[2], &po[5], &po[8]);
  if (det3(m) < 0) {
    po[1] = -po[1];
    po[4] = -po[4];
    po[7] = -po[7];
  }
  return 0;
}

int32_t trapnt(const double* m, const int32_t* ndim, const int32_t* n1, const int32_t* ld1, const int32_t* n2,
               const int32_t* /*ld2*/, const double* p, double* q) {
  if (*ndim != 3) return 0;
  for (int32_t j = 0; j < *n2; ++j)
    for (int32_t i = 0; i < *n1; ++i) {
      int64_t o = 3 * ((int64_t)j * *ld1 + i);
      fmat6(&p[o], &p[o + 1], &p[o + 2], m, &q[o], &q[o + 1], &q[o + 2]);
    }
  return 0;
}

// Stored element records: sequences of 8-byte slots (1-based below). Each
// routine copies the whole record to ROUT (which may be R), then transforms
// its geometric slots in ROUT. Block lengths come from the record itself; a
// negative one counts as an empty block, so a damaged record never makes the
// copy run backwards.
namespace {
int32_t second_word(const double* r, int slot) { return kov::load<int32_t>(&r[slot - 1], 4); }
int64_t block_length(const double* r, int64_t slot) {
  const int32_t b = kov::load<int32_t>(&r[slot - 1], 4);
  return b > 0 ? b : 0;
}
void point_slots(const double* m, double* r, int sx, int sy, int sz) {
  fmat6(&r[sx - 1], &r[sy - 1], &r[sz - 1], m, &r[sx - 1], &r[sy - 1], &r[sz - 1]);
}
void vector_slots(const double* m, double* r, int sx, int sy, int sz) {
  fmat61(&r[sx - 1], &r[sy - 1], &r[sz - 1], m, &r[sx - 1], &r[sy - 1], &r[sz - 1]);
}
void frame_slots(const double* m, double* r, int first) {
  point_slots(m, r, first, first + 3, first + 6);
  vector_slots(m, r, first + 1, first + 4, first + 7);
  vector_slots(m, r, first + 2, first + 5, first + 8);
}
}  // namespace

int32_t tastra(const double* r, const double* m, double* rout) {
  int64_t len = 14;
  for (int k = 0; k < 4; ++k) len += block_length(r, 15 + (len - 14));
  std::memmove(rout, r, (size_t)len * 8);
  frame_slots(m, rout, 3);
  point_slots(m, rout, 12, 13, 14);
  return 0;
}

int32_t waltra(const double* r, const double* m, double* rout) {
  const int16_t h16 = kov::load<int16_t>(&r[4], 6);
  const int64_t h = h16 > 0 ? h16 : 0;
  int64_t len = 5 + h;
  for (int k = 0; k < 3; ++k) len += block_length(r, 6 + (len - 5));
  std::memmove(rout, r, (size_t)len * 8);
  frame_slots(m, rout, 6);
  if (det3(m) < 0) {
    const int16_t o = kov::load<int16_t>(&rout[2], 0);
    kov::store<int16_t>(&rout[2], 0, (int16_t)-o);
    rout[3] = -rout[3];
  }
  return 0;
}

int32_t lnrtra(const double* r, const double* m, double* rout) {
  const int32_t w6 = second_word(r, 6), w16 = second_word(r, 16);
  const int64_t len = 5 + (int64_t)(w6 > 0 ? w6 : 0) + (w16 > 0 ? w16 : 0);
  std::memmove(rout, r, (size_t)len * 8);
  const int16_t c16 = kov::load<int16_t>(&rout[15], 0);
  const int32_t c = c16 > 0 ? c16 : 0;
  point_slots(m, rout, 7, 8, 9);
  point_slots(m, rout, 10, 11, 12);
  vector_slots(m, rout, 13, 14, 15);
  for (int32_t k = 0; k < c; ++k) {
    const int e = 17 + 8 * k;
    vector_slots(m, rout, e + 1, e + 2, e + 3);
    vector_slots(m, rout, e + 5, e + 6, e + 7);
  }
  if (det3(m) < 0) {
    double p1[3];
    std::memcpy(p1, &rout[6], sizeof p1);
    std::memmove(&rout[6], &rout[9], sizeof p1);
    std::memcpy(&rout[9], p1, sizeof p1);
    const double dx = rout[6] - rout[9], dy = rout[7] - rout[10], dz = rout[8] - rout[11];
    const double L = std::sqrt(dx * dx + dy * dy + dz * dz);
    for (int32_t k = 1; k <= (c + 1) / 2; ++k) {
      double* ek = &rout[16 + 8 * (k - 1)];       // (tau, A) at 0..3
      double* el = &rout[16 + 8 * (c - k)] + 4;   // (sigma, B) at 4..7 of entry c + 1 - k
      double first[4], second[4];
      std::memcpy(first, ek, sizeof first);
      std::memcpy(second, el, sizeof second);
      ek[0] = L - second[0];
      std::memcpy(&ek[1], &second[1], 3 * sizeof(double));
      el[0] = L - first[0];
      std::memcpy(&el[1], &first[1], 3 * sizeof(double));
    }
  }
  return 0;
}
