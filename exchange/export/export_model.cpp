// The export model: starts a new legacy model, walks the current sheet of
// the drafting workbench view by view into exportables, and writes the
// legacy model file; a detail sheet is refused with a blocking notice.
#include <cstdio>
#include <new>
#include <string>

#include "kovdrafting_texts.h"
#include "zylexport.h"

namespace {

KovTrace g_trace1("ZylExport1", "ZylExport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylExport2", "ZylExport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylExport3", "ZylExport3 Trace ", 0, "STDERR", 1024);
KovTrace g_on1("ZylExportON1", "ZylExportON1 Trace ", 1, "STDOUT", 1024);
KovTrace g_on2("ZylExportON2", "ZylExportON2 Trace ", 1, "STDOUT", 1024);
KovTrace g_on3("ZylExportON3", "ZylExportON3 Trace ", 1, "STDOUT", 1024);

constexpr const char* kCatalogue = "ZylNxCoupler";

// The exportable of a sketch child: the first geometry class that applies
// (point, line, circle, ellipse, parabola, hyperbola), the curve spline
// otherwise.
ZylExportableElement* sketch_exportable(KovBaseUnknown* child) {
  if (dynamic_cast<Kov2DPoint*>(child)) return fctZylExportablePoint(child);
  if (dynamic_cast<Kov2DLine*>(child)) return fctZylExportableLine(child);
  if (dynamic_cast<Kov2DCircle*>(child)) return fctZylExportableCircle(child);
  if (dynamic_cast<Kov2DEllipse*>(child)) return fctZylExportableEllipse(child);
  if (child->QueryInterface<KovI2DParabola>()) return fctZylExportableParaSpline(child);
  if (child->QueryInterface<KovI2DHyperbola>()) return fctZylExportableHyperSpline(child);
  return fctZylExportableCurveSpline(child);
}

}  // namespace

ZylExportableModel::ZylViews::ZylViews() {
  g_trace2.Trace("--> ZylExportableModel::ZylViews");
  // Names are numbered from 1, as in 01vu and 02vu; slot 0 is left unwritten, so GetName must not
  // return it.
  for (int k = 1; k <= kNames; ++k) std::snprintf(names[k], sizeof names[k], "%02dvu", k);
  g_trace2.Trace("<-- ZylExportableModel::ZylViews");
}

const char* ZylExportableModel::ZylViews::GetName() {
  int32_t k = index;
  if (k < 1 || k > kNames) {
    // An index below 1 uses the first name and one above kNames the last, so several views can
    // share a name. The index itself is not changed.
    k = k < 1 ? 1 : kNames;
    g_trace3.Trace("ZylExportableModel: no legacy view name at " + std::to_string(index) + ", " +
                   names[k] + " used");
  }
  return names[k];
}

