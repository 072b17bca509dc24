#pragma once

#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "persistence/PrefMap.h"

namespace zelvaro {

// The JSON text inside a saved-state file: {"entries":[{"k":..,"t":..,"v":..},...]} with no
// insignificant whitespace, entries in snapshot order. Invalid UTF-8 in a key or string is
// written as U+FFFD.
std::string WritePlaintext(const PrefSnapshot& snapshot);

// A missing or null container or `entries` gives an empty map; a later entry for a key replaces
// an earlier one. Fails on text that is not such JSON or on a number that does not parse.
Result<PrefMap> ReadPlaintext(std::string_view text);

}  // namespace zelvaro
