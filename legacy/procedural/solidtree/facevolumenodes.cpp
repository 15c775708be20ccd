// Face and volume nodes: their making from a face or a volume of the model,
// the support and placement checks of their parameter, the fields of a
// node's state record, the listing of a node's parameters and the version
// check of a surface.
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/outofmemory.h"
#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "tablewords.h"
#include "toporecords.h"

namespace {

using kov::solidtree::word_at;

constexpr const char* kSofcpo = "SOFCPO ;";
constexpr const char* kSofcvo = "SOFCVO ;";
constexpr const char* kSorcom = "SORCOM;";
constexpr const char* kSorcop = "SORCOP ;";
constexpr const char* kSocedh = "SOCEDH ;";
constexpr const char* kSocltp = "SOCLTP ;";
constexpr const char* kWsvers = "WSVERS  ";
constexpr const char* kWsvers1 = "WSVERS1 ";

// Kind of the state record that socedh reads and rewrites; it must be exactly two 8-byte words
// long.
constexpr int32_t kState = 172;

// The subtype is written when the caller passes a place for it; the default null skips it.
int32_t type_of(const int32_t* element, int32_t* subtype = nullptr) {
  int32_t type = 0, sub = 0;
  lectyp(element, &type, &sub);
  if (subtype != nullptr) *subtype = sub;
  return type;
}

// The record of that kind: its first word in `data`, its length; null when
// there is none.
double* record_of(const int32_t* element, int32_t kind, int32_t* length) {
  int32_t address = 0;
  *length = 0;
  if (adres1(element, &kind, &address, length) != 0) return nullptr;
  return kov::shw::record(address);
}

// Status of a failed node creation as the node makers pass it on.
int32_t creation_message(int32_t status) {
  // Differs from marking_message in the fallback alone: an unlisted status becomes 3997 here and
  // 27 there.
  if (status == 200 || status == 201) return 7;
  if (status == 36) return 36;
  return 3997;
}

// Status of a failed state-record write as the node makers pass it on.
int32_t marking_message(int32_t error) {
  if (error == 200 || error == 201) return 7;
  if (error == 36) return 36;
  return 27;
}

// The opening of the node makers: the interface call opened, the error
// word and the parameter counts of `gmacer` cleared (its name kept).
void open_maker() {
  // Clearing the counts keeps parameters of an earlier message from being taken for those of this
  // call.
  giuope();
  kov::gm::set(kov::gm::kErrorWord, 0);
  kov::gm::set(kov::gm::kIntCount, 0);
  kov::gm::set(kov::gm::kRealCount, 0);
  kov::gm::set(kov::gm::kTextCount, 0);
}

// The close of the node makers: on failure the node is erased when giufin
// answers true, node := 0.
int32_t close_maker(int32_t* node, int32_t* status, const char* tag, int32_t step) {
  // Both outcomes end in giuclo, which pairs with the giuope of open_maker, so a maker has to
  // leave through here once it has opened.
  if (*status == 0) {
    giuclo(tag, 8);
    return 0;
  }
  // Built before giufin is handed the status: 27 at step 4 is reported as 40027.
  const int32_t diag = *status + 10000 * step;
  bftier(&diag, tag, 8);
  const int32_t answer = giufin(status) & 1;
  if (kov::is_true(answer) && *node != 0) {
    // The erasure has its own status word, so its outcome can't replace the failure being
    // reported.
    int32_t st = 0;
    mbueff(node, &st);
  }
  *node = 0;
  giuclo(tag, 8);
  return answer;
}

// The one parameter of a node as sorcpf lists it in mode 2; 100 when it has
// not exactly one.
int32_t only_parameter(const int32_t* node, int32_t* parameter, int32_t* status, int32_t* step) {
  // The layout is the one sorcpf expects: handle, index, capacity, count and a fifth word. The
  // zero handle makes sorcpf allocate the list, which this function then owns and has to release.
  int32_t table[5] = {0, 0, 0, 0, 2}, counted = 0;
  const int32_t mode = 2;
  if (sorcpf(node, &mode, data, table, &counted, status) != 0) {
    // sorcpf may fail after it has allocated the list, and it frees just its own scratch table, so
    // the release falls to this side.
    detes(&table[0]);
    *step = 2;
    return 1;
  }
  const int32_t count = table[3];
  // The value must be taken before detes, since the list lives in the table released there.
  if (count == 1) *parameter = *word_at(data, table[1], 1);
  detes(&table[0]);
  if (count != 1) {
    *status = 100;
    *step = 3;
    return 1;
  }
  return 0;
}

}  // namespace

