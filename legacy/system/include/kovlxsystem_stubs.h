// Stubs of legacy services that this system lacks: a model database,
// operator dialogue and messages, batch control, conversion, visualisation
// and debugging aids. Their answers are fixed and callers test them.
//
// Every stub has one fixed prototype, the longest argument list that any
// caller passes (visible arguments by address, then one int32_t length per
// text); a shorter call would leave a written argument pointing nowhere.
// Arguments a stub neither reads nor writes are `const void*` when their
// type is not settled by a caller.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// ------------------------------------------------------- callback shapes
// Visualisation callback handed to a creation callback; no routine of the
// system calls one.
typedef int32_t (*kov_visual_callback)(void);
// Creation callback of the solid-node generator: (node, placement of 12
// reals, visualisation callback, result element out, auxiliary word out,
// creation descriptor, status out).
typedef int32_t (*kov_creation_callback)(const int32_t* node, const double* placement,
                                         kov_visual_callback visualise, int32_t* result, int32_t* auxiliary,
                                         const int32_t* descriptor, int32_t* status);

// ------------------------------------------------------ fixed-value stubs
// Each writes the named arguments, in the order given, and answers its
// constant; nothing else is touched.
KOV_API int32_t dcload(const void* a1, int32_t* a2);                         // a2 := 9940; 1
KOV_API int32_t dclple(const void* a1, int32_t* a2, int32_t* a3);            // a2 := 0, a3 := 775; 1
KOV_API int32_t dclqry(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
                       const void* a6, const void* a7, const void* a8, const void* a9, const void* a10,
                       int32_t* a11);                                        // a11 := 1; 1
KOV_API int32_t dclquv(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
                       const void* a6, int32_t* a7);                         // a7 := 769; 1
KOV_API int32_t g7aqry(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
                       const void* a6, const void* a7, const void* a8, const void* a9, const void* a10,
                       int32_t* a11);                                        // a11 := 7800; 1
KOV_API int32_t gmawmp(const void* a1, const void* a2, const void* a3, int32_t* a4);  // a4 := 0; 0
KOV_API int32_t gmatmp(const void* a1, const void* a2, const void* a3, int32_t* a4,
                       int32_t* a5);                                         // a5 := 0, a4 := 1; 0
KOV_API int32_t vipmdv(const void* a1, int32_t* a2, int32_t* a3);            // a2 := 1, a3 := 0; 0
KOV_API int32_t mntpl(void);                                                 // -1 (all bits set)
KOV_API int32_t inidcl(const int32_t* mode);                                 // 0 (start-up passes 0)
// Message stub: a message number (722: bad curve or patch record) and its
// parameter; shows nothing; 0.
KOV_API int32_t errmsg(const int32_t* number, const void* parameter);
KOV_API int32_t giutrs(void);                                                // 0

// ------------------------------------------------------------ trace hooks
// bftier is declared with the interface-call hooks. bftival, bftigra,
// bftjele and tolivis are named stubs (below).
KOV_API int32_t bftiget(void);                                               // 0

// -------------------------------------------------- interface-call hooks
// Prints "MODULE BSUP - BOUCHON DE giuexi \n" on standard output; 0.
KOV_API int32_t giuexi(void);

// --------------------------------------------------------- named stubs
// Each hands the address of its own 8-byte name slot to the system's trace
// routine and answers 0; none reads or writes an argument, so every output
// variable of a caller keeps its value.

// Memory events of the pool layer: a one-letter kind, a code, and for
// abevtp the event record.
KOV_API int32_t abevt(const char* kind, const int32_t* code, int32_t kind_len);
KOV_API int32_t abevtp(const char* kind, const int32_t* code, const void* record, int32_t kind_len);
// Fatal-stop hook of the element-index routines (code 41); returns.
KOV_API int32_t abendc(const int32_t* code);
// Start-up steps.
KOV_API int32_t piflev(char* version, int32_t version_len);  // asked for an 80-character version text
KOV_API int32_t lbatch(const int32_t* word);
KOV_API int32_t prgini(const int32_t* word);
KOV_API int32_t tabreb(void);
KOV_API int32_t batini(void);
KOV_API int32_t ifiatb(void);
KOV_API int32_t mulrep(void);
KOV_API int32_t vimlrnx(void);
KOV_API int32_t aixio(void);
KOV_API int32_t giucal(void);
KOV_API int32_t ldasys(void);
KOV_API int32_t rescnt(void);
// Diagnostic traces: a value or an element, and a text.
KOV_API int32_t bftival(const void* value, const char* text, int32_t text_len);
KOV_API int32_t bftigra(const void* value, const char* text, int32_t text_len);
KOV_API int32_t bftjele(const void* value, const char* text, int32_t text_len);
KOV_API int32_t tolivis(const void* element, const void* work, const char* label, int32_t label_len);
// Operator messages, prompts and pauses: nothing is shown, nothing waits.
KOV_API int32_t msgerf(const char* text, int32_t text_len);
KOV_API int32_t msgl2(const char* text, int32_t text_len);
KOV_API int32_t msgl3(const char* prompt, int32_t prompt_len);
KOV_API int32_t msgnet(void);
KOV_API int32_t oper(void);
KOV_API int32_t oper1(void);
KOV_API int32_t solfct(const int32_t* number, const char* text, const void* value, int32_t text_len);
// Model database, visualisation and frontier-element services.
KOV_API int32_t gueact(const int32_t* word, int32_t* saved);
KOV_API int32_t guedis(const int32_t* status, const void* word);
KOV_API int32_t guepar(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
                       const void* a6, const void* a7, const void* a8, int32_t text_len);
