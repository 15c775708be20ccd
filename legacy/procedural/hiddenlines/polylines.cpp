// Polyline records (face kinds 6 and 7) in the filling tables: one edge
// item per sub-volume of a polyline block, each bar judged against the
// orientation the filling step wrote into the faces it lies between.
#include <cstring>
#include <vector>

#include "hl_filling.h"
#include "kovcdbentity.h"
#include "kovsolidtree.h"

using namespace kov::hl;
using kov::pb::Block;

namespace {

// Orientation (F) and edge-on (E) bytes of one side of a polyline face.
int32_t side_flags(const int32_t* map, int32_t face_number, int32_t sv, int32_t face, bool* f, bool* e,
                   int32_t* status) {
  *f = true;
  *e = false;
  // A side without a face keeps the defaults, oriented and not edge-on, as does a face whose map
  // entry is 0.
  if (sv == 0 || face == 0) return 0;
  if (face_number < 1 || face_number > map[kCount]) return fail_icod(status, 89, 2, "VSHBPL");
  const int32_t rec = *wtab(map, face_number);
  if (rec == 0) return 0;
  const int32_t at = face_record(rec)[cBlock - 1];
  const Block b = block_at(at);
  int32_t fu = 0, svu = 0, st = 0;
  if (pladfa(data + at, &sv, &face, &fu, &svu, &st) != 0) return fail_icod(status, st, 2, "VSHBPL");
  // The low byte holds the orientation and the next one the edge-on mark, each set only at 0xFF:
  // 0x00FF reads as oriented and not edge-on.
  const int32_t w4 = b.word(fu, 4);
  *f = (w4 & 0xFF) == 0xFF;
  *e = ((w4 >> 8) & 0xFF) == 0xFF;
  return 0;
}

}  // namespace

