// Reader of the plain-text table descriptions of WobGRPT (one file a table,
// the format is documented in descparse.cpp and tables/FORMAT.md).
#pragma once

#include <string>
#include <vector>

#include "tablebuilder.h"

namespace wobgrpt {

// Reads one description. `name` is the table's exported name, `file` the
// name used in messages. Throws std::runtime_error "file:line: message" on a
// malformed description.
Table parse_table(const std::string& name, const std::string& text, const std::string& file);

// Reads every <name>.txt of a directory, in the order of their names.
std::vector<Table> read_tables(const std::string& dir);

}  // namespace wobgrpt
