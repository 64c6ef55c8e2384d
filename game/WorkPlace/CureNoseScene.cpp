/*
 * Runs a nose treatment of five tools in one scene, from wiping the nose to a maze game that
 * closes the case. treatment() lists the tools and toolPlays() their handlers in the same order,
 * so a tool's number is its place in both. The tissue, ointment and laser steps end with
 * unlockNextTool(), which moves the case on, while the pincer ends in nextCallback(). The two
 * games report through delegate flags that are read once the scene is back in front: laserBack()
 * reads the laser's, delayToolBack() the maze's.
 */
#include "WorkPlace/CureNoseScene.h"

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/NoseLaserScene.h"
#include "GamePlay/MazeGames.h"
#include "WorkPlace/RedPointsScarNode.h"
#include "engine/core/Event.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(CureNoseScene);

namespace {
constexpr const char* kTissue = "Images/gameplay/game/tools/tools_zj_1.png";
constexpr const char* kTissueHeld = "Images/gameplay/game/tools/tools_zj_2.png";
constexpr const char* kTubeClosed = "Images/gameplay/game/tools/tools_yg_1.png";
constexpr const char* kTubeOpen = "Images/gameplay/game/tools/tools_yg_2.png";
// Places in the lists of treatment() and toolPlays(), counted from 1; a tool put in before them
// shifts both numbers.
constexpr int kLaser = 4;
constexpr int kPincer = 5;
}  // namespace

engine::Scene* CureNoseScene::scene() { return sceneWith<CureNoseScene>(kLayout, nullptr); }

const TreatmentScene::TreatmentFrame& CureNoseScene::treatment() const {
    // Built on the first call and shared by later scenes of this class, so nothing in it may
    // depend on one scene's state.
    static const TreatmentFrame nose = [] {
        // The ointment's guides are the spots' own.
        TreatmentFrame f = singleCaseFrame(kLayout, kPatientLayout,
                                           {{"tissue", "nose"},
                                            {"stethoscope", "heart"},
                                            {"medicine", "redPoints", false, {0.5f, 0.5f}, GuideKind::None},
                                            {"laser", "nose"},
                                            {"pincer", "nose"}});
        // A game's report is read on the first frame back; the tool comes home 0.2 s later.
        f.miniGameReturnDelay = 0;
        return f;
    }();
    return nose;
}

void CureNoseScene::onFirstEntry() {
    // A flag left up from earlier would pass for a fresh result in laserBack() or delayToolBack(),
    // and a raised _ended would keep the case from closing.
    _mazeCompleted = _mazeSkipped = _laserCompleted = _ended = false;
    // The end of this animation completes the stethoscope step that listenToHeart(2) starts.
    if (sceneTimeline) sceneTimeline->setAnimationEndCallFunc("playHeartWave", [this] { heartHeard(2); });
    if (_seatedPatient) _seatedPatient->sad();
}

void CureNoseScene::initScars() { initRedPoints(3); }

void CureNoseScene::addGuides(GameGuideLayer* guides) { addRedPointGuides(guides, toolNode(3)); }

std::string CureNoseScene::guideNameForStep(int step) {
    if (step == 3) return getRedPoints() ? getRedPoints()->getGuideNodeName() : std::string();
    return TreatmentScene::guideNameForStep(step);
}

// A missing node, or one that is no sprite, makes the cast null, and the call then changes
// nothing.
void CureNoseScene::setPicture(int no, const char* file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(toolNode(no))) sprite->setTexture(file);
}

void CureNoseScene::showTissueInHand(bool shown) {
    setPicture(1, shown ? kTissueHeld : kTissue);
    if (engine::Node* hand = find("tissue_0")) hand->setVisible(shown);
}

// ---- the finger: the eyes follow it, and it rubs the ointment in ------------------------------------

bool CureNoseScene::onPatientTouchBegan(engine::Touch* touch, engine::Event* event) {
    TreatmentScene::onPatientTouchBegan(touch, event);
    if (isRubbingRedPoints()) playSound(kTouchSound);
    return true;
}

void CureNoseScene::onPatientTouchMoved(engine::Touch* touch, engine::Event* event) {
    TreatmentScene::onPatientTouchMoved(touch, event);
    rubRedPoints(touch->getLocation());
}

void CureNoseScene::onPatientTouchEnded(engine::Touch* touch, engine::Event* event) {
    TreatmentScene::onPatientTouchEnded(touch, event);
    if (isRubbingRedPoints()) armHint();
}

// ---- the tools -------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> CureNoseScene::toolPlays() {
    return {
        {.picked = [this] { showTissueInHand(true); },
         .matched = [this] {
             // The lock comes first, so a match that arrives while the tissue is locked starts no
             // second rub.
             if (lockTool(1)) wipeNose();
         },
         .reset = [this](float duration) { scheduleOnce([this](float) { showTissueInHand(false); }, duration, "tissueBack"); }},
        {.picked = [this] { playAnimation("popHeartWave"); },
         .matched = [this] { listenToHeart(2); },
         .reset = [this](float) { playAnimation("backHeartWave"); }},
        // The ointment works by its moves: it has no match.
        {.picked = [this] { setPicture(3, kTubeOpen); }, .moved = [this] { dabOintment(); }, .reset = [this](float) { setPicture(3, kTubeClosed); }},
        {.matched = [this] { toNose(kLaser); }, .back = [this] { laserBack(); }},
        {.matched = [this] { toNose(kPincer); }},
    };
}

