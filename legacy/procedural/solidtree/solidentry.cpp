// The solid generation entry: the solid of a face or a volume of the model,
// through its solid node, the generation driver and the face checks, with
// the interface messages of every refusal.
#include <cstring>
#include <initializer_list>
#include <new>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovgeneration.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "toporecords.h"

namespace {

constexpr char kName[9] = "GCWSVO  ";

// Reads the temporary-result flag; when it is set the whole byte is
// cleared. True when it was set.
bool take_temporary_flag() {
  unsigned char* byte = &kov::shw::state_byte(kov::shw::kStateTemporaryByte);
  const bool set = (*byte & 1u) != 0;
  if (set) *byte = 0;
  return set;
}

// The workspace state word: the 4-byte word 156 words into the current
// model's area.
int32_t workspace_state() { return kov::shw::workspace_word(); }

// Interface message of an internal status of the generation.
int32_t generation_message(int32_t s) {
  switch (s) {
    case 36: return 36;
    case 200: case 201: return 7;
    case 90: case 4: case 34: return 3997;
    case 99: return 3994;
    default: return 3999;
  }
}

// Interface message of a failed copy (or temporary marking) of the input.
int32_t copy_message(int32_t s) {
  if (s == 200 || s == 201) return 7;
  if (s == 250) return 3910;
  return 3999;
}

void set_error(int32_t word) { kov::gm::set(kov::gm::kErrorWord, word); }

void params(std::initializer_list<int32_t> values) {
  int32_t v[12];
  int32_t n = 0;
  for (int32_t x : values) v[n++] = x;
  kov::gm::int_params(n, v);
}

// The error context of a failed node creation or generation: message :=
// the message of an extended error when one is found; otherwise `gmacer`
// and the status are as the failing step left them.
bool extended_error(const int32_t* element_id, int32_t* status) {
  unsigned char saved[4 * 148];
  std::memcpy(saved, kov::gm::bytes(), sizeof saved);
  const int32_t kept = *status;
  int32_t context = 0;
  soperr(kName, element_id, status, &context, 8);
  if (*status != 0) return true;
  std::memcpy(kov::gm::bytes(), saved, sizeof saved);
  *status = kept;
  return false;
}

// Erases a polyhedral solid that its face check refused with the blocks
// it holds: the model database erases an element without its sons. The
// first block is erased until none is left, without the heap (which may
// be what ended the generation).
// The reading of the faces of a boundary form wrote the box of each face
// onto the face (the faces are the volume's): they go with the solid, so
// that the volume's faces are left as they were.
void erase_with_blocks(int32_t solid) {
  int32_t mode = -1, count = 0, st = 0;
  if (sofrna(&solid, &mode, &count, &st) == 0 && mode == 1) {
    const int32_t boundary = 0, kind = kov::topo::kFaceBoxRecord, flag = 0;
    for (int32_t k = 1; k <= count; ++k) {
      int32_t face = 0;
      if (sofraa(&solid, &boundary, &k, &face, &st) == 0 && face != 0) supdes(&face, &kind, &flag, &st);
    }
  }
  const int32_t every = -1, first = 0;
  int32_t next = 0, end = 0;
  while (sofrsa(&solid, &every, &first, &next, &end, &st) == 0 && end == 0 && next != 0) {
    int32_t block = next, erased = 0;
    if (mbueff(&block, &erased) != 0 || erased != 0) break;
  }
  mbueff(&solid, &st);
}

}  // namespace

