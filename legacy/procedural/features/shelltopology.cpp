// The offset topology driver of the shell: the vertices checked, the
// counts saved, the copies and side faces made, the signed thicknesses of
// the new faces prepared, the offset geometry computed, the points of the
// new volumes completed and, on request, each new volume checked.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

// The stages depend on their order: the table counts are recorded before shltop adds entities, and
// records numbered above those counts are then treated as new. New edges and faces get zeroed work
// tables indexed from the first new number; shlipf fills the signed thickness words, and shlgeo
// receives them together with the edge classes that shlged reads later. When a stage fails, istshe
// passes its step number to bftier and returns 1, while the status carries the cause.
constexpr int32_t kBadTopology = 161, kNoRoom = 36, kRefusedCheck = 463;
constexpr int32_t kGrowth = 50;

// Asks for at least one element, so a table for zero new edges or faces still has a place to point
// at. Returns true without touching the table when its capacity already suffices.
bool reserve(int32_t* d, int32_t n, int32_t* status) {
  const int32_t zero = 0, want = std::max(n, 1);
  return want <= d[wt::kCapacity] || sorall(data, d, &want, &zero, status) == 0;
}

// The position counts elements of T from data, not bytes, so T must have the width the table was
// made with.
template <typename T>
T* array_of(const int32_t* d) {
  return reinterpret_cast<T*>(kov::byte_at(data, static_cast<std::ptrdiff_t>(sizeof(T)) * d[wt::kPosition]));
}

void set_option(int32_t option, int32_t value) {
  int32_t word = 0, st = 0;
  toprsx(&option, &value, &word, &st);
}

}  // namespace

