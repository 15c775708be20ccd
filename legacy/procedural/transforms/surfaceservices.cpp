// The form of a surface recognised with its axis and description (gstisf,
// gstisf2, gstisf3), simpler forms of a surface (gssbsf) and the rewrite of
// its geometry with its second description (gsspro), the last two through
// the outside geometry library's analysis of the patchwork record.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "geomoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil_frames.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtransforms.h"
#include "interface.h"

namespace {

void refuse_type(int32_t* status, int32_t code, int32_t entity, int32_t type, int32_t subtype) {
  const int32_t p[3] = {entity, type, subtype};
  kov::gm::int_params(3, p);
  *status = code;
}

// The two tables the analysis makes in `data`, freed on every path.
struct Analysis {
  int32_t flag = 0;
  int32_t index[2] = {0, 0}, handle[2] = {0, 0}, length[2] = {0, 0};
  ~Analysis() {
    for (int32_t& h : handle) detes(&h);
  }
  double* table(int k) const { return kov::legacy_elem(data, index[k]); }
};

// The common opening: frame, workspace, type; then, for a surface (type 5),
// the analysis of its geometry record. type := the entity's type. Answers
// the status of the failing step, 0 otherwise.
int32_t analyse(const int32_t* context, const int32_t* entity, int32_t* type, int32_t* subtype, int32_t* element,
                Analysis* a) {
  int32_t st = 0;
  const double tolerance = kov::shw::tolerance(1);
  if (giuchg(context, &st) != 0) return st;
  const bool temporary = kov::trf::take_temporary_flag();
  int32_t state = 0, refused = 0;
  const int32_t ws = kov::shw::workspace_word();
  giutws(&ws, &state, &refused);
  if (state == 2) {
    kov::gm::int_params(1, &state);
    return 2001;
  }
  if (refused == 1) return 2002;
  const int32_t remembered = temporary ? 1 : 0;
  if (girtps(context, entity, type, subtype, &remembered, &st) != 0) return st;
  if (*type != 5) return 0;
  int32_t size = 0, address = 0;
  const int32_t two = 2;
  if (girsiz(context, entity, &size, &st) != 0) return st;
  if (giucnz(entity, element, &st) != 0) return st;
  if (adres1(element, &two, &address, &size) != 0) {
    kov::gm::set(kov::gm::kErrorWord, 27);
    return 1997;
  }
  int32_t work[4] = {0, 0, 0, 0}, error = 0;
  const int32_t one = 1;
  srpo751(kov::shw::record(address), &tolerance, work, &a->flag, &one, &a->index[0], &a->handle[0], &a->length[0],
          &a->index[1], &a->handle[1], &a->length[1], &error);
  kov::gm::set(kov::gm::kErrorWord, error);
  return error != 0 ? 1997 : 0;
}

// Record 2 of the surface rewritten from the second table.
int32_t rewrite_geometry(int32_t element, const Analysis& a) {
  int32_t length = 0, address = 0, st = 0;
  const int32_t two = 2, zero = 0;
  lonsrf(a.table(1), &length);
  if (moddes(&element, &two, &length, a.table(1), &zero, &address, &st) != 0) return st != 0 ? st : 36;
  return 0;
}

}  // namespace

int32_t gssbsf(const int32_t* context, const int32_t* entity, const int32_t* option, int32_t* answer,
               int32_t* status) {
  static const char kName[] = "GSSBSF  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *answer = 0;
  int32_t type = 0, subtype = 0, element = 0;
  {
    Analysis a;
    *status = analyse(context, entity, &type, &subtype, &element, &a);
    if (*status == 0 && type != 5) {
      if (type != 47) refuse_type(status, 27, *entity, type, subtype);
      else if (*option == 1) refuse_type(status, 4600, *entity, type, subtype);
    } else if (*status == 0 && (a.flag & 1) != 0) {
      *answer = 1;
      if (*option == 1) *status = rewrite_geometry(element, a);
    }
  }
  return kov::trf::finish_call(status, kName);
}

int32_t gsspro(const int32_t* context, const int32_t* entity, int32_t* status) {
  static const char kName[] = "GSSPRO  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  int32_t type = 0, subtype = 0, element = 0;
  {
    Analysis a;
    *status = analyse(context, entity, &type, &subtype, &element, &a);
    if (*status == 0 && type != 5) refuse_type(status, 27, *entity, type, subtype);
    if (*status == 0 && (a.flag & 1) != 0) *status = rewrite_geometry(element, a);
    if (*status == 0) {
      int32_t address = 0, st = 0;
      const int32_t kind = 75, zero = 0;
      if (moddes(&element, &kind, &a.length[0], a.table(0), &zero, &address, &st) != 0) *status = st != 0 ? st : 36;
    }
  }
  return kov::trf::finish_call(status, kName);
}

