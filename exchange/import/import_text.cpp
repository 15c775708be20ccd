// The text element: a legacy note made into drawing texts and GD&T
// annotations.
#include <cstdint>
#include <new>
#include <string>

#include "zylimport_texts.h"

namespace {

KovTrace g_trace1("ZylImport1", "ZylImport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylImport2", "ZylImport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylImport3", "ZylImport3 Trace ", 0, "STDERR", 1024);

// Without a current model, 25.4 units per inch makes the factor 25.4 / u equal to 1, so lengths
// pass through as millimetres.
double upi() {
  ZylImportableModel* m = ZylImportableModel::Current();
  return m ? m->units_per_inch : 25.4;
}

}  // namespace

int ZylImportableText::ProcessElement() {
  g_trace2.Trace("--> ZylImportableText::ProcessElement");
  Zylapi* api = Zylapi::CurAPI;
  ZylString text;
  int32_t ints[16] = {}, found = 0, status = 0;
  double origin[6] = {};
  TextData data{};
  api->BrkTxt(0, &handle, ints, origin, &data, &found, &text, &status);
  // A note for which BrkTxt leaves found at 0 makes no drawing object, and the method still
  // returns 0.
  if (found != 0) {
    double box[8] = {};
    api->TxtBox(&handle, box);
    double u = upi();
    // Only the origin is scaled here, data and box go in as read: at 1 unit per inch an origin x
    // of 2 becomes 50.8 mm.
    KovListValKovBaseUnknown_var list =
        text.MakeComplexText(origin[0] * 25.4 / u, origin[1] * 25.4 / u, data, box);
    if (g_trace3.IsActive()) g_trace3.Trace("Size of hNxPtrList = " + std::to_string(list.size()));
    for (KovBaseUnknown* o : list) {
      if (g_trace3.IsActive())
        g_trace3.Trace("NextElement = " + std::to_string(reinterpret_cast<std::uintptr_t>(o)));
      // SetAnnotationProperties takes no argument, so object is pointed at each result in turn;
      // after the loop it holds the last one.
      object = o;
      SetAnnotationProperties();
    }
  }
  g_trace2.Trace("<-- ZylImportableText::ProcessElement");
  return 0;
}

ZylImportableElement* fctZylImportableText(int32_t first, int32_t second) {
  return new (std::nothrow) ZylImportableText(first, second);
}
