// The solid kind table and the short text labels of solid nodes.
#include <cstdio>
#include <cstring>
#include <string>

#include "kindtable.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"

namespace kov::st {

namespace {

// Entry i here belongs to the four characters at 4 * i in kKindLabels, so a kind has to be added
// to both tables at the same place. Kind 4 is the sixth entry, which gives position 6, offset 20
// and the label PRSM. A label does not identify a kind: VOLM stands for both 16 and 22.
constexpr int32_t kKindCodes[kKindCount] = {97, 99, 0,  100, 3,  4,  6,  8,  10, 5,  7,  9,
                                            11, 12, 14, 16,  18, 102, 104, 20, 21, 22, 106, 24,
                                            26, 28, 36, 32,  40, 30, 34, 38, 42, 44, 46, 48};
// The labels back to back, four characters an entry.
constexpr char kKindLabels[] =
    "SORTPLN SOL POL CUBEPRSMPYRAPIPEREVOSPHRCYLNCONETORSOFFSPROJVOLMCLOSTRSUPLFCDITTNULLVOLMSKINSWEP"
    "FILLDRAFSPRTSHELTHCKCHAMMIRRPATNRBDYTRANIMPTLIMI";
// Stops the build when a label is missing or not padded to four characters: 36 entries need 144
// characters and the terminator, 145 in all.
static_assert(sizeof kKindLabels == 4 * kKindCount + 1);

}  // namespace

// Linear search whose answer counts from 1, which leaves 0 free to mean an unknown kind. Kind 0 is
// itself a table entry, at position 3, so test the answer and not the kind.
int32_t kind_position(int32_t kind) {
  for (int32_t i = 0; i < kKindCount; ++i)
    if (kKindCodes[i] == kind) return i + 1;
  return 0;
}

// There is no range check: position 0, the answer of kind_position for an unknown kind, would
// point four characters before the table. Callers test for 0 first. The pointer leads into the
// running text, so exactly four characters may be taken from it.
const char* kind_label(int32_t position) { return kKindLabels + 4 * (position - 1); }

}  // namespace kov::st

namespace {

using namespace kov::st;

// Blank-padded copy of a text into a field of `len` characters.
void put_field(char* field, int32_t len, const std::string& text) {
  if (len <= 0) return;
  // A text longer than the field is cut and a shorter one is filled up with blanks; no terminator
  // is written. A field length of zero or less leaves the field untouched.
  const size_t n = text.size() < static_cast<size_t>(len) ? text.size() : static_cast<size_t>(len);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', static_cast<size_t>(len) - n);
}

}  // namespace

// Builds the display text of a node: its kind label with its own name when it has a name record,
// otherwise with its number and the identifier of the owner. The length returned is that of the
// composed text, even when label_len cuts what is stored in the field.
int32_t soidfc(const int32_t* owner, const int32_t* node, const int32_t* unused, int32_t* length, char* label,
               int32_t* status, int32_t label_len) {
  (void)unused;
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(node, &type, &subtype);
  const int32_t i = kind_position(subtype);
  // A kind outside the table shows four blanks.
  const std::string kind = i > 0 ? std::string(kind_label(i), 4) : std::string(4, ' ');

  std::string text;
  int32_t address = 0, words = 0;
  if (adres1(node, &kNameRecord, &address, &words) == 0) {
    char name[72];
    std::memset(name, ' ', sizeof name);
    // The name buffer holds 72 characters, that is nine words of eight, so a longer record is read
    // only up to there. A negative word count is taken as 0 and leaves the buffer blank.
    const size_t bytes = 8 * static_cast<size_t>(words > 9 ? 9 : (words > 0 ? words : 0));
    std::memcpy(name, record_at(address), bytes);
    int32_t last = 0, unused_length = 0;
    const int32_t back = -72;
    crcchn(name, &back, &last, &unused_length);
    // The name is held to 64 characters because the frame around it takes eight: four for the
    // kind, two for the opening and two for the closing bracket. The text is then 72 characters at
    // most.
    const int32_t n = last > 64 ? 64 : last;
    text = kind + "( " + std::string(name, static_cast<size_t>(n)) + " )";
    *length = n + 8;
  } else {
    int32_t code = 0, number = 0;
    lecnu2(owner, node, &code, &number);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    std::string d = digits;
    // The minus sign counts as a place too: -1234 still fits, while -12345 is shown as stars.
    if (d.size() > 5) d = "*****";  // does not fit its five places
    char identifier[72];
    int32_t chars = 0;
    lecide(owner, &chars, identifier, 72);
    // The identifier gets what is left so that the whole stays within 72 characters. For the
    // number 123 the room is 67 - 7 = 60; with 60 characters the text is 4 + 3 + 60 + 5 = 72 long,
    // the 5 being the blanks and brackets.
    const int32_t room = 67 - (4 + static_cast<int32_t>(d.size()));
    if (chars > room) chars = room;
    if (chars < 0) chars = 0;
    text = kind + d + " ( " + std::string(identifier, static_cast<size_t>(chars)) + " )";
    *length = 4 + static_cast<int32_t>(d.size()) + chars + 5;
  }
  put_field(label, label_len, text);
  return 0;
}

