#pragma once
// The frame of the clinic's work scenes (the check-ins, the eye-scar treatments, the pharmacy, the
// dressing room). A work scene is the root layer of its own layout file. The player drags tools from a
// shelf onto targets, one tool at a time: tool k+1 stays tinted black and deaf until step k is done.
// While the player does nothing, a finger guide shows the current step's move. The last step leads,
// through the curtain, to the next scene of the case.
//
// A scene says what it is with frame() (its layout, background, shelf, tools and their targets, what kind
// of patient it holds) and adds only what its tools do: one row per tool in toolPlays(), or through the
// hooks below:
//
//     class PreCureSomeoneScene : public ClinicWorkScene {
//         const Frame& frame() const override;          // layout, "plat", tools and targets
//         std::vector<ToolPlay> toolPlays() override {
//             return {{.matched = [this] { completeStep(1, getSeatedPatient(), true); }}};
//         }
//         engine::Scene* nextScene() override { return CureFrontEyesScene::scene(); }
//     };
//
// First entry: the background is fitted (fill), the layout's timeline plays "enter" and, when it ends,
// initScars() then initTools(); the common bar's back button goes back, its next button hides; the patient
// is found (or the handed-over face put on "CharactorPanel"); the shelf is tinted; the idle guide ticks
// every 0.02 s. Later entries (back from a pushed mini-game) only run onBackFromMiniGame() 0.2 s later.
//
// Tools are numbered in frame().tools order from frame().firstToolNo (1); each is a DragToRectTool on its shelf node, its end
// rectangle the world box of its target. Each tool also gets a guide named after its node (a drag guide
// from the tool to the target, or a tap guide on the tool). The idle guide is armed on entry and again
// once the tools are in place, so the first hint comes whatever the length of "enter".
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Framework/DragToRectTool.h"
#include "Framework/QPCcsCallbacks.h"
#include "Framework/QPCcsFileInit.h"
#include "GamePlay/MiniGameDelegates.h"
#include "UICommon/LXIAPScene.h"
#include "WorkPlace/BaseScarNode.h"

namespace engine {
class EventListenerTouchOneByOne;
class Scene;
class Touch;
namespace layout {
class Timeline;
}
}  // namespace engine

class BasePatientNode;
class FrontEyesPatientNode;
class GameGuideLayer;
class NeedleScarNode;
class RedPointsScarNode;

