// The two saved piles of the module: one 64-byte entry per (curve,
// reference) pair, their release and reversal, and the queries of a
// reference's normal and tangent plane at a point.
#include <cmath>

#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "saved_entry.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace kov::sw {
namespace {
// Keeps two piles of 64-byte entries and answers normal queries from them. s2xini has to run
// first, since a zero handle is how the other functions recognise that no pile exists. s2xnor
// reads the first pile and s2xtgt the guide pile; both go through support_frame and nearest_piece,
// which writes the piece it found back into the entry through gusmod. s2xres and s2xrez cut a pile
// down to a level through release_entry, and s2xinv turns the guide pile round.
int32_t g_saved = 0, g_guide_saved = 0;
}  // namespace
int32_t& saved_pile() { return g_saved; }
int32_t& guide_saved_pile() { return g_guide_saved; }

void release_entry(const SavedEntry& e) {
  int32_t st = 0;
  const int32_t zero = 0;
  auto release = [&](int32_t id, int32_t mode) {
    // Negative identifiers belong to the caller and zero means none, so neither is released.
    if (id <= 0) return;
    int32_t element = 0;
    // An identifier that no longer gives an element is skipped; st is local, so release errors
    // never reach the caller.
    if (giucnz(&id, &element, &st) == 1) return;
    if (mode == 0) gieras(&zero, &element, &st);
    else ypudel(&element, &zero, &st);
  };
  release(e.reference, e.release_reference);
  release(e.curve, e.release_curve);
  if (e.table != 0) {
    int32_t t = e.table;
    yutend(&t, &st);
  }
}

// The entry's nearest piece to a point: distance, location, parameter;
// the cursor of the entry is updated in the pile.
int32_t nearest_piece(int32_t pile, int32_t number, SavedEntry& e, const double* point, int32_t* piece,
                      int32_t* location, double* parameter, double* distance, int32_t* status) {
  double t[5] = {0, 0, 0, 0, 0};
  if (girtol(t, status) == 1) return 1;
  int32_t k = 1;
  // Without a table pieces stays null and k stays 1: the entry's own curve is then the single
  // piece.
  int32_t* pieces = nullptr;
  int32_t length = 0, offset = 0, capacity = 0;
  if (e.table != 0) {
    int32_t st = 0;
    if (yuttab(&e.table, &length, &offset, &capacity, &st) == 1) return kov::fail_quietly(status, st);
    pieces = reinterpret_cast<int32_t*>(dynar) + offset;
    k = pieces[0];
  }
  // The search starts at the piece found last time, so a query near the previous one can stop at
  // its first piece. A cursor outside 1..k falls back to 1.
  int32_t start = e.cursor < 1 || e.cursor > k ? 1 : e.cursor;
  bool taken = false;
  for (int32_t v = 0; v < k; ++v) {
    // Pieces are visited cyclically: with k = 4 and start = 3 the order is 3, 4, 1, 2.
    const int32_t p = (start - 1 + v) % k + 1;
    // Piece identifiers are every second word after 4 + k words: with k = 3, piece 2 is at index 4
    // + 3 + 2 = 9.
    int32_t id = pieces ? pieces[4 + k + 2 * (p - 1)] : std::abs(e.curve);
    int32_t element = 0, loc = 0, st = 0;
    double dist = 0.0, par = 0.0;
    if (giucnz(&id, &element, &st) == 1) return kov::fail_quietly(status, st);
    if (wsddow(point, &element, &dist, &loc, &par, status) == 1) return 1;
    // The first piece is taken whatever *distance held on entry; on equal distances the earlier
    // visited piece stays.
    if (!taken || dist < *distance) {
      taken = true;
      *distance = dist;
      *piece = p;
      *location = loc;
      *parameter = par;
    }
    if (*distance < t[1]) break;
  }
  e.cursor = *piece;
  e.location = *location;
  e.parameter = *parameter;
  // The entry goes back into the pile whole, otherwise the new cursor would be lost with the
  // caller's local copy.
  if (gusmod(&pile, &number, &e, status) == 1) return 1;
  return 0;
}

// Sign of a piece from the table's last k words, after 4 + k words and k pairs: with k = 3, piece
// 2 is at index 4 + 9 + 1 = 14. Without a table, or when its lookup fails, the sense is +1.
double piece_sense(const SavedEntry& e, int32_t piece) {
  if (e.table == 0) return 1.0;
  int32_t length = 0, offset = 0, capacity = 0, st = 0;
  if (yuttab(&e.table, &length, &offset, &capacity, &st) == 1) return 1.0;
  const int32_t* w = reinterpret_cast<int32_t*>(dynar) + offset;
  const int32_t k = w[0];
  return w[4 + 3 * k + piece - 1] < 0 ? -1.0 : 1.0;
}

