// What the drawing export reads of the drafting workbench beyond the
// recording model: the sheet's views, scale
// and kind, the generated (hidden-line) edges of a view with their curves,
// the direct children of a sketch, the view-to-sheet converter, the stream
// a conversion writes to, and the blocking notification window.
#pragma once

#include <string>
#include <vector>

#include "kovdialog.h"
#include "kovdrafting.h"
#include "kovdrafting_texts.h"

// ---------------------------------------------------------------------------
// Session and conversion.

// The current drawing is KovDrwSession::CurrentDrawing (kovdrafting_texts.h).

class KOV_EXPORT KovDocument : public virtual KovBaseUnknown {};

// The stream a conversion writes: its file name, and the result that the
// converter leaves for the host (S_OK unless the converter says otherwise).
class KOV_EXPORT KovStreamArea {
 public:
  explicit KovStreamArea(KovUnicodeString name) : name_(std::move(name)) {}
  KovUnicodeString Get() const { return name_; }
  void SetResult(HRESULT result) { result_ = result; }
  HRESULT GetResult() const { return result_; }

 private:
  KovUnicodeString name_;
  HRESULT result_ = S_OK;
};

class KOV_EXPORT KovIConvert : public virtual KovBaseUnknown {
 public:
  virtual void Transcript(KovDocument* document, KovStreamArea* stream) = 0;
};

// ---------------------------------------------------------------------------
// Sheets: views in the order their make-ups were added (positions from 1 in
// the host's lists), the sheet's scale (1 unless set) and whether it is a
// detail sheet (no unless set). Settings are kept per sheet until
// KovSheetSettingsReset.

KOV_EXPORT std::vector<KovIView*> KovSheetViews(KovISheet* sheet);
KOV_EXPORT double KovSheetScale(KovISheet* sheet);
KOV_EXPORT void KovSetSheetScale(KovISheet* sheet, double scale);
// S_OK and the answer; E_FAIL for a null sheet.
KOV_EXPORT HRESULT KovSheetIsDetail(KovISheet* sheet, bool& detail);
KOV_EXPORT void KovSetDetailSheet(KovISheet* sheet, bool detail);
KOV_EXPORT void KovSheetSettingsReset();

// ---------------------------------------------------------------------------
// Generated edges. Their curves lie on the drawing plane; points are the
// plane's surface parameters (u, v), which are view coordinates.

class KOV_EXPORT KovPPoint : public KovBaseUnknown {
 public:
  KovPPoint(KovDrawing*, double u, double v) : uv{u, v} {}
  double uv[2];
};
class KOV_EXPORT KovPLine : public KovBaseUnknown {
 public:
  KovPLine(KovDrawing*, double u1, double v1, double u2, double v2) : start{u1, v1}, end{u2, v2} {}
  double start[2], end[2];
};
class KOV_EXPORT KovPCircle : public KovBaseUnknown {
 public:
  KovPCircle(KovDrawing*, double u, double v, double r, double t0, double t1)
      : centre{u, v}, radius(r), t0(t0), t1(t1) {}
  double centre[2], radius, t0, t1;
};
class KOV_EXPORT KovPEllipse : public KovBaseUnknown {
 public:
  KovPEllipse(KovDrawing*, double u, double v, double a, double b, double axis, double t0, double t1)
      : centre{u, v}, major(a), minor(b), axis_angle(axis), t0(t0), t1(t1) {}
  double centre[2], major, minor, axis_angle, t0, t1;
};
class KOV_EXPORT KovPSpline : public KovBaseUnknown {
 public:
  explicit KovPSpline(KovDrawing*) {}
  int GetNumberOfPoints() const { return static_cast<int>(points.size()); }
  std::vector<std::array<double, 2>> points;    // surface parameters
  std::vector<std::array<double, 2>> tangents;  // as the spline gives them
};

// Edge type codes: 1 point, 2 line, 3 circle, 4 and 8 spline, 5 ellipse,
// 6 parabola, 7 hyperbola.
class KOV_EXPORT KovIDrawEdge : public virtual KovBaseUnknown {
 public:
  virtual int GetEdgeType() const = 0;
  // The curve; null when the edge has none.
  virtual KovBaseUnknown* GetGeometry() const = 0;
};

