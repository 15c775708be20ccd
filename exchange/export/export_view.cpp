// The exportable view: the lists of the exportables of a drawing view, and
// the legacy view opened from the view's make-up.
#include <cmath>

#include "zylexport.h"

namespace {

KovTrace g_trace1("ZylExport1", "ZylExport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylExport2", "ZylExport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylExport3", "ZylExport3 Trace ", 0, "STDERR", 1024);

}  // namespace

ZylExportableView::ZylExportableView(KovBaseUnknown_var view) : ZylExportableElement(view) {}

ZylExportableView::~ZylExportableView() {
  for (int k = 0; k < 6; ++k) {
    ZylExportableElement* e = head[k];
    while (e) {
      ZylExportableElement* n = e == tail[k] ? nullptr : e->next;
      delete e;
      e = n;
    }
    head[k] = tail[k] = nullptr;
  }
}

bool ZylExportableView::Attach(ZylExportableElement* e, int list) {
  if (!e || list < 1 || list > 6) return false;
  const int k = list - 1;
  if (!tail[k]) {
    head[k] = e;
  } else {
    tail[k]->next = e;
    e->previous = tail[k];
  }
  tail[k] = e;
  e->owner = this;
  return true;
}

int ZylExportableView::Translate(KovIView_var v, const char* name) {
  g_trace2.Trace("--> ZylExportableView::Translate");
  KovIDftViewMakeUp* makeup = v ? KovFindViewMakeUp(v) : nullptr;
  if (makeup) {
    const double s = makeup->GetScale(), a = makeup->GetAngle();
    double x = 0, y = 0;
    makeup->GetOrigin(x, y);
    const double c = std::cos(a), n = std::sin(a);
    double matrix[12] = {c, n, 0, 0, 1, 0, 0, 0, 1, x, y, 0};
    double record[6] = {x, y, c, n, s, n};
    int32_t status = 0;
    ZylElmPtr elm{0, 0};
    Zylapi::CurAPI->StartV(name, matrix, record, &elm, &status);
    // The status is not acted on: the view is made active with whatever
    // handle StartV left (the library refuses a handle of no view).
    if (status != 0)
      g_trace3.Trace(std::string("ZylExportableView: StartV of ") + (name ? name : "") +
                     " failed, status " + std::to_string(status));
    Zylapi::CurAPI->ActivV(&elm);
    legacy_view = elm;
    started = status == 0;
  }
  g_trace2.Trace("<-- ZylExportableView::Translate");
  return 0;
}
