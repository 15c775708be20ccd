// The outside legacy drafting API: C functions with lower-case names, every
// argument by address, no hidden lengths. Legacy texts are buffers of
// kZylTextUnits 16-bit units, high byte first. An argument named status
// receives 0 on success and a non-zero code on failure. A function that this
// stand-in does not provide writes a failure status (when it has one), leaves
// its other outputs alone and reports its name on the trace channel "ZylAPI".
// README.md lists what each function does here.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "zylrecords.h"

// Statuses of this library.
enum ZylStatus : int32_t {
  kZylOk = 0,
  kZylNoModel = 1,         // no model open, or the call is out of sequence
  kZylBadElement = 2,      // the handle names no element, or one of the wrong kind
  kZylBadArgument = 3,     // a count, index, option or buffer size is out of range
  // ReadFile in zylmodel.h also gives this code for a path that is not a regular file.
  kZylFileError = 4,       // the file cannot be opened, read or written
  // ReadFile also answers this for a file larger than 1 GiB, before reading its body, and when
  // memory runs out while loading.
  kZylBadFile = 5,         // the file is not a legacy drafting model or is damaged
  // A function without a status argument cannot return this code; its outputs keep what the caller
  // put in them, so set them before the call.
  kZylUnsupported = 99,    // the function is not provided by this stand-in
  // Not a failure although it is non-zero: the outputs hold a valid polygon. A loop that stops on
  // any non-zero status before using the data would lose the last one.
  kZylLastPolygon = -1,    // rtfpol: the polygon returned is the last one
};

// Sets up the library (resets the model and every state).
KOV_API void zylblkinit(void);
// Declares the calling application; status 0.
KOV_API void miappl(int32_t* first, int32_t* second, int32_t* status);

