// The group structure of the large tables, record by record, and the
// records that only they use: free-standing groups, parenthesised
// conditions, value domains, length links and named descriptors.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tablereader.h"
#include "wobgrpt.h"

namespace {

using tablereader::Reader;

// S9S1SEST: every root block and group in table order: name, the group that
// holds it (- for a root block or free-standing group), fields, group flags.
const char* const kS9s1sest = R"(
MODLBLOC - 1 00           MODLBLOC MODLBLOC 7 00    EMPIL MODLBLOC 1 04       CHAIN MODLBLOC 9 04
RECHAI MODLBLOC 1 07      CTCHAI MODLBLOC 4 17      CTCOORD MODLBLOC 2 07     HEADBLOC - 0 00
HEADBLOC HEADBLOC 21 00   FUNSHAP HEADBLOC 1 40     REFERTEX HEADBLOC 1 04    XYREF REFERTEX 1 40
GDTBOX HEADBLOC 1 04      TYPTAB HEADBLOC 3 04      MATRICE TYPTAB 1 07       REPRBLOC - 1 00
REPRBLOC REPRBLOC 4 00    REPRPGEO REPRBLOC 7 50    SSPARTI1 REPRPGEO 1 04    SSPARTI2 REPRPGEO 1 07
SELECT REPRPGEO 4 04      INFNOT REPRPGEO 4 04      INFAPPLI REPRPGEO 1 60    REPRPLOG REPRBLOC 2 50
VALNUM REPRPLOG 5 04      ASSOC VALNUM 2 24         PARASSO ASSOC 1 40        NONASSOC VALNUM 2 04
PARNOAS NONASSOC 1 40     PROGNUM REPRPLOG 6 04     PROGALI REPRPLOG 1 04     CLASSTEX REPRPLOG 6 24
INFOAPP CLASSTEX 1 40     ATTNUM CLASSTEX 1 04      ATTALPH CLASSTEX 1 04     ATTDIS CLASSTEX 1 04
PROGALPH CLASSTEX 5 04    OVERBLOC - 0 00           OVERBLOC OVERBLOC 8 00    SLOTR8 OVERBLOC 1 40
SLOTC8 OVERBLOC 1 40      SLOTR4 OVERBLOC 1 40      SLOTI4 OVERBLOC 1 40      SLOTI2 OVERBLOC 1 40
SLOTI1 OVERBLOC 1 40      SLOTC1 OVERBLOC 1 40      GRPHBLOC - 1 00           GRPHBLOC GRPHBLOC 0 00
GRPHDIML GRPHBLOC 1 00    HEADDIML GRPHDIML 7 00    PREEXT GRPHDIML 1 40      DEUEXT GRPHDIML 1 40
CENTRE1 GRPHDIML 1 07     ALIGNEM GRPHDIML 0 24     EPAILDC ALIGNEM 1 04      COLOLDC ALIGNEM 1 04
TEXTLDC ALIGNEM 1 04      GRPHLEAD GRPHBLOC 1 24    HEADLEAD GRPHLEAD 5 00    PREEXT2 HEADLEAD 1 40
DEUEXT2 HEADLEAD 1 40     CENTRE2 GRPHLEAD 1 07     EPAILEA GRPHLEAD 1 04     COLOLEA GRPHLEAD 1 04
TEXTLEA GRPHLEAD 1 04     GRPHPROJ GRPHBLOC 2 00    HEADPROJ GRPHPROJ 4 00    LIGATT GRPHPROJ 1 17
HEADGATT LIGATT 10 00     EPAISEG LIGATT 3 04       TYPSEG LIGATT 1 07        HEADSEG TYPSEG 4 00
LGPRDE TYPSEG 1 40        CERCLE TYPSEG 1 07        LIGINT GRPHPROJ 0 17      HEADGINT LIGINT 2 00
NBPTIN LIGINT 0 40        PTINT NBPTIN 1 40         GRPHSYMB GRPHBLOC 1 00    HEADSYMB GRPHSYMB 3 00
ORSYM GRPHSYMB 0 17       HEADRSYM ORSYM 5 00       LGRASYM ORSYM 1 04        LANGSYM ORSYM 1 04
ECHESYM ORSYM 1 04        TYPSYMB ORSYM 2 04        EPAISYM ORSYM 1 04        COLOSYM ORSYM 2 04
TEXTSYM ORSYM 2 04        VALUBLOC - 1 00           VALUBLOC VALUBLOC 4 00    VALUNUMR VALUBLOC 10 50
VALUSLSP VALUNUMR 2 04    TOLRVALU VALUBLOC 4 50    TOLRNUM TOLRVALU 1 04     TOLRALP TOLRVALU 1 04
TEXTBLOC - 1 00           TEXTBLOC TEXTBLOC 7 00    TEXTCHNE TEXTBLOC 15 50   TEXTSLSP TEXTCHNE 2 04
TXTMEM TEXTBLOC 7 50      TXCTBLOC - 1 00           TXCTBLOC TXCTBLOC 5 00    TXCTTABL TXCTBLOC 4 50
REFERGRP TXCTTABL 1 24    TXCTGROU REFERGRP 1 40    GRAPELEM TXCTTABL 1 04    TXCTVALU GRAPELEM 1 04
TXCTTOLR GRAPELEM 1 04    TXCTTEXT GRAPELEM 1 04    EPAIELM GRAPELEM 1 04     COLOELM GRAPELEM 2 04
TEXTELM GRAPELEM 2 04     DECALA TXCTTABL 2 04      ENCADRE TXCTTABL 3 24     EPAICAD ENCADRE 1 04
COLOCAD ENCADRE 1 04      TEXTCAD ENCADRE 1 04      COLICAD ENCADRE 1 04      EPAIMEV TXCTTABL 1 04
COLOMEV TXCTTABL 2 04     TEXTMEV TXCTTABL 2 04
)";

