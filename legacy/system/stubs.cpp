// Stubs of the legacy services that this system lacks. Each answers a fixed
// value, writes fixed values into some arguments, or passes its own name to
// the trace routine and answers 0. Callers test these answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system_internal.h"
#include "kovlxsystem.h"

namespace kov::sys {

// The one place where calls of absent services could be logged; this build
// records nothing.
void stub_trace(const char*) {}

}  // namespace kov::sys

namespace {

// The named stubs, in the order of their name table, with the parameter
// types of their prototypes (stubs.inc holds the same prototypes with
// parameter names; the compiler checks that both agree).
#define KOV_NAMED_STUBS(X) \
  X(abevt, (const char*, const int32_t*, int32_t)) \
  X(abevtp, (const char*, const int32_t*, const void*, int32_t)) \
  X(abendc, (const int32_t*)) \
  X(bnddel, (void)) \
  X(bndexis, (void)) \
  X(bndl1, (void)) \
  X(crcase, (void)) \
  X(crceas, (void)) \
  X(ddlib, (void)) \
  X(dsnamc, (void)) \
  X(f99all, (void)) \
  X(f99des, (void)) \
  X(g7alod, (void)) \
  X(g7mcjn, (void)) \
  X(g7minf, (void)) \
  X(gifall, (void)) \
  X(gifres, (void)) \
  X(gilerr, (void)) \
  X(giuddb, (void)) \
  X(giuend, (void)) \
  X(giurdb, (void)) \
  X(gueact, (const int32_t*, int32_t*)) \
  X(guemod, (void)) \
  X(guepar, (const void*, const void*, const void*, const void*, const void*, const void*, const void*, \
             const void*, int32_t)) \
  X(gueror, (void)) \
  X(guersm, (void)) \
  X(gueuse, (void)) \
  X(ldasys, (void)) \
  X(savenv, (void)) \
  X(guerjo, (void)) \
  X(bftival, (const void*, const char*, int32_t)) \
  X(msgerf, (const char*, int32_t)) \
  X(msgint, (void)) \
  X(msgmon, (void)) \
  X(piflev, (char*, int32_t)) \
  X(giadel, (void)) \
  X(giamod, (void)) \
  X(giarea, (void)) \
  X(giawri, (void)) \
  X(lbatch, (const int32_t*)) \
  X(lecmsl, (void)) \
  X(parmsg, (void)) \
  X(lmssnls, (void)) \
  X(pmssnl2, (void)) \
  X(ddntes, (void)) \
  X(rescnt, (void)) \
  X(sinres, (void)) \
  X(dclvrp, (void)) \
  X(mntdom, (void)) \
  X(polren, (void)) \
  X(litemsg, (void)) \
  X(fctqcur, (void)) \
  X(veruap, (void)) \
  X(gsuexe, (void)) \
  X(kovgeo, (void)) \
  X(dbjden, (void)) \
  X(dumcha, (void)) \
  X(dumpi4, (void)) \
  X(envopt, (void)) \
  X(gbldpa, (void)) \
  X(gbmbde, (void)) \
  X(gbmbex, (void)) \
  X(gbmbin, (void)) \
  X(gbmbrt, (void)) \
  X(gbmco4, (void)) \
  X(gbmm34, (void)) \
  X(gbstip, (void)) \
  X(gicsdf, (void)) \
  X(gicsdu, (void)) \
  X(girbrt, (void)) \
  X(girgra, (void)) \
  X(girm4p, (void)) \
  X(girm4s, (void)) \
  X(girnum, (void)) \
  X(girsct, (void)) \
  X(girspd, (void)) \
  X(giwboo, (void)) \
  X(glogon, (void)) \
  X(gueini, (void)) \
  X(hisdec, (void)) \
  X(psmbrt, (void)) \
  X(psrsol, (void)) \
  X(psjxlx, (void)) \
  X(sodbij, (void)) \
  X(soupin, (const int32_t*, int32_t*)) \
  X(valvom, (const int32_t*, const void*, int32_t*, int32_t*, int32_t*, int32_t*)) \
  X(wotest, (void)) \
  X(ytfndj, (void)) \
  X(accesx, (void)) \
  X(aixio, (void)) \
  X(alleta, (void)) \
  X(b3cmon, (void)) \
  X(batini, (void)) \
  X(bftigra, (const void*, const char*, int32_t)) \
  X(bftjele, (const void*, const char*, int32_t)) \
  X(bndld1, (void)) \
  X(kovgi, (void)) \
  X(cotel3, (void)) \
  X(cotelf, (void)) \
  X(cremrk, (void)) \
  X(crktst, (void)) \
  X(crsase, (void)) \
  X(crseas, (void)) \
  X(cvd280, (void)) \
  X(cve006, (void)) \
  X(cve014, (void)) \
  X(cve039, (void)) \
  X(cve041, (void)) \
  X(cvt019, (void)) \
  X(cvt020, (void)) \
  X(cvt026, (void)) \
  X(cvt032, (void)) \
  X(cvt071, (void)) \
  X(cvt077, (void)) \
  X(cvt078, (void)) \
  X(cvt107, (void)) \
  X(cvt199, (void)) \
  X(cvt205, (void)) \
  X(cvt220, (void)) \
  X(cvt221, (void)) \
  X(cvt222, (void)) \
  X(cvt223, (void)) \
  X(cvt224, (void)) \
  X(cvt225, (void)) \
  X(cvt226, (void)) \
  X(cvt228, (void)) \
  X(cvt229, (void)) \
  X(cvt230, (void)) \
  X(cvt231, (void)) \
  X(cvt236, (void)) \
  X(cvt237, (void)) \
  X(cvt243, (void)) \
  X(dbcraf, (void)) \
  X(defntm, (void)) \
  X(dumtab, (void)) \
  X(efesho, (void)) \
  X(efrmod, (void)) \
  X(errmsx, (void)) \
  X(errtst, (void)) \
  X(eswme2, (void)) \
  X(eswmes, (void)) \
  X(evttct, (void)) \
  X(g7morg, (void)) \
  X(gicdet, (void)) \
  X(girdtg, (const int32_t*, const int32_t*, void*, void*, void*, void*, void*, void*, void*, void*, void*, \
             void*, int32_t*)) \
  X(girdti, (const int32_t*, const int32_t*, const void*, void*, int32_t*)) \
  X(girwdi, (void)) \
  X(giuace, (void)) \
  X(giucal, (void)) \
  X(gj0uvl, (void)) \
  X(guedis, (const int32_t*, const void*)) \
  X(gyrptx, (const int32_t*, const int32_t*, void*, int32_t*)) \
  X(ifiatb, (void)) \
  X(indic, (void)) \
  X(kjscur, (void)) \
  X(kjsess, (void)) \
  X(ldm9e, (void)) \
  X(ldm9i, (void)) \
  X(ldm9o, (void)) \
  X(ldmwdeb, (void)) \
  X(ldmwfin, (void)) \
  X(ldmwok, (void)) \
  X(lecdpr, (const int32_t*, int32_t*, int32_t*, int32_t*)) \
  X(logtra, (void)) \
  X(lstntm, (void)) \
  X(majprj, (void)) \
  X(mbutxt, (void)) \
  X(mdlmsx, (void)) \
  X(mdusca, (void)) \
  X(mhesho, (void)) \
  X(msgerr, (void)) \
  X(msgid, (void)) \
  X(msgl1, (void)) \
  X(msgl2, (const char*, int32_t)) \
  X(msgl3, (const char*, int32_t)) \
  X(msgmox, (void)) \
  X(msgnet, (void)) \
  X(msgsel, (void)) \
  X(mulrep, (void)) \
  X(netfi1, (void)) \
  X(netfi2, (void)) \
  X(nlsgt1, (void)) \
  X(oper, (void)) \
  X(oper1, (void)) \
  X(oper2, (void)) \
  X(prgini, (const int32_t*)) \
  X(prjint, (void)) \
  X(prmcre, (const int32_t*, const double*, kov_visual_callback, int32_t*, int32_t*, const int32_t*, int32_t*)) \
  X(prmvis, (void)) \
  X(propag, (void)) \
  X(pukill, (void)) \
  X(regtcj, (void)) \
  X(satur, (void)) \
  X(sfterr, (void)) \
  X(sobr14, (void)) \
  X(solfc4, (const int32_t*, const int32_t*, const int32_t*)) \
  X(solfct, (const int32_t*, const char*, const void*, int32_t)) \
  X(sooppy, (void)) \
  X(soupsc, (void)) \
  X(sp2fi1, (void)) \
  X(stproj, (void)) \
  X(stqury, (void)) \
  X(tabreb, (void)) \
  X(tcbco1, (void)) \
  X(tcrcot, (const int32_t*, const int32_t*, const int32_t*, const int32_t*, const void*, int32_t*)) \
  X(todbgfr, (void)) \
  X(tolidum, (void)) \
  X(tolivis, (const void*, const void*, const char*, int32_t)) \
  X(soswee, (void)) \
  X(toudbgi, (void)) \
  X(toudbx, (void)) \
  X(toudiag, (void)) \
  X(trcaix, (void)) \
  X(trcdac, (void)) \
  X(trcmgl, (void)) \
  X(trcmgm, (void)) \
  X(tstntm, (void)) \
  X(tstprj, (void)) \
  X(tx2dkp, (void)) \
  X(uapmsg, (void)) \
  X(veicmd, (void)) \
  X(veidgp, (void)) \
  X(veiisg, (void)) \
  X(veimgp, (void)) \
  X(veipgm, (void)) \
  X(veirss, (void)) \
  X(veitfg, (void)) \
  X(velft, (void)) \
  X(vemref, (void)) \
  X(vemsupi, (void)) \
  X(vimlrnx, (void)) \
  X(virmat, (void)) \
  X(visdev, (void)) \
  X(visreg, (const int32_t*)) \
  X(volsox, (void)) \
  X(ycedge, (void)) \
  X(ycfilt, (void)) \
  X(cvd140, (void)) \
  X(kakacsb, (void)) \
  X(cvtcoid, (void)) \
  X(cvd142, (void)) \
  X(ajoprj, (void)) \
  X(kovge2, (void)) \
  X(g7mswm, (void)) \
  X(mdlomov, (void)) \
  X(mdlochg, (void)) \
  X(mmhdup, (void)) \
  X(mmhdupf, (void)) \
  X(irback, (void)) \
  X(fr2vcx, (const int32_t*, const int32_t*, int32_t*, const void*, void*, int32_t*)) \
  X(mdlam, (void)) \
  X(mdlmdl, (void)) \
  X(mdlomap, (void))


// Index of each named stub in kNameTable. Both come from the same list, so entry and name cannot
// drift apart: abevt is 0, abevtp 1 and abendc 2, whose name starts at byte 16 of the table.
enum NamedStub : int {
// The parameter list is taken and dropped here, because the one macro list also serves the
// function bodies, which need it.
#define KOV_STUB_INDEX(name, params) k_##name,
  KOV_NAMED_STUBS(KOV_STUB_INDEX)
#undef KOV_STUB_INDEX
  kNamedStubCount
};

// Name table: one 8-byte slot per named stub, the name in lower case padded
// with zero bytes (a name of 8 characters or more does not compile).
constexpr char kNameTable[kNamedStubCount][8] = {
#define KOV_STUB_NAME(name, params) #name,
    KOV_NAMED_STUBS(KOV_STUB_NAME)
#undef KOV_STUB_NAME
};
// Adding or removing a list entry breaks this check until 253 is changed too, so the size of the
// table cannot change unnoticed. The table now takes 2024 bytes.
static_assert(sizeof kNameTable == 8 * 253, "one slot per named stub");

// vefcol and ftacs2 have their names outside the list because the list's body macro makes a
// function that returns 0, while these two abort. The unused bytes of the slot are zero, as in the
// table.
constexpr char kVefcolName[8] = "vefcol";
constexpr char kFtacs2Name[8] = "ftacs2";

// Exactly 8 characters padded with blanks and no closing zero, so these two arrays must be copied
// by length and never handled as C strings.
constexpr char kFbferm[8] = {'F', 'B', 'F', 'E', 'R', 'M', ' ', ' '};
constexpr char kFind[8] = {'F', 'I', 'N', 'D', ' ', ' ', ' ', ' '};

}  // namespace

