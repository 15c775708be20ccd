// Element loop: the host's instances, asked for twice (a counting pass that
// sizes the tables and a filling pass), culled against the view and written
// face by face into the face table.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "hl_internal.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovlxsystem.h"

using namespace kov::hl;

namespace {
int32_t g_rec[kRecWords];  // the current face record
double g_matrix[12];

bool is_one_of(int32_t t, std::initializer_list<int32_t> list) {
  for (int32_t x : list)
    if (x == t) return true;
  return false;
}

// Box of a face in the view, from a model box; outside := true when culled.
int32_t face_in_view(const float* box, bool coords, float* vbox, bool* outside, int32_t* status, int32_t step_t,
                     int32_t step_v, int32_t* step) {
  float moved[6];
  const float* b = box;
  if (coords) {
    if (trablo(box, g_matrix, moved, status) != 0 && *status != 250) {
      *step = step_t;
      return 1;
    }
    *status = 0;
    b = moved;
  }
  int32_t out = 0;
  if (vshbev(b, vbox, &out, status) != 0) {
    *step = step_v;
    return 1;
  }
  *outside = out != 0;
  return 0;
}
}  // namespace

int32_t vshnel(const int32_t*, int32_t*, int32_t*, int32_t* status) {
  *status = 0;
  Engine& e = engine();
  int32_t step = 0;
  e.skipped = 0;
  for (int pass = 1; pass <= 2 && !step; ++pass) {
    e.first_pass = pass == 1 ? -1 : 0;
    if (vshvbi(motor_word(), status) != 0) {
      step = 3;
      break;
    }
    for (;;) {
      int32_t answer = 0, element = 0, index = 0, attributes = 0, last = 0;
      double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      vshvad(motor_word(), &answer, &element, &index, &attributes, matrix, &last, status);
      if (*status != 0) {
        step = 2;
        break;
      }
      int32_t carried = 0;
      vshpar(&answer, &element, &carried, &index, &attributes, matrix, status);
      if (*status == 36) {
        step = 1;
        break;
      }
      // The instance is skipped and the loop goes on; the first such status
      // is kept, so that a view without the element is not taken for a
      // whole one.
      if (e.skipped == 0) e.skipped = *status;
      *status = 0;
      if (last != 0) break;
    }
    if (!step && pass == 1) {
      if (e.need_matrices > 0 && !tab_alloc(data, e.matrices, 3, e.need_matrices)) {
        *status = 36;
        step = 4;
      } else if (e.need_faces > 0 && !tab_alloc(words(), e.face_table, 3, e.need_faces)) {
        *status = 36;
        step = 5;
      }
    }
  }
  tab_free(e.face_list);
  e.face_list[kKind] = 2;
  if (step) return fail_icod(status, *status, step, "VSHNEL");
  return 0;
}

