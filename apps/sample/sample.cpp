// Sample host session: starts the legacy environment and uses the system
// services the way a host does, printing what it did. Exit status 0 when
// all went well.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "kov/blockheader.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "sample.h"
#include "kovdrafting.h"
#include "kovfixtures.h"
#include "kovmeshstructure.h"
#include "kovlxsystem.h"
#include "kovdrafting_export.h"
#include "zylexport.h"
#include "zylimport.h"
#include "zylmodel.h"

void solid_road();
void primitive_road();

namespace {
int failures = 0;
}  // namespace

// A failed check is printed and counted but does not stop the run, so a caller that depends on the
// result has to test it again, as the import does with its document pointer.
void kov_sample::check(bool ok, const char* what) {
  std::printf("  %-58s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

namespace {

using kov_sample::check;

void work_table() {
  std::printf("work table against data:\n");
  int32_t type = 3, count = 10, index = 0, handle = 0;
  check(altes(data, &type, &count, &index, &handle) == 0, "altes: 10 reals");
  // The index is one-based, so element k of the table sits at data[index - 1 + k].
  for (int k = 0; k < 10; ++k) data[index - 1 + k] = k * 1.5;
  check(kov::block::has_end_marker(&data[index - 1 + 10]), "end marker behind element 10");
  count = 1000;
  // The handle of the first call is passed again, which makes this a resize and not a new table.
  // The index is passed by address too, so the elements are looked up through it again afterwards
  // and no earlier position is kept.
  check(altes(data, &type, &count, &index, &handle) == 0, "altes: grown to 1000 reals");
  bool kept = true;
  for (int k = 0; k < 10; ++k) kept = kept && data[index - 1 + k] == k * 1.5;
  check(kept, "the first 10 reals kept");
  check(detes(&handle) == 0 && handle == 0, "detes: released");
}

void stack() {
  std::printf("stack of 4-byte integers:\n");
  int32_t len = 4, handle = 0, pos = 0;
  check(inipil(&len, &handle) == 0, "inipil");
  for (int32_t v = 1; v <= 500; ++v) empile(&handle, &v, &pos);
  // The position given by the last push equals the number of elements on the stack.
  check(pos == 500, "empile: 500 pushed");
  // Popping goes on until depile answers nonzero. The values 1 to 500 add up to 125250, so a lost
  // element would show in the sum.
  int32_t sum = 0, v = 0;
  while (depile(&handle, &v) == 0) sum += v;
  check(sum == 500 * 501 / 2, "depile: all popped, newest first");
  check(finpil(&handle) == 0, "finpil");
}

// Writes a small legacy drawing with the legacy drafting stand-in, opens it
// as a drawing document and prints what the import made.
void legacy_import() {
  std::printf("legacy drawing import:\n");
  // The legacy model is shared state behind zyl::Current(), so it is cleared before anything is
  // added to it.
  zyl::Reset();
  zyl::Current().upi = 25.4;
  zyl::Current().colours[2][0] = 100;  // red
  zyl::AddView(zyl::kTypeMainView, u"MAIN", {0, 0, 1, 0, 1});
  // The colour is an index into the model's colour table. The first line passes 2, the entry set
  // to red above; the other elements keep the default 0.
  auto add = [](int32_t type, int32_t subtype, std::vector<double> reals, int32_t colour = 0) {
    zyl::Element e;
    e.type = type, e.subtype = subtype, e.reals = std::move(reals), e.colour = colour;
    return zyl::Add(e);
  };
  add(2, 0, {0, 0, 120, 0}, 2);
  add(2, 0, {120, 0, 120, 80});
  // Centre, radius, start and end angle in radians. The full turn comes back as a circle, while
  // the next element ends at 1.5 and comes back as an arc.
  add(3, 0, {60, 40, 25, 0, 2 * 3.14159265358979323846});
  add(3, 0, {60, 40, 35, 0, 1.5});
  add(1, 0, {10, 70});
  // After the leading real come five points, the last equal to the first: a closed rectangle,
  // which the import turns into four lines.
  add(21, 0, {0, 0, 80, 10, 80, 10, 100, 0, 100, 0, 80});
  // Three leading reals, then four per point: the curve passes (10, 10), (30, 20) and (50, 10).
  add(12, 2, {0, 0, 1, 10, 10, 1, 0, 30, 20, 1, 0, 50, 10, 1, 0});
  // This view has its origin at (200, 0) and scale 0.5, so a sheet position is shifted by the
  // origin and divided by the scale: (220 - 200) / 0.5 = 40.
  zyl::AddView(zyl::kTypeMainView, u"DET", {200, 0, 1, 0, 0.5});
  add(2, 0, {200, 0, 220, 20});  // on the sheet; (0, 0)-(40, 40) in the view
  std::string path = "/tmp/kov_sample_" + std::to_string(getpid()) + ".zyd";
  check(zyl::WriteFile(zyl::Current(), path) == 0, "legacy drawing written");

  KovZylNxDocument* doc = KovZylNxDocument::CreateItself();
  check(doc && doc->Load(path.c_str(), 0) == S_OK, "KovZylNxDocument::Load");
  // The file goes as soon as Load returns, whatever it answered; everything below reads the
  // document in memory.
  std::remove(path.c_str());
  KovDrwDocument* drafting = doc ? doc->drafting_document : nullptr;
  check(drafting != nullptr, "drafting document made");
  if (drafting) {
    KovDrawing& d = drafting->drawing;
    std::printf("  standard %s, paper format %d, %zu view(s)\n", drafting->standard.c_str(),
                d.current_sheet->paper_format, d.views.size());
    std::size_t lines = 0, circles = 0, splines = 0;
    for (KovDrwView* v : d.views) {
      std::printf("  view %s kind %d at (%.2f, %.2f) scale %.2f:\n",
                  KovUnicodeToUtf8(v->parameters["Ident"]).c_str(), v->kind, v->makeup->origin[0],
                  v->makeup->origin[1], v->makeup->scale);
      std::size_t points = 0;
      for (KovBaseUnknown* o : v->objects) {
        auto* obj = dynamic_cast<KovDrwObject*>(o);
        if (!obj) continue;
        const KovGraphics& g = obj->Graphics();
        if (dynamic_cast<Kov2DPoint*>(o)) {
          ++points;
        } else if (auto* l = dynamic_cast<Kov2DLine*>(o)) {
          double a[2], b[2];
          l->start->GetCoordinates(a);
          l->end->GetCoordinates(b);
          std::printf("    line    (%.2f, %.2f)-(%.2f, %.2f) colour %d,%d,%d thickness %d\n", a[0],
                      a[1], b[0], b[1], g.red, g.green, g.blue, g.thickness);
          ++lines;
        } else if (auto* c = dynamic_cast<Kov2DCircle*>(o)) {
          std::printf("    %-7s centre (%.2f, %.2f) radius %.2f\n", c->full ? "circle" : "arc",
                      c->cx, c->cy, c->radius);
          ++circles;
        } else if (auto* s = dynamic_cast<Kov2DSpline*>(o)) {
          std::printf("    spline  through %zu points\n", s->points.size());
          ++splines;
        }
      }
      std::printf("    and %zu points (the point element, line ends, spline points)\n", points);
    }
    // The size is tested first, so views[0] is not touched when no view was made. The name is PV
    // although the view was added as MAIN.
    check(d.views.size() == 2 && d.views[0]->parameters["Ident"] == u"PV", "views made, the first named PV");
    // The seven lines are two in the first view, four sides of the rectangle and one in the second
    // view.
    check(lines == 7 && circles == 2 && splines == 1, "geometry made: 7 lines, 2 circles, 1 spline");
  }
  delete doc;
}

// Geometry of a sketch view in view coordinates: line ends, circle and arc
// reals, spline points, in creation order.
std::vector<double> sketch_numbers(KovDrwView* v) {
  std::vector<double> out;
  // A missing point still adds two zeros, so each point takes two places and later numbers keep
  // their positions.
  auto xy = [&](KovI2DPoint* p) {
    double c[2] = {0, 0};
    if (p) p->GetCoordinates(c);
    out.push_back(c[0]);
    out.push_back(c[1]);
  };
  // Points come first and curves second, so line ends and spline points may appear twice. The
  // caller compares two such lists place by place, which needs the same creation order in both
  // drawings.
  for (KovBaseUnknown* o : KovSketchChildren(v->GetSketch(), "KovI2DPoint")) xy(o->QueryInterface<KovI2DPoint>());
  for (KovBaseUnknown* o : KovSketchChildren(v->GetSketch(), "KovI2DCurve")) {
    if (auto* l = dynamic_cast<Kov2DLine*>(o)) {
      xy(l->start);
      xy(l->end);
    } else if (auto* c = dynamic_cast<Kov2DCircle*>(o)) {
      out.insert(out.end(), {c->cx, c->cy, c->radius, c->start_angle, c->end_angle});
    } else if (auto* s = dynamic_cast<Kov2DSpline*>(o)) {
      for (KovI2DPoint* p : s->points) xy(p);
    }
  }
  return out;
}

// Draws two views, exports the drawing into a legacy model file with the
// converter, imports the file back and compares views and geometry.
void legacy_round_trip() {
  std::printf("legacy drawing export and round trip:\n");
  std::string path = "/tmp/kov_sample_rt_" + std::to_string(getpid()) + ".zyd";
  // Stays false unless the import yields exactly two views. Without it the final check would pass
  // on an import that compared nothing, since worst would still be 0.
  bool same = false;
  double worst = 0;
  {
    KovDrawing drawing;
    std::vector<KovDrwView*> views;
    // Each row is x, y, scale and angle. The second view is scaled and turned, so the round trip
    // has to undo both to get the same numbers back.
    const double places[2][4] = {{20, 30, 1, 0}, {250, 120, 0.5, 0.4}};
    for (const auto& p : places) {
      auto* m = dynamic_cast<KovDrwViewMakeUp*>(drawing.CreateObject("IID_KovIDftViewMakeUp"));
      m->SetOrigin(p[0], p[1]);
      m->SetScale(p[2]);
      m->SetAngle(p[3]);
      drawing.current_sheet->AddViewMakeUp(m, 1);
      views.push_back(m->view);
    }
    for (KovDrwView* v : views) {
      KovI2DWFFactory* f = v->GetSketch()->GetFactory();
      const double a[2] = {0, 0}, b[2] = {120, 0}, c[2] = {120, 80}, o[2] = {60, 40};
      f->CreateLine(a, b);
      f->CreateLine(b, c);
      f->CreateCircle(o, 25);
      f->CreateArc(o, 35, 0, 1.5);
      f->CreatePoint(10, 70);
      // A braced list is evaluated from left to right, so the three points are created in the
      // order written, which the comparison relies on.
      f->CreateSpline({f->CreatePoint(10, 10), f->CreatePoint(30, 20), f->CreatePoint(50, 10)}, 0);
    }
    // View 1 only carries the sheet's own sketch: it is kept out of the
    // legacy views, so the geometry is drawn in views 2 and 3.
    auto* first = dynamic_cast<KovDrwViewMakeUp*>(drawing.CreateObject("IID_KovIDftViewMakeUp"));
    // Inserting at the front moves the two drawn views to places 2 and 3. Otherwise the first of
    // them would be held back and only one would return, failing the comparison below.
    drawing.current_sheet->makeups.insert(drawing.current_sheet->makeups.begin(), first);

    KovZylNxDrwConvert converter;
    KovStreamArea stream(KovUnicodeFromBytes(path.c_str()));
    converter.Transcript(nullptr, &stream);
    check(stream.GetResult() == S_OK, "KovZylNxDrwConvert::Transcript wrote the file");
    // The outcome is read from the stream, so the same converter can be tried again on a stream
    // whose directory does not exist.
    KovStreamArea nowhere(u"/nonexistent-dir/drawing.zyd");
    converter.Transcript(nullptr, &nowhere);
    check(nowhere.GetResult() == E_FAIL, "a file that cannot be written is reported");

    KovZylNxDocument* doc = KovZylNxDocument::CreateItself();
    check(doc && doc->Load(path.c_str(), 0) == S_OK, "the exported file imported back");
    KovDrwDocument* back = doc ? doc->drafting_document : nullptr;
    if (back && back->drawing.views.size() == 2) {
      same = true;
      for (std::size_t k = 0; k < 2; ++k) {
        KovDrwView* was = views[k];
        KovDrwView* is = back->drawing.views[k];
        std::vector<double> p = sketch_numbers(was), q = sketch_numbers(is);
        // The sizes are compared before the loop indexes q by the length of p. The scales 1 and
        // 0.5 are exact in binary and compared exactly; the angle is allowed a rounding
        // difference.
        same = same && p.size() == q.size() && is->makeup->scale == was->makeup->scale &&
               std::fabs(is->makeup->angle - was->makeup->angle) < 1e-12;
        for (std::size_t i = 0; same && i < p.size(); ++i) worst = std::max(worst, std::fabs(p[i] - q[i]));
        std::printf("  view %zu: scale %.2f angle %.2f, %zu numbers of geometry\n", k + 1,
                    is->makeup->scale, is->makeup->angle, q.size());
      }
    }
    // The imported views are reached through this document, so it is deleted after the last
    // comparison.
    delete doc;
  }
  std::remove(path.c_str());
  std::printf("  largest difference %.3g mm\n", worst);
  check(same && worst <= 1e-9, "same views and geometry within 1e-9 mm");
}

}  // namespace

// Builds an exact cylinder through the topology stand-in and asks the
// modelling kernel for the parameter box of its side face.
static void exact_solid() {
  std::printf("exact solid and the modelling kernel:\n");
  kov::fx::Model m;
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  check(c.faces.size() == 3 && c.edges.size() == 3 && c.vertices.size() == 2, "cylinder: 3 faces, 3 edges, 2 vertices");
  check(kov::fx::verify().empty(), "loops closed, edges used twice with opposite senses");
  int32_t words[12] = {}, status = 0, id = m.id(c.faces[2]);
  // One 48-byte buffer is passed as both the integer and the real argument. Integers 0, 1, 6 and 7
  // are patch numbers, and the last two reals lie at bytes 32 and 40, that is at words[8] and
  // words[10], from where they are copied out with memcpy.
  double* reals = reinterpret_cast<double*>(words);
  const bool ok = yszpav(&id, words, reals, &status) == 0;
  double u1 = 0, v1 = 0;
  std::memcpy(&u1, &words[8], 8);
  std::memcpy(&v1, &words[10], 8);
  char line[80];
  std::snprintf(line, sizeof line, "yszpav: side face from patch (%d, %d) to (%d, %d) at (%.1f, %.1f)", words[0],
                words[1], words[6], words[7], u1, v1);
  check(ok && words[0] == 1 && words[1] == 1 && words[6] == 1 && words[7] == 4 && u1 == 1.0 && v1 == 1.0, line);
}

void hiddenlines_road();
void generated_road();

int main() {
  std::printf("kov_sample: legacy environment\n");
  // The environment is started before any other service is used, and giares is called after the
  // last road.
  check(inikovlx() == 0, "inikovlx");
  // The state area is recorded in two units, so the byte figure must be eight times the figure in
  // 8-byte words.
  check(kov::shw::decalv_word(kov::shw::kDecalvBytes) == 8 * kov::shw::decalv_word(kov::shw::kDecalvWords8), "system state area published in decalv");
  work_table();
  stack();
  legacy_import();
  legacy_round_trip();
  exact_solid();
  solid_road();
  primitive_road();
  hiddenlines_road();
  generated_road();
  int32_t zero = 0, status = 0;
  giares(&zero, &status);
  if (failures == 0)
    std::printf("kov_sample: all went well\n");
  else
    std::printf("kov_sample: %d step(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
