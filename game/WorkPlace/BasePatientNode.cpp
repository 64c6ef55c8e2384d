/*
 * Gives a patient figure its facial expressions and its moving pupils. Expressions are named
 * animations on the timeline handed in through setTimeline. The pupils are looked up by name on
 * the first onEnter, which also stores their positions as rest points; moveEyes measures from
 * those points and resetEyes returns to them.
 */
#include "WorkPlace/BasePatientNode.h"

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPUIHelper.h"
#include "engine/layout/Timeline.h"

namespace patienteyes {
// Gives the point at distance reach from rest towards target, however near or far the target is.
// With rest (0, 0), target (30, 40) and reach 5 the length is 50 and the result (3, 4). A target
// equal to rest has no direction, so rest is returned and a division by zero avoided.
engine::Vec2 lookToward(const engine::Vec2& rest, const engine::Vec2& target, float reach) {
    engine::Vec2 d = target - rest;
    const float length = d.length();
    if (length <= 0.0f) return rest;
    return rest + d * (reach / length);
}
}  // namespace patienteyes

BasePatientNode::~BasePatientNode() {
    if (_timeline) _timeline->release();
}

bool BasePatientNode::init() {
    if (!engine::Node::init()) return false;
    _patientFirstEnter = true;
    return true;
}

void BasePatientNode::onEnter() {
    engine::Node::onEnter();
    // Rest points are read once only: on a later entry the pupils may be turned, and their shifted
    // positions would become the new rest.
    if (!_patientFirstEnter) return;
    _patientFirstEnter = false;
    auto* ui = qp::Singleton<qp::QPUIHelper>::getInstance();
    _leftEye = ui->seekNodeByName(this, "leftEye");
    _rightEye = ui->seekNodeByName(this, "rightEye");
    if (_leftEye) _leftRest = _leftEye->getPosition();
    if (_rightEye) _rightRest = _rightEye->getPosition();
}

// The node holds one reference to its timeline, dropped here or in the destructor. Null just lets
// go of the old one.
void BasePatientNode::setTimeline(engine::layout::Timeline* timeline) {
    if (timeline == _timeline) return;
    if (timeline) timeline->retain();
    if (_timeline) _timeline->release();
    _timeline = timeline;
}

// Without a timeline or an animation of that name it returns false and leaves whatever is playing
// alone.
bool BasePatientNode::playExpression(const std::string& name, bool loop) {
    if (!_timeline || !_timeline->isAnimationInfoExists(name)) return false;
    _timeline->play(name, loop);
    return true;
}

void BasePatientNode::openMouth() { playExpression("openMouth", false); }
void BasePatientNode::sad() { playExpression("sad", true); }
void BasePatientNode::happy() { playExpression("happy", false); }
void BasePatientNode::blink() { playExpression("blink", true); }
void BasePatientNode::closeEyes() { playExpression("closeEyes", false); }
void BasePatientNode::drink() { playExpression("drink", true); }

void BasePatientNode::eat() {
    if (qp::Singleton<GameDataService>::getInstance()->patientType == 1) playExpression("eat", false);
}

void BasePatientNode::openMouthForEat() {
    if (qp::Singleton<GameDataService>::getInstance()->patientType == 1) playExpression("openMouthForEat", false);
}

void BasePatientNode::moveEyes(const engine::Vec2& worldPoint) {
    // The conversion needs the left pupil's parent, so without a left pupil the right one stays
    // still too.
    if (!_leftEye || !_leftEye->getParent()) return;
    // One conversion, into the left pupil's parent, serves both pupils.
    const engine::Vec2 q = _leftEye->getParent()->convertToNodeSpace(worldPoint);
    const float reach = kPupilReach * sizeScale;
    _leftEye->setPosition(patienteyes::lookToward(_leftRest, q, reach));
    if (_rightEye) _rightEye->setPosition(patienteyes::lookToward(_rightRest, q, reach));
}

void BasePatientNode::resetEyes() {
    if (_leftEye) _leftEye->setPosition(_leftRest);
    if (_rightEye) _rightEye->setPosition(_rightRest);
}
