// Diagnostics of the hidden-line engine, called by name by a host or a
// developer: the check and dump of an element's polyline table, and the
// statistics of the face items of a run, printed as fixed text on standard
// output.
#include <cstdio>
#include <cstring>

#include "hl_filling.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovevaluation.h"
#include "kovpending.h"

using namespace kov::hl;

namespace {

constexpr int kRows = 9;  // one per face kind (1 to 8 used)
// The order follows the bar attribute, 0 to 6, which is also the column index in Stats::bars.
const char* const kBarLabels[7] = {"VIVE", "DISCRET.", "TRIANG.", "CONTACT", "INVISIBLE", "EPAIS.", "BORD LIBRE"};

// Counters of the statistics area, by face kind.
struct Stats {
  int32_t items[kRows][5];      // NBFR, NBSVL, NBFAC, NBBAR, NBSOM
  int32_t bars[kRows][7];       // bars by attribute
  int32_t projected[kRows][3];  // NBFR, NBSVL, NBBAR
  int32_t soi[kRows][5];
  int32_t svi[kRows][4];
  int32_t bch[kRows][14];
  int32_t bcf[kRows][9];
  int32_t pbars[kRows][7];
  int32_t hidden[kRows][5];
  int32_t segments[kRows][2];
};
// vshsti clears the whole area before it counts, and vshstc only reads it.
Stats g_stats;

void labels(const char* const* l, int n, bool total) {
  for (int k = 0; k < n; ++k) std::printf(" %10s", l[k]);
  if (total) std::printf(" %10s", "TOTAL");
  std::printf("\n");
}

// The sums over the rows of a group, and their total when asked for.
template <int N>
void totals(const int32_t (&g)[kRows][N], bool total) {
  // Each column is summed over all the rows, so the printed line does not separate the face kinds.
  // The grand total adds up those column sums.
  std::printf(" TOTAL :");
  long all = 0;
  for (int c = 0; c < N; ++c) {
    long s = 0;
    for (int r = 0; r < kRows; ++r) s += g[r][c];
    all += s;
    std::printf(" %10ld", s);
  }
  if (total) std::printf(" %10ld", all);
  std::printf("\n");
}

// N is deduced from both the labels and the counters, so a label list whose length differs from
// the number of columns does not compile.
template <int N>
void group(const char* title, const char* const (&l)[N], const int32_t (&g)[kRows][N], bool total) {
  std::printf("%s\n", title);
  labels(l, N, total);
  totals(g, total);
}

// Reads the n-th 32-bit word of an entry head, counted from 1. Two words fill one double, so n = 5
// reads at byte 16, the start of the third double.
int32_t head(const double* entry, int n) { return kov::load<int32_t>(entry, 4u * static_cast<std::size_t>(n - 1)); }

// The check of one block under its name (30 characters, blank padded).
void check(int32_t code, double* block, const char* name, int32_t k) {
  // Twenty characters of name and ten of number make the 30 that are announced to chtest, and the
  // 31st holds the terminator. A longer name would push the number out of the text.
  char text[31];
  std::snprintf(text, sizeof text, "%-20s%-10d", name, k);
  int32_t result = 0;
  // The result stays local, so a block that fails its check does not stop the dump or change its
  // status.
  chtest(&code, block, text, &result, 30);
}

// The face count comes from sonbfc, while the other three are read straight from the block.
void counts(double* block) {
  const kov::pb::Block b(block);
  int32_t faces = 0;
  sonbfc(block, &faces);
  std::printf(" NSVL   =%8d NFACT  =%8d NBAR   =%8d NSOM   =%8d\n", b.ns(), faces, b.nb(), b.nv());
}

}  // namespace

