#pragma once

#include <cstdint>
#include <string>

namespace zelvaro {

// Which store a key belongs to. The tag is part of the key's type, so a key of one store cannot
// be handed to the other.
struct SavedStateStore {};
struct PlainSettingsStore {};

// A key with its value type and the default its readers pass. A reader documented with another
// default uses WithDefault().
template <typename Store, typename T>
struct TypedKey {
  std::string name;
  T fallback;

  TypedKey WithDefault(T other) const { return {name, std::move(other)}; }
};

// How a presence flag is written; readers only ever test whether the key exists.
enum class PresenceMark {
  Ok,   // the string "ok"
  One,  // the integer 1
};

template <typename Store>
struct PresenceFlag {
  std::string name;
  PresenceMark mark;
};

using IntKey = TypedKey<SavedStateStore, std::int32_t>;
using FloatKey = TypedKey<SavedStateStore, float>;
using StringKey = TypedKey<SavedStateStore, std::string>;
using PresenceKey = PresenceFlag<SavedStateStore>;

using PlainIntKey = TypedKey<PlainSettingsStore, std::int32_t>;
using PlainFloatKey = TypedKey<PlainSettingsStore, float>;
using PlainStringKey = TypedKey<PlainSettingsStore, std::string>;

}  // namespace zelvaro
