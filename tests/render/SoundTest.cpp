#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/Log.h"
#include "render/SdlAudioBackend.h"
#include "render/SoundSynth.h"

using namespace pinfall;

namespace {

const char* const kClipNames[] = {"buttonClick", "screwPick",     "screwPlace",       "denied",
                                  "tick",        "plankComplete", "levelComplete",    "stageComplete",
                                  "levelFailed", "coin",          "tutorialComplete", "boosterUse",
                                  "music"};

TEST(SoundSynthTest, EveryClipIsAudibleUnclippedAndStartsAndEndsSilent) {
    const int rate = 44100;
    auto clips = synth::MakeGameClips(rate);
    for (const char* name : kClipNames) {
        SCOPED_TRACE(name);
        auto it = std::find_if(clips.begin(), clips.end(), [&](auto& c) { return c.name == name; });
        ASSERT_NE(it, clips.end());
        const auto& s = it->samples;
        // At 44100 Hz this is 882 samples, or 20 ms. It also stops the test on an empty clip,
        // before front() and back() are read.
        ASSERT_GT(s.size(), static_cast<size_t>(rate / 50));
        float peak = 0;
        for (float v : s) {
            // std::max(peak, NaN) keeps the old peak, so a NaN sample would slip past the peak
            // check below.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(synth::LoudestRms(s, rate), 0.05f);
        // A jump at either end is a click, and at the loop point of the music a tick every bar.
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
        const bool music = std::string(name) == "music";
        EXPECT_EQ(it->loop, music);
        if (music) {
            EXPECT_GT(s.size(), static_cast<size_t>(rate * 60)) << "a minute or more before it repeats";
        } else {
            // Effects stay under 66150 samples, a second and a half.
            EXPECT_LT(s.size(), static_cast<size_t>(rate * 3 / 2));
        }
    }
}

TEST(SoundSynthTest, EffectsAreEquallyLoudAndTheMusicSitsUnderThem) {
    const int rate = 22050;
    auto clips = synth::MakeGameClips(rate);
    // Samples within -1 to 1 cannot have an RMS above 1, so starting quietest at 1 lets the first
    // effect replace it.
    float loudest = 0, quietest = 1, music = 0;
    for (const auto& c : clips) {
        const float level = synth::LoudestRms(c.samples, rate);
        SCOPED_TRACE(c.name);
        if (c.name == "music") {
            music = level;
        } else if (c.name != "denied" && c.name != "tick") {  // the two soft warnings sit lower
            loudest = std::max(loudest, level);
            quietest = std::min(quietest, level);
        }
    }
    // Within 1.5 dB: a click is as strong as a screw being placed.
    EXPECT_LT(loudest / quietest, 1.2f);
    // A factor of 0.7 puts the music about 3 dB below even the quietest of the compared effects.
    EXPECT_LT(music, quietest * 0.7f);
}

TEST(SoundSynthTest, TheMusicVariesThroughItsLength) {
    const int rate = 8000;
    auto clips = synth::MakeGameClips(rate);
    auto it = std::find_if(clips.begin(), clips.end(), [](auto& c) { return c.name == "music"; });
    ASSERT_NE(it, clips.end());
    const auto& s = it->samples;
    // Compare 10-second stretches: a short loop repeated would make them (nearly) equal.
    const size_t span = static_cast<size_t>(rate) * 10;
    // Six stretches of 80000 samples keep the index k * span + i below in range up to k = 5.
    ASSERT_GE(s.size(), span * 6);
    for (size_t k = 1; k < 6; ++k) {
        double diff = 0, energy = 0;
        for (size_t i = 0; i < span; ++i) {
            diff += std::fabs(s[i] - s[k * span + i]);
            energy += std::fabs(s[i]);
        }
        // The bound scales with the first stretch's own level, so the music's overall volume does
        // not matter. An exact repeat gives a diff of 0 and fails.
        EXPECT_GT(diff, energy * 0.1) << "stretch " << k << " repeats the first";
    }
}

TEST(SoundSynthTest, ResamplingChangesPitchAndLength) {
    const int rate = 8000;
    std::vector<float> tone(rate);
    for (int i = 0; i < rate; ++i) tone[i] = std::sin(2 * std::numbers::pi_v<float> * 200 * i / rate);
    // Counts sign changes, two per cycle, so the 200 Hz second-long tone gives about 400 and a
    // tolerance of 2 is one cycle.
    auto crossings = [](const std::vector<float>& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    struct Case {
        float pitch;
        double length;  // relative
    };
    for (Case c : {Case{2.0f, 0.5}, Case{0.5f, 2.0}, Case{1.25f, 0.8}}) {
        SCOPED_TRACE(c.pitch);
        auto out = synth::Resample(tone, c.pitch);
        // Pitch 2 turns 8000 samples into about 4000, and pitch 1.25 into about 6400.
        EXPECT_NEAR(static_cast<double>(out.size()), rate * c.length, 2);
        // Same number of cycles in a different length: frequency times pitch.
        EXPECT_NEAR(crossings(out), crossings(tone), 2);
    }
    EXPECT_EQ(synth::Resample(tone, 0).size(), tone.size()) << "pitch 0 must not make an endless clip";
    // NaN compares false with everything, so a plain "pitch <= 0" test would not catch it.
    EXPECT_EQ(synth::Resample(tone, std::nanf("")).size(), tone.size());
}

// Runs with SDL's audio driver chosen by name, restoring the environment afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive the change.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (had_) {
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::string old_;
    // Tells a variable that was unset from one set to an empty string, so the destructor restores
    // the right state.
    bool had_ = false;
};

TEST(SdlAudioBackendTest, WithoutADeviceWarnsOnceAndStaysSilent) {
    // Declared first, so it is destroyed last: the backend is gone before the environment changes
    // back.
    AudioDriver driver("no-such-driver");
    LogCapture log;
    SdlAudioBackend audio;
    EXPECT_FALSE(audio.open());
    audio.Play("coin", 1, 1);
    audio.PlayMusic("music", 0.5f);
    audio.SetMusicVolume(0.2f);
    audio.StopMusic();
    // The count spans open() and the four calls after it, so playing without a device must add no
    // warnings.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no audio device", LogLevel::Warning));
}

TEST(SdlAudioBackendTest, OpensWithTheWholeClipSetAndReportsUnknownClipsOnce) {
    // SDL's dummy driver discards the sound, so open() can succeed on a machine with no audio
    // hardware.
    AudioDriver driver("dummy");
    LogCapture log;
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.open());
    for (const char* name : kClipNames) EXPECT_TRUE(audio.HasClip(name)) << name;
    // A zero here ties the single warning counted at the end to the calls that follow.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // More sounds at once than channels, at pitches a caller might get wrong.
    for (int i = 0; i < 80; ++i) audio.Play("screwPick", 0.8f, 0.5f + 0.02f * static_cast<float>(i));
    audio.Play("coin", 1, 0);
    audio.Play("coin", 1, std::nanf(""));
    audio.PlayMusic("music", 0.4f);
    audio.Play("noSuchClip", 1, 1);
    audio.Play("noSuchClip", 1, 1);
    // Two plays of the unknown clip give one warning, and the crowded channels and odd pitches
    // above give none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("noSuchClip", LogLevel::Warning));
}

// The clips are made on a thread of their own after the device opens: music asked for before it is
// made starts once it is, unless it was stopped in the meantime.
TEST(SdlAudioBackendTest, MusicAskedForBeforeItIsMadeStartsWhenItIs) {
    AudioDriver driver("dummy");
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped before it was made" : "asked for once");
        SdlAudioBackend audio;
        ASSERT_TRUE(audio.open());
        audio.PlayMusic("music", 0.4f);
        if (stopped) audio.StopMusic();
        ASSERT_TRUE(audio.HasClip("music"));  // waits for the clip set
        EXPECT_EQ(Mix_Playing(0) != 0, !stopped);
    }
}

}  // namespace
