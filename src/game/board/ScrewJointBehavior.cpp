/*
 * Looks up the anchor body and the hinge on its own object and switches them on and off together.
 * A part that is absent is skipped, so the hinge can do without an anchor body.
 */
#include "game/board/ScrewJointBehavior.h"

#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace pinfall {

void ScrewJointBehavior::Init() {
    if (!rb) rb = GetComponent<Rigidbody2D>();
    if (!joint) joint = GetComponent<HingeJoint2D>();
}

void ScrewJointBehavior::EnableSimulation() {
    if (rb) rb->SetSimulated(true);
    if (joint) joint->SetEnabled(true);
}

void ScrewJointBehavior::DisableSimulation() {
    if (rb) rb->SetSimulated(false);
    if (joint) joint->SetEnabled(false);
}

void ScrewJointBehavior::SetConnectedBody(Rigidbody2D* body) {
    if (joint) joint->SetConnectedBody(body);
}

}  // namespace pinfall