// Makes the node with defpca, has sorcom check its support, and marks it through sofmmb when *brep
// is 1. The step variable doubles as the failure flag: later stages run while it is 0, and its
// value goes to close_maker, which erases the node when giufin's answer allows it. The step
// numbers do not follow the order of execution.
int32_t sofcpo(const int32_t* element, const int32_t* brep, const int32_t* a, const int32_t* b, int32_t* node,
               int32_t* status) {
  open_maker();
  *node = 0;
  *status = 0;
  int32_t step = 0;
  const int32_t type = type_of(element);
  int32_t length = 0;
  const double* skin = type == 13 ? record_of(element, 31, &length) : nullptr;
  // Refused before defpca is called, so there is no node to erase yet.
  if (skin != nullptr && length >= 1 && kov::load<int16_t>(skin, 0) != 0) {
    *status = 27;
    return close_maker(node, status, kSofcpo, 4);
  }
  // The preset 5 sends everything that is not a face (type 6) to pcfsur; for a face, recfon
  // replaces it with the type of the real support, and 4 selects pcffac.
  int32_t support = 0, support_type = 5;
  if (type == 6) recfon(element, &support, &support_type);
  double record[3] = {0.0, 0.0, 0.0};
  int32_t kind = 0, words = 0;
  if (support_type == 4)
    pcffac(&kind, a, record, &words);
  else
    pcfsur(&kind, a, b, record, &words);
  const int32_t one = 1;
  int32_t st = 0;
  if (defpca(&kind, record, &words, element, &one, node, &st) != 0) {
    *status = creation_message(st);
    step = 2;
  }
  int32_t node_id = 0;
  if (step == 0 && giurec(node, &node_id, &st) != 0) {
    *status = st;
    step = 5;
  }
  if (step == 0) {
    const int32_t code = 3;
    int32_t st2 = 0;
    sorcom(&node_id, brep, &code, &st2);
    kov::gm::set(kov::gm::kErrorWord, st2);
    // 40 is sorcom's answer for a surface refused by the version check. The element's identifier
    // goes along with message 3100, while other failures become 3999.
    if (st2 == 40) {
      int32_t id = 0;
      giurec(element, &id, &st);
      kov::gm::int_params(1, &id);
      *status = 3100;
      step = 6;
    } else if (st2 != 0) {
      *status = 3999;
      step = 6;
    }
  }
  // sorcom worked through the identifier, so the node's element is read again from it before it is
  // marked and handed back.
  if (step == 0 && giucnz(&node_id, node, &st) != 0) {
    *status = st;
    step = 7;
  }
  if (step == 0 && *brep == 1) {
    const int32_t seven = 7;
    int32_t error = 0;
    sofmmb(node, &seven, &error);
    kov::gm::set(kov::gm::kErrorWord, error);
    if (error != 0) {
      *status = marking_message(error);
      step = 3;
    }
  }
  return close_maker(node, status, kSofcpo, step);
}

