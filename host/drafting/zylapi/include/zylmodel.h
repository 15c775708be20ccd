// C++ side of the legacy drafting model stand-in: tests build models with
// it, write them as "*.zyd" files and inspect what the C functions did.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kov/legacy.h"
#include "zylrecords.h"

namespace zyl {

// Element types the stand-in itself knows.
constexpr int32_t kTypeDetail = 2000;          // a detail: its members are its elements
constexpr int32_t kTypeDetailInstance = 2001;  // integer 5: second word of the detail
constexpr int32_t kTypeText = 1002;
constexpr int32_t kTypeArrow = 3018;            // 3018/1: reals 0-5 as brktxt gives them
constexpr int32_t kTypeMainView = 20600;
constexpr int32_t kTypeOtherView = 20601;

// Reals of the geometric elements (legacy units, angles in radians):
//   1 point: x, y            2 line: x1, y1, x2, y2
//   3 circle or arc: centre x, y, radius, start and end angle
//   12/1 conic: centre x, y, major axis vector, minor axis vector, start
//        and end parameter
//   12/2, 12/4 spline: offset, first and last bay parameter, then per pole
//        x, y, tangent x, tangent y; integer 0 is the spline's kind.
//        Bay k (1 to poles - 1) is the cubic from pole k - 1 to pole k.
//   12/3 polyline: four header reals, then x, y per point
//   21 point set: one header real, then x, y per point
//   2001 detail instance: its axis (x, y, cosine, sine, scale); integer 5
//        is the second word of the detail (type 2000) whose elements (those
//        owned by the detail) it places.
constexpr int32_t kSplineHeader = 3;

// A list of an element that most elements leave empty (its members, its
// integers): one pointer wide until it holds something; it reads and is
// written as a std::vector.
template <typename T>
class List {
 public:
  using value_type = T;
  List() = default;
  List(const List& other) { *this = other; }
  List(List&&) noexcept = default;
  List(const std::vector<T>& v) { *this = v; }
  List(std::vector<T>&& v) { *this = std::move(v); }
  List(std::initializer_list<T> v) { *this = v; }
  List& operator=(const List& other) {
    if (this == &other) return *this;
    if (other.items_)
      room() = *other.items_;
    else
      items_.reset();
    return *this;
  }
  List& operator=(List&&) noexcept = default;
  List& operator=(const std::vector<T>& v) { return room() = v, *this; }
  List& operator=(std::vector<T>&& v) { return room() = std::move(v), *this; }
  List& operator=(std::initializer_list<T> v) { return room() = v, *this; }

  const std::vector<T>& vec() const { return items_ ? *items_ : none(); }
  operator const std::vector<T>&() const { return vec(); }
  std::size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](std::size_t i) const { return (*items_)[i]; }
  T& operator[](std::size_t i) { return (*items_)[i]; }
  const T& front() const { return items_->front(); }
  const T& back() const { return items_->back(); }
  T& back() { return items_->back(); }
  const T* data() const { return vec().data(); }
  T* data() { return items_ ? items_->data() : nullptr; }
  const T* begin() const { return vec().data(); }
  const T* end() const { return begin() + size(); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  void push_back(const T& v) { room().push_back(v); }
  template <typename... A>
  T& emplace_back(A&&... a) {
    return room().emplace_back(std::forward<A>(a)...);
  }
  void pop_back() { items_->pop_back(); }
  void reserve(std::size_t n) {
    if (n) room().reserve(n);
  }
  void resize(std::size_t n) {
    if (n || items_) room().resize(n);
  }
  void resize(std::size_t n, const T& v) {
    if (n || items_) room().resize(n, v);
  }
  template <typename It>
  void assign(It first, It last) {
    room().assign(first, last);
  }
  void assign(std::size_t n, const T& v) { room().assign(n, v); }
  void clear() { items_.reset(); }
  friend bool operator==(const List& a, const List& b) { return a.vec() == b.vec(); }
  friend bool operator==(const List& a, const std::vector<T>& b) { return a.vec() == b; }

 private:
  static const std::vector<T>& none() {
    static const std::vector<T> empty;
    return empty;
  }
  std::vector<T>& room() {
    if (!items_) items_ = std::make_unique<std::vector<T>>();
    return *items_;
  }
  std::unique_ptr<std::vector<T>> items_;
};

// The text of an element. Most elements have none, so it is one pointer
// wide and takes room only once it holds a text; it reads and is written as
// a std::u16string.
class KOV_EXPORT Text {
 public:
  Text() = default;
  Text(const Text& other) { *this = other; }
  Text(Text&&) noexcept = default;
  Text(const std::u16string& text) { *this = text; }
  Text(std::u16string&& text) { *this = std::move(text); }
  Text(const char16_t* text) { *this = text; }
  Text& operator=(const Text& other) { return other.text_ ? *this = *other.text_ : (text_.reset(), *this); }
  Text& operator=(Text&&) noexcept = default;
  Text& operator=(const std::u16string& text) { return room() = text, *this; }
  Text& operator=(std::u16string&& text) { return room() = std::move(text), *this; }
  Text& operator=(const char16_t* text) { return room() = text, *this; }

