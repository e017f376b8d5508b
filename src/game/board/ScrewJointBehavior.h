#pragma once
// The anchor of a plank hole: a hinge whose connected body is the plank. With no body of its own the
// hinge pins the plank to the board at the hole's position as it is when the joint switches on, so
// the plank can only turn about the screw.
#include "engine/Object.h"

namespace pinfall {

class Rigidbody2D;
class HingeJoint2D;

class ScrewJointBehavior : public Component {
public:
    Rigidbody2D* rb = nullptr;  // optional anchor body
    HingeJoint2D* joint = nullptr;

    void Init();
    void EnableSimulation();
    void DisableSimulation();
    void SetConnectedBody(Rigidbody2D* body);
};

}  // namespace pinfall
