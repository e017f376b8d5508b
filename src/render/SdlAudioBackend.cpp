#include "render/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "render/SoundSynth.h"

namespace pinfall {

namespace {
constexpr std::size_t kMaxPitched = 64;

float Gain(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;
}

// Holds the device's lock, so the mixing thread never sees a voice half changed.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};
}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no audio device ({}); the game is silent", SDL_GetError());
        return;
    }
    audioStarted_ = true;
    // The game mixes floats in stereo at 44.1 kHz; SDL converts to whatever the device takes.
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Mix;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning("audio: no audio device ({}); the game is silent", SDL_GetError());
        return;
    }
    rate_ = have.freq;
    open_ = true;
    SDL_PauseAudioDevice(device_, 0);
    // Making the music takes a quarter of a second of a core and more: never on the way to the
    // first frame.
    maker_ = std::thread([this] { MakeClips(); });
}

SdlAudioBackend::~SdlAudioBackend() {
    if (maker_.joinable()) maker_.join();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SdlAudioBackend::Mix(void* self, Uint8* stream, int bytes) {
    auto& voices = static_cast<SdlAudioBackend*>(self)->voices_;
    float* out = reinterpret_cast<float*>(stream);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : voices) {
        if (!v.clip) continue;
        const float* s = v.clip->data();
        const std::size_t n = v.clip->size();
        for (std::size_t i = 0; i < frames; ++i) {
            if (v.at >= n) {
                if (!v.loop || n == 0) {
                    v.clip = nullptr;
                    break;
                }
                v.at = 0;
            }
            const float x = s[v.at++] * v.gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
    }
    for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SdlAudioBackend::MakeClips() {
    // Behind the game's own thread whenever the two share a core: the first frames come first.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    for (synth::Clip& clip : synth::MakeEffectClips(rate_))
        Install(std::move(clip.name), std::move(clip.samples), clip.loop);
    synth::Clip music = synth::MakeMusicClip(rate_);
    Install(std::move(music.name), std::move(music.samples), music.loop);
    std::lock_guard lock(mutex_);
    allMade_ = true;
    madeAll_.notify_all();
}

void SdlAudioBackend::Install(std::string name, Samples samples, bool loop) {
    if (samples.empty()) return;
    std::lock_guard lock(mutex_);
    const Samples& placed = sources_[name] = std::move(samples);
    if (loop && wanted_ == name && music_ != name) {
        // The game asked for this music before it was made.
        DeviceLock device(device_);
        voices_[0] = {&placed, 0, Gain(musicVolume_), true, 0};
        music_ = name;
    }
}

bool SdlAudioBackend::HasClip(std::string_view name) const {
    std::unique_lock lock(mutex_);
    madeAll_.wait(lock, [this] { return allMade_ || !open_; });
    return sources_.find(name) != sources_.end();
}

bool SdlAudioBackend::MusicPlaying() const {
    if (!open_) return false;
    DeviceLock device(device_);
    return voices_[0].clip != nullptr;
}

bool SdlAudioBackend::Known(std::string_view clip) {
    if (sources_.find(clip) != sources_.end()) return true;
    if (!allMade_) return false;  // not made yet: this one goes unheard
    if (unknown_.insert(std::string(clip)).second) Log::Warning("audio: no clip named \"{}\"", clip);
    return false;
}

const SdlAudioBackend::Samples* SdlAudioBackend::ClipFor(const std::string& name, const Samples& samples,
                                                         float pitch) {
    // Beyond two octaves either way a clip is unrecognisable, and pitch 0 would never end.
    if (!std::isfinite(pitch)) pitch = 1;
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    const int key = static_cast<int>(std::lround(pitch * 100));
    if (key == 100) return &samples;
    auto id = std::make_pair(name, key);
    if (auto it = pitched_.find(id); it != pitched_.end()) {
        it->second->lastUsed = plays_;
        return &it->second->samples;
    }
    if (pitched_.size() >= kMaxPitched) {
        // The stalest copy goes, and any voice still sounding it with it.
        auto oldest = std::min_element(pitched_.begin(), pitched_.end(), [](auto& a, auto& b) {
            return a.second->lastUsed < b.second->lastUsed;
        });
        DeviceLock device(device_);
        for (Voice& v : voices_)
            if (v.clip == &oldest->second->samples) v.clip = nullptr;
        pitched_.erase(oldest);
    }
    auto made = std::make_unique<Pitched>();
    made->samples = synth::Resample(samples, static_cast<float>(key) / 100.0f);
    made->lastUsed = plays_;
    const Samples* clip = &made->samples;
    pitched_[id] = std::move(made);
    return clip;
}

SdlAudioBackend::Voice& SdlAudioBackend::FreeVoice() {
    // Called under the device's lock. A silent voice, else the one that started longest ago.
    Voice* oldest = &voices_[1];
    for (std::size_t i = 1; i < kVoices; ++i) {
        if (!voices_[i].clip) return voices_[i];
        if (voices_[i].started < oldest->started) oldest = &voices_[i];
    }
    return *oldest;
}

void SdlAudioBackend::Play(std::string_view clip, float volume, float pitch) {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    if (!Known(clip)) return;
    const float gain = Gain(volume);
    if (gain == 0) return;
    auto it = sources_.find(clip);
    ++plays_;
    const Samples* samples = ClipFor(it->first, it->second, pitch);
    DeviceLock device(device_);
    FreeVoice() = {samples, 0, gain, false, plays_};
}

void SdlAudioBackend::PlayMusic(std::string_view clip, float volume) {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    wanted_ = std::string(clip);
    musicVolume_ = volume;
    if (!Known(clip)) return;  // not made yet, it starts when it is
    DeviceLock device(device_);
    voices_[0].gain = Gain(volume);
    if (music_ == clip && voices_[0].clip) return;
    music_ = std::string(clip);
    voices_[0] = {&sources_.find(clip)->second, 0, Gain(volume), true, 0};
}

void SdlAudioBackend::SetMusicVolume(float volume) {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    musicVolume_ = volume;
    DeviceLock device(device_);
    voices_[0].gain = Gain(volume);
}

void SdlAudioBackend::StopMusic() {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    DeviceLock device(device_);
    voices_[0].clip = nullptr;
    music_.clear();
    wanted_.clear();
}

}  // namespace pinfall
