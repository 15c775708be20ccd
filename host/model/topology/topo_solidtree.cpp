// Topology calls of the solid generation road: the library settings around
// a generation, the publication of a result, the visual words of the faces
// a construction node produced, and the small checks of the face and
// volume nodes.
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

namespace kov::topo {

// One log for the whole process, built on first use and returned by reference, so the calls below
// write into the same object that a reader gets.
SolidRoadLog& solid_road_log() {
  static SolidRoadLog log;
  return log;
}

// Assigns over the existing log, so references taken earlier remain valid and see the default
// values.
void reset_solid_road_log() { solid_road_log() = SolidRoadLog{}; }

}  // namespace kov::topo

using namespace kov::topo;

namespace {

bool exists(const int32_t* element) {
  int32_t type = 0, subtype = 0;
  return lectyp(element, &type, &subtype) == 0;
}

// The next scripted answer of a routine, or its failure: 3999 traced.
bool answer_of(const char* routine, const char* tag, Answer* a, int32_t* status) {
  // On false the status is already set by kov::fail, and callers return 1 without touching their
  // other outputs.
  if (next_answer(routine, a)) return true;
  kov::fail(status, kNotServed, 1, tag);
  return false;
}

// A scripted answer shorter than the routine expects reads as 0 instead of running past its end.
int32_t integer(const Answer& a, std::size_t k) { return k < a.integers.size() ? a.integers[k] : 0; }

}  // namespace

int32_t soraze(int32_t* status) {
  *status = 0;
  ++solid_road_log().razes;
  return 0;
}

// *value is input or output depending on the code: 3 stores it, 0 reads the stored one back. After
// code 3 with value 5, code 0 returns 5. Other codes are only logged.
int32_t toprsx(const int32_t* code, const int32_t* mode, int32_t* value, int32_t* status) {
  *status = 0;
  SolidRoadLog& log = solid_road_log();
  // Logged before code 0 overwrites *value, so the entry holds what the caller passed in.
  log.settings.push_back({*code, *mode, *value});
  if (*code == 0) *value = log.setting;
  if (*code == 3) log.setting = *value;
  return 0;
}

int32_t sowpub(const int32_t*, const int32_t* identifier, const int32_t*) {
  solid_road_log().published.push_back(*identifier);
  return 0;
}

int32_t soetij(const int32_t* node, const int16_t*, int32_t* status) {
  *status = 0;
  if (!exists(node)) return kov::fail(status, kNoElement, 1, "SOETIJ  ");
  return 0;
}

int32_t soisfr(const int32_t* face, int32_t* status) {
  *status = 0;
  if (!exists(face)) return kov::fail(status, kNoElement, 1, "SOISFR  ");
  solid_road_log().isolated.push_back(*face);
  return 0;
}

// The identifier only has to resolve to an element, which is then dropped; the verdict is whatever
// check_answer holds in the log. An identifier that does not resolve is not logged and leaves
// *answer unwritten.
int32_t ytmbf1(const int32_t* identifier, int32_t* answer, int32_t* status) {
  *status = 0;
  int32_t element = 0, st = 0;
  if (giucnz(identifier, &element, &st) != 0) return kov::fail(status, kNoElement, 1, "YTMBF1  ");
  solid_road_log().checked.push_back(*identifier);
  *answer = solid_road_log().check_answer;
  return 0;
}

int32_t torgra(const int32_t* message, const int32_t*, const int32_t*, const int32_t*) {
  solid_road_log().messages.push_back(*message);
  return 0;
}

int32_t ytgeva(const int32_t*, const double*, int32_t* answer, int32_t* status) {
  *status = 0;
  Answer a;
  if (!answer_of("ytgeva", "YTGEVA  ", &a, status)) return 1;
  *answer = integer(a, 0);
  *status = a.status;
  // The scripted status and result travel separately: a nonzero status does not by itself make the
  // return value nonzero.
  return a.result;
}

// The bound of edge r of a face (the face checks of a generated solid):
// a host computation, answered from the script. Called by klborn for a
// face.
int32_t kov::topo::klborn_face(const int32_t*, const int32_t*, int32_t* bound, int32_t* element,
                               int32_t* status) {
  *status = 0;
  Answer a;
  if (!answer_of("klborn", "KLBORN  ", &a, status)) return 1;
  *bound = integer(a, 0);
  *element = integer(a, 1);
  *status = a.status;
  return a.result;
}

