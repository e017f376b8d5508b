#pragma once
// Patterns drawn over the planks of a layer (the accessible skin gives every layer its own, so
// layers can be told apart without their colour). A pattern is extra geometry in the plank's own
// picture: small shapes on a grid in the plank's local board units, kept only where they lie wholly
// inside the plank's fill (clear of the rim and the plank holes), so every shape keeps its smooth
// edge. Names in content are the lower-case ones below.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"

namespace pinfall {

enum class PlankPattern { None, Stripes, Dots, Checks, Chevrons, Crosses, Rings, Triangles, Bars };

std::string_view PlankPatternName(PlankPattern pattern);
std::optional<PlankPattern> ParsePlankPattern(std::string_view name);

// The pattern's shapes inside the fill (outer path and cut-outs, board units), in one colour. The
// colour multiplies the plank's tint like the rest of its picture: below 1 darkens, above 1 lightens.
Mesh PlankPatternMesh(PlankPattern pattern, const std::vector<Vec2>& fillOuter,
                      const std::vector<std::vector<Vec2>>& fillCuts, Color tone);

// The tone that stands out on a plank of this colour: dark on light colours, light on dark ones.
Color PatternToneFor(Color plankColor);

}  // namespace pinfall
