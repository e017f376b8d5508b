#pragma once

#include <cstddef>

namespace pinfall {

// Plain vectors and colours of the content records. Board units for positions and offsets, degrees for
// rotations, RGBA floats in 0..1 for colours. The engine has its own maths types; these stay free of it so
// the level tools can read content without the engine.
struct Float2 {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Float2&, const Float2&) = default;
};

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Float3&, const Float3&) = default;
};

struct ColorRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
};

// A value with an on/off switch, as authored in content ({"enabled": bool, "value": n}).
template <typename T>
struct OptionalValue {
    bool enabled = false;
    T value{};

    // The value when switched on, otherwise the caller's fallback.
    T Get(T fallback) const { return enabled ? value : fallback; }

    friend bool operator==(const OptionalValue&, const OptionalValue&) = default;
};

using OptionalInt = OptionalValue<int>;
using OptionalFloat = OptionalValue<float>;

// Mixes one more hash into a running seed (the usual boost recipe).
inline void HashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace pinfall
