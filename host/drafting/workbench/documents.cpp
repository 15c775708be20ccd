// Layers, drafting documents, standards and the layout of the host's frame.
#include <memory>
#include <set>

#include "kovdrafting.h"

namespace {

// Holds the process-wide side of the drawing documents: the list that owns the layers, preset
// answers for standard imports, the switch that makes blank drawings fail, and the current layout.
// Answers and the switch are set beforehand and steer later calls to ImportStandard and
// CreateBlankDrawing.
std::vector<std::unique_ptr<KovLayer>>& layers() {
  static auto* l = new std::vector<std::unique_ptr<KovLayer>>;
  return *l;
}

std::map<std::string, HRESULT>& answers() {
  static auto* a = new std::map<std::string, HRESULT>;
  return *a;
}

bool g_fail_blank = false;
KovFrmLayout* g_layout = nullptr;

}  // namespace

// The list takes ownership of `this`, so a layer must be created with new and not deleted by its
// creator.
KovLayer::KovLayer(int /*flag*/) { layers().emplace_back(this); }

KovLayer* KovLayer::GetLayerFromGlobalList(int number) {
  for (auto& l : layers())
    if (l->number_ == number) return l.get();
  return nullptr;
}

std::vector<KovLayer*> KovLayer::GlobalList() {
  std::vector<KovLayer*> out;
  for (auto& l : layers()) out.push_back(l.get());
  return out;
}

// Destroys the layers too, so pointers obtained from GlobalList or GetLayerFromGlobalList end
// here.
void KovLayer::ClearGlobalList() { layers().clear(); }

KovDrwDocument::KovDrwDocument(const std::string& s) : standard(s), editor_(this) {}

KovIEditor* KovEditorOf(KovBaseUnknown* document) {
  auto* d = document ? document->QueryInterface<KovDrwDocument>() : nullptr;
  return d ? d->Editor() : nullptr;
}

HRESULT KovDrwSTDFileParse::ImportStandard(KovBaseUnknown* document, const char* file) {
  std::string name = file ? file : "";
  HRESULT hr = E_FAIL;
  // A preset answer comes before the built-in names, so even "ISO.KovDrwStandard" can be made to
  // fail. A name with neither gives E_FAIL.
  auto it = answers().find(name);
  if (it != answers().end())
    hr = it->second;
  else if (name == "ISO.KovDrwStandard" || name == "JIS.KovDrwStandard" ||
           name == "ANSI.KovDrwStandard")
    hr = S_OK;
  auto* d = document ? document->QueryInterface<KovDrwDocument>() : nullptr;
  // Only an exact S_OK is recorded, and repeated imports are recorded again. The result does not
  // depend on the document: a null one still gets S_OK.
  if (hr == S_OK && d) d->standards_imported.push_back(name);
  return hr;
}

void KovDrwSTDFileParse::SetAnswer(const std::string& file, HRESULT answer) {
  answers()[file] = answer;
}

void KovDrwSTDFileParse::ResetAnswers() { answers().clear(); }

KovDrwDocument* KovDrwImportDocument::CreateBlankDrawing(const std::string& standard) {
  if (g_fail_blank) return nullptr;
  // made_ owns the document; the caller gets a plain pointer that stays valid when the list grows.
  made_.push_back(std::make_unique<KovDrwDocument>(standard));
  return made_.back().get();
}

void KovDrwImportDocument::FailBlankDrawings(bool fail) { g_fail_blank = fail; }

KovFrmLayout* KovFrmLayout::GetCurrentLayout() { return g_layout; }
// The layout is not owned, so whoever sets it must replace it or set null before destroying it.
void KovFrmLayout::SetCurrentLayout(KovFrmLayout* layout) { g_layout = layout; }
