// Display settings of copied supports: the faces and surfaces of elements
// get the host's display records (text anchors, iso-lines and boundary
// lines) and the host records its settings against them.
#include <array>
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// Gives the faces and surfaces of copied elements the display records that the host's settings ask
// for, and reports them to the host. sordep drives the work: it turns ids into elements, expands
// these into faces and the faces into surfaces, and calls sordtf or sordis before gicdrs. A record
// that already exists is kept, so a second run does not add it again. The lists live in the shared
// area dynar, and sordep has to close what soxini opened on success and failure alike.
constexpr int32_t kAnchorRecord = 4, kIsoRecord = 29, kBoundaryRecord = 30, kSurface = 5, kFace = 6;

// One line of a display record: direction, patch, fraction in the patch.
void put_line(double* word, int32_t direction, int32_t patch, float fraction) {
  // A line fills one eight-byte word: direction in bytes 0 and 1, patch (counted from 1) in bytes
  // 2 and 3, fraction in bytes 4 to 7.
  kov::store<int16_t>(word, 0, static_cast<int16_t>(direction));
  kov::store<int16_t>(word, 2, static_cast<int16_t>(patch));
  kov::store<float>(word, 4, fraction);
}

// adres1 answers 0 when the element has a record of this kind.
bool has_record(const int32_t* element, int32_t kind) {
  int32_t address = 0, words = 0;
  return adres1(element, &kind, &address, &words) == 0;
}

}  // namespace

// Puts the text anchor at a point that facpt finds for the face. A face that already has an anchor
// succeeds at once.
int32_t sordtf(const int32_t* face, int32_t* status) {
  *status = 0;
  if (has_record(face, kAnchorRecord)) return 0;
  int32_t visual = 0, st = 0;
  lecivi(face, &visual);
  double point[3] = {0, 0, 0};
  if (facpt(face, point, &st) != 0) return kov::solidtree::fail_at(status, 3999, 1, "SORDTF  ");
  const int32_t one = 1, two = 2, zero = 0, minus = -1;
  double record[5];
  int32_t length = 0;
  texecr(&one, &visual, &two, &one, point, &zero, &zero, &one, &zero, &minus, &zero, &zero, record, &length);
  if (length != 5) return kov::solidtree::fail_at(status, 3999, 2, "SORDTF  ");
  int32_t address = 0;
  if (ajodes(face, &kAnchorRecord, &length, record, &zero, &address, &st) != 0)
    return kov::solidtree::fail_at(status, st, 3, "SORDTF  ");
  return 0;
}

// The iso-line and boundary records are handled independently: either is added if it is missing
// and the settings call for it. The surface must have a placement record, whose first two 16-bit
// values are the patch counts in the two directions.
int32_t sordis(const int32_t* surface, int32_t* status) {
  *status = 0;
  int32_t address = 0, words = 0, st = 0;
  if (adres1(surface, &kPlacementRecord, &address, &words) != 0 || words < 1)
    return kov::solidtree::fail_at(status, 202, 1, "SORDIS  ");
  const double* geometry = record_at(address);
  const int32_t cu = kov::load<int16_t>(geometry, 0), cv = kov::load<int16_t>(geometry, 2);
  int32_t number = 0;
  if (giunum(&number, &st) != 0) return kov::solidtree::fail_at(status, st, 2, "SORDIS  ");
  int32_t boundary = 0, boundary_type = 0, boundary_attribute = 0, nu = 0, nv = 0, iso_type = 0, iso_attribute = 0;
  if (girsdu(&number, &boundary, &boundary_type, &boundary_attribute, &nu, &nv, &iso_type, &iso_attribute, &st) != 0)
    return kov::solidtree::fail_at(status, st, 3, "SORDIS  ");
  int32_t visual = 0;
  lecivi(surface, &visual);
  const int32_t zero = 0;
  if (!has_record(surface, kIsoRecord) && (nu != 0 || nv != 0)) {
    // Counts that make no lines are taken as none.
    nu = nu > 0 ? nu : 0;
    nv = nv > 0 ? nv : 0;
    const int32_t shown = iso_type != 0 ? 1 : 0;
    veedtp(&shown, &visual);
    veeatl(&iso_attribute, &visual);
    // One word for the visual attributes, then one for each line.
    const int32_t length = nu + nv + 1;
    int32_t handle = 0, index = 0;
    const int32_t kind = 3;
    if (altes(dynar, &kind, &length, &index, &handle) != 0) return kov::solidtree::fail_at(status, 36, 4, "SORDIS  ");
    double* record = reinterpret_cast<double*>(element_at(dynar, index, 1, 8));
    std::memset(record, 0, sizeof(double) * static_cast<std::size_t>(length));
    kov::store<int32_t>(record, 0, visual);
    int32_t w = 1;
    for (const auto& [direction, count, lines] : {std::array<int32_t, 3>{0, cu, nu}, std::array<int32_t, 3>{1, cv, nv}})
      for (int32_t k = 1; k <= lines; ++k) {
        // The lines cut the patch range into lines + 1 equal parts. With 3 patches and 1 line, h
        // is 1.5, which gives patch 2 and fraction 0.5. As k stays below lines + 1, h stays below
        // a positive count and the patch number within it.
        const double h = static_cast<double>(k) * count / (lines + 1);
        const double whole = std::trunc(h);
        put_line(&record[w++], direction, static_cast<int32_t>(whole) + 1, static_cast<float>(h - whole));
      }
    const int32_t failed = ajodes(surface, &kIsoRecord, &length, record, &zero, &address, &st);
    // Freed before the outcome is tested, so a failed ajodes does not leave the scratch area
    // behind.
    detes(&handle);
    if (failed != 0) return kov::solidtree::fail_at(status, st, 4, "SORDIS  ");
  }
  if (!has_record(surface, kBoundaryRecord) && boundary != 0) {
    // Here type 1 alone counts as shown, while the iso-lines accept any type but 0.
    const int32_t shown = boundary_type == 1 ? 1 : 0;
    veedtp(&shown, &visual);
    veeatl(&boundary_attribute, &visual);
    double record[5];
    std::memset(record, 0, sizeof record);
    kov::store<int32_t>(record, 0, visual);
    // The four edges: the end of the last patch in both directions, then the start of the first.
    // With cu = 4, direction 0 gets patch 4 at fraction 1 and patch 1 at fraction 0.
    put_line(&record[1], 0, cu, 1.0f);
    put_line(&record[2], 1, cv, 1.0f);
    put_line(&record[3], 0, 1, 0.0f);
    put_line(&record[4], 1, 1, 0.0f);
    const int32_t length = 5;
    if (ajodes(surface, &kBoundaryRecord, &length, record, &zero, &address, &st) != 0)
      return kov::solidtree::fail_at(status, st, 4, "SORDIS  ");
  }
  return 0;
}

