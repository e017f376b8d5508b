/*
 * Marks fallen planks as cleared when they touch the trigger area, and rescales a template's
 * polygon collider from a saved copy of its paths.
 */
#include "game/board/PlanksCatcherBehavior.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/board/PlankBehavior.h"

namespace pinfall {

// Enter and exit both come here, so a plank still held by a screw on entry is tested again when it
// leaves.
void PlanksCatcherBehavior::Catch(Collider2D* other) {
    Rigidbody2D* body = other ? other->attachedRigidbody() : nullptr;
    if (!body) return;
    auto* plank = body->GetComponent<PlankBehavior>();
    if (!plank) return;
    if (plank->IsFlying() && !plank->IsBeingDisabled()) plank->Disable();
}

void PolygonColliderScaler::SaveState() {
    if (!polygonCollider) polygonCollider = GetComponent<PolygonCollider2D>();
    if (!polygonCollider) return;
    paths = polygonCollider->paths();
    scaleFactor = 1.0f;
}

void PolygonColliderScaler::OnValidate() {
    if (!polygonCollider || paths.empty()) return;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Scaling a copy keeps the saved paths intact: factor 2 and then 3 gives 3 times the size,
        // not 6.
        std::vector<Vec2> scaled = paths[i];
        for (auto& p : scaled) p *= scaleFactor;
        polygonCollider->SetPath(static_cast<int>(i), std::move(scaled));
    }
}

}  // namespace pinfall
