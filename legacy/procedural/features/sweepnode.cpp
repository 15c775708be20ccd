// The sweep node of a contour sweep (a solid node of kind 24) built from
// the request, and the orientation of its curves of one kind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "kov/outofmemory.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtransforms.h"

using namespace kov::feat;

namespace {

constexpr int32_t kSweepKind = 24, kPlaneType = 4;

// The node-data record of a sweep node (bytes of its 8-byte words).
namespace rec {
constexpr int kGuideKind = 16;  // int32: 1 planar guide or spine plane -1, else 2
constexpr int kSpineKind = 20;  // int16: 0 no spine, 1 with a spine plane, 2 without
constexpr int kSpineCode = 24;  // int16
constexpr int kSpines = 26;     // int16: N_SPI
constexpr int kClosed = 28;     // int16: the guide's closed flag
constexpr int kGuides = 30;     // int16: N_CTV
constexpr int kDomains = 40;    // int16: NDOM_CON
constexpr int kPerDomain = 42;  // int16 each
}  // namespace rec

int32_t report(int32_t* status, int32_t step, int32_t st, const char* tag) {
  return kov::fail(status, st, 1000 * step + st, tag);
}

}  // namespace

int32_t swecfc(const int32_t* mode, const int32_t* curves, const int32_t* domains, const int32_t* per_domain,
               const int32_t*, const int32_t* axis, const int32_t* nctv, const int32_t* jctv, const int32_t* closed,
               const int32_t* jref, const int32_t* nspi, const int32_t* jspi, const int32_t* spine_code,
               const int32_t* jplnspi, const int32_t*, const int32_t*, int32_t* node, int32_t* status) {
  *status = 0;
  *node = 0;
  const char* tag = "SWECFC  ";
  const int32_t ndom = std::max(*domains, 1);
  int32_t ncon = 0;
  for (int32_t k = 0; k < ndom; ++k) ncon += per_domain[k];

  // The sons, in order: the guide's reference, the axis, the spine, the
  // guide and the contour curves.
  std::vector<int32_t> ids = {*jref, *axis};
  ids.insert(ids.end(), jspi, jspi + std::max(*nspi, 0));
  ids.insert(ids.end(), jctv, jctv + std::max(*nctv, 0));
  ids.insert(ids.end(), curves, curves + std::max(ncon, 0));
  std::vector<int32_t> sons(ids.size());
  int32_t st = 0;
  for (std::size_t k = 0; k < ids.size(); ++k)
    if (giucnz(&ids[k], &sons[k], &st) != 0) return report(status, 2, st, tag);

  // A record long enough for every domain count, whatever the domain word.
  const int32_t words = ndom / 4 + 6;
  std::vector<double> record(static_cast<std::size_t>(words), 0.0);
  unsigned char* r = reinterpret_cast<unsigned char*>(record.data());
  int32_t ref_type = 0, subtype = 0;
  lectyp(&sons[0], &ref_type, &subtype);
  const int32_t guide_kind = ref_type == kPlaneType || *jplnspi == -1 ? 1 : 2;
  kov::store<int32_t>(r, rec::kGuideKind, guide_kind);
  kov::store<int16_t>(r, rec::kSpineKind, static_cast<int16_t>(*nspi <= 0 ? 0 : (*jplnspi != -1 ? 1 : 2)));
  kov::store<int16_t>(r, rec::kSpineCode, static_cast<int16_t>(*spine_code & 0xFFFF));
  kov::store<int16_t>(r, rec::kSpines, static_cast<int16_t>(*nspi));
  kov::store<int16_t>(r, rec::kClosed, static_cast<int16_t>(*closed));
  kov::store<int16_t>(r, rec::kGuides, static_cast<int16_t>(*nctv));
  kov::store<int16_t>(r, rec::kDomains, static_cast<int16_t>(*domains));
  for (int32_t k = 0; k < ndom; ++k)
    kov::store<int16_t>(r, rec::kPerDomain + 2 * k, static_cast<int16_t>(per_domain[k]));

  const int32_t kind = kSweepKind, n = static_cast<int32_t>(sons.size());
  int32_t made = 0;
  // The heap running out below: the node made and not yet handed over or
  // erased goes.
  const kov::ReleaseOnUnwind release([&] {
    int32_t e = 0;
    if (made != 0) mbueff(&made, &e);
  });
  if (defpca(&kind, record.data(), &words, sons.data(), &n, &made, &st) != 0 || made == 0)
    return report(status, 3, st, tag);
  if (*mode == 1) {
    if (giurec(&made, node, &st) != 0) return report(status, 4, st, tag);
    return 0;
  }
  // The driver's node: moved back by the inverse of its placement, which
  // for a sweep node also places the profile at the start of the guide; the
  // unmoved node goes on every path (its curves stay).
  int32_t moved = 0;
  const int32_t failed = travob(&made, &moved, &st) != 0 || st != 0 || moved == 0;
  int32_t id = 0, est = 0;
  if (!failed && moved != made && giurec(&moved, &id, &st) != 0) {
    mbueff(&moved, &est);
    mbueff(&made, &est);
    return report(status, 5, st, tag);
  }
  if (moved != made) {
    mbueff(&made, &est);
    made = 0;
  }
  if (failed) return report(status, 5, st, tag);
  if (moved == made && giurec(&made, &id, &st) != 0) return report(status, 5, st, tag);
  *node = id;
  return 0;
}

int32_t cntse2(const int32_t* node, const int32_t* kind, void* base, int32_t* curves, int32_t* result,
               int32_t* status) {
  std::printf(" ============= ENTREE DANS CNTSE2\n");
  altver();
  *status = 0;
  const char* tag = "CNTSE2  ";
  int32_t element = 0, st = 0;
  if (giucnz(node, &element, &st) != 0) return report(status, 1, st, tag);
  OwnTable counts{wt::kIntegers};
  int32_t found = 0, contours = 0;
  if (soclpg(&element, kind, &found, &contours, data, counts.d, base, curves, &st) != 0 || st != 0)
    return report(status, 2, st, tag);
  // The curve table's index is 1-based: curve k at base[index + k - 2].
  const int32_t n = curves[wt::kCount];
  int32_t* ids = static_cast<int32_t*>(base) + (curves[wt::kPosition] - 1);
  for (int32_t k = 0; k < n; ++k) {
    int32_t number = ids[k], id = 0;
    if (giurec(&number, &id, &st) != 0) return report(status, 3, st, tag);
    ids[k] = id;
  }
  int32_t closed = 0;
  if (cntsen(ids, &n, base, result, &closed, &st) != 0) return report(status, 4, st, tag);
  return 0;
}
