#pragma once
// Opens the scene named by startScene on its first frame.
#include <string>

#include "engine/Object.h"

namespace pinfall {

class Launcher : public Component {
public:
    std::string startScene;

protected:
    void Start() override;
};

}  // namespace pinfall
