// Volumes and the bracket of a generation: definition, box, orientation,
// attached blocks, numbered faces and their bar records, skin listings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <queue>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {
// A frontier element that stands for faces.
constexpr int32_t kFrontierType = 253, kFaceSetSubtype = 52;
}  // namespace

namespace {

bool bracket_open = false;

struct Use {
  int32_t face;
  int16_t sense;
};

// The uses of every edge by the faces of a list.
std::map<int32_t, std::vector<Use>> edge_uses(const std::vector<int32_t>& faces, bool* sound) {
  std::map<int32_t, std::vector<Use>> uses;
  *sound = true;
  for (int32_t f : faces) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(f, &rec, &edges)) {
      *sound = false;
      continue;
    }
    for (std::size_t i = 0; i < edges.size(); ++i) uses[edges[i]].push_back({f, rec.senses[i]});
  }
  return uses;
}

// Whether the faces' uses close: every edge used exactly twice, by two
// faces or by one face that runs it both ways (a seam). Two faces may
// still run an edge the same way (the generators turn their faces the one
// way afterwards, ornvol); two uses of one face the same way (a face
// listed twice, or a face record that lists an edge twice) never close.
bool closes(const std::map<int32_t, std::vector<Use>>& uses) {
  for (const auto& [e, u] : uses)
    if (u.size() != 2 || (u[0].face == u[1].face && u[0].sense == u[1].sense)) return false;
  return true;
}

// Whether a list names one face twice.
bool repeats(std::vector<int32_t> faces) {
  std::sort(faces.begin(), faces.end());
  return std::adjacent_find(faces.begin(), faces.end()) != faces.end();
}

// A face turned the other way round: its loops reversed too, so that they
// stay closed.
void flip(int32_t face) { turn_face(face); }

std::vector<int32_t> faces_of(int32_t n) {
  const int32_t t = type_of(n);
  if (t == kFace) return {n};
  if (t == kVolume || t == kSkin) return sons_with(n, kFaceLink);
  return {};
}

}  // namespace

int32_t sofmod(int32_t* status) {
  *status = 0;
  bracket_open = true;
  return 0;
}

int32_t sogmod() {
  bracket_open = false;
  return 0;
}

int32_t defvel(const int32_t*, const int32_t* closed, const double* record, const int32_t* length,
               const double* trailing, const int32_t* tlength, const int32_t* faces, const int32_t*, const int32_t* nf,
               int32_t* volume, int32_t* status) {
  *status = 0;
  const char* tag = "DEFVEL  ";
  if (*nf < 1 || *length < 0) return kov::fail(status, kRefused, 1, tag);
  std::vector<int32_t> list(faces, faces + *nf);
  for (int32_t f : list)
    if (type_of(f) != kFace) return kov::fail(status, look_element(f) ? kRefused : kNoElement, 2, tag);
  if (repeats(list)) return kov::fail(status, kRefused, 7, tag);
  // A volume of a skin's faces (the flag false) need not close; a volume
  // asked closed must be: every edge of its faces used by two of them (or
  // both ways by one, as a seam), else nothing is made.
  if (kov::is_true(*closed)) {
    bool sound = true;
    const auto uses = edge_uses(list, &sound);
    if (!sound || !closes(uses)) return kov::fail(status, kRefused, 6, tag);
  }
  const int32_t v = new_element(kVolume, kov::is_true(*closed) ? 0 : kOpenVolume, list, kFaceLink);
  if (v == 0) return kov::fail(status, kNoRoom, 3, tag);
  if (*length > 0) {
    const int32_t kind = 2, flag = 0;
    int32_t address = 0, st = 0, vv = v;
    if (ajodes(&vv, &kind, length, record, &flag, &address, &st) != 0) {
      mbueff(&vv, &st);
      return kov::fail(status, kNoRoom, 4, tag);
    }
  }
  // The trailing part is the volume's record of shells (59): the shell
  // count, the face count of each shell, then the faces' sense bytes.
  if (trailing != nullptr && *tlength > 0) {
    const int32_t kind = kShellRecord, flag = 0;
    int32_t address = 0, st = 0, vv = v;
    if (ajodes(&vv, &kind, tlength, trailing, &flag, &address, &st) != 0) {
      mbueff(&vv, &st);
      return kov::fail(status, kNoRoom, 5, tag);
    }
  }
  *volume = v;
  return 0;
}

