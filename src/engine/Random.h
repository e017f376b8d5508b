#pragma once
// The game's random numbers: one seeded generator per engine run, so a recorded run replays the
// same. It starts from DEFAULT_SEED (tests rely on that); the host seeds each launch afresh with
// FreshSeed and keeps the seed in a recording.
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>

namespace pinfall {

class Random {
public:
    static constexpr std::uint32_t DEFAULT_SEED = 20261222u;
    // A seed no earlier launch is likely to have had: the device's entropy mixed with the clock.
    static std::uint32_t FreshSeed() {
        std::random_device device;
        const auto now =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        return device() ^ static_cast<std::uint32_t>(now) ^ static_cast<std::uint32_t>(now >> 32);
    }
    static void Seed(std::uint32_t seed) {
        if (SeedObserver()) SeedObserver()(seed);
        Generator().seed(seed);
    }
    // Sees every Seed call (a session recorder); empty when nobody listens.
    static std::function<void(std::uint32_t)>& SeedObserver() {
        static std::function<void(std::uint32_t)> observer;
        return observer;
    }
    // Uniform in [0, 1).
    static float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
    }
    static float Range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * Value();
    }
    static std::mt19937& Generator() {
        static std::mt19937 g(DEFAULT_SEED);
        return g;
    }
};

}  // namespace pinfall
