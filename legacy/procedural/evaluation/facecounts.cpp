// The number of face references of a solid node of any kind, the curve
// counts of profile nodes they rest on, the counts of the supporting
// element of offset, projection, closure and skin nodes, the short fields
// of the face-count record, and the map from a face number to a face
// reference.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "node_records.h"

namespace {

using kov::ev::Record;

// The trace of a per-kind count whose diagnostic is the step alone.
int32_t step_only(int32_t* status, int32_t code, int32_t step, const char* name) {
  *status = code;
  // Names are passed with a fixed length of 8, so a new one must be padded to eight characters.
  bftier(&step, name, 8);
  return 1;
}
int32_t with_status(int32_t* status, int32_t code, int32_t step, const char* name) {
  *status = code;
  // Code 27 at step 13 is reported as 13027. The result is always 1, which lets callers return it
  // directly; those that return 0 instead leave the status as the only sign of failure.
  const int32_t diag = code + 1000 * step;
  bftier(&diag, name, 8);
  return 1;
}

// Sum over the node's parameters of the pieces of composite curves (type
// 12: the pieces that the geometry library finds on its chain), one for
// any other parameter.
int32_t parameter_pieces(const int32_t* node) {
  int32_t cursor = 0, next = 0, code = 0, son = 0, n = 0;
  while (lecpas(node, &cursor, &next, &code, &son) == 0) {
    cursor = next;
    int32_t type = 0, subtype = 0, pieces = 0, st = 0;
    lectyp(&son, &type, &subtype);
    // adrccv is tried for type 12 alone, and its failure counts as one piece without reaching the
    // caller. Three parameters, one of them a composite of 4 pieces, give 4 + 1 + 1 = 6.
    n += (type == 12 && adrccv(&son, &pieces, &st) == 0 && pieces > 0) ? pieces : 1;
  }
  return n;
}

// A profile count plus a constant (prism, pyramid, revolution: the status
// of sonirc is kept).
int32_t profile_plus(const int32_t* node, int32_t* count, int32_t* status, int32_t plus, const char* name) {
  *status = 0;
  *count = 0;
  int32_t n = 0;
  // Either sign of failure stops here, with the count still 0.
  if (sonirc(node, &n, status) != 0 || *status != 0) return step_only(status, *status, 1, name);
  *count = n + plus;
  return 0;
}

// The soclc2 value, 1 when it is 0 (draft, thickness, split).
int32_t at_least_one(const int32_t* node, int32_t* count, int32_t* status, const char* name) {
  *status = 0;
  *count = 0;
  int32_t v = 0;
  // The result of soclc2 is not read; its status decides.
  soclc2(node, &v, status);
  if (*status != 0) {
    with_status(status, *status, 1, name);
    // Returns 0 although the status is set, so the caller has to test the status as well as the
    // result.
    return 0;
  }
  *count = v == 0 ? 1 : v;
  return 0;
}

}  // namespace

// Reads the pair of counts stored on the node. Zeros mean that none is stored: the kind is not in
// the list, there is no record, or its first half-word is 2. sonirc, sonirs and socofs then work
// the counts out themselves.
int32_t sonapj(const int32_t* node, int32_t* counts, int32_t* status) {
  *status = 0;
  counts[0] = counts[1] = 0;
  switch (kov::ev::node_kind(node)) {
    case 106: case 18: case 14: case 12: case 24: case 6: case 8: case 4: case 10: break;
    default: return 0;
  }
  const Record r = kov::ev::record_of(node, kov::ev::kFaceCountRecord);
  if (r.found() && r.half(1, 1) != 2) {
    counts[0] = r.word(1, 3);
    counts[1] = r.word(1, 4);
  }
  return 0;
}

// Reads the single stored total, present only in records marked 2 or 3 and at least 2 long. A
// value of 0 tells sonsof and support_plus_one to compute the count from the supporting element.
int32_t sonapk(const int32_t* node, int32_t* value, int32_t* status) {
  *status = 0;
  *value = 0;
  const Record r = kov::ev::record_of(node, kov::ev::kFaceCountRecord);
  if (r.found() && r.length >= 2 && (r.half(1, 1) == 2 || r.half(1, 1) == 3)) *value = r.word(2, 3);
  return 0;
}

