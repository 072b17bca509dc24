// The document work of one profile upload ("?upsert_user") without the server, the database and
// the hand-off: parsing the body, checking and reading it into the record, and writing the stored
// document and the login answer's parts. Beside cpu-per-request.sh, whose figure for the upload
// holds all of these, this tells which of them to cut.
#include <benchmark/benchmark.h>

#include <string>

#include "backend/profile/ProfileDocument.h"
#include "common/base/JsonDocument.h"

namespace zelvaro::backend {
namespace {

std::string Repeated(const std::string& element, int count) {
  std::string array = "[";
  for (int i = 0; i < count; ++i) array += (i ? "," : "") + element;
  return array + "]";
}

// The document of profile-document.py, which the load benches upload.
const std::string& Upload() {
  static const std::string text =
      R"({"username":"bench","level":12,"hp":345,"gems":17,"coins":5230,"wins":40,"goals":120,)"
      R"("goals_un":95,"champ_value":80,"season_offer":true,"league":4,"wins_max":9,)"
      R"("number_crown":95,"league1_steps":[1,2,3,4,5,6],"league2_steps":[1,2,3,4,5,6],)"
      R"("league3_steps":[1,2,3,4,5,6],"has_lock_pele2":true,"lock_pele2":3,)"
      R"("has_lock_pele3":true,"lock_pele3":5,"gift_league_states":)" +
      Repeated("1", 18) + R"(,"gift_tiket_states":)" + Repeated("0", 60) +
      R"(,"gift_free_states":)" + Repeated("1", 60) +
      R"(,"pack_type":["1","2","","4"],"chest_state":["on","","","wait"],)"
      R"("last_server_time":[1700000000,1700000000,1700000000,1700000000],)"
      R"("last_timer_value":[120.5,0,3600,10],"selected_player":"gorlin",)"
      R"("selected_team":"real_madrid","unlocked_player_ids":["tolvar","benkor","gorlin","fasko"],)"
      R"("player_levels":[{"key":"tolvar","value":3},{"key":"benkor","value":3},)"
      R"({"key":"gorlin","value":3},{"key":"fasko","value":3}],)"
      R"("player_hps":[{"key":"tolvar","value":10},{"key":"benkor","value":10},)"
      R"({"key":"gorlin","value":10},{"key":"fasko","value":10}],)"
      R"("client_time_utc":"2026-01-31T08:15:00.1234567Z","payload_version":"v2.2-gifts60-stats",)"
      R"("change_user":0})";
  return text;
}

wire::ProfilePayload ReadUpload() {
  auto document = JsonDocument::Parse(Upload());
  return ValidateProfileDocument(document.value().root()).value();
}

void BM_ParseUpload(benchmark::State& state) {
  for (auto _ : state) {
    auto document = JsonDocument::Parse(Upload());
    benchmark::DoNotOptimize(document.value().root().type());
  }
}
BENCHMARK(BM_ParseUpload);

void BM_ValidateUpload(benchmark::State& state) {
  auto document = JsonDocument::Parse(Upload());
  for (auto _ : state) {
    auto profile = ValidateProfileDocument(document.value().root());
    benchmark::DoNotOptimize(profile.value().level);
  }
}
BENCHMARK(BM_ValidateUpload);

void BM_SerializeProfile(benchmark::State& state) {
  const wire::ProfilePayload profile = ReadUpload();
  for (auto _ : state) benchmark::DoNotOptimize(SerializeProfile(profile).size());
}
BENCHMARK(BM_SerializeProfile);

void BM_LoginAnswerParts(benchmark::State& state) {
  const wire::ProfilePayload profile = ReadUpload();
  for (auto _ : state) benchmark::DoNotOptimize(LoginAnswerParts(profile).seasonal.size());
}
BENCHMARK(BM_LoginAnswerParts);

}  // namespace
}  // namespace zelvaro::backend