KOV_API int32_t girdtg(const int32_t* context, const int32_t* entity, void* out1, void* out2, void* out3,
                       void* out4, void* out5, void* out6, void* out7, void* out8, void* out9, void* out10,
                       int32_t* status);
KOV_API int32_t girdti(const int32_t* context, const int32_t* entity, const void* word, void* matrix,
                       int32_t* status);
KOV_API int32_t gyrptx(const int32_t* context, const int32_t* entity, void* point, int32_t* status);
KOV_API int32_t lecdpr(const int32_t* element, int32_t* cell1, int32_t* cell2, int32_t* cell3);
KOV_API int32_t satur(void);
KOV_API int32_t visreg(const int32_t* element);
KOV_API int32_t solfc4(const int32_t* status, const int32_t* element, const int32_t* count);
KOV_API int32_t soupin(const int32_t* identifier, int32_t* status);
KOV_API int32_t tcrcot(const int32_t* count, const int32_t* originals, const int32_t* a3, const int32_t* a4,
                       const void* matrix, int32_t* status);
KOV_API int32_t fr2vcx(const int32_t* face_set, const int32_t* count, int32_t* defects, const void* word,
                       void* descriptor, int32_t* status);
// The shape of the procedural library's volume validation, which defines
// the routine for real.
KOV_API int32_t valvom(const int32_t* element, const void* word, int32_t* junction_gaps, int32_t* edge_gaps,
                       int32_t* defect, int32_t* status);
// Callbacks: prmcre has the shape of kov_creation_callback and builds
// nothing; prmvis and sobr14 have the shape of kov_visual_callback.
KOV_API int32_t prmcre(const int32_t* node, const double* placement, kov_visual_callback visualise,
                       int32_t* result, int32_t* auxiliary, const int32_t* descriptor, int32_t* status);
