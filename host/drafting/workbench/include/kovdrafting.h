// Stand-in for the host's drafting workbench: a small recording object
// model (documents, drawing, sheets, views, 2-D geometry, annotations,
// fills, graphic properties, layers and notifications) that tests inspect.
//
// Interfaces are abstract classes over the virtual base KovBaseUnknown; an
// object answers the interfaces it derives from and null for the others.
// The drawing owns every object made in it; handles are plain pointers.
#pragma once

#include <array>
#include <deque>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kov/legacy.h"
#include "kovbase.h"

// 2 pi, the constant of the host's mathematics library.
constexpr double Kov2PI = 6.283185307179586476925286766559;

class KovDrawing;
class KovDrwView;
class KovDrwViewMakeUp;
class KovDrwDocument;

// ---------------------------------------------------------------------------
// Notifications and path elements.

// A text of a notification: a text that lasts for the process (a literal,
// or one kept by KovNotificationText), held by its address alone. It reads
// as a string_view and compares with any text.
class KOV_EXPORT KovNoticeText {
 public:
  constexpr KovNoticeText() = default;
  constexpr KovNoticeText(const char* lasting) : text_(lasting) {}
  std::string_view view() const { return text_ ? std::string_view(text_) : std::string_view(); }
  operator std::string_view() const { return view(); }
  bool empty() const { return view().empty(); }
  friend bool operator==(KovNoticeText a, std::string_view b) { return a.view() == b; }
  friend KOV_EXPORT std::ostream& operator<<(std::ostream& out, KovNoticeText t);

 private:
  const char* text_ = nullptr;
};

// The texts of a notification are kept once for the process (they come
// from a small set of names), so that a notification is copied without
// touching the heap.
struct KOV_EXPORT KovNotification {
  KovNoticeText kind;            // "KovModifyAttribut", "KovModifyShowAttribut", ...
  KovBaseUnknown* object = nullptr;
  KovNoticeText interface_name;  // interface whose attribute changed
  int attribute = 0;
};
// The process's lasting copy of a notification text.
KOV_EXPORT KovNoticeText KovNotificationText(const char* text);
struct KOV_EXPORT KovModifyAttribut : KovNotification {
  KovModifyAttribut(KovBaseUnknown* object, KovBaseUnknown* properties, const char* iid, int kind);
};
struct KOV_EXPORT KovModifyShowAttribut : KovNotification {
  KovModifyShowAttribut(KovBaseUnknown* object, int flag);
};

// The notifications one object received, in order. It is one pointer wide
// and takes room only once a notification arrives, as most objects of a
// drawing receive none or one.
class KOV_EXPORT KovNotificationList {
 public:
  KovNotificationList() = default;
  KovNotificationList(const KovNotificationList& other);
  KovNotificationList& operator=(const KovNotificationList& other);
  ~KovNotificationList();
  void push_back(const KovNotification& n);
  std::size_t size() const { return block_ ? block_->size : 0; }
  bool empty() const { return size() == 0; }
  const KovNotification* begin() const { return block_ ? block_->items() : nullptr; }
  const KovNotification* end() const { return begin() + size(); }
  const KovNotification& operator[](std::size_t i) const { return begin()[i]; }
  const KovNotification& front() const { return begin()[0]; }
  const KovNotification& back() const { return begin()[size() - 1]; }

 private:
  // Counts, then the notifications themselves in the same allocation.
  struct Block {
    uint32_t size;
    uint32_t capacity;
    KovNotification* items() { return reinterpret_cast<KovNotification*>(this + 1); }
    const KovNotification* items() const { return reinterpret_cast<const KovNotification*>(this + 1); }
  };
  static Block* make(uint32_t capacity);
  Block* block_ = nullptr;
};

class KOV_EXPORT KovIModelEvents : public virtual KovBaseUnknown {
 public:
  virtual void Dispatch(const KovNotification& n) = 0;
};

