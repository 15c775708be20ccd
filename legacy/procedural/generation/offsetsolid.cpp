// The exact solid of an offset node (kind 12): the solid between two
// offsets of a surface, a face or a skin, joined along their boundaries by
// lateral faces. A face on a plane is the prism of its plane between the
// two distances; a skin of several faces is shelled (prxokk).
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr int32_t kOffsetKind = 12;
// The base faces are made without displacement. The node's placement comes in later, when prfotr
// makes the offsets.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Looks through type 232 to its subtype, so the tests below on 4, 5, 6 and 13 hold for both forms.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// The first son of an element that lecpsu answers with a zero link flag.
bool first_son(int32_t element, int32_t* son) {
  int32_t cursor = 0, next = 0, code = -1;
  // Stops on an error or a zero next. *son may by then hold a son whose flag wasn't zero, so
  // callers must use the answer before they use son.
  while (lecpsu(&element, &cursor, &next, &code, son) == 0 && next != 0) {
    if (code == 0) return true;
    cursor = next;
  }
  return false;
}

// Identifiers of a chain area turned into element numbers for the
// topology library's chaining (0 stays 0).
int32_t chain(int32_t mode, const std::vector<int32_t>& ids, int32_t* status) {
  std::vector<int32_t> list(ids.size(), 0);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    int32_t st = 0;
    // An identifier that can't be resolved stops the chaining before prxchn is called, with status
    // 14.
    if (ids[i] != 0 && giucnz(&ids[i], &list[i], &st) != 0) return *status = 14, 1;
  }
  const int32_t n = static_cast<int32_t>(list.size());
  return prxchn(&mode, list.data(), &n, status) != 0 || *status != 0 ? 1 : 0;
}

}  // namespace

namespace kov::gen {

// The two offset distances of an offset node (items 1 and 2 of its
// parameter class 4); 0, or the step (2 or 3) with soclp2's status.
int32_t offset_distances(const int32_t* node, double* d, int32_t* status) {
  const int32_t kind = kDataRecord, parameter = 4;
  for (int32_t k = 1; k <= 2; ++k) {
    double v[4] = {0, 0, 0, 0};
    // The step follows the item: a failure on item 1 gives 2 and on item 2 gives 3, with d[0]
    // already filled in the second case. prxofa reports this number as its own step.
    if (soclp2(node, &kind, &parameter, &k, v, status) != 0) return 1 + k;
    d[k - 1] = v[0];
  }
  return 0;
}

}  // namespace kov::gen

