// Readers of the members of frontier elements: the chains of a curve set,
// the face groups and senses of a face set, volume, skin or block element,
// the face senses of a skin; the continuity class of a face set and the
// coordinates of a point in the current axis system.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;
using kov::solidtree::word_at;

// Turns the compact records of frontier elements into plain arrays of sizes, faces or curves, and
// senses. A reader checks the element type, finds the record by its number, tests its length
// against the counts it declares, and then unpacks it. Growable tables are described by small
// descriptors that are cleared first and given back on failure, while the curve reader hands out
// positions inside one shared work table. Several readers return 0 even on failure, so their
// status must be tested. Face senses are coded 1 and 0 for a skin, but 1 and -1 where they come
// from sense bytes.
void reset(int32_t* d) {
  d[kDescHandle] = d[kDescIndex] = d[kDescCapacity] = d[kDescCount] = 0;
  d[kDescKind] = 2;
}

// Element k (from 1) of a table grown by sorall (index word = index - 1).
int32_t* grown_at(void* base, const int32_t* d, int32_t k) { return word_at(base, d[kDescIndex] + 1, k); }

}  // namespace

// Checks the record header, reserves one table, then walks the curves once to split them into
// chains. On success the caller owns the handle; on failure the table is released and the handle
// is zero. The return value is 0 either way, so the status decides.
int32_t expfr1(const int32_t* id, double* box, void* base, int32_t* n, int32_t* position, int32_t* m,
               int32_t* ids_position, int32_t* senses_position, int32_t* handle, int32_t* status) {
  constexpr const char* kName = "EXPFR1 ";
  *status = 0;
  *n = *position = *m = *ids_position = *senses_position = *handle = 0;
  auto fail = [&](int32_t code, int32_t step) {
    if (*handle != 0) detes(handle);
    *handle = 0;
    kov::solidtree::fail_at(status, code, step, kName);
    return 0;
  };
  int32_t element = 0, st = 0;
  if (giucnz(id, &element, &st) != 0) return fail(14, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type != 253 || subtype != 51) return fail(27, 2);
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  if (adres1(&element, &k2, &address, &length) != 0 || length < 6) return fail(202, 3);
  const double* r = record_at(address);
  if (kov::load<int32_t>(r, 0) != length) return fail(27, 4);
  const int32_t curves = kov::load<int32_t>(r, 4);
  if (curves == 0) return fail(27, 5);
  if (kov::load<int32_t>(r, 8) != 1) return fail(27, 12);
  // One curve takes one 8-byte unit after a header of six, so 5 curves need a length of at least
  // 11.
  if (curves < 0 || 6 + curves > length) return fail(27, 4);
  const int32_t chains = kov::load<int32_t>(r, 16);
  float b[6];
  std::memcpy(b, r + 3, sizeof b);
  // The box is stored in single precision across units 4 to 6 of the record and is widened here.
  for (int k = 0; k < 6; ++k) box[k] = b[k];
  const int32_t words = 3 * curves + std::max(chains, 0), type4 = 2;
  int32_t index = 0;
  // A chain count below 1 is tested first, so no table is requested for it; it gives 27 at step
  // 11, while a failed allocation gives 36 at step 6.
  if (chains < 1 || altes(base, &type4, &words, &index, handle) != 0) return fail(chains < 1 ? 27 : 36, chains < 1 ? 11 : 6);
  // The blocks follow one another: chain sizes, then curve identifiers, then senses.
  int32_t* sizes = word_at(base, index, 1);
  int32_t* ids = sizes + chains;
  int32_t* senses = ids + curves;
  int32_t sons = 0;
  lectp0(&element, &sons);
  // This test must precede lectp1, which writes one word for each son into a block laid out for
  // curves words.
  if (sons != curves) return fail(27, 7);
  lectp1(&element, &sons, senses);  // the third block holds the sons until their senses replace them
  int32_t found = 0, size = 0;
  for (int32_t i = 0; i < curves; ++i) {
    // The son has to be taken out before senses[i] is overwritten further down.
    int32_t t = 0, s = 0, son = senses[i];
    lectyp(&son, &t, &s);
    if (t != 2 && t != 3) return fail(27, 9);
    if (giurec(&son, &ids[i], &st) != 0) return fail(14, 10);
    const double* w = r + 6 + i;
    senses[i] = kov::load<int16_t>(w, 2);
    ++size;
    const bool last = i + 1 == curves;
    // A chain goes on while the next curve's start number equals this curve's end number. Pairs
    // (1,2), (2,3), (5,6) give sizes 2 and 1. Testing last first avoids reading a unit beyond the
    // final curve.
    if (last || kov::load<int16_t>(r + 7 + i, 4) != kov::load<int16_t>(w, 6)) {
      // Without this test, a record with more breaks than declared chains would write sizes over
      // the identifiers.
      if (found >= chains) return fail(27, 11);
      sizes[found++] = size;
      size = 0;
    }
  }
  if (found != chains) return fail(27, 11);
  *n = chains;
  *m = curves;
  *position = index - 1;
  *ids_position = index - 1 + chains;
  *senses_position = index - 1 + chains + curves;
  return 0;
}

