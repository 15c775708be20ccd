// Characteristic points of an entity (gsoiet), the ends of a line or curve
// (gslimp) and the reader of a curve's limits behind it (mnpjli).
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbmoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovtopology.h"
#include "geomoves.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovtransforms.h"
#include "interface.h"
#include "recordmoves.h"

namespace {

constexpr double kDegrees = 57.295779513082316;

void clear_temporary_flag() { kov::trf::take_temporary_flag(); }
// Sets the temporary-result flag again (bit 0 only), so that points made
// from a temporary curve are temporary too.
void set_temporary_flag() {
  unsigned char* f = &kov::shw::state_byte(kov::shw::kStateTemporaryByte);
  *f = static_cast<unsigned char>(*f | 1u);
}

// The 32-bit workspace word of the current model's area in `ges`.
int32_t workspace_word() { return kov::shw::workspace_word(); }
int32_t current_plane() { return kov::shw::current_plane_word(); }

// Record 2 of an element: its first word and length, or null.
const double* main_record(int32_t element, int32_t* length) {
  int32_t address = 0;
  const int32_t two = 2;
  *length = 0;
  if (adres1(&element, &two, &address, length) != 0) return nullptr;
  return kov::shw::record(address);
}
int16_t half(const double* rec, int32_t word, int k) {
  return kov::load<int16_t>(rec, 8u * static_cast<std::size_t>(word - 1) + 2u * static_cast<std::size_t>(k));
}

// Status 27 with the entity, its type and subtype as integer parameters.
void refuse_type(int32_t* status, int32_t entity, int32_t type, int32_t subtype) {
  const int32_t p[3] = {entity, type, subtype};
  kov::gm::int_params(3, p);
  *status = 27;
}

// The points of a grid record: corner cells only (option 0), or every
// cell with the corners last. False when a cell does not fit in the record.
bool grid_points(const double* rec, int32_t length, bool every, std::vector<std::array<double, 3>>* out) {
  std::vector<int32_t> cells;
  int32_t rows = 0, columns = 0;
  if (!kov::trf::grid_cells(rec, length, &cells, &rows, &columns)) return false;
  std::vector<std::array<double, 3>> corners;
  for (int32_t k = 0; k < static_cast<int32_t>(cells.size()); ++k) {
    const int32_t i = k / columns + 1, j = k % columns + 1, at = cells[static_cast<std::size_t>(k)];
    const std::array<double, 3> p = {rec[at + 3], rec[at + 9], rec[at + 15]};
    const bool corner = (i == 1 || i == rows) && (j == 1 || j == columns);
    if (corner)
      (every ? corners : *out).push_back(p);
    else if (every)
      out->push_back(p);
  }
  out->insert(out->end(), corners.begin(), corners.end());
  return true;
}

// The points of an item list (type 14): the item count in the second half
// of word 1, items from word 2, each its length (header included) in the
// first half of its header divided by 256, its point the three reals after
// the header. False when an item does not fit.
bool item_points(const double* rec, int32_t length, std::vector<std::array<double, 3>>* out) {
  if (length < 1) return false;
  const int32_t items = half(rec, 1, 1);
  int32_t at = 2;
  for (int32_t k = 0; k < items; ++k) {
    if (at > length) return false;
    const int32_t size = half(rec, at, 0) / 256;
    if (size < 4 || at + size - 1 > length) return false;
    out->push_back({rec[at], rec[at + 1], rec[at + 2]});
    at += size;
  }
  return true;
}

using SizeReader = int32_t (*)(const int32_t*, const int32_t*, int32_t*, int32_t*);
using RecordReader = int32_t (*)(const int32_t*, const int32_t*, const int32_t*, double*, int32_t*);

// The main record of an entity (or, through a reference, of the element it
// names) read by the interface readers into a work table, copied out
// before the table is given back (on failure too).
bool read_record(const int32_t* context, const int32_t* entity, std::vector<double>* out, int32_t* status,
                 SizeReader size_of = girsiz, RecordReader read_into = girmat) {
  int32_t size = 0;
  if (size_of(context, entity, &size, status) != 0) return false;
  int32_t handle = 0, offset = 0;
  if (gialr8(data, &size, &handle, &offset, status) != 0) return false;
  const bool read = read_into(context, entity, &size, data + offset, status) == 0;
  if (read) out->assign(data + offset, data + offset + size);
  int32_t scratch = 0;
  giares(&handle, &scratch);
  return read;
}

// The plane points of a group record (types 93, 102): the group count in
// the first half of word 1, groups from word 5, each its point count in
// the first half of its first word and then that many pairs of reals.
// False when a group does not fit.
bool group_points(const std::vector<double>& rec, std::vector<std::array<double, 2>>* out) {
  if (rec.empty()) return false;
  const int32_t length = static_cast<int32_t>(rec.size());
  const int32_t groups = half(rec.data(), 1, 0);
  int32_t at = 5;
  for (int32_t g = 0; g < groups; ++g) {
    if (at > length) return false;
    const int32_t n = half(rec.data(), at, 0);
    if (n < 0 || at + 2 * n > length) return false;
    for (int32_t k = 0; k < n; ++k) out->push_back({rec[at + 2 * k], rec[at + 2 * k + 1]});
    at += 1 + 2 * n;
  }
  return true;
}

// The mode word of the points made from a curve or surface: -1 for an
// object in mode 2, else the word of the bytes 4, 49, 3, 0.
int32_t point_mode(int32_t mode) { return mode == 2 ? -1 : 209156; }

// One point of an object at a location and its parameters, made in the
// object's mode.
bool object_point(const int32_t* object, const int32_t* location, const double* parameters, int32_t mode_word,
                  int32_t* point, int32_t* status) {
  const int32_t one = 1;
  double p[3];
  if (ypreva(object, location, &one, parameters, &one, p, status) != 0) return false;
  int32_t scratch1 = 0, scratch2 = 0;
  return ymwele(&mode_word, p, &scratch1, &scratch2, point, status) == 0;
}

// The end points of a curve, with the joints between its arcs when asked,
// in order along the curve.
bool curve_points(const int32_t* curve, bool joints, const std::function<bool(int32_t)>& push, int32_t* status) {
  int32_t mode = 0, word = 0, first = 0, last = 0;
  if (ypumod(curve, &mode, &word, status) != 0) return false;
  if (ysrlim(curve, &first, &last, status) != 0) return false;
  const int32_t mode_word = point_mode(mode);
  double lower = 0.0, upper = 0.0;
  int32_t point = 0;
  if (yprlim(curve, &first, &lower, &upper, status) != 0) return false;
  if (!object_point(curve, &first, &lower, mode_word, &point, status) || !push(point)) return false;
  for (int32_t j = first + 1; joints && j <= last; ++j) {
    if (yprlim(curve, &j, &lower, &upper, status) != 0) return false;
    if (!object_point(curve, &j, &lower, mode_word, &point, status) || !push(point)) return false;
  }
  if (yprlim(curve, &last, &lower, &upper, status) != 0) return false;
  return object_point(curve, &last, &upper, mode_word, &point, status) && push(point);
}

// The corners of a surface: its four corner patches' corners, each kept
// unless it lies within the corner bound of an earlier one.
bool surface_points(const int32_t* surface, const std::function<bool(int32_t)>& push, int32_t* status) {
  int32_t first[2] = {0, 0}, last[2] = {0, 0};
  if (ysrlim(surface, first, last, status) != 0) return false;
  double tolerances[5];
  if (girtol(tolerances, status) != 0) return false;
  const double bound = tolerances[1] * tolerances[1];
  const int32_t patches[4][2] = {{first[0], first[1]}, {last[0], first[1]}, {first[0], last[1]}, {last[0], last[1]}};
  double corners[4][3];
  const int32_t one = 1;
  for (int k = 0; k < 4; ++k) {
    double lower[2], upper[2];
    if (yprlim(surface, patches[k], lower, upper, status) != 0) return false;
    const double uv[2] = {(k & 1) ? upper[0] : lower[0], (k & 2) ? upper[1] : lower[1]};
    if (ypreva(surface, patches[k], &one, uv, &one, corners[k], status) != 0) return false;
  }
  int32_t mode = 0, word = 0;
  if (ypumod(surface, &mode, &word, status) != 0) return false;
  const int32_t mode_word = point_mode(mode);
  for (int k = 0; k < 4; ++k) {
    bool repeated = false;
    for (int j = 0; j < k && !repeated; ++j) {
      double d = 0.0;
      for (int c = 0; c < 3; ++c) d += (corners[k][c] - corners[j][c]) * (corners[k][c] - corners[j][c]);
      repeated = d <= bound;
    }
    if (repeated) continue;
    int32_t point = 0, scratch1 = 0, scratch2 = 0;
    if (ymwele(&mode_word, corners[k], &scratch1, &scratch2, &point, status) != 0 || !push(point)) return false;
  }
  return true;
}

// Space points of reals listed three by three, between the axis-mode
// switches of the interface when asked.
bool listed_points(const int32_t* context, const std::vector<double>& reals, std::size_t first, int32_t n,
                   bool switched, const std::function<bool(int32_t)>& push, int32_t* status) {
  const int32_t off = 0, on = 1;
  if (switched && gicaxm(&off, status) != 0) return false;
  for (int32_t k = 0; k < n; ++k) {
    int32_t point = 0;
    if (giwpt(context, reals.data() + first + 3 * static_cast<std::size_t>(k), &point, status) != 0 || !push(point))
      return false;
  }
  return !switched || gicaxm(&on, status) == 0;
}

// The table of points that ytsiet fills, given back on every path.
struct ListedTable {
  int32_t descriptor[5] = {0, 0, 0, 0, 3};
  ~ListedTable() { release(); }
  void release() {
    if (descriptor[0] != 0) detes(&descriptor[0]);
    for (int k = 0; k < 4; ++k) descriptor[k] = 0;
  }
};

// The points ytsiet lists for a face, skin or volume; a failure of ytsiet
// is 3999 with its status as error word.
bool entity_points(const int32_t* context, const int32_t* entity, const std::function<bool(int32_t)>& push,
                   int32_t* status) {
  ListedTable table;
  int32_t n = 0, st = 0;
  if (ytsiet(entity, data, table.descriptor, &n, &st) != 0) {
    kov::gm::set(kov::gm::kErrorWord, st);
    *status = 3999;
    return false;
  }
  // Copied out before any point is made: the table lives in `data`.
  const double* listed = data + table.descriptor[1];
  const std::vector<double> reals(listed, listed + 3 * static_cast<std::size_t>(n));
  table.release();
  return listed_points(context, reals, 0, n, true, push, status);
}

// The vertex count of a vertex record (the first half of word 1, three
// reals a vertex from word 2); -1 with status 110 when the vertices do not
// fit in the record.
int32_t vertex_count(const std::vector<double>& rec, int32_t* status) {
  const int32_t n = rec.empty() ? -1 : half(rec.data(), 1, 0);
  if (n < 0 || 1 + 3 * static_cast<int64_t>(n) > static_cast<int64_t>(rec.size())) {
    *status = 110;
    return -1;
  }
  return n;
}

// A polyhedral solid that failed its version check: 3999 with error word 186.
bool solid_version(const int32_t* entity, int32_t* solid, int32_t* status) {
  int32_t version = 0, st = 0;
  if (giucnz(entity, solid, status) != 0) return false;
  if (csgqaj(solid, &version, &st) != 0) {
    kov::gm::set(kov::gm::kErrorWord, 186);
    *status = 3999;
    return false;
  }
  return true;
}

// A polyhedral solid's points: its vertex record (count in the first half
// of word 1, three reals a vertex from word 2) while it is held in its
// plain form, else the points of each of its faces.
bool polyhedral_points(const int32_t* context, const int32_t* entity, const std::function<bool(int32_t)>& push,
                       int32_t* status) {
  int32_t solid = 0, st = 0;
  if (!solid_version(entity, &solid, status)) return false;
  if ((lvisvl(&solid) & 1) == 0) {
    std::vector<double> rec;
    if (!read_record(context, entity, &rec, status)) return false;
    const int32_t n = vertex_count(rec, status);
    return n >= 0 && listed_points(context, rec, 1, n, false, push, status);
  }
  const int32_t faces = 1;
  int32_t previous = 0, face = 0, end = 0;
  for (;;) {
    if (sofrsa(&solid, &faces, &previous, &face, &end, &st) != 0) {
      kov::gm::set(kov::gm::kErrorWord, st);
      *status = 3999;
      return false;
    }
    if (end != 0) return true;
    int32_t face_entity = 0;
    if (giurec(&face, &face_entity, status) != 0 || !entity_points(context, &face_entity, push, status)) return false;
    previous = face;
  }
}

// The points of a reference: none unless it names a polyhedral solid;
// then each vertex of the solid's vertex record placed by the reference's
// matrix (A p + t). The matrix reader is asked to fill a matrix that holds
// no finite value before the call: a matrix it leaves unwritten refuses
// the reference (27 with entity, type and subtype) rather than placing
// the points by values nobody wrote.
bool reference_points(const int32_t* context, const int32_t* entity, int32_t type, int32_t subtype,
                      const std::function<bool(int32_t)>& push, const char* name8, int32_t* status) {
  int32_t w1 = 0, w2 = 0, target = 0, target_type = 0;
  if (giriti(context, entity, &w1, &target, &target_type, &w2, status) != 0) return false;
  if (target_type != 17) return true;
  double m[12];
  for (double& v : m) v = std::nan("");
  const int32_t word = 0;
  if (girdti(context, entity, &word, m, status) != 0 || *status != 0) return false;
  for (double v : m)
    if (!std::isfinite(v)) {
      kov::gm::open(name8);  // the refusal is the routine's own
      refuse_type(status, *entity, type, subtype);
      return false;
    }
  int32_t solid = 0;
  if (!solid_version(&target, &solid, status)) return false;
  std::vector<double> rec;
  if (!read_record(context, entity, &rec, status, girsi2, girma2)) return false;
  const int32_t n = vertex_count(rec, status);
  if (n < 0) return false;
  for (int32_t k = 0; k < n; ++k) {
    double* p = rec.data() + 1 + 3 * k;
    const double x = p[0], y = p[1], z = p[2];
    for (int c = 0; c < 3; ++c) p[c] = m[c] * x + m[3 + c] * y + m[6 + c] * z + m[9 + c];
  }
  return listed_points(context, rec, 1, n, true, push, status);
}

// The point of each finite end of a line, curve or conic, end 1 first.
bool finite_ends(const int32_t* context, const int32_t* entity, const std::function<bool(int32_t)>& push,
                 int32_t* status) {
  int32_t flags[2], points[2] = {0, 0}, infinite[2];
  double parameters[2];
  const int32_t with_points = 1;
  if (gslimp(context, entity, &with_points, flags, parameters, points, infinite, status) != 0) return false;
  for (int k = 0; k < 2; ++k)
    if (infinite[k] == 0 && !push(points[k])) return false;
  return true;
}

int32_t finish(int32_t* status, const char* name) { return kov::trf::finish_call(status, name); }


}  // namespace

