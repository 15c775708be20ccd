// The closure solid: an open support (a face, a surface or a skin) closed
// by faces built on its free border, the support faces, the side faces and
// the planar faces numbered into groups and finished into a volume.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovgeometry_axes.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr int32_t kSurface = 5, kFace = 6, kSkin = 13, kPlane = 4, kRedirected = 232;
constexpr int32_t kClosureKind = 18, kFaceReference = 21, kSideReference = 7;
// Codes of the border curves of a many-sided support.
constexpr int32_t kOwnFace = 1, kRunFace = 2, kPlanarCurve = 3;

// An element of type 232 carries its effective type in the subtype, so that is what comes back for
// it. The comparisons with face, surface, plane and skin below rely on this and would miss a
// redirected element if they used the plain type.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == kRedirected ? subtype : type;
}

// The entries of a work table of 4-byte integers on a base array.
std::vector<int32_t> entries(const int32_t* base, const int32_t* d) {
  // Word 0 is the handle and stays 0 until the table is allocated, word 1 is the index of the
  // first entry in the base array, and word 2 is the count. An unallocated or empty table gives an
  // empty vector. The result is a copy, so changing it leaves the table as it was.
  if (d[0] == 0 || d[2] <= 0) return {};
  const int32_t* at = kov::legacy_elem(base, d[1]);
  return std::vector<int32_t>(at, at + d[2]);
}

// A surface of one patch of 2 x 2 coefficients with no twist: a plane.
bool planar_patchwork(int32_t surface) {
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  // The highest word read below is r[20], so a record of fewer than 21 words is turned down before
  // any access. A record that cannot be read also answers false, which callers take as not planar.
  if (adres1(&surface, &two, &address, &length) != 0 || length < 21) return false;
  const double* r = kov::shw::record(address);
  const int32_t rows = kov::load<int16_t>(r, 0), columns = kov::load<int16_t>(r, 2);
  const int32_t nu = kov::load<int16_t>(r, 8u * 4u + 2u), nv = kov::load<int16_t>(r, 8u * 4u + 4u);
  // The last coefficients of the three groups of four sit four words apart, at 12, 16 and 20. They
  // are compared with exactly zero, so a patch with even a tiny twist counts as curved.
  return rows == 1 && columns == 1 && nu == 2 && nv == 2 && r[12] == 0.0 && r[16] == 0.0 && r[20] == 0.0;
}

// The identifier of an element number; 0 when it has none.
int32_t id_of(int32_t element) {
  int32_t id = 0, st = 0;
  return giurec(&element, &id, &st) == 0 ? id : 0;
}

}  // namespace

