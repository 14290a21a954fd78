// The check behind `cobbleton validate FILE...`: each building file is read, parsed and held
// against every invariant, and each problem is printed as "FILE: record N: what is wrong" or
// "FILE: what is wrong"; a good file prints "FILE: ok".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cobbleton {

class BlockLookup;

// Returns the number of malformed (or unreadable) files.
int ValidateBuildingFiles(const std::vector<std::string>& files, const BlockLookup* lookup, std::ostream& out);

}  // namespace cobbleton
