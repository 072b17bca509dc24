#pragma once

// One simulated process. App keeps the clocks (the manual one of Step, the real one of Run;
// Clock.h), the frame pump (the stages below, frame pumps, the main-thread queue, the thread
// pool), the per-App services (the physics world, the network transport, the HTTP client...) and
// the renderer slot. The rest is in its parts:
//   SceneSet           scenes(): the scenes, the active and the persistent one, loads and
//                      unloads, the scene events (SceneSet.h)
//   BehaviourRegistry  the woken behaviours and the one loop every behaviour stage runs on
//   DestroyQueue       deferred destroys of objects and components
//   RoutineScheduler   the running routines and what each waits for
// The last three, and SceneSet's stage and teardown, are internal: their calls take an
// EngineKey, which only engine/ can make (EngineKey.h). Several Apps live in one process (a
// server and two clients in a test); nothing in the engine is process-wide except the registry
// of scene builders and the logger.
//
// The current App. These static lookups resolve through App::Current(), which aborts (logged) when
// no App is current: Time::* (but fixedDeltaTime), Application::*, Physics2D::*; GameObject::Find,
// FindIncludingInactive, FindWithTag, FindGameObjectsWithTag, and Create(name) without a parent;
// FindObjectsOfType, FindObjectOfType, LoadedRootObjects (Object.h); SceneManager's LoadSceneAsync,
// LoadScene, UnloadSceneAsync(name), GetActiveScene, GetSceneByName, sceneCount and its three
// events. Other folders build theirs on it: PlayerPrefs, SecurePlayerPrefs,
// GameSessionData::Instance, and NetworkManager::ForCurrentApp (null when none is current).
//
// Calls that reach their App through an object, a scene or an App never need one: every member of
// App; GameObject::Create(name, parent or scene), AddComponent, SetActive, SetParent; SetEnabled,
// StartCoroutine, Invoke, TweenMove; Destroy, DontDestroyOnLoad; SceneManager's
// UnloadSceneAsync(scene), SetActiveScene(scene) and its builder registry.
//
// Step and Run make the App current for the whole frame; each engine entry point that calls back
// into game code (AddComponent, SetActive, SetEnabled, StartCoroutine and every routine resume, the
// notifications, SetActiveScene's event, the App's teardown) makes the object's App current for the
// call, so a callback always runs with its own App current. App::Scope is only for code outside a
// frame that uses a static lookup (a test or a main() arranging objects between frames).
//
// One frame (Step or one iteration of Run), in order:
//   1. the clock advances (Clock.h); each due fixed step runs: the physics stepper, FixedUpdate,
//      routines waiting for the fixed update (Time::deltaTime() is fixedDeltaTime meanwhile)
//   2. work posted to the main thread
//   3. frame pumps (network transport, HTTP client), in adding order
//   4. the scene stage: pending loads and unloads (SceneManager.h, SceneSet.h)
//   5. Start for behaviours that have not started
//   6. Update
//   7. routines (Routine.h)
//   8. LateUpdate
//   9. destroys whose time has come (Object.h)
//  10. the renderer draws
// Everything above runs on the thread that calls Step or Run (the main thread).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/EngineKey.h"
#include "engine/Event.h"
#include "engine/MainThreadQueue.h"
#include "engine/Routine.h"
#include "engine/SceneSet.h"

namespace zelvaro {

class Behaviour;
class BehaviourRegistry;
class DestroyQueue;
class Renderer;
class RoutineScheduler;
class ThreadPool;

struct AppSettings {
  std::string name = "app";                     // names this App in logs ("server", "client1")
  std::string identifier = "com.zelvaro.game";  // the application identifier
  std::string dataDirectory;                    // persistent data; empty: $XDG_DATA_HOME/zelvaro or
                                                // ~/.local/share/zelvaro
  int targetFrameRate = 60;     // frames per second of the real clock; 0 or less: no limit
  bool runInBackground = true;  // false: the real clock runs only frame pumps while paused
};

class App {
 public:
  explicit App(AppSettings settings = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The App whose frame or entry point is running on this thread. Aborts (logged) when there is
  // none: a programming mistake.
  static App& Current();
  static App* CurrentOrNull();

  class Scope {
   public:
    explicit Scope(App& app);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    App* previous_;
  };

  // Manual clock: one frame that advances unscaled time by exactly seconds (>= 0).
  void Step(float seconds);
  void StepFrames(int count, float seconds_per_frame);
  // Real clock: frames until Quit, sleeping to keep targetFrameRate. Returns the exit code.
  int Run();

  // Raises OnApplicationQuit and onQuit once, then ends Run after the current frame. Destroying
  // an App without Quit raises no quit notification (only OnDisable and OnDestroy).
  void Quit(int exit_code = 0);
  bool quitRequested() const { return quit_requested_; }
  int exitCode() const { return exit_code_; }
  // Raise pause or focus notifications as the platform would (no-op when unchanged).
  void SimulatePause(bool paused);
  void SimulateFocus(bool focused);
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }
  // For services that are not behaviours (the saved-state store saves on these).
  Event<bool> onPause;
  Event<bool> onFocus;
  Event<> onQuit;
  // Real seconds of work (the steady clock, whichever clock the frame runs on), raised on the
  // main thread for operators' figures: each frame's stages 1 to 10 (not the wait for the next
  // frame), raised after them; each physics step, raised after it. Unmeasured when nobody listens.
  Event<double> onFrameTimed;
  Event<double> onPhysicsStepTimed;