namespace kov::trf {

bool take_temporary_flag() { return kov::shw::take_temporary_bit(); }

int32_t workspace_refusal() {
  int32_t word = kov::shw::workspace_word(), state = 0, answer = 0;
  giutws(&word, &state, &answer);
  if (state == 2) {
    const int32_t two = 2;
    kov::gm::int_params(1, &two);
    return 2001;
  }
  return answer == 1 ? 2002 : 0;
}

int32_t finish_call(int32_t* status, const char* name8) {
  if (*status == 0) {
    giuclo(name8, 8);
    return 0;
  }
  const int32_t diag = *status;
  bftier(&diag, name8, 8);
  const int32_t answer = giufin(status) & 1;
  giuclo(name8, 8);
  return answer;
}

}  // namespace kov::trf

int32_t mnpjli(const int32_t* element, int32_t* flags, double* parameters, double* coordinates, int32_t* infinite,
               int32_t* status) {
  *status = 0;
  for (int k = 0; k < 2; ++k) {
    flags[k] = 0;
    parameters[k] = 0.0;
    infinite[k] = 0;
  }
  for (int k = 0; k < 6; ++k) coordinates[k] = 0.0;
  int32_t r1 = 0, r2 = 0, r3 = 0, code = 0, r4 = 0, word = 0;
  const int32_t zero = 0;
  if (adrmnd(element, &zero, &r1, &r2, &r3, &code, &r4, &word) != 1) {
    kov::gm::set(kov::gm::kErrorWord, 27);
    return kov::fail_quietly(status, 1997);
  }
  const double* base = kov::shw::record(0);
  const double* rec2 = base + r2;
  const double* rec3 = base + r3;
  const double* rec4 = base + r4;
  const int32_t answer = code < 246 ? mnpex2(&code, rec2, rec3, &word, rec4, flags, flags + 1, parameters,
                                             parameters + 1, coordinates, coordinates + 3)
                                    : mnpexd(&code, rec2, rec3, &word, rec4, flags, flags + 1, parameters,
                                             parameters + 1, coordinates, coordinates + 3);
  if (answer == 1) {
    kov::gm::set(kov::gm::kErrorWord, 27);
    return kov::fail_quietly(status, 1997);
  }
  if (code == 82 || code == 81 || code == 88 || code == 87 || code == 86 || code == 246 || code == 248)
    flags[0] = flags[1] = 1;
  const double t2 = kov::shw::tolerance(2), t3 = kov::shw::tolerance(3);
  for (int k = 0; k < 2; ++k) {
    const double* p = coordinates + 3 * k;
    if (code == 81 && p[0] * p[0] + p[1] * p[1] > (t3 - t2) * (t3 - t2)) infinite[k] = 1;
    if (code == 246 && p[0] * p[0] + p[1] * p[1] + p[2] * p[2] >= t3 * t3) infinite[k] = 1;
    if (code != 81 && infinite[k] == 0 &&
        (std::fabs(p[0]) >= t3 || std::fabs(p[1]) >= t3 || std::fabs(p[2]) >= t3))
      infinite[k] = 1;
  }
  return 0;
}

