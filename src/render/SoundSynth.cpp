#include "render/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/Math.h"

namespace pinfall::synth {

namespace {

enum class Wave { Sine, Triangle, Soft, Bell };

float Oscillator(Wave w, double phase) {
    const double t = phase - std::floor(phase);
    const double s = std::sin(2 * std::numbers::pi * t);
    switch (w) {
        case Wave::Sine:
            return static_cast<float>(s);
        case Wave::Triangle:
            return static_cast<float>(t < 0.5 ? 4 * t - 1 : 3 - 4 * t);
        case Wave::Soft:  // a rounded square: odd harmonics, gently rolled off
            return static_cast<float>(s + std::sin(6 * std::numbers::pi * t) / 5 +
                                      std::sin(10 * std::numbers::pi * t) / 13);
        case Wave::Bell:  // bright partials that fade faster than the fundamental are added by Note
            return static_cast<float>(s);
    }
    return 0;
}

struct Note {
    double start = 0, length = 0.1;  // seconds
    double freq = 440, freqEnd = 0;  // Hz; freqEnd 0 keeps the pitch
    float amp = 0.5f;
    Wave wave = Wave::Sine;
    double attack = 0.003, decay = 0.1;  // attack time; exponential decay time constant
};

class Buffer {
public:
    Buffer(int rate, double seconds) : rate_(rate), s_(static_cast<size_t>(seconds * rate), 0.0f) {}

    void Add(const Note& n) {
        const size_t begin = static_cast<size_t>(n.start * rate_);
        const size_t count = static_cast<size_t>(n.length * rate_);
        const double fEnd = n.freqEnd > 0 ? n.freqEnd : n.freq;
        const double release = std::min(0.012, n.length * 0.3);
        double phase = 0, bellPhase = 0;
        for (size_t i = 0; i < count && begin + i < s_.size(); ++i) {
            const double t = static_cast<double>(i) / rate_;
            const double k = t / n.length;
            // Exponential glide so sweeps sound even.
            const double f = n.freq * std::pow(fEnd / n.freq, k);
            phase += f / rate_;
            double env = std::min(1.0, t / n.attack) * std::exp(-t / n.decay);
            env *= std::min(1.0, (n.length - t) / release);
            double v = Oscillator(n.wave, phase);
            if (n.wave == Wave::Bell) {
                bellPhase += 2.76 * f / rate_;
                v = 0.8 * v +
                    0.35 * std::sin(2 * std::numbers::pi * bellPhase) * std::exp(-t / (n.decay * 0.35));
            }
            s_[begin + i] += static_cast<float>(v * env * n.amp);
        }
    }

    // A short burst of filtered noise: the tick of a button or of metal touching wood.
    void Tick(double start, double length, float amp, float smoothing, std::uint32_t seed) {
        const size_t begin = static_cast<size_t>(start * rate_);
        const size_t count = static_cast<size_t>(length * rate_);
        float low = 0;
        for (size_t i = 0; i < count && begin + i < s_.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
            low += (white - low) * smoothing;
            float env = 1.0f - static_cast<float>(i) / static_cast<float>(count);
            s_[begin + i] += low * env * env * amp;
        }
    }