// Gives the faces of a skin with their senses from record 31. Both arrays must have room for the
// faces of the skin; expfr2 sizes them from lectp0 before it calls.
int32_t skiori(const int32_t* skin, int32_t* count, int32_t* faces, int32_t* senses, int32_t* status) {
  constexpr const char* kName = "SKIORI ";
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(skin, &type, &subtype);
  if (type != 13) return kov::solidtree::fail_at(status, 27, 1, kName);
  lectp1(skin, count, faces);
  const int32_t k31 = 31;
  int32_t address = 0, length = 0;
  if (adres1(skin, &k31, &address, &length) != 0) return kov::solidtree::fail_at(status, 202, 2, kName);
  const double* r = record_at(address);
  if (kov::load<int16_t>(r, 0) != 0) return kov::solidtree::fail_at(status, 27, 3, kName);
  // One header unit is followed by two 32-bit words per unit, rounded up: 5 faces need 1 + 3 = 4
  // units.
  if (length < 1 + (*count + 1) / 2) return kov::solidtree::fail_at(status, 202, 2, kName);
  for (int32_t k = 0; k < *count; ++k) {
    const uint32_t bits = kov::load<uint32_t>(r, 8u + 4u * static_cast<unsigned>(k));
    // The sense is the top bit of the face's word: 0x00000005 gives 1 and 0x80000005 gives 0.
    senses[k] = (bits & 0x80000000u) == 0 ? 1 : 0;
  }
  return 0;
}

// Fills three tables: faces in order, one sense per face, and the number of faces in each group,
// so that the groups are consecutive runs of the face table. On failure the tables are released
// and their descriptors cleared.
int32_t expfr2(const int32_t* element, int32_t* groups, void* sizes_base, int32_t* sizes_d, void* faces_base,
               int32_t* faces_d, void* senses_base, int32_t* senses_d, int32_t* status) {
  constexpr const char* kName = "EXPFR2  ";
  *status = 0;
  *groups = 0;
  reset(sizes_d);
  reset(faces_d);
  reset(senses_d);
  auto fail = [&](int32_t code, int32_t step) {
    for (int32_t* d : {sizes_d, faces_d, senses_d}) {
      if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
      reset(d);
    }
    fail_step(status, code, step, kName);
    return 0;
  };
  auto grow = [&](void* base, int32_t* d, int32_t count, int32_t step) {
    const int32_t extra = 0;
    int32_t st = 0;
    // A count of zero needs no storage and passes. When growth fails, the failure has already been
    // reported here, so callers just return 0.
    if (count > 0 && kov::is_true(sorall(base, d, &count, &extra, &st))) return fail(36, step), false;
    return true;
  };
  if (*element <= 0) return fail(88, 1);
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 253 && subtype == 52) {
    int32_t id = 0, st = 0, plane = 0, sense = 0;
    if (giurec(element, &id, &st) != 0) return fail(14, 5);
    if (fr2gpl(&id, &plane, &sense, status) != 0 || *status != 0) return fail(*status, 6);
    // A face set for which fr2gpl finds a plane is delivered as one group with one face. Without a
    // plane it goes on to the general path below.
    if (plane != 0) {
      int32_t p = 0;
      if (giucnz(&plane, &p, &st) != 0) return fail(14, 7);
      if (!grow(sizes_base, sizes_d, 1, 4) || !grow(faces_base, faces_d, 1, 2) || !grow(senses_base, senses_d, 1, 3))
        return 0;
      *grown_at(sizes_base, sizes_d, 1) = 1;
      *grown_at(faces_base, faces_d, 1) = p;
      *grown_at(senses_base, senses_d, 1) = sense;
      sizes_d[kDescCount] = faces_d[kDescCount] = senses_d[kDescCount] = 1;
      *groups = 1;
      return 0;
    }
  } else if (type == 253 && (subtype == 51 || subtype == 50)) {
    return fail(27, 8);
  }
  if (!(type == 253 || type == 7 || type == 254 || type == 13)) return fail(27, 8);
  int32_t f = 0;
  lectp0(element, &f);
  if (!grow(faces_base, faces_d, f, 2) || !grow(senses_base, senses_d, f, 3)) return 0;
  std::vector<int32_t> list(static_cast<std::size_t>(std::max(f, 1)));
  if (f > 0) lectp1(element, &f, list.data());
  for (int32_t k = 1; k <= f; ++k) *grown_at(faces_base, faces_d, k) = list[static_cast<std::size_t>(k - 1)];
  faces_d[kDescCount] = senses_d[kDescCount] = f;
  // A skin has no group list, so its faces form a single group, and skiori supplies the senses.
  if (type == 13) {
    std::vector<int32_t> skin_faces(list.size()), senses(list.size());
    int32_t count = 0;
    if (skiori(element, &count, skin_faces.data(), senses.data(), status) != 0) return fail(*status, 9);
    if (!grow(sizes_base, sizes_d, 1, 4)) return 0;
    *grown_at(sizes_base, sizes_d, 1) = f;
    sizes_d[kDescCount] = 1;
    for (int32_t k = 1; k <= f; ++k) *grown_at(senses_base, senses_d, k) = senses[static_cast<std::size_t>(k - 1)];
    *groups = 1;
    return 0;
  }
  const int32_t kind = type == 7 ? 2 : 59;
  int32_t address = 0, length = 0;
  if (adres1(element, &kind, &address, &length) != 0 || length < 1) return fail(202, 4);
  const double* r = record_at(address);
  const int32_t g = kov::load<int16_t>(r, 0);
  // Halfword 0 is the group count and the sizes follow it, so the sense bytes begin at the next
  // whole unit. With g = 3, four halfwords fill unit 1 and the senses start at unit 2; with g = 4
  // they start at unit 3.
  const int32_t sense_word = 2 + g / 4;
  if (g < 0 || (g + 4) / 4 > length || sense_word - 1 + (f + 7) / 8 > length) return fail(27, 8);
  if (!grow(sizes_base, sizes_d, g, 4)) return 0;
  for (int32_t k = 1; k <= g; ++k) *grown_at(sizes_base, sizes_d, k) = kov::load<int16_t>(r, 2u * static_cast<unsigned>(k));
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(r + (sense_word - 1));
  // The low bit of a face's byte holds its sense; the other bits are ignored.
  for (int32_t k = 1; k <= f; ++k) *grown_at(senses_base, senses_d, k) = (bytes[k - 1] & 1) != 0 ? 1 : -1;
  sizes_d[kDescCount] = g;
  *groups = g;
  return 0;
}

