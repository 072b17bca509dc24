/*
 * Boots the game: it fills in first-run values, settles the user name, loads the profile if there
 * is a real account, and then loads the menu scene in the background. BootSequence sets the order,
 * and every stage reports through SetLogicalProgress. Update redraws the progress each frame,
 * retries a load that a login held back, and starts ActivateScene once the slider reaches 100. The
 * global flag acts as a maintenance switch that can hold the boot at several points, and
 * HandleGlobalFlagChanged resumes a load that has not begun.
 */
#include "shell/manager_load_game3.h"

#include "account/UserLoginAndProfileLoader.h"
#include "common/base/Random.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "matchmaking/WeakConnectionChecker.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "shell/BootProgress.h"
#include "shell/GlobalFlagFetcher.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;
using Prefs = SecurePlayerPrefs;

constexpr float kStepPause = 1;
constexpr float kActivationPause = 0.5f;
constexpr int kGuestCodeLength = 10;
constexpr const char* kGuestPrefix = "کاربر ";

void SetShown(GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

void ApplyFirstRunMarkers() {
  // Each block has its own marker and so writes its starting values once; later boots leave the
  // player's saved coins, gems and volumes alone.
  if (!Prefs::Has(keys::FirstStartEconomy())) {
    Prefs::Mark(keys::FirstStartEconomy());
    Prefs::Set(keys::Gems(), 12);
    Prefs::Set(keys::Coins(), 5000);
    Prefs::Set(keys::Level(), 1);
    Prefs::Set(keys::Experience(), 0);
    Prefs::Save();
  }
  if (!Prefs::Has(keys::FirstStartSecondStep())) {
    Prefs::Mark(keys::FirstStartSecondStep());
    Prefs::Set(keys::Level(), 1);
    Prefs::Set(keys::ChangeUser(), 0);
    PlayerPrefs::Set(plain_settings::MusicValue(), 1.0f);
    PlayerPrefs::Set(plain_settings::SoundValue(), 1.0f);
    Prefs::Save();
  }
}

}  // namespace

void manager_load_game3::Awake() {
  // Clears any time scale left by an earlier scene before the boot's timed waits begin.
  Time::SetTimeScale(1);
  SetShown(tamir, false);
  SetShown(SimpleWebView, false);
}

void manager_load_game3::OnEnable() {
  flagSubscription_ =
      GlobalFlagFetcher::OnFlagChanged().Subscribe([this](bool on) { HandleGlobalFlagChanged(on); });
}

// The handler captures this component, so it must not stay subscribed after the component is
// disabled.
void manager_load_game3::OnDisable() { GlobalFlagFetcher::OnFlagChanged().Unsubscribe(flagSubscription_); }

void manager_load_game3::Start() {
  if (!news.empty() && news_text != nullptr) {
    news_text->text = news[Random::Range(0, static_cast<int>(news.size()))];
  }
  StartCoroutine(BootSequence());
}

Routine manager_load_game3::BootSequence() {
  const float started = Time::time();
  ApplyFirstRunMarkers();
  SetLogicalProgress(0.10f, "در حال آمادهسازی دادههای اولیه...");
  co_await WaitForSeconds(kStepPause);

  isFirstLogin = !Prefs::Has(keys::OneTimeLogin());
  if (isFirstLogin) {
    const bool generated = !Prefs::Has(keys::Username());
    if (generated) Prefs::Set(keys::Username(), kGuestPrefix + rules::GenerateRandomCode(kGuestCodeLength));
    // Records whether the name was made up here (1) or was already saved (0); the profile step
    // below depends on it.
    Prefs::Set(keys::FakeUsername(), generated ? 1 : 0);
    Prefs::Save();
    Prefs::Mark(keys::OneTimeLogin());
    Prefs::Save();
  }
  SetLogicalProgress(0.20f, "در حال بررسی وضعیت ورود...");
  co_await WaitForSeconds(kStepPause);

  // A missing fake-name entry counts as 1, so only a name explicitly stored as real is looked up
  // on the server.
  if (!Prefs::Has(keys::Username()) || Prefs::Get(keys::FakeUsername().WithDefault(1)) != 0) {
    SetLogicalProgress(0.30f, "در حال بررسی پروفایل آفلاین...");
  } else {
    if (loader != nullptr) loader->LoadProfileByUsername(Prefs::Get(keys::Username()));
    co_await WaitForProfileLoadRoutine();
  }

  SetShown(loading_bar, true);
  SetShown(login, false);
  // Cleared together with hiding the panel, so that ApplyProgressToUI can show the login again if
  // it is still needed.
  loginShown = false;
  SetLogicalProgress(0.40f, "در حال آمادهسازی رابط کاربری...");
  co_await WaitForSeconds(kStepPause);

  DetermineTargetScene();
  SetLogicalProgress(0.50f, "در حال آمادهسازی صحنه...");
  co_await WaitForSeconds(kStepPause);

  // The four step pauses alone take about 4 seconds, and a profile wait adds to that; only what is
  // still short of the minimum is waited here.
  const float elapsed = Time::time() - started;
  if (elapsed < kMinimumBootSeconds) co_await WaitForSeconds(kMinimumBootSeconds - elapsed);
  pausedByGlobal = GlobalFlagFetcher::IsEnabled();
  // With the flag on, nothing is loaded yet; HandleGlobalFlagChanged starts the load when the flag
  // goes off.
  if (!pausedByGlobal) StartSceneLoad();
}

