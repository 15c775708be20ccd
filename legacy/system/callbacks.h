// Registry of routines called back under an integer key (internal to the
// library). A dispatch calls every routine of its key, in registration
// order, with 64 argument words in the by-address convention: the caller's
// addresses, then the address of a word holding 0.
#pragma once

#include <cstdint>

namespace kov::sys {

#define KOV_CB_ARGS8 void*, void*, void*, void*, void*, void*, void*, void*
using Callback = int32_t (*)(KOV_CB_ARGS8, KOV_CB_ARGS8, KOV_CB_ARGS8, KOV_CB_ARGS8, KOV_CB_ARGS8, KOV_CB_ARGS8,
                             KOV_CB_ARGS8, KOV_CB_ARGS8);
#undef KOV_CB_ARGS8

constexpr int32_t kCallbackArgs = 64;

// Registers `routine` under `key`: its identifier (increasing over the
// process), -1 when no memory is left. During a dispatch the registration
// takes effect when the outermost dispatch ends.
int32_t callback_register(int32_t key, Callback routine);
// The same with the key by address; *identifier := the answer (nothing when
// identifier is null).
void callback_register_ref(const int32_t* key, Callback routine, int32_t* identifier);

// Calls every routine of `key` with the *count addresses that follow:
// 0 done, 1 count above 64 (the first 64 are passed), 2 count negative
// (none are passed).
int32_t callback_dispatch(int32_t key, const int32_t* count, ...);
int32_t callback_dispatch_ref(const int32_t* key, const int32_t* count, ...);

}  // namespace kov::sys
