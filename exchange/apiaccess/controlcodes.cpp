// Legacy control codes of a text turned into properties of a drawing text,
// and the drawing text made from a whole legacy text.
#include <string>

#include "kovdrafting_texts.h"
#include "zylapiaccess.h"
#include "zyltext.h"

namespace {

// Builds one drawing text from a legacy text and turns the codes embedded in it into formatting.
// MakeComplexTextElement creates an empty text in the current view, fills it with the converted
// units, codes included, applies the parameters of the whole note and then calls
// ConvertZylControlChars. That method first sets properties on ranges, while each unit still has
// its original position, and only then erases or replaces the codes. Its passes also use
// converted_ as a scratch pad, overwriting codes that are already dealt with.
KovTrace g_trace1("ZylAPIAccess1", "ZylAPIAccess1 Trace ", 0, "STDERR", 1024);
KovTrace g_trace2("ZylAPIAccess2", "ZylAPIAccess2 Trace ", 0, "STDERR", 1024);
KovTrace g_trace3("ZylAPIAccess3", "ZylAPIAccess3 Trace ", 0, "STDERR", 1024);

// Picks the codes erased without a replacement. 0xF70E is among them, so units overwritten with
// kAnchor vanish too; 0xF700 and 0xF702 are left out because they become a line feed and a bar.
bool removed_code(uint16_t c) {
  return c == 0xF023 || c == 0xF701 || (c >= 0xF703 && c <= 0xF70E) ||
         (c >= 0xF710 && c <= 0xF716);
}

}  // namespace

// Needs the drawing text to hold the converted units one for one, the unit at index i being at
// position i + 1. The passes change converted_, so anything that depends on the original codes has
// to be read beforehand.
void ZylString::ConvertZylControlChars(KovBaseUnknown_var object) {
  g_trace2.Trace("--> ZylString::ConvertZylControlChars");
  Prepare();
  KovIDrwText* text = object ? object->QueryInterface<KovIDrwText>() : nullptr;
  if (!text) {
    g_trace2.Trace("<-- ZylString::ConvertZylControlChars");
    return;
  }
  auto* sub = object->QueryInterface<KovIDrwSubStringRange>();
  // Index of the closing code from s; the last index when there is none.
  auto closing = [&](int32_t s, uint16_t code) {
    // Positions count from 1 and ranges include both ends, so s + 1 to this index takes in the
    // opening code but not the closing one: with codes at indexes 2 and 5, positions 3 to 5 are
    // indexes 2 to 4.
    int32_t e = GetNext(s, code);
    return e <= 0 ? count_ - 1 : e;
  };
  auto each = [&](uint16_t code, auto f) {
    for (int32_t s = GetNext(0, code); s >= 0; s = GetNext(s + 1, code)) f(s);
  };

  each(0xF707, [&](int32_t s) {
    int32_t end = closing(s, 0xF713);
    int32_t b = GetNext(s, 0xF70A), d = GetNext(s, 0xF70B);
    if (b >= 0 && b < end && d >= 0 && d < end) {
      int32_t lb = GetNext(s, zylcode::kLineBreak);
      if (lb >= 0) converted_[lb] = zylcode::kAnchor;
      text->SetString(u"/", b + 1, b + 1);
      // As a slash this unit is no longer found by the 0xF70A pass below, which would give it
      // property 3, and it escapes removal in the last loop.
      converted_[b] = 0x002F;
      converted_[d] = zylcode::kAnchor;
      converted_[end] = zylcode::kAnchor;
    }
  });
  each(0xF708, [&](int32_t s) { text->SetIntegerProperty(2, s + 1, closing(s, 0xF709), 1); });
  each(0xF70A, [&](int32_t s) { text->SetIntegerProperty(3, s + 1, closing(s, 0xF70B), 1); });
  auto frame = [&](int32_t s, uint16_t close, int value) {
    if (!sub) return;
    sub->DefineRange(s + 1, closing(s, close), 0);
    sub->SetParameter(12, value);
    sub->Apply();
  };
  for (uint16_t start : {zylcode::kBoxStart1, zylcode::kBoxStart2, zylcode::kBoxStart3})
    each(start, [&](int32_t s) { frame(s, zylcode::kBoxEnd, 1); });
  each(0xF70C, [&](int32_t s) { frame(s, 0xF70D, 9); });

  // Sized sections. With exactly one line break inside, the part before it
  // and the part after it get properties 6 and 5 (5 alone when the break
  // opens the section) and the break is dropped; set_size says whether the
  // new size is set then. Otherwise `other` tells what size to set, if any.
  auto sized = [&](uint16_t open, uint16_t close, double factor, bool set_size, auto other) {
    each(open, [&](int32_t s) {
      int32_t end = closing(s, close);
      int32_t lb = GetNext(s, zylcode::kLineBreak);
      double size = 0;
      int flag = 0;
      text->GetRealProperty(7, s + 1, end, size, flag);
      size *= factor;
      int32_t further = lb >= 0 ? GetNext(lb + 1, zylcode::kLineBreak) : -1;
      if (lb >= 0 && lb < end && (further < 0 || further > end)) {
        auto part = [&](int32_t a, int32_t b, int property) {
          if (set_size) text->SetRealProperty(7, a, b, size);
          text->SetIntegerProperty(property, a, b, 1);
        };
        if (lb == s + 1) {
          part(s + 1, end, 5);
        } else {
          // With the codes at indexes 0 and 6 and the break at 3, property 6 goes to positions 1
          // to 3 and property 5 to positions 4 to 6.
          part(s + 1, lb, 6);
          if (lb + 1 != end) part(lb + 1, end, 5);
        }
        converted_[lb] = zylcode::kAnchor;
      } else {
        other(s + 1, end, size);
      }
    });
  };
  sized(0xF714, zylcode::kDoubleEnd, 2.0, true, [](int32_t, int32_t, double) {});
  // Without a single break the factor 1.5 is undone and 0.75 applied: a size of 4 arrives as 6,
  // goes back to 4 and is set to 3.
  sized(0xF712, 0xF713, 1.5, true, [&](int32_t a, int32_t b, double size) {
    text->SetRealProperty(7, a, b, size * 2.0 / 3.0 * 0.75);
  });
  sized(0xF710, 0xF711, 0.5, false,
        [&](int32_t a, int32_t b, double size) { text->SetRealProperty(7, a, b, size); });

  // Runs backwards because erasing a unit shifts only the positions after it, which are done by
  // then.
  for (int32_t i = count_; i >= 1; --i) {
    uint16_t c = converted_[i - 1];
    if (c == zylcode::kLineBreak) {
      // The loop leaves converted_ alone, so a box start is still seen here after its erasure from
      // the drawing text.
      uint16_t after = i < count_ - 1 ? converted_[i] : 0;
      if (after == zylcode::kBoxStart1 || after == zylcode::kBoxStart2 ||
          after == zylcode::kBoxStart3) {
        text->SetString(u"\n", i, i);
      } else {
        text->SetString(u"", i, i);
        text->SetString(u"\n", i, 0);
      }
    } else if (removed_code(c)) {
      text->SetString(u"", i, i);
    } else if (c == zylcode::kSeparator) {
      text->SetString(u"|", i, i);
    } else {
      int32_t found = 0;
      uint16_t d = Zyl2NxEngCodePt(c, found);
      if (found) text->SetString(KovUnicodeString(1, static_cast<char16_t>(d)), i, i);
    }
  }

  KovUnicodeString result;
  text->GetString(result);
  if (g_trace3.IsActive()) g_trace3.Trace("Complex Text String =" + KovUnicodeToUtf8(result));
  g_trace2.Trace("<-- ZylString::ConvertZylControlChars");
}