// Copies the face counts of the volume's items into a new parameter record, checking them against
// the faces the volume really holds, then makes the node with defpca, has sorcop check its
// placement and supports, and marks it when *brep is 1. After open_maker, the ordinary exits go
// through the close lambda, which frees the work table before close_maker deals with the node.
int32_t sofcvo(const int32_t* volume, const int32_t* brep, const int32_t*, const int32_t* count, int32_t* node,
               int32_t* status) {
  open_maker();
  *node = 0;
  *status = 0;
  int32_t handle = 0, index = 0, step = 0;
  // The heap running out below: the record and the node made go.
  const kov::ReleaseOnUnwind release([&] {
    int32_t st = 0;
    detes(&handle);
    if (*node != 0) mbueff(node, &st);
    *node = 0;
  });
  auto close = [&](int32_t s) {
    detes(&handle);
    return close_maker(node, status, kSofcvo, s);
  };
  // A record that describes no volume of the faces: 27, with the volume's
  // identifier, type and subtype as the entry reports an element refused.
  auto refuse_record = [&](int32_t s) {
    int32_t id = 0, st = 0, subtype = 0;
    giurec(volume, &id, &st);
    const int32_t type = type_of(volume, &subtype);
    kov::gm::int_params3(id, type, subtype);
    *status = 27;
    return close(s);
  };
  int32_t length = 0;
  const double* source = record_of(volume, 2, &length);
  const int32_t m = source != nullptr && length >= 1 ? kov::load<int16_t>(source, 0) : 0;
  // The counts c1 ... cm of its m items (one at least) follow m in the
  // record: they must lie inside it.
  if (source == nullptr || m < 1 || 2 * (m + 1) > 8 * length) return refuse_record(1);
  // The last half in use is 2m + 12. For m = 3 that is half 18, ending at byte 38, and 5 words
  // give 40 bytes; a change of the layout below has to keep this bound.
  const int32_t words = m / 2 + 4;
  double fixed[4] = {0.0, 0.0, 0.0, 0.0};
  double* record = fixed;
  // The local array serves m = 1, which needs 4 words; from m = 2 on the record lives in an
  // allocated table.
  if (words > 4) {
    const int32_t eight = 3;
    if (altes(data, &eight, &words, &index, &handle) != 0) {
      *status = 36;
      return close(1);
    }
    record = kov::legacy_elem(data, index);
    const int32_t bytes = 8 * words;
    crcmac(record, &bytes, "\0");
  }
  // h counts 16-bit halves from 0, so half 9 is at byte 18.
  auto set_half = [&](int32_t h, int32_t v) {
    kov::store<int16_t>(record, 2u * static_cast<unsigned>(h), static_cast<int16_t>(v & 0xFFFF));
  };
  set_half(9, *count);
  set_half(12, m);
  // Whether each item, and the volume, has a face on a surface (type 5);
  // the record keeps 0 in their halves (see the header). The items' faces
  // are the volume's face sons in order (linked with 0, or with the face
  // link of the host's volumes): an item that holds no face, or counts that
  // need more faces than the volume holds, describe no volume and are
  // refused here rather than taken into a solid whose later readers refuse.
  bool volume_flag = false;
  // Declared outside the loop over the items so that each item goes on where the one before
  // stopped: with counts 1 and 2, the first item takes the first face and the second takes the
  // next two.
  int32_t cursor = 0;
  for (int32_t j = 1; j <= m; ++j) {
    const int32_t c = kov::load<int16_t>(source, 2u * static_cast<unsigned>(j));
    if (c < 1) return refuse_record(2);
    // Counts go to halves 13, 15, 17 and so on; the half after each count is left unwritten.
    set_half(13 + 2 * (j - 1), c);
    bool item_flag = false;
    for (int32_t i = 0; i < c; ++i) {
      int32_t next = 0, code = 0, son = 0;
      bool found = false;
      // Sons linked with other codes are stepped over without being counted. The loop ends without
      // a find when lecpsu has no more sons to give, which means the counts ask for too many
      // faces.
      while (lecpsu(volume, &cursor, &next, &code, &son) == 0) {
        cursor = next;
        if (code == 0 || code == kov::topo::kFaceLink) {
          found = true;
          break;
        }
      }
      if (!found) return refuse_record(2);
      int32_t support = 0, support_type = 0;
      if (recfon(&son, &support, &support_type) == 0 && support_type == 5) item_flag = true;
    }
    volume_flag = volume_flag || item_flag;
  }
  (void)volume_flag;
  const int32_t kind = 16, one = 1;
  int32_t error = 0;
  if (defpca(&kind, record, &words, volume, &one, node, &error) != 0) {
    // The raw error is kept in the error word, because the status handed back is reduced to a few
    // message numbers.
    kov::gm::set(kov::gm::kErrorWord, error);
    *status = creation_message(error);
    return close(2);
  }
  int32_t node_id = 0, st = 0;
  if (giurec(node, &node_id, &st) != 0) {
    *status = 27;
    return close(4);
  }
  int32_t st2 = 0;
  sorcop(&node_id, brep, &st2);
  kov::gm::set(kov::gm::kErrorWord, st2);
  if (st2 != 0) {
    if (st2 == 200 || st2 == 201) {
      *status = 7;
    } else if (st2 == 36) {
      *status = 36;
    } else if (st2 == 496) {
      int32_t id = 0;
      giurec(volume, &id, &st);
      kov::gm::int_params(1, &id);
      char name[72];
      std::memset(name, ' ', sizeof name);
      int32_t chars = 0;
      lecide(volume, &chars, name, 72);
      kov::gm::set(kov::gm::kTextCount, 1);
      // The whole text slot is blanked before the 72 characters are copied, so nothing of a longer
      // earlier text remains behind the name.
      std::memset(kov::gm::text(1), ' ', kov::gm::kTextLength);
      std::memcpy(kov::gm::text(1), name, sizeof name);
      kov::gm::set(kov::gm::kTextLenFirst, chars);
      *status = 3787;
    } else {
      *status = 27;
    }
    return close(5);
  }
  if (giucnz(&node_id, node, &st) != 0) {
    *status = 27;
    return close(6);
  }
  if (*brep == 1) {
    const int32_t seven = 7;
    sofmmb(node, &seven, &error);
    kov::gm::set(kov::gm::kErrorWord, error);
    if (error != 0) {
      *status = marking_message(error);
      step = 3;
    }
  }
  return close(step);
}

