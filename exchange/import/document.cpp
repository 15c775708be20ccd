// The document type that opens legacy drafting model files as drawings,
// its meta-class and the interface adapters entered in the dictionary.
#include <memory>
#include <new>
#include <string>

#include "zylimport.h"

namespace {

KovTrace g_trace1("ZylImport1", "ZylImport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylImport2", "ZylImport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

const KovMetaObject* import_document_meta() {
  return fct_RetrieveMetaObject("KovDrwImportDocument", 1, nullptr, "", "");
}

}  // namespace

// The static local is filled on the first call, so the registration below can use it during static
// initialization without depending on the order of other globals. The parent class is retrieved
// first, as it is an argument of this one.
const KovMetaObject* KovZylNxDocument::MetaObject() {
  static const KovMetaObject* meta =
      fct_RetrieveMetaObject("KovZylNxDocument", 2, import_document_meta(), "zyd", "ZylNxCoupler");
  return meta;
}

KovZylNxDocument* KovZylNxDocument::CreateItself() { return new (std::nothrow) KovZylNxDocument; }

KovZylNxDocument::KovZylNxDocument() {
  g_trace1.Trace("--> KovZylNxDocument::CONSTRUCTOR");
  g_trace1.Trace("<00 KovZylNxDocument::CONSTRUCTOR");
}

// Clears the pointer without releasing the drawing it refers to.
KovZylNxDocument::~KovZylNxDocument() {
  g_trace1.Trace("--> KovZylNxDocument::DESTRUCTOR");
  drafting_document = nullptr;
  reserved = 0;
  g_trace1.Trace("<00 KovZylNxDocument::DESTRUCTOR");
}

// Answers the editor of the inner drawing, hence null until LoadDrawing has stored one.
KovIEditor* KovZylNxDocument::GetEditor() {
  g_trace2.Trace("--> KovZylNxDocument::GetEditor");
  KovIEditor* editor = nullptr;
  if (drafting_document) {
    editor = KovEditorOf(drafting_document);
    if (!editor) g_trace3.Trace("cannot get editor handle");
  }
  g_trace2.Trace("<00 KovZylNxDocument::GetEditor");
  return editor;
}

void KovZylNxDocument::Init() { g_trace2.Trace("--> KovZylNxDocument::Init"); }

// The container belongs to the inner drawing, so the request is handed to that drawing's KovInit.
// Null comes back when there is no drawing or it does not offer the interface.
KovBaseUnknown* KovZylNxDocument::GetRootContainer(const char* interface_name) {
  g_trace2.Trace("--> KovZylNxDocument::GetRootContainer");
  KovBaseUnknown* root = nullptr;
  if (!drafting_document) {
    g_trace3.Trace("null drawing document");
  } else if (auto* init = drafting_document->QueryInterface<KovInit>()) {
    root = init->GetRootContainer(interface_name);
  } else {
    g_trace3.Trace("No init handle");
  }
  g_trace2.Trace("<00 KovZylNxDocument::GetRootContainer");
  return root;
}

HRESULT KovZylNxDocument::Load(const char* name, int read_only_flag) {
  // Out of memory anywhere in the import (the plug-in's own objects, its
  // traces or the drawing it fills), the import fails and hands out no
  // drawing half made; the failure is traced when memory allows.
  try {
    g_trace2.Trace("--> KovZylNxDocument::Load");
    // A null name is turned into an empty one, because a std::string must not be built from a null
    // pointer.
    return LoadDrawing(name ? name : "", read_only_flag);
  } catch (const std::bad_alloc&) {
    // Dropping the pointer makes GetEditor and GetRootContainer answer null afterwards, so the
    // partly filled drawing cannot be reached through this document.
    drafting_document = nullptr;
    try {
      g_trace3.Trace("Import failed: out of memory ***");
    } catch (const std::bad_alloc&) {
    }
    return E_FAIL;
  }
}

// The model is read before the drawing is created, since its standard and sheet format decide how
// the blank drawing is set up. Translation comes last, when the drawing, its standard and the
// import globals are in place.
HRESULT KovZylNxDocument::LoadDrawing(const std::string& n, int read_only_flag) {
  file_name = KovUnicodeFromBytes(n.c_str());
  g_trace3.Trace("INPUT FILE NAME :");
  g_trace3.Trace(n);
  g_trace3.Trace("Stored as :");
  g_trace3.Trace(KovUnicodeToUtf8(file_name));
  // The flag is recorded in read_only and traced; the import steps are the same for both values.
  if (read_only_flag) {
    g_trace3.Trace("READ ONLY ---");
    g_trace3.Trace("IGNORE the flag for now ");
    read_only = 1;
  } else {
    read_only = 0;
    g_trace3.Trace("READ AND WRITE ---");
  }

  // The unique_ptr deletes the model if one of the steps before the translation throws. A null
  // model is tolerated here: standard and format become 0, and TranslateZylToNx turns it into
  // E_FAIL.
  std::unique_ptr<ZylImportableModel> model(new (std::nothrow) ZylImportableModel(n.c_str(), 0));
  int standard = model ? model->GetStandard() : 0;
  int format = model ? model->GetSheetFormat() : 0;
  // Codes below 2 give ISO, 2 gives JIS and 3 or more gives ANSI. Each standard has two definition
  // files, the import's own one and the general one.
  std::string standard_name = "ISO", first = "ZylISO.KovDrwStandard", second = "ISO.KovDrwStandard";
  if (standard == 2) {
    standard_name = "JIS", first = "ZylJIS.KovDrwStandard", second = "JIS.KovDrwStandard";
  } else if (standard >= 3) {
    standard_name = "ANSI", first = "ZylANSI.KovDrwStandard", second = "ANSI.KovDrwStandard";
  }

  // Asks this document for its own import interface, which the dictionary below ties to
  // ImportAdapter and so back to CreateBlankDrawing.
  if (auto* import = QueryInterface<KovIDrwImportDocument>()) {
    drafting_document = import->CreateBlankDrawing(standard_name);
    if (drafting_document) {
      KovDrwSTDFileParse parser;
      // The general definition is loaded if the import's own one answers E_FAIL; any other result
      // keeps the first.
      if (parser.ImportStandard(drafting_document, first.c_str()) == E_FAIL)
        parser.ImportStandard(drafting_document, second.c_str());
      // GetEditor works from drafting_document, so this call has to follow the assignment above. A
      // sheet format of 0 leaves the paper of the blank drawing unchanged.
      KovISheet_var sheet = InitGlobals(GetEditor());
      if (sheet && format != 0)
        if (auto* paper = sheet->QueryInterface<KovIADrawingSheet>()) paper->SetPaperFormat(format);
    }
  }

  HRESULT hr;
  if (drafting_document) {
    // release() hands the model over: from here on TranslateZylToNx is responsible for deleting
    // it, and a unique_ptr still holding it would delete it twice.
    hr = TranslateZylToNx(model.release());
    g_trace3.Trace("comment out the translate for testing");
  } else {
    g_trace3.Trace("cannot create blank drawing");
    // The model is of no use without a drawing to fill.
    model.reset();
    hr = E_FAIL;
  }
  return hr;
}

// Takes ownership of the model and deletes it after the translation, after a failed read and when
// Translate throws. Returns E_FAIL for a null or unreadable model, and S_OK once Translate has
// returned.
HRESULT KovZylNxDocument::TranslateZylToNx(ZylImportableModel* model) {
  g_trace2.Trace("--> KovZylNxDocument::TranslateZylToNx");
  g_trace3.Trace("Translating Zyl model: ");
  g_trace3.Trace(KovUnicodeToUtf8(file_name));
  HRESULT hr = S_OK;
  if (!model) {
    g_trace3.Trace("Create Zyl model pointer failed ***");
    hr = E_FAIL;
  } else if (model->ReadStatus() != 0) {
    g_trace3.Trace("Translation failed: the Zyl model could not be read, status = " +
                   std::to_string(model->ReadStatus()));
    delete model;
    hr = E_FAIL;
  } else {
    try {
      model->Translate();
    } catch (...) {
      // The exception is passed on after the clean-up so that Load can turn a bad_alloc into
      // E_FAIL and drop the drawing.
      delete model;
      throw;
    }
    delete model;
    g_trace3.Trace("----------------------------------");
    g_trace3.Trace("Translation completed successfully");
    g_trace3.Trace("----------------------------------");
  }
  g_trace2.Trace("<00 KovZylNxDocument::TranslateZylToNx");
  return hr;
}

// The document reports no unsaved changes, whatever was passed to the setter, which stores
// nothing.
bool KovZylNxDocument::Dirty() {
  g_trace2.Trace("--> KovZylNxDocument::Dirty - NOT SUPPORTED");
  return false;
}

void KovZylNxDocument::Dirty(bool) { g_trace2.Trace("--> KovZylNxDocument::Dirty - NOT SUPPORTED"); }

// Writes nothing and answers S_OK, so the trace is the one sign that the request had no effect.
HRESULT KovZylNxDocument::SaveAs(const char*, int) {
  g_trace2.Trace("--> KovZylNxDocument::SaveAs - NOT SUPPORTED");
  return S_OK;
}

HRESULT KovZylNxDocument::SaveAs_B(KovByteSequence* bytes) {
  g_trace2.Trace("--> KovZylNxDocument::SaveAs_B - NOT SUPPORTED");
  // The byte sequence is not used, but the reference handed in is still given back; null is
  // accepted.
  if (bytes) bytes->Release();
  return S_OK;
}

HRESULT KovZylNxDocument::Load_B(KovByteSequence* bytes) {
  g_trace2.Trace("--> KovZylNxDocument::Load_B - NOT SUPPORTED");
  if (bytes) bytes->Release();
  return S_OK;
}

// Leaves the removal to the document's life-cycle interface and answers E_FAIL when it has none.
HRESULT KovZylNxDocument::DoRemovingOperations() {
  g_trace2.Trace("--> KovZylNxDocument::DoRemovingOperations");
  HRESULT hr = S_OK;
  if (auto* life = QueryInterface<KovILifeCycleObject>()) {
    life->remove(0);
  } else {
    g_trace3.Trace("No LifeCycle handle ***");
    hr = E_FAIL;
  }
  g_trace2.Trace("<00 KovZylNxDocument::DoRemovingOperations");
  return hr;
}

// Creates no window: the import shows up in the current window of the current layout, and the
// result is null when there is no layout.
KovFrmWindow* KovZylNxDocument::CreateDefaultWindow(int) {
  g_trace2.Trace("--> KovZylNxDocument::CreateDefaultWindow");
  KovFrmLayout* layout = KovFrmLayout::GetCurrentLayout();
  KovFrmWindow* w = layout ? layout->GetCurrentWindow() : nullptr;
  g_trace2.Trace("<00 KovZylNxDocument::CreateDefaultWindow");
  return w;
}

void KovZylNxDocument::Activate() { g_trace2.Trace("--> KovZylNxDocument::Activate"); }
void KovZylNxDocument::Deactivate() { g_trace2.Trace("--> KovZylNxDocument::Deactivate"); }

int KovZylNxDocument::MemoryDraw(void*, void*, void*) {
  g_trace2.Trace("--> KovZylNxDocument::MemoryDraw");
  return 0;
}

KovPathElement KovZylNxDocument::GetActiveObject() {
  g_trace2.Trace("--> KovZylNxDocument::GetActiveObject");
  return KovPathElement();
}

// ---------------------------------------------------------------------------
// Interface adapters: each answers one interface for a document by
// forwarding to the document's operation of the same name.

namespace {

// Null when the object is null or does not answer as a KovZylNxDocument; adapt relies on this to
// refuse foreign objects.
KovZylNxDocument* doc_of(KovBaseUnknown* o) { return o ? o->QueryInterface<KovZylNxDocument>() : nullptr; }

// Like the adapters after it, it keeps a plain pointer to the document without owning it, so an
// adapter must not be used once its document is gone.
class PersistentAdapter : public KovIPersistent {
 public:
  explicit PersistentAdapter(KovZylNxDocument* d) : d_(d) {}
  HRESULT Load(const char* n, int ro) override { return d_->Load(n, ro); }
  bool Dirty() override { return d_->Dirty(); }
  void Dirty(bool v) override { d_->Dirty(v); }
  HRESULT SaveAs(const char* n, int o) override { return d_->SaveAs(n, o); }
  HRESULT SaveAs_B(KovByteSequence* b) override { return d_->SaveAs_B(b); }
  HRESULT Load_B(KovByteSequence* b) override { return d_->Load_B(b); }
  HRESULT DoRemovingOperations() override { return d_->DoRemovingOperations(); }

