// Data blocks that the system exports for its callers; nothing here reads
// or writes them.
#include "kovlxsystem.h"

int32_t kjdata[64];
int32_t pentree____no_exp_[64];
int32_t crie____no_exp_[64];
