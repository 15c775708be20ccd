// Face records of polyhedral elements (types 16, 17 and 27): the header and
// box of one record, the number of faces of an element by either of its
// representations, the box of one or all faces, and the values of the
// sub-volume entries of listed elements gathered by item number.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

namespace {

constexpr int32_t kFaceChain = 122;

double* record_at(int32_t address) { return kov::shw::record(address); }

int32_t traced(int32_t* status, int32_t code, int32_t step, const char* name) {
  return kov::fail(status, code, code + 1000 * step, name);
}

bool polyhedral_type(const int32_t* element) {
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0) return false;
  if (type == 232) type = subtype;
  return type == 27 || type == 16 || type == 17;
}

// The elements of the face chain of an element, the element heading it
// included. The model keeps the face elements of a polyhedral element as
// its sons when it has no chain 122 of its own: the chain is then the
// element followed by its sons.
bool face_chain_length(const int32_t* element, int32_t* length) {
  const int32_t code = kFaceChain;
  if (nomeci(element, &code, length) == 0) return true;
  int32_t sons = 0;
  if (lectp0(element, &sons) != 0 || sons == 0) return false;
  *length = sons + 1;
  return true;
}

bool has_face_chain(const int32_t* element) {
  int32_t length = 0;
  return face_chain_length(element, &length);
}

}  // namespace

KOV_API int32_t sofrlh(const double* record, int32_t* ns, int32_t* nsv, int32_t* nb, int32_t* ibar) {
  *ns = kov::load<int16_t>(record, kov::pb::kNvByte);
  *nsv = kov::load<int16_t>(record, kov::pb::kNsByte);
  *nb = kov::load<int16_t>(record, kov::pb::kNbByte);
  // The bar block's unit, a 32-bit value kept as two 16-bit halves, the
  // low half first.
  const uint32_t low = static_cast<uint16_t>(kov::load<int16_t>(record, kov::pb::kIbarByte));
  const uint32_t high = static_cast<uint16_t>(kov::load<int16_t>(record, kov::pb::kIbarByte + 2));
  *ibar = static_cast<int32_t>(low | (high << 16));
  return 0;
}

KOV_API int32_t sofrbe(const int32_t* address, float* box) {
  std::memcpy(box, reinterpret_cast<const unsigned char*>(record_at(*address)) + kov::pb::kBoxByte, 24);
  return 0;
}

KOV_API int32_t solnfr(const int32_t* element, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  if (!polyhedral_type(element)) return traced(status, 27, 1, "SOLNFR ;");
  int32_t length = 0;
  if (face_chain_length(element, &length)) *count = length - 1;
  return 0;
}

KOV_API int32_t sofrnx(const int32_t* element, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  const int32_t code = kFaceChain, first = 0;
  int32_t head = 0;
  if (recchn(element, &code, &head) != 0) return traced(status, 90, 2, "SOFRNX ;");
  int32_t named = 0;
  if (lecchn(&code, element, &first, &named) == 0) lectp0(&named, count);
  return 0;
}

KOV_API int32_t sofrna(const int32_t* element, int32_t* mode, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  if (!polyhedral_type(element)) return traced(status, 27, 1, "SOFRNA ;");
  if (*mode == -1) {
    if (!has_face_chain(element)) return 0;
    *mode = (lvisvl(element) & 1) != 0 ? 1 : 0;
  }
  if (*mode == 0) {
    if (solnfr(element, count, status) != 0) return traced(status, *status, 2, "SOFRNA ;");
  } else if (*mode == 1) {
    if (sofrnx(element, count, status) != 0) return traced(status, *status, 3, "SOFRNA ;");
  } else {
    return traced(status, 405, 4, "SOFRNA ;");
  }
  return 0;
}

KOV_API int32_t solen2(const int32_t* element, const int32_t* face, float* box, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  const double limit = kov::shw::tolerance(3);
  double lo[3] = {limit, limit, limit}, hi[3] = {-limit, -limit, -limit};
  int32_t count = 0, mode = -1;
  if (*face < 0) {
    *status = 89, step = 3;
  } else if (sofrna(element, &mode, &count, status) != 0) {
    step = 1;
  } else if (*face > count) {
    *status = 27, step = 2;
  } else {
    const int32_t from = *face == 0 ? 1 : *face, to = *face == 0 ? count : *face;
    for (int32_t k = from; k <= to && step == 0; ++k) {
      int32_t fe = 0, address = 0, length = 0, st = 0;
      if (sofral(element, &k, &fe, &address, &length, &st) != 0) {
        *status = 27, step = 4;
        break;
      }
      float b[6];
      sofrbe(&address, b);
      // The first face's box starts the union, so that the union does not
      // hang on the size limit of the tolerance set; the limit stays the
      // answer when there is no face.
      for (int c = 0; c < 3; ++c) {
        if (k == from || b[2 * c] < lo[c]) lo[c] = b[2 * c];
        if (k == from || b[2 * c + 1] > hi[c]) hi[c] = b[2 * c + 1];
      }
    }
  }
  if (step != 0) {
    for (int c = 0; c < 6; ++c) box[c] = 0.0f;
    bftier(&step, "CODE ERREUR SOLEN2;", 19);
    const int32_t diag = *status;
    bftier(&diag, "SOLEN2;", 7);
    return 1;
  }
  for (int c = 0; c < 3; ++c) {
    box[2 * c] = static_cast<float>(lo[c]);
    box[2 * c + 1] = static_cast<float>(hi[c]);
  }
  return 0;
}

