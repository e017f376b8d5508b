/*
 * Keeps one volume per audio type, mirrored in the engine preferences, and scales sounds and music
 * by it on the way to the audio backend. SetVolume stores the new value and then raises
 * volumeChanged_, through which an enabled MusicSource adjusts music already playing. A sound
 * effect reads the volume once, when it starts.
 */
#include "framework/services/AudioService.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

AudioService* AudioService::instance_ = nullptr;

const char* AudioTypeName(AudioType type) {
    return type == AudioType::Music ? "Music" : "Sound";
}

std::string AudioService::PreferenceKey(AudioType type) {
    return std::string("AudioVolume.") + AudioTypeName(type);
}

AudioService::AudioService(AudioClips clips) : clips_(std::move(clips)) {
    if (instance_) Log::Warning("[Audio]: a second audio service replaces the first");
    instance_ = this;
    if (auto* e = Engine::Current()) {
        for (AudioType t : kAudioTypes) {
            float v = e->preferences.GetFloat(PreferenceKey(t), 1.0f);
            // NaN would pass through clamp, so a non-finite stored value falls back to full
            // volume; 1.7 becomes 1.
            volumes_[static_cast<size_t>(t)] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
        }
    }
}

AudioService::~AudioService() {
    if (instance_ == this) instance_ = nullptr;
}

const AudioClips& AudioService::Clips() {
    static const AudioClips defaults;
    return instance_ ? instance_->clips_ : defaults;
}

void AudioService::PlaySound(const AudioClip& clip, float volume, float pitch) {
    if (!instance_ || clip.empty()) return;
    auto* e = Engine::Current();
    if (!e) return;
    float v = volume * instance_->volumes_[static_cast<size_t>(AudioType::Sound)];
    // Written as a negation so that NaN is refused along with 0 and negative products.
    if (!(v > 0)) return;
    e->audio().Play(clip.name, std::min(v, 1.0f), pitch);
}

float AudioService::GetVolume(AudioType type) {
    return instance_ ? instance_->volumes_[static_cast<size_t>(type)] : 1.0f;
}

void AudioService::SetVolume(AudioType type, float volume) {
    if (!instance_) return;
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    float& slot = instance_->volumes_[static_cast<size_t>(type)];
    if (slot == v) return;
    // Stored before subscribers are told, so a callback that calls GetVolume sees the new value.
    slot = v;
    if (auto* e = Engine::Current()) e->preferences.SetFloat(PreferenceKey(type), v);
    instance_->volumeChanged_.Invoke(type, v);
}

CallbackList<AudioType, float>& AudioService::VolumeChanged() {
    static CallbackList<AudioType, float> none;
    if (instance_) return instance_->volumeChanged_;
    // Callbacks added while no service exists are dropped at the next such call and do not carry
    // over to a later service.
    none.Clear();
    return none;
}

void MusicSource::OnEnable() {
    const AudioClip& c = clip.empty() ? AudioService::Clips().music : clip;
    if (c.empty()) return;
    if (auto* e = Engine::Current()) {
        e->audio().PlayMusic(c.name, volume * AudioService::GetVolume(AudioType::Music));
        playing_ = true;
    }
    // Subscription ids are unique only within one list, and each list numbers from 1, so OnDisable
    // needs to know which service issued this one.
    service_ = AudioService::Instance();
    subscription_ = AudioService::VolumeChanged().Add([this](AudioType type, float v) {
        if (type == AudioType::Music) Apply(v);
    });
}

void MusicSource::OnDisable() {
    // Only from the service we subscribed to; it may be gone (or replaced) by now.
    if (service_ && service_ == AudioService::Instance()) AudioService::VolumeChanged().Remove(subscription_);
    service_ = nullptr;
    subscription_ = 0;
    // A source that never started must not stop music another one is playing.
    if (playing_)
        if (auto* e = Engine::Current()) e->audio().StopMusic();
    playing_ = false;
}

void MusicSource::Apply(float musicVolume) {
    if (!playing_) return;
    if (auto* e = Engine::Current()) e->audio().SetMusicVolume(volume * musicVolume);
}

}  // namespace pinfall
