// Cost of one physics step with 100 dynamic bodies bouncing and piling up in a closed box: on
// the bare world, and through the components of an App (transform sync and report dispatch on
// top).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace zelvaro::physics {
namespace {

// Simulated seconds per step: 50 steps make one second, which is how long both benchmarks run
// before the timing starts.
constexpr float kStep = 0.02f;
constexpr float kHalfWidth = 8.5f;   // about a stadium's width
constexpr float kHalfHeight = 4.5f;

// Builds the box as one static body with an edge chain. The first corner is repeated at the end
// because four sides need five points; without the last one the left side would stay open.
void AddWalls(PhysicsWorld& world) {
  BodyDefinition frame;
  frame.type = BodyType::Static;
  const BodyId box = world.CreateBody(frame);
  const Vector2 corners[] = {{-kHalfWidth, -kHalfHeight}, {kHalfWidth, -kHalfHeight},
                             {kHalfWidth, kHalfHeight}, {-kHalfWidth, kHalfHeight},
                             {-kHalfWidth, -kHalfHeight}};
  ColliderDefinition walls;
  walls.shape = EdgeShape{{std::begin(corners), std::end(corners)}};
  (void)world.CreateCollider(box, walls).value();
}

// A fixed pseudo-random sequence, so every run simulates the same scene.
class Scatter {
 public:
  // Steps a linear congruential generator, whose unsigned arithmetic wraps at 2^32, and scales the
  // upper 24 bits, as many as a float holds exactly, to the range from low to high. The first step
  // from 12345 gives 87628868, so the fraction is 342300 / 2^24, about 0.0204, and Next(-7.5, 7.5)
  // returns about -7.19.
  float Next(float low, float high) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t seed_ = 12345;
};

// Half circles (balls), half boxes (avatars), thrown in every direction.
void AddBodies(PhysicsWorld& world, int count) {
  Scatter scatter;
  auto next = [&scatter](float low, float high) { return scatter.Next(low, high); };
  for (int i = 0; i < count; ++i) {
    BodyDefinition body;
    // Centres start at least 1 unit inside the walls, within 7.5 by 3.5 of the middle. Braced
    // lists evaluate from left to right, so x is drawn before y; adding or reordering a draw
    // changes every body after it.
    body.position = {next(-kHalfWidth + 1, kHalfWidth - 1), next(-kHalfHeight + 1, kHalfHeight - 1)};
    body.velocity = {next(-10, 10), next(-10, 10)};
    const BodyId id = world.CreateBody(body);
    ColliderDefinition collider;
    collider.material.bounciness = 0.5f;
    if (i % 2 == 0) {
      collider.shape = CircleShape{{}, 0.25f};
    } else {
      collider.shape = BoxShape{{}, {0.5f, 0.9f}, 0.0f};
    }
    (void)world.CreateCollider(id, collider).value();
  }
}

void BM_PhysicsStepHundredBodiesInABox(benchmark::State& state) {
  PhysicsWorld world;
  AddWalls(world);
  AddBodies(world, static_cast<int>(state.range(0)));
  for (int i = 0; i < 50; ++i) world.Step(kStep);  // past the first scatter
  for (auto _ : state) {
    world.Step(kStep);
    // Taking the events is inside the timed loop and so part of the figure; DoNotOptimize keeps
    // the unused result from being dropped.
    benchmark::DoNotOptimize(world.TakeEvents());
  }
  state.SetLabel("µs per 0.02 s step");
}
BENCHMARK(BM_PhysicsStepHundredBodiesInABox)->Arg(100)->Unit(benchmark::kMicrosecond);

// A hit counter on every body, so the reports are delivered to a behaviour.
class HitCounter : public Behaviour {
 public:
  void OnCollisionEnter2D(const Collision2D&) override { ++hits; }
  int hits = 0;
};

void BM_AppPhysicsStepHundredBodiesInABox(benchmark::State& state) {
  App app;
  // The scope is declared after the app and lasts to the end of the function, so it covers
  // building the objects as well as stepping them, and ends before the app is destroyed.
  App::Scope scope(app);
  GameObject* box = GameObject::Create("box");
  box->AddComponent<EdgeCollider2D>()->SetPoints({{-kHalfWidth, -kHalfHeight},
                                                  {kHalfWidth, -kHalfHeight},
                                                  {kHalfWidth, kHalfHeight},
                                                  {-kHalfWidth, kHalfHeight},
                                                  {-kHalfWidth, -kHalfHeight}});
  Scatter scatter;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* object = GameObject::Create("body");
    object->transform().SetPosition(Vector3(scatter.Next(-kHalfWidth + 1, kHalfWidth - 1),
                                            scatter.Next(-kHalfHeight + 1, kHalfHeight - 1), 0));
    auto* body = object->AddComponent<Rigidbody2D>();
    body->SetVelocity({scatter.Next(-10, 10), scatter.Next(-10, 10)});
    Collider2D* collider = nullptr;
    if (i % 2 == 0) {
      auto* circle = object->AddComponent<CircleCollider2D>();
      circle->SetRadius(0.25f);
      collider = circle;
    } else {
      auto* rectangle = object->AddComponent<BoxCollider2D>();
      rectangle->SetSize({0.5f, 0.9f});
      collider = rectangle;
    }
    collider->SetMaterial({.friction = 0.4f, .bounciness = 0.5f});
    object->AddComponent<HitCounter>();
  }
  // Steps the physics service directly rather than through App::Step, so the timed loop holds a
  // physics step and not a whole frame.
  PhysicsSystem& physics = app.Service<PhysicsSystem>();
  for (int i = 0; i < 50; ++i) physics.Step(kStep);
  for (auto _ : state) physics.Step(kStep);
  state.SetLabel("µs per 0.02 s step");
}
BENCHMARK(BM_AppPhysicsStepHundredBodiesInABox)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvaro::physics
