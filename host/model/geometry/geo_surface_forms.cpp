// The outside library's analysis of a patchwork record into a simpler form
// and a second description: a host computation this stand-in does not
// perform. It traces its name and answers 3999 in the error word, making no
// table.
#include "geo_internal.h"
#include "geomoves.h"
#include "kovgeometry.h"

using namespace kov::geo;

int32_t srpo751(const double*, const double*, int32_t*, int32_t* flag, const int32_t*, int32_t* index1,
                int32_t* handle1, int32_t* length1, int32_t* index2, int32_t* handle2, int32_t* length2,
                int32_t* error) {
  *flag = 0;
  *index1 = *handle1 = *length1 = *index2 = *handle2 = *length2 = 0;
  int32_t status = 0;
  refuse_not_served("SRPO751 ", &status);
  *error = status;
  return 1;
}

int32_t surreg(const double*, const int32_t*, int32_t* word, int32_t* answer, int32_t* error) {
  *word = *answer = 0;
  int32_t status = 0;
  refuse_not_served("SURREG  ", &status);
  *error = status;
  return 1;
}

int32_t reosrf(const int32_t*, const int32_t*, const double*, const double*, const int32_t*, int32_t* word1,
               int32_t* word2) {
  *word1 = *word2 = 0;
  int32_t status = 0;
  refuse_not_served("REOSRF  ", &status);
  return 1;
}

int32_t gcwpl3(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* plane, int32_t* status) {
  *plane = 0;
  return refuse_not_served("GCWPL3  ", status);
}
