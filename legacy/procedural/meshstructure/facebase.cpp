// The base array of the face work tables: their element indices count
// from it.
#include "ms_facework.h"

namespace kov::msf {

namespace {
alignas(64) double g_base[1];
}  // namespace

double* face_base() { return g_base; }

}  // namespace kov::msf
