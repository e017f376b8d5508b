#pragma once
// The run-long services a page test boots before building its pages: the simulated Android phone of
// the Xiaomi store (adverts answered as `ads` says) with the advert SDK over it, the save store,
// audio, the coins, the lives service on a fixed clock, and the main camera.
#include <memory>

#include "publisher/SimulatedDeviceOptions.h"

namespace pinfall {

class Engine;
class SimulatedAndroidBridge;

std::unique_ptr<SimulatedAndroidBridge> BootPageServices(Engine& engine,
                                                         SimulatedAds ads = SimulatedAds::Watch);

}  // namespace pinfall
