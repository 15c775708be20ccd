// Placeholder until the first routine of the library lands.
#include "kovlxmaths.h"
