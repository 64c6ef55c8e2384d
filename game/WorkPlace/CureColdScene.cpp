/*
 * Takes the patient through five tools in turn: throat, cuff, spatula, towel and medicine. The
 * throat and spatula steps lock the tool, move it to the mouth and open a mini-game, whose result
 * flag the back callback reads to unlock the next tool or allow another try. The cuff is
 * registered as a scar, and its step ends in onScarFinished() instead of a back callback. The
 * medicine has its own game, and its flag decides which guide is shown and how the tool is put
 * away.
 */
#include "WorkPlace/CureColdScene.h"

#include "App/JSBCommonFunctions.h"
#include "Framework/QPCcsReader.h"
#include "Framework/QPUIHelper.h"
#include "GamePlay/JoinTheEndsGames.h"
#include "GamePlay/MouthLaserScene.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"

QP_CCS_READER(CureColdScene);

namespace {
// The values match the positions in the frame's tool list and in toolPlays(), counted from one.
constexpr int kThroat = 1, kCuff = 2, kSpatula = 3, kTowel = 4, kMedicine = 5;
constexpr const char* kSpatulaPicture = "Images/gameplay/game/tools/tools_ysb_1.png";
constexpr const char* kSpatulaHeld = "Images/gameplay/game/tools/tools_ysb_2.png";
}  // namespace

engine::Scene* CureColdScene::scene() { return sceneWith<CureColdScene>(kLayout, nullptr); }

const TreatmentScene::TreatmentFrame& CureColdScene::treatment() const {
    // A lambda builds the frame because the return delay must be set before the object becomes
    // const; it runs once, on the first call.
    static const TreatmentFrame cold = [] {
        // The cuff's guides go to the cuff's own box and its pump.
        TreatmentFrame f = lyingFrame(kLayout, kLiePatientManLayout,
                                      {{"throat", "mouth"},
                                       {"bloodPressure", "bloodPressureOnScene", false, {0.5f, 0.5f}, GuideKind::None},
                                       {"spatula", "mouth"},
                                       {"towel", "sweat"},
                                       {"medicine", "mouth"}});
        f.miniGameReturnDelay = 0.1f;
        return f;
    }();
    return cold;
}

void CureColdScene::onFirstEntry() {
    LyingCaseScene::onFirstEntry();
    // The back callbacks and the medicine's guide choose by these flags, so a run must begin with
    // all of them false.
    _throatCompleted = _mouthLaserCompleted = _medicineCompleted = _medicineSkipped = false;
    _cuffOnArm = false;
}

void CureColdScene::initScars() {
    // The scar goes in under the key "pressure", which initTools() and addGuides() look up, so it
    // has to be registered before either runs. If the node is absent or of another type the cast
    // gives null, no scar is added and both skip their cuff part.
    if (auto* cuff = dynamic_cast<BaseScarNode*>(find("bloodPressureOnScene"))) {
        cuff->initOnTransitionEnd();
        addScar("pressure", cuff, kCuff);
    }
    initSweat(kTowel);
}

void CureColdScene::initTools() {
    LyingCaseScene::initTools();
    // The cuff tool's target becomes the hit rectangle of the scar itself, the same box that
    // addGuides() points into.
    if (auto it = _scars.find("pressure"); it != _scars.end() && getTool(kCuff)) getTool(kCuff)->setEndRect(it->second->getHitRect());
    // The towel has no matched callback; its work is done in its moved callback, so automatic
    // matching is turned off.
    if (DragToRectTool* towel = getTool(kTowel)) towel->setBAutoMatch(false);
    if (DragToRectTool* medicine = getTool(kMedicine)) medicine->setMovable(false);  // made first
}

void CureColdScene::addGuides(GameGuideLayer* guides) {
    auto it = _scars.find("pressure");
    engine::Node* cuffTool = toolNode(kCuff);
    if (it != _scars.end() && cuffTool) {
        const engine::Rect box = it->second->getHitRect();
        // The guide ends 40% across and 60% up the box: with origin (100, 200) and size 200 by 100
        // that is (180, 260).
        guides->showMoveGuide(worldPosition(cuffTool), box.origin + engine::Vec2(box.size.width * 0.4f, box.size.height * 0.6f), "pressure");
        if (engine::Node* pump = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(it->second, "Button_16"))
            guides->showClickGuide(worldPosition(pump), "pressureClick");
    }
    if (engine::Node* medicine = toolNode(kMedicine)) guides->showClickGuide(worldPosition(medicine), "medicineClick");
}

std::string CureColdScene::guideNameForStep(int step) {
    // The cuff step has two guides in turn: the drag to the arm, then, once the cuff is on, the
    // click on its pump.
    if (step == kCuff) return _cuffOnArm ? "pressureClick" : "pressure";
    // After the medicine game is completed this falls through to the base class's name for the
    // step.
    if (step == kMedicine && !_medicineCompleted) return "medicineClick";
    return TreatmentScene::guideNameForStep(step);
}

