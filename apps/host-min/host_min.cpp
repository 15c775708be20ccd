// A minimal host of the installed libraries. It defines a cylinder node in
// the model database, has the kernel generate its exact solid, meshes it,
// measures it, draws its hidden lines, puts the visible lines into a
// drawing, writes the drawing as a "*.zyd" file and reads it back. It
// prints what each step got and exits with 1 when a step failed.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovdrafting.h"
#include "kovdrafting_export.h"
#include "kovgeneration.h"
#include "kovhiddenlines.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "zylexport.h"
#include "zylimport.h"

namespace {

int failures = 0;

void step(bool ok, const std::string& what) {
  std::printf("  %-66s %s\n", what.c_str(), ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

// A cylinder node (type 255, subtype 7) of radius r and height h along z
// from the origin: its definition record 14 holds the form word 1 at byte
// 24, the radius in word 5 and the height in word 12.
int32_t cylinder_node(double r, double h) {
  const int32_t zero = 0, type = 255, subtype = 7, kind = 14, length = 12;
  int32_t node = 0, status = 0, address = 0;
  if (defele(&zero, &type, &subtype, &zero, nullptr, nullptr, &zero, &zero, &zero, &zero, nullptr, &node,
             &status) != 0)
    return 0;
  std::vector<double> w(12, 0.0);
  kov::store<int32_t>(w.data(), 24, 1);
  w[4] = r, w[11] = h;
  return ajodes(&node, &kind, &length, w.data(), &zero, &address, &status) == 0 ? node : 0;
}

// The triangles of a triangle table: primitives of six header words (the
// fifth the type, the sixth the point count n) and n point numbers.
int triangle_count(const int32_t* table, int32_t words) {
  int count = 0;
  for (int32_t at = 0; at + 6 <= words; at += 6 + table[at + 5]) {
    const int32_t type = table[at + 4], n = table[at + 5];
    count += type == 2 ? n / 3 : n - 2;  // separate triangles, or a strip or fan
  }
  return count;
}

// The hidden-line host: one instance, the model element drawn where it
// stands and meshed by the engine, seen along (1, 1, 1). It keeps the
// visible segments in the view's frame and counts the hidden ones.
class Motor : public KovLxHLRMotor {
 public:
  explicit Motor(int32_t element) : KovLxHLRMotor(1), element_(element) {}
  std::vector<std::array<double, 4>> visible;
  int hidden = 0;

  int GetViewData(double* m, double* eye, int& central, double& tolerance) override {
    const double a = 1 / std::sqrt(2.0), b = 1 / std::sqrt(6.0), c = 1 / std::sqrt(3.0);
    const double view[12] = {a, b, c, -a, b, c, 0, -2 * b, c, 0, 0, 0};  // columns x, y, z, then the shift
    std::memcpy(m, view, sizeof view);
    eye[0] = eye[1] = eye[2] = 0;
    central = 0;
    tolerance = 1e-6;
    return 0;
  }
  int GetInstance(int, int& answer, int& element, double* matrix) override {
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(matrix, identity, sizeof identity);
    answer = 0;  // an element of the model database
    element = element_;
    return 0;
  }
  int CreateOutput(int is_hidden, int count, double* p, int*) override {
    if (is_hidden) hidden += count;
    for (int k = 0; !is_hidden && k < count; ++k) visible.push_back({p[6 * k], p[6 * k + 1], p[6 * k + 3], p[6 * k + 4]});
    return 0;
  }
  // Asked only of the host's own polyhedra, which this host has none of.
  int GetBlocEnc(int&, float*) override { return 1; }
  int GetNbFace(int&, int&) override { return 1; }
  int GetNbArete(int&, int&) override { return 1; }
  int GetPeauFerme(int&, int&) override { return 1; }
  int GetBodyPol(int&, int&, double*, int&) override { return 1; }
  int GetTabPol(int&, int, double*) override { return 1; }
  int SaveTabPol(int&, int&, double*) override { return 0; }
  int GetSavedTabPolSize(int&, int& length) override { return length = 0, 0; }
  int GetSavedTabPol(int&, int&, double*) override { return 0; }

 private:
  int32_t element_;
};

// The drawing: one view at (100, 100) holding the segments as lines
// (millimetres), written through the export converter, then imported as a
// new drafting document. Answers the lines read back, -1 when it failed.
int drawing_round_trip(const std::vector<std::array<double, 4>>& segments, const std::string& path) {
  KovDrawing drawing;
  auto* makeup = dynamic_cast<KovDrwViewMakeUp*>(drawing.CreateObject("IID_KovIDftViewMakeUp"));
  makeup->SetOrigin(100, 100);
  makeup->SetScale(1);
  drawing.current_sheet->AddViewMakeUp(makeup, 1);
  // The first view of a sheet holds the sheet's own sketch and is not
  // written as a view: the lines go to the second.
  auto* sheet_view = dynamic_cast<KovDrwViewMakeUp*>(drawing.CreateObject("IID_KovIDftViewMakeUp"));
  drawing.current_sheet->makeups.insert(drawing.current_sheet->makeups.begin(), sheet_view);
  KovI2DWFFactory* factory = makeup->view->GetSketch()->GetFactory();
  for (const auto& s : segments) {
    const double a[2] = {10 * s[0], 10 * s[1]}, b[2] = {10 * s[2], 10 * s[3]};
    factory->CreateLine(a, b);
  }
  KovZylNxDrwConvert converter;
  KovStreamArea stream(KovUnicodeFromBytes(path.c_str()));
  converter.Transcript(nullptr, &stream);
  step(stream.GetResult() == S_OK, "drawing written to " + path);
  if (stream.GetResult() != S_OK) return -1;

  KovZylNxDocument* document = KovZylNxDocument::CreateItself();
  const bool loaded = document != nullptr && document->Load(path.c_str(), 0) == S_OK && document->drafting_document;
  int lines = loaded ? 0 : -1;
  for (KovDrwView* v : loaded ? document->drafting_document->drawing.views : std::vector<KovDrwView*>{})
    for (KovBaseUnknown* o : v->objects) lines += dynamic_cast<Kov2DLine*>(o) != nullptr;
  delete document;
  std::remove(path.c_str());
  return lines;
}

}  // namespace

int main() {
  std::printf("host-min:\n");
  step(inikovlx() == 0, "inikovlx: the legacy environment");
  // The current tolerance set, at the start of `toler`: point, length,
  // model half-size, squared point distance, angle and record widening.
  kov::shw::set_tolerance_set(0);
  const double tolerances[] = {1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01};
  for (int32_t k = 1; k <= 6; ++k) kov_comd_set_tolerance(k, tolerances[k - 1]);

  // 1. The solid: a cylinder of radius 1 and height 2, generated from its
  // node through the library's creation callback.
  const double pi = std::acos(-1.0), volume = 2 * pi;
  int32_t node = cylinder_node(1.0, 2.0), solid = 0, id = 0, status = -1;
  const int32_t option = -1, context = 0;
  if (node != 0) sogenr(&node, prxcre, &option, &solid, &status);
  if (solid != 0) giurec(&solid, &id, &status);
  step(node != 0 && solid != 0 && id != 0, "sogenr: solid " + std::to_string(solid) + " of the cylinder node");
  if (id == 0) return 1;

  // 2. The triangles, sag 0.01 and step 0.25, into the shared work blocks.
  {
    int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0;
    const double sag = 0.01, spacing = 0.25;
    auto* triangles = reinterpret_cast<int32_t*>(utili3);
    const bool ok = gcwtri(&context, &id, &sag, &spacing, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, triangles, &th,
                           &to, &tc, &status) == 0;
    const int count = ok ? triangle_count(triangles + to, tc) : 0;
    step(ok && count > 0, "gcwtri: " + std::to_string(count) + " triangles on " + std::to_string(pc / 3) +
                              " points, status " + std::to_string(status));
    for (int32_t* handle : {&ph, &nh, &th})
      if (*handle != 0) detes(handle);
  }

  // 3. The mass properties: record 13 of the solid, word 2 the volume.
  {
    const double density = 1.0;
    const bool ok = gsdifv(&context, &id, &density, &status) == 0;
    int32_t kind = 13, address = 0, length = 0;
    const double got = ok && adres1(&solid, &kind, &address, &length) == 0 ? kov::shw::record(address)[1] : 0.0;
    char line[120];
    std::snprintf(line, sizeof line, "gsdifv: volume %.9f, 2 pi = %.9f, off by %.1e", got, volume,
                  std::fabs(got - volume) / volume);
    step(ok && std::fabs(got - volume) <= 1e-6 * volume, line);
  }

  // 4. The hidden lines seen along (1, 1, 1).
  Motor motor(solid);
  motor.StartComputation();
  step(motor.LastStatus() == 0 && !motor.visible.empty() && motor.hidden > 0,
       "hidden lines: " + std::to_string(motor.visible.size()) + " visible and " + std::to_string(motor.hidden) +
           " hidden segments, status " + std::to_string(motor.LastStatus()));

  // 5. The visible lines as a drawing, written and read back.
  const std::string path = "/tmp/host_min_" + std::to_string(getpid()) + ".zyd";
  const int lines = drawing_round_trip(motor.visible, path);
  step(lines == static_cast<int>(motor.visible.size()),
       "drawing read back: " + std::to_string(lines) + " lines of " + std::to_string(motor.visible.size()));

  int32_t zero = 0;
  giares(&zero, &status);
  std::printf(failures == 0 ? "host-min: all went well\n" : "host-min: %d step(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
