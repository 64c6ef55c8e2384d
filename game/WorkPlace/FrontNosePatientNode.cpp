/*
 * Sets up the face of the nose cases on top of the shared patient, which supplies the pupils and
 * plays the expressions. The first entry hands the base its timeline and lets the plier holder
 * find its sprites; sneeze() and setPlierTexture() then just pass on to those two. Scar parts and
 * plier end nodes are searched for by name on each call, so nothing about them is stored.
 */
#include "WorkPlace/FrontNosePatientNode.h"

#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/SceneLayout.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(FrontNosePatientNode);

const char* FrontNosePatientNode::faceLayout(int patientType) {
    switch (patientType) {
        case 0: return "Ccs/Charactor/FrontNosePatient/FrontNosePatientWomanNode.csb";
        case 1: return "Ccs/Charactor/FrontNosePatient/FrontNosePatientManNode.csb";
        case 2: return "Ccs/Charactor/FrontNosePatient/FrontNosePatientOldWomanNode.csb";
        case 3: return "Ccs/Charactor/FrontNosePatient/FrontNosePatientOldManNode.csb";
        default: return nullptr;
    }
}

bool FrontNosePatientNode::init() { return BasePatientNode::init(); }

engine::Node* FrontNosePatientNode::find(const std::string& name) {
    return qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(this, name);
}

void FrontNosePatientNode::onEnter() {
    // Runs on every entry, ahead of the first-load test, so the base has to cope with being
    // entered again.
    BasePatientNode::onEnter();  // the pupils and their rest positions, once
    if (!getOnEnterFirstLoad()) return;  // moved into the treatment scene: everything carries over
    setOnEnterFirstLoad(false);
    // The patient type is read only here, so changing it later does not change this face's
    // timeline. When none is loaded, setTimeline is not called.
    if (engine::layout::Timeline* timeline =
            scenelayout::parkedTimeline(this, faceLayout(qp::Singleton<GameDataService>::getInstance()->patientType)))
        setTimeline(timeline);
    _pliers.find(this);
}

void FrontNosePatientNode::sneeze() { playExpression("sneeze", false); }

void FrontNosePatientNode::setPlierTexture(int which, const std::string& plier, const std::string& corner) {
    _pliers.setTexture(which, plier, corner);
}

engine::Node* FrontNosePatientNode::getPlierOneEndNode() { return find("plierOneEndNode"); }
engine::Node* FrontNosePatientNode::getPlierTwoEndNode() { return find("plierTwoEndNode"); }

void FrontNosePatientNode::setScarPanelVisible() {
    // A face without this panel is left as it is.
    if (engine::Node* panel = find("scarPanel")) panel->setVisible(false);
}

void FrontNosePatientNode::hideScar() {
    if (engine::Node* scar = find("scarNode")) scar->setVisible(false);
}

// Hides too: once hidden, the scar layer of the face stays hidden.
void FrontNosePatientNode::showScar() { hideScar(); }