// Level 1 checks without printing the dump, level 2 prints and makes the same checks, and level 3
// prints and passes other check codes to chtest. The first double of the table holds the number of
// face entries and the 1-based position of the polyline part. Face entries follow from the second
// double, each made of a head of three doubles and a block of l doubles.
int32_t vshdtp(const int32_t* level, double* table, int32_t* status) {
  *status = 0;
  const int32_t lv = *level;
  if (lv < 1 || lv > 3) return fail_icod(status, 3999, 1, "VSHDTP");
  const bool print = lv >= 2;
  const int32_t nfac = kov::load<int32_t>(table, 0), iadpll = kov::load<int32_t>(table, 4);
  // The table is walked by its own counts and lengths: a negative one ends
  // the dump rather than sending it outside the table.
  if (nfac < 0 || iadpll < 0) return fail_icod(status, 27, 2, "VSHDTP");
  if (print) {
    std::printf("*** DUMP DE TABPOL EN SORTIE ***\n");
    std::printf(" TOL    :");
    for (int k = 1; k <= 5; ++k) std::printf(" %13.6E", kov_comd_tolerance(k));
    std::printf("\n TOR    :");
    const double tor[6] = {1.0e-15, 1.0e-6, 1.0e35, 3.0e-8, 1.0e-9, 1.0e38};
    for (double v : tor) std::printf(" %13.6E", v);
    std::printf("\n NFAC   =%8d IADPLL =%8d\n", nfac, iadpll);
  }
  // w is a 1-based position in doubles. An entry at 2 whose block length is 40 puts the next one
  // at 2 + 3 + 40 = 45.
  int32_t w = 2;
  for (int32_t k = 1; k <= nfac; ++k) {
    double* entry = table + (w - 1);
    const int32_t l = head(entry, 2);
    if (l < 0) return fail_icod(status, 27, 3, "VSHDTP");
    if (print) {
      std::printf("%8d ENTETE DE LA SURFACE POLYEDRIQUE :\n", k);
      std::printf(" IGFAC  =%8d ILBM   =%8d IGFAD1 =%8d IGFAD2 =%8d KGRA   =%8d NBORLI =%8d\n", head(entry, 1), l,
                  head(entry, 5), head(entry, 6), head(entry, 3), head(entry, 4));
    }
    check(lv == 3 ? 16 : 18, entry + 3, "BLOC MATHEMATIQUE NU", k);
    if (print) counts(entry + 3);
    w += 3 + l;
  }
  // A position of zero means that the table has no polyline part, which is a normal end and not a
  // failure.
  if (iadpll == 0) {
    if (print) std::printf(" NBPLL  =%8d\n", 0);
    return 0;
  }
  const int32_t npll = kov::load<int32_t>(table + (iadpll - 1), 0);
  if (npll < 0) return fail_icod(status, 27, 4, "VSHDTP");
  if (print) std::printf(" NBPLL  =%8d\n", npll);
  // The polyline part opens with one double holding its count, so its first entry is one further
  // on. The entries have the same layout as those of the faces.
  w = iadpll + 1;
  for (int32_t k = 1; k <= npll; ++k) {
    double* entry = table + (w - 1);
    const int32_t l = head(entry, 2);
    if (l < 0) return fail_icod(status, 27, 4, "VSHDTP");
    double* block = entry + 3;
    if (print) {
      std::printf(" ENTETE DE LA PLL                 :\n");
      std::printf(" IGCRV  =%8d ILBM   =%8d IGFAD1 =%8d IGFAD2 =%8d KGRA   =%8d\n", head(entry, 1), l, head(entry, 5),
                  head(entry, 6), head(entry, 3));
    }
    // A block without points is not given to chtest. At level 3 it goes to jfdum2 instead, and at
    // the lower levels it is passed over. Its counts are still printed when printing is on.
    if (kov::pb::Block(block).nv() > 0)
      check(lv == 3 ? 25 : 27, block, "BLOC POLYLINE NU", k);
    else if (lv == 3)
      jfdum2(block, block, block, block);
    if (print) counts(block);
    w += 3 + l;
  }
  return 0;
}

