#pragma once

#include <nlohmann/json.hpp>

// Declares the JSON mapping of a wire record. Members are written in declaration order (the
// order the receiving side and the digests rely on); on reading, a missing member keeps its
// default and extra members are ignored. A member of the wrong JSON type makes the read throw
// nlohmann::json::type_error, which callers turn into a refusal of the whole document.
#define ZELVARO_WIRE_RECORD(Type, ...)                                                        \
  inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                  \
  }                                                                                           \
  inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
    Type nlohmann_json_default_obj;                                                           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))   \
  }
