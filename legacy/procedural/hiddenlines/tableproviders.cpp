// Polyline-table providers: the faces of an element that lie in the view are
// meshed into the element's polyline table; the face entries then take the
// faces' labels, and the polylines outside the view are skipped, those kept
// labelled and their bars' attributes reset.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hl_meshing.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

using namespace kov::hl;

namespace {

int32_t mesh(const int32_t* n, const int32_t* elements, const int32_t* counts, const int32_t* faces,
             const int32_t* request, const int32_t* attr_a, const int32_t* attr_b, int32_t* flags,
             const double* reals, int32_t* tabpol, int32_t* status) {
  return yszhlr(n, elements, counts, faces, request, attr_a, attr_b, flags, reals, data, tabpol, status);
}

bool starts(const char* request, const char* text) { return std::strncmp(request, text, std::strlen(text)) == 0; }

// Display attributes under a code: the element's own, else those of each
// type of `types` in turn. False when none answers.
struct Display {
  int32_t word = 0, word2 = 0;
  double reals[2] = {0.0, 0.0};
};
bool display(const int32_t* element, std::initializer_list<int32_t> types, int32_t code, Display* d) {
  int32_t missing = 1;
  if (element != nullptr) vi173r(element, &code, &d->word, &d->word2, d->reals, &missing);
  for (int32_t t : types) {
    if (missing == 0) break;
    vi173s(&t, &code, &d->word, &d->word2, d->reals, &missing);
  }
  return missing == 0;
}

// A face or item kept for the meshing: its element, attribute word and flag.
struct Kept {
  std::vector<int32_t> faces, attrs, flags;
  void add(int32_t face, int32_t attr, int32_t flag) {
    faces.push_back(face), attrs.push_back(attr), flags.push_back(flag);
  }
  int32_t size() const { return static_cast<int32_t>(faces.size()); }
};

// Moves a box by the placement (a status 250 is no failure).
int32_t place(const float* box, const double* matrix, float* out, int32_t* status) {
  if (trablo(box, matrix, out, status) != 0 && *status != 250) return 1;
  *status = 0;
  return 0;
}

// The 32-bit header word n (1 to 6) of an entry whose first header word is e.
int32_t head(const double* e, int n) { return field(e, n); }

// What the polyline part's culling does with a kept entry.
struct Labelling {
  enum Mode { kPosition, kEdgeRecords } mode = kPosition;
  const std::vector<int32_t>* edges = nullptr;  // five-word edge records
  int32_t step_place = 2, step_view = 3;
};

// Resets to `value` the attribute of every bar of the block that has the
// attribute of its first bar.
void reset_bars(double* block, int32_t value) {
  kov::pb::Block b(block);
  const int32_t nb = b.nb();
  if (nb < 1) return;
  const std::size_t at = bar_byte(b, 1);
  std::vector<int16_t> bars(3 * static_cast<std::size_t>(nb));
  std::memcpy(bars.data(), b.b + at, bars.size() * sizeof(int16_t));
  const int32_t old = bars[2];
  if (old == value) return;
  somrbr(&old, &value, &nb, bars.data());
  std::memcpy(b.b + at, bars.data(), bars.size() * sizeof(int16_t));
}

// Labels of the face entries (each entry in turn takes the next non-zero
// face flag), then the polyline culling; faces := face entries + kept
// polylines. The walk stays inside the table's words in use.
int32_t finish(int32_t* tabpol, const std::vector<int32_t>& flags, int32_t coords, const double* matrix,
               const Labelling& how, int32_t* faces, int32_t* step, int32_t* status) {
  double* t = rtab(tabpol, 1);
  const int32_t used = tabpol[kCount];
  const int32_t k = field(t, 1), p = field(t, 2);
  if (k < 0 || p < 0 || p > used) return *status = 27, *step = 8, 1;
  int32_t w = 2;
  std::size_t next = 0;
  for (int32_t e = 1; e <= k; ++e) {
    if (w + 2 > used) return *status = 27, *step = 8, 1;
    double* entry = t + (w - 1);
    while (next < flags.size() && flags[next] == 0) ++next;
    if (next < flags.size()) set_field(entry, 3, flags[next++]);
    const int32_t l = head(entry, 2);
    if (l < 0 || w + 3 + l - 1 > used) return *status = 27, *step = 8, 1;
    w += 3 + l;
  }
  *faces = k;
  if (p == 0) return 0;
  const int32_t m = field(t + (p - 1), 1);
  if (m < 0) return *status = 27, *step = 8, 1;
  w = p + 1;
  double* run = nullptr;  // first entry of the current run of culled entries
  for (int32_t j = 1; j <= m; ++j) {
    if (w + 2 > used) return *status = 27, *step = 8, 1;
    double* entry = t + (w - 1);
    const int32_t l = head(entry, 2);
    if (l < 5 || w + 3 + l - 1 > used) return *status = 27, *step = 8, 1;
    double* block = entry + 3;
    float box[6], moved[6], vbox[6];
    for (int c = 0; c < 6; ++c) box[c] = kov::load<float>(block, 16u + 4u * static_cast<std::size_t>(c));
    if (coords != 0) {
      if (place(box, matrix, moved, status) != 0) return *step = how.step_place, 1;
    } else {
      std::memcpy(moved, box, sizeof box);
    }
    int32_t outside = 0;
    if (vshbev(moved, vbox, &outside, status) != 0) return *step = how.step_view, 1;
    if (outside != 0) {
      if (run == nullptr) run = entry;
      set_field(run, 4, head(run, 4) + 3 + l);
    } else {
      run = nullptr;
      ++*faces;
      if (how.mode == Labelling::kPosition) {
        set_field(entry, 3, j + 1);
        reset_bars(block, 0);
      } else {
        const std::vector<int32_t>& edges = *how.edges;
        for (std::size_t r = 0; r + 5 <= edges.size(); r += 5) {
          if (edges[r] != head(entry, 1)) continue;
          set_field(entry, 3, edges[r + 3]);
          reset_bars(block, 0);
          const int32_t one = 1;
          if (socofr(block, &edges[r + 2], &one, status) != 0) return *step = 9, 1;
          break;
        }
      }
    }
    w += 3 + l;
  }
  return 0;
}

// Faces and edges of a skin or volume with their attributes (sorskb), the
// tables grown until they hold them.
int32_t skin_records(const int32_t* element, std::vector<int32_t>* faces, std::vector<int32_t>* edges,
                     int32_t* count, int32_t* status) {
  int32_t fcap = 4 * 64, ecap = 5 * 128;
  for (;;) {
    faces->assign(static_cast<std::size_t>(fcap), 0);
    edges->assign(static_cast<std::size_t>(ecap), 0);
    int32_t ecount = 0;
    if (sorskb(element, &fcap, count, faces->data(), &ecap, &ecount, edges->data(), status) == 0 && *status == 0) {
      faces->resize(4 * static_cast<std::size_t>(*count));
      edges->resize(5 * static_cast<std::size_t>(ecount));
      return 0;
    }
    if (*status != 36 || fcap > (1 << 24)) return 1;
    fcap *= 4, ecap *= 4;
  }
}

int32_t end_failure(int32_t* tabpol, int32_t* faces, int32_t* status, int32_t step, const char* name) {
  tab_free(tabpol);
  tabpol[kKind] = 3;
  *faces = 0;
  return fail_icod(status, *status, step, name);
}

void clear(int32_t* coords, int32_t* faces, int32_t* tabpol, int32_t* status) {
  *status = 0;
  *faces = 0;
  *coords = -1;
  (void)tabpol;
}

// Meshes the kept faces of the elements (counts per element), then labels
// the entries and culls the polylines with the edge records.
int32_t mesh_and_finish(int32_t n, const int32_t* elements, const int32_t* counts, Kept& kept, int32_t projected,
                        const int32_t* attr_b, const double* reals, const std::vector<int32_t>& edges,
                        const int32_t* coords, const double* matrix, int32_t* tabpol, int32_t* faces,
                        int32_t* status, const char* name) {
  if (mesh(&n, elements, counts, kept.faces.data(), &projected, kept.attrs.data(), attr_b, kept.flags.data(), reals,
           tabpol, status) != 0)
    return end_failure(tabpol, faces, status, 6, name);
  Labelling how;
  how.mode = Labelling::kEdgeRecords;
  how.edges = &edges;
  how.step_place = 7;
  int32_t step = 0;
  if (finish(tabpol, kept.flags, *coords, matrix, how, faces, &step, status) != 0)
    return end_failure(tabpol, faces, status, step, name);
  return 0;
}

}  // namespace


