/*
 * Builds each key from its stored name and default, so call sites repeat neither, and the key's
 * type fixes the type of value it stands for.
 */
#include "persistence/PlainSettingsKeys.h"

namespace zelvaro::plain_settings {

PlainStringKey ChoisePlOnline() {
  // The name is the literal key in the settings file; changing it would leave values already saved
  // under it unread.
  return {"choise_pl_online", "player1"};
}
PlainIntKey MatchIdOnline() {
  return {"match_id_online", 0};
}
PlainIntKey MatchPort() {
  return {"match_port", 7777};
}
PlainStringKey ServerIp() {
  return {"server_ip", ""};
}
PlainFloatKey MusicValue() {
  return {"music_value", 0.0f};
}
PlainFloatKey SoundValue() {
  return {"sound_value", 0.0f};
}
PlainIntKey SelectHelp() {
  return {"select_help", 0};
}
PlainIntKey ReciveGiftMili() {
  return {"recive_gift_mili", 0};
}
PlainStringKey ProfileLastHash() {
  return {"profile_last_hash", ""};
}
PlainStringKey ChampValueLastHash() {
  return {"champ_value_last_hash", ""};
}

std::vector<std::string> AllNames() {
  // Takes the names from the key functions, so a renamed key follows by itself, but a new key must
  // be added here by hand.
  return {ChoisePlOnline().name,    MatchIdOnline().name,  MatchPort().name,
          ServerIp().name,          MusicValue().name,     SoundValue().name,
          SelectHelp().name,        ReciveGiftMili().name, ProfileLastHash().name,
          ChampValueLastHash().name};
}

}  // namespace zelvaro::plain_settings
