// Damaged stored records of generated solids: the patchwork record that
// carries the curved faces of a generated cylinder, sphere and torus is
// damaged one word at a time (the counts and lengths of its header and of
// each patch's header made huge, negative or zero, whole words made no
// number, the boxes and coefficients of its first and last patches made no
// number or huge, its codes changed; then each word in turn made no number,
// every word of a record of a few patches and, of a larger one, every word
// but the inner coefficients), and every entry that reads it runs on
// the solid: the triangle tables (gcwtri, gcwtrs, gcwtrr), the mass
// properties (gsdifv), the mesh structure of each face (yszbcv), the
// hidden-line motor, a swept surface tangent to the cylinder's support
// (gsscc2) and the integrity check. The curves the faces keep for their
// edges in their support's parameters (on the mesher's fixture cylinder
// too, whose discs keep theirs on planes) are damaged each word in turn
// the same way. A record that does not hold together
// is refused by each with its status, the faces on it left out where the
// entry leaves out a face it cannot mesh; a changed code (which steers some
// readers) gives a well-formed answer. None reads or writes outside a table
// (the program runs under the sanitizers too), none keeps a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "hlr_host.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmeshstructure.h"
#include "kovsolidtree.h"
#include "kovsweepsurfaces.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "structure_tables.h"
#include "sweep_testing.h"
#include "tess_tables.h"

