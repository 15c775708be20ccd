// Interface routines on the entries of a user-parameter element (change,
// read, list the keys) and the correction of a mirrored user-parameter
// element: its signs negated and, for two cases, two parameters exchanged.
#include <cstring>

#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"
#include "interface.h"
#include "userparams.h"

using namespace kov::upr;

namespace {

// Largest value an entry holds: four reals.
constexpr std::size_t kValueBytes = 32;

// kPlain converts the identifier through giucnv. kWithFound goes through giucn1 and reads its last
// output as a found flag, so an absent element gets status 6 of its own. Only gicpmp, the call
// that writes, asks for it.
enum class Conversion { kPlain, kWithFound };

// The common frame: open, context check, the identifier turned into a
// user-parameter element, the work, its failure mapped.
template <typename Work>
int32_t entry_call(const char* name8, Conversion conversion, const int32_t* ws, const int32_t* id,
                   const int32_t* first, const int32_t* second, bool value_only, int32_t* status, Work work) {
  giuope();
  kov::gm::open(name8);
  *status = 0;
  // The work sits in a lambda so that each early return still passes through finish_call below, on
  // failure as on success.
  auto run = [&]() {
    if (giuchg(ws, status) != 0) return;
    int32_t element = 0, code = 0, third = 0, access = 0;
    const int32_t converted = conversion == Conversion::kWithFound
                                  ? giucn1(id, &element, &code, &third, &access, status)
                                  : giucnv(id, &element, &code, &third, &access, status);
    if (converted != 0) return;
    // The found flag of the conversion says whether the element exists.
    if (conversion == Conversion::kWithFound && access == 0) {
      kov::gm::int_params(1, id);
      *status = 6;
      return;
    }
    // putstt answers true for a type other than the user-parameter one, so true means refusal
    // here.
    if (kov::is_true(putstt(&code))) {
      int32_t type = 0, subtype = 0;
      giuuty(&element, &type, &subtype);
      const int32_t p[3] = {*id, type, subtype};
      kov::gm::int_params(3, p);
      *status = 27;
      return;
    }
    // The record routines answer nonzero with internal statuses, which are mapped below to 2554,
    // 2555 or 2551. s2trsig relies on 2554 meaning that the entry does not exist.
    if (work() == 0) return;
    if (*status == kNoEntry) {
      // girpky searches by the first key alone and passes a null second, which is reported as 0.
      const int32_t p[3] = {*first, second ? *second : 0, *id};
      kov::gm::int_params(3, p);
      *status = 2554;
    } else if (value_only && *status == kNotValue) {
      const int32_t p[2] = {*first, *second};
      kov::gm::int_params(2, p);
      *status = 2555;
    } else {
      *status = 2551;
    }
  };
  run();
  return kov::trf::finish_call(status, name8);
}

// One integer value of an entry (at most 4 bytes; the bytes it does not
// hold stay 0).
int32_t read_integer(const int32_t* ws, const int32_t* id, int32_t first, int32_t second, int32_t* value,
                     int32_t* status) {
  // girpbp writes as many bytes as the entry's type holds, up to 32 for four reals, so it must not
  // write straight into the 4-byte value.
  unsigned char buffer[kValueBytes] = {};
  if (girpbp(ws, id, &first, &second, buffer, status) != 0) return 1;
  std::memcpy(value, buffer, sizeof *value);
  return 0;
}

// The reads of s2tyca and s4lcas: the case checked by `accepts`.
template <typename Accepts>
int32_t read_case(const char* name8, const int32_t* ws, const int32_t* id, int32_t* kind, int32_t* variant,
                  int32_t* status, int32_t refusal, Accepts accepts) {
  *status = 0;
  *kind = 0;
  *variant = 0;
  kov::gm::set(kov::gm::kErrorWord, 0);
  int32_t result = 0;
  // The kind lies under keys (0, 1) and the variant under (0, 2). The variant is read only for an
  // accepted kind, so a refusal leaves it 0 while kind keeps the refused value.
  if (read_integer(ws, id, 0, 1, kind, status) != 0) {
    result = 1;
  } else if (!accepts(*kind)) {
    *status = refusal;
    result = 1;
  } else if (read_integer(ws, id, 0, 2, variant, status) != 0) {
    result = 1;
  }
  // The reads ran through girpbp, which opens its own name, so the caller's name is set again on
  // both outcomes.
  kov::gm::set_name(name8);
  return result;
}

// The keys of a stack in order.
int32_t keys_of(int32_t stack, int32_t* keys, int32_t room, int32_t* status) {
  int32_t length = 0, count = 0;
  if (gusinf(&stack, &length, &count, status) != 0) return -1;
  // At most `room` keys are stored, but the full count is returned: five keys with room for 2 fill
  // two places and answer 5. s2trang uses this to refuse three or more without overrunning its
  // array.
  for (int32_t k = 1; k <= count && k <= room; ++k)
    if (gusrea(&stack, &k, &keys[k - 1], status) != 0) return -1;
  return count;
}

}  // namespace

int32_t gicpmp(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second, const void* values,
               int32_t* status) {
  return entry_call("GICPMP  ", Conversion::kWithFound, ws, id, first, second, true, status,
                    [&] { return pumpar(ws, id, first, second, values, status); });
}

int32_t girpbp(const int32_t* ws, const int32_t* id, const int32_t* first, const int32_t* second, void* values,
               int32_t* status) {
  return entry_call("GIRPBP  ", Conversion::kPlain, ws, id, first, second, false, status,
                    [&] { return purval(ws, id, first, second, values, status); });
}

