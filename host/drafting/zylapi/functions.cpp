// The C functions of the legacy drafting API over the in-memory model.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kovtrace.h"
#include "zylapi.h"
#include "zylapi_internal.h"

namespace zyl {
namespace {

// Provides the C calls of the legacy drafting API on one model held in memory, with its state
// shared by the whole process. A model must first be read with rdmfil or started with startm;
// elements are then added, and walked through a stack of traversals. An element is named by a
// handle that encodes its position, so elements are marked as erased and not removed. The calls
// resolve handles through live, which refuses erased elements and a closed model, and report
// failure by a status, a zero result or a traced note. Remembered views and layer names are
// dropped whenever a change could make them wrong.
KovTrace g_trace("ZylAPI", "ZylAPI Trace ", 0, "STDERR", 1024);

// One level of the traversal stack. The view is fixed when the level is pushed, so a later nextvw
// does not change which elements it walks.
struct Traversal {
  int32_t mode = 0;
  int32_t filter = 0;
  ZylElmPtr view{0, 0};  // view whose elements are walked (filter 0xFFFF0001)
};

struct State {
  Model model;
  bool open = false;                 // a model was read or started
  std::vector<Traversal> traversals;
  ZylElmPtr last_view{0, 0};         // last view returned by nextvw
  ZylElmPtr active_view{0, 0};       // view receiving stored elements
  ZylElmPtr dimension{0, 0};         // dimension opened by dmbrak
  std::size_t expansion_begin = 0;   // elements made by the last cpdtl2,
  std::size_t expansion_end = 0;     // walked by a traversal of mode 1
  std::vector<std::string> calls;
  bool log_calls = true;
  int32_t start_refusal = 0;         // status the next startm answers (0: none)
  CallHook hook;
  // Layer number -> its naming element, for the model of `layers_of` elements.
  std::map<int32_t, ZylElmPtr> layers;
  // The element count for which layers was built. The largest size_t matches no real count and so
  // forces a rebuild.
  std::size_t layers_of = static_cast<std::size_t>(-1);
  // The last view among the first `views_upto` elements of the model, so that
  // placing an element in the last view added does not walk the model again.
  std::size_t views_upto = 0;
  std::size_t last_view_at = 0;  // its position from 1; 0 for none
};

// The state, made at its first use; every call reads it, through a pointer
// set once made.
State* g_state = nullptr;
[[gnu::noinline]] State& made_state() {
  static State s;
  g_state = &s;
  return s;
}
inline State& S() { return g_state ? *g_state : made_state(); }

constexpr int32_t kDetailsAndViews = static_cast<int32_t>(0xFFFF0201u);
constexpr int32_t kViewElements = static_cast<int32_t>(0xFFFF0001u);

bool same(const ZylElmPtr& a, const ZylElmPtr& b) {
  return a.first == b.first && a.second == b.second;
}

bool is_view(const Element& e) { return e.type == kTypeMainView || e.type == kTypeOtherView; }

// Writes a text into a legacy buffer: at most kZylTextUnits - 1 units, high
// byte first, then a unit 0. A longer text is cut and the cut traced.
void put_text(const std::u16string& t, uint16_t* buf, const char* who) {
  std::size_t n = t.size();
  if (n > kZylTextUnits - 1) {
    detail::Note(std::string(who) + ": text of " + std::to_string(n) + " units cut to " +
                 std::to_string(kZylTextUnits - 1));
    n = kZylTextUnits - 1;
  }
  // Going through bytes gives the same layout on any host: unit 0x0041 is stored as 00 41. The
  // caller's buffer must have room for the text and its closing zero unit.
  unsigned char* b = reinterpret_cast<unsigned char*>(buf);
  for (std::size_t i = 0; i < n; ++i) {
    b[2 * i] = static_cast<unsigned char>(t[i] >> 8);
    b[2 * i + 1] = static_cast<unsigned char>(t[i] & 0xFF);
  }
  b[2 * n] = b[2 * n + 1] = 0;
}

// Reads a legacy buffer up to its unit 0, never past kZylTextUnits units.
std::u16string get_text(const uint16_t* buf) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(buf);
  std::u16string t;
  for (int i = 0; i < kZylTextUnits; ++i) {
    char16_t u = static_cast<char16_t>((b[2 * i] << 8) | b[2 * i + 1]);
    if (u == 0) break;
    t.push_back(u);
  }
  return t;
}

// The element of a handle in the model; null when there is none.
inline Element* find_in(Model& m, const ZylElmPtr& id) {
  // A handle is {1, n} with n counted from 1. Erased elements are found as well, which lets a walk
  // continue from an element that was erased after it was returned.
  if (id.first != 1 || id.second < 1 || static_cast<std::size_t>(id.second) > m.elements.size())
    return nullptr;
  Element& e = m.elements[static_cast<std::size_t>(id.second) - 1];
  return same(e.id, id) ? &e : nullptr;
}

// The pointer leads into the element vector and may dangle once another element is added, so do
// not keep it across Add.
Element* live(const ZylElmPtr* p) {
  State& s = S();
  if (!p || !s.open) return nullptr;
  Element* e = find_in(s.model, *p);
  return (e && !e->erased) ? e : nullptr;
}

// Next element after `cur` in creation order that the traversal accepts.
bool advance(ZylElmPtr* cur, ZylElmPtr* next, bool views_only) {
  State& s = S();
  if (!s.open || s.traversals.empty()) return false;
  const Traversal& t = s.traversals.back();
  auto& els = s.model.elements;
  std::size_t start = 0;
  // {1, 0} means start from the beginning. Otherwise the position from 1 is also the index of the
  // next element: after {1, 3} the walk resumes at index 3, the fourth element.
  if (!(cur->first == 1 && cur->second == 0)) {
    // Handles are positions in the model.
    const Element* e = find_in(s.model, *cur);
    if (!e) return false;
    start = static_cast<std::size_t>(cur->second);
  }
  for (std::size_t i = start; i < els.size(); ++i) {
    const Element& e = els[i];
    if (e.erased) continue;
    // Mode 1 walks just the elements of the last expansion, from expansion_begin up to but not
    // including expansion_end.
    if (t.mode == 1 && (i < s.expansion_begin || i >= s.expansion_end)) continue;
    bool ok;
    if (t.filter == kDetailsAndViews)
      ok = is_view(e) || e.type == kTypeDetail || e.type == kTypeDetailInstance;
    else if (t.filter == kViewElements)
      ok = !is_view(e) && same(e.owner, t.view);
    else
      ok = !is_view(e);
    // This narrows the filter and does not replace it. The other filters refuse views, so nextvw
    // finds something only under kDetailsAndViews.
    if (views_only && !is_view(e)) ok = false;
    if (ok) {
      *next = e.id;
      // Remembered for pshtrv, which takes this view as the owner whose elements a view traversal
      // walks.
      if (views_only) s.last_view = e.id;
      return true;
    }
  }
  return false;
}

// Shared by brktxt and modtxt; write selects the direction. found is cleared first, so it is 0 on
// each refused call.
void text_element(int32_t* mode, ZylElmPtr* elm, double* origin, TextData* params, int32_t* found,
                  uint16_t* text, int32_t* status, bool write) {
  *found = 0;
  Element* e = live(elm);
  // Texts keep their origin in reals 0-1; arrows (3018/1) their first and
  // second point and the origin of their text in reals 0-5, and have a text
  // only when one was given.
  bool arrow = e && e->type == kTypeArrow && e->subtype == 1 && e->reals.size() >= 6;
  if (!e || (!arrow && (e->type != kTypeText || e->reals.size() < 2))) {
    *status = kZylBadElement;
    return;
  }
  // Mode 2 of modtxt writes the parameters only.
  if (*mode != 0 && !(write && *mode == 2)) {
    *status = kZylBadArgument;
    return;
  }
  std::size_t n = arrow ? 6 : 2;
  // The origin and the text are neither read nor changed in this mode, though found is still set
  // from the stored text.
  if (write && *mode == 2) {
    e->params = *params;
  } else if (write) {
    // Six reals are copied for an arrow and two for a text, so the caller's origin array must be
    // that long. The size check above ensures that the element has them.
    std::copy_n(origin, n, e->reals.begin());
    e->params = *params;
    e->text = get_text(text);
  } else {
    std::copy_n(e->reals.begin(), n, origin);
    *params = e->params;
    put_text(e->text, text, "brktxt");
  }
  *found = arrow && e->text.empty() ? 0 : 1;
  *status = kZylOk;
}

// An element without an owner goes to the view set by activv. If there is none the owner stays {0,
// 0}, and Add then uses the last view in the model.
ZylElmPtr store(Element e) {
  if (e.owner.first == 0 && e.owner.second == 0) e.owner = S().active_view;
  return Add(std::move(e));
}

}  // namespace

