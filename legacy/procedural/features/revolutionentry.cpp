// The revolution entry of the contour sweeps: planar contours turned about
// an axis between two angles into a revolution node, generated exactly,
// its faces traced to their profile curves in the journal, and relimited
// with a straight spine along the axis unless both limits are plain angles
// and no operation is asked.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kov/outofmemory.h"
#include "contoursweep_internal.h"
#include "features_internal.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtransforms.h"

using namespace kov::feat;
using namespace kov::feat::sweep;

namespace {

// Checks the two limits, then stores profile, axis and angles in a description record from which a
// node and then a solid are made. The solid serves twice: its box fixes the length of the spine
// and its faces are tied back to the profile curves. If the angles alone define the result, that
// solid is returned; otherwise swelim cuts it, starting from a plane through PT0. Temporary
// elements and the spine table are held in variables that one closing lambda releases on success
// and failure alike, so new exits have to go through it.
constexpr int32_t kNoRoom = 36, kNothingMade = 6, kRevolution = 10, kRecordWords = 16, kSpineWords = 11;
constexpr double kDegree = 0.017453292519943295;

// Shared by successive calls: the contents last until the next call fills them again.
int32_t g_list1[kListRoom], g_list2[kListRoom];

void print_limit(int k, const Limit& l) {
  static const char* const codes[2] = {"ICOD_LIM1  = ", "ICOD_LIM2  = "};
  static const char* const angles[2] = {"ANGLE1    = ", "ANGLE2    = "};
  static const char* const iprops[2] = {"IPROP1     = ", "IPROP2     = "};
  static const char* const counts[2] = {"N_LIM1      = ", "N_LIM2      = "};
  static const char* const lists[2] = {" J_LIM1   = ", " J_LIM2   = "};
  print_int(codes[k], l.code);
  print_real(angles[k], l.offset);
  print_int(iprops[k], l.iprop);
  print_int(counts[k], l.count);
  // The clamp keeps the loop within the list's room when the count is negative or too large.
  for (int32_t i = 0; i < std::clamp(l.count, 0, kListRoom); ++i) std::printf("%s %d\n", lists[k], l.list[i]);
}

void print_equation(const double* e) {
  print_real("A = ", e[0]);
  print_real("B = ", e[1]);
  print_real("C = ", e[2]);
  print_real("D = ", e[3]);
}

// The sons of an element (element numbers).
std::vector<int32_t> sons_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  // One entry more than needed, so that the buffer is not empty even without sons; the resize
  // below takes it off again. A negative count gives an empty list.
  std::vector<int32_t> out(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
  if (n > 0) lectp1(&element, &n, out.data());
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

}  // namespace

// Returns 0 on success and 1 on failure. The return value has to be tested, not status alone: a
// refused limit fails with status 0, and only the journal number then tells the step.
int32_t swerev(const double* pt0, const double* dir, int32_t* jcon, const int32_t* ndom, const int32_t* per_domain,
               const int32_t* jplncon, const int32_t* code1, const double* angle1, const int32_t* iprop1,
               const int32_t* n1, const int32_t* list1, const int32_t* code2, const double* angle2,
               const int32_t* iprop2, const int32_t* n2, const int32_t* list2, const int32_t* oper,
               const int32_t* nfrctx, const int32_t* jfrctx, void* base, int32_t* result, int32_t* status) try {
  const Limit limit1{*code1, *angle1, *iprop1, *n1, list1}, limit2{*code2, *angle2, *iprop2, *n2, list2};
  // A copy, because revext receives it by address. The caller's value still tells an open profile
  // below, while the copy sets the flag in the record.
  int32_t domains = *ndom;
  int32_t ncon = 0;
  // An open profile has a domain count of 0 but its curves are still counted in the first entry,
  // hence at least one turn. Two domains of 4 and 1 curves give 5.
  for (int32_t k = 0; k < std::max(domains, 1); ++k) ncon += per_domain[k];
  print_text("============= ENTREE DANS SWEREV");
  print_real("DIR(1) = ", dir[0]);
  print_real("DIR(2) = ", dir[1]);
  print_real("DIR(3) = ", dir[2]);
  print_real("PT0(1) = ", pt0[0]);
  print_real("PT0(2) = ", pt0[1]);
  print_real("PT0(3) = ", pt0[2]);
  print_int("N_CON    = ", ncon);
  for (int32_t k = 0; k < ncon; ++k) std::printf("  J_CON   =  %d\n", jcon[k]);
  print_int("JPLN_CON   = ", *jplncon);
  print_int("ITYPP = ", element_type(*jplncon));
  double equation[4] = {0, 0, 0, 0};
  const bool has_plane = plane_equation(*jplncon, equation);
  if (has_plane) {
    print_text("PLAN DU CONTOUR ");
    print_equation(equation);
  }
  print_limit(0, limit1);
  print_limit(1, limit2);
  print_int("ICOD_OPER  = ", *oper);
  print_int("N_FRCTX    = ", *nfrctx);
  if (*nfrctx == 1) print_int("J_FRCTX    = ", jfrctx[0]);

  altver();
  *status = 0;
  clear_result(result);
  int32_t step = 0, st = 0;
  int32_t node = 0, moved = 0, split = 0, spine_handle = 0;
  // The elements are released through a local status, so the error being reported survives. The
  // journal number joins step and status: step 6 with status 27 gives 6027.
  auto finish = [&]() {
    int32_t s = 0;
    if (spine_handle != 0) detes(&spine_handle);
    // The moved node goes with its sons when it is a copy; the node itself
    // alone, since its sons are the caller's profile curves.
    if (moved != 0 && moved != node) soeffc(&moved, &s);
    if (node != 0) mbueff(&node, &s);
    if (split != 0) mbueff(&split, &s);
    if (step == 0) return 0;
    const int32_t diag = 1000 * step + *status;
    bftier(&diag, "SWEREV  ", 8);
    return 1;
  };
  auto fail = [&](int32_t s, int32_t code) {
    step = s;
    *status = code;
    return finish();
  };

  if (!valid_limit(limit1)) return fail(9, 0);
  if (!valid_limit(limit2)) return fail(10, 0);
  int32_t count1 = 0, count2 = 0;
  fill_list(limit1, g_list1, &count1);
  fill_list(limit2, g_list2, &count2);

  // An open profile is first prolonged up to its limits.
  int32_t side1 = 0, side2 = 0;
  // This has to come before the profile curves are looked up. The two sides it returns are used
  // again near the end, to turn the limits; for a closed profile they stay 0.
  if (*ndom == 0) {
    int32_t pcode1 = 0, pcount1 = 0, plist1[1] = {0}, pcode2 = 0, pcount2 = 0, plist2[1] = {0};
    if (revext(pt0, dir, jcon, &domains, per_domain, jplncon, code1, angle1, iprop1, &count1, g_list1, &pcode1,
               &pcount1, plist1, &side1, code2, angle2, iprop2, &count2, g_list2, &pcode2, &pcount2, plist2, &side2,
               oper, nfrctx, jfrctx, &st) != 0)
      return fail(15, st);
  }

  // The profile curves as element numbers.
  std::vector<int32_t> profile(static_cast<std::size_t>(std::max(ncon, 0)));
  for (int32_t k = 0; k < ncon; ++k)
    if (giucnz(&jcon[k], &profile[static_cast<std::size_t>(k)], &st) != 0) return fail(2, st);

  // The description record of the revolution node.
  double record[kRecordWords] = {};
  const int32_t three = 3;
  double axis[3] = {dir[0], dir[1], dir[2]};
  devor(axis, &three);
  // Words 3 to 5 hold the axis, 6 to 8 the point PT0, 9 and 10 the angles in radians (90 degrees
  // becomes about 1.5708) and 11 to 14 the profile's plane.
  for (int c = 0; c < 3; ++c) record[3 + c] = axis[c], record[6 + c] = pt0[c];
  record[9] = *angle1 * kDegree;
  record[10] = *angle2 * kDegree;
  // The plane is part of the record, so a profile without one is refused.
  if (!has_plane) return fail(6, 27);
  for (int c = 0; c < 4; ++c) record[11 + c] = equation[c];
  // The last word is shared by two 16-bit numbers, the flag for closed domains and the number of
  // curves, which therefore has to stay below 32768.
  kov::store<int16_t>(record, 8u * 15, static_cast<int16_t>(domains != 0 ? 1 : 0));
  kov::store<int16_t>(record, 8u * 15 + 2, static_cast<int16_t>(ncon));

  const int32_t kind = kRevolution, words = kRecordWords;
  if (defpca(&kind, record, &words, profile.data(), &ncon, &node, &st) != 0 || node == 0) return fail(3, st);
  if (travob(&node, &moved, &st) != 0 || st != 0 || moved == 0) return fail(3, st);
  int32_t moved_id = 0;
  if (giurec(&moved, &moved_id, &st) != 0) return fail(6, st);

  if (sofmod(&st) == 1) return fail(5, st);
  static const int32_t descriptor[4] = {101, 4, 0, -1};
  static const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t one = 1;
  int32_t solid = 0;
  prxvas(&moved_id, descriptor, identity, &one, &solid, &st);
  // Called before the status is tested, so that what sofmod opened is closed after a failed
  // generation too.
  sogmod();
  if (st != 0) return fail(7, st);

  // The created solid's box (its volume record's box words).
  int32_t volume = 0, address = 0, length = 0;
  const int32_t two = 2;
  if (giucnz(&solid, &volume, &st) != 0) return fail(6, st);
  double l = 0.0;
  // The box takes words 2 to 4, counted from 0, as pairs of floats, so the record needs five
  // words. For z the low value is at byte 32 and the high one at 36.
  if (adres1(&volume, &two, &address, &length) == 0 && length >= 5) {
    const double* r = kov::shw::record(address);
    for (int k = 0; k < 3; ++k) {
      const float lo = kov::load<float>(r, 16u + 8u * static_cast<unsigned>(k));
      const float hi = kov::load<float>(r, 20u + 8u * static_cast<unsigned>(k));
      std::printf(" SWEREV ENCOMBREMENT  %d %.10G %.10G\n", k + 1, double(lo), double(hi));
      // The sum of the three box sides is at least as long as the box diagonal. A box of 10 by 20
      // by 5 gives 35 and, with a unit direction, a spine 70 long.
      l += double(hi) - double(lo);
    }
  }
  std::printf(" SWEREV LONGUEUR DE LA SPINE : %.10G\n", 2.0 * l);

  // The straight spine along the axis: one arc from PT0 - L DIR to PT0 + L DIR.
  int32_t spine_index = 0;
  {
    const int32_t reals = 3, n = kSpineWords;
    int32_t index = 0;
    if (altes(data, &reals, &n, &index, &spine_handle) == 1) return fail(1, kNoRoom);
    double* s = kov::legacy_elem(data, index);
    std::memset(s, 0, sizeof(double) * kSpineWords);
    kov::curves::set_field(s, 1, 1, 1);
    kov::curves::set_header(s, 2, {10, 2, 2, 0});
    for (int c = 0; c < 3; ++c) {
      // A start value and a slope for each coordinate: parameter 0 gives PT0 - L DIR, 0.5 gives
      // PT0 and 1 gives PT0 + L DIR.
      s[2 + 2 * c] = pt0[c] - l * dir[c];
      s[3 + 2 * c] = 2.0 * l * dir[c];
      // The absolute value keeps the low bound below the high one when a direction component is
      // negative.
      const double a = pt0[c] - l * std::abs(dir[c]), b = pt0[c] + l * std::abs(dir[c]);
      kov::curves::set_box(s, 9 + c, {static_cast<float>(a), static_cast<float>(b)});
    }
    spine_index = index;
  }

  // Each face of the created solid traced to its profile curve.
  const std::vector<int32_t> node_sons = sons_of(node);
  std::vector<int32_t> faces = sons_of(volume);
  if (!faces.empty()) {
    const int32_t nf = static_cast<int32_t>(faces.size());
    OwnTable words_of{wt::kIntegers};
    solfej(&one, &nf, &volume, faces.data(), reinterpret_cast<int32_t*>(data), words_of.d, &st);
    if (st != 0) return fail(10, st);
    for (int32_t k = 1; k <= nf && k <= words_of.count(); ++k) {
      // The face records' table has a 1-based index: word k at index + k - 1.
      const int32_t word = reinterpret_cast<const int32_t*>(data)[words_of.d[wt::kPosition] + k - 2];
      // The upper half of the word, less 2, is the face number: 0x00050003 gives 3. The mask
      // removes the sign bits that the shift may bring in.
      const int32_t face_number = ((word >> 16) & 0xFFFF) - 2;
      int32_t n = 0, ref_kind = 0, ref_index = 0, item = 0, face_id = 0;
      if (soscjl(&kind, &n, &face_number, &ref_kind, &ref_index, &st) != 0 || st != 0) return fail(11, st);
      const int32_t zero = 0;
      if (soljlp(&kind, &ref_kind, &ref_index, &zero, &item, &st) != 0 || st != 0) return fail(12, st);
      if (giurec(&faces[static_cast<std::size_t>(k - 1)], &face_id, &st) != 0) return fail(10, st);
      const int32_t ten = 10, six = 6, nsons = static_cast<int32_t>(node_sons.size());
      // Items count from 1 in the node's list of sons. One outside the list leaves the source at 0
      // and the flag at 0 instead of reading past the end.
      const bool within = item >= 1 && item <= nsons;
      int32_t source = 0;
      if (within && giurec(&node_sons[static_cast<std::size_t>(item - 1)], &source, &st) != 0) return fail(10, st);
      // Item 0 stands for no son, and the face's own number is recorded in its place.
      const int32_t number = item == 0 ? face_number : 0, flag = within ? 1 : 0, son_kind = item == 0 ? 0 : 3;
      if (istece(&zero, &ten, &zero, &number, &zero, &six, &face_id, &flag, &son_kind, &source, &st) == 1 ||
          st != 0)
        return fail(13, st);
    }
  }

  // The angles are already in the node, so with plain angles and no operation the solid is
  // finished.
  if (*oper == 0 && *code1 == 1 && *code2 == 1) {
    if (!single_result(base, result, solid)) return fail(1, kNoRoom);
    return finish();
  }
  // The split plane through PT0 normal to the axis.
  {
    double frame[9];
    // Chosen so that the plane's equation is 0 at PT0: axis (0, 0, 1) and PT0 (1, 2, 5) give -5.
    const double d = -(axis[0] * pt0[0] + axis[1] * pt0[1] + axis[2] * pt0[2]);
    eparmp(&axis[0], &axis[1], &axis[2], &d, frame);
    const int32_t zero = 0;
    if (defpl(&zero, &zero, frame, &split, &st) != 0 || st != 0) return fail(16, st);
    print_text("PLAN DU SPLIT POUR LE NEXT");
    double e[4];
    eqcarp(frame, &e[0], &e[1], &e[2], &e[3]);
    print_equation(e);
  }
  int32_t split_id = 0;
  if (giurec(&split, &split_id, &st) != 0) return fail(6, st);
  // A side that runs against the axis direction turns the next and last
  // limits the other way.
  int32_t c1 = *code1, c2 = *code2;
  // With side -1, code 3 becomes -3 and -4 becomes 4; the other codes, and any code with another
  // side, pass unchanged.
  auto turned = [](int32_t code, int32_t side) {
    const int32_t a = code < 0 ? -code : code;
    return side == -1 && (a == 3 || a == 4) ? -code : code;
  };
  c1 = turned(c1, side1), c2 = turned(c2, side2);
  const double no_offset = 0.0, position = 1.5;
  const int32_t zero = 0;
  // The offsets are passed as 0 because the solid was already turned between the two angles;
  // passing them again would count them twice.
  swelim(&moved_id, &solid, &split_id, &c1, &no_offset, iprop1, &count1, g_list1, &c2, &no_offset, iprop2, &count2,
         g_list2, &spine_index, &spine_handle, &position, oper, nfrctx, jfrctx, &zero, &zero, &zero, &zero, &zero,
         &zero, base, result, &st);
  if (st != 0) return fail(14, st);
  // A call that succeeds but leaves no solid in the result is still reported as a failure, with
  // its own step.
  if (result[wt::kCount] == 0) return fail(17, kNothingMade);
  return finish();
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "SWEREV  ");
}
