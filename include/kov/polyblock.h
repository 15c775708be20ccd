// Layout of the mathematical block of a polyhedral element, read and written
// by the solid tree, the checking and mass-property routines and the fixtures.
//
// The block is an array of 8-byte units numbered from 1. A record starting at
// unit p has 16-bit words numbered from 1, word k at byte 8(p-1) + 2(k-1).
// Counts and bar numbers are signed 16-bit integers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"

namespace kov::pb {

// Header, byte offsets from the block's first byte.
constexpr std::size_t kNvByte = 0;    // number of vertices NV
constexpr std::size_t kNsByte = 2;    // number of sub-volumes NS
constexpr std::size_t kNbByte = 4;    // number of bars NB
constexpr std::size_t kW4Byte = 6;    // fourth 16-bit word
constexpr std::size_t kIbarByte = 8;  // 32-bit unit where the bar block starts
constexpr std::size_t kWordByte = 12; // further 32-bit word
constexpr std::size_t kBoxByte = 16;  // xmin, xmax, ymin, ymax, zmin, zmax as 4-byte reals
constexpr int kFirstVertexUnit = 6;   // vertex v at units 3v+3 .. 3v+5

// Sub-volume record, byte offsets from its first byte.
constexpr std::size_t kSvLengthByte = 0;  // length in units
constexpr std::size_t kSvFacesByte = 2;   // number of faces
constexpr std::size_t kSvFlagByte = 10;   // flag byte (third byte of the second unit)
constexpr std::size_t kSvWord2Byte = 12;  // 32-bit second half of the second unit
constexpr int32_t kSvOneShell = 0x2000;   // all faces carry one shell label
constexpr int kSvFirstFaceUnit = 3;       // its faces start at its third unit

// Face record, byte offsets from its first byte.
constexpr std::size_t kFaLengthByte = 0;  // length in units
constexpr std::size_t kFaDomainsByte = 2; // number of domains
constexpr std::size_t kFaW3Byte = 4;    // third 16-bit word: the face's flags
constexpr std::size_t kFaConvexByte = 5; // its high byte: 0xFF for a convex face
constexpr std::size_t kFaLabelByte = 6;   // shell label
constexpr std::size_t kFaNormalByte = 8;  // unit normal, three 8-byte reals
constexpr int kFaFirstDomainWord = 17;    // domains: a count, then its bar numbers

// Bar record: three 16-bit words (first vertex, second vertex, attribute).
constexpr std::size_t kBarBytes = 6;

inline std::size_t unit_byte(int32_t unit) { return 8u * static_cast<std::size_t>(unit - 1); }

// Read-and-write view of one block.
struct Block {
  unsigned char* b;
  explicit Block(void* base) : b(static_cast<unsigned char*>(base)) {}
  int16_t i16(std::size_t at) const { return load<int16_t>(b, at); }
  void set_i16(std::size_t at, int16_t v) { store<int16_t>(b, at, v); }
  int32_t i32(std::size_t at) const { return load<int32_t>(b, at); }
  void set_i32(std::size_t at, int32_t v) { store<int32_t>(b, at, v); }
  double r8(std::size_t at) const { return load<double>(b, at); }
  void set_r8(std::size_t at, double v) { store<double>(b, at, v); }

