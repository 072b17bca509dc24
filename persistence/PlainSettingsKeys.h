#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "persistence/PrefKey.h"

// The keys of the platform's plain, unencrypted settings store: the hand-over between the scenes
// of one match, audio volumes, tutorial and upload bookkeeping. None of these names is used in
// the saved-state store, and no saved-state key is used here.
namespace zelvaro::plain_settings {

PlainStringKey ChoisePlOnline();  // "choise_pl_online", "player1" (some readers ""): the role
PlainIntKey MatchIdOnline();      // "match_id_online", 0
PlainIntKey MatchPort();          // "match_port", 7777 (some readers 8888)
inline constexpr int kMatchPortOtherDefault = 8888;
PlainStringKey ServerIp();            // "server_ip": never written; readers pass their address
PlainFloatKey MusicValue();           // "music_value", 0: music volume 0-1
PlainFloatKey SoundValue();           // "sound_value", 0: sound-effect volume 0-1
PlainIntKey SelectHelp();             // "select_help", 0: the tutorial hint to show
PlainIntKey ReciveGiftMili();         // "recive_gift_mili", 0: 2 after the gift was taken
PlainStringKey ProfileLastHash();     // "profile_last_hash", "": digest of the last upload
PlainStringKey ChampValueLastHash();  // "champ_value_last_hash", "": digest of the last cup upload

// Every name above.
std::vector<std::string> AllNames();

}  // namespace zelvaro::plain_settings
