/*
 * Runs one treatment as five tools used one after another, with a handler here for what each tool
 * does. toolPlays() ties a tool's pick, move, match, reset and return to those handlers. The
 * cotton ball, the mirror and the medicine open scenes that report through the delegate setters;
 * these only set flags, which the tool's back handler reads to decide how the step goes on. The
 * tweezers open no scene: their step ends in endCheck(), once no needle is left.
 */
#include "WorkPlace/CureEarScene.h"

#include "Framework/QPCcsReader.h"
#include "GamePlay/MazeGames.h"
#include "GamePlay/PuzzleGames.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "engine/core/Director.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(CureEarScene);

namespace {
// Places in the tool list of treatment(), counted from 1. toolPlays() gives its entries in the
// same order, so a tool can only be moved in all three together.
constexpr int kBrush = 1, kTweezers = 2, kCotton = 3, kMirror = 4, kMedicine = 5;
}  // namespace

engine::Scene* CureEarScene::scene() { return sceneWith<CureEarScene>(kLayout, nullptr); }

const TreatmentScene::TreatmentFrame& CureEarScene::treatment() const {
    // The tweezers' guides are the needles' own.
    static const TreatmentFrame ear = singleCaseFrame(kLayout, kPatientLayout,
                                                      {{"brush", "hair"},
                                                       {"niezi", "needle", false, {0.5f, 0.5f}, GuideKind::None},
                                                       {"mianqiu", "ear"},
                                                       {"jingzi", "ear"},
                                                       {"medicine", "mouth"}});
    return ear;
}

void CureEarScene::onFirstEntry() {
    _mazeCompleted = _puzzleCompleted = _puzzleSkipped = _medicineCompleted = _medicineSkipped = false;
    needleHeld = false;
    // Each needle's "back" ends in endCheck(), so the step closes after the last needle's
    // animation, not during it.
    if (sceneTimeline) sceneTimeline->setAnimationEndCallFunc("back", [this] { endCheck(); });
    if (_seatedPatient) _seatedPatient->sad();
}

void CureEarScene::initScars() {
    addNeedleScar(5);
}

void CureEarScene::initTools() {
    TreatmentScene::initTools();
    if (DragToRectTool* medicine = getTool(kMedicine)) medicine->setMovable(false);  // made first
}

void CureEarScene::addGuides(GameGuideLayer* guides) {
    if (engine::Node* medicine = toolNode(kMedicine)) guides->showClickGuide(worldPosition(medicine), "medicineClick");
    addNeedleGuides(guides, kTweezers, NeedleScarNode::kDefaultTotal);
}

std::string CureEarScene::guideNameForStep(int step) {
    if (step == kTweezers) return needleGuideName();
    // The tool cannot be dragged until the medicine is made, so until then the hint asks for a
    // tap.
    if (step == kMedicine && !_medicineCompleted) return "medicineClick";
    return TreatmentScene::guideNameForStep(step);
}

// ---- the tools -------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> CureEarScene::toolPlays() {
    return {
        {.matched = [this] { combHair(kBrush, PreCureWomanScene::combStrokes()); }},
        // The tweezers work by their moves; each needle in the tray ends with "back".
        {.moved = [this] {
             moveTweezers(kTweezers, 0.5f, [this] {
                 playAnimation("back");
                 // The count drops while "back" is still playing, so endCheck() sees the new
                 // number: the last needle takes it from 1 to 0.
                 if (NeedleScarNode* needle = getNeedleScar()) needle->setUnCompleteCount(needle->getUnCompleteCount() - 1);
                 playSound("sound/ointment.mp3");
             });
         },
         .reset = [this](float) { letGoTweezers(kTweezers); }},
        {.matched = [this] { toEar(kCotton); }, .back = [this] { gameBack(kCotton, _mazeCompleted, false); }},
        {.moved = [this] { keepMirrorRight(); },
         .matched = [this] { toEar(kMirror); },
         .back = [this] { gameBack(kMirror, _puzzleCompleted, _puzzleSkipped); }},
        {.picked = [this] { pickMedicine(kMedicine, _medicineCompleted, this); },
         .matched = [this] {
             if (lockTool(kMedicine)) feedMedicine(kMedicine, {0.4f, 0.3f}, false);
         },
         .reset = [this](float duration) {
             if (_medicineCompleted) putMedicineAway(kMedicine, duration);
         },
         .back = [this] { medicineBack(kMedicine, _medicineCompleted, _medicineSkipped); }},
    };
}

void CureEarScene::endCheck() {
    NeedleScarNode* needle = getNeedleScar();
    if (!needle || needle->getUnCompleteCount() > 0 || unlockedToolCount != kTweezers) return;
    getTool(kTweezers)->backToOrigin();
    lockTool(kTweezers);
    playParticle(_seatedPatient);
    armHint();
    unlockNextTool();
    if (_seatedPatient) _seatedPatient->happy();
    playSound(kGoodSound);
}

void CureEarScene::keepMirrorRight() {
    engine::Node* mirror = toolNode(kMirror);
    if (!mirror || !mirror->getParent()) return;
    // The limit is in world coordinates. In a window 1000 wide, a mirror box 200 wide gives 1000 -
    // 140 = 860, so a mirror dragged to 700 is put back at 860 with its height unchanged.
    const float line = engine::Director::getInstance()->getWinSize().width - 0.7f * mirror->getBoundingBox().size.width;
    const engine::Vec2 at = worldPosition(mirror);
    if (at.x < line) mirror->setPosition(mirror->getParent()->convertToNodeSpace(engine::Vec2(line, at.y)));
}

void CureEarScene::toEar(int no) {
    if (!lockTool(no)) return;
    engine::Node* tool = toolNode(no);
    const engine::Size size = tool->getContentSize();
    // The cotton ball stops a fifth of its height below the ear, the mirror a fifth of its width right of it.
    const engine::Vec2 shift = no == kCotton ? engine::Vec2(0, -0.2f * size.height) : engine::Vec2(0.2f * size.width, 0);
    // The game opens only when the half-second glide has ended.
    glideTo(tool, 0.5f, worldPosition(find("ear")) + shift, [this, no] {
        resetPatientEyes();
        if (no == kCotton)
            openMiniGame<BowelMazeGameScene>(getTool(no), static_cast<BowelMazeGameSceneDelegate*>(this));
        else
            openMiniGame<EarPuzzleGameScene>(getTool(no), static_cast<EarPuzzleGameSceneDelegate*>(this));
    });
}

void CureEarScene::gameBack(int no, bool completed, bool skipped) {
    // The cotton ball passes false for skipped, as bowelMazeSkip() records nothing: leaving the
    // maze unfinished arms the tool for another try.
    if (completed) {
        unlockNextTool();
        if (_seatedPatient) _seatedPatient->happy();
    } else if (skipped) {
        nextCallback(nullptr);  // the mirror stays put away
    } else {
        reArm(no);
    }
    getTool(no)->backToOrigin();
}
