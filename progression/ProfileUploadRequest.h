#pragma once

#include <functional>

namespace zelvaro {

// How progression asks for the profile upload (FullProfileSenderV2): one forced upload per
// call. The client's road wires `force` to its sender when it builds the menu; unwired, a
// request is only counted, so screens work before and without a sender. `inFlight`, when
// wired, tells whether an upload is still on its way (a screen that leaves waits for it).
struct ProfileUploadRequest {
  std::function<void()> force;
  std::function<bool()> inFlight;
  int requested = 0;  // uploads asked for while this lives

  void Force() {
    ++requested;
    if (force) force();
  }
  bool InFlight() const { return inFlight && inFlight(); }
};

}  // namespace zelvaro
