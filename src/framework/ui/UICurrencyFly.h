#pragma once
// The coin fly-to effect: N icons burst out of one rectangle and fly into another, the target gives a
// little push at every hit, and a callback runs when the last icon has landed (that is when the game
// credits the coins). Icons of a kind ("case") are keyed by the hash of the currency's name and drawn
// on a canvas of their own above the pages; they are pooled. Runs on scaled game time.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace pinfall {

class RectTransform;
class Canvas;
class Image;

class UICurrencyFly : public Component {
public:
    static constexpr int kSortOrder = 800;

    struct CaseStyle {
        Color color = Color::FromHex("#F9C74F");
        Color inner = Color::FromHex("#E8A23A");
        std::string texture;  // drawn instead of the two circles when set
        float size = 90;
    };

    // A stable 32-bit hash of a name (FNV-1a), the same on every run.
    static int Hash(std::string_view name);
    static void RegisterCase(int hash, CaseStyle style);

    // Flies `count` icons from `from` to `to`. With nothing to fly (count < 1, or a missing rectangle)
    // onLanded runs at once. The caption, when not empty, floats up from the target as they land.
    static void Spawn(int caseHash, RectTransform* from, RectTransform* to, int count,
                      std::string_view caption, std::function<void()> onLanded);
    // Icons in flight (tests).
    static int FlyingCount();

    ~UICurrencyFly() override;

private:
    static UICurrencyFly* Get();
    GameObject* TakeIcon(int caseHash);

    struct Icon {
        GameObject* obj;
        int caseHash;
    };
    static UICurrencyFly* instance_;
    std::vector<Icon> pool_;
    unsigned random_ = 12345;
    int flying_ = 0;
};

}  // namespace pinfall