// Turns one polyline record into a face item with its points, edge items and bar items. Each
// sub-volume gives at most one edge, and each bar is kept or dropped by its place in the window
// and the flags of its two neighbouring faces. Those flags must already have been written into the
// neighbours' blocks.
int32_t vshwpl(const int32_t* rec_number, int32_t* map, const int32_t* closed, int32_t* status) {
  *status = 0;
  Engine& e = engine();
  const View& v = view();
  int32_t* rec = face_record(*rec_number);
  if (!fill_room(tFace, e.fill[tFace][kCount] + 10)) return fail_icod(status, 36, 1, "VSHWPL");
  int32_t* item = item_at(tFace, e.fill[tFace][kCount] / 10, kFaceItemWords);
  vshent(rec, item, status);
  const int32_t kind = rec[cKind - 1];
  item[fEdge0 - 1] = e.fill[tEdge][kCount] / 11;
  item[fPoint0 - 1] = e.fill[tPoint][kCount] / 3;
  double m[16];
  if (vshmat(rec, m, status) != 0) return fail_icod(status, *status, 2, "VSHWPL");
  const Block b = block_at(rec[cBlock - 1]);
  const int32_t nv = b.nv(), ns = b.ns(), nb = b.nb();
  if (!fill_room(tPoint, e.fill[tPoint][kCount] + 3 * nv)) return fail_icod(status, 36, 3, "VSHWPL");
  const int32_t point0 = item[fPoint0 - 1];
  if (vshsom(&nv, data + rec[cBlock - 1] + 5, m, view_point(point0), status) != 0)
    return fail_icod(status, *status != 0 ? *status : 101, 3, "VSHWPL");
  item[fPoints - 1] = nv;
  // At least one element is allocated, so the arrays have valid storage even for a block without
  // bars.
  std::vector<int32_t> clip(static_cast<std::size_t>(nb > 0 ? nb : 1), 0);
  std::vector<int16_t> segs(3 * static_cast<std::size_t>(nb > 0 ? nb : 1));
  for (int32_t k = 1; k <= nb; ++k) {
    // Bars number their vertices from 1, while the clipper multiplies the index straight into the
    // point array.
    segs[3 * (k - 1)] = static_cast<int16_t>(b.bar(k, 0) - 1);
    segs[3 * (k - 1) + 1] = static_cast<int16_t>(b.bar(k, 1) - 1);
  }
  const double window[6] = {v.window[0], v.window[1], v.window[2], v.window[3], v.lower, v.upper};
  // With store off the clipper writes no cut ends, which is why it can be given a null output
  // array.
  const int32_t store = 0, depth = v.depth_clip == 1 ? 1 : 0;
  int32_t any = -1;
  if (nv > 0 && sobrin(segs.data(), &nb, view_point(point0), window, &store, &depth, clip.data(), nullptr, &any,
                       status) != 0)
    return fail_icod(status, *status, 4, "VSHWPL");
  // Set only if every bar lies wholly inside the window; a block without points also counts as
  // inside.
  item[fInside - 1] = any == -1 ? 1 : 0;
  const bool switch_on = kind == 6;
  int32_t edges = 0, bars = 0;
  int32_t unit = b.first_subvolume_unit();
  for (int32_t s = 1; s <= ns; ++s) {
    const int32_t attr = b.i32(kov::pb::unit_byte(unit) + 4);
    int32_t pair[2];
    vshcsv(&attr, rec, pair, status);
    // The low bit comes from the hidden attribute or the view option, and 2 is added for bit 4 of
    // the visible attribute. A pair of 5 and 0 gives mode 2, or 3 when the option applies.
    int32_t mode = pair[1] != 0 ? 1 : (v.opt_a == 1 && item[fFlags - 1] == 1) ? 1 : 0;
    if (pair[0] & 4) mode += 2;
    if (pair[0] != 0) {
      if (!fill_room(tEdge, e.fill[tEdge][kCount] + 11)) return fail_icod(status, 36, 6, "VSHWPL");
      item = item_at(tFace, e.fill[tFace][kCount] / 10, kFaceItemWords);
      int32_t* edge = edge_item(e.fill[tEdge][kCount] / 11);
      std::memset(edge, 0, 4 * kEdgeItemWords);
      const int32_t fu0 = unit + 2;
      // Kind 7 has no neighbouring faces to consult, so both sides of the edge name this record
      // and its own sub-volume.
      if (!switch_on) {
        edge[eSv1 - 1] = edge[eSv2 - 1] = s;
        edge[eRec1 - 1] = edge[eRec2 - 1] = *rec_number;
        edge[eIdent - 1] = s;
      } else {
        // The edge takes its two neighbours from the first face of the sub-volume; a number
        // outside the map becomes record 0 here.
        const int32_t ref = b.i32(kov::pb::unit_byte(fu0) + 8), oth = b.i32(kov::pb::unit_byte(fu0) + 12);
        edge[eSv1 - 1] = b.i32(kov::pb::unit_byte(fu0) + 16);
        edge[eSv2 - 1] = b.i32(kov::pb::unit_byte(fu0) + 20);
        edge[eRec1 - 1] = (ref >= 1 && ref <= map[kCount]) ? *wtab(map, ref) : 0;
        edge[eRec2 - 1] = (oth >= 1 && oth <= map[kCount]) ? *wtab(map, oth) : 0;
        edge[eIdent - 1] = item[fLabel - 1];
      }
      for (int k = 0; k < 3; ++k) edge[eHead - 1 + k] = rec[cHead1 - 1 + k];
      edge[eVis - 1] = pair[0];
      edge[eHid - 1] = pair[1];
      // The edge's bars follow one another from this position, so no other bar items may be added
      // until the edge is finished.
      edge[eBar0 - 1] = e.fill[tBarItem][kCount] / 4;
      edge[ePt0 - 1] = e.fill[tPtItem][kCount];
      edge[eHf0 - 1] = e.fill[tHiding][kCount] / 9;
      float box[6];
      box_empty(box);
      int32_t nbar = 0;
      bool same = true;
      int32_t fu = fu0;
      for (int32_t f = 1; f <= b.sv_faces(unit); ++f) {
        const int32_t ref = b.i32(kov::pb::unit_byte(fu) + 8), oth = b.i32(kov::pb::unit_byte(fu) + 12);
        const int32_t l1r = b.i32(kov::pb::unit_byte(fu) + 16), l1o = b.i32(kov::pb::unit_byte(fu) + 20);
        const int32_t l2r = b.i32(kov::pb::unit_byte(fu) + 24), l2o = b.i32(kov::pb::unit_byte(fu) + 28);
        int32_t w = kov::pb::kFaFirstDomainWord;
        for (int32_t d = 1; d <= b.fa_domains(fu); ++d) {
          // Each domain is a count followed by that many bar numbers: 3, 7, 8, 9 is one domain of
          // three bars, and the next word is the next count.
          const int32_t n = b.word(fu, w++);
          for (int32_t k = 0; k < n; ++k) {
            const int32_t bar = b.word(fu, w++);
            // The number indexes both the bar table and the clip flags, so it is checked before
            // either is read.
            if (bar < 1 || bar > nb) return fail_icod(status, 186, 6, "VSHWPL");
            box_extend(box, view_point(point0 + b.bar(bar, 0) - 1));
            box_extend(box, view_point(point0 + b.bar(bar, 1) - 1));
            // The box has already grown by this bar, so it also covers bars that are clipped away
            // or judged invisible.
            if (clip[bar - 1] == 0) continue;
            // The bar's judgement (vshbpl).
            const int32_t raw = b.bar(bar, 2), a = raw == 5 ? 0 : raw;
            bool f1 = true, e1 = false, f2 = true, e2 = false;
            int32_t st = 0;
            if (switch_on) {
              if (side_flags(map, ref, l1r, l2r, &f1, &e1, &st) != 0 ||
                  side_flags(map, oth, l1o, l2o, &f2, &e2, &st) != 0) {
                // Only running out of room stops the record; other failures in finding a
                // neighbour's flags drop just this bar.
                if (st == 36) return fail_icod(status, 36, 6, "VSHWPL");
                continue;
              }
            }
            const bool closed_el = *closed != 0;
            const bool both_away = closed_el && !f1 && !f2;
            // True when exactly one side is edge-on, or when neither is and the orientations
            // differ. Two edge-on sides give false, and so do the defaults used for kind 7.
            const bool c = (e1 != e2) || (f1 != f2 && !e1 && !e2);
            int verdict = 0;
            if (!closed_el && (a == 0 || (mode >= 2 && a == 1))) {
              verdict = 1;
            } else {
              verdict = bar_verdict(mode, a, both_away, c);
              // One judged bar with differing orientations or a raw code other than 5 clears this
              // for the whole edge; bars accepted by the branch above leave it alone.
              same = same && (f1 == f2 && raw == 5);
            }
            if (verdict == 0) continue;
            if (!fill_room(tBarItem, e.fill[tBarItem][kCount] + 4)) return fail_icod(status, 36, 6, "VSHWPL");
            int32_t* bi = bar_item(e.fill[tBarItem][kCount] / 4);
            // The sign carries the verdict, which works because bar numbers start at 1.
            bi[0] = verdict > 0 ? bar : -bar;
            bi[1] = switch_on ? l2r : 0;
            bi[2] = switch_on ? l2o : 0;
            bi[3] = c ? 1 : 0;
            e.fill[tBarItem][kCount] += 4;
            ++nbar;
          }
        }
        fu += b.fa_length(fu);
      }
      // Without a kept bar the edge count does not move, and the next sub-volume overwrites the
      // same slot.
      if (nbar > 0) {
        widen_box(box, v.tol);
        edge[eBars - 1] = nbar;
        for (int k = 0; k < 6; ++k) setf(edge, eBox + k, box[k]);
        if (same && v.view_number != -1) {
          veeael(&v.view_number, &edge[eVis - 1]);
          veeael(&v.view_number, &edge[eHid - 1]);
        }
        e.fill[tEdge][kCount] += 11;
        ++edges;
        bars += nbar;
      }
    }
    unit += b.sv_length(unit);
  }
  item = item_at(tFace, e.fill[tFace][kCount] / 10, kFaceItemWords);
  item[fEdges - 1] = edges;
  if (edges == 0) {
    // A record that yields no edge is marked with kind 10, though its face item and points are
    // still counted below.
    rec[cKind - 1] = 10;
  } else {
    if (bars >= 1) item[fClass - 1] = halves(3, hi16(item[fClass - 1]));
    if (vshben(rec, item, status) != 0) return fail_icod(status, *status, 7, "VSHWPL");
  }
  // Points and face item are counted only at the end, so a failure before this leaves them outside
  // the filled part of their tables.
  e.fill[tPoint][kCount] += 3 * nv;
  e.fill[tFace][kCount] += 10;
  return 0;
}