KOV_API int32_t prmvis(void);
KOV_API int32_t sobr14(void);
// Services that no routine of the system calls.
KOV_API int32_t bnddel(void);
KOV_API int32_t bndexis(void);
KOV_API int32_t bndl1(void);
KOV_API int32_t crcase(void);
KOV_API int32_t crceas(void);
KOV_API int32_t ddlib(void);
KOV_API int32_t dsnamc(void);
KOV_API int32_t f99all(void);
KOV_API int32_t f99des(void);
KOV_API int32_t g7alod(void);
KOV_API int32_t g7mcjn(void);
KOV_API int32_t g7minf(void);
KOV_API int32_t gifall(void);
KOV_API int32_t gifres(void);
KOV_API int32_t gilerr(void);
KOV_API int32_t giuddb(void);
KOV_API int32_t giuend(void);
KOV_API int32_t giurdb(void);
KOV_API int32_t guemod(void);
KOV_API int32_t gueror(void);
KOV_API int32_t guersm(void);
KOV_API int32_t gueuse(void);
KOV_API int32_t savenv(void);
KOV_API int32_t guerjo(void);
KOV_API int32_t msgint(void);
KOV_API int32_t msgmon(void);
KOV_API int32_t giadel(void);
KOV_API int32_t giamod(void);
KOV_API int32_t giarea(void);
KOV_API int32_t giawri(void);
KOV_API int32_t lecmsl(void);
KOV_API int32_t parmsg(void);
KOV_API int32_t lmssnls(void);
KOV_API int32_t pmssnl2(void);
KOV_API int32_t ddntes(void);
KOV_API int32_t sinres(void);
KOV_API int32_t dclvrp(void);
KOV_API int32_t mntdom(void);
KOV_API int32_t polren(void);
KOV_API int32_t litemsg(void);
KOV_API int32_t fctqcur(void);
KOV_API int32_t veruap(void);
KOV_API int32_t gsuexe(void);
KOV_API int32_t kovgeo(void);
KOV_API int32_t dbjden(void);
KOV_API int32_t dumcha(void);
KOV_API int32_t dumpi4(void);
KOV_API int32_t envopt(void);
KOV_API int32_t gbldpa(void);
KOV_API int32_t gbmbde(void);
KOV_API int32_t gbmbex(void);
KOV_API int32_t gbmbin(void);
KOV_API int32_t gbmbrt(void);
KOV_API int32_t gbmco4(void);
KOV_API int32_t gbmm34(void);
KOV_API int32_t gbstip(void);
KOV_API int32_t gicsdf(void);
KOV_API int32_t gicsdu(void);
KOV_API int32_t girbrt(void);
KOV_API int32_t girgra(void);
KOV_API int32_t girm4p(void);
KOV_API int32_t girm4s(void);
KOV_API int32_t girnum(void);
KOV_API int32_t girsct(void);
KOV_API int32_t girspd(void);
KOV_API int32_t giwboo(void);
KOV_API int32_t glogon(void);
KOV_API int32_t gueini(void);
KOV_API int32_t hisdec(void);
KOV_API int32_t psmbrt(void);
KOV_API int32_t psrsol(void);
KOV_API int32_t psjxlx(void);
KOV_API int32_t sodbij(void);
KOV_API int32_t wotest(void);
KOV_API int32_t ytfndj(void);
KOV_API int32_t accesx(void);
KOV_API int32_t alleta(void);
KOV_API int32_t b3cmon(void);
KOV_API int32_t bndld1(void);
KOV_API int32_t kovgi(void);
KOV_API int32_t cotel3(void);
KOV_API int32_t cotelf(void);
KOV_API int32_t cremrk(void);
KOV_API int32_t crktst(void);
KOV_API int32_t crsase(void);
KOV_API int32_t crseas(void);
KOV_API int32_t cvd280(void);
KOV_API int32_t cve006(void);
KOV_API int32_t cve014(void);
KOV_API int32_t cve039(void);
KOV_API int32_t cve041(void);
KOV_API int32_t cvt019(void);
KOV_API int32_t cvt020(void);
KOV_API int32_t cvt026(void);
KOV_API int32_t cvt032(void);
KOV_API int32_t cvt071(void);
KOV_API int32_t cvt077(void);
KOV_API int32_t cvt078(void);
KOV_API int32_t cvt107(void);
KOV_API int32_t cvt199(void);
KOV_API int32_t cvt205(void);
KOV_API int32_t cvt220(void);
KOV_API int32_t cvt221(void);
KOV_API int32_t cvt222(void);
KOV_API int32_t cvt223(void);
KOV_API int32_t cvt224(void);
KOV_API int32_t cvt225(void);
KOV_API int32_t cvt226(void);
KOV_API int32_t cvt228(void);
KOV_API int32_t cvt229(void);
KOV_API int32_t cvt230(void);
KOV_API int32_t cvt231(void);
KOV_API int32_t cvt236(void);
KOV_API int32_t cvt237(void);
KOV_API int32_t cvt243(void);
KOV_API int32_t dbcraf(void);
KOV_API int32_t defntm(void);
KOV_API int32_t dumtab(void);
KOV_API int32_t efesho(void);
KOV_API int32_t efrmod(void);
KOV_API int32_t errmsx(void);
KOV_API int32_t errtst(void);
KOV_API int32_t eswme2(void);
KOV_API int32_t eswmes(void);
KOV_API int32_t evttct(void);
KOV_API int32_t g7morg(void);
KOV_API int32_t gicdet(void);
KOV_API int32_t girwdi(void);
KOV_API int32_t giuace(void);
KOV_API int32_t gj0uvl(void);
KOV_API int32_t indic(void);
KOV_API int32_t kjscur(void);
KOV_API int32_t kjsess(void);
KOV_API int32_t ldm9e(void);
KOV_API int32_t ldm9i(void);
KOV_API int32_t ldm9o(void);
KOV_API int32_t ldmwdeb(void);
KOV_API int32_t ldmwfin(void);
KOV_API int32_t ldmwok(void);
KOV_API int32_t logtra(void);
KOV_API int32_t lstntm(void);
KOV_API int32_t majprj(void);
KOV_API int32_t mbutxt(void);
KOV_API int32_t mdlmsx(void);
KOV_API int32_t mdusca(void);
KOV_API int32_t mhesho(void);
KOV_API int32_t msgerr(void);
KOV_API int32_t msgid(void);
KOV_API int32_t msgl1(void);
KOV_API int32_t msgmox(void);
KOV_API int32_t msgsel(void);
KOV_API int32_t netfi1(void);
KOV_API int32_t netfi2(void);
KOV_API int32_t nlsgt1(void);
KOV_API int32_t oper2(void);
KOV_API int32_t prjint(void);
KOV_API int32_t propag(void);
KOV_API int32_t pukill(void);
KOV_API int32_t regtcj(void);
KOV_API int32_t sfterr(void);
KOV_API int32_t sooppy(void);
KOV_API int32_t soupsc(void);
KOV_API int32_t sp2fi1(void);
KOV_API int32_t stproj(void);
KOV_API int32_t stqury(void);
KOV_API int32_t tcbco1(void);
KOV_API int32_t todbgfr(void);
KOV_API int32_t tolidum(void);
KOV_API int32_t soswee(void);
KOV_API int32_t toudbgi(void);
KOV_API int32_t toudbx(void);
KOV_API int32_t toudiag(void);
KOV_API int32_t trcaix(void);
KOV_API int32_t trcdac(void);
KOV_API int32_t trcmgl(void);
KOV_API int32_t trcmgm(void);
KOV_API int32_t tstntm(void);
KOV_API int32_t tstprj(void);
KOV_API int32_t tx2dkp(void);
KOV_API int32_t uapmsg(void);
KOV_API int32_t veicmd(void);
KOV_API int32_t veidgp(void);
KOV_API int32_t veiisg(void);
KOV_API int32_t veimgp(void);
KOV_API int32_t veipgm(void);
KOV_API int32_t veirss(void);
KOV_API int32_t veitfg(void);
KOV_API int32_t velft(void);
KOV_API int32_t vemref(void);
KOV_API int32_t vemsupi(void);
KOV_API int32_t virmat(void);
KOV_API int32_t visdev(void);
KOV_API int32_t volsox(void);
KOV_API int32_t ycedge(void);
KOV_API int32_t ycfilt(void);
KOV_API int32_t cvd140(void);
KOV_API int32_t kakacsb(void);
KOV_API int32_t cvtcoid(void);
KOV_API int32_t cvd142(void);
KOV_API int32_t ajoprj(void);
KOV_API int32_t kovge2(void);
KOV_API int32_t g7mswm(void);
KOV_API int32_t mdlomov(void);
KOV_API int32_t mdlochg(void);
KOV_API int32_t mmhdup(void);
KOV_API int32_t mmhdupf(void);
KOV_API int32_t irback(void);
KOV_API int32_t mdlam(void);
KOV_API int32_t mdlmdl(void);
KOV_API int32_t mdlomap(void);

