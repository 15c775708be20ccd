// The legacy drawing export: the exportable elements with their attribute
// record, the exportable views, the geometry, text, section-line and
// centre-line exportables, the export model
// that walks the current sheet of the drafting workbench into a new legacy
// drafting model file, and the converter through which the host asks for it.
//
// Every legacy call goes through Zylapi::CurAPI. Stored lengths are
// millimetres on the sheet (the model's unit is 25.4 per inch).
#pragma once

#include <cstdint>
#include <vector>

#include "kov/legacy.h"
#include "kovbase.h"
#include "kovdrafting.h"
#include "kovdrafting_export.h"
#include "zylapiaccess.h"
#include "zyltext.h"

class ZylExportableView;

// ---------------------------------------------------------------------------
// The attribute record: header words and reals of the element to store.

class KOV_EXPORT ZylElementAttributes {
 public:
  static constexpr int32_t kMaxReals = 10;

  ZylElementAttributes() = default;

  virtual void SetType(int32_t value);        // above 100: 0
  virtual void SetSubtype(int32_t value);     // above 100: 0
  virtual void SetThirdWord(int32_t value);
  virtual void SetLineStyle(int32_t value);
  virtual void SetWidthClass(int32_t value);  // above 6: 1
  // Colour word from red, green, blue in percent: 0 for black; else the
  // first of the colour-table entries 0..99 within 4 percent in each
  // component; else a colour defined at the proposed index.
  virtual void SetColour(int32_t red, int32_t green, int32_t blue, int32_t proposed);
  virtual void ClearSeventhWord(int32_t value);
  virtual void ClearEighthWord(int32_t value);
  // Number of reals to store, 0 to 10; 1 (and the count kept) for any other
  // value, with a trace line.
  virtual int32_t SetCount(int32_t value);
  // Copies count reals.
  virtual void SetReals(const double* reals);
  virtual void SetExtra(int32_t value);
  virtual int32_t GetType() const { return type_; }
  virtual int32_t GetSubtype() const { return subtype_; }
  virtual int32_t GetThirdWord() const { return third_; }
  virtual int32_t GetLineStyle() const { return style_; }
  virtual int32_t GetWidthClass() const { return width_; }
  virtual int32_t GetColour() const { return colour_; }
  virtual int32_t GetSeventhWord() const { return seventh_; }
  virtual int32_t GetEighthWord() const { return eighth_; }
  virtual int32_t GetCount() const { return count_; }
  virtual const double* GetReals() const { return reals_; }
  virtual int32_t GetExtra() const { return extra_; }
  virtual int32_t GetLastWord() const { return last_; }

 private:
  int32_t count_ = 1;
  int32_t type_ = 0, subtype_ = 0, third_ = 0, style_ = 0, width_ = 0, colour_ = 0;
  int32_t seventh_ = 0, eighth_ = 0;
  double reals_[kMaxReals] = {};
  int32_t extra_ = 0;
  int32_t last_ = 0;
};

// Percent (cut toward zero) of a colour component 0..255.
KOV_EXPORT int32_t ZylExportPercent(int component);

// ---------------------------------------------------------------------------
// Exportable elements.

class KOV_EXPORT ZylExportableElement {
 public:
  explicit ZylExportableElement(KovBaseUnknown_var item);
  ZylExportableElement(const ZylExportableElement&) = delete;
  ZylExportableElement& operator=(const ZylExportableElement&) = delete;

  // ProcessElement, ProcessHeader, PostProcess, StoreZylElement; returns 0.
  virtual int Translate();
  virtual ~ZylExportableElement();
  virtual int ProcessElement() = 0;
  // Header words from the item's lineic, point or general graphic
  // properties, the first of the three that it has.
  virtual int ProcessHeader();
  virtual int PostProcess() { return 0; }
  // Rewrites the header of an element stored as a conic or a spline, else
  // stores the record with Stoelm. A record that was never filled (type 0)
  // is not stored.
  virtual int StoreZylElement();
  virtual void SetView(KovIView_var v) { view = v; }
  virtual KovIView_var GetView() { return view; }
  virtual void SetSheetScale(double s) { sheet_scale = s; }