// Walks the ring of vertex records around each vertex once and sorts the vertex into at most one
// list. r1 takes more than three sharp edges; with more than three edges in all, r3 takes those
// whose faces agree in thickness and have a sharp edge, and r2 those whose faces disagree.
int32_t shlvto(const int32_t* layers, const int32_t* F, const int32_t* per_face, int32_t* r1, int32_t* r2, int32_t* r3,
               int32_t* status) {
  *status = 0;
  const char* tag = "SHLVTO  ";
  const int32_t ne = count_of(blk::kEdge), nv = count_of(blk::kVertex), nf = count_of(blk::kFace);
  for (int32_t e = 1; e <= ne; ++e) {
    if (get(blk::kEdge, e, edge_at::kNext) <= 0 || get(blk::kEdge, e, edge_at::kFace) <= 0) continue;
    // A negative link marks an edge end as not yet visited. The ring walk below turns the links
    // positive again, which keeps a vertex from being listed once per edge.
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) put(blk::kEdge, e, at, -std::abs(get(blk::kEdge, e, at)));
  }
  auto thickness = [&](int32_t f, int32_t l) {
    // This is an index into the thickness table, not a value, so equal thicknesses held under two
    // indices count as different. A face out of range or a negative entry reads as 0.
    const int32_t t = f >= 1 && f <= *F && f <= nf ? sh::per_face(per_face, *F, l, f, sh::kThickness) : 0;
    return t < 0 ? 0 : t;
  };
  int32_t warn1 = 0, warn1_sharp = -1, warn2 = 0, warn2_edges = -1;
  for (int32_t e = 1; e <= ne; ++e) {
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
      const int32_t link = get(blk::kEdge, e, at);
      if (link >= 0) continue;
      const int32_t v = -link;
      int32_t n = 0, m = 0;
      bool agree = true;
      // There is one slot per layer, so at most two layers fit; -1 means no face has been seen
      // yet.
      int32_t first_t[2] = {-1, -1};
      for (int32_t w = v;;) {
        // The count is bounded by the number of vertex records, so a ring that never returns to v
        // ends in an error instead of looping forever.
        if (w < 1 || w > nv || ++n > nv) return kov::fail(status, kBadTopology, 2, tag);
        const int32_t we = get(blk::kVertex, w, vertex_at::kEdge);
        if (we <= 0 || we > ne) return kov::fail(status, kBadTopology, 1, tag);
        if (get<int16_t>(blk::kEdge, we, edge_at::kConvexity) != 0) ++m;
        for (int32_t a : {edge_at::kStart, edge_at::kEnd})
          if (get(blk::kEdge, we, a) == -w) put(blk::kEdge, we, a, w);
        const int32_t f = get(blk::kEdge, we, edge_at::kFace);
        for (int32_t l = 1; l <= *layers; ++l) {
          const int32_t t = thickness(f, l);
          if (first_t[l - 1] < 0) first_t[l - 1] = t;
          agree = agree && t == first_t[l - 1];
        }
        w = get(blk::kVertex, w, vertex_at::kRing);
        if (w == v) break;
      }
      // The ring is expected to meet every edge twice, hence the even counts and the halving: 8
      // records of which 4 are sharp give edges = 4 and sharp = 2, which goes to r3 when the
      // thicknesses agree.
      if (n % 2 != 0) return kov::fail(status, kBadTopology, 3, tag);
      if (m % 2 != 0) return kov::fail(status, kBadTopology, 4, tag);
      const int32_t edges = n / 2, sharp = m / 2;
      int32_t* list = nullptr;
      int32_t diag = 0;
      if (sharp > 3) list = r1, diag = 7;
      else if (agree && sharp > 0 && edges > 3) list = r3, diag = 9;
      else if (!agree && edges > 3) list = r2, diag = 8;
      if (list != nullptr && !sh::append_int(list, v, status)) return kov::fail(status, kNoRoom, diag, tag);
      // The strict comparison keeps the first vertex among equals. A vertex from r1 takes
      // precedence over one from r2 in the warning, and r3 raises none.
      if (list == r1 && sharp > warn1_sharp) warn1 = v, warn1_sharp = sharp;
      if (list == r2 && edges > warn2_edges) warn2 = v, warn2_edges = edges;
    }
  }
  // A warning in the journal's error words for the worst vertex.
  const int32_t warned = warn1 != 0 ? warn1 : warn2;
  if (warned != 0) {
    const int32_t e = get(blk::kVertex, warned, vertex_at::kEdge), curve = get(blk::kEdge, e, edge_at::kCurve);
    const int32_t one = 1, code = 33, point = get(blk::kVertex, warned, vertex_at::kPoint);
    double xyz[9] = {};
    int32_t st = 0;
    if (isgeva(&curve, &one, &point, &code, xyz, &st) != 0) return kov::fail(status, st, 5, tag);
    const int32_t kind = warn1 != 0 ? 1 : 2, zero = 0;
    if (isterw(&one, &kind, &warned, xyz, &zero, &zero, &st) != 0) return kov::fail(status, st, 6, tag);
  }
  return 0;
}

