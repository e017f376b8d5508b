#pragma once
// The game's random numbers: one seeded generator per engine run, so a recorded run replays the
// same. Tests and the host may reseed it.
#include <cstdint>
#include <functional>
#include <random>

namespace pinfall {

class Random {
public:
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
        static std::mt19937 g(20261222u);
        return g;
    }
};

}  // namespace pinfall
