// Checks of the validation of volumes that walk the faces kept here: the
// integrity of a face, the orientation of a volume or of a set of faces,
// and the edges that link the faces of a list or bound only one of them.
#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <vector>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

struct Use {
  std::size_t face;  // position in the list
  int16_t sense;
};

double length_tolerance() { return kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7; }

// 1 when the two curves run between the same two points the same way, -1
// the other way round, 0 when their ends do not meet.
int meet(int32_t a, int32_t b) {
  double pa[6], pb[6];
  int32_t st = 0, ca = a, cb = b;
  if (tmnext(&ca, pa, &st) != 0 || tmnext(&cb, pb, &st) != 0) return 0;
  const double tol = length_tolerance();
  auto near = [&](const double* p, const double* q) {
    return norm(sub(P3{p[0], p[1], p[2]}, P3{q[0], q[1], q[2]})) <= tol;
  };
  if (near(pa, pb) && near(pa + 3, pb + 3)) return 1;
  if (near(pa, pb + 3) && near(pa + 3, pb)) return -1;
  return 0;
}

// How the faces of a list must turn (+1 keep, -1 turn) so that every edge
// two of them share is walked both ways, the first face of each connected
// part kept. An edge used by one face only and another used by one other
// face between the same two points count as one edge (its use sense taken
// along the first). False when a face cannot be read (status 186) or the
// faces cannot be oriented: an edge used more than twice, or a part that
// would have to turn against itself (status 142).
bool orient(const std::vector<int32_t>& faces, std::vector<int>* turn, std::map<int32_t, std::vector<Use>>* uses,
            int32_t* status) {
  uses->clear();
  // A face listed again is the face of its first entry (which cannot turn
  // both ways).
  std::vector<std::size_t> first(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    first[i] = static_cast<std::size_t>(std::find(faces.begin(), faces.end(), faces[i]) - faces.begin());
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(faces[i], &rec, &edges)) return *status = look_element(faces[i]) ? kRefused : kNoElement, false;
    for (std::size_t k = 0; k < edges.size(); ++k) (*uses)[edges[k]].push_back({first[i], rec.senses[k]});
  }
  std::vector<int32_t> single;
  for (const auto& [e, u] : *uses)
    if (u.size() == 1) single.push_back(e);
  for (std::size_t i = 0; i < single.size(); ++i) {
    const auto at = uses->find(single[i]);
    if (at == uses->end() || at->second.size() != 1) continue;
    std::vector<Use>& first = at->second;
    for (std::size_t j = i + 1; j < single.size(); ++j) {
      const auto other = uses->find(single[j]);
      if (other == uses->end() || other->second.size() != 1) continue;
      const std::vector<Use>& second = other->second;
      if (second[0].face == first[0].face) continue;
      const int way = meet(single[i], single[j]);
      if (way == 0) continue;
      first.push_back({second[0].face, static_cast<int16_t>(way * second[0].sense)});
      uses->erase(other);
      break;
    }
  }
  for (const auto& [e, u] : *uses)
    if (u.size() > 2) return *status = 142, false;
  turn->assign(faces.size(), 0);
  for (std::size_t start = 0; start < faces.size(); ++start) {
    if ((*turn)[start] != 0) continue;
    (*turn)[start] = 1;
    std::queue<std::size_t> q;
    q.push(start);
    while (!q.empty()) {
      const std::size_t f = q.front();
      q.pop();
      for (const auto& [e, u] : *uses) {
        if (u.size() != 2) continue;
        for (int side = 0; side < 2; ++side) {
          if (u[static_cast<std::size_t>(side)].face != f) continue;
          const Use& here = u[static_cast<std::size_t>(side)];
          const Use& other = u[static_cast<std::size_t>(1 - side)];
          // After turning, the other use runs against this one.
          const int want = -here.sense * other.sense * (*turn)[f];
          int& t = (*turn)[other.face];
          if (t == 0) {
            t = want;
            q.push(other.face);
          } else if (t != want) {
            return *status = 142, false;
          }
        }
      }
    }
  }
  for (std::size_t i = 0; i < faces.size(); ++i) (*turn)[i] = (*turn)[first[i]];
  return true;
}