// Builds the closure in stages: resolve the support, get its free border from ytaigu, make side
// and planar faces on that border, number all the faces and hand them to prxfin. Each exit goes
// through the end lambda, which returns 0 even on failure, so a caller must look at *status;
// *result is 0 whenever a step failed.
int32_t prxclo(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  // The base array of the work tables that ytaigu, ytcfer and this routine
  // take (one call at a time).
  static int32_t base[1];
  // Each descriptor starts with handle 0, which lets the cleanup in end run at any stage: entries
  // reads such a table as empty and detes is not called for it. Word 4 is the value 2 that altes
  // receives together with the size in word 2.
  int32_t bc[5] = {0, 1, 0, 0, 2}, bl[5] = {0, 1, 0, 0, 2}, sf[5] = {0, 1, 0, 0, 2}, cl[5] = {0, 1, 0, 0, 2};
  int32_t pairs[5] = {0, 1, 0, 0, 2}, imposed_t[5] = {0, 1, 0, 0, 2}, face_t[5] = {0, 1, 0, 0, 2};
  const double t2 = kov::gen::tolerance(2);
  int32_t type = 0, support = 0, support_id = 0, intermediate = 0, st = 0;
  // The faces built here (identifiers): erased with what they were made
  // of when the closure fails.
  std::vector<int32_t> made;
  // The single way out. Step 0 means success; any other step undoes the work and reports code +
  // 1000 * step, so a planar support, refused with code 161 at step 35, gives the diagnostic
  // 35161.
  auto end = [&](int32_t code, int32_t step) {
    // On success a skin's intermediate element has served its purpose and is erased alone with
    // mbueff. The failure branch below removes it with soxeff instead. For other supports it is
    // left in place here.
    if (step == 0 && type == kSkin && intermediate != 0) {
      int32_t e = 0, est = 0;
      if (giucnz(&intermediate, &e, &est) == 0) mbueff(&e, &est);
    }
    if (step != 0) {
      *status = code;
      int32_t est = 0;
      if (*result != 0) soxeff(result, &est);
      *result = 0;
      // The made list holds identifiers while erase_faces wants element numbers, so each one is
      // resolved first. An identifier that no longer resolves is skipped.
      std::vector<int32_t> numbers;
      for (int32_t f : made) {
        int32_t e = 0;
        if (giucnz(&f, &e, &est) == 0) numbers.push_back(e);
      }
      kov::gen::erase_faces(numbers.data(), static_cast<int32_t>(numbers.size()));
      if (type == kSkin) {
        if (intermediate != 0) soxeff(&intermediate, &est);
      } else {
        // The support faces that ytaigu made go back; the support's own
        // faces are the caller's and stay.
        std::vector<int32_t> given;
        // The support's own identifier is filtered out, so a face given by the caller is not
        // erased with the ones derived from it. A failure before ytaigu has run finds this table
        // empty and erases nothing.
        for (int32_t f : entries(base, sf))
          if (f != support_id) given.push_back(f);
        const int32_t n = static_cast<int32_t>(given.size());
        if (n > 0) prxeff(given.data(), &n, &est);
      }
      const int32_t diag = code + 1000 * step;
      bftier(&diag, "PRXCLO;", 7);
    }
    // The tables are released last because the failure branch above still reads the support face
    // table.
    for (int32_t* d : {bc, bl, sf, cl, pairs, imposed_t, face_t})
      if (d[0] != 0) detes(&d[0]);
    return 0;
  };

  // 1-2: the node, its support.
  int32_t node = 0;
  if (giucnz(node_id, &node, &st) != 0) return end(27, 1);
  int32_t np = 0;
  lectp0(&node, &np);
  // At least one entry is allocated so that the vector has storage even for a node without
  // parameters. In that case the support stays 0 and the identifier lookup below decides.
  std::vector<int32_t> params(static_cast<std::size_t>(std::max(np, 1)), 0);
  if (np > 0) lectp1(&node, &np, params.data());
  support = np > 0 ? params[0] : 0;
  type = real_type(support);
  if (giurec(&support, &support_id, &st) != 0) return end(14, 3);

  int32_t nbf = 0;
  bool planar = false;
  if (type == kFace) {
    // 3: a sound face of one loop.
    const int32_t zero = 0;
    if (tescro(&support, &zero, &st) != 0 || st != 0) return end(st, 33);
    int32_t address = 0, length = 0, kind = 0;
    adrfac(&support, &zero, &address, &nbf, &length, &kind);
    const int32_t two = 2;
    int32_t raddress = 0, rlength = 0;
    if (adres1(&support, &two, &raddress, &rlength) == 0 &&
        kov::load<int16_t>(kov::shw::record(raddress), 0) > 1)
      return end(27, 2);
    planar = kind == kPlane;
    int32_t surface = 0, stype = 0;
    if (!planar && kind == kSurface && recfon(&support, &surface, &stype) == 0) planar = planar_patchwork(surface);
  } else if (type == kSurface) {
    // 4-5: its data record; a patchwork of one flat patch is a plane.
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    if (adres1(&support, &two, &address, &length) != 0) return end(202, 34);
    planar = planar_patchwork(support);
  }
  // 6: a plane has no inside.
  if (planar) return end(161, 35);

  // 7: a skin of one face of at most 4 boundary pieces is that face.
  int32_t c = 1;
  // Changing type here redirects the rest of the routine: the support then takes the four-sided
  // path, the imposed support is read with solfjl instead of ytitop, and the numbering follows the
  // scheme for single faces. A lone face with 5 or more pieces stays a skin.
  if (type == kSkin) {
    lectp0(&support, &c);
    if (c == 1) {
      int32_t member = 0, one = 1, count = 0;
      lectp1(&support, &one, &member);
      lectp0(&member, &count);
      if (count <= 4 && real_type(member) == kFace) {
        support = member;
        type = kFace;
        nbf = count;
        if (giurec(&support, &support_id, &st) != 0) return end(14, 39);
      }
    }
  }
  // From here c is the number of member faces of a skin, or 1 for a face or surface. It sizes the
  // imposed table and is passed to ytaigu and prxfin.
  if (type != kSkin) c = 1;

  // 8-9: the imposed supports of the faces.
  imposed_t[2] = std::max(c, 1);
  if (altes(base, &imposed_t[4], &imposed_t[2], &imposed_t[1], &imposed_t[0]) != 0) return end(36, 28);
  int32_t* imposed = kov::legacy_elem(base, imposed_t[1]);
  // Zero stands for no imposed support, so the entries must be cleared before ytitop or the single
  // lookup below fills in those that exist.
  std::fill(imposed, imposed + imposed_t[2], 0);
  if (type == kSkin) {
    int32_t listed = 0;
    ytitop(node_id, descriptor, &listed, imposed, &st);
    if (st != 0) return end(st, 31);
  } else {
    const int32_t kind = kClosureKind, reference = kFaceReference, index = 1, one = 1;
    int32_t value = 0;
    if (solfjl(&kind, &reference, &index, &one, descriptor, &value, &st) != 0 || st != 0) return end(st, 29);
    // A value below 1 leaves the entry at 0. A real identifier must resolve to a surface or a
    // plane, after redirection, or the closure is refused with code 27.
    if (value >= 1) {
      int32_t e = 0;
      if (giucnz(&value, &e, &st) != 0) return end(23, 6);
      const int32_t t = real_type(e);
      if (t != kSurface && t != kPlane) return end(27, 30);
      imposed[0] = value;
    }
  }

  // 10: the border of the support.
  int32_t mode = 0, count = 0;
  ytaigu(placement, mclass, imposed, &c, &support_id, base, &intermediate, bc, bl, sf, &mode, &count, cl, &st);
  // A skin is many-sided whatever its border, a face only above 4 boundary pieces, and a plain
  // surface never. This choice selects between the two ways of building faces further down.
  const bool many_sided = type == kSkin || (type == kFace && nbf > 4);
  // Statuses 256 and 456 do not stop the routine by themselves. The next two lines turn them into
  // failures only for a many-sided support in mode 2; otherwise work goes on with the border that
  // was returned.
  if (st != 0 && st != 256 && st != 456) return end(st, 4);
  if (many_sided && mode == 2 && st == 256) return end(st, 37);
  if (many_sided && mode == 2 && st == 456) return end(st, 38);
  const int32_t nl = bl[2];
  if (many_sided && count != nl) return end(23, 6);
  {
    const std::vector<int32_t> contour = entries(base, cl);
    if (!contour.empty() && contour[0] != 0 && count == 1) {
      int32_t crossing = 0;
      ytplcp(&intermediate, &contour[0], &crossing, &st);
      if (st != 0) return end(st, 42);
    }
  }
  std::vector<int32_t> border = entries(base, bc);
  const std::vector<int32_t> support_faces = entries(base, sf);
  const int32_t ns = static_cast<int32_t>(support_faces.size());
  int32_t nb = static_cast<int32_t>(border.size());

  // 11: the face table: its six regions of N + 2 entries.
  const int32_t n = nb == 0 ? std::max(ns, 2) : nb + ns + nl;
  // Six regions of N + 2 entries make 6N + 12 words. With 4 curves, 1 support face and 1 loop, N
  // is 6 and the size is 48, or six regions of 8. The floor of 20 matters only for N = 1, which
  // would give 18.
  face_t[2] = std::max(6 * n + 12, 20);
  if (altes(base, &face_t[4], &face_t[2], &face_t[1], &face_t[0]) != 0) return end(36, 7);
  std::fill(kov::legacy_elem(base, face_t[1]), kov::legacy_elem(base, face_t[1] + face_t[2]), 0);
  // The face list: the support faces, the side faces, the planar faces.
  std::vector<int32_t> side, flat;

  // A support without free border, where nb is 0, skips this branch and keeps only its own faces
  // unless it is many-sided.
  if (!many_sided && nb > 0) {
    // 12: a four-sided support.
    bool skew = false;
    if (ns == 1) {
      int32_t face = 0;
      if (giucnz(&support_faces[0], &face, &st) != 0) return end(14, 8);
      int32_t absent[4] = {}, codes[4] = {}, sides[4] = {}, side_count = 0;
      int32_t closed = 0, closed_u = 0, closed_v = 0, skew_word = 0;
      const int32_t keep = 0;
      if (tesclo(&face, &keep, absent, codes, &closed, &closed_u, &closed_v, &skew_word, sides, &side_count, &st) != 0)
        return end(st, 9);
      skew = kov::is_true(skew_word);
      // The loop variable is a reference on purpose: when prflat returns a new curve, its
      // identifier replaces the old one in border, and the closing faces below are then built on
      // the new curve.
      for (int32_t& curve_id : border) {
        int32_t curve = 0;
        if (giucnz(&curve_id, &curve, &st) != 0) return end(14, 10);
        const int32_t c122 = 122, c124 = 124, from = 0;
        int32_t geometry = 0, user = 0;
        if (lecchn(&c122, &curve, &from, &geometry) != 0 || geometry == 0) return end(202, 11);
        if (lecchn(&c124, &geometry, &from, &user) != 0 || user == 0) return end(202, 12);
        const int32_t user_id = id_of(user);
        int32_t s = -1;
        // A border curve is matched to one of the four sides through chains 122 and 124. The side
        // may be listed by element number or by identifier, so both are compared. Only a side with
        // code 1 receives a face of its own, while a curve that matches no side ends the closure
        // with code 27.
        for (int32_t k = 0; k < 4 && s < 0; ++k)
          if (sides[k] != 0 && (sides[k] == user || sides[k] == user_id)) s = k;
        if (s < 0) return end(27, 13);
        if (codes[s] == 1) {
          const int32_t one = 1;
          int32_t fresh = 0, made_face = 0;
          if (prflat(&curve, &one, &fresh, &made_face, &st) != 0 || st != 0) return end(st, 14);
          const int32_t fid = id_of(made_face);
          made.push_back(fid);
          side.push_back(fid);
          if (fresh != 0) curve_id = id_of(fresh);
        }
      }
    }
    bool merged = false;
    if (!skew && nb == 2) {
      // 12.3: two lines that are one.
      int32_t lines[2] = {}, kinds[2] = {};
      for (int k = 0; k < 2; ++k) {
        if (giucnz(&border[static_cast<std::size_t>(k)], &lines[k], &st) != 0) return end(14, 48 + k);
        if (yttycr(&lines[k], &kinds[k], &st) != 0 || st != 0) return end(st, 50 + k);
      }
      if (kinds[0] == 1 && kinds[1] == 1) {
        double a[6], b[6];
        if (tmnext(&lines[0], a, &st) != 0) return end(st, 52);
        if (tmnext(&lines[1], b, &st) != 0) return end(st, 52);
        double da[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]}, db[3] = {b[3] - b[0], b[4] - b[1], b[5] - b[2]};
        const double la = std::sqrt(da[0] * da[0] + da[1] * da[1] + da[2] * da[2]);
        const double lb = std::sqrt(db[0] * db[0] + db[1] * db[1] + db[2] * db[2]);
        // A line of zero length has no direction; this test prevents the division by zero and
        // leaves such a pair unmerged.
        if (la > 0.0 && lb > 0.0) {
          for (int k = 0; k < 3; ++k) da[k] /= la, db[k] /= lb;
          const double cosine = da[0] * db[0] + da[1] * db[1] + da[2] * db[2];
          // The array for xptln is the direction first and then a point of the line. The foot it
          // returns gives the distance from the first line's start to the second line.
          const double line[6] = {db[0], db[1], db[2], b[0], b[1], b[2]};
          double foot[3];
          xptln(a, line, foot);
          const double d2 = (foot[0] - a[0]) * (foot[0] - a[0]) + (foot[1] - a[1]) * (foot[1] - a[1]) +
                            (foot[2] - a[2]) * (foot[2] - a[2]);
          // The absolute value accepts lines that run in opposite senses: a cosine of -1 gives
          // |-1| - 1 = 0, just as +1 does. Parallel lines that lie apart are excluded by the
          // distance test.
          if (std::fabs(std::fabs(cosine) - 1.0) < t2 && d2 < t2) {
            const int32_t c122 = 122, c124 = 124, from = 0;
            int32_t g0 = 0, g1 = 0;
            lecchn(&c122, &lines[0], &from, &g0);
            lecchn(&c122, &lines[1], &from, &g1);
            // The chain 124 links are rearranged while both lines still exist, since the
            // geometries were reached through them. Only then is the second line erased. It is the
            // last of the two border entries, so pop_back removes exactly that one.
            if (g1 != 0) {
              supchn(&c124, &g1);
              if (g0 != 0) ajochn(&c124, &g1, &g0);
            }
            mbueff(&lines[1], &st);
            border.pop_back();
            nb = 1;
            merged = true;
          }
        }
      }
    }
    if (!merged) {
      // 12.4: the closing faces.
      const int32_t closing = ns > 1 ? 10 : (skew ? 21 : 22);
      std::vector<int32_t> numbers;
      for (int32_t b : border) {
        int32_t e = 0;
        if (giucnz(&b, &e, &st) != 0) return end(14, 10);
        numbers.push_back(e);
      }
      int32_t flag = 0;
      if (tovfc1(&nb, numbers.data(), &t2, &flag, &st) != 0 || st != 0) return end(st, 55);
      if (flag == 1) return end(322, 56);
      // The buffer has room for four faces more than there are border curves, because prfclo is
      // given no capacity and its count is known only afterwards.
      std::vector<int32_t> built(static_cast<std::size_t>(std::max(nb, 1) + 4), 0);
      int32_t nbuilt = 0;
      if (prfclo(numbers.data(), &nb, &closing, built.data(), &nbuilt, &st) != 0 || st != 0) return end(st, 15);
      for (int32_t k = 0; k < nbuilt; ++k) {
        const int32_t fid = id_of(built[static_cast<std::size_t>(k)]);
        // The identifier is recorded as soon as the face exists, so that a failure in any later
        // step erases it.
        made.push_back(fid);
        (ns > 1 ? side : flat).push_back(fid);
      }
      if (flat.size() == 1 && ns <= 1) {
        // 12.5: the plane of the one planar face against the support.
        int32_t face = 0, plane = 0, kind = 0, plane_id = 0;
        if (giucnz(&flat[0], &face, &st) != 0) return end(14, 44);
        recfon(&face, &plane, &kind);
        if (giurec(&plane, &plane_id, &st) != 0) return end(14, 45);
        int32_t crossing = 0;
        ytplcp(&intermediate, &plane_id, &crossing, &st);
        if (st != 0) return end(st, 46);
      }
    }
  } else if (many_sided) {
    // 13: each border curve's code.
    if (ytcfer(base, bc, bl, cl, pairs, &st) != 0 || st != 0) return end(st, 16);
    // The pairs table holds two words per border curve, a code and a value. Curve k is at 2k and
    // 2k + 1, so the third curve, k = 2, reads entries 4 and 5.
    const std::vector<int32_t> p = entries(base, pairs);
    std::vector<int32_t> code(static_cast<std::size_t>(nb)), value(static_cast<std::size_t>(nb));
    for (int32_t k = 0; k < nb; ++k) {
      code[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(2 * k)];
      value[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(2 * k + 1)];
    }
    // The loops of the border: loop k starts at its first curve.
    const std::vector<int32_t> firsts = entries(base, bl);
    std::vector<std::vector<int32_t>> loops;
    for (std::size_t k = 0; k < border.size(); ++k) {
      // Loops hold positions in border, not identifiers, because code and value are looked up by
      // position. Border 11, 12, 13, 14 with first curves 11 and 13 gives the loops {0, 1} and {2,
      // 3}. The very first curve opens a loop even if it is not listed.
      if (loops.empty() || std::find(firsts.begin(), firsts.end(), border[k]) != firsts.end()) loops.emplace_back();
      loops.back().push_back(static_cast<int32_t>(k));
    }
    std::vector<std::vector<int32_t>> planar_loops;  // curves (identifiers) of each planar face
    std::vector<int32_t> supports;
    if (nl == 1) {
      // A border made only of code 2 curves is refused. The test is also true for an empty border,
      // which keeps front() and back() below from being called on an empty order.
      if (std::all_of(code.begin(), code.end(), [](int32_t x) { return x == kRunFace; })) return end(459, 41);
      std::vector<int32_t> order = loops.empty() ? std::vector<int32_t>{} : loops[0];
      // The last curve is moved to the front while both ends have code 2, so a run that crosses
      // the loop's starting point is not split into two faces. Codes 2, 3, 1, 2 become 2, 2, 3, 1
      // after one turn.
      for (std::size_t turns = 0; turns < order.size() && code[static_cast<std::size_t>(order.front())] == kRunFace &&
                                  code[static_cast<std::size_t>(order.back())] == kRunFace;
           ++turns)
        std::rotate(order.rbegin(), order.rbegin() + 1, order.rend());
      std::vector<int32_t> kept;
      int32_t plane = 0;
      for (std::size_t k = 0; k < order.size();) {
        const auto at = static_cast<std::size_t>(order[k]);
        if (code[at] == kPlanarCurve) {
          kept.push_back(border[at]);
          // The first nonzero value among the code 3 curves becomes the support of the planar
          // face; later ones are not consulted.
          if (plane == 0) plane = value[at];
          ++k;
          continue;
        }
        // A run of code-2 curves, or one code-1 curve (a lone code-2 curve
        // takes a face of its own too).
        std::vector<int32_t> run;
        if (code[at] == kRunFace) {
          while (k < order.size() && code[static_cast<std::size_t>(order[k])] == kRunFace)
            run.push_back(border[static_cast<std::size_t>(order[k++])]);
        } else {
          run.push_back(border[at]);
          ++k;
        }
        std::vector<int32_t> numbers;
        for (int32_t r : run) {
          int32_t e = 0;
          if (giucnz(&r, &e, &st) != 0) return end(14, 20);
          numbers.push_back(e);
        }
        // The whole run becomes one side face, and the new curve stands in for it in the planar
        // contour. Codes 2, 2, 3, 1 thus give two side faces and a planar contour of up to three
        // curves: the new one, the code 3 curve, and another new one.
        const int32_t len = static_cast<int32_t>(numbers.size());
        int32_t fresh = 0, made_face = 0;
        if (prflat(numbers.data(), &len, &fresh, &made_face, &st) != 0 || st != 0)
          return end(st, code[at] == kOwnFace ? 18 : 17);
        const int32_t fid = id_of(made_face);
        made.push_back(fid);
        side.push_back(fid);
        if (fresh != 0) kept.push_back(id_of(fresh));
      }
      planar_loops.push_back(kept);
      supports.push_back(plane);
    } else {
      for (const auto& loop : loops) {
        std::vector<int32_t> kept;
        for (int32_t k : loop) {
          // With several loops, each must consist of code 3 curves alone, since no side faces are
          // built here. Each loop then gets its own planar face, on the support named by its first
          // curve.
          if (code[static_cast<std::size_t>(k)] != kPlanarCurve) return end(23, 19);
          kept.push_back(border[static_cast<std::size_t>(k)]);
        }
        planar_loops.push_back(kept);
        supports.push_back(value[static_cast<std::size_t>(loop.front())]);
      }
    }
    // 13.3: one planar face a loop.
    for (std::size_t l = 0; l < planar_loops.size(); ++l) {
      std::vector<int32_t> numbers;
      for (int32_t id : planar_loops[l]) {
        int32_t e = 0;
        if (giucnz(&id, &e, &st) != 0) return end(14, numbers.empty() ? 20 : 21);
        numbers.push_back(e);
      }
      const int32_t size = static_cast<int32_t>(numbers.size()), one = 1;
      int32_t face = 0;
      if (prfpln(numbers.data(), &size, &size, &one, &supports[l], &face, &st) != 0 || st != 0) return end(st, 22);
      int32_t fid = 0;
      if (giurec(&face, &fid, &st) != 0) {
        // Without an identifier this face cannot enter the made list, so it is erased by number
        // here before end deals with the others.
        kov::gen::erase_faces(&face, 1);
        return end(14, 23);
      }
      made.push_back(fid);
      flat.push_back(fid);
    }
  }

  // 14: the numbering of the faces.
  const int32_t nf_side = static_cast<int32_t>(side.size()), np_flat = static_cast<int32_t>(flat.size());
  const int32_t nf = ns + nf_side + np_flat;
  std::vector<int32_t> faces, groups, kinds, indices;
  // The four arrays run in parallel and keep the order support, side, planar. For a skin, group
  // and index simply count from 1 to nf. Otherwise the support faces share group 1, each side face
  // has its own group from 2 on, and the planar faces share the last.
  for (int32_t i = 1; i <= ns; ++i) {
    faces.push_back(support_faces[static_cast<std::size_t>(i - 1)]);
    kinds.push_back(kFaceReference);
    indices.push_back(type == kSkin ? i : 1);
    groups.push_back(type == kSkin ? i : 1);
  }
  for (int32_t j = 1; j <= nf_side; ++j) {
    faces.push_back(side[static_cast<std::size_t>(j - 1)]);
    kinds.push_back(kSideReference);
    indices.push_back(type == kSkin ? ns + j : j);
    groups.push_back(type == kSkin ? ns + j : j + 1);
  }
  for (int32_t k = 1; k <= np_flat; ++k) {
    faces.push_back(flat[static_cast<std::size_t>(k - 1)]);
    kinds.push_back(kFaceReference);
    // Support and planar faces have the same reference kind, so outside a skin it is the index, 1
    // or 2, that tells them apart.
    indices.push_back(type == kSkin ? ns + nf_side + k : 2);
    groups.push_back(type == kSkin ? ns + nf_side + k : nf_side + 2);
  }
  // The group count must agree with the numbers given above. One support face, two side faces and
  // one planar face give groups 1, 2, 3, 4 and a count of 4; without the planar face it is 3.
  const int32_t ng = type == kSkin ? nf : (np_flat > 0 ? nf_side + 2 : nf_side + 1);
  // The face lists of the table.
  {
    int32_t* list = kov::legacy_elem(base, face_t[1] + 4 * (n + 2));
    for (int32_t i = 0; i < nf && i < n + 2; ++i) list[i] = faces[static_cast<std::size_t>(i)];
  }

  // 15: a small closure must not cut itself.
  if (nf < 5) {
    for (int32_t k = np_flat; k >= 1; --k) {
      int32_t face = 0, plane = 0, kind = 0;
      if (giucnz(&flat[static_cast<std::size_t>(k - 1)], &face, &st) != 0) return end(14, 57);
      recfon(&face, &plane, &kind);
      if (kind != kPlane) continue;
      std::vector<int32_t> others;
      for (int32_t f : faces)
        if (f != flat[static_cast<std::size_t>(k - 1)]) others.push_back(f);
      const int32_t no = static_cast<int32_t>(others.size());
      int32_t answer = 0;
      if (ytvacl(&face, others.data(), &no, &answer, &st) != 0 || st != 0) return end(st, 54);
      if (answer != 0) return end(467, 47);
    }
  }

  // 16: the volume.
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0 || st != 0) return end(st, 24);
  const int32_t kind = kClosureKind, nw = 1;
  prxfin(&kind, &c, &flag, &nf, &ng, faces.data(), groups.data(), kinds.data(), indices.data(), &nw, &nf, result,
         &st);
  if (st != 0) return end(st, 25);

  // 17: a placement that changes the scale re-frames the result.
  double scale = 1.0;
  int32_t rigid = 0, mirror = 0, similar = 0, identity = 0;
  tsttrf(placement, &scale, &rigid, &mirror, &similar, &identity);
  // A placement with scale 1 leaves the volume alone even when it is not rigid. If the re-framing
  // fails, end still erases the finished result and returns 0 in its place.
  if (!kov::is_true(rigid) && scale != 1.0) {
    int32_t volume = 0;
    giucnz(result, &volume, &st);
    if (ytfrmg(&volume, placement, &st) != 0 || st != 0) return end(st, 36);
  }
  made.clear();  // the faces are the result's now
  return end(0, 0);
}