namespace {

constexpr const char* kCsgaid = "CSGAID  ";
constexpr const char* kSoidtr = "SOIDTR ;";
constexpr const char* kSolptr = "SOLPTR ;";

// Labels of the transformations by their subtype (index 0: four NULs).
constexpr char kTransformLabels[] = "TRSLROTASYMMSCALAFFITRANTRANTRANTRANTRANTRANTRANMIRR";
// Indexes 6 to 12 share the label TRAN, 13 is MIRR. Index 0 can arrive here, since soidtr lets
// subtype 0 through, and it gives four NUL characters, not blanks.
std::string transform_label(int32_t index) {
  if (index < 1 || index > 13) return std::string(4, '\0');
  return std::string(kTransformLabels + 4 * (index - 1), 4);
}

}  // namespace

// Makes the automatic name of son k of a solid: a dollar sign, the kind label without its padding,
// and k. For a transformation node the label comes from soidtr, so that the name tells which
// transformation it is.
int32_t csgaid(const int32_t* solid, const int32_t* k, char* label, int32_t* length, int32_t* status,
               int32_t label_len) {
  *length = 0;
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, step, kCsgaid); };
  int32_t type = 0, subtype = 0, referenced = *solid;
  lectyp(solid, &type, &subtype);
  // A reference element is followed one step, and the type test below then applies to the element
  // it refers to.
  if (type == kRefA || type == kRefB) {
    int32_t w1 = 0, w2 = 0;
    if (lecdpa(solid, &w1, &w2, &referenced) == 1) return fail(27, 1);
    lectyp(&referenced, &type, &subtype);
  }
  if (type != kPolySolid && type != kPolySurface) return fail(27, 1);
  int32_t son = 0, st = 0;
  // Statuses 2 and 3 of the son search are reported as 186, other failures as 27. The local st
  // keeps the raw value out of the caller's status.
  if (csgca1(solid, k, &son, &st) == 1) return fail(st == 2 || st == 3 ? 186 : 27, 2);
  if (son == 0) return fail(27, 2);  // son number 0 names no son
  int32_t address = 0, words = 0;
  // A son that has a name record gets no automatic one. This is not an error: the return value is
  // 0 with status 4, the length stays 0 and the label field is not written, so callers must look
  // at status before they use the label.
  if (adres1(&son, &kNameRecord, &address, &words) == 0) {
    *status = 4;
    return 0;
  }
  lectyp(&son, &type, &subtype);
  const int32_t i = kind_position(subtype);
  if (i == 0) return fail(27, 4);
  std::string four(kind_label(i), 4);
  // soidtr wants a persistent identifier, not an element number, hence the giurec call in between.
  if (subtype == kKindTran) {
    int32_t id = 0;
    if (giurec(&son, &id, status) == 1) return fail(*status, 5);
    char tran[4];
    if (soidtr(&id, tran, status, 4) == 1) return fail(*status, 6);
    four.assign(tran, 4);
  }
  std::string text = "$" + four;
  // Labels shorter than four characters are padded with blanks, which must not stand between the
  // label and the number. With PLN and k = 3 the text goes from "$PLN " to "$PLN" and ends as
  // "$PLN3".
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text.resize(blank);
  text += std::to_string(*k);
  *length = static_cast<int32_t>(text.size());
  put_field(label, label_len, text);
  return 0;
}