  // A new exportable for a generated drawing item, chosen by its edge type;
  // null for an item without an edge or of an edge type without a row.
  static ZylExportableElement* CreateElement(KovBaseUnknown_var item);

  ZylElmPtr stored{0, 0};                 // line stored by a section line
  KovBaseUnknown_var item = nullptr;
  ZylExportableElement* next = nullptr;
  ZylExportableElement* previous = nullptr;
  ZylExportableView* owner = nullptr;
  ZylElementAttributes attributes;
  ZylElmPtr legacy{0, 0};                 // element stored by Cvelrp or StoSpl
  KovIView_var view = nullptr;
  int32_t conic_stored = 0;
  int32_t spline_stored = 0;
  double sheet_scale = 1.0;
  // Further pieces of a spline stored in several parts (legacy holds the
  // first); their headers are rewritten with it.
  std::vector<ZylElmPtr> pieces;
};

using ZylExportFactory = ZylExportableElement* (*)(KovBaseUnknown_var item);
struct ZylExportFactoryRow {
  int32_t edge_type;
  ZylExportFactory factory;
};
// The edge-type table: eight rows, then a row of type 0.
KOV_EXPORT const ZylExportFactoryRow* ZylExportFactoryTable();

// ---------------------------------------------------------------------------
// Exportable view: the exportables of a drawing view in six lists, and the
// legacy view it opens.

class KOV_EXPORT ZylExportableView : public ZylExportableElement {
 public:
  explicit ZylExportableView(KovBaseUnknown_var view);
  ~ZylExportableView() override;
  // A view is never stored as an element.
  int Translate() override { return 0; }
  int ProcessElement() override { return 0; }
  // Appends the exportable to list 1..6 and makes this view its owner;
  // false (nothing attached) for another list number.
  bool Attach(ZylExportableElement* element, int list);
  // Starts the legacy view named from the view's make-up and makes it
  // active; nothing for a view without make-up. Returns 0.
  virtual int Translate(KovIView_var view, const char* name);

  ZylExportableElement* head[6] = {};
  ZylExportableElement* tail[6] = {};
  // Whether Translate started a legacy view, and that view.
  bool started = false;
  ZylElmPtr legacy_view{0, 0};
};

// ---------------------------------------------------------------------------
// Geometry exportables.

#define ZYL_EXPORT_CLASS(name)                          \
  class KOV_EXPORT name : public ZylExportableElement { \
   public:                                              \
    using ZylExportableElement::ZylExportableElement;   \
    int ProcessElement() override;                      \
  };                                                    \
  KOV_EXPORT ZylExportableElement* fct##name(KovBaseUnknown_var item)
ZYL_EXPORT_CLASS(ZylExportablePoint);
ZYL_EXPORT_CLASS(ZylExportableLine);
ZYL_EXPORT_CLASS(ZylExportableCircle);
ZYL_EXPORT_CLASS(ZylExportableEllipse);
ZYL_EXPORT_CLASS(ZylExportableParaSpline);
ZYL_EXPORT_CLASS(ZylExportableHyperSpline);
ZYL_EXPORT_CLASS(ZylExportableCurveSpline);
#undef ZYL_EXPORT_CLASS

// A drawing text as a legacy text element (type 1002).
class KOV_EXPORT ZylExportableText : public ZylExportableElement {
 public:
  using ZylExportableElement::ZylExportableElement;
  // Makes the legacy text with MakTxt and rewrites its header with the
  // text's colour; nothing for an item that is no drawing text or gives no
  // position or height.
  int ProcessElement() override;
};
KOV_EXPORT ZylExportableElement* fctZylExportableText(KovBaseUnknown_var item);
// HzPos and VPos of an anchor code 1..9; 0 and 0 for any other code.
KOV_EXPORT void ZylExportAnchor(int anchor, int32_t& hz, int32_t& vp);

