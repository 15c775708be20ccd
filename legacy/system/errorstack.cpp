// The error stack: errors newest first, each with item lists of typed data
// items and labels, walked with cursors. Records are pool-3 areas placed
// against the reserve record (errorstack_internal.h).
#include <cstring>

#include "errorstack_internal.h"
#include "system_internal.h"
#include "kovlxsystem.h"

// Keeps a stack of errors as chained records that are addressed by number, not by pointer. Cursors
// shared by the routines mark the current error, list, item and label: the gemj routines move
// them, and the routines that attach, read or delete work where they stand. Errors, lists, items
// and labels are each linked in at the head of their chain, so a walk meets the newest first.
// Creating an error or data sets the stack up on first use. When no record can be allocated, a new
// error goes into a static reserve record, which takes a name, code and comment but no lists or
// labels.
int32_t etatpil = 0;
// Reason code of the last failure noted here. Successful calls do not reset it, so it has meaning
// only after a call has reported failure.
int32_t errnoh = 0;

namespace kov::sys::errs {
namespace {

// The base word (all bits set while the reserve record holds an error)
// followed by the reserve record, which is record 1 and the base of every
// allocation of the stack.
struct alignas(16) Storage {
  // Tested by its low bit in reserve_used; push stores -1 and clear_reserve stores 0.
  int32_t reserve_used;
  int32_t unused;
  unsigned char reserve[kErrorBytes];
};
// With the struct aligned to 16, this puts the reserve at an address that is 8 modulo 16. Record
// numbers count 8-byte units from it, so moving it shifts the base of each record.
static_assert(offsetof(Storage, reserve) == 8);
Storage st;

// Record numbers, with 0 for no position. An error cursor of kReserve means the current error is
// the one in the static record.
struct Cursors {
  int32_t error = 0;
  int32_t list = 0;
  int32_t item = 0;
  int32_t label = 0;
  int32_t newest = 0;  // newest allocated error
  int32_t count = 0;   // sequence number of the last pushed error
};
Cursors cur;

char env[3][kNameLen];  // the first is `gepiler`
// Kept outside Cursors, so resetting the cursors does not lose the area that the next gereidf has
// to release.
int32_t copy_handle = 0;  // area of the last gereidf copy

constexpr int32_t kReserve = 1;
constexpr int32_t kTypes = 8;

inline void put(int32_t n, std::size_t off, int32_t v) { store<int32_t>(record(n), off, v); }
// The link word is shared by the record kinds, so one set of chain routines serves errors, lists,
// items and labels.
inline int32_t next(int32_t n) { return field(n, kNext); }

bool set_up() { return (etatpil & 1) != 0; }
bool reserve_used() { return (st.reserve_used & 1) != 0; }
// The reserve's error, when there is one, is newer than the allocated ones, because push moves it
// into an allocated record before it adds another.
int32_t newest() { return reserve_used() ? kReserve : cur.newest; }

int32_t stack_failure(int32_t code) {
  errnoh = code;
  return -1;
}

// A fixed field from a caller's text: its first `len` characters, cut or
// blank-padded to `width`.
void text_in(unsigned char* fixed, int32_t width, const char* text, int32_t len) {
  // A negative length counts as 0 and gives an all-blank field; the text pointer is then not read,
  // which lets gecremf pass an empty name.
  const int32_t n = len < 0 ? 0 : (len < width ? len : width);
  if (n > 0) std::memcpy(fixed, text, static_cast<std::size_t>(n));
  std::memset(fixed + n, ' ', static_cast<std::size_t>(width - n));
}

// A caller's text from a fixed field, cut or blank-padded to its length.
void text_out(char* text, int32_t len, const void* fixed, int32_t width) {
  // With a width of 8, a caller's length of 3 receives the first 3 characters and a length of 10
  // receives 8 characters and 2 blanks. No terminating null is written.
  if (len <= 0) return;
  const int32_t n = len < width ? len : width;
  std::memcpy(text, fixed, static_cast<std::size_t>(n));
  std::memset(text + n, ' ', static_cast<std::size_t>(len - n));
}

void blanks(char* text, int32_t len) {
  if (len > 0) std::memset(text, ' ', static_cast<std::size_t>(len));
}

// A new record of `bytes` bytes (rounded up to 8), or 0 when memory fails.
int32_t take(int64_t bytes) {
  // Rounds up to whole 8-byte units: 20 bytes give (20 + 7) / 8 = 3 units. The next test refuses
  // more than 134217727 units before the count is narrowed to 32 bits.
  const int64_t units = (bytes + 7) / 8;
  if (units > INT32_MAX / 16) return 0;
  int32_t type = 3, count = static_cast<int32_t>(units), index = 0, handle = 0;
  if (alpatt(st.reserve, &type, &count, &index, &handle) != 0) return 0;
  // The handle is kept in the record itself because give has only the record number to go by.
  // Contents other than the handle and the link are left for the caller to fill.
  put(index, kHandle, handle);
  put(index, kNext, 0);
  return index;
}

// Reads the handle out of the record before releasing it. The record must already be unlinked, and
// its link must not be read afterwards.
void give(int32_t n) {
  int32_t handle = field(n, kHandle);
  depatt(&handle);
}

// The reserve's older link always names the newest allocated error.
void sync_reserve() {
  // This link lets a walk that starts on the reserve's error continue into the allocated chain. It
  // has to be renewed whenever cur.newest changes while the reserve is in use.
  if (reserve_used()) put(kReserve, kNext, cur.newest);
}

void clear_reserve() {
  // Also zeroes the link, list and label words, so the reserve never appears to own a chain.
  std::memset(st.reserve, 0, sizeof st.reserve);
  std::memset(st.reserve + kName, ' ', kNameLen);
  std::memset(st.reserve + kComment, ' ', kCommentLen);
  st.reserve_used = 0;
}

// Leaves the link and the handle alone: take has set the handle of an allocated record, and push
// sets the links.
void fill_error(int32_t n, int32_t sequence, const unsigned char* name, int32_t code) {
  put(n, kSequence, sequence);
  put(n, kErrorSpare, 0);
  std::memcpy(record(n) + kName, name, kNameLen);
  std::memset(record(n) + kComment, ' ', kCommentLen);
  std::memset(record(n) + kErrorSpare2, 0, 8);
  put(n, kCode, code);
  put(n, kCommentCode, 0);
  put(n, kFirstList, 0);
  put(n, kFirstLabel, 0);
}

// Also where the current error or list changes (gemjerf, gemjrgf,
// gemjltf, gechltf): the cursors below it would go on naming the lists,
// items and labels of the error or list left, and the next step of a walk
// (gemjdtf, gemjdof mode 2) would read on in them.
void clear_below_error() {
  cur.list = 0;
  cur.item = 0;
  cur.label = 0;
}

// Unlinks `n` from the chain that starts at the word `head_of` of record
// `owner` (owner 0: the chain of errors). False when `n` is not in it.
bool unlink(int32_t owner, std::size_t head_of, int32_t n) {
  // The chain is singly linked, so the predecessor has to be found by walking from the head. The
  // record itself is neither changed nor released.
  int32_t prev = 0;
  int32_t k = owner ? field(owner, head_of) : cur.newest;
  while (k != 0 && k != n) {
    prev = k;
    k = next(k);
  }
  if (k == 0) return false;
  if (prev != 0)
    put(prev, kNext, next(n));
  else if (owner)
    put(owner, head_of, next(n));
  else
    cur.newest = next(n);
  sync_reserve();
  return true;
}

bool in_chain(int32_t first, int32_t n) {
  for (int32_t k = first; k != 0; k = next(k))
    if (k == n) return true;
  return false;
}

// An error has at most one list of a type, since geajltf looks for an existing one before it makes
// another; the first match is therefore the only one.
int32_t list_of(int32_t error, int32_t type) {
  for (int32_t l = field(error, kFirstList); l != 0; l = next(l))
    if (field(l, kListType) == type) return l;
  return 0;
}

// Every label of `error` that names `item` goes with it: a label left
// behind would name a freed record, or a later item put in its place.
void drop_labels_of(int32_t error, int32_t item) {
  int32_t l = field(error, kFirstLabel);
  while (l != 0) {
    // The link is read before the label can be released, because give ends the life of the record
    // that holds it.
    const int32_t after = next(l);
    if (field(l, kLabelItem) == item) {
      unlink(error, kFirstLabel, l);
      if (cur.label == l) cur.label = 0;
      give(l);
    }
    l = after;
  }
}

// Deletes `item` of `list` of `error`: its labels, its identifier, itself.
void drop_item(int32_t error, int32_t list, int32_t item) {
  drop_labels_of(error, item);
  // The identifier lives in a record of its own that only the item names, so it has to be released
  // before the item is.
  if (field(item, kIdLength) != 0 && field(item, kIdRecord) != 0) give(field(item, kIdRecord));
  unlink(list, kFirstItem, item);
  give(item);
}

// Takes the head item until none is left, so no link of a released item is read. The cursors are
// left for the caller to reset.
void drop_list(int32_t error, int32_t list) {
  while (field(list, kFirstItem) != 0) drop_item(error, list, field(list, kFirstItem));
  unlink(error, kFirstList, list);
  give(list);
}

// Deletes an allocated error with its labels and lists.
int32_t drop_error(int32_t error) {
  // Error 0 and the reserve are not in the allocated chain and end here with code 3; callers clear
  // the reserve themselves.
  if (!in_chain(cur.newest, error)) return stack_failure(3);
  // Labels go first, so that drop_item finds none left to search for each item.
  while (field(error, kFirstLabel) != 0) {
    const int32_t l = field(error, kFirstLabel);
    unlink(error, kFirstLabel, l);
    give(l);
  }
  while (field(error, kFirstList) != 0) drop_list(error, field(error, kFirstList));
  unlink(0, 0, error);
  give(error);
  return 0;
}

// Pushes an error (the mode already handled).
int32_t push(const unsigned char* name, int32_t code) {
  // Taken before anything is changed. If this fails while the reserve is in use, the new error
  // below replaces the one held there, as the reserve has room for one.
  int32_t n = take(kErrorBytes);
  if (n != 0 && reserve_used()) {
    // The reserve's error moves into the new record, the new error goes to
    // a second one.
    fill_error(n, field(kReserve, kSequence), st.reserve + kName, field(kReserve, kCode));
    std::memcpy(record(n) + kComment, st.reserve + kComment, kCommentLen);
    put(n, kCommentCode, field(kReserve, kCommentCode));
    put(n, kNext, cur.newest);
    cur.newest = n;
    clear_reserve();
    // If this second record cannot be had, the older error is already in the chain and the emptied
    // reserve takes the new one.
    n = take(kErrorBytes);
  }
  const int32_t sequence = ++cur.count;
  clear_below_error();
  if (n == 0) {
    fill_error(kReserve, sequence, name, code);
    // The reserve is static storage, so it has no handle to release.
    put(kReserve, kHandle, 0);
    st.reserve_used = -1;
    sync_reserve();
    cur.error = kReserve;
    // The error is recorded and current even though -1 is returned; only an allocated record was
    // lacking.
    return stack_failure(2);
  }
  fill_error(n, sequence, name, code);
  // Linked only after it is filled, and before sync_reserve, which copies cur.newest.
  put(n, kNext, cur.newest);
  cur.newest = n;
  sync_reserve();
  cur.error = n;
  return 0;
}

bool same_name(int32_t error, const char* name, int32_t len) {
  unsigned char given[kNameLen];
  text_in(given, kNameLen, name, len);
  return std::memcmp(record(error) + kName, given, kNameLen) == 0;
}

// Positions the cursors on the newest error, its first list, that list's
// first item and the error's first label (all 0 without an error).
void cursors_on_newest() {
  cur.error = newest();
  if (cur.error == 0) {
    clear_below_error();
    return;
  }
  // Unlike gemjerf, which leaves the lower cursors at 0, this steps down to the first list, item
  // and label.
  cur.list = field(cur.error, kFirstList);
  cur.item = cur.list ? field(cur.list, kFirstItem) : 0;
  cur.label = field(cur.error, kFirstLabel);
}

// Checks common to the routines that attach to the current error: 0 when
// it is an allocated error.
int32_t attachable() {
  // Code 6 means there is no current error, code 2 that it sits in the reserve for want of memory.
  if (cur.error == 0) return stack_failure(6);
  if (cur.error == kReserve) return stack_failure(2);
  return 0;
}

int32_t add_item(const void* values, int64_t size, int64_t count) {
  if (cur.list == 0) return stack_failure(6);
  if (size <= 0 || count < 0) return stack_failure(4);
  // The product is formed in 64 bits, so the test that follows sees its true value. A count of 0
  // is accepted and makes an item without values.
  const int64_t bytes = size * count;
  if (size > INT32_MAX || count > INT32_MAX || bytes > INT32_MAX / 2) return stack_failure(2);
  const int32_t n = take(static_cast<int64_t>(kItemHeader) + bytes);
  if (n == 0) return stack_failure(2);
  put(n, kElementSize, static_cast<int32_t>(size));
  put(n, kElementCount, static_cast<int32_t>(count));
  put(n, kIdLength, 0);
  put(n, kIdRecord, 0);
  if (bytes > 0) std::memcpy(record(n) + kValues, values, static_cast<std::size_t>(bytes));
  // Linked in only once filled, so a failure above leaves the list as it was. The newest item
  // becomes the first of its list.
  put(n, kNext, field(cur.list, kFirstItem));
  put(cur.list, kFirstItem, n);
  cur.item = n;
  return 0;
}

int32_t add_label(int32_t len, const char* text) {
  if (int32_t r = attachable(); r != 0) return r;
  if (len <= 0) return stack_failure(11);
  const int32_t n = take(static_cast<int64_t>(kLabelHeader) + len);
  if (n == 0) return stack_failure(2);
  put(n, kLabelType, cur.list ? field(cur.list, kListType) : 0);
  // The label is tied to whatever item is current, or to 0 when there is none. In add_data it must
  // therefore follow add_item, which makes the new item current.
  put(n, kLabelItem, cur.item);
  put(n, kLabelLength, len);
  put(n, kLabelSpare, 0);
  std::memcpy(record(n) + kLabelText, text, static_cast<std::size_t>(len));
  put(n, kNext, field(cur.error, kFirstLabel));
  put(cur.error, kFirstLabel, n);
  cur.label = n;
  return 0;
}

int32_t add_identifier(int32_t len, const void* bytes) {
  if (cur.item == 0) return stack_failure(6);
  if (len <= 0) return stack_failure(11);
  const int32_t n = take(static_cast<int64_t>(kIdHeader) + len);
  if (n == 0) return stack_failure(2);
  std::memcpy(record(n) + kIdBytes, bytes, static_cast<std::size_t>(len));
  // The old identifier is released only after the new one is stored, so a failed allocation leaves
  // the item with the identifier it had.
  if (field(cur.item, kIdLength) != 0 && field(cur.item, kIdRecord) != 0) give(field(cur.item, kIdRecord));
  put(cur.item, kIdLength, len);
  put(cur.item, kIdRecord, n);
  return 0;
}

// One item with its label and identifier.
int32_t add_data(const void* values, int64_t size, int64_t count, int32_t label_len, const char* label,
                 int32_t id_len, const void* identifier) {
  // There is no undoing: when the label or identifier fails, the item stays in the list and the
  // failure code is returned.
  if (int32_t r = add_item(values, size, count); r != 0) return r;
  if (label_len != 0)
    if (int32_t r = add_label(label_len, label); r != 0) return r;
  if (id_len != 0)
    if (int32_t r = add_identifier(id_len, identifier); r != 0) return r;
  return 0;
}

int32_t data(int32_t type, int32_t size, int32_t count, const void* values, int32_t label_len, const char* label,
             int32_t id_len, const void* identifier) {
  if (type < 1 || type > kTypes) return stack_failure(5);
  gecrplf____no_exp_();
  // The result is not needed: push makes an error current even when memory fails, and the next
  // test catches the reserve.
  if (cur.error == 0) gecremf____no_exp_();
  if (cur.error == kReserve) return stack_failure(2);
  // Makes an existing list of this type current; only when there is none does geajltf create one.
  if (gechltf____no_exp_(&type) == 0)
    if (int32_t r = geajltf____no_exp_(&type); r != 0) return r;
  // A size of 0 asks for the type's own size. Types 2 and 5 have none and fail with code 4, while
  // type 8 goes on to the block loop.
  const int32_t s = size != 0 ? size : gesztyf____no_exp_(&type);
  if (s > 0) return add_data(values, s, count, label_len, label, id_len, identifier);
  if (s < 0 || type != 8 || count < 0) return stack_failure(4);
  // Blocks laid end to end, each as long as its own header says.
  const unsigned char* p = static_cast<const unsigned char*>(values);
  for (int32_t k = 0; k < count; ++k) {
    // The word at offset 4 counts the 8-byte units after a 16-byte header: 3 units give 16 + 24 =
    // 40 bytes, so the next block starts 40 bytes on. Blocks added before a failing one stay.
    const int64_t units = load<int32_t>(p, 4);
    if (units < 0) return stack_failure(4);
    const int64_t bytes = 16 + 8 * units;
    if (int32_t r = add_data(p, bytes, 1, label_len, label, id_len, identifier); r != 0) return r;
    p += bytes;
  }
  return 0;
}

int32_t logical(bool v) { return v ? kTrue : kFalse; }

}  // namespace

// Record 1 is the reserve itself and record 4 starts 24 bytes after it. The pointer is into the
// record, so it must not be used after give.
unsigned char* record(int32_t n) { return kov::byte_at(st.reserve, 8 * (static_cast<std::ptrdiff_t>(n) - 1)); }
int32_t field(int32_t n, std::size_t offset) { return load<int32_t>(record(n), offset); }
int32_t current_error() { return cur.error; }
int32_t current_list() { return cur.list; }
int32_t current_item() { return cur.item; }

int32_t label_of(int32_t item) {
  if (cur.error == 0 || item == 0) return 0;
  // The search runs from the newest label, so an item with several labels answers the one added
  // last.
  for (int32_t l = field(cur.error, kFirstLabel); l != 0; l = next(l))
    if (field(l, kLabelItem) == item) return l;
  return 0;
}

}  // namespace kov::sys::errs

