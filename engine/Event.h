#pragma once

// A list of handlers called in subscription order. Main-thread only. Handlers may subscribe or
// unsubscribe while the event is being raised: new handlers wait for the next Invoke, removed
// ones are not called again.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zelvaro {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id (> 0) for Unsubscribe.
  int Subscribe(Handler handler) {
    int id = next_id_++;
    entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }
  void Unsubscribe(int id) {
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
  }
  void Invoke(Args... args) {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& entry : snapshot) {
      if (IsSubscribed(entry.id)) (*entry.handler)(args...);
    }
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };
  bool IsSubscribed(int id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& entry) { return entry.id == id; });
  }

  std::vector<Entry> entries_;
  int next_id_ = 1;
};

}  // namespace zelvaro