int32_t bipnfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix, int32_t* faces,
               int32_t* tabpol, int32_t* status, int32_t) {
  clear(coords, faces, tabpol, status);
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  // The faces' attribute word under code 2, the mesh reals under code 6.
  Display word, reals;
  display(element, {type}, 2, &word);
  if (!display(element, {type}, 6, &reals)) std::copy(word.reals, word.reals + 2, reals.reals);
  const int32_t one = 1, projected = starts(request, "PROJECT") ? 1 : 0;
  std::vector<int32_t> flags = {1};
  int32_t step = 0;
  if (mesh(&one, element, &one, element, &projected, &word.word, &word.word, flags.data(), reals.reals, tabpol,
           status) != 0)
    return end_failure(tabpol, faces, status, 1, "BIPNFR");
  // The one face entry is labelled 1 whatever the meshing left in its flag.
  flags = {1};
  Labelling how;
  if (finish(tabpol, flags, *coords, matrix, how, faces, &step, status) != 0)
    return end_failure(tabpol, faces, status, step, "BIPNFR");
  return 0;
}

int32_t skinfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix, int32_t* faces,
               int32_t* tabpol, int32_t* status, int32_t) {
  clear(coords, faces, tabpol, status);
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  Display attr;
  // A block's own attributes come first, then those of polyhedral solids:
  // the host sizes the mesher reals it answers for a type on the element
  // it was last asked about, which must be the block being drawn, not the
  // element drawn before it.
  if (type == 254)
    display(element, {17}, 2, &attr);
  else
    display(element, {type, 17}, 2, &attr);
  std::vector<int32_t> face_recs, edge_recs;
  int32_t n = 0;
  if (skin_records(element, &face_recs, &edge_recs, &n, status) != 0)
    return end_failure(tabpol, faces, status, 1, "SKINFR");
  // The element's box decides whether its faces are tested one by one.
  float box[6], moved[6], vbox[6];
  int32_t nobox = -1, position = 0;
  if (vshbel(element, &type, box, &nobox, status) != 0) return end_failure(tabpol, faces, status, 10, "SKINFR");
  if (nobox == 0) {
    if (place(box, matrix, moved, status) != 0) return end_failure(tabpol, faces, status, 7, "SKINFR");
    if (vshbe1(moved, vbox, &position, status) != 0) return end_failure(tabpol, faces, status, 12, "SKINFR");
  }
  Kept kept;
  for (int32_t f = 0; f < n; ++f) {
    const int32_t* r = &face_recs[4 * static_cast<std::size_t>(f)];
    // A face tested against the view: its box by its persistent identifier.
    if (position == 0) {
      int32_t id = 0;
      if (giurec(&r[1], &id, status) != 0 || *status != 0) {
        *status = 27;
        return end_failure(tabpol, faces, status, 2, "SKINFR");
      }
      int32_t fbox_code = -1;
      float fbox[6] = {}, scratch[8] = {};
      int32_t outside = 0;
      if (ytvifa(&id, &fbox_code, fbox, scratch, status) != 0 || place(fbox, matrix, moved, status) != 0 ||
          vshbev(moved, vbox, &outside, status) != 0)
        return end_failure(tabpol, faces, status, 3, "SKINFR");
      if (outside != 0) continue;
    }
    kept.add(r[1], r[2], r[0]);
  }
  if (kept.size() == 0) return 0;
  std::vector<int32_t> attr_b = kept.attrs;
  const int32_t projected = starts(request, "PROJECT") ? 1 : 0;
  if (projected != 0) {
    int32_t out[5] = {0, 0, 0, 0, 2};
    const int32_t one = 1, count = kept.size();
    if (solfej(&one, &count, element, kept.faces.data(), words(), out, status) != 0) {
      tab_free(out);
      return end_failure(tabpol, faces, status, 14, "SKINFR");
    }
    // The table solfej takes is indexed from 1.
    for (int32_t k = 0; k < count && k < out[kCount]; ++k)
      attr_b[static_cast<std::size_t>(k)] = words()[out[kIndex] - 1 + k];
    tab_free(out);
  }
  const int32_t count = kept.size();
  return mesh_and_finish(1, element, &count, kept, projected, attr_b.data(), attr.reals, edge_recs, coords, matrix,
                         tabpol, faces, status, "SKINFR");
}

