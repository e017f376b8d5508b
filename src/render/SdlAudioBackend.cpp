#include "render/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "render/SoundSynth.h"

namespace pinfall {

namespace {
// Channel 0 is the one Mix_ReserveChannels(1) sets aside, and the effect group starts at 1, so an
// effect never takes the music's channel.
constexpr int kMusicChannel = 0;
constexpr int kEffectTag = 1;
constexpr int kStartChannels = 16, kMaxChannels = 48;
constexpr size_t kMaxPitched = 64;

int MixVolume(float v) {
    if (!(v > 0)) return 0;
    return static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no audio device ({}); the game is silent", SDL_GetError());
        return;
    }
    audioStarted_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("audio: no audio device ({}); the game is silent", Mix_GetError());
        return;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&rate_, &format, &channels_);
    format_ = format;
    open_ = true;

    Mix_AllocateChannels(kStartChannels);
    Mix_ReserveChannels(1);  // the music channel
    effectChannels_ = kStartChannels;
    Mix_GroupChannels(1, effectChannels_ - 1, kEffectTag);

    // Making the music takes a quarter of a second of a core and more: never on the way to the
    // first frame.
    maker_ = std::thread([this] { MakeClips(); });
}

void SdlAudioBackend::MakeClips() {
    for (synth::Clip& clip : synth::MakeEffectClips(rate_))
        Install(std::move(clip.name), std::move(clip.samples), clip.loop);
    synth::Clip music = synth::MakeMusicClip(rate_);
    Install(std::move(music.name), std::move(music.samples), music.loop);
    std::lock_guard lock(mutex_);
    allMade_ = true;
    madeAll_.notify_all();
}

void SdlAudioBackend::Install(std::string name, std::vector<float> samples, bool loop) {
    Source src;
    src.sound = MakeSound(samples);
    // Pitched copies are made from the samples; the music plays at its own pitch only, and its
    // 80 s of samples would hold 14 MB for nothing.
    if (!loop) src.samples = std::move(samples);
    if (!src.sound) return;
    std::lock_guard lock(mutex_);
    Mix_Chunk* chunk = src.sound->chunk;
    sources_[name] = std::move(src);
    if (loop && wanted_ == name && music_ != name) {
        // The game asked for this music before it was made.
        Mix_Volume(kMusicChannel, MixVolume(musicVolume_));
        music_ = name;
        Mix_PlayChannel(kMusicChannel, chunk, -1);
    }
}

SdlAudioBackend::~SdlAudioBackend() {
    if (maker_.joinable()) maker_.join();
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [key, s] : pitched_) Mix_FreeChunk(s->chunk);
        for (auto& [name, src] : sources_) Mix_FreeChunk(src.sound->chunk);
        pitched_.clear();
        sources_.clear();
        Mix_CloseAudio();
    }
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SdlAudioBackend::Sound> SdlAudioBackend::MakeSound(const std::vector<float>& mono) const {
    if (mono.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate_, format_, static_cast<Uint8>(channels_), rate_) < 0) {
        Log::Warning("audio: cannot convert to the device format: {}", SDL_GetError());
        return nullptr;
    }
    auto s = std::make_unique<Sound>();
    const size_t bytes = mono.size() * sizeof(float);
    s->data.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(s->data.data(), mono.data(), bytes);
    cvt.buf = s->data.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("audio: cannot convert a clip: {}", SDL_GetError());
        return nullptr;
    }
    s->data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // The conversion needed room for several times the result (80 s of music: tens of megabytes).
    s->data.shrink_to_fit();
    s->chunk = Mix_QuickLoad_RAW(s->data.data(), static_cast<Uint32>(s->data.size()));
    if (!s->chunk) return nullptr;
    return s;
}

bool SdlAudioBackend::HasClip(std::string_view name) const {
    std::unique_lock lock(mutex_);
    madeAll_.wait(lock, [this] { return allMade_ || !open_; });
    return sources_.find(name) != sources_.end();
}

