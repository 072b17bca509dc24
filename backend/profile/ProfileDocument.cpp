/*
 * Checks uploaded profile and champ documents against tables of rules, and turns a stored upload
 * into the profile and login answer of the current season. The validators read a record and its
 * rule table in step, member by member. CurrentProfile runs a stored document through the same
 * validation, drops what belongs to another season and sets the account's name. For quick logins,
 * LoginAnswerParts prepares JSON text without the name and LoginAnswerText later puts the name,
 * season and token around it, so these two must agree on where the text is cut.
 */
#include "backend/profile/ProfileDocument.h"

#include "backend/routes/Validation.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvaro::backend {
namespace {

using Check = std::function<bool(const JsonNode&)>;

// A member's name and the test its value must pass. The name serves to check that the table and
// the record are in step; the rule itself is found by position.
struct MemberRule {
  const char* name;
  Check check;
};

// Both limits are included. They are captured by value, as they are in the other makers of checks,
// because the returned check outlives this call.
Check Integer(long long min, long long max) {
  return [=](const JsonNode& value) {
    // Unsigned values are beyond the signed range, hence beyond any rule's.
    if (value.type() != JsonNode::Type::Integer) return false;
    const std::int64_t number = value.as_integer();
    return number >= min && number <= max;
  };
}

Check Boolean() {
  return [](const JsonNode& value) { return value.is_boolean(); };
}

// The type is tested first, so the text is read only from a string.
Check Text(std::size_t max_bytes) {
  return [=](const JsonNode& value) {
    return value.is_string() && PlainText(value.as_string(), max_bytes);
  };
}

Check Username() {
  return [](const JsonNode& value) {
    return value.is_string() && ValidUsername(value.as_string());
  };
}

// An array whose length lies in [min_length, max_length] and whose every element passes.
Check Array(std::size_t min_length, std::size_t max_length, Check element) {
  return [=](const JsonNode& value) {
    if (!value.is_array()) return false;
    const std::size_t length = value.size();
    // Equal limits demand an exact length, as the gift and pack rules do. The length is tested
    // before the elements, so an overlong array is refused without visiting them.
    if (length < min_length || length > max_length) return false;
    return value.EveryElement(element);
  };
}

Check Real(double min, double max) {
  return [=](const JsonNode& value) {
    if (!value.is_number()) return false;
    double number = value.as_real();
    // Infinity and not-a-number are refused whatever the limits are.
    return std::isfinite(number) && number >= min && number <= max;
  };
}

// Accepts an object with a non-empty "key" of at most 32 bytes and a "value" from 0 to max_value.
// Members of other names are ignored, and if a name is visited twice the later one counts.
Check KeyValue(long long max_value) {
  const Check key_text = Text(32);
  const Check number_in_range = Integer(0, max_value);
  return [=](const JsonNode& value) {
    if (!value.is_object()) return false;
    std::optional<JsonNode> key;
    std::optional<JsonNode> number;
    value.EachMember([&](std::string_view name, const JsonNode& member) {
      if (name == "key") key = member;
      if (name == "value") number = member;
    });
    // Both optionals must be filled before they are dereferenced below.
    if (!key || !number) return false;
    return key_text(*key) && !key->as_string().empty() && number_in_range(*number);
  };
}

// The order must be that of the members of wire::ProfilePayload, because ReadChecked takes the
// rules by position. A member added to the record needs its rule at the same place here. The limit
// INT_MAX keeps the counts within an int.
const std::vector<MemberRule>& ProfileRules() {
  const long long kMax = INT_MAX;
  // Built at the first call and shared afterwards; the language makes this initialisation happen
  // once even with several threads.
  static const std::vector<MemberRule> rules = {
      {"username", Username()},
      {"level", Integer(0, 200)},
      {"hp", Integer(0, kMax)},
      {"gems", Integer(0, kMax)},
      {"coins", Integer(0, kMax)},
      {"wins", Integer(0, kMax)},
      {"goals", Integer(0, kMax)},
      {"goals_un", Integer(0, kMax)},
      {"champ_value", Integer(-1'000'000'000, 1'000'000'000)},
      {"season_offer", Boolean()},
      {"league", Integer(1, 4)},
      {"wins_max", Integer(0, 1'000'000)},
      {"number_crown", Integer(0, 1'000'000)},
      {"league1_steps", Array(0, 6, Integer(1, 6))},
      {"league2_steps", Array(0, 6, Integer(1, 6))},
      {"league3_steps", Array(0, 6, Integer(1, 6))},
      {"has_lock_pele2", Boolean()},
      {"lock_pele2", Integer(0, 7)},
      {"has_lock_pele3", Boolean()},
      {"lock_pele3", Integer(0, 7)},
      {"gift_league_states", Array(wire::kGiftLeagueCount, wire::kGiftLeagueCount, Integer(0, 1000))},
      {"gift_tiket_states", Array(wire::kGiftTierCount, wire::kGiftTierCount, Integer(0, 1000))},
      {"gift_free_states", Array(wire::kGiftTierCount, wire::kGiftTierCount, Integer(0, 1000))},
      {"pack_type", Array(wire::kPackSlotCount, wire::kPackSlotCount, Text(32))},
      {"chest_state", Array(wire::kPackSlotCount, wire::kPackSlotCount, Text(32))},
      {"last_server_time",
       Array(wire::kPackSlotCount, wire::kPackSlotCount, Integer(0, 100'000'000'000'000LL))},
      {"last_timer_value", Array(wire::kPackSlotCount, wire::kPackSlotCount, Real(0, 1e8))},
      {"selected_player", Text(32)},
      {"selected_team", Text(64)},
      {"unlocked_player_ids", Array(0, 64, Text(32))},
      {"player_levels", Array(0, 64, KeyValue(15))},
      {"player_hps", Array(0, 64, KeyValue(1'000'000))},
      {"client_time_utc", Text(40)},
      {"payload_version", Text(40)},
      {"change_user", Integer(0, 100)},
  };
  return rules;
}

// Follows the member order of wire::ChampPayload, under the same rule as the profile table.
const std::vector<MemberRule>& ChampRules() {
  static const std::vector<MemberRule> rules = {
      {"username", Username()},
      {"champ_value", Integer(-1'000'000'000, 1'000'000'000)},
      {"client_time_utc", Text(40)},
      {"payload_version", Text(40)},
  };
  return rules;
}

// Reads the record, each member checked by its rule before it is read: the rules follow the
// record's members one for one.
template <typename Payload>
Result<Payload> ReadChecked(const JsonNode& document, const std::vector<MemberRule>& rules) {
  // The position in the table, moved on by one at each call of the lambda.
  std::size_t next = 0;
  return FromJsonChecked<Payload>(
      document, [&](std::string_view name, const JsonNode* value) -> Result<void> {
        // Catches a table that has drifted from the record: with two rules swapped, each member
        // would be tested by the other's rule. The bound is compared first so that the name is not
        // read past the end.
        assert(next < rules.size() && name == rules[next].name);
        const MemberRule& rule = rules[next++];
        // A null value means the document lacks the member. It is handled before the check, which
        // dereferences the value.
        if (!value) return MakeError("member " + std::string(name) + " is missing");
        if (!rule.check(*value)) {
          return MakeError("member " + std::string(name) + " has a wrong type or value");
        }
        return {};
      });
}

// Takes the season's starting values from a default-made record, so the defaults are kept in one
// place. Packs, chests, their timers and the player's own progress are left as they are. A new
// seasonal member has to be added here, or it would carry over into the next season.
void ResetSeason(wire::ProfilePayload& profile) {
  const wire::ProfilePayload empty;
  profile.champ_value = empty.champ_value;
  profile.season_offer = empty.season_offer;
  profile.league = empty.league;
  profile.wins_max = empty.wins_max;
  profile.number_crown = empty.number_crown;
  profile.league1_steps = empty.league1_steps;
  profile.league2_steps = empty.league2_steps;
  profile.league3_steps = empty.league3_steps;
  profile.has_lock_pele2 = empty.has_lock_pele2;
  profile.lock_pele2 = empty.lock_pele2;
  profile.has_lock_pele3 = empty.has_lock_pele3;
  profile.lock_pele3 = empty.lock_pele3;
  profile.gift_league_states = empty.gift_league_states;
  profile.gift_tiket_states = empty.gift_tiket_states;
  profile.gift_free_states = empty.gift_free_states;
}

}  // namespace