using namespace kov::sys::errs;

// ------------------------------------------------------- set-up and state

int32_t gecrplf____no_exp_(void) {
  // Later calls change nothing, so routines that create errors or data can call this freely
  // without disturbing the cursors.
  if (set_up()) return 0;
  gereenf____no_exp_(env[0], env[1], env[2], kNameLen, kNameLen, kNameLen);
  cur = Cursors{};
  etatpil = kov::kTrue;
  clear_reserve();
  return 0;
}

int32_t geinplf____no_exp_(void) {
  int32_t r = 0;
  if (set_up()) {
    const int32_t all = 2;
    r = geanerf____no_exp_(&all);
  }
  // etatpil stays as it is: a stack that was set up remains so, and the system names are not read
  // again.
  cur = Cursors{};
  return r;
}

int32_t geplvdf(void) { return logical(!set_up() || (cur.newest == 0 && !reserve_used())); }

// Tells whether the error cursor has run off the chain, which can be so while the stack still
// holds errors; geplvdf asks about the stack itself.
int32_t gefnplf(void) { return logical(!set_up() || cur.error == 0); }

int32_t gereenf____no_exp_(char* text1, char* text2, char* text3, int32_t len1, int32_t len2, int32_t len3) {
  int32_t kind = 0;
  extvs(&kind);
  const char* system = "OTHERS  ";
  switch (kind) {
    case 1: system = "OS/VS1  "; break;
    case 2:
    case 4: system = "MVS     "; break;
    case 3: system = "VM      "; break;
    case 5: system = "AIX     "; break;
    default: break;
  }
  char third[kNameLen];
  kov::set_text(third, system, kNameLen);
  // Of the three texts only the last is filled, with the system name chosen from the kind that
  // extvs reports; unlisted kinds give OTHERS.
  blanks(text1, len1);
  blanks(text2, len2);
  text_out(text3, len3, third, kNameLen);
  return 0;
}

