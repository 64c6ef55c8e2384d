/*
 * Takes the old man's ear through five tools once the opening animation has played, each step
 * unlocking the next through unlockNextTool(). The puzzle and the medicine maker answer through
 * delegate flags that the back methods read, so leaving early, skipping and finishing lead to
 * different steps. The spray runs on a timeline of its own, whose frame events reach
 * onFrameEvent() to fade the ear's redness and switch the spray sound.
 */
#include "WorkPlace/NRCureOldManSideScene.h"

#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/CureSideFaceScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Color.h"
#include "engine/layout/Timeline.h"

QP_CCS_READER(NRCureOldManSideScene);
CURE_EAR_REGISTER_TREATMENT(NRCureOldManSideScene::kPatientType, NRCureOldManSideScene::scene);

namespace {
enum Tool { kAbsorber = 1, kPuzzle, kSpray, kDropper, kHearingAid };
constexpr int kDrops = 4;
// The empty first entry lets a tool number index the array directly: kSpray is 3 and gives
// "NRtool3".
const char* const kToolNames[] = {"", "NRtool1", "NRtool2", "NRtool3", "NRtool4", "NRtool5"};
}  // namespace

const TreatmentScene::TreatmentFrame& NRCureOldManSideScene::treatment() const {
    // Built on the first call and then shared by every instance of the scene, so nothing that
    // belongs to one instance may go into it.
    static const TreatmentFrame f = [] {
        const engine::Vec2 high(0.5f, 0.9f), centre(0.5f, 0.5f);
        TreatmentFrame f = earFrame(kLayout, kPatientType, "qt_bg_6_1", "peoplePanel",
                                    {{"NRtool1", "waterPanel", false, high, GuideKind::None},
                                     {"NRtool2", "earRect", false, centre, GuideKind::None},
                                     {"NRtool3", "waterPanel", false, high, GuideKind::None},
                                     {"NRtool4", "earRect", false, centre, GuideKind::None},
                                     {"NRtool5", "earRect", false, high, GuideKind::None}});
        // With its own opening, the scene has to call setUpTools() itself, which onFirstEntry()
        // does when "began" ends.
        f.ownOpening = true;  // "began"
        return f;
    }();
    return f;
}

void NRCureOldManSideScene::onFirstEntry() {
    // Zero stands for no spray sound playing; onFrameEvent() tests for it before stopping
    // anything.
    _sprayId = 0;
    _puzzleComplete = _puzzleSkipped = _medicineComplete = _medicineSkipped = false;
    // The tools come when the opening "began" is over.
    playAnimationThen("began", [this] { setUpTools(); });
}

void NRCureOldManSideScene::initToolColor() {
    engine::Node* table = find("table");
    if (!table) return;
    // Tag 3 is left out here because that holder starts white, while the other four and the
    // dropper are blacked out.
    for (int tag : {0, 1, 2, 4})
        if (engine::Node* holder = table->getChildByTag(tag)) holder->setColor(engine::Color3B::BLACK);
    if (engine::Node* holder = table->getChildByTag(3)) holder->setColor(engine::Color3B::WHITE);
    if (engine::Node* dropper = find("NRtool4")) dropper->setColor(engine::Color3B::BLACK);
}

void NRCureOldManSideScene::initScars() { collectSpots(_drops, "spotsRect_%d", kDrops, find("medicine_1")); }

void NRCureOldManSideScene::addGuides(GameGuideLayer* guides) {
    // Every tool's hint ends on the water, whatever the tool's target.
    engine::Node* water = find("waterPanel");
    // Each hint is stored under the tool's own name, the same name guideNameForStep() returns for
    // it. The dropper is the exception: its step asks for _drops.guide instead.
    for (int no = kAbsorber; no <= kHearingAid; ++no)
        if (engine::Node* tool = toolNode(no); tool && water) guides->showMoveGuide(worldPosition(tool), worldPosition(water), kToolNames[no]);
}

std::string NRCureOldManSideScene::guideNameForStep(int step) {
    // This check also keeps the array index in range: step 0 or 6 gives an empty name instead of
    // reading kToolNames.
    if (step < kAbsorber || step > kHearingAid) return {};
    return step == kDropper ? _drops.guide : kToolNames[step];
}

void NRCureOldManSideScene::unlockNextTool() {
    const int before = unlockedToolCount;
    EarTreatmentScene::unlockNextTool();
    // A call that unlocked nothing stops here, so the hearing aid is not shown a second time.
    if (before == unlockedToolCount) return;
    if (unlockedToolCount == kHearingAid) showHearingAid();
}

