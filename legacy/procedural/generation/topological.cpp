// The volumes of the topological node kinds (VOLM, TRSU, PLFC, SKIN): the
// node's first son already is the topology (a volume, a skin, a face or a
// surface), and the result is a volume element of its faces, one face
// group a face; the supports that a creation descriptor imposes on the
// faces of a node's son.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/outofmemory.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "volume_record.h"

namespace {

constexpr int32_t kSurface = 5, kFace = 6, kVolume = 7, kSkin = 13, kRedirected = 232, kPlane = 4;
constexpr int32_t kFaceCurve = 249;  // a curve in the parameters of its support
constexpr int32_t kFaceReference = 21;
// Join kinds of the face numbers, by the son's type.
constexpr int32_t kSkinJoin = 106, kVolumeJoin = 16, kFaceJoin = 100;
// Record of a face that the volume does not keep.
constexpr int32_t kFaceNoteRecord = 32;
// A surface is cut into at most this many faces.
constexpr int32_t kSurfaceFaces = 4;
// The sensfa status that the library reports to the user.
constexpr int32_t kReportedSense = 15, kSenseMessage = 1026;

int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == kRedirected ? subtype : type;
}

// The first parameter son of an element (0 when none).
int32_t first_son(int32_t element) {
  const int32_t from = 0;
  int32_t next = 0, code = 0, son = 0;
  if (lecpas(&element, &from, &next, &code, &son) != 0) return 0;
  return son;
}

// The face sons of a skin or volume, in order.
std::vector<int32_t> faces_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(std::max(n, 1)), 0);
  if (n > 0) lectp1(&element, &n, sons.data());
  sons.resize(static_cast<std::size_t>(std::max(n, 0)));
  std::vector<int32_t> faces;
  for (int32_t s : sons)
    if (real_type(s) == kFace) faces.push_back(s);
  return faces;
}

}  // namespace

int32_t ytitop(const int32_t* node_id, const int32_t* descriptor, int32_t* count, int32_t* imposed,
               int32_t* status) {
  *status = 0;
  *count = 0;
  const char* tag = "YTITOP  ";
  // The status and trace of a failing step; the result stays 0.
  auto refuse = [&](int32_t code, int32_t step) {
    kov::fail(status, code, code + 1000 * step, tag);
    return 0;
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return refuse(14, 1);
  int32_t type = 0, kind = 0;
  lectyp(&node, &type, &kind);
  // Kind 22 has no face numbering of its own: its faces are numbered as
  // those of kind 16.
  if (kind == 22) kind = kVolumeJoin;
  const int32_t son = first_son(node);
  if (son == 0) return refuse(27, 2);
  const int32_t son_type = real_type(son);
  if (son_type != kVolume && son_type != kSkin) return refuse(27, 3);
  int32_t n = 0;
  lectp0(&son, &n);
  *count = n;
  const int32_t reference = kFaceReference;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t value = 0;
    solfjl(&kind, &reference, &i, count, descriptor, &value, &st);
    if (st != 0) return refuse(st, 4);
    imposed[i - 1] = 0;
    if (value == 0) continue;
    int32_t element = 0;
    if (giucnz(&value, &element, &st) != 0) return refuse(14, 5);
    const int32_t t = real_type(element);
    if (t != kSurface && t != kPlane) return refuse(27, 6);
    imposed[i - 1] = t == kPlane ? 0 : value;
  }
  return 0;
}

