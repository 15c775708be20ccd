// The faces of a solid's sub-volumes collected by selector and join number:
// their running ordinals over the solid, their join numbers or the
// elements of their parameters; and the face kind code of a support.
#include <cstring>
#include <initializer_list>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

int32_t trace(int32_t* status, int32_t code, int32_t step, const char* name) {
  return kov::solidtree::fail_at(status, code, step, name);
}

constexpr uint32_t kPassOver = 1u << 15;

// A face entry of a sub-volume record.
struct FaceEntry {
  int32_t length, parameters, selector, join;
  uint32_t flags;
  int32_t word;  // its first word in the record
};

// The face entries of a sub-volume record, in order; visit answers true to
// stop. An entry that leaves the record ends the walk (false).
template <class Visit>
bool each_entry(const double* record, int32_t words, Visit visit) {
  if (words < 1) return true;
  const int32_t c = kov::load<int16_t>(record, 0), faces = kov::load<int16_t>(record, 2);
  int32_t w = 3 * c + 6;
  for (int32_t f = 1; f <= faces; ++f) {
    if (w < 1 || w + 1 > words) return false;
    const double* e = record + (w - 1);
    FaceEntry entry{kov::load<int16_t>(e, 0), kov::load<int16_t>(e, 2), kov::load<int16_t>(e, 8),
                    kov::load<int16_t>(e, 10), kov::load<uint32_t>(e, 4), w};
    if (entry.length < 2 || entry.parameters < 0 || w + 1 + (entry.parameters + 1) / 2 > words) return false;
    if (visit(entry)) return true;
    w += entry.length;
  }
  return true;
}

// Room for `need` more entries in a caller's table (descriptor: handle,
// index, capacity, count, kind): a table without allocation or without
// that room grows by growth + 10 (at least to the room asked); the index
// stays one below the first element.
int32_t room(void* base, int32_t* d, int32_t need, int32_t growth) {
  if (d[kDescHandle] != 0 && d[kDescCount] + need <= d[kDescCapacity]) return 0;
  int32_t capacity = d[kDescCapacity] + (growth > 0 ? growth : 0) + 10;
  if (capacity < d[kDescCount] + need) capacity = d[kDescCount] + need;
  int32_t index = d[kDescIndex] + 1;
  const int32_t kind = d[kDescKind] == 0 ? 2 : d[kDescKind];
  if (altes(base, &kind, &capacity, &index, &d[kDescHandle]) != 0) return 1;
  d[kDescIndex] = index - 1;
  d[kDescCapacity] = capacity;
  d[kDescKind] = kind;
  return 0;
}
void append(void* base, int32_t* d, int32_t value) {
  ++d[kDescCount];
  set_i4(base, d[kDescIndex] + 1, d[kDescCount], value);
}

// socssv (mode 1) and socss1 (mode 2).
int32_t collect(const int32_t* solid, int32_t selector, int32_t join, void* ob, int32_t* ordinals, void* vb,
                int32_t* values, void* pb, int32_t* params, int32_t mode, int32_t* status) {
  *status = 0;
  const char* name = "SOCSSV;";
  if (mode == 2 && join != 0) return trace(status, 36, 2, name);
  const int32_t walk = -1;
  int32_t previous = 0, ordinal = 0;
  for (;;) {
    int32_t next = 0, end = 0, st = 0;
    if (sofrsa(solid, &walk, &previous, &next, &end, &st) != 0) return trace(status, st, 5, name);
    if (end == 1) return 0;
    previous = next;
    int32_t growth = 0, address = 0, words = 0;
    lectp0(&next, &growth);
    if (adres1(&next, &kPlacementRecord, &address, &words) == 1) return trace(status, 202, 1, name);
    const double* record = record_at(address);
    const int32_t faces = kov::load<int16_t>(record, 2);
    int32_t code = 0, step = 0;
    const bool whole = each_entry(record, words, [&](const FaceEntry& e) {
      ++ordinal;
      if ((e.flags & kPassOver) != 0) return false;
      if (join == 0) {
        if (e.selector != selector) return false;
        if (mode == 1) {
          if (room(ob, ordinals, 1, faces) != 0) return code = 36, step = 2, true;
          if (room(vb, values, 1, growth) != 0) return code = 36, step = 3, true;
          append(ob, ordinals, ordinal);
          append(vb, values, e.join);
          return false;
        }
        if (room(vb, values, e.parameters, growth) != 0 || room(pb, params, e.parameters, growth) != 0)
          return code = 36, step = 3, true;
        for (int32_t g = 1; g <= e.parameters; ++g) {
          int32_t index = kov::load<int32_t>(record, 8u * static_cast<unsigned>(e.word + 1) + 4u * (g - 1u));
          int32_t element = 0;
          if (lecpa2(&next, &index, &element) == 1) return code = 27, step = 3, true;
          append(pb, params, element);
          append(vb, values, e.join);
        }
        return false;
      }
      if (e.join != join || (selector != 0 && e.selector != selector)) return false;
      if (room(ob, ordinals, 1, faces) != 0) return code = 36, step = 4, true;
      append(ob, ordinals, ordinal);
      return false;
    });
    if (code != 0) return trace(status, code, step, name);
    // A face entry that leaves its record is not read past.
    if (!whole) return trace(status, 27, 1, name);
  }
}

}  // namespace

