// The legacy drawing import: importable elements and their factory table,
// the import model that reads a legacy drafting model file and walks it,
// the view elements, the geometry importers, the document type that opens
// "*.zyd" files as drawings and the command that imports one into the
// current drawing.
//
// All legacy reads go through Zylapi::CurAPI. Legacy lengths become
// millimetres as value x 25.4 / units per inch of the current import model.
#pragma once

#include <cstdint>
#include <string>

#include "kov/legacy.h"
#include "kovbase.h"
#include "kovdialog.h"
#include "kovdrafting.h"
#include "zylapiaccess.h"
#include "zyltext.h"

class ZylImportableView;
class ZylImportableModel;

// ---------------------------------------------------------------------------
// Importable elements.

class KOV_EXPORT ZylImportableRoot {
 public:
  virtual int Process() = 0;
};

class KOV_EXPORT ZylImportableElement : public ZylImportableRoot {
 public:
  ZylImportableElement(int32_t first, int32_t second);
  ZylImportableElement(const ZylImportableElement&) = delete;
  ZylImportableElement& operator=(const ZylImportableElement&) = delete;

  // Layer, ProcessElement, SetGraphicProperties, PostProcess; returns 0.
  int Process() override;
  virtual ~ZylImportableElement();
  // Arrow symbol of a legacy end code 0..64 with its five dimension words;
  // 0 and five zeros for any other code.
  virtual int GetEndSymbol(int code, int& a1, int& a2, int& a3, int& a4, int& a5);
  // Creates the drawing object.
  virtual int ProcessElement() = 0;
  // Colour, line type, thickness and show of the drawing object; returns 0.
  virtual int SetGraphicProperties();
  // Colour and show of annotation-like drawing objects; returns 0.
  virtual int SetAnnotationProperties();
  virtual int PostProcess();
  // Creates a missing platform layer and makes the element's layer current.
  virtual int ProcessLayer();
  // Sets the object's show flag to 0 and notifies the change.
  virtual void HideObject(KovBaseUnknown_var object);

  ZylElmPtr handle;
  KovBaseUnknown_var object = nullptr;   // drawing object made by ProcessElement
  ZylImportableElement* next = nullptr;
  ZylImportableElement* previous = nullptr;
  ZylImportableView* view = nullptr;
  int32_t layer_number = 0;
  ZylElmPtr layer_element{0, 0};
  ZylElmPtr owner{0, 0};                 // composite that this element was expanded from
};

// Legacy colour index to red, green, blue 0..255 (index 0 is black); false
// when the colour is not to be applied.
KOV_EXPORT bool ZylImportColour(int32_t index, int rgb[3]);
// Platform line thickness 1..6 of a legacy element.
KOV_EXPORT int ZylImportThickness(ZylElmPtr handle);
// Platform line type 0..6 of a legacy line style; -99 when the style leaves
// the platform's default.
KOV_EXPORT int ZylImportLineType(int32_t style);

using ZylElementFactory = ZylImportableElement* (*)(int32_t first, int32_t second);
struct ZylFactoryRow {
  int32_t type;
  int32_t subtype;  // -1: any subtype
  ZylElementFactory factory;
};
// The element factory table: 95 rows, then a row of type 0.
KOV_EXPORT const ZylFactoryRow* ZylImportFactoryTable();
// A new object for the legacy element (owned by the caller), or null; null
// too, with a trace line, for an element that holds fewer reals than its
// importer reads.
KOV_EXPORT ZylImportableElement* CreateImportableElement(ZylElmPtr handle);
// Reals the import reads from an element of this type: 2 for a point, 4 for
// a line, 5 for a circle or arc, a detail instance or a delta symbol, 8 for
// a conic, 11 for a spline (its header and two poles), 6 for an arrow; 0
// where the reals are read by their count, checked by the call that gives
// them (texts, dimensions, fills) or not read at all.
KOV_EXPORT int32_t ZylImportRealsNeeded(int32_t type, int32_t subtype);
// True when the element holds the reals its type needs; else a trace line
// on "ZylImport3" and false.
KOV_EXPORT bool ZylImportHoldsItsReals(ZylElmPtr handle);