// S9S2SEST: every root block and group in table order: name, the group that
// holds it (- for a root block or free-standing group), fields, group flags.
const char* const kS9s2sest = R"(
STANDARD - 5 00           STDFRAME - 0 00           GENPARAM STDFRAME 0 00    GENCURRT GENPARAM 7 00
GENWRITE GENPARAM 9 00    GENCOMPN GENPARAM 23 00   GENUNDRL GENPARAM 4 40    GENUNDER GENPARAM 1 60
GENSYMBL GENPARAM 37 40   DIMPARAM STDFRAME 0 00    DIMPREFX DIMPARAM 7 40    DIMTEXTS DIMPARAM 6 40
DIMFRAME DIMPARAM 5 00    DIMREFER DIMPARAM 27 00   DIMPOSIT DIMPARAM 3 00    DIMWRULE DIMPARAM 10 00
STCOP14 DIMWRULE 2 40     DIMSYMBL DIMPARAM 10 00   STCOP15 DIMSYMBL 10 40    STCOP16 DIMSYMBL 10 40
STCOP18 DIMSYMBL 10 40    STCOP19 DIMSYMBL 10 40    DIMLNVIS DIMPARAM 4 00    STCOP110 DIMLNVIS 1 60
STCOP111 DIMLNVIS 1 60    STCOP112 DIMLNVIS 1 60    STCOP113 DIMLNVIS 1 60    STCOP114 DIMLNVIS 1 40
STCOP115 DIMLNVIS 1 60    STCOP116 DIMLNVIS 1 60    STCOP117 DIMLNVIS 1 40    STCOP118 DIMLNVIS 1 40
STCOP119 DIMLNVIS 1 60    STCOP120 DIMLNVIS 1 40    MODPARAM STDFRAME 0 00    MODLEADR MODPARAM 3 00
STCOM11 MODLEADR 1 40     STCOM12 MODLEADR 1 40     MODCUMUL MODPARAM 17 00   STCOM21 MODCUMUL 1 40
STCOM22 MODCUMUL 1 60     MODFALSE MODPARAM 5 00    STCOM15 MODFALSE 13 40    MODEDUAL MODPARAM 13 00
STCOM16 MODEDUAL 8 40     MODEHALF MODPARAM 6 40    MODPARAL MODPARAM 1 00    MODFNLSH MODPARAM 3 00
MODFORSH MODPARAM 5 00    TYPPARAM STDFRAME 0 00    TYPCURVL TYPPARAM 18 00   TYPECONE TYPPARAM 1 00
TYPCHAMF TYPPARAM 11 40   TYPCHAM2 TYPPARAM 1 40    TYPCOORD TYPPARAM 7 00    STCOT12 TYPCOORD 4 40
TYPSLOPE TYPPARAM 14 00   TXTPARAM STDFRAME 0 00    TXTGENER TXTPARAM 13 00   TXTNOTES TXTPARAM 49 00
TXTDATUM TXTPARAM 3 00    RULPARAM STDFRAME 0 00    RULPRIOR RULPARAM 3 00    RULWRITE RULPARAM 5 00
RULTEXTS RULPARAM 3 00    RULSYMBL RULPARAM 2 00    FRAMEBID STDFRAME 40 00   STDFLAG1 STDFRAME 363 00
FLAG1 STDFLAG1 6 40       FLAG2 STDFLAG1 4 40       FLAG3 STDFLAG1 8 40       FLAG4 STDFLAG1 9 40
FLAG5 STDFLAG1 9 40       FLAG6 STDFLAG1 8 40       STDFLAG2 STDFRAME 363 00  FLAG7 STDFLAG2 6 40
FLAG8 STDFLAG2 4 40       FLAG9 STDFLAG2 8 40       FLAG10 STDFLAG2 9 40      FLAG11 STDFLAG2 9 40
FLAG12 STDFLAG2 8 40      DESCRIPT - 13 00          GRPHIDES DESCRIPT 0 40    GRAPHDES GRPHIDES 9 00
GRAPH11 GRAPHDES 5 04     GRAPH12 GRAPHDES 4 04     NUMERDES DESCRIPT 0 40    NUMHEADR NUMERDES 8 00
SEPMIL1 NUMHEADR 3 04     SEPMIL2 NUMHEADR 3 04     SEPMIL3 NUMHEADR 1 04     NUMFACTR NUMERDES 11 60
NUMEREST NUMERDES 15 00   FRAMEDES DESCRIPT 0 40    FRMHEADR FRAMEDES 5 00    FRMDESCR FRAMEDES 0 00
ENCAD11 FRMDESCR 3 04     ENCAD12 FRMDESCR 2 04     ENCAD21 ENCAD12 6 04      ENCAD31 ENCAD21 1 04
ENCAD32 ENCAD21 1 04      ENCAD33 ENCAD21 1 04      ENCAD34 ENCAD21 1 04      ENCAD35 ENCAD21 1 04
ENCAD36 ENCAD21 1 04      ENCAD37 ENCAD21 1 04      ENCAD38 ENCAD21 1 04      ENCAD22 ENCAD12 6 04
ENCAD39 ENCAD22 1 04      ENCAD310 ENCAD22 1 04     ENCAD311 ENCAD22 1 04     TOLERDES DESCRIPT 0 40
TOLRHEAD TOLERDES 5 00    TOLRMULT TOLERDES 2 04    TOLER11 TOLRMULT 13 40    TOLRSIMP TOLERDES 14 04
TOLER12 TOLRSIMP 6 40     TOLER13 TOLRSIMP 8 04     TOLER24 TOLER13 2 40      TOLER14 TOLRSIMP 4 04
TOLER15 TOLRSIMP 1 04     TOLER26 TOLER15 6 40      TOLER16 TOLRSIMP 3 04     ARRAYDES DESCRIPT 0 40
ARRHEADR ARRAYDES 21 00   COORD11 ARRHEADR 1 40     COORD12 ARRHEADR 1 40     COORD13 ARRHEADR 4 07
COORD14 ARRHEADR 1 40     COORD15 ARRHEADR 4 07     COORD16 ARRHEADR 5 40     COORD17 ARRHEADR 3 07
CURSTATE - 0 00           CURSTATE CURSTATE 0 00    STATHEAD CURSTATE 10 00   STAT11 STATHEAD 9 40
STAT12 STATHEAD 0 40      STAT21 STAT12 2 40        STAT13 STATHEAD 1 40      STAT14 STATHEAD 0 40
STAT22 STAT14 6 40        STATMODE CURSTATE 32 00   STAT15 STATMODE 1 40      STAT16 STATMODE 1 40
STAT17 STATMODE 1 40      STAT18 STATMODE 1 40      STBID1 STATMODE 11 00     STJSOC STATMODE 1 40
STJTYP STATMODE 1 40      STABID STATMODE 3 00      STUJECNV STATMODE 1 00    STUJESET STATMODE 1 00
STAVER STATMODE 1 00      STARAC STATMODE 1 40      STASOC STATMODE 1 40      STATAS STATMODE 1 40
STOLER STATMODE 1 40      STAMTO STATMODE 0 40      STATOL STAMTO 1 40        STNMDT STATMODE 0 40
STTOL2 STNMDT 1 40        STAMEN STATMODE 1 40      STOLRA STATMODE 0 40      STTYPE STOLRA 1 40
STTOLE STATMODE 0 40      STATYP STTOLE 1 40        STAT19 STATMODE 1 40      STATTEXT CURSTATE 27 00
STAT110 STATTEXT 1 40     STAT111 STATTEXT 1 40     STAT112 STATTEXT 0 40     STAT23 STAT112 6 40
STATPRGM CURSTATE 2 00    STAT113 STATPRGM 2 40     STAT114 STATPRGM 8 40     STATGEST CURSTATE 15 00
STATORIE CURSTATE 36 00   CURSTAND - 0 00           CURSTAND CURSTAND 0 00    POSICONE - 0 00
POSICONE POSICONE 0 00    PNUVER POSICONE 1 00      PDISTG POSICONE 1 40      PLENGG POSICONE 1 40
PANGLG POSICONE 1 40      PDIAMG POSICONE 1 40      PRADIG POSICONE 1 40      PCHMFG POSICONE 1 40
PSLOPG POSICONE 1 40      PDISTR POSICONE 1 40      PLENGR POSICONE 1 40      PANGLR POSICONE 1 40
PDCNTR POSICONE 1 40      PDTGTR POSICONE 1 40      PDCYLR POSICONE 1 40      PDEDGR POSICONE 1 40
PDCONR POSICONE 1 40      PRCNTR POSICONE 1 40      PRTGTR POSICONE 1 40      PRCYLR POSICONE 1 40
PREDGR POSICONE 1 40      PCHMFR POSICONE 1 40      PSLOPR POSICONE 1 40      PTEXTE POSICONE 1 40
PTXTSB POSICONE 1 40
)";