// A path to one object of the drawing; it answers the object's interfaces.
class KOV_EXPORT KovPathElement {
 public:
  KovPathElement() = default;
  explicit KovPathElement(KovBaseUnknown* object) : object_(object) {}
  template <typename I>
  I* QueryInterface() const {
    return object_ ? object_->QueryInterface<I>() : nullptr;
  }
  KovBaseUnknown* Object() const { return object_; }

 private:
  KovBaseUnknown* object_ = nullptr;
};

// ---------------------------------------------------------------------------
// Graphic properties.

// Colour packing of the drafting feature library: red, green, blue and a
// fourth component (alpha), one byte each, red highest.
KOV_EXPORT void EncodeRGB(int red, int green, int blue, int alpha, int& packed);
KOV_EXPORT void DecodeRGB(int packed, int& red, int& green, int& blue, int& alpha);

class KOV_EXPORT KovIGraphicProperties : public virtual KovBaseUnknown {
 public:
  virtual void SetColor(int red, int green, int blue) = 0;
  virtual void SetShow(int show) = 0;
};
class KOV_EXPORT KovILineicGraphicProperties : public virtual KovBaseUnknown {
 public:
  virtual void SetColor(int red, int green, int blue) = 0;
  virtual void SetLineType(int type) = 0;   // 0..6
  virtual void SetThickness(int thickness) = 0;  // 1..6
  virtual void SetShow(int show) = 0;
};
class KOV_EXPORT KovIPointGraphicProperties : public virtual KovBaseUnknown {
 public:
  virtual void SetDisplay(int display) = 0;
};
// Sub-strings of a drawing text: parameter 10 is the packed colour.
class KOV_EXPORT KovIDrwSubString : public virtual KovBaseUnknown {
 public:
  virtual int GetParameter(int which) const = 0;
  virtual void SetParameter(int which, int value) = 0;
};

// What the graphic setters recorded. -1 is "never set" (the platform's
// default).
struct KOV_EXPORT KovGraphics {
  int red = -1, green = -1, blue = -1;
  int line_type = -1;
  int thickness = -1;
  int show = 1;
  int display = 1;   // point display value
};

// Common part of every object made in a drawing: its kind, the drawing, the
// graphics recorded and the notifications dispatched to it. The kinds are a
// few texts that last (literals): each is entered once for the process and
// an object keeps its number, in room the graphics leave free.
class KOV_EXPORT KovDrwObject : public KovIModelEvents {
 public:
  KovDrwObject(KovDrawing* drawing, const char* kind) : drawing_(drawing), kind_(KindNumber(kind)) {}
  std::string_view Kind() const;
  KovDrawing* Drawing() const { return drawing_; }
  const KovGraphics& Graphics() const { return graphics_; }
  void Dispatch(const KovNotification& n) override;
  const KovNotificationList& Notifications() const { return notes_; }

 protected:
  KovDrawing* drawing_;
  uint32_t kind_;
  KovGraphics graphics_;
  KovNotificationList notes_;

 private:
  static uint32_t KindNumber(const char* kind);
};

// ---------------------------------------------------------------------------
// 2-D geometry of a view's sketch.

class KOV_EXPORT KovI2DPoint : public virtual KovBaseUnknown {
 public:
  virtual void GetCoordinates(double xy[2]) const = 0;
};
class KOV_EXPORT KovI2DCurve : public virtual KovBaseUnknown {
 public:
  virtual KovI2DPoint* GetStartPoint() const = 0;
  virtual KovI2DPoint* GetEndPoint() const = 0;
  // Replaces the curve's start point by the point given.
  virtual void SetStartPoint(KovI2DPoint* point) = 0;
};
using KovI2DPoint_var = KovI2DPoint*;
using KovListValKovI2DPoint_var = std::vector<KovI2DPoint*>;

class KOV_EXPORT Kov2DPoint : public KovDrwObject,
                              public KovI2DPoint,
                              public KovIGraphicProperties,
                              public KovIPointGraphicProperties {
 public:
  Kov2DPoint(KovDrawing* d, double x, double y) : KovDrwObject(d, "point"), x(x), y(y) {}
  void GetCoordinates(double xy[2]) const override { xy[0] = x, xy[1] = y; }
  void SetColor(int r, int g, int b) override;
  void SetShow(int s) override { graphics_.show = s; }
  void SetDisplay(int v) override { graphics_.display = v; }
  double x, y;
};

