#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "common/base/Result.h"

namespace zelvaro {

// The plain (unencrypted) settings of one data directory: integers, floats and strings by key,
// kept in one JSON file. A key holds one type at a time; setting it with another type replaces
// it, and reading it as another type gives the default. The file is read on first use; a
// missing file is an empty store, a damaged one is set aside as path + ".damaged", logged and
// read as empty. Save writes atomically (see WriteFileAtomically). Strings are kept as UTF-8;
// bytes that are not UTF-8 are saved as U+FFFD. Main-thread only.
class PlayerPrefsStore {
 public:
  explicit PlayerPrefsStore(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  bool HasKey(std::string_view key);
  int GetInt(std::string_view key, int default_value = 0);
  float GetFloat(std::string_view key, float default_value = 0.0f);
  std::string GetString(std::string_view key, std::string_view default_value = "");
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file when something changed since the last save or load.
  Result<void> Save();
  bool unsaved() const { return unsaved_; }

 private:
  using Value = std::variant<int, float, std::string>;
  using ValueMap = std::map<std::string, Value, std::less<>>;
  static Result<ValueMap> Decode(const std::string& bytes);
  void LoadOnce();
  const Value* Find(std::string_view key);
  void Set(std::string_view key, Value value);

  std::string path_;
  bool loaded_ = false;
  bool unsaved_ = false;
  ValueMap values_;
};

}  // namespace zelvaro