// The whole export runs in the constructor, so its outcome is read from result: E_FAIL when the
// API object, the model start, the sheet or the file writing fails, S_FALSE for a refused sheet.
ZylExportableModel::ZylExportableModel(KovUnicodeString file) {
  // The wrapper has no virtual destructor and the current object is always
  // a plain Zylapi: a plain delete releases it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete Zylapi::CurAPI;
#pragma GCC diagnostic pop
  // Cleared before the allocation: if that fails, the global pointer would otherwise still name
  // the deleted object, and the next model would delete it again.
  Zylapi::CurAPI = nullptr;
  Zylapi* api = new (std::nothrow) Zylapi;
  if (!api) {
    g_trace3.Trace("ZylExportableModel: no memory for the legacy drafting API object");
    result = E_FAIL;
    return;
  }
  // Must be set before the conversion, because the exportables reach the library only through this
  // pointer.
  Zylapi::CurAPI = api;
  api->Init();
  refused = 0;

  const std::string name = KovUnicodeToUtf8(file);
  int32_t status = 0;
  api->StartM(1, 1, name.c_str(), &status);
  if (status != 0) {
    g_trace3.Trace("ZylExportableModel: StartM failed for " + name + ", status " +
                   std::to_string(status) + "; nothing exported");
    result = E_FAIL;
    return;
  }
  double upi = 25.4;
  api->Chunit(&upi);

  ConvertToExportableElements();
  // Without a current sheet the conversion sets E_FAIL, and leaving here keeps an empty model from
  // being written.
  if (result != S_OK) return;

  if (refused) {
    // Set before the notice is prepared, so the refusal is still reported when the catalogue or
    // one of its texts is missing and no window appears.
    result = S_FALSE;
    g_trace3.Trace("ZylExportableModel: detail sheet, " + name + " not written");
    if (!KovMsgCatalog::LoadMsgCatalog(kCatalogue)) return;
    KovUnicodeString title = KovMsg::BuildMessage(kCatalogue, "ZylNxCoupler.Detail");
    KovUnicodeString message = KovMsg::BuildMessage(kCatalogue, "ZylNxCoupler.DoNotTransfer");
    if (title.empty() || message.empty()) return;
    KovFrmNotify window(KovApplicationFrame::GetFrame()->GetMainWindow(), "dummy", 0x4100000);
    KovDlgNotify::DisplayBlocked(&window, message, title);
    return;
  }

  int32_t option = 0, second = 1, third = 1;
  status = 0;
  api->WrmFil(&option, &second, &third, name.c_str(), &status);
  if (status != 0) {
    g_trace3.Trace("ZylExportableModel: WrmFil failed for " + name + ", status " +
                   std::to_string(status));
    result = E_FAIL;
  }
}

// Frees the chain of views, reading each next pointer before its view is deleted. The cast holds
// because Append links nothing but views. The API object is left alone; the next model's
// constructor deletes it.
ZylExportableModel::~ZylExportableModel() {
  ZylExportableView* v = views;
  while (v) {
    auto* n = static_cast<ZylExportableView*>(v->next);
    delete v;
    v = n;
  }
  views = nullptr;
  names.view = nullptr;
}

// Walks to the tail on each call, so views keep the order of the sheet. The new view's own next
// must be null, or the chain would run on into whatever it points to.
void ZylExportableModel::Append(ZylExportableView* view) {
  if (!views) {
    views = view;
    return;
  }
  ZylExportableElement* last = views;
  while (last->next) last = last->next;
  last->next = view;
  view->previous = last;
}

// The index must be set before GetName reads it. The started flag belongs to the caller's current
// view and stops a later stage from starting a second legacy view for it.
void ZylExportableModel::StartView(ZylExportableView* view, KovIView_var item, int32_t index,
                                   bool& started) {
  names.SetIndex(index);
  view->Translate(item, names.GetName());
  started = true;
}

// The view and scale are set before Translate, since the geometry classes convert their
// coordinates with that view. The element stays attached and is not deleted here.
void ZylExportableModel::Offer(ZylExportableView* view, ZylExportableElement* e, double scale) {
  view->Attach(e, 1);
  e->SetView(static_cast<KovIView_var>(view->item ? view->item->QueryInterface<KovIView>() : nullptr));
  e->SetSheetScale(scale);
  e->Translate();
}

