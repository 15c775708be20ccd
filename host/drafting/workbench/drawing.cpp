// The recording drawing model: objects, geometry factory, views, sheets.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "kovdrafting.h"
#include "kovdrafting_texts.h"

// Records a drawing as plain objects instead of rendering it. The factory calls create an object
// through the drawing's Make, fill in its values and pass it to the view with Receive, while
// Dispatch stores notifications on the object they reach. Notification texts and kind names are
// kept once per process behind small per-thread caches, so the callers' strings need not outlive
// the call. Area fills are made in the drawing of their pattern.
KovModifyAttribut::KovModifyAttribut(KovBaseUnknown* o, KovBaseUnknown* /*properties*/,
                                     const char* iid, int kind) {
  this->kind = "KovModifyAttribut";
  object = o;
  interface_name = KovNotificationText(iid);
  attribute = kind;
}

KovModifyShowAttribut::KovModifyShowAttribut(KovBaseUnknown* o, int flag) {
  kind = "KovModifyShowAttribut";
  object = o;
  attribute = flag;
}

namespace {
// is_transparent lets the set be searched with a string_view, so looking up a known text builds no
// temporary string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

std::ostream& operator<<(std::ostream& out, KovNoticeText t) { return out << t.view(); }

// Returns a pointer to a lasting copy, so equal texts from different addresses yield the same
// pointer. Null and empty texts both give the default value.
KovNoticeText KovNotificationText(const char* text) {
  if (!text || !*text) return {};
  // The last texts asked by this thread, by address and checked against the
  // copy kept: notifications come in runs of a few interface names.
  struct Seen {
    const char* text;
    const char* kept;
  };
  thread_local Seen seen[4] = {};
  // The address picks one of four slots: 0x1018 shifted by 3 is 0x203, which lands in slot 3.
  // 0x1038 lands there too and simply replaces it.
  Seen& slot = seen[(reinterpret_cast<std::uintptr_t>(text) >> 3) & 3];
  // The address alone is not enough, as a buffer may be reused for another text. An unused slot
  // holds a null address and cannot match, so its null copy is never compared.
  if (slot.text == text && std::strcmp(slot.kept, text) == 0) return slot.kept;
  // Node-based: a text never moves once kept.
  static std::unordered_set<std::string, TextHash, std::equal_to<>> kept;
  static std::mutex guard;
  const std::string_view t(text);
  // The lock covers the shared set only; the cache above belongs to the thread, and kept texts are
  // not changed once entered.
  std::lock_guard<std::mutex> hold(guard);
  auto it = kept.find(t);
  if (it == kept.end()) it = kept.emplace(t).first;
  slot = {text, it->c_str()};
  return it->c_str();
}

// Red goes into the top byte and alpha into the lowest: 255, 128, 0, 1 packs to 0xFF800001, a
// negative int. Each value is cut to 8 bits, so 256 becomes 0.
void EncodeRGB(int red, int green, int blue, int alpha, int& packed) {
  uint32_t p = (static_cast<uint32_t>(red & 0xFF) << 24) |
               (static_cast<uint32_t>(green & 0xFF) << 16) |
               (static_cast<uint32_t>(blue & 0xFF) << 8) | static_cast<uint32_t>(alpha & 0xFF);
  packed = static_cast<int>(p);
}

void DecodeRGB(int packed, int& red, int& green, int& blue, int& alpha) {
  // Unsigned, so that the shift brings in zeros: 0xFF800001 gives red 255, where a signed shift
  // would give -1.
  uint32_t p = static_cast<uint32_t>(packed);
  red = static_cast<int>(p >> 24);
  green = static_cast<int>((p >> 16) & 0xFF);
  blue = static_cast<int>((p >> 8) & 0xFF);
  alpha = static_cast<int>(p & 0xFF);
}

// The list below copies notifications with memcpy and frees them without running destructors,
// which is valid only for such a type.
static_assert(std::is_trivially_copyable_v<KovNotification>);

// Header and items share one allocation. The items start as raw memory, and only the first `size`
// of them may be read.
KovNotificationList::Block* KovNotificationList::make(uint32_t capacity) {
  void* p = ::operator new(sizeof(Block) + capacity * sizeof(KovNotification));
  Block* b = new (p) Block{0, capacity};
  return b;
}

KovNotificationList::KovNotificationList(const KovNotificationList& other) {
  if (other.empty()) return;
  // The copy gets exactly the room it needs, so the next push_back on it has to grow. Copying an
  // empty list allocates nothing.
  block_ = make(other.block_->size);
  std::memcpy(static_cast<void*>(block_->items()), other.begin(), other.size() * sizeof(KovNotification));
  block_->size = other.block_->size;
}

KovNotificationList& KovNotificationList::operator=(const KovNotificationList& other) {
  if (this != &other) {
    // The copy is made before anything changes, so a failed allocation leaves this list intact.
    // After the swap the temporary frees the old block.
    KovNotificationList copy(other);
    std::swap(block_, copy.block_);
  }
  return *this;
}

KovNotificationList::~KovNotificationList() { ::operator delete(block_); }

void KovNotificationList::push_back(const KovNotification& n) {
  if (!block_ || block_->size == block_->capacity) {
    // One notification first, then room for twice as many.
    const uint32_t size = block_ ? block_->size : 0;
    // Pushing one by one gives capacities 1, 2, 4, 8: the fifth push finds 4 of 4 used and moves
    // four items to a block for eight. Item pointers taken before that are then invalid.
    Block* b = make(size == 0 ? 1 : 2 * size);
    if (size) std::memcpy(static_cast<void*>(b->items()), block_->items(), size * sizeof(KovNotification));
    b->size = size;
    ::operator delete(block_);
    block_ = b;
  }
  std::memcpy(static_cast<void*>(block_->items() + block_->size), &n, sizeof n);
  ++block_->size;
}

namespace {
// The kinds entered, in order, each a copy of its text (a deque: an entry
// never moves).
std::mutex g_kind_guard;
std::deque<std::string>& kinds() {
  static std::deque<std::string> k;
  return k;
}
}  // namespace

// A kind's number is its position in kinds(): the first text entered gets 0, the next new one 1,
// and a repeated text gets its earlier number. Null counts as the empty text. Entries must not be
// removed or reordered, because objects store only the number.
uint32_t KovDrwObject::KindNumber(const char* kind) {
  if (!kind) kind = "";
  // The last kinds looked up by this thread, by address and checked against
  // the copy: objects are made in runs of a few kinds.
  struct Seen {
    const char* text;
    const std::string* entry;
    uint32_t number;
  };
  thread_local Seen seen[8] = {};
  Seen& slot = seen[(reinterpret_cast<std::uintptr_t>(kind) >> 3) & 7];
  // The entry is read without the lock, which works because entries neither move nor change.
  // `kind` is not null here, so an unused slot fails the first test and its null entry is not
  // followed.
  if (slot.text == kind && *slot.entry == kind) return slot.number;
  std::lock_guard<std::mutex> hold(g_kind_guard);
  std::deque<std::string>& k = kinds();
  uint32_t n = 0;
  while (n < k.size() && k[n] != kind) ++n;
  if (n == k.size()) k.emplace_back(kind);
  slot = {kind, &k[n], n};
  return n;
}

std::string_view KovDrwObject::Kind() const {
  // Indexing needs the lock because another thread may be adding a kind. The returned view stays
  // valid afterwards, as the entry itself stays put.
  std::lock_guard<std::mutex> hold(g_kind_guard);
  return kinds()[kind_];
}

// A notification is kept once, by the object that received it.
void KovDrwObject::Dispatch(const KovNotification& n) { notes_.push_back(n); }

void Kov2DPoint::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}
void Kov2DCurve::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}

