/*
 * Ends the tweens aimed at a canvas group when it is destroyed.
 */
#include "framework/ui/CanvasGroup.h"

#include "framework/tween/Tween.h"

namespace pinfall {

void CanvasGroup::OnDestroy() {
    Tween::KillTweensOf(static_cast<const void*>(this));
}

}  // namespace pinfall
