// The profile of a moved sweep node positioned again in the moving frame
// of its spine, and the node's parameter list rebuilt around the new
// curves: a new sweep node, or the parameters of a working node replaced.
#include <array>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/outofmemory.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "interface.h"
#include "neighbours.h"

namespace {

constexpr int32_t kSweepKind = 24, kNodeData = 14, kCountsByte = 42;

int32_t* system_word() {
  return reinterpret_cast<int32_t*>(kov::shw::state_area() + kov::shw::kStateJournalWordByte);
}

// A decode table: (handle, 0-based offset, capacity, count) of 4-byte
// integers in `data`, freed on destruction.
struct Decoded {
  int32_t d[4] = {0, 0, 0, 0};
  Decoded() = default;
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
  ~Decoded() { release(); }
  void release() {
    detes(&d[0]);
    d[1] = d[2] = d[3] = 0;
  }
  int32_t count() const { return d[3]; }
  int32_t at(int32_t k) const {  // 0-based
    return kov::load<int32_t>(data, 4u * static_cast<std::size_t>(d[1] + k + 1) - 4u);
  }
  void set(int32_t k, int32_t v) { kov::store<int32_t>(data, 4u * static_cast<std::size_t>(d[1] + k + 1) - 4u, v); }
};

using kov::trf::element_of;
using kov::trf::id_of;

// Erases an element and, for a curve, the geometry on its
// chain that nothing holds or names afterwards: a decoded copy's line or
// arc would be left behind alone. A short chain is held without the heap
// (the erasure also serves when the heap ran out).
int32_t erase_element(int32_t e) {
  int32_t st = 0;
  const int32_t chain = 122;
  std::array<int32_t, 16> near{};
  std::vector<int32_t> far;
  std::size_t count = 0;
  for (int32_t cursor = 0, next = 0; lecchn(&chain, &e, &cursor, &next) == 0 && next != 0 && next != cursor;
       cursor = next) {
    if (count < near.size()) {
      near[count] = next;
    } else {
      far.push_back(next);
    }
    ++count;
  }
  if (mbueff(&e, &st) != 0) return 1;
  for (std::size_t k = 0; k < count; ++k) {
    int32_t g = k < near.size() ? near[k] : far[k - near.size()];
    int32_t head = 0, references = 0;
    if (recbig(&chain, &g, &head, &st) == 0 || (lecefa(&g) & 1) != 0) continue;
    lecnfi(&g, &references);
    if (references == 0) mbueff(&g, &st);
  }
  return 0;
}

// The same for an element known by its identifier.
void erase_id(int32_t id) {
  int32_t e = 0, st = 0;
  if (id == 0 || giucnz(&id, &e, &st) != 0 || e == 0) return;
  erase_element(e);
}

struct Rebuild {
  Rebuild(const int32_t* n, int32_t i, int32_t* r, int32_t* s) : node(n), index(i), result(r), status(s) {}
  const int32_t* node;
  int32_t index;
  int32_t* result;
  int32_t* status;
  int32_t work = 0;
  bool update = false;
  Decoded a, b, c3, d4, e, f, c, g, h, g3, g4;
  bool spine_decoded = false;
  int32_t old_p2 = 0;
  // The profile placed in the frame and the new p2 (identifiers) while the
  // rebuild holds them: they are the rebuild's own until the new node or
  // the working node takes them, and go when it fails before.
  std::vector<int32_t> decoded, placed;
  int32_t p2_in = 0, new_p2 = 0;
  bool handed = false;
  void erase_placed() {
    if (handed) return;
    for (std::size_t i = 0; i < placed.size(); ++i)
      if (placed[i] != 0 && (i >= decoded.size() || placed[i] != decoded[i])) erase_id(placed[i]);
    if (new_p2 != 0 && new_p2 != p2_in) erase_id(new_p2);
    placed.clear();
    new_p2 = 0;
  }

  int32_t fail(int32_t step, int32_t code) {
    *status = code;
    return step;
  }
  int32_t callee(int32_t step) { return *status != 0 ? step : 0; }

