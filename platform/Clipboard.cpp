/*
 * Keeps one clipboard per App in a service and chooses it on the first request, unless
 * SetAppClipboard installed one before.
 */
#include "platform/Clipboard.h"

#include "engine/App.h"
#include "engine/window/SystemClipboard.h"

namespace zelvaro {
namespace {

struct ClipboardService {
  std::unique_ptr<Clipboard> clipboard;
};

}  // namespace

Result<void> SystemClipboard::SetText(std::string_view text) { return SetSystemClipboardText(text); }

Result<std::string> SystemClipboard::Text() { return SystemClipboardText(); }

Result<void> MemoryClipboard::SetText(std::string_view text) {
  text_.assign(text);
  return {};
}

Clipboard& AppClipboard(App& app) {
  auto& service = app.Service<ClipboardService>();
  // The choice is made once: a memory clipboard picked before a window exists stays in use after
  // one opens.
  if (!service.clipboard) {
    if (SystemClipboardAvailable()) {
      service.clipboard = std::make_unique<SystemClipboard>();
    } else {
      service.clipboard = std::make_unique<MemoryClipboard>();
    }
  }
  return *service.clipboard;
}

void SetAppClipboard(App& app, std::unique_ptr<Clipboard> clipboard) {
  // The previous clipboard is destroyed here, so references from AppClipboard must not be kept
  // across this call; null makes the next request choose again.
  app.Service<ClipboardService>().clipboard = std::move(clipboard);
}

}  // namespace zelvaro