// SF014XST: every root block and group in table order: name, the group that
// holds it (- for a root block or free-standing group), fields, group flags.
const char* const kSf014xst = R"(
FILLET14 - 7 00           BLOCST FILLET14 5 40      CST BLOCST 2 40           REDCST CST 2 04
REDGE REDCST 1 60         VRAY REDCST 4 20          RAYLAMB VRAY 1 60         FLAMBDA RAYLAMB 1 04
FTGT RAYLAMB 4 04         FSUCST CST 4 04           FSUR FSUCST 1 60          FLAMBDA FSUCST 1 04
SWEEP14 - 21 00           DRAFT14 - 14 00           UNSPEC DRAFT14 0 00       BLCCST UNSPEC 8 60
DIR BLCCST 1 40           CONSTR BLCCST 4 60        LAW CONSTR 1 04           SUPRT14 - 11 00
BLOCL SUPRT14 5 60        SHELL14 - 12 00           OFFSET SHELL14 1 40       FSURTAB SHELL14 1 60
CONST SHELL14 4 60        OFFSET2 CONST 1 40        FSURTAB2 CONST 1 60       THICK14 - 9 00
CONST THICK14 5 60        FSURTAB CONST 1 60        CHAMF14 - 7 00            BLOCST CHAMF14 5 40
CST BLOCST 8 40           REDGE CST 1 60            PARAMS CST 0 60           PARDD PARAMS 2 04
PARDA PARAMS 2 04         FLAMBDA PARAMS 1 04       TRANS14 - 12 00           CONST TRANS14 4 60
MATSTOCK CONST 0 04       MATRIX MATSTOCK 1 40      VECTOR MATSTOCK 1 40      IMPOR14 - 8 00
DATE IMPOR14 3 04         LIMIT14 - 7 00            INFO LIMIT14 4 60
)";

