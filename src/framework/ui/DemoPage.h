#pragma once
// A page that shows the UI widgets together (a panel, images, rich text, a fill, a layout row, the
// coin counter and the three button colours) for screenshots of the renderer.
namespace pinfall {

class GameObject;

// Builds the demo page under parent (on a canvas of its own when parent is not inside one) and
// returns its root object.
GameObject* BuildFrameworkDemoPage(GameObject* parent);

}  // namespace pinfall