int32_t gereeef____no_exp_(char* text1, char* text2, char* text3, int32_t len1, int32_t len2, int32_t len3) {
  // Before set-up the stack counts as empty, so env is read only after gecrplf has filled it.
  if (kov::is_true(geplvdf())) {
    blanks(text1, len1);
    blanks(text2, len2);
    blanks(text3, len3);
    return 0;
  }
  text_out(text2, len2, env[0], kNameLen);
  text_out(text1, len1, env[1], kNameLen);
  text_out(text3, len3, env[2], kNameLen);
  return 0;
}

// ----------------------------------------------------------------- errors

int32_t gecrerf(const int32_t* mode, const char* name, const int32_t* code, int32_t name_len) {
  gecrplf____no_exp_();
  unsigned char given[kNameLen];
  text_in(given, kNameLen, name, name_len);
  const int32_t m = *mode;
  // Mode 2 simply pushes. Mode 1 first deletes the newest error, and mode 3 does so only when that
  // error has the same name.
  if (m < 1 || m > 3) return stack_failure(1);
  if (m == 1) {
    const int32_t one = 1;
    if (int32_t r = geanerf____no_exp_(&one); r != 0) return r;
  } else if (m == 3) {
    if (int32_t r = geanecf____no_exp_(name, name_len); r != 0) return r;
  }
  return push(given, *code);
}