std::vector<ClinicWorkScene::ToolPlay> NRCureOldManSideScene::toolPlays() {
    return {
        {.picked = scaleTool(kAbsorber, 1.0f),
         .moved = keepBelow(kAbsorber, 0.9f, true),
         .matched = [this] { absorbWater(kAbsorber, 0.4f, 0.65f, "waterPanel"); },
         .reset = scaleTool(kAbsorber, 0.65f)},
        {.picked = scaleTool(kPuzzle, 1.0f),
         .moved = keepLeftOf(kPuzzle, 0.65f),
         .matched = [this] { aimPuzzleBox(kPuzzle, this); },
         .reset = scaleTool(kPuzzle, 1.0f),
         .back = [this] { backFromPuzzle(); }},
        {.picked = scaleTool(kSpray, 1.0f), .matched = [this] { spray(); }, .reset = scaleTool(kSpray, 0.8f)},
        dropperPlay(kDropper, _drops, _medicineComplete, this, kDropLayout, false,
                    [this] {
                        sparkleOn("earRect");
                        unlockNextTool();
                        armHint();
                        // scaleTool() returns a callable; the second pair of brackets runs it now,
                        // whereas the plays above store it for later.
                        scaleTool(kDropper, 1.0f)();
                    },
                    [this] { backFromMedicine(); }),
        {.picked = scaleTool(kHearingAid, 1.0f), .matched = [this] { fitHearingAid(kHearingAid, "earRect", false); },
         .reset = scaleTool(kHearingAid, 1.0f)},
    };
}

void NRCureOldManSideScene::onFrameEvent(const engine::layout::FrameEvent& event) {
    // Whatever the event is, the running spray sound ends first, so two sprays never overlap and a
    // "cure" event also silences the last one.
    if (_sprayId) engine::AudioEngine::getInstance()->stopEffect(_sprayId);
    _sprayId = 0;
    // The redness goes down by a quarter per event: "cure1" leaves 0.75, "cure2" 0.5, "cure3" 0.25
    // and "cure4" none.
    static const std::pair<const char*, float> cures[] = {{"cure1", 0.75f}, {"cure2", 0.5f}, {"cure3", 0.25f}, {"cure4", 0.0f}};
    for (const auto& [name, opacity] : cures)
        if (event.name == name) {
            if (SideFacePatientNode* patient = getPatient()) patient->changRedEar(0.6f, opacity);
            return;
        }
    if (event.name.rfind("soundPlay", 0) == 0) {
        // The id of this sound is not kept, so the next event does not stop it as it would a
        // spray.
        playEffect(kSuckingSound);
    } else if (event.name.rfind("sound", 0) == 0 && event.name.size() == 6 && event.name[5] >= '1' && event.name[5] <= '4') {
        // Just "sound1" to "sound4" get here: "sound3" has six characters and ends in a digit from
        // 1 to 4, while "sound5" or "sound12" is ignored. The id is kept for the next event to
        // stop.
        _sprayId = playEffect("sound/spray.mp3");
    }
}

void NRCureOldManSideScene::spray() {
    // Locking first means a second match during the 0.4 s delay or the spraying does not start
    // another run.
    if (!lockTool(kSpray)) return;
    moveAction("NRtool3", "spray");
    scheduleOnce(
        [this](float) {
            // The draggable tool is hidden while the animated "SprayNode" stands in for it; the
            // end callback below swaps them back.
            if (engine::Node* node = toolNode(kSpray)) node->setVisible(false);
            if (engine::Node* place = find("spray")) place->setVisible(true);
            engine::Node* mist = find("SprayNode");
            if (mist) mist->setVisible(true);
            engine::layout::Timeline* timeline = playOn(mist, kSprayLayout, "play", false, [this] {
                sparkleOn("waterPanel");
                if (engine::Node* node = toolNode(kSpray)) {
                    node->setScale(0.8f);
                    node->setVisible(true);
                }
                unlockNextTool();
                armHint();
                // Looked up again by name because this runs when the animation ends, long after
                // the outer lambda has returned.
                if (engine::Node* mist = find("SprayNode")) mist->setVisible(false);
                if (engine::Node* place = find("spray")) place->setVisible(false);
                backMove("NRtool3", "table");
                if (DragToRectTool* tool = getTool(kSpray)) tool->backToOrigin();
            });
            // The events of this timeline come from a separate layout, so they are passed on by
            // hand to the scene's handler.
            if (timeline) timeline->setFrameEventCallFunc([this](const engine::layout::FrameEvent& e) { onFrameEvent(e); });
        },
        0.4f, "spray");
}

void NRCureOldManSideScene::backFromPuzzle() {
    if (engine::Node* node = toolNode(kPuzzle)) node->setScale(1.0f);
    if (_puzzleComplete) {
        unlockNextTool();
        sparkleOn("waterPanel");
    } else if (_puzzleSkipped) {
        unlockNextTool();
    } else {
        // Neither flag is set when the puzzle was left early, so the tool is made ready for
        // another try and nothing is unlocked.
        reArm(kPuzzle);
    }
    if (DragToRectTool* tool = getTool(kPuzzle)) tool->backToOrigin();
}

void NRCureOldManSideScene::backFromMedicine() {
    // Skipped, the drops are left out and the hearing aid comes next; made, the next pick shows it filled.
    if (!_medicineSkipped) return;
    unlockNextTool();
    // The skipped dropper is switched off so that it cannot be picked up after the hearing aid has
    // taken over.
    if (DragToRectTool* tool = getTool(kDropper)) tool->setBEnable(false);
    sparkleOn("waterPanel");
}