  int32_t nv() const { return i16(kNvByte); }
  int32_t ns() const { return i16(kNsByte); }
  int32_t nb() const { return i16(kNbByte); }
  int32_t ibar() const { return i32(kIbarByte); }
  float box(int k) const { return load<float>(b, kBoxByte + 4u * static_cast<std::size_t>(k)); }
  // Coordinate c (0..2) of vertex v (1-based).
  double vertex(int32_t v, int c) const { return r8(unit_byte(3 * v + 3) + 8u * static_cast<std::size_t>(c)); }
  int32_t first_subvolume_unit() const { return 3 * nv() + 6; }
  // Sub-volume record at unit p.
  int32_t sv_length(int32_t p) const { return i16(unit_byte(p) + kSvLengthByte); }
  int32_t sv_faces(int32_t p) const { return i16(unit_byte(p) + kSvFacesByte); }
  // Face record at unit p.
  int32_t fa_length(int32_t p) const { return i16(unit_byte(p) + kFaLengthByte); }
  int32_t fa_domains(int32_t p) const { return i16(unit_byte(p) + kFaDomainsByte); }
  double fa_normal(int32_t p, int c) const { return r8(unit_byte(p) + kFaNormalByte + 8u * static_cast<std::size_t>(c)); }
  // 16-bit word k (1-based) of the record at unit p.
  int32_t word(int32_t p, int32_t k) const { return i16(unit_byte(p) + 2u * static_cast<std::size_t>(k - 1)); }
  void set_word(int32_t p, int32_t k, int32_t v) {
    set_i16(unit_byte(p) + 2u * static_cast<std::size_t>(k - 1), static_cast<int16_t>(v));
  }
  // Whether the face at unit p is to be cut as a convex polygon: the block
  // carries convex marks (bit value 2 of its word at byte 12) and the
  // face's convex byte, the high byte of its flags halfword, has bit 0 set.
  // The mesher writes 0xFF there for a convex facet (flags 0x41 + 0xFF00),
  // the mesh structure's conversion for a convex cell (0xFF00): the low
  // byte holds the 0x41 flags of every facet, so a test of it would take
  // every face for convex.
  bool face_marked_convex(int32_t p) const {
    return (i32(kWordByte) & 2) != 0 && (b[unit_byte(p) + kFaConvexByte] & 1) != 0;
  }
  // Bar b (1-based): end e (0 or 1), or the attribute (e = 2).
  int32_t bar(int32_t bar, int e) const {
    return i16(unit_byte(ibar()) + kBarBytes * static_cast<std::size_t>(bar - 1) + 2u * static_cast<std::size_t>(e));
  }
};

// True when a block of `length` units holds together, so that a walk over
// it stays inside it: counts that are not negative, the vertices, every
// sub-volume, face and bar record inside the block, every face inside its
// sub-volume and every domain inside its face, every bar of a domain one of
// the block's bars (or none), both ends of every bar vertices of the block
// (or none), and
// (with `numbers`) vertices and face normals that are numbers. A block
// read from the model or from a host's table is checked before any walk
// over it: one changed byte must give a refusal, never a read past it.
inline bool holds_together(const void* block, int64_t length, bool numbers = true) {
  if (block == nullptr || length < 5) return false;
  const Block b(const_cast<void*>(block));
  const int64_t nv = b.nv(), ns = b.ns(), nb = b.nb();
  if (nv < 0 || ns < 0 || nb < 0) return false;
  if (3 * nv + 5 > length) return false;
  for (int32_t v = 1; numbers && v <= nv; ++v)
    for (int c = 0; c < 3; ++c)
      if (!std::isfinite(b.vertex(v, c))) return false;
  // The bar block is named even when it is empty: its place is formed by
  // every walk.
  if (b.ibar() < 1 || b.ibar() + (3 * nb + 3) / 4 - 1 > length) return false;
  int64_t p = 3 * nv + 6;
  for (int64_t s = 0; s < ns; ++s) {
    if (p + 1 > length) return false;
    const int64_t sv = b.sv_length(static_cast<int32_t>(p)), faces = b.sv_faces(static_cast<int32_t>(p));
    if (sv < 2 || faces < 0 || p + sv - 1 > length) return false;
    int64_t f = p + 2;
    for (int64_t k = 0; k < faces; ++k) {
      if (f + 3 > p + sv - 1) return false;
      const int32_t at = static_cast<int32_t>(f);
      const int64_t fl = b.fa_length(at), domains = b.fa_domains(at);
      if (fl < 4 || domains < 0 || f + fl - 1 > p + sv - 1) return false;
      for (int c = 0; numbers && c < 3; ++c)
        if (!std::isfinite(b.fa_normal(at, c))) return false;
      const int64_t last = 4 * fl;
      int64_t w = kFaFirstDomainWord;
      for (int64_t d = 0; d < domains; ++d) {
        if (w > last) return false;
        const int64_t m = b.word(at, static_cast<int32_t>(w));
        if (m < 0 || w + m > last) return false;
        for (int64_t i = 1; i <= m; ++i) {
          const int64_t bar = b.word(at, static_cast<int32_t>(w + i));
          if (bar > nb || -bar > nb) return false;
        }
        w += m + 1;
      }
      f += fl;
    }
    p += sv;
  }
  for (int32_t k = 1; k <= nb; ++k)
    for (int e = 0; e < 2; ++e) {
      const int32_t v = b.bar(k, e);
      if (v < 0 || v > nv) return false;
    }
  return true;
}

}  // namespace kov::pb
