#pragma once
// Sound output. Clips are named; the SDL backend synthesises its clip set at start-up. The null
// backend plays nothing and remembers what it was asked to play, for tests.
#include <string>
#include <string_view>
#include <vector>

namespace pinfall {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(std::string_view clip, float volume, float pitch) = 0;
    virtual void PlayMusic(std::string_view clip, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic() = 0;
};

class NullAudioBackend : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume;
        float pitch;
    };
    NullAudioBackend() { played.reserve(kHistory); }
    // Keeps the last kHistory sounds (tests read them), so a long headless run does not grow.
    void Play(std::string_view clip, float volume, float pitch) override {
        if (played.size() == kHistory) played.erase(played.begin());
        played.push_back({std::string(clip), volume, pitch});
    }
    void PlayMusic(std::string_view clip, float volume) override {
        music = clip;
        musicVolume = volume;
    }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    void StopMusic() override { music.clear(); }
    int CountOf(std::string_view clip) const {
        int n = 0;
        for (auto& p : played) n += p.clip == clip;
        return n;
    }

    static constexpr size_t kHistory = 1024;
    std::vector<Played> played;
    std::string music;
    float musicVolume = 0;
};

}  // namespace pinfall
