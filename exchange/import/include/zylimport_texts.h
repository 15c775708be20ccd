// Importers of legacy notes and annotations: the text element, the
// annotation base with its member expansion, and the arrow, balloon, delta
// composite, text line, delta symbols and composite text classes.
#pragma once

#include "zylimport.h"

// A legacy note (1002/0, 2, 10, 11): its drawing texts and GD&T annotations.
class KOV_EXPORT ZylImportableText : public ZylImportableElement {
 public:
  using ZylImportableElement::ZylImportableElement;
  int ProcessElement() override;
};

// A composite legacy element whose members are imported as elements.
class KOV_EXPORT ZylImportableAnnotation : public ZylImportableElement {
 public:
  using ZylImportableElement::ZylImportableElement;
  ~ZylImportableAnnotation() override;
  // Makes and processes an element object for each shown member; the
  // objects are kept in the member list. Returns 0.
  virtual int ExpandMembers();
  // Dispatches a modification notice for the object.
  virtual void NotifyModify(KovBaseUnknown_var object);

  ZylImportableElement* members = nullptr;
};

#define ZYL_ANNOTATION_CLASS(name)                          \
  class KOV_EXPORT name : public ZylImportableAnnotation {  \
   public:                                                  \
    using ZylImportableAnnotation::ZylImportableAnnotation; \
    int ProcessElement() override;                          \
  }
ZYL_ANNOTATION_CLASS(ZylImportableArrow);          // 3018/1
ZYL_ANNOTATION_CLASS(ZylImportableBalloon);        // 3018/2
ZYL_ANNOTATION_CLASS(ZylImportableDeltaComp);      // 3018/3
ZYL_ANNOTATION_CLASS(ZylImportableTextline);       // 3018/4
ZYL_ANNOTATION_CLASS(ZylImportableDelta);          // 2002/2
ZYL_ANNOTATION_CLASS(ZylImportableDeltaCross);     // 2002/3
ZYL_ANNOTATION_CLASS(ZylImportableDeltaTriangle);  // 2002/4
ZYL_ANNOTATION_CLASS(ZylImportableCSL);            // 3014/1
ZYL_ANNOTATION_CLASS(ZylImportableTOAC);           // 3014/2
ZYL_ANNOTATION_CLASS(ZylImportableTextTable);      // 3014/3
#undef ZYL_ANNOTATION_CLASS

KOV_EXPORT ZylImportableElement* fctZylImportableArrow(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableBalloon(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDeltaComp(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableTextline(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDelta(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDeltaCross(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDeltaTriangle(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableCSL(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableTOAC(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableTextTable(int32_t, int32_t);

// Leader head symbol of a legacy end code 0..64; 0 for any other code.
KOV_EXPORT int ZylLeaderHeadSymbol(int code);