KOV_API void activv(ZylElmPtr* view);
// The answers sit in the dimension's own integers: 43 holds the status, 44 and 45 the second words
// of up to two associated handles. A stored 0 means no handle.
KOV_API void assget(int32_t* code, int32_t* option, ZylElmPtr* elm, int32_t* count, int32_t* flag, ZylElmPtr* found, int32_t* status);
KOV_API void blnbay(double* bay, double* rows);
KOV_API void baypt(double* t, double* rows, double* xyz);
KOV_API void boxvw(int32_t* option, double* xmin, double* ymin, double* xmax, double* ymax);
// Reads integers 33 and 34 and the eight reals from place 23 to 30, so the caller's reals must
// have room for eight doubles.
KOV_API void brkdim(ZylElmPtr* dim, int32_t* kind, int32_t* count, double* reals);
// For an arrow, type 3018 subtype 1, the element's reals 0 to 5 are already laid out the way this
// call returns them.
KOV_API void brktxt(int32_t* mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params, int32_t* found, uint16_t* text, int32_t* status);
KOV_API void chgsho(int32_t* show, ZylElmPtr* elm);
KOV_API void chunit(double* upi);
// The model keeps a placed detail as type 2001: its reals are the axis (x, y, cosine, sine, scale)
// and its integer 5 is the second word of the detail's handle. The detail's elements are not
// duplicated.
KOV_API void cpdtl2(int32_t* code, ZylElmPtr* detail, int32_t* option, TRNAXIS* axis, int32_t* flag, ZylElmPtr* owner, int32_t* status);
// Lengths become millimetres by the factor 25.4 / upi. At the model's default of 25.4 the factor
// is 1; a drawing in inches has upi 1 and factor 25.4.
KOV_API double curupi(void);
KOV_API void cvrpel(int32_t* option, ZylElmPtr* elm, double* reals, int32_t* status);
KOV_API void cvelrp(double* reals, ZylElmPtr* elm, int32_t* status);
KOV_API void dmbrak(ZylElmPtr* dim, int32_t* status);
KOV_API void dminfo(int32_t* option, ZylElmPtr* dim, double* reals);
// Parts come from integers 35 to 42, so the caller needs room for eight handles. A stored 7 stands
// for handle {1, 7}, a stored 0 for no part.
KOV_API void dmprim(ZylElmPtr* dim, ZylElmPtr* parts);
// The order of these declarations is data: the n-th getter with an int32_t argument, counted from
// 0, reads integer n of a dimension, from 0 here to 32 at dmdegg. Moving or inserting one shifts
// the places in zyldimensions.h; dmsclg, for example, must stay at 7.
KOV_API void dmtypg(int32_t* value);
KOV_API void dmstdg(int32_t* value);
KOV_API void dmpcsg(int32_t* value);
KOV_API void dmassg(int32_t* value);
KOV_API void dmshog(int32_t* value);
KOV_API void dmclrg(int32_t* value);
KOV_API void dmcl2g(int32_t* value);
KOV_API void dmsclg(int32_t* value);
// The getters with a double argument are numbered separately in the same way, from real 0 here to
// real 22 at dmdtmg; brkdim's reals start right after, at 23.
KOV_API void dmhgtg(double* value);
KOV_API void dmorig(double* value);
KOV_API void dmpung(int32_t* value);
KOV_API void dmdpcg(int32_t* value);
KOV_API void dmdpag(int32_t* value);
KOV_API void dmpttg(int32_t* value);
KOV_API void dmputg(double* value);
KOV_API void dmpltg(double* value);
// Getters with a uint16_t argument write text and count in neither numbering, which is why dmppcg
// after this one is integer 12.
KOV_API void dmppxg(uint16_t* value);
KOV_API void dmppcg(int32_t* value);
KOV_API void dmptxg(uint16_t* value);
KOV_API void dmptcg(int32_t* value);
KOV_API void dmsung(int32_t* value);
KOV_API void dmsftg(int32_t* value);
KOV_API void dmsttg(int32_t* value);
KOV_API void dmsutg(double* value);
KOV_API void dmsltg(double* value);
KOV_API void dmstxg(uint16_t* value);
KOV_API void dmstcg(int32_t* value);
KOV_API void dmwe1g(int32_t* value);
KOV_API void dmwe2g(int32_t* value);
KOV_API void dmledg(int32_t* value);
KOV_API void dmflpg(double* value);
KOV_API void dmee1g(int32_t* value);
KOV_API void dmee2g(int32_t* value);
KOV_API void dmoe1g(double* value);
KOV_API void dmoe2g(double* value);
KOV_API void dmes1g(int32_t* value);
KOV_API void dmes2g(int32_t* value);
KOV_API void dmoang(double* value);
KOV_API void dmtxcg(double* value);
KOV_API void dmwxtg(double* value);
KOV_API void dmextg(double* value);
KOV_API void dmtiog(int32_t* value);
KOV_API void dmprtg(double* value);
KOV_API void dmtdtg(double* value);
KOV_API void dmldfg(int32_t* value);
KOV_API void dmlang(double* value);
KOV_API void dmtang(double* value);
KOV_API void dmtlng(double* value);
KOV_API void dmoffg(double* value);
KOV_API void dmwabg(double* value);
KOV_API void dmlfgg(int32_t* value);
KOV_API void dmralg(double* value);
KOV_API void dmrltg(double* value);
KOV_API void dmwtfg(int32_t* value);
KOV_API void dmlsfg(int32_t* value);
KOV_API void dmdtmg(double* value);
KOV_API void dmichg(int32_t* value);
KOV_API void dmbnkg(int32_t* value);
KOV_API void dmdegg(int32_t* value);
KOV_API void dmpusg(uint16_t* value);
KOV_API void dmsusg(uint16_t* value);
KOV_API void dmslsg(uint16_t* value);
KOV_API void dmicag(uint16_t* value);
KOV_API int32_t elmcol(ZylElmPtr* elm);
KOV_API int32_t elmec1(ZylElmPtr* elm);
KOV_API int32_t elmec2(ZylElmPtr* elm);
KOV_API void elmloc(ZylElmPtr* elm, ZylElmPtr* owner, int32_t* location);
KOV_API void elmlyr(ZylElmPtr* elm, int32_t* number, ZylElmPtr* layer, int32_t* status);
KOV_API int32_t elmsho(ZylElmPtr* elm);
KOV_API int32_t elmstl(ZylElmPtr* elm);
KOV_API void elmtyp(ZylElmPtr* elm, int32_t* type, int32_t* subtype);
KOV_API int32_t elmwid(ZylElmPtr* elm);
KOV_API int32_t elmwgt(ZylElmPtr* elm);
KOV_API void endpts(ZylElmPtr* elm, double* x1, double* y1, double* x2, double* y2, int32_t* status);
KOV_API void erasee(ZylElmPtr* elm, int32_t* status);
KOV_API void extrtv(ZylElmPtr* elm, int32_t* code, int32_t* index, int32_t* option, int32_t* index2, int32_t* count, void* buffer, int32_t* ints1, int32_t* ints2);
// Bays count from 1 to poles - 1, and bay k runs from pole k - 1 to pole k. Poles start at real 3
// with four reals each, so bay 2 uses reals 7 to 14.
KOV_API void getbay(ZylElmPtr* elm, int32_t* bay, double* reals);
KOV_API void gethdr(ZylElmPtr* elm, int32_t* type, int32_t* subtype, int32_t* word, int32_t* nreals);
KOV_API void getmem(ZylElmPtr* elm, int32_t* count, int32_t* first, ZylElmPtr* members);
KOV_API void getpax(ZylElmPtr* view, TRNAXIS* axis);
KOV_API void getaxs(ZylElmPtr* elm, ZylElmPtr* axis);
KOV_API void getpc(int32_t* option, ZylElmPtr* elm, int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* other, int32_t* status);
KOV_API void getpvu(ZylElmPtr* view, double* reals);
KOV_API int32_t inqcmp(ZylElmPtr* elm, ZylElmPtr* owner);
KOV_API void iretrv(ZylElmPtr* elm, int32_t* count, int32_t* first, int32_t* ints);
KOV_API void line(ZylElmPtr* p1, ZylElmPtr* p2, double* start, double* end, double* reals, int32_t* status);
KOV_API void maktxt(int32_t* mode, int32_t* type, double* origin, TextData* params, int32_t* word, uint16_t* text, ZylElmPtr* elm, int32_t* status);
KOV_API void memcnt(ZylElmPtr* elm, int32_t* option, int32_t* count, int32_t* word);
KOV_API void modtrv(int32_t* mode, int32_t* word, int32_t* filter, int32_t* option, int32_t* depth, int32_t* status);
KOV_API void modtxt(int32_t* mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params, int32_t* found, uint16_t* text, int32_t* status);
KOV_API void nextd(ZylElmPtr* current, ZylElmPtr* next, int32_t* status);
KOV_API int32_t nexte(ZylElmPtr* current, ZylElmPtr* next);
KOV_API int32_t nextvw(ZylElmPtr* current, ZylElmPtr* next);
// The model's colour table has 256 rows, 0 to 255, each holding red, green and blue in percent and
// one further word.
KOV_API void pcclrt(int32_t* operation, int32_t* index, int32_t* words, int32_t* word, int32_t* status);
KOV_API void poptrv(int32_t* status);
KOV_API void pshtrv(int32_t* mode, int32_t* word, int32_t* filter, int32_t* option, int32_t* depth, int32_t* status);
KOV_API void ptxspl(int32_t* option, double* reals, ZylElmPtr* elm, double* reals2, Point2D* points, Vector2D* tangents, int32_t* count, double* reals3, int32_t* status);
KOV_API void ptrax(int32_t* option, ZylElmPtr* from, ZylElmPtr* to);
KOV_API void rdmfil(int32_t* option, int32_t* second, char* model, const char* file, int32_t* status);
KOV_API void replce(ZylElmPtr* elm, int32_t* count, int32_t* first, double* reals);
KOV_API void retrve(ZylElmPtr* elm, int32_t* count, int32_t* first, double* reals);
KOV_API void replch(ZylElmPtr* elm, int32_t* header);
KOV_API void rtfill(ZylElmPtr* boundary, FillIntOut* ints, FillDouble* reals, int32_t* status);
// Integer 7 + k holds the number of reals of polygon k + 1, and the reals lie end to end from real
// 6. With counts 8 and 6, polygon 2 starts at real 14, so finding a polygon means adding up the
// counts before it.
KOV_API void rtfpol(int32_t* option, ZylElmPtr* boundary, int32_t* polygon, int32_t* capacity, double* reals, int32_t* count, int32_t* word, int32_t* status);
// After RefuseNextStart the next call answers the given status and starts no model. That request
// survives Reset and is used up by one call.
KOV_API void startm(int32_t* first, int32_t* second, const char* file, int32_t* status);
KOV_API void startv(const char* name, double* matrix, double* view, ZylElmPtr* elm, int32_t* status);
KOV_API void spinfo(ZylElmPtr* elm, int32_t* kind, int32_t* count, double* reals, int32_t* count2, double* reals2, double* reals3);
KOV_API void stoelm(int32_t* header, int32_t* count, double* reals, int32_t* word, ZylElmPtr* elm, int32_t* status);
// A stored spline takes 3 + 4 * poles reals: offset, first and last bay parameter, then point and
// tangent per pole. Three poles make 15 reals.
KOV_API void stospl(int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* elm, int32_t* status);
// The model's Transform leaves an element unchanged when the target axis has zero scale or the
// element holds too few reals; there is no status here to report either case.
KOV_API void telem(TRNAXIS* from, TRNAXIS* to, ZylElmPtr* elm);
KOV_API void txtbox(ZylElmPtr* elm, double* corners);
KOV_API void ugtnam(ZylElmPtr* layer, uint16_t* name, int32_t* status);
KOV_API void update(int32_t* option);
KOV_API void vwid(int32_t* option, char* name, ZylElmPtr* view, int32_t* status);
KOV_API void wrmfil(int32_t* option, int32_t* second, int32_t* third, const char* file, int32_t* status);
// Width is a 4-byte float, unlike the double reals elsewhere in this header; the address of a
// double must not be passed through a cast.
KOV_API void wdtmod(int32_t* mode, int32_t* word, int32_t* width_class, int32_t* word2, float* width, int32_t* status);