// ---- the tools -------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> CureColdScene::toolPlays() {
    return {
        {.picked = [this] {
             if (getPatient()) getPatient()->openMouth();
             scaleTool(kThroat, kHeldScale);
         },
         .matched = [this] { soothThroat(); },
         .reset = [this](float) {
             if (getPatient()) getPatient()->sad();
             scaleTool(kThroat, 1.0f);
         },
         .back = [this] {
             // There is no skip flag for this game, so any return without completion arms the same
             // tool again.
             if (_throatCompleted) {
                 unlockNextTool();
                 if (getPatient()) getPatient()->happy();
             } else {
                 reArm(kThroat);
             }
             getTool(kThroat)->backToOrigin();
             scaleTool(kThroat, 1.0f);
         }},
        {.matched = [this] {
             if (lockTool(kCuff)) putOnCuff(kCuff, "bloodPressureOnScene");
         }},
        {.picked = [this] {
             if (getPatient()) getPatient()->openMouth();
             setToolPicture(kSpatula, kSpatulaHeld);
             if (engine::Node* shown = find("spatula_0")) shown->setVisible(true);
             scaleTool(kSpatula, kHeldScale);
         },
         .matched = [this] { lookIntoMouth(); },
         .reset = [this](float duration) {
             if (getPatient()) getPatient()->sad();
             putSpatulaAway(duration);
             scaleTool(kSpatula, 1.0f);
         },
         .back = [this] {
             if (_mouthLaserCompleted) {
                 unlockNextTool();
                 if (getPatient()) getPatient()->happy();
             } else {
                 reArm(kSpatula);
             }
             getTool(kSpatula)->backToOrigin();
             // The turn in lookIntoMouth() is relative, so the angle is set back to zero here and
             // another try starts level.
             toolNode(kSpatula)->setRotation(0);
             scaleTool(kSpatula, 1.0f);
             putSpatulaAway(0.3f);
         }},
        {.picked = [this] { pickTowel(kTowel); }, .moved = [this] { wipeSweat(kTowel, true); }, .reset = [this](float) { letGoTowel(kTowel); }},
        {.picked = [this] { pickMedicine(kMedicine, _medicineCompleted, this, kHeldScale); },
         .matched = [this] {
             if (lockTool(kMedicine)) feedMedicine(kMedicine, {0.2f, 0.2f}, true);
         },
         .reset = [this](float duration) {
             // Letting go before the medicine is completed does nothing here.
             if (_medicineCompleted) putMedicineAway(kMedicine, duration);
         },
         .back = [this] { medicineBack(kMedicine, _medicineCompleted, _medicineSkipped); }},
    };
}

// The game opens only after the 0.5 s glide, and a refused lock stops both.
void CureColdScene::soothThroat() {
    if (!lockTool(kThroat)) return;
    glideTo(toolNode(kThroat), 0.5f, worldPosition(find("mouth")), [this] {
        openMiniGame<CureThroatScene>(getTool(kThroat), static_cast<CureThroatSceneDelegate*>(this));
        resetPatientEyes();
    });
}

void CureColdScene::lookIntoMouth() {
    if (!lockTool(kSpatula)) return;
    engine::Node* spatula = toolNode(kSpatula);
    const engine::Size size = spatula->getContentSize();
    // MoveTo works in the coordinates of the node's parent, hence the conversion from the world
    // position.
    const engine::Vec2 mouth = spatula->getParent()->convertToNodeSpace(worldPosition(find("mouth")));
    // The stop is offset by the spatula's own size: 100 by 200 gives 40 to the right and 20 down
    // from the mouth. Move and turn run one after the other, so the game opens 0.7 s after the
    // match.
    spatula->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.2f, mouth + engine::Vec2(0.4f * size.width, -0.1f * size.height)), engine::RotateBy::create(0.5f, -20),
        engine::CallFunc::create([this] {
            resetPatientEyes();
            openMiniGame<MouthLaserScene>(getTool(kSpatula), static_cast<MouthLaserSceneDelegate*>(this));
        })));
}

// The held picture and "spatula_0" stay as they are until the delay has passed. Letting go passes
// the duration of the reset, and coming back from the game passes 0.3 s.
void CureColdScene::putSpatulaAway(float after) {
    scheduleOnce(
        [this](float) {
            setToolPicture(kSpatula, kSpatulaPicture);
            if (engine::Node* shown = find("spatula_0")) shown->setVisible(false);
        },
        after, "spatulaAway");
}

// Handles the end of the cuff step alone; any other tool number returns at once. The cuff tool is
// sent home and made visible again before the next tool is unlocked.
void CureColdScene::onScarFinished(int no) {
    if (no != kCuff) return;
    getTool(kCuff)->backToOrigin();
    toolNode(kCuff)->setVisible(true);
    hideGuide();
    armHint();
    unlockNextTool();
    playParticle(getPatient());
    if (getPatient()) getPatient()->happy();
    playSound(kGoodSound);
}

void CureColdScene::nextCallback(engine::Ref*) { JSBCommonFunctions::getInstance()->setMopubBanner(false); }