// Unpacks the data record of a transformation node into three parallel stacks: the code, the
// element identifier and the flag of each item. An item of code 3 carries its own matrix, for
// which an element is created here; codes 1 and 2 point to a son of the node. On success the
// caller owns the stacks and the created elements, and has to release both as soidtr does.
int32_t solptr(const int32_t* node_id, int32_t* n, int32_t* codes, int32_t* elements, int32_t* flags,
               int32_t* third, int32_t* second, int32_t* status) {
  *n = *codes = *elements = *flags = *third = *second = 0;
  *status = 0;
  // The table behind handle records just the elements created here, as opposed to the sons, so
  // that a failure half way can erase exactly those. made is the number of valid entries.
  int32_t handle = 0, index = 0, made = 0;
  auto fail = [&](int32_t code, int32_t step) {
    // The table stores persistent identifiers, so each is turned back into an element number
    // before it is erased. One that no longer resolves is passed over, and the original error is
    // still the one reported.
    for (int32_t j = 1; j <= made; ++j) {
      int32_t id = get_i4(dynar, index, j), element = 0, st = 0;
      if (giucnz(&id, &element, &st) == 0) mbueff(&element, &st);
    }
    detes(&handle);
    for (int32_t* s : {codes, elements, flags})
      if (*s != 0) finpil(s);
    *n = 0;
    return kov::fail(status, code, code + 10000 * step, kSolptr);
  };
  int32_t node = 0;
  if (giucnz(node_id, &node, status) == 1) return fail(*status, 1);
  int32_t address = 0, words = 0;
  if (adres1(&node, &kDataRecord, &address, &words) == 1 || words < kTranWord) return fail(27, 2);
  const double* record = record_at(address);
  const int32_t count = half(record, kTranWord, kTranCountHalf);
  if (count < 1) return fail(27, 15);
  const int32_t type4 = 2, four = 4;
  if (altes(dynar, &type4, &count, &index, &handle) == 1) return fail(36, 3);
  if (inipil(&four, codes) != 0) return fail(36, 4);
  if (inipil(&four, elements) != 0) return fail(36, 5);
  if (inipil(&four, flags) != 0) return fail(36, 6);
  // w is the word of the current item header, counted from 1, and moves on by the size of each
  // item: one word for codes 1 and 2, one word and a placement for code 3.
  int32_t w = kTranFirstItemWord, position = 0;
  for (int32_t item = 1; item <= count; ++item) {
    if (w > words) return fail(27, 13);  // the list runs past its record
    const int32_t code = half(record, w, kTranCodeHalf), flag = half(record, w, kTranFlagHalf);
    if (empile(flags, &flag, &position) != 0) return fail(36, 7);
    if (empile(codes, &code, &position) != 0) return fail(36, 8);
    int32_t id = 0;
    if (code == 3) {
      // The matrix follows its header, so its last word is w + kPlacementReals. Checking this
      // before the copy keeps a short record from being read past its end.
      if (w + kPlacementReals > words) return fail(27, 13);
      const int32_t ws = workspace_word(), type = kTransformElement, subtype = half(record, w, kTranSubtypeHalf);
      const int32_t none = 0, kind = kPlacementRecord, length = kPlacementReals;
      int32_t element = 0;
      // Words count from 1 while the pointer counts from 0, so record + w is the word after the
      // header, the first real of the matrix.
      if (defele(&ws, &type, &subtype, &none, &none, &none, &none, &none, &kind, &length, record + w, &element,
                 status) == 1)
        return fail(*status, 9);
      if (giurec(&element, &id, status) == 1) {
        // The new element is not in the table yet, so the clean-up in fail would miss it; it is
        // erased here by hand.
        mbueff(&element, status);
        return fail(27, 10);
      }
      // made goes up only once the identifier is known, so the clean-up loop does not meet an
      // entry that was not filled.
      set_i4(dynar, index, ++made, id);
      w += 1 + kPlacementReals;
    } else if (code == 1 || code == 2) {
      const int32_t k = half(record, w, kTranSonHalf);
      if (k == 0) return fail(27, 12);
      int32_t son = 0;
      if (lecpa2(&node, &k, &son) == 1 || giurec(&son, &id, status) == 1) return fail(27, 11);
      w += 1;
    } else {
      return fail(27, 13);
    }
    if (empile(elements, &id, &position) != 0) return fail(36, 14);
  }
  *n = count;
  *second = half(record, kTranWord, kTranSecondHalf);
  *third = half(record, kTranWord, kTranThirdHalf);
  // Only the bookkeeping table goes; the elements it lists live on and are found again through the
  // entries of code 3 in the stacks.
  detes(&handle);
  return 0;
}