int32_t facstd(const int32_t* faces, const int32_t* count, int32_t* status) {
  *status = 0;
  if (*count < 0) return kov::fail(status, kRefused, 1, "FACSTD  ");
  // The faces this library makes are in standard form already.
  for (int32_t k = 0; k < *count; ++k)
    if (type_of(faces[k]) != kFace) return kov::fail(status, look_element(faces[k]) ? kRefused : kNoElement, 2, "FACSTD  ");
  return 0;
}

int32_t crevol(const int32_t*, const int32_t* count, const int32_t* faces, int32_t* volume, int32_t* status) {
  *status = 0;
  *volume = 0;
  const char* tag = "CREVOL  ";
  if (*count < 1) return kov::fail(status, kRefused, 1, tag);
  std::vector<int32_t> list(faces, faces + *count);
  for (int32_t f : list)
    if (type_of(f) != kFace) return kov::fail(status, look_element(f) ? kRefused : kNoElement, 2, tag);
  if (repeats(list)) return kov::fail(status, kRefused, 5, tag);
  bool sound = true;
  const auto uses = edge_uses(list, &sound);
  if (!sound) return kov::fail(status, kRefused, 2, tag);
  const bool closed = std::all_of(uses.begin(), uses.end(), [](const auto& u) { return u.second.size() == 2; });
  const int32_t v = new_element(kVolume, closed ? 0 : kOpenVolume, list, kFaceLink);
  if (v == 0) return kov::fail(status, kNoRoom, 3, tag);
  if (closed) {
    // A closed volume gets its faces turned the one way, outward.
    int32_t st = 0, oriented = -v;
    if (ornvol(&oriented, &st) != 0) {
      int32_t e = v;
      mbueff(&e, &st);
      return kov::fail(status, kRefused, 4, tag);
    }
  }
  *volume = v;
  return 0;
}

int32_t volvol(const int32_t* volume, void* box, int32_t* status) {
  *status = 0;
  const std::vector<int32_t> faces = faces_of(*volume);
  if (faces.empty()) return kov::fail(status, look_element(*volume) ? kRefused : kNoElement, 1, "VOLVOL  ");
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int32_t f : faces)
    for (int32_t e : sons_with(f, kEdgeLink)) {
      std::vector<P3> pts;
      if (!samples(e, &pts)) return kov::fail(status, kRefused, 2, "VOLVOL  ");
      for (const P3& p : pts)
        for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]), hi[k] = std::fmax(hi[k], p[k]);
    }
  if (!(lo[0] <= hi[0])) return kov::fail(status, kRefused, 2, "VOLVOL  ");
  float out[6];
  for (int k = 0; k < 3; ++k) out[2 * k] = static_cast<float>(lo[k]), out[2 * k + 1] = static_cast<float>(hi[k]);
  std::memcpy(box, out, sizeof out);
  return 0;
}

