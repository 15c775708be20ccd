// Dump of the mesher's face, edge and vertex tables: every record with the
// table descriptors, or one record.
#include <cstdint>
#include <cstdio>

#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// A zero handle (word 1) means the table has no storage, so the count is taken as 0 and no record
// is read, whatever count the descriptor still holds.
int32_t top_count(int t) { return topo().top[t][1] ? topo().top[t][3] : 0; }

// Prints the words of face f by their offsets in the record. The parameter box, which begins at
// byte 208 (IFUMIN), is left out.
void print_face(int32_t f) {
  const unsigned char* r = top_record(0, f);
  auto w = [&](int at) { return get32(r, at); };
  std::printf(" IFACE  =%11d IFJELE =%11d IFSUIV =%11d IFJFON =%11d\n", f, w(face::IFJELE), w(face::IFSUIV),
              w(face::IFJFON));
  std::printf("%20s IFJARE =%11d IFMAIL =%11d IFSSUI =%11d\n", "", w(face::IFJARE), w(face::IFMAIL), w(face::IFSSUI));
  std::printf("%20s IFNIU  =%11d IFNIV  =%11d IFNCU  =%11d\n", "", w(face::IFNIU), w(face::IFNIU + 4),
              w(face::IFNIU + 8));
  std::printf("%20s IFNCV  =%11d IFIUMIN=%11d IFIUMAX=%11d\n", "", w(face::IFNIU + 12), w(face::IFNIU + 16),
              w(face::IFNIU + 20));
  std::printf("%20s IFIVMIN=%11d IFIVMAX=%11d I2FCAN =%11d\n", "", w(face::IFNIU + 24), w(face::IFNIU + 28),
              get16(r, face::I2FCAN));
  // The eight descriptors of 16 bytes come first in the saved block, so the sub-table indices
  // start at 64 + 128 = 192 and end just before the parameter box at 208.
  const int sub = face::kSaved + 16 * 8;  // JITINV, JITXLU, JITXLV, JITFOV
  std::printf("%20s I2FNUF =%11d IFCTO2 =%11d JITINV =%11d\n", "", get16(r, face::I2FNUF), w(face::IFCTO2), w(sub));
  std::printf("%20s JITXLU =%11d JITXLV =%11d JITFOV =%11d\n", "", w(sub + 4), w(sub + 8), w(sub + 12));
  const char* labels[8] = {"IF_CON", "IF_ARE", "IF_FON", "IF_INU", "IF_SOM", "IF_BAR", "IF_MAI", "IF_LOO"};
  // Words per element of each per-face table, printed as the last column. The 0 of IF_INU leaves
  // that column off its line.
  const int lengths[8] = {1, 3, 2, 0, 9, 7, 3, 2};
  for (int t = 0; t < 8; ++t) {
    const int at = face::kSaved + 16 * t;
    // These descriptors keep the handle first and the element index second, the reverse of the
    // YSYTOP ones. The 3 is a fixed column, not read from the record.
    std::printf("%20s %s =   %08X %11d %11d %11d %5d", "", labels[t], static_cast<uint32_t>(w(at)), w(at + 4),
                w(at + 8), 3, w(at + 12));
    if (lengths[t])
      std::printf(" %5d\n", lengths[t]);
    else
      std::printf("\n");
  }
}

void print_edge(int32_t e) {
  const unsigned char* r = top_record(1, e);
  auto w = [&](int at) { return get32(r, at); };
  std::printf(" IARE   =%11d IAJELE =%11d IASUIV =%11d IAJUML =%11d\n", e, w(edge::IAJELE), w(edge::IASUIV),
              w(edge::IAJUML));
  std::printf("%20s IABDEB =%11d IABFIN =%11d IAFACE =%11d\n", "", w(edge::IABDEB), w(edge::IABFIN), w(edge::IAFACE));
  std::printf("%20s IAVDEB =%11d IAVFIN =%11d I2ASNS =%11d\n", "", w(edge::IAVDEB), w(edge::IAVFIN),
              get16(r, edge::I2ASNS));
  std::printf("%20s IAASUD =%11d IAASUF =%11d I2ACNT =%11d\n", "", w(edge::IAASUD), w(edge::IAASUF),
              get16(r, edge::I2ACNT));
  std::printf("%20s IATRAV =%11d\n", "", w(edge::IATRAV));
}

void print_vertex(int32_t v) {
  const unsigned char* r = top_record(2, v);
  const int16_t type = get16(r, vertex::I2VTYP);
  std::printf(" IVERTEX=%11d IVAPRM =%11d I2VTYP =%11d\n", v, get32(r, vertex::IVAPRM), type);
  // Coordinates are printed for type 1 alone. A vertex record is cleared when it is made, so until
  // its type is set it shows only its two words.
  if (type == 1)
    std::printf("%20s VXYZ   :%15.8E , %15.8E , %15.8E\n", "", kov::load<double>(r, vertex::VXYZ),
                kov::load<double>(r, vertex::VXYZ + 8), kov::load<double>(r, vertex::VXYZ + 16));
}

}  // namespace

// Bit 0 of the option asks for whole tables, otherwise the single record `number` is printed. The
// selection adds up 1 for faces, 2 for edges and 4 for vertices: 5 with the whole option lists
// faces and vertices. Returns 1 with status 3999 when a single record asked for does not exist.
int32_t ysyfda(const int32_t* option, const int32_t* selection, const int32_t* number, int32_t* status) {
  *status = 0;
  const bool whole = (*option & 1) != 0;
  const int32_t s = *selection, n = *number;
  if (whole) {
    std::printf("\n ECRITURE DES TABLES DE 'YSYTOP'\n");
    const char* labels[3] = {" IALFAC  :  ", " IALART  :  ", " IALVER  :  "};
    const int lengths[3] = {face::kWords, edge::kWords, vertex::kWords};
    for (int t = 0; t < 3; ++t) {
      const int32_t* d = topo().top[t];
      // The descriptor keeps the element index first and the handle second.
      std::printf("%s%08X %11d %11d %11d %5d %5d\n", labels[t], static_cast<uint32_t>(d[1]), d[0], d[2], d[3], 3,
                  lengths[t]);
    }
  }
  struct Section {
    int bit;
    const char* title;
    const char* missing;
    void (*print)(int32_t);
  };
  const Section sections[3] = {{1, " TABLE DES FACES", " LA FACE ", print_face},
                               {2, " TABLE DES ARETES", " L'ARETE ", print_edge},
                               {4, " TABLE DES VERTEX", " LE VERTEX ", print_vertex}};
  int32_t step = 0;
  // The first missing record ends the loop, so tables selected after it are not looked at.
  for (int t = 0; t < 3 && !step; ++t) {
    if (!(s & sections[t].bit)) continue;
    if (whole) {
      std::printf("%s\n", sections[t].title);
      // An empty or unallocated table gives its title alone.
      for (int32_t k = 1; k <= top_count(t); ++k) sections[t].print(k);
    } else if (n >= 1 && n <= top_count(t)) {
      sections[t].print(n);
    } else {
      std::printf("%s%11d N'EXISTE PAS\n", sections[t].missing, n);
      // The step tells which table failed. A missing edge gives step 2, traced as 3999 + 2000 =
      // 5999, while the caller's status stays 3999.
      step = t + 1;
    }
  }
  if (step) {
    *status = 3999;
    trace_icod(step, "YSYFDA  ", 3999 + 1000 * step);
    return 1;
  }
  std::printf(" \n");
  return 0;
}
