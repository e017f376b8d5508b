/*
 * Draws sprites and masks through slots kept in the engine's render list. Enabling registers a
 * renderer with the engine, and a retained one then watches its transform too. Setters return
 * early when the value is unchanged; otherwise they store it and MarkDirty queues the renderer
 * with the engine. WriteItem turns the current fields into the slot's item and returns whether it
 * shows.
 */
#include "engine/Renderer.h"

#include "engine/Engine.h"

namespace pinfall {

// Only a renderer holding a parked slot has something to give back, and with no current engine the
// release is skipped.
Renderer::~Renderer() {
    if (parkedSlot_ == RenderList::kNoSlot) return;
    if (auto* e = Engine::Current()) e->ReleaseParkedSlot(this);
}

void Renderer::OnEnable() {
    Engine::Get().RegisterRenderer(this);
}
void Renderer::OnDisable() {
    Engine::Get().UnregisterRenderer(this);
}

void RetainedRenderer::OnEnable() {
    Renderer::OnEnable();
    WatchTransform(true);
}
void RetainedRenderer::OnDisable() {
    WatchTransform(false);
    Renderer::OnDisable();
}

void RetainedRenderer::MarkDirty() {
    // Not registered: enabling writes the slot anyway.
    if (slot_ == RenderList::kNoSlot || dirtyIndex_ >= 0) return;
    // A dirtyIndex_ of 0 or more means already queued, so several setters in a row queue it once.
    Engine::Get().MarkRendererDirty(this);
}

// ---------------------------------------------------------------- SpriteRenderer

void SpriteRenderer::SetMesh(MeshPtr mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    MarkDirty();
}
void SpriteRenderer::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    MarkDirty();
}
void SpriteRenderer::SetAlpha(float a) {
    if (a == color_.a) return;
    color_.a = a;
    MarkDirty();
}
void SpriteRenderer::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    MarkDirty();
}
void SpriteRenderer::SetFlipX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    MarkDirty();
}
void SpriteRenderer::SetFlipY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    MarkDirty();
}
void SpriteRenderer::SetOffset(Vec2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    MarkDirty();
}
void SpriteRenderer::SetMaskInteraction(MaskInteraction m) {
    if (m == maskInteraction_) return;
    maskInteraction_ = m;
    MarkDirty();
}

bool SpriteRenderer::WriteItem(RenderItem& item, const Affine2* worldToPixels) const {
    // The keys are filled even when nothing shows, so the slot is in its place once it does.
    item.kind = RenderItem::Kind::Mesh;
    // The item only borrows the pointer, so after SetMesh the slot has to be written again before
    // it is drawn.
    item.mesh = mesh_.get();
    item.color = color_;
    item.order = sortingOrder_;
    item.depth = transform()->position().z;
    item.maskInteraction = maskInteraction_;
    if (!mesh_ || !worldToPixels || color_.a <= 0.0f) return false;
    Affine2 local = Affine2::Translation(offset_);
    // The flip applies first and the offset after it, so the offset itself is not mirrored: with
    // flipX and offset x 2, a point at x 1 goes to -1, then to 1.
    if (flipX_ || flipY_) local = local * Affine2::Scaling({flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f});
    item.toPixels = *worldToPixels * transform()->LocalToWorld().To2D() * local;
    return true;
}

// ---------------------------------------------------------------- SpriteMask

void SpriteMask::SetMesh(MeshPtr mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    MarkDirty();
}
void SpriteMask::SetFrontSortingOrder(int order) {
    if (order == frontSortingOrder_) return;
    frontSortingOrder_ = order;
    MarkDirty();
}
void SpriteMask::SetBackSortingOrder(int order) {
    if (order == backSortingOrder_) return;
    backSortingOrder_ = order;
    MarkDirty();
}

bool SpriteMask::WriteItem(RenderItem& item, const Affine2* worldToPixels) const {
    item.kind = RenderItem::Kind::Mesh;
    item.mesh = mesh_.get();
    item.mask = MaskMode::IsMask;
    item.maskFront = frontSortingOrder_;
    item.maskBack = backSortingOrder_;
    // Masks sort just before the sprites they can affect.
    item.order = backSortingOrder_;
    // Larger depths sort first, so among items of equal order the mask comes ahead of sprites at
    // ordinary depths. With back -1 and front 0 it sorts at -1, before the order 0 sprites it
    // affects.
    item.depth = 1e9f;
    if (!mesh_ || !worldToPixels) return false;
    item.toPixels = *worldToPixels * transform()->LocalToWorld().To2D();
    return true;
}

}  // namespace pinfall