// Gives the four-character label of a transformation, named by its node or by a point path through
// it. solptr unpacks the node, and every return after that goes through finish, which undoes what
// solptr created.
int32_t soidtr(const int32_t* identifier, char* label, int32_t* status, int32_t label_len) {
  *status = 0;
  int32_t codes = 0, elements = 0, flags = 0, n = 0;
  // Erases the transformation elements made for the explicit matrices and
  // frees the stacks; answers the first failure of its own (0 when none).
  auto clean = [&](int32_t* code, int32_t* step) {
    for (int32_t i = 1; i <= n; ++i) {
      int32_t c = 0, id = 0, element = 0, st = 0;
      if (lecpil(&codes, &i, &c) != 0) {
        *code = 344, *step = 7;
        break;
      }
      // Only items of code 3 have an element made for this call. The entries of codes 1 and 2 are
      // sons of the node and must survive.
      if (c != 3) continue;
      if (lecpil(&elements, &i, &id) != 0) {
        *code = 344, *step = 8;
        break;
      }
      if (giucnz(&id, &element, &st) == 1) {
        *code = st, *step = 9;
        break;
      }
      if (mbueff(&element, &st) == 1) {
        *code = st, *step = 10;
        break;
      }
    }
    for (int32_t* s : {&codes, &elements, &flags})
      if (*s != 0) finpil(s);
  };
  auto finish = [&](int32_t code, int32_t step) {
    // A failure in the clean-up replaces the code and step passed in, so even a finish(0, 0) can
    // end as an error after the label has been written.
    clean(&code, &step);
    if (step == 0) return 0;
    return kov::fail(status, code, code + 10000 * step, kSoidtr);
  };
  int32_t element = 0, type = 0, subtype = 0, id = *identifier;
  if (giucnz(identifier, &element, status) == 1) return finish(*status, 11);
  lectyp(&element, &type, &subtype);
  if (type == kPointPath) {
    const int32_t none = 0;
    int32_t entries = 0, solid = 0, node = 0, position = 0;
    // A path is accepted only with exactly two entries; the node it yields then takes the place of
    // the path, and id changes from the identifier of the path to that of the node.
    if (csgprt(&none, identifier, &entries, &solid, &node, &position, status) == 1) return finish(*status, 12);
    if (entries != 2) return finish(27, 13);
    if (giurec(&node, &id, status) == 1) return finish(*status, 14);
  } else if (type != kSolidNode || subtype != kKindTran) {
    return finish(27, 15);
  }
  int32_t third = 0, second = 0;
  if (solptr(&id, &n, &codes, &elements, &flags, &third, &second, status) == 1) return finish(*status, 1);
  // A node with several transformations keeps this general label, TRAN. Only a single item is
  // looked at more closely: codes 1 and 2 give 13, MIRR, and code 3 gives the subtype of its
  // element, for example 2 for ROTA.
  int32_t index = 12;
  if (n == 1) {
    int32_t c = 0;
    const int32_t one = 1;
    if (lecpil(&codes, &one, &c) != 0) return finish(344, 2);
    if (c == 1 || c == 2) {
      index = 13;
    } else if (c == 3) {
      int32_t made = 0, transform = 0, t = 0, sub = 0, st = 0;
      if (lecpil(&elements, &one, &made) != 0) return finish(344, 3);
      if (giucnz(&made, &transform, &st) == 1) return finish(st, 4);
      lectyp(&transform, &t, &sub);
      if (sub > 13 || sub < 0) return finish(27, 5);
      index = sub;
    } else {
      return finish(27, 6);
    }
  }
  const std::string text = transform_label(index);
  // At most four characters are copied, fewer when the field is shorter, and a longer field is
  // filled with blanks. No terminator is added.
  if (label_len > 0) std::memcpy(label, text.data(), label_len < 4 ? static_cast<size_t>(label_len) : 4u);
  if (label_len > 4) std::memset(label + 4, ' ', static_cast<size_t>(label_len - 4));
  return finish(0, 0);
}
