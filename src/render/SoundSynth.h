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

// "buttonClick", "screwPick", "screwPlace", "denied", "tick", "plankComplete", "levelComplete",
// "stageComplete", "levelFailed", "tutorialComplete", "coin" and the looping "music" (80 s in four
// sections).
std::vector<Clip> MakeGameClips(int sampleRate);
// The same in two parts: the short effects, and the music, which is most of the work.
std::vector<Clip> MakeEffectClips(int sampleRate);
Clip MakeMusicClip(int sampleRate);

// The RMS of the loudest stretch of `window` seconds: how loud a clip sounds at its strongest.
float LoudestRms(const std::vector<float>& samples, int sampleRate, double window = 0.03);

// Plays samples faster (pitch > 1: higher and shorter) or slower, by linear interpolation.
std::vector<float> Resample(const std::vector<float>& samples, float pitch);

}  // namespace pinfall::synth
