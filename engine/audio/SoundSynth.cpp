#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace zelvaro::audio::synth {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kRate = static_cast<float>(kSampleRate);

int Samples(float seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

float Seconds(int sample) {
  return static_cast<float>(sample) / kRate;
}

float Db(float decibels) {
  return std::pow(10.0f, decibels / 20.0f);
}

float MidiHz(int note) {
  return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

Pcm Silence(float seconds) {
  Pcm pcm;
  pcm.samples.assign(static_cast<std::size_t>(Samples(seconds)), 0.0f);
  return pcm;
}

// White noise in -1..1 from a fixed seed (xorshift32): the same seed gives the same sound.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// One-pole low-pass at a cutoff in Hz.
class LowPass {
 public:
  explicit LowPass(float cutoff) : gain_(1.0f - std::exp(-kTau * cutoff / kRate)) {}
  float operator()(float input) {
    state_ += gain_ * (input - state_);
    return state_;
  }

 private:
  float gain_;
  float state_ = 0;
};

// Band of noise between two cutoffs: what is left of the upper low-pass after the lower one.
class BandNoise {
 public:
  BandNoise(std::uint32_t seed, float low, float high)
      : noise_(seed), low_(low), high_(high), high2_(high) {}
  float Next() {
    const float band = high2_(high_(noise_.Next()));
    return band - low_(band);
  }

 private:
  Noise noise_;
  LowPass low_, high_, high2_;
};

// Band-limited sawtooth (polyBLEP) at phase 0..1 advancing by step a sample.
float Saw(float phase, float step) {
  float value = 2.0f * phase - 1.0f;
  if (phase < step) {
    const float x = phase / step;
    value -= x + x - x * x - 1.0f;
  } else if (phase > 1.0f - step) {
    const float x = (phase - 1.0f) / step;
    value -= x * x + x + x + 1.0f;
  }
  return value;
}

float Square(float phase, float step) {
  const float shifted = phase + 0.5f >= 1.0f ? phase - 0.5f : phase + 0.5f;
  return 0.5f * (Saw(phase, step) - Saw(shifted, step));
}

void Normalise(Pcm& pcm, float peak) {
  const float largest = pcm.peak();
  if (largest <= 0) return;
  for (float& sample : pcm.samples) sample *= peak / largest;
}

void Normalise(std::vector<float>& samples) {
  float largest = 0;
  for (float sample : samples) largest = std::max(largest, std::abs(sample));
  if (largest <= 0) return;
  for (float& sample : samples) sample /= largest;
}

// Linear ramps so a one-shot starts and ends at silence.
void FadeEdges(Pcm& pcm, float in_seconds, float out_seconds) {
  const int count = static_cast<int>(pcm.samples.size());
  const int in = std::min(Samples(in_seconds), count);
  const int out = std::min(Samples(out_seconds), count);
  for (int i = 0; i < in; ++i) pcm.samples[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) {
    pcm.samples[count - 1 - i] *= static_cast<float>(i) / out;
  }
}

// A sine whose pitch falls from start_hz + drop_hz towards start_hz, decaying: kicks and thuds.
void AddThump(std::vector<float>& out, int start, float seconds, float base_hz, float drop_hz,
              float drop_time, float decay, float gain) {
  float phase = 0;
  const int count = Samples(seconds);
  const int size = static_cast<int>(out.size());
  for (int i = 0; i < count; ++i) {
    const float t = Seconds(i);
    phase += kTau * (base_hz + drop_hz * std::exp(-t / drop_time)) / kRate;
    out[(start + i) % size] += gain * std::sin(phase) * std::exp(-t / decay);
  }
}

// A burst of filtered noise, decaying: the scuff of a kick, a snare, a hat.
void AddBurst(std::vector<float>& out, int start, float seconds, float low, float high, float decay,
              float gain, std::uint32_t seed) {
  BandNoise noise(seed, low, high);
  const int count = Samples(seconds);
  const int size = static_cast<int>(out.size());
  const float fall = std::exp(-1.0f / (decay * kRate));
  float level = gain;
  for (int i = 0; i < count; ++i) {
    const float attack = std::min(1.0f, Seconds(i) / 0.0005f);  // no click at the onset
    out[(start + i) % size] += level * attack * noise.Next();
    level *= fall;
  }
}

// One pea-whistle blast: a high tone trilled by the pea, with some breath.
void AddBlast(std::vector<float>& out, int start, float seconds, float pitch, std::uint32_t seed) {
  BandNoise breath(seed, 3000, 9000);
  float phase = 0;
  const int count = Samples(seconds);
  for (int i = 0; i < count; ++i) {
    const float t = Seconds(i);
    const float trill = std::sin(kTau * 27.0f * t);
    phase += kTau * pitch * (1.0f + 0.025f * trill) / kRate;
    const float envelope = std::min(1.0f, t / 0.012f) * std::min(1.0f, (seconds - t) / 0.04f);
    out[start + i] += envelope * (std::sin(phase) * (0.8f + 0.2f * trill) + 0.3f * breath.Next());
  }
}

// A crowd's roar under an envelope rising over rise seconds, holding, then dying away.
std::vector<float> Swell(float seconds, float rise, float hold, float fall, std::uint32_t seed) {
  BandNoise crowd(seed, 300, 1600);
  BandNoise voices(seed + 1, 600, 3200);
  const int count = Samples(seconds);
  std::vector<float> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float t = Seconds(i);
    float envelope = 1.0f;
    if (t < rise) {
      const float x = t / rise;
      envelope = x * x * (3.0f - 2.0f * x);
    } else if (t > rise + hold) {
      envelope = std::exp(-(t - rise - hold) / fall);
    }
    const float babble = 1.0f + 0.25f * std::sin(kTau * 3.1f * t) * std::sin(kTau * 0.7f * t);
    out[i] = envelope * babble * (crowd.Next() + 0.4f * voices.Next());
  }
  Normalise(out);
  return out;
}

// A tone of a few harmonics (amplitudes given) with an attack and an exponential decay. The
// harmonics turn as phasors and the decay is a running product: no sine or exponential a sample.
template <std::size_t N>
void AddTone(std::vector<float>& out, int start, float seconds, float hz, float decay,
             const std::array<float, N>& harmonics, float gain) {
  const int count = Samples(seconds);
  const int size = static_cast<int>(out.size());
  std::array<double, N> re{}, im{}, turn_re{}, turn_im{};
  for (std::size_t h = 0; h < N; ++h) {
    const double step = static_cast<double>(kTau) * hz * static_cast<double>(h + 1) / kRate;
    re[h] = 1;
    turn_re[h] = std::cos(step);
    turn_im[h] = std::sin(step);
  }
  const double fall = std::exp(-1.0 / (static_cast<double>(decay) * kRate));
  double level = gain;
  for (int i = 0; i < count; ++i) {
    const float t = Seconds(i);
    const float edges = std::min(1.0f, t / 0.005f) * std::min(1.0f, (seconds - t) / 0.02f);
    double value = 0;
    for (std::size_t h = 0; h < N; ++h) {
      value += harmonics[h] * im[h];
      const double next_re = re[h] * turn_re[h] - im[h] * turn_im[h];
      im[h] = im[h] * turn_re[h] + re[h] * turn_im[h];
      re[h] = next_re;
    }
    out[(start + i) % size] += static_cast<float>(level * value) * edges;
    level *= fall;
  }
}

}  // namespace

