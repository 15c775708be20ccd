// Drafting model additions for the imported texts: drawing texts with their
// per-character properties, GD&T annotations and their boxes, annotation
// frames, leaders and the text factory.
//
// Character positions are 1-based and inclusive; first = last = 0 means the
// whole text. Every object made here belongs to a drawing: the drawing of its
// view, or, for an object made without container, the session's drawing (the
// drawing made last that still lives).
#pragma once

#include <string>
#include <vector>

#include "kovdrafting.h"

struct KOV_EXPORT KovMathPoint2D {
  double x = 0, y = 0;
  KovMathPoint2D() = default;
  KovMathPoint2D(double x, double y) : x(x), y(y) {}
  double DistanceTo(const KovMathPoint2D& o) const;
};

// Notices of the texts: a modification (of the interface named) and a
// creation (of an object in a container).
struct KOV_EXPORT KovModify : KovNotification {
  KovModify(KovBaseUnknown* object, const char* iid, int kind);
};
struct KOV_EXPORT KovCreate : KovNotification {
  KovCreate(KovBaseUnknown* object, KovBaseUnknown* container);
};

// The document of an object of the model.
class KOV_EXPORT KovILinkableObject : public virtual KovBaseUnknown {
 public:
  // An object answering KovIDftDocumentServices; null outside any drawing.
  virtual KovBaseUnknown* GetDocument() = 0;
};

// What drawing texts and GD&T annotations share: their box, a shift of their
// position and links to other objects.
class KOV_EXPORT KovIDrwAnnotation : public virtual KovBaseUnknown {
 public:
  // Corners in the order bottom-left, bottom-right, top-left, top-right.
  virtual void GetBox(KovMathPoint2D& bl, KovMathPoint2D& br, KovMathPoint2D& tl,
                      KovMathPoint2D& tr) = 0;
  virtual void Move(double dx, double dy) = 0;
  virtual void SetLink(KovBaseUnknown* to, double value, int a, int b, int c) = 0;
};

class KOV_EXPORT KovIDrwAnnFrame : public virtual KovBaseUnknown {
 public:
  // Frame setting; a negative answer refuses it.
  virtual int SetFrame(int setting) = 0;
};
class KOV_EXPORT KovIDrwLeader : public virtual KovBaseUnknown {
 public:
  virtual void SetHeadSymbol(int symbol) = 0;
};

class KOV_EXPORT KovIDrwText : public virtual KovIDrwAnnotation {
 public:
  // Replaces first..last by s; 0, 0 sets the whole text; first > 0 with
  // last 0 inserts s before position first.
  virtual void SetString(const KovUnicodeString& s, int first, int last) = 0;
  virtual void GetString(KovUnicodeString& s) const = 0;
  virtual void SetIntegerProperty(int code, int first, int last, int value) = 0;
  virtual void GetRealProperty(int code, int first, int last, double& value, int& flag) const = 0;
  virtual void SetRealProperty(int code, int first, int last, double value) = 0;
  // Code 11: font name.
  virtual void SetStringProperty(int code, int first, int last, const std::string& value) = 0;
  virtual void SetRealParameter(int code, double value) = 0;
  virtual void SetIntegerParameter(int code, int value) = 0;
  virtual void SetTurn(int flag) = 0;
  virtual void SetAngle(double degrees) = 0;
  // 1 top left, 2 middle left, 3 bottom left, 4..6 centre, 7..9 right.
  virtual void SetAnchorPoint(int anchor) = 0;
  virtual void SetWrapping(int on, double width) = 0;
  virtual void SetFrame(KovIDrwAnnFrame* frame) = 0;
};

// Sub-strings of a drawing text over a range: parameters set while a range
// is defined wait for Apply; without a range they act on the whole text.
class KOV_EXPORT KovIDrwSubStringRange : public virtual KovIDrwSubString {
 public:
  virtual void DefineRange(int first, int last, int option) = 0;
  virtual void Apply() = 0;
};

class KOV_EXPORT KovIDrwEltWithLeader : public virtual KovBaseUnknown {
 public:
  virtual void AddLeader(KovIDrwLeader* leader) = 0;
};

