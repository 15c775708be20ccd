// The wrapper over the legacy drafting API: one virtual operation for each
// function the exchange uses, in a fixed slot order that the import and
// export plug-ins are built against. Each operation forwards to the function
// of the same name in lower case (ReplacE to replce), passes pointers on
// unchanged, passes the integers it takes by value by address, and hands
// results and statuses back untouched. ElmLoc remaps the location codes 13
// and 15 to 3 and 5.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "zylrecords.h"

// Lets import and export code call the legacy drafting library through one shared object. A caller
// creates a Zylapi and calls Init, after which other code reaches the same object through CurAPI.
// Data travels in the caller's own variables, mostly by pointer, and the object itself keeps
// nothing between calls. Texts pass through the two classes declared here, VexioString for MakTxt
// and ZylString for the other operations with a text object; since only pointers to them appear,
// these declarations are enough.
class ZylString;
class VexioString;

// Without a virtual destructor, deleting through a Zylapi pointer is defined only when the object
// really is a Zylapi, so a derived class must not be released that way.
class KOV_EXPORT Zylapi {
 public:
  // Creating an object does not make it current; CurAPI changes only when Init runs.
  Zylapi() = default;
  // There are no data members to copy, and a copy does not take over the role of CurAPI.
  Zylapi(const Zylapi&) {}
  Zylapi& operator=(const Zylapi&) { return *this; }
  // No virtual destructor: objects are released with a plain delete, and the
  // slot table holds the operations only.

  // The process-wide current object; null until the first import or export.
  static Zylapi* CurAPI;