// The stack is 0 when no entry has this first key. Otherwise the caller owns it and must free it
// with gusend.
int32_t girpky(const int32_t* ws, const int32_t* id, const int32_t* first, int32_t* stack, int32_t* status) {
  *stack = 0;
  return entry_call("GIRPKY  ", Conversion::kPlain, ws, id, first, nullptr, false, status,
                    [&] { return pureky(ws, id, first, stack, status); });
}

// A kind outside 1 to 8 gives 4184, after which s2trinv tries s4lcas.
int32_t s2tyca(const int32_t* ws, const int32_t* id, int32_t* kind, int32_t* variant, int32_t* status) {
  return read_case("S2TYCA  ", ws, id, kind, variant, status, 4184, [](int32_t c) { return c >= 1 && c <= 8; });
}

int32_t s4lcas(const int32_t* ws, const int32_t* id, int32_t* kind, int32_t* variant, int32_t* status) {
  return read_case("S4LCAS  ", ws, id, kind, variant, status, 4185, [](int32_t c) { return c == -1; });
}

// Negates the sign entries that belong to one group. For each second key listed under the group,
// the sign is looked up under first key group + 50: with group 3 and key 7, a value of 1 at (53,
// 7) is rewritten as -1.
int32_t s2trsig(const int32_t* ws, const int32_t* id, const int32_t* group, int32_t* status) {
  *status = 0;
  int32_t stack = 0;
  if (girpky(ws, id, group, &stack, status) != 0) return 1;
  if (stack == 0) return 0;
  int32_t length = 0, count = 0;
  int32_t result = gusinf(&stack, &length, &count, status) != 0 ? 1 : 0;
  for (int32_t k = 1; k <= count && result == 0; ++k) {
    int32_t key = 0;
    if (gusrea(&stack, &k, &key, status) != 0) {
      result = 1;
      break;
    }
    int32_t sign = 0;
    const int32_t g = *group + 50;
    if (read_integer(ws, id, g, key, &sign, status) != 0) {
      if (*status != 2554) {
        result = 1;
        break;
      }
      *status = 0;  // no sign for this key
      continue;
    }
    if (sign == 0) continue;
    const int32_t negated = -sign;
    if (gicpmp(ws, id, &g, &key, &negated, status) != 0) result = 1;
  }
  // The stack is freed however the loop ended. The release has its own status so that it cannot
  // overwrite an earlier failure, and it counts only when all else succeeded.
  int32_t freeing = 0;
  gusend(&stack, &freeing);
  if (result == 0 && freeing != 0) {
    *status = freeing;
    result = 1;
  }
  return result;
}

// Exchanges two parameters when exactly two entries lie under first key 8. None or one changes
// nothing, and three or more give 36.
int32_t s2trang(const int32_t* ws, const int32_t* id, int32_t* status) {
  *status = 0;
  int32_t stack = 0;
  const int32_t references = 8;
  if (girpky(ws, id, &references, &stack, status) != 0) return 1;
  if (stack == 0) return 0;
  int32_t result = 0;
  int32_t keys[2] = {0, 0};
  const int32_t count = keys_of(stack, keys, 2, status);
  if (count < 0) {
    result = 1;
  } else if (count >= 3) {
    *status = 36;
    result = 1;
  } else if (count == 2) {
    int32_t kept[2] = {0, 0}, n = 0;
    for (int32_t key : keys) {
      int32_t named = 0, scratch = 0;
      // A key that cannot be read, or that names 0, is passed over with its status dropped. With
      // fewer than two names left there is no exchange.
      if (read_integer(ws, id, references, key, &named, &scratch) == 0 && named != 0) kept[n++] = named;
    }
    if (n == 2) {
      int32_t element = 0, first = 0, second = 0, scratch = 0;
      int32_t c1 = 0, p1 = 0, c2 = 0, p2 = 0;
      // lecnu2 supplies p1 and p2, which modpa1 takes. The chain stops at the first call that
      // fails; then nothing is exchanged, yet the answer stays 0.
      if (giucnz(id, &element, &scratch) == 0 && giucnz(&kept[0], &first, &scratch) == 0 &&
          giucnz(&kept[1], &second, &scratch) == 0 && lecnu2(&element, &first, &c1, &p1) == 0 &&
          lecnu2(&element, &second, &c2, &p2) == 0)
        modpa1(&element, &p1, &p2);
    }
  }
  int32_t freeing = 0;
  gusend(&stack, &freeing);
  if (result == 0 && freeing != 0) {
    *status = freeing;
    result = 1;
  }
  return result;
}

// Each negation is written to the database at once and nothing here takes it back, so a failure
// part way leaves the groups already done with their new signs.
int32_t s2trinv(const int32_t* element, int32_t* status) {
  *status = 0;
  int32_t id = 0, ws = 0;
  if (giurec(element, &id, status) != 0) return 1;
  if (giunum(&ws, status) != 0) return 1;
  int32_t kind = 0, variant = 0;
  if (s2tyca(&ws, &id, &kind, &variant, status) == 0) {
    static const int32_t groups[5] = {1, 2, 3, 4, 6};
    for (int32_t g : groups)
      if (s2trsig(&ws, &id, &g, status) != 0) return 1;
    if (!(kind == 2 && variant == 10)) {
      const int32_t g = 15;
      if (s2trsig(&ws, &id, &g, status) != 0) return 1;
    }
    if ((kind == 2 || kind == 6) && s2trang(&ws, &id, status) != 0) return 1;
    return 0;
  }
  *status = 0;
  // Any failure of s2tyca leads here, not just a refused kind. An element whose kind is -1 is
  // accepted and left unchanged; anything else ends with 4186.
  if (s4lcas(&ws, &id, &kind, &variant, status) == 0) return 0;
  *status = 4186;
  return 1;
}
