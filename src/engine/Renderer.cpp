#include "engine/Renderer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace pinfall {

void Renderer::OnEnable() {
    Engine::Get().RegisterRenderer(this);
}
void Renderer::OnDisable() {
    Engine::Get().UnregisterRenderer(this);
}

void SpriteRenderer::Collect(RenderList& list) {
    Camera* cam = Camera::main();
    if (!mesh || !cam || color.a <= 0.0f) return;
    Affine2 local = Affine2::Translation(offset);
    if (flipX || flipY) local = local * Affine2::Scaling({flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f});
    RenderItem item;
    item.kind = RenderItem::Kind::Mesh;
    item.mesh = mesh.get();
    item.toPixels = cam->WorldToPixels() * transform()->LocalToWorld().To2D() * local;
    item.color = color;
    item.order = sortingOrder;
    item.depth = transform()->position().z;
    item.maskInteraction = maskInteraction;
    list.Add(item);
}

void SpriteMask::Collect(RenderList& list) {
    Camera* cam = Camera::main();
    if (!mesh || !cam) return;
    RenderItem item;
    item.kind = RenderItem::Kind::Mesh;
    item.mesh = mesh.get();
    item.toPixels = cam->WorldToPixels() * transform()->LocalToWorld().To2D();
    item.mask = MaskMode::IsMask;
    item.maskFront = frontSortingOrder;
    item.maskBack = backSortingOrder;
    // Masks sort just before the sprites they can affect.
    item.order = backSortingOrder;
    item.depth = 1e9f;
    list.Add(item);
}

}  // namespace pinfall
