// The phone in a match: a server, the built-in bot as the opponent's phone and a measured phone
// (also played by the bot, so the ball is in play) over the in-memory network at 60 frames per
// second. Times the measured phone's frames, our code alone and with the whole picture drawn at
// 1280 x 720 in a window on SDL's offscreen video driver (when no display is set); then, over a
// phone link (100 ms round trip, ± 20 ms, 5 % loss each way), prints how smoothly the phone
// shows the play: the share of frames in which the drawn ball stands while the server's ball
// moves, the playback delay of remote bodies, the frames from a press of the move control to the
// own avatar moving that way on screen, and the wire bytes per second the server sends a phone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/window/Window.h"
#include "match/BotDriver.h"
#include "match/MatchScene.h"
#include "match/NetworkManagerFootball.h"
#include "match/PlayerMovement.h"
#include "match/screen/MatchView.h"
#include "net/MemoryNetwork.h"
#include "net/MemoryTransport.h"
#include "net/NetworkTime.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kIpUdpHeader = 28;
constexpr double kEnetProtocolHeader = 2;
constexpr double kEnetCommandHeader = 8;  // one send command
constexpr double kEnetHeader = kEnetProtocolHeader + kEnetCommandHeader;
constexpr double kSnapshotRate = 30;

// Runs code in the App, as game code would run inside its frame.
template <typename Call>
auto In(App& app, Call call) {
  App::Scope scope(app);
  return call();
}

