// Builds drawings with the drafting stand-in, exports them through the
// converter and reads the legacy model back, with a record of the legacy
// calls and their arguments.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "kovdrafting.h"
#include "kovdrafting_export.h"
#include "kovtrace.h"
#include "trace_lines.h"
#include "zylexport.h"
#include "zylmodel.h"

namespace exportfx {

inline std::string temp_path(const std::string& name) {
  return testing::TempDir() + "exp_" + std::to_string(getpid()) + "_" + name + ".zyd";
}

// One legacy call with the values of its arguments that tests look at.
struct Call {
  std::string name;
  std::vector<int32_t> ints;     // header words, counts, indexes
  std::vector<double> reals;     // reals passed in
  std::string text;              // view name
};

using tracefx::has_line;
using tracefx::has_line_starting;

// A drawing item with general graphic properties only.
class GeneralItem : public KovDrwObject, public KovIGraphicProperties {
 public:
  GeneralItem(KovDrawing* d, int line_type, int thickness) : KovDrwObject(d, "general") {
    graphics_.line_type = line_type;
    graphics_.thickness = thickness;
  }
  void SetColor(int r, int g, int b) override { graphics_.red = r, graphics_.green = g, graphics_.blue = b; }
  void SetShow(int s) override { graphics_.show = s; }
};

// The wrapper with some of its calls failing: a call named in `refused`
// reaches nothing, leaves its outputs as they were and answers status 9;
// every other call reaches the library.
class RefusingApi : public Zylapi {
 public:
  explicit RefusingApi(std::vector<std::string> refused) : refused_(std::move(refused)) {}
  void StartV(const char* name, double* matrix, double* view, ZylElmPtr* elm, int32_t* status) override {
    if (!Refused("StartV", status)) Zylapi::StartV(name, matrix, view, elm, status);
  }
  void Cvelrp(double* reals, ZylElmPtr* elm, int32_t* status) override {
    if (!Refused("Cvelrp", status)) Zylapi::Cvelrp(reals, elm, status);
  }
  void StoSpl(int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* elm,
              int32_t* status) override {
    if (!Refused("StoSpl", status)) Zylapi::StoSpl(count, points, tangents, reals, elm, status);
  }
  void MakTxt(int32_t* mode, int32_t* type, double* origin, TextData* params, int32_t* word,
              VexioString* text, ZylElmPtr* elm, int32_t* status) override {
    if (!Refused("MakTxt", status)) Zylapi::MakTxt(mode, type, origin, params, word, text, elm, status);
  }
  void Line(ZylElmPtr* p1, ZylElmPtr* p2, double* start, double* end, double* reals,
            int32_t* status) override {
    if (!Refused("Line", status)) Zylapi::Line(p1, p2, start, end, reals, status);
  }
  // The refused calls made, in order.
  std::vector<std::string> seen;

 private:
  bool Refused(const char* name, int32_t* status) {
    if (std::find(refused_.begin(), refused_.end(), name) == refused_.end()) return false;
    seen.emplace_back(name);
    *status = 9;
    return true;
  }
  std::vector<std::string> refused_;
};

class ExportTest : public testing::Test {
 protected:
  void SetUp() override {
    zyl::Reset();
    kovtrace::ClearAll();
    KovSheetSettingsReset();
    KovDlgNotify::ClearShown();
    path_ = temp_path(testing::UnitTest::GetInstance()->current_test_info()->name());
    std::remove(path_.c_str());
    drawing_ = std::make_unique<KovDrawing>();
    zyl::SetCallHook([this](const char* name, void* const* a, int) { Record(name, a); });
  }
  void TearDown() override {
    zyl::SetCallHook(nullptr);
    Unrefuse();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete Zylapi::CurAPI;
#pragma GCC diagnostic pop
    Zylapi::CurAPI = nullptr;
    drawing_.reset();
    std::remove(path_.c_str());
    KovSheetSettingsReset();
  }