// SFSDCSST: every root block and group in table order: name, the group that
// holds it (- for a root block or free-standing group), fields, group flags.
const char* const kSfsdcsst = R"(
STDSOL - 80 00
)";

// SFSVAEST: every root block and group in table order: name, the group that
// holds it (- for a root block or free-standing group), fields, group flags.
const char* const kSfsvaest = R"(
VAESOL - 125 00
)";

// "name parent fields flags" of every root block and group, in table order.
std::vector<std::string> structure(const uint64_t* table) {
  Reader r{table};
  // Keyed by unit and not by name, because names repeat: MODLBLOC is both a root block and the
  // group inside it, and SF014XST has several groups called FLAMBDA.
  std::map<uint32_t, std::string> names;
  std::map<uint32_t, int> fields;
  std::vector<uint32_t> order;
  // Each record's length leads to the next record. A length of 0 would keep k in place for good,
  // so the walk stops there, and the shortened list then fails the comparison.
  for (uint32_t k = r.first_record(); k < r.units() && r.len(k) > 0; k += uint32_t(r.len(k))) {
    int kd = r.kind(k);
    if (kd == 0x0b || kd == 0x0c) {
      names[k] = r.name(k + 1);
      // Records the units as they are met, so the result follows table order and a group that has
      // moved shows up as a difference.
      order.push_back(k);
    }
    // Fields, index fields and short fields all count, for the group named as their parent and not
    // for the last group met. A missing entry starts at 0.
    if (kd == 0x04 || kd == 0x05 || kd == 0x01) ++fields[r.parent(k)];
  }
  std::vector<std::string> out;
  // A second pass, because a group's field count is complete only when the whole table has been
  // walked.
  for (uint32_t k : order) {
    // A free-standing group has kind 0x0c like any other group but parent 0, so it is shown with -
    // as a root block is.
    bool top = r.kind(k) == 0x0b || r.parent(k) == 0;
    char flags[8];
    // Two hex digits, to match the spelling in the expected lists. A root block gets a fixed 00
    // and its flags are not read.
    std::snprintf(flags, sizeof flags, "%02x", r.kind(k) == 0x0b ? 0 : r.flags(k));
    // Looking up a group without fields inserts a 0, which gives lines such as "HEADBLOC - 0 00".
    // A parent that is no known root or group gives an empty name, which matches no expected line.
    out.push_back(names[k] + " " + (top ? std::string("-") : names[r.parent(k)]) + " " +
                  std::to_string(fields[k]) + " " + flags);
  }
  return out;
}

