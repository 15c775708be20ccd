// Contents of the record-description tables, in library order.
#include "tablebuilder.h"

namespace wobgrpt {
namespace {

// Base of the field builders. It leaves the default-value marker untouched, so a field built with
// it alone declares no default; fint and freal add one.
Field fld(const std::string& name, int type, const std::string& label = "") {
  Field f;
  f.name = name;
  f.type = type;
  f.label = label;
  return f;
}
Field fint(const std::string& name, int type, int32_t def, const std::string& label = "") {
  Field f = fld(name, type, label);
  f.def = Field::INT;
  f.ival = def;
  return f;
}
Field freal(const std::string& name, int type, double def, const std::string& label = "") {
  Field f = fld(name, type, label);
  f.def = Field::REAL;
  f.rval = def;
  return f;
}
// Works on a copy and returns it, so it wraps another builder: index(fld("NUI4", I4)). A field
// named by an index rule is declared this way in the same group or in one that encloses it.
Field index(Field f) { f.kind = 0x05; return f; }
Field shortf(Field f) { f.kind = 0x01; return f; }

// Each table here has one root group, the only kind with the root mark set. Children are stored by
// value, so a child must be complete before it is listed; later changes to the local variable
// would not reach the table.
Group root(const std::string& name, std::vector<Field> fields, std::vector<Group> children = {}) {
  Group g;
  g.name = name;
  g.root = true;
  g.fields = std::move(fields);
  g.children = std::move(children);
  return g;
}
Group grp(const std::string& name, std::vector<Field> fields, std::vector<Group> children = {}) {
  Group g;
  g.name = name;
  g.fields = std::move(fields);
  g.children = std::move(children);
  return g;
}
// Compares a field with a fixed number, while cmpf compares it with another field of the record,
// for limits that are known only from the data.
Cmp cmp(const std::string& f, int op, int32_t v) { Cmp c; c.field = f; c.op = op; c.rhs_value = v; return c; }
Cmp cmpf(const std::string& f, int op, const std::string& g) {
  Cmp c; c.field = f; c.op = op; c.rhs_is_field = true; c.rhs_field = g; return c;
}
// The comparisons are joined with OR, so one that holds is enough. Used as an end condition, this
// means that the first limit reached stops the repetition.
Cond any_of(std::vector<Cmp> cmps) { Cond c; c.join = OR; c.cmps = std::move(cmps); return c; }

// Index rule: start at `from`, step 1, end condition.
Group& indexed(Group& g, const std::string& idx, int32_t from, Cond end) {
  // The end condition describes the state that stops the repetition, not the one that continues
  // it. "NUR8 GT LONVALR8" with LONVALR8 at 3 is false for 1, 2 and 3 and first true at 4.
  g.init_field = idx;
  g.init_value = from;
  g.step = true;
  g.has_end = true;
  g.end = std::move(end);
  return g;
}
// Repetition by a plain count field, with no index. Like indexed and aligned it changes the group
// in place, so it has to run before the group is copied into its parent.
Group& occurs(Group& g, const std::string& f) { g.occ_field = f; return g; }
Group& aligned(Group& g, int a) { g.align = a; return g; }

Table fsprmost() {
  Group valr8 = grp("VALR8", {fld("VALEUR", R8, "VALEUR R8 LONGUEUR")});
  indexed(valr8, "NUR8", 1, any_of({cmpf("NUR8", GT, "LONVALR8")}));
  aligned(valr8, 8);
  // IBID3 pads each integer value to two I4 words, in keeping with the alignment of 8 set below.
  Group vali4 = grp("VALI4", {fld("VALEUR", I4, "VALEUR I4"), fld("IBID3", I4, "SLOT ALIGNEMENT")});
  indexed(vali4, "NUI4", 1, any_of({cmpf("NUI4", GT, "LONVALI4")}));
  aligned(vali4, 8);
  // The lengths and both index fields are declared here because the rules of the two child groups
  // refer to them by name. The reals are listed as the first child, although LONVALI4 comes before
  // LONVALR8 among the fields.
  Group bloc = grp("BLOCPARA",
                   {fld("ITYABLOC", I4, "TYPE APPLICATIF DU PARAMETRE"),
                    fld("CLEBLOC", I4, "CLE DU PARAMETRE"),
                    fld("ITYEVAL", I4, "TYPE EVALUE DU PARAMETRE"),
                    fld("MODACC", I4, "MODE ACCES DU PARAMETRE"),
                    fld("LONVALI4", I4, "TAILLE DE LA VALEUR I4"),
                    fld("LONVALR8", I4, "TAILLE DE LA VALEUR R8"),
                    index(fld("NUI4", I4, "NUMERO DE VALEUR I4")),
                    index(fld("NUR8", I4, "NUMERO DE VALEUR R8"))},
                   {valr8, vali4});
  indexed(bloc, "NUBLOC", 1, any_of({cmpf("NUBLOC", GT, "NPARAM")}));
  aligned(bloc, 8);
  // NPARAM is both the field to count up and down for this group and the limit in its end
  // condition, so the number of blocks and the reach of NUBLOC stay tied to one field.
  bloc.incr_field = "NPARAM";
  bloc.decr_field = "NPARAM";
  return {"fsprmost",
          {root("WOBFCS",
                {fint("NUVER", I4, 1, "NUMERO DE VERSION"), fld("IBID1", I4, "SLOT ALIGNEMENT"),
                 fld("ITYAPL", I4, "TYPE APPLICATIF"), fld("I4VISU", I4, "CODE DE VISU"),
                 fld("UWLFC", I4, "LIEN ULTRA FAIBLE FC"),
                 fld("UWLSU", I4, "LIEN ULTRA FAIBLE SURFACE"),
                 fld("NPARAM", I4, "NOMBRE DE BLOCS PARAMETRES"),
                 fld("IBID2", I4, "SLOT ALIGNEMENT"), index(fld("NUBLOC", I4, "NUMERO DE BLOC"))},
                {bloc})}};
}

// A flat record of five reals: no child groups, no index and no defaults.
Table lfm7stst() {
  return {"lfm7stst",
          {root("DETTOL", {fld("IDENTCRV", R8, "IDENTICAL CURVES"),
                           fld("INTERPRJ", R8, "INTERSECTION PROJECTION"),
                           fld("INFINITY", R8, "MODEL INFINITY"), fld("BENDING", R8, "MODEL BENDING"),
                           fld("STEP", R8, "MODEL STEP")})}};
}

Table pcscmpst() {
  Group prfx = grp("PRFXFTR", {fld("PRFXIFTR", text(16), "PREFIXE IDENTIFICATION FEATURE")});
  // Prefixes and suffixes are two separate groups driven by the same count, so NBIDENT = 4 calls
  // for four of each. A prefix and its suffix belong together by position only.
  occurs(prfx, "NBIDENT");
  Group sufx = grp("SUFXFTR", {fld("SUFXIFTR", I2, "SUFFIXE IDENTIFICATION FEATURE")});
  occurs(sufx, "NBIDENT");
  return {"pcscmpst",
          {root("STDFTR",
                {fint("VERSTD", I2, 1, "NUMERO DE VERSION DU STANDARD"),
                 fint("NBIDENT", I2, 0, "NOMBRE D IDENTIFICATEURS FEATURE"),
                 fint("IBUFFER1", I4, 0, "ZONE BUFFER")},
                {prfx, sufx})}};
}

Table pdidenst() {
  std::vector<Field> f = {fint("VERSTD", I2, 1, "NUMERO DE VERSION DU STANDARD"),
                          fint("NBIDENT", I2, 6, "NOMBRE D IDENTIFICATEURS PARAM3D"),
                          fint("IBUFFER1", I4, 0, "ZONE BUFFER")};
  // Each entry yields one field: "PARM" becomes SUFXPARM with the label "SUFFIXE IDENTIFICATION
  // PARM". The list order is the field order, so inserting a name in the middle shifts all the
  // fields after it.
  for (const char* s : {"PARM", "OFF", "RAD", "DIA", "ANG", "INP", "EVA", "MEA", "LAWC", "CONI"})
    f.push_back(fint(std::string("SUFX") + s, I2, 0, std::string("SUFFIXE IDENTIFICATION ") + s));
  f.push_back(fint("SUFXBUF5", I2, 0, "SUFFIXE BUFFER 5"));
  f.push_back(fint("SUFXBUF6", I2, 0, "SUFFIXE BUFFER 6"));
  return {"pdidenst", {root("P3IDEN", f)}};
}

Table sf172xst() {
  // A flat record in which every field has a default. The I2, the four I1 and the second I2
  // together take 8 bytes, ahead of the two R4 values.
  return {"sf172xst",
          {root("STDCFC",
                {fint("NVRSTD", I2, 1, "NUMERO DE VERSION DE LA DESC"),
                 fint("ICRITER", I1, 1, "CHOIX DU MODE POUR HABILLAGE DES FACES"),
                 fint("LINTYP", I1, 3, "CODE DE TEXTURE DES ISOPARS"),
                 fint("IRESTO", I1, 0, "CARACTERE DE RESTAURABILITE DE LA FC"),
                 fint("IAJOUR", I1, 0, "PRIMITIVE A JOUR OU NON"),
                 fint("IMDBRP", I2, 0, "CARATERE DE VALIDITE DE LA FC"),
                 freal("FLEISO", R4, 0.5, "FLECHE D HABILLAGE DES FACES"),
                 freal("PASISO", R4, 1.0, "PAS D HABILLAGE DES FACES")})}};
}

Table sf196xst() {
  // The counts for CHEMIN and LIEN are fields of PRIM, so each PRIM has its own sizes: one may
  // hold three CHEMIN and one LIEN, the next none of either. PRIM itself is counted by NBFC in the
  // root.
  Group chemin = grp("CHEMIN", {fint("NUELE", I4, 0)});
  occurs(chemin, "NBNUEL");
  aligned(chemin, 8);
  Group lien = grp("LIEN", {fint("JREL_IMP", I4, 0), fint("DJREL", I4, 0)});
  occurs(lien, "NBFSURS");
  aligned(lien, 8);
  // The two I4 and four I2 fields fill 16 bytes, a multiple of the alignment of 8; the IBIDD
  // fields complete the last 8.
  Group prim = grp("PRIM",
                   {fint("NBFSURS", I4, 0), fint("NFSU_OV", I4, 0), fint("NBNUEL", I2, 0),
                    fint("IBIDD1", I2, 0), fint("IBIDD2", I2, 0), fint("IBIDD3", I2, 0)},
                   {chemin, lien});
  occurs(prim, "NBFC");
  aligned(prim, 8);
  return {"sf196xst",
          {root("IMPOR196",
                {fint("NJREL", I4, 0), fint("NJRVUS", I4, 0), fint("NBFC", I4, 0), fint("NUVER", I4, 0)},
                {prim})}};
}

Table sfa003st() {
  // The end condition doubles as a type test. With ITYPE1 = 1, ITYPE2 = 2 and ICONS = 1, the one
  // for BE12 first holds at L = 7, leaving six values, while the one for BE13 already holds at L =
  // 1.
  Group be12 = grp("BE12", {fld("COORD4", R4, "COORDONNEES DES PTS DE LA DIAGONALE")});
  indexed(be12, "L", 1,
          any_of({cmp("ITYPE1", NE, 1), cmp("ITYPE2", NE, 2), cmp("ICONS", EQ, 0), cmp("L", GT, 6)}));
  Group be13 = grp("BE13", {fld("COORD8", R4, "COORDONNEES DES PTS DU TRIEDRE")});
  // The same scheme for subtype 3, with twelve values. L is shared by both groups, which works
  // because ITYPE2 cannot be 2 and 3 at once; with the default types of 0, both conditions hold
  // from the start.
  indexed(be13, "L", 1,
          any_of({cmp("ITYPE1", NE, 1), cmp("ITYPE2", NE, 3), cmp("ICONS", EQ, 0), cmp("L", GT, 12)}));
  return {"sfa003st",
          {root("SOCDBE",
                {fint("NUMVER", I2, 1, "NUMERO DE VERSION DU CODAGE"),
                 fint("ICONS", I2, 1, "CONSISTENCE DE LA DESCRIPTION"),
                 fint("ITYPE1", I2, 0, "TYPE PRINCIPAL DE LA DESCRIPTION"),
                 fint("ITYPE2", I2, 0, "SOUS-TYPE DE LA DESCRIPTION"), index(fld("L", I4))},
                {be12, be13})}};
}

Table sfd224st() {
  // Three I2 fields take 6 bytes, so this group relies on its alignment of 8 instead of a pad
  // field such as the one in VALI4.
  Group lien = grp("LIEN", {fint("TYPLIEN", I2, 0), fint("DJREL", I2, 0), fint("NUMTP", I2, 0)});
  occurs(lien, "NBLIEN");
  aligned(lien, 8);
  return {"sfd224st",
          {root("CSGBREP",
                {fint("NUVER", I4, 0), fint("NJRTOT", I2, 0), fint("NBLIEN", I2, 0),
                 fint("NBPROP", I2, 0), fint("NBRACC", I2, 0), fint("NBCOIN", I2, 0),
                 fint("NBSIMPL", I2, 0), fint("RES1", I4, 0), fint("RES2", I4, 0)},
                {lien})}};
}

// The description-number group shared by three tables: its index starts
// past its end, so it is present once as a header.
Group kovaix(int obliga, int numdes) {
  // The two arguments become field defaults: kovaix(0, 181) describes an optional description
  // numbered 181, kovaix(1, 2) a mandatory one numbered 2.
  Group g = grp("KOVAIX", {fint("OBLIGA", I2, obliga, "DESCRIPTION OBLIGATOIRE <> 0"),
                           fint("NUMDES", I2, numdes, "NUMERO DESCRIPTION"),
                           fld("BIDON", I4, "SLOT D ALIGNEMENT")});
  // The rule names IC, so every table that uses this group has to declare IC as an index field in
  // its root, as the three below do.
  indexed(g, "IC", 2, any_of({cmp("IC", GT, 1)}));
  return g;
}

Table sfpxmost() {
  // Reuses the IC of the header group, set back to 1 by this rule. The condition first holds at
  // 13, which gives twelve coordinates.
  Group t37 = grp("T37D2", {freal("UNCOOR", R8, 0.0, "UNE DES COORDONNEES")});
  indexed(t37, "IC", 1, any_of({cmp("IC", GT, 12)}));
  return {"sfpxmost", {root("WOBPRO", {index(fld("IC", I4))}, {kovaix(1, 2), t37})}};
}

Table vi177dst() {
  // Flat record; the three display codes carry the short kind, while the version and the two reals
  // keep the plain one.
  return {"vi177dst",
          {root("DES177", {fld("VERSION", I4, "NUMERO VERSION"),
                           shortf(fld("VISUISO", I4, "CODE VISU DES ISOPARES")), fld("FLECHE", R8),
                           fld("PAS", R8), shortf(fld("VISUCNT", I4, "CODE VISU DES CONTOURS")),
                           shortf(fld("VISUEDG", I4, "CODE VISU DES EDGES INTERNALS"))})}};
}

Table vid173st() {
  return {"vid173st",
          {root("DES173", {fld("VERSION", I4, "NUMERO VERSION"),
                           fld("MODREP", I4, "MODE DE VISUALISATION"), fld("FLECHE", R8),
                           fld("PAS", R8), fld("MODTEXT", I4), fld("COEFTRAN", R4),
                           shortf(fld("CODHLR", I4))})}};
}

Table ybd1fust() {
  // No count or index rule is set on this group, as it is a single block after the header. Two I4
  // and four I2 fields make 16 bytes, so the R8 bounds start on a multiple of 8.
  Group t = grp("T6D181", {fld("IVER", I4, "NUMERO DE VERSION"), fld("IBID", I4, "SLOT D ALIGNEMENT"),
                           fld("IUMIN", I2, "CARREAU MIN U"), fld("IUMAX", I2, "CARREAU MAX U"),
                           fld("IVMIN", I2, "CARREAU MIN V"), fld("IVMAX", I2, "CARREAU MAX V"),
                           fld("UMIN", R8, "PARAM MIN U"), fld("UMAX", R8, "PARAM MAX U"),
                           fld("VMIN", R8, "PARAM MIN V"), fld("VMAX", R8, "PARAM MAX V")});
  return {"ybd1fust", {root("VFACUV", {index(fld("IC", I4))}, {kovaix(0, 181), t})}};
}

Table ybd2fxst() {
  // Built like T6D181, but with six R4 bounds in space instead of patch numbers and R8 parameter
  // bounds.
  Group t = grp("T6D180", {fld("IVER", I4, "NUMERO DE VERSION"), fld("IBID", I4, "SLOT D ALIGNEMENT"),
                           fld("XMIN", R4, "COORD MIN X"), fld("XMAX", R4, "COORD MAX X"),
                           fld("YMIN", R4, "COORD MIN Y"), fld("YMAX", R4, "COORD MAX Y"),
                           fld("ZMIN", R4, "COORD MIN Z"), fld("ZMAX", R4, "COORD MAX Z")});
  return {"ybd2fxst", {root("VFACXYZ", {index(fld("IC", I4))}, {kovaix(0, 180), t})}};
}

}  // namespace

// Builds all the tables afresh on each call and returns them by value. The builders above are
// local to this source, so a new table becomes visible only once it is added to this list, at its
// place in the order.
std::vector<Table> catalogue() {
  return {fsprmost(), lfm7stst(), pcscmpst(), pdidenst(), sf172xst(), sf196xst(), sfa003st(),
          sfd224st(), sfpxmost(), vi177dst(), vid173st(), ybd1fust(), ybd2fxst()};
}

}  // namespace wobgrpt
