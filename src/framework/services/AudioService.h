#pragma once
// The audio service: the game's clip set, sound effects at a per-type volume and the music source.
//
// Volumes are 0..1 per audio type (Music, Sound), kept in the engine preferences under
// "AudioVolume.Music" and "AudioVolume.Sound" (1 when absent). A sound plays at
// clip volume × Sound volume; nothing reaches the backend at 0. Changing a volume raises
// VolumeChanged(type, volume). Clips are named; the backend knows the names (the desktop one
// synthesises a sound for each name of the default set below).
//
// The service is a component of the module initializer's object and the static Instance() while it
// lives; the static calls do nothing without it.
#include <array>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "framework/services/CallbackList.h"

namespace pinfall {

enum class AudioType { Music = 0, Sound = 1 };
inline constexpr std::array<AudioType, 2> kAudioTypes{AudioType::Music, AudioType::Sound};
const char* AudioTypeName(AudioType type);

// A clip by name; an empty name is "no clip" (optional clips in settings).
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// The clips the game plays by role.
struct AudioClips {
    AudioClip buttonSound{"buttonClick"};
    AudioClip screwPick{"screwPick"};
    AudioClip screwPlace{"screwPlace"};
    AudioClip denied{"denied"};  // a move the board refuses
    AudioClip tick{"tick"};      // each of the countdown's last seconds
    AudioClip plankComplete{"plankComplete"};
    AudioClip levelComplete{"levelComplete"};
    AudioClip stageComplete{"stageComplete"};
    AudioClip levelFailed{"levelFailed"};
    AudioClip tutorialComplete{"tutorialComplete"};
    AudioClip boosterUse{"boosterUse"};
    AudioClip music{"music"};
};

class AudioService : public Component {
public:
    explicit AudioService(AudioClips clips = {});
    ~AudioService() override;

    static AudioService* Instance() { return instance_; }

    // The clip set (defaults when no service exists).
    static const AudioClips& Clips();
    // Plays a sound effect: volume and pitch are factors of the clip (1 = as recorded).
    static void PlaySound(const AudioClip& clip, float volume = 1, float pitch = 1);
    // The click every button of the game's pages makes.
    static void PlayButtonClick() { PlaySound(Clips().buttonSound); }

    static float GetVolume(AudioType type);
    // Clamped to 0..1 and stored in the preferences; raises VolumeChanged when it changes.
    static void SetVolume(AudioType type, float volume);

    // Subscribers get (type, new volume). Empty without a service.
    static CallbackList<AudioType, float>& VolumeChanged();

    static std::string PreferenceKey(AudioType type);

private:
    static AudioService* instance_;
    AudioClips clips_;
    std::array<float, kAudioTypes.size()> volumes_{1, 1};
    CallbackList<AudioType, float> volumeChanged_;
};

// Plays the music clip while it is active and enabled, at the Music volume, following volume changes.
// The game scene's music source; activating its object starts the music.
class MusicSource : public Component {
public:
    AudioClip clip;  // empty: the service's music clip
    float volume = 1;

    bool isPlaying() const { return playing_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(float musicVolume);
    AudioService* service_ = nullptr;
    int subscription_ = 0;
    bool playing_ = false;
};

}  // namespace pinfall