namespace detail {

// Must equal log_calls or the presence of a hook. Reset, SetCallHook and SetCallLog recompute it,
// and new code that changes either one has to do the same.
bool g_calls_watched = true;

// The name is logged before the hook runs. The hook gets the argument addresses without const and
// can therefore read or change what the caller passed.
void EnterWatched(const char* name, std::initializer_list<const void*> args) {
  State& s = S();
  if (s.log_calls) s.calls.emplace_back(name);
  if (s.hook) {
    std::vector<void*> a;
    for (const void* p : args) a.push_back(const_cast<void*>(p));
    s.hook(name, a.data(), static_cast<int>(a.size()));
  }
}

void Note(const std::string& line) { g_trace.Trace(line); }

void Unsupported(const char* name) { Note(std::string(name) + ": not provided by this library"); }

Element* Live(const ZylElmPtr* p) { return live(p); }

void SetExpansion(std::size_t begin, std::size_t end) {
  S().expansion_begin = begin;
  S().expansion_end = end;
}

}  // namespace detail

Model& Current() { return S().model; }

// Starts afresh but carries over the hook, the logging switch and a pending start refusal, so
// these can be set up before zylblkinit. Assigning in place keeps g_state valid.
void Reset() {
  State& s = S();
  CallHook keep = s.hook;
  bool log = s.log_calls;
  int32_t refusal = s.start_refusal;
  s = State{};
  s.hook = keep;
  s.log_calls = log;
  detail::g_calls_watched = s.log_calls || static_cast<bool>(s.hook);
  s.start_refusal = refusal;
}