int32_t gecretf(const int32_t* mode, const char* name, const int32_t* code, const char* comment,
                const int32_t* comment_code, int32_t name_len, int32_t comment_len) {
  // Any nonzero result ends the call, including the -1 of an error placed in the reserve, which is
  // then left with a blank comment.
  if (int32_t r = gecrerf(mode, name, code, name_len); r != 0) return r;
  return gecrcmf____no_exp_(comment, comment_code, comment_len);
}

int32_t gecrcmf____no_exp_(const char* comment, const int32_t* comment_code, int32_t comment_len) {
  gecrplf____no_exp_();
  int32_t r = 0;
  if (cur.error == 0) r = gecremf____no_exp_();
  // The comment has a fixed field in the error record and needs no memory, so it is stored even
  // for the reserve's error; r still reports the failed allocation.
  if (cur.error == 0) return r;
  text_in(record(cur.error) + kComment, kCommentLen, comment, comment_len);
  put(cur.error, kCommentCode, *comment_code);
  return r;
}

int32_t gecremf____no_exp_(void) {
  const int32_t plain = 2, zero = 0;
  return gecrerf(&plain, "", &zero, 0);
}

int32_t geanerf____no_exp_(const int32_t* mode) {
  const int32_t m = *mode;
  if (m != 1 && m != 2) return stack_failure(1);
  if (kov::is_true(geplvdf())) return 0;
  int32_t r = 0;
  if (m == 1) {
    if (reserve_used())
      clear_reserve();
    else
      r = drop_error(cur.newest);
    // Gives the sequence number back: after errors 1, 2 and 3, deleting the newest leaves the
    // count at 2 and the next push is number 3 again.
    --cur.count;
    cursors_on_newest();
    return r;
  }
  // Cleared before the chain is emptied, so the unlinking below has no reserve link to keep up.
  // The loop stops if a deletion fails or makes no progress.
  clear_reserve();
  while (cur.newest != 0) {
    const int32_t before = cur.newest;
    r = drop_error(cur.newest);
    if (r != 0 || cur.newest == before) break;
  }
  cur.error = 0;
  clear_below_error();
  cur.count = 0;
  return r;
}