// Returns 0 even when the write fails, so callers have to look at *status. The second value is
// filler: socedh takes a pair, but mode 6 reads just the first.
int32_t sofmmb(const int32_t* node, const int32_t* value, int32_t* status) {
  const int32_t mode = 6;
  const int32_t values[2] = {*value, 0};
  socedh(node, &mode, values, status);
  return 0;
}

// Works by read, modify and write: the record is copied, the field chosen by *mode is changed in
// the copy, and moddes stores the whole back. Modes 0 and 6 are halves at bytes 0 and 6, modes 1,
// 2, 4 and 5 are single bytes at 2, 3, 4 and 5, and mode 3 is a pair of int32 at bytes 8 and 12.
int32_t socedh(const int32_t* node, const int32_t* mode, const int32_t* values, int32_t* status) {
  *status = 0;
  int32_t length = 0;
  const double* stored = record_of(node, kState, &length);
  if (stored == nullptr) return kov::fail(status, 27, 27 + 1000, kSocedh);
  // The copy below is a fixed 16 bytes, so the length has to be exactly two words.
  if (length != 2) return kov::fail(status, 27, 27 + 2000, kSocedh);
  unsigned char r[16];
  std::memcpy(r, stored, sizeof r);
  const unsigned char low = static_cast<unsigned char>(values[0] & 0xFF);
  switch (*mode) {
    case 0: kov::store<int16_t>(r, 0, static_cast<int16_t>(values[0] & 0xFFFF)); break;
    case 6: kov::store<int16_t>(r, 6, static_cast<int16_t>(values[0] & 0xFFFF)); break;
    case 3:
      kov::store<int32_t>(r, 8, values[0]);
      kov::store<int32_t>(r, 12, values[1]);
      break;
    case 1: r[2] = low; break;
    case 2: r[3] = low; break;
    case 4:
    case 5: {
      const int at = *mode == 4 ? 4 : 5;
      // An unchanged byte skips the write. The full value is compared with the stored byte: 300
      // differs from a stored 44 although its low byte is 44, so the record is rewritten with the
      // same content.
      if (values[0] == r[at]) return 0;
      r[at] = low;
      break;
    }
    // An unknown mode leaves before moddes, so the stored record is unchanged.
    default: return kov::fail(status, 256, 256 + 3000, kSocedh);
  }
  const int32_t two = 2, flag = 0;
  int32_t address = 0;
  if (moddes(node, &kState, &two, r, &flag, &address, status) != 0)
    return kov::fail(status, *status, *status + 4000, kSocedh);
  return 0;
}

