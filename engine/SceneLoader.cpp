/*
 * Queues scene loads and unloads with the frame they were requested in and hands them out to a
 * later frame. Each operation is shared between the queue and the caller, who thereby sees its
 * progress and outcome. Due unloads leave all together, loads one at a time from the front.
 */
#include "engine/SceneLoader.h"

#include <utility>

#include "common/base/Log.h"

namespace zelvaro {

std::shared_ptr<AsyncOperation> SceneLoader::MakeOperation(std::string name) {
  auto operation = std::make_shared<AsyncOperation>();
  operation->scene_name_ = std::move(name);
  return operation;
}

std::shared_ptr<AsyncOperation> SceneLoader::Refused(std::string name) {
  auto operation = MakeOperation(std::move(name));
  Fail(*operation);
  return operation;
}

void SceneLoader::Complete(AsyncOperation& operation) {
  operation.progress_ = 1;
  operation.done_ = true;
}

// Progress stays as it was, so a held load that is withdrawn ends done and failed at 0.9.
void SceneLoader::Fail(AsyncOperation& operation) {
  operation.done_ = true;
  operation.failed_ = true;
}

std::shared_ptr<AsyncOperation> SceneLoader::Load(std::string_view name, LoadSceneMode mode,
                                                  std::int64_t frame) {
  // The builder is copied at the time of the request; registering the name again does not change a
  // load already queued.
  SceneBuilder builder = SceneManager::FindBuilder(name);
  if (!builder) {
    LogError("[SceneManager] no scene named '" + std::string(name) + "' is registered");
    return Refused(std::string(name));
  }
  auto operation = MakeOperation(std::string(name));
  loads_.push_back({operation, std::move(builder), mode, frame});
  return operation;
}

std::shared_ptr<AsyncOperation> SceneLoader::Unload(std::string name, int scene_handle,
                                                    std::int64_t frame) {
  auto operation = MakeOperation(std::move(name));
  unloads_.push_back({operation, scene_handle, frame});
  return operation;
}

bool SceneLoader::Withdraw(const AsyncOperation& operation) {
  for (auto load = loads_.begin(); load != loads_.end(); ++load) {
    // Matched by identity, not by scene name, as several loads of one scene may be waiting.
    if (load->operation.get() != &operation) continue;
    Fail(*load->operation);
    loads_.erase(load);
    return true;
  }
  return false;
}

std::vector<SceneLoader::PendingUnload> SceneLoader::TakeDueUnloads(std::int64_t frame) {
  std::vector<PendingUnload> due;
  std::erase_if(unloads_, [&](PendingUnload& unload) {
    if (unload.requested_frame >= frame) return false;
    due.push_back(std::move(unload));
    return true;
  });
  return due;
}

std::optional<SceneLoader::PendingLoad> SceneLoader::TakeActivatableLoad(std::int64_t frame) {
  if (loads_.empty()) return std::nullopt;
  PendingLoad& load = loads_.front();
  // A load requested in frame 10 is not due in frame 10, but is in 11.
  if (load.requested_frame >= frame) return std::nullopt;
  load.operation->progress_ = 0.9f;
  // The held load stays at the front, which is what keeps the later ones waiting.
  if (!load.operation->allowSceneActivation) return std::nullopt;
  // Moved out first, because pop_front destroys the element load refers to.
  PendingLoad ready = std::move(load);
  loads_.pop_front();
  return ready;
}

}  // namespace zelvaro
