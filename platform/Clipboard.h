#pragma once

// The clipboard the game copies to (an invite link), as an interface: the desktop build uses the
// window's clipboard through the engine, a headless run keeps the text in memory, and a phone
// build installs its platform's clipboard the same way (SetAppClipboard).

#include <memory>
#include <string>
#include <string_view>

#include "common/base/Result.h"

namespace zelvaro {

class App;

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual Result<void> SetText(std::string_view text) = 0;
  virtual Result<std::string> Text() = 0;
};

// The window's clipboard; fails while there is no window.
class SystemClipboard final : public Clipboard {
 public:
  Result<void> SetText(std::string_view text) override;
  Result<std::string> Text() override;
};

// A clipboard of this process only: what the last SetText put there.
class MemoryClipboard final : public Clipboard {
 public:
  Result<void> SetText(std::string_view text) override;
  Result<std::string> Text() override { return text_; }

 private:
  std::string text_;
};

// The App's clipboard, chosen on first use: the window's when there is a window, else a memory one.
Clipboard& AppClipboard(App& app);
void SetAppClipboard(App& app, std::unique_ptr<Clipboard> clipboard);

}  // namespace zelvaro
