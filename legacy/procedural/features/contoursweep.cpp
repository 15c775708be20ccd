// The contour-sweep driver: planar contours swept along guide curves
// between two limits into a solid, which is then cut back by the limiting
// elements and combined with the context elements. The sweep node is
// built, its guide prolonged up to the limits, generated exactly, and
// handed to the relimitation unless both limits are plain offsets and no
// operation is asked.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "contoursweep_internal.h"
#include "features_internal.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovgeneration.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtransforms.h"

using namespace kov::feat;

namespace kov::feat::sweep {

void print_text(const char* text) { std::printf(" %s\n", text); }
void print_int(const char* text, int32_t value) { std::printf(" %s %d\n", text, value); }
void print_real(const char* text, double value) { std::printf(" %s %.10G\n", text, value); }

int32_t element_type(int32_t id) {
  int32_t element = 0, type = 0, subtype = 0, st = 0;
  giucnz(&id, &element, &st);
  lectyp(&element, &type, &subtype);
  return type;
}

int32_t element_subtype(int32_t id) {
  int32_t element = 0, type = 0, subtype = 0, st = 0;
  giucnz(&id, &element, &st);
  lectyp(&element, &type, &subtype);
  return subtype;
}

bool plane_equation(int32_t id, double* abcd) {
  int32_t element = 0, st = 0, address = 0, length = 0;
  const int32_t two = 2;
  if (giucnz(&id, &element, &st) != 0 || adres1(&element, &two, &address, &length) != 0 || length < 9) return false;
  eqcarp(kov::shw::record(address), &abcd[0], &abcd[1], &abcd[2], &abcd[3]);
  return true;
}

bool valid_limit(const Limit& l) {
  if (l.code < -4 || l.code > 4 || l.code == 0) return false;
  if (l.code == 1 && (l.iprop != 0 || l.count != 0)) return false;
  // The copies are held in lists of kListRoom identifiers.
  const int32_t a = l.code < 0 ? -l.code : l.code;
  if (a != 3 && a != 4 && (l.count < 0 || l.count > kListRoom)) return false;
  return true;
}

void fill_list(const Limit& l, int32_t* list, int32_t* count) {
  std::memset(list, 0, sizeof(int32_t) * kListRoom);
  const int32_t a = l.code < 0 ? -l.code : l.code;
  if (a == 3 || a == 4) {
    list[0] = l.iprop;
    *count = 1;
    return;
  }
  *count = std::clamp(l.count, 0, kListRoom);
  if (*count > 0) std::memcpy(list, l.list, sizeof(int32_t) * static_cast<std::size_t>(*count));
}

void clear_result(int32_t* result) {
  result[0] = 0, result[1] = 1, result[2] = 0, result[3] = 0, result[4] = wt::kIntegers;
}

bool single_result(void* base, int32_t* result, int32_t solid) {
  const int32_t one = 1, zero = 0;
  int32_t st = 0;
  if (sorall(base, result, &one, &zero, &st) != 0) return false;
  set_int_at(base, result, 1, solid);
  result[wt::kCount] = 1;
  return true;
}

void print_limits(const char* tag, const Limit& l, const int32_t* list, int32_t count) {
  std::printf(" %s%d %.10G %d %d %d\n", tag, l.code, l.offset, l.iprop, count, list[0]);
}

}  // namespace kov::feat::sweep

namespace {

using namespace kov::feat::sweep;

constexpr int32_t kNoRoom = 36;
constexpr int32_t kPlaneType = 4;

// The two limit lists of a request (one call at a time).
int32_t g_list1[kListRoom], g_list2[kListRoom];

void print_limit(int k, const Limit& l) {
  static const char* const codes[2] = {"ICOD_LIM1  = ", "ICOD_LIM2  = "};
  static const char* const offsets[2] = {"OFFSET1    = ", "OFFSET2    = "};
  static const char* const iprops[2] = {"IPROP1     = ", "IPROP2     = "};
  static const char* const counts[2] = {"N_LIM1      = ", "N_LIM2      = "};
  static const char* const lists[2] = {" J_LIM1   = ", " J_LIM2   = "};
  print_int(codes[k], l.code);
  print_real(offsets[k], l.offset);
  print_int(iprops[k], l.iprop);
  print_int(counts[k], l.count);
  for (int32_t i = 0; i < std::clamp(l.count, 0, kListRoom); ++i) std::printf("%s %d\n", lists[k], l.list[i]);
}

void print_plane(const char* head, int32_t id, bool with_d) {
  print_int(head, id);
  const int32_t type = element_type(id);
  print_int("ITYPP = ", type);
  double e[4];
  if (type != kPlaneType || !plane_equation(id, e)) return;
  print_real("A = ", e[0]);
  print_real("B = ", e[1]);
  print_real("C = ", e[2]);
  if (with_d) print_real("D = ", e[3]);
}

}  // namespace

