// The layer correspondence of the shell: which record of the vertex, edge,
// face or volume table stands for the same entity in another layer of the
// copies (layer 0 the loaded solid, layer l its l-th copy, the records
// after the copies new).
#include <cstdlib>

#include "kovfeatures.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

constexpr int32_t kNew = 99;

int32_t table_of(int32_t kind) {
  switch (kind) {
    case 1: return blk::kVertex;
    case 3: return blk::kEdge;
    case 6: return blk::kFace;
    case 7: return blk::kVolume;
    default: return 0;
  }
}

int32_t layer_of(int32_t r, int32_t n0, int32_t layers) {
  if (r <= n0) return 0;
  if (r <= 2 * n0 && layers >= 1) return 1;
  if (r <= 3 * n0 && layers == 2) return 2;
  return kNew;
}

// The edge of a vertex record and whether the record is its second end.
int32_t edge_of_vertex(int32_t x, bool* second) {
  const int32_t e = std::abs(get(blk::kVertex, x, vertex_at::kEdge));
  *second = e >= 1 && e <= count_of(blk::kEdge) && std::abs(get(blk::kEdge, e, edge_at::kEnd)) == x &&
            std::abs(get(blk::kEdge, e, edge_at::kStart)) != x;
  return e;
}

// The sense product of two edge records: their loops' senses and their
// own senses.
int32_t sense_product(int32_t a, int32_t b) {
  auto sense = [](int32_t e) {
    const int32_t l = get(blk::kEdge, e, edge_at::kLoop);
    const int32_t ls = l >= 1 && l <= count_of(blk::kLoop) ? get<int16_t>(blk::kLoop, l, loop_at::kSense) : 1;
    return ls * get<int16_t>(blk::kEdge, e, edge_at::kSense);
  };
  return sense(a) * sense(b);
}

// The vertex of edge `to` that stands for end `second` of edge `from`.
int32_t matching_end(int32_t from, bool second, int32_t to) {
  if (to < 1 || to > count_of(blk::kEdge)) return 0;
  if (sense_product(from, to) < 0) second = !second;
  return std::abs(get(blk::kEdge, to, second ? edge_at::kEnd : edge_at::kStart));
}

int32_t key_of(int32_t table, int32_t r) {
  if (table == blk::kVertex) {
    const int32_t e = std::abs(get(blk::kVertex, r, vertex_at::kEdge));
    return e >= 1 && e <= count_of(blk::kEdge) ? get(blk::kEdge, e, edge_at::kOldId) : 0;
  }
  const int32_t at = table == blk::kFace ? face_at::kOldId : table == blk::kEdge ? edge_at::kOldId : volume_at::kOldId;
  return get(table, r, at);
}

bool live(int32_t table, int32_t r) {
  switch (table) {
    case blk::kFace: return get(blk::kFace, r, face_at::kNext) >= 0;
    case blk::kEdge: return get(blk::kEdge, r, edge_at::kNext) > 0;
    case blk::kVertex: {
      const int32_t e = get(blk::kVertex, r, vertex_at::kEdge);
      return e >= 1 && e <= count_of(blk::kEdge) && get(blk::kEdge, e, edge_at::kNext) > 0;
    }
    default: return true;
  }
}

}  // namespace

int32_t shlcnv(const int32_t* kind, const int32_t* record, const int32_t* wanted, const int32_t* start,
               int32_t* unique) {
  *unique = 1;
  const int32_t table = table_of(*kind);
  if (table == 0) return 0;
  const int32_t r = *record, n0 = sh::saved_count(table), n = count_of(table), layers = sh::state().layers;
  const int32_t e0 = sh::saved_count(blk::kEdge);
  if (r < 1 || r > n || *start >= n) return 0;
  const int32_t L = layer_of(r, n0, layers);
  if (L == *wanted) return r;

  // The base record.
  int32_t o = 0;
  if (L == 0) {
    o = r;
  } else if (L != kNew) {
    o = r - L * n0;
    if (table == blk::kVertex) {
      bool second = false;
      const int32_t e = edge_of_vertex(r, &second);
      const int32_t oe = e - L * e0;
      if (e < 1 || e > count_of(blk::kEdge) || oe < 1) return 0;
      o = matching_end(e, second, oe);
    }
  } else {
    const int32_t key = key_of(table, r);
    if (table == blk::kVertex) {
      bool second = false;
      const int32_t e = edge_of_vertex(r, &second);
      if (e < 1 || e > count_of(blk::kEdge)) return 0;
      for (int32_t k = 1; k <= e0 && o == 0; ++k)
        if (get(blk::kEdge, k, edge_at::kOldId) == key) o = matching_end(e, second, k);
    } else {
      for (int32_t k = 1; k <= n0 && o == 0; ++k)
        if (key_of(table, k) == key) o = k;
    }
  }
  if (o == 0) return 0;
  if (*wanted == 0) return *start > 0 ? 0 : o;

  // A copy of the base record.
  if (table != blk::kVolume) {
    const int32_t c = o + *wanted * n0;
    if (c <= n) {
      if (live(table, c)) return *start > 0 ? 0 : c;
      if (L >= 1 && L <= layers && L != kNew && *start == 0) return live(table, r) ? 0 : c;
    }
  }
  // The search among the new records.
  const int32_t key = key_of(table, o);
  int32_t answer = 0;
  if (table == blk::kVertex) {
    bool second = false;
    const int32_t oe = edge_of_vertex(o, &second);
    if (oe < 1 || oe > count_of(blk::kEdge)) return 0;
    int32_t from = (layers + 1) * e0;
    if (*start > 0) {
      bool s2 = false;
      from = edge_of_vertex(*start, &s2);
    }
    for (int32_t k = from + 1; k <= count_of(blk::kEdge); ++k) {
      if (get(blk::kEdge, k, edge_at::kOldId) != key) continue;
      if (answer != 0) {
        *unique = 0;
        break;
      }
      answer = matching_end(oe, second, k);
    }
    return answer;
  }
  const int32_t from = *start > 0 ? *start : (layers + 1) * n0;
  for (int32_t k = from + 1; k <= n; ++k) {
    if (key_of(table, k) != key) continue;
    if (answer != 0) {
      *unique = 0;
      break;
    }
    answer = k;
  }
  return answer;
}
