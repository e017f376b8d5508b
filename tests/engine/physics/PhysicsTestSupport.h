#pragma once
// Small real Box2D worlds for the physics tests: a fresh engine per test, objects placed by hand,
// time advanced in frames so the engine's fixed-step loop drives the world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TapTarget.h"

namespace pinfall::test {

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { engine.renderEnabled = false; }

    // Runs frames of 1/60 s of game time until `seconds` have passed.
    void Run(float seconds, float frame = 1.0f / 60.0f) {
        int n = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < n; ++i) engine.Frame(frame);
    }

    PhysicsWorld& World() { return PhysicsWorld::Ensure(); }

    GameObject* Make(const std::string& name, Vec3 pos, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        if (parent) {
            o->transform()->SetLocalPosition(pos);
        } else {
            o->transform()->SetPosition(pos);
        }
        return o;
    }

    // A dynamic box of the given size.
    Rigidbody2D* MakeBox(const std::string& name, Vec3 pos, Vec2 size = {1, 1},
                         BoxCollider2D** collider = nullptr) {
        GameObject* o = Make(name, pos);
        auto* rb = o->AddComponent<Rigidbody2D>();
        auto* box = o->AddComponent<BoxCollider2D>(size);
        if (collider) *collider = box;
        return rb;
    }

    // A static box (no body of its own).
    BoxCollider2D* MakeGround(const std::string& name, Vec3 pos, Vec2 size) {
        return Make(name, pos)->AddComponent<BoxCollider2D>(size);
    }

    Engine engine;
};

// Records trigger reports.
class TriggerRecorder : public Component {
public:
    struct Report {
        bool enter;
        Collider2D* other;
        Rigidbody2D* body;
        std::string otherName;
    };
    std::vector<Report> reports;
    int enters() const {
        int n = 0;
        for (auto& r : reports) n += r.enter;
        return n;
    }
    int exits() const { return static_cast<int>(reports.size()) - enters(); }
    void OnTriggerEnter2D(Collider2D* other) override { Add(true, other); }
    void OnTriggerExit2D(Collider2D* other) override { Add(false, other); }

private:
    void Add(bool enter, Collider2D* other) {
        reports.push_back({enter, other, other->attachedRigidbody(), other->gameObject()->name()});
    }
};

inline float Dist(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

}  // namespace pinfall::test