class KOV_EXPORT KovDrwEdge : public KovDrwObject, public KovIDrawEdge, public KovILineicGraphicProperties {
 public:
  KovDrwEdge(KovDrawing* d, int type, KovBaseUnknown* geometry)
      : KovDrwObject(d, "edge"), type(type), geometry(geometry) {}
  int GetEdgeType() const override { return type; }
  KovBaseUnknown* GetGeometry() const override { return geometry; }
  void SetColor(int r, int g, int b) override;
  void SetLineType(int t) override { graphics_.line_type = t; }
  void SetThickness(int t) override { graphics_.thickness = t; }
  void SetShow(int s) override { graphics_.show = s; }
  int type;
  KovBaseUnknown* geometry;
};

// The hidden-line view of a view's generation result: its drawn items.
class KOV_EXPORT KovIHlrView : public virtual KovBaseUnknown {
 public:
  virtual std::vector<KovBaseUnknown*> GetDrawItems() = 0;
};
class KOV_EXPORT KovDrwHlrView : public KovIHlrView {
 public:
  explicit KovDrwHlrView(KovDrawing*) {}
  std::vector<KovBaseUnknown*> GetDrawItems() override { return items; }
  std::vector<KovBaseUnknown*> items;
};
// The hidden-line view of a view; null when the view was never generated.
KOV_EXPORT KovIHlrView* KovViewHlrView(KovIView* view);
// Makes (once) the hidden-line view of a view, owned by the view's drawing.
KOV_EXPORT KovDrwHlrView* KovGenerateView(KovDrwView* view);

// ---------------------------------------------------------------------------
// Sketch children and their queries.

// The sketch's direct children of a type, "KovI2DPoint" or "KovI2DCurve", in
// creation order. The end points of a curve and the points a spline passes
// through belong to the curve, not to the sketch.
KOV_EXPORT std::vector<KovBaseUnknown*> KovSketchChildren(KovISketch* sketch, const char* type);

// A parabola and a hyperbola of a sketch. The export recognises them and
// keeps nothing of their definition; this workbench's sketch factory makes
// neither.
class KOV_EXPORT KovI2DParabola : public virtual KovBaseUnknown {};
class KOV_EXPORT KovI2DHyperbola : public virtual KovBaseUnknown {};

// Tangent of a sketch spline at its point j (0-based): the unit direction of
// the chord through the neighbouring points (one-sided at the ends); false
// for another object, a bad index or coincident neighbours.
KOV_EXPORT bool KovSplineTangent(const Kov2DSpline* spline, int j, double tangent[2]);

// The drawing texts of a view (objects answering KovIDrwText), in creation
// order; and the position and anchor code of a drawing text, false for an
// object that does not give them.
KOV_EXPORT std::vector<KovBaseUnknown*> KovViewTexts(KovIView* view);
KOV_EXPORT bool KovTextPosition(KovBaseUnknown* text, double xy[2]);
KOV_EXPORT bool KovTextAnchor(KovBaseUnknown* text, int& anchor);

// ---------------------------------------------------------------------------
// Section callouts and centre lines of a view.

// A markup arrow of a callout: its point in view coordinates, its length
// and its angle in degrees.
class KOV_EXPORT KovIDrwMarkupArrow : public virtual KovBaseUnknown {
 public:
  virtual void GetPoint(double xy[2]) const = 0;
  virtual double GetLength() const = 0;
  virtual double GetAngle() const = 0;
};
class KOV_EXPORT KovDrwMarkupArrow : public KovIDrwMarkupArrow {
 public:
  KovDrwMarkupArrow(KovDrawing*, double x, double y, double length, double angle)
      : point{x, y}, length(length), angle(angle) {}
  void GetPoint(double xy[2]) const override { xy[0] = point[0], xy[1] = point[1]; }
  double GetLength() const override { return length; }
  double GetAngle() const override { return angle; }
  double point[2], length, angle;
};
class KOV_EXPORT KovIDrwSectionCallout : public virtual KovBaseUnknown {
 public:
  // The two arrows; null where there is none.
  virtual void GetArrows(KovIDrwMarkupArrow*& first, KovIDrwMarkupArrow*& second) const = 0;
};
// The texts of a callout (drawing texts); null where there is none.
class KOV_EXPORT KovIDrwCallout : public virtual KovBaseUnknown {
 public:
  virtual KovBaseUnknown* GetText(int which) const = 0;  // 1 or 2
};
class KOV_EXPORT KovDrwSectionCallout : public KovDrwObject,
                                        public KovIDrwSectionCallout,
                                        public KovIDrwCallout {
 public:
  explicit KovDrwSectionCallout(KovDrawing* d) : KovDrwObject(d, "section callout") {}
  void GetArrows(KovIDrwMarkupArrow*& a, KovIDrwMarkupArrow*& b) const override {
    a = arrows[0], b = arrows[1];
  }
  KovBaseUnknown* GetText(int which) const override {
    return which == 1 ? texts[0] : which == 2 ? texts[1] : nullptr;
  }
  KovIDrwMarkupArrow* arrows[2] = {nullptr, nullptr};
  KovBaseUnknown* texts[2] = {nullptr, nullptr};
};