bool SdlAudioBackend::Known(std::string_view clip) {
    if (sources_.find(clip) != sources_.end()) return true;
    if (!allMade_) return false;  // not made yet: this one goes unheard
    if (unknown_.insert(std::string(clip)).second) Log::Warning("audio: no clip named \"{}\"", clip);
    return false;
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::string& name, Source& src, float pitch) {
    // Beyond two octaves either way a clip is unrecognisable, and pitch 0 would never end.
    if (!std::isfinite(pitch)) pitch = 1;
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    const int key = static_cast<int>(std::lround(pitch * 100));
    if (key == 100 || src.samples.empty()) return src.sound->chunk;
    auto id = std::make_pair(name, key);
    if (auto it = pitched_.find(id); it != pitched_.end()) {
        it->second->lastUsed = plays_;
        return it->second->chunk;
    }
    if (pitched_.size() >= kMaxPitched) {
        // Mix_FreeChunk stops any channel still playing it, so dropping the stalest copy is safe.
        auto oldest = std::min_element(pitched_.begin(), pitched_.end(), [](auto& a, auto& b) {
            return a.second->lastUsed < b.second->lastUsed;
        });
        Mix_FreeChunk(oldest->second->chunk);
        pitched_.erase(oldest);
    }
    auto sound = MakeSound(synth::Resample(src.samples, static_cast<float>(key) / 100.0f));
    if (!sound) return nullptr;
    sound->lastUsed = plays_;
    Mix_Chunk* chunk = sound->chunk;
    pitched_[id] = std::move(sound);
    return chunk;
}

// Takes an idle channel, else grows the pool by 8 (16, 24, up to 48, music channel included) and
// returns the first new one, else cuts off the effect that has played longest.
int SdlAudioBackend::FreeChannel() {
    int ch = Mix_GroupAvailable(kEffectTag);
    if (ch >= 0) return ch;
    if (effectChannels_ < kMaxChannels) {
        int first = effectChannels_;
        effectChannels_ = std::min(kMaxChannels, effectChannels_ + 8);
        Mix_AllocateChannels(effectChannels_);
        Mix_GroupChannels(first, effectChannels_ - 1, kEffectTag);
        return first;
    }
    ch = Mix_GroupOldest(kEffectTag);
    if (ch >= 0) Mix_HaltChannel(ch);
    return ch;
}

void SdlAudioBackend::Play(std::string_view clip, float volume, float pitch) {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    if (!Known(clip)) return;
    int vol = MixVolume(volume);
    if (vol == 0) return;
    auto it = sources_.find(clip);
    ++plays_;
    Mix_Chunk* chunk = ChunkFor(it->first, it->second, pitch);
    if (!chunk) return;
    int ch = FreeChannel();
    if (ch < 0) return;
    // The channel is idle, so its volume is in place before the mixer reads it.
    Mix_Volume(ch, vol);
    Mix_PlayChannel(ch, chunk, 0);
}

void SdlAudioBackend::PlayMusic(std::string_view clip, float volume) {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    wanted_ = std::string(clip);
    musicVolume_ = volume;
    Mix_Volume(kMusicChannel, MixVolume(volume));
    if (!Known(clip)) return;  // not made yet, it starts when it is
    if (music_ == clip && Mix_Playing(kMusicChannel)) return;
    music_ = std::string(clip);
    Mix_PlayChannel(kMusicChannel, sources_.find(clip)->second.sound->chunk, -1);
}

void SdlAudioBackend::SetMusicVolume(float volume) {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    musicVolume_ = volume;
    Mix_Volume(kMusicChannel, MixVolume(volume));
}

void SdlAudioBackend::StopMusic() {
    if (!open_) return;
    std::lock_guard lock(mutex_);
    Mix_HaltChannel(kMusicChannel);
    music_.clear();
    wanted_.clear();
}

}  // namespace pinfall
