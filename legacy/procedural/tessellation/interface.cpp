// The tessellation interface: one element (gcwtri), with its listed
// sub-elements and the correspondence table (gcwtrs), and with the seams
// between faces (gcwtrr), each in three variants over one body.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "outside_calls.h"
#include "tess_internal.h"
#include "kov/legacy.h"

using namespace kov::tess;

namespace {

const char* const kTriNames[3] = {"GCWTRI  ", "GCWTRI1 ", "GCWTRI2 "};
const char* const kTrsNames[3] = {"GCWTRS  ", "GCWTRS1 ", "GCWTRS2 "};
const char* const kTrrNames[3] = {"GCWTRR  ", "GCWTRR1 ", "GCWTRR2 "};

// Failure path of an interface routine: the trace, giufin's answer taken
// as a failure whatever bits it sets (callers test against 1), giuclo.
int32_t interface_failure(int32_t step, const char* name, int32_t* status) {
  trace_icod(step, name, *status + 1000 * step);
  giufin(status);
  giuclo(name, 8);
  return 1;
}

// The caller's sag and step, refused before any work unless both are
// numbers of 0 or more: the mesher raises a smaller one (0 included) to
// the model's length tolerance itself. A refusal is status 4775 (a value
// out of range) with both numbers in gmacer.
bool sag_step_refused(const double* sag, const double* step, int32_t* status) {
  auto bad = [](double v) { return !std::isfinite(v) || v < 0.0; };
  if (!bad(*sag) && !bad(*step)) return false;
  const double reals[2] = {*sag, *step};
  kov::gm::real_params(2, reals);
  *status = 4775;
  return true;
}

// Whether every coordinate of the first `npoints` records of the caller's
// point table and of the first `nnormals` normals is a number.
bool finite_tables(const double* pbase, int32_t poffset, int32_t npoints, int32_t width, const double* nbase,
                   int32_t noffset, int32_t nnormals) {
  for (int32_t k = 0; k < npoints; ++k)
    for (int c = 0; c < 3; ++c)
      if (!std::isfinite(pbase[poffset + static_cast<int64_t>(width) * k + c])) return false;
  for (int64_t k = 0; k < 3 * static_cast<int64_t>(nnormals); ++k)
    if (!std::isfinite(nbase[noffset + k])) return false;
  return true;
}

// Transformation into the model's current frame, when the system state asks for it.
void to_current_frame(double* pbase, int32_t poffset, int32_t npoints, int32_t width, double* nbase,
                      int32_t noffset, int32_t nnormals) {
  if (!kov::shw::transform_switch_on()) return;
  const int32_t frame = kov::shw::axis_system_word();
  const int32_t kind = 2;
  int32_t address = 0, length = 0;
  if (frame == 0 || adres1(&frame, &kind, &address, &length) != 0 || length < 12) return;
  double inverse[12];
  int32_t err = 0;
  inmat3(kov::shw::record(address), inverse, &err);
  if (err != 0) return;
  for (int32_t k = 0; k < npoints; ++k) {
    double* p = pbase + poffset + static_cast<int64_t>(width) * k;
    fmat6(&p[0], &p[1], &p[2], inverse, &p[0], &p[1], &p[2]);
  }
  for (int32_t k = 0; k < nnormals; ++k) {
    double* q = nbase + noffset + 3 * static_cast<int64_t>(k);
    fmat61(&q[0], &q[1], &q[2], inverse, &q[0], &q[1], &q[2]);
  }
}

// Spread records of three reals to six words (words 4 to 6 at 0.0), from
// the last point to the first, inside the table's capacity.
void widen(double* table, int32_t npoints) {
  for (int32_t k = npoints - 1; k >= 0; --k) {
    double xyz[3];
    std::memcpy(xyz, table + 3 * static_cast<int64_t>(k), sizeof xyz);
    std::memcpy(table + 6 * static_cast<int64_t>(k), xyz, sizeof xyz);
    std::memset(table + 6 * static_cast<int64_t>(k) + 3, 0, 3 * sizeof(double));
  }
}

// The mesher path's own tables: points, normals, triangles, correspondence.
struct Own {
  int32_t p[5], n[5], t[5], c[5];
  void reset() {
    for (int32_t* d : {p, n, t, c}) d[0] = 0, d[1] = 1, d[2] = 0, d[3] = 0;
    p[4] = n[4] = 3, t[4] = 2, c[4] = 3;
  }
};
Own g_own;
int32_t g_visual_handle = 0;
int32_t g_temporary = 0;  // temporary surface of a type-25 element

void free_own(bool keep_correspondence) {
  for (int32_t* d : {g_own.p, g_own.n, g_own.t}) {
    if (d[0]) detes(&d[0]);
  }
  if (!keep_correspondence && g_own.c[0]) detes(&g_own.c[0]);
  if (g_visual_handle) detes(&g_visual_handle);
}

// The face visual table: (face element, visual word) for every face the
// element gives, gathered by its type.
bool face_visuals(int32_t type, int32_t el, std::vector<std::array<int32_t, 2>>* table, int32_t* status,
                  int32_t* step_no) {
  table->clear();
  auto add = [&](int32_t face_el) {
    int32_t word = 0;
    lecivi(&face_el, &word);
    table->push_back({face_el, word});
  };
  if (type == 6) {
    add(el);
    return true;
  }
  // The faces of a skin, frontier, block or volume with their visual words.
  auto skin_faces = [&](int32_t owner, int32_t* st) -> bool {
    int32_t count = 0, ecount = 0;
    std::vector<int32_t> faces, edges;
    // Room for the faces and edges, grown until the gathering fits.
    for (int32_t fcap = 256, ecap = 1280, pass = 0;; fcap *= 4, ecap *= 4, ++pass) {
      faces.assign(static_cast<size_t>(fcap), 0);
      edges.assign(static_cast<size_t>(ecap), 0);
      if (sorskb(&owner, &fcap, &count, faces.data(), &ecap, &ecount, edges.data(), st) == 0) break;
      if (*st != 36 || pass == 6) return false;
    }
    // A face record: item number, face element, visual word, 0.
    for (int32_t k = 0; k < count && 4 * k + 2 < static_cast<int32_t>(faces.size()); ++k)
      table->push_back({faces[static_cast<size_t>(4 * k + 1)], faces[static_cast<size_t>(4 * k + 2)]});
    return true;
  };
  if (type == 253 || type == 254 || type == 7 || type == 13) {
    int32_t st = 0;
    if (!skin_faces(el, &st)) {
      *status = st == 36 ? 36 : 4775;
      *step_no = 6;
      return false;
    }
    return true;
  }
  if (type == 17) {
    // The solid evaluation gathers the faces of a polyhedral solid.
    int32_t fdesc[5] = {0, 1, 0, 0, -16}, edesc[5] = {0, 1, 0, 0, -16};
    const int32_t visual = 0, mode = 5;
    int32_t st = 0;
    const int32_t r = sorfcb(&el, &visual, &mode, data, fdesc, data, edesc, &st);
    // A face record: item number, face element, attribute word, 0.
    if (r == 0 && st == 0)
      for (int32_t k = 1; k <= fdesc[3]; ++k) {
        int32_t rec[4];
        std::memcpy(rec, reinterpret_cast<unsigned char*>(data) + 16 * static_cast<int64_t>(fdesc[1] - 1 + k - 1), 16);
        table->push_back({rec[1], rec[2]});
      }
    for (int32_t* d : {fdesc, edesc})
      if (d[0]) detes(&d[0]);
    if (r != 0 || st != 0) {
      *status = st == 36 ? 36 : 4776;
      *step_no = 8;
      return false;
    }
    return true;
  }
  // A type-35 element: the faces of those of its items that are face sets.
  int32_t idesc[5] = {0, 1, 0, 0, 2};
  const int32_t mode = 0;
  bool sound = true;
  if (lecitm(&el, &mode, reinterpret_cast<int32_t*>(data), idesc, status) != 0) {
    *step_no = 12;
    sound = false;
  }
  for (int32_t k = 1; sound && k <= idesc[3]; ++k) {
    int32_t item = reinterpret_cast<int32_t*>(data)[idesc[1] - 1 + k - 1], itype = 0, isub = 0;
    lectyp(&item, &itype, &isub);
    if (isub != 52) continue;
    int32_t id = 0, flag = 0, second = 0, st = 0;
    if (giurec(&item, &id, status) != 0 || fr2gpl(&id, &flag, &second, &st) != 0 || st != 0) {
      if (st != 0) *status = st;
      *step_no = 14;
      sound = false;
    } else if (flag == 0 && !skin_faces(item, status)) {
      *step_no = 13;
      sound = false;
    }
  }
  if (idesc[0]) detes(&idesc[0]);
  return sound;
}

// The mesher's primitives copied into the caller's tables, face after face,
// each with a header of the face's colour; the points and their normals
// renumbered in order of first use. The correspondence records get the
// position of each face's first primitive in the caller's triangle table.
void copy_primitives(const int32_t* context, int32_t type, int32_t el, int32_t width, double* pbase,
                     int32_t* phandle, int32_t* poffset, int32_t* pcount, double* nbase, int32_t* nhandle,
                     int32_t* noffset, int32_t* ncount, int32_t* tbase, int32_t* thandle, int32_t* toffset,
                     int32_t* tcount, int32_t* status, int32_t* step_no) {
  int32_t* own_t = reinterpret_cast<int32_t*>(iface_base()) + (g_own.t[1] - 1);
  int32_t* own_c = reinterpret_cast<int32_t*>(iface_base()) + 2 * (g_own.c[1] - 1);
  const double* own_p = kov::legacy_elem(pbase, g_own.p[1]);
  const double* own_n = kov::legacy_elem(nbase, g_own.n[1]);
  const bool pairs = flags().normal_table;
  const int32_t faces = g_own.c[3], own_count = g_own.t[3];
  int64_t S = 0;
  for (int32_t k = 0; k < faces; ++k) {
    const int32_t q = own_c[2 * k + 1];
    if (q >= 1 && q <= own_count) S += own_t[q - 1];
  }
  const int64_t words = own_count + 4 * S;
  const int32_t C = std::max({g_own.n[3], g_own.p[3], 1});
  const int32_t kind2 = 2, kind3 = 3;
  int32_t index = 0;
  auto refuse = [&]() { *status = 36, *step_no = 4; };
  if (words > INT32_MAX / 2 || static_cast<int64_t>(C) * width > INT32_MAX / 2) return refuse();
  const int32_t tw = static_cast<int32_t>(std::max<int64_t>(words, 1));
  if (altes(tbase, &kind2, &tw, &index, thandle) != 0) return refuse();
  *toffset = index - 1;
  int32_t pcap = C, pw = pcap * width, nw = 3 * pcap;
  if (altes(pbase, &kind3, &pw, &index, phandle) != 0) return refuse();
  *poffset = index - 1;
  if (altes(nbase, &kind3, &nw, &index, nhandle) != 0) return refuse();
  *noffset = index - 1;
  std::vector<std::array<int32_t, 2>> visuals;
  if (!face_visuals(type, el, &visuals, status, step_no)) return;
  int32_t count = 0, points = 0, remembered = 0, header = 1;
  bool have = false;
  float rgb[3] = {1.0f, 1.0f, 1.0f};
  size_t search = 0;
  for (int32_t k = 0; k < faces; ++k) {
    const int32_t q = own_c[2 * k + 1];
    own_c[2 * k + 1] = count;
    const int32_t P = q >= 1 && q <= own_count ? own_t[q - 1] : 0;
    if (P == 0) continue;
    int32_t id = std::abs(own_c[2 * k]), face_el = 0;
    if (giucnz(&id, &face_el, status) != 0) {
      *step_no = 100;
      return;
    }
    size_t found = visuals.size();
    for (size_t i = search; i < visuals.size() && found == visuals.size(); ++i)
      if (visuals[i][0] == face_el) found = i;
    for (size_t i = 0; i < search && found == visuals.size(); ++i)
      if (visuals[i][0] == face_el) found = i;
    if (found == visuals.size()) {
      *status = 27, *step_no = 9;
      return;
    }
    search = found;
    if (!have || visuals[found][1] != remembered) {
      have = true;
      remembered = visuals[found][1];
      int32_t colour = 0, opaque = 0, st = 0;
      velcol(&remembered, &colour);
      velopq(&remembered, &opaque);
      header = kov::is_true(opaque) ? -1 : 1;
      double r = 1.0, g = 1.0, b = 1.0;
      girrgb(context, &colour, &r, &g, &b, &st);
      rgb[0] = static_cast<float>(r), rgb[1] = static_cast<float>(g), rgb[2] = static_cast<float>(b);
    }
    int32_t at = q;  // the word after the face's primitive count
    for (int32_t p = 0; p < P; ++p) {
      if (at + 2 > own_count) break;
      const int32_t ptype = own_t[at], n = own_t[at + 1];
      at += 2;
      int32_t* out = tbase + *toffset + count;
      out[0] = header;
      std::memcpy(out + 1, rgb, sizeof rgb);
      out[4] = ptype, out[5] = n;
      for (int32_t e = 0; e < n; ++e, at += pairs ? 2 : 1) {
        int32_t number = own_t[at];
        const int32_t normal = pairs ? own_t[at + 1] : 0;
        if (number > points) {
          if (points + 1 > pcap) {
            pcap = points + 1000, pw = pcap * width, nw = 3 * pcap;
            index = *phandle ? *poffset + 1 : 0;
            if (altes(pbase, &kind3, &pw, &index, phandle) != 0) return refuse();
            *poffset = index - 1;
            index = *nhandle ? *noffset + 1 : 0;
            if (altes(nbase, &kind3, &nw, &index, nhandle) != 0) return refuse();
            *noffset = index - 1;
          }
          ++points;
          if (number >= 1 && number <= g_own.p[3])
            std::memcpy(pbase + *poffset + static_cast<int64_t>(width) * (points - 1),
                        own_p + static_cast<int64_t>(width) * (number - 1), 8u * static_cast<unsigned>(width));
          if (normal >= 1 && normal <= g_own.n[3])
            std::memcpy(nbase + *noffset + 3 * static_cast<int64_t>(points - 1), own_n + 3 * (normal - 1), 24);
          number = points;
        }
        out[6 + e] = number;
      }
      count += 6 + n;
    }
  }
  *tcount = count;
  *ncount = 3 * points;
  *pcount = width * points;
}

int32_t tri_body(int v, const int32_t* context, const int32_t* element, const double* sag, const double* step,
                 double* pbase, int32_t* phandle, int32_t* poffset, int32_t* pcount, double* nbase,
                 int32_t* nhandle, int32_t* noffset, int32_t* ncount, int32_t* tbase, int32_t* thandle,
                 int32_t* toffset, int32_t* tcount, int32_t* status) {
  const char* name = kTriNames[v];
  giuope();
  kov::gm::open(name);
  *status = 0;
  *phandle = *poffset = *pcount = *nhandle = *noffset = *ncount = *thandle = *toffset = *tcount = 0;
  Interface& in = iface();
  in.handover_count = 0;
  in.variant1 = v == 1;
  in.variant2 = v == 2;
  g_own.reset();
  g_visual_handle = 0;
  g_temporary = 0;
  bool handed_over = false, parameters = false;
  int32_t step_no = 0, width = 3, dropped = 0;

  int32_t el = 0, type = 0, subtype = 0;
  if (sag_step_refused(sag, step, status)) step_no = 15;
  if (!step_no && giucnz(element, &el, status) != 0) step_no = 100;
  if (!step_no) lectyp(&el, &type, &subtype);
  set_solid_element(!step_no && (type == 6 || type == 7 || type == 13 || type == 17 || type == 35 || type == 253 ||
                                 type == 254));

  int32_t surface_id = *element;
  bool surface_path = false, stored_path = false, mesher_path = false, outside_path = false;
  if (!step_no) {
    switch (type) {
      case 25: {
        // The surface path on a temporary surface of the grid element.
        int32_t surface = 0;
        if (gsssnt(context, element, &surface, status) != 0 || *status != 0) {
          step_no = 10;
        } else {
          g_temporary = surface;
          surface_id = surface;
          surface_path = true;
        }
        break;
      }
      case 5: case 47: surface_path = true; break;
      case 253: case 35: case 254: case 7: case 6: case 13: mesher_path = true; break;
      case 17: (kov::is_true(lvisvl(&el)) ? mesher_path : stored_path) = true; break;
      case 24: case 16: case 18: stored_path = true; break;
      case 11: outside_path = true; break;
      default: {
        const int32_t ints[3] = {*element, type, subtype};
        kov::gm::int_params(3, ints);
        *status = 27;
        step_no = 1;
      }
    }
  }
  int32_t pd[5] = {0, 1, 0, 0, 3}, nd[5] = {0, 1, 0, 0, 3}, td[5] = {0, 1, 0, 0, 2};
  if (!step_no && (surface_path || stored_path)) {
    if (surface_path) {
      if (surchr(context, &surface_id, sag, step, pbase, pd, nbase, nd, tbase, td, status) != 0) {
        if (*status != 36) *status = 4777;
        step_no = 7;
      }
      if (g_temporary) {
        int32_t st = 0;
        const int32_t temporary = g_temporary;
        g_temporary = 0;
        if (gieras(context, &temporary, &st) != 0 && !step_no) *status = st, step_no = 11;
      }
    } else {
      // The builder's table zone for the sub-volumes' structures; one that
      // another run holds open is left to it.
      int32_t st = 0;
      const bool opened = yszyui(&st) == 0;
      const int32_t v1 = in.variant1 ? kov::kTrue : kov::kFalse;
      if (solchr(context, &el, sag, &v1, pbase, pd, nbase, nd, tbase, td, status) != 0 || *status != 0) {
        if (*status != 36) *status = 4775;
        step_no = 5;
      }
      if (opened) yszyuf(&st);
    }
    // Caller's words from the descriptors (points and normals came back as
    // element indices on the surface path, triangles as an offset).
    if (!step_no) {
      *phandle = pd[0], *nhandle = nd[0], *thandle = td[0];
      *poffset = surface_path ? pd[1] - 1 : pd[1] - 1;
      *noffset = surface_path ? nd[1] - 1 : nd[1];
      *toffset = surface_path ? td[1] : td[1] - 1;
      *pcount = pd[3], *ncount = nd[3], *tcount = td[3];
      if (v == 2) *pcount *= 2;
      width = v == 2 ? 6 : 3;
    }
  }
  if (!step_no && mesher_path) {
    const int32_t a = in.variant2 ? kov::kTrue : 0, b = in.variant1 ? kov::kTrue : 0,
                  c = in.redges ? kov::kTrue : 0;
    if (ysyotr(&a, &b, &c, status) != 0) step_no = 2;
    const int32_t zero = 0;
    if (!step_no && ysymsh(element, &zero, element, sag, step, pbase, g_own.p, nbase, g_own.n,
                           reinterpret_cast<int32_t*>(iface_base()), g_own.t,
                           reinterpret_cast<int32_t*>(iface_base()), g_own.c,
                           reinterpret_cast<int32_t*>(iface_base()), in.redges_table, status) != 0) {
      if (*status != 3991 && *status != 3992 && *status != 36) *status = 4775;
      step_no = 3;
    }
    if (!step_no) {
      width = v == 2 ? 6 : 3;
      parameters = true;
      dropped = given_up_count();
      if (g_own.c[3] == 0 && dropped > 0) {
        step_no = 3;  // nothing but faces given up: answered below
      } else if (g_own.c[3] == 0) {
        set_solid_element(false);
        free_own(false);
        giuclo(name, 8);
        return 0;
      }
      if (in.correspondence) {
        in.handover_count = g_own.c[3];
        in.handover_handle = g_own.c[0];
        in.handover_index = g_own.c[1];
        handed_over = true;
      }
      copy_primitives(context, type, el, width, pbase, phandle, poffset, pcount, nbase, nhandle, noffset, ncount,
                      tbase, thandle, toffset, tcount, status, &step_no);
    }
  }
  if (!step_no && outside_path) {
    int32_t st = 0;
    cptchr(context, element, pbase, phandle, poffset, pcount, nbase, nhandle, noffset, ncount, tbase, thandle,
           toffset, tcount, &st);
    if (*pcount == -1) {
      *pcount = 0;  // the failure answer is not left as a count
      *status = 27;
      step_no = 9;
    } else if (v == 2) {
      *pcount *= 2;
      const int32_t kind = 3;
      int32_t index = 0;
      if (altes(pbase, &kind, pcount, &index, phandle) != 0) *status = 36, step_no = 4;
      else *poffset = index - 1;
    }
  }
  if (!step_no) {
    const int32_t npoints = *pcount / width;
    // A point or normal that is no number (a vertex of a stored solid that
    // is none) fails the path that gave it, as a result it could not make.
    const int32_t packed = v == 2 && !parameters ? 3 : width;
    if (!finite_tables(pbase, *poffset, npoints, packed, nbase, *noffset, *ncount / 3)) {
      *status = surface_path ? 4777 : outside_path ? 27 : 4775;
      step_no = surface_path ? 7 : stored_path ? 5 : outside_path ? 9 : 3;
    }
  }
  if (!step_no) {
    int32_t st = 0;
    yszvch(pbase, poffset, pcount, nbase, noffset, ncount, tbase, toffset, tcount, &st);
    const int32_t npoints = *pcount / width;
    // Widen first so that every point is transformed once, in its final place.
    if (v == 2 && !parameters) widen(pbase + *poffset, npoints);
    to_current_frame(pbase, *poffset, npoints, width, nbase, *noffset, *ncount / 3);
  }
  // Faces the mesher gave up under its face error tolerance (a face whose
  // meshing failed) leave the mesh open where they lie: the tables hold
  // the triangles of the other faces, finished as on success, and the
  // call answers the status of a face that could not be triangulated, with
  // the number of faces given up and the first eleven of them in gmacer.
  if (dropped > 0 && (!step_no || (step_no == 3 && *status == 0))) {
    int32_t ints[12] = {dropped};
    const int32_t listed = std::min<int32_t>(dropped, 11);
    for (int32_t k = 1; k <= listed; ++k) ints[k] = given_up_face(k);
    kov::gm::int_params(listed + 1, ints);
    *status = 4775;
    step_no = 3;
  }
  set_solid_element(false);
  free_own(handed_over);
  if (g_temporary) {
    int32_t st = 0;
    gieras(context, &g_temporary, &st);
    g_temporary = 0;
  }
  if (step_no) return interface_failure(step_no, name, status);
  giuclo(name, 8);
  return 0;
}

int32_t trs_body(int v, const int32_t* context, const int32_t* element, const int32_t* n, const int32_t* list,
                 const double* sag, const double* step, double* pbase, int32_t* phandle, int32_t* poffset,
                 int32_t* pcount, double* nbase, int32_t* nhandle, int32_t* noffset, int32_t* ncount,
                 int32_t* tbase, int32_t* thandle, int32_t* toffset, int32_t* tcount, int32_t* cbase,
                 int32_t* chandle, int32_t* coffset, int32_t* ccount, int32_t* status) {
  const char* name = kTrsNames[v];
  giuope();
  kov::gm::open(name);
  *status = 0;
  *chandle = 0, *coffset = 1, *ccount = 0;
  Interface& in = iface();
  in.redges_table[0] = 0, in.redges_table[1] = 1, in.redges_table[2] = 0, in.redges_table[3] = 0;
  int32_t stack = 0, step_no = 0;
  int32_t items[5] = {0, 1, 0, 0, 3};  // the work table of the face lists
  int32_t el = 0, type = 0, subtype = 0;
  // The numbers first: the sag and step, a count of 0 or more.
  if (sag_step_refused(sag, step, status)) {
    step_no = 3;
  } else if (*n < 0) {
    kov::gm::int_params(1, n);
    *status = 4775;
    step_no = 3;
  }
  if (!step_no && giucnz(element, &el, status) != 0) step_no = 2;
  if (!step_no) {
    lectyp(&el, &type, &subtype);
    in.correspondence = type == 17 || type == 253 || type == 6 || type == 254 || type == 35 || type == 7 ||
                        type == 13;
    if (!in.correspondence) in.redges = false;
  }
  // Listed sub-elements of an element meshed face by face (those of a
  // polyhedral solid are looked up below) must name elements; one that is
  // a face must be a face of the element: a face of another would be given
  // no face record, and the caller none of its triangles.
  const bool faces_listed = in.correspondence && type != 17;
  std::vector<std::array<int32_t, 2>> own_faces;
  bool gathered = false;
  for (int32_t k = 0; !step_no && faces_listed && k < *n; ++k) {
    int32_t listed = 0, ltype = 0, lsub = 0;
    if (giucnz(&list[k], &listed, status) != 0) {
      step_no = 3;
      break;
    }
    lectyp(&listed, &ltype, &lsub);
    if (ltype != 6) continue;
    if (!gathered) {
      int32_t ignored = 0;
      gathered = true;
      if (!face_visuals(type, el, &own_faces, status, &ignored)) {
        step_no = 3;
        break;
      }
    }
    if (std::none_of(own_faces.begin(), own_faces.end(), [&](const auto& r) { return r[0] == listed; })) {
      kov::gm::set(kov::gm::kErrorWord, 256);
      kov::gm::int_params(1, &list[k]);
      *status = 3671;
      step_no = 100;
    }
  }
  if (!step_no && *n > 0) {
    const int32_t length = 8;
    if (gusini(&length, &stack, status) != 0) step_no = 4;
    // The listed sub-elements of a polyhedral solid meshed face by face
    // stand for their faces; every other listed item is its own face.
    const bool expand = type == 17 && kov::is_true(lvisvl(&el));
    for (int32_t k = 0; !step_no && k < *n; ++k) {
      int32_t position = 0;
      if (!expand) {
        const int32_t item[2] = {list[k], list[k]};
        if (guspus(&stack, item, &position, status) != 0) step_no = 7;
        continue;
      }
      int32_t faces = 0, error = 0;
      if (soitbr(element, &list[k], data, items, &faces, &error) != 0) {
        kov::gm::set(kov::gm::kErrorWord, error);
        *status = error == 200 || error == 201 ? 7 : error == 302 ? 3993 : error == 256 ? 3671 : 3999;
        if (error == 302) kov::gm::int_params(1, element);
        step_no = 100;
        break;
      }
      int32_t length = 0, count = 0;
      if (gusinf(&faces, &length, &count, status) != 0) step_no = 5;
      for (int32_t p = 1; !step_no && p <= count; ++p) {
        int32_t item[2] = {list[k], 0};
        if (gusrea(&faces, &p, &item[1], status) != 0) step_no = 6;
        else if (guspus(&stack, item, &position, status) != 0) step_no = 7;
      }
      int32_t st = 0;
      if (gusend(&faces, &st) != 0 && !step_no) *status = st, step_no = 8;
    }
  }
  // A refusal leaves the caller no table words of a run that never began.
  if (step_no) *phandle = *poffset = *pcount = *nhandle = *noffset = *ncount = *thandle = *toffset = *tcount = 0;
  int32_t (*tri)(KOV_GCWTRI_ARGS) = v == 0 ? gcwtri : v == 1 ? gcwtri1 : gcwtri2;
  if (!step_no && tri(context, element, sag, step, pbase, phandle, poffset, pcount, nbase, nhandle, noffset, ncount,
                      tbase, thandle, toffset, tcount, status) != 0)
    step_no = 1;
  if (!step_no && in.correspondence && in.handover_count > 0) {
    const int32_t m = in.handover_count, words = 2 * m + 2;
    *ccount = 2 * m;
    if (giali4(cbase, &words, chandle, coffset, status) != 0) step_no = 9;
    for (int32_t k = 0; !step_no && k < m; ++k) {
      int32_t rec[2];
      std::memcpy(rec, iface_base() + in.handover_index + k - 1, sizeof rec);
      if (stack) {
        int32_t length = 0, count = 0, owner = 0;
        if (gusinf(&stack, &length, &count, status) != 0) {
          step_no = 10;
          break;
        }
        for (int32_t p = 1; p <= count; ++p) {
          int32_t item[2];
          if (gusrea(&stack, &p, item, status) != 0) {
            step_no = 11;
            break;
          }
          if (item[1] == (rec[0] < 0 ? -rec[0] : rec[0])) {
            owner = item[0];
            break;
          }
        }
        rec[0] = owner;
      }
      cbase[*coffset + 2 * k] = rec[0];
      cbase[*coffset + 2 * k + 1] = rec[1];
    }
    if (!step_no) cbase[*coffset + 2 * m] = 0, cbase[*coffset + 2 * m + 1] = *tcount;
  }
  in.correspondence = false;
  if (items[0]) detes(&items[0]);
  if (in.handover_handle) detes(&in.handover_handle);
  in.handover_count = 0;
  if (stack) {
    int32_t st = 0;
    gusend(&stack, &st);
  }
  if (step_no) return interface_failure(step_no, name, status);
  giuclo(name, 8);
  return 0;
}

int32_t trr_body(int v, const int32_t* context, const int32_t* element, const int32_t* n, const int32_t* list,
                 const double* sag, const double* step, double* pbase, int32_t* phandle, int32_t* poffset,
                 int32_t* pcount, double* nbase, int32_t* nhandle, int32_t* noffset, int32_t* ncount,
                 int32_t* tbase, int32_t* thandle, int32_t* toffset, int32_t* tcount, int32_t* cbase,
                 int32_t* chandle, int32_t* coffset, int32_t* ccount, int32_t* rbase, int32_t* rhandle,
                 int32_t* roffset, int32_t* rcount, int32_t* status) {
  const char* name = kTrrNames[v];
  giuope();
  kov::gm::open(name);
  *status = 0;
  *rhandle = 0, *roffset = 1, *rcount = 0;
  Interface& in = iface();
  in.redges = true;
  int32_t step_no = 0;
  int32_t (*trs)(KOV_GCWTRS_ARGS) = v == 0 ? gcwtrs : v == 1 ? gcwtrs1 : gcwtrs2;
  if (trs(context, element, n, list, sag, step, pbase, phandle, poffset, pcount, nbase, nhandle, noffset, ncount,
          tbase, thandle, toffset, tcount, cbase, chandle, coffset, ccount, status) != 0)
    step_no = 1;
  if (!step_no && in.redges) {
    const int32_t count = 2 * in.redges_table[3];
    if (count >= 2) {
      if (giali4(rbase, &count, rhandle, roffset, status) != 0) step_no = 2;
      else {
        *rcount = count;
        std::memcpy(rbase + *roffset, iface_base() + in.redges_table[1] - 1, 4 * static_cast<size_t>(count));
      }
    }
  }
  in.redges = false;
  if (in.redges_table[0]) detes(&in.redges_table[0]);
  if (step_no) return interface_failure(step_no, name, status);
  giuclo(name, 8);
  return 0;
}

// Out of heap memory anywhere below an entry: the tables of the call that
// the interface keeps and the caller's tables it had taken are given back,
// the caller's words cleared, and the entry answers status 36 (a table
// refused); no exception leaves it. Work tables that the routines below
// had taken when the heap ran out are not known here.
template <typename Run>
int32_t out_of_memory_guard(const char* name, const int32_t* context, std::initializer_list<int32_t*> handles,
                            std::initializer_list<int32_t*> words, int32_t* status, Run run) {
  // The caller's words are outputs: none names a table before the call.
  for (int32_t* w : words) *w = 0;
  try {
    return run();
  } catch (const std::bad_alloc&) {
    Interface& in = iface();
    const bool handed = in.handover_handle != 0 && in.handover_handle == g_own.c[0];
    free_own(false);
    if (!handed && in.handover_handle) detes(&in.handover_handle);
    in.handover_handle = 0, in.handover_count = 0, in.correspondence = false;
    if (in.redges_table[0]) detes(&in.redges_table[0]);
    if (g_temporary) {
      int32_t st = 0;
      gieras(context, &g_temporary, &st);
      g_temporary = 0;
    }
    for (int32_t* h : handles)
      if (*h) detes(h);
    for (int32_t* w : words) *w = 0;
    *status = 36;
    return interface_failure(99, name, status);
  }
}

}  // namespace

