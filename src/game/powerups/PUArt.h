#pragma once
// The drawn pictures of the boosters, as meshes in canvas units centred on the origin, colours baked
// into the vertices (the images that show them stay white): a hammer, a drill over a fresh hole, a
// screw coming out, a snowflake; and the padlock of a booster not reached yet.
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "game/data/PUSettingsData.h"

namespace pinfall::pu_art {

// The booster's picture filling about size × size.
MeshPtr IconMesh(PUIcon icon, float size);
// A padlock filling about size × size.
MeshPtr LockMesh(float size, Color color = Color::White());

}  // namespace pinfall::pu_art