int32_t swecre(const int32_t* kind, const int32_t* jcon, const int32_t* ndom, const int32_t* per_domain,
               const int32_t* jplncon, const int32_t* axis_in, const int32_t* nctv, const int32_t* jctv,
               const int32_t*, const int32_t* jref, const int32_t* nspi, const int32_t* jspi,
               const int32_t* spine_code, const int32_t* jplnspi, const int32_t* reserved1,
               const int32_t* reserved2, const int32_t* code1, const double* offset1, const int32_t* iprop1,
               const int32_t* n1, const int32_t* list1, const int32_t* code2, const double* offset2,
               const int32_t* iprop2, const int32_t* n2, const int32_t* list2, const int32_t* oper,
               const int32_t* nfrctx, const int32_t* jfrctx, void* base, int32_t* result, int32_t* status) {
  const Limit limit1{*code1, *offset1, *iprop1, *n1, list1}, limit2{*code2, *offset2, *iprop2, *n2, list2};
  // The request.
  const int32_t domains = std::max(*ndom, 1);
  int32_t ncon = 0;
  for (int32_t k = 0; k < domains; ++k) ncon += per_domain[k];
  print_int("NDOM_CON    = ", *ndom);
  print_int("N_CON    = ", ncon);
  for (int32_t k = 0; k < ncon; ++k) {
    std::printf("  J_CON   =  %d\n", jcon[k]);
    print_int("ITYPP = ", element_type(jcon[k]));
    print_int("ITYPS = ", element_subtype(jcon[k]));
  }
  print_plane("JPLN_CON   = ", *jplncon, true);
  print_int("N_CTV     = ", *nctv);
  for (int32_t k = 0; k < *nctv; ++k) std::printf("  J_CTV   =  %d\n", jctv[k]);
  print_plane("JREF_CTV   = ", *jref, false);
  print_int("N_SPI     = ", *nspi);
  for (int32_t k = 0; k < *nspi; ++k) std::printf("  J_SPI   =  %d\n", jspi[k]);
  print_int("JPLN_SPI   = ", *jplnspi);
  print_limit(0, limit1);
  print_limit(1, limit2);
  print_int("ICOD_OPER  = ", *oper);
  print_int("N_FRCTX    = ", *nfrctx);
  if (*nfrctx == 1) print_int("J_FRCTX    = ", jfrctx[0]);

  *status = 0;
  clear_result(result);
  int32_t count1 = 0, count2 = 0;
  int32_t step = 0, st = 0;
  int32_t node = 0, stack = 0, guide_index = 0, guide_handle = 0, context = 0, start_point = 0, solid = 0;
  OwnTable orientation{wt::kIntegers};
  // The sons of the node as it was built: the copies it was built on,
  // which a prolongation that rebuilds the node leaves to this driver.
  std::vector<int32_t> copies;
  // A failure after the generation (the relimitation refused, a step of
  // this driver) takes the created solid away with all it is made of, so
  // that the model is as it was before the request: kept, its faces would
  // stay on the planes the entries erase. The request's own elements stay.
  auto erase_created = [&]() {
    std::vector<int32_t> spared;
    const auto spare = [&](const int32_t* ids, int32_t n) {
      for (int32_t k = 0; k < n; ++k) {
        int32_t e = 0, s = 0;
        if (ids[k] != 0 && giucnz(&ids[k], &e, &s) == 0) spared.push_back(e);
      }
    };
    spare(jcon, ncon);
    spare(jplncon, 1);
    spare(axis_in, 1);
    spare(jctv, std::max(*nctv, 0));
    spare(jref, 1);
    spare(jspi, std::max(*nspi, 0));
    spare(iprop1, 1);
    spare(iprop2, 1);
    spare(g_list1, count1);
    spare(g_list2, count2);
    spare(jfrctx, std::max(*nfrctx, 0));
    kov::gen::erase_volume(&solid, spared.data(), static_cast<int32_t>(spared.size()));
    solid = 0;
  };
  // Clean-up on every path; the created solid is the result's or the
  // relimitation's, and is erased here only when the request failed.
  auto give_back = [&]() {
    int32_t s = 0;
    if (step != 0 && solid != 0) erase_created();
    if (stack != 0) gusend(&stack, &s);
    if (guide_handle != 0) detes(&guide_handle);
    // The node with its sons: they are the copies the node was built on
    // (the profile placed at the guide's start among them), the caller's
    // own elements are not among them; a son the created solid still uses
    // stays.
    {
      int32_t e = 0;
      if (node != 0 && giucnz(&node, &e, &s) == 0) soeffc(&e, &s);
      if (start_point != 0 && giucnz(&start_point, &e, &s) == 0) mbueff(&e, &s);
      kov::gen::erase_curves(copies.data(), static_cast<int32_t>(copies.size()));
    }
    if (context != 0) mbueff(&context, &s);
  };
  // The heap running out below gives back as every path does.
  const kov::ReleaseOnUnwind release(give_back);
  auto finish = [&]() {
    give_back();
    std::printf(" FIN SWECRE========================================\n");
    if (step == 0) return 0;
    const int32_t diag = 1000 * step + *status;
    bftier(&diag, "SWECRE  ", 8);
    return 1;
  };
  auto fail = [&](int32_t s, int32_t code) {
    step = s;
    *status = code;
    return finish();
  };

  // The limit lists; a limit longer than its list is malformed.
  fill_list(limit1, g_list1, &count1);
  fill_list(limit2, g_list2, &count2);

  // The contour, spine and guide chains: their orientation and closed flags.
  int32_t closed = 0, guide_closed = 0;
  if (cntsen(jcon, &ncon, data, orientation.d, &closed, &st) != 0) return fail(14, st);
  reset_table(orientation.d, wt::kIntegers);
  if (cntsen(jspi, nspi, data, orientation.d, &closed, &st) != 0) return fail(14, st);
  reset_table(orientation.d, wt::kIntegers);
  if (cntsen(jctv, nctv, data, orientation.d, &guide_closed, &st) != 0) return fail(14, st);
  reset_table(orientation.d, wt::kIntegers);

  int32_t axis = *axis_in;
  if (axis == 0 && sweax2(jcon, ndom, per_domain, jplncon, nctv, jctv, &guide_closed, jref, nspi, jspi, spine_code,
                          jplnspi, reserved1, reserved2, &axis, &st) != 0)
    return fail(11, st);

  // Malformed limits fail with the status left at 0 (a list longer than
  // the driver's lists is malformed too).
  if (!valid_limit(limit1)) return fail(9, 0);
  if (!valid_limit(limit2)) return fail(10, 0);

  const int32_t mode = 0;
  if (swecfc(&mode, jcon, ndom, per_domain, jplncon, &axis, nctv, jctv, &guide_closed, jref, nspi, jspi,
             spine_code, jplnspi, reserved1, reserved2, &node, &st) != 0 || st != 0)
    return fail(1, st);
  int32_t node_element = 0;
  if (giucnz(&node, &node_element, &st) != 0) return fail(7, st);
  for (int32_t cursor = 0, next = 0, code = 0, son = 0; lecpas(&node_element, &cursor, &next, &code, &son) == 0;
       cursor = next)
    copies.push_back(son);
  {
    int32_t first = 0, second = 0, ints[4] = {};
    double reals[4] = {};
    soclpl(&node_element, &first, &second, reals, ints, &st);
    if (st != 0 || giurec(&second, &axis, &st) != 0) return fail(7, st);
  }

  if (*nfrctx != 0 && *ndom <= 0) {
    const int32_t zero = 0;
    if (conext(kind, &node, jcon, ndom, per_domain, &axis, nctv, jctv, &guide_closed, jref, nspi, jspi, spine_code,
               jplnspi, reserved1, reserved2, &zero, nfrctx, jfrctx, &st) != 0)
      return fail(12, st);
  }

  // The start of the profile on the guide: the newest point where a guide
  // curve crosses the contour plane.
  if (giunum(&context, &st) != 0) return fail(13, st);
  for (int32_t k = 0; k < *nctv && start_point == 0; ++k) {
    int32_t found = 0;
    if (stack != 0) gusend(&stack, &st);
    if (gsoxmb(&context, &jctv[k], jplncon, &found, &stack, &st) != 0) {
      if (st == 6) {
        st = 0;
        continue;
      }
      return fail(14, st);
    }
    if (found >= 1) {
      int32_t empty = 0;
      if (guspop(&stack, &start_point, &empty, &st) != 0) return fail(15, st);
    }
  }

  double rextra[2] = {0.0, 0.0};
  int32_t iextra = 1;
  if (!(*code1 == 1 && *code2 == 1)) {
    int32_t counts[5] = {0, 0, 0, 0, 2}, curves[5] = {0, 0, 0, 0, 2}, found = 0, contours = 0;
    const int32_t profile_kind = 1;
    soclpg(&node_element, &profile_kind, &found, &contours, data, counts, data, curves, &st);
    if (st != 0) {
      detes(&counts[0]), detes(&curves[0]);
      return fail(8, st);
    }
    std::vector<int32_t> profile(static_cast<std::size_t>(curves[3]) + 1, 0);
    const int32_t* c = kov::legacy_elem(reinterpret_cast<const int32_t*>(data), curves[1]);
    bool converted = true;
    for (int32_t k = 0; k < curves[3] && converted; ++k) {
      int32_t e = c[k];
      converted = giurec(&e, &profile[static_cast<std::size_t>(k)], &st) == 0;
    }
    detes(&counts[0]), detes(&curves[0]);
    if (!converted) return fail(7, st);
    if (cntsen(jctv, nctv, data, orientation.d, &guide_closed, &st) != 0) return fail(14, st);
    const int32_t* senses = reinterpret_cast<const int32_t*>(data) + orientation.d[wt::kPosition];
    sweext(kind, profile.data(), ndom, per_domain, &axis, nctv, jctv, &guide_closed, jref, senses, nspi, jspi,
           spine_code, jplnspi, reserved1, reserved2, code1, offset1, iprop1, &count1, g_list1, code2, offset2,
           iprop2, &count2, g_list2, rextra, &iextra, &st);
    reset_table(orientation.d, wt::kIntegers);
    if (st != 0) return fail(5, st);
    if (prexsw(&node, rextra, &st) != 0 || st != 0) return fail(6, st);
    if (giucnz(&node, &node_element, &st) != 0) return fail(7, st);
  }

  double position = 0.0;
  swecon(&node, &start_point, jplncon, &guide_index, &guide_handle, &position, &st);
  if (st != 0) return fail(18, st);

  if (sofmod(&st) == 1) return fail(2, st);
  static const int32_t descriptor[4] = {101, 4, 0, -1};
  static const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t one = 1;
  prxswe(&node, descriptor, identity, &one, &solid, &st);
  sogmod();
  if (st != 0) return fail(3, st);

  // The synonyms of the created solid's parameters and of theirs.
  int32_t solid_element = 0;
  if (giucnz(&solid, &solid_element, &st) != 0) return fail(7, st);
  auto classify = [](int32_t element) {
    int32_t synonym = 0, s = 0;
    if (recsyn(&element, &synonym) == 1) return;
    const int32_t n = 1, two = 2;
    int32_t zero = 0;
    soacvf(&synonym, &n, &two, &zero, &s);
  };
  for (int32_t cursor = 0, next = 0, code = 0, son = 0; lecpas(&solid_element, &cursor, &next, &code, &son) == 0;
       cursor = next) {
    if (code != 0) continue;
    classify(son);
    for (int32_t c2 = 0, n2 = 0, k2 = 0, s2 = 0; lecpas(&son, &c2, &n2, &k2, &s2) == 0; c2 = n2)
      if (k2 == 0) classify(s2);
  }

  // The limit faces of an open profile that the relimitation erases.
  int32_t erased[3] = {0, 0, 0}, nerased = 0;
  if (*nfrctx != 0) {
    int32_t n = 0;
    lectp0(&solid_element, &n);
    std::vector<int32_t> params(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
    lectp1(&solid_element, &n, params.data());
    auto take = [&](int32_t k, const char* line) {
      if (k < 1 || k > n) return true;
      if (giurec(&params[static_cast<std::size_t>(k - 1)], &erased[nerased], &st) != 0) return false;
      ++nerased;
      print_text(line);
      return true;
    };
    if (*code2 != 1 && *ndom <= 0 && !take(n, "SWECRE: EFFACEMENT LIMITE FIN")) return fail(7, st);
    if (*code1 != 1 && *ndom <= 0 && !take(n - 1, "SWECRE: EFFACEMENT LIMITE DEB")) return fail(7, st);
    if ((*ndom == 0 || *ndom == -1) && !take(n - 2, "SWECRE: EFFACEMENT LIMITE BASSE")) return fail(7, st);
  }

  print_limits("", limit1, g_list1, count1);
  print_limits("", limit2, g_list2, count2);

  if (*oper == 0 && *code1 == 1 && *code2 == 1) {
    if (!single_result(base, result, solid)) return fail(17, kNoRoom);
    return finish();
  }
  const int32_t zero = 0;
  const int32_t extended = (*nfrctx != 0 && *ndom <= 0) ? *nctv : 0;
  const Limit& a = iextra == -1 ? limit2 : limit1;
  const Limit& b = iextra == -1 ? limit1 : limit2;
  int32_t ca = a.code, cb = b.code, na = iextra == -1 ? count2 : count1, nb = iextra == -1 ? count1 : count2;
  const int32_t* la = iextra == -1 ? g_list2 : g_list1;
  const int32_t* lb = iextra == -1 ? g_list1 : g_list2;
  swelim(&node, &solid, jplncon, &ca, &a.offset, &a.iprop, &na, la, &cb, &b.offset, &b.iprop, &nb, lb, &guide_index,
         &guide_handle, &position, oper, nfrctx, jfrctx, &nerased, erased, &zero, &zero, &extended, jctv, base, result,
         &st);
  if (st != 0) return fail(4, st);
  return finish();
}
