#pragma once

// SDL2_ttf is initialised once per process however many text renderers (one per App) exist:
// the first session calls TTF_Init, the last one to end calls TTF_Quit. Every TTF_Font must be
// closed before the session that opened it ends.

#include <string>

namespace zelvaro {

class TtfSession {
 public:
  TtfSession();
  ~TtfSession();
  TtfSession(const TtfSession&) = delete;
  TtfSession& operator=(const TtfSession&) = delete;

  bool ok() const { return error_.empty(); }
  // Why TTF_Init failed; empty when it did not.
  const std::string& error() const { return error_; }
  // Sessions alive in this process.
  static int count();

 private:
  std::string error_;
};

}  // namespace zelvaro
