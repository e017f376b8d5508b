/*
 * Builds the framework's demo page, runs one frame and tallies what reached the render list, then
 * raycasts at a point to find the NEXT button.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/DemoPage.h"
#include "framework/ui/UIInput.h"
#include "support/ShippedTexts.h"

using namespace pinfall;

TEST(DemoPageTest, DrawsImagesRichTextAndButtons) {
    Engine engine;
    InstallShippedTexts(GameObject::Create("Texts"), Language::En);
    GameObject* page = BuildFrameworkDemoPage(nullptr);
    ASSERT_NE(page, nullptr);
    engine.Frame(1 / 60.0f);
    int meshes = 0, texts = 0, colouredRuns = 0;
    for (const RenderItem* item : engine.renderList().ordered()) {
        // The comparison yields 0 or 1, so adding it counts the meshes without a branch.
        meshes += item->kind == RenderItem::Kind::Mesh;
        if (item->kind != RenderItem::Kind::Text) continue;
        ++texts;
        for (auto& run : *item->runs) colouredRuns += run.color != Color::White();
    }
    EXPECT_GT(meshes, 20);
    EXPECT_GE(texts, 6);
    EXPECT_GE(colouredRuns, 3);  // the title's gold and the two highlighted words
    // The green NEXT button sits right of centre, low on the page.
    UIHit hit = UIInput::Raycast({540 + 230, 960 - 470});
    // An assert, because the next line dereferences the button and a miss leaves it null.
    ASSERT_NE(hit.button, nullptr);
    EXPECT_EQ(hit.button->gameObject()->name(), "Button complete.next");
}
