#pragma once
// The hidden object that runs the lives routines. LivesSystem creates it on a surviving object at
// Init; when it goes (the engine shuts down), the lives state is forgotten with it, so the next
// engine starts from a clean service.
#include "engine/Object.h"

namespace pinfall {

class LivesSystemHost : public Component {
protected:
    void OnDestroy() override;
};

}  // namespace pinfall