int32_t sonirc(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t counts[2] = {0, 0};
  if (sonapj(node, counts, status) != 0) return step_only(status, *status, 3, "SONIRC ;");
  *count = counts[0];
  // A stored count wins. Failing that, a node of kind 24 asks soclce for part 1, and other kinds
  // count the pieces of their parameters.
  if (*count != 0) return 0;
  if (kov::ev::node_kind(node) == 24) {
    const int32_t profile = 1;
    soclce(node, &profile, count, status);
    if (*status != 0) return step_only(status, *status, 1, "SONIRC ;");
    return 0;
  }
  *count = parameter_pieces(node);
  return 0;
}

// Companion of sonirc for the second count. It differs for kind 24 alone, where it uses the second
// stored number or part 2 of soclce; for other kinds it counts the parameter pieces without
// looking at stored counts.
int32_t sonirs(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  if (kov::ev::node_kind(node) != 24) {
    *count = parameter_pieces(node);
    return 0;
  }
  int32_t counts[2] = {0, 0};
  if (sonapj(node, counts, status) != 0) return step_only(status, *status, 3, "SONIRS ;");
  *count = counts[1];
  if (*count != 0) return 0;
  const int32_t centres = 2;
  soclce(node, &centres, count, status);
  if (*status != 0) return step_only(status, *status, 1, "SONIRS ;");
  return 0;
}

