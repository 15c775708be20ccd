// Grids: a grid is expanded into a temporary polyhedral element whose
// blocks are copied into the grid's table in the model's record area, one
// entry (two header words and the block) per block; each block is one face.
#include "kov/sharedwords.h"
#include "hl_meshing.h"
#include "kovcdbentity.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"

using namespace kov::hl;

namespace {

// The model's record area: the base of the grid tables.
double* record_area() { return kov::shw::record(1); }

struct Expanded {
  int32_t element = 0, temporary = 0;
  int32_t words = 0, vertices = 0, bars = 0, faces = 0, subvolumes = 0, blocks = 0;
};

// The grid expanded into a polyhedral element and its blocks measured; the
// temporary element is erased by the caller. Status 200, 100, 300, 400, 800.
int32_t expand(const int32_t* grid, Expanded* x, int32_t* status) {
  if (giunum(&x->temporary, status) != 0) return *status = 200, 1;
  int32_t id = 0;
  if (giurec(grid, &id, status) != 0) return *status = 100, 1;
  for (int32_t code : {2, 6}) {
    int32_t word = 0, word2 = 0, missing = 0, type = 38;
    double reals[2] = {};
    vi173r(grid, &code, &word, &word2, reals, &missing);
    if (missing != 0) vi173s(&type, &code, &word, &word2, reals, &missing);
  }
  int32_t result = 0, st = 0;
  if (litsexp(&id, &x->temporary, &result, nullptr, nullptr, nullptr, &st) != 0) return *status = 300, 1;
  if (giucnz(&result, &x->element, status) != 0) return *status = 400, 1;
  if (lrall2(&x->element, &x->words, &x->vertices, &x->bars, &x->faces, &x->subvolumes, &x->blocks, status) != 0)
    return *status = 800, 1;
  *status = 0;
  return 0;
}

void erase(Expanded* x) {
  if (x->temporary == 0) return;
  int32_t st = 0;
  const int32_t context = 0;
  gieras(&context, &x->temporary, &st);
  x->temporary = 0;
}

}  // namespace

int32_t visgrh(const int32_t* element, int32_t* expanded, int32_t* words, int32_t* vertices, int32_t* bars,
               int32_t* faces, int32_t* subvolumes, int32_t* blocks, int32_t* status) {
  *status = 0;
  Expanded x;
  const int32_t r = expand(element, &x, status);
  *expanded = x.element, *words = x.words, *vertices = x.vertices, *bars = x.bars, *faces = x.faces;
  *subvolumes = x.subvolumes, *blocks = x.blocks;
  erase(&x);
  if (r != 0) return fail_icod(status, *status, 1, "VISGRH");
  return 0;
}

int32_t grnnfr(const int32_t* element, int32_t* faces, int32_t* tabpol, int32_t* status) {
  *status = 0;
  *faces = 0;
  Expanded x;
  int32_t step = 0;
  if (expand(element, &x, status) != 0) {
    step = 1;
  } else if (x.blocks < 1) {
    *status = 1000;
    step = 2;
  }
  int32_t used = 0;
  for (int32_t k = 1; !step && k <= x.blocks; ++k) {
    int32_t address = 0, length = 0, st = 0;
    if (adrpel(&x.element, &k, &address, &length, &st) != 1 || length < 1) {
      *status = 900;
      step = 3;
      break;
    }
    if (!tab_alloc(record_area(), tabpol, 3, used + length + 2)) {
      *status = 600;
      step = 4;
      break;
    }
    double* t = record_area() + tabpol[kIndex];
    double* entry = t + used;
    entry[0] = entry[1] = 0.0;
    set_field(entry, 1, k == 1 ? x.blocks : 0);
    set_field(entry, 4, length);
    // The block as the model holds it, from its record address.
    std::memcpy(entry + 2, kov::shw::record(address), 8u * static_cast<std::size_t>(length));
    used += length + 2;
    tabpol[kCount] = used;
  }
  erase(&x);
  if (step) {
    tab_free(tabpol);
    tabpol[kKind] = 3;
    return fail_icod(status, *status, step, "GRNNFR");
  }
  *faces = x.blocks;
  return 0;
}

int32_t grncfr(const char*, const int32_t*, const int32_t* face, const int32_t* tabpol, int32_t* kind,
               int32_t* cursor, int32_t* label, int32_t*, int32_t* status, int32_t) {
  *status = 0;
  *label = 0;
  *kind = 1;
  // Entry f: two header words, then its block (length in header word 4).
  const double* t = record_area() + tabpol[kIndex];
  int32_t w = 1;
  for (int32_t e = 1;; ++e) {
    if (tabpol[kHandle] == 0 || w + 1 > tabpol[kCount]) return fail_icod(status, 27, 1, "GRNCFR");
    const int32_t length = field(t + (w - 1), 4);
    if (length < 0 || w + 1 + length > tabpol[kCount]) return fail_icod(status, 27, 1, "GRNCFR");
    if (e == *face) {
      cursor[0] = *face == 1 ? tabpol[kHandle] : 0;
      cursor[1] = tabpol[kIndex] + w + 1;  // the block, from the start of the record area
      cursor[2] = length;
      cursor[3] = length;
      cursor[4] = tabpol[kKind];
      return 0;
    }
    w += 2 + length;
  }
}
