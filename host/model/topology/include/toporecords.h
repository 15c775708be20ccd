// Layouts of the topology stand-in: the element types and link codes of
// topological elements, the face record, and the work block `topolo` that
// holds the topology loaded into the journal. Fields are read and written
// through kov::load / kov::store (no aliasing casts); little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kov/legacy.h"

namespace kov::topo {

// ------------------------------------------------------ element types
constexpr int32_t kVertex = 1;     // a vertex is a point element (record 2 = x, y, z)
constexpr int32_t kFace = 6;       // sons: its edges, loop after loop
constexpr int32_t kExactFace = 1;  // subtype of the faces this library makes
constexpr int32_t kSkin = 13;      // sons: its faces
constexpr int32_t kVolume = 254;   // sons: the faces that close it
constexpr int32_t kOpenVolume = 1; // subtype of a volume of a skin's faces, which need not close
// An edge is a curve wire (type 2 line, 3 circle or polynomial curve) whose
// sons are its start and end vertex (one vertex twice for a closed curve).
constexpr int32_t kLineEdge = 2;
constexpr int32_t kCurveEdge = 3;

// Link codes of the sons.
constexpr int32_t kVertexLink = 31;  // edge -> vertex
constexpr int32_t kEdgeLink = 61;    // face -> edge
constexpr int32_t kFaceLink = 62;    // volume or skin -> face
constexpr int32_t kOwnerLink = 70;   // owner -> attached block (sofrla)
// Chain code: a polyhedral element held in boundary form heads a chain of
// its sub-volumes as volume elements (record 59), in order (sofraa).
constexpr int32_t kSubvolumeChain = 159;
// A polyhedral element in boundary form hangs its block on its chain of
// this code (sofrla); its faces are the face sons of that block (sofral).
constexpr int32_t kFaceChain = 122;

// Record kinds.
constexpr int32_t kFaceRecord = 2;     // the face record below
constexpr int32_t kPatchRecord = 2;    // patchwork of a surface
constexpr int32_t kExactRecord = 51;   // exact form of a surface
// Of a volume: its shells, as defvel is handed them in its trailing part
// (16-bit shell count, the face count of each shell, one sense byte a face).
constexpr int32_t kShellRecord = 59;
// Of a face: one 4-byte identifier a son edge, in son order, of the curve
// that edge runs along in the parameters of the face's support (0: none);
// the mesher reads an edge use through it (topo_tessellation.cpp).
constexpr int32_t kParameterCurveRecord = 64;
// Of a face of a polyhedral element in boundary form: its box in words 3
// to 5, as a face record holds it (sofral writes it afresh).
constexpr int32_t kFaceBoxRecord = 65;
// Form codes of the exact form (16-bit word 1 of unit 1).
constexpr int16_t kCylinderForm = 7;
constexpr int16_t kConeForm = 9;
constexpr int16_t kSphereForm = 5;
constexpr int16_t kTorusForm = 11;

// Statuses.
constexpr int32_t kNoElement = 27;   // no such element, number or position
constexpr int32_t kNoRoom = 36;      // a work table or an element was refused
constexpr int32_t kRefused = 186;    // wrong type, a face without a loop, an edge off the face, open volume
constexpr int32_t kNotServed = 3999; // a computation the stand-in does not do (unscripted)

// ---------------------------------------------------------- face record
// Record 2 of a face: 16-bit words in storage order: L (loop count), the L
// edge counts n1..nL, the orientation of the face on its support (+1: the
// face's normal is the support's; its loops run counter-clockwise around
// the face's normal), L loop flags (bit 0: the loop runs clockwise, a
// hole), one sense per edge (+1: from its start vertex to its end vertex),
// and the completion word that tovif0 writes (0, 1 full turn, 2 partial).
// Padded with zeros to whole 8-byte words.
struct KOV_EXPORT FaceRecord {
  std::vector<int16_t> counts;  // edges per loop
  int16_t orientation = 1;
  std::vector<int16_t> flags;   // per loop
  std::vector<int16_t> senses;  // per edge, loop after loop
  int16_t completion = 0;
  int edges() const {
    int n = 0;
    for (int16_t c : counts) n += c;
    return n;
  }
  std::vector<double> pack() const;
  // False when the words do not hold a face record of their length.
  bool unpack(const double* words, int32_t length);
};

// ------------------------------------------------------------- topolo
// Byte offsets of the work block, and the seven tables in the order of
// their kind codes 1..7: support, edge, vertex, face, loop, shell, volume.
namespace block {
constexpr int32_t kVolumeArea = 0;     // 240 bytes: 10 volume records
constexpr int32_t kShellArea = 240;    // 160 bytes: 10 shell records
constexpr int32_t kAngle = 400;        // 8-byte real
constexpr int32_t kDescriptors = 408;  // seven descriptors of 16 bytes
constexpr int32_t kDescriptorBytes = 16;
constexpr int32_t kKinds = 7;
constexpr int32_t kSupport = 1, kEdge = 2, kVertex = 3, kFace = 4, kLoop = 5, kShell = 6, kVolume = 7;
// Record length in bytes of each kind (index kind - 1).
constexpr int32_t kRecordBytes[kKinds] = {16, 80, 24, 56, 16, 16, 24};
constexpr int32_t kAreaRecords[2] = {10, 10};  // shell, volume records the fixed areas hold
// Descriptor of a kind: byte offset of its word w (0..3).
constexpr int32_t descriptor(int32_t kind, int32_t w) { return kDescriptors + kDescriptorBytes * (kind - 1) + 4 * w; }
static_assert(descriptor(kSupport, 0) == 408 && descriptor(kVolume, 3) == 516);
static_assert(descriptor(kEdge, 3) == 436 && descriptor(kFace, 3) == 468 && descriptor(kShell, 0) == 488);
}  // namespace block

// Field offsets inside the records.
namespace edge_at {
constexpr int32_t kId = 0, kOldId = 4, kSupport = 8, kPartner = 12, kPrevious = 16, kNext = 20, kFace = 24,
                  kLoop = 28, kCurve = 32, kWork = 36, kStart = 40, kEnd = 44, kSense = 56, kConvexity = 58,
                  kState = 60, kMark = 62, kAngle = 72;
// The 16-bit words the check of a swept volume sets on the edges of a
// face it checks edge by edge (1 and 0). Its own layout puts them at 58
// and 60, the convexity and state here: they lie in free words instead.
constexpr int32_t kCheck = 48, kCheckState = 50;
}
namespace vertex_at {
constexpr int32_t kEdge = 0, kRing = 4, kPoint = 8;
}
namespace face_at {
constexpr int32_t kId = 0, kOldId = 4, kShell = 8, kNext = 12, kLoop = 16, kSurface = 28, kOrientation = 40,
                  kMark = 42, kState = 50;
// The 16-bit word the check of a swept volume sets to 1 (faces alone) or
// 0 (edges too) on each face it checks.
constexpr int32_t kCheck = 44;
}
namespace loop_at {
constexpr int32_t kFace = 0, kNext = 4, kEdge = 8, kSense = 12;
}
namespace shell_at {
constexpr int32_t kVolume = 0, kFace = 4, kNext = 8;
}
namespace volume_at {
constexpr int32_t kId = 0, kOldId = 4, kShell = 8, kShells = 16, kState = 18;
// The 16-bit words the check of a swept volume sets: check the solid (1),
// check the volume (0, cleared again before the volume check).
constexpr int32_t kCheckSolid = 12, kCheckVolume = 14;
}
namespace support_at {
constexpr int32_t kId = 0, kOldId = 4, kLink = 8;
}
static_assert(edge_at::kAngle + 8 == block::kRecordBytes[1]);
static_assert(face_at::kState + 2 <= block::kRecordBytes[3]);

// Pointer to the first byte of record k (1-based) of a table of the loaded
// topology, as the feature operations address it (null when k is outside
// 1..count).
KOV_EXPORT unsigned char* record_bytes(int32_t kind, int32_t k);
KOV_EXPORT int32_t table_count(int32_t kind);

// The fillet computations' outputs: at most this many candidates are
// written into the caller's areas; a domain record is this many reals.
constexpr int32_t kMaxCandidates = 20;
constexpr int32_t kDomainReals = 8;
// Words a candidate of the edge-face computation carries.
constexpr int32_t kEdgeFaceWords = 8;
// Words of a fillet law record.
constexpr int32_t kLawRecordWords = 8;
// Follow-ups written by istece, each its words (the six codes, the element,
// the count, the kinds, the elements), in call order; cleared on demand.
KOV_EXPORT const std::vector<std::vector<int32_t>>& follow_ups();
KOV_EXPORT void clear_follow_ups();
// The words of the k-th geometry (0-based) isgwrz took over, and how many
// it took.
KOV_EXPORT const std::vector<double>& geometry_words(std::size_t k);
KOV_EXPORT std::size_t geometry_count();

}  // namespace kov::topo

namespace kov::topo {
// Every problem of the topology in the element table: faces whose record
// is unsound, that have no loop or no live support, loops that do not
// close with their senses, edges without their two vertices, vertices
// that do not lie at their edge's ends, volumes with an edge that is not
// used exactly twice with opposite senses. Empty when sound.
KOV_EXPORT std::vector<std::string> check_topology();
}  // namespace kov::topo
