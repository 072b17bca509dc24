// Frame cost of a scene of N objects, each with a behaviour that updates every frame and a
// routine that waits one frame at a time. Reports the time per object per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace zelvaro {
namespace {

class Spinner : public Behaviour {
 public:
  void Start() override { StartCoroutine(Pulse()); }
  void Update() override { transform().localRotation += 90 * Time::deltaTime(); }

 private:
  Routine Pulse() {
    while (true) {
      co_await NextFrame();
      ++pulses_;
    }
  }
  int pulses_ = 0;
};

void BM_FrameWithBehavioursAndRoutines(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  App app;
  {
    App::Scope scope(app);
    for (int i = 0; i < count; ++i) {
      GameObject::Create("spinner " + std::to_string(i))->AddComponent<Spinner>();
    }
  }
  app.Step(1.0f / 60);  // Start: every routine begins
  for (auto _ : state) app.Step(1.0f / 60);
  // Seconds per object per frame; printed with an SI suffix ("52n" is 52 ns).
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithBehavioursAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvaro
