#pragma once

// The desktop's link opener: runs the opener program (xdg-open) with the URL as its one
// argument, through fork and exec with an argument vector (no shell sees the URL). Only the
// schemes the game links to are passed on. An intent opens the URI it carries. The program's
// exit status is collected by Poll without blocking; a status other than 0 is a failure.

#include <string>
#include <sys/types.h>
#include <vector>

#include "common/base/Result.h"
#include "platform/LinkOpener.h"

namespace zelvaro {

class DesktopLinkOpener : public LinkOpener {
 public:
  explicit DesktopLinkOpener(std::string program = "xdg-open");
  ~DesktopLinkOpener() override;

  void OpenUrl(const std::string& url, LinkFailure onFailure) override;
  void OpenIntent(const AndroidIntent& intent, LinkFailure onFailure) override;
  void Poll() override;

  // Links still waiting for the program to finish.
  std::size_t pending() const { return running_.size(); }

 private:
  struct Running {
    pid_t pid;
    LinkFailure onFailure;
  };
  std::string program_;
  std::vector<Running> running_;
};

// The URL when the desktop may open it: "https", "bazaar" or "myket" scheme, no spaces or
// control characters; otherwise why not.
Result<void> CheckOpenableUrl(const std::string& url);

}  // namespace zelvaro