Result<wire::ProfilePayload> ValidateProfileDocument(const JsonNode& document) {
  return ReadChecked<wire::ProfilePayload>(document, ProfileRules());
}

Result<wire::ChampPayload> ValidateChampDocument(const JsonNode& document) {
  return ReadChecked<wire::ChampPayload>(document, ChampRules());
}

// Builds the profile in three steps whose order matters: the stored document, the season reset,
// then the name.
wire::ProfilePayload CurrentProfile(const std::optional<StoredProfile>& stored,
                                    const std::string& username, std::int64_t current_season) {
  wire::ProfilePayload profile;
  // This starting profile also stands when the stored text does not parse, is no object or fails a
  // rule; a valid document replaces it whole, level included.
  profile.level = 1;
  if (stored) {
    auto document = JsonDocument::Parse(stored->document);
    if (document && document.value().root().is_object()) {
      auto valid = ValidateProfileDocument(document.value().root());
      if (valid) profile = std::move(valid).value();
    }
    // An upload of season 4 read in season 5 keeps its coins and wins but loses its league steps
    // and champ value.
    if (stored->season != current_season) ResetSeason(profile);
  }
  // Set last, since the document holds the name used at upload and the account may have been
  // renamed since.
  profile.username = username;
  return profile;
}

std::string SerializeProfile(const wire::ProfilePayload& profile) {
  return ToJsonText(profile);
}

