/*
 * Walks the App through the menu tour and turns the result into an exit code, with a picture per
 * stop when a folder was given. RunTour prepares the settings, scenes and App and passes
 * RunMenuTour its hooks: one waits for HTTP activity between frames, the other has TourPictures
 * capture and write a frame. Without a folder no renderer is installed here and the picture hook
 * stays unset.
 */
#include "apps/zelvaro/TourRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <optional>

#include "apps/zelvaro/ClientAssets.h"
#include "apps/zelvaro/ClientRenderer.h"
#include "apps/zelvaro/RoadBot.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/http/AppHttpClient.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/window/Window.h"
#include "persistence/SecurePlayerPrefs.h"
#include "scenes/MenuTour.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 2220, kHeight = 1080;

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM"), -1 when not there.
double StatusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon is part of the match, so a field whose name merely starts the same is passed over.
    // The kernel gives these values in kB, and stod skips the blanks and stops at the unit:
    // "VmRSS:  204800 kB" gives 200.
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return -1;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "zelvaro: %s\n", message.c_str());
  return code;
}

// Draws the App and writes one picture per stop into the folder.
class TourPictures {
 public:
  // Has to succeed before Take is called, which relies on the folder and the renderer set here. A
  // folder that already exists is fine; other trouble making it comes back as an error, not an
  // exception.
  Result<void> Open(App& app, const fs::path& folder) {
    folder_ = folder;
    std::error_code made;
    fs::create_directories(folder_, made);
    if (made) return MakeError("cannot make " + folder_.string() + ": " + made.message());
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    Result<std::unique_ptr<Window>> window = Window::Open(options);
    Result<std::unique_ptr<SdlRenderBackend>> backend =
        window.ok() ? window.value()->CreateBackend() : SdlRenderBackend::Offscreen(kWidth, kHeight);
    if (!backend.ok()) return backend.error();
    renderer_ = &InstallClientRenderer(app, std::move(backend.value()));
    if (window.ok()) {
      // The renderer draws on after Open returns, so the window moves into the member; left in the
      // local it would be destroyed at the end of this call.
      window_ = std::move(window.value());
      window_->Attach(app);
    } else {
      app.Service<Screen>() = Screen{kWidth, kHeight, 1};
    }
    LoadClientAssets(app, renderer_->backend());
    return {};
  }

  // Steps the App itself to get its frame, so each picture moves the tour on by one kTourFrame.
  // The stop's name becomes the file name, so two stops of one name would share a file.
  Result<void> Take(App& app, const std::string& stop) {
    std::optional<Result<PixelImage>> pixels;
    renderer_->CaptureNextFrame([&](Result<PixelImage> frame) { pixels.emplace(std::move(frame)); });
    app.Step(kTourFrame);
    if (!pixels || !pixels->ok()) return MakeError(pixels ? pixels->error().message : "no frame was drawn");
    return WritePng(pixels->value(), (folder_ / (stop + ".png")).string());
  }

 private:
  // Made before the App and destroyed after it: the window outlives the App's renderer.
  std::unique_ptr<Window> window_;
  fs::path folder_;
  // Not owned; null until Open has installed the renderer.
  SceneRenderer* renderer_ = nullptr;
};

}  // namespace

int RunTour(const ClientOptions& options) {
  Result<ClientSettings> client = ClientSettingsOf(options);
  if (!client) return Fail(2, client.error().message);
  RegisterScenes();
  RegisterRoadScenes();
  TourPictures pictures;
  AppSettings settings;
  settings.name = "tour";
  settings.dataDirectory = options.dataDirectory;
  App app(settings);
  app.EmplaceService<ClientSettings>(client.value());
  TourHooks hooks;
  // Gives network answers up to 2 ms to arrive between frames, where stepping on at once would use
  // up the tour's frames faster than a back-end can reply.
  hooks.betweenFrames = [&app] { AppHttpClient(app).WaitForActivity(std::chrono::milliseconds(2)); };
  if (!options.tourPictures.empty()) {
    if (Result<void> opened = pictures.Open(app, options.tourPictures); !opened) {
      return Fail(1, "tour: no pictures: " + opened.error().message);
    }
    hooks.picture = [&](const std::string& stop) { return pictures.Take(app, stop); };
  }
  const Result<void> toured = RunMenuTour(app, hooks);
  // Comes before the look at the tour's result, so the state of a failed tour is saved too. A
  // failed save is logged and leaves the exit code as it is.
  if (Result<void> saved = SecurePlayerPrefs::Of(app).SaveBlocking(); !saved) {
    LogError("[zelvaro] could not save the saved-state store: " + saved.error().message);
  }
  if (!toured) return Fail(1, "tour: " + toured.error().message);
  std::printf("tour: every panel passed\n");
  std::printf("tour: resident memory %.1f MiB (peak %.1f MiB)\n", StatusMiB("VmRSS"), StatusMiB("VmHWM"));
  return 0;
}

}  // namespace zelvaro