// Accepts a face or one of the listed node kinds and lets other elements pass with 0. It finds the
// surface behind the element and, for *brep 1, refuses it with 40 when wsvers gives a nonzero
// answer; a face is then checked by ytmbf1. Code 2 or 4 also writes the state field.
int32_t sorcom(const int32_t* node_id, const int32_t* brep, const int32_t* code, int32_t* status) {
  *status = 0;
  int32_t node = 0, st = 0, step = 0;
  auto fail = [&](int32_t s, int32_t at) { return kov::solidtree::fail_at(status, s, at, kSorcom); };
  if (giucnz(node_id, &node, &st) != 0) return fail(27, 1);
  int32_t kind = 0;
  const int32_t type = type_of(&node, &kind);
  const bool examined_node =
      type == 255 && (kind == 18 || kind == 16 || kind == 104 || kind == 102 || kind == 12 || kind == 14);
  if (type != 6 && !examined_node) return 0;
  int32_t element = node;
  // From here on `element` is the node's one parameter; for a bare face it stays the face itself.
  if (examined_node && only_parameter(&node, &element, status, &step) != 0) return fail(*status, step);
  // The support surface: only a support of type 5 counts. A skin of one
  // parameter stands for that parameter, which becomes the element
  // examined; a surface is its own support.
  const int32_t parameter_type = type_of(&element);
  if (parameter_type == 13) {
    int32_t sons = 0;
    lecnpa(&element, &sons);
    if (sons == 1) {
      const int32_t first = 1;
      // `element` moves down to the son while parameter_type keeps 13; the tests below rely on
      // that difference.
      lecpa2(&element, &first, &element);
    }
  }
  const int32_t element_type = type_of(&element);
  int32_t support = 0;
  if (element_type == 5) {
    support = element;
  } else if (parameter_type == 13 ? element_type != 13 : element_type == 6) {
    int32_t support_type = 0;
    // A support of 0 means there is no surface to check, as for a face on a plane, and skips the
    // version check.
    if (recfon(&element, &support, &support_type) != 0 || support_type != 5) support = 0;
  }
  if (support != 0 && *brep == 1) {
    int32_t support_id = 0, answer = 0;
    if (giurec(&support, &support_id, &st) != 0) return fail(27, 4);
    const int32_t zero = 0;
    if (wsvers(&support_id, &zero, &answer, &st) != 0) return fail(27, 5);
    // Answer 1 is also shown through torgra, but any nonzero answer ends in 40. That exit writes
    // no trace, unlike the fail exits.
    if (answer == 1) {
      const int32_t message = 3101, c0 = 0;
      torgra(&message, &c0, &c0, &c0);
    }
    if (answer != 0) {
      *status = 40;
      return 1;
    }
  }
  // The face check goes by the node's own parameter, a face or a skin.
  const bool checked_face =
      type == 6 || ((kind == 12 || kind == 14) && (parameter_type == 6 || parameter_type == 13));
  if (checked_face) {
    int32_t id = 0, answer = 0;
    if (giurec(&element, &id, &st) != 0) return fail(27, 9);
    if (ytmbf1(&id, &answer, &st) != 0) return fail(27, 10);
  }
  // sofcpo and sorcop pass 3, so this write does not happen for them; the two makers mark their
  // node themselves through sofmmb.
  if (*code == 2 || *code == 4) {
    const int32_t mode = 6, values[2] = {*brep == 1 ? 7 : 6, 0};
    if (socedh(&node, &mode, values, &st) != 0) return fail(st, 11);
  }
  return 0;
}

