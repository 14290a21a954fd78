// The check behind `cobbleton validate FILE...`: each building file is read, parsed strictly
// (ReadMode::Strict: every key present, none unknown or given twice) and held against every
// invariant, and each problem is printed as "FILE: record N: what is wrong" or
// "FILE: what is wrong"; a good file prints "FILE: ok". A path that cannot be read says why
// ("not found", "is a folder", "too large (...)", ...), and bytes that are no text say so.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cobbleton {

class BlockLookup;

// Why `bytes` are not text ("is not a text file: byte 0x00 at offset 17 ..."): a NUL or another
// control byte that no text holds, or bytes that are not UTF-8. Empty for text.
[[nodiscard]] std::string NotTextProblem(std::string_view bytes);

// Returns the number of malformed (or unreadable) files.
int ValidateBuildingFiles(const std::vector<std::string>& files, const BlockLookup* lookup, std::ostream& out);

}  // namespace cobbleton
