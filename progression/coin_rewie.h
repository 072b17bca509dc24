#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "progression/ProfileUploadRequest.h"
#include "progression/rules/RandomSource.h"

namespace zelvaro {

class AudioSource;
class CoinsManager;
class GemssManager;

// A reward panel that gives its reward when it becomes visible. Which reward is decided by the
// panel object's name: "rewie_coin", "rewie_gem" or "rewie_evolution_season".
class coin_rewie : public Behaviour {
 public:
  std::int32_t coin_value = 0;
  std::int32_t gem_value = 0;
  std::int32_t season_number = 0;
  CoinsManager* coinsManager = nullptr;  // CoinsManager
  GemssManager* gemssManager = nullptr;  // GemssManager
  AudioSource* AudioSource_coin = nullptr;  // may be absent
  AudioSource* AudioSource_gem = nullptr;
  ProfileUploadRequest* _FullProfileSenderV2 = nullptr;
  rules::RandomSource* random = nullptr;
  // The child texts "coin_value" / "gem_value", and the child picture "image_evolution".
  std::string valueText;
  bool evolutionHeadShown = false;

  void OnEnable() override;
};

}  // namespace zelvaro
