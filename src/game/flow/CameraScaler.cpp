/*
 * Enlarges the orthographic size once, at Awake: a half-width of 4.0 against a minimum of 4.8
 * multiplies it by 1.2.
 */
#include "game/flow/CameraScaler.h"

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace pinfall {

void CameraScaler::Awake() {
    auto* cam = GetComponent<Camera>();
    if (!cam) return;  // only orthographic cameras exist here
    float w = cam->aspect() * cam->orthographicSize;
    // The width is stored as it was before any widening.
    Engine::Get().preferences.SetFloat(PREFERENCE_KEY, w);
    if (w < minWidth) cam->orthographicSize *= minWidth / w;
}

}  // namespace pinfall
