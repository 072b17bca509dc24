/*
 * Measures the synthesised sounds as numbers: length, peak, mean level, loop seams, rough pitch
 * and repeatability. Dbfs, Rms and JoinsSeamlessly turn samples into figures, which are held
 * against the kExpected table. The last two tests cover the steps around the synthesis: EncodeWav,
 * which turns samples into file bytes, and SoundForClip, which leads from a game clip name to a
 * sound.
 */
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/ClipNames.h"
#include "engine/audio/WavFile.h"

namespace zelvaro::audio {
namespace {

// Level 1.0 is 0 dB and 0.5 is about -6 dB. Silence gives minus infinity, which fails every lower
// bound it is tested against.
float Dbfs(float level) {
  return 20.0f * std::log10(level);
}

// Sums in double so that many small squares are not lost to rounding. An empty sound would give 0
// / 0, so there must be at least one sample.
float Rms(const Pcm& pcm) {
  double sum = 0;
  for (float sample : pcm.samples) sum += static_cast<double>(sample) * sample;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(pcm.samples.size())));
}

// A loop joins when the step from its last sample back to its first, and the bend there (the
// second difference), are no larger than the sound's steps and bends inside itself: at most a few
// times their mean.
bool JoinsSeamlessly(const std::vector<float>& samples) {
  // Needs at least three samples, since the means are divided by n - 2.
  const std::size_t n = samples.size();
  const auto at = [&](std::size_t i) { return static_cast<double>(samples[i % n]); };
  double steps = 0;
  double bends = 0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    steps += std::abs(at(i) - at(i - 1));
    bends += std::abs(at(i + 1) - 2 * at(i) + at(i - 1));
  }
  const double count = static_cast<double>(n - 2);
  const double join_step = std::abs(at(0) - at(n - 1));
  // Two bends reach across the join, one centred on the last sample and one on the first; the
  // larger one counts.
  const double join_bend = std::max(std::abs(at(0) - 2 * at(n - 1) + at(n - 2)),
                                    std::abs(at(1) - 2 * at(0) + at(n - 1)));
  // For the ramp 0, 1, 2, 3 the mean step is 1 and the join step 3, which just passes. The mean
  // bend is 0 but the bend at the join is 4, so the ramp is rejected: a loop needs both
  // conditions.
  return join_step <= 3 * steps / count && join_bend <= 3 * bends / count;
}

// Both ends of each range are allowed values. The levels are peaks in dB below full scale, so they
// are negative.
struct Expected {
  float minSeconds, maxSeconds;
  float minPeakDb, maxPeakDb;
  bool loops;
};

// The keys must match the names from SynthesiseAll, since the test looks up every sound here and
// compares the two sizes. std::less<> allows lookups without first building a std::string.
const std::map<std::string, Expected, std::less<>> kExpected = {
    {"kick", {0.1f, 0.3f, -4, -2, false}},
    {"header", {0.05f, 0.2f, -5, -3, false}},
    {"post", {0.3f, 1.0f, -6, -4, false}},
    {"whistle", {0.5f, 1.0f, -7, -5, false}},
    {"final_whistle", {1.0f, 2.0f, -7, -5, false}},
    {"cheer", {1.5f, 3.0f, -6, -4, false}},
    {"goal_horn", {1.5f, 3.0f, -4, -2, false}},
    {"crowd", {3.0f, 8.0f, -11, -9, true}},
    {"click", {0.01f, 0.05f, -12.1f, -11.9f, false}},
    {"card_flip", {0.08f, 0.2f, -11, -9, false}},
    {"coins", {0.3f, 0.7f, -10, -8, false}},
    {"gems", {0.4f, 1.0f, -10, -8, false}},
    {"chest_creak", {0.3f, 0.8f, -9, -7, false}},
    {"landing", {0.1f, 0.4f, -5, -3, false}},
    {"win", {0.5f, 1.5f, -6, -4, false}},
    {"loss", {0.5f, 1.5f, -7, -5, false}},
    {"music", {6.0f, 16.0f, -10, -8, true}},
};

TEST(SoundSynth, every_sound_has_its_length_and_level_and_none_clips_or_is_silent) {
  const std::vector<synth::NamedSound> sounds = synth::SynthesiseAll();
  ASSERT_EQ(sounds.size(), kExpected.size());
  for (const synth::NamedSound& sound : sounds) {
    SCOPED_TRACE(sound.name);
    const auto expected = kExpected.find(sound.name);
    ASSERT_NE(expected, kExpected.end());
    const Expected& want = expected->second;
    EXPECT_EQ(sound.pcm.sampleRate, kSampleRate);
    EXPECT_GE(sound.pcm.seconds(), want.minSeconds);
    EXPECT_LE(sound.pcm.seconds(), want.maxSeconds);
    const float peak = sound.pcm.peak();
    // Clipped samples would sit at full scale, so the peak has to stay strictly below it.
    EXPECT_LT(peak, 1.0f);
    EXPECT_GE(Dbfs(peak), want.minPeakDb);
    EXPECT_LE(Dbfs(peak), want.maxPeakDb);
    // The kick's lowest peak is -4 dB, for example, so its mean level must be above -34 dB.
    EXPECT_GT(Dbfs(Rms(sound.pcm)), want.minPeakDb - 30);  // sound, not a lone spike
    EXPECT_EQ(sound.loops, want.loops);
    if (sound.loops) {
      EXPECT_TRUE(JoinsSeamlessly(sound.pcm.samples));
    } else {
      // One-shots begin and end at silence: no click when they start or stop.
      EXPECT_LT(std::abs(sound.pcm.samples.front()), 0.01f);
      EXPECT_LT(std::abs(sound.pcm.samples.back()), 0.01f);
    }
  }
}

