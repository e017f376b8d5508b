#pragma once
// Everything a tap on the board can hit: the base board, both kinds of holes, planks and screws.
// Position is the object's world position; its z orders the objects under a tap, nearest first.
#include "engine/Math.h"

namespace pinfall {

class IClickableObject {
public:
    virtual ~IClickableObject() = default;
    virtual void OnObjectClicked(Vec3 clickPosition) = 0;
    virtual Vec3 Position() const = 0;
};

}  // namespace pinfall