int32_t itmnfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix, int32_t* faces,
               int32_t* tabpol, int32_t* status, int32_t) {
  clear(coords, faces, tabpol, status);
  // Item sets are drawn with the display attributes of skins.
  Display attr;
  display(nullptr, {13}, 2, &attr);
  const int32_t projected =
      starts(request, "PROJECT2") || starts(request, "PROJECT ") || starts(request, "PROJECT1") ? 1 : 0;
  std::vector<int32_t> members;
  if (item_members(element, &members, status) != 0) {
    if (*status == 0) *status = 27;
    return end_failure(tabpol, faces, status, 4, "ITMNFR");
  }
  // One slot per member that gives face items: the member, its item count.
  std::vector<int32_t> slots, counts, edge_recs;
  Kept kept;
  int32_t offset = 0;  // faces of the members drawn as plain faces
  auto plain = [&](const int32_t* member, int32_t step) {
    int32_t n = 0;
    if (sonkit(member, &n, status) != 0 || *status != 0) return end_failure(tabpol, faces, status, step, "ITMNFR");
    offset += n;
    return 0;
  };
  for (int32_t k = 1; k <= static_cast<int32_t>(members.size()); ++k) {
    const int32_t member = members[static_cast<std::size_t>(k - 1)];
    int32_t type = 0, subtype = 0;
    lectyp(&member, &type, &subtype);
    if (subtype != 52) {
      if (plain(&member, 13) != 0) return 1;
      continue;
    }
    int32_t id = 0, plane = 0, sense = 0;
    if (giurec(&member, &id, status) != 0 || *status != 0 || fr2gpl(&id, &plane, &sense, status) != 0 ||
        *status != 0) {
      if (*status == 0) *status = 27;
      return end_failure(tabpol, faces, status, 14, "ITMNFR");
    }
    if (plane != 0) {
      if (plain(&member, 12) != 0) return 1;
      continue;
    }
    std::vector<int32_t> face_recs, member_edges;
    int32_t n = 0;
    if (skin_records(&member, &face_recs, &member_edges, &n, status) != 0)
      return end_failure(tabpol, faces, status, 1, "ITMNFR");
    edge_recs.insert(edge_recs.end(), member_edges.begin(), member_edges.end());
    float box[6], moved[6], vbox[6];
    int32_t empty = 0, position = 0;
    const int32_t index = *element == member ? 0 : k;
    if (itmbel(element, &index, box, &empty, status) != 0) return end_failure(tabpol, faces, status, 3, "ITMNFR");
    if (place(box, matrix, moved, status) != 0) return end_failure(tabpol, faces, status, 7, "ITMNFR");
    if (vshbe1(moved, vbox, &position, status) != 0) return end_failure(tabpol, faces, status, 3, "ITMNFR");
    if (position == 0) continue;  // the member lies outside the view
    // The slot counts the items handed to the meshing, so that the counts
    // always add up to the items.
    int32_t count = 0;
    for (int32_t f = 0; f < n; ++f) {
      const int32_t* r = &face_recs[4 * static_cast<std::size_t>(f)];
      if ((r[2] & 0x8000) != 0) continue;
      kept.add(r[1], r[2], r[0]);
      ++count;
    }
    if (count == 0) continue;
    slots.push_back(member);
    counts.push_back(count);
  }
  if (kept.size() == 0) return 0;
  return mesh_and_finish(static_cast<int32_t>(slots.size()), slots.data(), counts.data(), kept, projected,
                         kept.attrs.data(), attr.reals, edge_recs, coords, matrix, tabpol, faces, status, "ITMNFR");
}