// Its own namespace: the program is built as one unit with its neighbours.
namespace damaged_supports {
namespace {

namespace cv = kov::curves;
using kov::test::Pile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The solids, generated from their nodes as a host asks for them.
// The mesher's fixture cylinder besides: its faces keep the curves of their
// edges in their support's parameters.
enum class Shape { kCylinder, kSphere, kTorus, kKeptCurves };
const char* name_of(Shape s) {
  return s == Shape::kCylinder ? "cylinder" : s == Shape::kSphere ? "sphere" : s == Shape::kTorus ? "torus" : "kept_curves";
}

int32_t generate(kov::fx::Model& m, Shape shape) {
  if (shape == Shape::kKeptCurves) return kov::fx::meshing_cylinder(m, 1.0, 2.0, 21).volume;
  std::vector<double> w;
  int32_t node = 0;
  if (shape == Shape::kCylinder) {
    // Radius 1 on the z axis from z = 0 to 2.
    w.assign(12, 0.0);
    kov::store<int32_t>(w.data(), 24, 1);
    w[4] = 1.0, w[11] = 2.0;
    node = m.element(255, 7, {{14, w}});
  } else if (shape == Shape::kSphere) {
    w.assign(9, 0.0);
    kov::store<int32_t>(w.data(), 24, 1);
    w[4] = 1.5;
    node = m.element(255, 5, {{14, w}});
  } else {
    w.assign(11, 0.0);
    w[3] = 3.0, w[4] = 1.0, w[10] = 1.0;
    node = m.element(255, 11, {{14, w}});
  }
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  if (sogenr(&node, prxcre, &option, &solid, &status) != 0 || status != 0) return 0;
  return solid;
}

std::vector<int32_t> faces_of(int32_t solid) {
  const int32_t parts = -1;
  int32_t block = 0, end = 0, previous = 0, n = 0, status = 0;
  if (sofrsa(&solid, &parts, &previous, &block, &end, &status) != 0) return {};
  lectp0(&block, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) lectp1(&block, &n, faces.data());
  return faces;
}

// The patchwork surface the curved faces lie on.
int32_t curved_support(const std::vector<int32_t>& faces) {
  for (int32_t f : faces) {
    const kov::cdb::Element* e = kov::cdb::look(f);
    if (e == nullptr || e->support == 0) continue;
    int32_t type = 0, subtype = 0, s = e->support;
    lectyp(&s, &type, &subtype);
    if (type == 5) return s;
  }
  return 0;
}

// One damage: 8-byte word `word` of the record (1-based) made `value`, or,
// for `field` 1 to 4, its 16-bit field made `count`. A record that no
// longer holds together is refused; a changed code (a code steers some
// readers: the records of planes carry 40 in theirs) or a box made larger
// than its patch is a record of another surface.
struct Damage {
  std::string what;
  int32_t word;
  int field;
  int16_t count;
  double value;
  bool refused;
};

std::vector<Damage> damages(const std::vector<double>& rec) {
  std::vector<Damage> out;
  const int16_t counts[3] = {32767, -1, 0};
  auto header_word = [&](const std::string& what, int32_t word, int fields) {
    out.push_back({what + " no number", word, 0, 0, kNaN, true});
    for (int f = 1; f <= fields; ++f)
      for (int16_t c : counts)
        out.push_back({what + " field " + std::to_string(f) + " " + std::to_string(c), word, f, c, 0, true});
  };
  auto code = [&](const std::string& what, int32_t word, int field) {
    out.push_back({what, word, field, 32767, 0, false});
  };
  auto real_word = [&](const std::string& what, int32_t word, bool huge_refused) {
    out.push_back({what + " no number", word, 0, 0, kNaN, true});
    out.push_back({what + " huge", word, 0, 0, 1e300, huge_refused});
  };
  header_word("record header", 1, 2);
  // One patch more than the record holds, one fewer.
  for (int f = 1; f <= 2; ++f) {
    const int16_t n = cv::field(rec.data(), 1, f);
    const std::string what = "record header field " + std::to_string(f);
    out.push_back({what + " one more", 1, f, static_cast<int16_t>(n + 1), 0, true});
    if (n > 1) out.push_back({what + " one fewer", 1, f, static_cast<int16_t>(n - 1), 0, true});
  }
  code("record code KR", 1, 3);
  code("record fourth field", 1, 4);
  for (int32_t w = 2; w <= 4; ++w) real_word("record box " + std::to_string(w), w, false);
  const int patches = cv::field(rec.data(), 1, 1) * cv::field(rec.data(), 1, 2);
  int32_t at = cv::kSurfaceFirstPatch;
  for (int p = 1; p <= patches; ++p) {
    const std::string patch = "patch " + std::to_string(p);
    const cv::HeaderWord h = cv::header(rec.data(), at);
    header_word(patch + " header", at, 3);
    // The codes, boxes and coefficients of the first and the last patch.
    if (p == 1 || p == patches) {
      code(patch + " code K4", at, 4);
      code(patch + " code K3", at + 1, 1);
      out.push_back({patch + " codes word no number", at + 1, 0, 0, kNaN, false});
      for (int c = 0; c < 3; ++c) real_word(patch + " box " + std::to_string(c + 1), at + 2 + c, false);
      real_word(patch + " first coefficient", at + cv::kPatchCoefficients - 1, true);
      out.push_back({patch + " last coefficient no number", at + h.f1 - 1, 0, 0, kNaN, true});
    }
    at += h.f1;
  }
  // Each word in turn made no number: every word of a record of a few
  // patches; of a larger one every word of each patch's header, codes and
  // boxes and the first and last coefficient of each coordinate. Only the
  // codes word of a patch is not checked (a code that is no number is a
  // record of another surface).
  const bool every = rec.size() <= 600;
  std::set<int32_t> made;
  for (const Damage& d : out)
    if (d.field == 0 && std::isnan(d.value)) made.insert(d.word);
  at = cv::kSurfaceFirstPatch;
  for (int p = 1; p <= patches; ++p) {
    const cv::HeaderWord h = cv::header(rec.data(), at);
    const int32_t block = h.f2 * h.f3, first = at + cv::kPatchCoefficients - 1;
    for (int32_t w = at; w < at + h.f1; ++w) {
      const int32_t c = w - first;
      if (made.count(w) || (!every && c >= 0 && c % block != 0 && c % block != block - 1)) continue;
      out.push_back({"patch " + std::to_string(p) + " word " + std::to_string(w - at + 1) + " no number", w, 0, 0,
                     kNaN, w != at + 1});
    }
    at += h.f1;
  }
  return out;
}

void apply(double* rec, const Damage& d) {
  if (d.field == 0) rec[d.word - 1] = d.value;
  else cv::set_field(rec, d.word, d.field, d.count);
}

// The work tables that are no record or block of an element: an entry may
// add records to the model (the mass properties, the kinds of the curves a
// sweep reads), it gives back every other table it takes.
int32_t work_tables() {
  int32_t records = 0;
  for (const auto& [n, e] : kov::cdb::table()) {
    for (const kov::cdb::Record& r : e.records) records += r.handle != 0 ? 1 : 0;
    records += e.unit.handle != 0 ? 1 : 0;
  }
  return kov::test::pool_blocks(1) - records;
}

// What the model holds, to take back what a case added: the last element
// and the record and block kinds of each element.
struct Snapshot {
  int32_t last = 0;
  std::map<int32_t, std::set<int32_t>> records, blocks;
};
Snapshot snapshot() {
  Snapshot s;
  for (const auto& [n, e] : kov::cdb::table()) {
    s.last = std::max(s.last, n);
    for (const kov::cdb::Record& r : e.records) s.records[n].insert(r.kind);
    for (const kov::cdb::Record& b : e.blocks) s.blocks[n].insert(b.kind);
  }
  return s;
}
void take_back(const Snapshot& s) {
  std::vector<int32_t> made;
  std::vector<std::pair<int32_t, int32_t>> records, blocks;
  for (const auto& [n, e] : kov::cdb::table()) {
    if (n > s.last) {
      made.push_back(n);
      continue;
    }
    for (const kov::cdb::Record& r : e.records)
      if (!s.records.count(n) || !s.records.at(n).count(r.kind)) records.emplace_back(n, r.kind);
    for (const kov::cdb::Record& b : e.blocks)
      if (!s.blocks.count(n) || !s.blocks.at(n).count(b.kind)) blocks.emplace_back(e.identifier, b.kind);
  }
  int32_t st = 0;
  const int32_t flag = 0;
  for (auto& [n, kind] : records) supdes(&n, &kind, &flag, &st);
  for (auto& [id, kind] : blocks) eradtb(&id, &kind, &st);
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    if (kov::cdb::look(*it) != nullptr) mbueff(&*it, &st);
}

// What each entry gives.
struct Mesh {
  int32_t answer = -1, status = -1, words = 0;
  bool finite = true, indices = true;
  std::map<int32_t, int32_t> per_face;  // face identifier: its triangle-table words
};
struct Structure {
  int32_t answer = -1, status = -1, vertices = 0;
  bool finite = true;
};
struct Results {
  Mesh tri, trs, trr;
  int32_t mass_answer = -1, mass_status = -1;
  std::vector<double> mass;
  std::map<int32_t, Structure> faces;  // by face identifier
  int32_t motor_status = -1, motor_headers = 0;
  int32_t sweep_answer = -1, sweep_status = -1;
  std::vector<std::vector<double>> swept;
  int32_t tables_kept = 0, stacks_kept = 0;
  std::vector<std::string> problems;
};

// The solid generated once; each case damages its support's record, runs
// every entry, puts the record back and takes back what the entries added.
class DamagedSupports : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    ysyinc();
    shape = GetParam();
    set_model_tolerances();
    solid = generate(m, shape);
    ASSERT_NE(solid, 0);
    faces = faces_of(solid);
    support = curved_support(faces);
    ASSERT_NE(support, 0);
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    ASSERT_EQ(adres1(&support, &two, &address, &length), 0);
    record.assign(kov::shw::record(address), kov::shw::record(address) + length);
    for (int32_t f : faces)
      if (kov::cdb::look(f)->support == support) on_support.push_back(m.id(f));
  }
  void TearDown() override { ysyt03(); }

