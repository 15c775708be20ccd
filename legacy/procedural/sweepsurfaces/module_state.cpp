// Module state shared by the routines of the sweep-surface generator: the
// work-table register, the piece kind of the request, and small helpers
// over the shared blocks.
#include <algorithm>

#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

namespace kov::sw {
namespace {
Register g_register{};
// Which base holds the table of each slot: `data` (true) or `dynar`.
bool g_in_data[11] = {};
int32_t g_piece_kind = 0;
}  // namespace

bool take_temporary_flag() {
  const bool on = kov::shw::temporary_flag();
  kov::shw::clear_temporary_flag();
  return on;
}

Register& reg() { return g_register; }
int32_t& piece_kind() { return g_piece_kind; }

int32_t take_table(int s, bool in_data, int32_t count) {
  int32_t type = 3;
  int32_t* slot = g_register.slot[s - 1];
  if (slot[1] != 0) detes(&slot[1]);
  int32_t index = 0, handle = 0;
  void* base = in_data ? static_cast<void*>(data) : static_cast<void*>(dynar);
  if (count < 1 || altes(base, &type, &count, &index, &handle) == 1) return 1;
  slot[0] = index;
  slot[1] = handle;
  g_in_data[s - 1] = in_data;
  std::memset(slot_table(s), 0, 8u * static_cast<unsigned>(count));
  return 0;
}

double* slot_table(int s) {
  const int32_t i = g_register.slot[s - 1][0];
  if (g_in_data[s - 1]) return &data[i - 1];
  return kov::legacy_elem(reinterpret_cast<double*>(dynar), i);
}

int32_t slot_address(int s) {
  // A table in `dynar` is recorded by its dynar index; its model address
  // adds the offset of slot 0.
  const int32_t i = g_register.slot[s - 1][0];
  if (g_in_data[s - 1]) return i - kov::shw::records_offset();
  return i + g_register.offset;
}

void free_slot(int s) {
  int32_t* slot = g_register.slot[s - 1];
  if (slot[1] != 0) detes(&slot[1]);
  slot[0] = 0;
  slot[1] = 0;
  g_in_data[s - 1] = false;
}

int32_t identifier_of(int32_t element) {
  int32_t id = 0, st = 0;
  if (element == 0 || giurec(&element, &id, &st) == 1) return 0;
  return id;
}

int32_t trace_pair(const char* analysis, const char* routine, int32_t code) {
  bftier(&code, analysis, static_cast<int32_t>(std::strlen(analysis)));
  bftier(&code, routine, static_cast<int32_t>(std::strlen(routine)));
  return 1;
}

int32_t close_call(const char tag[8], const int32_t* status) {
  if (*status == 0) {
    giuclo(tag, 8);
    return 0;
  }
  kov::gm::set_name(tag);
  const int32_t answer = giufin(status);
  giuclo(tag, 8);
  return answer & 1;
}

int32_t read_entry(int32_t pile, int32_t position, void* buffer, int32_t bytes) {
  static unsigned char scratch[256];
  int32_t length = 0, count = 0;
  std::memset(buffer, 0, static_cast<size_t>(bytes));
  if (infpil(&pile, &length, &count) == 1) return 1;
  if (length < 1 || length > static_cast<int32_t>(sizeof scratch)) return 1;
  const int32_t r = lecpil(&pile, &position, scratch);
  if (r != 0) return r;
  std::memcpy(buffer, scratch, static_cast<size_t>(std::min(length, bytes)));
  return 0;
}

int32_t push_result(const int32_t* result, int32_t id, int32_t* status) {
  int32_t position = 0;
  const int32_t p = empile(result, &id, &position);
  if (p != 0) {
    *status = p == 1 ? 200 : 198;
    params({*result});
  }
  return p;
}

}  // namespace kov::sw

using namespace kov::sw;

// Clears the register and sets the dynar offset: model address = dynar
// index + offset, both counted in 8-byte units.
int32_t s2iraz(void) {
  std::memset(&reg(), 0, sizeof(Register));
  reg().offset = ideca8(kov::shw::record(1), dynar) - 1;
  s2xini();
  return 0;
}

// Frees every table of the register and releases both saved piles.
int32_t s2mraz(void) {
  for (int s = 1; s <= 11; ++s) free_slot(s);
  int32_t level = 0, st = 0;
  s2xres(&level, &st);
  s2xrez(&level, &st);
  return 0;
}
