// Declared blocks: data kept in `decldm` under an element's persistent
// identifier and a kind. Blocks take whole 8-byte words, first fit.
#include <algorithm>
#include <cstring>
#include <utility>

#include "cdb_internal.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"

using namespace kov::cdb;

namespace {

constexpr int32_t kNoOwner = 4, kNoBlock = 5, kNoRoom = 6;
// Ties the word count that free_run checks against to the real size of `decldm`, so that a run it
// accepts lies inside the buffer.
static_assert(kDeclaredWords * 8 == kov::comd::kDecldmBytes);

// Callers of the block routines pass a persistent identifier, not an element number, hence the
// translation before find.
Element* owner(int32_t id) { return find(number_of(id)); }

// The pointer leads into the element's vector and is good only until a block is added or erased.
Record* block_of(Element& e, int32_t kind) {
  for (Record& b : e.blocks)
    if (b.kind == kind) return &b;
  return nullptr;
}

// First 1-based word of a free run of `length` words, 0 when none; the
// block `keep` (being replaced) counts as free.
int32_t free_run(int32_t length, const Record* keep) {
  // Ranges are half open, [first word, word after the last). Empty blocks occupy nothing and are
  // left out.
  std::vector<std::pair<int32_t, int32_t>> used;
  for (auto& [n, e] : table())
    for (const Record& b : e.blocks)
      if (&b != keep && b.length > 0) used.emplace_back(b.index, b.index + b.length);
  std::sort(used.begin(), used.end());
  int32_t at = 1;
  // With words 1-3 and 6-8 taken, a length of 2 stops at 4, since 6 - 4 >= 2, while a length of 3
  // moves on to 9. A length of 0 gets word 1.
  for (auto& [from, to] : used) {
    if (from - at >= length) break;
    at = std::max(at, to);
  }
  return at + length - 1 <= kDeclaredWords ? at : 0;
}

}  // namespace

namespace kov::cdb {
unsigned char* block_bytes(const Record& b) { return decldm + 8 * static_cast<std::ptrdiff_t>(b.index - 1); }

namespace {
// Never lowered when blocks go, so it may overstate what is in use; the journal copies `decldm` up
// to here.
int32_t g_declared_top = 0;  // the highest word any block has taken
}  // namespace
int32_t declared_top() { return g_declared_top; }
}  // namespace kov::cdb

int32_t adresb(const int32_t* id, const int32_t* kind, int32_t* address, int32_t* length, int32_t* status) {
  *status = 0;
  Element* e = owner(*id);
  if (!e) return fail_quietly(status, kNoOwner);
  const Record* b = block_of(*e, *kind);
  if (!b) return fail_quietly(status, kNoBlock);
  *address = b->index;
  *length = b->length;
  return 0;
}

int32_t ajodtb(const int32_t* id, const int32_t* kind, const int32_t* length, const void* words, int32_t* address,
               int32_t* status) {
  *status = 0;
  Element* e = owner(*id);
  if (!e) return fail_quietly(status, kNoOwner);
  if (*length < 0) return fail_quietly(status, kNoRoom);
  Record* old = block_of(*e, *kind);
  // The old block's own words count as free, so a replacement may land on them. When no room is
  // found, the old block is still intact.
  const int32_t at = free_run(*length, old);
  if (at == 0) return fail_quietly(status, kNoRoom);
  Record b{*kind, *length, at, 0};
  // The source may itself lie in `decldm` and overlap the target, which memmove allows and memcpy
  // would not.
  if (*length > 0) std::memmove(block_bytes(b), words, 8u * static_cast<std::size_t>(*length));
  g_declared_top = std::max(g_declared_top, at + *length - 1);
  if (old)
    *old = b;
  else
    e->blocks.push_back(b);
  *address = at;
  return 0;
}

// Drops the blocks of every kind, and succeeds when there are none. Their words are not wiped,
// merely free for the next ajodtb.
int32_t supdtb(const int32_t* id) {
  Element* e = owner(*id);
  if (!e) return 1;
  e->blocks.clear();
  return 0;
}

int32_t eradtb(const int32_t* id, const int32_t* kind, int32_t* status) {
  *status = 0;
  Element* e = owner(*id);
  if (!e) return fail_quietly(status, kNoOwner);
  for (std::size_t i = 0; i < e->blocks.size(); ++i) {
    if (e->blocks[i].kind != *kind) continue;
    e->blocks.erase(e->blocks.begin() + static_cast<std::ptrdiff_t>(i));
    return 0;
  }
  return fail_quietly(status, kNoBlock);
}