int32_t gslimp(const int32_t* context, const int32_t* entity, const int32_t* option, int32_t* flags,
               double* parameters, int32_t* points, int32_t* infinite, int32_t* status) {
  static const char kName[] = "GSLIMP  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  const bool temporary = kov::trf::take_temporary_flag();
  int32_t element = 0, code = 0, third = 0, found = 0, type = 0, subtype = 0;
  if (giuchg(context, status) != 0) return finish(status, kName);
  if (giucnv(entity, &element, &code, &third, &found, status) != 0) return finish(status, kName);
  giuuty(&element, &type, &subtype);
  const bool plane = code >= 81 && code <= 89;
  if (found == 0) {
    kov::gm::int_params(1, entity);
    *status = 6;
    return finish(status, kName);
  }
  int32_t state = 0, refuse = 0;
  const int32_t ws = workspace_word();
  giutws(&ws, &state, &refuse);
  if (refuse == 1 && *option == 1) {
    *status = plane ? 5002 : 2002;
    return finish(status, kName);
  }
  if (plane) {
    int32_t on = 0;
    if (lecnpl(&element, &on) != 0 || on != current_plane()) {
      kov::gm::int_params(1, entity);
      *status = 14;
      return finish(status, kName);
    }
  }
  if (*option < 0 || *option > 1) {
    const int32_t p[3] = {*option, 0, 1};
    kov::gm::int_params(3, p);
    kov::gm::set(kov::gm::kTextCount, 1);
    kov::gm::set(kov::gm::kTextLenFirst, kov::gm::kTextLength);
    std::memset(kov::gm::text(1), ' ', kov::gm::kTextLength);
    std::memcpy(kov::gm::text(1), "ICODE", 5);
    *status = 500;
    return finish(status, kName);
  }
  double xyz[6];
  if (mnpjli(&element, flags, parameters, xyz, infinite, status) != 0) return finish(status, kName);
  for (int k = 0; k < 2 && *option == 1; ++k) {
    if (infinite[k] != 0) continue;
    int32_t point = 0, word = 0;
    const int32_t zero = 0, all = 255;
    // No plane point is kept by the geometry library: plane entities have
    // no finite end here, and a space point is made for the others.
    if (temporary)
      dftpt(&zero, &all, &zero, xyz + 3 * k, &point, &word);
    else
      defpt(&zero, xyz + 3 * k, &point, &word);
    kov::gm::set(kov::gm::kErrorWord, word);
    if (word != 0) {
      *status = (word == 200 || word == 201) ? 7 : 1997;
      return finish(status, kName);
    }
    giupla(&point, points + k);
  }
  if (type == 20 || type == 21 || type == 82 || type == 86) {
    parameters[0] *= kDegrees;
    parameters[1] *= kDegrees;
  }
  return finish(status, kName);
}

