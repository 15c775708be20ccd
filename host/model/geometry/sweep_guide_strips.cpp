// The patch and record services that the guide-curve driver calls on the
// strips it assembles: the border rework of a loaded patch (not served)
// and the final treatment of the result record.
#include "geo_internal.h"
#include "kovgeometry_sweeps.h"

int32_t catin(const int8_t*, const double*, int32_t* status) {
  return kov::geo::refuse_not_served("CATIN   ", status);
}

int32_t garvol(int32_t* status) { return kov::geo::refuse_not_served("GARVOL  ", status); }

int32_t grisur(double* record, const int32_t*) { return volsur(record); }
