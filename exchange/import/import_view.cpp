// Views: the six location lists of a legacy view, and the drawing view that
// a main view makes.
#include <cmath>
#include <string>

#include "zylimport.h"

namespace {

KovTrace g_trace1("ZylImport1", "ZylImport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylImport2", "ZylImport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

TRNAXIS g_identity{0, 0, 1, 0, 1};

}  // namespace

ZylImportableView::ZylImportableView(int32_t first, int32_t second)
    : ZylImportableElement(first, second) {}

ZylImportableView::~ZylImportableView() {
  // The view owns its attached elements; next is read before the delete because the link lies
  // inside the element.
  for (int k = 0; k < 6; ++k) {
    ZylImportableElement* e = head[k];
    while (e) {
      ZylImportableElement* n = e->next;
      delete e;
      e = n;
    }
    head[k] = tail[k] = nullptr;
  }
  object = nullptr;
}

// Location 3 goes to the list at index 2. The tail lets an element be appended without walking the
// list, and keeps the order of attachment. The links lie in the element itself, so it can be in
// one list only.
bool ZylImportableView::Attach(ZylImportableElement* e, int location) {
  if (!e || location < 1 || location > 6) return false;
  int k = location - 1;
  if (!tail[k]) {
    head[k] = e;
  } else {
    tail[k]->next = e;
    e->previous = tail[k];
  }
  tail[k] = e;
  e->view = this;
  return true;
}

ZylImportableElement* ZylImportableView::FindElement(ZylElmPtr h, int location) {
  // ElmLoc supplies both owner and location here, so an element of another view is turned away; a
  // location given by the caller is used without that owner check.
  if (location == 0) {
    ZylElmPtr owner{0, 0};
    Zylapi::CurAPI->ElmLoc(&h, &owner, &location);
    if (owner.second != handle.second) return nullptr;
  }
  if (location < 1 || location > 6) return nullptr;
  for (ZylImportableElement* e = head[location - 1]; e; e = e->next)
    if (e->handle.second == h.second) return e;
  return nullptr;
}

int ZylImportableMainView::Process() {
  Zylapi* api = Zylapi::CurAPI;
  ZylImportGlobals& g = ZylImportStatics();
  ZylImportableModel* model = ZylImportableModel::Current();
  TRNAXIS axis{0, 0, 1, 0, 1};
  api->GetPax(&handle, &axis);
  const double plane[9] = {0, 0, 0, 0, 0, 0.1, 0, 1, 0};

  auto* factory = g.container ? g.container->QueryInterface<KovIDrwFactory>() : nullptr;
  KovBaseUnknown* made = factory ? factory->CreateObject("IID_KovIDftViewMakeUp") : nullptr;
  auto* makeup = made ? made->QueryInterface<KovIDftViewMakeUp>() : nullptr;
  KovIView* v = makeup ? makeup->GetView() : nullptr;
  // When any step above gives null, no drawing view is made, but the element loops at the end
  // still run.
  if (v) {
    g.view = v;
    object = v;
    if (auto* spec = v->QueryInterface<KovIGenerSpec>()) spec->SetPlane(plane);
    double upi = model ? model->units_per_inch : 25.4;
    double ox = model ? model->offset_x : 0, oy = model ? model->offset_y : 0;
    // The offsets are already millimetres, the axis is in legacy units: offset 100, axis.x 2 and 1
    // unit per inch give 150.8.
    makeup->SetOrigin(ox + axis.x * 25.4 / upi, oy + axis.y * 25.4 / upi);
    makeup->SetScale(axis.scale);
    // atan2 takes the signs of both values, so the angle is right in all four quadrants; sine 1
    // with cosine 0 gives a quarter turn in radians.
    makeup->SetAngle(std::atan2(axis.sine, axis.cosine));

    auto* name = v->QueryInterface<KovIViewName>();
    // The rotation is not tested: a turned view at the origin with scale 1 still takes this
    // branch.
    if (axis.x == 0 && axis.y == 0 && axis.scale == 1.0) {
      v->SetViewKind(1);
      if (name) {
        name->SetParameter("Prefix", u"    ");
        name->SetParameter("Ident", u"PV");
      }
    } else {
      v->SetViewKind(8);
      char buffer[5] = {' ', ' ', ' ', ' ', 0};
      int32_t option = 2, status = 0;
      api->VwID(&option, buffer, &handle, &status);
      // VwID is given the whole buffer, so the end mark is set again before the bytes are read as
      // a string.
      buffer[4] = 0;
      if (status == 0 && name) {
        name->SetParameter("Prefix", u"    ");
        name->SetParameter("Ident", KovUnicodeFromBytes(buffer));
      }
    }
    if (g.sheet) {
      g.sheet->AddViewMakeUp(makeup, 1);
      g.sheet->SetCurrentView(v);
    }
    if (KovISketch* sketch = v->GetSketch()) {
      g.factory = sketch->GetFactory();
      g_trace3.Trace(g.factory ? "Got factory !!!!!" : "NULL factory ***");
    } else {
      g_trace3.Trace("Null view handle");
    }
  }

  // TElem runs over all six lists before the first Process, so no element is processed while
  // another of this view still waits for its transformation.
  for (int k = 0; k < 6; ++k)
    for (ZylImportableElement* e = head[k]; e; e = e->next) api->TElem(&axis, &g_identity, &e->handle);
  for (int k = 0; k < 6; ++k)
    for (ZylImportableElement* e = head[k]; e; e = e->next) e->Process();
  return 0;
}
