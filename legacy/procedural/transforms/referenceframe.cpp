// An element held through a reference, read back and entered: the
// reference's stacks and placement, the model words switched to the
// referenced element's space, and an element's copy moved into it.
#include "cdbreferences.h"
#include "kov/gmacer.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtransforms.h"

namespace kov::trf {

namespace {

// Index 0 is the workspace word and index 1 the current-set word. enter's wanted[] and the members
// kept_ and switched_ use the same order, so all of them must change together.
constexpr int32_t kWordBytes[2] = {kov::shw::kModelWorkspaceByte, kov::shw::kModelCurrentSetByte};

int32_t& ges_word_at(int32_t byte) { return kov::shw::model_word_at_byte(byte); }

}  // namespace

// Must come before enter, which relies on the stack handle, the entry count n_ and the matrix
// stored here.
int32_t ReferencedFrame::read(int32_t* element, int32_t* entry, int32_t* code, int32_t* st) {
  *st = 0;
  int32_t word = 0;
  lectca(element, &word, &stack1_, &stack2_, matrix, st);
  if (*st != 0) return kRead;
  int32_t length = 0;
  if (infpil(&stack1_, &length, &n_) == 1) return kCount;
  const int32_t got = lecpil(&stack1_, &n_, entry);
  if (got == 1) return kTopMissing;
  if (got == 2) return kTopBad;
  int32_t third = 0, len = 0;
  giucn3(entry, element, code, &third, &len, st);
  // Status 5 has its own outcome: the entry and the number read for its element become the message
  // parameters, and st stays 5 for the caller.
  if (*st == 5) {
    int32_t held = 0, number = 0, s2 = 0;
    giucnz(entry, &held, &s2);
    lecnuo(&held, &number);
    const int32_t p[2] = {*entry, number};
    kov::gm::int_params(2, p);
    return kClosed;
  }
  return *st != 0 ? kTop : kDone;
}

int32_t ReferencedFrame::enter(const int32_t* element, int32_t mode, const int32_t* type, const int32_t* target,
                               int32_t* moved, int32_t* st, int32_t* status) {
  *st = 0;
  int32_t entry = 0;
  // The entry just below the top one that read took: with n_ at 3, entry 2 is read.
  const int32_t before = n_ - 1;
  const int32_t got = lecpil(&stack1_, &before, &entry);
  if (got == 1) return kOuterMissing;
  if (got == 2) return kOuterBad;
  int32_t outer = 0, code = 0, third = 0, word = 0;
  if (giucn3(&entry, &outer, &code, &third, &word, st) != 0) return kOuter;
  int32_t space = 0;
  const int32_t one = 1, zero = 0;
  lecpar(&outer, &one, &space, &zero);
  int32_t set = 0;
  rececc(target, &set);
  const int32_t wanted[2] = {space, set};
  for (int k = 0; k < 2; ++k) {
    if (ges_word_at(kWordBytes[k]) == wanted[k]) continue;
    const int32_t current = ges_word_at(kWordBytes[k]);
    // The old value is saved as an identifier before the word is overwritten, and the switch is
    // noted only once that has worked. restore therefore undoes exactly the words that were
    // changed, even when the second one fails.
    if (giurec(&current, &kept_[k], st) != 0) return k == 0 ? kWorkspace : kCurrentSet;
    switched_[k] = true;
    ges_word_at(kWordBytes[k]) = wanted[k];
  }
  if (dupels(element, &mode, &copy_, st) != 0) return kCopy;
  int32_t ierr = 0;
  inmat3(matrix, inverse_, &ierr);
  if (ierr != 0) return kInverse;
  const int32_t three = 3;
  if (ynmxmr(&three, matrix, &determinant, st) != 0) return kDeterminant;
  // The copy goes through the inverse of the reference's matrix. The result stays owned by this
  // object until release, so the caller must not delete it.
  if (giuap1(&copy_, type, inverse_, &moved_, status) != 0) return kMove;
  *moved = moved_;
  return kDone;
}

void ReferencedFrame::restore() {
  for (int k = 0; k < 2; ++k) {
    if (!switched_[k]) continue;
    int32_t element = 0, st = 0;
    giucnz(&kept_[k], &element, &st);
    ges_word_at(kWordBytes[k]) = element;
    switched_[k] = false;
  }
}

// Zeroed handles and cleared switch flags make a second call do nothing.
void ReferencedFrame::release() {
  restore();
  int32_t st = 0;
  if (moved_ != 0) mbueff(&moved_, &st);
  if (copy_ != 0) mbueff(&copy_, &st);
  // (finpil of a 0 handle would release every stack.)
  if (stack1_ != 0) finpil(&stack1_);
  if (stack2_ != 0) finpil(&stack2_);
  moved_ = copy_ = stack1_ = stack2_ = 0;
}

// The stages answering 256 fail through a return value or a separate error word, so st holds no
// reason for them.
int32_t ReferencedFrame::error_of(int32_t stage, int32_t st) {
  switch (stage) {
    case kCount:
    case kTopMissing:
    case kTopBad:
    case kOuterMissing:
    case kOuterBad:
    case kInverse:
      return 256;
    default:
      return st;
  }
}

}  // namespace kov::trf