int32_t socssv(const int32_t* solid, const int32_t* selector, const int32_t* join, int32_t* ordinals, void* ob,
               int32_t* values, void* vb, int32_t* status) {
  return collect(solid, *selector, *join, ob, ordinals, vb, values, nullptr, nullptr, 1, status);
}

int32_t socss1(const int32_t* solid, const int32_t* selector, const int32_t* join, int32_t* values, void* vb,
               int32_t* params, void* pb, int32_t* status) {
  for (int32_t* d : {values, params}) {
    d[kDescHandle] = d[kDescIndex] = d[kDescCapacity] = d[kDescCount] = 0;
    d[kDescKind] = 2;
  }
  return collect(solid, *selector, *join, nullptr, nullptr, vb, values, pb, params, 2, status);
}

int32_t socssw(const int32_t* solid, const int32_t* selector, const int32_t* join, int32_t* ordinals, void* ob,
               int32_t* status) {
  *status = 0;
  const char* name = "SOCSSW;";
  int32_t previous = 0, ordinal = 0;
  for (bool first = true;; first = false) {
    int32_t next = 0, end = 0, st = 0;
    if (sofsib(solid, &previous, &next, &end, &st) != 0) return trace(status, st, first ? 1 : 4, name);
    if (end == 1) return 0;
    previous = next;
    int32_t address = 0, words = 0;
    if (adres1(&next, &kPlacementRecord, &address, &words) == 1) return trace(status, 202, 2, name);
    const double* record = record_at(address);
    const int32_t faces = kov::load<int16_t>(record, 2);
    bool refused = false;
    const bool whole = each_entry(record, words, [&](const FaceEntry& e) {
      ++ordinal;
      if ((e.flags & kPassOver) != 0 || e.join != *join + 2 || e.selector != *selector) return false;
      if (room(ob, ordinals, 1, faces) != 0) return refused = true;
      append(ob, ordinals, ordinal);
      return false;
    });
    if (refused) return trace(status, 36, 3, name);
    if (!whole) return trace(status, 27, 2, name);
  }
}

int32_t sotysu(int32_t* element, int32_t* code, int32_t* status) {
  *status = 0;
  *code = 21;
  const char* name = "SOTYSU ;";
  // The answer is 0 on every path: the status tells a refusal.
  auto refuse = [&](int32_t c, int32_t step) {
    trace(status, c, step, name);
    return 0;
  };
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 4) {
    *code = 10;
    if (subtype != 24) return 0;
    // A plane of subtype 24 is made an ordinary plane from its record.
    int32_t address = 0, words = 0;
    if (adrpln(element, &words, &address) != 1) return refuse(202, 1);
    double record[9];
    std::memcpy(record, record_at(address), sizeof record);
    double point[3] = {record[0], record[3], record[6]};
    int32_t plane = 0, st = 0;
    const int32_t zero = 0, minus = -1;
    const int32_t failed = kov::is_true(lsotmp())
                               ? dftpl(&zero, &minus, &zero, record, point, &plane, &st)
                               : defpl(&minus, &zero, record, &plane, &st);
    if (failed != 0) return refuse(st, 1);
    mbueff(element, &st);
    *element = plane;
    return 0;
  }
  if (type != 5) return refuse(27, 4);
  const int32_t kind = 51;
  int32_t address = 0, words = 0;
  if (adres1(element, &kind, &address, &words) == 1 || words < 1) return 0;
  switch (kov::load<int16_t>(record_at(address), 0)) {
    case 5: *code = 1; break;
    case 7: *code = 2; break;
    case 9: *code = 3; break;
    case 11: *code = 4; break;
    case 6: *code = 5; break;
    default: break;
  }
  return 0;
}