KovBaseUnknown_var ZylString::MakeComplexTextElement(double x, double y, TextData data) {
  g_trace2.Trace("--> ZylString::MakeComplexTextElement");
  KovISheet* sheet = drawing_ ? drawing_->GetCurrentSheet() : nullptr;
  KovIView* view = sheet ? sheet->GetCurrentView() : nullptr;
  auto* factory = view ? view->QueryInterface<KovIDrwAnnotationFactory>() : nullptr;
  KovBaseUnknown* made = factory ? factory->CreateText(x, y, u"") : nullptr;
  KovIDrwText* text = made ? made->QueryInterface<KovIDrwText>() : nullptr;
  if (!text) {
    g_trace3.Trace("*** COMPLEX TEXT NOT CREATED :-(  ***");
    g_trace2.Trace("<-- ZylString::MakeComplexTextElement");
    return nullptr;
  }
  g_trace3.Trace("*** COMPLEX TEXT CREATED :-) !!! ***");
  KovUnicodeString whole = GetKovUnicodeString();
  if (g_trace3.IsActive()) g_trace3.Trace("String retrieved from kovText =" + KovUnicodeToUtf8(whole));
  text->SetString(whole, 0, 0);
  text->SetStringProperty(11, 1, static_cast<int>(whole.size()), "SSS4");

  // Counted now because ConvertZylControlChars overwrites some of the breaks.
  int32_t lines = CharCount(zylcode::kLineBreak);
  int32_t box = 0;
  // The first kind found in this order wins, wherever it stands in the text.
  if (GetIndex(zylcode::kBoxStart1) >= 0)
    box = 1;
  else if (GetIndex(zylcode::kBoxStart2) >= 0)
    box = 2;
  else if (GetIndex(zylcode::kBoxStart3) >= 0)
    box = 3;
  double scale = 1;
  if (KovIDftViewMakeUp* makeup = KovFindViewMakeUp(view)) scale = makeup->GetScale();

  // Has to come first: the sized sections multiply the font size they find on their range.
  SetParametersFromZylString(made, data, lines, scale, box);
  ConvertZylControlChars(made);

  if (KovIDrwAnnFrame* frame = KovTextFactory::CreateFrame(nullptr))
    if (frame->SetFrame(0) >= 0) text->SetFrame(frame);
  if (auto* events = made->QueryInterface<KovIModelEvents>())
    events->Dispatch(KovModify(made, "KovIDrwText", 1));
  g_trace2.Trace("<-- ZylString::MakeComplexTextElement");
  return made;
}