class KovDrwGDTBoxs;
class KOV_EXPORT KovIDrwGDT : public virtual KovIDrwAnnotation {
 public:
  virtual void SetPosition(double x, double y, double z) = 0;
  // Font name and five values: character height and four others.
  virtual void SetTextStyle(const std::string& font, const double values[5]) = 0;
  virtual void GetTextStyle(std::string& font, double values[5]) const = 0;
  virtual void SetTurn(int flag) = 0;
  virtual void SetAngle(double degrees) = 0;
  virtual void GetAnchorPosition(int& h, int& v) const = 0;
  // h: 0 left, 1 centre, 2 right; v: 0 top, 1 middle, 2 bottom.
  virtual void SetAnchorPosition(int h, int v) = 0;
  virtual void Update() = 0;
};

// One character of a drawing text with its properties.
struct KOV_EXPORT KovDrwChar {
  char16_t unit = 0;
  double size = 3.5;        // real property 7, mm
  double ratio = 0.8;       // real property 15
  int ints[16] = {};        // integer properties by code
  std::string font;         // string property 11
  int frame = 0;            // sub-string parameter 12
};

class KOV_EXPORT KovDrwText : public KovDrwObject,
                              public KovIDrwText,
                              public KovIDrwSubStringRange,
                              public KovIDrwEltWithLeader,
                              public KovIGraphicProperties,
                              public KovISpecObject {
 public:
  KovDrwText(KovDrawing* d, double x, double y, const KovUnicodeString& s);
  void GetBox(KovMathPoint2D& bl, KovMathPoint2D& br, KovMathPoint2D& tl,
              KovMathPoint2D& tr) override;
  void Move(double dx, double dy) override { x += dx, y += dy; }
  void SetLink(KovBaseUnknown* to, double value, int a, int b, int c) override;
  void SetString(const KovUnicodeString& s, int first, int last) override;
  void GetString(KovUnicodeString& s) const override;
  void SetIntegerProperty(int code, int first, int last, int value) override;
  void GetRealProperty(int code, int first, int last, double& value, int& flag) const override;
  void SetRealProperty(int code, int first, int last, double value) override;
  void SetStringProperty(int code, int first, int last, const std::string& value) override;
  void SetRealParameter(int code, double v) override { real_parameters[code] = v; }
  void SetIntegerParameter(int code, int v) override { int_parameters[code] = v; }
  void SetTurn(int f) override { turn = f; }
  void SetAngle(double a) override { angle = a; }
  void SetAnchorPoint(int a) override { anchor = a; }
  void SetWrapping(int on, double width) override { wrapping = on, wrapping_width = width; }
  void SetFrame(KovIDrwAnnFrame* f) override { frame = f; }
  int GetParameter(int which) const override;
  void SetParameter(int which, int value) override;
  void DefineRange(int first, int last, int option) override;
  void Apply() override;
  void AddLeader(KovIDrwLeader* l) override { leaders.push_back(l); }
  void SetColor(int r, int g, int b) override;
  void SetShow(int s) override { graphics_.show = s; }

  // The current text as a string; the size of position p (1-based).
  KovUnicodeString Text() const;
  const KovDrwChar& At(int position) const { return chars.at(position - 1); }

  double x, y;
  double angle = 0;
  int turn = 0;
  int anchor = 1;
  int wrapping = 0;
  double wrapping_width = 0;
  int colour;                      // sub-string parameter 10 of the whole text
  std::vector<KovDrwChar> chars;
  KovDrwChar defaults;             // properties of characters set later
  std::map<int, double> real_parameters;
  std::map<int, int> int_parameters;
  KovIDrwAnnFrame* frame = nullptr;
  std::vector<KovIDrwLeader*> leaders;
  struct Link {
    KovBaseUnknown* to;
    double value;
    int a, b, c;
  };
  std::vector<Link> links;
  // Sub-string ranges applied, in order: {first, last, parameter, value}.
  std::vector<std::array<int, 4>> substrings;

 private:
  template <typename F>
  void over(int first, int last, F f);
  int range_first_ = -1, range_last_ = -1;
  std::vector<std::pair<int, int>> pending_;
};

// One box of a GD&T annotation.
struct KOV_EXPORT KovDrwGDTBox {
  int kind = 0, row = 0;           // 1 symbol, 2 value, 3 datum; rows 1 and 2
  int symbol = 0, diameter = 0, reference = 0;
  KovUnicodeString text;
};

