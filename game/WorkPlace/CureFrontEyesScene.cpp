/*
 * Lets the player fix four pliers to the eyelids of a face and then hands that same face to the
 * next scene. Everything turns on _step: it picks the eyelid, the flips, the animation and the
 * side the plier stops on, whichever plier is used. A drop runs pullPlier(), plierOn() and
 * plierBack() in turn, and _busy refuses another drop meanwhile. After the fourth,
 * showPullAction() opens the eyes and gotoNextScene() calls the factory registered for the patient
 * type; without one the scene stays.
 */
#include "WorkPlace/CureFrontEyesScene.h"

#include <cstdio>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "Framework/QPCcsReader.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

QP_CCS_READER(CureFrontEyesScene);

namespace {
// Indexed by _step, like the targets in pullPlier(). The two orders must agree, or the animation
// would show another eyelid than the one the plier moved to.
constexpr const char* kStepAnimations[CureFrontEyesScene::kPliers] = {"leftPlierTop", "leftPlierBottom", "rightPlierTop",
                                                                      "rightPlierBottom"};
constexpr float kAttachSeconds = 0.5f;
constexpr float kAttachedPause = 0.3f;
constexpr float kBesideEye = 50.0f;
constexpr float kIdleAfterAttach = 3.0f;

int currentPatientType() { return qp::Singleton<GameDataService>::getInstance()->patientType; }
}  // namespace

bool CureFrontEyesScene::registerScarScene(int patientType, ScarSceneFactory factory) {
    return PatientTypeRegistry<ScarSceneFactory>::add(patientType, factory);
}

CureFrontEyesScene::ScarSceneFactory CureFrontEyesScene::scarSceneFor(int patientType) {
    return PatientTypeRegistry<ScarSceneFactory>::find(patientType);
}

const char* CureFrontEyesScene::layoutFor(int patientType) {
    switch (patientType) {
        case 0: return "Ccs/WorkPlace/CureWomanScene/CureWomanEyesScene.csb";
        case 1: return "Ccs/WorkPlace/CureManScene/CureManEyesScene.csb";
        case 2: return "Ccs/WorkPlace/CureOldWomanScene/CureOldWomanEyesScene.csb";
        case 3: return "Ccs/WorkPlace/CureOldManScene/CureOldManEyesScene.csb";
        default: return nullptr;
    }
}

engine::Scene* CureFrontEyesScene::scene() {
    const char* layout = layoutFor(currentPatientType());
    if (!layout) {
        engine::log("eyelid pliers: no layout for patient type %d", currentPatientType());
        return engine::Scene::create();
    }
    return sceneOf<CureFrontEyesScene>(layout);
}

std::string CureFrontEyesScene::handPicture(int plier) {
    char file[96];
    std::snprintf(file, sizeof file, kHandPicture, plier);
    return file;
}

std::string CureFrontEyesScene::trayPicture(int plier) {
    char file[96];
    std::snprintf(file, sizeof file, kTrayPicture, plier);
    return file;
}

bool CureFrontEyesScene::init() {
    if (!ClinicWorkScene::init()) return false;
    // The layout (and its timeline) is the patient's: the type is read once, when the scene is made.
    _type = layoutFor(currentPatientType()) ? currentPatientType() : 1;
    return true;
}

const ClinicWorkScene::Frame& CureFrontEyesScene::frame() const {
    // Built on the first call for all four types and then shared by every instance, so the
    // returned reference stays valid.
    static const std::array<Frame, 4> frames = [] {
        std::array<Frame, 4> all;
        for (int type = 0; type < 4; ++type) {
            Frame& f = all[static_cast<size_t>(type)];
            f.layout = layoutFor(type);
            f.background = "bg";
            f.shelf = "plat";
            f.patient = PatientKind::FaceInLayout;
            f.resultLayer = true;
            f.eyesFollowTouch = true;
            f.idleSeconds = 2.0f;
            // No guide kind is given because showMoveGuide() draws the hints itself. All pliers
            // start with the left eye as their target; plierBack() changes that as the work goes
            // on.
            for (int k = 1; k <= kPliers; ++k)
                f.tools.push_back({"plier" + std::to_string(k), "plierOneEndNode", false, {0.5f, 0.5f}, GuideKind::None});
        }
        return all;
    }();
    return frames[static_cast<size_t>(_type)];
}