int32_t gcwsvo(const int32_t* context, const int32_t* element_id, const int32_t* selector, const int32_t* count,
               int32_t* result_id, int32_t* status) {
  // Working storage of the entry (one call at a time).
  static int32_t element, type, subtype, access, mode, result, saved_setting;
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *result_id = 0;
  element = type = subtype = access = mode = result = 0;
  int32_t node = 0, copy = 0, st = 0;
  bool settings_made = false;
  // The common exit: what was made is erased, the topology setting put
  // back, the message made telling.
  auto leave = [&]() {
    int32_t word = kov::gm::get(kov::gm::kErrorWord);
    if (node != 0) mbueff(&node, &st);
    if (copy != 0 && copy != node) mbueff(&copy, &st);
    // Put back only when this call saved it: a call refused before the
    // topology was set up would otherwise put back a setting saved by an
    // earlier call.
    if (settings_made) {
      const int32_t three = 3, one = 1;
      toprsx(&three, &one, &saved_setting, &st);
    }
    set_error(word);
    sotrer(&word, status);
    const int32_t answer = giufin(status) & 1;
    giuclo(kName, 8);
    return answer;
  };
  auto refuse = [&](int32_t message) {
    *status = message;
    return leave();
  };
  try {
    if (giuchg(context, status) != 0) return leave();
    const bool temporary = take_temporary_flag();
    int32_t ws = workspace_state(), answer_a = 0, answer_b = 0;
    giutws(&ws, &answer_a, &answer_b);
    if (answer_a == 2) {
      params({answer_a});
      return refuse(3001);
    }
    if (answer_b == 1) return refuse(3002);
    if (*count < 1 || *count > 100) {
      params({*count, 1, 100});
      return refuse(3448);
    }
    if (*selector < 1) {
      params({*selector});
      return refuse(3452);
    }
    if (giucnv(element_id, &element, &type, &subtype, &access, status) != 0) return leave();
    if (type != 6 && type != 7) {
      params({*element_id, type, subtype});
      return refuse(27);
    }
    // A working copy when the input may not serve as it stands.
    if (!kov::is_true(lptrok(&element)) || kov::is_true(lelovl(&element)) ||
        (kov::is_true(leltem(&element)) && !temporary) || access != 1) {
      const int32_t flag = 0;
      int32_t made = 0, st2 = 0;
      if (dupels(&element, &flag, &made, &st2) != 0 || st2 != 0) {
        set_error(st2);
        return refuse(copy_message(st2));
      }
      element = copy = node = made;
      if (temporary) {
        int32_t error = 0;
        if (mbufa1(&element, &error) != 0) {
          set_error(error);
          return refuse(copy_message(error));
        }
      }
    }
    if (girbrp(context, &mode, &st) != 0) return refuse(3011);
    const int32_t brep = mode == 2 ? 1 : 0;
    mode = brep;
    if (brep == 1) {
      int32_t answer = 0;
      const int32_t one = 1;
      if (sovep1(&one, &answer, &st) != 0) {
        set_error(st);
        return refuse(generation_message(st));
      }
      if (answer != 1) return refuse(3016);
      soraze(&st);
      st = 0;
      const int32_t calls[5][3] = {{0, 1, 0}, {6, 0, 0}, {1, 1, 0}, {1, 2, 0}, {4, 0, -1}};
      for (const auto& c : calls) {
        int32_t value = c[2];
        toprsx(&c[0], &c[1], &value, &st);
        if (c[0] == 0) saved_setting = value;
      }
      settings_made = true;
    }
    if (temporary && brep == 1) return refuse(48);
    int32_t made = 0;
    if (type == 6) {
      int32_t support = 0, support_type = 0;
      recfon(&element, &support, &support_type);
      if (support_type != 4) {
        params({*element_id, support_type, subtype});
        return refuse(27);
      }
      sofcpo(&element, &brep, count, count, &made, status);
    } else {
      sofcvo(&element, &brep, selector, count, &made, status);
    }
    if (*status != 0) {
      extended_error(element_id, status);
      return leave();
    }
    node = made;
    const int32_t option = -1;
    if (brep == 1) {
      int32_t st2 = 0;
      bool failed = sogenr(&node, prxcre, &option, &result, &st2) != 0;
      if (!failed && sohafa(&result, &st) != 0) {
        failed = true;
        st2 = 0;
        if (result != 0) erase_with_blocks(result);
        result = 0;
      }
      if (failed) {
        if (!extended_error(element_id, status)) {
          set_error(st2);
          *status = generation_message(st2);
        }
        return leave();
      }
    } else {
      int32_t st2 = 0;
      if (sogenr(&node, prmcre, &option, &result, &st2) != 0) {
        set_error(st2);
        return refuse(generation_message(st2));
      }
      if (temporary) {
        if (soisol(&result, &st2) != 0) {
          set_error(st2);
          return refuse(generation_message(st2));
        }
        int32_t face = 0, end = 0;
        while (true) {
          const int32_t previous = face;
          if (sofrsa(&result, &brep, &previous, &face, &end, &st2) != 0 ||
              (end == 0 && soisfr(&face, &st2) != 0)) {
            set_error(st2);
            return refuse(generation_message(st2));
          }
          if (end != 0) break;
        }
      }
    }
    const int32_t zero = 0;
    solmod(&result, &zero, &zero, &zero, &st);
    giupla(&result, result_id);
    sowpub(context, result_id, &zero);
    if (settings_made) {
      const int32_t three = 3, one = 1;
      toprsx(&three, &one, &saved_setting, &st);
    }
    giuclo(kName, 8);
    return 0;
  } catch (const std::bad_alloc&) {
    // A result generated before the heap ran out is not handed over.
    if (result != 0) {
      if (mode == 1) {
        erase_with_blocks(result);
      } else {
        mbueff(&result, &st);
      }
      result = 0;
    }
    return refuse(36);
  }
}