void CureNoseScene::dabOintment() {
    if (RedPointsScarNode* spots = getRedPoints()) spots->fadePointsInRect(worldPosition(toolNode(3)));
}

// Glides the tool for half a second and opens its game when the glide ends. The lock taken first
// keeps a repeated match from starting a second glide and a second game. With a nose 100 high, the
// laser stops 20 below the nose's position; for the pincer, its own height is used instead.
void CureNoseScene::toNose(int no) {
    if (!lockTool(no)) return;
    engine::Node* nose = find("nose");
    engine::Node* tool = toolNode(no);
    // The laser stops a fifth of the nose's height below it, the pincer a fifth of its own.
    const float lower = 0.2f * (no == kLaser ? (nose ? nose->getContentSize().height : 0) : tool->getContentSize().height);
    glideTo(tool, 0.5f, worldPosition(nose) - engine::Vec2(0, lower), [this, no] {
        resetPatientEyes();
        if (no == kLaser)
            openMiniGame<NoseLaserScene>(getTool(no), static_cast<NoseLaserSceneDelegate*>(this));
        else
            openMiniGame<NoseMazeGameScene>(getTool(no), static_cast<NoseMazeGameSceneDelegate*>(this));
    });
}

void CureNoseScene::wipeNose() {
    engine::Node* tissue = toolNode(1);
    playSound("sound/noseSniffle.mp3");
    // A tissue 50 high aims 20 below the nose's position. rubTissue() gets the point in the space
    // of the tissue's parent, hence the conversion from world space.
    const engine::Vec2 on = worldPosition(find("nose")) - engine::Vec2(0, 0.4f * tissue->getContentSize().height);
    rubTissue(
        tissue, tissue->getParent()->convertToNodeSpace(on),
        [this, tissue] {
            // From here the rub is over: the snot stays visible until this point, and the
            // stethoscope is unlocked here and not at the match.
            if (_seatedPatient) _seatedPatient->happy();
            getTool(1)->backToOrigin();
            tissue->setRotation(0);
            armHint();
            unlockNextTool();
            resetPatientEyes();
            playParticle(_seatedPatient);
            if (engine::Node* snot = find("snot")) snot->setVisible(false);
            playSound(kGoodSound);
        },
        [this] { showTissueInHand(false); });
}

void CureNoseScene::onScarFinished(int no) {
    DragToRectTool* tube = getTool(3);
    if (no != 3 || !tube) return;
    // Until redPointsReported() agrees that the step is over, a report just closes the tube's
    // picture and the laser is not unlocked.
    if (!redPointsReported(tube)) return setPicture(3, kTubeClosed);
    unlockNextTool();
    playParticle(_seatedPatient);
    if (_seatedPatient) _seatedPatient->happy();
    playSound(kGoodSound);
}

// ---- back from a game ------------------------------------------------------------------------------

void CureNoseScene::laserBack() {
    // No skip is recorded for the laser, so any return without a win goes to reArm() and leaves
    // the pincer locked.
    if (_laserCompleted) {
        unlockNextTool();
        if (_seatedPatient) _seatedPatient->happy();
    } else {
        reArm(kLaser);
    }
    scheduleOnce(
        [this](float) {
            if (DragToRectTool* laser = getTool(kLaser)) laser->backToOrigin();
            playParticle(_seatedPatient);
        },
        0.2f, "delayLaserBack");
}

void CureNoseScene::delayToolBack(float dt) {
    // The count reaches 5 when the pincer is unlocked; before that, the base class handles a
    // tool's return.
    if (unlockedToolCount != kPincer) return TreatmentScene::delayToolBack(dt);
    // Back from the maze: won or skipped, the case ends; else the pincer may open it again. The idle
    // guide stays as it is.
    DragToRectTool* pincer = getTool(kPincer);
    if (!pincer) return;
    pincer->setBEnable(true);
    if (_mazeCompleted || _mazeSkipped) {
        // The pincer starts home after 0.2 s and the case ends after 0.5 s, so the tool is already
        // leaving the nose when the result comes.
        scheduleOnce([this](float) { nextCallback(nullptr); }, 0.5f, "delayComplete");
        if (_mazeCompleted && _seatedPatient) _seatedPatient->blink();
    } else {
        reArm(kPincer);
    }
    scheduleOnce([pincer](float) { pincer->backToOrigin(); }, 0.2f, "delayPincerBack");
}

void CureNoseScene::nextCallback(engine::Ref*) {
    // Keeps a second call from ending the case twice; onFirstEntry() lowers the flag.
    if (_ended) return;
    _ended = true;
    endSingleCase(kBookTitle);
}