class KOV_EXPORT Kov2DCurve : public KovDrwObject,
                              public KovI2DCurve,
                              public KovILineicGraphicProperties {
 public:
  Kov2DCurve(KovDrawing* d, const char* kind) : KovDrwObject(d, kind) {}
  KovI2DPoint* GetStartPoint() const override { return start; }
  KovI2DPoint* GetEndPoint() const override { return end; }
  void SetStartPoint(KovI2DPoint* p) override { start = p; }
  void SetColor(int r, int g, int b) override;
  void SetLineType(int t) override { graphics_.line_type = t; }
  void SetThickness(int t) override { graphics_.thickness = t; }
  void SetShow(int s) override { graphics_.show = s; }
  KovI2DPoint* start = nullptr;
  KovI2DPoint* end = nullptr;
};

struct KOV_EXPORT Kov2DLine : Kov2DCurve {
  explicit Kov2DLine(KovDrawing* d) : Kov2DCurve(d, "line") {}
};
struct KOV_EXPORT Kov2DCircle : Kov2DCurve {
  Kov2DCircle(KovDrawing* d, bool full) : Kov2DCurve(d, full ? "circle" : "arc"), full(full) {}
  bool full;
  double cx = 0, cy = 0, radius = 0, start_angle = 0, end_angle = 0;
};
struct KOV_EXPORT Kov2DEllipse : Kov2DCurve {
  explicit Kov2DEllipse(KovDrawing* d) : Kov2DCurve(d, "ellipse") {}
  double cx = 0, cy = 0, dx = 0, dy = 0, major = 0, minor = 0, start_param = 0, end_param = 0;
};
struct KOV_EXPORT Kov2DSpline : Kov2DCurve {
  explicit Kov2DSpline(KovDrawing* d) : Kov2DCurve(d, "spline") {}
  std::vector<KovI2DPoint*> points;
  int closed = 0;
};

// The 2-D geometry factory of a sketch: every object made lands in the
// sketch's view, in order. Lines and arcs get their own end points.
class KOV_EXPORT KovI2DWFFactory : public virtual KovBaseUnknown {
 public:
  virtual KovI2DPoint* CreatePoint(double x, double y) = 0;
  virtual KovI2DCurve* CreateLine(const double p1[2], const double p2[2]) = 0;
  virtual KovI2DCurve* CreateCircle(const double centre[2], double radius) = 0;
  virtual KovI2DCurve* CreateArc(const double centre[2], double radius, double start,
                                 double end) = 0;
  virtual KovI2DCurve* CreateEllipseArc(const double centre[2], const double direction[2],
                                        double major, double minor, double start,
                                        double end) = 0;
  virtual KovI2DCurve* CreateSpline(const KovListValKovI2DPoint_var& points, int closed) = 0;
};
using KovI2DWFFactory_var = KovI2DWFFactory*;

class KOV_EXPORT KovISketch : public virtual KovBaseUnknown {
 public:
  virtual KovI2DWFFactory* GetFactory() = 0;
};

// ---------------------------------------------------------------------------
// Annotations, patterns and fills.

class KOV_EXPORT KovDrwArrow : public KovDrwObject, public KovILineicGraphicProperties {
 public:
  KovDrwArrow(KovDrawing* d, int symbol, const double tail[2], const double head[2]);
  void SetColor(int r, int g, int b) override;
  void SetLineType(int t) override { graphics_.line_type = t; }
  void SetThickness(int t) override { graphics_.thickness = t; }
  void SetShow(int s) override { graphics_.show = s; }
  int symbol;
  double tail[2], head[2];
};

