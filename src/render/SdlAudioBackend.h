#pragma once
// Sound through an SDL audio device, mixed by the game itself (float samples, one voice per sound
// playing). The clip set is synthesised on a thread of its own once the device opens (the effects
// first, then the 80 s of music), so the game's start does not wait for it: a sound asked for
// before its clip is made is not played, and music asked for early starts when it is made. Sounds
// play on a pool of voices with their own volume (the oldest gives way when all are busy), at a
// pitch made by resampling (resampled copies are kept for reuse), and music loops on a voice of its
// own. Without an audio device it logs one warning and stays silent. Volumes are 0..1; pitch 1 is
// the clip as made.
#include <SDL.h>

#include <array>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"

namespace pinfall {

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(std::string_view clip, float volume, float pitch) override;
    void PlayMusic(std::string_view clip, float volume) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;

    // False when no device opened (everything is then silent).
    bool open() const { return open_; }
    // Waits until the clip set is made.
    bool HasClip(std::string_view name) const;
    // Whether the music voice is sounding now.
    bool MusicPlaying() const;

private:
    // Mono samples at the device's rate.
    using Samples = std::vector<float>;
    struct Pitched {
        Samples samples;
        long long lastUsed = 0;
    };
    // What the device's thread reads while it mixes (under the device's lock).
    struct Voice {
        const Samples* clip = nullptr;  // null: silent
        std::size_t at = 0;
        float gain = 0;
        bool loop = false;
        long long started = 0;
    };
    static void SDLCALL Mix(void* self, Uint8* stream, int bytes);
    void MakeClips();  // on maker_
    void Install(std::string name, Samples samples, bool loop);
    const Samples* ClipFor(const std::string& name, const Samples& samples, float pitch);
    Voice& FreeVoice();
    bool Known(std::string_view clip);

    bool open_ = false;
    bool audioStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::map<std::string, Samples, std::less<>> sources_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Pitched>> pitched_;
    std::set<std::string, std::less<>> unknown_;
    static constexpr std::size_t kVoices = 48;  // voice 0 is the music's
    std::array<Voice, kVoices> voices_{};
    std::string music_;   // on the music voice
    std::string wanted_;  // asked for, playing or not made yet
    float musicVolume_ = 1;
    long long plays_ = 0;
    // Guards everything the maker thread hands over (sources_, the music's start) and what the
    // game's calls change; the voices are changed under the device's lock as well.
    mutable std::mutex mutex_;
    mutable std::condition_variable madeAll_;
    bool allMade_ = false;
    std::thread maker_;
};

}  // namespace pinfall
