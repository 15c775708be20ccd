// Dumps of a mathematical block as boxed text on standard output, one line
// per 8-byte unit: the checker's dump (up to the unit where its structure
// walk stopped), the three entries of the dump of blocks another engine
// cannot use, and the dump of an array of 32-bit integers. They only read.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kov/legacy.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "report_lines.h"

namespace {

namespace pb = kov::pb;
using namespace kov::chk::text;

std::string cell_rule() {
  std::string s = "|      |";
  for (int k = 0; k < 4; ++k) s += rep('-', 16) + "|";
  return s;
}
std::string face_rule() {
  std::string s = "|------|";
  for (int k = 0; k < 4; ++k) s += rep('-', 16) + "|";
  return s;
}
std::string long_rule() { return "|      |" + rep('-', 67) + "|"; }

// Raised when the checker's dump reaches its last unit.
struct Stopped {};

class Dumper {
 public:
  // checker: the checker's dump (its line numbers, cells and stop);
  // integers: the face normals as pairs of 32-bit integers.
  Dumper(const void* block, bool checker, bool integers, int32_t last)
      : b_(static_cast<const unsigned char*>(block)), blk_(const_cast<void*>(block)), checker_(checker),
        integers_(integers), last_(last) {}

  int16_t half(int32_t unit, int k) const { return kov::load<int16_t>(b_, pb::unit_byte(unit) + 2u * (k - 1u)); }
  int32_t word(int32_t unit, int k) const { return kov::load<int32_t>(b_, pb::unit_byte(unit) + 4u * (k - 1u)); }
  double real(int32_t unit) const { return kov::load<double>(b_, pb::unit_byte(unit)); }
  const unsigned char* at(int32_t unit, int byte) const { return b_ + pb::unit_byte(unit) + byte; }

  // A numbered line; the checker's dump stops before a unit past its last.
  void line(int32_t n, const std::string& cells) {
    if (checker_ && n > last_) throw Stopped{};
    std::string s(1, '|');
    s += checker_ ? I(n, 5) + " |" : I(n, 6) + "|";
    s += cells;
    record(s);
  }
  // A cell of a 16-bit value: 4 + I6 + 6 (the checker: 5 + I5 + 6).
  std::string value_cell(int32_t v) const {
    return checker_ ? blanks(5) + I(v, 5) + blanks(6) : blanks(4) + I(v, 6) + blanks(6);
  }
  std::string four_values(int32_t unit) const {
    std::string s;
    for (int k = 1; k <= 4; ++k) s += value_cell(half(unit, k)) + "|";
    return s;
  }
  std::string hex_half(int32_t unit) const { return blanks(8) + Z(at(unit, 4), 4, 16) + blanks(9) + "|"; }

  void header() {
    const pb::Block b(blk_);
    line(1, four_values(1));
    record(cell_rule());
    line(2, blanks(12) + I(b.ibar(), 6) + blanks(15) + "|" + blanks(5) + I(half(2, 3), 6) + blanks(5) + "|" +
                blanks(5) + "Z:" + Z(at(2, 6), 2, 4) + blanks(5) + "|");
    record(cell_rule());
    for (int32_t u = 3; u <= 5; ++u) {
      std::string s;
      for (int k = 0; k < 2; ++k)
        s += blanks(9) + F(kov::load<float>(b_, pb::kBoxByte + 4u * (2u * (u - 3u) + k)), 12, 5) + blanks(12) + "|";
      line(u, s);
    }
    record(rule());
  }

  // The vertices of the header's count; the engine dump's stop ends only
  // its sub-volume part. A damaged header whose vertex count runs into the
  // block's own bar block is printed up to it and not read past it.
  void vertices() {
    const pb::Block b(blk_);
    const int64_t bar_block = b.ibar();
    for (int32_t v = 1; v <= b.nv(); ++v) {
      const int32_t u = 3 * v + 3;
      if (bar_block > 0 && u + 2 >= bar_block) break;
      if (v > 1) record(long_rule());
      line(u, blanks(34) + F(real(u), 12, 5) + blanks(21) + "|");
      line(u + 1, blanks(12) + I(v, 6) + blanks(16) + F(real(u + 1), 12, 5) + blanks(21) + "|");
      line(u + 2, blanks(34) + F(real(u + 2), 12, 5) + blanks(21) + "|");
    }
    record(rule());
  }

