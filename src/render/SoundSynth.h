#pragma once
// The game's sounds, synthesised at start-up so the game ships no sound files. Samples are mono
// floats in -1..1 at the requested rate; every clip starts and ends at silence, so it neither
// clicks when played nor when looped.
#include <string>
#include <vector>

namespace pinfall::synth {

struct Clip {
    std::string name;
    std::vector<float> samples;
    bool loop = false;  // music: meant to repeat seamlessly
};

// "buttonClick", "screwPick", "screwPlace", "plankComplete", "levelComplete", "levelFailed",
// "tutorialComplete", "coin" and the looping "music".
std::vector<Clip> MakeGameClips(int sampleRate);

// Plays samples faster (pitch > 1: higher and shorter) or slower, by linear interpolation.
std::vector<float> Resample(const std::vector<float>& samples, float pitch);

}  // namespace pinfall::synth
