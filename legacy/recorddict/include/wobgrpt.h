// WobGRPT: record-description tables of the legacy model.
//
// Each table describes one kind of record field by field (names, data types,
// labels, defaults, value domains, repetition and presence rules of groups).
// A table is a 96-byte head, n units of 8 bytes and a 16-byte index entry
// (key, 4 zero bytes, the table's first byte counted from the entry); it is
// read as an array of 8-byte words. The tables are constant.
//
// Every lookup routine takes (n, keys, base, offsets) by address: n keys of
// 8 characters back to back; for each key, offsets(i) is the byte offset of
// the routine's own table from the caller's array `base` when the key is the
// table's key (compared over 8 characters, stopping at a NUL in both), else
// 0; 0 also when the offset does not fit in 32 bits. Nothing is written when
// n <= 0. Result 0.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_WOBGRPT_LOOKUP(name) \
  KOV_API int32_t name(const int32_t* n, const char* keys, const void* base, int32_t* offsets)

KOV_WOBGRPT_LOOKUP(fsprmo);  // "FSPRMOST": parameter blocks of a face (WOBFCS)
KOV_WOBGRPT_LOOKUP(lfm7st);  // "LFM7STST": model tolerances (DETTOL)
KOV_WOBGRPT_LOOKUP(pcscmp);  // "PCSCMPST": feature identifier prefixes and suffixes (STDFTR)
KOV_WOBGRPT_LOOKUP(pdiden);  // "PDIDENST": 3-D parameter identification suffixes (P3IDEN)
KOV_WOBGRPT_LOOKUP(s9s1se);  // "S9S1SEST": the dimension record, eight blocks (MODLBLOC ... TXCTBLOC)
KOV_WOBGRPT_LOOKUP(s9s2se);  // "S9S2SEST": drafting standards (STANDARD ... POSICONE)
KOV_WOBGRPT_LOOKUP(sf014x);  // "SF014XST": solid operations, one block each (FILLET14 ... LIMIT14)
KOV_WOBGRPT_LOOKUP(sf172x);  // "SF172XST": face dressing standard (STDCFC)
KOV_WOBGRPT_LOOKUP(sf196x);  // "SF196XST": imported faces and journal links (IMPOR196)
KOV_WOBGRPT_LOOKUP(sfa003);  // "SFA003ST": diagonal and trihedron coding (SOCDBE)
KOV_WOBGRPT_LOOKUP(sfd224);  // "SFD224ST": CSG to boundary links (CSGBREP)
KOV_WOBGRPT_LOOKUP(sfpxmo);  // "SFPXMOST": description number and 12 coordinates (WOBPRO)
KOV_WOBGRPT_LOOKUP(sfsdcs);  // "SFSDCSST": the solid standard (STDSOL)
KOV_WOBGRPT_LOOKUP(sfsvae);  // "SFSVAEST": switches of the information reported on solids (VAESOL)
KOV_WOBGRPT_LOOKUP(vi177d);  // "VI177DST": visualisation codes, sag and step (DES177)
KOV_WOBGRPT_LOOKUP(vid173);  // "VID173ST": visualisation and hidden-line mode (DES173)
KOV_WOBGRPT_LOOKUP(ybd1fu);  // "YBD1FUST": patch box of a face (VFACUV)
KOV_WOBGRPT_LOOKUP(ybd2fx);  // "YBD2FXST": coordinate box of a face (VFACXYZ)

#undef KOV_WOBGRPT_LOOKUP

// The tables, as 8-byte words: head, units, index entry.
KOV_API const uint64_t fsprmost[];
KOV_API const uint64_t lfm7stst[];
KOV_API const uint64_t pcscmpst[];
KOV_API const uint64_t pdidenst[];
KOV_API const uint64_t s9s1sest[];
KOV_API const uint64_t s9s2sest[];
KOV_API const uint64_t sf014xst[];
KOV_API const uint64_t sf172xst[];
KOV_API const uint64_t sf196xst[];
KOV_API const uint64_t sfa003st[];
KOV_API const uint64_t sfd224st[];
KOV_API const uint64_t sfpxmost[];
KOV_API const uint64_t sfsdcsst[];
KOV_API const uint64_t sfsvaest[];
KOV_API const uint64_t vi177dst[];
KOV_API const uint64_t vid173st[];
KOV_API const uint64_t ybd1fust[];
KOV_API const uint64_t ybd2fxst[];