Pcm Kick() {
  Pcm pcm = Silence(0.2f);
  AddThump(pcm.samples, 0, 0.2f, 50, 90, 0.03f, 0.06f, 1.0f);
  AddBurst(pcm.samples, 0, 0.03f, 200, 2500, 0.004f, 1.2f, 11);
  FadeEdges(pcm, 0.002f, 0.02f);
  Normalise(pcm, Db(-3));
  return pcm;
}

Pcm Header() {
  Pcm pcm = Silence(0.12f);
  AddThump(pcm.samples, 0, 0.12f, 380, 260, 0.008f, 0.022f, 1.0f);
  AddTone(pcm.samples, 0, 0.12f, 1250, 0.008f, std::array<float, 1>{1.0f}, 0.35f);
  AddBurst(pcm.samples, 0, 0.01f, 800, 6000, 0.002f, 1.0f, 12);
  FadeEdges(pcm, 0.001f, 0.015f);
  Normalise(pcm, Db(-4));
  return pcm;
}

Pcm PostHit() {
  Pcm pcm = Silence(0.7f);
  // Partials of a struck metal tube: inharmonic, the higher ones dying sooner.
  constexpr std::array<float, 5> kHz = {523, 1187, 1873, 2541, 3379};
  constexpr std::array<float, 5> kGain = {1.0f, 0.6f, 0.45f, 0.3f, 0.2f};
  constexpr std::array<float, 5> kDecay = {0.35f, 0.25f, 0.18f, 0.12f, 0.08f};
  for (std::size_t p = 0; p < kHz.size(); ++p) {
    AddTone(pcm.samples, 0, 0.7f, kHz[p], kDecay[p], std::array<float, 1>{1.0f}, kGain[p]);
  }
  AddThump(pcm.samples, 0, 0.1f, 90, 80, 0.01f, 0.03f, 0.8f);
  AddBurst(pcm.samples, 0, 0.02f, 1000, 8000, 0.003f, 1.5f, 13);
  FadeEdges(pcm, 0.001f, 0.05f);
  Normalise(pcm, Db(-5));
  return pcm;
}

