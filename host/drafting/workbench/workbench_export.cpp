// What the drawing export reads of the drafting workbench: sheet settings, generated edges, sketch children, the view-to-sheet converter
// and the blocking notification.
#include <algorithm>
#include <cmath>
#include <map>

#include "kovdrafting_export.h"
#include "kovdrafting_texts.h"

namespace {

// Keeps, in maps keyed by the address of a sheet or view, what the drawing model does not store
// itself: scale and detail flag, the generated edge view, call-outs and dress-up. Setters add an
// entry on first use, while getters look it up without adding one and fall back to a default.
// KovSheetSettingsReset empties these maps together, but leaves the recorded notices to
// ClearShown. The remaining functions read sheets, sketches and texts straight from the model, and
// the converter turns view coordinates into sheet coordinates.
struct SheetSettings {
  double scale = 1.0;
  bool detail = false;
};
std::map<const KovISheet*, SheetSettings>& settings() {
  static std::map<const KovISheet*, SheetSettings> s;
  return s;
}

std::map<const KovIView*, KovDrwHlrView*>& generated() {
  static std::map<const KovIView*, KovDrwHlrView*> g;
  return g;
}

// has_dressup tells a view that was given an empty dress-up list from a view that has none.
struct ViewExtras {
  std::vector<KovBaseUnknown*> callouts;
  std::vector<KovBaseUnknown*> dressup;
  bool has_dressup = false;
};
std::map<const KovIView*, ViewExtras>& extras() {
  static std::map<const KovIView*, ViewExtras> e;
  return e;
}

std::vector<KovShownNotice>& shown() {
  static std::vector<KovShownNotice> s;
  return s;
}

}  // namespace

std::vector<KovIView*> KovSheetViews(KovISheet* sheet) {
  std::vector<KovIView*> out;
  auto* s = dynamic_cast<KovDrwSheet*>(sheet);
  if (!s) return out;
  for (KovDrwViewMakeUp* m : s->makeups)
    if (m && m->view) out.push_back(m->view);
  return out;
}

double KovSheetScale(KovISheet* sheet) {
  auto it = settings().find(sheet);
  return it == settings().end() ? 1.0 : it->second.scale;
}
void KovSetSheetScale(KovISheet* sheet, double scale) { settings()[sheet].scale = scale; }

// A null sheet leaves detail unwritten. A sheet without settings is a valid answer: S_OK with
// detail false.
HRESULT KovSheetIsDetail(KovISheet* sheet, bool& detail) {
  if (!sheet) return E_FAIL;
  auto it = settings().find(sheet);
  detail = it != settings().end() && it->second.detail;
  return S_OK;
}
void KovSetDetailSheet(KovISheet* sheet, bool detail) { settings()[sheet].detail = detail; }

// The keys are plain addresses, so an entry that outlived its sheet or view could be taken for
// that of a new object at the same address.
void KovSheetSettingsReset() {
  settings().clear();
  generated().clear();
  extras().clear();
}

void KovDrwEdge::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}

KovIHlrView* KovViewHlrView(KovIView* view) {
  auto it = generated().find(view);
  return it == generated().end() ? nullptr : it->second;
}

// h refers to the map slot itself, so the object made on the first call is stored there and later
// calls for the view return the same one.
KovDrwHlrView* KovGenerateView(KovDrwView* view) {
  if (!view) return nullptr;
  KovDrwHlrView*& h = generated()[view];
  if (!h) h = view->Drawing()->Make<KovDrwHlrView>();
  return h;
}

std::vector<KovBaseUnknown*> KovSketchChildren(KovISketch* sketch, const char* type) {
  std::vector<KovBaseUnknown*> out;
  auto* s = dynamic_cast<KovDrwSketch*>(sketch);
  KovDrwView* v = s ? s->View() : nullptr;
  if (!v || !type) return out;
  const std::string t = type;
  std::vector<const KovBaseUnknown*> owned;
  // First pass: gather the points that belong to curves, so that the second pass reports
  // free-standing points and not curve ends or spline points.
  for (KovBaseUnknown* o : v->objects)
    if (auto* c = dynamic_cast<Kov2DCurve*>(o)) {
      owned.push_back(c->start);
      owned.push_back(c->end);
      if (auto* sp = dynamic_cast<Kov2DSpline*>(o))
        owned.insert(owned.end(), sp->points.begin(), sp->points.end());
    }
  for (KovBaseUnknown* o : v->objects) {
    // Spline points are held as KovI2DPoint pointers, so the object is searched for through that
    // interface; its own address may differ under multiple inheritance.
    if (t == "KovI2DPoint" && dynamic_cast<Kov2DPoint*>(o) &&
        std::find(owned.begin(), owned.end(), o->QueryInterface<KovI2DPoint>()) == owned.end())
      out.push_back(o);
    if (t == "KovI2DCurve" && dynamic_cast<Kov2DCurve*>(o)) out.push_back(o);
  }
  return out;
}