  AppSettings& settings() { return settings_; }
  const AppSettings& settings() const { return settings_; }
  const Clock& clock() const { return clock_; }
  Clock& clock() { return clock_; }
  // Seconds since the App was made: the wall clock while Run runs, unscaled time otherwise.
  float realtimeSinceStartup() const;
  // The data directory (created on first use) and the device identifier kept in it.
  const std::string& persistentDataPath();
  const std::string& deviceUniqueIdentifier();

  // The scenes, the active and the persistent one, loads, unloads and scene events.
  SceneSet& scenes() { return scenes_; }
  const SceneSet& scenes() const { return scenes_; }

  // An unowned routine (services that are not behaviours); stopped with the App or by handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);

  // Called once a frame in stage 3. Returns an id for RemoveFramePump (safe inside a pump).
  int AddFramePump(std::function<void()> pump);
  void RemoveFramePump(int id);

  // Thread-safe; runs in stage 2 of a later frame (see MainThreadQueue.h).
  void PostToMainThread(std::function<void()> work);
  MainThreadQueue::Poster mainThreadPoster() const;
  // Two workers, made on first use, joined after the scenes are gone.
  ThreadPool& threadPool();

  // The physics layer's step, called once per fixed step with fixedDeltaTime in seconds, before
  // FixedUpdate. One per App; setting it again replaces it; an empty function removes it.
  void SetPhysicsStepper(std::function<void(float fixed_delta_seconds)> stepper);
  void SetRenderer(std::unique_ptr<Renderer> renderer);
  Renderer& renderer() { return *renderer_; }

  // Per-App services: one instance of each type, made by the first Service<T>() (constructed
  // from App& when T allows, else default-constructed) or by EmplaceService. They are
  // destroyed after every scene (so OnDestroy may still use them), newest first.
  template <typename T>
  T& Service();
  template <typename T>
  T* FindService();
  template <typename T, typename... Args>
  T& EmplaceService(Args&&... args);

  // The engine's internal parts (EngineKey.h): woken behaviours, deferred destroys, routines.
  BehaviourRegistry& behaviours(EngineKey) { return *behaviours_; }
  DestroyQueue& destroys(EngineKey) { return *destroys_; }
  RoutineScheduler& routines(EngineKey) { return *routines_; }

 private:
  struct ServiceSlot {
    std::type_index type;
    std::shared_ptr<void> instance;
  };
  struct FramePump {
    int id;
    std::shared_ptr<std::function<void()>> pump;
  };

  void RunFrame(std::int64_t unscaled_delta);
  void RunFrameStages(std::int64_t unscaled_delta);
  void FixedStage();
  void StepPhysics(float seconds);
  void RunFramePumps();
  void StartStage();
  void UpdateStage();
  void LateUpdateStage();
  void NotifyBehaviours(const char* callback, const std::function<void(Behaviour&)>& call);
  ServiceSlot* FindSlot(std::type_index type);

  AppSettings settings_;
  Clock clock_;
  SceneSet scenes_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<BehaviourRegistry> behaviours_;
  std::unique_ptr<DestroyQueue> destroys_;
  std::vector<FramePump> frame_pumps_;
  int next_pump_id_ = 1;
  std::shared_ptr<MainThreadQueue> main_thread_;
  std::unique_ptr<ThreadPool> thread_pool_;
  std::function<void(float)> physics_stepper_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<ServiceSlot> services_;
  std::string data_path_;
  std::string device_id_;
  std::chrono::steady_clock::time_point started_at_;
  bool real_clock_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  bool paused_ = false;
  bool focused_ = true;
};

template <typename T>
T* App::FindService() {
  ServiceSlot* slot = FindSlot(std::type_index(typeid(T)));
  return slot ? static_cast<T*>(slot->instance.get()) : nullptr;
}

template <typename T, typename... Args>
T& App::EmplaceService(Args&&... args) {
  auto instance = std::make_shared<T>(std::forward<Args>(args)...);
  T& result = *instance;
  if (ServiceSlot* slot = FindSlot(std::type_index(typeid(T)))) {
    slot->instance = std::move(instance);
  } else {
    services_.push_back({std::type_index(typeid(T)), std::move(instance)});
  }
  return result;
}

template <typename T>
T& App::Service() {
  if (T* existing = FindService<T>()) return *existing;
  if constexpr (std::is_constructible_v<T, App&>) {
    return EmplaceService<T>(*this);
  } else {
    return EmplaceService<T>();
  }
}

}  // namespace zelvaro