  const std::u16string& str() const;
  operator const std::u16string&() const { return str(); }
  std::size_t size() const { return text_ ? text_->size() : 0; }
  bool empty() const { return size() == 0; }
  const char16_t& operator[](std::size_t i) const { return str()[i]; }
  char16_t& operator[](std::size_t i) { return room()[i]; }
  const char16_t* begin() const { return str().data(); }
  const char16_t* end() const { return begin() + size(); }
  void reserve(std::size_t n) { if (n) room().reserve(n); }
  void push_back(char16_t c) { room().push_back(c); }
  void assign(std::size_t n, char16_t c) { room().assign(n, c); }
  void clear() { text_.reset(); }

  friend bool operator==(const Text& a, const Text& b) { return a.str() == b.str(); }
  friend bool operator==(const Text& a, const std::u16string& b) { return a.str() == b; }
  friend bool operator==(const Text& a, const char16_t* b) { return a.str() == b; }

 private:
  std::u16string& room() {
    if (!text_) text_ = std::make_unique<std::u16string>();
    return *text_;
  }
  std::unique_ptr<std::u16string> text_;
};

struct Element {
  ZylElmPtr id{0, 0};
  int32_t type = 0, subtype = 0;
  int32_t show = 1, colour = 0, style = 0, width = 0, weight = 0;
  int32_t layer = 0, ec1 = 0, ec2 = 0;
  int32_t location = 1;                // location code answered by elmloc
  ZylElmPtr owner{0, 0};               // view (or group) that holds the element
  bool component = false;              // a member of another element (inqcmp)
  bool erased = false;                 // beside the flag above, where it takes no room of its own
  List<ZylElmPtr> members;
  std::vector<double> reals;
  List<int32_t> ints;
  Text text;                           // text, layer name or view name
  TextData params{};
};

inline bool IsSpline(const Element& e) {
  return e.type == 12 && (e.subtype == 2 || e.subtype == 4);
}
inline std::size_t SplinePoles(const Element& e) {
  return e.reals.size() < kSplineHeader ? 0 : (e.reals.size() - kSplineHeader) / 4;
}

// Reals that the geometry of an element of this type must hold to be moved:
// 2 for a point, 4 for a line, 5 for a circle or arc, 6 for a conic, the
// header for a spline, the four header reals for a polyline, the header
// real for a point set; 0 for the types that are not moved.
KOV_EXPORT std::size_t GeometryReals(const Element& e);

// Re-expresses the element's geometry, given in the axis `from`, in the
// axis `to`; false (and nothing changed) when `to` has a zero scale or the
// element holds fewer reals than its type needs.
KOV_EXPORT bool Transform(Element& e, const TRNAXIS& from, const TRNAXIS& to);

struct Model {
  double upi = 25.4;                   // units per inch
  std::vector<Element> elements;       // in creation order
  int32_t colours[256][4] = {};        // colour table: red, green, blue (percent), word
};

// The model the C functions work on.
KOV_EXPORT Model& Current();
// Resets the model and every state of the C functions.
KOV_EXPORT void Reset();

// Adds an element to the current model and returns its handle (first word 1,
// second word counting from 1). An element with a zero owner is placed in the
// last view added.
KOV_EXPORT ZylElmPtr Add(Element e);
KOV_EXPORT ZylElmPtr AddView(int32_t type, const std::u16string& name, const TRNAXIS& axis);
KOV_EXPORT Element* Find(const ZylElmPtr& id);

// Units per inch a model may have: from 1e-3 (a unit of 1000 inches, about
// 25 m) to 1e6 (a unit of a micro-inch). Lengths are scaled by 25.4 / upi on
// their way to millimetres: inside this range the factor stays between
// 2.5e-5 and 2.5e4, so that no finite coordinate of a drawing overflows or
// loses its precision; values outside it (zero, negative, not finite, 1e-300)
// only come from damaged files.
constexpr double kLeastUnitsPerInch = 1e-3;
constexpr double kMostUnitsPerInch = 1e6;
KOV_EXPORT bool UnitsPerInchSound(double upi);

// Largest "*.zyd" file read: 1 GiB, several million elements (a million lines
// take about 170 MB); a larger file is refused as damaged before its body is
// read.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

// File format. Serialise writes the model into bytes; Parse replaces `out`
// with the model read from `bytes` and returns 0, or returns a non-zero
// status and leaves `out` empty. Neither reads past its input. ReadFile
// reads regular files only (status 4 for anything else or an unreadable
// path) and never more than kMaxFileBytes (status 5); no allocation failure
// escapes either reader (status 5).
KOV_EXPORT std::vector<uint8_t> Serialise(const Model& m);
KOV_EXPORT int32_t Parse(const uint8_t* bytes, std::size_t size, Model& out);
KOV_EXPORT int32_t WriteFile(const Model& m, const std::string& path);
KOV_EXPORT int32_t ReadFile(const std::string& path, Model& out);

// Called with the function's name and its argument addresses at the start of
// each C function; tests use it to see what reached the library.
using CallHook = std::function<void(const char* name, void* const* args, int count)>;
KOV_EXPORT void SetCallHook(CallHook hook);
// Names of the C functions called since the last Reset (while the log is
// on, as it is unless switched off).
KOV_EXPORT const std::vector<std::string>& Calls();
KOV_EXPORT void SetCallLog(bool on);
// The next startm answers `status` (not 0) and starts no model, as the
// library does when it cannot begin one; tests use it. Kept across Reset
// until a startm takes it.
KOV_EXPORT void RefuseNextStart(int32_t status);

}  // namespace zyl
