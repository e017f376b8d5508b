#pragma once
// Sound through SDL2_mixer. The clip set is synthesised on a thread of its own once the device
// opens (the effects first, then the 80 s of music), so the game's start does not wait for it: a
// sound asked for before its clip is made is not played, and music asked for early starts when it is
// made. Sounds play on a pool of channels with their own volume, at a pitch made by resampling
// (resampled copies are kept for reuse), and music loops on a channel of its own. Without an audio
// device it logs one warning and stays silent. Volumes are 0..1; pitch 1 is the clip as made.
#include <SDL.h>
#include <SDL_mixer.h>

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

private:
    struct Sound {
        std::vector<Uint8> data;  // in the device format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
        long long lastUsed = 0;
    };
    struct Source {
        std::vector<float> samples;
        std::unique_ptr<Sound> sound;  // at pitch 1
    };
    std::unique_ptr<Sound> MakeSound(const std::vector<float>& mono) const;
    void MakeClips();  // on maker_
    void Install(std::string name, std::vector<float> samples, bool loop);
    Mix_Chunk* ChunkFor(const std::string& name, Source& src, float pitch);
    int FreeChannel();
    bool Known(std::string_view clip);

    bool open_ = false;
    bool audioStarted_ = false;
    int rate_ = 0, channels_ = 0;
    SDL_AudioFormat format_ = 0;
    int effectChannels_ = 0;
    std::map<std::string, Source, std::less<>> sources_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Sound>> pitched_;
    std::set<std::string, std::less<>> unknown_;
    std::string music_;   // playing
    std::string wanted_;  // asked for, playing or not made yet
    float musicVolume_ = 1;
    long long plays_ = 0;
    // Guards everything the maker thread hands over (sources_, the music's start) and what the
    // game's calls change.
    mutable std::mutex mutex_;
    mutable std::condition_variable madeAll_;
    bool allMade_ = false;
    std::thread maker_;
};

}  // namespace pinfall
