#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "persistence/PrefValue.h"

namespace zelvaro {

// A value as the saved-state file spells it: type code `t` ("i", "f", "s") and value text `v`.
struct SerializableValue {
  std::string t;
  std::string v;
};

SerializableValue ToSerializable(const PrefValue& value);
// Any `t` other than "i" or "f" yields a string. Fails on an integer or float text that does not
// parse whole.
Result<PrefValue> FromSerializable(std::string_view t, std::string_view v);

// The shortest text that reads back to exactly the same float ("0.1", "-0", "1e+20"); "NaN",
// "Infinity" and "-Infinity" for the non-finite values.
std::string FormatFloat(float value);
Result<float> ParseFloat(std::string_view text);
Result<std::int32_t> ParseInt(std::string_view text);

}  // namespace zelvaro
