#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace zelvaro {

// The back-end's maintenance flag, fetched every `refreshIntervalSeconds`; the value and its
// change event are shared by every instance of the App.
class GlobalFlagFetcher : public Behaviour {
 public:
  // The back-end's "/zelvaro/tamir/toggle_flag.php?format=json".
  std::string apiUrl;
  float refreshIntervalSeconds = 10;
  bool defaultValueWhenOffline = false;

  // App-wide; need a current App.
  static bool IsEnabled();
  static Event<bool>& OnFlagChanged();
  static void SetFlag(bool value);

  void Awake() override;
  void OnEnable() override;

  Routine FetchOnce();

 private:
  Routine FetchLoop();
};

}  // namespace zelvaro
