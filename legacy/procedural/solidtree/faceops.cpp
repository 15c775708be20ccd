// The face-operation recording hook: an operation that replaces or splits
// faces reports it here, and while the operation context record carries
// the marker "PEDOUBLE" the report is kept in the operation record table
// and the item copy table of the construction-tree copy; otherwise it goes
// to the empty step sofofo. Also the reader of a polyhedral block linked to
// an element.
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

kov::st::FaceOperationTables& tables() {
  static kov::st::FaceOperationTables t;
  return t;
}

unsigned char context_record[64] = {};

// The code as it is recorded.
int32_t mapped(int32_t code) {
  switch (code) {
    case 8: case 6: return 12;
    case 7: return 13;
    case 1: case 2: case 3: case 4: case 5: case 10: return 11;
    default: return code;
  }
}

int32_t hook_fail(int32_t* status, int32_t code, int32_t step) {
  kov::solidtree::fail_named(status, code, code + 1000 * step, "SOFOFOC ;");
  return 0;
}

}  // namespace

namespace kov::st {

FaceOperationTables& face_operation_tables() { return tables(); }
unsigned char* operation_context() { return context_record; }

}  // namespace kov::st

int32_t sofofo(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  *status = 0;
  return 0;
}

int32_t sofofoc(const int32_t* code_in, int32_t* items, const int32_t* n, const int32_t* faces,
                const int32_t* element, int32_t* status) {
  *status = 0;
  auto& t = tables();
  if (*code_in < 1 || *code_in > 14) return hook_fail(status, 256, 1);
  if (*code_in != 11 && *n == 0) return hook_fail(status, 256, 4);
  int32_t code = mapped(*code_in);
  const int32_t e = *element;
  if (code == 9) {
    const int32_t f0 = faces[0];
    const std::size_t present = t.records.size();
    bool replaced_only = false;  // a record that had f0 as fifth word but not as third
    for (std::size_t k = 0; k < present; ++k) {
      const auto r = t.records[k];
      if (r[2] != f0 && r[4] != f0) continue;
      if (r[4] == f0 && r[2] != f0) replaced_only = true;
      t.records.push_back({r[0], r[1], r[2] == f0 ? e : r[2], 0, r[4] == f0 ? e : r[4], 0});
    }
    if (!replaced_only) code = 11;
    if (code == 9) return 0;
  }
  if (code == 12 && *n == 1 && faces[0] == e) return 0;
  // The item block: none, a counted block (4, count) or one item.
  int32_t count = 0;
  std::size_t first = 0;
  if (items[0] == 0) {
    count = 0;
  } else if (items[0] == 4) {
    if (items[1] < 1) return hook_fail(status, 27, 7);
    count = items[1];
    first = 1;
  } else {
    count = 1;
  }
  for (int32_t k = 0; k < count; ++k) {
    int32_t* item = items + 2 * (first + static_cast<std::size_t>(k));
    if (item[0] < 1 || item[0] > 3) return hook_fail(status, 27, 8);
    if (item[0] != 3) continue;
    // A replaced face stands for the face it replaced, back to the first;
    // a cycle of replacements stops after one pass over the table.
    for (std::size_t guard = 0; guard <= t.records.size(); ++guard) {
      bool moved = false;
      for (const auto& r : t.records)
        if ((r[0] == 12 || r[0] == 8) && r[4] == item[1] && r[2] != item[1]) {
          item[1] = r[2];
          moved = true;
          break;
        }
      if (!moved) break;
    }
  }
  int32_t position = 0;
  if (count > 0) {
    position = static_cast<int32_t>(t.items.size()) + 1;
    const std::size_t words = first + static_cast<std::size_t>(count);
    for (std::size_t w = 0; w < words; ++w) t.items.push_back({items[2 * w], items[2 * w + 1]});
  }
  if (*n == 0) {
    t.records.push_back({code, position, 0, 0, e, 0});
  } else {
    for (int32_t k = 0; k < *n; ++k) t.records.push_back({code, position, faces[k], 0, e, 0});
  }
  return 0;
}

int32_t sofoto(const int32_t* code, int32_t* items, const int32_t* n, const int32_t* faces, const int32_t* element,
               int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t step) {
    const int32_t c = *status;
    return kov::solidtree::fail_named(status, c, c + 10000 * step, "SOFOTO ;");
  };
  if (std::memcmp(context_record, "PEDOUBLE", 8) == 0) {
    sofofoc(code, items, n, faces, element, status);
    if (*status != 0) return fail(1);
    return 0;
  }
  const int32_t value = items[0] == 2 ? items[1] : 0;
  sofofo(code, &value, n, faces, element, status);
  if (*status != 0) return fail(2);
  return 0;
}

int32_t sofrbi(const int32_t* element, const int32_t* start, int32_t* result, int32_t* not_found, int32_t* status) {
  *status = 0;
  *not_found = 1;
  const int32_t chain = 122;
  int32_t current = *start;
  for (int32_t guard = 0; guard < 1 << 20; ++guard) {
    int32_t next = 0;
    if (lecchn(&chain, element, &current, &next) != 0 || next == 0) return 0;
    int32_t type = 0, subtype = 0;
    lectyp(&next, &type, &subtype);
    if (type == 254 && subtype == 2) {
      *result = next;
      *not_found = 0;
      return 0;
    }
    current = next;
  }
  return 0;
}
