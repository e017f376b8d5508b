#pragma once
// Widens the board camera on narrow screens so that at least minWidth board units stay visible on
// each side of the centre. Stores the visible half-width under "CameraScalerWidth".
#include "engine/Object.h"

namespace pinfall {

class CameraScaler : public Component {
public:
    static constexpr const char* PREFERENCE_KEY = "CameraScalerWidth";
    float minWidth = 4.8f;

protected:
    void Awake() override;
};

}  // namespace pinfall