// Opens the model if it was closed and gives the element the next position as its handle: the
// first is {1, 1}. The push may move the elements, so pointers from Find or live must be fetched
// again afterwards.
ZylElmPtr Add(Element e) {
  Model& m = S().model;
  S().open = true;
  e.id = {1, static_cast<int32_t>(m.elements.size()) + 1};
  if (!is_view(e) && e.owner.first == 0 && e.owner.second == 0) {
    // The model may have been replaced, cut or rewritten since the last
    // element was added: the remembered view is checked, and the model walked
    // again from its start when it does not hold.
    State& s = S();
    // The memory holds if the model has not become shorter than the part already scanned and the
    // remembered element is still a view.
    const bool held = s.views_upto <= m.elements.size() &&
                      (s.last_view_at == 0 || (s.last_view_at <= s.views_upto &&
                                               is_view(m.elements[s.last_view_at - 1])));
    if (!held) s.views_upto = 0, s.last_view_at = 0;
    // Only elements added since the last scan are looked at: with views_upto at 1000 and 1001
    // elements, a single one.
    for (std::size_t i = s.views_upto; i < m.elements.size(); ++i)
      if (is_view(m.elements[i])) s.last_view_at = i + 1;
    s.views_upto = m.elements.size();
    if (s.last_view_at != 0) e.owner = m.elements[s.last_view_at - 1].id;
  }
  m.elements.push_back(std::move(e));
  return m.elements.back().id;
}

// The reals hold x, y, cosine, sine and scale in this order, and getpax relies on it when it
// rebuilds the axis.
ZylElmPtr AddView(int32_t type, const std::u16string& name, const TRNAXIS& axis) {
  Element v;
  v.type = type;
  v.text = name;
  v.reals = {axis.x, axis.y, axis.cosine, axis.sine, axis.scale};
  return Add(std::move(v));
}

// Unlike live, this also returns erased elements and does not ask whether a model is open.
Element* Find(const ZylElmPtr& id) { return find_in(S().model, id); }

void SetCallHook(CallHook hook) {
  State& s = S();
  s.hook = std::move(hook);
  detail::g_calls_watched = s.log_calls || static_cast<bool>(s.hook);
}
void SetCallLog(bool on) {
  State& s = S();
  s.log_calls = on;
  detail::g_calls_watched = s.log_calls || static_cast<bool>(s.hook);
}
// The status is used up by the next startm, and 0 cancels a refusal.
void RefuseNextStart(int32_t status) { S().start_refusal = status; }
const std::vector<std::string>& Calls() { return S().calls; }

}  // namespace zyl

using zyl::Element;
using zyl::S;
using zyl::detail::Enter;

// Reset empties the call log too, so a log read afterwards begins with the next call.
void zylblkinit(void) {
  Enter("zylblkinit", {});
  zyl::Reset();
}

void miappl(int32_t* first, int32_t* second, int32_t* status) {
  Enter("miappl", {first, second, status});
  *status = kZylOk;
}

void rdmfil(int32_t* option, int32_t* second, char* model, const char* file, int32_t* status) {
  Enter("rdmfil", {option, second, model, file, status});
  auto& s = S();
  // What was derived from the old model is dropped before reading, and open stays false until the
  // file has been read, so after a failed read the other calls find no model.
  s.layers_of = static_cast<std::size_t>(-1);
  s.views_upto = 0, s.last_view_at = 0;
  s.traversals.clear();
  s.open = false;
  if (!file) {
    *status = kZylFileError;
    return;
  }
  *status = zyl::ReadFile(file, s.model);
  s.open = *status == kZylOk;
  // Handles must be the positions of the elements; another numbering makes
  // the model unusable.
  for (std::size_t i = 0; s.open && i < s.model.elements.size(); ++i) {
    const ZylElmPtr& id = s.model.elements[i].id;
    // find_in uses the position in a handle as an index, so a single wrong number would make
    // handles lead to the wrong element or to none. The whole model is given up in that case.
    if (id.first != 1 || id.second != static_cast<int32_t>(i) + 1) {
      s.model = zyl::Model{};
      s.model.upi = 0;
      s.open = false;
      *status = kZylBadFile;
    }
  }
}

void startm(int32_t* first, int32_t* second, const char* file, int32_t* status) {
  Enter("startm", {first, second, file, status});
  auto& s = S();
  // The refusal works once, and the model that was open before stays as it is.
  if (s.start_refusal != 0) {
    *status = s.start_refusal;
    s.start_refusal = 0;
    return;
  }
  s.model = zyl::Model{};
  s.layers_of = static_cast<std::size_t>(-1);
  s.views_upto = 0, s.last_view_at = 0;
  s.traversals.clear();
  s.active_view = {0, 0};
  s.open = true;
  *status = kZylOk;
}

void wrmfil(int32_t* option, int32_t* second, int32_t* third, const char* file, int32_t* status) {
  Enter("wrmfil", {option, second, third, file, status});
  if (!S().open) {
    *status = kZylNoModel;
    return;
  }
  *status = file ? zyl::WriteFile(S().model, file) : kZylFileError;
}

