#pragma once

// One phone App on the manual clock with its own data directory, and a loopback back-end whose
// answers a test sets: the clock, the catalogue, the season number, the gift switch. A test
// that takes the back-end down makes every route answer 503.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/http/AppHttpClient.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StepUntil.h"

namespace zelvaro::testing {

class FakeBackend {
 public:
  FakeBackend()
      : server_([this](const LoopbackRequest& request) { return Answer(request); }) {}

  std::atomic<std::int64_t> clock{1'000'000};  // back-end seconds
  std::atomic<bool> down{false};

  void SetCatalogue(int status, std::string body) {
    std::lock_guard lock(mutex_);
    catalogueStatus_ = status;
    catalogue_ = std::move(body);
  }
  void SetSeason(std::string body) {
    std::lock_guard lock(mutex_);
    season_ = std::move(body);
  }
  void SetGift(std::string body) {
    std::lock_guard lock(mutex_);
    gift_ = std::move(body);
  }
  void SetSeasonEnd(std::string body) {
    std::lock_guard lock(mutex_);
    seasonEnd_ = std::move(body);
  }
  std::string Url(const std::string& path) const { return server_.Url(path); }
  std::size_t Count(const std::string& path) const {
    std::size_t n = 0;
    for (const LoopbackRequest& request : server_.Requests()) {
      if (request.target.starts_with(path)) ++n;
    }
    return n;
  }
  std::vector<LoopbackRequest> Requests() const { return server_.Requests(); }

 private:
  LoopbackResponse Answer(const LoopbackRequest& request) {
    if (down) return {.status = 503, .body = "down"};
    std::lock_guard lock(mutex_);
    if (request.target.starts_with("/zelvaro/timer_packs/gettime.php")) {
      return {.body = std::to_string(clock.load()) + "\n"};
    }
    if (request.target.starts_with("/tavrin/cart_manager/data/players.json")) {
      return {.status = catalogueStatus_, .body = catalogue_};
    }
    if (request.target.starts_with("/zelvaro/season_number/get_season.php")) return {.body = season_};
    if (request.target.starts_with("/tavrin/zelvaro/manager_mili_gift/")) return {.body = gift_};
    if (request.target.starts_with("/quorvel/zelvaro_manager/timer_sison/")) {
      return {.body = seasonEnd_};
    }
    return {.status = 404};
  }

  mutable std::mutex mutex_;
  int catalogueStatus_ = 404;
  std::string catalogue_;
  std::string season_ = R"({"season_number":1})";
  std::string gift_ = R"({"enabled":0,"manager_mili_gift":1})";
  std::string seasonEnd_ = "2099-01-01T00:00:00+00:00";
  LoopbackServer server_;
};

// A phone: one App whose data lives in a fresh folder, restartable over the same files.
class Phone {
 public:
  Phone() {
    folder_ = std::filesystem::temp_directory_path() /
              ("zelvaro-progression-" + std::to_string(getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(folder_);
    Boot();
  }
  ~Phone() {
    app_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Ends the App without a quit or a pause (the process is killed; only saved data survives),
  // and starts a fresh one over the same folder.
  // Every change the game made was followed by its Save; the blocking save stands for those
  // saves having reached the disk before the process died.
  void Kill() {
    (void)SecurePlayerPrefs::Of(*app_).SaveBlocking();
    app_.reset();
    Boot();
  }

  App& app() { return *app_; }

  template <typename Call>
  auto In(Call call) {
    App::Scope scope(*app_);
    return call();
  }
  GameObject* Create(const std::string& name) {
    return In([&] { return GameObject::Create(name); });
  }

  void Step(float seconds = 1.0f / 60) { app_->Step(seconds); }
  void Run(float seconds, float frame = 1.0f / 60) {
    for (float t = 0; t < seconds - 1e-6f; t += frame) Step(frame);
  }
  // Frames until the condition holds (testing::StepUntil).
  bool StepUntil(const std::function<bool()>& condition, float frame = 1.0f / 60) {
    return testing::StepUntil(*app_, condition, frame);
  }
  // A few frames while nothing is in flight, for answers that must have arrived.
  void Settle(int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      AppHttpClient(*app_).WaitForActivity(std::chrono::milliseconds(2));
      Step(0);
    }
  }

  template <typename Key>
  auto Get(const Key& key) {
    return In([&] { return SecurePlayerPrefs::Get(key); });
  }
  template <typename Key>
  bool Has(const Key& key) {
    return In([&] { return SecurePlayerPrefs::Has(key); });
  }
  template <typename Key, typename Value>
  void Set(const Key& key, Value value) {
    In([&] {
      SecurePlayerPrefs::Set(key, value);
      SecurePlayerPrefs::Save();
    });
  }
  void Mark(const PresenceKey& key) {
    In([&] {
      SecurePlayerPrefs::Mark(key);
      SecurePlayerPrefs::Save();
    });
  }

 private:
  void Boot() {
    AppSettings settings;
    settings.name = "phone";
    settings.dataDirectory = folder_.string();
    app_ = std::make_unique<App>(settings);
  }
  std::filesystem::path folder_;
  std::unique_ptr<App> app_;
};

}  // namespace zelvaro::testing
