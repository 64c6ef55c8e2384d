/*
 * Takes the patient through five treatment steps, one tool at a time, by handing the base scene a
 * frame of tools and targets, the scars and a table of callbacks. A matched tool is locked first,
 * then glides to its spot, and only then does its effect or mini-game start. The games report
 * through delegate overrides that merely set flags; the tool's back callback reads these later to
 * choose the next tool, the end of the case or another try. The ending goes through endSoon() to
 * nextCallback().
 */
#include "WorkPlace/CureBodyScene.h"

#include "App/GameApplication.h"
#include "Framework/QPCcsReader.h"
#include "GamePlay/MazeGames.h"
#include "GamePlay/XRayScene.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/render/ParticleSystem.h"

QP_CCS_READER(CureBodyScene);

namespace {
// These numbers start at one and follow the order of the entries in treatment() and toolPlays(),
// so moving a tool means changing all three places alike.
constexpr int kTweezers = 1, kIce = 2, kTowel = 3, kXRay = 4, kPincer = 5;
constexpr float kCoolingSeconds = 3.0f;
}  // namespace

engine::Scene* CureBodyScene::scene() { return sceneWith<CureBodyScene>(kLayout, nullptr); }

// The frame is built on the first call and shared by later scenes of this class, so nothing that
// belongs to a single run may go into it.
const TreatmentScene::TreatmentFrame& CureBodyScene::treatment() const {
    // The tweezers' guides are the needles' own.
    static const TreatmentFrame body = lyingFrame(kLayout, kLiePatientWomanLayout,
                                                  {{"niezi", "nose", false, {0.5f, 0.5f}, GuideKind::None},
                                                   {"ice", "head"},
                                                   {"towel", "sweat"},
                                                   {"xray", "xrayRect"},
                                                   {"pincer", "nose"}});
    return body;
}

void CureBodyScene::onFirstEntry() {
    LyingCaseScene::onFirstEntry();
    _xrayCompleted = _xraySkipped = _mazeCompleted = _mazeSkipped = _ended = false;
    needleHeld = false;
    if (sceneTimeline)
        sceneTimeline->setAnimationEndCallFunc("xrayWork", [this] {
            openMiniGame<XRayScene>(getTool(kXRay), static_cast<XRaySceneDelegate*>(this));
            resetPatientEyes();
        });
}

void CureBodyScene::initScars() {
    addNeedleScar(kTweezers);
    initSweat(3);
}

void CureBodyScene::addGuides(GameGuideLayer* guides) {
    addNeedleGuides(guides, kTweezers, NeedleScarNode::kDefaultTotal);
}

std::string CureBodyScene::guideNameForStep(int step) {
    if (step == kTweezers) return needleGuideName();
    return TreatmentScene::guideNameForStep(step);
}

// ---- the tools -------------------------------------------------------------------------------------

std::vector<ClinicWorkScene::ToolPlay> CureBodyScene::toolPlays() {
    // The inner lambdas copy the tool number because they are called long after these helpers have
    // gone out of scope.
    auto held = [this](int no) { return [this, no] { scaleTool(no, kHeldScale); }; };
    auto letGo = [this](int no) { return [this, no](float) { scaleTool(no, 1.0f); }; };
    return {
        // The tweezers work by their moves.
        {.moved = [this] { moveTweezers(kTweezers, 0.5f, [this] { needleDropped(); }); },
         .reset = [this](float) { letGoTweezers(kTweezers); }},
        {.picked = [this] {
             scaleTool(kIce, kHeldScale);
             if (getPatient()) getPatient()->closeEyes();
         },
         .matched = [this] { coolHead(); },
         .reset = [this](float) {
             scaleTool(kIce, 1.0f);
             if (getPatient()) getPatient()->sad();
         }},
        // The towel works by its moves.
        {.picked = [this] { pickTowel(kTowel); }, .moved = [this] { wipeSweat(kTowel, false); }, .reset = [this](float) { letGoTowel(kTowel); }},
        {.matched = [this] { takeXRay(); }, .back = [this] { gameBack(kXRay, _xrayCompleted, _xraySkipped); }},
        {.picked = held(kPincer), .matched = [this] { toNose(); }, .reset = letGo(kPincer), .back = [this] { gameBack(kPincer, _mazeCompleted, _mazeSkipped); }},
    };
}

