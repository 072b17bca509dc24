#pragma once

// The App's link opener and link settings (an App service): the desktop opener unless a
// platform build or a test put another in.

#include <memory>

#include "platform/DesktopLinkOpener.h"
#include "platform/LinkSettings.h"

namespace zelvaro {

struct Links {
  std::unique_ptr<LinkOpener> opener = std::make_unique<DesktopLinkOpener>();
  LinkSettings settings;
};

}  // namespace zelvaro