class PhoneMatch {
 public:
  explicit PhoneMatch(LinkConditions link, bool drawn = false, unsigned seed = 3)
      : network_([this] { return now_; }, seed) {
    network_.conditions = link;
    folder_ = std::filesystem::temp_directory_path() / "zelvaro-bench-phone";
    std::filesystem::remove_all(folder_);
    settings_.matchSeconds = 100000;
    settings_.pregameSeconds = 3;
    server_ = Make("server", "", false);
    In(*server_, [&] { Manager()->StartServer().ok(); });
    opponent_ = Make("opponent", "player2", false);
    phone_ = Make("phone", "player1", drawn);
    // Connected, past the kick-off countdown, the link measured.
    for (int frame = 0; frame < 8 * 60; ++frame) Frame();
  }
  ~PhoneMatch() {
    phone_.reset();
    opponent_.reset();
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  bool drawing() const { return drawing_; }

  // One frame of every App; returns the measured phone's share in seconds.
  double Frame() {
    now_ += kFrame;
    server_->Step(kFrame);
    opponent_->Step(kFrame);
    const auto start = std::chrono::steady_clock::now();
    phone_->Step(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  App& server() { return *server_; }
  App& phone() { return *phone_; }
  // Inside In(app).
  static NetworkManagerFootball* Manager() {
    return GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
  }

 private:
  std::unique_ptr<App> Make(const std::string& name, const std::string& side, bool drawn) {
    AppSettings settings;
    settings.name = name;
    settings.dataDirectory = (folder_ / name).string();
    auto app = std::make_unique<App>(settings);
    In(*app, [&] {
      BuildMatchScene(app->scenes().active(), settings_);
      if (drawn) Draw(*app);
      if (!side.empty()) BuildMatchView(app->scenes().active(), settings_);
      NetworkManagerFootball* manager = Manager();
      manager->SetTransport(std::make_unique<MemoryTransport>(network_));
      if (side.empty()) return;
      PlayerPrefs::Set(plain_settings::ChoisePlOnline(), side);
      SecurePlayerPrefs::Set(saved_state::Username(), name);
      manager->gameObject().AddComponent<BotDriver>();
      manager->StartClient().ok();
    });
    return app;
  }

  // The whole picture at 1280 x 720 with the game's art, when a window opens.
  void Draw(App& app) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    auto opened = Window::Open(options);
    if (!opened.ok()) return;
    window_ = std::move(opened.value());
    auto backend = window_->CreateBackend();
    if (!backend.ok()) return;
    auto renderer = std::make_unique<SceneRenderer>(std::move(backend.value()));
    RenderBackend& drawer = renderer->backend();
    app.Service<Screen>() = Screen{1280, 720, 1};
    app.SetRenderer(std::move(renderer));
    const std::filesystem::path assets = std::filesystem::path(ZELVARO_SOURCE_DIR) / "assets";
    drawing_ = app.Service<Theme>().Load(assets).ok() &&
               app.Service<SpriteAtlas>().Load(assets / "art", 0.5f, drawer).ok();
  }

  MatchSceneSettings settings_;
  double now_ = 0;
  MemoryNetwork network_;
  std::filesystem::path folder_;
  std::unique_ptr<Window> window_;
  bool drawing_ = false;
  std::unique_ptr<App> server_;
  std::unique_ptr<App> opponent_;
  std::unique_ptr<App> phone_;
};

// One iteration is one phone frame in the match: the scene, the network, the presenter and the
// controls, nothing drawn.
void BM_PhoneMatchFrame(benchmark::State& state) {
  PhoneMatch match({});
  for (auto _ : state) state.SetIterationTime(match.Frame());
}
BENCHMARK(BM_PhoneMatchFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same with the whole frame drawn at 1280 x 720.
void BM_PhoneMatchFrameDrawn1280x720(benchmark::State& state) {
  PhoneMatch match({}, true);
  if (!match.drawing()) {
    state.SkipWithError("no window or art to draw with");
    return;
  }
  for (auto _ : state) state.SetIterationTime(match.Frame());
}
BENCHMARK(BM_PhoneMatchFrameDrawn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);

GameObject* Tagged(App& app, const char* tag) {
  return In(app, [&] { return GameObject::FindWithTag(tag); });
}

PlayerMovement* OwnAvatar(App& phone) {
  return In(phone, [&]() -> PlayerMovement* {
    for (PlayerMovement* player : FindObjectsOfType<PlayerMovement>()) {
      if (player->isLocalPlayer()) return player;
    }
    return nullptr;
  });
}

// Where the server had the ball at a server time, from the positions it had at each frame.
struct BallTrack {
  std::vector<std::pair<double, Vector2>> samples;

  Vector2 At(double time) const {
    auto after = std::lower_bound(samples.begin(), samples.end(), time,
                                  [](const auto& sample, double t) { return sample.first < t; });
    if (after == samples.begin()) return after->second;
    if (after == samples.end()) return samples.back().second;
    const auto& before = *(after - 1);
    const auto t = static_cast<float>((time - before.first) / (after->first - before.first));
    return Vector2::Lerp(before.second, after->second, t);
  }
};

// Half the snapshots' position step (1/100 unit, a pixel on a 1080-line screen): a ball creeping
// less than that in a frame's stretch of play is drawn still by design.
constexpr float kSmallestSentMove = 0.005f;

// A minute of play over a phone link. ball_stall_percent: frames in which the drawn ball did not
// move while the server's ball moved (by kSmallestSentMove or more) during the stretch of server
// time the frame shows (a frame shows the play a playback delay late), of the frames in which it
// moved; a kick-off reset is a jump, not a move. playback_delay_ms: the
// phone's playback delay, mean and largest. press_to_screen_frames: from a press of a move
// control (by the bot) to the frame the own avatar is drawn moving that way, mean and largest
// (0: the same frame); presses at the back wall or while frozen are not counted.
// wire_bytes_per_second: what the server sends one phone, IP, UDP and ENet headers included;
// as over ENet, whose host the server flushes once a frame, the messages of one frame share a
// datagram and each adds its send command. wire_ratio_to_floor: against the headers alone at 30
// snapshots/s. datagrams_per_second: those datagrams.
struct LinkFigures {
  int moving = 0, stalled = 0, presses = 0, pressFrames = 0, longestPress = 0;
  double delaySum = 0, delayMax = 0, wireBytes = 0, datagrams = 0, seconds = 0;

  void Add(const LinkFigures& other) {
    moving += other.moving;
    stalled += other.stalled;
    presses += other.presses;
    pressFrames += other.pressFrames;
    longestPress = std::max(longestPress, other.longestPress);
    delaySum += other.delaySum;
    delayMax = std::max(delayMax, other.delayMax);
    wireBytes += other.wireBytes;
    datagrams += other.datagrams;
    seconds += other.seconds;
  }

  void Report(benchmark::State& state) const {
    const double frames = seconds / kFrame;
    state.counters["ball_stall_percent"] = moving > 0 ? 100.0 * stalled / moving : 0;
    state.counters["playback_delay_ms_mean"] = 1000 * delaySum / frames;
    state.counters["playback_delay_ms_max"] = 1000 * delayMax;
    state.counters["press_to_screen_frames_mean"] =
        presses > 0 ? static_cast<double>(pressFrames) / presses : -1;
    state.counters["press_to_screen_frames_max"] = longestPress;
    state.counters["presses"] = presses;
    state.counters["wire_bytes_per_second"] = wireBytes / seconds;
    state.counters["datagrams_per_second"] = datagrams / seconds;
    state.counters["wire_ratio_to_floor"] =
        wireBytes / seconds / (kSnapshotRate * (kIpUdpHeader + kEnetHeader));
  }
};

// One minute; `seed` draws the link's losses and delays, and with them how the bots' match goes.
LinkFigures PlayOverPhoneLink(unsigned seed) {
  LinkFigures figures;
  {
    PhoneMatch match({.loss = 0.05, .latency = 0.04, .jitter = 0.02}, false, seed);
    App& server = match.server();
    App& phone = match.phone();
    NetworkConnection* link = In(server, [] {
      return PhoneMatch::Manager()->server().connections().front();
    });
    const double bytes0 = static_cast<double>(link->stats().totalBytesOut());
    const double packets0 = static_cast<double>(link->stats().totalPacketsOut());
    auto& [moving, stalled, presses, pressFrames, longestPress, delaySum, delayMax, wireBytes,
           datagrams, seconds] = figures;
    int pending = -1;
    float pendingDirection = 0;
    auto frameOnLink = [&] {
      const auto sentBefore = link->stats().totalPacketsOut();
      match.Frame();
      if (link->stats().totalPacketsOut() > sentBefore) ++datagrams;
    };
    BallTrack track;
    double shownBefore = -1;
    const int frames = 60 * 60;
    for (int frame = 0; frame < frames; ++frame) {
      GameObject* serverBall = Tagged(server, "Ball");
      GameObject* drawnBall = Tagged(phone, "Ball");
      PlayerMovement* own = OwnAvatar(phone);
      if (serverBall == nullptr || drawnBall == nullptr || own == nullptr) {
        frameOnLink();
        continue;
      }
      const Vector2 drawnBefore = drawnBall->transform().position().xy();
      const float inputBefore = own->horizontalInput;
      const float xBefore = own->transform().position().x;
      frameOnLink();
      track.samples.emplace_back(In(server, [] { return NetworkTime::time(); }),
                                 serverBall->transform().position().xy());
      const double shown = In(phone, [] {
        return PhoneMatch::Manager()->client().playback().time();
      });
      if (shownBefore >= 0) {
        const float moved = Vector2::Distance(track.At(shown), track.At(shownBefore));
        if (moved >= kSmallestSentMove && moved < 1) {
          ++moving;
          if (Vector2::Distance(drawnBall->transform().position().xy(), drawnBefore) < 1e-5f) {
            ++stalled;
          }
        }
      }
      shownBefore = shown;
      const double delay = In(phone, [] {
        return PhoneMatch::Manager()->client().playback().delay();
      });
      delaySum += delay;
      delayMax = std::max(delayMax, delay);
      const float input = own->horizontalInput;
      const float step = own->transform().position().x - xBefore;
      if (input != inputBefore && input != 0 && std::fabs(xBefore) < 8.3f && !own->isFrozen) {
        pending = 0;
        pendingDirection = input;
      } else if (pending >= 0) {
        ++pending;
      }
      if (pending >= 0 && step * pendingDirection > 0.005f) {
        ++presses;
        pressFrames += pending;
        longestPress = std::max(longestPress, pending);
        pending = -1;
      } else if (pending > 30 || (pending >= 0 && input != pendingDirection)) {
        pending = -1;
      }
    }
    const double bytes = static_cast<double>(link->stats().totalBytesOut()) - bytes0;
    const double packets = static_cast<double>(link->stats().totalPacketsOut()) - packets0;
    wireBytes =
        bytes + packets * kEnetCommandHeader + datagrams * (kIpUdpHeader + kEnetProtocolHeader);
    seconds = frames * kFrame;
  }
  return figures;
}

// The figures of one match, by the seed of its link.
void BM_PhoneLinkFigures(benchmark::State& state) {
  for (auto _ : state) PlayOverPhoneLink(static_cast<unsigned>(state.range(0))).Report(state);
}
BENCHMARK(BM_PhoneLinkFigures)->DenseRange(1, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

// The eight matches above as one stretch of play: how much one match's course (an avatar held
// against its wall by the ball sends the wall's snap every step, say) weighs on the figures.
void BM_PhoneLinkFiguresEightMatches(benchmark::State& state) {
  for (auto _ : state) {
    LinkFigures all;
    for (unsigned seed = 1; seed <= 8; ++seed) all.Add(PlayOverPhoneLink(seed));
    all.Report(state);
  }
}
BENCHMARK(BM_PhoneLinkFiguresEightMatches)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvaro
