#pragma once

// A phone for the account and social tests: one App on the manual clock with its own data
// directory, the menu's account panels built on its canvas, pointed at a back-end URL. Widgets
// are pressed by name (ui::Press); text is typed into a field as a keyboard types it.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "account/AccountPanels.h"
#include "account/ClientSettings.h"
#include "account/FriendsClient_NoAuth.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneSet.h"
#include "engine/http/AppHttpClient.h"
#include "engine/input/KeyInput.h"
#include "engine/ui/PressByName.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/ScreenKit.h"
#include "tests/support/StepUntil.h"

namespace zelvaro::testing {

class SocialPhone {
 public:
  SocialPhone(const std::string& name, const std::string& backendUrl) {
    folder_ = std::filesystem::temp_directory_path() /
              ("zelvaro-social-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    AppSettings settings;
    settings.name = name;
    settings.dataDirectory = folder_.string();
    app_ = std::make_unique<App>(settings);
    ClientSettings client;
    client.backend = backendUrl;
    Result<ClientSettings> resolved = ResolveClientSettings(client);
    EXPECT_TRUE(resolved.ok());
    settings_ = resolved.ok() ? resolved.value() : client;
    App::Scope scope(*app_);
    {
      SecurePlayerPrefs::Set(saved_state::Username(), "مهمان" + name);
      SecurePlayerPrefs::Set(saved_state::FakeUsername(), 1);
      GameObject& canvas = ScreenKit::BuildCanvas(app_->scenes().active());
      ScreenKit kit(*app_);
      panels = BuildAccountPanels(canvas, kit, settings_, {}, nullptr);
    }
  }
  ~SocialPhone() {
    app_.reset();
    std::filesystem::remove_all(folder_);
  }

  App& app() { return *app_; }
  const ClientSettings& settings() const { return settings_; }

  template <typename Call>
  auto In(Call call) {
    App::Scope scope(*app_);
    return call();
  }

  void Step(float seconds = 1.0f / 60) { app_->Step(seconds); }
  // Frames until the condition holds (testing::StepUntil).
  bool StepUntil(const std::function<bool()>& condition, float frame = 1.0f / 60) {
    return testing::StepUntil(*app_, condition, frame);
  }
  // Frames until no request is in flight.
  bool Settle() {
    return StepUntil([this] { return AppHttpClient(*app_).ActiveCount() == 0; });
  }

  void Press(const std::string& name) {
    Step();  // a frame first: what the last action showed is laid out
    Result<void> pressed = ui::Press(*app_, name);
    ASSERT_TRUE(pressed.ok()) << name << ": " << pressed.error().message;
    Step();
  }
  void Type(const std::string& field, const std::string& text) {
    Press(field);
    app_->Service<KeyInput>().PushText(text);
    Step();
  }
  bool Shown(const std::string& name) {
    return In([&] { return GameObject::Find(name) != nullptr; });
  }

  // Signs up through the sign-up panel; true when the back-end took it.
  bool SignUp(const std::string& username, const std::string& password) {
    In([&] { panels.OpenAccount(); });
    Type("username", username);
    Type("number", "09121234567");
    Type("pass", password);
    Press("set_username_2");
    return StepUntil([&] { return !panels.signUp.sender->isSending; }) &&
           In([] { return SecurePlayerPrefs::Get(saved_state::FakeUsername()) == 0; });
  }

  FriendsClient_NoAuth& friends() { return *panels.friendsClient; }

  AccountPanels panels;

 private:
  std::filesystem::path folder_;
  std::unique_ptr<App> app_;
  ClientSettings settings_;
};

}  // namespace zelvaro::testing