// Every definition below has C linkage, so one whose parameters differ from
// its declaration in stubs.inc or kovlxsystem.h does not compile.
extern "C" {

// ------------------------------------------------------------ named stubs
#define KOV_STUB_BODY(name, params)             \
  int32_t name params {                         \
    kov::sys::stub_trace(kNameTable[k_##name]); \
    return 0;                                   \
  }
// Expands to one function per list entry. The parameters have no names, so a stub neither reads
// its arguments nor writes through them: after gueact or soupin the caller's output variable still
// holds what it held before the call. A caller that reads such an output must give it a value
// first.
KOV_NAMED_STUBS(KOV_STUB_BODY)
#undef KOV_STUB_BODY

// ------------------------------------------------------ fixed-value stubs
// Outputs are written one after the other through the caller's pointers, so
// a variable passed twice ends with the last value written.
int32_t dcload(const void*, int32_t* a2) {
  *a2 = 9940;
  // The answer here is 1, not the 0 of the named stubs, and it comes with 9940 in the output. The
  // pointer is written without a null check, as in the other fixed-value stubs.
  return 1;
}

// With separate variables the caller gets 0 and 775. If one variable is passed for both outputs it
// ends as 775, because a3 is written last.
int32_t dclple(const void*, int32_t* a2, int32_t* a3) {
  *a2 = 0;
  *a3 = 775;
  return 1;
}

// The first ten arguments are ignored and may be null; the eleventh must point to a writable
// integer.
int32_t dclqry(const void*, const void*, const void*, const void*, const void*, const void*, const void*,
               const void*, const void*, const void*, int32_t* a11) {
  *a11 = 1;
  return 1;
}

// Only the seventh argument is used, and it receives 769 whatever the six before it hold.
int32_t dclquv(const void*, const void*, const void*, const void*, const void*, const void*, int32_t* a7) {
  *a7 = 769;
  return 1;
}

// Takes the same argument layout as dclqry but puts 7800 in the eleventh argument, so the two
// cannot share one body.
int32_t g7aqry(const void*, const void*, const void*, const void*, const void*, const void*, const void*,
               const void*, const void*, const void*, int32_t* a11) {
  *a11 = 7800;
  return 1;
}

// Both the output and the answer are 0, so a caller sees the same value whichever of the two it
// tests.
int32_t gmawmp(const void*, const void*, const void*, int32_t* a4) {
  *a4 = 0;
  return 0;
}

// a5 is written before a4, against the argument order. A variable passed for both therefore ends
// as 1; swapping the two lines would leave it 0.
int32_t gmatmp(const void*, const void*, const void*, int32_t* a4, int32_t* a5) {
  *a5 = 0;
  *a4 = 1;
  return 0;
}

// Here the order follows the arguments: separate variables get 1 and 0, and a variable passed for
// both ends as 0.
int32_t vipmdv(const void*, int32_t* a2, int32_t* a3) {
  *a2 = 1;
  *a3 = 0;
  return 0;
}

// Answers a logical value rather than a status, hence the shared constant instead of a literal
// number.
int32_t mntpl(void) { return kov::kTrue; }
// inikovlx calls this first, with a zero, and does not look at the answer.
int32_t inidcl(const int32_t*) { return 0; }
// Neither argument is read, so a message passed here is dropped without any output.
int32_t errmsg(const int32_t*, const void*) { return 0; }
int32_t giutrs(void) { return 0; }

// ------------------------------------------------------------ trace hooks
int32_t bftier(const int32_t*, const char*, int32_t) { return 0; }
int32_t bftiget(void) { return 0; }

// -------------------------------------------------- interface-call hooks
int32_t giuope(void) { return 0; }
// The text comes with its length as a separate last argument passed by value, and both are
// ignored.
int32_t giuclo(const char*, int32_t) { return 0; }
// Always true: the caller reports its failure.
int32_t giufin(const int32_t*) { return kov::kTrue; }

// Unlike vefcol and ftacs2, this one returns, so the program goes on after the call and the caller
// must be ready for that.
int32_t giuexi(void) {
  // fputs adds no line end of its own, so the text carries it. The line goes through the stdout
  // buffer and may show up later than output written to standard error.
  std::fputs("MODULE BSUP - BOUCHON DE giuexi \n", stdout);
  return 0;
}

// ------------------------------------------------- aborting named stubs
int32_t vefcol(void) {
  // The trace call has to come first, since abort does not come back.
  kov::sys::stub_trace(kVefcolName);
  // Ends the process without running destructors or atexit handlers, and text still in the stdout
  // buffer may be lost. No return statement is needed, because abort is declared as not returning.
  std::abort();
}

int32_t ftacs2(void) {
  kov::sys::stub_trace(kFtacs2Name);
  std::abort();
}

// ------------------------------------------------------------ file stubs
void itmope(const void*, const void*, const void*, const void*, const void*, int32_t* a6) { *a6 = 20; }
// The file stubs return nothing, so the last integer argument is the only way the caller learns
// the result. itmope and itmop3 give the same 20.
void itmop3(const void*, const void*, const void*, const void*, const void*, int32_t* a6) { *a6 = 20; }
void itmclo(const void*, const void*, const void*, int32_t* a4) { *a4 = 1; }
void itmecr(const void*, const void*, const void*, const void*, int32_t* a5) { *a5 = 1; }
// The other arguments are pointers to const and are left alone, so no data reaches the caller: it
// gets the status 1 and its own memory unchanged.
void itmlec(const void*, const void*, const void*, const void*, int32_t* a5) { *a5 = 1; }
void filclo(const void*, int32_t* a2) { *a2 = 1; }
// Gives 10, where itmope gives 20 and fsouvr 4. The values differ from stub to stub and must not
// be unified, as callers compare them.
void filope(const void*, const void*, int32_t* a3) { *a3 = 10; }

// The name field gets exactly 8 bytes, whatever length the caller passed.
void fsferm(char* name, int32_t* a2, int32_t) {
  // The caller's field must have room for 8 bytes even if it passed a smaller length. In a longer
  // field the bytes after the eighth keep their old content, and no closing zero is added.
  std::memcpy(name, kFbferm, 8);
  *a2 = 1;
}

// Shares the name FIND with fsouvr; only the status, 1 here and 4 there, tells the two answers
// apart.
void fslect(char* name, int32_t* a2, int32_t) {
  std::memcpy(name, kFind, 8);
  *a2 = 1;
}

void fsouvr(char* name, int32_t* a2, int32_t) {
  std::memcpy(name, kFind, 8);
  *a2 = 4;
}

// ------------------------------------------------------------------ date
int32_t datget(void) {
  // No date is delivered: the call leaves just this line on standard output and the answer 0,
  // which must not be taken for a date.
  std::fputs("bouchon de datgetix sous NT...\n", stdout);
  return 0;
}

}  // extern "C"