  // Lengths to 1e-6, a relative chord tolerance of 0.01; every other word
  // of the set 0, whatever a test before left in it.
  void set_model_tolerances() {
    // The mesher's fixture cylinder is made for a first tolerance of 0.1.
    if (shape == Shape::kKeptCurves) {
      m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
      return;
    }
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0});
  }

  // Meshes the solid through one of the three entries and reads the
  // caller's tables back.
  void mesh(int entry, Mesh* out) {
    kov::test::Tables t;
    const int32_t id = m.id(solid), context = 0, none = 0;
    const double sag = 0.01, step = 0.25;
    int32_t status = 0, answer = 0;
    if (entry == 0)
      answer = gcwtri(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                      reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status);
    else if (entry == 1)
      answer = gcwtrs(&context, &id, &none, &none, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no,
                      &t.nc, reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc,
                      reinterpret_cast<int32_t*>(utili4), &t.ch, &t.co, &t.cc, &status);
    else
      answer = gcwtrr(&context, &id, &none, &none, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no,
                      &t.nc, reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc,
                      reinterpret_cast<int32_t*>(utili4), &t.ch, &t.co, &t.cc, reinterpret_cast<int32_t*>(utili5),
                      &t.rh, &t.ro, &t.rc, &status);
    out->answer = answer, out->status = status;
    if (answer != 0) return;
    out->words = t.tc;
    for (int32_t k = 0; k < t.pc; ++k) out->finite = out->finite && std::isfinite(utili1[t.po + k]);
    for (const auto& tri : kov::test::triangles_of(t))
      for (int32_t p : tri) out->indices = out->indices && p >= 1 && p <= t.pc / 3;
    const int32_t* c = t.corr();
    for (int32_t k = 0; k + 1 < t.cc; k += 2) out->per_face[std::abs(c[k])] += c[k + 3] - c[k + 1];
  }

  // SEGMENT class 11: from the guide (2, 0, z) to the cylinder along the
  // spine on the z axis, the tangent bands, read against its support.
  void sweep(Results* r) {
    // The sweep's tolerance set, with its integers 47 to 49 (4, 4, 8).
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0},
                    100);
    const int32_t integers[4] = {4, 4, 8, 0};
    std::memcpy(&kov::shw::tolerance_slot(24), integers, sizeof integers);
    const int32_t spine = m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 0}, {0, 0}, {0, 2}}}),
                                  kov::fx::range_record(1, 0, 1, 1));
    const int32_t guide = m.curve(kov::fx::curve_record({kov::fx::Arc{{2, 0}, {0, 0}, {0, 2}}}),
                                  kov::fx::range_record(1, 0, 1, 1));
    {
      Pile profile(8), reference(12);
      const int32_t kind[2] = {1, 0};
      profile.push(kind);
      reference.ref(m.id(spine), 1);
      reference.ref(m.id(guide), 2);
      reference.ref(m.id(support), 6);
      const int32_t ctx = 0, mode = 2;
      int32_t handle = 0, result = 0, flag = 0, secondary = 0;
      r->sweep_answer = gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary,
                               &r->sweep_status);
      if (handle != 0) Pile::adopt(handle);
      if (result != 0) {
        Pile results = Pile::adopt(result);
        for (int32_t k = 1; k <= results.count(); ++k) {
          int32_t sid = 0, element = 0, st = 0;
          lecpil(&results.handle, &k, &sid);
          giucnz(&sid, &element, &st);
          int32_t word = 0, address = 0, nu = 0, nv = 0;
          if (adrsur(&element, &word, &address, &nu, &nv) != 1) continue;
          const double* rec = kov::shw::record(address);
          r->swept.emplace_back(rec, rec + word);
        }
      }
    }
    set_model_tolerances();
  }

  // Runs every entry on the solid with its support's record damaged (as
  // generated for none).
  Results run(const Damage* d, int32_t element = 0) {
    Results r;
    const Snapshot before = snapshot();
    double* rec = m.record(element != 0 ? element : support, 2);
    const int32_t address_two = 2;
    int32_t address = 0, length = 0, target = element != 0 ? element : support;
    adres1(&target, &address_two, &address, &length);
    const std::vector<double> kept(rec, rec + length);
    if (d != nullptr) apply(rec, *d);
    const int32_t tables = work_tables(), stacks = kov::test::pool_blocks(0);
    mesh(0, &r.tri);
    mesh(1, &r.trs);
    mesh(2, &r.trr);
    {
      const int32_t id = m.id(solid), context = 0;
      const double value = 1.0;
      r.mass_answer = gsdifv(&context, &id, &value, &r.mass_status);
      if (const double* mass = m.record(solid, 13)) r.mass.assign(mass, mass + 12);
    }
    {
      int32_t st = 0;
      yszyui(&st);
      for (int32_t f : faces) {
        const int32_t fid = m.id(f), row2 = 0, normals = 0;
        const double sag = 0.01, step = 0.25;
        Structure& s = r.faces[fid];
        int32_t structure = 0;
        s.answer = yszbcv(&fid, &row2, &sag, &step, &sag, &step, &normals, &structure, &s.status);
        if (s.answer == 0 && structure != 0) {
          const std::vector<int32_t> rows = kov::test::rows_of(structure);
          s.vertices = rows[kov::mesh::kVertices - 1];
          // The vertices the structure holds; the table's room beyond them
          // is not written.
          int32_t table = rows[kov::mesh::kVertexTable - 1], width = 0, room = 0, st2 = 0;
          yutinf(&table, &width, &room, &st2);
          const std::vector<double> words = kov::test::table_of<double>(table);
          const std::size_t used =
              std::min(words.size(), static_cast<std::size_t>(std::max(s.vertices, 0)) * width / sizeof(double));
          for (std::size_t k = 0; k < used; ++k) s.finite = s.finite && std::isfinite(words[k]);
        }
        if (s.answer != 0) {
          EXPECT_EQ(structure, 0);
        }
        if (structure != 0) yszend(&structure, &st);
      }
      yszyuf(&st);
    }
    {
      kov::test::ModelElementHost host(solid);
      host.keep = false;
      host.StartComputation();
      r.motor_status = host.LastStatus();
      r.motor_headers = host.headers;
    }
    // The sweep runs on the cylinder, whose bands it makes exactly.
    if (shape == Shape::kCylinder) sweep(&r);
    r.tables_kept = work_tables() - tables;
    r.stacks_kept = kov::test::pool_blocks(0) - stacks;
    r.problems = kov::fx::verify();
    std::memcpy(rec, kept.data(), kept.size() * sizeof(double));
    take_back(before);
    return r;
  }

  bool on_damaged(int32_t face) const {
    for (int32_t f : on_support)
      if (f == face) return true;
    return false;
  }

  kov::fx::Model m;
  Shape shape = Shape::kCylinder;
  int32_t solid = 0, support = 0;
  std::vector<int32_t> faces, on_support;
  std::vector<double> record;
};