// The visual word given to the elements a construction node produced:
// each listed identifier's element takes it; flag := 0. 27 for an
// identifier that names nothing (no element changed).
int32_t ytvito(const int32_t* count, const int32_t* identifiers, const int32_t*, const float*, const float*,
               const int32_t*, const int32_t* visual, int32_t* flag, int32_t* status) {
  *status = 0;
  *flag = 0;
  // Elements are gathered first and written in a second pass. If the third of five identifiers
  // names nothing, the first two must still keep their old visual word.
  std::vector<kov::cdb::Element*> listed;
  for (int32_t k = 0; k < *count; ++k) {
    kov::cdb::Element* e = element(number_of_id(identifiers[k]));
    if (e == nullptr) return kov::fail(status, kNoElement, 1, "YTVITO  ");
    listed.push_back(e);
  }
  for (kov::cdb::Element* e : listed) e->visual = static_cast<uint32_t>(*visual);
  return 0;
}

int32_t ytfrmg(const int32_t*, const double*, int32_t* status) {
  *status = 0;
  Answer a;
  if (!answer_of("ytfrmg", "YTFRMG  ", &a, status)) return 1;
  *status = a.status;
  return a.result;
}

// ------------------------------------------- points and items of faces

int32_t facpt(const int32_t* face, double* point, int32_t* status) {
  *status = 0;
  FaceRecord rec{};
  std::vector<int32_t> edges;
  int32_t start = 0, end = 0;
  P3 p{};
  // The point is the start vertex of the face's first edge, as ends_of gives it, without regard to
  // the edge's sense in the loop. The empty test must precede edges.front(). Every failure gives
  // the same code and leaves point unwritten.
  if (!read_face(*face, &rec, &edges) || edges.empty() || !ends_of(edges.front(), &start, &end) ||
      !point_of(start, &p))
    return kov::fail(status, kNoElement, 1, "FACPT   ");
  for (int k = 0; k < 3; ++k) point[k] = p[static_cast<std::size_t>(k)];
  return 0;
}

namespace {
// Depth of soxini calls not yet matched by soxdes; an extra soxdes leaves it at 0.
int32_t item_work_open = 0;
}  // namespace

int32_t soxini(int32_t* status) {
  *status = 0;
  ++item_work_open;
  return 0;
}

int32_t soxdes(int32_t* status) {
  *status = 0;
  if (item_work_open > 0) --item_work_open;
  return 0;
}

// Expands elements by mode: 0 turns a volume or skin into its faces, 1 a face into its edges, 2 a
// face into its support. Elements of other types pass through as they are. The list is built in
// full before altes is called, so a refused element or mode leaves no block behind and the
// descriptor unwritten.
int32_t soxpa1(const int32_t* elements, const int32_t* n, const int32_t* mode, void* base, int32_t* descriptor,
               int32_t* status) {
  *status = 0;
  std::vector<int32_t> out;  // (item, kind) pairs
  auto add = [&](int32_t item) {
    // Steps by two to compare items only, as a kind in an odd slot could equal an item number. An
    // edge shared by two listed faces is therefore entered once, where first met.
    for (std::size_t k = 0; k < out.size(); k += 2)
      if (out[k] == item) return;
    out.push_back(item);
    out.push_back(type_of(item));
  };
  for (int32_t i = 0; i < *n; ++i) {
    const int32_t e = elements[i];
    const int32_t type = type_of(e);
    if (type == 0) return kov::fail(status, kNoElement, 1, "SOXPA1  ");
    if (*mode == 0) {
      if (type == kVolume || type == kSkin) {
        for (int32_t f : sons_with(e, kFaceLink)) add(f);
      } else {
        add(e);
      }
    } else if (*mode == 1) {
      if (type == kFace) {
        for (int32_t edge : sons_with(e, kEdgeLink)) add(edge);
      } else {
        add(e);
      }
    } else if (*mode == 2) {
      int32_t support = 0, kind = 0;
      if (type != kFace)
        add(e);
      else if (recfon(&e, &support, &kind) == 0 && support != 0)
        add(support);
    } else {
      return kov::fail(status, kRefused, 2, "SOXPA1  ");
    }
  }
  // Room is counted in words and count in pairs: 3 items need 6 words. An empty list still asks
  // for 1 word, with count 0 and nothing written.
  const int32_t kind = 2, count = static_cast<int32_t>(out.size() / 2), room = count > 0 ? 2 * count : 1;
  int32_t handle = 0, index = 0;
  if (altes(base, &kind, &room, &index, &handle) != 0) return kov::fail(status, 36, 3, "SOXPA1  ");
  // The index from altes counts from 1 in 32-bit words relative to base, so index 1 is base
  // itself.
  int32_t* first = static_cast<int32_t*>(base) + (index - 1);
  for (std::size_t k = 0; k < out.size(); ++k) first[k] = out[k];
  descriptor[0] = handle;
  descriptor[1] = index;
  descriptor[2] = room;
  descriptor[3] = count;
  descriptor[4] = kind;
  return 0;
}
