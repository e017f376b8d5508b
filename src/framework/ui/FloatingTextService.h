#pragma once
// Floating texts: a label that appears at a point, rises and fades away ("+50", booster names). The
// service draws them on a canvas of its own above the pages and reuses the labels. Positions are UI
// world space (canvas units from the bottom-left of the screen); SpawnAtWorld takes a board position
// through the main camera. Runs on scaled game time.
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

class Text;

class FloatingTextService : public Component {
public:
    static constexpr int kSortOrder = 850;

    static FloatingTextService* Instance();
    // Builds the service's canvas under its object (called by the game at start-up; a first Spawn
    // makes one on its own otherwise).
    void Init();

    static Text* Spawn(std::string_view text, Vec2 uiPosition, Color color = Color::White(),
                       float fontSize = 72, float rise = 140, float duration = 1.0f);
    static Text* SpawnAtWorld(std::string_view text, Vec3 boardPosition, Color color = Color::White(),
                              float fontSize = 72);
    // Labels on screen (tests).
    static int ActiveCount();

    ~FloatingTextService() override;

protected:
    void Awake() override;

private:
    Text* Take();
    static FloatingTextService* instance_;
    GameObject* canvas_ = nullptr;
    std::vector<Text*> pool_;
};

}  // namespace pinfall
