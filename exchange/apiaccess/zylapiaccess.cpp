// The wrapper class over the legacy drafting API and the engineering-symbol
// table.
#include <algorithm>
#include <iterator>

#include "zylapi.h"
#include "zylapiaccess.h"
#include "zyltext.h"

namespace {

// Puts the legacy drafting API behind one class and translates engineering-symbol codes for
// drawing texts. Init starts the API and records the object in CurAPI, through which the text
// conversion finds the units per inch. The other wrappers pass their arguments on, and results
// come back through the caller's pointers or as the return value; ElmLoc also rewrites what it
// gets. The symbol functions do not depend on Init, since they work on a constant table alone.
// They change a text in place, unit for unit, so its length stays the same.
KovTrace g_trace1("ZylAPIAccess1", "ZylAPIAccess1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylAPIAccess2", "ZylAPIAccess2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylAPIAccess3", "ZylAPIAccess3 Trace ", 0, "STDERR", 1024);

// One 16-bit unit stands against one 16-bit unit, which is what lets a text be converted without
// moving the units behind it.
struct SymbolPair {
  uint16_t legacy;
  uint16_t drawing;
};

// Legacy engineering-symbol codes and their drawing codes, by legacy code.
constexpr SymbolPair kSymbols[] = {
    {0xF020, 0x2220}, {0xF021, 0xF020}, {0xF022, 0xF021}, {0xF024, 0x2104}, {0xF025, 0xF010},
    {0xF026, 0xF022}, {0xF027, 0x2197}, {0xF028, 0xF023}, {0xF030, 0xF024}, {0xF031, 0x233E},
    {0xF032, 0xF025}, {0xF034, 0xF026}, {0xF036, 0x2228}, {0xF038, 0x232D}, {0xF039, 0xF027},
    {0xF03C, 0xF028}, {0xF03E, 0xF029}, {0xF041, 0x2206}, {0xF043, 0x21A7}, {0xF044, 0xF02A},
    {0xF045, 0xF02B}, {0xF046, 0x2349}, {0xF047, 0x25CB}, {0xF048, 0x00B7}, {0xF049, 0xF000},
    {0xF050, 0xF02D}, {0xF051, 0xF02E}, {0xF052, 0x2336}, {0xF053, 0x24C2}, {0xF054, 0x24C1},
    {0xF056, 0x2126}, {0xF057, 0x2225}, {0xF058, 0xF02F}, {0xF059, 0x22A5}, {0xF060, 0xF030},
    {0xF061, 0x2312}, {0xF063, 0x2313}, {0xF065, 0x24C5}, {0xF066, 0x24C8}, {0xF067, 0x25A1},
    {0xF068, 0xF031}, {0xF069, 0x2500}, {0xF070, 0xF032}, {0xF072, 0xF033}, {0xF073, 0xF034},
};
// The count catches a row lost or added by mistake, but not a row in the wrong place. The binary
// search in Zyl2NxEngCodePt needs ascending legacy codes without duplicates, so a new row goes in
// at its sorted position and the number here is raised with it.
static_assert(std::size(kSymbols) == 45);

}  // namespace

// Null until Init runs. SetParametersFromZylString tests for that and then reckons with 25.4 units
// per inch. The pointer only refers to the object and does not own it.
Zylapi* Zylapi::CurAPI = nullptr;

// CurAPI follows the latest call: Init on a second object makes that one current for the text
// conversion.
void Zylapi::Init() {
  CurAPI = this;
  zylblkinit();
  // miappl takes its arguments by address, so even the constants 0 and 1 need variables.
  int32_t first = 0, second = 1, status = 0;
  miappl(&first, &second, &status);
}

// Asks the API on each call and keeps no copy, so a text is converted with the unit in force at
// that moment. SetParametersFromZylString divides by the result, which therefore must not be zero.
double Zylapi::CurUPI() { return curupi(); }

// Two location codes are folded into others before the caller sees them, so code that branches on
// the location needs no case for 13 or 15.
void Zylapi::ElmLoc(ZylElmPtr* elm, ZylElmPtr* owner, int32_t* location) {
  elmloc(elm, owner, location);
  // A 13 leaves as 3 and, below, a 15 as 5; the tests do not chain, because neither result matches
  // the other test.
  if (*location == 13) *location = 3;
  if (*location == 15) *location = 5;
}