// A mesh through one entry: refused with a status, or points that are
// numbers and triangles on them; of a record that does not hold together,
// without a triangle on the faces it carries (each other face as in the
// sound solid).
void expect_mesh(const char* entry, const Mesh& got, const Mesh& sound, bool refused,
                 const std::vector<int32_t>& damaged_faces) {
  SCOPED_TRACE(entry);
  ASSERT_TRUE(got.answer == 0 || got.answer == 1) << got.answer;
  if (got.answer == 1) {
    EXPECT_NE(got.status, 0);
    return;
  }
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(got.finite);
  EXPECT_TRUE(got.indices);
  if (!refused) return;
  EXPECT_LT(got.words, sound.words);
  for (int32_t f : damaged_faces) EXPECT_EQ(got.per_face.count(f) ? got.per_face.at(f) : 0, 0) << f;
}

// What every entry gives on the solid with a record damaged, against the
// sound solid's: a mesh, mass properties, face structures, a drawing and
// (on the cylinder) swept bands that are refused with a status or well
// formed; no table kept and the model passing its integrity check. A
// support that does not hold together (`refused`) is read by every entry:
// each refuses it or leaves out the faces on it (`damaged_faces`) and says
// so. A curve of a face's edge (`curve`) is read by the entries that mesh
// or measure that face alone, which the test does not name: one that does
// not hold together is refused by one entry at least, and any face may be
// the one left out.
void expect_answers(const Results& got, const Results& sound, bool refused, const std::vector<int32_t>& damaged_faces,
                    bool curve = false) {
  const bool support = refused && !curve;
  const auto on_damaged = [&](int32_t face) {
    for (int32_t f : damaged_faces)
      if (f == face) return true;
    return curve;
  };
  expect_mesh("gcwtri", got.tri, sound.tri, support, {});
  expect_mesh("gcwtrs", got.trs, sound.trs, support, damaged_faces);
  expect_mesh("gcwtrr", got.trr, sound.trr, support, damaged_faces);
  int32_t refusals = (got.tri.answer == 1) + (got.trs.answer == 1) + (got.trr.answer == 1);
  // The mass properties: refused (1997), or figures that are numbers.
  ASSERT_TRUE(got.mass_answer == 0 || got.mass_answer == 1);
  if (got.mass_answer == 1) {
    EXPECT_EQ(got.mass_status, sound.mass_answer == 0 ? 1997 : sound.mass_status);
    EXPECT_TRUE(got.mass.empty());
    refusals += sound.mass_answer == 0;
  } else {
    EXPECT_FALSE(support);
    EXPECT_EQ(got.mass_status, 0);
    ASSERT_EQ(got.mass.size(), sound.mass.size());
    for (std::size_t k = 1; k < got.mass.size(); ++k) EXPECT_TRUE(std::isfinite(got.mass[k])) << k;
  }
  // Each face's structure: refused on the damaged record, as sound on
  // the others.
  for (const auto& [face, s] : got.faces) {
    ASSERT_TRUE(s.answer == 0 || s.answer == 1) << face;
    if (s.answer == 1) {
      EXPECT_NE(s.status, 0) << face;
      EXPECT_TRUE(on_damaged(face)) << face;
      ++refusals;
    } else {
      EXPECT_EQ(s.status, 0) << face;
      EXPECT_FALSE(support && on_damaged(face)) << face;
      EXPECT_TRUE(s.finite) << face;
      if (!on_damaged(face)) {
        EXPECT_EQ(s.vertices, sound.faces.at(face).vertices) << face;
      }
    }
  }
  // The drawing: without the faces of a damaged support (the motor leaves
  // out a face the mesher cannot mesh and says so), or refused.
  if (got.motor_status != 0) refusals += sound.motor_status == 0;
  if (support && sound.motor_status == 0) {
    EXPECT_NE(got.motor_status, 0);
    EXPECT_LT(got.motor_headers, sound.motor_headers);
  }
  if (refused) {
    EXPECT_GT(refusals, 0);
  }
  // The swept bands, from the support alone: refused, or bands of the
  // cylinder when it still is.
  if (!sound.swept.empty() && !curve) {
    ASSERT_TRUE(got.sweep_answer == 0 || got.sweep_answer == 1);
    if (got.sweep_answer == 1) {
      EXPECT_NE(got.sweep_status, 0);
    } else {
      EXPECT_FALSE(refused);
      EXPECT_EQ(got.sweep_status, 0);
      for (const std::vector<double>& s : got.swept)
        EXPECT_TRUE(cv::patchwork_holds(s.data(), static_cast<int64_t>(s.size())));
    }
  }
  EXPECT_EQ(got.tables_kept, 0);
  EXPECT_EQ(got.stacks_kept, 0);
  EXPECT_EQ(got.problems, std::vector<std::string>{});
}

