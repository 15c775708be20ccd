// The checker's report of one mathematical block: the structure walk and
// every verification step, each finding printed as boxed French text on
// standard output and summed up in one result code; the block optionally
// dumped. Unlike the verification driver, it goes on after most failures
// and marks nothing.
#include <algorithm>
#include <cstdint>
#include <string>

#include "kov/legacy.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovchecking.h"
#include "kovlxsystem.h"
#include "report_lines.h"

namespace {

namespace pb = kov::pb;
using namespace kov::chk::text;

// Both entry points, chdump and chtest, run report, which gets a work table, prints the title,
// decodes the option and lets sovec2 walk the block. What the walk found is printed first, then
// the dump if asked for, then the sovet checks run in a fixed order. After a check, its printer
// turns the status and the words in s_r into lines and may store a code in Codes, whose final
// value is picked by rank, not by time. s_base and s_r are static, so one report must end before
// another begins.
double s_base[1];  // the report's own base area for its work table
// Zeroed once per report, then handed from check to check, so a printer must run before the next
// check overwrites the words. What a word means depends on the check and its status.
int32_t s_r[10];   // the findings record shared by the steps

// The four code words; the result is the first that is not 0.
struct Codes {
  // A word holds one code, so a later finding of the same group replaces the earlier: check 17
  // from the box, then 22 from the counts, leaves 22.
  int32_t structure = 0, remark = 0, check = 0, late = 0;
  int32_t result() const {
    // Rank beats order: remark 16 from the walk hides a later check 30, and a late code shows only
    // when the other three are 0.
    return structure != 0 ? structure : remark != 0 ? remark : check != 0 ? check : late;
  }
};

// Six blanks, as wide as ERREUR and REMARQ, so that lines without a label keep the same columns.
const std::string kPlain = "      ";

void error(const std::string& text) { record(boxed("ERREUR", "  " + text)); }
void remark(const std::string& text) { record(boxed("REMARQ", "  " + text)); }
void info(const std::string& text) { record(boxed(kPlain, "  " + text)); }
std::string face(int32_t s, int32_t f) {
  std::string t(1, '(');
  t += I(s, 3);
  t += ", ";
  t += I(f, 3);
  t += ')';
  return t;
}

// Table A: the line and the structure code of a structure status.
void structure_line(int32_t st, Codes& c) {
  const int32_t* w = s_r;
  // Statuses and codes do not run in step, because two statuses may share a code: 5 and 6 both
  // give 5, so 7 gives 6, and 8 and 9 both give 7.
  switch (st) {
    case 2: error("NOMBRE DE SOUS-VOLUMES INVALIDE"), c.structure = 2; break;
    case 3: error("NOMBRE DE BARRES INVALIDE"), c.structure = 3; break;
    case 4: error("POINTEUR IBAR (VERS BLOC DES BARRES) INVALIDE"), c.structure = 4; break;
    case 5: error("LONGUEUR DU SOUS-VOLUME NUMERO " + I(w[0], 3) + " INVALIDE"), c.structure = 5; break;
    case 6:
      error("LONGUEUR DU SOUS-VOLUME NUMERO " + I(w[0], 3) + " DEPASSANT LE POINTEUR IBAR"), c.structure = 5;
      break;
    case 7: error("NOMBRE DE FACES DU SOUS-VOLUME NUMERO " + I(w[0], 3) + " INVALIDE"), c.structure = 6; break;
    case 8: error("LONGUEUR DE LA FACE " + face(w[0], w[1]) + " INVALIDE"), c.structure = 7; break;
    case 9: error("LONGUEUR DE LA FACE " + face(w[0], w[1]) + " DEPASSANT LONSVL PREVUE"), c.structure = 7; break;
    case 10: error("NOMBRE DE DOMAINES DE LA FACE " + face(w[0], w[1]) + " INVALIDE"), c.structure = 8; break;
    case 11:
    case 12:
      error("NOMBRE DE BARRES DU DOMAINE " + I(w[2], 2) + " DE LA FACE " + face(w[0], w[1]) + " INVALIDE");
      c.structure = 9;
      break;
    case 13: error("LONGUEUR DE LA FACE " + face(w[0], w[1]) + " INCORRECTE (TROP LONGUE)"), c.structure = 10; break;
    case 14:
      error("LONGUEUR DU SOUS-VOLUME NUMERO " + I(w[0], 3) + " INCORRECTE (TROP LONGUE)"), c.structure = 11;
      break;
    case 15: error("POINTEUR IBAR (VERS BLOC DES BARRES) INCORRECT (TROP GRAND)"), c.structure = 12; break;
    // Status 1 lands here, as would a value not listed; 0 does not arrive, since report tests for
    // it first.
    default: error("NOMBRE DE SOMMETS INVALIDE"), c.structure = 1; break;
  }
}

// Table B: findings of a walk that ended without a status. True when a
// line was printed; go_on cleared by the errors.
bool walk_findings(Codes& c, bool& go_on) {
  const int32_t* w = s_r;
  bool printed = false;
  // A zero word means nothing found, which is why report clears s_r before the walk. The four
  // tests are independent, so one walk can print several findings.
  if (w[0] != 0) {
    error("LA " + I(w[3], 3) + (w[3] == 1 ? "IERE" : "IEME") + " BARRE DU DOMAINE " + I(w[2], 2) + " DE LA FACE " +
          face(w[0], w[1]));
    info("PORTE UN NUMERO INTERDIT");
    c.structure = 13, go_on = false, printed = true;
  }
  if (w[4] != 0) {
    remark("LA FIN DE LA FACE " + face(w[4], w[5]) + " N'EST PAS BLANCHIE");
    c.remark = 14, printed = true;
  }
  // With both errors present, code 15 replaces 13.
  if (w[6] != 0) {
    error("LA DESCRIPTION DE LA BARRE NUMERO" + I(w[6], 4) + " EST INCORRECTE");
    c.structure = 15, go_on = false, printed = true;
  }
  if (w[7] != 0) {
    remark("LA FIN DU BLOC MATHEMATIQUE N'EST PAS BLANCHIE");
    // A remark leaves go_on alone, so the checks still run; with both remarks, 16 replaces 14.
    c.remark = 16, printed = true;
  }
  return printed;
}

// The bar list line of the bar-record step: words 2 to 10.
void bar_list() {
  std::string t;
  for (int k = 1; k < 10; ++k) t += "   " + I(s_r[k], 4);
  record(boxed(kPlain, t + "    "));
}

void box_step(int32_t st, Codes& c) {
  // The commas keep the line and its code under the same condition.
  if (st == 2) info("LE BLOC D'ENCOMBREMENT EST INCOHERENT"), c.check = 17;
  if (st == 3) info("LE SOLIDE DEBORDE DE LA ZONE ALLOUEE AU MODELE (+ OU - TOL(3))"), c.check = 18;
  if (st == 4) info("LE BLOC D'ENCOMBREMENT EST FAUX"), c.check = 19;
}

void count_step(int32_t st, Codes& c) {
  const int32_t* w = s_r;
  if (st == 2) info("LE NOMBRE DE SOMMETS EST INSUFFISANT"), c.check = 22;
  if (st == 3) info("LE NOMBRE DE BARRES EST INSUFFISANT"), c.check = 23;
  if (st == 4)
    info("LE DOMAINE " + I(w[2], 2) + " DE LA FACE " + face(w[0], w[1]) + " POSSEDE MOINS DE TROIS ARETES|"),
        c.check = 24;
  if (st == 5) info("LE NOMBRE TOTAL DE FACES EST INSUFFISANT"), c.check = 25;
}

void bar_step(int32_t st, Codes& c) {
  // Word 0 is the number for the message; the other nine go to bar_list as the example.
  const std::string n = I(s_r[0], 3);
  if (st == 2) info("IL Y A " + n + " BARRE(S) NULLE(S) : EXEMPLE:"), bar_list(), c.check = 26;
  if (st == 3) info("IL Y A (MULTIPLICITE MAXIMUM) " + n + " BARRES IDENTIQUES: EXEMPLE:"), bar_list(), c.check = 27;
  if (st == 4) info("IL Y A (MULTIPLICITE MAXIMUM) " + n + " BARRES FAUSSE (NU PT) EXEMPLE:"), bar_list(), c.check = 50;
}

// Word 0 is a bar number for statuses 4 to 7, but for status 3 it is the first number of the face,
// with the domain in word 2 and the two bars that do not join in words 3 and 4.
void sharing_step(int32_t st, Codes& c) {
  const int32_t* w = s_r;
  const std::string bar = "LA BARRE NO " + I(w[0], 4);
  if (st == 3) {
    info("LE DOMAINE " + I(w[2], 2) + " DE LA FACE " + face(w[0], w[1]) + " N'EST PAS FERME:");
    info("LES BARRES NOS " + I(w[3], 4) + " ET " + I(w[4], 4) + " NE SONT PAS JOINTIVES");
  }
  if (st == 4) info(bar + " N'A AUCUNE FACE PARENTE:"), info("ELLE N'A AUCUNE RAISON D'EXISTER"), c.check = 29;
  if (st == 5) info(bar + " N'A QU'UNE SEULE FACE PARENTE (TRANCHANT)"), c.check = 30;
  if (st == 6) info(bar + " CONSTITUE UNE TENAILLE AVEC PLUS DE 3 FACES"), c.check = 33;
  if (st == 7) info(bar + " CONSTITUE UNE DISCONTINUITE DE NORMALE"), c.check = 32;
}

// Codes go to two groups: 35 and 36 to check, 34 and 37 to late, so the latter yield to a check
// code set by any step.
void vertex_step(int32_t st, Codes& c) {
  if (st == 0) return;
  const int32_t* w = s_r;
  record("SOVET5 IER1 =" + I(st, 11));
  if (st == 4) {
    info("IL Y A 2 SOMMETS TROP PROCHES: DETECTION DES");
    info("BARRES COLINEAIRES ADJACENTES RENDUE IMPOSSIBLE");
    c.late = 34;
  }
  if (st == 5) {
    info("IL EXISTE " + I(w[0], 3) + " SOMMETS ISOLES RELIE(S) A AUCUNE BARRE");
    info("EXEMPLE: SOMMET NUMERO " + I(w[1], 4));
    c.check = 35;
  }
  if (st == 6) c.check = 36;
  if (st == 7) c.late = 37;
  // This test and the next look at the words, not the status, so their lines can accompany any
  // nonzero status; they set no code.
  if (w[2] != 0) {
    info("IL EXISTE " + I(w[2], 3) + " SOMMETS RELIES A UNE SEULE BARRE (ANTENNE)");
    info("EXEMPLE: SOMMET NUMERO " + I(w[3], 4));
  }
  if (w[4] != 0) {
    info("IL EXISTE " + I(w[4], 3) + " SOMMETS QUI DELIMITENT DEUX BARRES");
    info("COLINEAIRES ADJACENTES ET SONT DONC SUPERFLUS");
    std::string t = "EXEMPLES DE TELS SOMMETS: NOS ";
    // Words 5 to 9 are printed whatever the count in word 4: a count of 12 still shows five
    // numbers.
    for (int k = 5; k < 10; ++k) t += I(w[k], 4) + "   ";
    info(t);
  }
}

void normal_step(int32_t st, int32_t mode, double worst, Codes& c) {
  const int32_t* w = s_r;
  if (mode == 2 && st != 2) info("LA DISPERSION MAXIMUM AUTOUR D'UN PLAN MOYEN VAUT " + F(worst, 14, 8));
  if (st == 2) info("LA FACE " + face(w[0], w[1]) + " POSSEDE UN VECTEUR NORMAL NON UNITAIRE"), c.check = 38;
  if (st == 3) {
    info("IL EXISTE " + I(w[2], 2) + " FACES DONT LES NORMALES SONT FAUSSES");
    info(blanks(22) + ": EXEMPLE : FACE " + face(w[0], w[1]));
    c.check = 39;
  }
}

void coincidence_step(int32_t st, double smallest, Codes& c) {
  const int32_t* w = s_r;
  info("L'ECART MINIMUM ENTRE DEUX SOMMETS VAUT " + F(smallest, 12, 4));
  if (st == 1) {
    info("IL EXISTE " + I(w[0], 3) + " COUPLES DE SOMMETS CONFONDUS A LA TOLERANCE PRES : |");
    std::string t = "EXEMPLES :";
    // The pairs lie in words 1 to 8: k = 3 reads words 5 and 6.
    for (int k = 1; k <= 4; ++k) t += I(w[2 * k - 1], 3) + " ET " + I(w[2 * k], 3) + "   ";
    info(t);
    c.late = 41;
  }
}

void orientation_step(int32_t st, Codes& c) {
  const int32_t* w = s_r;
  const auto second = [&](const std::string& rest) { record(boxed(kPlain, "  DE LA FACE " + face(w[0], w[1]) + rest)); };
  switch (st) {
    case 0: return;
    case 1:
    case 2:
      error(std::string("NORMALE ET ORIENTATION CONTOUR ") + (st == 1 ? "EXTERNE" : "INTERNE") + " NO : " + I(w[2], 2));
      second(" SONT INCOMPATIBLES");
      // Status 1 gives 44 and 2 gives 45; the same sum below turns 5 into 48 and 6 into 49, which
      // leaves 46 and 47 to statuses 3 and 4.
      c.late = 43 + st;
      return;
    case 3:
      error("PRODUIT SCALAIRE DU VECTEUR AIRE DU CONTOUR NO : " + I(w[2], 2));
      second(" EST NUL");
      c.late = 46;
      return;
    case 4:
      error("SURFACE DU TROU NO : " + I(w[2], 2));
      second(" EST SUPERIEUR A CELLE DU CONTOUR EXTERNE");
      c.late = 47;
      return;
    case 5:
    case 6:
      error("VECTEUR AIRE DE LA FACE " + face(w[0], w[1]) + " EST INCOMPATIBLE AVEC SA NORMALE " +
            (st == 5 ? "(NEGATIF)" : "(NUL)"));
      c.late = 43 + st;
      return;
    default:
      record("IER1   =" + I(st, 11) + " NUSVL  =" + I(w[0], 11) + " NUFAC  =" + I(w[1], 11) + " NUCONT =" +
             I(w[2], 11));
  }
}

// The report; the result code summed up.
int32_t report(const int32_t* option, double* block, const char* title, int32_t title_len) {
  Codes codes;
  const pb::Block b(block);
  // One table serves both sovet3 and sovet5, so the larger count sizes it: nv 8 and nb 12 give 12.
  // The 1 keeps the request above zero for an empty block.
  const int32_t eight = 3, count = std::max({b.nv(), b.nb(), 1});
  int32_t index = 0, handle = 0;
  if (altes(s_base, &eight, &count, &index, &handle) != 0) {
    record("|==FIN=|" + rep('=', 24) + "ALLOCATION REFUSEE" + rep('=', 25) + "|");
    // The other words are still 0, so result() gives 43. This path leaves without detes, as the
    // table was refused.
    codes.late = 43;
    return codes.result();
  }
  double* work = kov::legacy_elem(s_base, index);
  // The title up to its first ";", within its own length and 64 positions.
  std::string name;
  // The length is tested before the character is read, so a title without a semicolon is not read
  // beyond title_len.
  for (int32_t k = 0; k < std::min<int32_t>(title_len, 64) && title[k] != ';'; ++k) name += title[k];
  name += blanks(64 - static_cast<int>(name.size()));
  std::printf("\n\n");
  record(rule());
  record("|CHDUMP|  " + name + " |");
  record(rule());

  // The range of the option sets the level and the remainder the mode and dump: 26 becomes 6 at
  // level 3, 18 becomes 8 at level 2, and 20 still belongs to level 2, as 10.
  int32_t opt = *option, level = 1;
  if (opt > 20)
    opt -= 20, level = 3;
  else if (opt >= 11)
    opt -= 10, level = 2;
  const int32_t mode = (opt == 6 || opt == 8) ? 2 : 1;
  // 6 and 8 choose mode 2, 7 and 8 leave out the dump, so 8 does both.
  const bool dump = opt != 7 && opt != 8;
  for (int32_t& w : s_r) w = 0;
  // Two more views of the same storage, not copies.
  auto* b32 = reinterpret_cast<int32_t*>(block);
  auto* b16 = reinterpret_cast<int16_t*>(block);
  int32_t position = 0, st = 0, flag = 0;
  sovec2(b32, b16, &position, s_r, &st, &flag);
  bool go_on = true, printed = false;
  if (st != 0) {
    structure_line(st, codes);
    info("DUMP INTERROMPU A LA LIGNE NO " + I(position, 11));
    go_on = false, printed = true;
  } else if (flag != 0) {
    printed = walk_findings(codes, go_on);
  }
  // Runs once; the loop exists so that a break at any stage still reaches the closing line and
  // detes.
  do {
    if (!dump && !go_on) break;
    if (printed) record(rule());
    if (dump) {
      // The dump runs even after a structure error, with position as sovec2 left it. Its status is
      // then cleared and not reported.
      chdunf(block, b32, b16, &position, &level, &st);
      st = 0;
    }
    if (!go_on) break;
    if (dump) record(rule());

    sovet1(block, &mode, &level, &st);
    box_step(st, codes);
    sovet2(block, &level, s_r, &st);
    count_step(st, codes);
    // The bar records are still checked after a failed count; the break comes once both have
    // reported.
    if (st != 0) go_on = false;
    const int32_t selection = 3;
    sovet4(block, &selection, s_r, &st);
    bar_step(st, codes);
    // Identical bars (status 3) are reported without stopping; statuses 2 and 4 end the checks
    // before sovet3.
    if (st == 2 || st == 4) go_on = false;
    if (!go_on) break;

    int32_t largest = 0, face_position = 0;
    // Units count from 1, hence the - 1 when an address is formed.
    sovet3(block, block + (b.ibar() - 1), &level, reinterpret_cast<int16_t*>(work), &largest, &face_position, s_r,
           &st);
    sharing_step(st, codes);
    // From here on a failure only withholds the line that calls the block correct; the remaining
    // steps still run.
    if (st != 0) go_on = false;
    if (level <= 2) {
      // Swaps the two modes for sovet5: mode 1 passes 2, mode 2 passes 1.
      const int32_t kind = 3 - mode;
      int32_t valence = 0;
      sovet5(b32, b16, work, work, &kind, &valence, s_r, &st);
      vertex_step(st, codes);
      if (st != 0) go_on = false;
      const double tol2 = kov::shw::tolerance(2);
      double worst = 0.0;
      sovet6(block, b16, &mode, &tol2, s_r, &worst, &st);
      normal_step(st, mode, worst, codes);
      if (st != 0) go_on = false;
    }
    if (mode == 2) {
      double smallest = 0.0;
      sovet7(block, &smallest, s_r, &st);
      coincidence_step(st, smallest, codes);
      if (st != 0) go_on = false;
    }
    if (mode == 2 && level <= 2) {
      // sovet8 runs between solpsb and soldpb. Keep any exit out of this stretch, so that the
      // second call always follows the first.
      solpsb(b32, b16);
      const int16_t ns = static_cast<int16_t>(b.ns());
      sovet8(block + (b.first_subvolume_unit() - 1), &ns, block + (b.ibar() - 1), block + (pb::kFirstVertexUnit - 1),
             s_r, &st);
      soldpb(block);
      orientation_step(st, codes);
      if (st != 0) go_on = false;
    }
    if (go_on) info("BLOC MATHEMATIQUE CORRECT");
  } while (false);
  record("|==FIN=|" + rep('=', 67) + "|");
  detes(&handle);
  return codes.result();
}

}  // namespace

// The code is dropped: the answer is 0 even when findings were printed, and chtest must be used to
// learn the result.
int32_t chdump(const int32_t* option, double* block, const char* title, int32_t title_len) {
  report(option, block, title, title_len);
  return 0;
}

// The return value is 0 whatever was found; the code goes to result.
int32_t chtest(const int32_t* option, double* block, const char* title, int32_t* result, int32_t title_len) {
  *result = 0;
  *result = report(option, block, title, title_len);
  return 0;
}
