#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/base/Result.h"

namespace zelvaro {

// Objects keep their members in insertion order, so records are written in declaration order.
using Json = nlohmann::ordered_json;

// Deeper nesting than this is refused before parsing: nothing the game exchanges comes close,
// and it keeps hostile input from exhausting the stack of the recursive writer.
inline constexpr int kMaxJsonDepth = 256;

// Parses one JSON document. Malformed or too deeply nested input is an error, never an exception.
Result<Json> ParseJson(std::string_view text);

// Compact text ({"a":1,"b":"x"}). Never throws: bytes that are not UTF-8 become U+FFFD.
std::string DumpJson(const Json& json);

}  // namespace zelvaro
