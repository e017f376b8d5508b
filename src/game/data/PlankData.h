#pragma once

#include <string>
#include <utility>

#include "game/data/PlankType.h"

namespace pinfall {

// One plank shape of a board skin. The template is named, not held: the skins code resolves the name
// (a shape of content/skins/plank_shapes.json) to the template object its pool clones. The quick-mode
// values are for the level-authoring tools only.
class PlankData {
public:
    PlankData() = default;
    PlankData(::pinfall::PlankType type, std::string templateName, bool useInQuickMode, float quickModeSize)
        : type(type),
          templateName(std::move(templateName)),
          useInQuickMode(useInQuickMode),
          quickModeSize(quickModeSize) {}

    ::pinfall::PlankType Type() const { return type; }
    const std::string& Template() const { return templateName; }
    bool UseInQuickMode() const { return useInQuickMode; }
    float QuickModeSize() const { return quickModeSize; }

    friend bool operator==(const PlankData&, const PlankData&) = default;

private:
    ::pinfall::PlankType type = ::pinfall::PlankType::Normal_size_1;
    std::string templateName;
    bool useInQuickMode = false;
    float quickModeSize = 0.0f;
};

}  // namespace pinfall
