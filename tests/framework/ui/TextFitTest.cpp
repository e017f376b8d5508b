// Labels bound to the string tables shrink to stay inside their box in every language.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "framework/text/Localization.h"
#include "framework/ui/Canvas.h"
#include "framework/ui/RectTransform.h"
#include "framework/ui/Text.h"
#include "framework/ui/UIStyle.h"

using namespace pinfall;

namespace {

// The font size the label went to the renderer with, in canvas units.
float DrawnSize(Engine& engine, Text* label) {
    engine.Frame(1 / 60.0f);
    const float canvasScale = static_cast<float>(engine.screenHeight) / 1920.0f;
    for (const RenderItem* item : engine.renderList().ordered())
        if (item->kind == RenderItem::Kind::Text && item->runs == &label->runs())
            return item->fontPixels / canvasScale;
    ADD_FAILURE() << "the label was not drawn";
    return 0;
}

}  // namespace

TEST(TextFitTest, BoundLabelsShrinkToTheirBoxInEveryLanguageAndPlainOnesKeepTheirSize) {
    Engine engine;
    engine.screenWidth = 1080;
    engine.screenHeight = 1920;
    StringTables tables;
    // The null backend measures Latin glyphs 0.55 em wide and CJK ones 1 em, lines 1.2 em tall.
    tables[Language::ZhHans] = {{"title", "退出关卡？"}, {"lines", "一<br>二<br>三"}};
    tables[Language::En] = {{"title", "QUIT THIS LEVEL NOW?"}, {"lines", "ONE"}};
    GameObject::Create("texts")->AddComponent<Localization>(tables, LanguageChoice{"", Language::En});
    GameObject* canvas = ui_style::MakeCanvas(nullptr, "Canvas")->gameObject();
    Text* title = ui_style::MakeText(canvas, TextId("title"), 80, {400, 120});
    Text* lines = ui_style::MakeText(canvas, TextId("lines"), 80, {400, 144});
    Text* plain = ui_style::MakeText(canvas, "QUIT THIS LEVEL NOW?", 80, {400, 120});

    // 20 glyphs × 44 = 880 wide in a box of 400.
    EXPECT_NEAR(DrawnSize(engine, title), 80 * 400 / 880.0f, 0.01f);
    EXPECT_NEAR(DrawnSize(engine, lines), 80, 0.01f);
    EXPECT_NEAR(DrawnSize(engine, plain), 80, 0.01f) << "plain text is drawn as the page sized it";

    Localization::SetLanguage(Language::ZhHans);
    // Five glyphs of 80 fill the 400 exactly; three lines of 96 are twice the box's 144.
    EXPECT_NEAR(DrawnSize(engine, title), 80, 0.01f);
    EXPECT_NEAR(DrawnSize(engine, lines), 80 * 144 / 288.0f, 0.01f);

    // A wider box gives the English text back more of its size.
    Localization::SetLanguage(Language::En);
    title->rectTransform()->SetSize({660, 120});
    EXPECT_NEAR(DrawnSize(engine, title), 80 * 660 / 880.0f, 0.01f);
}
