// Internal routines of KovLxSystem shared between its source files.
#pragma once

#include "kov/blockheader.h"

#include <cstddef>
#include <cstdint>

namespace kov::sys {

// ---- allocation layer: every block of legacy memory comes from here.
// Blocks lie in the legacy window's arena, behind an 8-byte prefix
// {length, 0xFEFEFEFE}.
void* alloc(int32_t length);
void* realoc(void* address, int32_t length);
void deloc(void* address);
// alloc's short road: a block of at most kKeptBytes - 8 bytes from those the
// arena keeps, without diagnostics; null (nothing changes) when there is
// none or a diagnostic is on.
void* alloc_kept(int32_t length);
// Running total of live bytes (prefixes included).
uint32_t alloc_total();

// ---- the arena under the allocation layer (16-byte aligned blocks).
void* arena_alloc(std::size_t bytes);
void* arena_realloc(void* p, std::size_t bytes);
void arena_free(void* p);
// The arena's short road for small blocks: a block of `bytes` (at most
// kKeptBytes) from those recently freed, or null when none is kept (nothing
// changes); a freed block kept for it, or false (nothing changes).
constexpr std::size_t kKeptBytes = 1024 - 8;
void* arena_take_kept(std::size_t bytes);
bool arena_keep(void* p);
// True when p is the start of a live arena block.
bool arena_live(const void* p);
// The arena's high-water mark: freed pages less than this many bytes from
// its first byte stay committed; free ranges above it go back to the kernel.
constexpr uint32_t kArenaKeptBytes = 128u << 20;
// Offset from the arena's first byte of the first byte never handed out.
extern uint32_t arena_top_offset;
inline uint32_t arena_top() { return arena_top_offset; }
std::size_t arena_usable(const void* p);

// ---- pools (0 stacks, 1 work tables, 2 named areas, 3 system areas,
// 5 table zone, 6 tables of yutinid, 9 and 10 outside allocators).
constexpr int32_t kPoolCount = 11;
using kov::block::kHeaderBytes;
// Allocates (handle 0) or resizes the block of `handle` in `pool`; the
// elements lie against `base`. 0 done, 1 memory failed or request refused.
int32_t memall(int32_t pool, void* base, int32_t type, int32_t count, int32_t* index, int32_t* handle);
// Releases a block; handle := 0. 0 done (or handle 0), 1 refused.
int32_t detes2(int32_t pool, int32_t* handle);
// The short roads of memall and detes2, for their usual case: a new block
// of at most kKeptBytes - 8 bytes of a power-of-two element size from the
// blocks the arena keeps, against a base already found within reach; the
// release of a live block with its marker in place. No control file, check
// or diagnostic is on. They do what memall or detes2 would and answer true,
// or answer false with nothing changed.
bool take_kept(int32_t pool, void* base, int32_t type, int32_t count, int32_t* index, int32_t* handle);
bool give_back(int32_t pool, int32_t* handle);
int32_t adios2(int32_t pool);
int32_t altver2(int32_t pool);
void adios();
// Header of a live block of `pool` named by `handle`, or null.
unsigned char* pool_block(int32_t pool, int32_t handle);

// ---- owner names of pool blocks and stacks ("UNKNOWN\0" by default).
void owner_name(int32_t pool, char out[8]);
// True when the control file `name` exists in the directory named by
// BaseTrace ("." when absent).
bool control_file(const char* name);

// ---- stacks, for the pool-0 listing.
// First live stack after the slot of `cursor` (0 starts): 0 found (more
// follow), 1 found (the last), 2 none.
int32_t stack_next(int32_t* cursor, char name[8], int32_t* length);

// ---- trace routine of the named stubs.
void stub_trace(const char* name_slot);

// ---- memory events raised by the pool layer.
void event(const char* kind, int32_t code, const void* record, std::size_t record_bytes);

// ---- diagnostics of refused requests (standard error, one line).
void trace_refusal(const char* routine, const char* what, long long value);

}  // namespace kov::sys
