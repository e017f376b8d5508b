#include "render/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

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
        // Exponential glide so sweeps sound even, and exponential decay: both as per-sample factors,
        // since a minute of music is millions of samples.
        const double glide = count > 0 ? std::pow(fEnd / n.freq, 1.0 / static_cast<double>(count)) : 1.0;
        const double fall = std::exp(-1.0 / (n.decay * rate_));
        const double bellFall = std::exp(-1.0 / (n.decay * 0.35 * rate_));
        double phase = 0, bellPhase = 0, f = n.freq, decay = 1, bellDecay = 1;
        for (size_t i = 0; i < count && begin + i < s_.size(); ++i) {
            const double t = static_cast<double>(i) / rate_;
            phase += f / rate_;
            double env = std::min(1.0, t / n.attack) * decay;
            env *= std::min(1.0, (n.length - t) / release);
            double v = Oscillator(n.wave, phase);
            if (n.wave == Wave::Bell) {
                bellPhase += 2.76 * f / rate_;
                v = 0.8 * v + 0.35 * std::sin(2 * std::numbers::pi * bellPhase) * bellDecay;
                bellDecay *= bellFall;
            }
            s_[begin + i] += static_cast<float>(v * env * n.amp);
            f *= glide;
            decay *= fall;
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

    // Scales the clip so its loudest 30 ms have the given loudness (RMS), so short clicks and long
    // chimes sound equally strong; a clip that would then clip is brought down to a peak of 0.95.
    // Fades the first and last milliseconds so the ends are silent.
    std::vector<float> Finish(float loudness) {
        const float rms = LoudestRms(s_, rate_);
        if (rms > 0)
            for (float& v : s_) v *= loudness / rms;
        float top = 0;
        for (float v : s_) top = std::max(top, std::fabs(v));
        if (top > 0.95f)
            for (float& v : s_) v *= 0.95f / top;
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

// One bar of the music: a chord (three notes), the bass root, and eight eighth notes of tune (0 is
// a rest).
struct Bar {
    int chord[3];
    int root;
    int tune[8];
};

// The bass walks root – fifth – octave – fifth, or holds, or bounces on the off-beats.
enum class Bass { Hold, Walk, Bounce };

struct Section {
    std::vector<Bar> bars;
    Bass bass = Bass::Walk;
    bool arpeggio = false;  // the pad broken into eighth notes instead of held
    bool hats = false;      // a soft noise tick on the off-beats
    float tuneAmp = 0.12f;
    int tuneOctave = 0;  // semitones added to the tune
};

constexpr int C[3] = {60, 64, 67}, Am[3] = {57, 60, 64}, F[3] = {53, 57, 60}, G[3] = {55, 59, 62},
              Em[3] = {55, 59, 64}, Dm[3] = {57, 62, 65};

Bar MakeBar(const int (&chord)[3], int root, std::initializer_list<int> tune) {
    Bar b{};
    std::copy(chord, chord + 3, b.chord);
    b.root = root;
    int i = 0;
    for (int n : tune)
        if (i < 8) b.tune[i++] = n;
    return b;
}

std::vector<Section> Score() {
    // A – B – A' – C, eight bars each at 96 beats a minute: 80 seconds before it repeats.
    Section a;
    a.bars = {MakeBar(C, 48, {76, 0, 79, 76, 74, 0, 72, 0}), MakeBar(Am, 45, {72, 0, 76, 72, 69, 0, 72, 0}),
              MakeBar(F, 41, {69, 0, 72, 74, 72, 0, 69, 0}), MakeBar(G, 43, {71, 0, 74, 79, 74, 0, 71, 0}),
              MakeBar(C, 48, {76, 0, 79, 81, 79, 0, 76, 0}), MakeBar(Am, 45, {72, 0, 76, 79, 76, 0, 72, 74}),
              MakeBar(F, 41, {77, 0, 76, 74, 72, 0, 69, 0}), MakeBar(G, 43, {74, 0, 71, 0, 67, 0, 0, 0})};
    Section b;
    b.bars = {MakeBar(F, 41, {69, 72, 77, 0, 76, 0, 72, 0}),  MakeBar(G, 43, {71, 74, 79, 0, 77, 0, 74, 0}),
              MakeBar(Em, 40, {76, 0, 74, 0, 71, 0, 67, 0}),  MakeBar(Am, 45, {69, 0, 72, 0, 76, 0, 0, 0}),
              MakeBar(Dm, 38, {74, 77, 81, 0, 79, 0, 77, 0}), MakeBar(G, 43, {79, 0, 77, 0, 74, 0, 71, 0}),
              MakeBar(C, 48, {72, 0, 76, 0, 79, 0, 84, 0}),   MakeBar(G, 43, {83, 0, 79, 0, 74, 0, 0, 0})};
    b.bass = Bass::Bounce;
    b.arpeggio = true;
    b.hats = true;
    Section a2 = a;
    a2.bars[3] = MakeBar(G, 43, {71, 74, 79, 0, 83, 0, 79, 0});
    a2.bars[7] = MakeBar(G, 43, {79, 0, 77, 0, 74, 0, 71, 0});
    a2.hats = true;
    a2.tuneOctave = 12;
    a2.tuneAmp = 0.09f;
    Section c;
    c.bars = {MakeBar(Am, 45, {76, 0, 0, 0, 72, 0, 0, 0}),  MakeBar(F, 41, {77, 0, 0, 0, 72, 0, 0, 0}),
              MakeBar(C, 48, {76, 0, 0, 0, 79, 0, 0, 0}),   MakeBar(G, 43, {74, 0, 0, 0, 71, 0, 0, 0}),
              MakeBar(Am, 45, {72, 0, 76, 0, 81, 0, 0, 0}), MakeBar(F, 41, {77, 0, 72, 0, 69, 0, 0, 0}),
              MakeBar(Dm, 38, {74, 0, 77, 0, 81, 0, 0, 0}), MakeBar(G, 43, {79, 0, 74, 0, 71, 0, 74, 0})};
    c.bass = Bass::Hold;
    c.tuneAmp = 0.1f;
    return {a, b, a2, c};
}

std::vector<float> Music(int rate) {
    // Soft pads, a bass line and a light pentatonic bell tune; the sections change the bass, break
    // the pads into arpeggios, add off-beat ticks and lift the tune an octave.
    const double beat = 0.625;
    const int beatsPerBar = 4;
    const std::vector<Section> score = Score();
    size_t totalBars = 0;
    for (const Section& s : score) totalBars += s.bars.size();
    Buffer b(rate, static_cast<double>(totalBars) * beatsPerBar * beat);
    double t0 = 0;
    std::uint32_t seed = 91;
    for (const Section& s : score) {
        for (const Bar& bar : s.bars) {
            const double barLength = beatsPerBar * beat;
            if (s.arpeggio) {
                for (int k = 0; k < 8; ++k) {
                    const int note = bar.chord[(k % 4 == 3) ? 1 : k % 3] + (k >= 4 ? 12 : 0);
                    b.Add({t0 + k * beat / 2, beat * 0.9, Midi(note), 0, 0.06f, Wave::Triangle, 0.01, 0.25});
                }
                for (int note : bar.chord)
                    b.Add({t0, barLength, Midi(note), 0, 0.035f, Wave::Triangle, 0.4, 3.0});
            } else {
                for (int note : bar.chord)
                    b.Add({t0, barLength, Midi(note), 0, 0.07f, Wave::Triangle, 0.35, 3.0});
            }
            switch (s.bass) {
                case Bass::Hold:
                    b.Add({t0, barLength * 0.95, Midi(bar.root), 0, 0.22f, Wave::Sine, 0.02, 1.2});
                    break;
                case Bass::Walk:
                    for (int k = 0; k < beatsPerBar; ++k) {
                        const int step[4] = {0, 7, 12, 7};
                        b.Add({t0 + k * beat, beat * 0.95, Midi(bar.root + step[k]), 0, 0.22f, Wave::Sine,
                               0.01, 0.3});
                    }
                    break;
                case Bass::Bounce:
                    for (int k = 0; k < 8; ++k)
                        b.Add({t0 + k * beat / 2, beat * 0.45, Midi(bar.root + (k % 2 ? 12 : 0)), 0,
                               k % 2 ? 0.12f : 0.2f, Wave::Sine, 0.005, 0.15});
                    break;
            }
            if (s.hats)
                for (int k = 0; k < beatsPerBar; ++k)
                    b.Tick(t0 + (k + 0.5) * beat, 0.04, 0.05f, 0.9f, seed += 7);
            for (int k = 0; k < 8; ++k)
                if (bar.tune[k])
                    b.Add({t0 + k * beat / 2, beat * 0.9, Midi(bar.tune[k] + s.tuneOctave), 0, s.tuneAmp,
                           Wave::Bell, 0.004, 0.22});
            t0 += barLength;
        }
    }
    return b.Finish(0.12f);
}

}  // namespace

float LoudestRms(const std::vector<float>& samples, int rate, double window) {
    const size_t n = std::max<size_t>(1, static_cast<size_t>(window * rate));
    if (samples.empty()) return 0;
    double sum = 0, best = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        if (i >= n) sum -= static_cast<double>(samples[i - n]) * samples[i - n];
        best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(best / static_cast<double>(std::min(n, samples.size()))));
}