Pcm Whistle() {
  Pcm pcm = Silence(0.8f);
  AddBlast(pcm.samples, 0, 0.22f, 2700, 21);
  AddBlast(pcm.samples, Samples(0.29f), 0.45f, 3150, 22);
  Normalise(pcm, Db(-6));
  return pcm;
}

Pcm FinalWhistle() {
  Pcm pcm = Silence(1.5f);
  AddBlast(pcm.samples, 0, 0.16f, 2700, 23);
  AddBlast(pcm.samples, Samples(0.24f), 0.16f, 2700, 24);
  AddBlast(pcm.samples, Samples(0.48f), 0.95f, 3150, 25);
  Normalise(pcm, Db(-6));
  return pcm;
}

Pcm CrowdCheer() {
  Pcm pcm;
  pcm.samples = Swell(2.2f, 0.5f, 0.4f, 0.45f, 31);
  FadeEdges(pcm, 0.005f, 0.1f);
  Normalise(pcm, Db(-5));
  return pcm;
}

Pcm GoalHorn() {
  Pcm pcm;
  pcm.samples = Swell(2.2f, 0.3f, 0.9f, 0.35f, 41);
  for (float& sample : pcm.samples) sample *= 0.45f;
  // A B-flat major chord of band-limited saws, softened, with a slight vibrato.
  std::vector<float> horn(pcm.samples.size(), 0.0f);
  constexpr std::array<float, 3> kChord = {233.08f, 293.66f, 349.23f};
  const int start = Samples(0.05f);
  const float length = 1.3f;
  std::array<LowPass, kChord.size()> soften = {LowPass(1800), LowPass(1800), LowPass(1800)};
  std::array<float, kChord.size()> phases{};
  for (int i = 0; i < Samples(length); ++i) {
    const float t = Seconds(i);
    const float vibrato = 1.0f + 0.004f * std::sin(kTau * 5.5f * t);
    const float envelope = std::min(1.0f, t / 0.03f) * std::min(1.0f, (length - t) / 0.25f);
    for (std::size_t note = 0; note < kChord.size(); ++note) {
      const float step = kChord[note] * vibrato / kRate;
      phases[note] += step;
      if (phases[note] >= 1.0f) phases[note] -= 1.0f;
      horn[start + i] += envelope * soften[note](Saw(phases[note], step));
    }
  }
  Normalise(horn);
  for (std::size_t i = 0; i < horn.size(); ++i) pcm.samples[i] += 0.55f * horn[i];
  FadeEdges(pcm, 0.005f, 0.1f);
  Normalise(pcm, Db(-3));
  return pcm;
}

Pcm CrowdLoop() {
  const int length = Samples(4.0f);
  const int fade = Samples(0.5f);
  BandNoise crowd(51, 300, 1600);
  BandNoise voices(52, 600, 3200);
  std::vector<float> bed(static_cast<std::size_t>(length + fade));
  for (float& sample : bed) sample = crowd.Next() + 0.4f * voices.Next();
  // The extra tail is cross-faded (equal power) into the head: the last sample of the loop is then
  // followed by the sample that came after it in the noise, so the join has no step.
  Pcm pcm;
  pcm.samples.resize(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    float value = bed[i];
    if (i < fade) {
      const float head = static_cast<float>(i) / fade;
      value = bed[i] * std::sqrt(head) + bed[length + i] * std::sqrt(1.0f - head);
    }
    // Swells that repeat a whole number of times a loop.
    const float cycle = kTau * static_cast<float>(i) / static_cast<float>(length);
    pcm.samples[i] = value * (1.0f + 0.2f * std::sin(2 * cycle) + 0.1f * std::sin(5 * cycle + 1));
  }
  Normalise(pcm, Db(-10));
  return pcm;
}

Pcm Click() {
  Pcm pcm = Silence(0.03f);
  AddTone(pcm.samples, 0, 0.03f, 2400, 0.004f, std::array<float, 2>{1.0f, 0.2f}, 1.0f);
  AddBurst(pcm.samples, 0, 0.005f, 1500, 9000, 0.0015f, 0.6f, 61);
  FadeEdges(pcm, 0.0005f, 0.01f);
  Normalise(pcm, Db(-12));
  return pcm;
}