// Writes four words per new face: thickness index, support, side code and 0; a deleted face gets
// -1 in all four. Negated thicknesses are appended to the thickness table itself, so the caller
// must fetch its address again afterwards.
int32_t shlipf(const int32_t* layers, const int32_t* F0, const int32_t* sides, const int32_t* per_face, int32_t* signed_table,
               void* thickness_base, int32_t* thickness, int32_t* status) {
  *status = 0;
  const char* tag = "SHLIPF;";
  const int32_t nf = count_of(blk::kFace);
  // The entry of -value(t) for each entry t, once made.
  std::vector<int32_t> negative(static_cast<std::size_t>(thickness[wt::kCount]) + 1, 0);
  // The table starts at face F0 + 1, so f must be greater than F0.
  auto words = [&](int32_t f) { return signed_table + 4 * (f - *F0 - 1); };
  auto support_of = [](int32_t f) {
    const int32_t l = get(blk::kFace, f, face_at::kLoop);
    const int32_t e = l >= 1 ? get(blk::kLoop, l, loop_at::kEdge) : 0;
    return e >= 1 ? get(blk::kEdge, e, edge_at::kSupport) : 0;
  };
  for (int32_t f = *F0 + 1; f <= std::min(nf, *F0 + *layers * *F0); ++f) {
    int32_t* w = words(f);
    if (get(blk::kFace, f, face_at::kNext) < 0) {
      w[0] = w[1] = w[2] = w[3] = -1;
      continue;
    }
    // Copies are numbered layer by layer in the order of the original faces. With F0 = 6, face 14
    // gives l = 7 / 6 + 1 = 2 and base = 14 - 12 = 2.
    const int32_t l = (f - *F0 - 1) / *F0 + 1, base = f - l * *F0, s = sides[l - 1];
    const int32_t t = sh::per_face(per_face, *F0, l, base, sh::kThickness);
    // Side -1 gives code 1 and side 1 gives code 2; code 3 is kept for faces without an offset of
    // their own.
    int32_t index = t, code = (s + 3) / 2;
    if (t == -1) {
      index = 0, code = 3;
    } else {
      int32_t orientation = get<int16_t>(blk::kFace, f, face_at::kOrientation);
      if (s == -1) orientation = -orientation;
      // Orientation is taken relative to the side, and a face that ends up not positive needs the
      // opposite sign. Index 0 stands for no thickness and has nothing to negate.
      if (orientation <= 0 && t != 0) {
        if (t >= static_cast<int32_t>(negative.size())) negative.resize(static_cast<std::size_t>(t) + 1, 0);
        // One negated entry is shared by all faces with the same t, so the table grows at most
        // once per distinct thickness.
        if (negative[t] == 0) {
          const int32_t n = thickness[wt::kCount] + 1, extra = kGrowth;
          if (n > thickness[wt::kCapacity] && sorall(thickness_base, thickness, &n, &extra, status) != 0)
            return kov::fail(status, kNoRoom, 2, tag);
          // Loaded after the possible growth, with the position read afresh, because growing may
          // move the table.
          const double value = kov::load<double>(thickness_base, 8u * static_cast<std::size_t>(thickness[wt::kPosition] + t - 1));
          kov::store<double>(thickness_base, 8u * static_cast<std::size_t>(thickness[wt::kPosition] + n - 1), -value);
          thickness[wt::kCount] = n;
          negative[t] = n;
        }
        index = negative[t];
      }
    }
    w[0] = index, w[1] = support_of(f), w[2] = code, w[3] = 0;
  }
  // Side faces are taken to start after 3 * F0 whatever the number of layers. With one layer, the
  // words for faces 2 * F0 + 1 to 3 * F0 are written by neither loop and keep the caller's zeros.
  for (int32_t f = 3 * *F0 + 1; f <= nf; ++f) {
    int32_t* w = words(f);
    if (get(blk::kFace, f, face_at::kNext) < 0) w[0] = w[1] = w[2] = w[3] = -1;
    else w[0] = 0, w[1] = support_of(f), w[2] = 3, w[3] = 0;
  }
  return 0;
}