class KOV_EXPORT KovIDrwAnnotationFactory : public virtual KovBaseUnknown {
 public:
  virtual KovBaseUnknown* CreateArrow(int symbol, const double tail[2], const double head[2]) = 0;
  // A drawing text (KovDrwText) at (x, y) in the view.
  virtual KovBaseUnknown* CreateText(double x, double y, const KovUnicodeString& text) = 0;
};

class KovHatchingPattern;
class KOV_EXPORT KovIDrwPattern : public virtual KovBaseUnknown {
 public:
  virtual void SetColor(int packed) = 0;
  // Gives the pattern a copy of the hatching record.
  virtual void SetHatching(KovHatchingPattern* hatching) = 0;
};
class KOV_EXPORT KovDrwPattern : public KovDrwObject, public KovIDrwPattern {
 public:
  explicit KovDrwPattern(KovDrawing* d) : KovDrwObject(d, "pattern") {}
  void SetColor(int p) override { packed = p, colour_set = true; }
  void SetHatching(KovHatchingPattern* h) override;
  int packed = 0;
  bool colour_set = false;
  std::shared_ptr<KovHatchingPattern> hatching;  // null: no hatching given
};
using KovIDrwPattern_var = KovIDrwPattern*;

class KOV_EXPORT KovDrwAreaFill : public KovDrwObject {
 public:
  explicit KovDrwAreaFill(KovDrawing* d) : KovDrwObject(d, "area fill") {}
  KovDrwPattern* pattern = nullptr;
  std::vector<KovBaseUnknown*> boundary;
  // Boundaries added later (option 1, no pattern), in order.
  std::vector<std::vector<KovBaseUnknown*>> added;
};

class KOV_EXPORT KovDrwAreaFillCompute {
 public:
  // Fills the area bounded by the curves of list with the pattern; the fill
  // is made in the pattern's drawing. Without a pattern, option 1 adds the
  // boundary to the fill given (which stays the fill). E_FAIL without a
  // curve, or without a pattern and a fill to add to.
  static HRESULT ComputeDrwArea(KovIDrwPattern* pattern, int option,
                                const std::vector<KovBaseUnknown*>& list, const double* point,
                                KovBaseUnknown*& fill);
};

// ---------------------------------------------------------------------------
// Views, sheets, drawing.

class KovISketch;
class KOV_EXPORT KovIView : public virtual KovBaseUnknown {
 public:
  virtual void SetViewKind(int kind) = 0;
  // The view's sketch; null for a view without one.
  virtual KovISketch* GetSketch() = 0;
};
class KOV_EXPORT KovIViewName : public virtual KovBaseUnknown {
 public:
  // Values the name parameter ("Prefix", "Ident").
  virtual void SetParameter(const std::string& name, const KovUnicodeString& value) = 0;
};
class KOV_EXPORT KovIGenerSpec : public virtual KovBaseUnknown {
 public:
  // Origin, first and second direction, three reals each.
  virtual void SetPlane(const double plane[9]) = 0;
};
using KovIView_var = KovIView*;

class KOV_EXPORT KovDrwSketch : public KovDrwObject, public KovISketch, public KovI2DWFFactory {
 public:
  KovDrwSketch(KovDrawing* d, KovDrwView* view) : KovDrwObject(d, "sketch"), view_(view) {}
  KovI2DWFFactory* GetFactory() override { return this; }
  KovI2DPoint* CreatePoint(double x, double y) override;
  KovI2DCurve* CreateLine(const double p1[2], const double p2[2]) override;
  KovI2DCurve* CreateCircle(const double centre[2], double radius) override;
  KovI2DCurve* CreateArc(const double centre[2], double radius, double start, double end) override;
  KovI2DCurve* CreateEllipseArc(const double centre[2], const double direction[2], double major,
                                double minor, double start, double end) override;
  KovI2DCurve* CreateSpline(const KovListValKovI2DPoint_var& points, int closed) override;
  KovDrwView* View() const { return view_; }

 private:
  KovDrwView* view_;
};

