// The generation driver: the creation descriptor, the run of the creation
// callback on a solid node, the definition of its result as a polyhedral
// solid and the readers of the descriptor for the primitive generators.
#include <cstddef>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/outofmemory.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "tablewords.h"

// Resets the solid checker's defect record (solid checking).
KOV_API int32_t solr00();

namespace {

using kov::solidtree::fail_named;
using kov::solidtree::word_at;

// First word of every creation descriptor. sogenr writes it, and ordd01 refuses a descriptor that
// starts with anything else.
constexpr int32_t kDescriptorKind = 101;

// Nine matrix terms followed by a zero translation, handed to the creation callback as its
// transformation.
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Nodes whose generation result is the node itself.
bool operation_kind(int32_t kind) {
  // For these kinds sogen2 defines no new solid: it returns the node and never erases what the
  // callback put in made.
  switch (kind) {
    case 26: case 28: case 30: case 32: case 36: case 38: case 40: case 42: case 44: case 97: case 99:
      return true;
    default:
      return false;
  }
}

// The model flag byte of the current model's area (byte 867).
unsigned char* model_flags() { return &kov::shw::model_flag_byte(kov::shw::kModelFlagByte); }

}  // namespace

int32_t sogenr(const int32_t* node, kov_creation_callback callback, const int32_t* option, int32_t* result,
               int32_t* status) {
  *status = 0;
  *result = 0;
  // Handle, index, capacity, count and kind. The handle comes first and the index second, which is
  // why altes is given them in reverse order.
  int32_t descriptor[5] = {0, 0, 4, 4, 2};
  const int32_t four = 2, count = 4;
  if (altes(data, &four, &count, &descriptor[1], &descriptor[0]) != 0) return fail_named(status, 36, 36 + 2000, "SOGENR ");
  // Covers only an exception thrown further down. The normal path releases the table itself, right
  // after sogen2.
  const kov::ReleaseOnUnwind release([&] { detes(&descriptor[0]); });
  int32_t* words = word_at(data, descriptor[1], 1);
  words[0] = kDescriptorKind;
  // Length of the descriptor in words, header included. With 4 there are no entries after the
  // header, and ordd01 delivers an empty table.
  words[1] = 4;
  words[2] = 0;
  // Fourth word, the one solfrl reads back as its flag.
  words[3] = 1;
  // All bits set, so bit 0 is on and sogen2 passes prmvis to the callback.
  const int32_t all = -1;
  const int32_t answer = sogen2(node, callback, option, &all, result, words, status);
  detes(&descriptor[0]);
  if (answer != 0) return fail_named(status, *status, *status + 1000, "SOGENR ");
  return 0;
}

