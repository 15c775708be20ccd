// The distance between two point entities, both space points or both plane
// points (gsoioo).
#include <cmath>
#include <cstdint>

#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "interface.h"

namespace {

// Padded with blanks to eight characters; the opening and closing calls share it.
constexpr char kName[] = "GSOIOO  ";

// The call ends as every interface routine's does.
int32_t finish(int32_t* status) { return kov::trf::finish_call(status, kName); }

// This only records the parameters and the code; the caller must still return through finish.
void refuse(int32_t* status, int32_t code, int32_t n, const int32_t* p) {
  kov::gm::int_params(n, p);
  *status = code;
}

}  // namespace

// The distance is set to 0 before the first check, so a refused or failed call leaves 0 there, and
// status tells it from coincident points.
int32_t gsoioo(const int32_t* context, const int32_t* entity1, const int32_t* entity2, double* distance,
               int32_t* status) {
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *distance = 0.0;
  if (giuchg(context, status) != 0) return finish(status);
  int32_t element1 = 0, code1 = 0, third = 0, found = 0, type1 = 0, subtype = 0;
  if (giucnv(entity1, &element1, &code1, &third, &found, status) != 0) return finish(status);
  giuuty(&element1, &type1, &subtype);
  // The type is tested before found, so an entity of another type answers 27 even when found is 0.
  if (type1 != 1 && type1 != 80) {
    const int32_t p[3] = {*entity1, type1, subtype};
    refuse(status, 27, 3, p);
    return finish(status);
  }
  if (found == 0) {
    refuse(status, 6, 1, entity1);
    return finish(status);
  }
  int32_t element2 = 0, code2 = 0, type2 = 0;
  if (giucnv(entity2, &element2, &code2, &third, &found, status) != 0) return finish(status);
  giuuty(&element2, &type2, &subtype);
  // Both points of one kind: a plane point against a space point is refused.
  if (code2 != type1) {
    const int32_t p[3] = {*entity2, code2, subtype};
    refuse(status, 27, 3, p);
    return finish(status);
  }
  if (found == 0) {
    refuse(status, 6, 1, entity2);
    return finish(status);
  }
  const int32_t zero = 0;
  int32_t saved = 0, second = -1;
  // The value received in second is handed back after the reads, before their result is tested, so
  // a failed read restores it too.
  gueact(&zero, &second);
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  const int32_t size = type1 == 80 ? 2 : 3;
  // If the first read fails the second is skipped, and status keeps the first failure.
  const bool read = girmat(context, entity1, &size, a, status) == 0 && girmat(context, entity2, &size, b, status) == 0;
  gueact(&second, &saved);
  if (!read) return finish(status);
  double sum = 0.0;
  // Plane points (1, 2) and (4, 6) sum 9 + 16, giving a distance of 5.
  for (int k = 0; k < size; ++k) sum += (b[k] - a[k]) * (b[k] - a[k]);
  *distance = std::sqrt(sum);
  return finish(status);
}