namespace {

// The kinds of side of an edge whose items the "PROJECT " request examines.
bool examined_kind(int32_t k) { return k == 34 || k == 40 || k == 32 || k == 44 || k == 46 || k == 20; }

// The examination answer of one item of a side (0 when the item is 0).
int32_t examine(int32_t item, int32_t kind, int32_t* step, int32_t* status) {
  if (item == 0) return 0;
  int32_t record = 0, rkind = 0, rid = 0, answer = 0, work = 0;
  recfon(&item, &record, &rkind);
  if (giurec(&record, &rid, status) != 0) return *step = 17, -1;
  if (ytlfch(&rid, &answer, &work, status) != 0) return *step = 18, -1;
  if (answer != 0 || (kind != 40 && kind != 32)) return answer;
  int32_t iid = 0, code = -1;
  if (giurec(&item, &iid, status) != 0) return *step = 19, -1;
  float box[6] = {};
  float scratch[8] = {};
  if (ytvifa(&iid, &code, box, scratch, status) != 0) return *step = 20, -1;
  const double dbox[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
  int32_t side = 0, w1 = 0, w2 = 0;
  if (ysizs1(&iid, dbox, &side, &w1, &w2, status) != 0) {
    *status = 0;
    return 0;
  }
  return side == 1 || side == 3 ? 101 : side == 2 ? 102 : 0;
}

// The new bar value of a kept polyline whose sides have these parameter
// kinds and items: 0, or 1 under the feature request for an edge along a
// parameter of kind 26 or an examined side that answers 100 to 103 or 105.
int32_t bar_value(bool feature_only, const int32_t kinds[2], const int32_t items[2][2], int32_t* step,
                  int32_t* status) {
  if (!feature_only) return 0;
  if (kinds[0] == 26) return 1;
  if (!examined_kind(kinds[0]) && kinds[1] == 26) return 1;
  const int s = examined_kind(kinds[0]) ? 0 : examined_kind(kinds[1]) ? 1 : -1;
  if (s < 0) return 0;
  for (int i = 0; i < 2; ++i) {
    const int32_t a = examine(items[s][i], kinds[s], step, status);
    if (a < 0) return -1;
    if ((a >= 100 && a <= 103) || a == 105) return 1;
  }
  return 0;
}

}  // namespace

int32_t soxnfr(const char* request, const int32_t* element, int32_t* coords, const double* matrix, int32_t* faces,
               int32_t* tabpol, int32_t* status, int32_t) {
  clear(coords, faces, tabpol, status);
  const char* name = "SOXNFR";
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  Display attr;
  display(element, {type}, 2, &attr);
  const bool project2 = starts(request, "PROJECT2"), project1 = starts(request, "PROJECT1"),
             project = starts(request, "PROJECT ");
  const bool projected = project2 || project1 || project, special = project1, feature = project1 || project;
  // The faces' and edges' visual attributes: four words a face item, five
  // an edge record.
  int32_t fdesc[5] = {0, 1, 0, 0, -16}, edesc[5] = {0, 1, 0, 0, -20};
  const int32_t visual = 0, options = 6;
  auto release = [&]() {
    for (int32_t* d : {fdesc, edesc})
      if (d[0]) detes(&d[0]);
  };
  if (sorfcb(element, &visual, &options, data, fdesc, data, edesc, status) != 0 || *status != 0) {
    release();
    if (*status == 0) *status = 27;
    return end_failure(tabpol, faces, status, 1, name);
  }
  const auto record_words = [&](const int32_t* d, int32_t words_per, int32_t k) {
    std::vector<int32_t> w(static_cast<std::size_t>(words_per));
    std::memcpy(w.data(), reinterpret_cast<const unsigned char*>(data) + 4 * words_per * static_cast<int64_t>(d[1] - 1 + k - 1),
                4u * w.size());
    return w;
  };
  std::vector<int32_t> items_table, edge_recs;
  for (int32_t k = 1; k <= fdesc[3]; ++k) {
    const std::vector<int32_t> r = record_words(fdesc, 4, k);
    items_table.insert(items_table.end(), r.begin(), r.end());
  }
  for (int32_t k = 1; k <= edesc[3]; ++k) {
    const std::vector<int32_t> r = record_words(edesc, 5, k);
    edge_recs.insert(edge_recs.end(), r.begin(), r.end());
  }
  release();
  const int32_t n_items = static_cast<int32_t>(items_table.size() / 4);
  int32_t mode = -1, nfaces = 0;
  if (sofrna(element, &mode, &nfaces, status) != 0 || *status != 0) return end_failure(tabpol, faces, status, 10, name);
  // The faces in the view with their kept items.
  Kept kept;
  std::vector<int32_t> slot_faces, slot_counts;
  // The walk goes over the solid's face records, as the face table was
  // gathered: the items of a record are its faces, its parameters. A
  // record is culled by the box of the solid's faces, which holds it.
  int32_t previous = 0, cursor = 0;
  const int32_t walk = -1, all_faces = 0;
  for (int32_t k = 1; k <= nfaces; ++k) {
    int32_t face = 0, end = 0;
    if (sofrsa(element, &walk, &previous, &face, &end, status) != 0 || *status != 0)
      return end_failure(tabpol, faces, status, k == 1 ? 12 : 13, name);
    if (face == 0) break;
    previous = face;
    float box[6], moved[6], vbox[6];
    int32_t position = 0, count = 0;
    if (solen2(element, &all_faces, box, status) != 0) return end_failure(tabpol, faces, status, 15, name);
    if (place(box, matrix, moved, status) != 0) return end_failure(tabpol, faces, status, 7, name);
    if (vshbe1(moved, vbox, &position, status) != 0) return end_failure(tabpol, faces, status, 3, name);
    if (position == 1) position = 2;
    lecnpa(&face, &count);
    int32_t kept_items = 0;
    for (int32_t q = 0; q < count && cursor < n_items; ++q, ++cursor) {
      const int32_t* r = &items_table[4 * static_cast<std::size_t>(cursor)];
      if (position == 0 || (r[2] & 0x8000) != 0) continue;
      // The face table names each item's face element.
      kept.add(r[1], r[2], r[0]);
      ++kept_items;
    }
    if (kept_items == 0) continue;  // the face's slot goes to the next face
    slot_faces.push_back(face);
    slot_counts.push_back(kept_items);
    if (end != 0) break;
  }
  if (kept.size() == 0) return 0;
  std::vector<int32_t> attr_b = kept.attrs;
  if (projected) {
    int32_t out[5] = {0, 0, 0, 0, 2};
    const int32_t n = static_cast<int32_t>(slot_faces.size());
    if (solfej(&n, slot_counts.data(), slot_faces.data(), kept.faces.data(), words(), out, status) != 0) {
      tab_free(out);
      return end_failure(tabpol, faces, status, 14, name);
    }
    // The table solfej takes is indexed from 1.
    for (int32_t k = 0; k < kept.size() && k < out[kCount]; ++k)
      attr_b[static_cast<std::size_t>(k)] = words()[out[kIndex] - 1 + k];
    tab_free(out);
  }
  const int32_t n = static_cast<int32_t>(slot_faces.size()), request_flag = projected ? 1 : 0;
  if (mesh(&n, slot_faces.data(), slot_counts.data(), kept.faces.data(), &request_flag, kept.attrs.data(),
           attr_b.data(), kept.flags.data(), attr.reals, tabpol, status) != 0)
    return end_failure(tabpol, faces, status, 6, name);
  // Labels of the face entries, and the polylines: culled, labelled from
  // the edge records, their bars given the new value.
  Labelling none;
  int32_t step = 0;
  std::vector<int32_t> no_polylines_flags = kept.flags;
  double* t = rtab(tabpol, 1);
  const int32_t p = field(t, 2);
  // The face entries are labelled and counted by the common walk with the
  // polyline part hidden from it; the polylines are walked here.
  set_field(t, 2, 0);
  const int32_t finished = finish(tabpol, no_polylines_flags, *coords, matrix, none, faces, &step, status);
  t = rtab(tabpol, 1);
  set_field(t, 2, p);
  if (finished != 0) return end_failure(tabpol, faces, status, step, name);
  if (p == 0) return 0;
  const int32_t used = tabpol[kCount];
  const int32_t m = field(t + (p - 1), 1);
  if (m < 0 || p > used) {
    *status = 27;
    return end_failure(tabpol, faces, status, 8, name);
  }
  // The types of the solid's parameters, for the kinds of an edge's sides.
  int32_t nparams = 0;
  lecnpa(element, &nparams);
  std::vector<int32_t> param_types(static_cast<std::size_t>(std::max(nparams, 20)) + 1, 0);
  std::vector<int32_t> params(param_types.size(), 0);
  for (int32_t k = 1; k <= nparams; ++k) {
    int32_t son = 0, st = 0, sub = 0;
    if (lecpa2(element, &k, &son) != 0) continue;
    params[static_cast<std::size_t>(k)] = son;
    lectyp(&son, &param_types[static_cast<std::size_t>(k)], &sub);
    (void)st;
  }
  int32_t free_total = 0;
  {
    int32_t w = 2;
    for (int32_t e = 1; e <= field(t, 1) && w + 2 <= used; ++e) {
      free_total += field(t + (w - 1), 4);
      w += 3 + field(t + (w - 1), 2);
    }
  }
  int32_t w = p + 1;
  std::size_t last_match = 0;
  double* run = nullptr;
  for (int32_t j = 1; j <= m; ++j) {
    if (w + 2 > used) {
      *status = 27;
      return end_failure(tabpol, faces, status, 8, name);
    }
    double* entry = t + (w - 1);
    const int32_t l = head(entry, 2);
    if (l < 5 || w + 3 + l - 1 > used) {
      *status = 27;
      return end_failure(tabpol, faces, status, 8, name);
    }
    double* block = entry + 3;
    float box[6], moved[6], vbox[6];
    for (int c = 0; c < 6; ++c) box[c] = kov::load<float>(block, 16u + 4u * static_cast<std::size_t>(c));
    if (*coords != 0) {
      if (place(box, matrix, moved, status) != 0) return end_failure(tabpol, faces, status, 7, name);
    } else {
      std::memcpy(moved, box, sizeof box);
    }
    int32_t outside = 0;
    if (vshbev(moved, vbox, &outside, status) != 0) return end_failure(tabpol, faces, status, 3, name);
    if (outside != 0) {
      if (run == nullptr) run = entry;
      set_field(run, 4, head(run, 4) + 3 + l);
      w += 3 + l;
      continue;
    }
    run = nullptr;
    ++*faces;
    const int32_t e = head(entry, 1);
    const std::size_t records = edge_recs.size() / 5;
    if (j == m - free_total + 1) last_match = 0;
    for (std::size_t q = 0; q < records; ++q) {
      const std::size_t r = (last_match + q) % std::max<std::size_t>(records, 1);
      if (edge_recs[5 * r] != e || edge_recs[5 * r + 3] == 0) continue;
      last_match = r + 1;
      set_field(entry, 3, edge_recs[5 * r + 3]);
      // The kinds and items of the edge's two sides, from the faces named
      // by the block's first sub-volume.
      kov::pb::Block b(block);
      const std::size_t face1 = kov::pb::unit_byte(b.first_subvolume_unit() + 2);
      int32_t kinds[2] = {0, 0}, items[2][2] = {{0, 0}, {0, 0}};
      for (int s = 0; s < 2; ++s) {
        const int32_t side = b.i32(face1 + 8 + 4u * static_cast<std::size_t>(s));
        if (side >= 1 && side <= nparams) {
          kinds[s] = param_types[static_cast<std::size_t>(side)];
          for (int32_t i = 1; i <= 2; ++i) lecpa2(&params[static_cast<std::size_t>(side)], &i, &items[s][i - 1]);
        }
      }
      const int32_t v = bar_value(feature && !special, kinds, items, &step, status);
      if (v < 0) return end_failure(tabpol, faces, status, step, name);
      if (b.nb() >= 1 && v != b.bar(1, 2)) reset_bars(block, v);
      const int32_t one = 1;
      if (socofr(block, &edge_recs[5 * r + 2], &one, status) != 0) return end_failure(tabpol, faces, status, 9, name);
      break;
    }
    w += 3 + l;
  }
  return 0;
}
