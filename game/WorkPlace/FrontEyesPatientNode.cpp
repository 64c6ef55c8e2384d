/*
 * Runs the close-up face of the eye cases from cached pointers. The first entry loads the timeline
 * and records the nodes and where the eyes rest; the later calls for animations, eye movement and
 * plier pictures work on what that entry stored, so before it they change nothing. Eye positions
 * are worked out from the stored rests and not from the current ones, so repeated moves do not add
 * up. The scar calls and the plier end nodes are looked up by name each time instead.
 */
#include "WorkPlace/FrontEyesPatientNode.h"

#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/BasePatientNode.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(FrontEyesPatientNode);

const char* FrontEyesPatientNode::faceLayout(int patientType) {
    switch (patientType) {
        case 0: return "Ccs/Charactor/FrontEyesPatient/FrontEyesPatientWomanNode.csb";
        case 1: return "Ccs/Charactor/FrontEyesPatient/FrontEyesPatientManNode.csb";
        case 2: return "Ccs/Charactor/FrontEyesPatient/FrontEyesPatientOldWomanNode.csb";
        case 3: return "Ccs/Charactor/FrontEyesPatient/FrontEyesPatientOldManNode.csb";
        default: return nullptr;
    }
}

FrontEyesPatientNode::~FrontEyesPatientNode() {
    // Gives back the one reference taken on the first entry.
    if (_timeline) _timeline->release();
}

bool FrontEyesPatientNode::init() { return engine::Node::init(); }

engine::Node* FrontEyesPatientNode::find(const std::string& name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, name);
}

void FrontEyesPatientNode::onEnter() {
    engine::Node::onEnter();
    // A second pass would retain a timeline again and could record eyes that are turned toward a
    // tool as their rest.
    if (!getOnEnterFirstLoad()) return;  // moved into the next scene: everything carries over
    setOnEnterFirstLoad(false);
    _timeline = scenelayout::parkedTimeline(this, faceLayout(qp::Singleton<GameDataService>::getInstance()->patientType));
    // The face holds its own reference, so the pointer stays usable until the destructor even if
    // the timeline stops running.
    if (_timeline) _timeline->retain();
    _eyeballL = find("EyeballL");
    _eyeballR = find("EyeballR");
    if (_eyeballL) _eyeballLRest = _eyeballL->getPosition();
    if (_eyeballR) _eyeballRRest = _eyeballR->getPosition();
    const char* bigEyes[] = {"bigEyeL", "bigEyeR"};
    for (int i = 0; i < 2; ++i) {
        _bigEyes[i] = find(bigEyes[i]);
        if (_bigEyes[i]) _bigEyeRests[i] = _bigEyes[i]->getPosition();
    }
    const char* pliers[] = {"plierOneTop", "plierOneBottom", "plierTwoTop", "plierTwoBottom"};
    // A node that is missing or is not a sprite leaves a null here, which setPlierTexture tests
    // for.
    for (int i = 0; i < 4; ++i) _pliers[i] = dynamic_cast<engine::Sprite*>(find(pliers[i]));
}

void FrontEyesPatientNode::blink() {
    if (_timeline && _timeline->isAnimationInfoExists("blink")) _timeline->play("blink", true);
}

void FrontEyesPatientNode::openEyes() {
    if (_timeline && _timeline->isAnimationInfoExists("pullOpen")) _timeline->play("pullOpen", false);
}

void FrontEyesPatientNode::moveEyes(const engine::Vec2& worldPoint) {
    if (!_eyeballL || !_eyeballL->getParent()) return;
    // The point is converted once, in the left eyeball's parent, and serves the right one too, so
    // both rests must be in the same space. Without a left eyeball neither moves.
    const engine::Vec2 q = _eyeballL->getParent()->convertToNodeSpace(worldPoint);
    const float reach = kEyeballReach * sizeScale;
    _eyeballL->setPosition(patienteyes::lookToward(_eyeballLRest, q, reach));
    if (_eyeballR) _eyeballR->setPosition(patienteyes::lookToward(_eyeballRRest, q, reach));
}

void FrontEyesPatientNode::moveBigEyes(const engine::Vec2& worldPoint) {
    // With a sizeScale of 2 the reach is 10 x 2 = 20 units, against 10 for the eyeballs.
    const float reach = kBigEyeReach * sizeScale;
    for (int i = 0; i < 2; ++i) {
        engine::Node* eye = _bigEyes[i];
        // Each eye is handled alone, so a missing one does not stop the other.
        if (!eye || !eye->getParent()) continue;
        const engine::Vec2 q = eye->getParent()->convertToNodeSpace(worldPoint);
        eye->setPosition(patienteyes::lookToward(_bigEyeRests[i], q, reach));
    }
}

void FrontEyesPatientNode::resetEyes() {
    if (_eyeballL) _eyeballL->setPosition(_eyeballLRest);
    if (_eyeballR) _eyeballR->setPosition(_eyeballRRest);
    for (int i = 0; i < 2; ++i)
        if (_bigEyes[i]) _bigEyes[i]->setPosition(_bigEyeRests[i]);
}

void FrontEyesPatientNode::setPlierTexture(int plier, const std::string& first, const std::string& second) {
    if (plier < 1 || plier > 4 || first.empty() || second.empty()) return;
    // Pliers count from 1 and the array from 0: plier 3 is _pliers[2], "plierTwoTop".
    if (engine::Sprite* sprite = _pliers[plier - 1]) sprite->setTexture(first);
}

engine::Node* FrontEyesPatientNode::getPlierOneEndNode() { return find("plierOneEndNode"); }
engine::Node* FrontEyesPatientNode::getPlierTwoEndNode() { return find("plierTwoEndNode"); }

void FrontEyesPatientNode::hideScar() {
    if (engine::Node* scar = find("FileNode_1")) scar->setVisible(false);
}

// Shows nothing: the face keeps its scar layer hidden once it was hidden.
void FrontEyesPatientNode::showScar() { hideScar(); }

void FrontEyesPatientNode::setScarPanelVisible() {
    if (engine::Node* panels = find("scarPanels")) panels->setVisible(false);
}
