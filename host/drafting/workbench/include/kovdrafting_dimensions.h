// Drafting model additions for the imported dimensions and hatchings.
#pragma once

#include <string>
#include <vector>

#include "kovdrafting.h"

// Degrees per radian, the constant of the host's mathematics library.
constexpr double KovRadianToDegree = 57.295779513082320876798154814105;

// ---------------------------------------------------------------------------
// Hatching record of a pattern.

// Per-hatching arrays sized by InitHatch; each hatching has an offset, an
// angle in degrees, a pitch, two integers and a colour code.
class KOV_EXPORT KovHatchingPattern {
 public:
  explicit KovHatchingPattern(int flag) : flag(flag) {}
  int GetHatchingCount() const { return count; }
  void SetHatchingCount(int n) { count = n; }
  // Sizes the arrays for n hatchings (values kept); refused (false) unless
  // the hatching count is n.
  bool InitHatch(int n);
  int Size() const { return static_cast<int>(offset.size()); }
  // Writes hatching i (0-based); false outside the arrays.
  bool SetHatching(int i, float offset, float angle, float pitch, int i1, int i2, int colour);

  int flag;
  int count = 0;
  int inits = 0;  // InitHatch calls accepted
  std::vector<float> offset, angle, pitch;
  std::vector<int> i1, i2, colour;
};

// ---------------------------------------------------------------------------
// Dimensions.

// A selection handed to the dimension operation: the plane, the geometry,
// a point on it or none, and an information kind.
class KOV_EXPORT KovAnnSelection {
 public:
  KovAnnSelection(const double plane[9], KovBaseUnknown* geometry, const double* point, int info);
  std::array<double, 9> plane{};
  KovBaseUnknown* geometry = nullptr;
  bool has_point = false;
  double point[2] = {0, 0};
  int info = 0;
};

// Components of a dimension.
class KOV_EXPORT KovIDrwDimDimensionLine {
 public:
  virtual ~KovIDrwDimDimensionLine() = default;
  virtual void SetRepresentation(int r) = 0;
  virtual void SetFirstSetting(int v) = 0;
  virtual void SetSecondSetting(int v) = 0;
  virtual void SetExtension(double length, int side) = 0;
  virtual void SetSymbols(int first, int second) = 0;
  virtual void SetSymbolPlacement(int p) = 0;
};
class KOV_EXPORT KovIDrwDimFormat {
 public:
  virtual ~KovIDrwDimFormat() = default;
  virtual void SetFormat(int code, double precision) = 0;
};
class KOV_EXPORT KovIDrwDimValueComponent {
 public:
  virtual ~KovIDrwDimValueComponent() = default;
  // Format n (1: the main one).
  virtual KovIDrwDimFormat* GetFormat(int n) = 0;
};
class KOV_EXPORT KovIDrwDimFakeComponent {
 public:
  virtual ~KovIDrwDimFakeComponent() = default;
  virtual void SetMode(int mode) = 0;
  virtual void SetFakeValue(const KovUnicodeString& text) = 0;
};
class KOV_EXPORT KovIDrwDimText {
 public:
  virtual ~KovIDrwDimText() = default;
  // Before, after, above and below the value.
  virtual void SetTexts(const KovUnicodeString& before, const KovUnicodeString& after,
                        const KovUnicodeString& above, const KovUnicodeString& below) = 0;
  virtual void SetTwoTexts(const KovUnicodeString& first, const KovUnicodeString& second) = 0;
};
class KOV_EXPORT KovIDrwDimFrame {
 public:
  virtual ~KovIDrwDimFrame() = default;
  virtual void SetFrame(int a, int b, int c) = 0;
};
class KOV_EXPORT KovIDrwDimDressUp {
 public:
  virtual ~KovIDrwDimDressUp() = default;
  virtual void SetFontName(const std::string& name) = 0;
  virtual void SetHeight(double height) = 0;
  virtual KovIDrwDimFrame* GetFrame() = 0;
};
class KOV_EXPORT KovIDrwDimValue {
 public:
  virtual ~KovIDrwDimValue() = default;
  virtual void SetFirstSetting(int v) = 0;
  virtual void SetSecondSetting(int v) = 0;
  virtual KovIDrwDimValueComponent* GetValueComponent() = 0;
  virtual KovIDrwDimValueComponent* GetDualComponent() = 0;
  virtual void SetDualValue(int on) = 0;
  virtual bool HasDualValue() const = 0;
  virtual KovIDrwDimFakeComponent* GetFakeComponent() = 0;
  virtual KovIDrwDimText* GetText() = 0;
  virtual KovIDrwDimText* GetDualText() = 0;
  virtual KovIDrwDimDressUp* GetDressUp() = 0;
};
class KOV_EXPORT KovIDrwDimExtensionLine {
 public:
  virtual ~KovIDrwDimExtensionLine() = default;
  virtual void SetGap(double gap) = 0;
  virtual void SetOverrun(double overrun) = 0;
  virtual void Remove() = 0;
};

