// Verification and dump of a mesh structure on standard output, section by
// section (header, vertices, parameter values, bars, normals, discontinuity
// contours, blocks and sub-blocks, cells), or of a block tree kept in one
// table of eight-byte elements. It reads and prints; it changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kovlxsystem_tables.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::mesh;

namespace {

// A located structured table.
struct Tab {
  // `length` is the bytes of one element, `offset` counts elements from dynar and `capacity` is
  // the number of elements. A Tab left at its zero defaults has no byte inside, so the readers
  // below return 0 for it without touching memory.
  int32_t id = 0, length = 0, offset = 0, capacity = 0;
  const unsigned char* first() const { return dynar + static_cast<int64_t>(length) * offset; }
  // Byte `at` from the table's first byte, when inside it.
  bool inside(int64_t at, int64_t bytes) const {
    // The product is taken in 64 bits, as length times capacity may pass the 32-bit range. With
    // 24-byte elements and a capacity of 10 the table has 240 bytes: an eight-byte read at 232 is
    // inside, one at 236 is not.
    return at >= 0 && at + bytes <= static_cast<int64_t>(length) * capacity;
  }
  // A read outside the table gives 0 instead of failing. The walks below build on that: a link of
  // 0 ends a chain and a count of 0 is an empty list.
  int32_t i32(int64_t at) const { return inside(at, 4) ? kov::load<int32_t>(first(), static_cast<size_t>(at)) : 0; }
  int32_t i16(int64_t at) const { return inside(at, 2) ? kov::load<int16_t>(first(), static_cast<size_t>(at)) : 0; }
  float r4(int64_t at) const { return inside(at, 4) ? kov::load<float>(first(), static_cast<size_t>(at)) : 0.0f; }
  double r8(int64_t at) const { return inside(at, 8) ? kov::load<double>(first(), static_cast<size_t>(at)) : 0.0; }
  // Position of the first element in `unit`-byte units of dynar (from 1).
  int64_t position(int unit) const { return static_cast<int64_t>(length) * offset / unit + 1; }
};

bool locate(int32_t id, Tab* t, int32_t* status) {
  t->id = id;
  return yuttab(&id, &t->length, &t->offset, &t->capacity, status) == 0;
}

void line(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fputc('\n', stdout);
}
// A value too wide for its column becomes w asterisks, so that the columns stay aligned: I(123456,
// 5) gives five asterisks, I(42, 5) three blanks and 42.
std::string I(int64_t v, int w) {
  char b[32];
  std::snprintf(b, sizeof b, "%*lld", w, static_cast<long long>(v));
  std::string s(b);
  return static_cast<int>(s.size()) > w ? std::string(static_cast<size_t>(w), '*') : s;
}
// "(number)" in w columns, built by appending (no string is put behind a
// literal).
std::string tag(int64_t v, int w) {
  std::string s = "(";
  s += I(v, w);
  s += ')';
  return s;
}
// Unlike I, a number wider than its format is kept and pushes the rest of the line to the right;
// the buffer cuts the text after 63 characters.
std::string R(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// The descriptor line of a table: its identifier, element length, capacity
// and first element's position in the label's unit.
void table_line(const char* id, const char* pos, const Tab& t, int unit) {
  line(std::string(id) + I(t.id, 11) + " ILON   =" + I(t.length, 11) + " NBCOM  =" + I(t.capacity, 11) + pos +
       I(t.position(unit), 11));
}

// Records in groups of ten, the tenth tagged with its number.
template <class F>
void records(int32_t n, F&& text) {
  for (int32_t k = 1; k <= n; ++k) {
    // With n = 23 the records 10 and 20 are tagged. The others start with seven blanks, the width
    // of tag(k, 5): five columns and two parentheses.
    const bool tagged = k <= n - n % 10 && k % 10 == 0;
    line((tagged ? tag(k, 5) : std::string(7, ' ')) + text(k));
  }
}

// A list of numbers, ten to a line after its label.
void numbers(const std::string& label, int32_t n, int w, const Tab& t, int64_t at) {
  std::string s = label;
  for (int32_t k = 0; k < n; ++k) {
    s += I(t.i32(at + 4 * k), w);
    // The test k + 1 < n keeps a list of exactly ten from being followed by an empty line. Later
    // lines are indented by the label's width, and with n = 0 the label is still printed alone.
    if ((k + 1) % 10 == 0 && k + 1 < n) line(s), s = std::string(label.size(), ' ');
  }
  line(s);
}

// The box is six floats in 24 bytes from `at`, each minimum followed by its maximum, for x, y and
// z in turn.
void box_lines(const Tab& t, int64_t at, const char* xmin, const char* zmin) {
  line(std::string(xmin) + R("%11.4E", t.r4(at)) + " XMAX   =" + R("%11.4E", t.r4(at + 4)) + " YMIN   =" +
       R("%11.4E", t.r4(at + 8)) + " YMAX   =" + R("%11.4E", t.r4(at + 12)));
  line(std::string(zmin) + R("%11.4E", t.r4(at + 16)) + " ZMAX   =" + R("%11.4E", t.r4(at + 20)));
}

// Walks three nested chains. A record of the first two levels takes four elements, eight bytes of
// numbers and link and 24 of box, and its first child follows it directly at e + 4. A third-level
// record starts with its link, then two counts, then the bar numbers from byte 12.
void tree(const Tab& t) {
  const int32_t elements = static_cast<int32_t>(static_cast<int64_t>(t.length) * t.capacity / 8);
  // `steps` is shared by the three loops, so the whole walk visits no more records than the table
  // has elements. `second_n` and `third_n` run on through the tree and do not restart under a new
  // parent.
  int32_t second_n = 0, third_n = 0, steps = 0;
  auto at = [](int32_t e) { return 8 * static_cast<int64_t>(e - 1); };
  // Asking for e1 + 3 inside the table means that the whole four-element record is there before it
  // is printed.
  for (int32_t e1 = 1; e1 >= 1 && e1 + 3 <= elements && steps++ < elements;) {
    line(tag(e1, 6) + "  NUBLOC =" + I(t.i32(at(e1)), 11) + " IADSUIV=" + I(t.i32(at(e1) + 4), 11));
    box_lines(t, at(e1) + 8, " XMIN   =", " ZMIN   =");
    for (int32_t e2 = e1 + 4; e2 >= 1 && e2 + 3 <= elements && steps++ < elements;) {
      ++second_n;
      line("    IU IV  =" + I(t.i16(at(e2)), 5) + I(t.i16(at(e2) + 2), 5) + " IADSUIV=" + I(t.i32(at(e2) + 4), 11) +
           " NBSB   =" + I(second_n, 11));
      box_lines(t, at(e2) + 8, " XMIN   =", " ZMIN   =");
      for (int32_t e3 = e2 + 4; e3 >= 1 && e3 + 1 <= elements && steps++ < elements;) {
        ++third_n;
        const int32_t nbar = t.i32(at(e3) + 8);
        line(tag(e3, 6) + "      IADSUIV=" + I(t.i32(at(e3)), 11) + " NDOM   =" + I(t.i32(at(e3) + 4), 11) +
             " NBAR   =" + I(nbar, 11) + " NBMAIL =" + I(third_n, 11));
        numbers(" IBAR   :", std::max(nbar, 0), 9, t, at(e3) + 12);
        const int32_t next = t.i32(at(e3));
        // A link is followed only when it points further on. A link of 0 ends the chain, and one
        // pointing back cannot make the walk go round; the two outer chains keep the same rule.
        if (next <= e3) break;
        e3 = next;
      }
      const int32_t next = t.i32(at(e2) + 4);
      if (next <= e2) break;
      e2 = next;
    }
    const int32_t next = t.i32(at(e1) + 4);
    if (next <= e1) break;
    e1 = next;
  }
}

}  // namespace

// The bits of `mode` choose the sections, bit 0 to bit 7 in printing order, while bit 8 alone
// decides that the table is a block tree. Identifiers 0 and -1, which ysymi1 records for a face
// without a structure, print nothing and count as success.
int32_t ysymi0(const int32_t* mode, const int32_t* structure, int32_t* status) {
  *status = 0;
  const int32_t m = *mode, id = *structure;
  if (id == 0 || id == -1) return 0;
  auto failed = [&]() {
    trace_icod(1, "YSYMI0  ", *status + 1000);
    std::fflush(stdout);
    return 1;
  };
  Tab h;
  if (!locate(id, &h, status)) return failed();
  // Tested before the header rows are read, because a block tree has no such rows: its elements
  // would be taken for table identifiers.
  if (m & (1 << 8)) {
    tree(h);
    std::fflush(stdout);
    return 0;
  }
  auto row = [&](int r) { return h.i32(4 * static_cast<int64_t>(r - 1)); };
  Tab t[8];
  // The tables are located before anything is printed, even those `mode` does not ask for, so one
  // that cannot be located stops the dump before its first section. The fixed indices t[0] to t[7]
  // below depend on these rows being consecutive and in this order.
  for (int r = kVertexTable; r <= kCellTable; ++r)
    if (row(r) != 0 && !locate(row(r), &t[r - kVertexTable], status)) return failed();
  auto bit = [&](int b) { return (m >> b) & 1; };
  auto has = [&](int r) { return row(r) != 0; };
  if (bit(0)) {
    line(""), line("");
    line(" EN TETE DU MAILLAGE :" + I(id, 11));
    line(" IDMAIL =" + I(id, 11) + " ILON   =" + I(h.length, 11) + " NBCOM  =" + I(h.capacity, 11) + " HEIAD4 =" +
         I(h.position(4), 11));
    std::string s = " IDMAIL :";
    for (int r = 1; r <= 18; ++r) {
      s += I(row(r), 11);
      if (r % 6 == 0) line(s), s = std::string(9, ' ');
    }
    for (int r = 19; r <= 24; ++r) s += R("%11.4E", h.r4(4 * (r - 1)));
    line(s), s = std::string(9, ' ');
    // The four doubles start at byte 96 and fill the place of rows 25 to 32, which is why the
    // integers resume at row 33.
    for (int k = 0; k < 4; ++k) s += R("%11.4f", h.r8(4 * 24 + 8 * k));
    line(s), s = std::string(9, ' ');
    for (int r = 33; r <= 36; ++r) s += I(row(r), 11);
    line(s);
  }
  const int32_t nv = row(kVertices), nb = row(kBarsNumbered), nn = row(kNormals), nbl = row(kBlocks),
                nc = row(kCells);
  if (bit(1) && has(kVertexTable)) {
    const Tab& v = t[0];
    line(" TABLE DES SOMMETS");
    table_line(" ID3D   =", " S3IAD8 =", v, 8);
    line(std::string(7, ' ') + std::string(19, ' ') + "X" + std::string(19, ' ') + "Y" + std::string(19, ' ') + "Z");
    // The header's count is held to the table's capacity, and the stride is the element length the
    // table declares, not the 24 bytes printed.
    records(std::min(nv, v.capacity), [&](int32_t k) {
      const int64_t a = static_cast<int64_t>(v.length) * (k - 1);
      return R("%20.13f", v.r8(a)) + R("%20.13f", v.r8(a + 8)) + R("%20.13f", v.r8(a + 16));
    });
  }
  if (bit(2) && has(kParamTable)) {
    const Tab& p = t[1];
    line(" TABLE DES UV");
    table_line(" IDUV   =", " SUIAD8 =", p, 8);
    line(std::string(7, ' ') + std::string(18, ' ') + "PU" + std::string(18, ' ') + "PV" + "    IU    IV      NUSUP");
    records(std::min(nv, p.capacity), [&](int32_t k) {
      const int64_t a = static_cast<int64_t>(p.length) * (k - 1);
      return R("%20.13f", p.r8(a)) + R("%20.13f", p.r8(a + 8)) + I(p.i16(a + 16), 6) + I(p.i16(a + 18), 6) +
             I(p.i32(a + 20), 11);
    });
  }
  if (bit(3) && has(kBarTable)) {
    const Tab& b = t[2];
    line(" TABLE DES ABARRES");
    table_line(" IDABAR =", " ABIAD4 =", b, 4);
    line(std::string(7, ' ') + "     NUSOM1     NUSOM2       IATT");
    records(std::min(nb, b.capacity), [&](int32_t k) {
      const int64_t a = static_cast<int64_t>(b.length) * (k - 1);
      return I(b.i32(a), 11) + I(b.i32(a + 4), 11) + I(b.i32(a + 8), 11);
    });
  }
  if (bit(4) && has(kNormalTable)) {
    const Tab& n = t[3];
    line(" TABLE DES NORMALES");
    table_line(" IDNORM =", " NOIAD8 =", n, 8);
    line(std::string(7, ' ') + std::string(18, ' ') + "NX" + std::string(18, ' ') + "NY" + std::string(18, ' ') + "NZ");
    records(std::min(nn, n.capacity), [&](int32_t k) {
      const int64_t a = static_cast<int64_t>(n.length) * (k - 1);
      return R("%20.13f", n.r8(a)) + R("%20.13f", n.r8(a + 8)) + R("%20.13f", n.r8(a + 16));
    });
  }
  if (bit(5) && has(kContourTable)) {
    const Tab& d = t[4];
    // Words are numbered from 1 here, so word 1 is at byte 0 and word at + 1 is at byte 4 * at.
    auto w = [&](int64_t word) { return d.i32(4 * (word - 1)); };
    line(" TABLE DES CONTOURS DE DISCONTINUITE");
    table_line(" IDDISC =", " BLIAD4 =", d, 4);
    line(" LDISC  =" + I(w(1), 11) + " NSVL   =" + I(w(2), 11) + " NPT    =" + I(w(3), 11) + " NBAR   =" +
         I(w(4), 11));
    const int64_t words = static_cast<int64_t>(d.length) * d.capacity / 4;
    // The first group's base is word 1, the same as the table's own header; its lengths are then
    // read at words 13 and 14.
    int64_t b = 1;
    for (int32_t g = 0; g < w(2) && b + 13 <= words; ++g) {
      const int32_t lsvl = w(b + 12), ntrc = w(b + 13);
      line(" LSVL   =" + I(lsvl, 8) + " NTRC   =" + I(ntrc, 11));
      int64_t p = b;
      for (int32_t k = 0; k < ntrc && p + 32 <= words; ++k) {
        const int32_t lngt = w(p + 22), nlist = w(p + 23);
        line(" LNGT   =" + I(lngt, 5) + " NLIST  =" + I(nlist, 11) + " TJSUP  =" + I(w(p + 25), 11));
        int64_t at = p + 32;
        for (int32_t l = 0; l < nlist && at <= words; ++l) {
          // The count is held to the words left after it: at word 90 of 100 no more than 10
          // numbers are listed. A negative count becomes 0, so `at` still moves on by one.
          const int32_t nseg = std::max(0, std::min<int32_t>(w(at), static_cast<int32_t>(words - at)));
          line(" NSEG1  =" + I(nseg, 11));
          numbers(" ISEGK  :", nseg, 5, d, 4 * at);
          at += 1 + nseg;
        }
        if (lngt <= 0) break;
        // Trace and group lengths are in eight-byte units while p and b count four-byte words,
        // hence the factor 2: a length of 20 moves p by 40.
        p += 2 * static_cast<int64_t>(lngt);
      }
      if (lsvl <= 0) break;
      b += 2 * static_cast<int64_t>(lsvl);
    }
  }
  if (bit(6) && has(kBlockTable)) {
    const Tab& bl = t[5];
    line(" TABLE DES " + I(nbl, 11) + " BLOCS ");
    table_line(" IDBLOC =", " BLIAD4 =", bl, 4);
    // Without a sub-block table `sb` keeps its zero defaults, and the descriptor line is printed
    // with zeros for identifier, length and capacity.
    Tab sb;
    if (has(kSubBlockTable)) sb = t[6];
    table_line(" IDSBLOC=", " SBIAD4 =", sb, 4);
    // Blocks are stepped by 40 bytes, 16 of numbers and links and 24 of box, and a block is
    // printed only when its 40 bytes are inside the table.
    for (int32_t k = 1; k <= nbl && bl.inside(40 * static_cast<int64_t>(k) - 40, 40); ++k) {
      const int64_t a = 40 * static_cast<int64_t>(k - 1);
      line(tag(k, 6) + "  ITYPE  =" + I(bl.i32(a), 11) + " NUBLOC =" + I(bl.i32(a + 4), 11) + " IADSUIV=" +
           I(bl.i32(a + 8), 11) + " IADFILS=" + I(bl.i32(a + 12), 11));
      box_lines(bl, a + 16, " XMIN   =", " ZMIN   =");
      if (!has(kSubBlockTable)) continue;
      const int32_t limit = static_cast<int32_t>(static_cast<int64_t>(sb.length) * sb.capacity / 8);
      int32_t steps = 0;
      // The chain starts from the block's IADFILS word and goes on through each sub-block's
      // IADSUIV, both element numbers from 1 in eight-byte units. As in the tree, it stops at a
      // link that does not go forward.
      for (int32_t e = bl.i32(a + 12); e >= 1 && e <= limit && steps++ < limit;) {
        const int64_t s = 8 * static_cast<int64_t>(e - 1);
        line(tag(e, 6) + "     ITYPE  =" + I(sb.i32(s), 8) + " NUBLOC =" + I(sb.i16(s + 4), 5) +
             I(sb.i16(s + 6), 5) + " IADSUIV=" + I(sb.i32(s + 8), 11) + " IADFILS=" + I(sb.i32(s + 12), 11));
        box_lines(sb, s + 16, " XMIN=", " ZMIN=");
        const int32_t next = sb.i32(s + 8);
        if (next <= e) break;
        e = next;
      }
    }
  }
  if (bit(7) && has(kCellTable)) {
    const Tab& c = t[7];
    line(" TABLE DES " + I(nc, 11) + " MAILLES ");
    table_line(" IDMAIL =", " MAIAD4 =", c, 4);
    const int32_t limit = static_cast<int32_t>(static_cast<int64_t>(c.length) * c.capacity / 8);
    // Cells have no fixed size: each gives its own length in eight-byte elements. From e = 1 a
    // length of 7 leads to element 8, at byte 56.
    for (int32_t k = 0, e = 1; k < nc && e >= 1 && e <= limit; ++k) {
      const int64_t a = 8 * static_cast<int64_t>(e - 1);
      const int32_t ilong = c.i32(a + 4), ndom = c.i32(a + 12);
      line(tag(e, 6) + "  ICVX  =" + I(c.i16(a), 2) + " ITYPE =" + I(c.i16(a + 2), 2) + " ILONG  =" +
           I(ilong, 11) + " IADSUIV=" + I(c.i32(a + 8), 11) + " NDOM   =" + I(ndom, 11));
      line(" XNORM  =" + R("%15.8E", c.r8(a + 16)) + " YNORM  =" + R("%15.8E", c.r8(a + 24)) + " ZNORM  =" +
           R("%15.8E", c.r8(a + 32)));
      int64_t at = a + 40;
      for (int32_t d = 0; d < ndom && c.inside(at, 4); ++d) {
        const int32_t nbar = std::max(0, c.i32(at));
        line(" NBAR   =" + I(nbar, 8));
        numbers(" IBAR   :", nbar, 5, c, at + 4);
        // Each contour is a count followed by its bars, so a contour of 3 bars takes 16 bytes.
        // Even an empty one moves `at` by 4, which brings the loop to the table's end at the
        // latest.
        at += 4 * (1 + static_cast<int64_t>(nbar));
      }
      // A length of 0 or less would print the same cell again or go backwards.
      if (ilong <= 0) break;
      e += ilong;
    }
  }
  std::fflush(stdout);
  return 0;
}