int32_t sogen2(const int32_t* node, kov_creation_callback callback, const int32_t* option, const int32_t* visual,
               int32_t* result, int32_t* descriptor, int32_t* status) {
  *status = 0;
  *result = 0;
  // The byte is changed during the run, so it is kept here and put back both by finish and by the
  // guard for exceptions.
  const unsigned char saved = *model_flags();
  int32_t kind = 0, made = 0, defined = 0;
  bool operation = false;
  // The end of every path: the visual mark of a generated result and the
  // model flag byte put back; a failure erases what this run made.
  auto erase_made = [&] {
    int32_t st = 0;
    // The defined solid goes before the block made by the callback. The block is spared for an
    // operation node, or when it is the node itself.
    if (defined != 0) mbueff(&defined, &st);
    if (made != 0 && !operation && made != *node) mbueff(&made, &st);
    *result = 0;
  };
  // Step 0 means success and returns 0. Otherwise the caller gets 1 and the plain code, while the
  // diagnostic also carries the step: code 27 at step 18 gives 18027.
  auto finish = [&](int32_t code, int32_t step) {
    if (step != 0) erase_made();
    // Tests the saved byte, because the live one was cleared for the run. After a failure *result
    // is 0, so nothing is marked.
    if (!operation && (saved & 1u) != 0 && *result != 0) {
      int32_t word = 0;
      const int32_t zero = 0;
      lecivi(result, &word);
      veespl(&zero, &word);
      modvis(result, &word);
    }
    *model_flags() = saved;
    if (step == 0) return 0;
    *status = code;
    const int32_t diag = code + 1000 * step;
    bftier(&diag, "SOGENR  ", 8);
    return 1;
  };
  // The heap running out below: what this run made is erased and the
  // model flag byte put back, as on a failure.
  const kov::ReleaseOnUnwind release([&] {
    erase_made();
    *model_flags() = saved;
  });
  int32_t valid = 0, st = 0;
  if (soclva(node, &valid, &st) != 0) return finish(st, 14);
  // A node that is already valid is not generated again. The call succeeds with *result at 0, so a
  // zero result alone does not mean failure.
  if (valid != 0) return finish(0, 0);
  if ((saved & 1u) != 0) *model_flags() = 0;
  int32_t type = 0;
  lectyp(node, &type, &kind);
  if (type != 255) return finish(14, 2);
  operation = operation_kind(kind);
  // With option bit 0 clear, a node of kind 4 or 7 must have a father, because the brother that
  // follows it has to be looked at first.
  if ((kind == 4 || kind == 7) && (*option & 1) == 0) {
    int32_t father = 0;
    const int32_t solid = 17, from = 0;
    if (recfit(node, &solid, &from, &father) != 0 || father == 0) return finish(27, 18);
    int32_t code = 0, position = 0;
    if (lecnu2(&father, node, &code, &position) != 0) return finish(27, 19);
    int32_t sons = 0;
    lecnpa(&father, &sons);
    // Only a node with a brother after it goes on. As son 2 of 3 it would look at son 3, and as
    // the last son it has nothing to look at.
    if (sons > position) {
      const int32_t after = position + 1;
      int32_t follower = 0, follower_type = 0, follower_kind = 0;
      lecpa2(&father, &after, &follower);
      lectyp(&follower, &follower_type, &follower_kind);
      const int32_t three = 3;
      if (follower_kind == 36 && sovoun(&three, &follower, &st) != 0) return finish(36, 20);
    }
  }
  if (operation) {
    // Packs the fourth and third descriptor words, in that order, into two 16-bit values. The
    // descriptor of sogenr gives 1 and 0.
    const int16_t pair[2] = {static_cast<int16_t>(descriptor[3] & 0xFFFF), static_cast<int16_t>(descriptor[2])};
    if (soetij(node, pair, &st) != 0) return finish(st, 4);
  }
  solr00();
  int32_t code = 0;
  const int32_t before = 1, after = 2, none = 0;
  // Two different refusals follow: st says the check itself failed, and code says the check ran
  // and turned the node down.
  somier(node, &before, &none, &code, &st);
  if (st != 0) return finish(st, 15);
  if (code != 0) return finish(code, 16);
  int32_t auxiliary = 0, s = 0;
  // Bit 0 of the visual word picks the routine that the callback is given.
  kov_visual_callback visualise = (*visual & 1) != 0 ? prmvis : sobr14;
  callback(node, kIdentity, visualise, &made, &auxiliary, descriptor, &s);
  if (s != 0) {
    // The callback's own code goes through somier, which may replace it before it is reported. If
    // somier fails, its status is reported in its place.
    somier(node, &after, &s, &code, &st);
    return st == 0 ? finish(code, 3) : finish(st, 17);
  }
  if (operation) {
    if (socebe(node, &made, &st) != 0) return finish(st, 13);
    made = 0;
    *result = *node;
    return finish(0, 0);
  }
  // A made element of type 254 becomes a solid of type 17 and one of type 253 a solid of type 16.
  // Other types are refused with 27.
  int32_t made_type = 0, made_subtype = 0, brep = 0;
  lectyp(&made, &made_type, &made_subtype);
  if (solbrp(&made, &brep, &st) != 0) return finish(st, 5);
  int32_t solid_type = 0;
  if (made_type == 254)
    solid_type = 17;
  else if (made_type == 253)
    solid_type = 16;
  else
    return finish(27, 11);
  int32_t mode = kov::is_true(brep) ? 1 : 0;
  const int16_t history[4] = {2, 1, 0, 0};
  const int32_t o = *option & 1;
  const int32_t* parameters = node;
  // Both branches pass the same data, with two more leading arguments for dftsol, and both report
  // a failure as step 6.
  if (kov::is_true(lsotmp())) {
    const int32_t a = 0, b = 255;
    if (dftsol(&a, &b, &solid_type, &auxiliary, &mode, history, &o, parameters, &o, &defined, &st) != 0)
      return finish(st, 6);
  } else if (defsol(&solid_type, &auxiliary, &mode, history, &o, parameters, &o, &defined, &st) != 0) {
    return finish(st, 6);
  }
  const int32_t one = 1;
  if (sofrla(&defined, &brep, &made, &one, &st) != 0) return finish(st, 12);
  int32_t address = 0, length = 0;
  const int32_t data_kind = 14;
  // Record 14 of the node holds the attributes the new solid receives: a 16-bit value at byte 2
  // and the visual word at byte 4.
  if (adres1(node, &data_kind, &address, &length) != 0) return finish(202, 9);
  const double* word1 = kov::shw::record(address);
  const int32_t value = kov::load<int16_t>(word1, 2);
  int32_t visual_word = kov::load<int32_t>(word1, 4);
  if (kind == 99) lecivi(node, &visual_word);
  int32_t opaque = 0, colour = 0;
  velopq(&visual_word, &opaque);
  // The colour is read only when bit 0 of the opaque word is set. Otherwise solmod receives 0.
  if ((opaque & 1) != 0) velcol(&visual_word, &colour);
  const int32_t six = 6;
  solmod(&defined, &six, &value, &colour, &st);
  *result = defined;
  // The result is attached while made and defined are still set, so a failure here erases both
  // again.
  if (socebe(node, result, &st) != 0) return finish(st, 13);
  // The block belongs to the solid, and the solid is the result.
  made = 0;
  defined = 0;
  return finish(0, 0);
}

// Tells whether a node already has a usable result, which lets sogen2 skip the generation. Only a
// state of 1 counts as valid.
int32_t soclva(const int32_t* node, int32_t* valid, int32_t* status) {
  *status = 0;
  *valid = 0;
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (type != 255) return fail_named(status, 27, 27 + 1000, "SOCLVA ");
  int32_t state[2] = {0, 0};
  const int32_t mode = 2;
  if (socldh(node, &mode, state, status) != 0) return fail_named(status, *status, *status + 2000, "SOCLVA ");
  // socldh can return 0 and still set a status. That counts as not valid rather than as an error,
  // so the node gets generated.
  if (*status != 0) {
    state[0] = 3;
    *status = 0;
  }
  *valid = state[0] == 1 ? 1 : 0;
  return 0;
}

// Returns 0 whatever happens, so callers test status. Mode 1 is used before the creation callback
// and mode 2 after it has failed.
int32_t somier(const int32_t* node, const int32_t* mode, const int32_t* code_in, int32_t* code_out,
               int32_t* status) {
  *status = 0;
  *code_out = *code_in;
  int32_t step = 0;
  if (*mode != 1 && *mode != 2) {
    *status = 256;
    step = 1;
  } else if (soldat(node, code_out, status), *status != 0) {
    step = 2;
  } else if (*mode == 2 && *code_in == 186) {
    *code_out = 469;
  }
  if (step != 0) {
    // An unknown mode gives 256 + 10000 = 10256 as the diagnostic, while status keeps the plain
    // 256.
    const int32_t diag = *status + 10000 * step;
    bftier(&diag, "SOMIER  ", 8);
  }
  return 0;
}

int32_t ordd01(const int32_t* descriptor, int32_t* word3, int32_t* word4, void* base, int32_t* table,
               int32_t* status) {
  *status = 0;
  // This test comes before the table is reset. A caller that releases the handle after a failure
  // must zero it beforehand, as solfrl and solfjl do.
  if (descriptor[0] != kDescriptorKind) return fail_named(status, 186, 186 + 1000, "ORDD01 ");
  *word3 = descriptor[2];
  *word4 = descriptor[3];
  table[0] = 0;
  table[1] = 0;
  table[2] = 0;
  table[3] = 0;
  table[4] = 2;
  // Despite its name this counts integers: a descriptor of length 8 has 4 of them after the
  // header, which solfjl reads as two pairs.
  const int32_t pairs = descriptor[1] - 4;
  // A bare header is a success with an empty table and a handle of 0.
  if (pairs <= 0) return 0;
  const int32_t four = 2;
  if (altes(base, &four, &pairs, &table[1], &table[0]) != 0) return fail_named(status, 36, 36 + 2000, "ORDD01 ");
  table[2] = pairs;
  table[3] = pairs;
  // The entries are copied into a table of their own, which the caller has to release.
  std::memcpy(word_at(base, table[1], 1), descriptor + 4, 4u * static_cast<std::size_t>(pairs));
  return 0;
}

// Returns the fourth descriptor word. The entry table that comes with it is not needed and is
// released before the answer is looked at.
int32_t solfrl(const int32_t* descriptor, int32_t* flag, int32_t* status) {
  int32_t table[5] = {0, 0, 0, 0, 2}, word3 = 0;
  *flag = 0;
  const int32_t answer = ordd01(descriptor, &word3, flag, data, table, status);
  detes(&table[0]);
  if (answer != 0) return fail_named(status, *status, *status, "SOLFRL ");
  return 0;
}

// Looks up the value stored for one joint in the descriptor. The return is always 0, and a value
// of 0 with status 0 also stands for a joint that has no entry.
int32_t solfjl(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
               const int32_t* descriptor, int32_t* value, int32_t* status) {
  *status = 0;
  *value = 0;
  int32_t join = 0, st = 0;
  soljrl(kind, reference, index, count, &join, &st);
  if (st != 0) {
    fail_named(status, 256, 256 + 1000, "SOLFJL ;");
    return 0;
  }
  int32_t table[5] = {0, 0, 0, 0, 2}, word3 = 0, word4 = 0;
  if (ordd01(descriptor, &word3, &word4, data, table, &st) != 0) {
    detes(&table[0]);
    fail_named(status, 186, 186 + 2000, "SOLFJL ;");
    return 0;
  }
  const int32_t key = join + 2;
  // Keys stand at odd positions with the value right after each, and the first match wins. With
  // entries 3, 10, 5, 20 and a join of 3 the key is 5 and the value 20. The bound leaves an
  // unpaired last integer unread.
  for (int32_t k = 1; k + 1 <= table[3]; k += 2) {
    if (*word_at(data, table[1], k) == key) {
      *value = *word_at(data, table[1], k + 1);
      break;
    }
  }
  detes(&table[0]);
  return 0;
}
