// The converter through which the host transcribes the current drawing into
// a legacy drafting model file, and its entry in the host's dictionary.
#include <new>

#include "zylexport.h"

namespace {

// Connects the exporter to the host. A static object enters an adapter factory in the host's
// dictionary while the program or library loads; the host can then get a KovIConvert for a
// converter, and its Transcript call ends in KovZylNxDrwConvert::Transcript. That method builds an
// export model for the stream's name and hands the model's result back through the stream.
KovTrace g_trace1("ZylExport1", "ZylExport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylExport2", "ZylExport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylExport3", "ZylExport3 Trace ", 0, "STDERR", 1024);

const KovMetaObject* base_meta() {
  return fct_RetrieveMetaObject("KovBaseUnknown", 1, nullptr, "", "");
}

// KovIConvert over a converter.
class ConvertAdapter : public KovIConvert {
 public:
  // The converter is only borrowed and has to outlive the adapter.
  explicit ConvertAdapter(KovZylNxDrwConvert* c) : c_(c) {}
  void Transcript(KovDocument* d, KovStreamArea* s) override { c_->Transcript(d, s); }

 private:
  KovZylNxDrwConvert* c_;
};

}  // namespace

const KovMetaObject* KovZylNxDrwConvert::MetaObject() {
  // Created on the first call and shared afterwards, so it is ready for the registration at load
  // time whatever the order of initialisation.
  static const KovMetaObject* meta =
      fct_RetrieveMetaObject("KovZylNxDrwConvert", 2, base_meta(), "zyd", "ZylNxCoupler");
  return meta;
}

KovZylNxDrwConvert* KovZylNxDrwConvert::CreateItself() { return new (std::nothrow) KovZylNxDrwConvert; }

void KovZylNxDrwConvert::Transcript(KovDocument* /*document*/, KovStreamArea* stream) {
  g_trace2.Trace("--> KovZylNxDrwConvert::Transcript");
  if (!stream) return;
  const KovUnicodeString name = stream->Get();
  g_trace3.Trace("*************** Output to file = ***************** ");
  g_trace3.Trace(KovUnicodeToUtf8(name));
  g_trace3.Trace("************************************************** ");
  auto* model = new (std::nothrow) ZylExportableModel(name);
  // The result has to be read before the model is deleted; without memory the stream gets E_FAIL.
  stream->SetResult(model ? model->Result() : E_FAIL);
  if (!model) g_trace3.Trace("KovZylNxDrwConvert: no memory for the export model");
  delete model;
  g_trace2.Trace("<-- KovZylNxDrwConvert::Transcript");
}

KovBaseUnknown* CreateTIEKovIConvertKovZylNxDrwConvert(KovBaseUnknown* converter) {
  // Null or an object of another class gives no adapter.
  auto* c = converter ? dynamic_cast<KovZylNxDrwConvert*>(converter) : nullptr;
  return c ? new (std::nothrow) ConvertAdapter(c) : nullptr;
}

namespace {

struct Registration {
  Registration() {
    KovFillDictionary(KovZylNxDrwConvert::MetaObject(), "KovIConvert",
                      CreateTIEKovIConvertKovZylNxDrwConvert, 0);
  }
} g_registration;

}  // namespace
