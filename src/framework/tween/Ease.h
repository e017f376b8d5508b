#pragma once
// Easing curves for tweens. Evaluate maps a normalised time t in 0..1 to eased progress, with exactly
// 0 at t <= 0 and exactly 1 at t >= 1 (Back and Elastic overshoot in between). The curve shapes come
// from tweeny's easing functors.
#include <array>
#include <string_view>

namespace pinfall {

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::BounceInOut) + 1;

namespace easing {
// Eased progress for t (clamped to 0..1).
float Evaluate(Ease ease, float t);
// Name as written in settings ("SineInOut").
std::string_view Name(Ease ease);
// Parses a name; false when unknown.
bool Parse(std::string_view name, Ease& out);
}  // namespace easing

}  // namespace pinfall
