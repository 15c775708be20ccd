// Importers of legacy dimensions (kept as drawing dimensions, or exploded
// into their members) and of legacy area fills.
#pragma once

#include <cstdint>

#include "kovdrafting_dimensions.h"
#include "zylimport.h"
#include "zylimport_texts.h"

// A legacy dimension (types 3015, 3016, 3020, 3021, 3022; the subtype is its
// kind). The concrete classes differ only in the drawing dimension kind they
// answer.
class KOV_EXPORT ZylImportableDimension : public ZylImportableAnnotation {
 public:
  // Most member handles the extension-line test reads.
  static constexpr int kMaxMembers = 15;

  using ZylImportableAnnotation::ZylImportableAnnotation;
  ~ZylImportableDimension() override;

  // 0 when a dimension was made and dressed, 1 when it was exploded.
  int ProcessElement() override;
  // Removes the dimension, then imports the members as plain elements.
  int ExpandMembers() override;
  virtual int GetDimensionKind() = 0;
  // Makes the drawing dimension (orientation code b, kind, n associated
  // elements, substitute geometry g, the two points and the position in
  // millimetres); 0 when made, 1 when not.
  virtual int CreateDimension(int b, int kind, int n, const ZylElmPtr associated[2],
                              KovBaseUnknown* const geometry[3], const double p1[2],
                              const double p2[2], ZylElmPtr text, const double position[2]);
  virtual int Reserved() { return 0; }
  // The dress-up steps: 0 when done; anything else explodes the dimension.
  virtual int SetDimensionLine(int b, ZylElmPtr part1, ZylElmPtr part2, ZylElmPtr part3,
                               ZylElmPtr part7, ZylElmPtr part8);
  virtual int SetDimensionValue(ZylElmPtr part6);
  virtual int SetDimensionLineLeader(int b, ZylElmPtr part7, ZylElmPtr part8);
  virtual int SetDimensionTexts(ZylElmPtr part6);
  virtual int SetExtensionLines(ZylElmPtr part4, ZylElmPtr part5);
  // Scans units first .. last - 1 for the first structure code: code 1
  // (0xF701), 2 (0xF700) or 3 (0xF70E, end moved over the blanks after it)
  // at end; code 0 and end last - 1 without one. found is 1 when a
  // value-like code comes before it.
  virtual void ScanDimensionText(const uint16_t* units, int last, int first, int& found, int& end,
                                 int& code);
  virtual int IsFakeValue() { return fake_value; }
  // Removes the drawing dimension from its parent.
  virtual void DeleteDimension();

  KovIDrwDimDimension_var dimension = nullptr;
  int32_t fake_value = 0;
  int32_t standard = 3;

 protected:
  int Explode();
};

template <int Kind>
class ZylImportableDimensionOf : public ZylImportableDimension {
 public:
  using ZylImportableDimension::ZylImportableDimension;
  int GetDimensionKind() override { return Kind; }
};
class KOV_EXPORT ZylImportableDimension2 : public ZylImportableDimensionOf<2> {
  using ZylImportableDimensionOf::ZylImportableDimensionOf;
};
class KOV_EXPORT ZylImportableDimension17 : public ZylImportableDimensionOf<17> {
  using ZylImportableDimensionOf::ZylImportableDimensionOf;
};
class KOV_EXPORT ZylImportableDimension4 : public ZylImportableDimensionOf<4> {
  using ZylImportableDimensionOf::ZylImportableDimensionOf;
};
class KOV_EXPORT ZylImportableDimension5 : public ZylImportableDimensionOf<5> {
  using ZylImportableDimensionOf::ZylImportableDimensionOf;
};
class KOV_EXPORT ZylImportableDimension9 : public ZylImportableDimensionOf<9> {
  using ZylImportableDimensionOf::ZylImportableDimensionOf;
};
class KOV_EXPORT ZylImportableDimension20 : public ZylImportableDimensionOf<20> {
  using ZylImportableDimensionOf::ZylImportableDimensionOf;
};
class KOV_EXPORT ZylImportableDimension14 : public ZylImportableDimensionOf<14> {
  using ZylImportableDimensionOf::ZylImportableDimensionOf;
};

KOV_EXPORT ZylImportableElement* fctZylImportableDimension2(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDimension17(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDimension4(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDimension5(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDimension9(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDimension20(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDimension14(int32_t, int32_t);

// A legacy area fill (type 3025): the polygons of its fill boundary as
// drawing lines, filled with a solid colour or hatched.
class KOV_EXPORT ZylImportableAreaFill : public ZylImportableElement {
 public:
  // Room for the reals of one boundary polygon; a fill with a longer polygon
  // is refused.
  static constexpr int kMaxPolygonReals = 2000;

  using ZylImportableElement::ZylImportableElement;
  ~ZylImportableAreaFill() override;
  // 0 when the fill was read, 1 when it was refused.
  int ProcessElement() override;
  // One boundary polygon of n points (x, y pairs in legacy units); returns 0.
  virtual int ImportPolygon(int n, const double* points, int fill_colour, int visibility,
                            int pattern, double angle, double scale, double ratio, int word,
                            int boundary_colour);
  // Hides a point or a curve.
  virtual void HideGeometry(KovBaseUnknown_var object);

  KovBaseUnknown* area_fill = nullptr;
  KovHatchingPattern* hatching = nullptr;
};

KOV_EXPORT ZylImportableElement* fctZylImportableFill(int32_t, int32_t);
