// KovUdbBase: the host's user database (stand-in): records kept under a
// persistent identifier, and named links from one identifier to another,
// each with a state.
//
// Every argument by address, texts with their lengths trailing by value;
// result 1 on failure with a non-zero status (cleared on entry), 0 on
// success. The workspace word and the subject are accepted as the kernel
// passes them: this stand-in keeps one store, so neither selects records.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_UDB_API KOV_EXTERN_C KOV_EXPORT

// Statuses answered by the link and record calls.
constexpr int32_t kUdbNoLink = 854;         // no such link (reads, refreshes)
constexpr int32_t kUdbNoLinkToDelete = 954; // no such link (deletion)
constexpr int32_t kUdbNoRecord = 856;       // no record under the identifier
constexpr int32_t kUdbBadRequest = 857;     // a mode or length the store does not take

// subject := the database's subject (set_subject; 0 until set). The two
// integers are not read.
KOV_UDB_API int32_t gmbsjc(const int32_t* ws, const int32_t* one, const int32_t* zero, int32_t* subject,
                           int32_t* status);
// holds := true (-1) when the named link of the identifier holds (was
// refreshed since it was made), false (0) otherwise; 854 when it has none.
KOV_UDB_API int32_t gmbluq(const int32_t* ws, const int32_t* id, const char* name, const int32_t* one,
                           const int32_t* subject, int32_t* holds, int32_t* status, int32_t name_len);
// Makes (or remakes) the named link of the identifier to the target; it
// does not hold until refreshed.
KOV_UDB_API int32_t gmblcr(const int32_t* ws, const int32_t* id, const int32_t* target, const char* name,
                           const int32_t* one, const int32_t* subject, int32_t* status, int32_t name_len);
// target := the target of the named link; 854 when there is none.
KOV_UDB_API int32_t gmblle(const int32_t* ws, const int32_t* id, const char* name, const int32_t* one,
                           const int32_t* subject, int32_t* target, int32_t* status, int32_t name_len);
// Refreshes every link of the identifier to the target (it holds from then
// on); 854 when there is none.
KOV_UDB_API int32_t gmbllu(const int32_t* ws, const int32_t* id, const int32_t* target, const int32_t* one,
                           const int32_t* subject, int32_t* status);
// Deletes the named link; 954 when there is none.
KOV_UDB_API int32_t gmblde(const int32_t* ws, const int32_t* id, const char* name, const int32_t* one,
                           const int32_t* subject, int32_t* status, int32_t name_len);
// The record of the identifier: (1, 0) bytes := its size in bytes; (1, 1)
// its bytes copied into record (bytes as the size gave it). 856 no record,
// 857 another mode.
KOV_UDB_API int32_t gmbadr(const int32_t* ws, const int32_t* id, const int32_t* mode, const int32_t* part,
                           int32_t* bytes, void* record, int32_t* status);
// The record of the identifier := the bytes given (857 a negative length).
KOV_UDB_API int32_t gmbcop(const int32_t* ws, const int32_t* id, const int32_t* one, const int32_t* subject,
                           const int32_t* bytes, const void* record, int32_t* status);

namespace kov::udb {
// Forgets every record and link and the subject.
KOV_EXPORT void reset();
// The subject that gmbsjc answers.
KOV_EXPORT void set_subject(int32_t id);
// How many times gmbllu refreshed the links from id to target.
KOV_EXPORT int32_t refreshes(int32_t id, int32_t target);
}  // namespace kov::udb
