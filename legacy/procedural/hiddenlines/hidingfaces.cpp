// Hiding faces: a face record of kinds 1 to 5 put into view coordinates,
// its face planes and orientations, the display attributes of its
// sub-volumes, and its edge items with their hiding faces and bar items.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "hl_filling.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"
#include "kovtopology_hiddenlines.h"

using namespace kov::hl;
using kov::pb::Block;

namespace {

// Current record's working data.
struct Work {
  int32_t t = 0;          // face kind of the record
  int32_t rec_number = 0;
  int32_t* rec = nullptr;
  int32_t* item = nullptr;
  Block block{data};
  // Number of points in the view point table before this record's own. A block's vertex v is
  // 1-based, so vpoint reads entry point0 + v - 1: with point0 = 40, vertex 1 is entry 40.
  int32_t point0 = 0;     // first view point of the record
};

const double* vpoint(const Work& w, int32_t v) { return view_point(w.point0 + v - 1); }

// Kinds whose faces count from both sides. For them vshbat keeps the edge-on test inside one
// sub-volume and does not treat a bar as turned away, and hiding accepts a face whichever way it
// is turned.
bool t245(int32_t t) { return t == 2 || t == 4 || t == 5; }

// An entry is 10 words: orientation, edge-on mark, then four doubles from word 3 (1-based) with
// the plane. sv_index holds the number of faces before a sub-volume, so with 6 faces before
// sub-volume 2, its face 3 is entry 8, at word 80.
int32_t* plane_entry(const int32_t* planes, const int32_t* sv_index, int32_t s, int32_t f) {
  return const_cast<int32_t*>(planes) + 10 * (sv_index[s - 1] + f - 1);
}

// Start an edge item at the end of the edge item table.
int32_t* start_edge(const Work& w, int32_t sv1, int32_t sv2, int32_t r1, int32_t r2, int32_t ident,
                    const int32_t* pair) {
  Engine& e = engine();
  // The item is built in the first free slot and the table's count is not advanced. The caller
  // must have made room before, and adds 11 only when it keeps the item; otherwise the next edge
  // overwrites the slot.
  int32_t* edge = edge_item(e.fill[tEdge][kCount] / 11);
  std::memset(edge, 0, 4 * kEdgeItemWords);
  edge[eSv1 - 1] = sv1;
  edge[eSv2 - 1] = sv2;
  edge[eRec1 - 1] = r1;
  edge[eRec2 - 1] = r2;
  edge[eIdent - 1] = ident;
  for (int k = 0; k < 3; ++k) edge[eHead - 1 + k] = w.rec[cHead1 - 1 + k];
  edge[eVis - 1] = pair[0];
  edge[eHid - 1] = pair[1];
  // The bar items and hiding faces of an edge are runs that start at the present end of their
  // tables. This must therefore be called before the edge's first bar or hiding face is added.
  edge[eBar0 - 1] = e.fill[tBarItem][kCount] / 4;
  edge[ePt0 - 1] = e.fill[tPtItem][kCount];
  edge[eHf0 - 1] = e.fill[tHiding][kCount] / 9;
  return edge;
}

void extend_by_bar(const Work& w, int32_t bar, float* box) {
  box_extend(box, vpoint(w, w.block.bar(bar, 0)));
  box_extend(box, vpoint(w, w.block.bar(bar, 1)));
}

void set_edge_box(int32_t* edge, const float* box) {
  for (int k = 0; k < 6; ++k) setf(edge, eBox + k, box[k]);
}

// One hiding face for face f of sub-volume s, when it can hide.
void hiding(const Work& w, const int32_t* planes, const int32_t* sv_index, int32_t s, int32_t f, int32_t face_unit,
            bool some_bar, const float* box, int32_t holes, bool* accepted) {
  *accepted = false;
  // A face with no bar marked by the clipping may still cover the whole window, so it stays a
  // candidate when its box overlaps the window on all four sides and, with depth clipping on,
  // reaches into the range from lower to upper.
  const View& v = view();
  const int32_t* pe = plane_entry(planes, sv_index, s, f);
  const int32_t orient = pe[0], edge_on = pe[1];
  bool candidate = some_bar;
  if (!candidate) {
    candidate = box[0] < v.window[0] && box[1] > v.window[1] && box[2] < v.window[2] && box[3] > v.window[3];
    if (candidate && v.depth_clip == 1) candidate = box[5] >= v.lower && box[4] <= v.upper;
  }
  if (!candidate) return;
  // Kinds 1 and 3 hide only with a face turned towards the viewer; the other kinds hide with
  // either side. An edge-on face has no extent in view and never hides.
  const bool hides = (w.t == 1 || w.t == 3) ? (orient == 1 && edge_on == 0) : edge_on == 0;
  if (!hides) return;
  Engine& e = engine();
  if (!fill_room(tHiding, e.fill[tHiding][kCount] + 9)) return;
  int32_t* h = hiding_face(e.fill[tHiding][kCount] / 9);
  std::memset(h, 0, 4 * kHidingWords);
  h[hFace - 1] = f;
  h[hData - 1] = w.rec[cBlock - 1] + face_unit;
  // The plane of a face turned away is negated, so that the stored normal points to the viewer's
  // side whichever way the face was turned.
  const double sign = orient == -1 ? -1.0 : 1.0;
  for (int k = 0; k < 4; ++k) setd(h, hPlane + 2 * k, sign * getd(pe, 3 + 2 * k));
  for (int k = 0; k < 6; ++k) setf(h, hBox + k, box[k]);
  // The hole boxes are not there yet: subvolume_edge appends them straight after this call, one
  // for each domain after the first, so the present end of the hole table is where they will
  // start.
  h[hHole0 - 1] = e.fill[tHole][kCount] / 3;
  h[hHoles - 1] = holes;
  e.fill[tHiding][kCount] += 9;
  *accepted = true;
}

// One bar judged by vshbat into the bar item table; false when the table
// cannot grow.
bool judge_bar(const Work& w, int32_t b, int32_t attr, const int32_t* side, int32_t mode, const int32_t* planes,
               const int32_t* sv_index, int32_t* nbar, int32_t* status) {
  Engine& e = engine();
  if (!fill_room(tBarItem, e.fill[tBarItem][kCount] + 4)) return false;
  int32_t acc = 0;
  // vshbat writes into the slot after the last bar item. The count moves only when the bar is
  // accepted, so a dropped bar leaves nothing behind. A dropped bar still returns true, since
  // false is kept for a table that cannot grow.
  vshbat(&w.t, &b, &attr, side, &mode, planes, sv_index, bar_item(e.fill[tBarItem][kCount] / 4), &acc, status);
  if (acc) {
    e.fill[tBarItem][kCount] += 4;
    ++*nbar;
  }
  return true;
}

// Edge item of one sub-volume: its inner and one-sided bars and the faces
// that can hide.
int32_t subvolume_edge(Work& w, int32_t s, int32_t sv_unit, int32_t ident, const int32_t* pair, int32_t mode,
                       const int32_t* clip, int32_t* sides, const int32_t* planes, const int32_t* sv_index,
                       bool* accepted, int32_t* hidings, int32_t* bars, int32_t* status) {
  Engine& e = engine();
  const View& v = view();
  *accepted = false;
  if (!fill_room(tEdge, e.fill[tEdge][kCount] + 11)) return fail_icod(status, 36, 1, "VSHSVL");
  int32_t* edge = start_edge(w, s, s, w.rec_number, w.rec_number, ident, pair);
  float svbox[6];
  box_empty(svbox);
  int32_t nbar = 0, nhid = 0;
  // The faces start two units after the sub-volume's own unit, and fa_length leads from one to the
  // next.
  int32_t fu = sv_unit + 2;
  for (int32_t f = 1; f <= w.block.sv_faces(sv_unit); ++f) {
    // A face's domains lie one after the other as a count followed by that many bar numbers, and
    // word runs through them without being reset. Words 3, 7, 8, 9, 2, 4, 5 would be a domain of
    // bars 7, 8, 9 and then one of bars 4 and 5.
    int32_t word = kov::pb::kFaFirstDomainWord;
    const int32_t nd = w.block.fa_domains(fu);
    bool face_hides = false;
    for (int32_t d = 1; d <= nd; ++d) {
      const int32_t n = w.block.word(fu, word++);
      float box[6];
      box_empty(box);
      bool some_bar = false;
      for (int32_t k = 0; k < n; ++k) {
        const int32_t b = w.block.word(fu, word++);
        if (b < 1 || b > w.block.nb()) return fail_icod(status, 186, 1, "VSHSVL");
        const bool marked = clip[b - 1] != 0;
        const int32_t attr = w.block.bar(b, 2);
        some_bar = some_bar || marked;
        int32_t* side = sides + 6 * (b - 1);
        // A bar with no second sub-volume, or with both sides in the same one, is settled here; a
        // bar shared with another sub-volume waits for pair_edge. The -1 set below stops a bar
        // between two faces of this sub-volume from being judged again at the second face, and
        // vshwso ends its walk over the runs at such a mark.
        if (side[4] == 0 || side[4] == side[2]) {
          if (marked && !judge_bar(w, b, attr, side, mode, planes, sv_index, &nbar, status))
            return fail_icod(status, 36, 1, "VSHSVL");
          side[4] = -1;
        }
        extend_by_bar(w, b, box);
      }
      widen_box(box, v.tol);
      // The first domain gives the box of the face and decides whether it hides; later domains are
      // its holes. The hole boxes are stored only for a hiding face, which keeps them in step with
      // the start and number that hiding recorded.
      if (d == 1) {
        const int32_t before = e.fill[tHiding][kCount];
        hiding(w, planes, sv_index, s, f, fu, some_bar, box, nd - 1, &face_hides);
        if (!face_hides && e.fill[tHiding][kCount] != before) return fail_icod(status, 36, 2, "VSHSVL");
        if (face_hides) ++nhid;
        for (int k = 0; k < 3; ++k) {
          svbox[2 * k] = std::min(svbox[2 * k], box[2 * k]);
          svbox[2 * k + 1] = std::max(svbox[2 * k + 1], box[2 * k + 1]);
        }
      } else if (face_hides) {
        if (!fill_room(tHole, e.fill[tHole][kCount] + 3)) return fail_icod(status, 36, 2, "VSHSVL");
        int32_t* hb = hole_box(e.fill[tHole][kCount] / 3);
        for (int k = 0; k < 6; ++k) setf(hb, 1 + k, box[k]);
        e.fill[tHole][kCount] += 3;
      }
    }
    fu += w.block.fa_length(fu);
  }
  // An edge is kept if it has a bar to draw or a face that hides. If it has neither, its slot is
  // not counted and will be used again.
  if (nbar > 0 || nhid > 0) {
    edge[eBars - 1] = nbar;
    edge[ePts - 1] = 0;
    edge[eHfs - 1] = nhid;
    set_edge_box(edge, svbox);
    e.fill[tEdge][kCount] += 11;
    *accepted = true;
    *hidings += nhid;
    *bars += nbar;
  }
  return 0;
}

// Edge item of the run of bars between two sub-volumes.
int32_t pair_edge(Work& w, int32_t* sides, int32_t first, int32_t last, int32_t ident, const int32_t* pair,
                  int32_t mode, const int32_t* clip, const int32_t* planes, const int32_t* sv_index, bool* accepted,
                  int32_t* bars, int32_t* status) {
  Engine& e = engine();
  *accepted = false;
  // first and last are 0-based rows of the side table after its sort, and the rows of a run share
  // the same two sub-volumes, so the first row names them for the whole edge. The caller has
  // already made room for the edge item.
  int32_t* s0 = sides + 6 * first;
  int32_t* edge = start_edge(w, s0[2], s0[4], w.rec_number, w.rec_number, ident, pair);
  float box[6];
  box_empty(box);
  int32_t nbar = 0;
  for (int32_t r = first; r <= last; ++r) {
    int32_t* side = sides + 6 * r;
    // After the sort a row's position no longer gives the bar, so the number is read from the row
    // itself. Bars the clipping left unmarked are not judged but still enlarge the box.
    const int32_t b = side[0];
    const int32_t attr = w.block.bar(b, 2);
    if (clip[b - 1] != 0 && !judge_bar(w, b, attr, side, mode, planes, sv_index, &nbar, status))
      return fail_icod(status, 36, 1, "VSHSVB");
    extend_by_bar(w, b, box);
  }
  if (nbar > 0) {
    widen_box(box, view().tol);
    edge[eBars - 1] = nbar;
    set_edge_box(edge, box);
    e.fill[tEdge][kCount] += 11;
    *accepted = true;
    *bars += nbar;
  }
  return 0;
}

// Edge item of a free-edge polyline block (the record `other`, of the same
// element): its faces name bars of this record's face block, each of which
// that takes part becomes a visible bar item with the face's second link.
int32_t free_edge(Work& w, int32_t other_number, const int32_t* pair, const int32_t* clip, bool* accepted,
                  int32_t* bars, int32_t* status) {
  Engine& e = engine();
  *accepted = false;
  const int32_t* other = face_record(other_number);
  const Block pb = block_at(other[cBlock - 1]);
  // Reads the n-th 32-bit integer from the place where an ordinary face keeps its normal: n = 3 is
  // 8 bytes in, n = 5 is 16 bytes in.
  auto link = [&](int32_t fu, int n) { return pb.i32(kov::pb::unit_byte(fu) + kov::pb::kFaNormalByte + 4u * (n - 1)); };
  // The faces are counted before anything is built, because the first face is read below for the
  // edge's sub-volume link. A block without sub-volumes or faces is refused with status 27.
  int32_t faces = 0;
  int32_t unit = pb.first_subvolume_unit();
  for (int32_t s = 1; s <= pb.ns(); ++s) {
    faces += pb.sv_faces(unit);
    unit += pb.sv_length(unit);
  }
  if (pb.ns() < 1 || faces < 1) return fail_icod(status, 27, 1, "VSHSVF");
  if (!fill_room(tEdge, e.fill[tEdge][kCount] + 11)) return fail_icod(status, 36, 1, "VSHSVF");
  other = face_record(other_number);
  unit = pb.first_subvolume_unit();
  const int32_t first_link = link(unit + 2, 3);
  int32_t* edge = start_edge(w, first_link, 0, w.rec_number, 0, other[cLabel - 1], pair);
  // start_edge copied the header words of the face record; they are replaced by those of the
  // polyline record, to which this edge belongs.
  for (int k = 0; k < 3; ++k) edge[eHead - 1 + k] = other[cHead1 - 1 + k];
  float box[6];
  box_empty(box);
  int32_t nbar = 0;
  for (int32_t s = 1; s <= pb.ns(); ++s) {
    int32_t fu = unit + 2;
    for (int32_t f = 1; f <= pb.sv_faces(unit); ++f) {
      int32_t word = kov::pb::kFaFirstDomainWord;
      for (int32_t d = 1; d <= pb.fa_domains(fu); ++d) {
        const int32_t n = pb.word(fu, word++);
        for (int32_t k = 0; k < n; ++k) {
          const int32_t b = pb.word(fu, word++);
          if (b < 1 || b > w.block.nb()) return fail_icod(status, 186, 2, "VSHSVF");
          if (clip[b - 1] != 0) {
            if (!fill_room(tBarItem, e.fill[tBarItem][kCount] + 4)) return fail_icod(status, 36, 2, "VSHSVF");
            int32_t* item = bar_item(e.fill[tBarItem][kCount] / 4);
            // The positive number marks the bar as visible. No orientation test is made here, so a
            // free edge never gives a hidden item.
            item[0] = b;
            item[1] = link(fu, 5);
            item[2] = 0;
            item[3] = 1;
            e.fill[tBarItem][kCount] += 4;
            ++nbar;
          }
          extend_by_bar(w, b, box);
        }
      }
      fu += pb.fa_length(fu);
    }
    unit += pb.sv_length(unit);
  }
  if (nbar > 0) {
    // The edge is looked up again because the bar item table may have grown since start_edge. The
    // edge count has not moved, so this is still the same slot.
    edge = edge_item(e.fill[tEdge][kCount] / 11);
    widen_box(box, view().tol);
    edge[eBars - 1] = nbar;
    set_edge_box(edge, box);
    e.fill[tEdge][kCount] += 11;
    *accepted = true;
    *bars += nbar;
  }
  return 0;
}

}  // namespace

