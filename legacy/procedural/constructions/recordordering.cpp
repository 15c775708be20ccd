// Records ordered by their curves: the curves named in one row of a list of
// records are ordered into chains by the curve ordering, and the records
// are written in chain order into a table of whole records.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovconstructions.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "ordering.h"

namespace {

constexpr int kHandle = 0, kPosition = 1, kInUse = 3, kType = 4;

int32_t failed(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = 100 * code + step;
  bftier(&diag, "YTORMO;", 7);
  return 1;
}

}  // namespace

int32_t ytormo(const int32_t* records, const int32_t* curve_row, const int32_t* sense_row, const int32_t* length,
               const int32_t* count, int32_t* ordered, int32_t* status) {
  *status = 0;
  const int32_t n = *count, words = *length;
  if (words < 1 || *curve_row < 1 || *curve_row > words || *sense_row < 0 || *sense_row > words || n < 0)
    return failed(status, 36, 1);
  // The table holds whole records: one element a record.
  const int32_t type = -4 * words;
  if (ordered[kType] != type) {
    if (ordered[kInUse] > 0) return failed(status, 36, 1);
    if (ordered[kHandle] != 0) detes(&ordered[kHandle]);
    ordered[kHandle] = 0;
    ordered[2] = 0;
    ordered[kType] = type;
  }
  if (n == 0) return 0;
  auto entry = [&](int32_t record, int32_t row) {
    return records[static_cast<std::size_t>(record - 1) * static_cast<std::size_t>(words) +
                   static_cast<std::size_t>(row - 1)];
  };
  std::vector<int32_t> curves(static_cast<std::size_t>(n));
  for (int32_t j = 1; j <= n; ++j) curves[static_cast<std::size_t>(j - 1)] = entry(j, *curve_row);
  const int32_t room = ordered[kInUse] + n, extra = 0;
  if (kov::is_true(sorall(dynar, ordered, &room, &extra, status))) return failed(status, 36, 1);
  // The ordered chain record, then the runs of each chain and the items of
  // each run: 4 n + 5 reals.
  std::vector<double> work(4 * static_cast<std::size_t>(n) + 5, 0.0);
  std::vector<int32_t> runs_per_chain(static_cast<std::size_t>(n) + 1), items_per_run(static_cast<std::size_t>(n) + 1);
  int32_t chains = 0, runs = 0, kept = 0, valence = 0, ambiguity = 0;
  const double tolerance = kov::shw::tolerance(1);
  const int32_t no = 0;
  if (ordfr1(&n, curves.data(), &tolerance, &no, work.data(), &chains, runs_per_chain.data(), &runs,
             items_per_run.data(), &kept, &valence, &ambiguity, status) != 0)
    return failed(status, *status == 0 ? 27 : *status, 2);
  const int32_t items = kov::ord::pair_second(work.data(), 1);
  const unsigned char* list = kov::ord::item_bytes(work.data());
  bool reversed = false;
  for (int32_t i = 1; i <= items; ++i) {
    const kov::ord::Item it = kov::ord::item(list, i);
    if (it.curve < 1 || it.curve > n || curves[static_cast<std::size_t>(it.curve - 1)] != entry(it.curve, *curve_row))
      return failed(status, 127, 3);
    if (*sense_row != 0 && it.sense == entry(it.curve, *sense_row)) reversed = true;
  }
  for (int32_t i = 1; i <= items; ++i) {
    const int32_t c = kov::ord::item(list, i).curve, from = reversed ? n + 1 - c : c;
    unsigned char* to = kov::at_elements(dynar, (static_cast<std::ptrdiff_t>(ordered[kPosition]) + ordered[kInUse]) * 4 * words);
    std::memcpy(to, &records[static_cast<std::size_t>(from - 1) * static_cast<std::size_t>(words)],
                4u * static_cast<std::size_t>(words));
    ++ordered[kInUse];
  }
  return 0;
}
