#pragma once
// The lives module of the module initializer ("Lives System"): starts LivesSystem with the lives
// settings once the save store is up, and registers the reset of its static state for a wipe of all
// local data. Without settings it logs an error and leaves lives off.
#include <optional>
#include <string>

#include "framework/services/ModuleInitializer.h"
#include "game/lives/LivesData.h"

namespace pinfall {

class LivesSystemInitModule : public InitModule {
public:
    LivesSystemInitModule() = default;
    explicit LivesSystemInitModule(LivesData data) : livesData(data) {}

    std::optional<LivesData> livesData;

    std::string ModuleName() const override { return "Lives System"; }
    void CreateComponent(ModuleInitializer& initializer) override;
};

}  // namespace pinfall