// The result is valid only when found is 1. An unknown code gives 0 with found 0, and it is up to
// the caller to keep the old unit, as Zyl2NxEngCodePtString does.
uint16_t Zyl2NxEngCodePt(uint16_t code, int32_t& found) {
  found = 0;
  // The search stops at the first legacy code not below the wanted one, which need not be equal:
  // 0xF023 is not in the table and stops at 0xF024.
  auto it = std::lower_bound(std::begin(kSymbols), std::end(kSymbols), code,
                             [](const SymbolPair& p, uint16_t c) { return p.legacy < c; });
  // The end test has to come first, because a code above 0xF073 leaves no entry to read.
  if (it == std::end(kSymbols) || it->legacy != code) return 0;
  found = 1;
  return it->drawing;
}

// Returns 1 if at least one unit was replaced, not how many. A second pass over the same text is
// not harmless: some drawing codes are legacy codes too, so 0xF021 becomes 0xF020 in the first
// pass and would become 0x2220 in the second. With n of 0 or less, units is not read.
int32_t Zyl2NxEngCodePtString(uint16_t* units, int32_t n) {
  g_trace2.Trace("--> Zyl2NxEngCodePtString");
  int32_t changed = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t found = 0;
    uint16_t d = Zyl2NxEngCodePt(units[i], found);
    if (found) {
      units[i] = d;
      changed = 1;
    }
  }
  g_trace2.Trace("<-- Zyl2NxEngCodePtString");
  return changed;
}

// From here on the wrappers only forward. A pointer argument reaches the API as it is, so whatever
// the API writes lands in the caller's variable, and no pointer is tested for null on the way.
void Zylapi::ActivV(ZylElmPtr* view) { activv(view); }
void Zylapi::AssGet(int32_t* code, int32_t* option, ZylElmPtr* elm, int32_t* count, int32_t* flag, ZylElmPtr* found, int32_t* status) { assget(code, option, elm, count, flag, found, status); }
void Zylapi::BlnBay(double* bay, double* rows) { blnbay(bay, rows); }
void Zylapi::BayPt(double* t, double* rows, double* xyz) { baypt(t, rows, xyz); }
void Zylapi::BoxVw(int32_t* option, double* xmin, double* ymin, double* xmax, double* ymax) { boxvw(option, xmin, ymin, xmax, ymax); }
void Zylapi::BrkDim(ZylElmPtr* dim, int32_t* kind, int32_t* count, double* reals) { brkdim(dim, kind, count, reals); }
// The API wants mode by address, and what it gets is the address of this method's copy; a value
// written there does not reach the caller. The text object is dereferenced to get its buffer, so
// it must not be null.
void Zylapi::BrkTxt(int32_t mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params, int32_t* found, ZylString* text, int32_t* status) { brktxt(&mode, elm, ints, origin, params, found, text->GetUCSTRING(), status); }
void Zylapi::ChgSho(int32_t* show, ZylElmPtr* elm) { chgsho(show, elm); }
void Zylapi::Chunit(double* upi) { chunit(upi); }
// code, option and flag are copies handed on by address, while axis, owner and status are the
// caller's own.
void Zylapi::CpDtl2(int32_t code, ZylElmPtr* detail, int32_t option, TRNAXIS* axis, int32_t flag, ZylElmPtr* owner, int32_t* status) { cpdtl2(&code, detail, &option, axis, &flag, owner, status); }
void Zylapi::CvRpEl(int32_t* option, ZylElmPtr* elm, double* reals, int32_t* status) { cvrpel(option, elm, reals, status); }
void Zylapi::Cvelrp(double* reals, ZylElmPtr* elm, int32_t* status) { cvelrp(reals, elm, status); }
void Zylapi::DMbrak(ZylElmPtr* dim, int32_t* status) { dmbrak(dim, status); }
void Zylapi::DMinfo(int32_t* option, ZylElmPtr* dim, double* reals) { dminfo(option, dim, reals); }
void Zylapi::DMprim(ZylElmPtr* dim, ZylElmPtr* parts) { dmprim(dim, parts); }
void Zylapi::DMtypg(int32_t* value) { dmtypg(value); }
void Zylapi::DMstdg(int32_t* value) { dmstdg(value); }
void Zylapi::DMpcsg(int32_t* value) { dmpcsg(value); }
void Zylapi::DMassg(int32_t* value) { dmassg(value); }
void Zylapi::DMshog(int32_t* value) { dmshog(value); }
void Zylapi::DMclrg(int32_t* value) { dmclrg(value); }
void Zylapi::DMcl2g(int32_t* value) { dmcl2g(value); }
void Zylapi::DMsclg(int32_t* value) { dmsclg(value); }
void Zylapi::DMhgtg(double* value) { dmhgtg(value); }
void Zylapi::DMorig(double* value) { dmorig(value); }
void Zylapi::DMpung(int32_t* value) { dmpung(value); }
void Zylapi::DMdpcg(int32_t* value) { dmdpcg(value); }
void Zylapi::DMdpag(int32_t* value) { dmdpag(value); }
void Zylapi::DMpttg(int32_t* value) { dmpttg(value); }
void Zylapi::DMputg(double* value) { dmputg(value); }
void Zylapi::DMpltg(double* value) { dmpltg(value); }
// The API works on the buffer inside the ZylString, not on a copy, so the object must exist and
// must outlive the call. The same holds for the other wrappers that take a ZylString.
void Zylapi::DMppxg(ZylString* value) { dmppxg(value->GetUCSTRING()); }
void Zylapi::DMppcg(int32_t* value) { dmppcg(value); }
void Zylapi::DMptxg(ZylString* value) { dmptxg(value->GetUCSTRING()); }
void Zylapi::DMptcg(int32_t* value) { dmptcg(value); }
void Zylapi::DMsung(int32_t* value) { dmsung(value); }
void Zylapi::DMsftg(int32_t* value) { dmsftg(value); }
void Zylapi::DMsttg(int32_t* value) { dmsttg(value); }
void Zylapi::DMsutg(double* value) { dmsutg(value); }
void Zylapi::DMsltg(double* value) { dmsltg(value); }
void Zylapi::DMstxg(ZylString* value) { dmstxg(value->GetUCSTRING()); }
void Zylapi::DMstcg(int32_t* value) { dmstcg(value); }
void Zylapi::DMwe1g(int32_t* value) { dmwe1g(value); }
void Zylapi::DMwe2g(int32_t* value) { dmwe2g(value); }
void Zylapi::DMledg(int32_t* value) { dmledg(value); }
void Zylapi::DMflpg(double* value) { dmflpg(value); }
void Zylapi::DMee1g(int32_t* value) { dmee1g(value); }
void Zylapi::DMee2g(int32_t* value) { dmee2g(value); }
void Zylapi::DMoe1g(double* value) { dmoe1g(value); }
void Zylapi::DMoe2g(double* value) { dmoe2g(value); }
void Zylapi::DMes1g(int32_t* value) { dmes1g(value); }
void Zylapi::DMes2g(int32_t* value) { dmes2g(value); }
void Zylapi::DMoang(double* value) { dmoang(value); }
void Zylapi::DMtxcg(double* value) { dmtxcg(value); }
void Zylapi::DMwxtg(double* value) { dmwxtg(value); }
void Zylapi::DMextg(double* value) { dmextg(value); }
void Zylapi::DMtiog(int32_t* value) { dmtiog(value); }
void Zylapi::DMprtg(double* value) { dmprtg(value); }
void Zylapi::DMtdtg(double* value) { dmtdtg(value); }
void Zylapi::DMldfg(int32_t* value) { dmldfg(value); }
void Zylapi::DMlang(double* value) { dmlang(value); }
void Zylapi::DMtang(double* value) { dmtang(value); }
void Zylapi::DMtlng(double* value) { dmtlng(value); }
void Zylapi::DMoffg(double* value) { dmoffg(value); }
void Zylapi::DMwabg(double* value) { dmwabg(value); }
void Zylapi::DMlfgg(int32_t* value) { dmlfgg(value); }
void Zylapi::DMralg(double* value) { dmralg(value); }
void Zylapi::DMrltg(double* value) { dmrltg(value); }
void Zylapi::DMwtfg(int32_t* value) { dmwtfg(value); }
void Zylapi::DMlsfg(int32_t* value) { dmlsfg(value); }
void Zylapi::DMdtmg(double* value) { dmdtmg(value); }
void Zylapi::DMichg(int32_t* value) { dmichg(value); }
void Zylapi::DMbnkg(int32_t* value) { dmbnkg(value); }
void Zylapi::DMdegg(int32_t* value) { dmdegg(value); }
void Zylapi::DMpusg(ZylString* value) { dmpusg(value->GetUCSTRING()); }
void Zylapi::DMsusg(ZylString* value) { dmsusg(value->GetUCSTRING()); }
void Zylapi::DMslsg(ZylString* value) { dmslsg(value->GetUCSTRING()); }
void Zylapi::DMicag(ZylString* value) { dmicag(value->GetUCSTRING()); }
// The answer is the return value here and there is no status argument, unlike in ElmLyr, which
// reports through pointers.
int32_t Zylapi::ElmCol(ZylElmPtr* elm) { return elmcol(elm); }
int32_t Zylapi::ElmEC1(ZylElmPtr* elm) { return elmec1(elm); }
int32_t Zylapi::ElmEC2(ZylElmPtr* elm) { return elmec2(elm); }
void Zylapi::ElmLyr(ZylElmPtr* elm, int32_t* number, ZylElmPtr* layer, int32_t* status) { elmlyr(elm, number, layer, status); }
int32_t Zylapi::ElmSho(ZylElmPtr* elm) { return elmsho(elm); }
int32_t Zylapi::ElmStl(ZylElmPtr* elm) { return elmstl(elm); }
void Zylapi::ElmTyp(ZylElmPtr* elm, int32_t* type, int32_t* subtype) { elmtyp(elm, type, subtype); }
int32_t Zylapi::ElmWid(ZylElmPtr* elm) { return elmwid(elm); }
int32_t Zylapi::ElmWgt(ZylElmPtr* elm) { return elmwgt(elm); }
void Zylapi::EndPts(ZylElmPtr* elm, double* x1, double* y1, double* x2, double* y2, int32_t* status) { endpts(elm, x1, y1, x2, y2, status); }
void Zylapi::Erasee(ZylElmPtr* elm, int32_t* status) { erasee(elm, status); }
// buffer is untyped, so the compiler cannot notice a caller whose array has the wrong element type
// for the request.
void Zylapi::Extrtv(ZylElmPtr* elm, int32_t* code, int32_t* index, int32_t* option, int32_t* index2, int32_t* count, void* buffer, int32_t* ints1, int32_t* ints2) { extrtv(elm, code, index, option, index2, count, buffer, ints1, ints2); }
void Zylapi::Getbay(ZylElmPtr* elm, int32_t* bay, double* reals) { getbay(elm, bay, reals); }
void Zylapi::GetHdr(ZylElmPtr* elm, int32_t* type, int32_t* subtype, int32_t* word, int32_t* nreals) { gethdr(elm, type, subtype, word, nreals); }
// count comes before first. Both are int32_t, so swapped arguments compile without a word; IRetrv,
// ReplacE and RetrvE keep the same order.
void Zylapi::GetMem(ZylElmPtr* elm, int32_t count, int32_t first, ZylElmPtr* members) { getmem(elm, &count, &first, members); }
void Zylapi::GetPax(ZylElmPtr* view, TRNAXIS* axis) { getpax(view, axis); }
void Zylapi::GetAxs(ZylElmPtr* elm, ZylElmPtr* axis) { getaxs(elm, axis); }
void Zylapi::GetPC(int32_t* option, ZylElmPtr* elm, int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* other, int32_t* status) { getpc(option, elm, count, points, tangents, reals, other, status); }
void Zylapi::GetPvu(ZylElmPtr* view, double* reals) { getpvu(view, reals); }
int32_t Zylapi::InqCmp(ZylElmPtr* elm, ZylElmPtr* owner) { return inqcmp(elm, owner); }
void Zylapi::IRetrv(ZylElmPtr* elm, int32_t count, int32_t first, int32_t* ints) { iretrv(elm, &count, &first, ints); }
void Zylapi::Line(ZylElmPtr* p1, ZylElmPtr* p2, double* start, double* end, double* reals, int32_t* status) { line(p1, p2, start, end, reals, status); }
// The text is a VexioString here, whereas BrkTxt and ModTxt take a ZylString. Its ConvertToUniCode
// must have run before, or the buffer is still the cleared one from the constructor. Unlike in
// those two, mode is the caller's variable.
void Zylapi::MakTxt(int32_t* mode, int32_t* type, double* origin, TextData* params, int32_t* word, VexioString* text, ZylElmPtr* elm, int32_t* status) { maktxt(mode, type, origin, params, word, text->GetUCSTRING(), elm, status); }
void Zylapi::MemCnt(ZylElmPtr* elm, int32_t* option, int32_t* count, int32_t* word) { memcnt(elm, option, count, word); }
// Takes the same argument list as PshTrv: mode, filter and option are copies, while word, depth
// and status belong to the caller.
void Zylapi::ModTrv(int32_t mode, int32_t* word, int32_t filter, int32_t option, int32_t* depth, int32_t* status) { modtrv(&mode, word, &filter, &option, depth, status); }
void Zylapi::ModTxt(int32_t mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params, int32_t* found, ZylString* text, int32_t* status) { modtxt(&mode, elm, ints, origin, params, found, text->GetUCSTRING(), status); }
// NextD reports through status, while NextE and NextVw give their code as the return value, so a
// loop over one cannot be copied to another unchanged.
void Zylapi::NextD(ZylElmPtr* current, ZylElmPtr* next, int32_t* status) { nextd(current, next, status); }
int32_t Zylapi::NextE(ZylElmPtr* current, ZylElmPtr* next) { return nexte(current, next); }
int32_t Zylapi::NextVw(ZylElmPtr* current, ZylElmPtr* next) { return nextvw(current, next); }
void Zylapi::PCclrt(int32_t* operation, int32_t* index, int32_t* words, int32_t* word, int32_t* status) { pcclrt(operation, index, words, word, status); }
void Zylapi::PopTrv(int32_t* status) { poptrv(status); }
void Zylapi::PshTrv(int32_t mode, int32_t* word, int32_t filter, int32_t option, int32_t* depth, int32_t* status) { pshtrv(&mode, word, &filter, &option, depth, status); }
void Zylapi::PtxSpl(int32_t* option, double* reals, ZylElmPtr* elm, double* reals2, Point2D* points, Vector2D* tangents, int32_t* count, double* reals3, int32_t* status) { ptxspl(option, reals, elm, reals2, points, tangents, count, reals3, status); }
void Zylapi::PtrAx(int32_t* option, ZylElmPtr* from, ZylElmPtr* to) { ptrax(option, from, to); }
// model is a writable buffer and file is not, so a string literal will do for file but not for
// model.
void Zylapi::RdMFil(int32_t option, int32_t second, char* model, const char* file, int32_t* status) { rdmfil(&option, &second, model, file, status); }
// Forwards to replce, which takes a range of reals; ReplcH below goes to the similarly spelled
// replch and takes integers without a count. The arguments match those of RetrvE.
void Zylapi::ReplacE(ZylElmPtr* elm, int32_t count, int32_t first, double* reals) { replce(elm, &count, &first, reals); }
void Zylapi::RetrvE(ZylElmPtr* elm, int32_t count, int32_t first, double* reals) { retrve(elm, &count, &first, reals); }
void Zylapi::ReplcH(ZylElmPtr* elm, int32_t* header) { replch(elm, header); }
void Zylapi::RtFill(ZylElmPtr* boundary, FillIntOut* ints, FillDouble* reals, int32_t* status) { rtfill(boundary, ints, reals, status); }
void Zylapi::rtFPol(int32_t* option, ZylElmPtr* boundary, int32_t* polygon, int32_t* capacity, double* reals, int32_t* count, int32_t* word, int32_t* status) { rtfpol(option, boundary, polygon, capacity, reals, count, word, status); }
void Zylapi::StartM(int32_t first, int32_t second, const char* file, int32_t* status) { startm(&first, &second, file, status); }
void Zylapi::StartV(const char* name, double* matrix, double* view, ZylElmPtr* elm, int32_t* status) { startv(name, matrix, view, elm, status); }
void Zylapi::Spinfo(ZylElmPtr* elm, int32_t* kind, int32_t* count, double* reals, int32_t* count2, double* reals2, double* reals3) { spinfo(elm, kind, count, reals, count2, reals2, reals3); }
void Zylapi::Stoelm(int32_t* header, int32_t* count, double* reals, int32_t* word, ZylElmPtr* elm, int32_t* status) { stoelm(header, count, reals, word, elm, status); }
void Zylapi::StoSpl(int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* elm, int32_t* status) { stospl(count, points, tangents, reals, elm, status); }
void Zylapi::TElem(TRNAXIS* from, TRNAXIS* to, ZylElmPtr* elm) { telem(from, to, elm); }
void Zylapi::TxtBox(ZylElmPtr* elm, double* corners) { txtbox(elm, corners); }
void Zylapi::UGtNam(ZylElmPtr* layer, ZylString* name, int32_t* status) { ugtnam(layer, name->GetUCSTRING(), status); }
void Zylapi::Update(int32_t option) { update(&option); }
// name is writable here but constant in StartV, so a literal is accepted only there.
void Zylapi::VwID(int32_t* option, char* name, ZylElmPtr* view, int32_t* status) { vwid(option, name, view, status); }
void Zylapi::WrmFil(int32_t* option, int32_t* second, int32_t* third, const char* file, int32_t* status) { wrmfil(option, second, third, file, status); }
// width is a float pointer, while the plain real arguments of the other wrappers are double; an
// array of doubles cannot be passed on here.
void Zylapi::WdtMod(int32_t* mode, int32_t* word, int32_t* width_class, int32_t* word2, float* width, int32_t* status) { wdtmod(mode, word, width_class, word2, width, status); }
