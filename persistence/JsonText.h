#pragma once

#include <string>
#include <string_view>

namespace zelvaro {

// Appends text as a JSON string literal, quotes included: '"' and '\\' escaped, control
// characters as \b \f \n \r \t or \u00xx, everything else as UTF-8; each byte that is not part
// of well-formed UTF-8 becomes U+FFFD. For UTF-8 text, the same as the JSON helpers write.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace zelvaro
