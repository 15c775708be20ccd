// Builds legacy drafting models with the stand-in, writes them as files and
// imports them through the document type; the drawing made is then read
// object by object.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "kovdrafting.h"
#include "kovtrace.h"
#include "trace_lines.h"
#include "zylimport.h"
#include "zylmodel.h"

namespace importfx {

inline std::string temp_path(const std::string& name) {
  return testing::TempDir() + "imp_" + std::to_string(getpid()) + "_" + name + ".zyd";
}

inline zyl::Element element(int32_t type, int32_t subtype, std::vector<double> reals) {
  zyl::Element e;
  e.type = type;
  e.subtype = subtype;
  e.reals = std::move(reals);
  return e;
}

inline ZylElmPtr view(double x = 0, double y = 0, double scale = 1, const std::u16string& name = u"V1",
                      int32_t type = zyl::kTypeMainView, double cosine = 1, double sine = 0) {
  return zyl::AddView(type, name, {x, y, cosine, sine, scale});
}

inline ZylElmPtr line(double x1, double y1, double x2, double y2) {
  return zyl::Add(element(2, 0, {x1, y1, x2, y2}));
}

template <typename T>
std::vector<T*> of(const KovDrwView* v) {
  std::vector<T*> out;
  for (KovBaseUnknown* o : v->objects)
    if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
  return out;
}

inline std::vector<Kov2DLine*> lines(const KovDrwView* v) { return of<Kov2DLine>(v); }

inline std::array<double, 2> xy(const KovI2DPoint* p) {
  double c[2] = {0, 0};
  if (p) p->GetCoordinates(c);
  return {c[0], c[1]};
}

using tracefx::has_line;
using tracefx::has_line_starting;

class ImportTest : public testing::Test {
 protected:
  void SetUp() override {
    zyl::Reset();
    KovLayer::ClearGlobalList();
    kovtrace::ClearAll();
    KovDrwSTDFileParse::ResetAnswers();
    KovDrwImportDocument::FailBlankDrawings(false);
    KovFrmLayout::SetCurrentLayout(nullptr);
    path_ = temp_path(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    doc_.reset();
    // The last import leaves its wrapper object current; it is released here
    // so that no test sees another's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete Zylapi::CurAPI;
#pragma GCC diagnostic pop
    Zylapi::CurAPI = nullptr;
    std::remove(path_.c_str());
    KovFrmLayout::SetCurrentLayout(nullptr);
  }

  // Writes the model built so far.
  const std::string& Write() {
    EXPECT_EQ(zyl::WriteFile(zyl::Current(), path_), 0);
    return path_;
  }

  // Writes the model built so far and loads it as a document; the drawing.
  KovDrawing* Import() {
    Write();
    doc_.reset(KovZylNxDocument::CreateItself());
    EXPECT_EQ(doc_->Load(path_.c_str(), 0), S_OK);
    return doc_->drafting_document ? &doc_->drafting_document->drawing : nullptr;
  }

  // The drawing view made for the n-th main view.
  KovDrwView* View(KovDrawing* d, std::size_t n = 0) {
    return d && n < d->views.size() ? d->views[n] : nullptr;
  }

  std::string path_;
  std::unique_ptr<KovZylNxDocument> doc_;
};

}  // namespace importfx