// Sorts by the node's one parameter: a face or surface goes straight to sorcom; a skin (13) or
// volume (7) first has its placement checked when *brep is 1, then its sons; another type is
// refused with 100.
int32_t sorcop(const int32_t* node_id, const int32_t* brep, int32_t* status) {
  *status = 0;
  int32_t node = 0, st = 0, step = 0;
  auto fail = [&](int32_t s, int32_t at) { return kov::fail(status, s, s + 1000 * at, kSorcop); };
  if (giucnz(node_id, &node, &st) != 0) return fail(27, 1);
  int32_t kind = 0;
  // Elements that are not nodes of the listed kinds pass with status 0 and are not examined.
  if (type_of(&node, &kind) != 255) return 0;
  if (kind != 106 && kind != 18 && kind != 16 && kind != 104 && kind != 102 && kind != 12 && kind != 14) return 0;
  int32_t parameter = 0;
  if (only_parameter(&node, &parameter, status, &step) != 0) return fail(*status, step);
  const int32_t type = type_of(&parameter);
  const int32_t three = 3;
  if (type == 6 || type == 5) {
    if (sorcom(node_id, brep, &three, &st) != 0) return fail(st, 4);
    return 0;
  }
  if (type != 13 && type != 7) return fail(100, 8);
  if (*brep == 1) {
    double placement[12];
    if (socltp(&node, placement, &st) != 0) return fail(st, 5);
    double scale = 1.0;
    int32_t rigid = 0, mirror = 0, similar = 0, identity = 0;
    tsttrf(placement, &scale, &rigid, &mirror, &similar, &identity);
    // A rigid placement needs no further question. Otherwise ytgeva is asked about the parameter
    // under this placement, and a nonzero answer gives 496, which sofcvo turns into message 3787.
    if (!kov::is_true(rigid)) {
      int32_t id = 0, answer = 0;
      giurec(&parameter, &id, &st);
      if (ytgeva(&id, placement, &answer, &st) != 0) return fail(st, 7);
      if (answer != 0) return fail(496, 6);
    }
  }
  int32_t sons = 0;
  lecnpa(&parameter, &sons);
  if (sons == 1) {
    // The node itself is passed on: sorcom reaches a skin's single son on its own.
    if (sorcom(node_id, brep, &three, &st) != 0) return fail(st, 9);
  } else if (sons > 1 && type == 13) {
    // sorcom does not look past a skin with several sons, so here each son is handed over by its
    // own identifier. The first refusal ends the walk.
    for (int32_t k = 1; k <= sons; ++k) {
      int32_t son = 0, son_id = 0;
      lecpa2(&parameter, &k, &son);
      if (giurec(&son, &son_id, &st) != 0) return fail(27, 10);
      if (sorcom(&son_id, brep, &three, &st) != 0) return fail(st, 9);
    }
  }
  return 0;
}