// Normal (and, when asked, point and partial derivatives) of the support
// of the nearest piece at the point.
int32_t support_frame(int32_t pile, int32_t number, SavedEntry& e, const double* point, int32_t* locations,
                      double* uv, double* sp, double* du, double* dv, double* normal, int32_t* status) {
  int32_t piece = 0, location = 0;
  double parameter = 0.0, distance = 0.0;
  if (nearest_piece(pile, number, e, point, &piece, &location, &parameter, &distance, status) == 1) return 1;
  double t[5] = {0, 0, 0, 0, 0};
  girtol(t, status);
  int32_t id = 0;
  if (e.table != 0) {
    int32_t length = 0, offset = 0, capacity = 0, st = 0;
    yuttab(&e.table, &length, &offset, &capacity, &st);
    const int32_t* w = reinterpret_cast<int32_t*>(dynar) + offset;
    id = w[4 + w[0] + 2 * (piece - 1)];
  } else {
    id = std::abs(e.curve);
  }
  int32_t element = 0, support = 0, st = 0;
  giucnz(&id, &element, &st);
  if (yprsup(&element, &location, &support, &locations[0], status) == 1) return 1;
  const int32_t one = 1, code33 = 33;
  // A point within t[0] of the piece takes its uv from the curve at the parameter found; a point
  // farther off has uv worked out by wsddob from the point itself.
  if (distance <= t[0]) {
    if (ypreva(&element, &location, &one, &parameter, &code33, uv, status) == 1) return 1;
  } else if (wsddob(point, &support, locations, uv, status) == 1) {
    return 1;
  }
  // sp decides for all three outputs: when it is given, du and dv must be given too.
  if (sp) {
    const int32_t code1 = 1, code2 = 2;
    if (ypreva(&support, &locations[0], &one, uv, &code1, sp, status) == 1) return 1;
    double d2[6];
    if (ypreva(&support, &locations[0], &one, uv, &code2, d2, status) == 1) return 1;
    std::memcpy(du, d2, 3 * sizeof(double));
    std::memcpy(dv, d2 + 3, 3 * sizeof(double));
  }
  if (yssncr(&support, &locations[0], uv, normal, status) == 1) return 1;
  const int32_t three = 3;
  devor(normal, &three);
  // A piece of negative sense has a support facing the other way, so its normal is flipped to
  // agree with the reference.
  if (piece_sense(e, piece) < 0)
    for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
  return 0;
}

}  // namespace kov::sw

// Only forgets the handles: no pile is closed and no entry released, so on live piles s2xres and
// s2xrez at level 0 must come first.
int32_t s2xini(void) {
  saved_pile() = 0;
  guide_saved_pile() = 0;
  return 0;
}

// Releases the entries above *level from the top down. With 5 entries and level 2, entries 5, 4
// and 3 go; a level below 1 releases them all and closes the pile.
int32_t s2xres(const int32_t* level, int32_t* status) {
  *status = 0;
  int32_t& pile = saved_pile();
  if (pile != 0) {
    int32_t length = 0, count = 0;
    if (infpil(&pile, &length, &count) == 1) return kov::fail_quietly(status, 199);
    for (int32_t p = count; p > *level && p >= 1; --p) {
      SavedEntry e{};
      if (lecpil(&pile, &p, &e) != 0) return kov::fail_quietly(status, 199);
      release_entry(e);
      // Popping is needed only when the pile lives on; at level 0 finpil drops it whole below.
      if (*level >= 1) depile(&pile, &e);
    }
  }
  if (*level < 1) {
    if (pile != 0) finpil(&pile);
    pile = 0;
  }
  return 0;
}

// Runs s2xres on the guide pile by exchanging the two handles for the duration of the call. They
// are exchanged back on failure too, and until then saved_pile() names the guide pile.
int32_t s2xrez(const int32_t* level, int32_t* status) {
  std::swap(saved_pile(), guide_saved_pile());
  const int32_t r = s2xres(level, status);
  std::swap(saved_pile(), guide_saved_pile());
  return r;
}