namespace {

// The values of the sub-volume entries of listed elements gathered into
// the caller's result table (descriptor: handle, element index, capacity,
// count in use, element kind), slot C + O(k) + j for item j of list k.
// `match`: the items are converted into the numbering of their list's
// element and an entry's item numbers are matched against them; else an
// entry's item number j names the slot itself (within the list's count).
int32_t gather(bool match, const int32_t* n, const int32_t* counts, const int32_t* elements, const int32_t* items,
               int32_t* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const auto fail = [&](int32_t code, int32_t step) { return traced(status, code, step, "SOLFEJ; "); };
  int64_t total = 0;
  for (int32_t k = 0; k < *n; ++k) total += counts[k] > 0 ? counts[k] : 0;
  if (total == 0) return 0;
  if (total > 0x3fffffff) return fail(36, 1);
  const int32_t t = static_cast<int32_t>(total), in_use = desc[3];
  if (desc[2] < in_use + t) {
    int32_t capacity = desc[2] + t;
    const int32_t four = 2;
    if (altes(base, &four, &capacity, &desc[1], &desc[0]) != 0) return fail(36, 1);
    if (in_use == 0)
      for (int32_t s = 0; s < capacity; ++s) std::memcpy(base + desc[1] - 1 + s, "    ", 4);
    desc[2] = capacity;
  }
  std::vector<int32_t> converted;
  if (match) {
    converted.resize(static_cast<std::size_t>(t));
    int32_t o = 0;
    for (int32_t k = 0; k < *n; ++k)
      for (int32_t j = 0; j < counts[k]; ++j, ++o) {
        int32_t code = 0, position = 0;
        if (lecnu2(&elements[k], &items[o], &code, &position) != 0) return fail(27, 3);
        converted[static_cast<std::size_t>(o)] = position;
      }
  }
  int32_t offset = 0;
  for (int32_t k = 0; k < *n; offset += counts[k] > 0 ? counts[k] : 0, ++k) {
    const int32_t count = counts[k] > 0 ? counts[k] : 0;
    if (count == 0) continue;
    const int32_t key = 2;
    int32_t address = 0, length = 0;
    if (adres1(&elements[k], &key, &address, &length) != 0) return fail(202, 4);
    const double* rec = record_at(address);
    int32_t ns = 0, nsv = 0, nb = 0, ibar = 0;
    sofrlh(rec, &ns, &nsv, &nb, &ibar);
    const kov::pb::Block b(const_cast<double*>(rec));
    int32_t p = 3 * ns + 6, found = 0;
    for (int32_t e = 0; e < nsv && found < count; ++e) {
      const int32_t size = b.sv_length(p), entries = b.sv_faces(p);
      if (size < 1 || p + size - 1 > length) break;
      const int32_t value = b.i32(kov::pb::unit_byte(p + 1));
      for (int32_t i = 0; i < entries && found < count; ++i) {
        const int32_t item = b.i32(kov::pb::unit_byte(p + 2 + i / 2) + 4u * static_cast<std::size_t>(i % 2));
        if (match) {
          for (int32_t j = 1; j <= count; ++j)
            if (item == converted[static_cast<std::size_t>(offset + j - 1)]) {
              base[desc[1] - 1 + in_use + offset + j - 1] = value;
              ++found;
            }
        } else if (item >= 1 && item <= count) {
          base[desc[1] - 1 + in_use + offset + item - 1] = value;
        }
      }
      p += size;
    }
  }
  desc[3] = in_use + t;
  return 0;
}

}  // namespace

KOV_API int32_t solfej(const int32_t* n, const int32_t* counts, const int32_t* elements, const int32_t* items,
                       int32_t* base, int32_t* desc, int32_t* status) {
  return gather(true, n, counts, elements, items, base, desc, status);
}

KOV_API int32_t solfej1(const int32_t* n, const int32_t* counts, const int32_t* elements, const int32_t* items,
                        int32_t* base, int32_t* desc, int32_t* status) {
  return gather(false, n, counts, elements, items, base, desc, status);
}
