#pragma once
// The base board: the wooden panel behind the holes. Taps that land on the bare board reach it and
// do nothing. Pooled by the skin manager; placed at depth 1 by the stage loader.
#include "engine/Object.h"
#include "game/board/IClickableObject.h"

namespace pinfall {

class BoxCollider2D;

class BaseBehavior : public Component, public IClickableObject {
public:
    BoxCollider2D* BoxCollider() const { return boxCollider_; }
    void SetBoxCollider(BoxCollider2D* c) { boxCollider_ = c; }

    void OnObjectClicked(Vec3) override {}
    Vec3 Position() const override { return transform()->position(); }
    void Discard() { gameObject()->SetActive(false); }

protected:
    void Awake() override;

private:
    BoxCollider2D* boxCollider_ = nullptr;
};

}  // namespace pinfall