// Gives the edge count of the supporting element in count1 and its number of faces in count2.
// Stored counts are used first; otherwise the support is found and tried in turn as a surface, a
// single face and a set of faces.
int32_t socofs(const int32_t* node, int32_t* count1, int32_t* count2, int32_t* status) {
  *status = 0;
  *count1 = 0;
  *count2 = 0;
  const char* name = "SOCOFS ;";
  if (kov::ev::node_kind(node) < 0) return with_status(status, 27, 1, name);
  // count2 first holds the number of parameters, which chooses the branch below. It also stays as
  // the answer where nothing overwrites it, so a node resting on one surface gives 4 and 1.
  lectp0(node, count2);
  int32_t counts[2] = {0, 0};
  sonapj(node, counts, status);
  if (counts[0] != 0) {
    *count1 = counts[0];
    *count2 = counts[1];
    return 0;
  }
  // The supporting element: the one parameter, or what a node without
  // parameters refers to. Of several parameters none is chosen: count1
  // stays 0.
  int32_t support = 0, st = 0;
  if (*count2 == 1) {
    int32_t cursor = 0, next = 0, code = 0;
    lecpas(node, &cursor, &next, &code, &support);
  } else if (*count2 == 0) {
    int32_t id = 0, answer = 0;
    // A node without parameters must be accepted by solext before sol245 is asked what it refers
    // to; a negative answer ends with status 90.
    if (giurec(node, &id, &st) != 0) return with_status(status, st != 0 ? st : 27, 13, name);
    if (solext(&id, &answer, &st) != 0 || st != 0) return with_status(status, st != 0 ? st : 27, 11, name);
    if (!kov::is_true(answer)) return with_status(status, 90, 12, name);
    int32_t referred = 0, flag = 0, pair[2] = {0, 0}, date[2] = {0, 0};
    if (sol245(node, &referred, &flag, pair, date, &st) != 0 || st != 0) return with_status(status, st, 10, name);
    int32_t type = 0, subtype = 0;
    lectyp(&referred, &type, &subtype);
    if (type == 13) {
      support = referred;
    } else if (type == 35) {
      // An item set: its first face set (subtype 52), which must be the
      // only one at the end of the list.
      std::vector<int32_t> members;
      if (flag == 0) {
        int32_t desc[5] = {0, 1, 0, 0, 2};
        const int32_t zero = 0;
        auto* base = static_cast<int32_t*>(static_cast<void*>(data));
        const int32_t listed = lecitm(&referred, &zero, base, desc, &st);
        // The index is 1-based: with desc[1] = 5, member 1 is base[4]. The table is released
        // before the result is tested, so a failed listing does not keep it.
        for (int32_t k = 1; listed == 0 && k <= desc[3]; ++k) members.push_back(base[desc[1] + k - 2]);
        if (desc[0] != 0) detes(&desc[0]);
        if (listed != 0) return with_status(status, st != 0 ? st : 27, 5, name);
      } else {
        const double context = 0.0;
        const int32_t zero = 0, fill = 1;
        int32_t n = 0;
        // Called twice: first with no buffer, to learn the number of members, then to fill. More
        // or fewer than one member is refused with 406, which is why a buffer of one is enough.
        if (anlcle(&referred, &context, &zero, &zero, &n, nullptr, &st) != 0)
          return with_status(status, st != 0 ? st : 27, 7, name);
        if (n != 1) return with_status(status, 406, 8, name);
        members.assign(1, 0);
        if (anlcle(&referred, &context, &zero, &fill, &n, members.data(), &st) != 0)
          return with_status(status, st != 0 ? st : 27, 9, name);
        // The second call writes n again; the clamp keeps the list within the one slot that was
        // provided.
        members.resize(static_cast<std::size_t>(std::max(0, std::min(n, 1))));
      }
      const auto face_set = [](int32_t e) {
        int32_t t = 0, sub = 0;
        lectyp(&e, &t, &sub);
        return sub == 52;
      };
      const auto first = std::find_if(members.begin(), members.end(), face_set);
      if (first == members.end()) {
        // No face set: a failure with the status as it stands.
        const int32_t diag = *status + 1000 * 14;
        bftier(&diag, name, 8);
        return 1;
      }
      // When the set found is itself the last member, first + 1 is the end, and it is not compared
      // with itself.
      if (first + 1 != members.end() && face_set(members.back())) return with_status(status, 406, 6, name);
      support = *first;
    } else {
      // For any other referred type both counts stay 0, with a zero status.
      return 0;
    }
  } else {
    return 0;
  }
  int32_t word = 0, address = 0, nu = 0, nv = 0;
  // A surface counts as one face with four sides.
  if (adrsur(&support, &word, &address, &nu, &nv) == 1) {
    *count1 = 4;
    return 0;
  }
  const int32_t any = 0;
  int32_t edges = 0, length = 0, kind = 0;
  if (adrfac(&support, &any, &address, &edges, &length, &kind) == 1) {
    *count1 = edges;
    return 0;
  }
  int32_t type = 0, subtype = 0;
  lectyp(&support, &type, &subtype);
  if (type == 13 || (type == 232 && subtype == 13) || (type == 253 && (subtype == 52 || subtype == 53))) {
    // Walks the faces, adding up their edges in p and the faces in m. Each of the m - 1 joins
    // hides one edge on both sides, so the outline has p - 2 * (m - 1) edges: three faces of 4
    // edges give 12 - 6 + 2 = 8. This holds for faces joined in a chain or tree, without closing
    // on themselves.
    int32_t m = 0, p = 0;
    int32_t c = 0, n = 0, k = 0, member = 0;
    while (lecpas(&support, &c, &n, &k, &member) == 0) {
      c = n;
      int32_t np = 0;
      lecnpa(&member, &np);
      p += np;
      ++m;
    }
    *count1 = p - 2 * m + 2;
    *count2 = m;
    return 0;
  }
  return with_status(status, 90, 2, name);
}

int32_t sonspr(const int32_t* node, int32_t* count, int32_t* status) {
  // The 2 matches soscjl, where numbers 1 and 2 of kind 4 have their own reference and the profile
  // faces start at 3.
  return profile_plus(node, count, status, 2, "SONSPR ;");
}
int32_t sonspy(const int32_t* node, int32_t* count, int32_t* status) {
  // The count covers a range of face numbers: for kind 6, soscjl refuses number 2 and starts the
  // profile faces at 3.
  return profile_plus(node, count, status, 2, "SONSPY ;");
}
int32_t sonsre(const int32_t* node, int32_t* count, int32_t* status) {
  return profile_plus(node, count, status, 4, "SONSRE ;");
}