namespace kov::hl {
// Returns 1 for visible, -1 for hidden, 0 for dropped. Bit 1 of mode keeps hidden bars, and mode 2
// or 3 draws attribute 1 like attributes 0 and 3. Such bars are visible unless both faces are
// turned away: attribute 1, mode 3, both away gives -1, and mode 2 gives 0. Attribute 2, and
// attribute 1 in modes 0 and 1, are drawn only as contours; other attributes are dropped.
int bar_verdict(int32_t mode, int32_t a, bool both_away, bool contour) {
  const int col = (a == 0 || a == 3) ? 0 : a == 1 ? 1 : a == 2 ? 2 : 3;
  if (col == 3) return 0;
  if (col == 0 || (col == 1 && mode >= 2)) return both_away ? ((mode & 1) ? -1 : 0) : 1;
  if (mode & 1) return contour ? 1 : 0;   // "C"
  return (contour && !both_away) ? 1 : 0;  // "C and not B"
}
}  // namespace kov::hl

// Builds the attribute pair of a sub-volume: pair[0] for its visible bars, pair[1] for its hidden
// ones. A zero pair[0] makes vshwso leave the sub-volume's own edge out, and a zero pair[1]
// switches off the hidden bars in the mode it derives. Bit 15 of the sub-volume's attributes gives
// zero for both.
int32_t vshcsv(const int32_t* sv_attr, const int32_t* rec, int32_t* pair, int32_t* status) {
  *status = 0;
  pair[0] = pair[1] = 0;
  const int32_t s = *sv_attr, e = rec[cAttr - 1];
  const View& v = view();
  const int32_t o = v.hl_attr;
  if (s & (1 << 15)) return 0;
  int32_t colour = 0;
  bool have_colour = false;
  // A negative attribute word carries a colour. The record's word comes before the sub-volume's,
  // and if neither is negative the colour in vis stays as the record gave it.
  if (e < 0) {
    velcol(&e, &colour);
    have_colour = true;
  } else if (s < 0) {
    velcol(&s, &colour);
    have_colour = true;
  }
  int32_t vis = e;
  if (v.option > 0) vis &= ~(1 << 27);
  if (have_colour) veecol(&colour, &vis);
  if (v.option > 0 && rec[cOpaque - 1] == 0) {
    const int32_t minus = -1;
    veeopq(&minus, &vis);
  }
  if (s & (1 << 14)) {
    const int32_t three = 3;
    veeatl(&three, &vis);
  }
  if ((o & (1 << 27)) && v.visu == 1) vis |= 1 << 27;
  vis = (vis & ~(1 << 3)) | ((o & (1 << 13)) ? (1 << 3) : 0);
  // vshwso reads this bit as the value 4 and adds 2 to the bar mode, so that attribute 1 bars are
  // drawn whether or not they are contours.
  vis = (vis & ~(1 << 2)) | ((o & (1 << 12)) ? (1 << 2) : 0);
  if (o & (1 << 10)) vis |= 1;
  const int32_t hmode = (o & (1 << 11)) ? 2 : (o & (1 << 10)) ? 1 : 0;
  // Bits 8 and 9 choose a value from 1 to 4: neither gives 1, bit 8 alone 2, bit 9 alone 3, both
  // 4.
  const int32_t htype = 1 + ((o & (1 << 8)) ? 1 : 0) + ((o & (1 << 9)) ? 2 : 0);
  // Hidden bars start with the visible attributes and keep them unless bit 13 is set. With it,
  // neither bit 10 nor bit 11 gives zero, so hidden bars are dropped; bit 10 without bit 11
  // changes them when visu is 0. The htype value is then left out if bit 14 of the sub-volume has
  // already imposed 3.
  int32_t hid = vis;
  if (o & (1 << 13)) {
    if (hmode == 0) {
      hid = 0;
    } else if (hmode == 1 && v.visu == 0) {
      const int32_t one = 1;
      veeael(&one, &hid);
      if (!(s & (1 << 14))) veeatl(&htype, &hid);
    }
  }
  pair[0] = vis;
  pair[1] = hid;
  return 0;
}