  int32_t decode(int32_t group, Decoded* t1, Decoded* t2, Decoded* t3, Decoded* t4) {
    const int32_t zero = 0;
    int32_t id = id_of(work);
    dcdfcs(&id, &group, &zero, data, t1->d, t2->d, t3->d, t4->d, status);
    return *status;
  }

  int32_t run();
};

int32_t Rebuild::run() {
  const int32_t wid = id_of(work);
  if (wid == 0) return fail(1, 27);
  // Group 1: curves per contour (A) and the decoded curves (B).
  if (decode(1, &a, &b, &c3, &d4) != 0) return 2;
  c3.release();
  d4.release();
  const int32_t on_code = 2, set_code = 1, off = 0;
  const int32_t recording = swcrep(&on_code, &off) & 1;
  swcrep(&set_code, &off);
  const int32_t second = decode(2, &e, &f, &c, &d4);
  swcrep(&set_code, &recording);
  if (second != 0) return 2;
  d4.release();
  // The profile: its variant and the curves of group 3.
  int32_t k = 0, contours = 0;
  const int32_t three = 3;
  int32_t gd[5] = {0, 0, 0, 0, 2}, hd[5] = {0, 0, 0, 0, 2};
  soclpg(&work, &three, &k, &contours, data, gd, data, hd, status);
  // The reader's curve table is 1-based: entry i at element index + i - 1.
  auto h_entry = [&](int32_t i) {
    return kov::load<int32_t>(data, 4u * static_cast<std::size_t>(hd[1] + i - 1) - 4u);
  };
  auto free_gh = [&]() {
    detes(&gd[0]);
    detes(&hd[0]);
    hd[3] = 0;
  };
  if (*status != 0) {
    free_gh();
    return 22;
  }
  int32_t h_count = hd[3];
  std::vector<int32_t> h_ids;
  if (k == 1 && h_count > 0) {
    const int32_t spine = id_of(h_entry(1));
    if (spine == 0) {
      free_gh();
      return fail(23, 27);
    }
    std::vector<int32_t> centre, senses;
    for (int32_t i = 0; i < f.count(); ++i) centre.push_back(f.at(i));
    for (int32_t i = 0; i < c.count(); ++i) senses.push_back(c.at(i));
    centre.push_back(0);
    senses.push_back(0);
    int32_t newspine = spine, diag = 0;
    const int32_t mode = 0, nc = f.count();
    ytsworc(&mode, &spine, &nc, centre.data(), senses.data(), &newspine, &diag, status);
    if (*status != 0) {
      free_gh();
      return 24;
    }
    if (newspine != spine) {
      const int32_t old = element_of(spine), replacement = element_of(newspine), code3 = 3;
      if (modpa2(&work, &old, &replacement, &code3) != 0) {
        free_gh();
        return fail(26, 27);
      }
      int32_t old_el = old, st = 0;
      if (old_el == 0) {
        free_gh();
        return fail(27, 27);
      }
      if (mbueff(&old_el, &st) != 0) {
        free_gh();
        return fail(28, st != 0 ? st : 27);
      }
    }
    free_gh();
    swcrep(&set_code, &off);
    const int32_t spine_group = decode(3, &g, &h, &g3, &g4);
    swcrep(&set_code, &recording);
    if (spine_group != 0) return 2;
    spine_decoded = true;
    for (int32_t i = 0; i < h.count(); ++i) h_ids.push_back(h.at(i));
  } else {
    for (int32_t i = 1; i <= h_count; ++i) h_ids.push_back(h_entry(i));
    free_gh();
    if (k == 2 && !h_ids.empty()) {
      h_ids[0] = id_of(h_ids[0]);
      if (h_ids[0] == 0) return fail(23, 27);
    }
  }
  // The profile parameters and the optional words.
  int32_t p1 = 0, p2 = 0;
  double reals[2] = {0, 0};
  int32_t integers[2] = {0, 0};
  soclpl(&work, &p1, &p2, reals, integers, status);
  if (*status != 0) return 3;
  const int32_t p1id = id_of(p1), p2id = id_of(p2);
  if (p1id == 0 || p2id == 0) return fail(4, 27);
  old_p2 = p2;
  // The old and new parameter lists.
  int32_t m = 0;
  lectp0(&work, &m);
  const int32_t nf = b.count(), s = nf + m;
  std::vector<int32_t> fresh(static_cast<std::size_t>(s) + 1, 0), old(static_cast<std::size_t>(m) + 1, 0);
  if (m > 0) {
    int32_t got = 0;
    lectp1(&work, &got, old.data() + 1);
  }
  int32_t at = 1;
  fresh[1] = p1;
  for (int32_t i = 1; i <= m; ++i)
    if (old[static_cast<std::size_t>(i)] == p1) {
      old[static_cast<std::size_t>(i)] = 0;
      break;
    }
  for (int32_t i = 1; i <= m; ++i)
    if (old[static_cast<std::size_t>(i)] == p2) {
      old[static_cast<std::size_t>(i)] = 0;
      break;
    }
  at = 2;
  const bool optional[4] = {reals[0] != 0.0, reals[1] != 0.0, integers[0] != 0, integers[1] != 0};
  for (bool present : optional) {
    if (!present) continue;
    ++at;
    if (at <= m) {
      fresh[static_cast<std::size_t>(at)] = old[static_cast<std::size_t>(at)];
      old[static_cast<std::size_t>(at)] = 0;
    }
  }
  int32_t c1 = 0, c2 = 0, c3count = 0;
  const int32_t g2 = 2, g1 = 1;
  soclcn(&work, &three, &c1, status);
  if (*status != 0) return 6;
  soclcn(&work, &g2, &c2, status);
  if (*status != 0) return 7;
  for (int32_t i = 0; i < c1 + c2; ++i) {
    ++at;
    if (at <= m && at <= s) {
      fresh[static_cast<std::size_t>(at)] = old[static_cast<std::size_t>(at)];
      old[static_cast<std::size_t>(at)] = 0;
    }
  }
  // The profile repositioned: the nf new curves after the group-2 curves,
  // the new p2 at position 2.
  std::vector<int32_t>& bentries = decoded;
  bentries.assign(static_cast<std::size_t>(nf) + 1, 0);
  for (int32_t i = 0; i < nf; ++i) bentries[static_cast<std::size_t>(i)] = b.at(i);
  std::vector<int32_t> refs = h_ids;
  if (refs.empty())
    for (int32_t i = 0; i < f.count(); ++i) refs.push_back(f.at(i));
  refs.push_back(0);
  const int32_t mode = k == 2 && !h_ids.empty() ? 10 : 0;
  const int32_t fi = index - 1 >= 0 && index - 1 < f.count() ? f.at(index - 1) : 0;
  const int32_t ci = index - 1 >= 0 && index - 1 < c.count() ? c.at(index - 1) : 0;
  const int32_t nref = static_cast<int32_t>(refs.size()) - 1;
  if (at + nf > s) return fail(5, 36);
  placed.assign(static_cast<std::size_t>(nf) + 1, 0);
  p2_in = p2id;
  ytswppd(&mode, &p1id, &p2id, &fi, &ci, &nf, bentries.data(), &nref, refs.data(), placed.data(), &new_p2, status);
  if (*status != 0) return 9;
  if ((swcrep(&on_code, &off) & 1) != 0)
    for (int32_t i = 0; i < nf; ++i)
      if (placed[static_cast<std::size_t>(i)] != bentries[static_cast<std::size_t>(i)]) {
        const int32_t z = 0, t = 3, one = 1;
        istesu(&z, &t, &placed[static_cast<std::size_t>(i)], &one, &bentries[static_cast<std::size_t>(i)], &z, status);
        if (*status != 0) return 29;
      }
  fresh[2] = element_of(new_p2);
  if (fresh[2] == 0) return fail(10, 27);
  for (int32_t i = 0; i < nf; ++i) {
    const int32_t e = element_of(placed[static_cast<std::size_t>(i)]);
    if (e == 0) return fail(21, 27);
    fresh[static_cast<std::size_t>(at + 1 + i)] = e;
  }
  soclcn(&work, &g1, &c3count, status);
  if (*status != 0) return 8;
  const int32_t count = nf + m - c3count;
  if (count < 1 || count > s) return fail(12, 34);
  if (!update) {
    int32_t address = 0, length = 0;
    if (adres1(&work, &kNodeData, &address, &length) != 0) return fail(11, 202);
    const int32_t kind = kSweepKind;
    std::vector<double> record(kov::shw::record(address), kov::shw::record(address) + length);
    if (defpca(&kind, record.data(), &length, fresh.data() + 1, &count, result, status) != 0 || *status != 0)
      return *status != 0 ? 12 : fail(12, 27);
    handed = true;
  } else {
    std::vector<int32_t> ids(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      ids[static_cast<std::size_t>(i)] = id_of(fresh[static_cast<std::size_t>(i + 1)]);
      if (ids[static_cast<std::size_t>(i)] == 0) return fail(13, 27);
    }
    socpar(&wid, ids.data(), &count, status);
    if (*status != 0) return 14;
    handed = true;
    for (int32_t i = 1; i <= count && i <= m; ++i) {
      int32_t e = old[static_cast<std::size_t>(i)];
      if (e > 0 && (lecefa(&e) & 1) == 0) {
        if (erase_element(e) != 0) return fail(15, 27);
      }
    }
    *result = work;
  }
  if (nf != c3count) {
    int32_t address = 0, length = 0;
    if (adres1(result, &kNodeData, &address, &length) != 0) return fail(16, 202);
    std::vector<double> record(kov::shw::record(address), kov::shw::record(address) + length);
    // Only the counts that fit in the record are written.
    const int32_t room = (8 * length - kCountsByte) / 2;
    for (int32_t i = 0; i < a.count() && i < room; ++i)
      kov::store<int16_t>(record.data(), static_cast<std::size_t>(kCountsByte + 2 * i),
                          static_cast<int16_t>(a.at(i) & 0xFFFF));
    const int32_t flag = 1;
    int32_t written = 0;
    if (moddes(result, &kNodeData, &length, record.data(), &flag, &written, status) != 0) return fail(18, 202);
  }
  int32_t n = 0;
  lectp0(result, &n);
  std::vector<int32_t> params(static_cast<std::size_t>(n) + 1, 0);
  if (n > 0) lectp1(result, &n, params.data());
  travsw(result, &n, params.data(), status);
  if (*status != 0) return fail(19, 63);
  return 0;
}

}  // namespace

