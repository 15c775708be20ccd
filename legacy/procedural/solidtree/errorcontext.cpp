// Error context of a failed solid generation: the extended error that the
// generating libraries leave on the error stack, its interface message and
// the failing element named in `gmacer`.
#include <cstddef>
#include <cstring>

#include "kov/fail.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "tablewords.h"

namespace {

constexpr const char* kSoperr = "SOPERR;";
constexpr const char* kSoleer = "SOLEER;";
constexpr const char* kSofier = "SOFIER;";

// The error domain of the solid generation's extended errors.
constexpr char kDomain[17] = "MSP_PR_SOL_Lx_R0";

// Data-item types searched when the caller names none, in this order.
constexpr int32_t kItemTypes[7] = {4, 2, 7, 3, 6, 8, 1};

// Conversion codes (1 to 2000) whose message is not 3999.
struct Conversion {
  int16_t code;
  int16_t message;
};
constexpr Conversion kConversions[] = {
    {2, 3770},    {3, 3771},    {4, 3772},    {5, 3773},    {6, 3774},    {7, 3559},    {8, 3775},
    {9, 3773},    {10, 3776},   {21, 3516},   {22, 3517},   {23, 3518},   {24, 3519},   {25, 3520},
    {26, 3521},   {27, 3522},   {28, 3523},   {29, 3524},   {30, 3525},   {31, 4977},   {32, 4978},
    {33, 4975},   {34, 4979},   {38, 4923},   {39, 4924},   {41, 4971},   {42, 4972},   {43, 4973},
    {44, 4974},   {45, 4980},   {46, 4976},   {47, 4982},   {48, 4983},   {49, 4984},   {50, 4985},
    {51, 4986},   {52, 4987},   {53, 4988},   {54, 4989},   {55, 4990},   {56, 4991},   {58, 4992},
    {1001, 3777}, {1002, 3778}, {1003, 3779}, {1004, 3780}, {1005, 3778}, {1006, 3781}, {1007, 3782},
    {1008, 3781}, {1009, 3783}, {1010, 3784}, {1011, 3785}, {1012, 3786}, {1013, 3788}, {1014, 3789},
    {1015, 3790}, {1016, 3791}, {1017, 3676}, {1018, 3677}, {1019, 3679}, {1020, 3691}, {1021, 3692},
    {1022, 3693}, {1023, 3694}, {1024, 3675}, {1025, 3678}, {1026, 3792}, {1028, 3794}, {1029, 3795},
    {1030, 3961}};

int32_t converted(int32_t code) {
  for (const Conversion& c : kConversions)
    if (c.code == code) return c.message;
  return 3999;
}

// True when the current error of the stack belongs to the domain (and, with
// `needs_code`, carries a code other than 0).
bool domain_error(bool needs_code) {
  char name[16];
  int32_t code = 0;
  gereerf(name, &code, 16);
  return std::memcmp(name, kDomain, 16) == 0 && (!needs_code || code != 0);
}

void diagnose(int32_t number, const char* text) {
  bfdiag(&number, text, static_cast<int32_t>(std::strlen(text)));
}

}  // namespace

int32_t bfdiag(const int32_t*, const char*, int32_t) { return 0; }