void CureFrontEyesScene::onFirstEntry() {
    _step = 0;
    _busy = false;
    _guideTarget = 0;
    _attached.fill(false);
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer")))
        if (engine::ui::Button* game = bar->getMiniGameButton()) game->setVisible(false);
    if (_patient) _patient->blink();
}

void CureFrontEyesScene::initTools() {
    ClinicWorkScene::initTools();
    // Every plier can be taken from the start.
    for (auto& [name, tool] : toolMap) tool->setEnabled(true);
}

void CureFrontEyesScene::nextCallback(engine::Ref*) { BXAD::showAD(false, true, 0); }

// ---- the guide -------------------------------------------------------------------------------------

void CureFrontEyesScene::showMoveGuide() {
    GameGuideLayer* guides = getGuideLayer();
    engine::Node* plier = find("plier1");
    if (!guides || !_patient || !plier || toolMap.empty()) return;
    guides->hideAll();
    // The hint starts at plier1 although any plier will do; only its end moves from one eye to the
    // other.
    if (_guideTarget == 0)
        guides->showMoveGuide(worldPosition(plier), worldPosition(_patient->getPlierOneEndNode()), "showPlierGuideOne");
    else
        guides->showMoveGuide(worldPosition(plier), worldPosition(_patient->getPlierTwoEndNode()), "showOxygentGuideTwo");
}

// ---- the pliers ------------------------------------------------------------------------------------

// The plier in the hand is turned to fit the eyelid that is due.
void CureFrontEyesScene::setFlips(int no, bool on) {
    auto* plier = dynamic_cast<engine::Sprite*>(getTool(no) ? getTool(no)->getBaseNode() : nullptr);
    if (!plier) return;
    // Step 0 flips vertically, step 1 not at all, step 2 both ways and step 3 horizontally.
    // Undoing reads the same _step, so it must come before _step is raised: the vertical flip of
    // step 0, undone at step 1, would stay on.
    const bool flipX = _step == 2 || _step == 3;
    const bool flipY = _step == 0 || _step == 2;
    if (flipX) plier->setFlippedX(on);
    if (flipY) plier->setFlippedY(on);
}

void CureFrontEyesScene::onToolPicked(int no) {
    auto* plier = dynamic_cast<engine::Sprite*>(getTool(no)->getBaseNode());
    if (!plier) return;
    plier->setTexture(handPicture(no));
    plier->setScale(1.0f);
    setFlips(no, true);
}

void CureFrontEyesScene::onToolMoved(int no) {
    engine::Node* plier = getTool(no)->getBaseNode();
    plier->setLocalZOrder(100);
    if (_patient) _patient->moveEyes(worldPosition(plier));
}

void CureFrontEyesScene::onToolReset(int no, float) {
    auto* plier = dynamic_cast<engine::Sprite*>(getTool(no)->getBaseNode());
    if (!plier) return;
    plier->setTexture(trayPicture(no));
    plier->setScale(kTrayScale);
    setFlips(no, false);
}

void CureFrontEyesScene::onToolMatched(int no) { pullPlier(no); }

void CureFrontEyesScene::pullPlier(int no) {
    resetPatientEyes();
    // This check also protects targets[_step] and kStepAnimations[_step], which end at index 3.
    if (_busy || _step >= kPliers || !_patient) return;
    DragToRectTool* tool = getTool(no);
    if (!tool || tool->bLocked) return;
    const std::string picture = handPicture(no);
    // The slots on the face count from 1, so step 0 fills slot 1. The same choice goes into
    // GameDataService, which is not tied to this scene.
    _patient->setPlierTexture(_step + 1, picture, picture);
    qp::Singleton<GameDataService>::getInstance()->setPlierTexture(_step + 1, picture, picture);
    engine::Sprite* targets[kPliers] = {_patient->getPlierOneTop(), _patient->getPlierOneBottom(), _patient->getPlierTwoTop(),
                                        _patient->getPlierTwoBottom()};
    engine::Node* target = targets[_step];
    _busy = true;
    tool->bLocked = true;
    engine::Node* plier = tool->getBaseNode();
    engine::Vec2 to = plier->getPosition();
    if (target && plier->getParent()) {
        // MoveTo works in the coordinates of the plier's parent, hence the conversion. The plier
        // stops beside the eyelid: with sizeScale 1 and the target at x 300, steps 0 and 1 end at
        // 250, steps 2 and 3 at 350.
        to = plier->getParent()->convertToNodeSpace(worldPosition(target));
        to.x += (_step < 2 ? -kBesideEye : kBesideEye) * sizeScale;
    }
    // The plier moves for 0.5 s, plierOn() runs, 0.3 s pass and plierBack() runs. _busy and the
    // tool's lock hold for these 0.8 s.
    plier->runAction(engine::Sequence::create(engine::MoveTo::create(kAttachSeconds, to), engine::CallFunc::create([this, no] { plierOn(no); }),
                                              engine::DelayTime::create(kAttachedPause),
                                              engine::CallFunc::create([this, no] { plierBack(no); })));
}