class KOV_EXPORT KovDrwView : public KovDrwObject,
                              public KovIView,
                              public KovIViewName,
                              public KovIGenerSpec,
                              public KovIDrwAnnotationFactory {
 public:
  KovDrwView(KovDrawing* d, bool with_sketch);
  void SetViewKind(int k) override { kind = k; }
  KovISketch* GetSketch() override;
  void SetParameter(const std::string& name, const KovUnicodeString& value) override {
    parameters[name] = value;
  }
  void SetPlane(const double p[9]) override;
  KovBaseUnknown* CreateArrow(int symbol, const double tail[2], const double head[2]) override;
  KovBaseUnknown* CreateText(double x, double y, const KovUnicodeString& text) override;
  KovDrwSketch* Sketch() const { return sketch_; }
  // Takes an object made for this view (the drawing owns it).
  void Receive(KovBaseUnknown* o) { objects.push_back(o); }

  int kind = 0;
  std::map<std::string, KovUnicodeString> parameters;  // default "Ident" "View"
  std::array<double, 9> plane{};
  std::vector<KovBaseUnknown*> objects;  // geometry and annotations, in creation order
  KovDrwViewMakeUp* makeup = nullptr;

 private:
  KovDrwSketch* sketch_ = nullptr;
};

class KOV_EXPORT KovIDftViewMakeUp : public virtual KovBaseUnknown {
 public:
  virtual KovIView* GetView() = 0;
  virtual void SetOrigin(double x, double y) = 0;
  virtual void SetScale(double scale) = 0;
  virtual double GetScale() const = 0;
  virtual void SetAngle(double angle) = 0;
  virtual void GetOrigin(double& x, double& y) const = 0;
  virtual double GetAngle() const = 0;
};
class KOV_EXPORT KovDrwViewMakeUp : public KovDrwObject, public KovIDftViewMakeUp {
 public:
  KovDrwViewMakeUp(KovDrawing* d, KovDrwView* v) : KovDrwObject(d, "view make-up"), view(v) {}
  KovIView* GetView() override { return view; }
  void SetOrigin(double x, double y) override { origin[0] = x, origin[1] = y; }
  void SetScale(double s) override { scale = s; }
  double GetScale() const override { return scale; }
  void SetAngle(double a) override { angle = a; }
  void GetOrigin(double& x, double& y) const override { x = origin[0], y = origin[1]; }
  double GetAngle() const override { return angle; }
  KovDrwView* view;
  double origin[2] = {0, 0};
  double scale = 1.0;
  double angle = 0.0;
};
// The make-up of a view; null when the view has none.
KOV_EXPORT KovIDftViewMakeUp* KovFindViewMakeUp(KovBaseUnknown* view);

class KOV_EXPORT KovISheet : public virtual KovBaseUnknown {
 public:
  virtual void AddViewMakeUp(KovIDftViewMakeUp* makeup, int flag) = 0;
  virtual void SetCurrentView(KovIView* view) = 0;
  virtual KovIView* GetCurrentView() = 0;
};
class KOV_EXPORT KovIADrawingSheet : public virtual KovBaseUnknown {
 public:
  virtual void SetPaperFormat(int format) = 0;
};
using KovISheet_var = KovISheet*;

class KOV_EXPORT KovDrwSheet : public KovDrwObject, public KovISheet, public KovIADrawingSheet {
 public:
  explicit KovDrwSheet(KovDrawing* d) : KovDrwObject(d, "sheet") {}
  void AddViewMakeUp(KovIDftViewMakeUp* m, int flag) override;
  void SetCurrentView(KovIView* v) override { current_view = dynamic_cast<KovDrwView*>(v); }
  KovIView* GetCurrentView() override { return current_view; }
  void SetPaperFormat(int f) override { paper_format = f; }
  int paper_format = 0;   // 0: never set
  std::vector<KovDrwViewMakeUp*> makeups;
  KovDrwView* current_view = nullptr;
};

