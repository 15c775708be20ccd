// Point paths defined from their two stacks, for the loop building of the
// solid evaluation: an element of type 36 whose sons are the path stack
// and whose record of kind 2 holds the path kind and the reference stack,
// the form solepa reads back, with its path record (kind 190) beside it.
#include <cstdint>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "path_stacks.h"

namespace {

using kov::lxg::stack_words;

int32_t define(const int32_t* a, const int32_t* b, const int32_t* kind, int32_t mode, bool temporary, int32_t* path,
               int32_t* status, const char* tag) {
  *status = 0;
  *path = 0;
  std::vector<int32_t> sons, refs;
  if (!stack_words(*a, &sons) || !stack_words(*b, &refs)) return kov::fail(status, 344, 1, tag);
  for (int32_t& s : sons) {
    int32_t e = 0, st = 0;
    if (giucnz(&s, &e, &st) != 0) return kov::fail(status, 27, 2, tag);
    s = e;
  }
  std::vector<int32_t> words{*kind};
  words.insert(words.end(), refs.begin(), refs.end());
  std::vector<double> record((words.size() + 1) / 2, 0.0);
  for (std::size_t k = 0; k < words.size(); ++k) kov::store<int32_t>(record.data(), 4 * k, words[k]);
  std::vector<int32_t> codes(sons.size(), 0);
  const int32_t ws = 0, type = 36, subtype = 0, zero = 0, two = 2, n = static_cast<int32_t>(sons.size()),
                length = static_cast<int32_t>(record.size());
  int32_t e = 0, st = 0;
  const int32_t failed =
      temporary ? dftele(&ws, &type, &subtype, &zero, &zero, &n, codes.data(), sons.data(), &two, &length,
                         record.data(), &e, &st)
                : defele(&ws, &type, &subtype, &n, codes.data(), sons.data(), &zero, &zero, &two, &length,
                         record.data(), &e, &st);
  if (failed != 0 || st != 0) return kov::fail(status, st != 0 ? st : 36, 3, tag);
  if (giurec(&e, path, &st) != 0) return kov::fail(status, 27, 4, tag);
  if (!kov::lxg::store_path_record(e, mode, *kind, sons, refs)) return kov::fail(status, 36, 5, tag);
  return 0;
}

}  // namespace

int32_t dftpth(const int32_t* a, const int32_t* b, const int32_t* roles, const int32_t* kind, const int32_t* zero,
               int32_t* path, int32_t* status) {
  (void)roles;
  (void)zero;
  return define(a, b, kind, 0, true, path, status, "DFTPTH  ");
}

int32_t defpth(const int32_t* a, const int32_t* b, const int32_t* roles, const int32_t* kind, const int32_t* mode,
               const int32_t* flag, const char* name, int32_t* path, int32_t* status, int32_t name_length) {
  (void)roles;
  (void)flag;
  (void)name;
  (void)name_length;
  return define(a, b, kind, *mode, false, path, status, "DEFPTH  ");
}