// Factories of the table.
KOV_EXPORT ZylImportableElement* fctZylImportablePoint(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableLine(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableCircle(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableConic(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableSpline(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableSpline2(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportablePolyline(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableIgnoredSymbol(int32_t, int32_t);
KOV_EXPORT ZylImportableElement* fctZylImportableDetail(int32_t, int32_t);
// Texts (the annotation, dimension and area-fill factories are declared with
// their classes).
KOV_EXPORT ZylImportableElement* fctZylImportableText(int32_t, int32_t);

// A type-3011 symbol that is not drawn: attached to its view, makes nothing.
class KOV_EXPORT ZylImportableIgnoredSymbol : public ZylImportableElement {
 public:
  using ZylImportableElement::ZylImportableElement;
  int Process() override { return 1; }
  int ProcessElement() override { return 0; }
};

// ---------------------------------------------------------------------------
// Geometry importers.

// Sets a construction point's display value to 0 and notifies the change.
KOV_EXPORT void HidePoint(KovI2DPoint* point);
// End class of a legacy end code: 0 plain, 1 arrow along the line, 2 arrow
// outside the line.
KOV_EXPORT int GetEndClass(int code);

#define ZYL_GEOMETRY_CLASS(name)                      \
  class KOV_EXPORT name : public ZylImportableElement { \
   public:                                            \
    using ZylImportableElement::ZylImportableElement; \
    int ProcessElement() override;                    \
  }
ZYL_GEOMETRY_CLASS(ZylImportablePoint);
ZYL_GEOMETRY_CLASS(ZylImportableLine);
ZYL_GEOMETRY_CLASS(ZylImportableCircle);
ZYL_GEOMETRY_CLASS(ZylImportableConic);
ZYL_GEOMETRY_CLASS(ZylImportableSpline);
#undef ZYL_GEOMETRY_CLASS

class KOV_EXPORT ZylImportablePolyline : public ZylImportableElement {
 public:
  static constexpr int kMaxReals = 800;
  using ZylImportableElement::ZylImportableElement;
  int ProcessElement() override;
  // One line per pair of consecutive points (count points, x y pairs in
  // legacy units), shared vertices hidden, a solid fill when asked.
  virtual int BuildPolyline(int count, const double* reals);
  virtual void HidePoint(KovI2DPoint* point);
};

// ---------------------------------------------------------------------------
// Views.

// A legacy view: the element objects of its six locations. Views of any type
// but 20600 make nothing.
class KOV_EXPORT ZylImportableView : public ZylImportableElement {
 public:
  ZylImportableView(int32_t first, int32_t second);
  ~ZylImportableView() override;
  int Process() override { return 0; }
  int ProcessElement() override { return 0; }
  // Appends the element to the list of location 1..6; other locations attach
  // nothing (the caller keeps the element).
  bool Attach(ZylImportableElement* element, int location);
  // The element object of a legacy element; location 0 asks ElmLoc for it.
  ZylImportableElement* FindElement(ZylElmPtr handle, int location);
  ZylImportableElement* head[6] = {};
  ZylImportableElement* tail[6] = {};
};

// A legacy main view (type 20600): makes the drawing view and its elements.
class KOV_EXPORT ZylImportableMainView : public ZylImportableView {
 public:
  using ZylImportableView::ZylImportableView;
  int Process() override;
};

// ---------------------------------------------------------------------------
// The import model.

// The import's handles on the current drawing.
struct KOV_EXPORT ZylImportGlobals {
  KovIDrawing_var drawing = nullptr;
  KovIContainer_var container = nullptr;
  KovISheet_var sheet = nullptr;
  KovILayersAndFilters_var layers = nullptr;
  KovIView_var view = nullptr;
  KovI2DWFFactory_var factory = nullptr;
};
KOV_EXPORT ZylImportGlobals& ZylImportStatics();
// Fills the handles from the editor of a new drawing document; returns the
// current sheet (null when the editor leads to no drawing).
KOV_EXPORT KovISheet_var InitGlobals(KovIEditor* editor);
// Fills the handles from the current editor of the current layout.
KOV_EXPORT void ZylImportCurrentLayoutGlobals();

class KOV_EXPORT ZylImportableModel {
 public:
  // Document road (the integer is not used) and command road (takes the
  // current drawing from the current layout first). Both read the file and
  // walk it.
  ZylImportableModel(const char* file, int unused);
  explicit ZylImportableModel(const char* file);
  ZylImportableModel(const ZylImportableModel&) = delete;
  ZylImportableModel& operator=(const ZylImportableModel&) = delete;

  // Lets every view make its drawing view and elements; returns 0.
  virtual int Translate();
  // The view object after previous (null: the first); null at the end.
  virtual ZylImportableView* Next(ZylImportableView* previous);
  virtual ~ZylImportableModel();

  int GetStandard() const { return standard; }
  int GetSheetFormat() const { return sheet_format; }
  int SetSheetFormat(int code) {
    sheet_format = code;
    return 0;
  }
  int SetStandardFromState(int state);
  KovBaseUnknown_var FindImportedObject(ZylElmPtr handle);
  ZylImportableElement* FindElement(ZylElmPtr handle);
  // Status of the read of the file: 0 when it was read and walked.
  int32_t ReadStatus() const { return read_status; }

  // The model being imported; null when none is.
  static ZylImportableModel* Current();

  double units_per_inch = 25.4;
  double offset_x = 0, offset_y = 0;
  int32_t current_layer = -1;
  int32_t iteration = 0;
  char model_name[31] = {};
  ZylImportableView* main_views = nullptr;
  ZylImportableView* other_views = nullptr;
  int32_t standard = 0;
  int32_t sheet_format = 0;
  int32_t read_status = 0;

 private:
  void Build(const char* file);
  void Walk();
  void Append(ZylImportableView*& list, ZylImportableView* view);
};

// ---------------------------------------------------------------------------
// The document type.

class KOV_EXPORT KovZylNxDocument : public KovDrwImportDocument {
 public:
  KovZylNxDocument();
  ~KovZylNxDocument() override;
  KovZylNxDocument(const KovZylNxDocument&) = delete;
  KovZylNxDocument& operator=(const KovZylNxDocument&) = delete;

  const KovMetaObject* GetMetaObject() const override { return MetaObject(); }
  static const KovMetaObject* MetaObject();
  static const char* ClassName() { return "KovZylNxDocument"; }
  static KovZylNxDocument* CreateItself();

  virtual KovIEditor* GetEditor();
  virtual void Init();
  // Imports the file into a new drafting document. S_OK when the drawing was
  // made from the file; E_FAIL with a trace when the file could not be read
  // or no drafting document could be made.
  virtual HRESULT Load(const char* name, int read_only);
  virtual bool Dirty();
  virtual void Dirty(bool dirty);
  virtual HRESULT SaveAs(const char* name, int option);
  virtual HRESULT SaveAs_B(KovByteSequence* bytes);
  virtual HRESULT Load_B(KovByteSequence* bytes);
  virtual HRESULT DoRemovingOperations();

  KovBaseUnknown* GetRootContainer(const char* interface_name);
  KovFrmWindow* CreateDefaultWindow(int option);
  void Activate();
  void Deactivate();
  int MemoryDraw(void* a, void* b, void* c);
  KovPathElement GetActiveObject();
  // Translates and deletes the model; E_FAIL without a model or when its
  // file could not be read.
  HRESULT TranslateZylToNx(ZylImportableModel* model);

  KovDrwDocument* drafting_document = nullptr;
  int32_t reserved = 0;
  int32_t read_only = 0;
  KovUnicodeString file_name;

 private:
  // The body of Load; memory exhaustion is answered by Load.
  KOV_LOCAL HRESULT LoadDrawing(const std::string& name, int read_only);
};

// Adapters of the document for the host's dictionary: each makes, for a
// document, a new object answering one interface by forwarding to the
// document's operations of the same names (null for another object).
KOV_EXPORT KovBaseUnknown* CreateTIEKovIPersistentKovZylNxDocument(KovBaseUnknown* document);
KOV_EXPORT KovBaseUnknown* CreateTIEKovIEditorKovZylNxDocument(KovBaseUnknown* document);
KOV_EXPORT KovBaseUnknown* CreateTIEKovInitKovZylNxDocument(KovBaseUnknown* document);
KOV_EXPORT KovBaseUnknown* CreateTIEKovIExchangeDocumentKovZylNxDocument(KovBaseUnknown* document);
KOV_EXPORT KovBaseUnknown* CreateTIEKovIDrwImportDocumentKovZylNxDocument(KovBaseUnknown* document);
KOV_EXPORT KovBaseUnknown* CreateTIEKovIDocumentEditKovZylNxDocument(KovBaseUnknown* document);

// ---------------------------------------------------------------------------
// The file-import command.

class KOV_EXPORT KovZylNxFileCmd : public KovStateCommand {
 public:
  KovZylNxFileCmd();
  ~KovZylNxFileCmd() override;
  KovZylNxFileCmd(const KovZylNxFileCmd&) = delete;
  KovZylNxFileCmd& operator=(const KovZylNxFileCmd&) = delete;

  void BuildGraph() override;
  int ActOK(void* data);
  // Imports the file into the current drawing.
  void ReadZyl(const KovUnicodeString& name);
  int Activate(void* command, void* notification);
  const char* GetResourceFilename(int index) override;

  KovFrmFile* file_dialog = nullptr;
  KovDialogAgent* ok_agent = nullptr;
  KovDialogAgent* cancel_agent = nullptr;
  KovDialogAgent* close_agent = nullptr;
};

KOV_API KovZylNxFileCmd* fctCreateZylImport(void);