// Turns an expected list into the form that structure() returns. Entries are read as four words
// separated by any white space, so the columns and line breaks of the lists carry no meaning, but
// each entry must have all four words: one left out would shift everything after it.
std::vector<std::string> expected(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string a, b, c, d;
  while (in >> a >> b >> c >> d) out.push_back(a + " " + b + " " + c + " " + d);
  return out;
}

TEST(LargeTables, GroupStructureRecordByRecord) {
  const std::pair<const uint64_t*, const char*> tables[] = {
      {s9s1sest, kS9s1sest}, {s9s2sest, kS9s2sest}, {sf014xst, kSf014xst},
      {sfsdcsst, kSfsdcsst}, {sfsvaest, kSfsvaest}};
  for (const auto& [table, text] : tables) {
    // The table's key is in the index entry just past its last unit, so a failure is reported
    // under the table's own name.
    SCOPED_TRACE(Reader{table}.text(Reader{table}.units(), 8));
    // Whole lists are compared, so a missing, added, renamed or reordered group fails, as does a
    // changed parent, field count or flag.
    EXPECT_EQ(structure(table), expected(text));
  }
}

// Expression items of the relation at unit k, as (operator, operand kind, operand).
std::vector<std::vector<int64_t>> items(const Reader& r, uint32_t k) {
  // Operand kind 0 is a constant, 5 and 6 refer to a field by its unit, and 17 opens a
  // parenthesised term whose operand is the number of units in the term, its own included. The
  // tests below spell out each of these.
  std::vector<std::vector<int64_t>> out;
  for (uint32_t i = k + 1; i < k + uint32_t(r.len(k)); ++i)
    out.push_back({r.a(i), int64_t(r.lo(i) >> 16), int32_t(r.hi(i))});
  return out;
}
using V = std::vector<std::vector<int64_t>>;