// Mode 0 leaves out sons of type 232, mode 1 lists and counts them, mode 2 tries to resolve them
// before listing. The table belongs to the caller: [0] handle, [1] index, [2] capacity, [3] count.
// It is reused when large enough and has to be released by the caller, also after a failure.
int32_t sorcpf(const int32_t* node, const int32_t* mode, void* base, int32_t* table, int32_t* count232,
               int32_t* status) {
  *status = 0;
  *count232 = 0;
  table[3] = 0;
  int32_t kind = 0;
  // Other elements, and subtype 20, give an empty list with status 0.
  if (type_of(node, &kind) != 255 || kind == 20) return 0;
  int32_t n = 0;
  lectp0(node, &n);
  // At least one entry, so that a node without sons doesn't ask for a table of length 0.
  const int32_t room = n > 0 ? n : 1, four = 2;
  int32_t scratch = 0, scratch_index = 0;
  auto fail = [&](int32_t s, int32_t step) {
    detes(&scratch);
    *status = s;
    const int32_t diag = s + 1000 * step;
    bftier(&diag, "PB SORCPF;", 10);
    return 1;
  };
  if (altes(base, &four, &room, &scratch_index, &scratch) != 0) return fail(36, 1);
  // A zero handle means no table yet; one with room for fewer than n entries is released and
  // replaced, losing its old content.
  if (table[0] == 0 || table[2] < n) {
    detes(&table[0]);
    if (altes(base, &four, &room, &table[1], &table[0]) != 0) return fail(36, 2);
    table[2] = n;
    table[4] = 2;
  }
  if (*mode == 2) {
    int32_t cursor = 0, next = 0, code = 0, son = 0;
    while (lecpas(node, &cursor, &next, &code, &son) == 0) {
      cursor = next;
      int32_t subtype = 0;
      if (type_of(&son, &subtype) != 232) continue;
      // These two subtypes are resolved one by one and the scan goes on; the first other one makes
      // sodefa work on the whole node, after which no further scan is made.
      if (subtype == 16 || subtype == 17) {
        int32_t st = 0;
        solres(&son, &st);
        continue;
      }
      int32_t resolved = 0, st = 0;
      if (sodefa(node, &resolved, &st) != 0) return fail(st, 5);
      break;
    }
  }
  // Counted again because resolving may have changed the sons; the cap keeps lectp1 within the
  // scratch table, sized from the first count.
  int32_t listed = 0;
  lectp0(node, &listed);
  if (listed > room) listed = room;
  int32_t* sons = word_at(base, scratch_index, 1);
  lectp1(node, &listed, sons);
  for (int32_t k = 0; k < listed; ++k) {
    int32_t code = 0, position = 0;
    if (lecnu2(node, &sons[k], &code, &position) != 0) return fail(21, 4);
    const bool wrapped = type_of(&sons[k]) == 232;
    if (wrapped && *mode == 1) ++*count232;
    if (wrapped && *mode == 0) continue;
    // The count is raised before the store because entries are numbered from 1; the test keeps the
    // list within its capacity.
    if (table[3] < table[2]) *word_at(base, table[1], ++table[3]) = sons[k];
  }
  detes(&scratch);
  return 0;
}

int32_t socltp(const int32_t* node, double* placement, int32_t* status) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Placed before the call so that whatever soclmp leaves unwritten reads as the identity: nine
  // matrix values, then three zeros.
  std::memcpy(placement, identity, sizeof identity);
  int32_t transformed = 0;
  soclmp(node, &transformed, placement, status);
  if (*status != 0) return kov::fail(status, *status, *status, kSocltp);
  return 0;
}

int32_t wsvers(const int32_t* surface, const int32_t* mode, int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = 0;
  int32_t element = 0, st = 0;
  if (giucnz(surface, &element, &st) != 0) return kov::fail(status, 27, 27, kWsvers);
  int32_t l2 = 0, l45 = 0;
  const double* r2 = record_of(&element, 2, &l2);
  const double* r45 = record_of(&element, 45, &l45);
  // Both records are needed by wsvers1, so a surface lacking either is an error and not an answer
  // of 0.
  if (r2 == nullptr || r45 == nullptr) return kov::fail(status, 4812, 4812, kWsvers);
  double work[1] = {0.0};
  return wsvers1(r2, work, r45, mode, answer, status);
}

// Answers 1, 2 and 3 come from the codes 57, 142 and 286. For another code srdiag decides, and its
// 1 to 3 become 4 to 6; a diagnosis of 2 gives 5. What remains is 0, the one answer sorcom lets
// pass.
int32_t wsvers1(const double* record, double*, const double* patches, const int32_t* mode, int32_t* answer,
                int32_t* status) {
  *status = 0;
  *answer = 0;
  if (*mode < 0 || *mode > 2) return kov::fail(status, 4812, 4812, kWsvers1);
  int32_t code = 0;
  verdur(record, &code);
  if (code == 57) {
    *answer = 1;
  } else if (code == 142) {
    *answer = 2;
  } else if (code == 286) {
    *answer = 3;
  } else {
    int32_t diagnosis = 0;
    srdiag(record, patches, &diagnosis);
    if (diagnosis >= 1 && diagnosis <= 3) *answer = diagnosis + 3;
  }
  return 0;
}