// ------------------------------------------------- aborting named stubs
// Trace their name like the named stubs, then abort the process.
KOV_API __attribute__((noreturn)) int32_t vefcol(void);
KOV_API __attribute__((noreturn)) int32_t ftacs2(void);

// ------------------------------------------------------------ file stubs
// Procedures: no result. Each writes only the arguments named.
KOV_API void itmope(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
                    int32_t* a6);                                            // a6 := 20
KOV_API void itmop3(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
                    int32_t* a6);                                            // a6 := 20
KOV_API void itmclo(const void* a1, const void* a2, const void* a3, int32_t* a4);  // a4 := 1
KOV_API void itmecr(const void* a1, const void* a2, const void* a3, const void* a4, int32_t* a5);  // a5 := 1
KOV_API void itmlec(const void* a1, const void* a2, const void* a3, const void* a4, int32_t* a5);  // a5 := 1
KOV_API void filclo(const void* a1, int32_t* a2);                            // a2 := 1
KOV_API void filope(const void* a1, const void* a2, int32_t* a3);            // a3 := 10
KOV_API void fsferm(char* name, int32_t* a2, int32_t name_len);              // name := "FBFERM  ", a2 := 1
KOV_API void fslect(char* name, int32_t* a2, int32_t name_len);              // name := "FIND    ", a2 := 1
KOV_API void fsouvr(char* name, int32_t* a2, int32_t name_len);              // name := "FIND    ", a2 := 4

// ------------------------------------------------------------------ date
// Prints "bouchon de datgetix sous NT...\n" on standard output; writes no
// argument; 0.
KOV_API int32_t datget(void);