TEST(LargeTables, FreeStandingStandardReachedFromTwoRoots) {
  Reader r{s9s2sest};
  uint32_t frame = r.find(0x0c, "STDFRAME");
  // The unit is compared with several references below; a 0 for "not found" would make those
  // checks meaningless.
  ASSERT_NE(frame, 0u);
  // Parent 0 is what marks the group as free-standing: no root or group holds it, and it is
  // reached only through references of kind 0x03.
  EXPECT_EQ(r.parent(frame), 0u);
  EXPECT_EQ(r.flags(frame), 0);
  // Outside every root's span: right after STANDARD, before DESCRIPT.
  EXPECT_EQ(r.lo(3) + r.hi(3), frame);
  EXPECT_GT(r.lo(5), frame);
  uint32_t standard = r.lo(3), nbstan = r.find(0x04, "NBSTAN"), nostand = r.find(0x05, "NOSTAND");
  // Kind 0x03 refers to a free-standing group, while 0x02 refers to a group held by the same
  // parent. The search finds the first such reference, the one in STANDARD.
  uint32_t ref = r.find(0x03, "STDFRAME");
  ASSERT_NE(ref, 0u);
  EXPECT_EQ(r.parent(ref), standard);
  // Start, step and end: the flags that a repeated group carries itself stand on the reference
  // here, and the group's own flags are 0.
  EXPECT_EQ(r.flags(ref), 0x07);
  // The reference is three units long, and its last unit leads to the shared group.
  EXPECT_EQ(r.hi(ref + 2), frame);
  // Its repetition: NOSTAND from 1 in steps of 1, ending when above NBSTAN.
  uint32_t k = ref + 3;
  EXPECT_EQ(r.kind(k), 0x15);
  // The rules belong to the reference and not to the group, which is what lets another reference
  // use the same group without repeating it.
  EXPECT_EQ(r.parent(k), ref);
  EXPECT_EQ(items(r, k), (V{{6, 6, nostand}, {0, 0, 1}}));
  // Moves on by the record's own length: the start with two items takes 3 units and the step with
  // three items takes 4, so the end condition lies at ref + 10.
  k += uint32_t(r.len(k));
  EXPECT_EQ(r.kind(k), 0x16);
  EXPECT_EQ(items(r, k), (V{{6, 6, nostand}, {7, 6, nostand}, {0, 0, 1}}));
  k += uint32_t(r.len(k));
  EXPECT_EQ(r.kind(k), 0x17);
  EXPECT_EQ(items(r, k), (V{{5, 6, nostand}, {0, 6, nbstan}}));
  // Both fields are operands of the relations above, and 0x01 records just that. Neither serves as
  // a repeat count or as a text length, which have flags of their own.
  EXPECT_EQ(r.flags(nbstan), 0x01);
  EXPECT_EQ(r.flags(nostand), 0x01);
  // The current standard: a second reference, with no rule of its own.
  uint32_t cur = r.find(0x03, "STDFRAME", ref + 1);
  ASSERT_NE(cur, 0u);
  EXPECT_EQ(r.name(r.parent(cur) + 1), "CURSTAND");
  EXPECT_EQ(r.flags(cur), 0);
  EXPECT_EQ(r.hi(cur + 2), frame);
  // With no rules the next record follows directly after the three units, and it is the reference
  // to an ordinary group.
  EXPECT_EQ(r.kind(cur + 3), 0x02);
}

