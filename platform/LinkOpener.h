#pragma once

// Opening a link or an intent outside the game: the one surface the game calls for store pages
// and social pages. An Android build sends the intent (or a view intent for a URL); the desktop
// build runs the desktop's opener. Failures arrive through the callback, on the caller's thread:
// at once when the link is refused, or from a later Poll when the platform reports it.

#include <functional>
#include <string>

#include "platform/AndroidIntent.h"

namespace zelvaro {

using LinkFailure = std::function<void(const std::string& message)>;

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void OpenUrl(const std::string& url, LinkFailure onFailure) = 0;
  virtual void OpenIntent(const AndroidIntent& intent, LinkFailure onFailure) = 0;
  // Hands over the outcomes of links opened earlier; whoever opens links calls it once a frame.
  virtual void Poll() {}
};

}  // namespace zelvaro
