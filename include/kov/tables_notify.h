// Notifications of structured-table changes, for the services that cache
// facts about a table under its reference (the graph verification cache).
// The table routines call them; by default they do nothing. A service hooks
// in with set_table_observers (null restores the default).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::sys {

// A table was ended, or resized (its reference may have changed): facts
// cached under `table` no longer hold.
void table_changed(int32_t table);
// Many tables went at once: the table zone was emptied, or every table of
// yutinid was released.
void zone_emptied();

using TableChanged = void (*)(int32_t table);
using ZoneEmptied = void (*)();
KOV_API void set_table_observers(TableChanged changed, ZoneEmptied emptied);

}  // namespace kov::sys