// The faces of a volume or skin (its sons of code 62).
std::vector<int32_t> faces_of(int32_t n) { return sons_with(n, kFaceLink); }

// A face of a list given by element number or by identifier.
int32_t face_number(int32_t entry) { return type_of(entry) == kFace ? entry : number_of_id(entry); }

// The sign of the outward vote of the planar faces of a volume: their
// normals, as the faces are turned, against the way from the centre of the
// edges' end points to each face; or the sign of the volume all its faces
// enclose, as they are turned. 0 when no face votes.
int outward_vote(const std::vector<int32_t>& faces, const std::vector<int>& turn,
                 const std::map<int32_t, std::vector<Use>>& uses) {
  P3 c{0, 0, 0};
  int n = 0;
  for (const auto& [e, u] : uses) {
    double ends[6];
    int32_t status = 0, curve = e;
    if (tmnext(&curve, ends, &status) != 0) continue;
    c = add(c, P3{ends[0], ends[1], ends[2]});
    c = add(c, P3{ends[3], ends[4], ends[5]});
    n += 2;
  }
  if (n == 0) return 0;
  c = mul(1.0 / n, c);
  double vote = 0.0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    P3 normal;
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!plane_normal(support_of(faces[i]), &normal) || !read_face(faces[i], &rec, &edges) || edges.empty()) continue;
    double ends[6];
    int32_t status = 0, curve = edges[0];
    if (tmnext(&curve, ends, &status) != 0) continue;
    vote += dot(mul(rec.orientation * turn[i], normal), sub(P3{ends[0], ends[1], ends[2]}, c));
  }
  // Better, where every face keeps the curves of its edges in its
  // support's parameters: the volume they enclose, signed.
  std::vector<std::pair<int32_t, int>> turned;
  for (std::size_t i = 0; i < faces.size(); ++i) turned.push_back({faces[i], turn[i]});
  if (double flux = 0.0; flux_vote(turned, c, &flux) && flux != 0.0) vote = flux;
  return vote > 0.0 ? 1 : vote < 0.0 ? -1 : 0;
}

// A new table of 4-byte words of the caller's base array holding the
// words; the descriptor's index word is the table's element index minus 1,
// so that word k of the table is element index + k.
bool into_table(void* base, int32_t* d, const std::vector<int32_t>& words, int32_t* status) {
  if (words.empty()) return true;
  const int32_t type4 = 2, n = static_cast<int32_t>(words.size());
  if (altes(base, &type4, &n, &d[1], &d[0]) != 0) return kov::fail(status, kNoRoom, 2, "YTLKF2B "), false;
  d[2] = d[3] = n;
  int32_t* out = static_cast<int32_t*>(base) + (d[1] - 1);
  d[1] -= 1;
  std::copy(words.begin(), words.end(), out);
  return true;
}

}  // namespace

int32_t verfa2(const int32_t*, const int32_t* face, int32_t* answer, int32_t* status) {
  *status = 0;
  if (type_of(*face) != kFace) return kov::fail(status, look_element(*face) ? kRefused : kNoElement, 1, "VERFA2  ");
  *answer = face_faults(*face).empty() ? 0 : 1;
  return 0;
}

int32_t vorvol(const int32_t*, const int32_t* volume, int32_t* answer, int32_t* status) {
  *status = 0;
  const std::vector<int32_t> faces = faces_of(*volume);
  if (faces.empty()) return kov::fail(status, look_element(*volume) ? kRefused : kNoElement, 1, "VORVOL  ");
  std::vector<int> turn;
  std::map<int32_t, std::vector<Use>> uses;
  int32_t why = 0;
  if (!orient(faces, &turn, &uses, &why)) {
    if (why != 142) return kov::fail(status, why, 2, "VORVOL  ");
    *answer = 1;
    return 0;
  }
  const bool closed = std::all_of(uses.begin(), uses.end(), [](const auto& x) { return x.second.size() == 2; });
  const bool consistent = std::all_of(turn.begin(), turn.end(), [](int t) { return t == 1; });
  if (!closed || !consistent) *answer = 1;
  else *answer = outward_vote(faces, turn, uses) < 0 ? 2 : 0;
  return 0;
}