int32_t ornvol(const int32_t* volume, int32_t* status) {
  *status = 0;
  const char* tag = "ORNVOL  ";
  const int32_t v = std::abs(*volume);
  if (type_of(v) != kVolume) return kov::fail(status, look_element(v) ? kRefused : kNoElement, 1, tag);
  const std::vector<int32_t> faces = faces_of(v);
  if (repeats(faces)) return kov::fail(status, kRefused, 2, tag);
  bool sound = true;
  auto uses = edge_uses(faces, &sound);
  if (!sound) return kov::fail(status, kRefused, 2, tag);
  if (!closes(uses)) return kov::fail(status, kRefused, 3, tag);
  // Which faces must turn so that every edge is walked both ways: a walk
  // over the faces through their shared edges.
  std::map<int32_t, int> turn;
  for (int32_t start : faces) {
    if (turn.count(start)) continue;
    turn[start] = 1;
    std::queue<int32_t> q;
    q.push(start);
    while (!q.empty()) {
      const int32_t f = q.front();
      q.pop();
      for (auto& [e, u] : uses) {
        for (int side = 0; side < 2; ++side) {
          if (u[side].face != f) continue;
          const Use& other = u[1 - side];
          const int want = -u[side].sense * turn[f];  // the other's sense after turning
          const int t = want == other.sense ? 1 : -1;
          auto it = turn.find(other.face);
          if (it == turn.end()) {
            turn[other.face] = t;
            q.push(other.face);
          } else if (it->second != t) {
            return kov::fail(status, kRefused, 4, tag);  // not orientable
          }
        }
      }
    }
  }
  const bool orient = *volume < 0;
  const bool consistent = std::all_of(turn.begin(), turn.end(), [](auto& x) { return x.second == 1; });
  if (!orient) return consistent ? 0 : kov::fail(status, kRefused, 5, tag);
  // The shells of the volume: the faces reached from one another through
  // their shared edges.
  std::map<int32_t, int> shell_of;
  int shells = 0;
  for (int32_t start : faces) {
    if (shell_of.count(start)) continue;
    std::queue<int32_t> q;
    q.push(start);
    shell_of[start] = shells;
    while (!q.empty()) {
      const int32_t f = q.front();
      q.pop();
      for (auto& [e, u] : uses)
        for (int side = 0; side < 2; ++side)
          if (u[side].face == f && !shell_of.count(u[1 - side].face)) {
            shell_of[u[1 - side].face] = shells;
            q.push(u[1 - side].face);
          }
    }
    ++shells;
  }
  // Outward, shell by shell: the planar faces' normals point away from the
  // centre of the shell's edges' end points, as a majority (both ends: the
  // apex of a cone is the end of every line to it), or better they enclose
  // a positive volume; a shell that lies inside another (within its box)
  // faces inward.
  std::vector<P3> centre(static_cast<std::size_t>(shells), P3{0, 0, 0}), lo, hi;
  std::vector<int> counted(static_cast<std::size_t>(shells), 0);
  lo.assign(static_cast<std::size_t>(shells), P3{HUGE_VAL, HUGE_VAL, HUGE_VAL});
  hi.assign(static_cast<std::size_t>(shells), P3{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
  for (auto& [e, u] : uses) {
    int32_t s = 0, t = 0;
    P3 p, q;
    if (!(ends_of(e, &s, &t) && point_of(s, &p) && point_of(t, &q))) continue;
    const auto k = static_cast<std::size_t>(shell_of[u[0].face]);
    for (const P3& x : {p, q}) {
      centre[k] = add(centre[k], x);
      ++counted[k];
      for (std::size_t j = 0; j < 3; ++j) lo[k][j] = std::fmin(lo[k][j], x[j]), hi[k][j] = std::fmax(hi[k][j], x[j]);
    }
  }
  for (std::size_t k = 0; k < centre.size(); ++k)
    if (counted[k] > 0) centre[k] = mul(1.0 / counted[k], centre[k]);
  std::vector<double> vote(static_cast<std::size_t>(shells), 0.0);
  for (int32_t f : faces) {
    P3 n;
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!plane_normal(support_of(f), &n) || !read_face(f, &rec, &edges) || edges.empty()) continue;
    int32_t s = 0, t = 0;
    P3 p;
    if (!ends_of(edges[0], &s, &t) || !point_of(s, &p)) continue;
    const auto k = static_cast<std::size_t>(shell_of[f]);
    vote[k] += dot(mul(rec.orientation * turn[f], n), sub(p, centre[k]));
  }
  // Better, where every face of a shell keeps the curves of its edges in
  // its support's parameters: the flux of p - centre through its faces,
  // three times the volume they enclose, signed by the way they turn.
  std::vector<std::vector<std::pair<int32_t, int>>> members(vote.size());
  for (int32_t f : faces) members[static_cast<std::size_t>(shell_of[f])].push_back({f, turn[f]});
  for (std::size_t k = 0; k < vote.size(); ++k)
    if (double flux = 0.0; flux_vote(members[k], centre[k], &flux) && flux != 0.0) vote[k] = flux;
  auto inside = [&](std::size_t a, std::size_t b) {
    for (std::size_t j = 0; j < 3; ++j)
      if (!(lo[a][j] > lo[b][j] && hi[a][j] < hi[b][j])) return false;
    return true;
  };
  std::vector<int> all(static_cast<std::size_t>(shells), 1);
  for (std::size_t k = 0; k < all.size(); ++k) {
    bool inner = false;
    for (std::size_t b = 0; b < all.size() && !inner; ++b) inner = b != k && inside(k, b);
    all[k] = (vote[k] < 0 ? -1 : 1) * (inner ? -1 : 1);
  }
  for (auto& [f, t] : turn)
    if (t * all[static_cast<std::size_t>(shell_of[f])] < 0) flip(f);
  return 0;
}

int32_t sofrla(const int32_t* owner, const int32_t* answer, const int32_t* element_, const int32_t*, int32_t* status) {
  *status = 0;
  if (!look_element(*owner) || !look_element(*element_) || *owner == *element_)
    return kov::fail(status, kNoElement, 1, "SOFRLA  ");
  // A block of faces attached in boundary form also goes on the owner's
  // face chain, whose first link names the element that counts the faces
  // (a block on a face chain already is refused, nothing linked). A block
  // that holds no face (a mathematical block of its own) is only linked.
  const bool boundary = *answer == 1 && !sons_with(*element_, kFaceLink).empty();
  if (boundary && look_element(*element_)->on.count(kFaceChain) != 0) return kov::fail(status, kRefused, 3, "SOFRLA  ");
  const int32_t one = 1, code = kOwnerLink;
  int32_t first = 0, count = 0;
  if (ajopar(owner, &one, &code, element_, &first, &count, status) != 0) return kov::fail(status, kNoElement, 2, "SOFRLA  ");
  if (boundary) {
    ajochn(&kFaceChain, element_, owner);
    give_face_curves(*element_);
  }
  return 0;
}

int32_t sofral(const int32_t* el, const int32_t* k, int32_t* face, int32_t* address, int32_t* length,
               int32_t* status) {
  *status = 0;
  if (sofral_polyhedral(el, k, face, address, length, status)) return *status != 0 ? 1 : 0;
  const std::vector<int32_t> faces = faces_of(*el);
  if (type_of(*el) == kFace || faces.empty()) return kov::fail(status, look_element(*el) ? kRefused : kNoElement, 1, "SOFRAL  ");
  if (*k < 1 || *k > static_cast<int32_t>(faces.size())) return kov::fail(status, kNoElement, 2, "SOFRAL  ");
  int32_t f = faces[*k - 1], kind = kFaceRecord, a = 0, l = 0;
  if (adres1(&f, &kind, &a, &l) != 0) return kov::fail(status, kRefused, 3, "SOFRAL  ");
  *face = f, *address = a, *length = l;
  return 0;
}

int32_t sorbon(const int32_t* volume, const int32_t* k, const int32_t* capacity, int32_t* count, int32_t* records,
               int32_t* status) {
  *status = 0;
  if (sorbon_polyhedral(volume, k, capacity, count, records, status)) return *status != 0 ? 1 : 0;
  const std::vector<int32_t> faces = faces_of(*volume);
  if (type_of(*volume) != kVolume) return kov::fail(status, look_element(*volume) ? kRefused : kNoElement, 1, "SORBON  ");
  if (*k < 1 || *k > static_cast<int32_t>(faces.size())) return kov::fail(status, kNoElement, 2, "SORBON  ");
  const int32_t f = faces[*k - 1];
  bool sound = true;
  auto uses = edge_uses(faces, &sound);
  const std::vector<int32_t> edges = sons_with(f, kEdgeLink);
  const int32_t n = static_cast<int32_t>(edges.size());
  if (6 * (n + 1) > *capacity) return kov::fail(status, kNoRoom, 3, "SORBON  ");
  for (int32_t i = 0; i < n; ++i) {
    // The face on the other side: another face using the edge, this face
    // again for a seam, none for a free edge.
    int32_t other = 0;
    for (const Use& u : uses[edges[i]])
      if (u.face != f) other = u.face;
    if (other == 0 && uses[edges[i]].size() > 1) other = f;
    const auto at = std::find(faces.begin(), faces.end(), other);
    const int32_t side = at == faces.end() ? 0 : static_cast<int32_t>(at - faces.begin()) + 1;
    const int32_t r[6] = {id_of(edges[i]), i + 1, 1, *k, 1, side};
    std::copy(r, r + 6, records + 6 * i);
  }
  const int32_t sentinel[6] = {0, 1100000000, 0, 0, 0, 0};
  std::copy(sentinel, sentinel + 6, records + 6 * n);
  *count = n;
  return 0;
}

int32_t sorskb(const int32_t* el, const int32_t* fcap, int32_t* count, int32_t* faces, const int32_t* ecap,
               int32_t* ecount, int32_t* edges, int32_t* status) {
  *status = 0;
  const int32_t t = type_of(*el);
  // A face set (a frontier element of subtype 52) stands for its sons that
  // are faces, in their order.
  const kov::cdb::Element* set = look_element(*el);
  const bool face_set = t == kFrontierType && set != nullptr && set->subtype == kFaceSetSubtype;
  if (t != kSkin && t != kVolume && !face_set)
    return kov::fail(status, look_element(*el) ? kRefused : kNoElement, 1, "SORSKB  ");
  std::vector<int32_t> list;
  if (face_set) {
    for (const auto& l : set->sons)
      if (type_of(l.son) == kFace) list.push_back(l.son);
  } else {
    list = faces_of(*el);
  }
  // Each edge once, with the item number of the first face that uses it.
  std::vector<int32_t> all, from;
  for (std::size_t f = 0; f < list.size(); ++f)
    for (int32_t e : sons_with(list[f], kEdgeLink))
      if (std::find(all.begin(), all.end(), e) == all.end()) all.push_back(e), from.push_back(static_cast<int32_t>(f));
  const int32_t nf = static_cast<int32_t>(list.size()), ne = static_cast<int32_t>(all.size());
  if (4 * nf > *fcap || 5 * ne > *ecap) return kov::fail(status, kNoRoom, 2, "SORSKB  ");
  // The faces are items 1 to nf in the element's order, each with its
  // visual word; the edges are numbered on after the faces and carry the
  // visual word of the face they are listed with.
  std::vector<int32_t> visual(list.size(), 0);
  for (int32_t i = 0; i < nf; ++i) {
    lecivi(&list[static_cast<std::size_t>(i)], &visual[static_cast<std::size_t>(i)]);
    const int32_t r[4] = {i + 1, list[static_cast<std::size_t>(i)], visual[static_cast<std::size_t>(i)], 0};
    std::copy(r, r + 4, faces + 4 * i);
  }
  for (int32_t i = 0; i < ne; ++i) {
    const int32_t f = from[static_cast<std::size_t>(i)];
    const int32_t r[5] = {all[static_cast<std::size_t>(i)], f + 1, visual[static_cast<std::size_t>(f)], nf + i + 1, 0};
    std::copy(r, r + 5, edges + 5 * i);
  }
  *count = nf, *ecount = ne;
  return 0;
}
