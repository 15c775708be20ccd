// Polyhedral solids and surfaces in their plain form: each face of the
// element is one of its blocks, read in place from the model (no polyline
// table). The face's entry position and running bar count, its face kind,
// the face and edge counts of the counting pass, and the search for a face
// record already written for the same face.
#include <cstring>
#include <vector>

#include "kov/sharedwords.h"
#include "hl_internal.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_hiddenlines.h"
#include "kov/legacy.h"

using namespace kov::hl;

namespace {

// Locates face blocks in the model, chooses the kind of each face, counts faces and edges, and
// looks for a face record that already exists. The cursor links the first two steps: the locator
// stores the block's position in it, and the kind chooser reads the block and the words before it
// from there. The label is a running count carried from one face to the next, so faces must be
// located in ascending order starting at 1. Counting walks the sub-elements where the form asks
// for it and sums their own counts.
int32_t solkgr_fail(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  // Step and code share one number: step 6 with code 202 is traced as 60202.
  int32_t diag = step * 10000 + code;
  bftier(&diag, "SOLKGR ;", 8);
  return 1;
}

// Face k's element and the address and length of its record (the block).
int32_t face_record(const int32_t* element, int32_t k, int32_t* face, int32_t* address, int32_t* length,
                    int32_t* status, int32_t step_face, int32_t step_record) {
  const int32_t plain = 0;
  if (sofraa(element, &plain, &k, face, status) != 0) return solkgr_fail(status, *status, step_face);
  const int32_t kind = 2;
  // The record's structure is checked against its length before a caller walks it, because the
  // later reads follow lengths stored inside the block.
  if (adres1(face, &kind, address, length) != 0 || !kov::pb::holds_together(kov::shw::record(*address), *length))
    return solkgr_fail(status, 202, step_record);
  return 0;
}

// Whether one sub-volume header of the block carries bit 15 in its second half.
bool marked_subvolume(const kov::pb::Block& b, int32_t ns) {
  int32_t unit = b.first_subvolume_unit();
  for (int32_t s = 1; s <= ns; ++s) {
    if (b.i32(kov::pb::unit_byte(unit) + 4) & 0x8000) return true;
    const int32_t l = b.sv_length(unit);
    // A length below 1 would keep the walk on the same header, so it ends the search.
    if (l < 1) break;
    unit += l;
  }
  return false;
}

}  // namespace

int32_t solkgr(const int32_t* element, const int32_t* face, const int32_t*, int32_t* label, int32_t* cursor,
               int32_t* status) {
  *status = 0;
  for (int k = 0; k < 5; ++k) cursor[k] = 0;
  const int32_t f = *face;
  // The first face restarts the count; each later face adds only what its direct predecessor
  // contributed. If face 1 has one sub-volume and 6 distinct bars, face 2 gets label 7.
  if (f == 1) *label = 0;
  int32_t fe = 0, address = 0, length = 0;
  if (f > 1) {
    // The running count: the sub-volumes and the distinct bar records of
    // the faces before this one.
    if (face_record(element, f - 1, &fe, &address, &length, status, 1, 2) != 0) return 1;
    int32_t header[4] = {};
    sofrlh(kov::shw::record(address), &header[0], &header[1], &header[2], &header[3]);
    // A negative bar count is taken as zero, so the list below still has room for 6 entries.
    const int32_t nb = header[2] > 0 ? header[2] : 0;
    const int32_t capacity = 6 * (nb + 1);
    std::vector<int32_t> records(static_cast<std::size_t>(capacity));
    int32_t count = 0, previous = f - 1;
    if (sorbon(element, &previous, &capacity, &count, records.data(), status) != 0)
      return solkgr_fail(status, *status, 3);
    int32_t distinct = 0;
    if (sornco(records.data(), &count, &distinct, status) != 0) return solkgr_fail(status, *status, 4);
    *label += header[1] + distinct;
  }
  // The variables may still describe the preceding face, so the record is looked up again for the
  // requested one.
  if (face_record(element, f, &fe, &address, &length, status, 5, 6) != 0) return 1;
  // The address counts from 1, hence the subtraction; the result indexes the model data directly.
  cursor[1] = kov::shw::records_offset() + address - 1;
  cursor[3] = length;
  return 0;
}