class KOV_EXPORT KovDrwGDT : public KovDrwObject,
                             public KovIDrwGDT,
                             public KovISpecObject,
                             public KovILinkableObject,
                             public KovILifeCycleObject,
                             public KovIGraphicProperties {
 public:
  explicit KovDrwGDT(KovDrawing* d) : KovDrwObject(d, "gdt") {}
  void GetBox(KovMathPoint2D& bl, KovMathPoint2D& br, KovMathPoint2D& tl,
              KovMathPoint2D& tr) override;
  void Move(double dx, double dy) override { x += dx, y += dy; }
  void SetLink(KovBaseUnknown* to, double value, int a, int b, int c) override;
  void SetPosition(double px, double py, double pz) override { x = px, y = py, z = pz; }
  void SetTextStyle(const std::string& f, const double v[5]) override;
  void GetTextStyle(std::string& f, double v[5]) const override;
  void SetTurn(int f) override { turn = f; }
  void SetAngle(double a) override { angle = a; }
  void GetAnchorPosition(int& h, int& v) const override { h = anchor_h, v = anchor_v; }
  void SetAnchorPosition(int h, int v) override { anchor_h = h, anchor_v = v; }
  void Update() override { ++updates; }
  KovBaseUnknown* GetDocument() override;
  void remove(int) override { removed = true; }
  void SetColor(int r, int g, int b) override;
  void SetShow(int s) override { graphics_.show = s; }

  double x = 0, y = 0, z = 0;
  std::string font;
  double style[5] = {3.5, 0, 0, 0, 0};
  int turn = 0;
  double angle = 0;
  int anchor_h = 0, anchor_v = 0;
  int updates = 0;
  bool removed = false;
  std::vector<KovDrwGDTBox> boxes;
  std::vector<KovDrwText::Link> links;
};

// The box builder of GD&T annotations.
class KOV_EXPORT KovDrwGDTBoxs {
 public:
  KovDrwGDTBoxs(int kind, int row) { box_.kind = kind, box_.row = row; }
  void SetSymbol(int s) { box_.symbol = s; }
  void SetDiameter(int d) { box_.diameter = d; }
  void SetString(const KovUnicodeString& s) { box_.text = s; }
  void SetReference(int r) { box_.reference = r; }
  void AddToModel(KovIDrwGDT* gdt);

 private:
  KovDrwGDTBox box_;
};

class KOV_EXPORT KovDrwAnnFrame : public KovDrwObject, public KovIDrwAnnFrame {
 public:
  explicit KovDrwAnnFrame(KovDrawing* d) : KovDrwObject(d, "frame") {}
  int SetFrame(int s) override {
    setting = s;
    return 0;
  }
  int setting = -1;
};

class KOV_EXPORT KovDrwLeader : public KovDrwObject, public KovIDrwLeader {
 public:
  KovDrwLeader(KovDrawing* d, int kind, std::vector<KovMathPoint2D> points, int option)
      : KovDrwObject(d, "leader"), kind(kind), points(std::move(points)), option(option) {}
  void SetHeadSymbol(int s) override { head_symbol = s; }
  int kind;
  std::vector<KovMathPoint2D> points;
  int option;
  int head_symbol = -1;
};

class KOV_EXPORT KovTextFactory {
 public:
  // Each makes its object in the container's drawing, or in the session's
  // drawing without container; null when there is no drawing.
  static KovIDrwGDT* CreateGDT(KovBaseUnknown* container);
  static KovIDrwAnnFrame* CreateFrame(KovBaseUnknown* container);
  static KovIDrwLeader* CreateLeader(int kind, const std::vector<KovMathPoint2D>& points,
                                     int option, KovBaseUnknown* container);
  // Makes every later Create answer null, for tests.
  static void FailCreations(bool fail);
};

// The drawings of the session, newest last; KovDrawing enters and leaves.
class KOV_EXPORT KovDrwSession {
 public:
  static void Enter(KovDrawing* drawing);
  static void Leave(KovDrawing* drawing);
  // The drawing made last that still lives; null when none does.
  static KovDrawing* CurrentDrawing();
};

// Adds an annotation made without container to a view (KovDrwView).
KOV_EXPORT void KovAddAnnotation(KovIView* view, KovBaseUnknown* annotation);