KovDrwArrow::KovDrwArrow(KovDrawing* d, int s, const double t[2], const double h[2])
    : KovDrwObject(d, "arrow"), symbol(s), tail{t[0], t[1]}, head{h[0], h[1]} {}

void KovDrwArrow::SetColor(int r, int g, int b) {
  graphics_.red = r, graphics_.green = g, graphics_.blue = b;
}

// ---------------------------------------------------------------------------

KovI2DPoint* KovDrwSketch::CreatePoint(double x, double y) {
  Kov2DPoint* p = drawing_->Make<Kov2DPoint>(x, y);
  view_->Receive(p);
  return p;
}

namespace {
// The end points are new objects for each curve, so two lines meeting at a corner have separate
// points there.
template <typename C>
C* with_ends(KovDrwSketch* s, C* c, const double a[2], const double b[2]) {
  c->start = s->CreatePoint(a[0], a[1]);
  c->end = s->CreatePoint(b[0], b[1]);
  return c;
}
}  // namespace

// The view receives three objects in this order: the line, its start point, its end point.
KovI2DCurve* KovDrwSketch::CreateLine(const double p1[2], const double p2[2]) {
  Kov2DLine* l = drawing_->Make<Kov2DLine>();
  view_->Receive(l);
  return with_ends(this, l, p1, p2);
}

KovI2DCurve* KovDrwSketch::CreateCircle(const double c[2], double r) {
  Kov2DCircle* k = drawing_->Make<Kov2DCircle>(true);
  // A full circle is marked by the flag given to Make and closes at Kov2PI; unlike a line it gets
  // no end points.
  k->cx = c[0], k->cy = c[1], k->radius = r, k->end_angle = Kov2PI;
  view_->Receive(k);
  return k;
}

KovI2DCurve* KovDrwSketch::CreateArc(const double c[2], double r, double a, double b) {
  Kov2DCircle* k = drawing_->Make<Kov2DCircle>(false);
  // The angles are stored as given, neither ordered nor brought into one turn.
  k->cx = c[0], k->cy = c[1], k->radius = r, k->start_angle = a, k->end_angle = b;
  view_->Receive(k);
  return k;
}