 private:
  KovZylNxDocument* d_;
};

class EditorAdapter : public KovIEditor {
 public:
  explicit EditorAdapter(KovZylNxDocument* d) : d_(d) {}
  // Answers the inner drawing and not the import document itself. The member is read at the time
  // of the call, so an adapter made before Load sees the drawing afterwards.
  KovBaseUnknown* GetDocument() override { return d_->drafting_document; }

 private:
  KovZylNxDocument* d_;
};

class InitAdapter : public KovInit {
 public:
  explicit InitAdapter(KovZylNxDocument* d) : d_(d) {}
  KovBaseUnknown* GetRootContainer(const char* i) override { return d_->GetRootContainer(i); }

 private:
  KovZylNxDocument* d_;
};

class ExchangeAdapter : public KovIExchangeDocument {
 public:
  explicit ExchangeAdapter(KovZylNxDocument* d) : d_(d) {}
  KovIEditor* GetEditor() override { return d_->GetEditor(); }
  void Init() override { d_->Init(); }

 private:
  KovZylNxDocument* d_;
};

// LoadDrawing itself goes through this adapter to get its blank drawing, so the import depends on
// the dictionary entry for KovIDrwImportDocument.
class ImportAdapter : public KovIDrwImportDocument {
 public:
  explicit ImportAdapter(KovZylNxDocument* d) : d_(d) {}
  KovDrwDocument* CreateBlankDrawing(const std::string& s) override { return d_->CreateBlankDrawing(s); }