// Factory of the drawing's feature container.
class KOV_EXPORT KovIDrwFactory : public virtual KovBaseUnknown {
 public:
  // "IID_KovIDftViewMakeUp" gives a view make-up with its view; "KovIDrwPattern"
  // a pattern; null for any other name.
  virtual KovBaseUnknown* CreateObject(const char* iid) = 0;
  virtual KovIDrwPattern* CreateDrwColoringPattern() = 0;
};
class KOV_EXPORT KovISpecObject : public virtual KovBaseUnknown {};
using KovIContainer_var = KovISpecObject*;

class KOV_EXPORT KovIDrawing : public virtual KovBaseUnknown {
 public:
  virtual KovISheet* GetCurrentSheet() = 0;
  virtual KovISpecObject* GetFeatureContainer() = 0;
};
using KovIDrawing_var = KovIDrawing*;

class KOV_EXPORT KovDrawing : public KovIDrawing, public KovISpecObject, public KovIDrwFactory {
 public:
  KovDrawing();
  ~KovDrawing() override;
  KovISheet* GetCurrentSheet() override { return current_sheet; }
  KovISpecObject* GetFeatureContainer() override { return this; }
  KovBaseUnknown* CreateObject(const char* iid) override;
  KovIDrwPattern* CreateDrwColoringPattern() override;

  // Makes an object owned by the drawing.
  template <typename T, typename... A>
  T* Make(A&&... a) {
    auto p = std::make_unique<T>(this, std::forward<A>(a)...);
    T* raw = p.get();
    pool_.push_back(std::move(p));
    return raw;
  }
  std::vector<KovDrwSheet*> sheets;
  KovDrwSheet* current_sheet = nullptr;
  std::vector<KovDrwAreaFill*> fills;
  // Views in the order made (those not added to a sheet included).
  std::vector<KovDrwView*> views;

 private:
  // A deque, so that a drawing of many objects holds no room of growth.
  std::deque<std::unique_ptr<KovBaseUnknown>> pool_;
};

// ---------------------------------------------------------------------------
// Layers.

class KOV_EXPORT KovLayer {
 public:
  // A new layer enters the global layer list, which owns it.
  explicit KovLayer(int flag);
  void SetNumber(int n) { number_ = n; }
  void SetName(const KovUnicodeString& name) { name_ = name; }
  int GetNumber() const { return number_; }
  const KovUnicodeString& GetName() const { return name_; }
  static KovLayer* GetLayerFromGlobalList(int number);
  static std::vector<KovLayer*> GlobalList();
  static void ClearGlobalList();

 private:
  int number_ = 0;
  KovUnicodeString name_;
};

class KOV_EXPORT KovILayersAndFilters : public virtual KovBaseUnknown {
 public:
  virtual void SetCurrentLayer(int number) = 0;
  virtual int GetCurrentLayer() const = 0;
};
using KovILayersAndFilters_var = KovILayersAndFilters*;

// ---------------------------------------------------------------------------
// Documents, editors, layout.

class KOV_EXPORT KovIEditor : public virtual KovBaseUnknown {
 public:
  virtual KovBaseUnknown* GetDocument() = 0;
};
class KOV_EXPORT KovIDftDocumentServices : public virtual KovBaseUnknown {
 public:
  virtual KovIDrawing* GetDrawing() = 0;
};
class KOV_EXPORT KovInit : public virtual KovBaseUnknown {
 public:
  virtual KovBaseUnknown* GetRootContainer(const char* interface_name) = 0;
};
class KOV_EXPORT KovILifeCycleObject : public virtual KovBaseUnknown {
 public:
  virtual void remove(int option) = 0;
};

class KOV_EXPORT KovDrwEditor : public KovIEditor {
 public:
  explicit KovDrwEditor(KovBaseUnknown* document) : document_(document) {}
  KovBaseUnknown* GetDocument() override { return document_; }

 private:
  KovBaseUnknown* document_;
};