void CureFrontEyesScene::plierOn(int no) {
    DragToRectTool* tool = getTool(no);
    if (sceneTimeline) sceneTimeline->play(kStepAnimations[_step], false);
    // Hidden before it goes home, so the player sees the plier on the face and not the one in the
    // hand travelling back. plierBack() shows it again.
    tool->getBaseNode()->setVisible(false);
    tool->setMovable(true);
    tool->backToOrigin();
    setFlips(no, false);
    playSound(kGoodSound);
    _attached[static_cast<size_t>(_step)] = true;
}

void CureFrontEyesScene::plierBack(int no) {
    DragToRectTool* tool = getTool(no);
    auto* plier = dynamic_cast<engine::Sprite*>(tool->getBaseNode());
    // Raised only now, because plierOn() still needed the old value for the animation, the flips
    // and _attached.
    ++_step;
    _busy = false;
    if (plier) {
        plier->setVisible(true);
        plier->setRotation(0);
        plier->setTexture(trayPicture(no));
        plier->setScale(kTrayScale);
    }
    tool->bLocked = false;
    tool->bDragEnded = true;
    armHint();
    guideCountdown = kIdleAfterAttach;
    // Where the next plier goes.
    const auto box = [](engine::Node* node) { return DragToRectTool::getWorldBoundingBox(node); };
    if (_attached[0] && !_attached[1]) {
        tool->setEndRect(box(_patient->getPlierOneBottom()));
    } else if (_attached[1] && !_attached[2]) {
        // Both left eyelids are done. Any plier may be used next, so all the drop areas move to
        // the right eye, and the hint follows.
        for (auto& [name, each] : toolMap) each->setEndRect(box(_patient->getPlierTwoTop()));
        _guideTarget = 1;
    } else if (_attached[2] && !_attached[3]) {
        tool->setEndRect(box(_patient->getPlierTwoBottom()));
    } else if (_attached[3]) {
        disarmHint();
        _guideTarget = 2;
        // Set again after being cleared above: no drop may start while the eyes wait to open.
        _busy = true;
        scheduleOnce([this](float) { showPullAction(); }, 0.5f, "showPullAction");
    }
}

// ---- the eyes open, and the face goes on -----------------------------------------------------------

void CureFrontEyesScene::showPullAction() {
    playAnimationThen("openEyes", [this] { scheduleOnce([this](float) { gotoNextScene(); }, 0.5f, "gotoNextScene"); });
}

void CureFrontEyesScene::gotoNextScene() {
    playSound(kTouchSound);
    ScarSceneFactory next = scarSceneFor(currentPatientType());
    if (!next || !_patient || _leaving) {
        engine::log("eyelid pliers: no eye-scar scene for patient type %d", currentPatientType());
        return;
    }
    _leaving = true;
    // The face goes on alive: its animations and pliers stay; what this scene hung on it does not.
    engine::RefPtr<FrontEyesPatientNode> face(_patient);
    stopEyesFollowingTouch();
    // The reference in face keeps the node alive once its parent lets go, and false leaves its
    // running actions in place. It has to be detached before the factory gets it, since a node can
    // have only one parent.
    face->removeFromParentAndCleanup(false);
    engine::Director::getInstance()->replaceScene(next(face.get()));
}