void chunit(double* upi) {
  Enter("chunit", {upi});
  // A refused value leaves the former units in place. There is no status, so the trace is the sole
  // sign of it.
  if (zyl::UnitsPerInchSound(*upi))
    S().model.upi = *upi;
  else
    zyl::detail::Note("chunit: units per inch " + std::to_string(*upi) + " refused");
}

double curupi(void) {
  Enter("curupi", {});
  return S().model.upi;
}

void boxvw(int32_t* option, double* xmin, double* ymin, double* xmax, double* ymax) {
  Enter("boxvw", {option, xmin, ymin, xmax, ymax});
  bool any = false;
  auto take = [&](double x, double y) {
    // The first point sets all four bounds, so what the caller's variables held before does not
    // count.
    if (!any) *xmin = *xmax = x, *ymin = *ymax = y, any = true;
    *xmin = std::min(*xmin, x), *xmax = std::max(*xmax, x);
    *ymin = std::min(*ymin, y), *ymax = std::max(*ymax, y);
  };
  for (const Element& e : S().model.elements) {
    if (e.erased) continue;
    const std::vector<double>& r = e.reals;
    if (e.type == 1 || e.type == 2) {
      for (std::size_t i = 0; i + 1 < r.size() && i < 4; i += 2) take(r[i], r[i + 1]);
    } else if (e.type == 3 && r.size() >= 3) {
      // Reals 0 and 1 are a centre and real 2 the reach around it: (10, 5) with 2 gives the
      // corners (8, 3) and (12, 7).
      take(r[0] - r[2], r[1] - r[2]);
      take(r[0] + r[2], r[1] + r[2]);
    } else if (e.type == 21 || (e.type == 12 && e.subtype == 3)) {
      for (std::size_t i = e.type == 21 ? 1 : 4; i + 1 < r.size(); i += 2) take(r[i], r[i + 1]);
    }
  }
  // With nothing measurable the box is four zeros, which looks the same as a box around a single
  // point at the origin.
  if (!any) *xmin = *ymin = *xmax = *ymax = 0;
}

// Pushes a level and leaves those below untouched until poptrv. To walk the elements of a view,
// get it from nextvw first and then push with kViewElements.
void pshtrv(int32_t* mode, int32_t* word, int32_t* filter, int32_t* option, int32_t* depth,
            int32_t* status) {
  Enter("pshtrv", {mode, word, filter, option, depth, status});
  auto& s = S();
  if (!s.open) {
    *status = kZylNoModel;
    return;
  }
  zyl::Traversal t;
  t.mode = *mode;
  t.filter = *filter;
  t.view = s.last_view;
  // The remembered view may be unset, or erased since nextvw returned it; a walk of its elements
  // is then refused before anything is pushed.
  if (t.filter == zyl::kViewElements && !zyl::live(&t.view)) {
    *status = kZylNoModel;
    return;
  }
  s.traversals.push_back(t);
  *status = kZylOk;
}

// Changes the top level in place. Its view stays the one captured by pshtrv, even if nextvw has
// moved on.
void modtrv(int32_t* mode, int32_t* word, int32_t* filter, int32_t* option, int32_t* depth,
            int32_t* status) {
  Enter("modtrv", {mode, word, filter, option, depth, status});
  auto& s = S();
  if (s.traversals.empty()) {
    *status = kZylNoModel;
    return;
  }
  s.traversals.back().mode = *mode;
  s.traversals.back().filter = *filter;
  *status = kZylOk;
}

int32_t nexte(ZylElmPtr* current, ZylElmPtr* next) {
  Enter("nexte", {current, next});
  // Works on a copy, so a caller can pass the same variable as current and next. When 0 is
  // returned, next has not been written.
  ZylElmPtr cur = *current;
  return zyl::advance(&cur, next, false) ? 1 : 0;
}

int32_t nextvw(ZylElmPtr* current, ZylElmPtr* next) {
  Enter("nextvw", {current, next});
  ZylElmPtr cur = *current;
  return zyl::advance(&cur, next, true) ? 1 : 0;
}

void poptrv(int32_t* status) {
  Enter("poptrv", {status});
  auto& s = S();
  if (s.traversals.empty()) {
    *status = kZylNoModel;
    return;
  }
  s.traversals.pop_back();
  *status = kZylOk;
}

