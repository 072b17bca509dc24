#pragma once

// An Android intent as the game sends one to another app: an action, the data URI it carries
// and, when given, the package that should answer. A desktop build opens the data URI instead.

#include <string>

namespace zelvaro {

inline constexpr const char* kIntentActionView = "android.intent.action.VIEW";
inline constexpr const char* kIntentActionEdit = "android.intent.action.EDIT";

struct AndroidIntent {
  std::string action = kIntentActionView;
  std::string data;     // the URI, e.g. "bazaar://details?id=com.zelvaro.game"
  std::string package;  // empty: any app that answers the URI
};

}  // namespace zelvaro
