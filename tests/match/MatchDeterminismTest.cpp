// Same inputs, same match: two bots play 3,000 physics steps on the manual clock and the
// server's state hashes alike every time, and as it did when the numbers were last tuned.
#include <bit>
#include <cstdint>

#include "MatchWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/BotDriver.h"

namespace zelvaro::testing {
namespace {

constexpr int kPhysicsSteps = 3000;
// The state of the scripted match when its numbers were last tuned. A change of the engine, the
// physics, the networking or the rules that changes play changes it: when that change is meant,
// put the printed hash here.
constexpr std::uint64_t kGoldenHash = 6834258776514946390ull;
constexpr double kStepSeconds = 0.02;

struct Hash {
  std::uint64_t value = 1469598103934665603ull;
  void Add(std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xffu;
      value *= 1099511628211ull;
    }
  }
  void Add(float number) { Add(std::bit_cast<std::uint32_t>(number)); }
  void Add(Vector2 vector) {
    Add(vector.x);
    Add(vector.y);
  }
};

void AddBody(Hash& hash, Component* component) {
  ASSERT_NE(component, nullptr);
  auto* body = component->gameObject().GetComponent<Rigidbody2D>();
  hash.Add(body->position());
  hash.Add(body->velocity());
}

struct Outcome {
  std::uint64_t hash = 0;
  int goals = 0;
};

Outcome PlayScriptedMatch() {
  MatchSceneSettings settings;
  settings.matchSeconds = 90;
  settings.pregameSeconds = 5;
  MatchWorld world(settings);
  MatchNode& server = world.StartServer();
  for (auto [name, side] : {std::pair{"sara", "player1"}, std::pair{"reza", "player2"}}) {
    MatchNode& phone = world.StartPhone(name, side);
    phone.In([] { GameObject::Find("NetworkManager")->AddComponent<BotDriver>(); });
  }
  world.Run(kPhysicsSteps * kStepSeconds);
  Hash hash;
  manager_online* state = server.State();
  hash.Add(static_cast<std::uint32_t>(state->goal_player1.get()));
  hash.Add(static_cast<std::uint32_t>(state->goal_player2.get()));
  hash.Add(static_cast<std::uint32_t>(state->timer.get()));
  server.In([&] {
    AddBody(hash, server.Ball());
    AddBody(hash, server.Avatar("player1"));
    AddBody(hash, server.Avatar("player2"));
  });
  return {hash.value, state->goal_player1 + state->goal_player2};
}

TEST(MatchDeterminism, the_same_inputs_give_the_same_state_after_3000_physics_steps) {
  Outcome first = PlayScriptedMatch();
  Outcome second = PlayScriptedMatch();
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_EQ(first.hash, kGoldenHash) << "play changed; see kGoldenHash";
  EXPECT_GT(first.goals, 0) << "the bots should score in a minute of play";
  RecordProperty("state_hash", std::to_string(first.hash));
  std::printf("match state hash after %d steps: %llu (%d goals)\n", kPhysicsSteps,
              static_cast<unsigned long long>(first.hash), first.goals);
}

}  // namespace
}  // namespace zelvaro::testing
