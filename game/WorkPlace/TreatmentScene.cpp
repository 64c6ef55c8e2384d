#include "WorkPlace/TreatmentScene.h"

#include "UICommon/SceneLayout.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

TreatmentScene::TreatmentFrame TreatmentScene::frameOf(Kind kind, const std::string& layout, std::vector<ToolSpec> tools) {
    TreatmentFrame f;
    f.kind = kind;
    f.layout = layout;
    f.background = "bg";
    f.shelf = "table";
    f.resultLayer = true;
    f.resultNextLeadsOn = kind == Kind::Test;
    if (kind == Kind::ChainTreatment || kind == Kind::SingleCase) {
        f.targetRoot = "scarNode";
        f.pushesMiniGames = true;
    }
    if (kind == Kind::Intro) f.patientName = "FrontFacePatientNode";
    if (kind == Kind::Test) {
        f.patientName = "patient";
        f.idleGuide = false;
        f.ownOpening = true;
    }
    f.tools = std::move(tools);
    return f;
}

TreatmentScene::~TreatmentScene() {
    if (_patientNode) _patientNode->release();
}

void TreatmentScene::holdPatient(engine::Node* patient) {
    if (patient == _patientNode) return;
    if (patient) patient->retain();
    if (_patientNode) _patientNode->release();
    _patientNode = patient;
}

engine::Node* TreatmentScene::buildPatient() {
    const std::string& layout = treatment().patientLayout;
    return layout.empty() ? nullptr : scenelayout::load(layout);
}

void TreatmentScene::placePatient() {
    const TreatmentFrame& f = treatment();
    switch (f.kind) {
        case Kind::ChainTreatment:
            // The patient handed over by the intro (none: the scene runs its tools without one).
            if (engine::Node* panel = find("CharactorPanel"); panel && _patientNode) {
                _patientNode->setPosition(engine::Vec2(panel->getContentSize().width / 2, 0));
                panel->addChild(_patientNode);
                onPatientTakenOver();
            }
            break;
        case Kind::SingleCase:
            if (engine::Node* built = buildPatient()) {
                holdPatient(built);
                if (engine::Node* place = find("patientNode")) {
                    built->setPosition(engine::Vec2::ZERO);
                    place->addChild(built, 0, "patient");
                } else {
                    engine::log("treatment scene %s: no \"patientNode\" for the patient", f.layout.c_str());
                }
            }
            break;
        case Kind::Intro:
        case Kind::Test:
            if (!f.patientName.empty()) holdPatient(find(f.patientName));
            break;
    }
    // A patient of the seated kind gets the clinic frame's eyes and expressions.
    _seatedPatient = dynamic_cast<BasePatientNode*>(_patientNode);
}

void TreatmentScene::delayToolBack(float dt) {
    if (DragToRectTool* tool = getTool(frame().firstToolNo + unlockedToolCount - 1)) tool->setBEnable(true);
    ClinicWorkScene::delayToolBack(dt);
}

bool TreatmentScene::onPatientTouchBegan(engine::Touch* touch, engine::Event*) {
    lookAt(touch->getLocation());
    return true;
}

void TreatmentScene::onPatientTouchMoved(engine::Touch* touch, engine::Event*) { lookAt(touch->getLocation()); }

bool TreatmentScene::reportsQuit() const {
    const Kind kind = treatment().kind;
    return kind == Kind::ChainTreatment || kind == Kind::Test;
}

void TreatmentScene::initToolColor() {
    if (treatment().kind != Kind::Intro) ClinicWorkScene::initToolColor();
}

void TreatmentScene::nextCallback(engine::Ref* sender) {
    const TreatmentFrame& f = treatment();
    if (f.kind != Kind::Test) return ClinicWorkScene::nextCallback(sender);
    if (_leaving) return;
    _leaving = true;
    closeCase(f.caseTitle, f.caseRoom);
}

void TreatmentScene::retryCallback(engine::Ref* sender) {
    const TreatmentFrame& f = treatment();
    if (f.kind != Kind::Test) return ClinicWorkScene::retryCallback(sender);
    if (_leaving || !f.checkIn) return;
    _leaving = true;
    restartCase(f.checkIn());
}
