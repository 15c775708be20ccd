// Legacy drafting texts: the engineering-symbol table, the incoming text
// object ZylString and the outgoing text object VexioString.
//
// A legacy text is a buffer of 16-bit units stored high byte first and ended
// by a unit 0. Both text objects keep that buffer at their own address, since
// the drafting API is handed the object's address as the address of its text.
#pragma once

#include <cstdint>
#include <vector>

#include "kov/legacy.h"
#include "kovdrafting.h"
#include "kovdrafting_texts.h"
#include "kovtrace.h"
#include "zylrecords.h"

// Drawing code of a legacy engineering-symbol code: sets found to 1 and
// returns the code when the table has it, else sets found to 0 and returns 0.
KOV_EXPORT uint16_t Zyl2NxEngCodePt(uint16_t code, int32_t& found);
// Replaces each of the first max(n, 0) units by its drawing code where the
// table has one; returns 1 when a unit changed, else 0.
KOV_EXPORT int32_t Zyl2NxEngCodePtString(uint16_t* units, int32_t n);

// Legacy control codes.
namespace zylcode {
constexpr uint16_t kLineBreak = 0xF700;
constexpr uint16_t kSeparator = 0xF702;
constexpr uint16_t kBoxEnd = 0xF703;
constexpr uint16_t kBoxStart1 = 0xF704;
constexpr uint16_t kBoxStart3 = 0xF705;
constexpr uint16_t kBoxStart2 = 0xF706;
constexpr uint16_t kAnchor = 0xF70E;
constexpr uint16_t kDoubleEnd = 0xF715;
constexpr uint16_t kFrameStart = 0xF023;
}  // namespace zylcode

// The objects made from one legacy note, in the order made.
using KovListValKovBaseUnknown_var = std::vector<KovBaseUnknown*>;

// Applies the parameters of a legacy text to a drawing text: font size,
// character ratio and spacing, line spacing, bold, turn flag, angle,
// justification, anchor and position, slant, wrapping, border mode and
// automatic flip. lines: line breaks of the legacy text; scale: the scale of
// the text's view; box: the box kind of ZylString::MakeComplexTextElement.
KOV_EXPORT void SetParametersFromZylString(KovBaseUnknown_var text, TextData data, int32_t lines,
                                           double scale, int32_t box);

// Box around the drawing texts and GD&T annotations of a list: 0 with the
// corners, 1 when an entry is neither, 2 when the list is empty.
KOV_EXPORT int32_t GetCompositeTextBox(KovListValKovBaseUnknown_var list, KovMathPoint2D& bl,
                                       KovMathPoint2D& br, KovMathPoint2D& tl,
                                       KovMathPoint2D& tr);

class KOV_EXPORT ZylString {
 public:
  static constexpr int kRawUnits = kZylTextUnits;  // 318
  static constexpr int kUnits = 256;               // most units converted

  // Empty; takes the drawing in which the platform makes annotations now.
  ZylString();
  ~ZylString() = default;
  ZylString(const ZylString&) = default;
  ZylString& operator=(const ZylString&) = default;

  // The raw buffer, written by the drafting API.
  uint16_t* GetUCSTRING() { return raw_; }
  int32_t GetLength() const { return count_; }

  // Converts the raw text (up to its unit 0, at most 256 units) into the
  // platform's byte order.
  void ConvertToKovUC2Bytes();
  KovUnicodeString GetKovUnicodeString();
  // Units from..min(to, count - 1), both included; empty when that is none.
  KovUnicodeString GetKovUnicodeString(int32_t from, int32_t to);
  int32_t CharCount(uint16_t unit);
  void ConvertChar(uint16_t from, uint16_t to);
  // Sets the unit at index when 0 <= index < count.
  void ConvertCharAt(int32_t index, uint16_t unit);
  // Smallest index i, start <= i < count, holding unit; -1 when none.
  int32_t GetNext(int32_t start, uint16_t unit);
  int32_t GetIndex(uint16_t unit) { return GetNext(0, unit); }
  int32_t ConvertKovTextEngSymbols();
  void ConvertZylAnchors();
  // False when the raw unit at index is an invisible control code.
  bool VisibleZylChar(int32_t index) const;
  // Index of the next GD&T frame from start, with its length in units and its
  // kind (1 one row, 2 two rows or a 0xF023 frame); -1 when there is none.
  int32_t GetNextGDT(int32_t start, int32_t& length, int32_t& kind);
  // Turns the control codes of the whole converted text, held by the
  // drawing text, into its properties, and removes them.
  void ConvertZylControlChars(KovBaseUnknown_var text);
  // One drawing text at (x, y) in the current view made from the whole
  // converted text; null when the platform made none.
  KovBaseUnknown_var MakeComplexTextElement(double x, double y, TextData data);
  // The drawing texts and GD&T annotations of a note at (x, y) in mm, laid
  // out in the note's box (eight reals from TxtBox, legacy units).
  KovListValKovBaseUnknown_var MakeComplexText(double x, double y, TextData data,
                                               const double* box);
  // One GD&T annotation at (x, y) from the frame at index, length units
  // long. width: the wider row in characters; end and error: the index
  // before the unit that stopped the parse and 1, else both 0.
  KovIDrwGDT* MakeGDTElement(double x, double y, int32_t index, int32_t length, int32_t& width,
                             int32_t& end, int32_t& error);
  KovIDrawing* Drawing() const { return drawing_; }

 private:
  void Prepare() {
    if (converted_[0] == 0) ConvertToKovUC2Bytes();
  }

  uint16_t raw_[kRawUnits];
  uint16_t converted_[kUnits];
  int32_t count_;
  KovIDrawing* drawing_ = nullptr;
};

class KOV_EXPORT VexioString {
 public:
  static constexpr int kUnits = 256;

  VexioString();
  ~VexioString() = default;
  VexioString(const VexioString&) = default;
  VexioString& operator=(const VexioString&) = default;

  // The output buffer, read by the drafting API.
  uint16_t* GetUCSTRING() { return out_; }
  // Stores n units (line feeds become line breaks) in the legacy byte order,
  // ended by a unit 0. At most 256 units are kept; a longer text is cut with
  // a trace line on channel 3.
  void ConvertToUniCode(int32_t n, const uint16_t* units);

 private:
  uint16_t out_[kZylTextUnits];
  uint16_t staging_[kUnits];
};