// Reverses the guide pile by popping into a fresh one: entries 1, 2, 3 become 3, 2, 1. Entry
// numbers held from before then point at other entries, number p having become count + 1 - p.
int32_t s2xinv(int32_t* status) {
  *status = 0;
  int32_t& pile = guide_saved_pile();
  if (pile == 0) return 0;
  int32_t length = 0, count = 0;
  if (infpil(&pile, &length, &count) == 1) return kov::fail_quietly(status, 199);
  if (count < 2) return 0;
  int32_t fresh = 0;
  if (inipil(&length, &fresh) == 1) return kov::fail_quietly(status, 200);
  SavedEntry e{};
  int32_t position = 0;
  while (depile(&pile, &e) == 0) {
    if (empile(&fresh, &e, &position) != 0) {
      finpil(&fresh);
      return kov::fail_quietly(status, 198);
    }
  }
  finpil(&pile);
  pile = fresh;
  return 0;
}

// Largest kind among entries 1 to *entry; 0 asks for the whole pile and a number above the count
// is cut to it. A missing pile is no error and gives 0.
int32_t s2xtst(const int32_t* entry, int32_t* largest, int32_t* status) {
  *status = 0;
  *largest = 0;
  int32_t pile = saved_pile(), length = 0, count = 0;
  if (pile == 0 || infpil(&pile, &length, &count) == 1) return 0;
  const int32_t from = *entry == 0 ? count : std::min(*entry, count);
  for (int32_t p = from; p >= 1; --p) {
    SavedEntry e{};
    if (lecpil(&pile, &p, &e) != 0) return kov::fail_quietly(status, 199);
    *largest = std::max(*largest, e.kind);
  }
  return 0;
}

int32_t s2xnor(const int32_t* entry, const double* curve, const int32_t* arc, const double* parameter,
               const int32_t*, const int32_t*, double* normal, int32_t* status) {
  *status = 0;
  int32_t pile = saved_pile(), number = *entry, element = 0;
  if (giunum(&element, status) == 1) return 1;
  double t[5];
  if (girtol(t, status) == 1) return 1;
  SavedEntry e{};
  if (lecpil(&pile, &number, &e) != 0) return kov::fail_quietly(status, 199);
  // Kinds other than 2 carry their answer in the stored vector, so no geometry is evaluated.
  if (e.kind != 2) {
    std::memcpy(normal, e.vector, sizeof e.vector);
    return 0;
  }
  int32_t adr = 2, a = *arc;
  adrarc(curve, &a, &adr);
  double p[3] = {0, 0, 0};
  const int32_t three = 3, zero = 0;
  // adrarc gives a 1-based address, hence the - 1; order zero asks appor for the point itself.
  appor(curve + adr - 1, parameter, p, &three, &zero);
  int32_t locations[2] = {0, 0};
  double uv[2];
  return support_frame(pile, number, e, p, locations, uv, nullptr, nullptr, nullptr, normal, status);
}

int32_t s2xtgt(const int32_t* entry, const double* point, int32_t* location1, int32_t* location2, double* u,
               double* v, double* sp, double* du, double* dv, double* normal, int32_t* status) {
  *status = 0;
  int32_t pile = guide_saved_pile(), number = *entry, element = 0;
  // Each failure after this point leaves both locations zero.
  auto failed = [&]() {
    *location1 = *location2 = 0;
    return 1;
  };
  if (giunum(&element, status) == 1) return failed();
  double t[5];
  if (girtol(t, status) == 1) return failed();
  SavedEntry e{};
  if (lecpil(&pile, &number, &e) != 0) {
    *status = 199;
    return failed();
  }
  // Here only the normal is written; locations, u, v, sp, du and dv keep what the caller had in
  // them.
  if (e.kind != 2) {
    std::memcpy(normal, e.vector, sizeof e.vector);
    return 0;
  }
  int32_t locations[2] = {0, 0};
  double uv[2] = {0, 0};
  if (support_frame(pile, number, e, point, locations, uv, sp, du, dv, normal, status) == 1) return failed();
  *location1 = locations[0];
  *location2 = locations[1];
  *u = uv[0];
  *v = uv[1];
  return 0;
}

// Overwrites one pile entry in place. Result 1 of modpil is reported as status 199 with the pile,
// other failures as 196 with position and pile.
int32_t gusmod(const int32_t* stack, const int32_t* position, const void* element, int32_t* status) {
  giuope();
  kov::gm::open("GUSMOD  ");
  *status = 0;
  const int32_t r = modpil(stack, position, element);
  if (r == 0) {
    giuclo("GUSMOD  ", 8);
    return 0;
  }
  if (r == 1) {
    params({*stack});
    *status = 199;
  } else {
    params({*position, *stack});
    *status = 196;
  }
  return close_call("GUSMOD  ", status);
}