class KOV_EXPORT KovIDrwDimDimension : public virtual KovBaseUnknown {
 public:
  virtual KovIDrwDimDimensionLine* GetDimensionLine() = 0;
  virtual KovIDrwDimValue* GetValue() = 0;
  virtual void SetTolerance(double upper, int k1, double lower, int k2) = 0;
  // Null for a dimension without extension lines.
  virtual KovIDrwDimExtensionLine* GetExtensionLines() = 0;
  virtual void PlacePoint(const double point[2], int mode) = 0;
  virtual void PlaceSecondPoint(const double point[2]) = 0;
};
using KovIDrwDimDimension_var = KovIDrwDimDimension*;

// The feature side of a dimension: its parent and its update.
class KOV_EXPORT KovIDrwDimSpec : public virtual KovBaseUnknown {
 public:
  virtual KovBaseUnknown* GetParent() = 0;
  virtual void Update() = 0;
};
// A parent that removes its children.
class KOV_EXPORT KovIDrwDimParent : public virtual KovBaseUnknown {
 public:
  virtual void RemoveChild(KovBaseUnknown* child) = 0;
};
class KOV_EXPORT KovIDrwDimDimensionMdl : public virtual KovBaseUnknown {
 public:
  virtual void Final() = 0;
};

// What a dimension recorded.
struct KOV_EXPORT KovDimLineRecord {
  int representation = -1, first = -1, second = -1;
  double extension = 0;
  int side = 0;
  bool extended = false;
  int symbol1 = -1, symbol2 = -1, placement = -1;
};
struct KOV_EXPORT KovDimFormatRecord {
  int code = -1;
  double precision = -1;
};
struct KOV_EXPORT KovDimTextRecord {
  std::vector<KovUnicodeString> texts;  // as last set (4, or 2 for SetTwoTexts)
};

class KOV_EXPORT KovDrwDimension : public KovDrwObject,
                                   public KovIDrwDimDimension,
                                   public KovIDrwDimSpec,
                                   public KovIDrwDimDimensionMdl,
                                   public KovIGraphicProperties {
 public:
  KovDrwDimension(KovDrawing* d, KovBaseUnknown* parent, int kind, int orientation,
                  const double position[2]);
  ~KovDrwDimension() override;
  KovIDrwDimDimensionLine* GetDimensionLine() override;
  KovIDrwDimValue* GetValue() override;
  void SetTolerance(double upper, int k1, double lower, int k2) override;
  KovIDrwDimExtensionLine* GetExtensionLines() override;
  void PlacePoint(const double point[2], int mode) override;
  void PlaceSecondPoint(const double point[2]) override;
  KovBaseUnknown* GetParent() override { return parent; }
  void Update() override { ++updates; }
  void Final() override { ++finals; }
  void SetColor(int r, int g, int b) override;
  void SetShow(int s) override { graphics_.show = s; }

  KovBaseUnknown* parent;
  int kind, orientation;
  double position[2];
  std::vector<KovAnnSelection> selections;  // copies of those given
  std::vector<std::array<double, 3>> placed;  // (x, y, mode)
  bool second_placed = false;
  double second_point[2] = {0, 0};
  KovDimLineRecord line;
  int value_first = -1, value_second = -1;
  KovDimFormatRecord main_format, dual_format;
  int dual = 0;
  int fake_mode = -1;
  bool fake_set = false;
  KovUnicodeString fake_value;
  KovDimTextRecord text, dual_text;
  std::string font;
  double height = -1;
  int frame[3] = {-1, -1, -1};
  bool tolerance_set = false;
  double tolerance[4] = {0, 0, 0, 0};  // upper, k1, lower, k2
  bool extension_set = false;
  double gap = -1, overrun = -1;
  bool extension_removed = false;
  int updates = 0, finals = 0;
  bool removed = false;  // removed by its parent

 private:
  struct Parts;
  Parts* parts_;
};

// The parent of a dimension made in a view: removing the dimension takes it
// out of the view's objects.
class KOV_EXPORT KovDrwDimContainer : public KovDrwObject, public KovIDrwDimParent {
 public:
  KovDrwDimContainer(KovDrawing* d, KovDrwView* view) : KovDrwObject(d, "dimension container"), view(view) {}
  void RemoveChild(KovBaseUnknown* child) override;
  KovDrwView* view;
};

// The dimension operation of the annotation factory of a view: a dimension
// of kind over the selections, placed at position (millimetres) with the
// orientation; made in the view's drawing and listed in the view. Null when
// the view is not a drawing view or the kind is unknown (not 0, 2, 4, 5, 9,
// 14, 17, 20).
KOV_EXPORT KovIDrwDimDimension* KovCreateDimension(KovBaseUnknown* view,
                                                   KovAnnSelection* const* selections, int count,
                                                   int kind, const double position[2],
                                                   int orientation, int option);
// The plane given to a view through KovIGenerSpec (nine reals); false when
// the object is no drawing view.
KOV_EXPORT bool KovGetGenerPlane(KovBaseUnknown* view, double plane[9]);
