/*
 * An App drives its simulation one frame at a time, from Step with a given time or from Run with
 * measured time, and both end in the same sequence of stages. The work of the stages is handed to
 * the scenes, the behaviour registry, the routine scheduler and the destroy queue, while App
 * decides their order. Before game code is called, a Scope makes this App the current one for the
 * thread and restores the former one afterwards. Quit, pause and focus changes first update the
 * state, then notify behaviours, then raise the matching event.
 */
#include "engine/App.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <thread>

#include "common/base/Log.h"
#include "engine/Behaviour.h"
#include "engine/BehaviourRegistry.h"
#include "engine/DestroyQueue.h"
#include "engine/DeviceIdentifier.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/RoutineScheduler.h"
#include "engine/ThreadPool.h"

namespace zelvaro {
namespace {

// One pointer for each thread, so an App made current on the main thread is not current on a
// worker.
thread_local App* current_app = nullptr;

using Reach = BehaviourRegistry::Reach;

}  // namespace

App::App(AppSettings settings)
    : settings_(std::move(settings)),
      scenes_(*this),
      routines_(std::make_unique<RoutineScheduler>(*this)),
      behaviours_(std::make_unique<BehaviourRegistry>()),
      destroys_(std::make_unique<DestroyQueue>(clock_)),
      main_thread_(std::make_shared<MainThreadQueue>()),
      renderer_(std::make_unique<HeadlessRenderer>()),
      started_at_(std::chrono::steady_clock::now()) {}

// The order is deliberate: scenes go first, while routines, the pool and services still exist for
// their teardown callbacks. The pool goes before the services, and the Scope keeps static lookups
// working throughout.
App::~App() {
  Scope scope(*this);
  scenes_.UnloadAll(EngineKey());
  routines_->StopAll();
  thread_pool_.reset();
  while (!services_.empty()) services_.pop_back();
  renderer_.reset();
}

App& App::Current() {
  if (!current_app) {
    // A programming mistake, but one a release build must not turn into a null dereference.
    LogError("[Engine] no App is current: use App::Scope or call from inside a frame");
    std::abort();
  }
  return *current_app;
}

App* App::CurrentOrNull() {
  return current_app;
}

// Keeping the former pointer lets scopes nest, for example when one App's frame steps another.
// Scopes must end in reverse order, as local variables do.
App::Scope::Scope(App& app) : previous_(current_app) {
  current_app = &app;
}

App::Scope::~Scope() {
  current_app = previous_;
}

void App::Step(float seconds) {
  assert(seconds >= 0 && "a frame cannot go back in time");
  Scope scope(*this);
  RunFrame(Clock::ToMicros(seconds));
}

void App::StepFrames(int count, float seconds_per_frame) {
  for (int i = 0; i < count; ++i) Step(seconds_per_frame);
}

int App::Run() {
  using std::chrono::steady_clock;
  Scope scope(*this);
  real_clock_ = true;
  steady_clock::time_point last = steady_clock::now();
  while (!quit_requested_) {
    const steady_clock::time_point frame_start = steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(frame_start - last);
    // Updated on paused iterations too, so the time spent paused is dropped and the first full
    // frame after resuming does not jump ahead.
    last = frame_start;
    // Only the pumps run here: the clock stands still and work posted to the main thread waits
    // until full frames resume.
    if (paused_ && !settings_.runInBackground) {
      RunFramePumps();
    } else {
      RunFrame(elapsed.count());
    }
    // The deadline counts from the start of the frame, so work time is part of the interval: at 60
    // frames a second it is 16666 microseconds. A frame that overran does not sleep.
    if (settings_.targetFrameRate > 0) {
      std::this_thread::sleep_until(
          frame_start +
          std::chrono::microseconds(Clock::kMicrosPerSecond / settings_.targetFrameRate));
    }
  }
  real_clock_ = false;
  return exit_code_;
}

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void App::RunFrame(std::int64_t unscaled_delta) {
  // Tested before the frame runs, so a listener added during a frame gets its first figure from
  // the next one.
  if (onFrameTimed.empty()) return RunFrameStages(unscaled_delta);
  const auto start = std::chrono::steady_clock::now();
  RunFrameStages(unscaled_delta);
  onFrameTimed.Invoke(SecondsSince(start));
}

void App::RunFrameStages(std::int64_t unscaled_delta) {
  clock_.BeginFrame(unscaled_delta);
  FixedStage();
  main_thread_->Drain();
  RunFramePumps();
  scenes_.RunSceneStage(EngineKey());
  StartStage();
  UpdateStage();
  routines_->ResumeFrameWaiters();
  LateUpdateStage();
  // Due destroys run before drawing, so the renderer does not see objects removed in this frame.
  destroys_->RunDueDestroys();
  renderer_->Draw(*this);
  // Compacting waits until the frame's stages have finished with these lists.
  behaviours_->Compact();
  routines_->Compact();
}

void App::FixedStage() {
  // A frame may run no fixed step, one or several, depending on how much time is due. The flag
  // stays on until the fixed routines have resumed, so they see the fixed delta as well.
  while (clock_.TakeFixedStep()) {
    clock_.SetInFixedStep(true);
    const float step = Clock::ToSeconds(Clock::kFixedStepMicros);
    if (physics_stepper_) StepPhysics(step);
    behaviours_->RunStage<Reach::Started>("FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    routines_->ResumeFixedWaiters();
    clock_.SetInFixedStep(false);
  }
}

void App::StepPhysics(float seconds) {
  if (onPhysicsStepTimed.empty()) return physics_stepper_(seconds);
  const auto start = std::chrono::steady_clock::now();
  physics_stepper_(seconds);
  onPhysicsStepTimed.Invoke(SecondsSince(start));
}

void App::RunFramePumps() {
  // A pump may add or remove pumps, so the loop walks a copy and checks that each is still
  // registered. With pumps 1, 2 and 3, if 1 removes 2 and adds 4, this frame runs 1 and 3. The
  // shared pointer keeps a pump alive while it removes itself.
  std::vector<FramePump> pumps = frame_pumps_;
  for (const FramePump& pump : pumps) {
    const bool still_added =
        std::any_of(frame_pumps_.begin(), frame_pumps_.end(),
                    [&](const FramePump& entry) { return entry.id == pump.id; });
    if (still_added) (*pump.pump)();
  }
}

void App::StartStage() {
  behaviours_->RunStage<Reach::NotStarted>("Start", [](Behaviour& b) { b.Start(); });
}

void App::UpdateStage() {
  behaviours_->RunStage<Reach::Started>("Update", [](Behaviour& b) { b.Update(); });
}

void App::LateUpdateStage() {
  behaviours_->RunStage<Reach::Started>("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
}

void App::NotifyBehaviours(const char* callback, const std::function<void(Behaviour&)>& call) {
  // Quit and the pause and focus calls may come from outside a frame, where no App would be
  // current for the callbacks.
  Scope scope(*this);
  behaviours_->RunStage<Reach::ActiveObject>(callback, call);
}

void App::Quit(int exit_code) {
  if (quit_requested_) return;
  // Set before notifying, so a callback that calls Quit again returns at once. The first exit code
  // stands: Quit(1) followed by Quit(2) leaves 1.
  quit_requested_ = true;
  exit_code_ = exit_code;
  NotifyBehaviours("OnApplicationQuit",
                   [](Behaviour& behaviour) { behaviour.OnApplicationQuit(); });
  onQuit.Invoke();
}

void App::SimulatePause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  NotifyBehaviours("OnApplicationPause",
                   [paused](Behaviour& behaviour) { behaviour.OnApplicationPause(paused); });
  onPause.Invoke(paused);
}

void App::SimulateFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  NotifyBehaviours("OnApplicationFocus",
                   [focused](Behaviour& behaviour) { behaviour.OnApplicationFocus(focused); });
  onFocus.Invoke(focused);
}

float App::realtimeSinceStartup() const {
  if (!real_clock_) return Clock::ToSeconds(clock_.unscaledTime());
  const auto elapsed = std::chrono::steady_clock::now() - started_at_;
  return std::chrono::duration<float>(elapsed).count();
}

const std::string& App::persistentDataPath() {
  // The path is resolved once and kept, so changing settings_.dataDirectory after the first use
  // has no effect.
  if (data_path_.empty()) data_path_ = ResolveDataDirectory(settings_.dataDirectory);
  return data_path_;
}

const std::string& App::deviceUniqueIdentifier() {
  if (device_id_.empty()) device_id_ = LoadOrCreateDeviceIdentifier(persistentDataPath());
  return device_id_;
}

RoutineHandle App::StartRoutine(Routine routine) {
  return RoutineHandle(routines_->Start(std::move(routine), nullptr));
}

void App::StopRoutine(const RoutineHandle& handle) {
  // An empty handle, or one whose routine belongs to another App's scheduler, is ignored.
  if (handle.task() && handle.task()->scheduler == routines_.get()) routines_->Stop(*handle.task());
}

int App::AddFramePump(std::function<void()> pump) {
  // Ids start at 1 and are not reused, so a stale id cannot remove a newer pump.
  const int id = next_pump_id_++;
  frame_pumps_.push_back({id, std::make_shared<std::function<void()>>(std::move(pump))});
  return id;
}

void App::RemoveFramePump(int id) {
  std::erase_if(frame_pumps_, [id](const FramePump& pump) { return pump.id == id; });
}

void App::PostToMainThread(std::function<void()> work) {
  main_thread_->Post(std::move(work));
}

MainThreadQueue::Poster App::mainThreadPoster() const {
  return MainThreadQueue::Poster(main_thread_);
}

ThreadPool& App::threadPool() {
  if (!thread_pool_) thread_pool_ = std::make_unique<ThreadPool>(2);
  return *thread_pool_;
}

void App::SetPhysicsStepper(std::function<void(float)> stepper) {
  physics_stepper_ = std::move(stepper);
}

void App::SetRenderer(std::unique_ptr<Renderer> renderer) {
  // A null argument installs the headless renderer, so the frame can draw without a null check.
  renderer_ = renderer ? std::move(renderer) : std::make_unique<HeadlessRenderer>();
}

// The pointer refers into services_, so use it before adding a service, which may move the slots.
App::ServiceSlot* App::FindSlot(std::type_index type) {
  for (ServiceSlot& slot : services_) {
    if (slot.type == type) return &slot;
  }
  return nullptr;
}

}  // namespace zelvaro