int32_t travlo(const int32_t* node, const int32_t* index, int32_t* result, int32_t* status) {
  *status = 0;
  Rebuild r(node, *index, result, status);
  r.update = *result != 0 && *result != *node;
  r.work = r.update ? *result : *node;
  int32_t* word = system_word();
  const int32_t kept = *word;
  *word = 0;
  // The decode's elements go on every path.
  const auto erase_decoded = [&] {
    for (int32_t i = 0; i < r.f.count(); ++i) erase_id(r.f.at(i));
    for (int32_t i = 0; i < r.b.count(); ++i) erase_id(r.b.at(i));
    if (r.spine_decoded)
      for (int32_t i = 0; i < r.h.count(); ++i) erase_id(r.h.at(i));
  };
  // Once the new parameters are handed over the old p2 goes too, unless it
  // is still in use (a rebuild failed before leaves the node's own
  // parameters). An old p2 that a node still names (the node itself,
  // rebuilt in new-node mode where nothing moved) is kept.
  const auto erase_old_p2 = [&] {
    int32_t cursor = 0, father = 0;
    if (r.handed && r.old_p2 != 0 && (lecefa(&r.old_p2) & 1) == 0 &&
        !(recfin(&r.old_p2, &cursor, &father) == 0 && father != 0)) {
      int32_t p2 = r.old_p2, st = 0, type = 0, subtype = 0;
      lectyp(&p2, &type, &subtype);
      if (type != 0) mbueff(&p2, &st);
    }
    r.old_p2 = 0;
  };
  // The heap running out below: what the rebuild made and still holds and
  // the decode's elements go and the system word is put back, as on a
  // failure.
  const kov::ReleaseOnUnwind release([&] {
    r.erase_placed();
    erase_decoded();
    erase_old_p2();
    *word = kept;
  });
  const int32_t step = r.run();
  if (step != 0) r.erase_placed();
  erase_decoded();
  erase_old_p2();
  if (step != 0) {
    const int32_t diag = 1000 * step + *status;
    bftier(&diag, "TRAVLO ;", 8);
  }
  *word = kept;
  return 0;
}