// The direction at point j is that of the chord between its neighbours. With points (0,0), (1,1),
// (2,0), j = 1 gives (1,0).
bool KovSplineTangent(const Kov2DSpline* spline, int j, double tangent[2]) {
  if (!spline) return false;
  const int n = static_cast<int>(spline->points.size());
  if (j < 0 || j >= n || n < 2) return false;
  double a[2] = {0, 0}, b[2] = {0, 0};
  // At the ends the missing neighbour is replaced by the point itself, so j = 0 above gives
  // (0.707, 0.707).
  const KovI2DPoint* pa = spline->points[std::max(j - 1, 0)];
  const KovI2DPoint* pb = spline->points[std::min(j + 1, n - 1)];
  if (!pa || !pb) return false;
  pa->GetCoordinates(a);
  pb->GetCoordinates(b);
  double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
  // Neighbours that coincide give no direction; tangent is then left unwritten.
  if (len == 0) return false;
  tangent[0] = dx / len, tangent[1] = dy / len;
  return true;
}

std::vector<KovBaseUnknown*> KovViewTexts(KovIView* view) {
  std::vector<KovBaseUnknown*> out;
  if (auto* v = dynamic_cast<KovDrwView*>(view))
    for (KovBaseUnknown* o : v->objects)
      if (o && o->QueryInterface<KovIDrwText>()) out.push_back(o);
  return out;
}

bool KovTextPosition(KovBaseUnknown* text, double xy[2]) {
  auto* t = dynamic_cast<KovDrwText*>(text);
  if (!t) return false;
  xy[0] = t->x, xy[1] = t->y;
  return true;
}

bool KovTextAnchor(KovBaseUnknown* text, int& anchor) {
  auto* t = dynamic_cast<KovDrwText*>(text);
  if (!t) return false;
  anchor = t->anchor;
  return true;
}

// Lists 0, 1 and 4 get one value apiece and the others end up empty; the caller must pass six
// vectors.
void KovDrwCenterLine::GetFirstQuery(std::vector<double> lists[6]) const {
  for (int k = 0; k < 6; ++k) lists[k].clear();
  lists[0] = {x};
  lists[1] = {y};
  lists[4] = {half};
}
void KovDrwCenterLine::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}

std::vector<KovBaseUnknown*> KovViewCallouts(KovIView* view) {
  auto it = extras().find(view);
  return it == extras().end() ? std::vector<KovBaseUnknown*>{} : it->second.callouts;
}
void KovAddCallout(KovIView* view, KovBaseUnknown* callout) {
  if (view && callout) extras()[view].callouts.push_back(callout);
}
// Null means no dress-up was recorded. Otherwise the pointer leads into the map and holds until
// KovSheetSettingsReset.
const std::vector<KovBaseUnknown*>* KovViewDressUp(KovIView* view) {
  auto it = extras().find(view);
  return it == extras().end() || !it->second.has_dressup ? nullptr : &it->second.dressup;
}
// A null element still marks the view, which then has an empty dress-up list.
void KovAddDressUp(KovIView* view, KovBaseUnknown* element) {
  if (!view) return;
  ViewExtras& e = extras()[view];
  e.has_dressup = true;
  if (element) e.dressup.push_back(element);
}

bool KovQueryGraphics(KovBaseUnknown* object, KovGraphics& graphics) {
  auto* o = dynamic_cast<KovDrwObject*>(object);
  if (!o) return false;
  graphics = o->Graphics();
  return true;
}

// Without a make-up the members keep their initial values. Otherwise its placement is copied here,
// so later changes to it do not reach this converter.
KovDrwCoordConverter::KovDrwCoordConverter(KovIView* view) {
  KovIDftViewMakeUp* m = view ? KovFindViewMakeUp(view) : nullptr;
  if (!m) return;
  m->GetOrigin(x_, y_);
  scale_ = m->GetScale();
  cos_ = std::cos(m->GetAngle());
  sin_ = std::sin(m->GetAngle());
}

// Turns, scales, then shifts. With origin (100,50), scale 2 and 90 degrees, (10,0) becomes
// (100,70). Copying v first lets v and s be the same array.
void KovDrwCoordConverter::ViewToSheet(const double v[2], double s[2]) const {
  const double u = v[0], w = v[1];
  s[0] = x_ + scale_ * (cos_ * u - sin_ * w);
  s[1] = y_ + scale_ * (sin_ * u + cos_ * w);
}

// Records the notice instead of opening a window; a null window is stored as an empty name and
// style 0.
void KovDlgNotify::DisplayBlocked(KovFrmNotify* window, const KovUnicodeString& message,
                                  const KovUnicodeString& title) {
  shown().push_back({window ? window->name : std::string(), window ? window->style : 0, message, title});
}
const std::vector<KovShownNotice>& KovDlgNotify::Shown() { return shown(); }
void KovDlgNotify::ClearShown() { shown().clear(); }
