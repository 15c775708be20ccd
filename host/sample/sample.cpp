// Sample host session: starts the legacy environment and uses the system
// services the way a host does, printing what it did. Exit status 0 when
// all went well.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "kov/lxsyscomd.h"
#include "kovdrafting.h"
#include "kovlxsystem.h"
#include "zylimport.h"
#include "zylmodel.h"

namespace {

// Runs three exercises in turn, on work tables, on a stack and on a drawing import, each reporting
// its steps through check. A failed step is printed and counted but does not stop the run, and the
// count decides the exit status. The legacy environment is started before the exercises and giares
// is called after them. The import exercise builds a drawing in the zyl model, writes it to a
// temporary file, loads that file as a document and walks the views it finds there.
int failures = 0;

void check(bool ok, const char* what) {
  std::printf("  %-58s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

void work_table() {
  std::printf("work table against data:\n");
  int32_t type = 3, count = 10, index = 0, handle = 0;
  check(altes(data, &type, &count, &index, &handle) == 0, "altes: 10 reals");
  // The index altes returns is 1-based within data, hence the -1: element k = 0 lies at data[index
  // - 1].
  for (int k = 0; k < 10; ++k) data[index - 1 + k] = k * 1.5;
  check(std::memcmp(&data[index - 1 + 10], "CHURCH  ", 8) == 0, "end marker behind element 10");
  count = 1000;
  // The same handle is passed again, so the table grows instead of a second one being made. The
  // index is an output too and must be read afresh after the call.
  check(altes(data, &type, &count, &index, &handle) == 0, "altes: grown to 1000 reals");
  bool kept = true;
  // Exact comparison is fine, as multiples of 1.5 this small have no rounding in a double.
  for (int k = 0; k < 10; ++k) kept = kept && data[index - 1 + k] == k * 1.5;
  check(kept, "the first 10 reals kept");
  // The release also has to set the caller's handle to 0, which is checked along with the result.
  check(detes(&handle) == 0 && handle == 0, "detes: released");
}

void stack() {
  std::printf("stack of 4-byte integers:\n");
  int32_t len = 4, handle = 0, pos = 0;
  check(inipil(&len, &handle) == 0, "inipil");
  for (int32_t v = 1; v <= 500; ++v) empile(&handle, &v, &pos);
  check(pos == 500, "empile: 500 pushed");
  // The loop ends at the first non-zero result of depile, expected once the stack is empty; 1 to
  // 500 add up to 125250.
  int32_t sum = 0, v = 0;
  while (depile(&handle, &v) == 0) sum += v;
  check(sum == 500 * 501 / 2, "depile: all popped, newest first");
  check(finpil(&handle) == 0, "finpil");
}

// Writes a small legacy drawing with the legacy drafting stand-in, opens it
// as a drawing document and prints what the import made.
void legacy_import() {
  std::printf("legacy drawing import:\n");
  // The zyl model is shared state, so it is emptied before the units, colours and views are filled
  // in.
  zyl::Reset();
  zyl::Current().upi = 25.4;
  zyl::Current().colours[2][0] = 100;  // red
  zyl::AddView(zyl::kTypeMainView, u"MAIN", {0, 0, 1, 0, 1});
  auto add = [](int32_t type, int32_t subtype, std::vector<double> reals, int32_t colour = 0) {
    zyl::Element e;
    e.type = type, e.subtype = subtype, e.reals = std::move(reals), e.colour = colour;
    return zyl::Add(e);
  };
  add(2, 0, {0, 0, 120, 0}, 2);
  add(2, 0, {120, 0, 120, 80});
  add(3, 0, {60, 40, 25, 0, 2 * 3.14159265358979323846});
  add(3, 0, {60, 40, 35, 0, 1.5});
  add(1, 0, {10, 70});
  // After the leading 0 come five x, y pairs, the last equal to the first: a closed outline of
  // four segments.
  add(21, 0, {0, 0, 80, 10, 80, 10, 100, 0, 100, 0, 80});
  add(12, 2, {0, 0, 1, 10, 10, 1, 0, 30, 20, 1, 0, 50, 10, 1, 0});
  zyl::AddView(zyl::kTypeMainView, u"DET", {200, 0, 1, 0, 0.5});
  // Offsets from the view origin (200, 0) are divided by the scale 0.5, so 20 on the sheet becomes
  // 40 in the view.
  add(2, 0, {200, 0, 220, 20});  // on the sheet; (0, 0)-(40, 40) in the view
  // The process number keeps two runs at the same time from writing the same file.
  std::string path = "/tmp/kov_sample_" + std::to_string(getpid()) + ".zyd";
  check(zyl::WriteFile(zyl::Current(), path) == 0, "legacy drawing written");

  KovZylNxDocument* doc = KovZylNxDocument::CreateItself();
  check(doc && doc->Load(path.c_str(), 0) == S_OK, "KovZylNxDocument::Load");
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
        // Objects that are not drawing objects are skipped, since the graphics are read through
        // this type.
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
    // The size is tested first, so views[0] is not touched when no view was made.
    check(d.views.size() == 2 && d.views[0]->parameters["Ident"] == u"PV", "views made, the first named PV");
    // Seven lines are the three added singly plus the four sides of the type 21 outline; the two
    // circles are one full circle and one arc.
    check(lines == 7 && circles == 2 && splines == 1, "geometry made: 7 lines, 2 circles, 1 spline");
  }
  // Deleted last, because drafting and its views were reached through doc; deleting a null pointer
  // does nothing.
  delete doc;
}

}  // namespace

int main() {
  std::printf("kov_sample: legacy environment\n");
  // Must come before the exercises, which use the legacy services it starts.
  check(inikovlx() == 0, "inikovlx");
  check(decalv[3] == 8 * decalv[0], "system state area published in decalv");
  work_table();
  stack();
  legacy_import();
  int32_t zero = 0, status = 0;
  giares(&zero, &status);
  if (failures == 0)
    std::printf("kov_sample: all went well\n");
  else
    std::printf("kov_sample: %d step(s) failed\n", failures);
  return failures == 0 ? 0 : 1;
}