// The glide takes 0.5 s and the steam 3 s, so the next tool opens about 3.5 s after the match.
// Nothing starts if the lock is refused.
void CureBodyScene::coolHead() {
    if (!lockTool(kIce)) return;
    engine::Node* head = find("head");
    glideTo(toolNode(kIce), 0.5f, worldPosition(head), [this, head] {
        LiePatientWomanNode* patient = getPatient();
        // Without the effect or the patient the step still finishes, as the timer below does not
        // depend on the steam.
        if (engine::ParticleSystem* steam = engine::ParticleSystem::create("Particles/FeverEffect.plist"); steam && patient) {
            steam->setDuration(kCoolingSeconds);
            steam->setAutoRemoveOnFinish(true);
            // The steam becomes the patient's child, so the head's world position has to be turned
            // into her coordinates.
            steam->setPosition(patient->convertToNodeSpace(worldPosition(head)));
            patient->addChild(steam);
        }
        playSound("sound/steam.mp3");
        scheduleOnce(
            [this](float) {
                if (getPatient()) getPatient()->happy();
                armHint();
                resetPatientEyes();
                getTool(kIce)->backToOrigin();
                scaleTool(kIce, 1.0f);
                unlockNextTool();
                playSound(kGoodSound);
            },
            kCoolingSeconds, "iceDone");
    });
}

void CureBodyScene::takeXRay() {
    if (!lockTool(kXRay)) return;
    glideTo(toolNode(kXRay), 0.5f, worldPosition(find("xrayRect")), [this] {
        playAnimation("xrayWork");
        scheduleOnce([](float) { playSound("sound/targetLocked.mp3"); }, 0.2f, "xrayLocked");
    });
}

void CureBodyScene::toNose() {
    if (!lockTool(kPincer)) return;
    engine::Node* pincer = toolNode(kPincer);
    // Aims a fifth of the pincer's height below the nose: a height of 100 ends 20 units lower.
    const engine::Vec2 at = worldPosition(find("nose")) - engine::Vec2(0, 0.2f * pincer->getContentSize().height);
    glideTo(pincer, 0.5f, at, [this] {
        resetPatientEyes();
        openMiniGame<NoseMazeGameScene>(getTool(kPincer), static_cast<NoseMazeGameSceneDelegate*>(this));
    });
}

// ---- back from a game ------------------------------------------------------------------------------

void CureBodyScene::gameBack(int no, bool completed, bool skipped) {
    // Completion is tested before skipping, so it wins if both flags are set. A completed x-ray is
    // the one result that unlocks another tool; a skipped x-ray (false, true) goes straight to
    // endSoon(), and with neither flag the tool is armed again.
    if (completed && getPatient()) getPatient()->happy();
    if (completed && no == kXRay)
        unlockNextTool();
    else if (completed || skipped)
        endSoon();  // the maze won, or either game skipped
    else
        reArm(no);
    getTool(no)->backToOrigin();
    scaleTool(no, 1.0f);
}

void CureBodyScene::endSoon() {
    scheduleOnce(
        [this](float) {
            if (LiePatientWomanNode* patient = getPatient()) {
                // After a skipped x-ray the maze was never played, so this flag is still false and
                // she stays sad.
                if (_mazeCompleted)
                    patient->blink();
                else
                    patient->sad();
            }
            nextCallback(nullptr);
        },
        1.0f, "delayBlink");
}

void CureBodyScene::nextCallback(engine::Ref*) {
    // The case may be closed only once per run; onFirstEntry() clears the flag for the next.
    if (_ended) return;
    _ended = true;
    endSingleCase(kBookTitle);
}