    // Scales to the peak, and fades the first and last milliseconds so the ends are silent.
    std::vector<float> Finish(float peak) {
        float top = 0;
        for (float v : s_) top = std::max(top, std::fabs(v));
        if (top > 0)
            for (float& v : s_) v *= peak / top;
        const size_t fade = std::min(s_.size() / 2, static_cast<size_t>(rate_ * 0.003));
        for (size_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(i) / static_cast<float>(fade);
            s_[i] *= g;
            s_[s_.size() - 1 - i] *= g;
        }
        return std::move(s_);
    }

private:
    int rate_;
    std::vector<float> s_;
};

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

std::vector<float> Music(int rate) {
    // Four bars of a slow C – Am – F – G, soft pads, a walking bass and a light pentatonic tune.
    const double beat = 0.625;  // 96 beats a minute
    const int bars = 4, beatsPerBar = 4;
    Buffer b(rate, bars * beatsPerBar * beat);
    const int chords[bars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[bars] = {48, 45, 41, 43};
    const int tune[bars][8] = {{76, 0, 79, 76, 74, 0, 72, 0},
                               {72, 0, 76, 72, 69, 0, 72, 0},
                               {69, 0, 72, 74, 72, 0, 69, 0},
                               {71, 0, 74, 79, 74, 0, 71, 0}};
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * beatsPerBar * beat;
        for (int note : chords[bar])
            b.Add({t0, beatsPerBar * beat, Midi(note), 0, 0.07f, Wave::Triangle, 0.35, 3.0});
        for (int k = 0; k < beatsPerBar; ++k)
            b.Add({t0 + k * beat, beat * 0.95, Midi(roots[bar] + (k % 2 ? 7 : 0)), 0, 0.22f, Wave::Sine, 0.01,
                   0.3});
        for (int k = 0; k < 8; ++k)
            if (tune[bar][k])
                b.Add({t0 + k * beat / 2, beat * 0.9, Midi(tune[bar][k]), 0, 0.12f, Wave::Bell, 0.004, 0.22});
    }
    return b.Finish(0.6f);
}

}  // namespace

std::vector<Clip> MakeGameClips(int rate) {
    std::vector<Clip> clips;
    auto add = [&](const char* name, Buffer&& b, float peak) {
        clips.push_back({name, b.Finish(peak), false});
    };
    {
        Buffer b(rate, 0.07);
        b.Add({0, 0.06, 1500, 950, 0.5f, Wave::Sine, 0.001, 0.012});
        b.Tick(0, 0.006, 0.25f, 0.35f, 7);
        add("buttonClick", std::move(b), 0.7f);
    }
    {
        Buffer b(rate, 0.16);
        b.Add({0, 0.15, 420, 900, 0.45f, Wave::Triangle, 0.004, 0.06});
        b.Add({0, 0.15, 840, 1800, 0.12f, Wave::Sine, 0.004, 0.04});
        b.Tick(0, 0.008, 0.2f, 0.5f, 11);
        add("screwPick", std::move(b), 0.75f);
    }
    {
        Buffer b(rate, 0.2);
        b.Add({0, 0.19, 230, 140, 0.6f, Wave::Sine, 0.002, 0.045});
        b.Add({0, 0.12, 2200, 0, 0.1f, Wave::Bell, 0.001, 0.03});
        b.Tick(0, 0.01, 0.3f, 0.25f, 23);
        add("screwPlace", std::move(b), 0.8f);
    }
    {
        Buffer b(rate, 0.5);
        b.Add({0, 0.4, Midi(76), 0, 0.4f, Wave::Bell, 0.003, 0.12});
        b.Add({0.07, 0.42, Midi(83), 0, 0.35f, Wave::Bell, 0.003, 0.13});
        add("plankComplete", std::move(b), 0.75f);
    }
    {
        Buffer b(rate, 1.3);
        const int arpeggio[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i)
            b.Add({i * 0.11, 0.3, Midi(arpeggio[i]), 0, 0.35f, Wave::Soft, 0.004, 0.09});
        for (int note : {72, 76, 79, 84})
            b.Add({0.33, 0.95, Midi(note), 0, note == 84 ? 0.35f : 0.18f, Wave::Bell, 0.006, 0.35});
        add("levelComplete", std::move(b), 0.8f);
    }
    {
        Buffer b(rate, 1.0);
        b.Add({0, 0.3, Midi(67), 0, 0.4f, Wave::Triangle, 0.006, 0.15});
        b.Add({0.18, 0.3, Midi(64), 0, 0.4f, Wave::Triangle, 0.006, 0.15});
        b.Add({0.36, 0.6, Midi(60), Midi(58), 0.45f, Wave::Triangle, 0.006, 0.25});
        add("levelFailed", std::move(b), 0.7f);
    }
    {
        Buffer b(rate, 0.8);
        b.Add({0, 0.5, Midi(79), 0, 0.4f, Wave::Bell, 0.003, 0.18});
        b.Add({0.12, 0.65, Midi(84), 0, 0.4f, Wave::Bell, 0.003, 0.22});
        add("tutorialComplete", std::move(b), 0.75f);
    }
    {
        Buffer b(rate, 0.38);
        b.Add({0, 0.07, Midi(83), 0, 0.3f, Wave::Soft, 0.002, 0.2});
        b.Add({0.07, 0.3, Midi(88), 0, 0.3f, Wave::Soft, 0.002, 0.1});
        add("coin", std::move(b), 0.65f);
    }
    {
        // A booster taking effect: a rising sweep under a bright two-note sparkle.
        Buffer b(rate, 0.6);
        b.Add({0, 0.3, 300, 1200, 0.35f, Wave::Triangle, 0.004, 0.1});
        b.Add({0.12, 0.4, Midi(84), 0, 0.3f, Wave::Bell, 0.003, 0.15});
        b.Add({0.2, 0.38, Midi(91), 0, 0.25f, Wave::Bell, 0.003, 0.15});
        add("boosterUse", std::move(b), 0.75f);
    }
    clips.push_back({"music", Music(rate), true});
    return clips;
}

std::vector<float> Resample(const std::vector<float>& in, float pitch) {
    if (in.empty() || !(pitch > 0)) return in;
    const size_t out = static_cast<size_t>(static_cast<double>(in.size() - 1) / pitch) + 1;
    std::vector<float> r(out);
    for (size_t i = 0; i < out; ++i) {
        double pos = static_cast<double>(i) * pitch;
        size_t k = static_cast<size_t>(pos);
        float frac = static_cast<float>(pos - static_cast<double>(k));
        float a = in[std::min(k, in.size() - 1)], b = in[std::min(k + 1, in.size() - 1)];
        r[i] = a + (b - a) * frac;
    }
    return r;
}

}  // namespace pinfall::synth