 private:
  KovZylNxDocument* d_;
};

class DocumentEditAdapter : public KovIDocumentEdit {
 public:
  explicit DocumentEditAdapter(KovZylNxDocument* d) : d_(d) {}
  KovFrmWindow* CreateDefaultWindow(int o) override { return d_->CreateDefaultWindow(o); }
  void Activate() override { d_->Activate(); }
  void Deactivate() override { d_->Deactivate(); }
  int MemoryDraw(void* a, void* b, void* c) override { return d_->MemoryDraw(a, b, c); }
  KovPathElement GetActiveObject() override { return d_->GetActiveObject(); }

 private:
  KovZylNxDocument* d_;
};

// Makes a new adapter on each call. The result is null if the object is no KovZylNxDocument or
// memory runs out.
template <typename A>
KovBaseUnknown* adapt(KovBaseUnknown* o) {
  KovZylNxDocument* d = doc_of(o);
  return d ? new (std::nothrow) A(d) : nullptr;
}

}  // namespace

KovBaseUnknown* CreateTIEKovIPersistentKovZylNxDocument(KovBaseUnknown* o) { return adapt<PersistentAdapter>(o); }
KovBaseUnknown* CreateTIEKovIEditorKovZylNxDocument(KovBaseUnknown* o) { return adapt<EditorAdapter>(o); }
KovBaseUnknown* CreateTIEKovInitKovZylNxDocument(KovBaseUnknown* o) { return adapt<InitAdapter>(o); }
KovBaseUnknown* CreateTIEKovIExchangeDocumentKovZylNxDocument(KovBaseUnknown* o) { return adapt<ExchangeAdapter>(o); }
KovBaseUnknown* CreateTIEKovIDrwImportDocumentKovZylNxDocument(KovBaseUnknown* o) { return adapt<ImportAdapter>(o); }
KovBaseUnknown* CreateTIEKovIDocumentEditKovZylNxDocument(KovBaseUnknown* o) { return adapt<DocumentEditAdapter>(o); }

namespace {

// Runs during static initialization. MetaObject() comes first because the six adapter creators are
// entered under the class it returns; an interface without an entry here would not lead to its
// adapter.
struct Registration {
  Registration() {
    const KovMetaObject* m = KovZylNxDocument::MetaObject();
    KovFillDictionary(m, "KovIPersistent", CreateTIEKovIPersistentKovZylNxDocument, 0);
    KovFillDictionary(m, "KovIEditor", CreateTIEKovIEditorKovZylNxDocument, 0);
    KovFillDictionary(m, "KovInit", CreateTIEKovInitKovZylNxDocument, 0);
    KovFillDictionary(m, "KovIExchangeDocument", CreateTIEKovIExchangeDocumentKovZylNxDocument, 0);
    KovFillDictionary(m, "KovIDrwImportDocument", CreateTIEKovIDrwImportDocumentKovZylNxDocument, 0);
    KovFillDictionary(m, "KovIDocumentEdit", CreateTIEKovIDocumentEditKovZylNxDocument, 0);
  }
} g_registration;

}  // namespace