class ClinicWorkScene : public engine::layout::CallbackProvider,
                        public qp::QPCcsFileInit,
                        public LXIAPScene,
                        public DragToRectToolDelegate,
                        public ScarDelegate {
public:
    static constexpr const char* kTouchSound = "sound/touch.mp3";
    static constexpr const char* kReleaseSound = "sound/sub_button.mp3";
    static constexpr const char* kGoodSound = "sound/good.mp3";
    static constexpr const char* kUnlockParticle = "Particles/ulockEffect.plist";
    static constexpr const char* kStarsParticle = "Particles/StarsMagic.plist";
    static constexpr float kGuideTick = 0.02f;
    static constexpr float kMiniGameReturnDelay = 0.2f;
    static constexpr float kPulseSeconds = 0.3f;
    static constexpr float kCurtainSeconds = 1.0f;
    static constexpr float kMusicVolume = 0.3f;
    static constexpr const char* kDelayToolBackKey = "delayToolBack";

    enum class GuideKind { Drag, Tap, None };
    /// Seated: the layout's "patient"; FrontEyes: the face handed over (or made), put on "CharactorPanel";
    /// FaceInLayout: the face the layout holds as "FrontFacePatientNode".
    enum class PatientKind { None, Seated, FrontEyes, FaceInLayout };

    struct ToolSpec {
        std::string node;    ///< the tool's node, under the shelf
        std::string target;  ///< its target, under frame().targetRoot (or the layer)
        /// The unlock pulse and the tint are on the node's parent (the shelf's tagged child) instead.
        bool pulseParent = false;
        /// Where the unlock sparkle sits, in fractions of the tool node's content size.
        engine::Vec2 sparkle{0.5f, 0.5f};
        GuideKind guide = GuideKind::Drag;
        /// Where the tool's drag guide starts (empty: the tool itself).
        std::string guideFrom = {};
    };

    /// What one tool does beyond the frame's common part, any of it empty: on pick-up, on every move, on
    /// every move inside its target, when let go (with the seconds of its slide home), and 0.2 s after the
    /// scene is back from the mini-game the tool's step pushed.
    struct ToolPlay {
        std::function<void()> picked = {};
        std::function<void()> moved = {};
        std::function<void()> matched = {};
        std::function<void(float)> reset = {};
        std::function<void()> back = {};
    };

    struct Frame {
        std::string layout;      ///< the scene's own layout file (its timeline comes from it)
        std::string background;  ///< fitted to the layer (fill)
        std::string shelf;       ///< "plat" in the check-ins, "table" in the eye-scar scenes; empty: the layer
        std::string targetRoot;  ///< where targets are searched ("scarNode"); empty: the layer
        PatientKind patient = PatientKind::None;
        /// Check-ins: "DisplayUILayer"'s next goes back, restart retries, share shares (never shown).
        bool resultLayer = false;
        /// Scenes that end with the result layer (the pharmacy, the dressing room): its next button leads
        /// on (nextCallback) instead of going back.
        bool resultNextLeadsOn = false;
        /// The patient's eyes (a face's eyeballs) follow the finger anywhere on the screen.
        bool eyesFollowTouch = false;
        /// The scene pushes mini-games: every later entry reads their reports 0.2 s after it.
        bool pushesMiniGames = false;
        /// The eye-scar scenes play "sound/good.mp3" with every success sparkle.
        bool soundWithParticle = false;
        /// Seconds of idleness before the guide shows.
        float idleSeconds = 1.0f;
        /// The idle guide runs (every 0.02 s); scenes whose hints follow their own steps turn it off.
        bool idleGuide = true;
        /// The scene plays an opening of its own and sets its tools up (setUpTools()) when that ends: the
        /// frame plays no "enter".
        bool ownOpening = false;
        /// Seconds between the entry that follows a pushed mini-game and onBackFromMiniGame().
        float miniGameReturnDelay = kMiniGameReturnDelay;
        /// The number of the first tool (the others follow in order).
        int firstToolNo = 1;
        /// Every tool answers from the start: none is tinted, pulsed or unlocked.
        bool allToolsAtOnce = false;
        /// The game state's patient type that the scene writes on its first entry (-1: none).
        int patientType = -1;
        /// Eye scenes: the face (patient type) the scene makes itself when none was handed over (-1: none).
        int ownFaceType = -1;
        std::vector<ToolSpec> tools;
    };

    /// The frame of a check-in: "bg", the tray "plat", the seated "patient" whose eyes follow the finger,
    /// the result layer's buttons wired (though a check-in never shows it); its tools in order.
    static Frame checkInFrame(const std::string& layout, std::vector<ToolSpec> tools);
    /// The frame of a clinic room with no patient (the pharmacy, the dressing room): `layout` on
    /// `background`, its tools on `shelf`, the idle guide after `idleSeconds`, and the result layer whose
    /// next leads on.
    static Frame roomFrame(const std::string& layout, const char* background, const char* shelf, float idleSeconds);
    /// The frame of an eye-scar treatment: "qt_bg_6_1", the "table", targets in "scarNode", the face of
    /// patient type `patientType` (handed over, or made when none was), mini-games pushed, "sound/good.mp3"
    /// with each sparkle; its tools in order.
    static Frame eyeScarFrame(const std::string& layout, int patientType, std::vector<ToolSpec> tools);

    /// A new scene holding the layout `path` at the window size, its root a T (null root otherwise).
    template <class T>
    static engine::Scene* sceneOf(const std::string& path, FrontEyesPatientNode* patient = nullptr) {
        return makeScene(path, [](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; },
                         [patient](ClinicWorkScene* work) {
                             if (patient) work->setPatient(patient);
                         });
    }

    // ---- the layout's callbacks: none by name; the frame binds its buttons in code ----
    engine::layout::ClickCallback onLocateClickCallback(const std::string&) override { return {}; }
    engine::layout::TouchCallback onLocateTouchCallback(const std::string&) override { return {}; }
    engine::layout::EventCallback onLocateCallback(const std::string&) override { return {}; }

    bool init() override;
    void onEnter() override;

    // ---- the patient's eyes follow the finger (check-ins) ----
    virtual bool onPatientTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onPatientTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onPatientTouchEnded(engine::Touch* touch, engine::Event* event);

    // ---- what the tools report (the common part; scenes add theirs through the hooks) ----
    void pickTool(int no) override;
    void toolMatch(int no) override;
    void resetTool(int no, float duration) override;
    void toolMove(int no) override;
    /// A scar node is done (or done with a phase): onScarFinished(no).
    void finish(int no) override;

    /// The handed-over face of the eye scenes (retained; a repeat of the same face changes nothing).
    FrontEyesPatientNode* getPatient() const { return _patient; }
    void setPatient(FrontEyesPatientNode* patient);
    BasePatientNode* getSeatedPatient() const { return _seatedPatient; }

    // ---- leaving a case, shared by the clinic's scenes ----
    /// Replaces the running scene by the collection book (when the case was opened from it) or by
    /// `floor`; then, with `reportQuit`, the mission is reported failed with "quit".
    static void leaveCase(engine::Scene* floor, bool reportQuit);
    /// The picture of `root`'s "BgPanel" (with the panels named in `over` drawn on it) on white, at
    /// `root`'s size, shared from the pressed button.
    static void sharePanel(engine::Node* root, engine::Ref* sender, std::initializer_list<const char*> over = {});
    /// What every clinic scene does on each entry besides the scene base's: the banner hidden, the music
    /// at kMusicVolume.
    static void hideBannerAndSoftenMusic();
    /// "Particles/StarsMagic.plist" at the centre of `node`, as its child, gone when it ends; nothing for a
    /// null node.
    static void starsAt(engine::Node* node);
    /// The end of a case that its test passed: "sound/touch.mp3", the mission reported completed; then the
    /// collection book when the case was opened from it, else the case's book entry `title` unlocked, the
    /// hospital's sub-level of clinic room `room` raised and a new clinic floor (an empty title unlocks and
    /// raises nothing).
    static void closeCase(const std::string& title, int room);
    /// The case begun again: the mission reported begun, and its check-in scene `checkIn` in place of the
    /// running scene (nothing for a null scene).
    static void restartCase(engine::Scene* checkIn);

    // ---- buttons ----
    /// To the collection book (when the case was opened from it) or the clinic floor; then the mission is
    /// reported failed with "quit" (unless reportsQuit() says no).
    virtual void backCallback(engine::Ref* sender);
    /// What the next scene needs goes into the game state (beforeNext), then the curtain to nextScene().
    virtual void nextCallback(engine::Ref* sender);
    /// The picture of "BgPanel" on white, shared from the pressed button.
    virtual void shareCallback(engine::Ref* sender);
    /// A new instance of the same scene (freshScene()), without a transition.
    virtual void retryCallback(engine::Ref* sender);

    // ---- the frame's steps ----
    virtual void initScars() {}
    virtual void initTools();
    virtual void initToolColor();
    virtual void unlockNextTool();
    virtual void showGuideUpdate(float dt);
    virtual void showMoveGuide();
    virtual void hideGuide();
    /// "Particles/StarsMagic.plist" at the centre of `node` (and "sound/good.mp3" first where the frame
    /// says so). Nothing for a null node.
    virtual void playParticle(engine::Node* node);

    // ---- reading the scene's state ----
    int getStepCount() const { return unlockedToolCount; }
    int getToolCount() const { return static_cast<int>(frame().tools.size()); }
    bool isHintArmed() const { return guideEnabled; }
    float getIdleTimer() const { return guideCountdown; }
    /// The tool with number `no` (from frame().firstToolNo), or null.
    DragToRectTool* getTool(int no) const;
    /// Its node, or null.
    engine::Node* toolNode(int no) const;
    DragToRectTool* getTool(const std::string& name) const;
    const std::map<std::string, DragToRectTool*>& getTools() const { return toolMap; }
    const std::map<std::string, BaseScarNode*>& getScars() const { return _scars; }
    engine::layout::Timeline* getTimeline() const { return sceneTimeline; }
    GameGuideLayer* getGuideLayer() const { return _guides; }
    /// The guide that belongs to the current step (empty: none).
    virtual std::string guideNameForStep(int step);

    /// The red spots of the ointment step, or null; whether the finger rubs them (after the ointment).
    RedPointsScarNode* getRedPoints() const;
    bool isRubbingRedPoints() const { return _rubbingRedPoints; }
    /// The needles of the tweezers' step (the scar "needle"), or null; whether the tweezers hold one.
    virtual NeedleScarNode* getNeedleScar() const;
    bool isHoldingNeedle() const { return needleHeld; }
    /// The guide of the needles' step: the first needle still in (none without the scar).
    std::string needleGuideName() const;
    /// How a scene's tweezers take needles: their tip (`tipRaise` of their height above them), their jaw's
    /// tag, the child that shows the needle held (`heldTag`; 0: the child tagged with the needle's own
    /// number, 1 to `needles`) and the tray the needles go into.
    struct Tweezers {
        float tipRaise = 0.5f;
        int jawTag = 2;
        int heldTag = 1;
        int needles = 3;
        const char* tray = "tray";
    };
    /// A node of the layer's tree by name (depth first), or null.
    engine::Node* find(const std::string& name);
    /// A node's position in world points.
    static engine::Vec2 worldPosition(engine::Node* node);

protected:
    ClinicWorkScene() = default;
    ~ClinicWorkScene() override;

    /// What the scene is made of (read on first entry and by the steps).
    virtual const Frame& frame() const = 0;
    /// The last touches of the first entry (scene-specific flags, nodes, the first expression).
    virtual void onFirstEntry() {}
    /// Further guides, after the tools' own are registered and before all are hidden.
    virtual void addGuides(GameGuideLayer* guides) { (void)guides; }
    /// The plays of the scene's tools, in tool order; asked once, when the tools are made.
    virtual std::vector<ToolPlay> toolPlays() { return {}; }
    /// The scene's part of each tool report (by default the tool's play); the frame's common part follows.
    virtual void onToolPicked(int no);
    virtual void onToolMoved(int no);
    virtual void onToolMatched(int no);
    virtual void onToolReset(int no, float duration);
    virtual void onScarFinished(int no) { (void)no; }
    /// Run once 0.2 s after an entry that follows a pushed mini-game (by default the play of the step's
    /// tool); the hint is armed afterwards.
    virtual void onBackFromMiniGame();
    virtual void delayToolBack(float dt);
    /// Written into the game state before the curtain (the check-ins' patient type).
    virtual void beforeNext() {}
    /// The next scene of the case; null stays.
    virtual engine::Scene* nextScene() { return nullptr; }
    /// A new instance of this scene, for retry; null stays.
    virtual engine::Scene* freshScene() { return nullptr; }
    /// Whether back reports the mission failed.
    virtual bool reportsQuit() const { return true; }
    /// Where back leads when the case was not opened from the collection book.
    virtual engine::Scene* backScene();

    // ---- helpers for the scenes ----
    /// Arms the idle guide: it shows idleSeconds from now unless a tool is picked up meanwhile.
    void armHint();
    /// Disarms it and hides every guide.
    void disarmHint();
    /// Locks tool `no` for its step's work; false (and nothing done) when it is locked already or missing.
    bool lockTool(int no);
    /// Tool `no` is ready for another try: not locked, released.
    void reArm(int no);
    /// The common end of a step: the tool slides home, the sparkle on `particleAt`, the patient happy
    /// (when asked), "sound/good.mp3", the hint armed, the next tool unlocked.
    void completeStep(int no, engine::Node* particleAt, bool happy = false);
    /// The result layer ("DisplayUILayer") shows itself and the common bar goes.
    void showResultLayer();
    /// The end of a check-in's last step: the sparkle on the patient, who is happy, "sound/good.mp3"; 0.5 s
    /// later (one-shot "delayComplete") the case moves on and the patient blinks.
    void closeCheckIn();
    /// After the last step: nextCallback once, `delay` seconds from now (one-shot keyed `key`).
    void finishLastStep(float delay, const std::string& key);
    /// The patient's eyes toward a world point (seated: moveEyes; face: moveBigEyes), and back.
    virtual void lookAt(const engine::Vec2& worldPoint);
    virtual void resetPatientEyes();
    /// Finds or places the patient on the first entry, as frame().patient says.
    virtual void placePatient();
    /// The node whose touch listener makes the patient's eyes follow the finger (eyesFollowTouch).
    virtual engine::Node* eyesFollower() const;
    /// The tools and their guides, once: after "enter", or when the scene's own opening ends (ownOpening).
    void setUpTools();
    /// The patient's eyes no longer follow the finger (before the face is handed to the next scene).
    void stopEyesFollowingTouch();
    /// Opens the mini-game Game over this scene with `opener` as its delegate (the game's own delegate
    /// interface, which the scene implements); the step's tool is disabled meanwhile (setBEnable(false)).
    /// When the game cannot be opened (a fade is running) the tool is given back and null returned.
    template <class Game, class Delegate>
    Game* openMiniGame(DragToRectTool* tool, Delegate* opener) {
        if (tool) tool->setBEnable(false);
        Game* game = minigame::openMiniGame<Game>(opener);
        if (!game && tool) tool->setBEnable(true);
        return game;
    }
    /// A stroke of a comb: its length in seconds and its move (design units, times sizeScale).
    struct Stroke {
        float seconds, dx, dy;
    };
    /// The check-ins' comb (tool `no`), arrived: it is locked and put on "hair" at once, "sound/comb.mp3",
    /// the strokes one after the other while "hair" fades out in 2 s; then the step's common end with the
    /// sparkle on the patient, who is happy.
    void combHair(int no, const std::vector<Stroke>& strokes);
    /// The check-ins' stethoscope (tool `no`), arrived: it is locked, "sound/heartBeat.mp3", it moves onto
    /// "heart" in 0.2 s and the layout's "playHeartWave" plays (whose end the scene hears).
    void listenToHeart(int no);
    /// The end of the stethoscope's step (tool `no`), when "playHeartWave" ends: the wave goes back, the
    /// stethoscope slides home, the patient is happy, the sparkle on the patient, the next tool,
    /// "sound/good.mp3".
    void heartHeard(int no);
    /// A tissue's rub at `to` (its parent's space): there in 0.2 s, then eased from side to side (12.5,
    /// -25, 25, -25 x sizeScale) in 1.4 s; then `rubbed`, and 0.3 s later `after`.
    static void rubTissue(engine::Node* tissue, engine::Vec2 to, std::function<void()> rubbed, std::function<void()> after);
    /// The red spots of an ointment step ("redPoints", a RedPointsScarNode reporting `no`), collected.
    void initRedPoints(int no);
    /// The tube's guide to each spot "redPoint<k>" and the finger's across each mark "greenPoint<k>".
    void addRedPointGuides(GameGuideLayer* guides, engine::Node* tube);
    /// The finger rubs the marks under it (after the ointment phase): the idle guide goes.
    void rubRedPoints(const engine::Vec2& worldPoint);
    /// What a report of the red spots means for the ointment `tube`: the first (all spots dabbed) puts the
    /// tube away, locked, with its sparkle, and the finger rubs from now on (false); the second (all
    /// rubbed) ends the rubbing and hides the spots, the patient's eyes at rest (true: the scene ends the
    /// step). The hint is armed again in both.
    bool redPointsReported(DragToRectTool* tube);
    /// The tweezers (tool `no`) moved: holding nothing, they take the needle of getNeedleScar() under the
    /// tip (the held child shows it, the jaw closes to -3 degrees, "pop", "sound/touch.mp3"); holding one
    /// over the tray, it goes into the tray and jumps, turning 90 degrees, to the tray's place tagged with
    /// the needles left, the jaw opens, and `landed(left)` runs when it is there (`left`: the needles in,
    /// this one counted, as it was dropped). In the tray a needle is tagged 100 plus its own number (plus
    /// the places left where one child shows every needle).
    void moveTweezers(int no, const Tweezers& how, std::function<void(int)> landed);
    /// The same with the frame's tweezers (one child tagged 1 shows every needle, the jaw tagged 2, "tray").
    void moveTweezers(int no, float tipRaise, std::function<void()> landed);
    /// The tweezers let go: a needle they held goes back where it was ("back").
    void letGoTweezers(int no, const Tweezers& how);
    void letGoTweezers(int no) { letGoTweezers(no, Tweezers{}); }
    /// The child of the tweezers that shows the needle held.
    int heldNeedleTag(const Tweezers& how) const;
    /// A needle is in the tray, `left` of them in before it: "back", one needle fewer; after the last
    /// `last`, after the others "sound/ointment.mp3".
    void needleLanded(int left, const std::function<void()>& last);
    /// A needle is in the tray: the last ends the step (the next tool, the hint armed, the patient happy
    /// with the sparkle, "sound/good.mp3").
    void needleDropped();
    static constexpr const char* kDropperEmpty = "Images/gameplay/game/tools/tools_tj_1.png";
    static constexpr const char* kDropperFull = "Images/gameplay/game/tools/tools_tj_3.png";
    /// The medicine dropper (tool `no`) picked up: full size, no drop under way (`dropping`); filled (`made`)
    /// it shows the medicine and tilts, empty it opens the medicine maker.
    void pickDropper(int no, bool& dropping, bool made, MakeMedicineSceneDelegate* opener);
    /// The dropper let go: once home (`duration`), the empty picture, straight again.
    void resetDropper(int no, float duration);
    /// The cuff (tool `no`), arrived: it glides in 0.3 s beside the cuff node `cuffName` (a BloodPressureNode)
    /// and goes; the cuff shows on the arm (its "pop"), the pump waits for its presses, the hint is armed,
    /// the eyes rest, "sound/ok.mp3".
    void putOnCuff(int no, const std::string& cuffName);
    /// A play that puts tool `no` at `scale` (on pick-up, or when it is let go).
    auto scaleTool(int no, float scale) {
        return [this, no, scale](auto...) {
            if (engine::Node* node = toolNode(no)) node->setScale(scale);
        };
    }
    /// Plays an animation of the scene's timeline once, when the layout has it.
    void playAnimation(const char* name);
    /// Plays an animation of the scene's timeline once and, when it ends, `then` (at once when the layout
    /// has no such animation).
    void playAnimationThen(const char* name, std::function<void()> then);
    /// Something a tool carried goes into `tray` where it is now, under `tag`, and jumps (0.3 s, 50 x
    /// sizeScale high) to `landing` (tray space; where it is when `aim` is false) turning by `angle`;
    /// then `landed`.
    static void tossIntoTray(engine::Node* thing, engine::Node* tray, int tag, float angle, engine::Vec2 landing, bool aim,
                             std::function<void()> landed);
    /// The eye scenes' tear traces: the areas "tear1" and "tear2" (tags 1 and 2) over the traces "lieL" and
    /// "lieR", one done flag per area (by tag - 1), and the guide naming the trace still to wipe.
    struct TearTraces {
        std::vector<engine::Node*> areas;
        std::vector<bool> done;
        int count = 0;
        std::string guide = "tear1";
    };
    /// Finds the tear areas under the targets and registers their drag guides from `guideFrom`.
    void initTearTraces(TearTraces& tears, engine::Node* guideFrom);
    /// The tissue (tool `no`) moved: each open area under it is rubbed (the trace fades and hides, the
    /// sparkle on `sparkle`); once back home, the other trace waits, or with both wiped the next tool comes.
    void moveTissue(int no, TearTraces& tears, engine::Node* sparkle);
    /// The eye scenes' cotton swab rubbing a spot: onto `landing` in 0.3 s, turned -5/5 degrees eight times,
    /// straight again; then `done`.
    static void rubSpot(engine::Node* swab, engine::Vec2 landing, std::function<void()> done);
    /// The swab's dirt (its child tagged `index`) into `tray`: the layout's "pop" plays, the swab goes over
    /// the tray and the dirt jumps to the tray's place `index` (tagged index + 100); then `done`.
    void swabDirtToTray(int toolNo, engine::Node* tray, int index, std::function<void()> done);
    /// The tool slides to a world point in `seconds`, then `then`.
    void slideTo(int no, const engine::Vec2& world, float seconds, std::function<void()> then);
    /// Keeps a scar node under `name` (it hears this scene and reports `no`).
    void addScar(const std::string& name, BaseScarNode* scar, int no);
    /// The layout's needles ("needle", a NeedleScarNode), their first `total` (0: as many as the scar
    /// counts) set up and kept as the scar "needle" of tool `no`; null when the layout has none.
    NeedleScarNode* addNeedleScar(int no, int total = 0);
    /// A move guide from the tweezers (tool `no`) to each needle "needle1" to "needle<count>" of the layout,
    /// named after it.
    void addNeedleGuides(GameGuideLayer* guides, int tweezersNo, int count);
    /// The target of a tool: under frame().targetRoot, else anywhere in the layer.
    engine::Node* findTarget(const std::string& name);
    /// Where the tools lie (frame().shelf, or the layer).
    engine::Node* shelfNode();
    /// The node the unlock pulse and the tint act on.
    engine::Node* pulseNode(int no) const;
    static void playSound(const char* file);
    /// A node name from a printf format and a number ("tear%d", 2 gives "tear2").
    static std::string numbered(const char* format, int n);
    /// The eyelid-plier scene that every eye case's check-in leads to.
    static engine::Scene* plierScene();
    /// The game state's patient type (the plier scene and the faces read it).
    static void setPatientType(int patientType);

    // What every work scene has: its layout's timeline, its tools by node name, how many are unlocked
    // (the number of the current step), whether the idle guide is armed and the time left before it shows.
    engine::layout::Timeline* sceneTimeline = nullptr;  // retained
    std::map<std::string, DragToRectTool*> toolMap;     // children of their base nodes
    int unlockedToolCount = 0;
    bool guideEnabled = false;
    float guideCountdown = 1.0f;

    FrontEyesPatientNode* _patient = nullptr;           // retained
    BasePatientNode* _seatedPatient = nullptr;          // in the layout, not retained
    std::vector<DragToRectTool*> _toolsByNo;            // index: number - firstToolNo
    std::vector<ToolPlay> _plays;                       // index: number - firstToolNo
    std::map<std::string, BaseScarNode*> _scars;       // in the layout
    GameGuideLayer* _guides = nullptr;
    engine::EventListenerTouchOneByOne* _eyesListener = nullptr;  // held by the dispatcher
    engine::Node* _targetRoot = nullptr;
    bool _leaving = false;
    bool _rubbingRedPoints = false;
    /// The tweezers hold a needle that has not reached the tray yet.
    bool needleHeld = false;
    engine::Node* _tweezersTray = nullptr;  // the tray the tweezers drop into, by name
    std::string _tweezersTrayName;
    /// The cuff is on the arm and waits for its pumps.
    bool _cuffOnArm = false;

    /// A new scene holding the layout `path` at the window size when its root passes `isRoot` (an empty
    /// scene, logged, otherwise); `prepare` gets the root before the scene enters.
    static engine::Scene* makeScene(const std::string& path, bool (*isRoot)(engine::Node*),
                                    const std::function<void(ClinicWorkScene*)>& prepare);

private:
    /// The play of tool `no`, or null.
    const ToolPlay* play(int no) const;
    void firstEntry();
    bool _setUpDone = false;
};

/// A patient's check-in (Self has kLayout and kPatientType): its scene, and at its end the patient's type
/// into the game state and the curtain to the eyelid pliers; retry builds the same check-in again.
template <class Self>
class CheckInScene : public ClinicWorkScene {
public:
    static engine::Scene* scene() { return sceneOf<Self>(Self::kLayout); }

protected:
    // The type is written as the patient leaves: the plier scene reads it.
    void beforeNext() override { setPatientType(Self::kPatientType); }
    engine::Scene* nextScene() override { return plierScene(); }
    engine::Scene* freshScene() override { return scene(); }
};
