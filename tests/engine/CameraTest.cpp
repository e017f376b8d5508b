/*
 * Checks the camera's conversions between screen pixels and world units, and the order in which
 * the engine lists sprites for drawing. The conversions use a camera at x and y zero on a 540 by
 * 960 screen, so the screen centre maps to the world origin. The sorting test builds the list
 * directly, without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"

using namespace pinfall;

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Engine engine;
    engine.screenWidth = 540;
    engine.screenHeight = 960;
    auto* cam = GameObject::Create("camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    EXPECT_EQ(Camera::main(), cam);

    // Size 8: 16 units over 960 pixels.
    Vec2 centre = cam->ScreenToWorld({270, 480});
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.y, 0, 1e-4f);
    Vec2 top = cam->ScreenToWorld({270, 960});
    EXPECT_NEAR(top.y, 8, 1e-4f);
    // With 60 pixels to a unit, world y = -2 lands at screen y 480 - 120 = 360.
    Vec2 back = cam->WorldToScreen({1.5f, -2});
    Vec2 again = cam->ScreenToWorld(back);
    EXPECT_NEAR(again.x, 1.5f, 1e-4f);
    EXPECT_NEAR(again.y, -2, 1e-4f);

    // Backends draw y down: world y = 8 is pixel row 0.
    Vec2 px = cam->WorldToPixels().Apply({0, 8});
    EXPECT_NEAR(px.y, 0, 1e-3f);
}

TEST(RenderListTest, SortsByLayerOrderThenNearerDepthLast) {
    Engine engine;
    GameObject::Create("camera")->AddComponent<Camera>();
    auto mesh = std::make_shared<Mesh>(shapes::Circle(0.5f));
    auto add = [&](const char* name, int order, float z) {
        auto* o = GameObject::Create(name);
        o->transform()->SetPosition({0, 0, z});
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetMesh(mesh);
        r->SetSortingOrder(order);
        return r;
    };
    auto* far = add("far", 0, 1.0f);
    auto* near = add("near", 0, -0.02f);
    // Same depth as far, so only the sorting order puts it last.
    auto* top = add("top", 5, 1.0f);
    // Its order is the highest, but its object is inactive, so it gets no item.
    auto* hidden = add("hidden", 9, 0);
    hidden->gameObject()->SetActive(false);
    engine.BuildRenderList();
    auto& items = engine.renderList().ordered();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->depth, far->transform()->position().z);
    EXPECT_EQ(items[1]->depth, near->transform()->position().z);
    EXPECT_EQ(items[2]->order, top->sortingOrder());
}