int32_t geanecf____no_exp_(const char* name, int32_t name_len) {
  if (kov::is_true(geplvdf())) return 0;
  // Names are compared in padded form, so trailing blanks do not matter and a longer name is cut
  // before the comparison.
  if (!same_name(newest(), name, name_len)) return 0;
  const int32_t one = 1;
  return geanerf____no_exp_(&one);
}

int32_t gedeerf(void) {
  if (cur.error == 0) return 0;
  if (cur.error == kReserve) {
    clear_reserve();
    cur.error = cur.newest;
    clear_below_error();
    return 0;
  }
  const int32_t error = cur.error;
  // Read before drop_error releases the record. The error cursor moves to the next older error,
  // and the sequence count stays unchanged, unlike in geanerf.
  const int32_t older = next(error);
  if (int32_t r = drop_error(error); r != 0) return r;
  cur.error = older;
  clear_below_error();
  return 0;
}

int32_t gemjerf(const int32_t* mode) {
  if (*mode == 1) {
    cur.error = newest();
  } else if (*mode == 2) {
    // From the reserve this leads to the newest allocated error through the link that sync_reserve
    // keeps. Past the oldest error the cursor becomes 0 and stays there.
    if (cur.error != 0) cur.error = next(cur.error);
  } else {
    return stack_failure(1);
  }
  clear_below_error();
  return 0;
}

