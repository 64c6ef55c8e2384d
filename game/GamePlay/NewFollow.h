#pragma once
// The race's camera: follows the rider sideways or along the road, in whole units.
//
// Horizontal: the node it runs on (the track layer) moves by half the rider's offset from the
// screen's centre (a fifth on a 768-wide design), the opposite way. Vertical: the node it runs on
// (the road) moves down with the rider while the rider sinks back toward the base line after a
// speed boost; the road's own scrolling is the race's.
#include "engine/core/ActionFollow.h"

enum FollowTypes : int {
    FollowHorizontal = 0,
    FollowVertical = 1,
};

class NewFollow : public engine::Follow {
public:
    /// nullptr (logged) without a node to follow.
    static NewFollow* create(engine::Node* followed, FollowTypes type, const engine::Rect& boundary);

    NewFollow* clone() const override;
    void step(float dt) override;

    FollowTypes getFollowType() const { return _type; }
    int getDivisor() const { return _divisor; }

protected:
    bool initWithTarget(engine::Node* followed, FollowTypes type, const engine::Rect& boundary);

private:
    FollowTypes _type = FollowHorizontal;
    float _lastY = 0;
    int _divisor = 2;
};