// A centre line: the first query gives six lists of reals (the centre's x
// in list 1, its y in list 2, the half-length without overrun in list 5),
// the second one list (the overrun).
class KOV_EXPORT KovIDrwCenterLine : public virtual KovBaseUnknown {
 public:
  virtual void GetFirstQuery(std::vector<double> lists[6]) const = 0;
  virtual void GetSecondQuery(std::vector<double>& list) const = 0;
};
class KOV_EXPORT KovDrwCenterLine : public KovDrwObject,
                                    public KovIDrwCenterLine,
                                    public KovILineicGraphicProperties {
 public:
  KovDrwCenterLine(KovDrawing* d, double x, double y, double half, double overrun)
      : KovDrwObject(d, "centre line"), x(x), y(y), half(half), overrun(overrun) {}
  void GetFirstQuery(std::vector<double> lists[6]) const override;
  void GetSecondQuery(std::vector<double>& list) const override { list = {overrun}; }
  void SetColor(int r, int g, int b) override;
  void SetLineType(int t) override { graphics_.line_type = t; }
  void SetThickness(int t) override { graphics_.thickness = t; }
  void SetShow(int s) override { graphics_.show = s; }
  double x, y, half, overrun;
};

// The section callouts of a view, and its dress-up elements (null when the
// view has no dress-up); both in the order added.
KOV_EXPORT std::vector<KovBaseUnknown*> KovViewCallouts(KovIView* view);
KOV_EXPORT void KovAddCallout(KovIView* view, KovBaseUnknown* callout);
KOV_EXPORT const std::vector<KovBaseUnknown*>* KovViewDressUp(KovIView* view);
KOV_EXPORT void KovAddDressUp(KovIView* view, KovBaseUnknown* element);

// The graphics recorded on an object of a drawing, read back the way the
// host's property interfaces answer them; false for any other object.
KOV_EXPORT bool KovQueryGraphics(KovBaseUnknown* object, KovGraphics& graphics);

// ---------------------------------------------------------------------------
// View-to-sheet converter over a view's make-up: sheet = origin + scale x
// rotation(angle) x view. Without a make-up the coordinates are kept.
class KOV_EXPORT KovDrwCoordConverter {
 public:
  explicit KovDrwCoordConverter(KovIView* view);
  void ViewToSheet(const double view[2], double sheet[2]) const;

 private:
  double x_ = 0, y_ = 0, scale_ = 1, cos_ = 1, sin_ = 0;
};

// ---------------------------------------------------------------------------
// Blocking notification window of the frame.

class KOV_EXPORT KovFrmNotify : public KovDlgWindow {
 public:
  KovFrmNotify(KovDlgWindow* parent, const std::string& name, int style)
      : parent(parent), name(name), style(style) {}
  KovDlgWindow* parent;
  std::string name;
  int style;
};

struct KOV_EXPORT KovShownNotice {
  std::string window;
  int style = 0;
  KovUnicodeString message;
  KovUnicodeString title;
};

class KOV_EXPORT KovDlgNotify {
 public:
  // Records the notice (the user is taken to close it at once).
  static void DisplayBlocked(KovFrmNotify* window, const KovUnicodeString& message,
                             const KovUnicodeString& title);
  static const std::vector<KovShownNotice>& Shown();
  static void ClearShown();
};
