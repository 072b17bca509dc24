#pragma once

// A match server and its phones, each its own App, over one in-memory network on one manual
// clock. Every phone gets its own data directory under a fresh temporary folder.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "match/BallController.h"
#include "match/MatchScene.h"
#include "match/NetworkManagerFootball.h"
#include "match/PlayerMovement.h"
#include "match/manager_online.h"
#include "net/MemoryNetwork.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro::testing {

struct MatchNode {
  std::unique_ptr<App> app;
  NetworkManagerFootball* manager = nullptr;

  template <typename Call>
  auto In(Call call) {
    App::Scope scope(*app);
    return call();
  }
  GameObject* Tagged(const char* tag) {
    return In([&] { return GameObject::FindWithTag(tag); });
  }
  manager_online* State() {
    GameObject* object = Tagged("manager_online");
    return object ? object->GetComponent<manager_online>() : nullptr;
  }
  BallController* Ball() {
    GameObject* object = Tagged("Ball");
    return object ? object->GetComponent<BallController>() : nullptr;
  }
  PlayerMovement* Avatar(const char* tag) {
    GameObject* object = Tagged(tag);
    return object ? object->GetComponent<PlayerMovement>() : nullptr;
  }
  // The phone's own avatar.
  PlayerMovement* LocalAvatar() {
    for (const char* tag : {"player1", "player2"}) {
      PlayerMovement* avatar = Avatar(tag);
      if (avatar != nullptr && avatar->isLocalPlayer()) return avatar;
    }
    return nullptr;
  }
  int SavedInt(const std::string& key) {
    return In([&] { return SecurePlayerPrefs::GetInt(key, 0); });
  }
};

class MatchWorld {
 public:
  static constexpr std::uint16_t kPort = 7777;
  static constexpr double kFrame = 1.0 / 60;

  explicit MatchWorld(MatchSceneSettings settings = ShortMatch())
      : settings_(settings), network_([this] { return now_; }) {
    folder_ = std::filesystem::temp_directory_path() /
              ("zelvaro-match-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder_);
  }
  ~MatchWorld() {
    nodes_.clear();
    std::filesystem::remove_all(folder_);
  }

  static MatchSceneSettings ShortMatch() {
    MatchSceneSettings settings;
    settings.matchSeconds = 20;
    settings.pregameSeconds = 5;
    return settings;
  }

  MatchNode& StartServer(JoinGate gate = JoinGate("", "", [] { return std::int64_t{0}; })) {
    MatchNode& node = MakeNode("server");
    node.In([&] {
      node.manager->SetJoinGate(std::move(gate));
      EXPECT_TRUE(node.manager->StartServer().ok());
    });
    server_ = &node;
    return node;
  }

  // A phone whose stored side is `side` ("choise_pl_online"), with a username and a season.
  MatchNode& StartPhone(const std::string& name, const std::string& side,
                        const std::string& credential = "") {
    MatchNode& node = MakeNode(name);
    node.In([&] {
      PlayerPrefs::SetString("choise_pl_online", side);
      SecurePlayerPrefs::SetString("username", " " + name + " ");
      SecurePlayerPrefs::SetInt("season_number", 3);
      node.manager->SetCredential(credential);
      EXPECT_TRUE(node.manager->StartClient().ok());
    });
    return node;
  }

  void Run(double seconds) {
    for (double end = now_ + seconds - 1e-9; now_ < end;) Frame();
  }
  void Frame() {
    now_ += kFrame;
    for (auto& node : nodes_) {
      if (node->app) node->app->Step(static_cast<float>(kFrame));
    }
  }
  // Frames until the condition holds, at most `limit` seconds; whether it held.
  template <typename Condition>
  bool RunUntil(Condition condition, double limit) {
    for (double end = now_ + limit; now_ < end; Frame()) {
      if (condition()) return true;
    }
    return condition();
  }
  void Stop(MatchNode& node) {
    node.In([&] { node.manager->StopClient(); });
  }

  MatchNode& server() { return *server_; }
  double now() const { return now_; }
  const MatchSceneSettings& settings() const { return settings_; }

 private:
  MatchNode& MakeNode(const std::string& name) {
    auto node = std::make_unique<MatchNode>();
    AppSettings app;
    app.name = name;
    app.dataDirectory = (folder_ / name).string();
    node->app = std::make_unique<App>(app);
    App::Scope scope(*node->app);
    BuildMatchScene(node->app->scenes().active(), settings_);
    node->manager = GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
    node->manager->SetTransport(std::make_unique<MemoryTransport>(network_));
    node->manager->transport().set_port(kPort);
    nodes_.push_back(std::move(node));
    return *nodes_.back();
  }

  MatchSceneSettings settings_;
  double now_ = 0;
  MemoryNetwork network_;
  std::filesystem::path folder_;
  std::vector<std::unique_ptr<MatchNode>> nodes_;
  MatchNode* server_ = nullptr;
};

}  // namespace zelvaro::testing
