// The parameters of a legacy text applied to a drawing text.
#include <cmath>
#include <cstdio>
#include <string>

#include "kovdrafting_texts.h"
#include "zylapiaccess.h"
#include "zyltext.h"

namespace {

// Carries the settings of a legacy text over to a drawing text: size, width ratio, spacing, angle,
// justification, anchor, slant and wrapping. Lengths are turned into millimetres first, and the
// character height found there is the measure for the spacings and the anchor shifts, so it has to
// be settled before them. An object without the drawing text interface is left untouched.
KovTrace g_trace1("ZylAPIAccess1", "ZylAPIAccess1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylAPIAccess2", "ZylAPIAccess2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylAPIAccess3", "ZylAPIAccess3 Trace ", 0, "STDERR", 1024);

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

void value(const char* label, double v) {
  if (g_trace3.IsActive()) g_trace3.Trace(label + num(v));
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void SetParametersFromZylString(KovBaseUnknown_var object, TextData d, int32_t lines,
                                double scale, int32_t box) {
  g_trace2.Trace("--> SetParametersFromZylString");
  value("     ChrHeight = ", d.ChrHeight);
  value("     ChrWidth  = ", d.ChrWidth);
  value("     HzSpace   = ", d.HzSpace);
  value("     VtSpace   = ", d.VtSpace);
  value("     LineWt    = ", d.LineWt);
  value("     Angle x10 = ", d.Angle);
  value("     SclTurn   = ", d.SclTurn);
  value("     Font      = ", d.Font);
  value("     MFSclTrn  = ", d.MFSclTrn);
  value("     Just      = ", d.Just);
  value("     HzPos     = ", d.HzPos);
  value("     VPos      = ", d.VPos);
  value("     Slant x10 = ", d.Slant);
  value("     Span      = ", d.Span);
  value("     Line breaks = ", lines);
  value("  => Scale - Turn", scale);
  KovIDrwText* text = object ? object->QueryInterface<KovIDrwText>() : nullptr;
  if (!text) {
    g_trace2.Trace("<-- SetParametersFromZylString");
    return;
  }
  // Without a current API the 25.4 cancels the factor in mm, so lengths count as millimetres; with
  // 1 unit per inch, 0.125 becomes 3.175.
  double upi = Zylapi::CurAPI ? Zylapi::CurAPI->CurUPI() : 25.4;
  // SclTurn holds two choices: 1 and 3 apply scale here, 2 and 3 set the turn further down.
  bool scaled = d.SclTurn != 0 && d.SclTurn != 2;
  auto mm = [&](double l) { return l * 25.4 / upi * (scaled ? scale : 1.0); };

  double h = mm(d.ChrHeight);
  // The height is a divisor below, so zero has to be replaced.
  if (h == 0) h = 0.1;
  if (h < 0) {
    g_trace3.Trace("     KovDrwFontSize: Zyl Char Height NEGATIVE... convert to POSITITVE value");
    h = -h;
  }
  text->SetRealProperty(7, 0, 0, h);

  // A width of 5 on a height of 7 gives r near 0 and the plain 0.8; 7 on 7 gives about 1.029.
  double r = std::abs(mm(d.ChrWidth)) / h - 0.714286;
  text->SetRealProperty(15, 0, 0, std::abs(r) > 0.01 ? (r + 1) * 0.8 : 0.8);

  // The pitch is compared with the height: for h 3, p 4 gives 0.475, p 2 gives 0.15 and p 3 gives
  // 0.225. Only the last case allows wrapping later.
  double p = std::abs(mm(d.HzSpace)), dp = p - h;
  bool default_spacing = false;
  double spacing;
  if (dp > 0.01) {
    spacing = dp / p + 0.225;
  } else if (dp < -0.01) {
    spacing = (dp / h + 1) * 0.225;
  } else {
    spacing = 0.225;
    default_spacing = true;
  }
  text->SetRealParameter(4, spacing);

  // With h 4, a VtSpace of 6 mm is the norm and gives -1.1, or leaves the parameter alone when
  // there is a box; 8 mm gives 0.9.
  double e = std::abs(mm(d.VtSpace)) - 1.5 * h;
  if (std::abs(e) > 0.01)
    text->SetRealParameter(2, e - 0.275 * h);
  else if (box != 0)
    g_trace3.Trace("     KovDrwLineSpacing: Box exists, use Nx Line Spacing without adjustment "
                   "(for vt space)");
  else
    text->SetRealParameter(2, -0.275 * h);

  if (d.LineWt != 0) text->SetIntegerProperty(0, 0, 0, 1);
  text->SetTurn(d.SclTurn != 0 && d.SclTurn != 1 ? 1 : 0);

  // The angle comes in tenths of a degree: 2700 becomes 270, then -90.
  double a = d.Angle * 0.1;
  while (a > 180) a -= 360;
  text->SetAngle(a);
  double c = std::cos(a * kPi / 180), s = std::sin(a * kPi / 180);

  switch (d.Just) {
    case 0: text->SetIntegerProperty(13, 0, 0, 1); break;
    case 1: text->SetIntegerProperty(13, 0, 0, 2); break;
    case 2: text->SetIntegerProperty(13, 0, 0, 3); break;
    case 3: text->SetIntegerProperty(13, 0, 0, 2); break;
    default: break;
  }

  // Anchor: column 0 left, 1 centre, 2 right; row 0 top, 1 middle, 2 bottom.
  if (d.VPos < 0 || d.VPos > 6) {
    text->SetAnchorPoint(5);
  } else {
    int column = 1;
    double f = 0;
    switch (d.HzPos) {
      case 0: column = 0, f = 0.12; break;
      case 1: column = 0, f = -0.38; break;
      case 3: column = 2, f = 0.38; break;
      case 4: column = 2, f = -0.12; break;
      default: break;
    }
    int row = 1;
    double g = 0;
    int v = d.VPos;
    // Without line breaks, VPos 1 and 3 stay in the middle row; with them they go to the bottom
    // and top rows with a larger shift.
    if (lines == 0) {
      if (v == 0 || v == 5) row = 2, g = -0.125;
      if (v == 4 || v == 6) row = 0, g = 0.125;
    } else {
      if (v == 0 || v == 5) row = 2, g = -0.12;
      if (v == 1) row = 2, g = -0.9;
      if (v == 4 || v == 6) row = 0, g = 0.12;
      if (v == 3) row = 0, g = 0.9;
    }
    // Left and top give 1, right and bottom give 9.
    text->SetAnchorPoint(column * 3 + row + 1);
    if (f != 0) text->Move(f * h * c, f * h * s);
    if (g != 0) text->Move(g * h * s, g * h * c);
  }

  double b = d.Slant * 0.1;
  while (b > 180) b -= 360;
  text->SetRealParameter(3, b);

  if (d.Just != 0 && d.Span != 0 && default_spacing)
    text->SetWrapping(1, d.Span * d.HzSpace * 25.4 / upi * scale);
  else if (d.Just != 0 && d.Span != 0)
    g_trace3.Trace("     KovDrwWrappingOn: NO Zyl Span applied to string - Non default HzSpace");
  else
    g_trace3.Trace("     KovDrwWrappingOn: NO Zyl Span applied to string - DEFAULT USED.");

  text->SetIntegerParameter(0, box == 3 ? 0 : 1);
  text->SetIntegerParameter(1, 0);
  g_trace2.Trace("<-- SetParametersFromZylString");
}
