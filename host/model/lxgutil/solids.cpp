// Solid utilities over the topology stand-in's elements.
#include <algorithm>
#include <vector>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "toporecords.h"

namespace topo = kov::topo;

namespace {

const kov::cdb::Element* defined(int32_t n) {
  const kov::cdb::Element* e = kov::cdb::look(n);
  return e && e->defined ? e : nullptr;
}

bool is_solid(const kov::cdb::Element& e) { return e.type == topo::kVolume || e.type == topo::kSkin; }
// A polyhedral solid or surface, also under type 232 (its subtype the type).
bool is_polyhedral(const kov::cdb::Element& e) {
  const int32_t type = e.type == 232 ? e.subtype : e.type;
  return type == 16 || type == 17;
}

std::vector<int32_t> faces_of(const kov::cdb::Element& e) {
  std::vector<int32_t> out;
  for (const auto& l : e.sons)
    if (l.code == topo::kFaceLink) out.push_back(l.son);
  return out;
}

// The block elements (types 253, 254) a polyhedral solid or surface holds;
// without such sons, those chained to it under code 122 (a solid rebuilt
// from a branch of its tree holds its block so).
std::vector<int32_t> blocks_of(const kov::cdb::Element& e) {
  std::vector<int32_t> out;
  const auto is_block = [](int32_t n) {
    const kov::cdb::Element* b = defined(n);
    return b && (b->type == 253 || b->type == 254);
  };
  for (const auto& l : e.sons)
    if (is_block(l.son)) out.push_back(l.son);
  if (!out.empty()) return out;
  if (const auto chain = e.chains.find(122); chain != e.chains.end())
    for (int32_t n : chain->second)
      if (is_block(n)) out.push_back(n);
  return out;
}

// The faces of a polyhedral element: those of its blocks, block by block.
std::vector<int32_t> polyhedral_faces(const kov::cdb::Element& e) {
  std::vector<int32_t> out;
  for (int32_t b : blocks_of(e)) {
    const std::vector<int32_t> f = faces_of(*defined(b));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

}  // namespace

int32_t sofrsa(const int32_t* solid, const int32_t* mode, const int32_t* previous, int32_t* next, int32_t* end,
               int32_t* status) {
  *status = 0;
  const kov::cdb::Element* e = defined(*solid);
  if (!e) return kov::fail(status, topo::kNoElement, 1, "SOFRSA  ");
  if (!(is_solid(*e) || is_polyhedral(*e)) || (*mode != 1 && *mode != -1))
    return kov::fail(status, topo::kRefused, 2, "SOFRSA  ");
  std::vector<int32_t> items;
  if (is_polyhedral(*e))
    items = *mode == 1 ? polyhedral_faces(*e) : blocks_of(*e);
  else
    items = *mode == 1 ? faces_of(*e) : std::vector<int32_t>{*solid};
  std::size_t at = 0;
  if (*previous != 0) {
    const auto it = std::find(items.begin(), items.end(), *previous);
    if (it == items.end()) return kov::fail(status, topo::kNoElement, 3, "SOFRSA  ");
    at = static_cast<std::size_t>(it - items.begin()) + 1;
  }
  *end = at < items.size() ? 0 : 1;
  *next = at < items.size() ? items[at] : 0;
  return 0;
}

int32_t sofrsx(const int32_t* solid, const int32_t*, const int32_t* face, int32_t* found, int32_t* status) {
  *status = 0;
  const kov::cdb::Element* e = defined(*solid);
  if (!e || !is_solid(*e)) return kov::fail(status, e ? topo::kRefused : topo::kNoElement, 1, "SOFRSX  ");
  const std::vector<int32_t> faces = faces_of(*e);
  *found = std::find(faces.begin(), faces.end(), *face) != faces.end() ? kov::kTrue : kov::kFalse;
  return 0;
}

int32_t lvisvl(const int32_t* element) {
  const kov::cdb::Element* e = defined(*element);
  if (!e) return kov::kFalse;
  if (e->type == topo::kFace) return e->subtype == topo::kExactFace ? kov::kTrue : kov::kFalse;
  if (is_polyhedral(*e)) {
    // The representation bit as a caller set it; else a polyhedral solid or
    // surface generated in exact form holds its volume as blocks: it is in
    // exact form when every block it holds is.
    const int set = kov::lxg::representation_state(*element);
    if (set >= 0) return set == 1 ? kov::kTrue : kov::kFalse;
    const std::vector<int32_t> blocks = blocks_of(*e);
    const bool exact = !blocks.empty() && std::all_of(blocks.begin(), blocks.end(), [](int32_t b) {
      return kov::is_true(lvisvl(&b));
    });
    return exact ? kov::kTrue : kov::kFalse;
  }
  if (!is_solid(*e)) return kov::kFalse;
  const std::vector<int32_t> faces = faces_of(*e);
  const bool exact = !faces.empty() && std::all_of(faces.begin(), faces.end(), [](int32_t f) {
    const kov::cdb::Element* x = defined(f);
    return x && x->type == topo::kFace && x->subtype == topo::kExactFace;
  });
  return exact ? kov::kTrue : kov::kFalse;
}

int32_t solmod(const int32_t* element, const int32_t* code, const int32_t* value, const int32_t* spare,
               int32_t* status) {
  *status = 0;
  kov::cdb::Element* e = kov::cdb::find(*element);
  if (!e || !e->defined) return kov::fail(status, topo::kNoElement, 1, "SOLMOD  ");
  if (*code == 8) {
    e->visual = static_cast<uint32_t>(*value);
    return 0;
  }
  if (*code == 6) {
    // Display value and colour of a generated solid: the colour goes into
    // the colour field (bits 4-11) of its visual word.
    const uint32_t colour = static_cast<uint32_t>(*spare) & 0xFFu;
    e->visual = (e->visual & ~0xFF0u) | (colour << 4);
    return 0;
  }
  // 0 brings the display up to date, 1 marks a solid stand-alone and 3
  // restores the solid mode: nothing is kept for them here.
  if (*code == 0 || *code == 1 || *code == 3) return 0;
  return kov::fail(status, topo::kNotServed, 2, "SOLMOD  ");
}

int32_t soxeff(const int32_t* identifier, int32_t* status) {
  *status = 0;
  int32_t n = kov::cdb::number_of(*identifier);
  if (!defined(n)) return kov::fail(status, topo::kNoElement, 1, "SOXEFF  ");
  return mbueff(&n, status);
}
