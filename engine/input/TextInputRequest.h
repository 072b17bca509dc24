#pragma once

// Whether something wants typed text (an input field with focus). The window turns SDL's text
// input (and a phone's on-screen keyboard) on only while at least one requester holds it.
// Per App (App::Service<TextInputRequest>()).

#include <algorithm>
#include <vector>

namespace zelvaro {

class TextInputRequest {
 public:
  // requester: any stable address that identifies who asks (the input field itself).
  void Start(const void* requester) {
    if (std::find(requesters_.begin(), requesters_.end(), requester) == requesters_.end()) {
      requesters_.push_back(requester);
    }
  }
  void Stop(const void* requester) { std::erase(requesters_, requester); }
  bool wanted() const { return !requesters_.empty(); }

 private:
  std::vector<const void*> requesters_;
};

}  // namespace zelvaro
