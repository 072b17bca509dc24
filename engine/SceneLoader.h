#pragma once

// Engine-internal: one App's pending scene loads and unloads, in request order, and the
// operations that report them. It only queues; SceneSet runs the scene stage and asks it what
// is due. The behaviour is described in SceneManager.h.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneManager.h"

namespace zelvaro {

class SceneLoader {
 public:
  struct PendingLoad {
    std::shared_ptr<AsyncOperation> operation;
    SceneBuilder builder;
    LoadSceneMode mode;
    std::int64_t requested_frame;
  };
  struct PendingUnload {
    std::shared_ptr<AsyncOperation> operation;
    int scene_handle;
    std::int64_t requested_frame;
  };

  // A load of the builder registered under name, requested in frame; an unknown name logs an
  // error and returns a failed operation.
  std::shared_ptr<AsyncOperation> Load(std::string_view name, LoadSceneMode mode,
                                       std::int64_t frame);
  std::shared_ptr<AsyncOperation> Unload(std::string name, int scene_handle, std::int64_t frame);
  // Drops a load that has not activated yet (it is done and failed); false when none waits.
  bool Withdraw(const AsyncOperation& operation);
  // An operation that is done and failed (a request refused before it was queued).
  static std::shared_ptr<AsyncOperation> Refused(std::string name);

  // For the scene stage of frame: the unloads requested before it, then the front load once it
  // is due and allowed to activate (a due load's progress reaches 0.9 here).
  std::vector<PendingUnload> TakeDueUnloads(std::int64_t frame);
  std::optional<PendingLoad> TakeActivatableLoad(std::int64_t frame);

  static void Complete(AsyncOperation& operation);
  static void Fail(AsyncOperation& operation);

 private:
  static std::shared_ptr<AsyncOperation> MakeOperation(std::string name);

  std::deque<PendingLoad> loads_;
  std::vector<PendingUnload> unloads_;
};

}  // namespace zelvaro
