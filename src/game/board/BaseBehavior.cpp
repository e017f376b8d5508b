/*
 * Looks up the board's box collider on waking unless one was assigned.
 */
#include "game/board/BaseBehavior.h"

#include "engine/physics/BoxCollider2D.h"

namespace pinfall {

void BaseBehavior::Awake() {
    if (!boxCollider_) boxCollider_ = GetComponent<BoxCollider2D>();
}

}  // namespace pinfall