#define KOV_TRI_CALL context, element, sag, step, pbase, phandle, poffset, pcount, nbase, nhandle, noffset, ncount, \
                     tbase, thandle, toffset, tcount, status
#define KOV_TRS_CALL context, element, n, list, sag, step, pbase, phandle, poffset, pcount, nbase, nhandle, noffset, \
                     ncount, tbase, thandle, toffset, tcount, cbase, chandle, coffset, ccount
#define KOV_TRI_TABLES {phandle, nhandle, thandle}, {phandle, poffset, pcount, nhandle, noffset, ncount, thandle, toffset, tcount}
#define KOV_TRS_TABLES {phandle, nhandle, thandle, chandle}, \
                       {phandle, poffset, pcount, nhandle, noffset, ncount, thandle, toffset, tcount, chandle, coffset, ccount}
#define KOV_TRR_TABLES {phandle, nhandle, thandle, chandle, rhandle}, \
                       {phandle, poffset, pcount, nhandle, noffset, ncount, thandle, toffset, tcount, chandle, coffset, ccount, \
                        rhandle, roffset, rcount}
int32_t gcwtri(KOV_GCWTRI_ARGS) {
  return out_of_memory_guard(kTriNames[0], context, KOV_TRI_TABLES, status, [&] { return tri_body(0, KOV_TRI_CALL); });
}
int32_t gcwtri1(KOV_GCWTRI_ARGS) {
  return out_of_memory_guard(kTriNames[1], context, KOV_TRI_TABLES, status, [&] { return tri_body(1, KOV_TRI_CALL); });
}
int32_t gcwtri2(KOV_GCWTRI_ARGS) {
  return out_of_memory_guard(kTriNames[2], context, KOV_TRI_TABLES, status, [&] { return tri_body(2, KOV_TRI_CALL); });
}
int32_t gcwtrs(KOV_GCWTRS_ARGS) {
  return out_of_memory_guard(kTrsNames[0], context, KOV_TRS_TABLES, status,
                             [&] { return trs_body(0, KOV_TRS_CALL, status); });
}
int32_t gcwtrs1(KOV_GCWTRS_ARGS) {
  return out_of_memory_guard(kTrsNames[1], context, KOV_TRS_TABLES, status,
                             [&] { return trs_body(1, KOV_TRS_CALL, status); });
}
int32_t gcwtrs2(KOV_GCWTRS_ARGS) {
  return out_of_memory_guard(kTrsNames[2], context, KOV_TRS_TABLES, status,
                             [&] { return trs_body(2, KOV_TRS_CALL, status); });
}
int32_t gcwtrr(KOV_GCWTRR_ARGS) {
  return out_of_memory_guard(kTrrNames[0], context, KOV_TRR_TABLES, status,
                             [&] { return trr_body(0, KOV_TRS_CALL, rbase, rhandle, roffset, rcount, status); });
}
int32_t gcwtrr1(KOV_GCWTRR_ARGS) {
  return out_of_memory_guard(kTrrNames[1], context, KOV_TRR_TABLES, status,
                             [&] { return trr_body(1, KOV_TRS_CALL, rbase, rhandle, roffset, rcount, status); });
}
int32_t gcwtrr2(KOV_GCWTRR_ARGS) {
  return out_of_memory_guard(kTrrNames[2], context, KOV_TRR_TABLES, status,
                             [&] { return trr_body(2, KOV_TRS_CALL, rbase, rhandle, roffset, rcount, status); });
}
