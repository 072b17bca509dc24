// What synthesising the sounds costs at start-up: all of them (what MixerOutput does once), and
// the longest ones alone.

#include <benchmark/benchmark.h>

#include "engine/audio/SoundSynth.h"
#include "engine/audio/WavFile.h"

namespace zelvaro::audio {
namespace {

void BM_SynthesiseAll(benchmark::State& state) {
  // DoNotOptimize makes the compiler treat the result as used; without it the work could be
  // dropped and the loop would time nothing.
  for (auto _ : state) benchmark::DoNotOptimize(synth::SynthesiseAll());
}
BENCHMARK(BM_SynthesiseAll)->Unit(benchmark::kMillisecond);

void BM_SynthesiseAndEncodeAll(benchmark::State& state) {
  // The sounds are synthesised anew in each iteration, so this time includes synthesis; subtract
  // BM_SynthesiseAll's to estimate the encoding alone.
  for (auto _ : state) {
    for (const synth::NamedSound& sound : synth::SynthesiseAll()) {
      benchmark::DoNotOptimize(EncodeWav(sound.pcm));
    }
  }
}
BENCHMARK(BM_SynthesiseAndEncodeAll)->Unit(benchmark::kMillisecond);

// Timed alone, so a change to this one sound shows without the others' cost around it; the two
// benchmarks below do the same.
void BM_MusicLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(synth::MusicLoop());
}
BENCHMARK(BM_MusicLoop)->Unit(benchmark::kMillisecond);

void BM_CrowdLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(synth::CrowdLoop());
}
BENCHMARK(BM_CrowdLoop)->Unit(benchmark::kMillisecond);

void BM_GoalHorn(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(synth::GoalHorn());
}
BENCHMARK(BM_GoalHorn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvaro::audio
