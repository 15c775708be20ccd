// Sense words of elements, translation of plane curve records and the
// attribute words of bar records.
#include <cstring>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"

namespace {

// The two 16-bit sense words kept in an element's work word (the first in
// its low half).
struct Senses {
  int16_t first = 0, second = 0;
};

// The word passes through uint32_t, so the shift brings no sign bits down, and the int16_t casts
// then give each half its own sign: 0xFFFF0001 reads as first 1, second -1.
Senses read_senses(const int32_t* element) {
  int32_t word = 0;
  const int32_t unused = 0;
  lecztr(element, &unused, &word);
  Senses s;
  s.first = static_cast<int16_t>(static_cast<uint32_t>(word) & 0xFFFFu);
  s.second = static_cast<int16_t>(static_cast<uint32_t>(word) >> 16);
  return s;
}

void write_senses(const int32_t* element, Senses s) {
  // Each half goes through uint16_t first; otherwise a negative first would spread its sign over
  // the second. First -1 with second 2 packs to 0x0002FFFF.
  const uint32_t packed = static_cast<uint16_t>(s.first) | (static_cast<uint32_t>(static_cast<uint16_t>(s.second)) << 16);
  const int32_t word = static_cast<int32_t>(packed), unused = 0;
  modztr(element, &unused, &word);
}

}  // namespace

// Zero marks a free half: the first non-zero value goes to the first half, and later ones
// overwrite the second while the first stays.
KOV_API int32_t wrisen(const int32_t* element, const int16_t* value) {
  Senses s = read_senses(element);
  if (s.first == 0) s.first = *value;
  else s.second = *value;
  write_senses(element, s);
  return 0;
}

// The second half wins as soon as it is non-zero, so after wrisen of 1 and then -1 this gives -1.
KOV_API int32_t lecsen(const int32_t* element, int32_t* value) {
  const Senses s = read_senses(element);
  *value = s.second != 0 ? s.second : s.first;
  return 0;
}

// Reverses the sense that lecsen would return, by the same choice of half; the other half is
// written back unchanged.
KOV_API int32_t wrysen(const int32_t* element) {
  Senses s = read_senses(element);
  // 16-bit negation: -32768 stays itself.
  int16_t& w = s.second != 0 ? s.second : s.first;
  w = static_cast<int16_t>(-static_cast<int32_t>(w));
  write_senses(element, s);
  return 0;
}

// Subtracts the offsets, so the curve moves by (-dx, -dy). Each arc's own length leads to the next
// one, so it must count the arc's header unit and must not be 0, or the same arc would be shifted
// again.
KOV_API int32_t wtrare(double* record, const double* dx, const double* dy) {
  const int32_t arcs = kov::load<int16_t>(record, 0);
  int32_t at = 2;  // first word of the current arc
  for (int32_t a = 0; a < arcs; ++a) {
    double* arc = record + (at - 1);
    const int32_t length = kov::load<int16_t>(arc, 0), nc = kov::load<int16_t>(arc, 2);
    // One value per coordinate changes: with nc = 4 these are arc[2] and arc[6].
    arc[2] -= *dx;
    arc[2 + nc] -= *dy;
    at += length;
  }
  return 0;
}

// The sign of n selects the operation: positive replaces attributes equal to old_value in n bars,
// negative clears the low byte in -n bars whatever old_value is, and zero changes nothing.
KOV_API int32_t somrbr(const int32_t* old_value, const int32_t* new_value, const int32_t* n, int16_t* bars) {
  if (*n > 0) {
    for (int32_t k = 0; k < *n; ++k) {
      int16_t& attribute = bars[3 * k + 2];
      if (static_cast<int32_t>(attribute) == *old_value)
        attribute = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(*new_value) & 0xFFFFu));
    }
  } else if (*n < 0) {
    // Widened before negation, since the lowest 32-bit value has no positive counterpart.
    const int64_t count = -static_cast<int64_t>(*n);
    for (int64_t k = 0; k < count; ++k) {
      int16_t& attribute = bars[3 * k + 2];
      // The high byte is kept: 0x0203 becomes 0x0200.
      attribute = static_cast<int16_t>(static_cast<uint16_t>(attribute) & 0xFF00u);
    }
  }
  return 0;
}

// Fills one normal per point. A support of type 4 gives the same normal for all points without
// reading the ints or reals; other types are evaluated point by point. On failure it returns 1,
// and normals already written for earlier points remain.
KOV_API int32_t tonief(const int32_t* face, const int32_t* depth, const int32_t* n, const int32_t* ints1,
                       const int32_t* ints2, const double* reals1, const double* reals2, double* normals,
                       int32_t* status) {
  *status = 0;
  static const char kName[8] = {'T', 'O', 'N', 'I', 'E', 'F', ';', ' '};
  auto failed = [&](int32_t step, int32_t code) {
    *status = code;
    // Step and code share one number: step 5 with code 23 is traced as 23005.
    const int32_t diag = step + 1000 * code;
    bftier(&diag, kName, 8);
    return 1;
  };
  // A face reached along a path: the first son at every level, and its
  // orientation along that path from the topology.
  int32_t target = *face, sigma = 1;
  if (*depth != 0) {
    if (*depth < 0) return failed(1, 27);
    for (int32_t d = 0; d < *depth; ++d) {
      const int32_t from = 0;
      int32_t next = 0, code = 0, son = 0;
      if (lecpas(&target, &from, &next, &code, &son) != 0 || son == 0) return failed(1, 27);
      target = son;
    }
    int32_t shell = 0, st = 0;
    if (klborn(face, depth, &sigma, &shell, &st) != 0) return failed(2, st);
    // Reduced to a bare sign, so that multiplying by it can turn a normal round but not change its
    // length.
    sigma = sigma < 0 ? -1 : 1;
  }
  int32_t support = 0, type = 0;
  if (recfon(&target, &support, &type) != 0) return failed(2, 27);
  if (type == 4) {
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    if (adres1(&support, &two, &address, &length) != 0 || length < 9) return failed(3, 202);
    double nrm[3], d = 0.0;
    provec(kov::shw::record(address), nrm, &d);
    for (int32_t k = 0; k < *n; ++k)
      for (int c = 0; c < 3; ++c) normals[3 * k + c] = sigma * nrm[c];
    return 0;
  }
  int32_t id = 0, st = 0;
  if (giurec(&support, &id, &st) != 0) return failed(4, 27);
  const int32_t counts[2] = {1, 1}, option = 2;
  for (int32_t k = 0; k < *n; ++k) {
    const double uv[2] = {reals1[k], reals2[k]};
    double point[3], work[3] = {0, 0, 0};
    double* normal = normals + 3 * k;
    // Cleared before the evaluation, so the point that fails is left with a zero normal; the
    // points after it are not touched.
    for (int c = 0; c < 3; ++c) normal[c] = 0.0;
    if (yssnca(&id, &ints1[k], &ints2[k], counts, uv, uv, &option, point, work, &st) != 0) return failed(5, 23);
    for (int c = 0; c < 3; ++c) normal[c] = sigma * work[c];
  }
  return 0;
}
