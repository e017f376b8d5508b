#pragma once
// A trigger area well below the board. A plank that reaches it with no screw left counts as cleared.
#include "engine/Object.h"

namespace pinfall {

class PlanksCatcherBehavior : public Component {
public:
    void OnTriggerEnter2D(Collider2D* other) override { Catch(other); }
    void OnTriggerExit2D(Collider2D* other) override { Catch(other); }

private:
    void Catch(Collider2D* other);
};

// Authoring aid on a plank template: scales the polygon collider's saved paths about its origin.
class PolygonCollider2D;
class PolygonColliderScaler : public Component {
public:
    PolygonCollider2D* polygonCollider = nullptr;
    float scaleFactor = 1.0f;
    std::vector<std::vector<Vec2>> paths;

    void SaveState();
    // What the authoring tool runs after every edit of the values above.
    void OnValidate();
};

}  // namespace pinfall