int32_t gemjrgf(const int32_t* sequence) {
  for (int32_t e = newest(); e != 0; e = next(e)) {
    const int32_t s = field(e, kSequence);
    // Sequence numbers fall along the chain, so the search can stop at the first smaller one. With
    // errors 5, 3 and 2, a search for 4 skips 5 and fails at 3, leaving the cursors where they
    // were.
    if (s > *sequence) continue;
    if (s != *sequence) return -1;
    cur.error = e;
    clear_below_error();
    return 0;
  }
  return -1;
}

namespace {
// A text field of the current error and the code beside it; blanks and 0
// when there is no current error.
int32_t read_named(char* text, int32_t text_len, std::size_t at, int32_t len, std::size_t code_at, int32_t* code) {
  if (kov::is_true(geplvdf()) || cur.error == 0) {
    blanks(text, text_len);
    *code = 0;
    return 0;
  }
  text_out(text, text_len, record(cur.error) + at, len);
  *code = field(cur.error, code_at);
  return 0;
}
}  // namespace

int32_t gereerf(char* name, int32_t* code, int32_t name_len) {
  return read_named(name, name_len, kName, kNameLen, kCode, code);
}

int32_t gerecmf____no_exp_(char* comment, int32_t* comment_code, int32_t comment_len) {
  return read_named(comment, comment_len, kComment, kCommentLen, kCommentCode, comment_code);
}

int32_t gerergf(int32_t* sequence) {
  *sequence = cur.error ? field(cur.error, kSequence) : 0;
  return 0;
}

// ------------------------------------------------------------- item lists

int32_t gechltf____no_exp_(const int32_t* type) {
  if (cur.error == 0) return 0;
  const int32_t l = list_of(cur.error, *type);
  if (l == 0) return 0;
  // The item cursor is kept when the list is already current; item numbers of another list would
  // be meaningless here. A type without a list leaves both cursors alone.
  if (l != cur.list) {
    cur.list = l;
    cur.item = 0;
  }
  return 1;
}

int32_t gemjltf____no_exp_(const int32_t* mode) {
  int32_t l;
  if (*mode == 1) {
    if (cur.error == 0) return 0;
    l = field(cur.error, kFirstList);
  } else if (*mode == 2) {
    l = cur.list ? next(cur.list) : 0;
  } else {
    return stack_failure(1);
  }
  cur.list = l;
  // No item is current after a list step, so a walk over the items has to begin with gemjdtf in
  // mode 1.
  cur.item = 0;
  return 0;
}

int32_t getyltf____no_exp_(void) { return cur.list ? field(cur.list, kListType) : 0; }

int32_t gecevdf____no_exp_(void) { return logical(cur.error == 0 || field(cur.error, kFirstList) == 0); }

int32_t gefncef____no_exp_(void) { return logical(cur.list == 0); }

int32_t geltvdf____no_exp_(void) { return logical(cur.list == 0 || field(cur.list, kFirstItem) == 0); }

// ------------------------------------------------------------- data items

int32_t gecrdof(const int32_t* type, const int32_t* size, const int32_t* count, const void* values,
                const int32_t* label_len, const char* label, const int32_t* id_len, const void* identifier) {
  return data(*type, *size, *count, values, *label_len, label, *id_len, identifier);
}

int32_t gecrdsf____no_exp_(const int32_t* type, const int32_t* size, const int32_t* count, const void* values) {
  return data(*type, *size, *count, values, 0, nullptr, 0, nullptr);
}