Routine manager_load_game3::WaitForProfileLoadRoutine() {
  SetLogicalProgress(0.30f, "در حال دریافت پروفایل از سرور...");
  const float started = Time::time();
  float waited = 0;
  bool answered = false;
  // Polls the loader's result flags once a frame. Success and a rejected login both end the wait,
  // and a timeout only changes the status text, so the boot goes on in every case.
  while (waited < kProfileWaitSeconds && !answered) {
    if (loader != nullptr && loader->loginSuccess) {
      SetLogicalProgress(0.35f, "پروفایل با موفقیت بارگذاری شد");
      answered = true;
    } else if (loader != nullptr && (loader->wrongPassword || loader->usernameNotFound)) {
      SetLogicalProgress(0.35f, "خطا در دریافت پروفایل (یوزرنیم/پسورد)");
      answered = true;
    } else {
      co_await NextFrame();
      waited += Time::deltaTime();
    }
  }
  if (!answered) SetLogicalProgress(0.35f, "اتصال به سرور طولانی شد، ادامهی بارگذاری...");
  // Keeps the result readable: an answer after 0.3 seconds is held for about 0.7 more, while one
  // after 3 seconds needs no further hold.
  co_await WaitUntil([started] { return Time::time() - started >= kStepPause; });
}

void manager_load_game3::DetermineTargetScene() { targetScene = "menu1_online"; }

bool manager_load_game3::LoginNeeded() const {
  // A first login is exempt because BootSequence has just made sure that a name exists.
  return !isFirstLogin && !Prefs::Has(keys::Username());
}

bool manager_load_game3::LoggedInJustNow() const {
  return loader != nullptr && loader->loginSuccess && loader->loadSceneAfterApply;
}

void manager_load_game3::SetLogicalProgress(float value01, const std::string& status) {
  targetProgress01 = rules::RaiseProgress(targetProgress01, value01);
  // An empty status keeps the current text, so a caller can move the bar alone.
  if (!status.empty()) currentStatus = status;
  ApplyProgressToUI();
}

void manager_load_game3::ApplyProgressToUI() {
  const bool maintenance = GlobalFlagFetcher::IsEnabled();
  const bool loginNeeded = LoginNeeded();
  if (maintenance) {
    SetShown(tamir, true);
    SetShown(SimpleWebView, true);
    if (currentStatus.empty()) currentStatus = "در حال بروزرسانی سرور...";
  }
  const float p = rules::GatedProgress(
      targetProgress01, {maintenance, WeakConnectionChecker::IsConnected(), loginNeeded});
  // This runs every frame, so loginShown makes the swap from bar to login panel happen only once.
  if (targetProgress01 >= 0.75f && loginNeeded && !loginShown) {
    SetShown(loading_bar, false);
    SetShown(login, true);
    loginShown = true;
    if (currentStatus.empty()) currentStatus = "لطفاً وارد حساب کاربری شوید...";
  }
  if (!maintenance) {
    SetShown(tamir, false);
    SetShown(SimpleWebView, false);
  }
  // The slider runs from 0 to 100, so a progress of 0.35 shows as 35.
  if (sliderr != nullptr) sliderr->SetValue(p * 100);
  if (statusText != nullptr && !currentStatus.empty()) statusText->text = currentStatus;
}