  // Makes this object current and initialises the library.
  virtual void Init();
  virtual void ActivV(ZylElmPtr* view);
  virtual void AssGet(int32_t* code, int32_t* option, ZylElmPtr* elm, int32_t* count, int32_t* flag, ZylElmPtr* found, int32_t* status);
  virtual void BlnBay(double* bay, double* rows);
  virtual void BayPt(double* t, double* rows, double* xyz);
  virtual void BoxVw(int32_t* option, double* xmin, double* ymin, double* xmax, double* ymax);
  virtual void BrkDim(ZylElmPtr* dim, int32_t* kind, int32_t* count, double* reals);
  // The library gets the address of the ZylString as its text buffer and so fills raw_, the first
  // member. A virtual function in ZylString, or a member placed before raw_, would break this.
  // When an object is used for a second text, ConvertToKovUC2Bytes has to be called explicitly,
  // because Prepare converts only while the first converted unit is 0.
  virtual void BrkTxt(int32_t mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params, int32_t* found, ZylString* text, int32_t* status);
  virtual void ChgSho(int32_t* show, ZylElmPtr* elm);
  virtual void Chunit(double* upi);
  virtual void CpDtl2(int32_t code, ZylElmPtr* detail, int32_t option, TRNAXIS* axis, int32_t flag, ZylElmPtr* owner, int32_t* status);
  virtual double CurUPI();
  virtual void CvRpEl(int32_t* option, ZylElmPtr* elm, double* reals, int32_t* status);
  virtual void Cvelrp(double* reals, ZylElmPtr* elm, int32_t* status);
  virtual void DMbrak(ZylElmPtr* dim, int32_t* status);
  virtual void DMinfo(int32_t* option, ZylElmPtr* dim, double* reals);
  virtual void DMprim(ZylElmPtr* dim, ZylElmPtr* parts);
  // From here to DMicag each operation takes one pointer and no element, so a caller cannot name a
  // dimension in the call; what comes back can depend only on state the library holds.
  virtual void DMtypg(int32_t* value);
  virtual void DMstdg(int32_t* value);
  virtual void DMpcsg(int32_t* value);
  virtual void DMassg(int32_t* value);
  virtual void DMshog(int32_t* value);
  virtual void DMclrg(int32_t* value);
  virtual void DMcl2g(int32_t* value);
  virtual void DMsclg(int32_t* value);
  virtual void DMhgtg(double* value);
  virtual void DMorig(double* value);
  virtual void DMpung(int32_t* value);
  virtual void DMdpcg(int32_t* value);
  virtual void DMdpag(int32_t* value);
  virtual void DMpttg(int32_t* value);
  virtual void DMputg(double* value);
  virtual void DMpltg(double* value);
  // The text lands in the raw buffer in legacy byte order and has to be converted before it is
  // used as platform text.
  virtual void DMppxg(ZylString* value);
  virtual void DMppcg(int32_t* value);
  virtual void DMptxg(ZylString* value);
  virtual void DMptcg(int32_t* value);
  virtual void DMsung(int32_t* value);
  virtual void DMsftg(int32_t* value);
  virtual void DMsttg(int32_t* value);
  virtual void DMsutg(double* value);
  virtual void DMsltg(double* value);
  virtual void DMstxg(ZylString* value);
  virtual void DMstcg(int32_t* value);
  virtual void DMwe1g(int32_t* value);
  virtual void DMwe2g(int32_t* value);
  virtual void DMledg(int32_t* value);
  virtual void DMflpg(double* value);
  virtual void DMee1g(int32_t* value);
  virtual void DMee2g(int32_t* value);
  virtual void DMoe1g(double* value);
  virtual void DMoe2g(double* value);
  virtual void DMes1g(int32_t* value);
  virtual void DMes2g(int32_t* value);
  virtual void DMoang(double* value);
  virtual void DMtxcg(double* value);
  virtual void DMwxtg(double* value);
  virtual void DMextg(double* value);
  virtual void DMtiog(int32_t* value);
  virtual void DMprtg(double* value);
  virtual void DMtdtg(double* value);
  virtual void DMldfg(int32_t* value);
  virtual void DMlang(double* value);
  virtual void DMtang(double* value);
  virtual void DMtlng(double* value);
  virtual void DMoffg(double* value);
  virtual void DMwabg(double* value);
  virtual void DMlfgg(int32_t* value);
  virtual void DMralg(double* value);
  virtual void DMrltg(double* value);
  virtual void DMwtfg(int32_t* value);
  virtual void DMlsfg(int32_t* value);
  virtual void DMdtmg(double* value);
  virtual void DMichg(int32_t* value);
  virtual void DMbnkg(int32_t* value);
  virtual void DMdegg(int32_t* value);
  virtual void DMpusg(ZylString* value);
  virtual void DMsusg(ZylString* value);
  virtual void DMslsg(ZylString* value);
  virtual void DMicag(ZylString* value);
  // Has no status argument, so the returned number is all a caller gets to judge the call by.
  virtual int32_t ElmCol(ZylElmPtr* elm);
  virtual int32_t ElmEC1(ZylElmPtr* elm);
  virtual int32_t ElmEC2(ZylElmPtr* elm);
  // After the remapping a caller has to test for 3 and 5 only, and can no longer tell an original
  // 3 from a 13.
  virtual void ElmLoc(ZylElmPtr* elm, ZylElmPtr* owner, int32_t* location);
  virtual void ElmLyr(ZylElmPtr* elm, int32_t* number, ZylElmPtr* layer, int32_t* status);
  virtual int32_t ElmSho(ZylElmPtr* elm);
  virtual int32_t ElmStl(ZylElmPtr* elm);
  virtual void ElmTyp(ZylElmPtr* elm, int32_t* type, int32_t* subtype);
  virtual int32_t ElmWid(ZylElmPtr* elm);
  virtual int32_t ElmWgt(ZylElmPtr* elm);
  virtual void EndPts(ZylElmPtr* elm, double* x1, double* y1, double* x2, double* y2, int32_t* status);
  virtual void Erasee(ZylElmPtr* elm, int32_t* status);
  // As buffer is untyped, the compiler cannot check that its type and room suit what the library
  // writes.
  virtual void Extrtv(ZylElmPtr* elm, int32_t* code, int32_t* index, int32_t* option, int32_t* index2, int32_t* count, void* buffer, int32_t* ints1, int32_t* ints2);
  virtual void Getbay(ZylElmPtr* elm, int32_t* bay, double* reals);
  virtual void GetHdr(ZylElmPtr* elm, int32_t* type, int32_t* subtype, int32_t* word, int32_t* nreals);
  virtual void GetMem(ZylElmPtr* elm, int32_t count, int32_t first, ZylElmPtr* members);
  virtual void GetPax(ZylElmPtr* view, TRNAXIS* axis);
  virtual void GetAxs(ZylElmPtr* elm, ZylElmPtr* axis);
  virtual void GetPC(int32_t* option, ZylElmPtr* elm, int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* other, int32_t* status);
  virtual void GetPvu(ZylElmPtr* view, double* reals);
  virtual int32_t InqCmp(ZylElmPtr* elm, ZylElmPtr* owner);
  virtual void IRetrv(ZylElmPtr* elm, int32_t count, int32_t first, int32_t* ints);
  virtual void Line(ZylElmPtr* p1, ZylElmPtr* p2, double* start, double* end, double* reals, int32_t* status);
  // Fill the VexioString with ConvertToUniCode first, which leaves the legacy byte order and the
  // closing unit 0. The longest text, 256 units and the end mark, takes 257 of the 318 units in
  // the buffer.
  virtual void MakTxt(int32_t* mode, int32_t* type, double* origin, TextData* params, int32_t* word, VexioString* text, ZylElmPtr* elm, int32_t* status);
  virtual void MemCnt(ZylElmPtr* elm, int32_t* option, int32_t* count, int32_t* word);
  virtual void ModTrv(int32_t mode, int32_t* word, int32_t filter, int32_t option, int32_t* depth, int32_t* status);
  // Unlike MakTxt this takes a ZylString, and the library sees its raw units, not the converted
  // ones stored behind them.
  virtual void ModTxt(int32_t mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params, int32_t* found, ZylString* text, int32_t* status);
  virtual void NextD(ZylElmPtr* current, ZylElmPtr* next, int32_t* status);
  // Hands its outcome back as the return value, while NextD writes it to a status argument.
  virtual int32_t NextE(ZylElmPtr* current, ZylElmPtr* next);
  virtual int32_t NextVw(ZylElmPtr* current, ZylElmPtr* next);
  virtual void PCclrt(int32_t* operation, int32_t* index, int32_t* words, int32_t* word, int32_t* status);
  virtual void PopTrv(int32_t* status);
  virtual void PshTrv(int32_t mode, int32_t* word, int32_t filter, int32_t option, int32_t* depth, int32_t* status);
  virtual void PtxSpl(int32_t* option, double* reals, ZylElmPtr* elm, double* reals2, Point2D* points, Vector2D* tangents, int32_t* count, double* reals3, int32_t* status);
  virtual void PtrAx(int32_t* option, ZylElmPtr* from, ZylElmPtr* to);
  // model is not const, so it needs a writable array and not a string literal; file may be a
  // literal.
  virtual void RdMFil(int32_t option, int32_t second, char* model, const char* file, int32_t* status);
  virtual void ReplacE(ZylElmPtr* elm, int32_t count, int32_t first, double* reals);
  // count comes before first, and both are plain integers, so swapping them compiles without
  // complaint.
  virtual void RetrvE(ZylElmPtr* elm, int32_t count, int32_t first, double* reals);
  virtual void ReplcH(ZylElmPtr* elm, int32_t* header);
  virtual void RtFill(ZylElmPtr* boundary, FillIntOut* ints, FillDouble* reals, int32_t* status);
  virtual void rtFPol(int32_t* option, ZylElmPtr* boundary, int32_t* polygon, int32_t* capacity, double* reals, int32_t* count, int32_t* word, int32_t* status);
  virtual void StartM(int32_t first, int32_t second, const char* file, int32_t* status);
  virtual void StartV(const char* name, double* matrix, double* view, ZylElmPtr* elm, int32_t* status);
  virtual void Spinfo(ZylElmPtr* elm, int32_t* kind, int32_t* count, double* reals, int32_t* count2, double* reals2, double* reals3);
  virtual void Stoelm(int32_t* header, int32_t* count, double* reals, int32_t* word, ZylElmPtr* elm, int32_t* status);
  virtual void StoSpl(int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* elm, int32_t* status);
  virtual void TElem(TRNAXIS* from, TRNAXIS* to, ZylElmPtr* elm);
  // corners needs room for eight doubles, in legacy units; ZylString::MakeComplexText takes the
  // same array as its box.
  virtual void TxtBox(ZylElmPtr* elm, double* corners);
  virtual void UGtNam(ZylElmPtr* layer, ZylString* name, int32_t* status);
  virtual void Update(int32_t option);
  virtual void VwID(int32_t* option, char* name, ZylElmPtr* view, int32_t* status);
  virtual void WrmFil(int32_t* option, int32_t* second, int32_t* third, const char* file, int32_t* status);
  // width points to a float, unlike the double reals elsewhere in the class, so the address of a
  // double does not compile. New operations belong after this last one: a virtual function
  // inserted further up moves the slots behind it, and plug-ins already built would then call the
  // wrong operation.
  virtual void WdtMod(int32_t* mode, int32_t* word, int32_t* width_class, int32_t* word2, float* width, int32_t* status);
};
