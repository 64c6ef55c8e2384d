#include "WorkPlace/TreatmentScene.h"

#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookService.h"
#include "GamePlay/MakeMedicineScene.h"
#include "UICommon/SceneLayout.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/render/Sprite.h"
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

TreatmentScene::TreatmentFrame TreatmentScene::singleCaseFrame(const std::string& layout, const std::string& patientLayout,
                                                              std::vector<ToolSpec> tools) {
    TreatmentFrame f = frameOf(Kind::SingleCase, layout, std::move(tools));
    f.shelf = "plat";
    f.targetRoot.clear();
    f.patientLayout = patientLayout;
    f.eyesFollowTouch = true;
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
            // The scene's own targets are found before the face, which has a "scarNode" of its own, joins.
            if (!_targetRoot && !f.targetRoot.empty()) _targetRoot = find(f.targetRoot);
            // The patient handed over by the intro (none: the scene runs its tools without one).
            if (engine::Node* panel = find(f.patientPanel); panel && _patientNode) {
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

// ---- helpers of the cases in one scene -------------------------------------------------------------

void TreatmentScene::glideTo(engine::Node* node, float seconds, const engine::Vec2& worldPoint, std::function<void()> then) {
    if (!node) return;
    const engine::Vec2 to = node->getParent() ? node->getParent()->convertToNodeSpace(worldPoint) : worldPoint;
    node->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, to), engine::CallFunc::create(std::move(then))));
}

void TreatmentScene::endSingleCase(const std::string& bookTitle) {
    showResultLayer();
    if (engine::Node* buttons = find("BottomButtonPanel")) buttons->setVisible(false);
    if (engine::Node* guides = find("GameGuideLayer")) guides->setVisible(false);
    if (!bookTitle.empty()) {
        HandBookService* book = qp::Singleton<HandBookService>::getInstance();
        book->setHandBookNodeUnlockAtNo(book->getDataByTitle(bookTitle).no, true);
    }
    JSBCommonFunctions::getInstance()->setMopubBanner(false);
}

namespace {
constexpr const char* kMedicineBottle = "Images/gameplay/game/tools/tools_ysp.png";
constexpr const char* kSpoonFull = "Images/gameplay/game/tools/tools_sz_1.png";
constexpr const char* kSpoonEmpty = "Images/gameplay/game/tools/tools_sz_7.png";
constexpr const char* kDrinkingSound = "sound/drinking.mp3";

void showMedicine(engine::Node* tool, engine::Node* inUse, const char* picture, bool spoon) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(tool)) sprite->setTexture(picture);
    if (engine::Node* s = tool ? tool->getChildByName("spoon") : nullptr) s->setVisible(spoon);
    if (inUse) inUse->setVisible(spoon);
}
}  // namespace

void TreatmentScene::takeMedicine(int no, float heldScale) {
    if (_seatedPatient) _seatedPatient->openMouth();
    engine::Node* tool = toolNode(no);
    showMedicine(tool, find("medicine_0"), kSpoonFull, true);
    if (tool) tool->setScale(heldScale);
}

void TreatmentScene::pickMedicine(int no, bool made, MakeMedicineSceneDelegate* maker, float heldScale) {
    if (made) return takeMedicine(no, heldScale);
    resetPatientEyes();
    openMiniGame<MakeMedicineScene>(getTool(no), maker);
}

void TreatmentScene::medicineBack(int no, bool made, bool& skipped) {
    if (skipped) {
        skipped = false;  // the maker can be opened again
        nextCallback(nullptr);
    } else if (made) {
        if (DragToRectTool* medicine = getTool(no)) medicine->setMovable(true);
    }
}

void TreatmentScene::putMedicineAway(int no, float after) {
    if (_seatedPatient) _seatedPatient->sad();
    scheduleOnce(
        [this, no](float) {
            engine::Node* tool = toolNode(no);
            showMedicine(tool, find("medicine_0"), kMedicineBottle, false);
            if (tool) tool->setScale(1.0f);
        },
        after, "medicineAway");
}

void TreatmentScene::feedMedicine(int no, engine::Vec2 offset, bool goodSound) {
    engine::Node* tool = toolNode(no);
    engine::Node* mouth = find("mouth");
    if (!tool || !tool->getParent()) return;
    const engine::Size size = tool->getContentSize();
    const engine::Vec2 to = tool->getParent()->convertToNodeSpace(worldPosition(mouth)) + engine::Vec2(offset.x * size.width, offset.y * size.height);
    auto sip = [] { return engine::CallFunc::create([] { playSound(kDrinkingSound); }); };
    tool->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
        engine::MoveTo::create(0.2f, to), engine::CallFunc::create([this] {
            if (_seatedPatient) _seatedPatient->drink();
        }),
        engine::CallFunc::create([this, tool] {
            if (engine::Node* s = tool->getChildByName("spoon")) s->setVisible(false);
            if (auto* sprite = dynamic_cast<engine::Sprite*>(tool)) sprite->setTexture(kSpoonEmpty);
            playSound(kDrinkingSound);
        }),
        engine::DelayTime::create(1.0f), sip(), engine::DelayTime::create(1.0f), sip(), engine::DelayTime::create(1.0f),
        engine::CallFunc::create([this, no, tool, goodSound] {
            if (DragToRectTool* t = getTool(no)) t->backToOrigin();
            tool->setScale(1.0f);
            tool->setRotation(0);
            if (engine::Node* s = tool->getChildByName("spoon")) s->setVisible(false);
            resetPatientEyes();
            if (_seatedPatient) _seatedPatient->happy();
            playParticle(_seatedPatient);
            if (goodSound) playSound(kGoodSound);
        }),
        engine::DelayTime::create(0.3f), engine::CallFunc::create([this, tool] { showMedicine(tool, find("medicine_0"), kMedicineBottle, false); }),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
            nextCallback(nullptr);
            if (_seatedPatient) _seatedPatient->blink();
        })}));
}
