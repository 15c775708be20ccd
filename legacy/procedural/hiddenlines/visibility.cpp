// Visibility step: every edge of every taking-part face, bar by bar, cut by
// the faces in front of it (and, in projection mode, by the edges that
// cover it) and sent to the host: one header per edge, then its pieces in
// blocks, hidden ones on channel 2 and visible ones on channel 1.
#include <cmath>
#include <cstring>
#include <vector>

#include "hl_boxindex.h"
#include "hl_cuts.h"
#include "kov/outofmemory.h"
#include "kovmaths_core.h"

using namespace kov::hl;
using kov::pb::Block;

namespace {

// A piece is two points, 6 doubles, so in the output buffers channel 2 starts at double 3000 and
// at identifier 500.
constexpr int32_t kBlockSize = 500;

// Boxes that just touch count as meeting. Depth is tested on one side: larger z is nearer the eye,
// so a candidate drops out when it lies wholly behind the edge. An edge with z from 2 to 5 drops a
// candidate at 0 to 1 but keeps one at 7 to 9.
bool edge_meets(const int32_t* cur, const int32_t* cand) {
  return getf(cur, eBox) <= getf(cand, eBox + 1) && getf(cur, eBox + 1) >= getf(cand, eBox) &&
         getf(cur, eBox + 2) <= getf(cand, eBox + 3) && getf(cur, eBox + 3) >= getf(cand, eBox + 2) &&
         getf(cur, eBox + 4) <= getf(cand, eBox + 5);
}

}  // namespace

// Narrows the face lists to the edges whose boxes meet the edge in current[2]. An input list is a
// count followed by face words; an output list is one group per face, a count followed by edge
// words. Two faces with one and two hits give 1, e, 2, e, e. A face without hits still writes its
// 0, which keeps the groups in step with the faces.
int32_t vshsvi(const int32_t* current, const int32_t* list_a, const int32_t* list_b, const int32_t* projection,
               int32_t* list_a2, int32_t* list_b2) {
  const int32_t* cur_edge = wordp(current[2]);
  int32_t a2 = 0, b2 = 0;
  if (!*projection) {
    for (int32_t i = 1; i <= list_a[0]; ++i) {
      const int32_t* f = wordp(list_a[i]);
      int32_t& n = list_a2[a2];
      n = 0;
      for (int32_t k = 0; k < f[fEdges - 1]; ++k) {
        const int32_t* e = edge_item(f[fEdge0 - 1] + k);
        // The first edge with two different words here ends the face: edges stored behind it are
        // not looked at, whatever their boxes.
        if (e[eSv1 - 1] != e[eSv2 - 1]) break;
        if (e[eHfs - 1] != 0 && edge_meets(cur_edge, e)) list_a2[a2 + 1 + n++] = word_index(e);
      }
      a2 += n + 1;
    }
    return 0;
  }
  // Cursor into list_a, whose faces must appear in list_b in the same order. With F1, F3 in list_a
  // and F1, F2, F3 in list_b it moves on at F1 and F3; a face missing from list_b would hold it
  // back and leave the later groups of list_a2 unwritten.
  int32_t next_a = 1;
  for (int32_t i = 1; i <= list_b[0]; ++i) {
    const int32_t* f = wordp(list_b[i]);
    const bool in_a = next_a <= list_a[0] && list_a[next_a] == list_b[i];
    int32_t& nb = list_b2[b2];
    nb = 0;
    int32_t* na = in_a ? &list_a2[a2] : nullptr;
    if (na) *na = 0;
    for (int32_t k = 0; k < f[fEdges - 1]; ++k) {
      const int32_t* e = edge_item(f[fEdge0 - 1] + k);
      if (!edge_meets(cur_edge, e)) continue;
      // The two conditions are independent, so one edge may enter both lists.
      if (e[eBars - 1] != 0) list_b2[b2 + 1 + nb++] = word_index(e);
      if (na && e[eHfs - 1] != 0) list_a2[a2 + 1 + (*na)++] = word_index(e);
    }
    b2 += nb + 1;
    if (na) {
      a2 += *na + 1;
      ++next_a;
    }
  }
  return 0;
}