// ------------------------------------------------------------- gstisf
namespace {

constexpr double kDegrees = 57.295779513082316;
constexpr double kTurn = 6.283185307179586;
constexpr int32_t kAnalyticRecord = 51;

// The reals of an analytic description (record 51): R_k is the word after
// the header word, k from 1, points and directions mapped into the
// current axis system while the transformation switch is 1.
struct Analytic {
  const double* words;
  bool switched;
  double R(int k) const { return words[k]; }
  void point(int k, double* out) const {
    std::memcpy(out, words + k, 3 * sizeof(double));
    if (switched) to_axes(out, fmat8);
  }
  void direction(int k, double* out) const {
    std::memcpy(out, words + k, 3 * sizeof(double));
    if (switched) to_axes(out, fmat81);
  }
  using Map = int32_t (*)(const double*, const double*, const double*, const double*, double*, double*, double*);
  static void to_axes(double* v, Map map) {
    double m[12], scale = 1.0;
    lectdc(m, &scale);
    map(&v[0], &v[1], &v[2], m, &v[0], &v[1], &v[2]);
  }
};

// The reals each analytic code reads, the header word included.
int32_t analytic_words(int32_t code) {
  switch (code) {
    case 5:
    case 11: return 16;
    case 7:
    case 9: return 14;
    default: return 11;
  }
}

void normalise(double* v) {
  const int32_t three = 3;
  devor(v, &three);
}
double distance(const double* a, const double* b) {
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The local frame M: the columns x, y, axis and the origin.
void frame_of(const double* x, const double* y, const double* axis, const double* origin, double* m) {
  for (int c = 0; c < 3; ++c) {
    m[c] = x[c];
    m[3 + c] = y[c];
    m[6 + c] = axis[c];
    m[9 + c] = origin[c];
  }
}

// D4..D6 of codes 5, 7, 9: the direction at angle theta in the local
// frame, mapped into the axis system first under the switch.
void angle_direction(const Analytic& a, double theta, const double* m, double* out) {
  double v[3] = {std::cos(theta), std::sin(theta), 0.0};
  if (a.switched) Analytic::to_axes(v, fmat81);
  fmat61(&v[0], &v[1], &v[2], m, &out[0], &out[1], &out[2]);
}

// The outputs of an analytic description: kind and the ten reals.
int32_t analytic_form(const Analytic& a, int32_t code, double* axis, double* d) {
  const int32_t three = 3;
  double x[3], y[3], m[12];
  switch (code) {
    case 5: {
      a.point(1, d);
      a.direction(6, axis);
      a.direction(9, x);
      parvis(axis, x, y, &three);
      frame_of(x, y, axis, d, m);
      angle_direction(a, a.R(12), m, d + 3);
      d[6] = a.R(4);
      d[7] = (a.R(13) - a.R(12)) * kDegrees;
      d[8] = a.R(14) * kDegrees;
      d[9] = a.R(15) * kDegrees;
      return 1;
    }
    case 7: {
      double q[3];
      a.point(1, d);
      a.point(4, q);
      for (int c = 0; c < 3; ++c) axis[c] = q[c] - d[c];
      d[7] = distance(d, q);
      normalise(axis);
      a.direction(9, x);
      parvis(axis, x, y, &three);
      frame_of(x, y, axis, d, m);
      angle_direction(a, a.R(12), m, d + 3);
      d[6] = a.R(7);
      d[8] = (a.R(13) - a.R(12)) * kDegrees;
      d[9] = 0.0;
      return 2;
    }
    case 9: {
      double pa[3], pb[3];
      a.point(1, pa);
      a.point(4, pb);
      const double r1 = a.R(7), r2 = a.R(8);
      for (int c = 0; c < 3; ++c) axis[c] = pb[c] - pa[c];
      d[8] = distance(pa, pb);
      normalise(axis);
      a.direction(9, x);
      parvis(axis, x, y, &three);
      // The frame's linear part is all that the angle direction uses.
      const bool small_first = r1 <= r2;
      frame_of(x, y, axis, small_first ? pb : pa, m);
      double theta = a.R(12);
      if (small_first) {
        std::memcpy(d, pb, sizeof pb);
        for (int k = 0; k < 3; ++k) axis[k] = -axis[k];
        d[6] = r2;
        d[7] = r1;
        theta = a.R(13);
      } else {
        std::memcpy(d, pa, sizeof pa);
        d[6] = r1;
        d[7] = r2;
      }
      angle_direction(a, theta, m, d + 3);
      d[9] = (a.R(13) - a.R(12)) * kDegrees;
      return 3;
    }
    case 11: {
      double c[3], w[3];
      a.point(1, d);
      a.direction(6, axis);
      a.point(9, c);
      const double along = (c[0] * axis[0] + c[1] * axis[1] + c[2] * axis[2]) -
                           (d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2]);
      for (int k = 0; k < 3; ++k) w[k] = (c[k] - d[k]) - along * axis[k];
      normalise(w);
      parvis(w, axis, x, &three);
      frame_of(x, w, axis, d, m);
      d[6] = a.R(4);
      d[7] = (a.R(13) - a.R(12)) * kDegrees;
      const double r = a.R(5);
      // The circle's centre P + r W: the frame applied to (0, r, 0).
      double q[3] = {0.0, r, 0.0}, centre[3];
      if (a.switched) Analytic::to_axes(q, fmat8);
      fmat6(&q[0], &q[1], &q[2], m, &centre[0], &centre[1], &centre[2]);
      const double e[3] = {c[0] - centre[0], c[1] - centre[1], c[2] - centre[2]};
      const double minus_w[3] = {-w[0], -w[1], -w[2]};
      const double alpha = ynvavv(minus_w, e, x);
      const double p[3] = {-r * std::sin(a.R(12)), r * std::cos(a.R(12)), 0.0};
      fmat6(&p[0], &p[1], &p[2], m, &d[3], &d[4], &d[5]);
      double turn = alpha + a.R(14);
      if (turn < 0.0) turn += kTurn;
      else if (turn >= kTurn) turn -= kTurn;
      d[8] = turn * kDegrees;
      d[9] = d[8] + (a.R(15) - a.R(14)) * kDegrees;
      return 4;
    }
    default: {
      double c[3], line[6];
      a.point(1, c);
      a.direction(4, line);
      a.point(7, line + 3);
      xptln(c, line, d);
      std::memcpy(axis, line, 3 * sizeof(double));
      for (int k = 0; k < 3; ++k) d[3 + k] = c[k] - d[k];
      d[7] = distance(c, d);
      normalise(d + 3);
      d[6] = a.R(10) * kDegrees;
      return 5;
    }
  }
}

// The three entries: 0 gstisf, 1 gstisf2 (with the planarity step), 2
// gstisf3 (without the tests that need other routines).
int32_t recognise(int entry, const int32_t* context, const int32_t* surface, int32_t* kind, int32_t* sub,
                  double* axis, double* d, int32_t* status) {
  static const char kName[] = "GSTISF  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *kind = *sub = 0;
  for (int k = 0; k < 3; ++k) axis[k] = 0.0;
  for (int k = 0; k < 10; ++k) d[k] = 0.0;
  // What gstisf2 takes for its planarity step, given back on every path.
  int32_t table = 0, stack = 0, plane = 0, corners[4] = {0, 0, 0, 0};
  auto release = [&]() {
    int32_t st = 0;
    if (table != 0) yutend(&table, &st);
    if (stack != 0) gusend(&stack, &st);
    for (int32_t& q : corners)
      if (q != 0) gieras(context, &q, &st), q = 0;
    if (plane != 0) gieras(context, &plane, &st), plane = 0;
  };
  auto done = [&]() {
    if (*status != 0) release();
    return kov::trf::finish_call(status, kName);
  };
  if (giuchg(context, status) != 0) return done();
  int32_t type = 0, subtype = 0;
  lectyp(surface, &type, &subtype);
  if (type == 232) type = subtype;
  if (type != 5) {
    giuuty(surface, &type, &subtype);
    refuse_type(status, 27, *surface, type, subtype);
    return done();
  }
  int32_t address = 0, length = 0;
  const int32_t analytic = kAnalyticRecord;
  if (adres1(surface, &analytic, &address, &length) == 0) {
    const double* words = kov::shw::record(address);
    const int32_t code = length >= 1 ? kov::load<int16_t>(words, 0) : 0;
    // A description shorter than its code's reals is not read past its end.
    if (length < analytic_words(code)) {
      *status = 110;
      return done();
    }
    const Analytic a{words, kov::shw::state_word_at(kov::shw::kStateTransformWordByte) == 1};
    *kind = analytic_form(a, code, axis, d);
    return done();
  }
  // The general path, on the patchwork record. The outside routines below
  // take the surface as an interface entity: its identifier.
  const int32_t geometry = 2;
  if (adres1(surface, &geometry, &address, &length) != 0) {
    kov::gm::set(kov::gm::kErrorWord, 27);
    *status = 1997;
    return done();
  }
  const double* record = kov::shw::record(address);
  int32_t word = 0, answer = 0, error = 0;
  const int32_t zero = 0;
  if (surreg(record, &zero, &word, &answer, &error) != 0 || error != 0 || entry == 2) {
    *kind = 0;
    return done();
  }
  *sub = answer == 1 ? 1 : 0;
  int32_t entity = 0;
  if (giurec(surface, &entity, status) != 0) return done();
  int32_t curve = 0, p1 = 0, p2 = 0;
  if (gsgots(context, &entity, &curve, &p1, &p2, status) != 0) {
    *status = 0;
    *kind = 7;
  } else {
    *kind = 6;
    double a[3], b[3];
    const int32_t three = 3;
    if (girmat(context, &p1, &three, a, status) == 0 && girmat(context, &p2, &three, b, status) == 0) {
      for (int c = 0; c < 3; ++c) axis[c] = b[c] - a[c];
      normalise(axis);
    }
  }
  {
    int32_t st = 0;
    for (int32_t* e : {&curve, &p1, &p2})
      if (*e != 0) gieras(context, e, &st);
  }
  kov::gm::open(kName);  // the calls above wrote their own names
  if (*status != 0 || entry != 1 || *kind != 6) return done();
  // gstisf2: a translational surface whose transformed copy is planar.
  int32_t copy_length = 0;
  lonsrf(record, &copy_length);
  const int32_t eight = 8;
  if (yutini(&eight, &copy_length, &table, status) != 0) return done();
  int32_t element_length = 0, offset = 0, capacity = 0;
  if (yuttab(&table, &element_length, &offset, &capacity, status) != 0) return done();
  int32_t w1 = 0, w2 = 0;
  const int32_t four = 4;
  reosrf(&four, &copy_length, record, record, &table, &w1, &w2);
  const double* copy = kov::legacy_elem(reinterpret_cast<double*>(dynar), offset + 1);
  int32_t c = 0;
  error = 0;
  if (surreg(copy, &zero, &word, &c, &error) != 0 || error != 0) {
    int32_t st = 0;
    yutend(&table, &st);
    return done();
  }
  if (!((*sub == 1 && c == 1) || (*sub == 0 && c == 2))) {
    int32_t st = 0;
    yutend(&table, &st);
    return done();
  }
  *sub = 2;
  *kind = 10;
  int32_t count = 0;
  if (gsoiet(context, &entity, &zero, &count, &stack, status) != 0) return done();
  // Exactly four corners make the plane; a surface whose corners coincide
  // has fewer and is refused as degenerate.
  if (count != 4) {
    *status = 4302;
    return done();
  }
  for (int k = 0; k < 4; ++k) {
    int32_t empty = 0;
    if (guspop(&stack, &corners[k], &empty, status) != 0) return done();
  }
  gusend(&stack, status);
  stack = 0;
  if (gcwpl3(context, &corners[0], &corners[1], &corners[2], &plane, status) != 0) return done();
  const int32_t nine = 9;
  if (girmat(context, &plane, &nine, d, status) != 0) return done();
  d[9] = 0.0;
  const double directions[6] = {d[1], d[4], d[7], d[2], d[5], d[8]};
  const int32_t three = 3;
  if (ynvvvv(&three, directions, axis, status) != 0) return done();
  double sum[3] = {0.0, 0.0, 0.0};
  for (int32_t q : corners) {
    double p[3];
    if (girmat(context, &q, &three, p, status) != 0) return done();
    for (int k = 0; k < 3; ++k) sum[k] += p[k];
  }
  d[0] = 0.25 * sum[0];
  d[3] = 0.25 * sum[1];
  d[6] = 0.25 * sum[2];
  release();
  kov::gm::open(kName);
  return done();
}

}  // namespace

int32_t gstisf(const int32_t* context, const int32_t* surface, int32_t* kind, int32_t* sub, double* axis,
               double* description, int32_t* status) {
  return recognise(0, context, surface, kind, sub, axis, description, status);
}

int32_t gstisf2(const int32_t* context, const int32_t* surface, int32_t* kind, int32_t* sub, double* axis,
                double* description, int32_t* status) {
  return recognise(1, context, surface, kind, sub, axis, description, status);
}

int32_t gstisf3(const int32_t* context, const int32_t* surface, int32_t* kind, int32_t* sub, double* axis,
                double* description, int32_t* status) {
  return recognise(2, context, surface, kind, sub, axis, description, status);
}