  void Record(const std::string& n, void* const* a) {
    Call c{n, {}, {}, {}};
    if (n == "stoelm") {
      const auto* h = static_cast<const int32_t*>(a[0]);
      const int32_t count = *static_cast<const int32_t*>(a[1]);
      c.ints.assign(h, h + 8);
      c.ints.push_back(count);
      const auto* r = static_cast<const double*>(a[2]);
      if (count >= 0 && count <= 10) c.reals.assign(r, r + count);
    } else if (n == "replch") {
      const auto* h = static_cast<const int32_t*>(a[1]);
      c.ints.assign(h, h + 8);
    } else if (n == "startv") {
      c.text = static_cast<const char*>(a[0]);
      const auto* m = static_cast<const double*>(a[1]);
      const auto* v = static_cast<const double*>(a[2]);
      c.reals.assign(m, m + 12);
      c.reals.insert(c.reals.end(), v, v + 6);
    } else if (n == "pcclrt") {
      c.ints = {*static_cast<const int32_t*>(a[0]), *static_cast<const int32_t*>(a[1])};
      if (c.ints[0] == 8) {
        const auto* w = static_cast<const int32_t*>(a[2]);
        c.ints.insert(c.ints.end(), w, w + 4);
      }
    } else if (n == "maktxt") {
      c.ints = {*static_cast<const int32_t*>(a[0]), static_cast<const int32_t*>(a[1])[0],
                static_cast<const int32_t*>(a[1])[1]};
      const auto* o = static_cast<const double*>(a[2]);
      c.reals.assign(o, o + 2);
      const auto* t = static_cast<const TextData*>(a[3]);
      c.reals.insert(c.reals.end(), {t->ChrHeight, t->ChrWidth, t->HzSpace, t->VtSpace, t->LineWt});
      c.ints.insert(c.ints.end(), {t->HzPos, t->VPos, t->Font, t->Just});
    } else if (n == "cvelrp") {
      const auto* r = static_cast<const double*>(a[0]);
      c.reals.assign(r, r + 8);
    } else if (n == "stospl") {
      const int32_t count = *static_cast<const int32_t*>(a[0]);
      c.ints = {count};
      const auto* p = static_cast<const Point2D*>(a[1]);
      const auto* v = static_cast<const Vector2D*>(a[2]);
      const auto* d = static_cast<const double*>(a[3]);
      for (int32_t i = 0; i < count && i < 1000; ++i)
        c.reals.insert(c.reals.end(), {p[i].x, p[i].y, v[i].x, v[i].y, d[i]});
    }
    calls_.push_back(std::move(c));
  }

  std::vector<Call> CallsOf(const std::string& name) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
      if (c.name == name) out.push_back(c);
    return out;
  }
  std::size_t Count(const std::string& name) const { return CallsOf(name).size(); }

  // A view of the drawing's sheet with its make-up.
  KovDrwView* AddView(double x = 0, double y = 0, double scale = 1, double angle = 0) {
    auto* made = drawing_->CreateObject("IID_KovIDftViewMakeUp");
    auto* m = dynamic_cast<KovDrwViewMakeUp*>(made);
    m->SetOrigin(x, y);
    m->SetScale(scale);
    m->SetAngle(angle);
    drawing_->current_sheet->AddViewMakeUp(m, 1);
    return m->view;
  }
  KovI2DWFFactory* Sketch(KovDrwView* v) { return v->GetSketch()->GetFactory(); }

  // A generated edge of a view.
  template <typename Curve, typename... A>
  KovDrwEdge* AddEdge(KovDrwView* v, int type, A... a) {
    KovBaseUnknown* g = drawing_->Make<Curve>(a...);
    KovDrwEdge* e = drawing_->Make<KovDrwEdge>(type, g);
    KovGenerateView(v)->items.push_back(e);
    return e;
  }

  HRESULT Export(const std::string& path) {
    KovZylNxDrwConvert converter;
    KovStreamArea stream(KovUnicodeFromBytes(path.c_str()));
    converter.Transcript(nullptr, &stream);
    return stream.GetResult();
  }
  HRESULT Export() { return Export(path_); }

  // A legacy model started for exportables used on their own, with one
  // active view at identity.
  void StartLegacy() {
    Unrefuse();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete Zylapi::CurAPI;
#pragma GCC diagnostic pop
    Zylapi::CurAPI = new Zylapi;
    Zylapi::CurAPI->Init();
    int32_t status = 0;
    Zylapi::CurAPI->StartM(1, 1, "x", &status);
    double m[12] = {}, r[6] = {0, 0, 1, 0, 1, 0};
    ZylElmPtr v{0, 0};
    Zylapi::CurAPI->StartV("01vu", m, r, &v, &status);
    Zylapi::CurAPI->ActivV(&v);
    calls_.clear();
  }

  // Puts in place of the current wrapper one that refuses the calls named,
  // over the same legacy model; the wrapper it replaced is current again
  // at the end of the test.
  RefusingApi& Refuse(std::vector<std::string> names) {
    refusing_ = std::make_unique<RefusingApi>(std::move(names));
    plain_ = Zylapi::CurAPI;
    Zylapi::CurAPI = refusing_.get();
    return *refusing_;
  }

  // The wrapper that Refuse replaced is current again.
  void Unrefuse() {
    if (!refusing_) return;
    if (Zylapi::CurAPI == refusing_.get()) Zylapi::CurAPI = plain_;
    refusing_.reset();
  }

  // Runs one exportable the way the walk does, in the view given.
  void Run(ZylExportableElement* e, KovDrwView* v) {
    e->SetView(v);
    e->Translate();
  }

  // Live (not erased) elements of the current legacy model of a type.
  std::vector<zyl::Element> Live(int32_t type) const {
    std::vector<zyl::Element> out;
    for (const zyl::Element& e : zyl::Current().elements)
      if (!e.erased && e.type == type) out.push_back(e);
    return out;
  }

  std::string path_;
  std::unique_ptr<KovDrawing> drawing_;
  std::vector<Call> calls_;
  std::unique_ptr<RefusingApi> refusing_;
  Zylapi* plain_ = nullptr;
};

}  // namespace exportfx