// Handles the special identifiers first: 0 and -1 give class 0, -2 gives 3, and other negative
// values fail with 27. For a real element the class is a halfword of record 2, in the second unit
// when there is a plane and in the first otherwise.
int32_t fr2ver(const int32_t* id, int32_t* continuity, int32_t* status) {
  *status = 0;
  *continuity = 0;
  if (*id == 0 || *id == -1) return 0;
  if (*id == -2) return *continuity = 3, 0;
  auto fail = [&]() {
    kov::solidtree::fail_at(status, 27, 1, "FR2VER ");
    return 0;
  };
  if (*id < 0) return fail();
  int32_t plane = 0, sense = 0, element = 0, st = 0;
  fr2gpl(id, &plane, &sense, &st);
  if (giucnz(id, &element, &st) != 0) return fail();
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  if (adres1(&element, &k2, &address, &length) != 0 || length < (plane != 0 ? 2 : 1)) return fail();
  *continuity = half(record_at(address), plane != 0 ? 2 : 1, 3);
  return 0;
}

// Writes the same result to xyz and again, both zero until the transformation succeeds.
int32_t volupt(const int32_t* point, double* xyz, double* again, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 3; ++k) xyz[k] = again[k] = 0.0;
  int32_t type = 0, subtype = 0;
  lectyp(point, &type, &subtype);
  if (type != 1) return *status = 27, 1;
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  // This return leaves the status at zero, so callers must look at the return value.
  if (adres1(point, &k2, &address, &length) != 0 || length < 3) return 1;
  const double* p = record_at(address);
  const int32_t axis = kov::shw::axis_system_word();
  int32_t aa = 0, al = 0;
  if (adres1(&axis, &k2, &aa, &al) != 0 || al < 12) return *status = 4, 1;
  double inverse[12];
  const int32_t general = 0;
  // The twelve values of the axis record are inverted so that gumat6 takes the point into the axis
  // system instead of out of it.
  if (gumin3(record_at(aa), &general, inverse, status) != 0) return 1;
  double q[3];
  gumat6(p, p + 1, p + 2, inverse, q, q + 1, q + 2);
  for (int k = 0; k < 3; ++k) xyz[k] = again[k] = q[k];
  return 0;
}