void manager_load_game3::Update() {
  if (loader != nullptr) {
    SetShown(wrong_pass, loader->wrongPassword);
    SetShown(wrong_user, loader->usernameNotFound);
  }
  ApplyProgressToUI();
  // Picks up a load that StartSceneLoad had to put off for a login, trying again each frame until
  // an operation exists.
  if (loadWanted_ && asyncOperation == nullptr && !GlobalFlagFetcher::IsEnabled()) {
    StartSceneLoad();
  }
  // Tests the slider rather than targetProgress01, so anything GatedProgress holds back also holds
  // back the activation.
  if (!GlobalFlagFetcher::IsEnabled() && sliderr != nullptr && sliderr->value() >= 100) {
    sliderr->SetValue(100);
    if (!activating_ && asyncOperation != nullptr) {
      activating_ = true;
      StartCoroutine(ActivateScene());
    }
  }
}

void manager_load_game3::StartSceneLoad() {
  // Update, the flag handler and load_scene can all ask for a load; only one may be running.
  if (loadRoutine_.IsRunning() || asyncOperation != nullptr) return;
  // A held background load holds every later one, and a login reloads the start scene: the
  // menu load waits until no login is pending.
  loadWanted_ = true;
  if (LoggedInJustNow()) return;
  if (LoginNeeded()) {
    // The bar goes as far as it may (three quarters), where the login panel takes its place.
    SetLogicalProgress(0.75f, "");
    return;
  }
  loadRoutine_ = StartCoroutine(LoadSceneAsync());
}

Routine manager_load_game3::LoadSceneAsync() {
  if (GlobalFlagFetcher::IsEnabled() || targetScene.empty()) co_return;
  asyncOperation = SceneManager::LoadSceneAsync(targetScene);
  // Keeps the loaded scene waiting until ActivateScene lets it in.
  asyncOperation->allowSceneActivation = false;
  while (!asyncOperation->isDone()) {
    const bool maintenance = GlobalFlagFetcher::IsEnabled();
    if (maintenance) asyncOperation->allowSceneActivation = false;
    // A reported 0.9 counts as fully loaded: 0.45 gives x = 0.5 and a bar target of 0.725, and 0.9
    // gives 0.95 before the step to 1.
    const float x = std::clamp(asyncOperation->progress() / 0.9f, 0.0f, 1.0f);
    SetLogicalProgress(0.5f + 0.45f * x, "در حال بارگذاری صحنه...");
    if (x >= 1 && !maintenance) SetLogicalProgress(1.0f, "بارگذاری کامل شد");
    co_await NextFrame();
  }
}

Routine manager_load_game3::ActivateScene() {
  if (load != nullptr) load->SetTrigger("mode");
  currentStatus = "در حال ورود به بازی...";
  if (statusText != nullptr) statusText->text = currentStatus;
  co_await WaitForSeconds(kActivationPause);
  // The flag may have come on during the pause. Clearing activating_ lets Update try again once
  // the flag is off.
  if (GlobalFlagFetcher::IsEnabled()) {
    activating_ = false;
    co_return;
  }
  asyncOperation->allowSceneActivation = true;
}

void manager_load_game3::HandleGlobalFlagChanged(bool isOn) {
  pausedByGlobal = isOn;
  if (isOn && asyncOperation != nullptr) asyncOperation->allowSceneActivation = false;
  ApplyProgressToUI();
  // Starts a load only if none has begun and a target is known; an operation already under way is
  // left to Update to activate.
  if (!isOn && asyncOperation == nullptr && !loadRoutine_.IsRunning() && !targetScene.empty()) {
    StartSceneLoad();
  }
}

void manager_load_game3::load_acount() {
  if (loader == nullptr) return;
  loader->LoginAndLoad(_username != nullptr ? _username->text() : "",
                       _pass != nullptr ? _pass->text() : "");
}

void manager_load_game3::new_acount() {
  PlayerPrefs::DeleteAll();
  Prefs::DeleteAll();
  // Must follow the two DeleteAll calls, which would wipe it; the 4 keeps the tutorial from
  // starting over for the new account.
  PlayerPrefs::Set(plain_settings::SelectHelp(), 4);
  Prefs::Save();
  SceneManager::LoadScene("load_game");
}

void manager_load_game3::load_scene(const std::string& scene) {
  // The target is stored even while the flag is on, so the later start uses it; a load already
  // begun keeps its old scene.
  targetScene = scene;
  if (!GlobalFlagFetcher::IsEnabled()) StartSceneLoad();
}

void manager_load_game3::load_scene2(const std::string& scene) { SceneManager::LoadScene(scene); }

}  // namespace zelvaro