int32_t vshbat(const int32_t* t, const int32_t* bar, const int32_t* attr, const int32_t* side, const int32_t* mode,
               const int32_t* planes, const int32_t* sv_index, int32_t* item, int32_t* accepted, int32_t* status) {
  *status = 0;
  *accepted = 0;
  // Three cases by the side row: no first sub-volume means a bar without faces, judged by
  // attribute and mode alone; no second one means a one-sided bar, visible unless its attribute is
  // 4 or 6; with two faces, their orientations go to bar_verdict.
  const int32_t b = *bar, m = *mode, a = *attr;
  int verdict = 0;  // 0 dropped, 1 visible, -1 hidden
  int32_t c = 1, f1 = 0, f2 = 0;
  if (side[2] == 0) {
    verdict = (a == 0 || (m >= 2 && a == 1)) ? 1 : 0;
  } else if (side[4] <= 0) {
    verdict = (a == 4 || a == 6) ? 0 : 1;
    f1 = side[3];
  } else {
    f1 = side[3];
    f2 = side[5];
    const int32_t* p1 = plane_entry(planes, sv_index, side[2], side[3]);
    const int32_t* p2 = plane_entry(planes, sv_index, side[4], side[5]);
    const bool F1 = p1[0] == 1, F2 = p2[0] == 1;
    bool E1 = p1[1] != 0, E2 = p2[1] != 0;
    // Within one sub-volume of kind 1 or 3 the edge-on marks are ignored. vshfac gives an edge-on
    // face orientation -1, so it then counts simply as turned away.
    if (side[2] == side[4] && !t245(*t)) E1 = E2 = false;
    const bool B = !F1 && !F2 && !t245(*t);
    // A bar is a contour when exactly one face is edge-on, or when neither is and they are turned
    // opposite ways. One face towards the viewer and one away gives 1; two edge-on faces give 0.
    c = (E1 != E2) ? 1 : ((F1 != F2 && !E1 && !E2) ? 1 : 0);
    verdict = kov::hl::bar_verdict(m, a, B, c != 0);
  }
  if (verdict == 0) return 0;
  // The sign carries the verdict: bar 12 is stored as 12 when visible and as -12 when hidden.
  item[0] = verdict > 0 ? b : -b;
  item[1] = f1;
  item[2] = f2;
  item[3] = c;
  *accepted = 1;
  return 0;
}

int32_t vshfac(const double* block_base, const double* m, int32_t* planes, int32_t* sv_index,
               const int32_t* write_flags, int32_t* status) {
  *status = 0;
  Block b(const_cast<double*>(block_base));
  double inv[16];
  const int32_t four = 4;
  // A matrix without an inverse gives no planes: nothing is written, and
  // the caller keeps what it put in the tables.
  if (ynmimr(&four, m, inv, status) != 0) {
    *status = 0;
    return 0;
  }
  const double dx = b.box(1) - b.box(0), dy = b.box(3) - b.box(2), dz = b.box(5) - b.box(4);
  const double diag = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The tolerance is a length, while the test below is on a component of a unit normal, so it is
  // divided by the diagonal of the block's box: 0.01 over a diagonal of 10 gives 0.001. A box
  // without extent uses the tolerance as it is, which avoids dividing by zero.
  const double rel = diag > 0.0 ? view().tol / diag : view().tol;
  int32_t before = 0;
  int32_t unit = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    sv_index[s - 1] = before;
    int32_t fu = unit + 2;
    for (int32_t f = 1; f <= b.sv_faces(unit); ++f) {
      double n[3] = {b.fa_normal(fu, 0), b.fa_normal(fu, 1), b.fa_normal(fu, 2)};
      // The plane needs a point of the face: the first end of the first bar in its first domain,
      // whose number follows the domain's count. A bar number out of range falls back to vertex 1.
      const int32_t bar = b.word(fu, kov::pb::kFaFirstDomainWord + 1);
      const int32_t v0 = bar >= 1 && bar <= b.nb() ? b.bar(bar, 0) : 1;
      const double d = -(n[0] * b.vertex(v0, 0) + n[1] * b.vertex(v0, 1) + n[2] * b.vertex(v0, 2));
      const double row[4] = {n[0], n[1], n[2], d};
      // A plane goes into view coordinates by the inverse of the matrix that moves points. For the
      // plane z = 2, row (0, 0, 1, -2), and a shift of 5 along z, the inverse holds -5 in inv[14],
      // so p[3] = -5 - 2 = -7: the plane z = 7.
      double p[4];
      for (int c = 0; c < 4; ++c)
        p[c] = row[0] * inv[4 * c] + row[1] * inv[4 * c + 1] + row[2] * inv[4 * c + 2] + row[3] * inv[4 * c + 3];
      // With a normal of length 1, p[2] can be compared with rel. A zero normal is left at zero
      // instead of being divided by zero, and then comes out as edge-on.
      double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (len == 0.0) len = 1.0;
      for (double& x : p) x /= len;
      int32_t orient = p[2] >= 1.0e-12 ? 1 : -1;
      int32_t edge_on = 0;
      // This comes after the sign test because it overrides it: a face within the tolerance is
      // edge-on and has orientation -1, even if p[2] is slightly positive.
      if (std::fabs(p[2]) <= rel) {
        edge_on = 1;
        orient = -1;
      }
      int32_t* pe = planes + 10 * (before + f - 1);
      pe[0] = orient;
      pe[1] = edge_on;
      for (int k = 0; k < 4; ++k) setd(pe, 3 + 2 * k, p[k]);
      if (*write_flags) {
        // The result is also written into the block itself, in word 4 of the face: 0x00FF for a
        // face towards the viewer, 0xFF00 for an edge-on one, 0 for one turned away. The two marks
        // never occur together.
        const int32_t w4 = (orient == 1 ? 0xFF : 0) | (edge_on ? 0xFF00 : 0);
        b.set_word(fu, 4, static_cast<int16_t>(w4));
      }
      fu += b.fa_length(fu);
    }
    before += b.sv_faces(unit);
    unit += b.sv_length(unit);
  }
  return 0;
}