int32_t sordep(const int32_t* ids, const int32_t* n, int32_t* status) {
  *status = 0;
  int32_t st = 0;
  soxini(&st);
  int32_t own[10] = {}, handle = 0, faces[5] = {}, items[5] = {};
  int32_t* elements = own;
  // A handle is 0 until its area exists, so this can run at whatever stage a failure comes.
  auto release = [&]() {
    for (int32_t* h : {&handle, &faces[0], &items[0]})
      if (*h != 0) detes(h);
    int32_t s = 0;
    soxdes(&s);
  };
  auto fail = [&](int32_t code, int32_t step) {
    release();
    return kov::solidtree::fail_at(status, code, step, "SORDEP  ");
  };
  const int32_t count = *n > 0 ? *n : 0;
  // Up to 10 elements fit in own; a longer list needs a scratch area.
  if (count > 10) {
    int32_t index = 0;
    const int32_t kind = 2;
    if (altes(dynar, &kind, &count, &index, &handle) != 0) return fail(36, 4);
    elements = kov::solidtree::word_at(dynar, index, 1);
  }
  for (int32_t i = 0; i < count; ++i)
    if (giucnz(&ids[i], &elements[i], &st) != 0) return fail(st != 0 ? st : 27, 6);
  const int32_t zero = 0, two = 2;
  if (soxpa1(elements, &count, &zero, dynar, faces, &st) != 0) return fail(st, 1);
  int32_t number = 0, flag = 0, id = 0;
  if (giunum(&number, &st) != 0) return fail(st, 7);
  if (girsdf(&number, &flag, &st) != 0) return fail(st, 8);
  // The pairs (item, kind) of a list: the items alone for the next call.
  const int32_t face_count = faces[kDescCount];
  // The items are packed in place: words 2k + 1 and 2k + 2 are read before word k + 1 is written,
  // so no unread pair is overwritten. Items that are not faces are packed too, and a surface given
  // alone thus still reaches the second soxpa1.
  for (int32_t k = 0; k < face_count; ++k) {
    int32_t face = *kov::solidtree::word_at(dynar, faces[kDescIndex], 2 * k + 1);
    const int32_t type = *kov::solidtree::word_at(dynar, faces[kDescIndex], 2 * k + 2);
    *kov::solidtree::word_at(dynar, faces[kDescIndex], k + 1) = face;
    // An element listed for itself (a surface given alone) is no face.
    if (type != kFace) continue;
    // The flag governs the text anchor alone; the face is reported to the host either way.
    if (flag != 0 && sordtf(&face, &st) != 0) return fail(st, 2);
    if (giurec(&face, &id, &st) != 0) return fail(st, 11);
    if (gicdrs(&number, &id, &st) != 0) return fail(st, 12);
  }
  if (soxpa1(kov::solidtree::word_at(dynar, faces[kDescIndex], 1), &face_count, &two, dynar, items, &st) != 0)
    return fail(st, 1);
  int32_t boundary = 0, boundary_type = 0, boundary_attribute = 0, nu = 0, nv = 0, iso_type = 0, iso_attribute = 0;
  if (girsdu(&number, &boundary, &boundary_type, &boundary_attribute, &nu, &nv, &iso_type, &iso_attribute, &st) != 0)
    return fail(st, 10);
  for (int32_t k = 0; k < items[kDescCount]; ++k) {
    int32_t item = *kov::solidtree::word_at(dynar, items[kDescIndex], 2 * k + 1);
    if (*kov::solidtree::word_at(dynar, items[kDescIndex], 2 * k + 2) != kSurface) continue;
    if (sordis(&item, &st) != 0) return fail(st, 3);
    if (giurec(&item, &id, &st) != 0) return fail(st, 11);
    if (gicdrs(&number, &id, &st) != 0) return fail(st, 12);
  }
  release();
  return 0;
}