// A section callout as a legacy section line, two arrow annotations and its
// callout texts; a centre line as a cross of two legacy lines. Both store
// their elements from ProcessElement.
class KOV_EXPORT ZylExportableSectionLine : public ZylExportableElement {
 public:
  using ZylExportableElement::ZylExportableElement;
  int ProcessElement() override;
  void SetView(KovIView_var v) override { line_view = v; }
  KovIView_var GetView() override { return line_view; }
  KovIView_var line_view = nullptr;
};
class KOV_EXPORT ZylExportableCenterLine : public ZylExportableElement {
 public:
  using ZylExportableElement::ZylExportableElement;
  int ProcessElement() override;
  void SetView(KovIView_var v) override { line_view = v; }
  KovIView_var GetView() override { return line_view; }
  KovIView_var line_view = nullptr;
};
KOV_EXPORT ZylExportableElement* fctZylExportableSectionLine(KovBaseUnknown_var item);
KOV_EXPORT ZylExportableElement* fctZylExportableCenterLine(KovBaseUnknown_var item);

// Points, tangents and chord lengths of one StoSpl call.
constexpr int32_t kZylExportSplinePoints = 200;

// ---------------------------------------------------------------------------
// The export model.

class KOV_EXPORT ZylExportableModel {
 public:
  // The legacy view names "01vu" to "98vu" at positions 1 to 98.
  class KOV_EXPORT ZylViews {
   public:
    static constexpr int32_t kNames = 98;
    ZylViews();
    virtual void SetIndex(int32_t value) { index = value; }
    virtual void SetView(KovIView_var v) { view = v; }
    virtual int32_t GetIndex() { return index; }
    // The name at the current index; an index outside 1..98 takes the
    // nearest name of the table.
    virtual const char* GetName();
    virtual KovIView_var GetView() { return view; }

    int32_t index = 0;
    char names[kNames + 1][5] = {};
    KovIView_var view = nullptr;
  };

  // Exports the current drawing's current sheet into the file.
  explicit ZylExportableModel(KovUnicodeString file);
  ZylExportableModel(const ZylExportableModel&) = delete;
  ZylExportableModel& operator=(const ZylExportableModel&) = delete;
  virtual void ConvertToExportableElements();
  virtual ~ZylExportableModel();

  // S_OK: the file was written; S_FALSE: the sheet was refused and no file
  // written; E_FAIL: the legacy model could not be started or written (or
  // there was no drawing to export), with a trace line.
  HRESULT Result() const { return result; }

  ZylExportableView* views = nullptr;
  ZylViews names;
  int32_t refused = 0;
  HRESULT result = S_OK;

 private:
  void StartView(ZylExportableView* view, KovIView_var item, int32_t index, bool& started);
  void Append(ZylExportableView* view);
  void Offer(ZylExportableView* view, ZylExportableElement* e, double scale);
};

// ---------------------------------------------------------------------------
// The converter.

class KOV_EXPORT KovZylNxDrwConvert : public KovBaseUnknown {
 public:
  KovZylNxDrwConvert() = default;
  KovZylNxDrwConvert(const KovZylNxDrwConvert& o) : KovBaseUnknown(o) {}
  KovZylNxDrwConvert& operator=(const KovZylNxDrwConvert& o) {
    KovBaseUnknown::operator=(o);
    return *this;
  }

  const KovMetaObject* GetMetaObject() const override { return MetaObject(); }
  static const KovMetaObject* MetaObject();
  static const char* ClassName() { return "KovZylNxDrwConvert"; }
  static const char* ClassId() { return "KovZylNxDrwConvert"; }
  static KovZylNxDrwConvert* CreateItself();

  // Writes the current drawing into the stream's file; the document is not
  // read. The stream's result tells the host how it went (see
  // ZylExportableModel::Result).
  virtual void Transcript(KovDocument* document, KovStreamArea* stream);
};

// A new adapter answering KovIConvert for a converter (null for another
// object).
KOV_EXPORT KovBaseUnknown* CreateTIEKovIConvertKovZylNxDrwConvert(KovBaseUnknown* converter);