TEST_P(DamagedSupports, EveryEntryRefusesASupportThatDoesNotHoldTogether) {
  // The structure builder keeps its scratch tables from one call to the
  // next: a first run makes them.
  run(nullptr);
  const Results sound = run(nullptr);
  ASSERT_EQ(sound.tri.answer, 0);
  ASSERT_EQ(sound.trs.answer, 0);
  ASSERT_EQ(sound.trr.answer, 0);
  for (int32_t f : on_support) ASSERT_GT(sound.trs.per_face.at(f), 0) << f;
  ASSERT_EQ(sound.mass_answer, 0);
  ASSERT_EQ(sound.motor_status, 0);
  ASSERT_GT(sound.motor_headers, 0);
  for (const auto& [face, s] : sound.faces) ASSERT_EQ(s.answer, 0) << face << " " << s.status;
  if (shape == Shape::kCylinder) {
    ASSERT_EQ(sound.sweep_answer, 0) << sound.sweep_status;
    // (The bands themselves are not compared: the sweep's depend on what
    // an earlier run left in the legacy arena.)
    ASSERT_EQ(sound.swept.size(), 2u);
  }
  ASSERT_EQ(sound.problems, std::vector<std::string>{});
  ASSERT_EQ(sound.tables_kept, 0);
  ASSERT_EQ(sound.stacks_kept, 0);
  ASSERT_TRUE(cv::patchwork_holds(record.data(), static_cast<int64_t>(record.size())));

  for (const Damage& d : damages(record)) {
    SCOPED_TRACE(std::string(name_of(shape)) + ": " + d.what);
    std::vector<double> damaged = record;
    apply(damaged.data(), d);
    EXPECT_EQ(cv::patchwork_holds(damaged.data(), static_cast<int64_t>(damaged.size())), !d.refused);
    const Results got = run(&d);
    expect_answers(got, sound, d.refused, on_support);
  }
  // The solid as it was: the same mesh once the record is back.
  const Results again = run(nullptr);
  EXPECT_EQ(again.tri.words, sound.tri.words);
  EXPECT_EQ(again.mass_answer, 0);
}

