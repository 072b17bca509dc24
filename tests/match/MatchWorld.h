/*
 * Sets up a server and phones for match tests and gives access to what each one holds. MatchWorld
 * builds the same match scene in every node, puts a memory transport on the shared network into
 * its manager, and starts it as server or client. MatchNode then finds objects inside its own App
 * through In, so one tag gives a different object on each node.
 */
#pragma once

// A match server and its phones, each its own App, over one in-memory network on one manual
// clock (AppWorld.h). Every phone gets its own data directory under a fresh temporary folder.

#include <unistd.h>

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
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "tests/support/AppWorld.h"

namespace zelvaro::testing {

struct MatchNode : AppNode {
  // Set by MakeNode from the scene it has just built; the scene's object owns it.
  NetworkManagerFootball* manager = nullptr;

  // Look the object up again after the world has run, since avatars and the ball can be destroyed
  // meanwhile.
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
    // Both tags are tried because the server may have given this phone the side it did not ask
    // for.
    for (const char* tag : {"player1", "player2"}) {
      PlayerMovement* avatar = Avatar(tag);
      if (avatar != nullptr && avatar->isLocalPlayer()) return avatar;
    }
    return nullptr;
  }
  int SavedInt(const IntKey& key) {
    return In([&] { return SecurePlayerPrefs::Get(key); });
  }
};

class MatchWorld : public AppWorld<MatchNode> {
 public:
  static constexpr std::uint16_t kPort = 7777;

  explicit MatchWorld(MatchSceneSettings settings = ShortMatch(), LinkConditions link = {},
                      std::uint32_t seed = 1)
      : AppWorld(link, seed), settings_(settings) {
    // The process id separates test processes running side by side, and the object's address
    // separates worlds alive in one process.
    folder_ = std::filesystem::temp_directory_path() /
              ("zelvaro-match-" + std::to_string(getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // Both parts of the name can come round again, so leftovers of an earlier run are cleared
    // first.
    std::filesystem::remove_all(folder_);
  }
  ~MatchWorld() {
    // The nodes must go before the folder their Apps keep data in, and before this class's
    // members, which are destroyed ahead of the base.
    RemoveNodes();
    std::filesystem::remove_all(folder_);
  }

  static MatchSceneSettings ShortMatch() {
    MatchSceneSettings settings;
    settings.matchSeconds = 20;
    settings.pregameSeconds = 5;
    return settings;
  }

  // The default gate has an empty secret and admits everyone, so its clock can stand at zero.
  MatchNode& StartServer(JoinGate gate = JoinGate("", "", [] { return std::int64_t{0}; })) {
    MatchNode& node = MakeNode("server");
    node.In([&] {
      // Set before the start, so that no phone is judged by another gate.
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
      // The side and name are stored in this node's own preferences before the client starts. The
      // spaces around the name let tests see that the match shows it trimmed.
      PlayerPrefs::Set(plain_settings::ChoisePlOnline(), side);
      SecurePlayerPrefs::Set(saved_state::Username(), " " + name + " ");
      SecurePlayerPrefs::Set(saved_state::SeasonNumber(), 3);
      node.manager->SetCredential(credential);
      // Shows only that the client started; a phone the server later refuses passes this too.
      EXPECT_TRUE(node.manager->StartClient().ok());
    });
    return node;
  }

  void Stop(MatchNode& node) {
    // The node and its App stay in the world. A phone that comes back is a new node from
    // StartPhone, and under the same name it uses the same data directory.
    node.In([&] { node.manager->StopClient(); });
  }

  // The node's phone loses (true) or regains (false) its network: nothing goes in or out.
  void Cut(MatchNode& node, bool cut) {
    // The cast holds because MakeNode gives every node a MemoryTransport; any other kind would
    // throw std::bad_cast.
    network().SetCut(dynamic_cast<MemoryTransport&>(node.manager->transport()).endpoint(), cut);
  }

  // Valid only after StartServer, as the pointer is null until then.
  MatchNode& server() { return *server_; }
  const MatchSceneSettings& settings() const { return settings_; }

 private:
  MatchNode& MakeNode(const std::string& name) {
    AppSettings app;
    app.name = name;
    app.dataDirectory = (folder_ / name).string();
    MatchNode& node = AddNode(app);
    node.In([&] {
      BuildMatchScene(node.app->scenes().active(), settings_);
      node.manager = GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
      node.manager->SetTransport(std::make_unique<MemoryTransport>(network()));
      // The port belongs to the transport, so it is set after the transport is in place, and it is
      // the same on server and phones.
      node.manager->transport().set_port(kPort);
    });
    return node;
  }

  MatchSceneSettings settings_;
  std::filesystem::path folder_;
  MatchNode* server_ = nullptr;
};

}  // namespace zelvaro::testing
