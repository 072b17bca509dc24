/*
 * Keeps settings in memory as a map of typed values and moves them to and from one JSON file. Each
 * read or change of a value first goes through LoadOnce; later changes touch only the map and
 * raise unsaved_. Save writes the entire map when that flag is up and lowers it only after the
 * write has succeeded.
 */
#include "persistence/PlayerPrefsStore.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "common/base/FileIo.h"
#include "common/base/Json.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"

namespace zelvaro {
namespace {

constexpr std::string_view kTag = "[PlayerPrefs] ";

}  // namespace

// One entry of an unsupported kind fails the whole file, so LoadOnce never takes over half of the
// settings.
Result<PlayerPrefsStore::ValueMap> PlayerPrefsStore::Decode(const std::string& bytes) {
  Result<Json> json = ParseJson(bytes);
  if (!json) return json.error();
  if (!json.value().is_object()) return MakeError("the file is not a JSON object");
  ValueMap values;
  for (const auto& [key, value] : json.value().items()) {
    // A number such as 3000000000 does not fit an int, is neither float nor string, and so fails
    // the decode.
    if (value.is_number_integer() && std::in_range<int>(value.get<std::int64_t>())) {
      values.emplace(key, value.get<int>());
    } else if (value.is_number_float()) {
      values.emplace(key, value.get<float>());
    } else if (value.is_string()) {
      values.emplace(key, value.get<std::string>());
    } else {
      return MakeError("key '" + key + "' holds no integer, float or string");
    }
  }
  return values;
}

bool PlayerPrefsStore::HasKey(std::string_view key) {
  return Find(key) != nullptr;
}

int PlayerPrefsStore::GetInt(std::string_view key, int default_value) {
  const Value* value = Find(key);
  return value && std::holds_alternative<int>(*value) ? std::get<int>(*value) : default_value;
}

float PlayerPrefsStore::GetFloat(std::string_view key, float default_value) {
  const Value* value = Find(key);
  // Nothing is converted: a stored integer 1 read through here gives the default.
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : default_value;
}

std::string PlayerPrefsStore::GetString(std::string_view key, std::string_view default_value) {
  const Value* value = Find(key);
  if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
  return std::string(default_value);
}

void PlayerPrefsStore::SetInt(std::string_view key, int value) {
  Set(key, value);
}
void PlayerPrefsStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void PlayerPrefsStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void PlayerPrefsStore::DeleteKey(std::string_view key) {
  // Without loading first, the key would seem absent and then reappear when the file is read.
  LoadOnce();
  const auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  unsaved_ = true;
}

void PlayerPrefsStore::DeleteAll() {
  LoadOnce();
  // Clearing an empty store is no change in itself, but an earlier one, such as deleting the last
  // key, must stay pending.
  unsaved_ = unsaved_ || !values_.empty();
  values_.clear();
}

Result<void> PlayerPrefsStore::Save() {
  LoadOnce();
  if (!unsaved_) return {};
  Json json = Json::object();
  for (const auto& [key, value] : values_) {
    std::visit([&json, &name = key](const auto& held) { json[name] = ToJson(held); }, value);
  }
  std::error_code ignored;
  // The error is dropped here because a directory that could not be made shows up as a failure of
  // the write below.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  Result<void> written = WriteFileAtomically(path_, DumpJson(json));
  if (written) unsaved_ = false;
  return written;
}

void PlayerPrefsStore::LoadOnce() {
  if (loaded_) return;
  // Set before anything can fail, so the file gets one attempt and a later call cannot overwrite
  // values set in the meantime.
  loaded_ = true;
  std::error_code missing;
  if (!std::filesystem::exists(path_, missing)) return;
  Result<std::string> bytes = ReadWholeFile(path_);
  Result<ValueMap> values = bytes ? Decode(bytes.value()) : Result<ValueMap>(bytes.error());
  if (values) {
    values_ = std::move(values).value();
    return;
  }
  // unsaved_ stays false on this path, so no new file is written until a value changes.
  const std::string aside = path_ + ".damaged";
  std::rename(path_.c_str(), aside.c_str());
  LogWarning(std::string(kTag) + "damaged settings file " + path_ + " (" + values.error().message +
             "); kept as " + aside + ", starting empty");
}

const PlayerPrefsStore::Value* PlayerPrefsStore::Find(std::string_view key) {
  LoadOnce();
  const auto found = values_.find(key);
  // The pointer leads into the map, so it must be used before the key is deleted.
  return found == values_.end() ? nullptr : &found->second;
}

void PlayerPrefsStore::Set(std::string_view key, Value value) {
  LoadOnce();
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (found->second != value) {
    found->second = std::move(value);
  } else {
    // An equal value of the same type needs no save. Integer 1 over float 1.0 does count as a
    // change, because variants holding different types are unequal.
    return;
  }
  unsaved_ = true;
}

}  // namespace zelvaro
