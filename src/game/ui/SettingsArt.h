#pragma once
// The drawn icons of the settings page and its button, as meshes in canvas units centred on the
// origin, in one colour (white unless asked): a gear, a speaker with its sound waves, a pair of
// music notes, a phone that vibrates and the slash laid over a switched-off icon.
#include "engine/Math.h"
#include "engine/Mesh.h"

namespace pinfall::settings_art {

// A gear with eight teeth and a hole, fitting size × size.
MeshPtr GearMesh(float size, Color color = Color::White());
// A speaker cone with two arcs of sound, fitting size × size.
MeshPtr SpeakerMesh(float size, Color color = Color::White());
// Two beamed music notes, fitting size × size.
MeshPtr MusicMesh(float size, Color color = Color::White());
// A phone outline with shake marks on both sides, fitting size × size.
MeshPtr VibrationMesh(float size, Color color = Color::White());
// A diagonal bar from the upper left to the lower right, with a darker edge so it reads over any icon.
MeshPtr SlashMesh(float size, float thickness, Color color, Color edge);
}  // namespace pinfall::settings_art
