// Routines of the solid node tree, the solid evaluation and the
// user-parameter elements that the moves call, while their own subsystems
// are not built: their provisional forms are declared with the other
// pending routines.
#pragma once

#include "../pending/kovpending.h"
