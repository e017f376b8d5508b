#pragma once
// The drawn pictures of the lives displays, as meshes in canvas units centred on the origin: a glossy
// heart, the infinity sign, a plus sign, a play triangle and a close cross. Colours are baked into the
// vertices, so the images that show them stay white.
#include "engine/Math.h"
#include "engine/Mesh.h"

namespace pinfall::lives_art {

inline const Color kHeartTop = Color::FromHex("#FF6F8A");
inline const Color kHeartBottom = Color::FromHex("#E9304F");
inline const Color kHeartRim = Color::FromHex("#B81E3C");

// A heart filling width × height, with a darker rim and a soft highlight on its upper left lobe.
MeshPtr HeartMesh(float width, float height);
// Two linked loops filling width × height, drawn with the given line thickness.
MeshPtr InfinityMesh(float width, float height, float thickness, Color color = Color::White());
// A plus of the given size and bar thickness, with rounded bar ends.
MeshPtr PlusMesh(float size, float thickness, Color color = Color::White());
// A rounded "play" triangle fitting size × size, pointing right.
MeshPtr PlayMesh(float size, Color color = Color::White());
// A diagonal cross of the given size and bar thickness.
MeshPtr CrossMesh(float size, float thickness, Color color = Color::White());

}  // namespace pinfall::lives_art
