// Model database routines that the element moves call (see README.md).
#pragma once

#include "kovcdbentity.h"

// Shows an element whose move failed (mode -1): there is no display here,
// so nothing is shown; 1 when there is no element.
KOV_CDB_API int32_t mbucli(const int32_t* mode, const int32_t* element);
// The copies of workspace elements linked across workspaces moved with
// the copies (iscr24 by an isometry; trcr24 by any matrix, concerned :=
// the copy a failure concerns): no such links are kept here, so neither
// is served: 3999 with a trace, nothing moved.
KOV_CDB_API int32_t iscr24(const int32_t* copies, const int32_t* count, const int32_t* table, const int32_t* k,
                           const int32_t* word, const double* matrix, int32_t* status);
KOV_CDB_API int32_t trcr24(const int32_t* copies, const int32_t* count, const int32_t* table, const int32_t* k,
                           const int32_t* word, const double* matrix, const int32_t* homothety,
                           const double* determinant, int32_t* concerned, int32_t* status);
// The projection of an element under a singular matrix: not served (3999
// with a trace, nothing made).
KOV_CDB_API int32_t giupr1(int32_t* isolation, const double* matrix, const int32_t* element,
                           const int32_t* duplication, int32_t* result, int32_t* status);
// The undo bracket of an interface routine (refkaka opens, refuskk drops
// what was recorded): nothing is recorded here. Result 0.
KOV_CDB_API int32_t refkaka(void);
KOV_CDB_API int32_t refuskk(void);
// Whether elements of the type can be moved in place: true for a type
// above 0.
KOV_CDB_API int32_t giuspe(const int32_t* type);
// Shows the entity's element again (mode): there is no display. Result 0.
KOV_CDB_API int32_t giuvis(const int32_t* entity, const int32_t* mode);
// The images linked to moved elements moved with them: none are kept here.
// Result 0, status 0.
KOV_CDB_API int32_t rimgtra(const int32_t* list, const int32_t* n, const double* matrix, int32_t* status);
// The product kind the application records of the user parameters follow:
// kind := the value set with kov::cdb::set_product_kind (0 until set).
// Result 0.
KOV_CDB_API int32_t uaxpro(int32_t* kind);
#ifdef __cplusplus
namespace kov::cdb {
KOV_EXPORT void set_product_kind(int32_t kind);
}  // namespace kov::cdb
#endif
// References read by entity (a type-244 or 245 element, or a 232 of that
// subtype, naming another element). giriti(context, reference, word,
// referenced, type, word): referenced := the identifier of the element
// named, type := its real type, both words 0. girsi2(context, reference,
// size): the length in reals of the named element's record 2; girma2(
// context, reference, size, table): its first `size` reals. The context
// is not read. Status 27 (outputs 0) for an entity that is no reference,
// names nothing, or whose named element has no record 2 (or a shorter one).
KOV_CDB_API int32_t giriti(const int32_t* context, const int32_t* entity, int32_t* word1, int32_t* referenced,
                           int32_t* type, int32_t* word2, int32_t* status);
KOV_CDB_API int32_t girsi2(const int32_t* context, const int32_t* entity, int32_t* size, int32_t* status);
KOV_CDB_API int32_t girma2(const int32_t* context, const int32_t* entity, const int32_t* size, double* table,
                           int32_t* status);