// Adds up the face items by kind and prints the sums. counts_record is the counts array of the
// sort, whose third word is the number of records that take part. A failure in the loop returns
// after the title is printed and leaves partial sums, which the next call clears.
int32_t vshsti(const int32_t* counts_record, const int32_t* print_view, int32_t* status) {
  *status = 0;
  std::memset(&g_stats, 0, sizeof g_stats);
  std::printf(" STATISTIQUES HLR SUR LE MODELE :\n");
  if (*print_view != 0) {
    // No view element is kept by this model: the identifier is blank.
    char text[73];
    std::memset(text, ' ', 72);
    text[72] = '\0';
    std::printf(" PROJECTION DE LA VUE : %s\n", text);
  }
  // Only the face items the filling tables hold are read (none once the
  // run has released its tables).
  const Engine& e = engine();
  // An item takes ten words, so a table with 120 words in use holds 12 items. The smaller of this
  // and the recorded count bounds the loop, which therefore never reads beyond the table.
  const int32_t held = e.fill[tFace][kHandle] != 0 ? e.fill[tFace][kCount] / 10 : 0;
  const int32_t n2 = counts_record[2] < held ? counts_record[2] : held;
  for (int32_t i = 0; i < n2; ++i) {
    const int32_t* item = item_at(tFace, i, kFaceItemWords);
    const int32_t kind = hi16(item[fClass - 1]);
    // The kind, taken from the high half of the class word, becomes a row index, so it is checked
    // before any counter is touched.
    if (kind < 1 || kind > 8) return fail_icod(status, 23, 3, "VSHSTI");
    const kov::pb::Block b = block_at(item[fBlock - 1]);
    int32_t faces = 0;
    sonbfc(data + item[fBlock - 1], &faces);
    int32_t* row = g_stats.items[kind];
    row[0] += 1;
    row[1] += b.ns();
    row[2] += faces;
    row[3] += b.nb();
    row[4] += b.nv();
    for (int32_t bar = 1; bar <= b.nb(); ++bar) {
      const int32_t a = b.bar(bar, 2);
      // The attribute selects one of seven columns, so a value outside 0 to 6 must be refused
      // before the increment.
      if (a < 0 || a > 6) return fail_icod(status, 23, 3, "VSHSTI");
      ++g_stats.bars[kind][a];
    }
  }
  // This is the recorded count and not the number of items read, so it can exceed the NBFR sum
  // below when fewer items are held.
  std::printf(" NOMBRE D'ELEMENTS\n NFR : %8d\n", counts_record[2]);
  static const char* const kItems[5] = {"NBFR", "NBSVL", "NBFAC", "NBBAR", "NBSOM"};
  labels(kItems, 5, false);
  totals(g_stats.items, false);
  std::printf(" NOMBRE DE BARRES\n");
  labels(kBarLabels, 7, true);
  totals(g_stats.bars, true);
  return 0;
}

// Prints groups of the statistics area without counting or clearing anything. The VSHBCF group
// appears only with projection set, and the last three groups also get a grand total column.
int32_t vshstc(const int32_t* projection, int32_t* status) {
  *status = 0;
  static const char* const kProjected[3] = {"NBFR", "NBSVL", "NBBAR"};
  static const char* const kSoi[5] = {"NB FR TOT", "NB FR CHT", "NB FR CHF", "NB FR CFT", "NB FR CFF"};
  static const char* const kSvi[4] = {"NB SVL CHT", "NB SVL CHF", "NB SVL CFT", "NB SVL CFF"};
  static const char* const kBch[14] = {"NB FR", "NB FR SVL", "NB FR ENC", "NB FR ACT", "NB SVL",
                                       "NB SVL ENC", "NB SVL ACT", "NB FACE", "NB FAC ENC", "NB FAC ACT",
                                       "NB FAC ADJ", "NB BAR FAC", "NB VSHCBX", "NB VSHBNC"};
  static const char* const kBcf[9] = {"NB FR", "NB FR SVL", "NB FR ENC", "NB FR REM", "NB FR ACT",
                                      "NB SVL", "NB SVL ENC", "NB SVL ACT", "NB BAR"};
  static const char* const kPbars[7] = {"VIVE", "DISCRET.", "TRIANG.", "CONTACT", "INVISIBLE", "EPAIS.",
                                        "BORD LIBRE"};
  static const char* const kHidden[5] = {"VUE", "CACHEE", "< EPS", "ARRIERE", "CONFONDUE"};
  static const char* const kSegments[2] = {"VUE", "CACHEE"};
  group(" NOMBRE D'ELEMENTS PROJETES", kProjected, g_stats.projected, false);
  group(" RESULTAT DE VSHSOI", kSoi, g_stats.soi, false);
  group(" RESULTAT DE VSHSVI", kSvi, g_stats.svi, false);
  group(" RESULTAT DE VSHBCH", kBch, g_stats.bch, false);
  if (*projection != 0) group(" RESULTAT DE VSHBCF", kBcf, g_stats.bcf, false);
  group(" NOMBRE DE BARRES PROJETEES", kPbars, g_stats.pbars, true);
  group(" NOMBRE DE BARRES CACHEES", kHidden, g_stats.hidden, true);
  group(" NOMBRE DE SEGMENTS GENERES", kSegments, g_stats.segments, true);
  return 0;
}