// A drafting document: one drawing with one sheet, made for a standard.
class KOV_EXPORT KovDrwDocument : public KovIDftDocumentServices,
                                  public KovILayersAndFilters,
                                  public KovInit,
                                  public KovILifeCycleObject {
 public:
  explicit KovDrwDocument(const std::string& standard);
  KovIDrawing* GetDrawing() override { return &drawing; }
  void SetCurrentLayer(int n) override { current_layer = n; }
  int GetCurrentLayer() const override { return current_layer; }
  KovBaseUnknown* GetRootContainer(const char*) override { return &drawing; }
  void remove(int) override { removed = true; }
  KovIEditor* Editor() { return &editor_; }

  std::string standard;
  std::vector<std::string> standards_imported;
  KovDrawing drawing;
  int current_layer = 0;
  bool removed = false;

 private:
  KovDrwEditor editor_;
};

// The editor interface of a drafting document (null when it has none).
KOV_EXPORT KovIEditor* KovEditorOf(KovBaseUnknown* document);

class KOV_EXPORT KovDrwSTDFileParse {
 public:
  // Imports the standard file into the document: S_OK and the name kept on
  // the document for a file the host has, else the answer set for it (E_FAIL
  // by default). The host has the files "ISO.KovDrwStandard",
  // "JIS.KovDrwStandard" and "ANSI.KovDrwStandard" unless told otherwise.
  HRESULT ImportStandard(KovBaseUnknown* document, const char* file);
  static void SetAnswer(const std::string& file, HRESULT answer);
  static void ResetAnswers();
};

// The import document of the drafting workbench: the base of document types
// that open other files as drawings. It makes the blank drafting documents
// and keeps them.
class KOV_EXPORT KovIDrwImportDocument : public virtual KovBaseUnknown {
 public:
  virtual KovDrwDocument* CreateBlankDrawing(const std::string& standard) = 0;
};
class KOV_EXPORT KovDrwImportDocument : public KovIDrwImportDocument, public KovILifeCycleObject {
 public:
  KovDrwDocument* CreateBlankDrawing(const std::string& standard) override;
  void remove(int) override { removed_ = true; }
  bool Removed() const { return removed_; }
  // Makes every later CreateBlankDrawing fail (null), for tests.
  static void FailBlankDrawings(bool fail);

 private:
  std::vector<std::unique_ptr<KovDrwDocument>> made_;
  bool removed_ = false;
};

class KOV_EXPORT KovFrmWindow : public KovBaseUnknown {};

class KOV_EXPORT KovFrmLayout {
 public:
  KovIEditor* GetCurrentEditor() const { return editor; }
  KovFrmWindow* GetCurrentWindow() const { return window; }
  // The layout of the host's frame; null when none is installed.
  static KovFrmLayout* GetCurrentLayout();
  static void SetCurrentLayout(KovFrmLayout* layout);
  KovIEditor* editor = nullptr;
  KovFrmWindow* window = nullptr;
};

// ---------------------------------------------------------------------------
// Document interfaces through which the host drives a document type.

class KOV_EXPORT KovByteSequence : public KovBaseUnknown {
 public:
  void Release() { released = true; }
  std::vector<uint8_t> bytes;
  bool released = false;
};

class KOV_EXPORT KovIPersistent : public virtual KovBaseUnknown {
 public:
  virtual HRESULT Load(const char* name, int read_only) = 0;
  virtual bool Dirty() = 0;
  virtual void Dirty(bool dirty) = 0;
  virtual HRESULT SaveAs(const char* name, int option) = 0;
  virtual HRESULT SaveAs_B(KovByteSequence* bytes) = 0;
  virtual HRESULT Load_B(KovByteSequence* bytes) = 0;
  virtual HRESULT DoRemovingOperations() = 0;
};
class KOV_EXPORT KovIExchangeDocument : public virtual KovBaseUnknown {
 public:
  virtual KovIEditor* GetEditor() = 0;
  virtual void Init() = 0;
};
class KOV_EXPORT KovIDocumentEdit : public virtual KovBaseUnknown {
 public:
  virtual KovFrmWindow* CreateDefaultWindow(int option) = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual int MemoryDraw(void* a, void* b, void* c) = 0;
  virtual KovPathElement GetActiveObject() = 0;
};

