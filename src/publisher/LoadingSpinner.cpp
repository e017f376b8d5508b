/*
 * Collects unscaled time in elapsed_ and spends it in whole steps, carrying the remainder over, so
 * a slow frame makes several steps at once.
 */
#include "publisher/LoadingSpinner.h"

#include "engine/Time.h"

namespace pinfall {

void LoadingSpinner::Update() {
    // A zero step would never reduce elapsed_, and the loop below would not end.
    if (stepSeconds <= 0) return;
    elapsed_ += Time::unscaledDeltaTime();
    while (elapsed_ >= stepSeconds) {
        elapsed_ -= stepSeconds;
        Vec3 e = transform()->localEulerAngles();
        e.z += stepDegrees;
        if (e.z <= -360 || e.z >= 360) e.z = 0;
        transform()->SetLocalEulerAngles(e);
    }
}

}  // namespace pinfall
