/*
 * Pays out a reward at the moment its panel object is enabled, choosing the reward by the object's
 * name. The coin and gem branches draw an amount, add it to the balance and show the same number
 * in valueText, then share the save and upload at the end. The season branch returns before them,
 * and an unmatched name changes nothing.
 */
#include "progression/coin_rewie.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/IconAnimator.h"
#include "progression/StoreReads.h"
#include "progression/rules/CardRules.h"
#include "progression/rules/CrownTrack.h"
#include "progression/rules/Economy.h"

namespace zelvaro {

void coin_rewie::OnEnable() {
  rules::GameRandom game;
  // An injected source wins; otherwise the local one serves this call, and the reference must not
  // outlive it.
  rules::RandomSource& chance = random != nullptr ? *random : game;
  const std::string& name = gameObject().name;
  if (name == "rewie_coin") {
    if (coinsManager != nullptr) coinsManager->AddCoinsFromScreen(kRewardIconsFrom, kRewardIcons);
    coin_value = rules::DrawRewardCoins(chance);
    // Nothing here remembers an earlier payment, so each enable pays again; the claiming code has
    // to show the panel once per gift.
    progress::AddCoins(coin_value);
    valueText = "+" + std::to_string(coin_value);
    if (AudioSource_coin != nullptr) AudioSource_coin->Play();
  } else if (name == "rewie_gem") {
    if (gemssManager != nullptr) gemssManager->AddCoinsFromScreen(kRewardIconsFrom, kRewardIcons);
    gem_value = rules::DrawRewardGems(chance);
    progress::AddGems(gem_value);
    valueText = "+" + std::to_string(gem_value);
    if (AudioSource_gem != nullptr) AudioSource_gem->Play();
  } else if (name == "rewie_evolution_season") {
    // The claim that shows this panel saves and uploads right after.
    season_number = progress::Season();
    if (season_number == rules::kEvolutionSeason) {
      evolutionHeadShown = true;
      const std::string nordel(saved_state::kEvolutionCardKey);
      SecurePlayerPrefs::Set(saved_state::CardEvolution(nordel), "off");
      const auto points = saved_state::CardPoints(nordel);
      SecurePlayerPrefs::Set(points, rules::SaturatingAdd(SecurePlayerPrefs::Get(points), 1));
    }
    return;
  } else {
    return;
  }
  SecurePlayerPrefs::Save();
  if (_FullProfileSenderV2 != nullptr) _FullProfileSenderV2->Force();
}

}  // namespace zelvaro
