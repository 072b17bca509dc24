#pragma once

// The game's sounds, made by code: pure functions of nothing (noise comes from fixed seeds, so
// every call returns the same samples), mono at kSampleRate. One-shots start and end at silence;
// loops join their end to their start without a step. Peak levels, in dBFS: click -12, music
// about -9 (it sits under the effects), crowd ambience about -10, effects between -6 and -3.

#include <string>
#include <vector>

#include "engine/audio/Pcm.h"

namespace zelvaro::audio::synth {

Pcm Kick();          // soft low thump with a falling pitch, 0.2 s
Pcm Header();        // higher, shorter tock, 0.12 s
Pcm PostHit();       // metallic ring of the ball on a post, 0.7 s
Pcm Whistle();       // referee: two blasts on two pitches with the pea's trill, 0.8 s
Pcm FinalWhistle();  // referee at the end: short, short, long, 1.5 s
Pcm CrowdCheer();    // a crowd swelling up and dying down, 2.2 s
Pcm GoalHorn();      // an air-horn chord over a crowd swell, 2.2 s
Pcm CrowdLoop();     // crowd ambience, 4 s, loops
Pcm Click();         // button click, 0.03 s, peak -12 dBFS
Pcm Landing();       // landing thud, 0.25 s
Pcm Win();           // rising major arpeggio, 1 s
Pcm Loss();          // falling sad slide, 1.4 s
Pcm MusicLoop();     // four bars at 120 beats a minute (8 s): melody, bass, soft drums; loops

struct NamedSound {
  std::string name;  // "kick", "header", "post", "whistle", "final_whistle", "cheer", "goal_horn",
                     // "crowd", "click", "landing", "win", "loss", "music"
  Pcm pcm;
  bool loops = false;  // made to repeat seamlessly
};

// Every sound above, in that order.
std::vector<NamedSound> SynthesiseAll();

}  // namespace zelvaro::audio::synth
