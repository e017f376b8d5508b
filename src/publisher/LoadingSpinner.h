#pragma once
// Turns its object in steps, as a loading indicator does: stepDegrees every stepSeconds of unscaled
// time (boot runs before anything sets the time scale, but it should not matter).
#include "engine/Object.h"

namespace pinfall {

class LoadingSpinner : public Component {
public:
    float stepDegrees = -45;
    float stepSeconds = 0.1f;

protected:
    void Update() override;

private:
    float elapsed_ = 0;
};

}  // namespace pinfall
