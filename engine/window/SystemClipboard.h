#pragma once

// The desktop's clipboard through SDL. It needs SDL's video subsystem (a windowed run); a
// headless run has no clipboard and every call says so.

#include <string>
#include <string_view>

#include "common/base/Result.h"

namespace zelvaro {

bool SystemClipboardAvailable();
Result<void> SetSystemClipboardText(std::string_view text);
Result<std::string> SystemClipboardText();

}  // namespace zelvaro