std::vector<Clip> MakeEffectClips(int rate) {
    std::vector<Clip> clips;
    // Loudness (RMS of the loudest 30 ms): effects at one level so a click is heard as well as a
    // screw; the soft warnings a little under them, the music well under everything.
    constexpr float kEffect = 0.2f, kSoft = 0.13f;
    auto add = [&](const char* name, Buffer&& b, float loudness) {
        clips.push_back({name, b.Finish(loudness), false});
    };
    {
        Buffer b(rate, 0.08);
        b.Add({0, 0.07, 1500, 950, 0.5f, Wave::Sine, 0.001, 0.014});
        b.Add({0, 0.07, 620, 480, 0.35f, Wave::Triangle, 0.001, 0.02});
        b.Tick(0, 0.006, 0.25f, 0.35f, 7);
        add("buttonClick", std::move(b), kEffect);
    }
    {
        Buffer b(rate, 0.16);
        b.Add({0, 0.15, 420, 900, 0.45f, Wave::Triangle, 0.004, 0.06});
        b.Add({0, 0.15, 840, 1800, 0.12f, Wave::Sine, 0.004, 0.04});
        b.Tick(0, 0.008, 0.2f, 0.5f, 11);
        add("screwPick", std::move(b), kEffect);
    }
    {
        Buffer b(rate, 0.2);
        b.Add({0, 0.19, 230, 140, 0.6f, Wave::Sine, 0.002, 0.045});
        b.Add({0, 0.12, 2200, 0, 0.1f, Wave::Bell, 0.001, 0.03});
        b.Tick(0, 0.01, 0.3f, 0.25f, 23);
        add("screwPlace", std::move(b), kEffect);
    }
    {
        // Two low muted bumps: "not there".
        Buffer b(rate, 0.24);
        b.Add({0, 0.09, 190, 150, 0.5f, Wave::Soft, 0.003, 0.05});
        b.Add({0.11, 0.12, 160, 120, 0.5f, Wave::Soft, 0.003, 0.06});
        add("denied", std::move(b), kSoft);
    }
    {
        // The clock's tick under ten seconds: a dry wooden knock.
        Buffer b(rate, 0.06);
        b.Add({0, 0.05, 1250, 900, 0.4f, Wave::Triangle, 0.001, 0.012});
        b.Tick(0, 0.01, 0.3f, 0.6f, 31);
        add("tick", std::move(b), kSoft);
    }
    {
        Buffer b(rate, 0.5);
        b.Add({0, 0.4, Midi(76), 0, 0.4f, Wave::Bell, 0.003, 0.12});
        b.Add({0.07, 0.42, Midi(83), 0, 0.35f, Wave::Bell, 0.003, 0.13});
        add("plankComplete", std::move(b), kEffect);
    }
    {
        Buffer b(rate, 1.3);
        const int arpeggio[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i)
            b.Add({i * 0.11, 0.3, Midi(arpeggio[i]), 0, 0.35f, Wave::Soft, 0.004, 0.09});
        for (int note : {72, 76, 79, 84})
            b.Add({0.33, 0.95, Midi(note), 0, note == 84 ? 0.35f : 0.18f, Wave::Bell, 0.006, 0.35});
        add("levelComplete", std::move(b), kEffect);
    }
    {
        // A quick rising run and a bright chord: a stage cleared.
        Buffer b(rate, 0.9);
        const int run[] = {67, 72, 76, 79};
        for (int i = 0; i < 4; ++i) b.Add({i * 0.06, 0.2, Midi(run[i]), 0, 0.3f, Wave::Soft, 0.003, 0.07});
        for (int note : {79, 84, 88}) b.Add({0.26, 0.6, Midi(note), 0, 0.22f, Wave::Bell, 0.004, 0.25});
        add("stageComplete", std::move(b), kEffect);
    }
    {
        Buffer b(rate, 1.0);
        b.Add({0, 0.3, Midi(67), 0, 0.4f, Wave::Triangle, 0.006, 0.15});
        b.Add({0.18, 0.3, Midi(64), 0, 0.4f, Wave::Triangle, 0.006, 0.15});
        b.Add({0.36, 0.6, Midi(60), Midi(58), 0.45f, Wave::Triangle, 0.006, 0.25});
        add("levelFailed", std::move(b), kEffect);
    }
    {
        Buffer b(rate, 0.8);
        b.Add({0, 0.5, Midi(79), 0, 0.4f, Wave::Bell, 0.003, 0.18});
        b.Add({0.12, 0.65, Midi(84), 0, 0.4f, Wave::Bell, 0.003, 0.22});
        add("tutorialComplete", std::move(b), kEffect);
    }
    {
        Buffer b(rate, 0.38);
        b.Add({0, 0.07, Midi(83), 0, 0.3f, Wave::Soft, 0.002, 0.2});
        b.Add({0.07, 0.3, Midi(88), 0, 0.3f, Wave::Soft, 0.002, 0.1});
        add("coin", std::move(b), kEffect);
    }
    {
        // A booster taking effect: a rising sweep under a bright two-note sparkle.
        Buffer b(rate, 0.6);
        b.Add({0, 0.3, 300, 1200, 0.35f, Wave::Triangle, 0.004, 0.1});
        b.Add({0.12, 0.4, Midi(84), 0, 0.3f, Wave::Bell, 0.003, 0.15});
        b.Add({0.2, 0.38, Midi(91), 0, 0.25f, Wave::Bell, 0.003, 0.15});
        add("boosterUse", std::move(b), kEffect);
    }
    return clips;
}

Clip MakeMusicClip(int rate) {
    return {"music", Music(rate), true};
}

std::vector<Clip> MakeGameClips(int rate) {
    std::vector<Clip> clips = MakeEffectClips(rate);
    clips.push_back(MakeMusicClip(rate));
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