int32_t gsoiet(const int32_t* context, const int32_t* entity, const int32_t* option, int32_t* count, int32_t* stack,
               int32_t* status) {
  static const char kName[] = "GSOIET  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *count = 0;
  const bool temporary = kov::trf::take_temporary_flag();
  int32_t element = 0, code = 0, third = 0, found = 0, type = 0, subtype = 0, saved = 0;
  const int32_t zero = 0, one = 1;
  int32_t temporary_curve = 0;
  auto end = [&]() {
    if (temporary_curve != 0) {
      int32_t scratch = 0;
      gidelt(context, &one, &temporary_curve, &scratch);
    }
    if (*status == 0) {
      int32_t scratch = 0;
      gueact(&saved, &scratch);
    }
    clear_temporary_flag();
    return finish(status, kName);
  };
  if (giuchg(context, status) != 0) return end();
  if (giuwst(&zero, &zero, &one, status) != 0) return end();
  if (giucnv(entity, &element, &code, &third, &found, status) != 0) return end();
  if (found == 0) {
    kov::gm::int_params(1, entity);
    *status = 6;
    return end();
  }
  giuuty(&element, &type, &subtype);
  const bool space = type <= 25 || type == 46 || type == 47;
  if (!space) {
    const int32_t dim = 2;
    int32_t checked = 0;
    if (giucnt(entity, &one, &type, &dim, &zero, &checked, status) != 0) return end();
  }
  if (temporary && gictmm(&one, status) != 0) return end();
  gueact(&zero, &saved);
  const int32_t four = 4;
  if (type != 6 && gusini(&four, stack, status) != 0) return end();
  auto push = [&](int32_t point) { return guspus(stack, &point, count, status); };
  auto pushed = [&](int32_t point) { return push(point) == 0; };
  switch (type) {
    case 46:
    case 89:
    case 3:
    case 24: {
      int32_t curve = *entity;
      if (type == 24) {
        if (gictem(status) != 0 || gsctmp(context, entity, &curve, status) != 0) break;
        temporary_curve = curve;
        if (temporary) set_temporary_flag();
      }
      if (curve_points(&curve, *option == 1, pushed, status)) kov::gm::open(kName);
      if (temporary_curve != 0 && *status == 0) {
        gidelt(context, &one, &temporary_curve, status);
        temporary_curve = 0;
      }
      break;
    }
    case 5:
    case 47:
      if (surface_points(entity, pushed, status)) kov::gm::open(kName);
      break;
    case 6: {
      int32_t n = 0, word = 0, length = 0;
      if (gsoofa(context, entity, &n, stack, &word, status) == 0 && gusinf(stack, &length, count, status) == 0)
        kov::gm::open(kName);
      break;
    }
    case 13:
    case 7:
      if (entity_points(context, entity, pushed, status)) kov::gm::open(kName);
      break;
    case 16:
    case 17:
      if (polyhedral_points(context, entity, pushed, status)) kov::gm::open(kName);
      break;
    case 81:
    case 2:
    case 12:
      if (finite_ends(context, entity, pushed, status)) kov::gm::open(kName);
      break;
    case 20:
    case 21:
    case 22:
    case 23:
    case 82:
    case 86:
    case 87:
    case 88: {
      if (!finite_ends(context, entity, pushed, status)) break;
      kov::gm::open(kName);
      int32_t main = 0, second = 0, third = 0;
      if (type >= 82) {
        if (gdoika(context, entity, &main, &second, &third, status) != 0) break;
      } else {
        int32_t temporary_element = 0;
        const int32_t found = gsoika(context, entity, &temporary_element, &main, &second, &third, status);
        if (temporary_element != 0) {
          int32_t erased = 0;
          gieras(context, &temporary_element, found == 0 ? status : &erased);
        }
        if (*status != 0) break;
      }
      if ((second == 0 || push(second) == 0) && (third == 0 || push(third) == 0) && push(main) == 0)
        kov::gm::open(kName);
      break;
    }
    case 36:
      break;  // a point path: no point
    case 4:
    case 8:
    case 14:
    case 25: {
      std::vector<std::array<double, 3>> points;
      int32_t length = 0;
      const double* rec = main_record(element, &length);
      if (type == 4) {
        double frame[9];
        const int32_t nine = 9;
        if (girmat(context, entity, &nine, frame, status) != 0) break;
        points.push_back({frame[0], frame[3], frame[6]});  // the frame's origin
      } else if (type == 8) {
        double m[12];
        const int32_t twelve = 12;
        if (girmat(context, entity, &twelve, m, status) != 0) break;
        std::array<double, 3> p = {m[9], m[10], m[11]};
        // The model's axis correction: one coordinate moved by its offset.
        const unsigned char* area = kov::shw::model_bytes();
        const int32_t which = kov::load<int32_t>(area, kov::shw::kModelViewCodeByte);
        if ((area[kov::shw::kModelFlagByte] & 1u) != 0 && third == 3 && which >= 1 && which <= 3)
          p[static_cast<std::size_t>(which - 1)] += kov::load<double>(area, kov::shw::kModelViewOffsetByte);
        points.push_back(p);
      } else if (type == 14) {
        std::vector<double> items;
        if (!read_record(context, entity, &items, status)) break;
        if (!item_points(items.data(), static_cast<int32_t>(items.size()), &points)) {
          *status = 110;
          break;
        }
      } else {
        if (!rec) {
          *status = 4;
          break;
        }
        if (!grid_points(rec, length, *option != 0, &points)) {
          *status = 110;
          break;
        }
      }
      for (const auto& p : points) {
        int32_t point = 0;
        if (giwpt(context, p.data(), &point, status) != 0 || push(point) != 0) break;
      }
      if (*status == 0) kov::gm::open(kName);
      break;
    }
    case 83:
    case 93:
    case 102: {
      std::vector<double> rec;
      std::vector<std::array<double, 2>> points;
      if (type == 83) {
        const int32_t six = 6;
        double m[6];
        if (girmat(context, entity, &six, m, status) != 0) break;
        points.push_back({m[4], m[5]});
      } else {
        if (!read_record(context, entity, &rec, status)) break;
        if (!group_points(rec, &points)) {
          *status = 110;
          break;
        }
      }
      for (const auto& p : points) {
        int32_t point = 0;
        if (gidpt(context, p.data(), &point, status) != 0 || push(point) != 0) break;
      }
      if (*status == 0) kov::gm::open(kName);
      break;
    }
    case 244:
      if (reference_points(context, entity, type, subtype, pushed, kName, status)) kov::gm::open(kName);
      break;
    default:
      // Types whose points the host's readers here cannot give (among them
      // 98 and 99, whose readers write nothing) are refused rather than
      // answered from unwritten values.
      kov::gm::open(kName);  // the stack routines wrote their own name
      refuse_type(status, *entity, type, subtype);
      break;
  }
  return end();
}