int32_t gecrdmf____no_exp_(const int32_t* type, const int32_t* size, const int32_t* count, const void* values,
                           const int32_t* label_len, const char* label) {
  return data(*type, *size, *count, values, *label_len, label, 0, nullptr);
}

int32_t gecrdif(const int32_t* type, const int32_t* size, const int32_t* count, const void* values,
                const int32_t* id_len, const void* identifier) {
  return data(*type, *size, *count, values, 0, nullptr, *id_len, identifier);
}

int32_t gemjdtf(const int32_t* mode) {
  if (*mode == 1)
    cur.item = cur.list ? field(cur.list, kFirstItem) : 0;
  else if (*mode == 2)
    cur.item = cur.item ? next(cur.item) : 0;
  else
    return stack_failure(1);
  return 0;
}

int32_t gemjdof(const int32_t* type, const int32_t* mode, int32_t* size, int32_t* count, int32_t* last) {
  *last = 0;
  const int32_t m = *mode;
  if (m != 1 && m != 2) return stack_failure(1);
  if (!set_up() || cur.error == 0) return 0;
  // Mode 2 continues only within the current list of the same type; otherwise it starts at the
  // first item, as mode 1 does. Without a list of that type, size and count are not written.
  if (m == 1 || cur.list == 0 || field(cur.list, kListType) != *type) {
    const int32_t l = list_of(cur.error, *type);
    if (l == 0) return 0;
    cur.list = l;
    cur.item = field(l, kFirstItem);
  } else {
    cur.item = cur.item ? next(cur.item) : 0;
  }
  geretdf____no_exp_(size, count);
  *last = cur.item != 0 && next(cur.item) == 0 ? 1 : 0;
  return 0;
}

int32_t geretdf____no_exp_(int32_t* size, int32_t* count) {
  *size = cur.item ? field(cur.item, kElementSize) : 0;
  *count = cur.item ? field(cur.item, kElementCount) : 0;
  return 0;
}

int32_t geredof(void* buffer) {
  if (cur.item == 0) return 0;
  // Multiplied in 64 bits. The caller's buffer must hold size times count bytes, which geretdf
  // reports beforehand.
  const int64_t bytes = static_cast<int64_t>(field(cur.item, kElementSize)) * field(cur.item, kElementCount);
  if (bytes > 0) std::memcpy(buffer, record(cur.item) + kValues, static_cast<std::size_t>(bytes));
  return 0;
}

int32_t gereidf(void* base, int32_t* size, int32_t* status) {
  *size = 0;
  *status = 0;
  // The previous copy is released on each call, even when the current item has no identifier, so
  // an index answered earlier is valid only until the next call. The handle is cleared first, so a
  // failed release is not tried again.
  if (copy_handle != 0) {
    int32_t h = copy_handle;
    copy_handle = 0;
    if (depatt(&h) != 0) {
      errnoh = 12;
      *status = -1;
      return 0;
    }
  }
  if (cur.item == 0) return 0;
  const int32_t len = field(cur.item, kIdLength);
  if (len <= 0 || field(cur.item, kIdRecord) == 0) return 0;
  // Rounded up to a multiple of 8: a length of 13 asks for 16 bytes, and the last 3 stay zero. The
  // size answered is still 13.
  int32_t type = 0, count = (len + 7) / 8 * 8, index = 0, handle = 0;
  if (alpatt(base, &type, &count, &index, &handle) != 0) {
    errnoh = 2;
    *status = -1;
    return -1;
  }
  // The index counts bytes from the caller's base, starting at 1, which leaves 0 free to mean that
  // there is no identifier.
  unsigned char* copy = static_cast<unsigned char*>(base) + (static_cast<int64_t>(index) - 1);
  std::memset(copy, 0, static_cast<std::size_t>(count));
  std::memcpy(copy, record(field(cur.item, kIdRecord)) + kIdBytes, static_cast<std::size_t>(len));
  copy_handle = handle;
  *size = len;
  return index;
}

int32_t gefnltf____no_exp_(void) { return logical(cur.item == 0); }

// ----------------------------------------------------------------- labels

int32_t gemjldf____no_exp_(const int32_t* mode) {
  // Labels are chained to the error and not to a list, so this walk leaves the list and item
  // cursors where they are.
  if (*mode == 1)
    cur.label = cur.error ? field(cur.error, kFirstLabel) : 0;
  else if (*mode == 2)
    cur.label = cur.label ? next(cur.label) : 0;
  else
    return stack_failure(1);
  return 0;
}

int32_t getyldf____no_exp_(void) { return cur.label ? field(cur.label, kLabelType) : 0; }