int32_t vshpar(int32_t* answer, int32_t* element, int32_t* carried, int32_t* index, int32_t* attributes,
               const double* matrix, int32_t* status) {
  Engine& e = engine();
  View& v = view();
  if (e.refused != 0) return 0;
  *status = 0;
  std::memcpy(g_matrix, matrix, sizeof g_matrix);
  const bool pass1 = e.first_pass != 0;
  if (!pass1) std::memset(g_rec, 0, sizeof g_rec);
  int32_t type = 777, sub = 0;
  if (*answer != 1) lectyp(element, &type, &sub);
  g_rec[cType - 1] = type;
  g_rec[cSub - 1] = sub;
  int32_t step = 0;
  int32_t tabpol[5] = {0, 0, 0, 0, 3};
  int32_t kept = 0;
  do {
    // The host's placement of the instance must be a number throughout.
    for (const double x : g_matrix)
      if (!std::isfinite(x)) *status = 36, step = 25;
    if (step) break;
    if (type == 38 && v.grid_skip > 0) return 0;
    if (v.grid_skip == 1) v.grid_skip = 2;
    float box[6] = {}, vbox[6];
    int32_t nobox = -1;
    if (vshbel(element, &type, box, &nobox, status) != 0) {
      step = 2;
      break;
    }
    if (nobox == 0) {
      // A box the element's coordinates left without a number places it
      // nowhere: the element cannot be drawn.
      for (const float x : box)
        if (std::isnan(x)) *status = 36, step = 26;
      if (step) break;
      bool outside = false;
      if (face_in_view(box, true, vbox, &outside, status, 3, 4, &step) != 0) break;
      if (outside) return 0;
    }
    int32_t form = 0;
    if (type == 16 || type == 17) form = lvisvl(element);
    const bool face_box =
        nobox != 0 || ((form & 1) == 0 && !is_one_of(type, {38, 47, 777, 5, 6, 253, 254, 35, 13, 7}));
    const int32_t p = v.option;
    char request[8];
    if ((form & 1) && (p & 3) == 3)
      kov::set_text(request, "PROJECT2", 8);
    else if ((form & 1) && (p & 2))
      kov::set_text(request, "PROJECT1", 8);
    else if ((form & 1) && (p & 1))
      kov::set_text(request, "PROJECT", 8);
    else {
      kov::set_text(request, "HLR", 8);
      if ((p & 4) && (type == 35 || type == 13)) request[7] = '3';
    }
    if (type == 16 && (form & 1)) return 0;
    g_rec[cElem - 1] = *element;
    g_rec[cCarried - 1] = *carried;
    g_rec[cInst - 1] = *index;
    int32_t edges = 0;
    if (vshxfa(g_rec, &type, &form, &e.first_pass, &g_rec[cFaces - 1], &edges, status) != 0) {
      step = 21;
      break;
    }
    if (pass1) {
      e.need_faces += kRecUnits * (g_rec[cFaces - 1] + edges);
      e.need_matrices += 16;
      return 0;
    }
    ++e.elements;
    g_rec[cOrdinal - 1] = e.elements;
    g_rec[cAttr - 1] = *attributes;
    int32_t opaque = 0;
    velopq(attributes, &opaque);
    g_rec[cOpaque - 1] = opaque & 1;
    int32_t solid = 0;
    if (type == 17) {
      const int32_t mode = 12;
      if (csglcs(element, &mode, &solid, status) != 0) {
        step = 23;
        break;
      }
      if ((solid & 1) == 0 && std::memcmp(request, "PROJECT", 7) == 0) {
        // A solid that cannot be projected: no element of the run goes on
        // to its faces.
        e.give_up = -1;
        *status = 3999;
        step = 24;
        break;
      }
    }
    if (e.give_up != 0) return 0;
    int32_t coords = -1, n = 0;
    if (vshnfr(request, g_rec, &type, &coords, g_matrix, &n, tabpol, status, 8) != 0) {
      step = 5;
      break;
    }
    if (coords != 0) {
      if (!tab_room(data, e.matrices, e.matrices[kCount] + 16, e.growth)) {
        *status = 36;
        step = 12;
        break;
      }
      double* m = rtab(e.matrices, e.matrices[kCount] + 1);
      const double full[16] = {g_matrix[0], g_matrix[1], g_matrix[2], 0, g_matrix[3], g_matrix[4],
                               g_matrix[5], 0, g_matrix[6], g_matrix[7], g_matrix[8], 0,
                               g_matrix[9], g_matrix[10], g_matrix[11], 1};
      std::memcpy(m, full, sizeof full);
      e.matrices[kCount] += 16;
    }
    for (int32_t f = 1; f <= n && !step; ++f) {
      if (vshigf(g_rec, &type, &f, tabpol, &g_rec[cCursor - 1], &g_rec[cHead1 - 1], status) != 0) {
        step = 19;
        break;
      }
      if (vshkgr(g_rec, &type, &f, tabpol, &g_rec[cLabel - 1], &g_rec[cCursor - 1], status) != 0) {
        step = 18;
        break;
      }
      bool outside = false;
      if (face_box) {
        float fbox[6] = {};
        if (vshbfr(g_rec, &type, &f, tabpol, fbox, status) != 0) {
          step = 6;
          break;
        }
        if (face_in_view(fbox, coords != 0, vbox, &outside, status, 7, 8, &step) != 0) break;
        if (outside) continue;
      }
      int32_t extra[32] = {};
      // A face of a plain-form polyhedral element placed before by another
      // instance takes over that face's record; what belongs to this
      // instance (element, carried word, instance, counts, ordinal,
      // attribute and opaque flag) is put back.
      int32_t found = 0, earlier[kRecWords];
      if ((type == 16 || type == 17) && (form & 1) == 0 &&
          vshdit(g_rec, &type, &f, &e.records, e.face_table, &found, earlier, status) != 0) {
        step = 10;
        break;
      }
      if (found != 0) {
        const int own[] = {cElem, cCarried, cInst, cFaces, cOrdinal, cAttr, cOpaque};
        for (int c : own) earlier[c - 1] = g_rec[c - 1];
        std::memcpy(g_rec, earlier, sizeof g_rec);
      } else if (vshcfr(request, g_rec, &type, &f, &solid, tabpol, &g_rec[cKind - 1], &g_rec[cCursor - 1],
                        &g_rec[cLabel - 1], extra, status, 8) != 0) {
        step = 10;
        break;
      }
      g_rec[cFace - 1] = f;
      if (!face_box) {
        float fbox[6];
        const kov::pb::Block b = block_at(g_rec[cBlock - 1]);
        for (int k = 0; k < 6; ++k) fbox[k] = b.box(k);
        if (face_in_view(fbox, coords != 0, vbox, &outside, status, 7, 8, &step) != 0) break;
        if (outside) continue;
      }
      for (int k = 0; k < 6; ++k) setf(g_rec, cBox + k, vbox[k]);
      if (coords != 0) g_rec[cMatrix - 1] = e.matrices[kCount] / 16;
      // Column 20 names this face's own extra block, or none.
      g_rec[cExtra - 1] = 0;
      if (extra[30] != 0 || extra[31] != 0) {
        if (!tab_room(data, e.extras, e.extras[kCount] + 16, e.growth)) {
          *status = 36;
          step = 13;
          break;
        }
        std::memcpy(rtab(e.extras, e.extras[kCount] + 1), extra, sizeof extra);
        e.extras[kCount] += 16;
        g_rec[cExtra - 1] = e.extras[kCount] / 16;
      }
      if (g_rec[cKind - 1] != 9) {
        int32_t s[11];
        if (vshlfr(g_rec, s, status) != 0) {
          step = 15;
          break;
        }
        for (int k = 0; k < 7; ++k) e.sizes[k] += s[k];
        for (int k = 7; k < 11; ++k)
          if (s[k] > e.sizes[k]) e.sizes[k] = s[k];
      }
      if (!tab_room(words(), e.face_table, (e.records + 1) * kRecUnits, e.growth)) {
        *status = 36;
        step = 16;
        break;
      }
      std::memcpy(wtab(e.face_table, e.records * kRecUnits + 1), g_rec, sizeof g_rec);
      ++e.records;
      e.face_table[kCount] = e.records * kRecUnits;
      ++kept;
    }
  } while (false);
  // A polyline table is released through the records that name it; one
  // that no record kept is released here, so that it cannot outlive the run.
  if (kept == 0 && tabpol[kHandle] != 0) tab_free(tabpol);
  if (step) {
    fail_icod(status, *status, step, "VSHPAR");
    if (*status == 36) e.refused = -1;
  }
  return 0;
}
