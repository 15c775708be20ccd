// Small edits of model elements for the evaluation engine: a new block of
// the faces of one element's sub-volumes that another element does not
// hold, a triple added to a node's face-number record, and a polyhedral
// block made ready and chained to the element it belongs to.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "history_tables.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

namespace {

constexpr int32_t kFaceNumberRecord = 206;
constexpr int32_t kBlockChain = 122;
constexpr int32_t kPolyhedralBlock = 254;

int32_t traced(int32_t* status, int32_t code, int32_t step, const char* name, int32_t name_len = 8) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, name, name_len);
  return 1;
}

// The sons of an element in order.
std::vector<int32_t> sons_of(const int32_t* element) {
  int32_t n = 0;
  lectp0(element, &n);
  std::vector<int32_t> out(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) lectp1(element, &n, out.data());
  out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return out;
}

// Whether face q belongs to X: to the sorted list of X's single son, or to
// the parameters of one of X's sons.
struct Holder {
  const int32_t* x = nullptr;
  bool single = false;
  std::vector<int32_t> sorted;
  bool holds(int32_t q) const {
    if (single) return std::binary_search(sorted.begin(), sorted.end(), q);
    int32_t cursor = 0, next = 0, code = 0, son = 0;
    while (lecpsu(x, &cursor, &next, &code, &son) == 0) {
      int32_t c = 0, position = 0;
      if (lecnu2(&son, &q, &c, &position) == 0) return true;
      cursor = next;
    }
    return false;
  }
};

// The new sub-volume record grows by whole face entries.
void put_half(std::vector<double>& rec, std::size_t half, int32_t v) {
  kov::store<int16_t>(rec.data(), 2 * half, static_cast<int16_t>(v));
}

}  // namespace

int32_t socmpb(const int32_t* options, const int32_t* x, const int32_t* y, const int32_t* selector,
               const int32_t*, const int32_t* offsets, int32_t* block, int32_t* status) {
  *status = 0;
  *block = 0;
  const char* name = "SOCMPB ;";
  struct Close {
    ~Close() { sogmod(); }
  } close;
  const int32_t zero = 0, two = 2, no = 0;
  int32_t st = 0, spare = 0;
  // Step 1: the new block with its description record (2, v, 0, 0).
  if (defbrp(&zero, block, &st) != 0 || st != 0) return traced(status, st != 0 ? st : 27, 1, name), 0;
  modtys(block, &two);
  double description = 0.0;
  {
    const int16_t halves[4] = {2, static_cast<int16_t>(*selector), 0, 0};
    std::memcpy(&description, halves, sizeof description);
  }
  const int32_t kind11 = 11, one = 1;
  if (ajodes(block, &kind11, &one, &description, &no, &spare, &st) != 0 || st != 0)
    return traced(status, st != 0 ? st : 27, 2, name), 0;
  // Step 2: the parameters of a single son of Y, and the sorted faces of a
  // single son of X, each read once.
  int32_t ny = 0, nx = 0;
  lecnpa(y, &ny);
  lecnpa(x, &nx);
  std::vector<int32_t> y_list;
  if (ny == 1) {
    int32_t son = 0;
    lecpa2(y, &one, &son);
    y_list = sons_of(&son);
  }
  Holder holder;
  holder.x = x;
  if (nx == 1) {
    int32_t son = 0;
    lecpa2(x, &one, &son);
    holder.single = true;
    holder.sorted = sons_of(&son);
    std::sort(holder.sorted.begin(), holder.sorted.end());
  }
  if (sofmod(&st) != 0) return traced(status, st != 0 ? st : 27, 3, name), 0;
  // Step 4: each son Z of Y gives the sub-volume of its faces that X does
  // not hold.
  int32_t cursor = 0, next = 0, code = 0, z = 0;
  while (lecpsu(y, &cursor, &next, &code, &z) == 0) {
    cursor = next;
    kov::hist::SubVolume sv;
    if (!kov::hist::sub_volume(&z, &sv)) return traced(status, 202, 3, name), 0;
    std::vector<kov::hist::FaceEntry> entries;
    if (!kov::hist::face_entries(sv, 6, &entries)) return traced(status, 186, 3, name), 0;
    // An entry is copied whole and refilled: it must lie in the record and
    // have room for its indexes.
    for (const kov::hist::FaceEntry& e : entries)
      if (e.word - 1 + e.length > sv.words || e.length < 2 + (e.parameters + 1) / 2)
        return traced(status, 186, 3, name), 0;
    std::vector<double> rec(sv.first, sv.first + std::min<int32_t>(sv.words, 5));
    rec.resize(5, 0.0);
    put_half(rec, 1, 0);
    int32_t p = 0;
    lecnpa(&z, &p);
    const bool listed = ny == 1;
    std::vector<int32_t> kept, zeros(static_cast<std::size_t>(p > 0 ? p : 0), 0);
    std::vector<unsigned char> flags;
    int32_t copies = 0;
    for (const kov::hist::FaceEntry& e : entries) {
      std::size_t copy = 0;  // word (from 0) of the entry's copy; 0 before the first kept face
      for (int32_t t : e.indexes) {
        int32_t q = 0;
        if (listed) {
          if (t >= 1 && t <= static_cast<int32_t>(y_list.size())) q = y_list[static_cast<std::size_t>(t - 1)];
        } else {
          lecpa2(&z, &t, &q);
        }
        if (q == 0) return traced(status, 27, 3, name), 0;
        if (holder.holds(q)) continue;
        kept.push_back(q);
        int32_t flag = 0, shell = 0;
        if (klborn(&z, &t, &flag, &shell, &st) != 0 || st != 0) return traced(status, st != 0 ? st : 27, 5, name), 0;
        flags.push_back(flag == 1 ? 0xFF : 0);
        if (copy == 0) {
          copy = rec.size();
          rec.insert(rec.end(), sv.first + (e.word - 1), sv.first + (e.word - 1 + e.length));
          put_half(rec, 1, ++copies);
          unsigned char* w = reinterpret_cast<unsigned char*>(rec.data() + copy);
          // The offsets table starts with selector 2's value; the first
          // selector has none (its entry before the table is not read) and
          // keeps its join numbers.
          if ((*options & 1) != 0 && e.selector >= 2)
            kov::store<int16_t>(w, 10, static_cast<int16_t>(e.join - offsets[e.selector - 2]));
          if (e.selector != *selector)
            kov::store<uint32_t>(w, 4, kov::load<uint32_t>(w, 4) | 0x8000u);
          kov::store<int16_t>(w, 2, 0);
          std::memset(w + 16, 0, 8 * static_cast<std::size_t>(e.length - 2));
        }
        unsigned char* w = reinterpret_cast<unsigned char*>(rec.data() + copy);
        const int32_t g = kov::load<int16_t>(w, 2);
        kov::store<int32_t>(w, 16u + 4u * static_cast<unsigned>(g), static_cast<int32_t>(kept.size()));
        kov::store<int16_t>(w, 2, static_cast<int16_t>(g + 1));
      }
    }
    if (kept.empty()) continue;
    // The face flags: a header (1, count, 0, 0), then one byte a face.
    const int32_t nk = static_cast<int32_t>(kept.size());
    const int32_t flag_words = (nk + 7) / 8 + 1;
    std::vector<double> flag_record(static_cast<std::size_t>(flag_words), 0.0);
    put_half(flag_record, 0, 1);
    put_half(flag_record, 1, nk);
    std::memcpy(reinterpret_cast<unsigned char*>(flag_record.data()) + 8, flags.data(), flags.size());
    const int32_t words = static_cast<int32_t>(rec.size());
    int32_t volume = 0;
    if (defvel(&zero, &zero, rec.data(), &words, flag_record.data(), &flag_words, kept.data(), zeros.data(), &nk,
               &volume, &st) != 0 || st != 0)
      return traced(status, st != 0 ? st : 27, 6, name), 0;
    if (volvol(&volume, rec.data() + 2, &st) != 0 || st != 0) return traced(status, st != 0 ? st : 27, 7, name), 0;
    if (moddat(&volume, &two, &words, rec.data(), &no, &spare, &st) != 0 || st != 0)
      return traced(status, st != 0 ? st : 27, 8, name), 0;
    const int32_t link = 22;
    int32_t first = 0, count = 0;
    if (ajopar(block, &one, &link, &volume, &first, &count, &st) != 0 || st != 0)
      return traced(status, st != 0 ? st : 27, 8, name), 0;
  }
  return 0;
}

