#pragma once

#include <string>
#include <utility>

namespace pinfall {

// A board background: the name of its template, the first level it may appear on and its collection.
// Nothing reads it during play.
class BackgroundData {
public:
    BackgroundData() = default;
    BackgroundData(std::string backgroundTemplate, int availableFromLevel, int collectionId)
        : backgroundTemplate(std::move(backgroundTemplate)),
          availableFromLevel(availableFromLevel),
          collectionId(collectionId) {}

    const std::string& BackgroundTemplate() const { return backgroundTemplate; }
    int AvailableFromLevel() const { return availableFromLevel; }
    int CollectionId() const { return collectionId; }

private:
    std::string backgroundTemplate;
    int availableFromLevel = 0;
    int collectionId = 0;
};

}  // namespace pinfall