int32_t sonspi(const int32_t* node, int32_t* count, int32_t* status) {
  // Whatever the cause, the status becomes 100; profile_plus has already traced the original
  // failure.
  if (profile_plus(node, count, status, 2, "SONSPI ;") != 0) {
    *status = 100;
    return 1;
  }
  return 0;
}

int32_t sonswp(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t a = 0, b = 0;
  // The chain stops at the first failure and reports 100 for either count. With 4 and 3 curves the
  // answer is 4 * 3 + 2 = 14.
  if (sonirc(node, &a, status) != 0 || *status != 0 || sonirs(node, &b, status) != 0 || *status != 0)
    return step_only(status, 100, 1, "SONSWP ;");
  *count = a * b + 2;
  return 0;
}

int32_t sonsof(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t v = 0;
  sonapk(node, &v, status);
  // A stored total makes the search for the support unnecessary.
  if (v != 0) {
    *count = v;
    return 0;
  }
  int32_t c1 = 0, c2 = 0;
  if (socofs(node, &c1, &c2, status) != 0) return step_only(status, *status, 1, "SONSOF ;");
  // The value 2 in the third place of the data record doubles the faces made from the edges. With
  // 4 edges and 1 face, the count is 10 in that case and 6 otherwise. The length is tested before
  // the field is read.
  const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
  *count = (r.found() && r.length >= 3 && r.word(3, 3) == 2) ? 2 * c1 + 2 * c2 : 2 * c2 + c1;
  return 0;
}

namespace {

int32_t support_plus_one(const int32_t* node, int32_t* count, int32_t* status, const char* name) {
  *status = 0;
  *count = 0;
  int32_t v = 0;
  sonapk(node, &v, status);
  if (v != 0) {
    *count = v;
    return 0;
  }
  int32_t c1 = 0, c2 = 0;
  // The c2 faces, the c1 edges and one more: 4 edges and 1 face give 6. For kinds 14 and 18,
  // soscjl divides the numbers in the same way, with the edge faces last.
  if (socofs(node, &c1, &c2, status) != 0) return step_only(status, 100, 1, name);
  *count = c1 + c2 + 1;
  return 0;
}

}  // namespace

int32_t sonspj(const int32_t* node, int32_t* count, int32_t* status) {
  return support_plus_one(node, count, status, "SONSPJ ;");
}
int32_t sonscl(const int32_t* node, int32_t* count, int32_t* status) {
  return support_plus_one(node, count, status, "SONSCL ;");
}

int32_t sonssk(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t c1 = 0, c2 = 0;
  // Only the number of faces matters here; the edge count is dropped.
  if (socofs(node, &c1, &c2, status) != 0) return with_status(status, *status, 1, "SONSSK ;");
  *count = c2;
  return 0;
}

int32_t sonsvo(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  // The faces of the volume that is the node's first parameter.
  int32_t volume = 0, type = 0, subtype = 0;
  const int32_t one = 1;
  if (lecpa2(node, &one, &volume) != 0) return step_only(status, 100, 1, "SONSVO ;");
  lectyp(&volume, &type, &subtype);
  // Other types are refused, because the parameter count taken below stands for a number of faces
  // only for a volume or a block.
  if (type != 7 && type != 254) return step_only(status, 100, 1, "SONSVO ;");
  lecnpa(&volume, count);
  return 0;
}

int32_t sonsvi(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 1;
  const Record r = kov::ev::record_of(node, 11);
  if (!r.found()) return 0;
  const int32_t n = r.word(1, 1);
  // Entries are three places apart, at 1, 4, 7 and so on, and the length stops a count that is too
  // large: with n = 3 and length 6, the third entry is not read. The sum is added to the initial
  // 1, which is also the answer without a record.
  for (int32_t i = 0; i < n && 1 + 3 * i <= r.length; ++i) *count += r.word(1 + 3 * i, 3);
  return 0;
}