// The values are given by position, so their order must follow wire::ProfileData. Swapping two of
// the same type, such as wins and goals, would still compile.
wire::ProfileData ToProfileData(const wire::ProfilePayload& p) {
  return wire::ProfileData{p.username,       p.level,        p.hp,
                           p.gems,           p.coins,        p.wins,
                           p.goals,          p.goals_un,     p.selected_player,
                           p.selected_team,  p.unlocked_player_ids, p.player_levels,
                           p.player_hps,     p.change_user};
}

wire::SeasonalData ToSeasonalData(const wire::ProfilePayload& p) {
  wire::SeasonalData s;
  s.champ_value = p.champ_value;
  // The seasonal record carries its flags as 1 or 0, unlike the upload, where they are JSON
  // booleans.
  s.season_offer = p.season_offer ? 1 : 0;
  s.league = p.league;
  s.wins_max = p.wins_max;
  s.number_crown = p.number_crown;
  s.league1_steps = p.league1_steps;
  s.league2_steps = p.league2_steps;
  s.league3_steps = p.league3_steps;
  s.has_lock_pele2 = p.has_lock_pele2 ? 1 : 0;
  s.lock_pele2 = p.lock_pele2;
  s.has_lock_pele3 = p.has_lock_pele3 ? 1 : 0;
  s.lock_pele3 = p.lock_pele3;
  s.gift_league_states = p.gift_league_states;
  s.gift_tiket_states = p.gift_tiket_states;
  s.gift_free_states = p.gift_free_states;
  s.pack_type = p.pack_type;
  s.chest_state = p.chest_state;
  s.last_server_time = p.last_server_time;
  s.last_timer_value = p.last_timer_value;
  return s;
}

namespace {

// Must match the start of the serialized ProfileData with an empty name to the character, comma
// included, since only its length is used for the cut.
constexpr std::string_view kEmptyUsernameMember = R"({"username":"",)";

}  // namespace

AnswerParts LoginAnswerParts(const wire::ProfilePayload& profile) {
  wire::ProfileData data = ToProfileData(profile);
  // An empty name gives the leading member a fixed length of 15 characters, brace and comma
  // included, whatever the player is called.
  data.username.clear();
  std::string text = ToJsonText(data);
  // The record's first member is the username; what follows it is the same for any name.
  text.erase(0, kEmptyUsernameMember.size());
  return AnswerParts{std::move(text), ToJsonText(ToSeasonalData(profile))};
}

// Writes the members by hand in the order of wire::LoginResponse. A change to that record has to
// be repeated here, or stored and rebuilt answers would differ.
std::string LoginAnswerText(const AnswerParts& parts, const std::string& username,
                            int season_number, const std::string& token) {
  // The name and token go through the JSON writer, which adds their quotes and any escapes.
  const std::string name = DumpJson(Json(username));
  const std::string token_text = DumpJson(Json(token));
  std::string text;
  // The extra 128 is for the fixed text and the season number. A wrong estimate would cost another
  // allocation, not change the result.
  text.reserve(parts.profile_tail.size() + parts.seasonal.size() + name.size() +
               token_text.size() + 128);
  text += R"({"status":")";
  // Put between quotes as it is, so the constant must hold nothing that JSON would escape.
  text += wire::kSuccess;
  text += R"(","message":"","error_code":"","season_number":)";
  text += std::to_string(season_number);
  text += R"(,"profile":{"username":)";
  text += name;
  text += ',';
  // The tail still has the closing brace of the profile object, so none is added after it.
  text += parts.profile_tail;
  text += R"(,"seasonal":)";
  text += parts.seasonal;
  text += R"(,"token":)";
  text += token_text;
  text += '}';
  return text;
}

}  // namespace zelvaro::backend