// The curves the faces on the support keep for their edges in its
// parameters, each word in turn made no number: a curve that no longer
// holds together (every word of these is checked) is refused by each entry
// that reads it, as a support is.
class DamagedFaceCurves : public DamagedSupports {};

TEST_P(DamagedFaceCurves, EveryEntryRefusesAFaceCurveThatDoesNotHoldTogether) {
  run(nullptr);
  const Results sound = run(nullptr);
  // (The mesher's fixture cylinder is drawn without a face at these
  // tolerances, and has no mass properties: those are not compared.)
  ASSERT_EQ(sound.tri.answer, 0);
  for (const auto& [face, s] : sound.faces) {
    ASSERT_EQ(s.answer, 0) << face << " " << s.status;
    ASSERT_TRUE(s.finite) << face;
  }
  // Every curve of a face's edge in the model, on a patchwork (its counts)
  // or a plane (one patch), that an entry reads: one whose arc count made 0
  // is refused by some entry (the mesher's fixture keeps curves for its
  // discs that no entry reads).
  std::vector<std::pair<int32_t, std::pair<int, int>>> curves;
  for (const auto& [n, e] : kov::cdb::table()) {
    int32_t on = n, s = 0, kind = 0;
    if ((e.type == 232 ? e.subtype : e.type) != 249 || recfon(&on, &s, &kind) != 0) continue;
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    const bool patchwork = kind == 5 && adrsur(&s, &word, &address, &nu, &nv) == 1;
    const double* srec = patchwork ? kov::shw::record(address) : nullptr;
    const Damage none{"no arc", 1, 1, 0, 0, true};
    const Results probe = run(&none, n);
    if (probe.tri.answer == 0 && probe.mass_answer == sound.mass_answer && probe.motor_status == sound.motor_status) {
      bool read = false;
      for (const auto& [face, st] : probe.faces) read = read || st.answer != 0;
      if (!read) continue;
    }
    curves.push_back({n, {srec ? cv::field(srec, 1, 1) : 1, srec ? cv::field(srec, 1, 2) : 1}});
  }
  if (shape == Shape::kKeptCurves) {
    ASSERT_FALSE(curves.empty());
  }
  // Two of them, for the time each word takes.
  if (curves.size() > 2 && shape != Shape::kKeptCurves) curves.resize(2);
  for (const auto& [curve, counts] : curves) {
    const auto [rows, columns] = counts;
    int32_t address = 0, length = 0, element = curve;
    const int32_t two = 2;
    ASSERT_EQ(adres1(&element, &two, &address, &length), 0);
    const std::vector<double> kept(kov::shw::record(address), kov::shw::record(address) + length);
    ASSERT_GT(cv::surface_curve_words(kept.data(), length, true, rows, columns), 0);
    for (int32_t w = 1; w <= length; ++w) {
      SCOPED_TRACE(std::string(name_of(shape)) + ": curve " + std::to_string(curve) + " word " + std::to_string(w));
      const Damage d{"no number", w, 0, 0, kNaN, true};
      std::vector<double> damaged = kept;
      apply(damaged.data(), d);
      const bool refused = cv::surface_curve_words(damaged.data(), length, true, rows, columns) == 0;
      const Results got = run(&d, curve);
      expect_answers(got, sound, refused, on_support, true);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, DamagedSupports,
                         ::testing::Values(Shape::kCylinder, Shape::kSphere, Shape::kTorus),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(name_of(info.param)); });
INSTANTIATE_TEST_SUITE_P(Generated, DamagedFaceCurves,
                         ::testing::Values(Shape::kCylinder, Shape::kSphere, Shape::kTorus, Shape::kKeptCurves),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(name_of(info.param)); });

}  // namespace
}  // namespace damaged_supports

