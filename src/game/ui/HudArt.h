#pragma once
// The drawn icons of the in-game top bar and the replay offer, as meshes in canvas units centred on
// the origin, white unless a colour is given: the replay arrow and the clock. The pause mark is two
// rounded bars (PauseMark), as on the pause page.
#include "engine/Math.h"
#include "engine/Mesh.h"

namespace pinfall {
class GameObject;
}

namespace pinfall::hud_art {

// A round arrow turning clockwise: an arc of about 300 degrees with a head at its end, fitting
// size × size, drawn with the given line thickness.
MeshPtr ReplayArrowMesh(float size, float thickness, Color color = Color::White());
// A clock face: a ring of the given thickness and two hands (ten past ten), fitting size × size.
MeshPtr ClockMesh(float size, float thickness, Color color = Color::White());
// Two white rounded bars under parent, the pause mark of a box of size × size.
void PauseMark(GameObject* parent, float size);

}  // namespace pinfall::hud_art
