// Mesh structures into mathematical blocks: every face's mesh structure
// becomes one block (its vertices, one sub-volume per sub-block, one face
// per cell, its bars) in a single block work table, recorded in the face
// block list. A structure whose counts do not fit the block's 16-bit fields
// is dropped: the face gets no block and flag -2.
#include <cstring>
#include <vector>

#include "hl_internal.h"
#include "kov/meshheader.h"
#include "kovlxsystem.h"

using namespace kov::hl;

namespace {

constexpr int32_t kHalf = 32767;
constexpr int kEntryWords = 6;  // face block list entry
enum : int { lElement = 0, lHandle = 1, lPosition = 2, lUnused = 3, lLength = 4, lKind = 5 };

// A structured table seen in place: element k (1-based) at `at(k)`.
struct Table {
  unsigned char* base = nullptr;
  int32_t length = 0, capacity = 0;
  bool open(int32_t number, int32_t* status) {
    int32_t offset = 0;
    if (number == 0 || yuttab(&number, &length, &offset, &capacity, status) != 0) return false;
    base = dynar + static_cast<std::ptrdiff_t>(length) * offset;
    return true;
  }
  unsigned char* at(int32_t k) const { return base + static_cast<std::ptrdiff_t>(length) * (k - 1); }
};

int32_t row(const Table& h, int r) { return kov::load<int32_t>(h.base, 4u * static_cast<std::size_t>(r - 1)); }

// The tables of one face's structure.
struct Mesh {
  Table header, vertices, bars, blocks, subblocks, cells;
  int32_t nv = 0, nc = 0, nb = 0, nsb = 0;
  // False with the status of the table call; a structure without one of
  // its tables answers false with status 0.
  bool open(int32_t structure, int32_t* status) {
    using namespace kov::mesh;
    *status = 0;
    if (!header.open(structure, status)) return false;
    nv = row(header, kVertices);
    nc = row(header, kCells);
    nb = row(header, kBarsNumbered);
    if (!vertices.open(row(header, kVertexTable), status) || !bars.open(row(header, kBarTable), status) ||
        !blocks.open(row(header, kBlockTable), status) || !subblocks.open(row(header, kSubBlockTable), status) ||
        !cells.open(row(header, kCellTable), status))
      return false;
    nsb = subblocks.capacity;
    return true;
  }
  // Whether a record of `units` 8-byte units at address a lies in the table.
  static bool holds(const Table& t, int32_t a, int32_t units) {
    return a >= 1 && 8LL * (a - 1 + units) <= static_cast<int64_t>(t.length) * t.capacity;
  }
  // 4-byte word w (1-based) of the record at 8-byte address a of a table.
  static int32_t word(const Table& t, int32_t a, int w) {
    return kov::load<int32_t>(t.base, 8u * static_cast<std::size_t>(a - 1) + 4u * static_cast<std::size_t>(w - 1));
  }
};

}  // namespace