int32_t ytplcp(const int32_t* element_id, const int32_t* plane_id, int32_t* crossing, int32_t* status) {
  *status = 0;
  *crossing = 0;
  const char* tag = "YTPLCP  ";
  int32_t points_t[5] = {0, 1, 0, 0, 3};
  // What this call made: a skin of a face or of a surface's faces.
  std::vector<int32_t> made_faces;
  int32_t skin = 0, made_skin = 0, st = 0;
  auto end = [&](int32_t code, int32_t step) {
    if (made_skin != 0) {
      int32_t gone = 0;
      if (made_faces.empty()) {
        mbueff(&made_skin, &gone);
      } else {
        int32_t id = 0;
        if (giurec(&made_skin, &id, &gone) == 0) soxeff(&id, &gone);
        for (int32_t f : made_faces) mbueff(&f, &gone);
      }
    }
    if (points_t[0] != 0) detes(&points_t[0]);
    if (step == 0) return 0;
    kov::fail(status, code, code + 1000 * step, tag);
    return 0;
  };
  int32_t element = 0;
  if (giucnz(element_id, &element, &st) != 0) return end(14, 1);
  const int32_t type = real_type(element);
  if (type != kFace && type != kSkin && type != kSurface) return end(27, 2);
  if (type == kSkin) {
    skin = element;
  } else {
    std::vector<int32_t> faces;
    if (type == kSurface) {
      int32_t cut[kSurfaceFaces] = {}, n = 0;
      if (crefas(element_id, &n, cut, &st) != 0 || st != 0) return end(st, 3);
      for (int32_t i = 0; i < n && i < kSurfaceFaces; ++i) {
        int32_t f = 0;
        if (giucnz(&cut[i], &f, &st) != 0) return end(14, 4);
        made_faces.push_back(f);
      }
      faces = made_faces;
    } else {
      faces.push_back(element);
    }
    const int32_t n = static_cast<int32_t>(faces.size());
    if (defski(&n, faces.data(), &made_skin, &st) != 0 || ornski(&made_skin, &st) != 0) return end(st, 7);
    skin = made_skin;
  }
  int32_t skin_id = 0;
  if (giurec(&skin, &skin_id, &st) != 0) return end(14, 8);
  // The boundary loops: counted, then listed.
  const int32_t mode = 1, none = 0;
  int32_t loops = 0, count = 0;
  if (ytbrsk(&skin, &mode, &none, nullptr, &loops, &count, &st) != 0 || st != 0) return end(st, 9);
  const int32_t capacity = loops + 2 * count;
  std::vector<int32_t> list(static_cast<std::size_t>(std::max(capacity, 1)), 0);
  if (ytbrsk(&skin, &mode, &capacity, list.data(), &loops, &count, &st) != 0 || st != 0) return end(st, 9);
  std::vector<int32_t> curves;
  curves.reserve(static_cast<std::size_t>(count));
  for (int32_t l = 0, w = 0; l < loops; ++l) {
    const int32_t entries = list[static_cast<std::size_t>(w++)];
    for (int32_t e = 0; e < entries; ++e, w += 2) {
      int32_t edge = 0, curve = 0, curve_id = 0;
      if (giucnz(&list[static_cast<std::size_t>(w)], &edge, &st) != 0) return end(14, 11);
      const int32_t index = list[static_cast<std::size_t>(w + 1)];
      if (index < 1 || lecpa2(&edge, &index, &curve) != 0 || real_type(curve) != kFaceCurve) return end(27, 12);
      if (giurec(&curve, &curve_id, &st) != 0) return end(14, 13);
      curves.push_back(curve);
    }
  }
  if (static_cast<int32_t>(curves.size()) != count) return end(23, 14);
  // Their points, in one table of three reals a point.
  int32_t total = 0;
  points_t[2] = 3 * 64;
  if (altes(data, &points_t[4], &points_t[2], &points_t[1], &points_t[0]) != 0) return end(36, 19);
  for (int32_t c : curves) {
    int32_t capacity = points_t[2] / 3 - total, n = 0;
    if (ytardi(&c, &capacity, kov::legacy_elem(data, points_t[1]) + 3 * total, &n, &st) != 0) return end(st, 18);
    if (n > capacity) {
      int32_t grown = 2 * 3 * (total + n);
      if (altes(data, &points_t[4], &grown, &points_t[1], &points_t[0]) != 0) return end(36, 19);
      points_t[2] = grown;
      capacity = grown / 3 - total;
      if (ytardi(&c, &capacity, kov::legacy_elem(data, points_t[1]) + 3 * total, &n, &st) != 0) return end(st, 18);
    }
    total += n;
  }
  // The plane's equation, its normal's length N.
  int32_t plane = 0, address = 0, length = 0;
  if (giucnz(plane_id, &plane, &st) != 0) return end(14, 15);
  const int32_t main_kind = 2;
  if (adres1(&plane, &main_kind, &address, &length) != 0 || length < 9) return end(202, 16);
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  eqcarp(kov::shw::record(address), &a, &b, &c, &d);
  const double n = std::sqrt(a * a + b * b + c * c), t = kov::gen::tolerance(1);
  if (n <= t * t) return end(23, 17);
  const double* p = kov::legacy_elem(data, points_t[1]);
  auto distance = [&](int32_t k) { return (a * p[3 * k] + b * p[3 * k + 1] + c * p[3 * k + 2] + d) / n; };
  double reference = 0.0;
  for (int32_t k = 0; k < total && reference == 0.0; ++k)
    if (std::fabs(distance(k)) > t) reference = distance(k);
  if (reference != 0.0)
    for (int32_t k = 0; k < total; ++k)
      if (std::fabs(distance(k)) > t && (distance(k) > 0.0) != (reference > 0.0)) {
        *crossing = 1;
        break;
      }
  return end(0, 0);
}