// Chooses the routine for an offset node by the type of its support: prxofa for a surface or a
// face, prxokk for a skin. The node's first son with a zero link flag is taken as the support. The
// return value is 0 even on failure, when result is 0 and status holds the code.
int32_t prxoff(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  auto failed = [&](int32_t code, int32_t step) {
    *result = 0;
    kov::gen::report(status, code, step, "PRXOFF  ");
    return 0;
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(14, 1);
  int32_t support = 0;
  if (!first_son(node, &support)) return failed(27, 2);
  int32_t t = real_type(support);
  if (t == 13) {
    int32_t members = 0;
    lecnpa(&support, &members);
    // A skin of one face is treated as that face and goes to prxofa, unless the face lies on a
    // plane (kind 4); then t stays 13 and prxokk takes it.
    if (members == 1) {
      int32_t member = 0;
      if (!first_son(support, &member)) return failed(27, 6);
      int32_t surface = 0, kind = 0;
      recfon(&member, &surface, &kind);
      if (kind != 4) t = 6;
    }
  }
  // A local copy, because the routines below take a pointer they may write through while the
  // caller's word is const.
  int32_t mc = *mclass;
  if (t == 5 || t == 6) {
    prxofa(node_id, descriptor, placement, &mc, result, &st);
    if (st != 0) return failed(st, 3);
    return 0;
  }
  if (t == 13) {
    prxokk(node_id, descriptor, placement, &mc, result, &st);
    if (st != 0) return failed(st, 4);
    return 0;
  }
  return failed(27, 5);
}

// Builds the solid from a base face. It makes one offset at each distance with prfotr, then a
// lateral for each pair of matching edges with prfola, or prfcof where one is a point. It chains
// the shared edges and lets prxfin assemble the volume. The faces and their group, kind and index
// lists grow in step. Planar faces are passed on to prxpri. The return value is 0 even on failure,
// so status must be read.
int32_t prxofa(const int32_t* node_id, const int32_t* descriptor, const double* placement, int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  std::vector<int32_t> working_edges, working_faces, faces, groups, kinds, indexes, offsets;
  int32_t scratch = 0, scratch_index = 0;  // the scratch surface description, in `data`
  // The working faces and the scratch area go in both cases. After a failure the faces meant for
  // the solid and the offset surfaces made here are erased as well; after success they belong to
  // the result.
  auto release = [&](bool failure) {
    int32_t st = 0;
    int32_t n = static_cast<int32_t>(working_faces.size());
    if (n > 0) prxeff(working_faces.data(), &n, &st);
    if (failure) {
      n = static_cast<int32_t>(faces.size());
      kov::gen::erase_finishing_volume(faces.data(), n);
      if (n > 0) prxeff(faces.data(), &n, &st);
      for (int32_t id : offsets) {
        int32_t element = 0;
        if (giucnz(&id, &element, &st) == 0) mbueff(&element, &st);
      }
    }
    detes(&scratch);
  };
  auto failed = [&](int32_t code, int32_t step) {
    release(true);
    *result = 0;
    kov::gen::report(status, code, step, "PRXOFA  ");
    return 0;
  };
  // The option record: the defaults, the tolerance words and the scratch
  // surface description.
  double defaults[10], options[10];
  // Read once and copied afresh for each offset, so the words set for the first don't carry over
  // to the second.
  woistr(defaults);
  const double t1 = kov::gen::tolerance(1);
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(14, 1);
  double d[2] = {0, 0};
  if (const int32_t step = kov::gen::offset_distances(&node, d, &st); step != 0) return failed(st, step);
  // Two offsets this close would enclose no thickness: distances of 2 and 2 are refused, while -1
  // and 1 differ by 2 and pass unless the tolerance is that large.
  if (std::fabs(d[1] - d[0]) <= t1) return failed(291, 4);
  int32_t support = 0, support_id = 0;
  if (!first_son(node, &support)) return failed(27, 5);
  if (giurec(&support, &support_id, &st) != 0) return failed(14, 6);
  int32_t t = real_type(support);
  if (t == 13) {
    int32_t members = 0;
    lecnpa(&support, &members);
    if (members == 1) {
      int32_t cursor = 0, next = 0, code = 0, member = 0;
      // The skin's single member replaces it as the support, and its identifier has to be taken
      // again to match.
      if (lecpas(&support, &cursor, &next, &code, &member) != 0 || next == 0) return failed(14, 6);
      support = member;
      if (giurec(&support, &support_id, &st) != 0) return failed(14, 6);
      t = 6;
    }
  }
  if (t != 5 && t != 6) return failed(23, 7);
  if (t == 6) {
    int32_t plane = 0, kind = 0;
    if (recfon(&support, &plane, &kind) == 0 && kind == 4) {
      // prxpri does the whole job for a plane. Returning directly is enough, as no working face,
      // offset or scratch area exists yet.
      prxpri(node_id, descriptor, placement, mclass, result, &st);
      if (st != 0) return failed(st, 8);
      return 0;
    }
  }
  // A surface is given four edges; a face tells its own number. The edge area gets four entries
  // more.
  int32_t n = 4;
  if (t == 6) lecnpa(&support, &n);
  working_edges.assign(static_cast<std::size_t>(n + 4), 0);
  working_faces.assign(4, 0);
  int32_t ne = 0, c = 0;
  const int32_t none = 0, one = 1;
  if (prffac(&support, &none, kIdentity, &one, working_edges.data(), &ne, working_faces.data(), &c, &st) != 0 ||
      st != 0)
    return failed(st, 10);
  // Cut to the faces really made, so that release() passes no empty entries to prxeff.
  working_faces.resize(static_cast<std::size_t>(c));
  int32_t base_id = 0;
  if (c == 1) {
    // A single working face is itself the base of both offsets. When the support was split into
    // several, the surface under the first one is used instead.
    base_id = working_faces[0];
  } else {
    int32_t first = 0, surface = 0, kind = 0;
    if (c < 1 || giucnz(&working_faces[0], &first, &st) != 0) return failed(14, 13);
    recfon(&first, &surface, &kind);
    if (surface == 0 || giurec(&surface, &base_id, &st) != 0) return failed(14, 13);
  }
  const int32_t m = n > 4 ? n : 4;
  std::vector<int32_t> edge_list[2], chain_area(static_cast<std::size_t>(4 * m + 2), 0), adjacency;
  std::vector<double> corners[2];
  int32_t real_edges[2] = {0, 0}, face_counts[2] = {0, 0};
  std::vector<int32_t> offset_faces[2];
  {
    const int32_t code = 3, six = 6;
    // Six words in the shared data area, reused by both passes below and given back by release().
    if (altes(data, &code, &six, &scratch_index, &scratch) != 0) return failed(36, 14);
  }
  for (int32_t k = 1; k <= 2; ++k) {
    int32_t imposed = 0;
    const int32_t ref = 21, zero = 0;
    // The descriptor may impose the surface of this offset. Zero means that prfotr has to make
    // one.
    if (solfjl(&kOffsetKind, &ref, &k, &zero, descriptor, &imposed, &st) != 0 || st != 0) return failed(st, 16);
    if (imposed != 0) {
      int32_t e = 0;
      if (giucnz(&imposed, &e, &st) != 0) return failed(14, 17);
      if (real_type(e) != 4 && real_type(e) != 5) return failed(27, 18);
    }
    int32_t base = 0;
    if (giucnz(&base_id, &base, &st) != 0) return failed(14, 70);
    if (real_type(base) == 6) {
      int32_t surface = 0, kind = 0;
      recfon(&base, &surface, &kind);
      // From a face, go down to its surface, because the two counts below are read from a surface
      // record.
      base = surface;
    }
    double* desc = &data[scratch_index - 1];
    std::memset(desc, 0, 6 * sizeof(double));
    // One and one unless the base is of type 5, whose record begins with two 16-bit counts.
    int16_t counts[2] = {1, 1};
    if (real_type(base) == 5) {
      int32_t address = 0, length = 0;
      const int32_t two = 2;
      if (adres1(&base, &two, &address, &length) != 0) return failed(202, 71);
      const double* r = kov::shw::record(address);
      counts[0] = kov::load<int16_t>(r, 0);
      counts[1] = kov::load<int16_t>(r, 2);
    }
    for (int32_t w = 0; w < 2; ++w) {
      // Each of the first two words holds a 16-bit 1 followed by a count: counts of 2 and 3 give
      // (1, 2) and (1, 3). Words 2 and 4 keep the zero from memset.
      kov::store<int16_t>(desc, 8 * w, 1);
      kov::store<int16_t>(desc, 8 * w + 2, counts[w]);
    }
    desc[3] = 1.0;
    desc[5] = 1.0;
    std::memcpy(options, defaults, sizeof options);
    options[0] = d[k - 1];
    options[1] = 0.1 * t1;
    // These offsets are in bytes while options is indexed in doubles: 16 and 20 are the two halves
    // of options[2], 32 and 40 begin options[4] and options[5], and 72 begins options[9], the
    // last.
    kov::store<int32_t>(options, 16, 1);
    kov::store<int32_t>(options, 20, scratch_index);
    kov::store<int32_t>(options, 32, 1);
    kov::store<int32_t>(options, 40, 0);
    options[7] = kov::gen::tolerance(2);
    kov::store<int32_t>(options, 72, 1);
    int32_t surface = 0, fc = 0, ec = 0, pc = 0;
    std::vector<int32_t> made(static_cast<std::size_t>(2 * m + 4), 0), edges(static_cast<std::size_t>(2 * m + 4), 0);
    std::vector<double> points(6, 0.0);
    prfotr(&imposed, placement, mclass, &base_id, options, &surface, made.data(), &fc, edges.data(), &ec,
           points.data(), &pc, &st);
    // Status 256 is reported as 161, the code also used below when the two offsets have different
    // numbers of edges.
    if (st != 0) return failed(st == 256 ? 161 : st, 19);
    // Remembered so that a failure can erase it. An imposed surface is not entered, since it isn't
    // this routine's to erase.
    if (imposed == 0 && surface != 0) offsets.push_back(surface);
    for (int32_t i = 0; i < fc; ++i) {
      faces.push_back(made[static_cast<std::size_t>(i)]);
      // Groups 1 and 2 are the two offsets; the laterals follow from group 3.
      groups.push_back(k);
      kinds.push_back(21);
      indexes.push_back(k);
      offset_faces[k - 1].push_back(made[static_cast<std::size_t>(i)]);
    }
    face_counts[k - 1] = fc;
    edge_list[k - 1].assign(edges.begin(), edges.begin() + ec);
    corners[k - 1] = points;
    // The edge list also has an entry for each edge shrunk to a point, so these are taken off to
    // count the real ones.
    real_edges[k - 1] = ec - pc;
  }
  const int32_t p = static_cast<int32_t>(edge_list[0].size());
  // Without edges on either offset there is nothing to join: no lateral is made and the two
  // offsets bound the solid as separate skins.
  const bool closed = edge_list[0].empty() && edge_list[1].empty();
  int32_t laterals = 0;
  if (!closed) {
    if (edge_list[1].size() != edge_list[0].size()) return failed(161, 20);
    // Entries go in pairs, an offset edge and the lateral edge lying on it, with offset 2 starting
    // 2p further on. For p = 4 and i = 1, offset 1 uses slots 1 and 2 and offset 2 slots 9 and 10.
    // The first and last slots stay 0.
    chain_area.assign(static_cast<std::size_t>(4 * p + 2), 0);
    adjacency.assign(static_cast<std::size_t>(2 * p + 2), 0);
    for (int32_t i = 1; i <= p; ++i) {
      const int32_t e1 = edge_list[0][static_cast<std::size_t>(i - 1)], e2 = edge_list[1][static_cast<std::size_t>(i - 1)];
      chain_area[static_cast<std::size_t>(2 * i - 1)] = e1 > 0 ? e1 : 0;
      chain_area[static_cast<std::size_t>(2 * (p + i) - 1)] = e2 > 0 ? e2 : 0;
    }
    // The offset with more real edges is the reference, as fewer of its edges have shrunk to
    // points. Offset 1 is taken when they are equal.
    const int32_t ref = real_edges[1] > real_edges[0] ? 1 : 0;
    std::vector<int32_t> senses(static_cast<std::size_t>(p), 1);
    if (offset_faces[ref].size() == 1) {
      int32_t f = 0;
      if (giucnz(&offset_faces[ref][0], &f, &st) != 0) return failed(14, 21);
      std::vector<int32_t> all(static_cast<std::size_t>(4 * p + 8), 1);
      if (sensfa(&f, all.data(), &st) != 0 || st != 0) return failed(st, 22);
      for (int32_t i = 0; i < p; ++i) senses[static_cast<std::size_t>(i)] = all[static_cast<std::size_t>(i)];
    }
    const bool single = face_counts[0] == 1 && face_counts[1] == 1;
    int32_t appended = 0;
    for (int32_t i = 1; i <= p; ++i) {
      const int32_t e1 = edge_list[0][static_cast<std::size_t>(i - 1)], e2 = edge_list[1][static_cast<std::size_t>(i - 1)];
      // An edge that is a point on both offsets needs no lateral. It doesn't advance the lateral
      // number either, so those numbers have no gaps.
      if (e1 < 0 && e2 < 0) continue;
      const int32_t ip = laterals + 1;
      int32_t imposed = 0;
      const int32_t lref = 7, zero = 0;
      if (solfjl(&kOffsetKind, &lref, &ip, &zero, descriptor, &imposed, &st) != 0 || st != 0) return failed(st, 23);
      if (imposed != 0) {
        int32_t e = 0;
        if (giucnz(&imposed, &e, &st) != 0) return failed(14, 24);
        if (real_type(e) != 4 && real_type(e) != 5) return failed(27, 25);
      }
      int32_t face = 0, surface = 0, lateral[4] = {0, 0, 0, 0}, count = 0;
      if (e1 > 0 && e2 > 0) {
        prfola(&imposed, &e1, &e2, &face, &surface, lateral, &count, &st);
        if (st != 0) return failed(st, 26);
      } else {
        // A negative entry marks the offset whose edge is a point, and its value picks the corner:
        // with e1 = -2, side is 1 and the apex is the second point of offset 1, three words
        // further on.
        const int32_t side = e1 < 0 ? 1 : 2;
        const int32_t edge = e1 < 0 ? e2 : e1;
        const int32_t code = e1 < 0 ? e1 : e2;
        const double* apex = corners[side - 1].data() + 3 * (code == -1 ? 0 : 1);
        int32_t made[4] = {0, 0, 0, 0};
        prfcof(&imposed, &edge, apex, &side, &surface, made, lateral, &count, &st);
        if (st != 0) return failed(st, 27);
        face = made[0];
      }
      // Advanced once the lateral exists, so the count never includes one that failed.
      laterals = ip;
      faces.push_back(face);
      groups.push_back(2 + ip);
      kinds.push_back(7);
      indexes.push_back(ip);
      chain_area[static_cast<std::size_t>(2 * i)] = lateral[0];
      chain_area[static_cast<std::size_t>(2 * (p + i))] = lateral[1];
      // Without two side edges there is nothing to chain to the neighbouring laterals.
      if (lateral[2] != 0 && lateral[3] != 0) {
        if (single) {
          // The side edges are appended in the direction the edge is run along the reference face,
          // so that the end of one lateral comes next to the start of the following one.
          const bool forward = senses[static_cast<std::size_t>(i - 1)] == 1;
          adjacency[static_cast<std::size_t>(1 + appended)] = forward ? lateral[2] : lateral[3];
          adjacency[static_cast<std::size_t>(2 + appended)] = forward ? lateral[3] : lateral[2];
          appended += 2;
        } else if (i % 2 == 1) {
          // With several faces, neighbouring laterals share pairs of slots. Lateral edge 1 fills
          // slots 1 and 3 and edge 2 fills 4 and 2, so slots 1 and 2 join the first side of one to
          // the second side of the other, and 3 and 4 the reverse.
          adjacency[static_cast<std::size_t>(2 * i - 1)] = lateral[2];
          if (2 * i + 1 < static_cast<int32_t>(adjacency.size())) adjacency[static_cast<std::size_t>(2 * i + 1)] = lateral[3];
        } else {
          adjacency[static_cast<std::size_t>(2 * i)] = lateral[2];
          adjacency[static_cast<std::size_t>(2 * i - 2)] = lateral[3];
        }
      }
    }
    chain_area.back() = 0;
    if (chain(0, chain_area, &st) != 0) return failed(st, 30);
    if (c == 1) {
      int32_t f = 0;
      if (giucnz(&offset_faces[ref][0], &f, &st) != 0) return failed(st, 30);
      int32_t address = 0, length = 0;
      const int32_t two = 2;
      if (adres1(&f, &two, &address, &length) != 0) return failed(202, 31);
      const double* r = kov::shw::record(address);
      // The face record begins with the number of loops, followed by the number of edges in each,
      // all in 16 bits.
      const int32_t loops = kov::load<int16_t>(r, 0);
      std::size_t at = 1;
      for (int32_t l = 1; l <= loops; ++l) {
        const int32_t size = kov::load<int16_t>(r, static_cast<std::size_t>(2 * l));
        // Two side edges for each edge of the loop: loops of 4 and 1 edges take slots 1 to 8 and
        // then 9 and 10. Each loop is chained alone so that the laterals of a hole aren't joined
        // to those of the outer boundary.
        const std::size_t end = std::min(adjacency.size(), at + static_cast<std::size_t>(2 * size));
        std::vector<int32_t> stretch(adjacency.begin() + static_cast<std::ptrdiff_t>(at),
                                     adjacency.begin() + static_cast<std::ptrdiff_t>(end));
        if (chain(1, stretch, &st) != 0) return failed(st, 32);
        at = end;
      }
    } else if (chain(0, adjacency, &st) != 0) {
      return failed(st, 33);
    }
  }
  const int32_t nf = static_cast<int32_t>(faces.size());
  int32_t words[2] = {nf, 0}, nw = 1;
  if (closed) {
    // Two skins, each with its own number of faces. With laterals there is one skin: an offset
    // pair with four laterals gives nf = 6 and one word.
    words[0] = face_counts[0];
    words[1] = face_counts[1];
    nw = 2;
  }
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 34);
  // One group for each offset and one for each lateral, matching the numbers entered in groups.
  const int32_t ng = 2 + laterals, zero = 0;
  prxfin(&kOffsetKind, &zero, &flag, &nf, &ng, faces.data(), groups.data(), kinds.data(), indexes.data(), &nw,
         words, result, &st);
  if (st != 0) return failed(st, 35);
  double scale = 1.0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  tsttrf(placement, &scale, &f1, &f2, &f3, &f4);
  // The finished volume is transformed here just when tsttrf leaves its first flag at 0 and finds
  // a scale other than 1.
  if (f1 == 0 && scale != 1.0) {
    int32_t volume = 0;
    if (giucnz(result, &volume, &st) != 0 || ytfrmg(&volume, placement, &st) != 0 || st != 0) {
      // Kept before soxeff overwrites st. The volume is erased first, then failed() clears the
      // elements still listed here.
      const int32_t code = st != 0 ? st : 14;
      soxeff(result, &st);
      return failed(code, 36);
    }
  }
  // Success: the faces and offset surfaces now serve the volume, so just the working faces and the
  // scratch area are given back.
  release(false);
  return 0;
}
