#pragma once
// The button that opens the Oppo channel's casual-games area. Its object is shown only in Oppo builds;
// the button's click is wired to OnClicked by whoever places it.
#include "engine/Object.h"

namespace pinfall {

class OppoLeisureButton : public Component {
public:
    void OnClicked();

protected:
    void Awake() override;
};

}  // namespace pinfall
