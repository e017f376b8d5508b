#pragma once
// Game time of the current engine, in seconds. Scaled time drives gameplay; unscaled time and the
// frame count do not stop when timeScale is 0. Physics steps run on scaled time in steps of
// fixedDeltaTime; fixedTime is the time of the latest step. The engine advances it once per frame.
namespace pinfall {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    long long frameCount = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float time() { return static_cast<float>(S().inFixedStep ? S().fixedTime : S().time); }
    static double timeAsDouble() { return S().time; }
    static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
    static double realtimeSinceStartup() { return S().realtimeSinceStartup; }
    static long long frameCount() { return S().frameCount; }
    static float timeScale() { return S().timeScale; }
    static void setTimeScale(float s) { S().timeScale = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return S().fixedDeltaTime; }
    static void setFixedDeltaTime(float dt) { S().fixedDeltaTime = dt; }
    static float fixedTime() { return static_cast<float>(S().fixedTime); }

    static TimeState& S();
};

}  // namespace pinfall