TEST(SoundSynth, the_click_peaks_at_minus_12_dbfs) {
  EXPECT_NEAR(Dbfs(synth::Click().peak()), -12.0f, 0.01f);
}

TEST(SoundSynth, loops_join_where_the_same_music_cut_short_does_not) {
  const Pcm music = synth::MusicLoop();
  EXPECT_TRUE(JoinsSeamlessly(music.samples));
  EXPECT_TRUE(JoinsSeamlessly(synth::CrowdLoop().samples));
  // The check has teeth: the music cut short at arbitrary points almost never joins.
  int joined = 0;
  constexpr int kCuts = 200;
  for (std::size_t k = 1; k <= kCuts; ++k) {
    // The longest cut is half the music plus 200 * 331 = 66,200 samples, so the loop must have at
    // least 132,400 samples for the range to stay inside it.
    const std::size_t cut = music.samples.size() / 2 + k * 331;
    joined += JoinsSeamlessly({music.samples.begin(), music.samples.begin() + cut}) ? 1 : 0;
  }
  // Fewer than 20 of the 200 cuts may join, which leaves room for a few lucky ones.
  EXPECT_LT(joined, kCuts / 10);
}

// The comparison is exact, so any noise in a sound has to start from the same state at each call.
TEST(SoundSynth, the_same_call_makes_the_same_samples) {
  EXPECT_EQ(synth::CrowdLoop().samples, synth::CrowdLoop().samples);
  EXPECT_EQ(synth::GoalHorn().samples, synth::GoalHorn().samples);
  EXPECT_EQ(synth::MusicLoop().samples, synth::MusicLoop().samples);
}

TEST(SoundSynth, the_kick_is_lower_than_the_header) {
  // Zero crossings a second over the first 50 ms: a rough pitch.
  const auto crossings = [](const Pcm& pcm) {
    int count = 0;
    // A twentieth of the sample rate is 50 ms; the minimum guards against a shorter sound.
    const std::size_t end = std::min<std::size_t>(pcm.samples.size(), kSampleRate / 20);
    for (std::size_t i = 1; i < end; ++i) {
      // Counts a change of sign between neighbours, with zero taken as positive.
      count += (pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0) ? 1 : 0;
    }
    return count;
  };
  // The kick needs fewer than half the header's crossings. The landing may have at most one more
  // than the kick, because the count is coarse.
  EXPECT_LT(crossings(synth::Kick()) * 2, crossings(synth::Header()));
  EXPECT_LT(crossings(synth::Landing()), crossings(synth::Kick()) + 2);
}

// Reads a little-endian number by starting from its last byte. The bytes 2C 01 give 1, then 1 *
// 256 + 44 = 300. The size can be at most 4, and the caller must keep the range inside the bytes.
std::uint32_t Read(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(WavFile, holds_16_bit_mono_samples_after_a_riff_header_and_clamps) {
  Pcm pcm;
  // The last two samples lie outside -1 to 1, to show the clamping.
  pcm.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
  const std::vector<std::uint8_t> wav = EncodeWav(pcm);
  // A 44-byte header, then six samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 12u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 56 - 8 = 48.
  EXPECT_EQ(Read(wav, 4, 4), 36u + 12u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Read(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(Read(wav, 22, 2), 1u);  // mono
  EXPECT_EQ(Read(wav, 24, 4), static_cast<std::uint32_t>(kSampleRate));
  EXPECT_EQ(Read(wav, 34, 2), 16u);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(Read(wav, 40, 4), 12u);
  // Samples are scaled by 32767, so 0.5 becomes 16383.5 and is rounded to 16384. The lowest value
  // is -32767, not -32768, which keeps the range symmetric.
  const std::vector<std::int16_t> want = {0, 32767, -32767, 16384, 32767, -32767};
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The cast brings back the sign: -32767 is stored as 32769 when read unsigned.
    EXPECT_EQ(static_cast<std::int16_t>(Read(wav, 44 + 2 * i, 2)), want[i]) << i;
  }
}

TEST(ClipNames, the_games_clip_names_play_made_sounds_and_other_names_stand_for_themselves) {
  const std::vector<synth::NamedSound> sounds = synth::SynthesiseAll();
  const auto made = [&](std::string_view name) {
    return std::any_of(sounds.begin(), sounds.end(),
                       [&](const synth::NamedSound& sound) { return sound.name == name; });
  };
  const std::map<std::string_view, std::string_view> kGameClips = {
      {"Kick", "kick"},       {"sound3", "kick"},
      {"Ball_Hit", "header"}, {"Referee", "whistle"},
      {"Goal", "goal_horn"},  {"sound6", "cheer"},
      {"Jump", "landing"},    {"Referee_end", "final_whistle"},
      {"Match_Won", "win"},   {"sound12", "win"},
      {"Match_Lost", "loss"}, {"sound13", "loss"},
      {"Click", "click"},     {"Music", "music"},
      {"woodcreak", "chest_creak"}, {"cardflip1", "card_flip"},
      {"AudioSource_coin", "coins"}, {"AudioSource_gem", "gems"}};
  for (const auto& [clip, sound] : kGameClips) {
    EXPECT_EQ(SoundForClip(clip), sound) << clip;
    // A mapping to a misspelt sound would pass if the table repeated the mistake, so the sound
    // must also be among those made.
    EXPECT_TRUE(made(SoundForClip(clip))) << clip;
  }
  EXPECT_EQ(SoundForClip("crowd"), "crowd");
  // A name without a mapping comes back unchanged whether or not a sound exists for it, so callers
  // must handle a name that leads to nothing.
  EXPECT_EQ(SoundForClip("applause"), "applause");
  EXPECT_FALSE(made(SoundForClip("applause")));
}

}  // namespace
}  // namespace zelvaro::audio