int32_t gechdtf____no_exp_(void) {
  if (cur.error == 0 || cur.label == 0) return 0;
  const int32_t l = list_of(cur.error, field(cur.label, kLabelType));
  if (l == 0) return 0;
  cur.list = l;
  const int32_t item = field(cur.label, kLabelItem);
  // A label made without a current item names 0, which is in no chain. The list is then still made
  // current and 1 is answered, with no item.
  cur.item = in_chain(field(l, kFirstItem), item) ? item : 0;
  return 1;
}

int32_t gellvdf____no_exp_(void) { return logical(cur.error == 0 || field(cur.error, kFirstLabel) == 0); }

int32_t gefnllf____no_exp_(void) { return logical(cur.label == 0); }

// --------------------------------------------------------------- deletion

int32_t gedecef____no_exp_(void) {
  if (cur.error == 0) return stack_failure(6);
  while (field(cur.error, kFirstList) != 0) drop_list(cur.error, field(cur.error, kFirstList));
  clear_below_error();
  return 0;
}

int32_t gedeltf____no_exp_(void) {
  if (cur.error == 0 || cur.list == 0 || !in_chain(field(cur.error, kFirstList), cur.list)) return stack_failure(3);
  // The link is read before the list is released, and the cursor moves on to it. The label cursor
  // is dropped because its label may have gone with an item.
  const int32_t list = cur.list, after = next(list);
  drop_list(cur.error, list);
  cur.list = after;
  cur.item = 0;
  cur.label = 0;
  return 0;
}

int32_t gededtf____no_exp_(void) {
  if (cur.error == 0 || cur.list == 0 || cur.item == 0 || !in_chain(field(cur.list, kFirstItem), cur.item))
    return stack_failure(3);
  const int32_t item = cur.item, after = next(item);
  drop_item(cur.error, cur.list, item);
  // The cursor already stands on the following item, so a loop that deletes as it walks must not
  // step again with gemjdtf.
  cur.item = after;
  cur.label = 0;
  return 0;
}

int32_t gedellf____no_exp_(void) {
  if (cur.error == 0) return stack_failure(6);
  // Only the labels go; the lists and their items remain, as do the list and item cursors.
  while (field(cur.error, kFirstLabel) != 0) {
    const int32_t l = field(cur.error, kFirstLabel);
    unlink(cur.error, kFirstLabel, l);
    give(l);
  }
  cur.label = 0;
  return 0;
}

int32_t gedeldf____no_exp_(void) {
  if (cur.error == 0 || cur.label == 0 || !in_chain(field(cur.error, kFirstLabel), cur.label)) return stack_failure(3);
  const int32_t label = cur.label, after = next(label);
  unlink(cur.error, kFirstLabel, label);
  give(label);
  // As with items, the cursor moves to the following label, or to 0 after the last.
  cur.label = after;
  return 0;
}

// ---------------------------------------------------------------- helpers

int32_t gevetyf____no_exp_(const int32_t* type) { return *type >= 1 && *type <= kTypes ? 1 : 0; }

// Answers 0 for types without a fixed element size, 2, 5 and 8, and for unknown types; data takes
// that 0 as its cue to look further or refuse.
int32_t gesztyf____no_exp_(const int32_t* type) {
  switch (*type) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 4;
    case 6: return 4;
    case 7: return 8;
    default: return 0;
  }
}

int32_t gecalnf____no_exp_(const int32_t* type, const void* block) {
  if (*type != 8) return 0;
  // Uses the same rule as the block loop in data: a 16-byte header and 8 bytes for each unit
  // counted at offset 4.
  return static_cast<int32_t>(16 + 8 * static_cast<int64_t>(kov::load<int32_t>(block, 4)));
}

int32_t geajltf____no_exp_(const int32_t* type) {
  if (*type < 1 || *type > kTypes) return stack_failure(5);
  if (int32_t r = attachable(); r != 0) return r;
  // An existing list is made current instead of being doubled, which keeps one list per type in an
  // error.
  if (gechltf____no_exp_(type) != 0) return 0;
  const int32_t n = take(kListBytes);
  if (n == 0) return stack_failure(2);
  put(n, kListType, *type);
  put(n, kFirstItem, 0);
  put(n, kNext, field(cur.error, kFirstList));
  put(cur.error, kFirstList, n);
  cur.list = n;
  cur.item = 0;
  return 0;
}

int32_t geajdtf____no_exp_(const void* values, const int32_t* size, const int32_t* count) {
  // The new item goes into the current list, so geajltf or gechltf has to come first; without a
  // list add_item fails with code 6.
  if (int32_t r = attachable(); r != 0) return r;
  return add_item(values, *size, *count);
}

int32_t gecrldf____no_exp_(const int32_t* length, const char* text) { return add_label(*length, text); }

int32_t gecridf____no_exp_(const int32_t* length, const void* bytes) {
  if (int32_t r = attachable(); r != 0) return r;
  return add_identifier(*length, bytes);
}