// Builds the face item of one record in a fixed order: view points, bar sides, clip marks and face
// planes first, since the edges are judged from them; then the edges within sub-volumes, between
// them and, for kind 5, the free edges. The second number passed to fail_icod tells at which step
// it stopped.
int32_t vshwso(const int32_t* rec_number, const int32_t* counts, int32_t* status) {
  *status = 0;
  Engine& e = engine();
  Work w;
  w.rec_number = *rec_number;
  w.rec = face_record(*rec_number);
  if (!fill_room(tFace, e.fill[tFace][kCount] + 10)) return fail_icod(status, 36, 1, "VSHWSO");
  w.item = item_at(tFace, e.fill[tFace][kCount] / 10, kFaceItemWords);
  vshent(w.rec, w.item, status);
  w.t = hi16(w.item[fClass - 1]);
  w.item[fEdge0 - 1] = e.fill[tEdge][kCount] / 11;
  w.item[fPoint0 - 1] = e.fill[tPoint][kCount] / 3;
  w.point0 = w.item[fPoint0 - 1];
  double m[16];
  if (vshmat(w.rec, m, status) != 0) return fail_icod(status, *status, 2, "VSHWSO");
  w.block = block_at(w.rec[cBlock - 1]);
  const int32_t nv = w.block.nv(), ns = w.block.ns(), nb = w.block.nb();
  if (!fill_room(tPoint, e.fill[tPoint][kCount] + 3 * nv)) return fail_icod(status, 36, 3, "VSHWSO");
  // A failure that leaves status at zero is reported as 101, so that the caller does not read it
  // as success.
  if (vshsom(&nv, data + w.rec[cBlock - 1] + 5, m, view_point(w.point0), status) != 0)
    return fail_icod(status, *status != 0 ? *status : 101, 3, "VSHWSO");
  w.item[fPoints - 1] = nv;
  // Per-block tables: bar sides, bar clip marks, faces before each
  // sub-volume, face planes.
  int32_t nfaces = 0;
  {
    int32_t unit = w.block.first_subvolume_unit();
    for (int32_t s = 1; s <= ns; ++s) {
      nfaces += w.block.sv_faces(unit);
      unit += w.block.sv_length(unit);
    }
  }
  // These four tables are filled from entry 0 again for this block, so nothing in them outlives
  // the record. The plane table is counted by 5 for an entry of 10 int32 words.
  if (!fill_room(tSide, 6 * nb) || !fill_room(tClip, nb) || !fill_room(tSvIndex, ns) ||
      !fill_room(tPlane, 5 * nfaces))
    return fail_icod(status, 36, 4, "VSHWSO");
  int32_t* sides = item_at(tSide, 0, 6);
  int32_t* clip = item_at(tClip, 0, 1);
  int32_t* sv_index = item_at(tSvIndex, 0, 1);
  int32_t* planes = item_at(tPlane, 0, 10);
  if (vshpla(data + w.rec[cBlock - 1], sides, status) != 0) return fail_icod(status, *status, 4, "VSHWSO");
  const View& v = view();
  const double window[6] = {v.window[0], v.window[1], v.window[2], v.window[3], v.lower, v.upper};
  const int32_t store = 0, depth = v.depth_clip == 1 ? 1 : 0;
  int32_t any = -1;
  // The bars as the clipping reads them; a heap that refuses them answers
  // 36 at the clipping's step.
  std::vector<int16_t> segs;
  try {
    segs.resize(3 * static_cast<std::size_t>(nb > 0 ? nb : 1));
  } catch (const std::bad_alloc&) {
    return fail_icod(status, 36, 5, "VSHWSO");
  }
  for (int32_t b = 1; b <= nb; ++b) {
    // The clipping takes 0-based vertices while the block counts from 1, so a bar from vertex 1 to
    // 4 becomes 0 and 3.
    segs[3 * (b - 1)] = static_cast<int16_t>(w.block.bar(b, 0) - 1);
    segs[3 * (b - 1) + 1] = static_cast<int16_t>(w.block.bar(b, 1) - 1);
    segs[3 * (b - 1) + 2] = 0;
  }
  if (sobrin(segs.data(), &nb, view_point(w.point0), window, &store, &depth, clip, nullptr, &any, status) != 0)
    return fail_icod(status, *status, 5, "VSHWSO");
  w.item[fInside - 1] = any == -1 ? 1 : 0;
  // The planes of a block the view flattens (its matrix has no inverse,
  // and vshfac writes none): every face seen edge-on, so that it hides
  // nothing, and turned towards the viewer, so that its bars are drawn.
  {
    // sv_index is filled here as well because vshfac returns before writing it when there is no
    // inverse. This has to come before the call: with an inverse, vshfac replaces these defaults.
    int32_t before = 0, unit = w.block.first_subvolume_unit();
    for (int32_t s = 1; s <= ns; ++s) {
      sv_index[s - 1] = before;
      before += w.block.sv_faces(unit);
      unit += w.block.sv_length(unit);
    }
    for (int32_t f = 0; f < nfaces; ++f) {
      int32_t* pe = planes + 10 * f;
      std::fill(pe, pe + 10, 0);
      pe[0] = 1;
      pe[1] = 1;
    }
  }
  const int32_t flags = (w.t >= 3 && w.t <= 5) ? 1 : 0;
  if (vshfac(data + w.rec[cBlock - 1], m, planes, sv_index, &flags, status) != 0)
    return fail_icod(status, *status, 6, "VSHWSO");
  // The sub-volumes' attribute pairs; a heap that refuses them answers 36
  // at the step of their growth.
  std::vector<int32_t> pairs;
  try {
    // There is at least one pair, zero at first, because pairs[0] is read further down even for a
    // block without sub-volumes.
    pairs.resize(2 * static_cast<std::size_t>(ns > 0 ? ns : 1));
  } catch (const std::bad_alloc&) {
    return fail_icod(status, 36, 14, "VSHWSO");
  }
  int32_t edges = 0, hidings = 0, bars = 0;
  int32_t unit = w.block.first_subvolume_unit();
  for (int32_t s = 1; s <= ns; ++s) {
    const int32_t attr = w.block.i32(kov::pb::unit_byte(unit) + 4);
    vshcsv(&attr, w.rec, &pairs[2 * (s - 1)], status);
    const int32_t* pair = &pairs[2 * (s - 1)];
    if (pair[0] != 0) {
      // Bit 0 of the mode stands for hidden bars being kept, bit 1 comes from the value 4 in the
      // visible attributes: the pair 5 and 0 gives mode 2, the pair 5 and 5 gives mode 3.
      const int32_t mode = (pair[1] != 0 ? 1 : 0) + ((pair[0] & 4) ? 2 : 0);
      const int32_t ident = (w.t == 1 || w.t == 2) ? s : w.item[fLabel - 1];
      bool acc = false;
      if (subvolume_edge(w, s, unit, ident, pair, mode, clip, sides, planes, sv_index, &acc, &hidings, &bars,
                         status) != 0)
        return fail_icod(status, *status, 8, "VSHWSO");
      // The tables may have grown during the call, so the item and record pointers are taken
      // again. The face count advances only at the end, so the same index still finds this
      // record's item.
      w.item = item_at(tFace, e.fill[tFace][kCount] / 10, kFaceItemWords);
      w.rec = face_record(*rec_number);
      if (acc) ++edges;
    }
    unit += w.block.sv_length(unit);
  }
  // Bars between sub-volumes, run by run of the same pair.
  if (nb > 0) {
    // Sorting by the second word of the rows brings bars of the same two sub-volumes together. It
    // must follow the sub-volume loop, which finds a bar's row by its number.
    const int32_t len = 6, key = 2;
    int32_t scratch[6];
    sori4(sides, &len, &nb, &key, scratch);
    // For kinds 1 and 2 the runs are numbered on from the sub-volumes: with 3 sub-volumes the
    // first run is 4 and the next 5, and a run that yields no edge still uses its number. Other
    // kinds keep the label.
    int32_t ident = (w.t == 1 || w.t == 2) ? ns : w.item[fLabel - 1];
    const int32_t* p0 = &pairs[0];
    const int32_t mode = (p0[1] != 0 ? 1 : 0) + ((p0[0] & 4) ? 2 : 0);
    int32_t r = 0;
    while (r < nb) {
      int32_t* side = sides + 6 * r;
      if (side[4] == -1 || side[1] == INT32_MAX) break;
      int32_t last = r;
      while (last + 1 < nb && sides[6 * (last + 1) + 1] == side[1]) ++last;
      if (w.t == 1 || w.t == 2) ++ident;
      // The second sub-volume's attributes apply, or the first's if the second is not drawn. The
      // run is skipped when neither is. The mode comes from the block's first sub-volume for all
      // runs.
      const int32_t* pair = &pairs[2 * (side[4] - 1)];
      if (pair[0] == 0) pair = &pairs[2 * (side[2] - 1)];
      if (pair[0] != 0) {
        // pair_edge starts its item without checking for room, so the room is made here.
        if (!fill_room(tEdge, e.fill[tEdge][kCount] + 11)) return fail_icod(status, 36, 15, "VSHWSO");
        bool acc = false;
        if (pair_edge(w, sides, r, last, ident, pair, mode, clip, planes, sv_index, &acc, &bars, status) != 0)
          return fail_icod(status, *status, 13, "VSHWSO");
        w.item = item_at(tFace, e.fill[tFace][kCount] / 10, kFaceItemWords);
        w.rec = face_record(*rec_number);
        if (acc) ++edges;
      }
      r = last + 1;
    }
  }
  // Free edges: the free-edge polyline blocks of the same element, among
  // the records after the taking-part ones (sorted by element ordinal). The
  // host's own elements give their polylines as records that take part: a
  // face of theirs that counts free edges has none there, and is refused.
  if (w.t == 5) {
    const int32_t m = counts[2], n = counts[3], ordinal = w.rec[cOrdinal - 1], face = w.rec[cHead1 - 1];
    // A binary search for the first record from m + 1 to n whose ordinal is not below this one. If
    // there are no such records, lo is already past n and the face is refused below.
    int32_t lo = m + 1, hi = n;
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (face_record(mid)[cOrdinal - 1] < ordinal) lo = mid + 1;
      else hi = mid;
    }
    if (lo > n || face_record(lo)[cOrdinal - 1] != ordinal) return fail_icod(status, 27, 16, "VSHWSO");
    const int32_t* p0 = &pairs[0];
    for (int32_t r = lo; r <= n && face_record(r)[cOrdinal - 1] == ordinal; ++r) {
      // Polylines of other faces of the element are passed over; the block's first sub-volume
      // decides for all of them whether they are drawn.
      if (face_record(r)[cHead5 - 1] != face || p0[0] == 0) continue;
      bool acc = false;
      if (free_edge(w, r, p0, clip, &acc, &bars, status) != 0) return fail_icod(status, *status, 17, "VSHWSO");
      w.item = item_at(tFace, e.fill[tFace][kCount] / 10, kFaceItemWords);
      w.rec = face_record(*rec_number);
      if (acc) ++edges;
    }
  }
  w.item[fEdges - 1] = edges;
  // A record without edges is given kind 10 and no class, and vshben is not called for it. Its
  // face item and points are still counted below.
  if (edges == 0) {
    w.rec[cKind - 1] = 10;
  } else {
    int32_t cls = lo16(w.item[fClass - 1]);
    // Class 2 has both hiding faces and bars, 1 hiding faces alone, 3 bars alone. The kind goes
    // back into the upper half, where it was read from, and the class must be set before vshben
    // gets the item.
    if (hidings >= 1 && bars >= 1) cls = 2;
    else if (hidings >= 1) cls = 1;
    else if (bars >= 1) cls = 3;
    w.item[fClass - 1] = halves(cls, w.t);
    if (vshben(w.rec, w.item, status) != 0) return fail_icod(status, *status, 9, "VSHWSO");
  }
  // Only now do the points and the face item count as used. A return on failure before this leaves
  // both counts as they were, so the next record would overwrite them.
  e.fill[tPoint][kCount] += 3 * nv;
  e.fill[tFace][kCount] += 10;
  return 0;
}
