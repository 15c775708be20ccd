// The text exportable: a drawing text becomes a legacy text element with
// its height, anchor and colour.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "kovdrafting_texts.h"
#include "zylexport.h"

namespace {

KovTrace g_trace1("ZylExport1", "ZylExport1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylExport2", "ZylExport2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylExport3", "ZylExport3 Trace ", 0, "STDERR", 1024);

constexpr int32_t kAnchors[9][2] = {{0, 6}, {0, 2}, {0, 0}, {2, 6}, {2, 2},
                                    {2, 0}, {4, 4}, {4, 2}, {4, 0}};

}  // namespace

ZylExportableElement* fctZylExportableText(KovBaseUnknown_var item) {
  return new (std::nothrow) ZylExportableText(item);
}

void ZylExportAnchor(int anchor, int32_t& hz, int32_t& vp) {
  if (anchor < 1 || anchor > 9) {
    hz = vp = 0;
    return;
  }
  hz = kAnchors[anchor - 1][0];
  vp = kAnchors[anchor - 1][1];
}

int ZylExportableText::ProcessElement() {
  g_trace2.Trace("--> ZylExportableText::ProcessElement");
  auto* text = item ? item->QueryInterface<KovIDrwText>() : nullptr;
  if (!text) return 0;
  KovUnicodeString s;
  text->GetString(s);
  KovDrwCoordConverter converter(view);

  double at[2], origin[2];
  auto* sub = item->QueryInterface<KovIDrwSubString>();
  // A text that gives no position or height is not made: MakTxt would get
  // values nobody set.
  if (!KovTextPosition(item, at) || !sub) {
    g_trace3.Trace("ZylExportableText: text without position or height, not exported");
    return 0;
  }
  converter.ViewToSheet(at, origin);
  double size = 0;
  int flag = 0;
  text->GetRealProperty(7, 0, 0, size, flag);
  const float h = static_cast<float>(size);

  VexioString legacy_text;
  std::vector<uint16_t> units(s.begin(), s.end());
  legacy_text.ConvertToUniCode(static_cast<int32_t>(units.size()), units.data());
  int anchor = 0;
  KovTextAnchor(item, anchor);
  TextData params{};
  params.ChrHeight = h;
  params.ChrWidth = 0.7f * h;
  params.HzSpace = h;
  params.VtSpace = 1.5f * h;
  params.LineWt = 0.0f;
  ZylExportAnchor(anchor, params.HzPos, params.VPos);

  Zylapi* api = Zylapi::CurAPI;
  int32_t mode = 3, type[2] = {1002, 0}, word = 0, status = 0;
  ZylElmPtr element{0, 0};
  api->MakTxt(&mode, type, origin, &params, &word, &legacy_text, &element, &status);
  // The status is not acted on: the header is rewritten on the handle MakTxt
  // left (the library refuses a handle of no element).
  if (status != 0) g_trace3.Trace("ZylExportableText: MakTxt failed, status " + std::to_string(status));

  int r = 0, g = 0, b = 0, a = 0;
  DecodeRGB(sub->GetParameter(10), r, g, b, a);
  int32_t proposed = r + g + b;
  if (proposed > 100) proposed %= 101;
  attributes.SetColour(ZylExportPercent(r), ZylExportPercent(g), ZylExportPercent(b), std::abs(proposed));
  int32_t header[8] = {1002, 0, 1, 1, 1, attributes.GetColour(), attributes.GetSeventhWord(),
                       attributes.GetEighthWord()};
  api->ReplcH(&element, header);
  return 0;
}