Pcm Landing() {
  Pcm pcm = Silence(0.25f);
  AddThump(pcm.samples, 0, 0.25f, 38, 60, 0.035f, 0.07f, 1.0f);
  AddBurst(pcm.samples, 0, 0.12f, 40, 350, 0.03f, 2.5f, 71);
  FadeEdges(pcm, 0.002f, 0.03f);
  Normalise(pcm, Db(-4));
  return pcm;
}

// Coins poured out: metallic clinks of small struck discs, a few in a row.
Pcm Coins() {
  Pcm pcm = Silence(0.5f);
  constexpr std::array<float, 3> kMetal = {1.0f, 0.0f, 0.4f};
  constexpr std::array<float, 5> kHz = {2637, 3136, 2794, 3520, 2960};
  for (std::size_t n = 0; n < kHz.size(); ++n) {
    AddTone(pcm.samples, Samples(0.07f * static_cast<float>(n)), 0.2f, kHz[n], 0.05f, kMetal, 1.0f);
  }
  FadeEdges(pcm, 0.001f, 0.05f);
  Normalise(pcm, Db(-9));
  return pcm;
}

// Gems: a rising sparkle of bell-like notes.
Pcm Gems() {
  Pcm pcm = Silence(0.7f);
  constexpr std::array<float, 3> kBell = {1.0f, 0.25f, 0.1f};
  constexpr std::array<int, 4> kNotes = {88, 91, 95, 100};
  for (std::size_t n = 0; n < kNotes.size(); ++n) {
    const float at = 0.08f * static_cast<float>(n);
    AddTone(pcm.samples, Samples(at), 0.7f - at, MidiHz(kNotes[n]), 0.12f, kBell, 1.0f);
  }
  FadeEdges(pcm, 0.001f, 0.08f);
  Normalise(pcm, Db(-9));
  return pcm;
}

// A card turned over: a short paper swish.
Pcm CardFlip() {
  Pcm pcm = Silence(0.14f);
  AddBurst(pcm.samples, 0, 0.14f, 1800, 7000, 0.035f, 1.0f, 81);
  AddBurst(pcm.samples, Samples(0.05f), 0.06f, 600, 2400, 0.015f, 0.5f, 82);
  FadeEdges(pcm, 0.008f, 0.03f);
  Normalise(pcm, Db(-10));
  return pcm;
}

// A wooden chest's lid opening: a few stick-slip grains rising in pitch, over a dull knock.
Pcm ChestCreak() {
  Pcm pcm = Silence(0.6f);
  constexpr std::array<float, 3> kWood = {1.0f, 0.5f, 0.25f};
  for (int grain = 0; grain < 7; ++grain) {
    const float at = 0.06f * static_cast<float>(grain);
    AddTone(pcm.samples, Samples(at), 0.08f, 170 + 18 * static_cast<float>(grain), 0.025f, kWood, 1.0f);
  }
  AddBurst(pcm.samples, 0, 0.45f, 250, 1400, 0.2f, 0.25f, 83);
  AddThump(pcm.samples, Samples(0.45f), 0.15f, 110, 70, 0.02f, 0.05f, 0.8f);
  FadeEdges(pcm, 0.005f, 0.05f);
  Normalise(pcm, Db(-8));
  return pcm;
}

Pcm Win() {
  Pcm pcm = Silence(1.0f);
  constexpr std::array<float, 3> kBright = {1.0f, 0.3f, 0.15f};
  constexpr std::array<int, 4> kNotes = {72, 76, 79, 84};
  for (std::size_t n = 0; n < kNotes.size(); ++n) {
    const bool last = n + 1 == kNotes.size();
    const float at = 0.11f * static_cast<float>(n);
    AddTone(pcm.samples, Samples(at), last ? 1.0f - at : 0.3f, MidiHz(kNotes[n]),
            last ? 0.35f : 0.2f, kBright, 1.0f);
  }
  Normalise(pcm, Db(-5));
  return pcm;
}

