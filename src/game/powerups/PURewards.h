#pragma once
// Boosters given away. PURewardPanel shows a level's first-completion booster reward on the
// level-complete page as a row of pooled badges that pop in one after another (the level controller
// has credited the amounts already; the rows only show them). PUReward is the booster item of the
// framework's reward holders: it grants its boosters when the holder applies its rewards and floats
// a "+N" for each. Formats are string-table ids ("booster.amount" reads "x{0}"); an empty format
// shows the bare number. Canvas units; seconds of scaled game time.
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/pool/Pool.h"
#include "framework/services/Reward.h"
#include "framework/tween/Tween.h"
#include "game/data/PUPrice.h"

namespace pinfall {

class Image;
class Text;
class RectTransform;

// "x3" from a string-table format id, or "3" for an empty one.
std::string FormatPUAmount(const std::string& formatId, int amount);

class PURewardUIBehavior : public Component {
public:
    Image* iconImage = nullptr;
    Image* backgroundImage = nullptr;  // tinted with the booster's colour
    Text* amountText = nullptr;
    std::string amountFormat = "booster.amount";

    void Initialise(const PUPrice& price);
    TweenCase& PopIn() { return popIn_; }

protected:
    void OnDestroy() override { popIn_.Kill(); }

private:
    TweenCase popIn_;
};

class PURewardPanel {
public:
    static constexpr float POP_IN_DURATION = 0.24f;
    static constexpr float POP_IN_STEP = 0.1f;

    RectTransform* containerTransform = nullptr;
    ObjectTemplate powerUpTemplate;
    std::unique_ptr<Pool> panelsPool;

    void Init();
    void Unload();
    // Shows the rows of `rewards` (none or empty hides the panel); row i pops in after
    // baseDelay + i × 0.1 s.
    void Show(const std::vector<PUPrice>* rewards, float baseDelay);
    // The rows shown now, in order.
    std::vector<PURewardUIBehavior*> Rows() const;
};

class PUReward : public Reward {
public:
    struct PUData {
        PUType powerUpType = PUType::DestroyPlank;
        int amount = 1;
        Image* iconImage = nullptr;
        Text* amountText = nullptr;
        Text* purchaseFloatingText = nullptr;
        std::string textFormating = "booster.amount";
        Vec2 floatingTextPosition{};
        TweenCase moveCase, fadeCase;

        PUType PowerUpType() const { return powerUpType; }
        int Amount() const { return amount; }
        void Init();
    };

    std::vector<PUData> powerUpsData;

    void Init() override;
    void ApplyReward() override;

protected:
    void OnDestroy() override;
};

// One reward row of the level-complete page: the booster's round picture with its amount.
GameObject* BuildPURewardRow(GameObject* parent);

}  // namespace pinfall