TEST(LargeTables, ConditionsDomainsLengthLinksAndDescriptors) {
  {
    // A parenthesised term: LGESYM < 4 OR (LGESYM > 7 AND LGESYM < 12).
    Reader r{s9s1sest};
    uint32_t g = r.find(0x0c, "ECHESYM"), lg = r.find(0x04, "LGESYM");
    // Fatal, because the items below only make sense for an end condition, and this one is
    // expected right after the two-unit group head.
    ASSERT_EQ(r.kind(g + 2), 0x17);
    // Operators 4 and 5 are < and >, 20 is OR and 21 is AND. The item {0, 17, 5} opens the
    // parentheses: it and the next four items form the term, and its 0 says that nothing follows
    // the term. A length of 5 passes the condition, one of 9 does as well, and 7 does not.
    EXPECT_EQ(items(r, g + 2), (V{{4, 5, lg}, {20, 0, 4}, {0, 17, 5}, {5, 5, lg}, {21, 0, 7},
                                  {4, 5, lg}, {0, 0, 12}}));
    // Two parenthesised terms and a plain one.
    uint32_t v = r.find(0x0c, "TXCTVALU"), ty = r.find(0x04, "LTYELM");
    // Here the opening items carry 20, so each term is joined to what follows it by OR: above 2
    // and below 20, or above 21 and below 45, or equal to 49. A type of 20 or 21 thus meets none
    // of them.
    EXPECT_EQ(items(r, v + 2), (V{{20, 17, 5}, {5, 6, ty}, {21, 0, 2}, {4, 6, ty}, {0, 0, 20},
                                  {20, 17, 5}, {5, 6, ty}, {21, 0, 21}, {4, 6, ty}, {0, 0, 45},
                                  {6, 6, ty}, {0, 0, 49}}));
    // The system type takes the values 1 to 6.
    uint32_t sys = r.find(0x04, "LTYSYS");
    // Set when a domain record follows the field, as it does in the next unit.
    EXPECT_EQ(r.byte(sys + 2, 7), 1);
    EXPECT_EQ(r.kind(sys + 3), 0x1a);
    // The domain hangs on the field itself and not on the group that holds the field.
    EXPECT_EQ(r.parent(sys + 3), sys);
    // Operators 2 and 1 are >= and <=, so both limits belong to the domain.
    EXPECT_EQ(items(r, sys + 3), (V{{2, 6, sys}, {21, 0, 1}, {1, 6, sys}, {0, 0, 6}}));
    // The one variable-length text and the field that holds its length.
    uint32_t txt = r.find(0x04, "TEXTE"), lgt = r.find(0x04, "LGTEXT");
    EXPECT_EQ(r.b(txt), 0);
    // The link is a two-unit record behind the text field: the first unit points back to the text,
    // the second to the field that holds its length.
    EXPECT_EQ(r.kind(txt + 3), 0x20);
    EXPECT_EQ(r.hi(txt + 3), txt);
    EXPECT_EQ(r.lo(txt + 4), lgt);
    EXPECT_EQ(r.hi(txt + 4), 4u);
    // The other end of the link: 0x08 marks a field that holds a text's length. It is no operand
    // of a relation here, or 0x01 would be set too.
    EXPECT_EQ(r.flags(lgt), 0x08);
  }
  // The named descriptors of each table, and the fields their items name.
  const std::pair<const uint64_t*, std::vector<std::string>> tables[] = {
      {s9s1sest, {"POL_DESC1", "POL_DESC2", "POL_DESC3"}},
      {s9s2sest, {"POL_DESC1", "POL_DESC1", "POL_DESC1", "POL_DESC1", "POL_DESC1", "POL_DESC1",
                  "POL_DESC1", "POL_DESC4", "POL_DESC4"}}};
  for (const auto& [table, want] : tables) {
    Reader r{table};
    std::vector<std::string> found;
    for (uint32_t k = r.first_record(); k < r.units(); k += uint32_t(r.len(k))) {
      if (r.kind(k) != 0x22) continue;
      // A descriptor's name is longer than the 8 characters of one unit, so it is put together
      // from two: "POL_DESC" and "1".
      found.push_back(r.name(k + 1) + r.name(k + 2));
      // The descriptor is preceded by a one-unit record that ties it to a field, whose unit is
      // read from there as f.
      EXPECT_EQ(r.kind(k - 1), 0x21);
      uint32_t f = r.hi(k - 1);
      EXPECT_EQ(r.a(f), 1);
      EXPECT_EQ(r.a(k), 255);
      // The shift binds tighter than the |, so the expected value is 0x20001: 1 in the lower 16
      // bits and 2 in the upper.
      EXPECT_EQ(r.hi(k), 1u | 2u << 16);
      // The field named by the descriptor's item must be flagged as named. Only that bit is
      // tested, since such a field may also have a descriptor of its own, which sets 0x40.
      EXPECT_EQ(r.flags(r.hi(k + 3)) & 0x80, 0x80);
    }
    // Order and repeats count: S9S2SEST must give POL_DESC1 seven times and then POL_DESC4 twice.
    EXPECT_EQ(found, want);
  }
  {
    // An index that starts at -1.
    Reader r{s9s2sest};
    uint32_t g = r.find(0x0c, "COORD13");
    // The constant is stored as 0xFFFFFFFF and comes out as -1 only because items() reads operands
    // as signed 32-bit numbers. Without that cast it would be 4294967295.
    EXPECT_EQ(items(r, g + 2), (V{{6, 6, r.find(0x05, "BOUCLE")}, {0, 0, -1}}));
  }
}

}  // namespace
