#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zelvaro::backend {

// Parses "a=1&b=2" (a query or an application/x-www-form-urlencoded body) into fields by name.
// A name given twice keeps its first value. Empty on a broken escape.
std::optional<std::map<std::string, std::string>> ParseForm(std::string_view text);

// The first query part when it has no "=": the selector of "script.php?check_username&...".
std::string QuerySelector(std::string_view query);

}  // namespace zelvaro::backend
