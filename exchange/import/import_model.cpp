// The import model: reads the legacy file, expands the details, collects
// the views and their elements, detects the drafting standard and chooses
// the sheet format; and the import's handles on the current drawing.
#include <cstring>
#include <string>

#include "zylimport.h"

namespace {

KovTrace g_trace1("ZylImport1", "ZylImport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylImport2", "ZylImport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

ZylImportableModel* g_current = nullptr;

constexpr int32_t kDetailsAndViews = static_cast<int32_t>(0xFFFF0201u);
constexpr int32_t kViewElements = static_cast<int32_t>(0xFFFF0001u);
constexpr int32_t kFileOption = 17339;

double mm(double v, double upi) { return v * 25.4 / upi; }

// First sheet that holds width x height: format code and the sheet size
// used for centring.
struct Sheet {
  double width, height;
  int32_t format;
};
constexpr Sheet kInchSheets[] = {{279.4, 215.9, 7},
                                 {431.8, 355.6, 8},
                                 {558.8, 431.8, 9},
                                 {863.6, 558.8, 10},
                                 {1117.6, 863.6, 11}};
constexpr Sheet kInchFallback = {1016, 711.2, 12};
constexpr Sheet kMetricSheets[] = {
    {297, 210, 6}, {420, 297, 5}, {594, 420, 4}, {841, 594, 3}};
constexpr Sheet kMetricFallback = {1117.6, 863.6, 2};

template <std::size_t N>
Sheet choose(const Sheet (&rows)[N], Sheet fallback, double w, double h) {
  for (const Sheet& s : rows)
    if (w <= s.width && h <= s.height) return s;
  return fallback;
}

}  // namespace

ZylImportGlobals& ZylImportStatics() {
  static ZylImportGlobals g;
  return g;
}

namespace {
// The drawing, feature container, sheet and layers of an editor's document
// (each null when missing).
ZylImportGlobals& GlobalsOfEditor(KovIEditor* editor) {
  ZylImportGlobals& g = ZylImportStatics();
  KovBaseUnknown* doc = editor ? editor->GetDocument() : nullptr;
  auto* services = doc ? doc->QueryInterface<KovIDftDocumentServices>() : nullptr;
  g.drawing = services ? services->GetDrawing() : nullptr;
  g.container = g.drawing ? g.drawing->GetFeatureContainer() : nullptr;
  g.sheet = g.drawing ? g.drawing->GetCurrentSheet() : nullptr;
  g.layers = doc ? doc->QueryInterface<KovILayersAndFilters>() : nullptr;
  return g;
}
}  // namespace

KovISheet_var InitGlobals(KovIEditor* editor) {
  g_trace3.Trace("--> InitGlobals - input editor pointer");
  ZylImportGlobals& g = GlobalsOfEditor(editor);
  g_trace3.Trace("<00 InitGlobals - input editor pointer");
  return g.sheet;
}

void ZylImportCurrentLayoutGlobals() {
  KovFrmLayout* layout = KovFrmLayout::GetCurrentLayout();
  GlobalsOfEditor(layout ? layout->GetCurrentEditor() : nullptr);
}

ZylImportableModel* ZylImportableModel::Current() { return g_current; }

ZylImportableModel::ZylImportableModel(const char* file, int /*unused*/) { Build(file); }

ZylImportableModel::ZylImportableModel(const char* file) {
  current_layer = -1;
  // The command road imports into the drawing of the current layout.
  g_current = this;
  ZylImportCurrentLayoutGlobals();
  Build(file);
}

void ZylImportableModel::Build(const char* file) {
  current_layer = -1;
  main_views = other_views = nullptr;
  standard = 0;
  // The view and geometry factory of an earlier import may belong to a
  // drawing that is gone.
  ZylImportStatics().view = nullptr;
  ZylImportStatics().factory = nullptr;
  // The wrapper has no virtual destructor and the current object is always
  // a plain Zylapi: a plain delete releases it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete Zylapi::CurAPI;
#pragma GCC diagnostic pop
  Zylapi::CurAPI = nullptr;
  auto* api = new Zylapi;
  Zylapi::CurAPI = api;
  api->Init();
  g_current = this;
  iteration = 0;
  std::memset(model_name, ' ', 30);
  model_name[30] = 0;
  read_status = -1;
  api->RdMFil(kFileOption, 0, model_name, file ? file : "", &read_status);
  if (read_status != 0) {
    // Nothing was read: there is nothing to walk, and the caller is told.
    g_trace3.Trace("Cannot read the Zyl model file " + std::string(file ? file : "") +
                   ", status = " + std::to_string(read_status));
    return;
  }
  units_per_inch = api->CurUPI();
  // Lengths are scaled by 25.4 / units per inch: a value outside a sound
  // range (a unit of 1000 inches to one of a micro-inch) is a damaged model.
  if (!(units_per_inch >= 1e-3 && units_per_inch <= 1e6)) {
    g_trace3.Trace("Zyl model without units per inch: not imported");
    read_status = -1;
    return;
  }
  Walk();
}

void ZylImportableModel::Append(ZylImportableView*& list, ZylImportableView* v) {
  if (!list) {
    list = v;
    return;
  }
  ZylImportableElement* t = list;
  while (t->next) t = t->next;
  t->next = v;
  v->previous = t;
}

void ZylImportableModel::Walk() {
  Zylapi* api = Zylapi::CurAPI;
  int32_t status = 0, word = 4, depth = -99;

  // Details: each instance is expanded into its owner; a hidden instance
  // hides what it expanded into.
  api->PshTrv(0, &word, kDetailsAndViews, 0, &depth, &status);
  ZylElmPtr e{1, 0};
  while (api->NextE(&e, &e)) {
    int32_t type = 0, subtype = 0;
    api->ElmTyp(&e, &type, &subtype);
    if (type != 2001) continue;
    // The instance's axis is its first five reals and its detail its sixth
    // integer: an instance without them is skipped.
    if (!ZylImportHoldsItsReals(e)) continue;
    int32_t show = api->ElmSho(&e);
    int32_t detail = 0;
    api->IRetrv(&e, 1, 5, &detail);
    if (detail <= 0) {
      g_trace3.Trace("Detail instance " + std::to_string(e.second) + " names no detail: not expanded");
      continue;
    }
    ZylElmPtr reference{e.first, detail};
    double a[5] = {0, 0, 1, 0, 1};
    api->RetrvE(&e, 5, 0, a);
    TRNAXIS axis{a[0], a[1], a[2], a[3], a[4]};
    ZylElmPtr owner{0, 0};
    int32_t location = 0;
    api->ElmLoc(&e, &owner, &location);
    api->CpDtl2(105, &reference, 0, &axis, 1, &owner, &status);
    if (show == 0) {
      int32_t one = 1, d = -99, zero = 0;
      api->PshTrv(1, &one, -1, 0, &d, &status);
      ZylElmPtr x{1, 0};
      while (api->NextE(&x, &x)) api->ChgSho(&zero, &x);
      api->PopTrv(&status);
    }
    api->Update(1);
  }

  // Views and their elements.
  word = 1;
  api->PshTrv(0, &word, kDetailsAndViews, 0, &depth, &status);
  ZylElmPtr v{1, 0};
  int32_t state = 0, option = 0;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  api->BoxVw(&option, &xmin, &ymin, &xmax, &ymax);
  xmin = mm(xmin, units_per_inch), ymin = mm(ymin, units_per_inch);
  xmax = mm(xmax, units_per_inch), ymax = mm(ymax, units_per_inch);
  double width = xmax - xmin, height = ymax - ymin;
  double sum_x = xmin + xmax, sum_y = ymin + ymax;
  while (api->NextVw(&v, &v)) {
    int32_t type = 0, subtype = 0;
    api->ElmTyp(&v, &type, &subtype);
    ZylImportableView* view;
    if (type == 20600) {
      view = new ZylImportableMainView(v.first, v.second);
      Append(main_views, view);
    } else {
      view = new ZylImportableView(v.first, v.second);
      Append(other_views, view);
    }
    int32_t w = 1, d = -99;
    api->PshTrv(0, &w, kViewElements, 0, &d, &status);
    ZylElmPtr el{1, 0};
    while (api->NextE(&el, &el)) {
      if (state == 0) {
        int32_t t = 0, st = 0;
        api->ElmTyp(&el, &t, &st);
        state = t == 3015 ? 1 : t == 3021 ? 2 : t == 3020 ? 3 : t == 3016 ? 4 : t == 3022 ? 5 : 0;
        if (state != 0) SetStandardFromState(state);
      }
      ZylElmPtr owner{0, 0};
      if (api->InqCmp(&el, &owner) != 0) continue;
      ZylImportableElement* object = CreateImportableElement(el);
      if (!object) continue;
      int32_t location = 0;
      api->ElmLoc(&el, &owner, &location);
      // An element of no list would never be processed or deleted.
      if (!view->Attach(object, location)) delete object;
    }
    api->PopTrv(&status);
  }
  api->PopTrv(&status);

  if (state == 0) {
    state = units_per_inch == 1.0 ? 4 : 1;
    SetStandardFromState(state);
  }
  Sheet s = (state == 4 || state == 5)
                ? choose(kInchSheets, kInchFallback, width, height)
                : choose(kMetricSheets, kMetricFallback, width, height);
  SetSheetFormat(s.format);
  offset_x = (s.width - sum_x) * 0.5;
  offset_y = (s.height - sum_y) * 0.5;
}

int ZylImportableModel::SetStandardFromState(int state) {
  if (state == 1 || state == 2) standard = 1;
  else if (state == 3) standard = 2;
  else if (state == 4 || state == 5) standard = 3;
  return 0;
}

ZylImportableView* ZylImportableModel::Next(ZylImportableView* previous) {
  ZylImportableView* candidate = nullptr;
  if (previous && iteration != 0)
    candidate = static_cast<ZylImportableView*>(previous->next);
  else
    iteration = 0;
  while (iteration != 5 && !candidate) {
    if (iteration == 0) {
      candidate = other_views;
      iteration = 1;
    } else if (iteration == 1) {
      candidate = main_views;
      iteration = 2;
    } else {
      iteration = 5;
    }
  }
  return candidate;
}

int ZylImportableModel::Translate() {
  for (ZylImportableView* v = Next(nullptr); v; v = Next(v)) v->Process();
  return 0;
}

ZylImportableElement* ZylImportableModel::FindElement(ZylElmPtr handle) {
  Zylapi* api = Zylapi::CurAPI;
  auto find_view = [&](ZylImportableView* list, const ZylElmPtr& h) -> ZylImportableElement* {
    for (ZylImportableElement* v = list; v; v = v->next)
      if (v->handle.second == h.second) return v;
    return nullptr;
  };
  // Owners are followed up to a view; a chain of owners that does not reach
  // one within a few steps (a damaged model) finds nothing.
  auto find = [&](auto& self, ZylElmPtr h, int depth) -> ZylImportableElement* {
    int32_t type = 0, subtype = 0;
    api->ElmTyp(&h, &type, &subtype);
    if (type == 20601) return find_view(other_views, h);
    if (type == 20600) return find_view(main_views, h);
    if (depth >= 16) return nullptr;
    ZylElmPtr owner{0, 0};
    int32_t location = 0;
    api->ElmLoc(&h, &owner, &location);
    auto* v = dynamic_cast<ZylImportableView*>(self(self, owner, depth + 1));
    return v ? v->FindElement(h, location) : nullptr;
  };
  return find(find, handle, 0);
}

KovBaseUnknown_var ZylImportableModel::FindImportedObject(ZylElmPtr handle) {
  ZylImportableElement* e = FindElement(handle);
  return e ? e->object : nullptr;
}

ZylImportableModel::~ZylImportableModel() {
  for (ZylImportableView** list : {&other_views, &main_views}) {
    ZylImportableElement* v = *list;
    while (v) {
      ZylImportableElement* n = v->next;
      delete v;
      v = n;
    }
    *list = nullptr;
  }
  // Element objects of this model are gone: nothing may reach them through
  // the current model any more.
  if (g_current == this) g_current = nullptr;
}
