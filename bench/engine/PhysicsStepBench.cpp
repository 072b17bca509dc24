// Cost of one physics step with 100 dynamic bodies bouncing and piling up in a closed box.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "engine/physics/PhysicsWorld.h"

namespace zelvaro::physics {
namespace {

constexpr float kStep = 0.02f;
constexpr float kHalfWidth = 8.5f;   // about a stadium's width
constexpr float kHalfHeight = 4.5f;

void AddWalls(PhysicsWorld& world) {
  BodyDefinition frame;
  frame.type = BodyType::Static;
  const BodyId box = world.CreateBody(frame);
  const Vec2 corners[] = {{-kHalfWidth, -kHalfHeight}, {kHalfWidth, -kHalfHeight},
                          {kHalfWidth, kHalfHeight}, {-kHalfWidth, kHalfHeight},
                          {-kHalfWidth, -kHalfHeight}};
  ColliderDefinition walls;
  walls.shape = EdgeShape{{std::begin(corners), std::end(corners)}};
  (void)world.CreateCollider(box, walls).value();
}

// Half circles (balls), half boxes (avatars), thrown in every direction.
void AddBodies(PhysicsWorld& world, int count) {
  std::uint32_t seed = 12345;
  auto next = [&seed](float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    BodyDefinition body;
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
    benchmark::DoNotOptimize(world.TakeEvents());
  }
  state.SetLabel("µs per 0.02 s step");
}
BENCHMARK(BM_PhysicsStepHundredBodiesInABox)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvaro::physics