int32_t soperr(const char* name, const int32_t* element, int32_t* message, int32_t* status, int32_t) {
  giuope();
  kov::gm::set_name(name);
  kov::gm::set(kov::gm::kIntCount, 0);
  kov::gm::set(kov::gm::kRealCount, 0);
  kov::gm::set(kov::gm::kTextCount, 0);
  *status = 0;
  *message = 0;
  int32_t answer = 0;
  if (kov::is_true(geplvdf())) {
    diagnose(-1, "SOPERR_PAS_PILE;");
  } else {
    const int32_t first = 1, next = 2;
    gemjerf(&first);
    bool found = false;
    while (!found) {
      if (kov::is_true(gefnplf())) {
        diagnose(-1, "SOPERR_PAS_ERR_SOLIDE;");
        break;
      }
      if (domain_error(true))
        found = true;
      else
        gemjerf(&next);
    }
    if (found) {
      const int32_t type = 2, size = 8, count = 1, id_length = 8;
      gecrdif(&type, &size, &count, "CREACOMP", &id_length, "CONTEXTE");
      const int32_t unused = 0;
      soleer(&unused, message);
      if (*element != 0 && *message != 0) {
        int32_t number = 0, st = 0;
        if (giucnz(element, &number, &st) != 0) {
          answer = kov::solidtree::fail_named(status, 27, 27 + 1000, kSoperr);
        } else {
          char text[72];
          std::memset(text, ' ', sizeof text);
          int32_t length = 0;
          lecide(&number, &length, text, 72);
          kov::gm::int_params(1, element);
          kov::gm::set(kov::gm::kTextCount, 1);
          std::memset(kov::gm::text(1), ' ', kov::gm::kTextLength);
          std::memcpy(kov::gm::text(1), text, sizeof text);
          kov::gm::set(kov::gm::kTextLenFirst, length);
        }
      }
    }
  }
  if (*message != 0) giufin(message);
  giuclo(name, 8);
  return answer;
}

int32_t soleer(const int32_t*, int32_t* message) {
  *message = 0;
  if (!domain_error(false)) return 0;
  int32_t type = 4, word1 = 0, word2 = 0, status = 0;
  if (sofier("CONVERTI", &type, &word1, &word2, &status, 8) != 0) {
    diagnose(-2, "SOLEER_PAS_ERR_ETENDUE;");
    return 0;
  }
  if (type != 4 || word2 != 1) {
    kov::solidtree::fail_named(&status, 99, 99 + 4000, kSoleer);
    return 0;
  }
  int32_t value = 0;
  geredof(&value);
  if (value <= 0) {
    kov::solidtree::fail_named(&status, 4, 4 + 5000, kSoleer);
    return 0;
  }
  *message = value > 2000 ? value : converted(value);
  return 0;
}

int32_t sofier(const char* key, int32_t* type, int32_t* word1, int32_t* word2, int32_t* status, int32_t) {
  *status = 0;
  int32_t wanted[7];
  int32_t count = 7;
  std::memcpy(wanted, kItemTypes, sizeof wanted);
  if (*type != 0) {
    bool known = false;
    for (int32_t t : kItemTypes) known = known || t == *type;
    if (!known) return kov::solidtree::fail_named(status, 2, 2 + 1000, kSofier);
    wanted[0] = *type;
    count = 1;
  }
  const int32_t first = 1, next = 2, key_length = 8;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t t = wanted[i];
    // Remembered afresh for each type: an identifier remembered from the
    // last item of the type before would stop the walk of this type at
    // its first item when the two happen to be alike.
    char remembered[8];
    std::memset(remembered, ' ', sizeof remembered);
    gemjdtf(&first);
    int32_t w1 = 0, w2 = 0, last = 0;
    if (gemjdof(&t, &first, &w1, &w2, &last) != 0) {
      *status = 3;
      continue;
    }
    // Each pass either matches, ends the type or moves the cursor; the
    // identifier test stops a cursor that no longer moves.
    for (;;) {
      int32_t size = 0, st = 0;
      const int32_t at = gereidf(data, &size, &st);
      if (st != 0) {
        *status = 3;
        break;
      }
      // The copy lies in the system areas, wherever they are from `data`.
      const char* identifier = kov::legacy_elem(reinterpret_cast<const char*>(data), at);
      int32_t position = 0;
      if (size >= 1 && size <= 8) {
        crcind(key, &key_length, identifier, &size, &position);
        if (position > 0) {
          *type = t;
          *word1 = w1;
          *word2 = w2;
          *status = 0;
          return 0;
        }
      }
      if (last == 1) break;
      char current[8];
      std::memset(current, ' ', sizeof current);
      if (size > 0) std::memcpy(current, identifier, static_cast<std::size_t>(size < 8 ? size : 8));
      if (std::memcmp(current, remembered, 8) == 0) break;
      std::memcpy(remembered, current, 8);
      const int32_t moved = gemjdof(&t, &next, &w1, &w2, &last);
      if (moved != 0) {
        *status = moved;
        break;
      }
    }
  }
  if (*status < 2) *status = 2;
  return 1;
}