int32_t sodiaj(const int32_t* node, const int32_t* join, const int32_t* reference, const int32_t* index,
               int32_t* status) {
  *status = 0;
  const int32_t kind = kFaceNumberRecord;
  int32_t address = 0, length = 0;
  if (adres1(node, &kind, &address, &length) != 0 || length < 1) return 0;
  const unsigned char* record =
      reinterpret_cast<const unsigned char*>(kov::shw::record(address));
  // The table holds the record and room for one more triple.
  int32_t handle = 0, at = 1, halves = 4 * length + 4;
  const int32_t two_bytes = 1;
  if (altes(data, &two_bytes, &halves, &at, &handle) != 0) return traced(status, 36, 1, "SODIAJ;", 7);
  unsigned char* table = reinterpret_cast<unsigned char*>(data) + 2 * static_cast<std::ptrdiff_t>(at - 1);
  std::memset(table, 0, 2 * static_cast<std::size_t>(halves));
  std::memcpy(table, record, 8 * static_cast<std::size_t>(length));
  // A count that claims more triples than the record holds is taken as far
  // as the record goes, so the new triple never lands past the table.
  int32_t n = kov::load<int16_t>(table, 2);
  const int32_t room = (4 * (length - 1)) / 3;
  if (n < 0) n = 0;
  if (n > room) n = room;
  kov::store<int16_t>(table, 2, static_cast<int16_t>(n + 1));
  const unsigned slot = 2u * static_cast<unsigned>(3 * n + 4);
  kov::store<int16_t>(table, slot, static_cast<int16_t>(*reference));
  kov::store<int16_t>(table, slot + 2, static_cast<int16_t>(*index));
  kov::store<int16_t>(table, slot + 4, static_cast<int16_t>(*join));
  const int32_t words = (3 * n + 10) / 4, no = 0;
  int32_t written = 0, st = 0;
  const int32_t failed = moddes(node, &kind, &words, table, &no, &written, &st);
  detes(&handle);
  if (failed != 0 || st != 0) return traced(status, st != 0 ? st : 27, 2, "SODIAJ;", 7);
  return 0;
}

int32_t sobrlx(const int32_t* element, const int32_t* block, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(block, &type, &subtype);
  if (type != kPolyhedralBlock) return traced(status, 27, 1, " SOBRLX;");
  if (subtype != 2) {
    const int32_t reset = 0, two = 2;
    int32_t st = 0;
    if (modhea(&reset, block, &st) != 0 || st != 0) return traced(status, st != 0 ? st : 27, 3, " SOBRLX;");
    modtys(block, &two);
  }
  const int32_t code = kBlockChain;
  int32_t first = 0;
  if (recchn(element, &code, &first) == 1) return traced(status, 186, 2, " SOBRLX;");
  if (ajochn(&code, block, element) != 0) return traced(status, 186, 2, " SOBRLX;");
  return 0;
}