int32_t sonsfl(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t v = 0;
  soclc2(node, &v, status);
  // Both failures here end with 186, replacing the status of soclc2; the step tells them apart.
  if (*status != 0) return with_status(status, 186, 2, "SONSFL ;");
  if (v != 0) {
    *count = v;
    return 0;
  }
  const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
  if (!r.found()) return with_status(status, 186, 1, "SONSFL ;");
  *count = r.half(3, 2);
  return 0;
}

// Same search as sonsfl, but failures return 0 and show in the status alone, and the status of
// soclc2 is kept.
int32_t sonsch(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t v = 0;
  soclc2(node, &v, status);
  if (*status != 0) {
    with_status(status, *status, 1, "SONSCH ;");
    return 0;
  }
  if (v != 0) {
    *count = v;
    return 0;
  }
  const Record r = kov::ev::record_of(node, kov::ev::kDataRecord);
  if (!r.found()) {
    with_status(status, 186, 2, "SONSCH ;");
    return 0;
  }
  *count = r.half(3, 2);
  return 0;
}

int32_t sonsdr(const int32_t* node, int32_t* count, int32_t* status) {
  return at_least_one(node, count, status, "SONSDR ;");
}
int32_t sonsth(const int32_t* node, int32_t* count, int32_t* status) {
  return at_least_one(node, count, status, "SONSTH ;");
}
int32_t sonsun(const int32_t* node, int32_t* count, int32_t* status) {
  return at_least_one(node, count, status, "SONSUN ;");
}

int32_t sonshl(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  // Takes the first stored count directly, without the kind and marker tests of sonapj.
  const Record r = kov::ev::record_of(node, kov::ev::kFaceCountRecord);
  *count = r.found() ? r.word(1, 3) : 1;
  return 0;
}

int32_t solnsu(const int32_t* node, int32_t* count, int32_t* status) {
  *status = 0;
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (type != kov::ev::kSolidNode) {
    // Elements of type 18 or 24 are counted by a service this system does
    // not have: its stub announces itself and gives no count, so none is
    // answered.
    if (type == 18 || type == 24) {
      sonsps();
      // The status is 0 here, so the result of 1 is the only sign that no count was written.
      return step_only(status, 0, 21, "SOLNSU ;");
    }
    return step_only(status, 27, 1, "SOLNSU ;");
  }
  using Counter = int32_t (*)(const int32_t*, int32_t*, int32_t*);
  int32_t value = 0;
  Counter counter = nullptr;
  int32_t step = 0;
  // Each kind gets either a fixed value or a counter. The step goes with the counter and is used
  // only in the trace of its failure.
  switch (kind) {
    case 3: value = 12; break;
    case 5: value = 2; break;
    case 7: value = 4; break;
    case 9: value = 3; break;
    case 11: case 99: case 100: case 0: case 102: case 104: value = 1; break;
    case 97: case 48: value = 0; break;
    case 4: counter = sonspr; step = 3; break;
    case 6: counter = sonspy; step = 5; break;
    case 8: counter = sonspi; step = 7; break;
    case 10: counter = sonsre; step = 9; break;
    case 24: counter = sonswp; step = 24; break;
    case 12: counter = sonsof; step = 11; break;
    case 14: counter = sonspj; step = 12; break;
    case 18: counter = sonscl; step = 20; break;
    case 106: counter = sonssk; step = 23; break;
    case 16: counter = sonsvo; step = 13; break;
    case 21: counter = sonsvi; step = 22; break;
    case 26: counter = sonsfl; step = 26; break;
    case 30: counter = sonsch; step = 30; break;
    case 28: counter = sonsdr; step = 28; break;
    case 40: counter = sonsth; step = 29; break;
    case 36: counter = sonsun; step = 32; break;
    case 32: counter = sonshl; step = 29; break;
    case 44: counter = sonstr; step = 31; break;
    case 46: counter = sonsim; step = 32; break;
    default:
      // No count for this kind.
      return step_only(status, 0, 19, "SOLNSU ;");
  }
  if (counter != nullptr) {
    // Both tests are needed: at_least_one and sonsch report a failure through the status while
    // returning 0.
    if (counter(node, &value, status) != 0 || *status != 0) return step_only(status, *status, step, "SOLNSU ;");
  }
  *count = value + 1;
  return 0;
}