// Each view goes through the same stages: generated edges, sketch geometry, texts, section
// callouts, then centre lines. The first of the first three stages that has content and is allowed
// to do so starts the legacy view.
void ZylExportableModel::ConvertToExportableElements() {
  g_trace2.Trace("--> ZylExportableModel::ConvertToExportableElements");
  KovIDrawing_var drawing = KovDrwSession::CurrentDrawing();
  KovISheet_var sheet = drawing ? drawing->GetCurrentSheet() : nullptr;
  bool detail = false;
  if (!sheet) {
    g_trace3.Trace("ZylExportableModel: no current drawing or sheet to export");
    result = E_FAIL;
  } else if (FAILED(KovSheetIsDetail(sheet, detail)) || detail) {
    // A sheet whose kind cannot be determined is refused just like a detail sheet.
    refused = 1;
  } else {
    const std::vector<KovIView*> list = KovSheetViews(sheet);
    const double scale = KovSheetScale(sheet);
    // Spans all views, unlike started, which is reset for each one; it tells the sketch stage
    // whether an earlier legacy view is active.
    bool any_started = false;
    // Views whose sketch gives no descendants; every sketch of this
    // workbench gives them, so the count stays 0.
    const int32_t skipped = 0;
    for (std::size_t n = 0; n < list.size(); ++n) {
      const int32_t i = static_cast<int32_t>(n) + 1;
      KovIView_var item = list[n];
      bool started = false;
      auto* view = new (std::nothrow) ZylExportableView(item);
      if (!view) continue;
      // Linked before any conversion, so the model's destructor frees the view whatever happens to
      // its content.
      Append(view);

      if (KovIHlrView* hlr = KovViewHlrView(item)) {
        const std::vector<KovBaseUnknown*> drawn = hlr->GetDrawItems();
        // The second view in the list does not start here, which leaves the start to its sketch or
        // texts. The name follows the last index used.
        if (!drawn.empty() && i != 2) StartView(view, item, names.GetIndex() + 1, started);
        for (KovBaseUnknown* d : drawn)
          if (ZylExportableElement* e = ZylExportableElement::CreateElement(d)) Offer(view, e, scale);
      }
      any_started = any_started || view->started;

      if (KovISketch* sketch = item->GetSketch()) {
        // Points come first and curves are added behind them, so sketch points are processed
        // before the curves.
        std::vector<KovBaseUnknown*> children = KovSketchChildren(sketch, "KovI2DPoint");
        for (KovBaseUnknown* c : KovSketchChildren(sketch, "KovI2DCurve")) children.push_back(c);
        // The first view in the list is exempt here: without drawn items, only its texts can start
        // it.
        if (!children.empty() && !started && i != 1) StartView(view, item, names.GetIndex() + 1, started);
        if (!children.empty() && !any_started && !view->started)
          g_trace3.Trace("ZylExportableModel: view " + std::to_string(i) +
                         " starts no legacy view and none is active: its sketch geometry belongs to "
                         "no legacy view");
        for (KovBaseUnknown* c : children)
          if (ZylExportableElement* e = sketch_exportable(c)) Offer(view, e, scale);
      }
      any_started = any_started || view->started;

      const std::vector<KovBaseUnknown*> texts = KovViewTexts(item);
      // The index is the position in the list, not the running one: a third view holding only
      // texts becomes 03vu even if fewer legacy views were started, and the next numbering goes on
      // from there.
      if (!texts.empty() && !started) StartView(view, item, i - skipped, started);
      for (KovBaseUnknown* t : texts) {
        ZylExportableElement* e = fctZylExportableText(t);
        if (!e) continue;
        view->Attach(e, 2);
        e->SetView(item);
        e->SetSheetScale(scale);
        // Only ProcessElement is called, not Translate, so the header and storing steps do not run
        // for texts.
        e->ProcessElement();
      }
      any_started = any_started || view->started;

      for (KovBaseUnknown* c : KovViewCallouts(item))
        if (ZylExportableElement* e = fctZylExportableSectionLine(c)) {
          // Section lines are not attached to the view: they write to the model within
          // ProcessElement and are deleted at once. Centre lines below are handled the same way.
          e->SetView(item);
          e->ProcessElement();
          delete e;
        }
      if (const std::vector<KovBaseUnknown*>* dressup = KovViewDressUp(item))
        for (KovBaseUnknown* d : *dressup)
          if (ZylExportableElement* e = fctZylExportableCenterLine(d)) {
            e->SetView(item);
            e->ProcessElement();
            delete e;
          }
    }
  }
  g_trace2.Trace("<-- ZylExportableModel::ConvertToExportableElements");
}
