#pragma once

// Several Apps of one test (a server and its clients, say), each a node of the world, over one
// in-memory network on one manual clock. A frame steps every node once, in the order they were
// added, after advancing the network's clock.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/App.h"
#include "net/MemoryNetwork.h"

namespace zelvaro::testing {

// One App of a world. Worlds derive their nodes from it to add the node's handles.
struct AppNode {
  std::unique_ptr<App> app;

  // Runs code in the node's App, as game code would run inside its frame.
  template <typename Call>
  auto In(Call call) {
    App::Scope scope(*app);
    return call();
  }
};

template <typename Node>
class AppWorld {
 public:
  static constexpr double kFrame = 1.0 / 60;

  explicit AppWorld(LinkConditions conditions = {}, std::uint32_t seed = 1)
      : network_([this] { return now_; }, seed) {
    network_.conditions = conditions;
  }
  AppWorld(const AppWorld&) = delete;
  AppWorld& operator=(const AppWorld&) = delete;

  void Run(double seconds, double frame = kFrame) {
    for (double end = now_ + seconds - 1e-9; now_ < end;) Frame(frame);
  }

  void Frame(double frame = kFrame) {
    now_ += frame;
    for (auto& node : nodes_) {
      if (node->app) node->app->Step(static_cast<float>(frame));
    }
  }

  // Frames until the condition holds, at most `limit` seconds; whether it held.
  template <typename Condition>
  bool RunUntil(Condition condition, double limit, double frame = kFrame) {
    for (double end = now_ + limit; now_ < end; Frame(frame)) {
      if (condition()) return true;
    }
    return condition();
  }

  MemoryNetwork& network() { return network_; }
  double now() const { return now_; }

 protected:
  // A new node with a fresh App of these settings, stepped from the next frame on.
  Node& AddNode(AppSettings settings) {
    auto node = std::make_unique<Node>();
    node->app = std::make_unique<App>(std::move(settings));
    nodes_.push_back(std::move(node));
    return *nodes_.back();
  }
  // Destroys every node's App, newest last, while the world's network still exists.
  void RemoveNodes() { nodes_.clear(); }

 private:
  double now_ = 0;
  MemoryNetwork network_;
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace zelvaro::testing