Pcm Loss() {
  Pcm pcm = Silence(1.4f);
  constexpr std::array<int, 4> kNotes = {67, 66, 65, 64};
  int start = 0;
  for (std::size_t n = 0; n < kNotes.size(); ++n) {
    const bool last = n + 1 == kNotes.size();
    const float length = last ? 0.55f : 0.28f;
    LowPass muted(1200);
    float phase = 0;
    for (int i = 0; i < Samples(length); ++i) {
      const float t = Seconds(i);
      const float vibrato = last ? 0.012f * std::sin(kTau * 6.0f * t) : 0.0f;
      const float step = MidiHz(kNotes[n]) * (1.0f + vibrato) / kRate;
      phase += step;
      if (phase >= 1.0f) phase -= 1.0f;
      const float envelope = std::min(1.0f, t / 0.02f) * std::min(1.0f, (length - t) / 0.05f);
      pcm.samples[start + i] += envelope * muted(Square(phase, step));
    }
    start += Samples(length);
  }
  Normalise(pcm, Db(-6));
  return pcm;
}

Pcm MusicLoop() {
  constexpr float kBeat = 0.5f;  // 120 beats a minute
  constexpr int kBars = 4;
  constexpr int kBeatsPerBar = 4;
  Pcm pcm = Silence(kBeat * kBars * kBeatsPerBar);
  std::vector<float>& out = pcm.samples;
  const auto at = [&](float beats) { return Samples(beats * kBeat); };
  // Notes are written modulo the loop's length, so a tail ringing past the end sounds at the
  // start: the loop joins itself.

  // Bass: C, A minor, F, G; root, root, fifth, root.
  constexpr std::array<int, kBars> kRoots = {48, 45, 41, 43};
  constexpr std::array<float, 2> kBass = {1.0f, 0.35f};
  for (int bar = 0; bar < kBars; ++bar) {
    for (int beat = 0; beat < kBeatsPerBar; ++beat) {
      const int note = kRoots[bar] + (beat == 2 ? 7 : 0);
      AddTone(out, at(static_cast<float>(bar * kBeatsPerBar + beat)), 0.45f, MidiHz(note), 0.3f,
              kBass, 0.45f);
    }
  }

  // Melody in eighths over the chords (0 is a rest).
  constexpr std::array<int, 32> kMelody = {76, 79, 81, 79, 76, 74, 72, 0,   //
                                           72, 76, 74, 72, 69, 0,  72, 0,   //
                                           77, 81, 79, 77, 76, 74, 72, 74,  //
                                           74, 79, 77, 74, 71, 74, 79, 0};
  constexpr std::array<float, 3> kLead = {1.0f, 0.25f, 0.12f};
  for (std::size_t n = 0; n < kMelody.size(); ++n) {
    if (kMelody[n] == 0) continue;
    AddTone(out, at(0.5f * static_cast<float>(n)), 0.3f, MidiHz(kMelody[n]), 0.15f, kLead, 0.35f);
  }

  // Soft drums: kick on one and three, snare on two and four, hats on every eighth.
  for (int beat = 0; beat < kBars * kBeatsPerBar; ++beat) {
    const auto seed = static_cast<std::uint32_t>(100 + beat);
    if (beat % 2 == 0) {
      AddThump(out, at(static_cast<float>(beat)), 0.15f, 45, 70, 0.02f, 0.05f, 0.5f);
    } else {
      AddBurst(out, at(static_cast<float>(beat)), 0.12f, 400, 5000, 0.045f, 0.25f, seed);
    }
    for (int half = 0; half < 2; ++half) {
      AddBurst(out, at(static_cast<float>(beat) + 0.5f * static_cast<float>(half)), 0.04f, 5000,
               12000, 0.012f, half == 1 ? 0.12f : 0.07f,
               seed * 2 + static_cast<std::uint32_t>(half));
    }
  }
  Normalise(pcm, Db(-9));
  return pcm;
}

std::vector<NamedSound> SynthesiseAll() {
  std::vector<NamedSound> sounds;
  sounds.push_back({"kick", Kick()});
  sounds.push_back({"header", Header()});
  sounds.push_back({"post", PostHit()});
  sounds.push_back({"whistle", Whistle()});
  sounds.push_back({"final_whistle", FinalWhistle()});
  sounds.push_back({"cheer", CrowdCheer()});
  sounds.push_back({"goal_horn", GoalHorn()});
  sounds.push_back({"crowd", CrowdLoop(), true});
  sounds.push_back({"click", Click()});
  sounds.push_back({"card_flip", CardFlip()});
  sounds.push_back({"coins", Coins()});
  sounds.push_back({"gems", Gems()});
  sounds.push_back({"chest_creak", ChestCreak()});
  sounds.push_back({"landing", Landing()});
  sounds.push_back({"win", Win()});
  sounds.push_back({"loss", Loss()});
  sounds.push_back({"music", MusicLoop(), true});
  return sounds;
}

}  // namespace zelvaro::audio::synth
