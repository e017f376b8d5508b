/*
 * Checks the audio and haptics services through the engine's null audio backend, its preferences
 * and its log, so no sound or vibration is needed. Static calls change volumes or the haptics
 * flag; changes raise events, which a playing music source follows, and are kept in the engine's
 * preferences. A restart is imitated by destroying the host object and making the services again
 * while the engine lives on, so what they then report must have been stored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/services/AudioService.h"
#include "framework/services/HapticsService.h"

using namespace pinfall;

namespace {

struct AudioHapticsTest : ::testing::Test {
    Engine engine;
    GameObject* host = nullptr;
    void Boot() {
        host = GameObject::Create("Initializer");
        host->AddComponent<AudioService>();
        host->AddComponent<HapticsService>();
    }
    void Reboot() {
        GameObject::DestroyImmediate(host);
        Boot();
    }
};

TEST_F(AudioHapticsTest, SoundsPlayAtClipVolumeTimesTheSoundVolume) {
    Boot();
    auto& played = engine.nullAudio().played;
    AudioService::PlaySound(AudioService::Clips().screwPick, 1, 1.2f);
    AudioService::SetVolume(AudioType::Sound, 0.5f);
    // The clip's 0.5 times the sound volume 0.5 gives the 0.25 expected below, while the first
    // clip played at 1 times 1.
    AudioService::PlaySound(AudioService::Clips().plankComplete, 0.5f);
    AudioService::SetVolume(AudioType::Sound, 0);
    AudioService::PlaySound(AudioService::Clips().buttonSound);
    AudioService::PlaySound(AudioClip{});  // an optional clip that is not set
    ASSERT_EQ(played.size(), 2u) << "muted sounds and missing clips reach no backend";
    EXPECT_EQ(played[0].clip, "screwPick");
    EXPECT_FLOAT_EQ(played[0].volume, 1);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.2f);
    EXPECT_EQ(played[1].clip, "plankComplete");
    EXPECT_FLOAT_EQ(played[1].volume, 0.25f);
}

TEST_F(AudioHapticsTest, VolumesAreClampedRaiseOneEventPerChangeAndSurviveARestart) {
    Boot();
    std::vector<std::pair<AudioType, float>> events;
    AudioService::VolumeChanged().Add([&](AudioType t, float v) { events.emplace_back(t, v); });
    AudioService::SetVolume(AudioType::Music, 2.0f);  // already 1 after clamping: no change
    AudioService::SetVolume(AudioType::Music, 0.25f);
    AudioService::SetVolume(AudioType::Music, 0.25f);
    // -1 is clamped to 0, which differs from the starting 1, so this counts as a change; four
    // calls give two events.
    AudioService::SetVolume(AudioType::Sound, -1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(AudioType::Music, 0.25f));
    EXPECT_EQ(events[1], std::make_pair(AudioType::Sound, 0.0f));

    Reboot();
    EXPECT_FLOAT_EQ(AudioService::GetVolume(AudioType::Music), 0.25f);
    EXPECT_FLOAT_EQ(AudioService::GetVolume(AudioType::Sound), 0);
    // With the stored volumes gone, the services made next fall back to 1.
    engine.preferences.DeleteAll();
    Reboot();
    EXPECT_FLOAT_EQ(AudioService::GetVolume(AudioType::Music), 1);
}

TEST_F(AudioHapticsTest, TheMusicSourcePlaysWhileActiveAndFollowsTheMusicVolume) {
    Boot();
    AudioService::SetVolume(AudioType::Music, 0.5f);
    GameObject* music = GameObject::Create("Music");
    // Switched off before the component is added, so the source does not start until its volume
    // has been set.
    music->SetActive(false);
    auto* source = music->AddComponent<MusicSource>();
    source->volume = 0.8f;
    EXPECT_TRUE(engine.nullAudio().music.empty());
    music->SetActive(true);
    EXPECT_EQ(engine.nullAudio().music, "music");
    // 0.8 from the source times 0.5 from the music setting.
    EXPECT_FLOAT_EQ(engine.nullAudio().musicVolume, 0.4f);
    AudioService::SetVolume(AudioType::Music, 0);
    EXPECT_FLOAT_EQ(engine.nullAudio().musicVolume, 0);
    AudioService::SetVolume(AudioType::Sound, 0.3f);
    EXPECT_FLOAT_EQ(engine.nullAudio().musicVolume, 0) << "sound volume is not music volume";
    music->SetActive(false);
    EXPECT_TRUE(engine.nullAudio().music.empty());
    AudioService::SetVolume(AudioType::Music, 1);
    // The stopped source has to leave the event, or the change to 1 above would still reach it.
    EXPECT_EQ(AudioService::VolumeChanged().size(), 0u) << "a stopped source no longer listens";
}

TEST_F(AudioHapticsTest, HapticPulsesAreDebugLinesOnlyWhileEnabledAndTheFlagIsKept) {
    Boot();
    LogCapture log;
    std::vector<bool> states;
    HapticsService::StateChanged().Add([&](bool on) { states.push_back(on); });
    EXPECT_TRUE(HapticsService::IsEnabled()) << "on for a new player";
    HapticsService::PlayLight();
    HapticsService::PlayMedium();
    HapticsService::SetEnabled(false);
    // The flag is already off, so this raises no second event, and the pulse after it adds neither
    // a count nor a log line.
    HapticsService::SetEnabled(false);
    HapticsService::PlayLight();
    EXPECT_EQ(HapticsService::PlayedCount(HapticType::Light), 1);
    EXPECT_EQ(HapticsService::PlayedCount(HapticType::Medium), 1);
    EXPECT_TRUE(log.Contains("[Haptics]: light pulse", LogLevel::Debug));
    EXPECT_TRUE(log.Contains("[Haptics]: medium pulse", LogLevel::Debug));
    EXPECT_EQ(log.Count(LogLevel::Debug), 2);
    EXPECT_EQ(states, std::vector<bool>{false});

    Reboot();
    EXPECT_FALSE(HapticsService::IsEnabled());
    GameObject::DestroyImmediate(host);
    EXPECT_EQ(HapticsService::Instance(), nullptr);
    EXPECT_EQ(AudioService::Instance(), nullptr);
}

}  // namespace
