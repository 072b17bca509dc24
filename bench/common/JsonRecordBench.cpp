// The JSON record mapper on a profile-sized answer: a few dozen scalars and a card collection.
#include <benchmark/benchmark.h>

#include "common/base/JsonRecord.h"

namespace zelvaro {
namespace {

// MakeProfile fills this by position, so the order of the fields matters and the struct must stay
// an aggregate.
struct CardProgress {
  std::string key;
  int level = 0;
  int count = 0;
  bool evolved = false;
  ZELVARO_JSON_FIELDS(key, level, count, evolved)
};

struct ProfileAnswer {
  std::string status;
  std::string username;
  std::int64_t coins = 0;
  std::int64_t gems = 0;
  int level = 0;
  int experience = 0;
  int cups = 0;
  int season_number = 0;
  float win_rate = 0;
  std::vector<std::string> last_matches;
  std::vector<CardProgress> cards;
  ZELVARO_JSON_FIELDS(status, username, coins, gems, level, experience, cups, season_number,
                      win_rate, last_matches, cards)
};

ProfileAnswer MakeProfile(int card_count) {
  // Values go by position: 125000 is coins, 340 gems, 17 level, 8123 experience, 512 cups and 9
  // the season number. The last braces leave the cards empty for the loop.
  ProfileAnswer profile{"success", "player_0042", 125000, 340,   17,
                        8123,      512,           9,      0.61f, {"w", "l", "w", "d", "w"},
                        {}};
  for (int i = 0; i < card_count; ++i) {
    // The values follow from the index, so each run measures the same data: card 14 gets level 4,
    // count 42 and evolved true, card 15 level 5, count 45 and evolved false.
    profile.cards.push_back({"card_" + std::to_string(i), i % 10, i * 3, i % 7 == 0});
  }
  return profile;
}

void BM_ProfileToJsonText(benchmark::State& state) {
  const ProfileAnswer profile = MakeProfile(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The string is built anew in each iteration, so its allocation is part of the time.
    std::string text = ToJsonText(profile);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // The profile is const, so the last text's size stands for every iteration's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
// The argument is the number of cards; comparing 10 with 100 separates the cost per card from that
// of the fixed fields.
BENCHMARK(BM_ProfileToJsonText)->Arg(10)->Arg(100);

void BM_ProfileFromJsonText(benchmark::State& state) {
  // Written once before the loop, so only the reading is timed.
  const std::string text = ToJsonText(MakeProfile(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    Result<ProfileAnswer> read = FromJsonText<ProfileAnswer>(text);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ProfileFromJsonText)->Arg(10)->Arg(100);

}  // namespace
}  // namespace zelvaro