  // The sub-volumes from unit `start`; false when interrupted at `stop`.
  bool subvolumes(int32_t start, int32_t stop, int32_t count) {
    const pb::Block b(blk_);
    int32_t p = start;
    const auto reach = [&](int32_t u) {
      if (checker_ || stop <= 0 || u < stop) return false;
      record("|      |" + rep('-', 17) + " DUMP SOUS VOLUMES INTERROMPU A LA LIGNE " + I(stop - 1, 6) + " " +
             rep('-', 4) + "|");
      return true;
    };
    for (int32_t s = 1; s <= count; ++s) {
      if (reach(p)) return false;
      const int32_t length = std::max(b.sv_length(p), 2);
      if (checker_) {
        line(p, blanks(4) + I(b.sv_length(p), 8) + blanks(4) + "|" + blanks(4) + I(b.sv_faces(p), 8) + blanks(4) +
                    "|" + hex_half(p));
        if (reach(p + 1)) return false;
        line(p + 1, blanks(5) + I(half(p + 1, 1), 6) + blanks(5) + "|" + blanks(5) + I(half(p + 1, 2), 6) +
                        blanks(5) + "|" + hex_half(p + 1));
      } else {
        line(p, value_cell(b.sv_length(p)) + "|" + value_cell(b.sv_faces(p)) + "|" + hex_half(p));
        if (reach(p + 1)) return false;
        line(p + 1, value_cell(half(p + 1, 1)) + "|  " + L((*at(p + 1, 2) & 1u) != 0, 2) + "    |  " +
                        Z(at(p + 1, 3), 1, 2) + "   |" + hex_half(p + 1));
      }
      record(rule());
      // The faces: their stored number, or as many as fit in the length.
      int32_t faces = b.sv_faces(p);
      if (faces <= 0) {
        faces = 0;
        for (int32_t f = p + pb::kSvFirstFaceUnit - 1; f < p + length; f += std::max(b.fa_length(f), 1)) ++faces;
      }
      int32_t f = p + pb::kSvFirstFaceUnit - 1;
      for (int32_t k = 1; k <= faces; ++k) {
        if (k > 1) record(face_rule());
        if (!face(s, k, f, reach)) return false;
        f += std::max(b.fa_length(f), 4);
      }
      record(rule());
      p += length;
    }
    return true;
  }

  template <typename Reach>
  bool face(int32_t s, int32_t k, int32_t f, Reach reach) {
    const pb::Block b(blk_);
    const int32_t length = b.fa_length(f);
    if (reach(f)) return false;
    line(f, blanks(5) + I(length, 5) + blanks(6) + "|" + blanks(5) + I(b.fa_domains(f), 5) + blanks(6) + "|" +
                blanks(5) + "Z:" + Z(at(f, 4), 2, 4) + blanks(5) + "|" + blanks(4) + I(half(f, 4), 6) + blanks(6) +
                "|");
    const std::string label = checker_ || integers_ ? "(" + I(s, 3) + "," + I(k, 4) + ")"
                                                    : "(" + I(s, 3) + ", " + I(k, 3) + ")";
    for (int32_t u = f + 1; u <= f + 3; ++u) {
      if (reach(u)) return false;
      const std::string lead = u == f + 2 ? blanks(5) + label : blanks(15);
      if (integers_)
        line(u, lead + blanks(5) + I(word(u, 1), 11) + blanks(5) + I(word(u, 2), 11) + blanks(20) + "|");
      else
        line(u, lead + blanks(15) + F(real(u), 12, 5) + blanks(25) + "|");
    }
    // The domain units, the checker marking the count words.
    std::vector<int32_t> counts;  // 16-bit word of each domain's count
    int32_t end_word = pb::kFaFirstDomainWord;
    for (int32_t d = 0; d < b.fa_domains(f) && end_word <= 4 * length; ++d) {
      counts.push_back(end_word);
      end_word += b.word(f, end_word) + 1;
    }
    for (int32_t u = f + 4; u < f + length; ++u) {
      if (reach(u)) return false;
      const int32_t w0 = 4 * (u - f) + 1;  // its first word within the face
      if (!checker_) {
        line(u, four_values(u));
        continue;
      }
      bool printed = false;
      for (int k = 1; k <= 4; ++k)
        if (std::find(counts.begin(), counts.end(), w0 + k - 1) != counts.end()) {
          line(u, marked(u, k));
          printed = true;
        }
      const bool ends_here = end_word > w0 && end_word <= w0 + 3;
      if (!printed || ends_here) line(u, four_values(u));
    }
    return true;
  }

  std::string marked(int32_t unit, int mark) const {
    std::string s;
    for (int k = 1; k <= 4; ++k)
      s += (k == mark ? blanks(5) + I(half(unit, k), 5) + ":" + blanks(5) : value_cell(half(unit, k))) + "|";
    return s;
  }