// Defines a getter for one attribute. A handle that is not live answers 0, which cannot be told
// from a stored 0.
#define ZYL_ATTRIBUTE(fn, field)              \
  int32_t fn(ZylElmPtr* elm) {                \
    Enter(#fn, {elm});                        \
    const Element* e = zyl::live(elm);        \
    return e ? e->field : 0;                  \
  }
ZYL_ATTRIBUTE(elmsho, show)
ZYL_ATTRIBUTE(elmcol, colour)
ZYL_ATTRIBUTE(elmstl, style)
ZYL_ATTRIBUTE(elmwid, width)
ZYL_ATTRIBUTE(elmwgt, weight)
ZYL_ATTRIBUTE(elmec1, ec1)
ZYL_ATTRIBUTE(elmec2, ec2)
#undef ZYL_ATTRIBUTE

void elmtyp(ZylElmPtr* elm, int32_t* type, int32_t* subtype) {
  Enter("elmtyp", {elm, type, subtype});
  // An unusable handle answers type 0, which is also the type of the elements that name layers.
  const Element* e = zyl::live(elm);
  *type = e ? e->type : 0;
  *subtype = e ? e->subtype : 0;
}

void elmlyr(ZylElmPtr* elm, int32_t* number, ZylElmPtr* layer, int32_t* status) {
  Enter("elmlyr", {elm, number, layer, status});
  const Element* e = zyl::live(elm);
  if (!e) {
    *status = kZylBadElement;
    return;
  }
  *number = e->layer;
  // Layer n is named by the (last) element of type 0 and subtype n, whose
  // text is the layer's name. The table of them is rebuilt when the model
  // has grown or an element was rewritten or erased.
  zyl::State& s = S();
  // Only a changed count is noticed here. Changes that keep the count, such as those of replch and
  // erasee, must reset layers_of themselves.
  if (s.layers_of != s.model.elements.size()) {
    s.layers.clear();
    for (const Element& l : s.model.elements)
      if (!l.erased && l.type == 0) s.layers[l.subtype] = l.id;
    s.layers_of = s.model.elements.size();
  }
  // A layer without a naming element is no error: the handle is {0, 0} and the status is still
  // kZylOk.
  auto it = s.layers.find(e->layer);
  *layer = it == s.layers.end() ? ZylElmPtr{0, 0} : it->second;
  *status = kZylOk;
}

void elmloc(ZylElmPtr* elm, ZylElmPtr* owner, int32_t* location) {
  Enter("elmloc", {elm, owner, location});
  const Element* e = zyl::live(elm);
  *owner = e ? e->owner : ZylElmPtr{0, 0};
  *location = e ? e->location : 0;
}

int32_t inqcmp(ZylElmPtr* elm, ZylElmPtr* owner) {
  Enter("inqcmp", {elm, owner});
  const Element* e = zyl::live(elm);
  // owner is written only when 1 is returned; an element that is not a component leaves it alone.
  if (!e || !e->component) return 0;
  *owner = e->owner;
  return 1;
}

template <typename List>
static bool in_range(const List& v, const int32_t* count, const int32_t* first) {
  // The signs are checked before the conversion, since a negative number would become a huge
  // size_t, and adding as size_t avoids int overflow. For 5 values, first 3 with count 2 passes
  // and count 3 does not; count 0 at first 5 passes.
  return *count >= 0 && *first >= 0 &&
         static_cast<std::size_t>(*first) + static_cast<std::size_t>(*count) <= v.size();
}

// The functions below without a status argument leave their output alone
// when the element or the range is refused, and trace the refusal.
void iretrv(ZylElmPtr* elm, int32_t* count, int32_t* first, int32_t* ints) {
  Enter("iretrv", {elm, count, first, ints});
  const Element* e = zyl::live(elm);
  if (!e || !in_range(e->ints, count, first)) return zyl::detail::Note("iretrv: refused");
  std::copy_n(e->ints.begin() + *first, *count, ints);
}

void retrve(ZylElmPtr* elm, int32_t* count, int32_t* first, double* reals) {
  Enter("retrve", {elm, count, first, reals});
  const Element* e = zyl::live(elm);
  if (!e || !in_range(e->reals, count, first)) return zyl::detail::Note("retrve: refused");
  std::copy_n(e->reals.begin() + *first, *count, reals);
}

void replce(ZylElmPtr* elm, int32_t* count, int32_t* first, double* reals) {
  Enter("replce", {elm, count, first, reals});
  Element* e = zyl::live(elm);
  // Overwrites values the element already has; since the range must lie within them, this call
  // cannot make the list longer.
  if (!e || !in_range(e->reals, count, first)) return zyl::detail::Note("replce: refused");
  std::copy_n(reals, *count, e->reals.begin() + *first);
}

void getmem(ZylElmPtr* elm, int32_t* count, int32_t* first, ZylElmPtr* members) {
  Enter("getmem", {elm, count, first, members});
  const Element* e = zyl::live(elm);
  if (!e || !in_range(e->members, count, first)) return zyl::detail::Note("getmem: refused");
  std::copy_n(e->members.begin() + *first, *count, members);
}

void memcnt(ZylElmPtr* elm, int32_t* option, int32_t* count, int32_t* word) {
  Enter("memcnt", {elm, option, count, word});
  const Element* e = zyl::live(elm);
  *count = e ? static_cast<int32_t>(e->members.size()) : 0;
}

void chgsho(int32_t* show, ZylElmPtr* elm) {
  Enter("chgsho", {show, elm});
  if (Element* e = zyl::live(elm)) e->show = *show;
}

void update(int32_t* option) { Enter("update", {option}); }

// Operation 6 copies an entry out and operation 8 defines one. After operation 8 the caller must
// read index again, because the colour may have been put in another entry.
void pcclrt(int32_t* operation, int32_t* index, int32_t* words, int32_t* word, int32_t* status) {
  Enter("pcclrt", {operation, index, words, word, status});
  if (*index < 0 || *index > 255) {
    *status = kZylBadArgument;
    return;
  }
  int32_t* entry = S().model.colours[*index];
  if (*operation == 6) {
    std::copy_n(entry, 4, words);
  } else if (*operation == 8) {
    // The first three words must lie in 0 to 100 and are checked before anything is stored. The
    // fourth is stored unchecked.
    for (int i = 0; i < 3; ++i)
      if (words[i] < 0 || words[i] > 100) {
        *status = kZylBadArgument;
        return;
      }
    // Index 0 stands for black, and an entry that holds another colour is
    // used by the elements already stored: the new colour then goes to the
    // first unused entry of 1..99 (the entries a writer matches colours
    // against), whose index is left in the index word. With none unused the
    // entry asked for is redefined.
    auto& colours = S().model.colours;
    // Unused means four zero words, so an entry defined as 0, 0, 0, 0 counts as unused and can be
    // given away later.
    auto unused = [&](int32_t k) {
      return colours[k][0] == 0 && colours[k][1] == 0 && colours[k][2] == 0 && colours[k][3] == 0;
    };
    // Compares three words only: the same colour with another fourth word keeps its entry, and the
    // fourth word is overwritten.
    auto holds = [&](int32_t k) { return std::equal(words, words + 3, colours[k]); };
    int32_t at = *index;
    // If entry 5 holds 100, 0, 0 and 0, 100, 0 is asked for there, the search starts at 1. With 1
    // and 2 in use the colour goes to entry 3, and index returns 3.
    if (at == 0 || (!unused(at) && !holds(at))) {
      int32_t k = 1;
      while (k < 100 && !unused(k)) ++k;
      if (k < 100)
        at = k;
      else
        zyl::detail::Note("pcclrt: colour table full, entry " + std::to_string(at) + " redefined");
    }
    std::copy_n(words, 4, colours[at]);
    *index = at;
  } else {
    *status = kZylBadArgument;
    return;
  }
  *status = kZylOk;
}

void ugtnam(ZylElmPtr* layer, uint16_t* name, int32_t* status) {
  Enter("ugtnam", {layer, name, status});
  const Element* e = zyl::live(layer);
  if (!e) {
    *status = kZylBadElement;
    return;
  }
  // Takes the text of whatever live element is passed, without checking that it names a layer.
  // name must have room for kZylTextUnits units.
  zyl::put_text(e->text, name, "ugtnam");
  *status = kZylOk;
}

void brktxt(int32_t* mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params,
            int32_t* found, uint16_t* text, int32_t* status) {
  Enter("brktxt", {mode, elm, ints, origin, params, found, text, status});
  zyl::text_element(mode, elm, origin, params, found, text, status, false);
}

void modtxt(int32_t* mode, ZylElmPtr* elm, int32_t* ints, double* origin, TextData* params,
            int32_t* found, uint16_t* text, int32_t* status) {
  Enter("modtxt", {mode, elm, ints, origin, params, found, text, status});
  zyl::text_element(mode, elm, origin, params, found, text, status, true);
}

void maktxt(int32_t* mode, int32_t* type, double* origin, TextData* params, int32_t* word,
            uint16_t* text, ZylElmPtr* elm, int32_t* status) {
  Enter("maktxt", {mode, type, origin, params, word, text, elm, status});
  if (!S().open) {
    *status = kZylNoModel;
    return;
  }
  Element e;
  // type holds two words, the type and the subtype. Anything but an arrow of subtype 1 is stored
  // as a plain text, though it keeps the subtype given.
  e.subtype = type[1];
  if (type[0] == zyl::kTypeArrow && type[1] == 1) {
    // An arrow annotation: its first and second point, and the origin of its
    // text at the first point.
    e.type = zyl::kTypeArrow;
    // origin must hold four values for an arrow. The first point is repeated as the text origin,
    // which gives the six reals that text_element asks for.
    e.reals = {origin[0], origin[1], origin[2], origin[3], origin[0], origin[1]};
  } else {
    e.type = zyl::kTypeText;
    e.reals = {origin[0], origin[1]};
  }
  e.params = *params;
  e.text = zyl::get_text(text);
  *elm = zyl::store(std::move(e));
  *status = kZylOk;
}

void vwid(int32_t* option, char* name, ZylElmPtr* view, int32_t* status) {
  Enter("vwid", {option, name, view, status});
  const Element* e = zyl::live(view);
  // Option 2 is the one supported. The status tells a handle that is not live from a live element
  // that is no view or an option that is not 2.
  if (!e || !zyl::is_view(*e) || *option != 2) {
    *status = e ? kZylBadArgument : kZylBadElement;
    return;
  }
  // The caller's buffer holds four characters and a zero.
  std::size_t n = std::min<std::size_t>(e->text.size(), 4);
  if (e->text.size() > 4) zyl::detail::Note("vwid: view name cut to 4 characters");
  for (std::size_t i = 0; i < n; ++i)
    name[i] = e->text[i] < 0x80 ? static_cast<char>(e->text[i]) : '?';
  name[n] = 0;
  *status = kZylOk;
}

void getpax(ZylElmPtr* view, TRNAXIS* axis) {
  Enter("getpax", {view, axis});
  const Element* e = zyl::live(view);
  // axis is left as it was on refusal. The five reals are those stored by AddView.
  if (!e || !zyl::is_view(*e) || e->reals.size() < 5) return zyl::detail::Note("getpax: refused");
  *axis = {e->reals[0], e->reals[1], e->reals[2], e->reals[3], e->reals[4]};
}

void stoelm(int32_t* header, int32_t* count, double* reals, int32_t* word, ZylElmPtr* elm,
            int32_t* status) {
  Enter("stoelm", {header, count, reals, word, elm, status});
  if (!S().open) {
    *status = kZylNoModel;
    return;
  }
  // The limit of 1048576 reals and the sign are checked before count is used as a length on the
  // caller's array.
  if (*count < 0 || *count > (1 << 20)) {
    *status = kZylBadArgument;
    return;
  }
  Element e;
  // header[2] is not used. The new element starts without text or members, and its owner is chosen
  // by store.
  e.type = header[0], e.subtype = header[1], e.style = header[3], e.width = header[4],
  e.colour = header[5];
  e.reals.assign(reals, reals + *count);
  *elm = zyl::store(std::move(e));
  *status = kZylOk;
}

void replch(ZylElmPtr* elm, int32_t* header) {
  Enter("replch", {elm, header});
  Element* e = zyl::live(elm);
  if (!e) return zyl::detail::Note("replch: refused");
  // A new type can turn an element into a view or a layer name, or stop it being one, while the
  // count stays the same. Both memories are therefore dropped before the header is changed.
  S().layers_of = static_cast<std::size_t>(-1);
  S().views_upto = 0, S().last_view_at = 0;
  e->type = header[0], e->subtype = header[1], e->style = header[3], e->width = header[4],
  e->colour = header[5];
}

void erasee(ZylElmPtr* elm, int32_t* status) {
  Enter("erasee", {elm, status});
  Element* e = zyl::live(elm);
  if (!e) {
    *status = kZylBadElement;
    return;
  }
  // The element keeps its place, so the handles of later elements still match their positions. Its
  // type stays too, so Add can still pick an erased view as the last one.
  e->erased = true;
  // The element count has not changed, so elmlyr would otherwise go on returning an erased layer
  // name.
  S().layers_of = static_cast<std::size_t>(-1);
  *status = kZylOk;
}

// Adds a main view without making it active; activv does that. matrix is not read, and a null name
// is answered with kZylNoModel as well.
void startv(const char* name, double* matrix, double* view, ZylElmPtr* elm, int32_t* status) {
  Enter("startv", {name, matrix, view, elm, status});
  if (!S().open || !name) {
    *status = kZylNoModel;
    return;
  }
  std::u16string n;
  // Keeps at most four bytes. Going through unsigned char stops sign extension: byte 0xE9 becomes
  // unit 0x00E9 and not 0xFFE9.
  for (std::size_t i = 0; name[i] && i < 4; ++i) n.push_back(static_cast<unsigned char>(name[i]));
  *elm = zyl::AddView(zyl::kTypeMainView, n, {view[0], view[1], view[2], view[3], view[4]});
  *status = kZylOk;
}

void activv(ZylElmPtr* view) {
  Enter("activv", {view});
  const Element* e = zyl::live(view);
  if (!e || !zyl::is_view(*e)) return zyl::detail::Note("activv: refused");
  // The handle is stored and not the element's address, which may change when elements are added.
  S().active_view = e->id;
}

void endpts(ZylElmPtr* elm, double* x1, double* y1, double* x2, double* y2, int32_t* status) {
  Enter("endpts", {elm, x1, y1, x2, y2, status});
  const Element* e = zyl::live(elm);
  // An element of type 2 has its two points in reals 0 to 3, so they are copied as they stand.
  if (e && e->type == 2 && e->reals.size() >= 4) {
    *x1 = e->reals[0], *y1 = e->reals[1], *x2 = e->reals[2], *y2 = e->reals[3];
    *status = kZylOk;
    return;
  }
  // A spline: its first and last pole.
  std::size_t poles = e && zyl::IsSpline(*e) ? zyl::SplinePoles(*e) : 0;
  if (poles == 0) {
    *status = kZylBadElement;
    return;
  }
  // Poles follow the header at four reals apiece, x and y first. With 3 poles the last one begins
  // at p[8].
  const double* p = e->reals.data() + zyl::kSplineHeader;
  *x1 = p[0], *y1 = p[1];
  *x2 = p[4 * (poles - 1)], *y2 = p[4 * (poles - 1) + 1];
  *status = kZylOk;
}

void gethdr(ZylElmPtr* elm, int32_t* type, int32_t* subtype, int32_t* word, int32_t* nreals) {
  Enter("gethdr", {elm, type, subtype, word, nreals});
  const Element* e = zyl::live(elm);
  *type = e ? e->type : 0;
  *subtype = e ? e->subtype : 0;
  *word = 0;
  *nreals = e ? static_cast<int32_t>(e->reals.size()) : 0;
}

void dmbrak(ZylElmPtr* dim, int32_t* status) {
  Enter("dmbrak", {dim, status});
  const Element* e = zyl::live(dim);
  if (!e || e->type < 3015 || e->type > 3022) {
    // A failed call also closes the dimension opened before, so that the getters do not go on
    // answering for the wrong one.
    S().dimension = {0, 0};
    *status = kZylBadElement;
    return;
  }
  S().dimension = e->id;
  *status = kZylOk;
}

// Dimension getters read the dimension opened by dmbrak: the n-th integer
// getter its integer n, the n-th real getter its real n, every text getter
// its text. Nothing is written without an open dimension or the value.
#define ZYL_GETTER_INT(fn, n)                                \
  void fn(int32_t* value) {                                  \
    Enter(#fn, {value});                                     \
    const Element* e = zyl::live(&S().dimension);            \
    if (e && e->ints.size() > (n)) *value = e->ints[(n)];    \
  }
// The dimension is looked up again on each call, so once it is erased the getters write nothing.
// They report no failure, so the caller should set the variable to a default first.
#define ZYL_GETTER_REAL(fn, n)                               \
  void fn(double* value) {                                   \
    Enter(#fn, {value});                                     \
    const Element* e = zyl::live(&S().dimension);            \
    if (e && e->reals.size() > (n)) *value = e->reals[(n)];  \
  }
#define ZYL_GETTER_TEXT(fn, n)                               \
  void fn(uint16_t* value) {                                 \
    Enter(#fn, {value});                                     \
    const Element* e = zyl::live(&S().dimension);            \
    if (e) zyl::put_text(e->text, value, #fn);               \
  }
// The second argument is the index into the element's integers or reals, counted separately, and
// not the order of this list. The highest are 32 and 22, so a dimension needs 33 integers and 23
// reals for each numeric getter to write a value. Changing an index here means changing the code
// that fills the element too.
ZYL_GETTER_INT(dmtypg, 0)
ZYL_GETTER_INT(dmstdg, 1)
ZYL_GETTER_INT(dmpcsg, 2)
ZYL_GETTER_INT(dmassg, 3)
ZYL_GETTER_INT(dmshog, 4)
ZYL_GETTER_INT(dmclrg, 5)
ZYL_GETTER_INT(dmcl2g, 6)
ZYL_GETTER_INT(dmsclg, 7)
ZYL_GETTER_REAL(dmhgtg, 0)
ZYL_GETTER_REAL(dmorig, 1)
ZYL_GETTER_INT(dmpung, 8)
ZYL_GETTER_INT(dmdpcg, 9)
ZYL_GETTER_INT(dmdpag, 10)
ZYL_GETTER_INT(dmpttg, 11)
ZYL_GETTER_REAL(dmputg, 2)
ZYL_GETTER_REAL(dmpltg, 3)
ZYL_GETTER_TEXT(dmppxg, 0)
ZYL_GETTER_INT(dmppcg, 12)
ZYL_GETTER_TEXT(dmptxg, 1)
ZYL_GETTER_INT(dmptcg, 13)
ZYL_GETTER_INT(dmsung, 14)
ZYL_GETTER_INT(dmsftg, 15)
ZYL_GETTER_INT(dmsttg, 16)
ZYL_GETTER_REAL(dmsutg, 4)
ZYL_GETTER_REAL(dmsltg, 5)
ZYL_GETTER_TEXT(dmstxg, 2)
ZYL_GETTER_INT(dmstcg, 17)
ZYL_GETTER_INT(dmwe1g, 18)
ZYL_GETTER_INT(dmwe2g, 19)
ZYL_GETTER_INT(dmledg, 20)
ZYL_GETTER_REAL(dmflpg, 6)
ZYL_GETTER_INT(dmee1g, 21)
ZYL_GETTER_INT(dmee2g, 22)
ZYL_GETTER_REAL(dmoe1g, 7)
ZYL_GETTER_REAL(dmoe2g, 8)
ZYL_GETTER_INT(dmes1g, 23)
ZYL_GETTER_INT(dmes2g, 24)
ZYL_GETTER_REAL(dmoang, 9)
ZYL_GETTER_REAL(dmtxcg, 10)
ZYL_GETTER_REAL(dmwxtg, 11)
ZYL_GETTER_REAL(dmextg, 12)
ZYL_GETTER_INT(dmtiog, 25)
ZYL_GETTER_REAL(dmprtg, 13)
ZYL_GETTER_REAL(dmtdtg, 14)
ZYL_GETTER_INT(dmldfg, 26)
ZYL_GETTER_REAL(dmlang, 15)
ZYL_GETTER_REAL(dmtang, 16)
ZYL_GETTER_REAL(dmtlng, 17)
ZYL_GETTER_REAL(dmoffg, 18)
ZYL_GETTER_REAL(dmwabg, 19)
ZYL_GETTER_INT(dmlfgg, 27)
ZYL_GETTER_REAL(dmralg, 20)
ZYL_GETTER_REAL(dmrltg, 21)
ZYL_GETTER_INT(dmwtfg, 28)
ZYL_GETTER_INT(dmlsfg, 29)
ZYL_GETTER_REAL(dmdtmg, 22)
ZYL_GETTER_INT(dmichg, 30)
ZYL_GETTER_INT(dmbnkg, 31)
ZYL_GETTER_INT(dmdegg, 32)
ZYL_GETTER_TEXT(dmpusg, 3)
ZYL_GETTER_TEXT(dmsusg, 4)
ZYL_GETTER_TEXT(dmslsg, 5)
ZYL_GETTER_TEXT(dmicag, 6)