int32_t vshtmp(const int32_t* first, const int32_t* last, const int32_t* faces, const int32_t* structures,
               const int32_t* request, const int32_t* attr_a, const int32_t* attr_b, double* base, int32_t* list,
               int32_t* flags, const int32_t*, int32_t* dropped, int32_t* status) {
  *status = 0;
  *dropped = 0;
  if (list[0] == 0) list[1] = 0;
  const int32_t f0 = *first, f1 = *last;
  const int32_t n = f1 - f0 + 1;
  if (n < 1) return 0;
  // First pass: measure every face asked for.
  std::vector<int64_t> estimate(static_cast<std::size_t>(n), 0);
  int64_t total = 0;
  int32_t most_bars = 0, measured = 0;
  for (int32_t p = f0; p <= f1; ++p) {
    int32_t& flag = flags[p - 1];
    if (flag == 0) continue;
    Mesh m;
    if (!m.open(structures[p - 1], status)) {
      if (*status == 36) return fail_icod(status, 36, 1, "VSHTMP");
      flag = -2;
      *dropped = -1;
      *status = 0;
      continue;
    }
    if (m.nv > kHalf || m.nb > kHalf || m.nsb > kHalf || m.nv < 0 || m.nb < 0 || m.nc < 0) {
      flag = -2;
      *dropped = -1;
      continue;
    }
    int64_t words = 0;
    int32_t a = 1;
    for (int32_t c = 1; c <= m.nc && a >= 1 && a <= m.cells.capacity; ++c) {
      const int32_t ilong = Mesh::word(m.cells, a, 2);
      if (ilong < 1) break;
      words += (2 * ilong - 7) / 4;
      a += ilong;
    }
    const int64_t e = 4LL * m.nc + (3LL * m.nb + 3) / 4 + words + 2LL * m.nsb + 3LL * m.nv + 5;
    estimate[static_cast<std::size_t>(p - f0)] = e;
    total += e;
    if (m.nb > most_bars) most_bars = m.nb;
    ++measured;
  }
  if (measured == 0) return fail_icod(status, 527, 9, "VSHTMP");
  // The block work table, and a scratch of the bars of one face.
  int32_t table[5] = {0, 0, 0, 0, 3};
  if (total + 200 > INT32_MAX || !tab_alloc(base, table, 3, static_cast<int32_t>(total + 200)))
    return fail_icod(status, 36, 3, "VSHTMP");
  std::vector<int16_t> scratch(3 * static_cast<std::size_t>(most_bars > 0 ? most_bars : 1));
  int32_t at = 1;  // position in the block work table of the next block
  int32_t made = 0, splits = 0;
  const int32_t entry0 = list[0];
  for (int32_t p = f0; p <= f1; ++p) {
    int32_t& flag = flags[p - 1];
    if (flag < 1) continue;
    Mesh m;
    if (!m.open(structures[p - 1], status)) {
      *status = 0;
      flag = -2;
      *dropped = -1;
      continue;
    }
    const int64_t room = table[kCap] - at + 1;
    if (estimate[static_cast<std::size_t>(p - f0)] + 200 > room) {
      if (!tab_alloc(base, table, 3, static_cast<int32_t>(table[kCap] + estimate[static_cast<std::size_t>(p - f0)] + 200))) {
        tab_free(table);
        return fail_icod(status, 36, 16, "VSHTMP");
      }
    }
    double* blk = kov::legacy_elem(base, static_cast<std::ptrdiff_t>(table[kIndex]) + at);
    kov::pb::Block b(blk);
    std::memset(blk, 0, 8u * static_cast<std::size_t>(table[kCap] - at + 1));
    b.set_i16(kov::pb::kNvByte, static_cast<int16_t>(m.nv));
    b.set_i16(kov::pb::kNbByte, static_cast<int16_t>(m.nb));
    std::memcpy(blk + 2, m.header.base + 4u * (kov::mesh::kBox - 1), 24);
    for (int32_t v = 1; v <= m.nv; ++v) std::memcpy(blk + 5 + 3 * (v - 1), m.vertices.at(v), 24);
    int32_t length = 3 * m.nv + 5;
    for (int32_t k = 1; k <= m.nb; ++k)
      for (int c = 0; c < 3; ++c)
        scratch[3 * static_cast<std::size_t>(k - 1) + c] = static_cast<int16_t>(kov::load<int32_t>(m.bars.at(k), 4u * c));
    // Sub-volume halfwords: the face's attribute A, and its position (or
    // its attribute B under a projection request).
    const int32_t a = attr_a[p - 1];
    const int32_t b2 = (*request & 1) ? attr_b[p - 1] : halves(p, p + 1);
    bool drop = false;
    int32_t ns = 0;
    auto close_sv = [&](int32_t sv_at, int32_t sv_len, int32_t sv_faces) {
      const std::size_t byte = 8u * static_cast<std::size_t>(sv_at - 1);
      b.set_i16(byte, static_cast<int16_t>(sv_len));
      b.set_i16(byte + 2, static_cast<int16_t>(sv_faces));
      b.set_i32(byte + 4, a);
      b.set_i32(byte + 8, b2);
      ++ns;
    };
    // Records are read only inside their tables: a chain that leaves one
    // drops the face.
    for (int32_t ba = 1; !drop && ba >= 1;) {
      if (!Mesh::holds(m.blocks, ba, 5)) {
        drop = true;
        break;
      }
      const int32_t next_block = Mesh::word(m.blocks, ba, 3);
      for (int32_t sa = Mesh::word(m.blocks, ba, 4); !drop && sa >= 1;) {
        if (!Mesh::holds(m.subblocks, sa, 5)) {
          drop = true;
          break;
        }
        int32_t sv_at = length + 1, sv_len = 2, sv_faces = 0;
        for (int32_t ca = Mesh::word(m.subblocks, sa, 4); !drop && ca >= 1;) {
          if (!Mesh::holds(m.cells, ca, 5) || !Mesh::holds(m.cells, ca, Mesh::word(m.cells, ca, 2))) {
            drop = true;
            break;
          }
          const int32_t icvx = kov::load<int16_t>(m.cells.base, 8u * static_cast<std::size_t>(ca - 1));
          const int32_t ilong = Mesh::word(m.cells, ca, 2);
          const int32_t ndom = Mesh::word(m.cells, ca, 4);
          // Domain halfwords: each domain's bar count and bar numbers.
          std::vector<int16_t> doms;
          int32_t w = 11;
          for (int32_t d = 1; d <= ndom && w <= 2 * ilong; ++d) {
            const int32_t nbar = Mesh::word(m.cells, ca, w++);
            doms.push_back(static_cast<int16_t>(nbar));
            for (int32_t k = 0; k < nbar && w <= 2 * ilong; ++k) doms.push_back(static_cast<int16_t>(Mesh::word(m.cells, ca, w++)));
          }
          const int32_t dl = static_cast<int32_t>(doms.size());
          const int32_t flen = (dl + 3) / 4 + 4;
          if (flen > kHalf) {
            drop = true;
            break;
          }
          if (sv_len + flen > kHalf) {
            // Close the sub-volume written so far; the face opens a new one.
            if (++splits > 100) {
              drop = true;
              break;
            }
            close_sv(sv_at, sv_len, sv_faces);
            length += sv_len;
            sv_at = length + 1;
            sv_len = 2;
            sv_faces = 0;
          }
          const int32_t fat = sv_at + sv_len;
          if (static_cast<int64_t>(at) + fat + flen + (3LL * m.nb + 3) / 4 > table[kCap]) {
            drop = true;
            break;
          }
          const std::size_t fb = 8u * static_cast<std::size_t>(fat - 1);
          b.set_i16(fb, static_cast<int16_t>(flen));
          b.set_i16(fb + 2, static_cast<int16_t>(ndom));
          b.set_i16(fb + 4, static_cast<int16_t>(icvx == 1 ? 0xFF00 : 0));
          for (int c = 0; c < 3; ++c) {
            double x = 0.0;
            std::memcpy(&x, m.cells.base + 8u * static_cast<std::size_t>(ca - 1) + 16u + 8u * c, 8);
            b.set_r8(fb + 8u + 8u * c, x);
          }
          for (int32_t k = 0; k < dl; ++k) b.set_i16(fb + 32u + 2u * k, doms[static_cast<std::size_t>(k)]);
          sv_len += flen;
          ++sv_faces;
          ca = Mesh::word(m.cells, ca, 3);
        }
        if (!drop && (sv_len > kHalf || sv_faces > kHalf)) drop = true;
        if (!drop) {
          close_sv(sv_at, sv_len, sv_faces);
          length += sv_len;
        }
        sa = Mesh::word(m.subblocks, sa, 3);
      }
      ba = next_block;
    }
    if (!drop && static_cast<int64_t>(at) + length + (3LL * m.nb + 3) / 4 > table[kCap]) drop = true;
    if (drop || ns > kHalf) {
      flag = -2;
      *dropped = -1;
      continue;
    }
    b.set_i16(kov::pb::kNsByte, static_cast<int16_t>(ns));
    for (int32_t k = 0; k < 3 * m.nb; ++k) b.set_i16(8u * static_cast<std::size_t>(length) + 2u * k, scratch[static_cast<std::size_t>(k)]);
    b.set_i32(kov::pb::kIbarByte, length + 1);
    length += (3 * m.nb + 3) / 4;
    int32_t* entry = list + 2 + kEntryWords * list[0];
    entry[lElement] = faces[p - 1];
    entry[lHandle] = 0;
    entry[lPosition] = at;
    entry[lUnused] = 0;
    entry[lLength] = length;
    entry[lKind] = 3;
    ++list[0];
    list[1] += length;
    at += length;
    ++made;
  }
  if (made == 0) {
    tab_free(table);
  } else {
    for (int32_t k = entry0; k < list[0]; ++k)
      if (list[2 + kEntryWords * k + lHandle] == 0) {
        list[2 + kEntryWords * k + lHandle] = table[kHandle];
        break;
      }
  }
  return 0;
}
