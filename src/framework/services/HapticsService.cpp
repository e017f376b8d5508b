/*
 * Static calls act on the one registered component, which reads its on/off flag from the
 * preferences when constructed and writes it back on a real change. Without a running engine the
 * flag starts as on and lives in memory alone.
 */
#include "framework/services/HapticsService.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

HapticsService* HapticsService::instance_ = nullptr;

HapticsService::HapticsService() {
    if (instance_) Log::Warning("[Haptics]: a second haptics service replaces the first");
    instance_ = this;
    if (auto* e = Engine::Current()) enabled_ = e->preferences.GetInt(PREFERENCE_KEY, 1) != 0;
}

HapticsService::~HapticsService() {
    // A service that was already replaced leaves its successor registered.
    if (instance_ == this) instance_ = nullptr;
}

void HapticsService::Play(HapticType type) {
    if (!instance_ || !instance_->enabled_) return;
    instance_->played_[static_cast<size_t>(type)]++;
    Log::Write(LogLevel::Debug,
               type == HapticType::Light ? "[Haptics]: light pulse" : "[Haptics]: medium pulse");
}

bool HapticsService::IsEnabled() {
    return instance_ && instance_->enabled_;
}

void HapticsService::SetEnabled(bool enabled) {
    if (!instance_ || instance_->enabled_ == enabled) return;
    instance_->enabled_ = enabled;
    if (auto* e = Engine::Current()) e->preferences.SetInt(PREFERENCE_KEY, enabled ? 1 : 0);
    instance_->stateChanged_.Invoke(enabled);
}

CallbackList<bool>& HapticsService::StateChanged() {
    static CallbackList<bool> none;
    if (instance_) return instance_->stateChanged_;
    none.Clear();
    return none;
}

int HapticsService::PlayedCount(HapticType type) {
    return instance_ ? instance_->played_[static_cast<size_t>(type)] : 0;
}

}  // namespace pinfall