  // The bar units from `first`, bars numbered from 1.
  void bars(int32_t first) {
    const pb::Block b(blk_);
    const int32_t nb = b.nb();
    if (nb <= 0 || first < 1) return;
    const int32_t units = (3 * nb - 1) / 4 + 1;
    for (int32_t k = 1; k <= units; ++k) {
      if (k > 1) record(cell_rule());
      const int32_t u = first + k - 1;
      int begins = 0;
      for (int w = 0; w < 4; ++w) {
        const int32_t g = 4 * (k - 1) + w;
        if (g % 3 == 0 && g / 3 < nb) ++begins;
      }
      std::string s;
      for (int w = 0; w < 4; ++w) {
        const int32_t g = 4 * (k - 1) + w;
        const int32_t v = half(u, w + 1);
        std::string c;
        if (g % 3 == 0 && g / 3 < nb) {
          const int32_t bar = g / 3 + 1;
          if (checker_)
            c = blanks(2) + "(" + I(bar, 5) + ")" + I(v, 5);
          else if (begins == 2)
            c = blanks(3) + "(" + I(bar, 4) + ")" + I(v, 4);
          else
            c = blanks(2) + "(" + I(bar, 3) + ")" + I(v, 6);
        } else {
          c = checker_ ? blanks(5) + I(v, 5) : begins == 2 ? blanks(9) + I(v, 4) : blanks(4) + I(v, 6);
        }
        s += c + blanks(16 - static_cast<int>(c.size())) + "|";
      }
      line(u, s);
    }
  }

  // The checker's interruption: the line and ten raw units after `last`,
  // none past the block's bar block.
  void interrupted() {
    const pb::Block b(blk_);
    record("|      |" + rep('-', 17) + " DUMP INTERROMPU A LA LIGNE " + I(last_, 4) + " " + rep('-', 17) + "|");
    record("|      |   HEXADECIMAL    ||" + blanks(11) + "INTEGER*2" + blanks(11) + "||    REAL*8    |");
    const int32_t end = b.ibar() >= 1 && b.nb() >= 1 ? b.ibar() + (3 * b.nb() - 1) / 4 : 0;
    const std::string raw_rule = "|      |" + rep('-', 18) + "||" + "-------+-------+-------+" + "-------||" +
                                 rep('-', 14) + "|";
    for (int32_t u = last_ + 1; u <= last_ + 10 && u <= end; ++u) {
      record(raw_rule);
      std::string s = "|" + I(u, 5) + " | " + Z(at(u, 0), 8, 16) + " ||";
      for (int k = 1; k <= 4; ++k) s += I(half(u, k), 6) + " |";
      record(s + "|" + F(real(u), 13, 5) + " |");
    }
  }

 private:
  const unsigned char* b_;
  void* blk_;
  bool checker_, integers_;
  int32_t last_;
};

// One dump for the three entries: entry 1 starts its sub-volumes at the
// fourth word of the limits; the sub-volume part ends before their third.
void dump_entry(const void* block, const void* limits, int entry) {
  const pb::Block b(const_cast<void*>(block));
  const int32_t stop = kov::load<int32_t>(limits, 8);
  const int32_t start = entry == 1 ? kov::load<int32_t>(limits, 12) : b.first_subvolume_unit();
  Dumper d(block, false, entry == 2, std::numeric_limits<int32_t>::max());
  record(rule());
  d.header();
  d.vertices();
  d.subvolumes(start, stop, b.ns());
  d.bars(stop);
  record(rule());
}

}  // namespace

int32_t chdunf(const double* block, const int32_t* block32, const int16_t* block16, const int32_t* position,
               const int32_t* level, int32_t* status) {
  (void)block32;
  (void)block16;
  *status = 0;
  if (*level < 1 || *level > 3) return *status = 1, 0;
  if (*position <= 0) return 0;
  const pb::Block b(const_cast<double*>(block));
  Dumper d(block, true, *level == 3, *position);
  try {
    d.header();
    d.vertices();
    d.subvolumes(b.first_subvolume_unit(), b.ibar(), b.ns());
    d.bars(b.ibar());
  } catch (const Stopped&) {
    d.interrupted();
  }
  return 0;
}

int32_t jfdump(const void* block, const void* words, const void* limits, const void* halves) {
  (void)words;
  (void)halves;
  dump_entry(block, limits, 0);
  return 0;
}
int32_t jfdum1(const void* block, const void* words, const void* limits, const void* halves) {
  (void)words;
  (void)halves;
  dump_entry(block, limits, 1);
  return 0;
}
int32_t jfdum2(const void* block, const void* words, const void* limits, const void* halves) {
  (void)words;
  (void)halves;
  dump_entry(block, limits, 2);
  return 0;
}

int32_t dumi4(const int32_t* values, const int32_t* n, const char* title, int32_t title_len) {
  std::string name;
  for (int32_t k = 0; k < std::min<int32_t>(title_len, 40) && title[k] != ';'; ++k) name += title[k];
  name += blanks(40 - static_cast<int>(name.size()));
  std::string stars(1, '*');
  stars += rep('=', 71);
  stars += '*';
  std::string head = "*    DUMP ";
  head += I(*n, 5);
  head += " ENTIERS*4:  ";
  head += name;
  head += "    *";
  std::printf("\n");
  record(stars);
  record(head);
  record(stars);
  for (int32_t i = 1; i <= *n; i += 5) {
    std::string s = "* ";
    s += I(i, 5);
    s += " ** ";
    for (int32_t k = i; k < i + 5; ++k) {
      if (k > i) s += ' ';
      s += k <= *n ? I(values[k - 1], 11) : blanks(11);
    }
    record(s + "  *");
  }
  record(stars);
  return 0;
}