int32_t solcfr(const char*, int32_t*, const int32_t* type, const int32_t* face, const int32_t* solid,
               int32_t* tabpol, int32_t* kind, int32_t* cursor, int32_t* label, int32_t*, int32_t* status,
               int32_t) {
  *status = 0;
  const int32_t t = *type;
  if (t == 16) {
    *kind = 2;
    return 0;
  }
  if (t == 27) {
    *kind = 7;
    return 0;
  }
  // Other types leave the kind as the caller set it.
  if (t != 17) return 0;
  const bool table = tabpol[kHandle] != 0;
  // Header words of the face's entry: the three 8-byte words before its block.
  auto head = [&](int n) { return kov::load<int32_t>(kov::at_elements(data, static_cast<std::ptrdiff_t>(cursor[1]) - 3), 4u * static_cast<std::size_t>(n - 1)); };
  const int32_t entries = table ? kov::load<int32_t>(rtab(tabpol, 1), 0) : 0;
  // Faces numbered beyond the table's entry count get kind 6 or 9, decided by the last header word
  // before the block. With 12 entries this starts at face 13.
  if (table && *face > entries) {
    *kind = head(6) == 0 ? 9 : 6;
  } else {
    bool marked = false;
    // The sub-volume marks count only when the solid flag is zero; otherwise the face is treated
    // as unmarked.
    if (*solid == 0) {
      int32_t header[4] = {};
      if (sofrlh(data + cursor[1], &header[0], &header[1], &header[2], &header[3]) != 0) return fail_icod(status, 3999, 1, "SOLCFR");
      marked = marked_subvolume(block_at(cursor[1]), header[1]);
    }
    if (!table)
      *kind = marked ? 2 : 1;
    else
      *kind = head(4) > 0 ? 5 : (marked ? 4 : 3);
  }
  // A negative label tells that a polyline table was present; types 16 and 27 have returned
  // earlier and keep their sign.
  if (table && *label != 0) *label = -*label;
  return 0;
}

int32_t vshxf2(const int32_t* element, const int32_t* type, int32_t* faces, int32_t* edges, int32_t* status) {
  *status = 0;
  *edges = 0;
  lecnpa(element, faces);
  if (*faces < 1) return 0;
  Engine& e = engine();
  // Rounds up to a further multiple of 2048, so 100 faces ask for 2048 entries and 2048 faces for
  // 4096. The list stays with the engine and is reused by later calls.
  const int32_t need = (*faces / 2048 + 1) * 2048;
  if (e.face_list[kCap] < *faces && !tab_alloc(words(), e.face_list, 2, need))
    return fail_icod(status, 36, 1, "VSHXF2");
  int32_t* list = wtab(e.face_list, 1);
  int32_t n = *faces;
  lectp1(element, &n, list);
  for (int32_t k = 0; k < *faces; ++k) {
    int32_t c = 0;
    lectp0(&list[k], &c);
    *edges += c;
  }
  // In these types an edge is met once from each of its two faces: a cube gives 6 times 4, or 24,
  // which halves to 12.
  if (*type == 7 || *type == 17 || *type == 254) *edges /= 2;
  return 0;
}

int32_t vshxf1(const int32_t* element, const int32_t* type, const int32_t* form, int32_t* faces, int32_t* edges,
               int32_t* status) {
  *status = 0;
  *faces = 0;
  *edges = 0;
  const int32_t t = *type;
  if ((*form & 1) != 0 || t == 17) {
    const int32_t mode = 1;
    int32_t previous = 0, next = 0, end = 0;
    for (;;) {
      if (sofrsa(element, &mode, &previous, &next, &end, status) != 0)
        return fail_icod(status, *status, 4, "VSHXF1");
      if (end != 0) break;
      int32_t ft = 0, fs = 0, f = 0, ed = 0;
      lectyp(&next, &ft, &fs);
      // The sub-element's own type is passed on, so the halving is decided for each one
      // separately.
      if (vshxf2(&next, &ft, &f, &ed, status) != 0) return fail_icod(status, *status, 4, "VSHXF1");
      *faces += f;
      *edges += ed;
      // The walk resumes after the element just counted; without this step it would find the same
      // one again.
      previous = next;
    }
    return 0;
  }
  if (t == 254 || t == 7) {
    if (vshxf2(element, type, faces, edges, status) != 0) return fail_icod(status, *status, 4, "VSHXF1");
    return 0;
  }
  if (t == 6) {
    *faces = 1;
    lectp0(element, edges);
    return 0;
  }
  return fail_icod(status, 3999, 4, "VSHXF1");
}

int32_t vshdit(const int32_t* rec, const int32_t* type, const int32_t* face, const int32_t* count,
               const int32_t* table, int32_t* found, int32_t* out, int32_t* status) {
  *status = 0;
  *found = 0;
  // The output is cleared first, so a search without a match returns a blank record along with
  // found = 0.
  std::memset(out, 0, 4u * kRecWords);
  if (*type != 16 && *type != 17) return 0;
  const int32_t element = rec[cElem - 1];
  if ((lvisvl(&element) & 1) != 0) return 0;
  const int32_t n = *count < 0 ? 0 : *count;
  // The second bound stops the search at the filled part of the table even if the given count is
  // larger.
  for (int32_t r = 0; r < n && r * kRecUnits < table[kCount]; ++r) {
    const int32_t* other = wtab(table, r * kRecUnits + 1);
    if (other[cElem - 1] == element && other[cFace - 1] == *face) {
      *found = -1;
      std::memcpy(out, other, 4u * kRecWords);
      return 0;
    }
  }
  return 0;
}
