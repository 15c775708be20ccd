// The local time that the date routines read, and the hook that fixes it
// for tests. Internal to KovLxSystem.
#pragma once

namespace kov::sys {

struct LocalTime {
  int year;    // four digits
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;    // 0 to 23
  int minute;
  int second;
};

// The current local time, or the fixed one.
LocalTime local_time();

// Fixes the time that local_time answers; null gives the system clock back.
void fix_local_time(const LocalTime* t);

}  // namespace kov::sys