int32_t istshe(const int32_t* removed, const int32_t* nremoved, int32_t* pair, void* thickness_base, int32_t* thickness,
               int32_t* per_face, int32_t* r1, int32_t* r2, int32_t* r3, int32_t* r4, int32_t* r5, int32_t* status) {
  *status = 0;
  sh::State& st = sh::state();
  const int32_t F = pair[0];
  OwnTable classes{wt::kIntegers}, groups{wt::kIntegers}, extensions{wt::kItems}, signs{wt::kIntegers},
      characteristic{wt::kItems};
  int32_t step = 0;
  // Every exit after the setup goes through here. A negative status becomes 161, and the result
  // depends on the step alone, not on the status.
  auto end = [&](int32_t s) {
    step = s;
    if (*status < 0) *status = kBadTopology;
    if (step != 0) {
      const int32_t code = step;
      bftier(&code, "ISTSHE; ", 8);
      return 1;
    }
    return 0;
  };
  auto report = [&](int32_t mode) {
    set_option(0, 1);
    const int32_t fourteen = 14, zero = 0;
    toderi(&fourteen, &mode, &zero, &zero, status);
  };
  for (int32_t* d : {r1, r2, r3, r4, r5}) d[wt::kCount] = 0;
  if (shlvto(&st.layers, &F, per_face, r1, r2, r3, status) != 0) return end(14);
  // These counts must be taken before shltop runs, since they are the border between old and new
  // records for the code that follows.
  st.saved[sh::kSupports] = count_of(blk::kSupport);
  st.saved[sh::kVolumes] = count_of(blk::kVolume);
  st.saved[sh::kShells] = count_of(blk::kShell);
  st.saved[sh::kFaces] = count_of(blk::kFace);
  st.saved[sh::kLoops] = count_of(blk::kLoop);
  st.saved[sh::kEdges] = count_of(blk::kEdge);
  st.saved[sh::kVertices] = count_of(blk::kVertex);
  const int32_t F0 = st.saved[sh::kFaces], E0 = st.saved[sh::kEdges], V0 = st.saved[sh::kVolumes];
  const double* values = thickness[wt::kCount] > 0 ? array_of<double>(thickness) : nullptr;
  if (shltop(&st.layers, st.sides, removed, nremoved, values, &F, per_face, status) != 0) {
    // A status above 1000 is passed on as the message number; anything else is reported as 0.
    report(*status > 1000 ? *status : 0);
    return end(2);
  }
  const int32_t new_edges = count_of(blk::kEdge) - E0, new_faces = count_of(blk::kFace) - F0;
  if (!reserve(classes.d, 3 * new_edges, status)) return *status = kNoRoom, end(3);
  if (!reserve(groups.d, 5 * new_faces, status)) return *status = kNoRoom, end(4);
  if (!reserve(extensions.d, 4 * new_faces, status)) return *status = kNoRoom, end(5);
  if (!reserve(signs.d, 4 * new_faces, status)) return *status = kNoRoom, end(6);
  if (!reserve(characteristic.d, kGrowth, status)) return *status = kNoRoom, end(6);
  std::memset(array_of<int32_t>(classes.d), 0, 4u * static_cast<std::size_t>(std::max(1, 3 * new_edges)));
  std::memset(array_of<int32_t>(groups.d), 0, 4u * static_cast<std::size_t>(std::max(1, 5 * new_faces)));
  std::memset(array_of<double>(extensions.d), 0, 8u * static_cast<std::size_t>(std::max(1, 4 * new_faces)));
  std::memset(array_of<int32_t>(signs.d), 0, 4u * static_cast<std::size_t>(std::max(1, 4 * new_faces)));
  classes.d[wt::kCount] = 3 * new_edges, groups.d[wt::kCount] = 5 * new_faces;
  extensions.d[wt::kCount] = 4 * new_faces, signs.d[wt::kCount] = 4 * new_faces;
  if (shlipf(&st.layers, &F0, st.sides, per_face, array_of<int32_t>(signs.d), thickness_base, thickness, status) != 0)
    return end(7);
  for (int32_t v = 2; v <= count_of(blk::kVolume); ++v) istch2(&v);
  {
    int32_t message = 0;
    // Fetched again because shlipf may have grown the thickness table, which would leave the
    // earlier pointer stale.
    const double* values2 = thickness[wt::kCount] > 0 ? array_of<double>(thickness) : nullptr;
    if (shlgeo(values2, array_of<int32_t>(signs.d), array_of<int32_t>(classes.d), array_of<int32_t>(groups.d), data,
               characteristic.d, array_of<double>(extensions.d), r4, r5, &message, status) != 0) {
      if (message == 0) {
        set_option(0, 1);
        int32_t s = 0;
        soraze(&s);
      } else {
        report(message);
      }
      return end(8);
    }
  }
  for (int32_t v = V0 + 1; v <= count_of(blk::kVolume); ++v) {
    if (shlged(&v, &E0, array_of<int32_t>(classes.d), status) != 0 || *status != 0) {
      // The vertex lists and edge classes are handed over here along with the volume that failed.
      shleig(&v, r1, r2, r3, r4, r5, array_of<int32_t>(classes.d), status);
      return end(15);
    }
  }
  if ((sh::settings().check & 1) != 0) {
    for (int32_t v = V0 + 1; v <= count_of(blk::kVolume); ++v) {
      istch2(&v);
      int32_t flag = 0;
      if (isvvol(&v, &flag, status) != 0) return end(12);
      if (flag != 0) {
        report(1025);
        *status = kRefusedCheck;
        return end(13);
      }
    }
  }
  return end(0);
}