// Turns a 1-based face number into a reference kind and an index within it. Accepted and refused
// numbers both return 0; a refusal shows as status 27 with both outputs 0.
int32_t soscjl(const int32_t* kind, int32_t* n, const int32_t* face, int32_t* ref_kind, int32_t* index,
               int32_t* status) {
  *status = 0;
  *ref_kind = 0;
  *index = 0;
  const int32_t f = *face;
  auto set = [&](int32_t k, int32_t i) {
    *ref_kind = k;
    *index = i;
    return 0;
  };
  auto refuse = [&]() {
    *ref_kind = 0;
    *index = 0;
    *status = 27;
    bftier(status, "SOSCJL ;", 8);
    return 0;
  };
  if (*kind < 0 || f <= 0) return refuse();
  switch (*kind) {
    case 0: case 100: case 102: return set(30, 1);
    case 99: case 104: return set(10, 1);
    case 3: return f <= 12 ? set(10, f) : refuse();
    // No upper limit is tested where the number of faces depends on the node, since the count is
    // not passed in.
    case 4: return f <= 2 ? set(10, f) : set(6, f - 2);
    case 5: return f <= 2 ? set(1, f) : refuse();
    case 6: return f == 1 ? set(10, 1) : f >= 3 ? set(11, f - 2) : refuse();
    // Numbers 1 and 2 give (10, 1) and (10, 2), and 3 and 4 give (2, 1) and (2, 2); above that the
    // number is refused.
    case 7: return f <= 2 ? set(10, f) : f <= 4 ? set(2, f - 2) : refuse();
    case 8: return f <= 2 ? set(10, f) : set(12, f - 2);
    case 9: return f <= 2 ? set(10, f) : f == 3 ? set(3, 1) : refuse();
    case 10: return f <= 2 ? set(10, f) : set(5, f - 2);
    case 11: return f == 1 ? set(4, 1) : refuse();
    case 12: case 14: case 18: {
      // A zero n is taken as 1, and the caller's variable is changed too.
      if (*n == 0) *n = 1;
      const int32_t c = *n;
      // With n = 2, numbers 1 to 4 map to kind 21 and number 5 becomes (7, 1).
      if (*kind == 12) return f <= 2 * c ? set(21, f) : set(7, f - 2 * c);
      // With n = 2, numbers 1 and 2 map to kind 21, 3 to (10, 1), and 4 starts the last group as
      // (7, 1).
      if (*kind == 14) return f <= c ? set(21, f) : f == c + 1 ? set(10, 1) : set(7, f - c - 1);
      return f <= c + 1 ? set(21, f) : set(7, f - c - 1);
    }
    case 16: case 22: case 20: case 106: return set(21, f);
    case 24: {
      if (f <= 2) return set(10, f);
      // Guards the division below against a zero or negative n.
      if (*n < 1) return refuse();
      // Faces from 3 on form a grid with rows of n. The row goes in the low 16 bits and the place
      // in the row in the high 16, both from 1. With n = 4, face 8 gives q = 1, row 2, place 8 - 2
      // - 4 = 2, and index 2 + 2 * 65536 = 131074. A value above 65535 would lose its upper bits.
      const int32_t q = (f - 3) / *n;
      const uint32_t low = static_cast<uint32_t>(q + 1) & 0xFFFFu;
      const uint32_t high = static_cast<uint32_t>(f - 2 - *n * q) & 0xFFFFu;
      return set(13, static_cast<int32_t>(low | (high << 16)));
    }
    case 26: return set(14, f);
    default: return refuse();
  }
}