KovI2DCurve* KovDrwSketch::CreateEllipseArc(const double c[2], const double d[2], double major,
                                            double minor, double a, double b) {
  Kov2DEllipse* e = drawing_->Make<Kov2DEllipse>();
  // The direction is stored as passed, without being scaled to unit length.
  e->cx = c[0], e->cy = c[1], e->dx = d[0], e->dy = d[1];
  e->major = major, e->minor = minor, e->start_param = a, e->end_param = b;
  view_->Receive(e);
  return e;
}

KovI2DCurve* KovDrwSketch::CreateSpline(const KovListValKovI2DPoint_var& points, int closed) {
  Kov2DSpline* s = drawing_->Make<Kov2DSpline>();
  s->points = points;
  s->closed = closed;
  // The ends are the caller's own first and last points, where CreateLine makes new ones. An empty
  // list leaves both ends at their defaults, and `closed` does not affect them.
  if (!points.empty()) s->start = points.front(), s->end = points.back();
  view_->Receive(s);
  return s;
}

KovDrwView::KovDrwView(KovDrawing* d, bool with_sketch) : KovDrwObject(d, "view") {
  parameters["Prefix"] = u"";
  parameters["Ident"] = u"View";
  if (with_sketch) sketch_ = d->Make<KovDrwSketch>(this);
}

KovISketch* KovDrwView::GetSketch() { return sketch_; }

// Reads nine doubles, 72 bytes, so `p` must point to at least that many.
void KovDrwView::SetPlane(const double p[9]) { std::memcpy(plane.data(), p, sizeof(double) * 9); }

KovBaseUnknown* KovDrwView::CreateArrow(int symbol, const double tail[2], const double head[2]) {
  KovDrwArrow* a = drawing_->Make<KovDrwArrow>(symbol, tail, head);
  Receive(a);
  return a;
}

// Gives null for a null object and for one that is not a KovDrwView.
KovIDftViewMakeUp* KovFindViewMakeUp(KovBaseUnknown* view) {
  auto* v = view ? view->QueryInterface<KovDrwView>() : nullptr;
  return v ? v->makeup : nullptr;
}

void KovDrwSheet::AddViewMakeUp(KovIDftViewMakeUp* m, int /*flag*/) {
  // A null pointer or another implementation of the interface fails the cast and is ignored
  // without notice.
  if (auto* mu = dynamic_cast<KovDrwViewMakeUp*>(m)) makeups.push_back(mu);
}

KovDrawing::KovDrawing() {
  // The first sheet is made before the drawing enters the session, so it is registered with a
  // current sheet already set.
  current_sheet = Make<KovDrwSheet>();
  sheets.push_back(current_sheet);
  KovDrwSession::Enter(this);
}

KovDrawing::~KovDrawing() { KovDrwSession::Leave(this); }

// Interface names are compared exactly: "KovIDftViewMakeUp" without its prefix gives null, as any
// unknown name does.
KovBaseUnknown* KovDrawing::CreateObject(const char* iid) {
  if (!iid) return nullptr;
  if (std::strcmp(iid, "IID_KovIDftViewMakeUp") == 0) {
    // A make-up request also creates its view, with a sketch. The two are tied both ways, so
    // KovFindViewMakeUp can get from the view back to the make-up.
    KovDrwView* v = Make<KovDrwView>(true);
    views.push_back(v);
    KovDrwViewMakeUp* m = Make<KovDrwViewMakeUp>(v);
    v->makeup = m;
    return m;
  }
  if (std::strcmp(iid, "KovIDrwPattern") == 0) return Make<KovDrwPattern>();
  return nullptr;
}

KovIDrwPattern* KovDrawing::CreateDrwColoringPattern() { return Make<KovDrwPattern>(); }

HRESULT KovDrwAreaFillCompute::ComputeDrwArea(KovIDrwPattern* pattern, int option,
                                              const std::vector<KovBaseUnknown*>& list,
                                              const double* /*point*/, KovBaseUnknown*& fill) {
  // With no pattern and option 1, `fill` is an input: the list is added to that existing fill as a
  // separate entry, and a failure leaves the pointer unchanged.
  if (!pattern && option == 1) {
    auto* f = fill ? dynamic_cast<KovDrwAreaFill*>(fill) : nullptr;
    if (!f || list.empty()) return E_FAIL;
    f->added.push_back(list);
    return S_OK;
  }
  // From here `fill` is purely an output, cleared first so that a failure returns null. A null
  // pattern with another option also ends in E_FAIL, since the cast gives null.
  fill = nullptr;
  auto* p = dynamic_cast<KovDrwPattern*>(pattern);
  if (!p || !p->Drawing() || list.empty()) return E_FAIL;
  KovDrwAreaFill* f = p->Drawing()->Make<KovDrwAreaFill>();
  f->pattern = p;
  f->boundary = list;
  p->Drawing()->fills.push_back(f);
  fill = f;
  return S_OK;
}