int32_t ornsk1(const int32_t* faces, const int32_t* count, unsigned char* bytes, int32_t* status) {
  *status = 0;
  if (*count < 0) return kov::fail(status, kRefused, 1, "ORNSK1  ");
  std::vector<int32_t> list(faces, faces + *count);
  for (int32_t f : list)
    if (type_of(f) != kFace) return kov::fail(status, look_element(f) ? kRefused : kNoElement, 1, "ORNSK1  ");
  std::vector<int> turn;
  std::map<int32_t, std::vector<Use>> uses;
  int32_t why = 0;
  if (!orient(list, &turn, &uses, &why)) return kov::fail(status, why, 2, "ORNSK1  ");
  for (std::size_t k = 0; k < list.size(); ++k) bytes[k] = turn[k] == 1 ? 1 : 0;
  return 0;
}

int32_t ytlkf2b(const int32_t* count, const int32_t* faces, int32_t* links, int32_t* free_edges, void* base,
                int32_t* link_table, int32_t* free_table, int32_t* status) {
  *status = 0;
  *links = *free_edges = 0;
  if (*count < 0) return kov::fail(status, kRefused, 1, "YTLKF2B ");
  std::vector<int32_t> list;
  for (int32_t k = 0; k < *count; ++k) {
    const int32_t f = face_number(faces[k]);
    if (type_of(f) != kFace) return kov::fail(status, kNoElement, 1, "YTLKF2B ");
    list.push_back(f);
  }
  // The uses of each edge, in the order the faces give them.
  std::vector<int32_t> order;
  std::map<int32_t, std::vector<int32_t>> users;
  for (int32_t f : list)
    for (int32_t e : sons_with(f, kEdgeLink)) {
      if (!users.count(e)) order.push_back(e);
      users[e].push_back(f);
    }
  std::vector<int32_t> link_words, free_words;
  auto link = [&](int32_t f1, int32_t f2, int32_t a, int32_t b, int32_t third) {
    for (int32_t w : {id_of(f1), id_of(f2), id_of(a), id_of(b), third == 0 ? 0 : id_of(third)}) link_words.push_back(w);
  };
  // An edge two faces share links them through itself; a third use is the
  // third element. An edge of one face is linked to an edge of another
  // face between the same two points (either way round), else it is free.
  std::vector<int32_t> single;
  for (int32_t e : order) {
    const std::vector<int32_t>& u = users[e];
    if (u.size() >= 2) link(u[0], u[1], e, e, u.size() > 2 ? e : 0);
    else single.push_back(e);
  }
  std::vector<bool> taken(single.size(), false);
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (taken[i]) continue;
    for (std::size_t j = i + 1; j < single.size() && !taken[i]; ++j) {
      if (taken[j] || users[single[i]][0] == users[single[j]][0] || meet(single[i], single[j]) == 0) continue;
      link(users[single[i]][0], users[single[j]][0], single[i], single[j], 0);
      taken[i] = taken[j] = true;
    }
    if (!taken[i]) {
      free_words.push_back(id_of(users[single[i]][0]));
      free_words.push_back(id_of(single[i]));
    }
  }
  if (!into_table(base, link_table, link_words, status)) return 1;
  if (!into_table(base, free_table, free_words, status)) return 1;
  *links = static_cast<int32_t>(link_words.size() / 5);
  *free_edges = static_cast<int32_t>(free_words.size() / 2);
  // No link at all between the faces.
  if (*links == 0 && !list.empty()) return kov::fail(status, 90, 3, "YTLKF2B ");
  return 0;
}