int32_t vshlrc(int32_t*, int32_t* counts, int32_t* status) {
  *status = 0;
  const View& v = view();
  Engine& e = engine();
  const int32_t n0 = counts[0], n1 = counts[1], n2 = counts[2];
  // vshivi stores the mode digit plus 1 for PROJE and 0 for VISU, so digit 0 is projection mode
  // too.
  const int32_t projection = v.option > 0 ? 1 : 0;
  const int32_t depth = v.depth_clip == 1 ? 1 : 0;
  const int32_t edges_total = e.fill[tEdge][kCount] / 11;
  // The narrowed lists need a count for each face and room for each edge once, hence n2 plus
  // edges_total.
  std::vector<int32_t> la(static_cast<std::size_t>(n2) + 2), la2(static_cast<std::size_t>(n2 + edges_total) + 2);
  std::vector<int32_t> lb(static_cast<std::size_t>(n2) + 2), lb2(static_cast<std::size_t>(n2 + edges_total) + 2);
  int32_t lf[2] = {0, 0}, lf2[2] = {0, 0}, lfb[2] = {0, 0};
  std::vector<double> blocks(6 * 2 * kBlockSize);
  std::vector<int32_t> idents(2 * kBlockSize);
  std::vector<double> sub;      // sub-segments left by the first-element mask
  std::vector<int32_t> sub_ids;
  std::vector<double> parts;    // the pieces of the current segment to judge
  int32_t pt1[5] = {0, 0, 0, 0, 3}, pt2[5] = {0, 0, 0, 0, 3};
  // The heap running out below: the piece tables and the box index go
  // with the step.
  const kov::ReleaseOnUnwind release([&] {
    box_index_close();
    tab_free(pt1);
    tab_free(pt2);
  });
  int32_t step = 0;
  (void)n0;
  (void)n1;
  if (!tab_alloc(data, pt1, 3, 20) || !tab_alloc(data, pt2, 3, 20)) {
    *status = 36;
    step = 1;
  }
  const double window[6] = {v.window[0], v.window[1], v.window[2], v.window[3], v.lower, v.upper};
  box_index_open();
  int32_t start = 1;
  if (!step && v.first_elem) {
    const int32_t* c1 = wordp(face_record(1)[cItem - 1]);
    // lf2 has room for a count and one edge word, so the masking face in record 1 must have
    // exactly one edge; otherwise the run stops with 3999.
    if (c1[fEdges - 1] != 1) {
      *status = 3999;
      step = 13;
    }
    start = 2;
  }
  for (int32_t r = start; r <= n2 && !step; ++r) {
    const int32_t* rec = face_record(r);
    const int32_t cw = rec[cItem - 1];
    const int32_t* c = wordp(cw);
    const int32_t ne = c[fEdges - 1];
    if (ne == 0) continue;
    if (ne == 1) {
      const int32_t* e1 = edge_item(c[fEdge0 - 1]);
      if (e1[eBars - 1] == 0 && e1[ePts - 1] == 0) continue;
    }
    const int32_t kind = hi16(c[fClass - 1]);
    // The flag word must equal 1 exactly: a face with flags 3 starts with both whole marks off.
    const bool start_whole = projection && v.opt_a && c[fFlags - 1] == 1;
    const int32_t one = 1, two = 2;
    // The faces are selected once per face and shared by its edges; vshsvi then narrows them for
    // each edge.
    if (vshsoi(&one, &cw, la.data(), lb.data(), &projection, status) != 0) {
      step = 14;
      break;
    }
    // Faces with flag bit 2 escape the mask; they get their own hidden attribute further down.
    const bool masked = v.first_elem && !(c[fFlags - 1] & 2);
    if (masked && vshsoi(&two, &cw, lf, lfb, &projection, status) != 0) {
      step = 14;
      break;
    }
    const Block blk = block_at(c[fBlock - 1]);
    for (int32_t k = 0; k < ne && !step; ++k) {
      int32_t* edge = edge_item(c[fEdge0 - 1] + k);
      const int32_t ew = word_index(edge);
      int32_t whole[2] = {start_whole ? 1 : 0, start_whole ? 1 : 0};
      const int32_t label = c[fLabel - 1];
      const int32_t point_id = (kind >= 3 && kind <= 5) ? std::abs(edge[eIdent - 1])
                                                        : edge[eIdent - 1] * (label >= 0 ? 1 : 0) + std::abs(label);
      int32_t el = c[fElem - 1], inst = c[fInst - 1], attr = edge[eVis - 1];
      int32_t a5 = edge[eHead - 1], a6 = 0, a7 = 0;
      // When the second head word is set, the second and third go first and the first goes last:
      // 7, 4, 9 is passed as 4, 9, 7, while 7, 0, 9 is passed as 7, 0, 0.
      if (edge[eHead] != 0) {
        a5 = edge[eHead];
        a6 = edge[eHead + 1];
        a7 = edge[eHead - 1];
      }
      // The header goes out before the bars are judged, so an edge that leaves no piece still has
      // one.
      vshvsa(motor_word(), &el, &inst, &attr, &a5, &a6, &a7, status);
      if (*status != 0) {
        step = 10;
        break;
      }
      int32_t vis_attr = edge[eVis - 1], hid_attr = edge[eHid - 1];
      // Visible attribute 5 gives hidden attribute 21. The two differ, so no_cut below is false
      // for these faces.
      if (v.first_elem && (c[fFlags - 1] & 2)) hid_attr = vis_attr + 16;
      int32_t current[8] = {cw, 0, ew, 0, 0, 0, 0, 0};
      if (masked) {
        const int32_t zero = 0;
        vshsvi(current, lf, lf, &zero, lf2, lf2);
      }
      // Equal, even attributes need no cutting: 4 and 4 skip it, 5 and 5 or 4 and 20 do not. la2
      // and lb2 then still hold an earlier edge's groups, so the code below reads them only when
      // no_cut is false.
      const bool no_cut = vis_attr == hid_attr && (vis_attr & 1) == 0;
      if (!no_cut) vshsvi(current, la.data(), lb.data(), &projection, la2.data(), lb2.data());
      const int32_t attrs[2] = {vis_attr, hid_attr};
      int32_t counters[2] = {0, 0};
      const int32_t nbars = edge[eBars - 1];
      // The bars of an edge sent whole must share this fourth word; the first one that differs
      // clears both whole marks.
      const int32_t first_flag = nbars > 0 ? bar_item(edge[eBar0 - 1])[3] : 0;
      for (int32_t bk = 0; bk < nbars && !step; ++bk) {
        const int32_t* bi = bar_item(edge[eBar0 - 1] + bk);
        current[5] = word_index(bi);
        if (bi[3] != first_flag) whole[0] = whole[1] = 0;
        // The sign is a mark, not part of the number: a negative bar is taken as hidden further
        // down without a face cut.
        const int32_t bar = std::abs(bi[0]);
        if (bar < 1 || bar > blk.nb()) continue;
        double p[6];
        std::memcpy(p, view_point(c[fPoint0 - 1] + blk.bar(bar, 0) - 1), 24);
        std::memcpy(p + 3, view_point(c[fPoint0 - 1] + blk.bar(bar, 1) - 1), 24);
        // Faces not marked as inside have their bars clipped to the window first. A bar with
        // nothing kept is dropped, otherwise the clipped ends replace p.
        if (c[fInside - 1] != 1) {
          const int16_t seg[3] = {0, 1, 0};
          const int32_t n = 1, store = 1;
          int32_t kept = 0, any = -1;
          double pts[6], clipped[6];
          std::memcpy(pts, p, sizeof pts);
          if (sobrin(seg, &n, pts, window, &store, &depth, &kept, clipped, &any, status) != 0) {
            step = 2;
            break;
          }
          if (kept == 0) continue;
          std::memcpy(p, clipped, sizeof p);
        }
        // Pieces of the segment to judge: the whole segment, or, under the
        // first-element mask, its parts that the first element leaves visible.
        parts.assign(p, p + 6);
        if (masked) {
          int32_t visible = -1, degen = 0;
          // Shared state, cleared before both vshbch calls so that the faces of an earlier segment
          // do not carry over.
          own_faces()[0] = own_faces()[1] = 0;
          if (vshbch(&bi[0], current, p, p + 3, lf, lf2, &visible, &degen, pt1, status) != 0) {
            step = 3;
            break;
          }
          if (degen != 0 || visible == 0) continue;
          // A segment the mask leaves visible is never sent whole as hidden.
          whole[1] = 0;
          if (pt1[kCount] > 2) {
            // The visible pieces become the sub-segments to judge, through
            // the piece output (hidden pieces off, one block large enough),
            // which drops the pieces shorter than the tolerance.
            whole[0] = 0;
            // Two boundaries make a piece, and the block is rounded up to tens: 6 boundaries give
            // 10 places, 24 give 20.
            const int32_t bs = (pt1[kCount] / 2 + 9) / 10 * 10, n1c = pt1[kCount], none = 0;
            const int32_t sub_attrs[2] = {vis_attr, 0};
            int32_t sub_whole[2] = {0, 0}, sub_count[2] = {0, 0};
            sub.assign(6 * static_cast<std::size_t>(bs), 0.0);
            sub_ids.assign(static_cast<std::size_t>(bs), 0);
            if (vshstb(rtab(pt1, 1), &n1c, rtab(pt2, 1), &none, p, p + 3, &bi[3], sub_attrs, sub_whole, sub_count,
                       &bs, sub.data(), sub_ids.data(), status) != 0) {
              step = 5;
              break;
            }
            parts.assign(sub.begin(), sub.begin() + 6 * sub_count[0]);
          }
        }
        for (std::size_t q = 0; q + 5 < parts.size() && !step; q += 6) {
          const double* p1 = &parts[q];
          const double* p2 = &parts[q + 3];
          int32_t visible = -1, degen = 0, all_covered = 0;
          // The count from the previous part must not survive: a leftover 2 would let plain2 hold
          // although vshbcf did not run for this part.
          pt2[kCount] = 0;
          if (no_cut) {
            store_pieces({0.0, 1.0}, pt1);
          } else {
            own_faces()[0] = own_faces()[1] = 0;
            if (bi[0] < 0) {
              // Read as pairs these are two empty visible pieces, at 0 and at 1, so the whole
              // length between them is hidden.
              store_pieces({0.0, 0.0, 1.0, 1.0}, pt1);
              visible = 0;
              const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
              // vshbch is not called for this bar, so the test for a segment seen end on is made
              // here: a length in the view plane of at most 1.0e-12, compared as a square.
              if (projection && hid_attr != 0 && dx * dx + dy * dy <= 1.0e-24) degen = -1;
            } else if (vshbch(&bi[0], current, p1, p2, la.data(), la2.data(), &visible, &degen, pt1, status) != 0) {
              step = 3;
              break;
            }
          }
          // The covering cut is skipped when nothing would be sent, as for a fully hidden segment
          // without a hidden attribute.
          if (projection && !no_cut && degen == 0 && (visible != 0 || hid_attr != 0)) {
            const int32_t hidden_word = hid_attr != 0 ? 1 : 0;
            if (vshbcf(&bi[0], current, p1, p2, lb.data(), lb2.data(), &hidden_word, &all_covered, pt2, status) !=
                0) {
              step = 4;
              break;
            }
          }
          // An edge goes whole only where the coincident-edge cut ran and
          // covered nothing.
          const bool plain2 = pt2[kCount] == 2 && all_covered == 0;
          // The marks are only cleared here, not set again, so one failing part settles it for the
          // edge. An edge with one visible and one hidden bar loses both.
          if (!(degen == 0 && pt1[kCount] == 2 && visible != 0 && plain2)) whole[0] = 0;
          if (!(degen == 0 && visible == 0 && plain2)) whole[1] = 0;
          if ((visible != 0 || hid_attr != 0) && degen == 0 && all_covered == 0) {
            const int32_t n1c = pt1[kCount], n2c = pt2[kCount], bs = kBlockSize;
            if (vshstb(rtab(pt1, 1), &n1c, rtab(pt2, 1), &n2c, p1, p2, &bi[3], attrs, whole, counters, &bs,
                       blocks.data(), idents.data(), status) != 0) {
              step = 5;
              break;
            }
          }
        }
      }
      if (step) break;
      for (int32_t pk = 0; pk < edge[ePts - 1]; ++pk) {
        const int32_t number = *wtab(e.fill[tPtItem], edge[ePt0 - 1] + pk + 1);
        const double* q = view_point(c[fPoint0 - 1] + number - 1);
        int32_t visible = -1;
        if (!no_cut) vshpch(q, la.data(), la2.data(), &visible, status);
        (void)point_id;
        if (c[fService - 1] == 2) mvhaps();
        else if (c[fService - 1] == 3) iaovpt();
      }
      // Sends what the edge left in the two blocks, hidden pieces first. A channel without pieces
      // gets no call, and a failure on channel 2 keeps channel 1 from being sent.
      for (int32_t ch = 2; ch >= 1 && !step; --ch) {
        if (counters[ch - 1] == 0) continue;
        if (vshvec(blocks.data() + 6 * kBlockSize * (ch - 1), idents.data() + kBlockSize * (ch - 1),
                   &counters[ch - 1], &ch, &whole[ch - 1], status) != 0)
          step = 9;
      }
    }
  }
  // A failed step leaves the loops by break and arrives here too, so the box index and the tables
  // are released before the error is reported.
  box_index_close();
  tab_free(pt1);
  tab_free(pt2);
  if (step) return fail_icod(status, *status, step, "VSHLRC");
  return 0;
}