int32_t prxtop(const int32_t* node_id, const int32_t* descriptor, const double* placement, int32_t* result,
               int32_t* status) {
  *status = 0;
  *result = 0;
  namespace vr = kov::gen::vr;
  const char* tag = "PRXTOP  ";
  int32_t record_t[5] = {0, 1, 0, 0, 3};
  // What this call made and removes at the end: the faces of a surface,
  // the skin of a face or a surface, the placed copy.
  std::vector<int32_t> made_faces;
  int32_t skin = 0, copy = 0, volume = 0, st = 0;
  auto give_back = [&](bool failed) {
    int32_t est = 0;
    if (failed) {
      *result = 0;
      if (volume != 0) mbueff(&volume, &est);
    }
    detes(&record_t[0]);
    if (copy != 0) mbueff(&copy, &est);
    if (skin != 0) mbueff(&skin, &est);
    for (int32_t f : made_faces) mbueff(&f, &est);
  };
  // The heap running out below gives back as a failure does.
  const kov::ReleaseOnUnwind release([&] { give_back(true); });
  auto end = [&](int32_t code, int32_t step) {
    if (step != 0) *status = code;
    give_back(step != 0);
    if (step != 0) {
      const int32_t diag = code + 1000 * step;
      bftier(&diag, tag, 8);
      return 1;
    }
    return 0;
  };
  int32_t node = 0;
  if (giucnz(node_id, &node, &st) != 0) return end(27, 1);
  int32_t node_type = 0, kind = 0;
  lectyp(&node, &node_type, &kind);
  int32_t s = first_son(node);
  if (s == 0) return end(186, 2);
  int32_t join = 0;
  bool volume_son = false;
  switch (real_type(s)) {
    case kSkin:
      join = kSkinJoin;
      break;
    case kVolume:
      join = kVolumeJoin;
      volume_son = true;
      break;
    case kFace:
      join = kFaceJoin;
      made_faces.clear();
      break;
    case kSurface: {
      join = kFaceJoin;
      int32_t id = 0, n = 0;
      if (giurec(&s, &id, &st) != 0) return end(27, 17);
      int32_t cut[kSurfaceFaces] = {};
      if (crefas(&id, &n, cut, &st) != 0 || st != 0) return end(st, 16);
      made_faces.assign(cut, cut + std::clamp(n, 0, kSurfaceFaces));
      break;
    }
    default:
      return end(186, 3);
  }
  if (join == kFaceJoin) {
    // A face, or the faces of a surface, become a skin.
    std::vector<int32_t> faces = made_faces.empty() ? std::vector<int32_t>{s} : made_faces;
    const int32_t n = static_cast<int32_t>(faces.size());
    std::vector<int32_t> zeros(faces.size(), 0), ones(faces.size(), 1);
    if (creski(&n, faces.data(), zeros.data(), ones.data(), &skin, &st) != 0 || st != 0) return end(st, 18);
    s = skin;
  }
  int32_t n = 0;
  lectp0(&s, &n);
  std::vector<int32_t> imposed(static_cast<std::size_t>(std::max(n, 1)), 0);
  if (join != kFaceJoin) {
    int32_t listed = 0;
    ytitop(node_id, descriptor, &listed, imposed.data(), &st);
    if (st != 0) return end(st, 14);
  }
  const int32_t ask = 0;
  if (samaut(&ask) == 1) {
    int32_t answers[3] = {0, 0, 0};
    const int32_t spare = 0;
    if (ytelfx(&s, placement, imposed.data(), &spare, answers, &st) != 0 || st != 0) return end(st, 4);
    copy = answers[0];
    s = copy;
  }
  const std::vector<int32_t> faces = faces_of(s);
  n = static_cast<int32_t>(faces.size());
  // The trailing part: the face flags of a skin, the volume's own record.
  int32_t trailing_units = (n + 7) / 8 + 1, own_address = 0, own_length = 0;
  if (volume_son) {
    const int32_t two = 2;
    if (adres1(&s, &two, &own_address, &own_length) != 0) return end(202, 5);
    trailing_units = own_length;
  }
  const int32_t record_units = 5 + 3 * n;
  record_t[2] = trailing_units + 5 * n + 5;
  if (altes(data, &record_t[4], &record_t[2], &record_t[1], &record_t[0]) != 0) return end(36, 6);
  double* record = kov::legacy_elem(data, record_t[1]);
  std::fill(record, record + record_t[2], 0.0);
  double* trailing = record + record_units;
  // The face elements and their zeros, as 32-bit integers after the
  // trailing part.
  double* lists = trailing + trailing_units;
  auto face_slot = [&](int32_t i) { return 4u * static_cast<unsigned>(i); };
  auto zero_slot = [&](int32_t i) { return 4u * static_cast<unsigned>(n + i); };
  if (volume_son) {
    std::copy(kov::shw::record(own_address), kov::shw::record(own_address) + own_length, trailing);
  } else {
    kov::store<int16_t>(trailing, 0, 1);
    kov::store<int16_t>(trailing, 2, static_cast<int16_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
      int32_t flag = 0, spare = 0;
      if (klborn(&s, &i, &flag, &spare, &st) != 0 || st != 0) return end(st, 7);
      kov::store<uint8_t>(trailing, 8u + static_cast<unsigned>(i - 1), flag == 1 ? 0xFF : 0);
    }
  }
  int32_t creation = 0;
  if (solfrl(descriptor, &creation, &st) != 0 || st != 0) return end(st, 20);
  const int32_t reference = kFaceReference;
  int32_t unit = vr::kFirstEntryUnit;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t face = faces[static_cast<std::size_t>(i - 1)], edges = 0;
    lecnpa(&face, &edges);
    std::vector<int32_t> senses(static_cast<std::size_t>(2 * std::max(edges, 1)), 0);
    sensfa(&face, senses.data(), &st);
    if (st != 0) {
      if (st == kReportedSense) {
        const int32_t message = kSenseMessage, none = 0;
        torgra(&message, &face, &none, &none);
      }
      return end(st, 21);
    }
    const int32_t note = kFaceNoteRecord;
    int32_t address = 0, length = 0;
    if (adres1(&face, &note, &address, &length) == 0) {
      const int32_t zero = 0;
      if (supdes(&face, &note, &zero, &st) != 0) return end(st, 15);
    }
    kov::store<int32_t>(lists, face_slot(i - 1), face);
    kov::store<int32_t>(lists, zero_slot(i - 1), 0);
    int32_t number = 0;
    if (soljrl(&join, &reference, &i, &n, &number, &st) != 0 || st != 0) return end(st, 8);
    vr::set_word(record, unit, 1, 3);
    vr::set_word(record, unit, 2, 1);
    vr::set_word(record, unit + 1, 1, creation);
    vr::set_word(record, unit + 1, 2, number + 2);
    kov::store<int32_t>(record, 8u * static_cast<unsigned>(unit + 1), i);
    unit += 3;
    vr::set_word(record, 1, vr::kGroupCountWord, vr::word(record, 1, vr::kGroupCountWord) + 1);
  }
  std::vector<int32_t> face_list(static_cast<std::size_t>(std::max(n, 1)), 0), zero_list(face_list.size(), 0);
  for (int32_t i = 0; i < n; ++i) face_list[static_cast<std::size_t>(i)] = kov::load<int32_t>(lists, face_slot(i));
  const int32_t zero = 0, closed = volume_son ? -1 : 0;
  if (defvel(&zero, &closed, record, &record_units, trailing, &trailing_units, face_list.data(), zero_list.data(), &n,
             &volume, &st) != 0 || st != 0)
    return end(st, 9);
  if (volvol(&volume, record + (vr::kBoxUnit - 1), &st) != 0 || st != 0) return end(st, 10);
  const int32_t two = 2;
  int32_t address = 0;
  if (moddes(&volume, &two, &record_units, record, &zero, &address, &st) != 0) return end(st, 11);
  if (giurec(&volume, result, &st) != 0) return end(27, 12);
  // A placement that is not rigid and changes the scale re-frames the
  // result.
  double scale = 1.0;
  int32_t rigid = 0, mirror = 0, similar = 0, identity = 0;
  tsttrf(placement, &scale, &rigid, &mirror, &similar, &identity);
  if (!kov::is_true(rigid) && scale != 1.0) {
    if (ytfrmg(&volume, placement, &st) != 0 || st != 0) {
      int32_t est = 0;
      soxeff(result, &est);
      volume = 0;
      return end(st, 19);
    }
  }
  volume = 0;  // the volume is the result now
  return end(0, 0);
}
