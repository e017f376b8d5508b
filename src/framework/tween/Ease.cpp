/*
 * Turns a curve and a time into eased progress by picking one of tweeny's functors, and converts
 * curves to and from their names. Evaluate handles both ends itself and sends only times strictly
 * between 0 and 1 to Run. Name and Parse share one table indexed by the enum's value, so the order
 * of the names and the order of Ease must stay the same.
 */
#include "framework/tween/Ease.h"

#include <tweeny/tweeny.h>

namespace pinfall::easing {

namespace {

using E = tweeny::easing;

// tweeny's functors are run from 0 to 1 only: some of them (the bounces) misuse a non-zero start.
template <typename F>
float Run(const F& f, float t) {
    // With start 0 and end 1 the result is the progress itself. The template keyword is needed
    // because F is a template parameter.
    return f.template run<float>(t, 0.0f, 1.0f);
}

// A curve inserted in the middle of Ease needs its name at the same index here, or the later names
// shift by one.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "QuadIn",    "QuadOut",     "QuadInOut", "CubicIn",   "CubicOut",   "CubicInOut",
    "QuartIn",   "QuartOut",  "QuartInOut",  "QuintIn",   "QuintOut",  "QuintInOut", "SineIn",
    "SineOut",   "SineInOut", "ExpoIn",      "ExpoOut",   "ExpoInOut", "CircIn",     "CircOut",
    "CircInOut", "BackIn",    "BackOut",     "BackInOut", "ElasticIn", "ElasticOut", "ElasticInOut",
    "BounceIn",  "BounceOut", "BounceInOut",
};

}  // namespace

// NaN fails the first comparison and gives 0, so no NaN reaches a functor. Between the ends the
// curve decides: at 0.5 QuadIn gives 0.25 and QuadOut 0.75.
float Evaluate(Ease ease, float t) {
    // The exponential curves never quite reach their ends (2^-10 short), so the ends are pinned here:
    // a tween must land exactly on its target.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // There is no default case, so a compiler that checks enum switches can point out a curve
    // missing here.
    switch (ease) {
        case Ease::Linear:
            return Run(E::linear, t);
        case Ease::QuadIn:
            return Run(E::quadraticIn, t);
        case Ease::QuadOut:
            return Run(E::quadraticOut, t);
        case Ease::QuadInOut:
            return Run(E::quadraticInOut, t);
        case Ease::CubicIn:
            return Run(E::cubicIn, t);
        case Ease::CubicOut:
            return Run(E::cubicOut, t);
        case Ease::CubicInOut:
            return Run(E::cubicInOut, t);
        case Ease::QuartIn:
            return Run(E::quarticIn, t);
        case Ease::QuartOut:
            return Run(E::quarticOut, t);
        case Ease::QuartInOut:
            return Run(E::quarticInOut, t);
        case Ease::QuintIn:
            return Run(E::quinticIn, t);
        case Ease::QuintOut:
            return Run(E::quinticOut, t);
        case Ease::QuintInOut:
            return Run(E::quinticInOut, t);
        case Ease::SineIn:
            return Run(E::sinusoidalIn, t);
        case Ease::SineOut:
            return Run(E::sinusoidalOut, t);
        case Ease::SineInOut:
            return Run(E::sinusoidalInOut, t);
        case Ease::ExpoIn:
            return Run(E::exponentialIn, t);
        case Ease::ExpoOut:
            return Run(E::exponentialOut, t);
        case Ease::ExpoInOut:
            return Run(E::exponentialInOut, t);
        case Ease::CircIn:
            return Run(E::circularIn, t);
        case Ease::CircOut:
            return Run(E::circularOut, t);
        case Ease::CircInOut:
            return Run(E::circularInOut, t);
        case Ease::BackIn:
            return Run(E::backIn, t);
        case Ease::BackOut:
            return Run(E::backOut, t);
        case Ease::BackInOut:
            return Run(E::backInOut, t);
        case Ease::ElasticIn:
            return Run(E::elasticIn, t);
        case Ease::ElasticOut:
            return Run(E::elasticOut, t);
        case Ease::ElasticInOut:
            return Run(E::elasticInOut, t);
        case Ease::BounceIn:
            return Run(E::bounceIn, t);
        case Ease::BounceOut:
            return Run(E::bounceOut, t);
        case Ease::BounceInOut:
            return Run(E::bounceInOut, t);
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

std::string_view Name(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view{"Linear"};
}

// The match is exact, including case; on failure out keeps its value, so a caller can preset a
// fallback.
bool Parse(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace pinfall::easing
