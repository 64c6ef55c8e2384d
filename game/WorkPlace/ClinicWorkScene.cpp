/*
 * Runs one step-by-step treatment scene from a Frame, the description its derived scene supplies.
 * firstEntry() loads the timeline, wires the buttons, places the patient and starts the idle hint;
 * setUpTools() then builds scars and tools, after "enter" where the layout has it. Unless the
 * frame frees all tools at once, unlockNextTool() wakes them in order, and unlockedToolCount also
 * picks the hint. Tool reports go to the ToolPlay callbacks, scar reports to onScarFinished(). The
 * next, back and retry callbacks share _leaving, so the first to leave shuts out the others.
 */
#include "WorkPlace/ClinicWorkScene.h"

#include <cstdio>

#include "App/BXAD.h"
#include "App/GameApplication.h"
#include "App/GameAnalyticsService.h"
#include "App/GameDataService.h"
#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPUIHelper.h"
#include "GamePlay/MakeMedicineScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/TrasitionCurtainEffectInL.h"
#include "WorkPlace/BasePatientNode.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/RedPointsScarNode.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Color.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"

namespace {
qp::QPUIHelper* ui() { return qp::Singleton<qp::QPUIHelper>::getInstance(); }
}  // namespace

// prepare runs before the scene is returned, and so before its onEnter(). A root that isRoot
// rejects becomes null: the caller still gets what sceneWith() makes of null, and prepare is not
// called.
engine::Scene* ClinicWorkScene::makeScene(const std::string& path, bool (*isRoot)(engine::Node*),
                                          const std::function<void(ClinicWorkScene*)>& prepare) {
    engine::Node* root = scenelayout::loadAtWindowSize(path);
    if (root && !isRoot(root)) {
        engine::log("clinic scene: %s is not the layout of its scene", path.c_str());
        root = nullptr;
    }
    engine::Scene* scene = scenelayout::sceneWith(root);
    if (auto* work = dynamic_cast<ClinicWorkScene*>(root); work && prepare) prepare(work);
    return scene;
}

// For a patient that is part of the layout: placePatient() finds it under the name "patient", and
// its pupils follow the finger as well as the tools.
ClinicWorkScene::Frame ClinicWorkScene::checkInFrame(const std::string& layout, std::vector<ToolSpec> tools) {
    Frame f;
    f.layout = layout;
    f.background = "bg";
    f.shelf = "plat";
    f.patient = PatientKind::Seated;
    f.resultLayer = true;
    f.eyesFollowTouch = true;
    f.tools = std::move(tools);
    return f;
}

// With resultNextLeadsOn set, the result layer's next button goes through nextCallback() to
// nextScene(); without it the same button goes back through backCallback().
ClinicWorkScene::Frame ClinicWorkScene::roomFrame(const std::string& layout, const char* background, const char* shelf, float idleSeconds) {
    Frame f;
    f.layout = layout;
    f.background = background;
    f.shelf = shelf;
    f.idleSeconds = idleSeconds;
    f.resultLayer = true;
    f.resultNextLeadsOn = true;
    return f;
}

// The one patientType does two jobs: firstEntry() writes it to GameDataService, and placePatient()
// makes the face from it when setPatient() has not supplied a patient. Targets are looked up under
// "scarNode" first, so a node of the same name elsewhere is taken only when "scarNode" has none.
ClinicWorkScene::Frame ClinicWorkScene::eyeScarFrame(const std::string& layout, int patientType, std::vector<ToolSpec> tools) {
    Frame f;
    f.layout = layout;
    f.background = "qt_bg_6_1";
    f.shelf = "table";
    f.targetRoot = "scarNode";
    f.patient = PatientKind::FrontEyes;
    f.pushesMiniGames = true;
    f.soundWithParticle = true;
    f.patientType = patientType;
    f.ownFaceType = patientType;
    f.tools = std::move(tools);
    return f;
}

// Gives back the two references this class retained. _seatedPatient was found in the layout and
// not retained, so it is not released here.
ClinicWorkScene::~ClinicWorkScene() {
    if (sceneTimeline) sceneTimeline->release();
    if (_patient) _patient->release();
}

bool ClinicWorkScene::init() { return LXIAPScene::init(); }

// The new patient is retained before the old one is released, and passing the same pointer again
// changes nothing, so the references stay balanced. In a FrontEyes frame, a patient set before the
// first entry takes the place of the face that placePatient() would otherwise make.
void ClinicWorkScene::setPatient(FrontEyesPatientNode* patient) {
    if (patient == _patient) return;
    if (patient) patient->retain();
    if (_patient) _patient->release();
    _patient = patient;
}

engine::Node* ClinicWorkScene::find(const std::string& name) { return ui()->seekNodeByName(this, name); }

// A node's position is given in its parent's space, so the parent does the conversion; without a
// parent the position is taken as a world point already. Null gives a default Vec2, which a caller
// cannot tell from a real point, so check the node first where that matters.
engine::Vec2 ClinicWorkScene::worldPosition(engine::Node* node) {
    if (!node) return engine::Vec2();
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void ClinicWorkScene::playSound(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

// ---- entry -----------------------------------------------------------------------------------------

void ClinicWorkScene::hideBannerAndSoftenMusic() {
    BXAD::showAD(false, true, 0);
    JSBCommonFunctions::getInstance()->setMopubBanner(false);
    engine::AudioEngine::getInstance()->setMusicVolume(kMusicVolume);
}

// The first entry builds the scene. Later ones must not, since the tools, listeners and schedules
// of the first are still there. The banner and the music volume are set on every entry.
void ClinicWorkScene::onEnter() {
    LXIAPScene::onEnter();
    hideBannerAndSoftenMusic();
    if (!getOnEnterFirstLoad()) {
        // Back from a pushed mini-game: its report is read a moment after the scene is on top again.
        if (frame().pushesMiniGames)
            scheduleOnce([this](float dt) { delayToolBack(dt); }, frame().miniGameReturnDelay, kDelayToolBackKey);
        return;
    }
    setOnEnterFirstLoad(false);
    firstEntry();
}

// The order matters. The patient must be placed before eyesFollower() is asked for it, and
// initToolColor() must darken the shelf before setUpTools() unlocks the first tool, or that tool
// would turn black again. onFirstEntry() runs with the patient in place but before this function
// sets up any tools.
void ClinicWorkScene::firstEntry() {
    const Frame& f = frame();
    if (engine::Node* bg = find(f.background)) ui()->fixNodeWithContentMode(bg, getContentSize(), qp::QPUIHelper::ContentModeFill);

    bool waitsForEnter = false;
    sceneTimeline = scenelayout::timeline(f.layout);
    if (sceneTimeline) {
        sceneTimeline->retain();
        runAction(sceneTimeline);
        // initTools() measures end rects and guide points once, so where "enter" is played the
        // set-up waits for its end, when the nodes have come to rest. A scene with ownOpening has
        // to call setUpTools() itself.
        if (!f.ownOpening && sceneTimeline->isAnimationInfoExists("enter")) {
            sceneTimeline->play("enter", false);
            sceneTimeline->setAnimationEndCallFunc("enter", [this] { setUpTools(); });
            waitsForEnter = true;
        }
    }

    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"))) {
        if (engine::ui::Button* back = bar->getBackButton())
            back->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
        if (engine::ui::Button* next = bar->getNextButton()) next->setVisible(false);
    }
    if (f.resultLayer) {
        if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer"))) {
            if (engine::ui::Button* b = result->getNextButton())
                b->addClickEventListener([this](engine::Ref* sender) {
                    if (frame().resultNextLeadsOn)
                        nextCallback(sender);
                    else
                        backCallback(sender);
                });
            if (engine::ui::Button* b = result->getRestartButton())
                b->addClickEventListener([this](engine::Ref* sender) { retryCallback(sender); });
            if (engine::ui::Button* b = result->getShareButton())
                b->addClickEventListener([this](engine::Ref* sender) { shareCallback(sender); });
        }
    }

    if (f.patientType >= 0) setPatientType(f.patientType);
    placePatient();

    engine::Node* follower = eyesFollower();
    if (f.eyesFollowTouch && follower) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Not swallowed, so the same touch can also reach the tools.
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onPatientTouchBegan(t, e); };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onPatientTouchMoved(t, e); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onPatientTouchEnded(t, e); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, follower);
        // Kept so that stopEyesFollowingTouch() can remove it.
        _eyesListener = listener;
    }

    guideEnabled = true;
    unlockedToolCount = 0;
    guideCountdown = f.idleSeconds;
    // The tick is scheduled once; arming and disarming the hint only switch guideEnabled and
    // refill the countdown.
    if (f.idleGuide) schedule([this](float dt) { showGuideUpdate(dt); }, kGuideTick, "showGuideUpdate");
    initToolColor();
    onFirstEntry();
    // A layout without "enter" has nothing to wait for; a scene with an opening of its own sets up later.
    if (!waitsForEnter && !f.ownOpening) setUpTools();
}

// The seated patient goes first when both are set. Null, with no patient at all, means that
// firstEntry() adds no touch listener.
engine::Node* ClinicWorkScene::eyesFollower() const {
    return _seatedPatient ? static_cast<engine::Node*>(_seatedPatient) : static_cast<engine::Node*>(_patient);
}

// A FrontEyes patient comes from setPatient() or from the face layout of ownFaceType, and is then
// hung into "CharactorPanel"; the other two kinds are found inside the layout. A negative
// ownFaceType makes no face, so then only a patient set beforehand is placed.
void ClinicWorkScene::placePatient() {
    const Frame& f = frame();
    if (f.patient == PatientKind::FrontEyes && !_patient && f.ownFaceType >= 0) {
        // Made without a face: the scene brings its own.
        if (const char* face = FrontEyesPatientNode::faceLayout(f.ownFaceType))
            setPatient(dynamic_cast<FrontEyesPatientNode*>(scenelayout::load(face)));
    }
    if (f.patient == PatientKind::Seated) {
        _seatedPatient = dynamic_cast<BasePatientNode*>(find("patient"));
    } else if (f.patient == PatientKind::FaceInLayout) {
        setPatient(dynamic_cast<FrontEyesPatientNode*>(find("FrontFacePatientNode")));
    } else if (f.patient == PatientKind::FrontEyes && _patient) {
        if (engine::Node* panel = find("CharactorPanel")) {
            // Centred on the panel's lower edge: in a panel 600 wide the position is (300, 0).
            _patient->setPosition(engine::Vec2(panel->getContentSize().width / 2, 0));
            panel->addChild(_patient);
            _patient->setScarPanelVisible();
        }
    }
}

void ClinicWorkScene::setUpTools() {
    if (_setUpDone) return;  // "enter" is played once; a replay of it changes nothing
    _setUpDone = true;
    // Set before initScars(), so that the scars' set-up can already register guides; initTools()
    // later hides them together with its own.
    _guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    initScars();
    initTools();
    // The countdown armed on entry may have run out during "enter", while there was nothing to show.
    armHint();
}

bool ClinicWorkScene::onPatientTouchBegan(engine::Touch* touch, engine::Event*) {
    if (_seatedPatient) _seatedPatient->moveEyes(touch->getLocation());
    else if (_patient) _patient->moveEyes(touch->getLocation());
    // Accepting the touch is what brings the moved and ended reports after it.
    return true;
}

void ClinicWorkScene::onPatientTouchMoved(engine::Touch* touch, engine::Event*) {
    if (_seatedPatient) _seatedPatient->moveEyes(touch->getLocation());
    else if (_patient) _patient->moveEyes(touch->getLocation());
}

void ClinicWorkScene::onPatientTouchEnded(engine::Touch*, engine::Event*) { resetPatientEyes(); }

// ---- tools -----------------------------------------------------------------------------------------

engine::Node* ClinicWorkScene::findTarget(const std::string& name) {
    // The target root is looked up once and kept. A name it does not hold is searched for in the
    // whole scene, so a target may also stand outside it.
    if (!_targetRoot && !frame().targetRoot.empty()) _targetRoot = find(frame().targetRoot);
    engine::Node* target = _targetRoot ? ui()->seekNodeByName(_targetRoot, name) : nullptr;
    return target ? target : find(name);
}

// Each ToolSpec has its slot in _toolsByNo even when its node is missing, so the other numbers do
// not shift. With firstToolNo 1 and the second of three nodes absent, the tools keep numbers 1 and
// 3 and getTool(2) is null. toolMap holds the same tools by node name.
void ClinicWorkScene::initTools() {
    const Frame& f = frame();
    engine::Node* shelf = shelfNode();
    if (!_guides) _guides = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    toolMap.clear();
    _toolsByNo.assign(f.tools.size(), nullptr);
    for (size_t i = 0; i < f.tools.size(); ++i) {
        const ToolSpec& spec = f.tools[i];
        engine::Node* base = shelf ? ui()->seekNodeByName(shelf, spec.node) : nullptr;
        if (!base) {
            engine::log("clinic scene %s: no tool \"%s\" on \"%s\"", f.layout.c_str(), spec.node.c_str(), f.shelf.c_str());
            continue;
        }
        DragToRectTool* tool = DragToRectTool::createWithBaseNode(base);
        if (!tool) continue;
        engine::Node* target = findTarget(spec.target);
        tool->setDelegate(this);
        // Measured once, here: a target that moves later needs a new end rect.
        tool->setEndRect(DragToRectTool::getWorldBoundingBox(target));
        tool->setNo(f.firstToolNo + static_cast<int>(i));
        // The tool sleeps until unlockNextTool() reaches it, in the order of the specs.
        if (!f.allToolsAtOnce) tool->setEnabled(false);
        toolMap[spec.node] = tool;
        _toolsByNo[i] = tool;
        if (!_guides) continue;
        engine::Node* from = spec.guideFrom.empty() ? base : find(spec.guideFrom);
        // Both kinds of guide are registered under spec.node, because that is the name
        // guideNameForStep() returns when the idle hint asks.
        if (spec.guide == GuideKind::Drag && target && from)
            _guides->showMoveGuide(worldPosition(from), worldPosition(target), spec.node);
        else if (spec.guide == GuideKind::Tap)
            _guides->showClickGuide(worldPosition(base), spec.node);
    }
    if (_guides) {
        // The scene's own guides are added before hideAll(), so that they too stay hidden until a
        // hint calls for them.
        addGuides(_guides);
        _guides->hideAll();
    }
    // Fetched when the tools exist and before the first of them is unlocked, so the callbacks are
    // in place for its first report.
    _plays = toolPlays();
    if (!f.allToolsAtOnce) unlockNextTool();
}

engine::Node* ClinicWorkScene::shelfNode() { return frame().shelf.empty() ? this : find(frame().shelf); }

// Turns a tool number into an index: with firstToolNo 1, number 3 reads _plays[2]. A number
// outside the list gives null, and the hooks that use it also skip an empty function, so a scene
// fills in just the reactions it needs.
const ClinicWorkScene::ToolPlay* ClinicWorkScene::play(int no) const {
    const int index = no - frame().firstToolNo;
    if (index < 0 || index >= static_cast<int>(_plays.size())) return nullptr;
    return &_plays[static_cast<size_t>(index)];
}

void ClinicWorkScene::onToolPicked(int no) {
    if (const ToolPlay* p = play(no); p && p->picked) p->picked();
}

void ClinicWorkScene::onToolMoved(int no) {
    if (const ToolPlay* p = play(no); p && p->moved) p->moved();
}

void ClinicWorkScene::onToolMatched(int no) {
    if (const ToolPlay* p = play(no); p && p->matched) p->matched();
}

void ClinicWorkScene::onToolReset(int no, float duration) {
    if (const ToolPlay* p = play(no); p && p->reset) p->reset(duration);
}

void ClinicWorkScene::onBackFromMiniGame() {
    if (const ToolPlay* p = play(unlockedToolCount); p && p->back) p->back();
}

// Null for a number out of range, for a tool whose node was missing, and for any number before
// initTools() has filled _toolsByNo.
DragToRectTool* ClinicWorkScene::getTool(int no) const {
    const int index = no - frame().firstToolNo;
    if (index < 0 || index >= static_cast<int>(_toolsByNo.size())) return nullptr;
    return _toolsByNo[static_cast<size_t>(index)];
}

engine::Node* ClinicWorkScene::toolNode(int no) const {
    DragToRectTool* tool = getTool(no);
    return tool ? tool->getBaseNode() : nullptr;
}

// True just for the call that does the locking. While the tool stays locked a second call gets
// false, which keeps combHair() and listenToHeart() from starting their actions twice.
bool ClinicWorkScene::lockTool(int no) {
    DragToRectTool* tool = getTool(no);
    if (!tool || tool->bLocked) return false;
    tool->bLocked = true;
    return true;
}

// Undoes lockTool() for a tool that has more to do in the same step. Both flags belong together;
// moveTissue() sets the same pair between its two traces.
void ClinicWorkScene::reArm(int no) {
    if (DragToRectTool* tool = getTool(no)) {
        tool->bLocked = false;
        tool->bDragEnded = true;
    }
}

DragToRectTool* ClinicWorkScene::getTool(const std::string& name) const {
    auto it = toolMap.find(name);
    return it == toolMap.end() ? nullptr : it->second;
}

// With pulseParent set, the holder around the tool pulses and lights up in its place. The index
// into frame().tools is in range because getTool() has already accepted the same number.
engine::Node* ClinicWorkScene::pulseNode(int no) const {
    DragToRectTool* tool = getTool(no);
    engine::Node* base = tool ? tool->getBaseNode() : nullptr;
    if (!base) return nullptr;
    return frame().tools[static_cast<size_t>(no - frame().firstToolNo)].pulseParent && base->getParent() ? base->getParent() : base;
}

// Darkens the shelf's children tagged 1 to getToolCount(), which unlockNextTool() later turns
// white one by one. The tags come from the layout: the child darkened here must be the node
// pulseNode() gives for that step, or it will not light up again.
void ClinicWorkScene::initToolColor() {
    if (frame().allToolsAtOnce) return;  // nothing waits to be unlocked
    engine::Node* shelf = shelfNode();
    if (!shelf) return;
    for (int tag = 1; tag <= getToolCount(); ++tag) {
        if (engine::Node* item = shelf->getChildByTag(tag)) {
            item->setCascadeColorEnabled(true);  // a tool lying in a holder darkens with it
            item->setColor(engine::Color3B::BLACK);
        }
    }
}

// unlockedToolCount is the current step, counted from 1, so step 1 is the tool numbered
// firstToolNo. Past the last tool the count is put back: with 4 tools a fifth call makes it 5,
// sets it to 4 and returns, so the hint for the last step still finds its spec.
void ClinicWorkScene::unlockNextTool() {
    const int count = getToolCount();
    ++unlockedToolCount;
    if (unlockedToolCount > count) {
        unlockedToolCount = count;
        return;
    }
    const int no = frame().firstToolNo + unlockedToolCount - 1;
    DragToRectTool* tool = getTool(no);
    if (!tool || !tool->getBaseNode()) return;
    engine::Node* base = tool->getBaseNode();
    // The pulse grows this node by 1.25 and then by 0.8; 1.25 x 0.8 = 1, so it ends at the scale
    // it had.
    engine::Node* pulse = pulseNode(no);
    // The action's callback holds this reference, so the tool still exists when the pulse ends.
    engine::RefPtr<DragToRectTool> keep(tool);
    // The tool answers touches only once its pulse is over.
    pulse->runAction(engine::Sequence::create(engine::ScaleBy::create(kPulseSeconds, 1.25f),
                                              engine::ScaleBy::create(kPulseSeconds, 0.8f),
                                              engine::CallFunc::create([keep] { keep->setEnabled(true); })));
    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create(kUnlockParticle)) {
        sparkle->setAutoRemoveOnFinish(true);
        // A fraction of the base's size: (0.5, 0.5) on a tool 100 by 80 gives (50, 40). The
        // particle hangs on the tool itself even when its holder does the pulsing.
        const engine::Vec2& at = frame().tools[static_cast<size_t>(unlockedToolCount - 1)].sparkle;
        const engine::Size size = base->getContentSize();
        sparkle->setPosition(engine::Vec2(size.width * at.x, size.height * at.y));
        base->addChild(sparkle);
    }
    pulse->setColor(engine::Color3B::WHITE);
}

// ---- the idle guide --------------------------------------------------------------------------------

void ClinicWorkScene::showGuideUpdate(float dt) {
    // While the hint is off the countdown is kept full. Otherwise it must fall below zero, not
    // just reach it: with idleSeconds 5 and a dt of 1, the sixth tick shows the guide. The hint
    // then switches itself off, so it is not shown again until armHint().
    if (!guideEnabled) {
        guideCountdown = frame().idleSeconds;
        return;
    }
    guideCountdown -= dt;
    if (guideCountdown < 0) {
        guideEnabled = false;
        showMoveGuide();
    }
}

// Steps count from 1, so step 1 reads tools[0]. An empty name means no hint: the step is out of
// range or its spec has no guide.
std::string ClinicWorkScene::guideNameForStep(int step) {
    if (step < 1 || step > getToolCount()) return {};
    const ToolSpec& spec = frame().tools[static_cast<size_t>(step - 1)];
    return spec.guide == GuideKind::None ? std::string() : spec.node;
}

void ClinicWorkScene::showMoveGuide() {
    if (!_guides) return;
    // Hidden before the checks, so a step without a guide leaves the screen clear instead of
    // keeping the hint of the step before.
    _guides->hideAll();
    if (unlockedToolCount == 0) return;  // the set-up has not run yet
    const std::string name = guideNameForStep(unlockedToolCount);
    // Only guides registered by the set-up are shown again; an unknown name would make a stray tap guide.
    if (name.empty() || !_guides->getGuide(name)) return;
    _guides->showClickGuide(engine::Vec2::ZERO, name);
}

void ClinicWorkScene::hideGuide() {
    if (_guides) _guides->hideAll();
}

// Starts the wait over with the full idleSeconds. It does not hide a guide that is already
// showing; disarmHint() does that.
void ClinicWorkScene::armHint() {
    guideEnabled = true;
    guideCountdown = frame().idleSeconds;
}

void ClinicWorkScene::disarmHint() {
    guideEnabled = false;
    hideGuide();
}

// ---- tool reports ----------------------------------------------------------------------------------

void ClinicWorkScene::pickTool(int no) {
    // The tool's own callback comes first, so even if it arms the hint, disarmHint() below has the
    // last word.
    onToolPicked(no);
    playSound(kTouchSound);
    disarmHint();
}

void ClinicWorkScene::toolMove(int no) {
    onToolMoved(no);
    // The patient looks at the tool, not at the finger, and does so after the tool's callback,
    // which may have moved it.
    if (DragToRectTool* tool = getTool(no)) lookAt(worldPosition(tool->getBaseNode()));
}

void ClinicWorkScene::toolMatch(int no) { onToolMatched(no); }

void ClinicWorkScene::resetTool(int no, float duration) {
    // The counterpart of pickTool(): the callback runs first, then the eyes go back to rest and
    // the idle wait begins anew.
    onToolReset(no, duration);
    playSound(kReleaseSound);
    resetPatientEyes();
    armHint();
}

void ClinicWorkScene::finish(int no) { onScarFinished(no); }

// Following a tool, the front-face patient uses moveBigEyes(); following a bare touch, the
// listener's handlers use moveEyes().
void ClinicWorkScene::lookAt(const engine::Vec2& worldPoint) {
    if (_seatedPatient) _seatedPatient->moveEyes(worldPoint);
    if (_patient) _patient->moveBigEyes(worldPoint);
}

void ClinicWorkScene::resetPatientEyes() {
    if (_seatedPatient) _seatedPatient->resetEyes();
    if (_patient) _patient->resetEyes();
}

// Clearing the pointer makes a second call do nothing, so the listener is not removed twice.
void ClinicWorkScene::stopEyesFollowingTouch() {
    if (!_eyesListener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_eyesListener);
    _eyesListener = nullptr;
}

// `then` runs when the slide has ended. If the tool or its parent is missing nothing runs, `then`
// included, so a step must not rely on it for a tool the layout may lack.
void ClinicWorkScene::slideTo(int no, const engine::Vec2& world, float seconds, std::function<void()> then) {
    engine::Node* node = toolNode(no);
    if (!node || !node->getParent()) return;
    node->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, node->getParent()->convertToNodeSpace(world)),
                                             engine::CallFunc::create(std::move(then))));
}

// Makes this scene the delegate, so the scar's reportFinish() comes back as finish(no) and on to
// onScarFinished(). A second scar with the same name takes the place of the first in _scars.
void ClinicWorkScene::addScar(const std::string& name, BaseScarNode* scar, int no) {
    if (!scar) {
        engine::log("clinic scene %s: no scar node \"%s\"", frame().layout.c_str(), name.c_str());
        return;
    }
    scar->setDelegate(this);
    scar->setNo(no);
    _scars[name] = scar;
}

// The format must take exactly one int: "tear%d" with 2 gives "tear2". Text beyond 63 characters
// is cut off by snprintf.
std::string ClinicWorkScene::numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

engine::Scene* ClinicWorkScene::plierScene() { return CureFrontEyesScene::scene(); }

void ClinicWorkScene::setPatientType(int patientType) { qp::Singleton<GameDataService>::getInstance()->patientType = patientType; }

// `done` has a fixed two entries, while `areas` holds just the areas that were found. moveTissue()
// matches them by the area's tag, 1 for done[0] and 2 for done[1], so the layout has to set these
// tags. Each guide carries its area's name, which moveTissue() later writes to tears.guide.
void ClinicWorkScene::initTearTraces(TearTraces& tears, engine::Node* guideFrom) {
    tears.areas.clear();
    tears.done.assign(2, false);
    tears.count = 0;
    for (int k = 1; k <= 2; ++k) {
        const std::string name = numbered("tear%d", k);
        engine::Node* area = findTarget(name);
        if (!area) continue;
        tears.areas.push_back(area);
        ++tears.count;
        if (_guides && guideFrom) _guides->showMoveGuide(worldPosition(guideFrom), worldPosition(area), name);
    }
}

// Meant for each move of the tissue. An unwiped area that contains the tissue's position is marked
// done before the animation starts, so later moves over it do nothing, and the tool is locked
// during the rub. Tag 1 wipes the trace "lieL", tag 2 "lieR".
void ClinicWorkScene::moveTissue(int no, TearTraces& tears, engine::Node* sparkle) {
    DragToRectTool* tool = getTool(no);
    engine::Node* tissue = tool ? tool->getBaseNode() : nullptr;
    if (!tissue || tears.done.size() < 2) return;
    const engine::Vec2 p = worldPosition(tissue);
    for (engine::Node* area : tears.areas) {
        const int tag = area->getTag();
        if (tag < 1 || tag > 2 || tears.done[static_cast<size_t>(tag - 1)]) continue;
        if (!DragToRectTool::getWorldBoundingBox(area).containsPoint(p)) continue;
        engine::Node* trace = findTarget(tag == 1 ? "lieL" : "lieR");
        tears.done[static_cast<size_t>(tag - 1)] = true;
        tool->bLocked = true;
        playSound("sound/noseSniffle.mp3");
        if (!trace) continue;
                // MoveTo works in the space of the tissue's parent, so the trace's point goes
                // through world space into it. Half the tissue's height then comes off y: 50 for a
                // tissue 100 high.
                const engine::Vec2 onTrace = tissue->getParent()->convertToNodeSpace(worldPosition(trace)) -
                                     engine::Vec2(0, tissue->getContentSize().height / 2);
        // The rub goes on after this call has returned, so its callbacks hold their own references
        // to the tool and the sparkle node.
        engine::RefPtr<DragToRectTool> keepTool(tool);
        engine::RefPtr<engine::Node> keepSparkle(sparkle);
        TearTraces* state = &tears;  // a member of this scene, which the tissue's action does not outlive
        rubTissue(
            tissue, onTrace,
            [this, keepTool, keepSparkle] {
                keepTool->backToOrigin();
                if (keepTool->getBaseNode()) keepTool->getBaseNode()->setRotation(0);
                playParticle(keepSparkle.get());
            },
            [this, keepTool, state] {
                if (keepTool->getBaseNode()) keepTool->getBaseNode()->setOpacity(0);
                // The hint moves to the trace still to be wiped: with done = {true, false} the
                // guide becomes "tear2". With both done it stays as it was and the next tool is
                // unlocked.
                if (!state->done[0]) state->guide = "tear1";
                if (!state->done[1]) state->guide = "tear2";
                if (state->done[0] && state->done[1]) {
                    unlockNextTool();
                } else {
                    keepTool->bLocked = false;  // the other trace
                    keepTool->bDragEnded = true;
                }
                armHint();
                resetPatientEyes();
            });
        // The fade ends after 0.3 + 1.5 = 1.8 seconds, just before rubTissue() makes its second
        // callback at 1.9, so the trace is gone when the step goes on.
        trace->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::FadeOut::create(1.5f), engine::Hide::create()));
    }
}

// The common end of a step. Call it once for each step, because every call moves unlockedToolCount
// on by one until the last tool is reached.
void ClinicWorkScene::completeStep(int no, engine::Node* particleAt, bool happy) {
    if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
    playParticle(particleAt);
    if (happy && _seatedPatient) _seatedPatient->happy();
    playSound(kGoodSound);
    armHint();
    unlockNextTool();
}

// In a frame with soundWithParticle the stars bring kGoodSound along; starsAt() gives the stars
// alone. Null is accepted, so callers pass _seatedPatient without checking it.
void ClinicWorkScene::playParticle(engine::Node* node) {
    if (!node) return;
    if (frame().soundWithParticle) playSound(kGoodSound);
    starsAt(node);
}

// The stars become a child of the node, so their place is in its own space: the middle of a node
// 200 by 100 is (100, 50).
void ClinicWorkScene::starsAt(engine::Node* node) {
    if (!node) return;
    if (engine::ParticleSystem* stars = engine::ParticleSystem::create(kStarsParticle)) {
        stars->setAutoRemoveOnFinish(true);
        const engine::Size size = node->getContentSize();
        stars->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        node->addChild(stars);
    }
}

// ---- mini-games ------------------------------------------------------------------------------------

void ClinicWorkScene::delayToolBack(float) {
    // The callback settles the step first and may unlock the next tool; the hint then starts from
    // there with a full wait.
    onBackFromMiniGame();
    armHint();
}

// ---- the way out -----------------------------------------------------------------------------------

void ClinicWorkScene::showResultLayer() {
    if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer"))) {
        result->setVisible(true);
        result->showDisplayLayer();
    } else {
        engine::log("clinic scene %s: no \"DisplayUILayer\"", frame().layout.c_str());
    }
    if (engine::Node* bar = find("CommonUILayer")) bar->setVisible(false);
}

// Leaves through nextCallback() after `delay` seconds, which gives the last animation or sound
// time to play. The null sender does no harm, since nextCallback() does not read it.
void ClinicWorkScene::finishLastStep(float delay, const std::string& key) {
    scheduleOnce([this](float) { nextCallback(nullptr); }, delay, key);
}

// Half a second is left for the stars and the happy face before the scene change is asked for.
// Every use of the patient here copes with a scene that has none.
void ClinicWorkScene::closeCheckIn() {
    playParticle(_seatedPatient);
    if (_seatedPatient) _seatedPatient->happy();
    playSound(kGoodSound);
    scheduleOnce(
        [this](float) {
            nextCallback(nullptr);
            if (_seatedPatient) _seatedPatient->blink();
        },
        0.5f, "delayComplete");
}

// _leaving is set only when nextScene() has given a scene. If it gives null, the scene stays
// usable and a later call tries again, which also runs beforeNext() again. A second tap during the
// curtain ends at the first line, so no second scene is built.
void ClinicWorkScene::nextCallback(engine::Ref*) {
    if (_leaving) return;
    // The next scene may read what this one leaves in the game state (the plier scene its patient type).
    beforeNext();
    engine::Scene* next = nextScene();
    if (!next) return;
    _leaving = true;
    engine::Director::getInstance()->replaceScene(TrasitionCurtainEffectInL::create(kCurtainSeconds, next));
}

engine::Scene* ClinicWorkScene::backScene() { return WorkPlaceMapScene::scene(); }

// The mission is reported as completed either way, but a case opened from the collection book
// returns there without unlocking an entry or marking a room. Otherwise the title leads to the
// entry's number and `room` is marked under WPL, both before the map scene is built, so the map is
// made from the new state.
void ClinicWorkScene::closeCase(const std::string& title, int room) {
    playSound(kTouchSound);
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionCompleted(GAMissionTypeMainGame, data->getCurrentMainGameID());
    if (data->isEnterFromHandBook()) {
        engine::Director::getInstance()->replaceScene(HandBookScene::scene());
        return;
    }
    if (!title.empty()) {  // no case: nothing to unlock, no room to mark done
        HandBookService* book = qp::Singleton<HandBookService>::getInstance();
        book->setHandBookNodeUnlockAtNo(book->getDataByTitle(title).no, true);
        data->setSubLevelUp(GameDataService::WPL, room);
    }
    engine::Director::getInstance()->replaceScene(WorkPlaceMapScene::scene());
}

// Reports the mission as begun once more, then changes the scene. A null check-in does nothing,
// not even the report.
void ClinicWorkScene::restartCase(engine::Scene* checkIn) {
    if (!checkIn) return;
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionBegin(GAMissionTypeMainGame, data->getCurrentMainGameID());
    engine::Director::getInstance()->replaceScene(checkIn);
}

// `floor` is used only when the case was not opened from the book, so it may be null otherwise.
// With reportQuit set, leaving counts as a failed mission with the reason "quit".
void ClinicWorkScene::leaveCase(engine::Scene* floor, bool reportQuit) {
    GameDataService* data = qp::Singleton<GameDataService>::getInstance();
    engine::Director::getInstance()->replaceScene(data->isEnterFromHandBook() ? HandBookScene::scene() : floor);
    if (reportQuit)
        qp::Singleton<GameAnalyticsService>::getInstance()->onMissionFailed(GAMissionTypeMainGame, data->getCurrentMainGameID(), "quit");
}

void ClinicWorkScene::backCallback(engine::Ref*) {
    if (_leaving) return;
    _leaving = true;
    playSound(kTouchSound);
    // Asked here so that backScene() does not build a scene that leaveCase() would not use.
    const bool fromBook = qp::Singleton<GameDataService>::getInstance()->isEnterFromHandBook();
    leaveCase(fromBook ? nullptr : backScene(), reportsQuit());
}

// freshScene() is tried before _leaving is set, so when it gives null the other buttons go on
// working.
void ClinicWorkScene::retryCallback(engine::Ref*) {
    if (_leaving) return;
    engine::Scene* again = freshScene();
    if (!again) return;
    _leaving = true;
    playSound(kTouchSound);
    engine::Director::getInstance()->replaceScene(again);
}

void ClinicWorkScene::shareCallback(engine::Ref* sender) { sharePanel(this, sender); }

// Draws "BgPanel" and then the nodes named in `over` into a picture the size of the root, so later
// names lie on top; a name that is not found is skipped. A side below 1 is refused because the
// cast to int would cut, say, 0.5 to 0.
void ClinicWorkScene::sharePanel(engine::Node* root, engine::Ref* sender, std::initializer_list<const char*> over) {
    engine::Node* panel = root ? ui()->seekNodeByName(root, "BgPanel") : nullptr;
    const engine::Size size = root ? root->getContentSize() : engine::Size();
    if (!panel || size.width < 1 || size.height < 1) {
        engine::log("clinic scene: nothing to share");
        return;
    }
    engine::RenderTexture* picture = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!picture) return;
    picture->beginWithClear(1, 1, 1, 1);
    picture->visitNode(panel);
    for (const char* name : over)
        if (engine::Node* more = ui()->seekNodeByName(root, name)) picture->visitNode(more);
    picture->end();
    ui()->shareImage(picture, dynamic_cast<engine::Node*>(sender));
}

// The comb jumps onto the hair and makes its strokes one after another. Their lengths are in
// design units: a dx of 20 at sizeScale 2 moves it 40. completeStep() is the last action of the
// sequence, so the step lasts as long as the strokes add up to, while the hair fades over its own
// 2 seconds.
void ClinicWorkScene::combHair(int no, const std::vector<Stroke>& strokes) {
    if (!lockTool(no)) return;
    engine::Node* comb = toolNode(no);
    engine::Node* hair = find("hair");
    if (hair && comb->getParent()) comb->setPosition(comb->getParent()->convertToNodeSpace(worldPosition(hair)));
    playSound("sound/comb.mp3");
    std::vector<engine::FiniteTimeAction*> steps;
    for (const Stroke& k : strokes) steps.push_back(engine::MoveBy::create(k.seconds, engine::Vec2(k.dx * sizeScale, k.dy * sizeScale)));
    steps.push_back(engine::CallFunc::create([this, no] { completeStep(no, _seatedPatient, true); }));
    comb->runAction(engine::Sequence::create(steps));
    if (hair) hair->runAction(engine::FadeOut::create(2.0f));
    resetPatientEyes();
}

void ClinicWorkScene::playAnimation(const char* name) {
    if (sceneTimeline && sceneTimeline->isAnimationInfoExists(name)) sceneTimeline->play(name, false);
}

// Without the timeline or the named animation `then` runs at once, so a step that waits for the
// animation still goes on.
void ClinicWorkScene::playAnimationThen(const char* name, std::function<void()> then) {
    if (!sceneTimeline || !sceneTimeline->isAnimationInfoExists(name)) {
        if (then) then();
        return;
    }
    sceneTimeline->setAnimationEndCallFunc(name, std::move(then));
    sceneTimeline->play(name, false);
}

// The first half of the listening step: the tool stays locked, and heartHeard() later plays the
// wave back and ends the step. Without a "heart" node the stethoscope moves to where it already
// is, so the wave still follows after 0.2 seconds.
void ClinicWorkScene::listenToHeart(int no) {
    if (!lockTool(no)) return;
    playSound("sound/heartBeat.mp3");
    engine::Node* stethoscope = toolNode(no);
    engine::Node* heart = find("heart");
    const engine::Vec2 to = heart && stethoscope->getParent() ? stethoscope->getParent()->convertToNodeSpace(worldPosition(heart))
                                                              : stethoscope->getPosition();
    stethoscope->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, to),
                                                    engine::CallFunc::create([this] { playAnimation("playHeartWave"); })));
}

// Hands the thing from its parent to the tray without a visible jump: its world point is read
// while it still has the old parent and then turned into the tray's space. With `aim` false,
// `landing` is ignored and the thing hops on the spot while it turns by `angle`.
void ClinicWorkScene::tossIntoTray(engine::Node* thing, engine::Node* tray, int tag, float angle, engine::Vec2 landing, bool aim,
                                   std::function<void()> landed) {
    if (!thing || !tray) return;
    const engine::Vec2 at = worldPosition(thing);
    // Removal gives up the old parent's reference; this one keeps the node alive until the tray
    // takes it.
    engine::RefPtr<engine::Node> keep(thing);
    thing->removeFromParentAndCleanup(false);
    thing->setTag(tag);
    thing->setPosition(tray->convertToNodeSpace(at));
    tray->addChild(thing);
    if (!aim) landing = thing->getPosition();
    thing->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::RotateBy::create(0.3f, angle), engine::JumpTo::create(0.3f, landing, 50.0f * sizeScale, 1)),
        engine::CallFunc::create(std::move(landed))));
}

// ---- the eye scenes' cotton swab ---------------------------------------------------------------------

void ClinicWorkScene::rubSpot(engine::Node* swab, engine::Vec2 landing, std::function<void()> done) {
    if (!swab) return;
    // The turns alternate between 5 and -5 degrees, starting with 5 because the swab has just been
    // tilted to -5, and a last one brings it back to 0. `done` comes after 0.3 + 0.1 + 6 x 0.2 +
    // 0.1 = 1.7 seconds; without a swab it is not called.
    std::vector<engine::FiniteTimeAction*> rub;
    rub.push_back(engine::MoveTo::create(0.3f, landing));
    rub.push_back(engine::RotateTo::create(0.1f, -5));
    for (int turn = 0; turn < 6; ++turn) rub.push_back(engine::RotateTo::create(0.2f, turn % 2 == 0 ? 5 : -5));
    rub.push_back(engine::RotateTo::create(0.1f, 0));
    rub.push_back(engine::CallFunc::create(std::move(done)));
    swab->runAction(engine::Sequence::create(rub));
}

// Three parts follow one another, each started by the end of the one before: the "pop" animation,
// the swab's move over the tray, and the dirt's jump into it. Where the timeline, swab, tray or
// dirt is missing, `done` is called straight away, so the step goes on without the rest.
void ClinicWorkScene::swabDirtToTray(int toolNo, engine::Node* tray, int index, std::function<void()> done) {
    if (!sceneTimeline) return done();
    sceneTimeline->setAnimationEndCallFunc("pop", [this, toolNo, tray, index, done] {
        DragToRectTool* tool = getTool(toolNo);
        engine::Node* swab = tool ? tool->getBaseNode() : nullptr;
        if (!swab || !tray) return done();
        const engine::Size size = swab->getContentSize();
        // The offset is a share of the swab's size: a swab 100 by 200 stops at (30, 70) from the
        // tray's position.
        const engine::Vec2 over =
            swab->getParent()->convertToNodeSpace(worldPosition(tray)) + engine::Vec2(size.width * 0.3f, size.height * 0.35f);
        swab->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, over), engine::CallFunc::create([swab, tray, index, done] {
            engine::Node* dirt = swab->getChildByTag(index);
            if (!dirt) return done();
            engine::Node* place = tray->getChildByTag(index);
            const engine::Size dirtSize = dirt->getContentSize();
            // Dirt 50 by 20 lands at (30, -2) from its place. In the tray it is tagged index +
            // 100, so getChildByTag(index) still finds the place and not the dirt.
            const engine::Vec2 beside(dirtSize.width * 0.6f, -dirtSize.height * 0.1f);
            tossIntoTray(dirt, tray, index + 100, -45, place ? place->getPosition() + beside : engine::Vec2(), place != nullptr, done);
        })));
    });
    sceneTimeline->play("pop", false);
}

// The strokes 12.5, -25, 25, -25 swing to both sides of `to` and end 12.5 left of it, all times
// sizeScale. `rubbed` comes after 0.2 + 0.2 + 3 x 0.4 = 1.6 seconds and `after` 0.3 later. Without
// a tissue neither is called.
void ClinicWorkScene::rubTissue(engine::Node* tissue, engine::Vec2 to, std::function<void()> rubbed, std::function<void()> after) {
    if (!tissue) return;
    const float s = sizeScale;
    auto rub = [s](float seconds, float dx) { return engine::EaseSineInOut::create(engine::MoveBy::create(seconds, engine::Vec2(dx * s, 0))); };
    tissue->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
        engine::MoveTo::create(0.2f, to), rub(0.2f, 12.5f), rub(0.4f, -25), rub(0.4f, 25), rub(0.4f, -25),
        engine::CallFunc::create(std::move(rubbed)), engine::DelayTime::create(0.3f), engine::CallFunc::create(std::move(after))}));
}

// Ends the step that listenToHeart() began. Without a seated patient the happy face and the stars
// are left out, but the next tool is unlocked all the same.
void ClinicWorkScene::heartHeard(int no) {
    playAnimation("backHeartWave");
    if (DragToRectTool* tool = getTool(no)) tool->backToOrigin();
    if (_seatedPatient) _seatedPatient->happy();
    playParticle(_seatedPatient);
    armHint();
    unlockNextTool();
    playSound(kGoodSound);
    resetPatientEyes();
}

// ---- ointment on red spots, rubbed in by the finger ----------------------------------------------------

void ClinicWorkScene::initRedPoints(int no) {
    // Cleared so that the finger rubs nothing until the ointment is on.
    _rubbingRedPoints = false;
    if (auto* spots = dynamic_cast<RedPointsScarNode*>(find("redPoints"))) {
        spots->initOnTransitionEnd();
        addScar("redPoints", spots, no);
    }
}

RedPointsScarNode* ClinicWorkScene::getRedPoints() const {
    auto it = _scars.find("redPoints");
    return it == _scars.end() ? nullptr : dynamic_cast<RedPointsScarNode*>(it->second);
}

void ClinicWorkScene::addRedPointGuides(GameGuideLayer* guides, engine::Node* tube) {
    if (!guides || !tube) return;
    // Each spot gets two hints: one leads the tube to it, under "redPoint" and its number, the
    // other sweeps the finger across it, under "greenPoint". At sizeScale 1 a spot at x 100 is
    // swept from 75 to 125.
    const engine::Vec2 rub(25 * sizeScale, 0);
    for (int k = 1; k <= 3; ++k) {
        const std::string spotName = numbered("redPoint%d", k);
        engine::Node* spot = find(spotName);
        if (!spot) continue;
        const engine::Vec2 p = worldPosition(spot);
        guides->showMoveGuide(worldPosition(tube), p, spotName);
        guides->showMoveGuide(p - rub, p + rub, numbered("greenPoint%d", k));
    }
}

void ClinicWorkScene::rubRedPoints(const engine::Vec2& worldPoint) {
    // Finger points count only in the rubbing phase, between the two reports that
    // redPointsReported() handles.
    if (!_rubbingRedPoints) return;
    if (RedPointsScarNode* spots = getRedPoints()) spots->fadePointsInRect(worldPoint);
    disarmHint();
}

// The spots report twice, and the tube's bLocked tells the reports apart: still unlocked, the
// ointment is on and rubbing starts; locked, the rubbing is done. Only the second report returns
// true, the caller's sign to close the step. The tube must therefore not be locked by anything
// else before the first.
bool ClinicWorkScene::redPointsReported(DragToRectTool* tube) {
    if (!tube) return false;
    armHint();
    if (!tube->bLocked) {
        // Ointment on all three spots: the tube is put away and the finger rubs.
        tube->bLocked = true;
        tube->backToOrigin();
        _rubbingRedPoints = true;
        playParticle(tube->getBaseNode());
        return false;
    }
    _rubbingRedPoints = false;
    if (engine::Node* spots = find("redPoints")) spots->setVisible(false);
    resetPatientEyes();
    return true;
}

// ---- the tweezers and the needles ------------------------------------------------------------------

NeedleScarNode* ClinicWorkScene::getNeedleScar() const {
    auto it = _scars.find("needle");
    return it == _scars.end() ? nullptr : dynamic_cast<NeedleScarNode*>(it->second);
}

std::string ClinicWorkScene::needleGuideName() const {
    NeedleScarNode* needles = getNeedleScar();
    return needles ? needles->getGuideNodeName() : std::string();
}

// A `total` of 0 or less leaves the node's own count. A positive one has to be set before
// initOnTransitionEnd(), the call in which a scar node builds its lists.
NeedleScarNode* ClinicWorkScene::addNeedleScar(int no, int total) {
    auto* needles = dynamic_cast<NeedleScarNode*>(find("needle"));
    if (!needles) return nullptr;
    if (total > 0) needles->setTotalCount(total);
    needles->initOnTransitionEnd();
    addScar("needle", needles, no);
    return needles;
}

void ClinicWorkScene::addNeedleGuides(GameGuideLayer* guides, int tweezersNo, int count) {
    for (int k = 1; k <= count; ++k)
        if (engine::Node* needle = find(numbered("needle%d", k)); needle && toolNode(tweezersNo))
            guides->showMoveGuide(worldPosition(toolNode(tweezersNo)), worldPosition(needle), numbered("needle%d", k));
}

// Without a held needle nothing happens, so it can follow any release of the tweezers. The held
// needle is looked up before cancel(), because heldNeedleTag() may ask the scar node which needle
// is the current one.
void ClinicWorkScene::letGoTweezers(int no, const Tweezers& how) {
    engine::Node* tweezers = toolNode(no);
    if (!needleHeld || !tweezers) return;
    needleHeld = false;
    if (engine::Node* held = tweezers->getChildByTag(heldNeedleTag(how))) held->setVisible(false);
    if (engine::Node* jaw = tweezers->getChildByTag(how.jawTag)) jaw->setRotation(0);
    if (NeedleScarNode* needle = getNeedleScar()) needle->cancel();
    playAnimation("back");
}

// A fixed heldTag wins. Otherwise the scar node's current needle gives the tag, as long as it lies
// in 1..needles: with needles 3, a 2 stays 2, while 0 or 4 becomes 1.
int ClinicWorkScene::heldNeedleTag(const Tweezers& how) const {
    if (how.heldTag) return how.heldTag;
    NeedleScarNode* needles = getNeedleScar();
    const int tag = needles ? needles->getCurNeedleTagNum() : 1;
    return tag >= 1 && tag <= how.needles ? tag : 1;
}

// Meant for each move of the tweezers, in two phases told apart by needleHeld. Empty tweezers look
// for a needle at their tip; on a catch their own child for that needle is shown and the call
// ends, so the drop needs a further move. Full tweezers do nothing until the tip is inside the
// tray's box, then let the needle jump.
void ClinicWorkScene::moveTweezers(int no, const Tweezers& how, std::function<void(int)> landed) {
    engine::Node* tweezers = toolNode(no);
    NeedleScarNode* needle = getNeedleScar();
    if (!tweezers || !needle) return;
    // tipRaise is a share of the tool's height: 0.5 on tweezers 80 high puts the tip 40 above
    // their position.
    const engine::Vec2 tip = worldPosition(tweezers) + engine::Vec2(0, tweezers->getContentSize().height * how.tipRaise);
    engine::Node* jaw = tweezers->getChildByTag(how.jawTag);
    if (!needleHeld) {
        if (!needle->fadePointsInRect(tip)) return;
        if (engine::Node* held = tweezers->getChildByTag(heldNeedleTag(how))) held->setVisible(true);
        if (jaw) jaw->setRotation(-3);
        needleHeld = true;
        playAnimation("pop");
        playSound(kTouchSound);
        return;
    }
    // Looked up once: the tweezers' moves ask for it on every step of a drag.
    if (!_tweezersTray || _tweezersTrayName != how.tray) {
        _tweezersTray = find(how.tray);
        _tweezersTrayName = how.tray;
    }
    engine::Node* tray = _tweezersTray;
    const int tag = heldNeedleTag(how);
    engine::Node* held = tweezers->getChildByTag(tag);
    if (!tray || !held || !DragToRectTool::getWorldBoundingBox(tray).containsPoint(tip)) return;
    // Read before the toss and handed to `landed`, so the callback gets the count as it stood at
    // the drop. It also picks the place: with 3 left the needle flies to the tray's child tagged
    // 3, and without such a child it hops where it is.
    const int left = needle->getUnCompleteCount();
    engine::Node* place = tray->getChildByTag(left);
    needleHeld = false;
    if (jaw) jaw->setRotation(0);
    // In the tray it takes a tag of its own, so that the tray's places keep theirs.
    tossIntoTray(held, tray, 100 + (how.heldTag ? left : tag), 90, place ? place->getPosition() : engine::Vec2(), place != nullptr,
                 [left, landed = std::move(landed)] {
                     if (landed) landed(left);
                 });
}

void ClinicWorkScene::moveTweezers(int no, float tipRaise, std::function<void()> landed) {
    moveTweezers(no, Tweezers{.tipRaise = tipRaise}, [landed = std::move(landed)](int) {
        if (landed) landed();
    });
}

// `left` still includes the needle that has just landed. With 3 a sound plays and the count
// becomes 2; with 1 last() runs and the count becomes 0. last() runs before the count is lowered,
// so it still sees the old one.
void ClinicWorkScene::needleLanded(int left, const std::function<void()>& last) {
    playAnimation("back");
    if (left > 1) {
        playSound("sound/ointment.mp3");
    } else if (last) {
        last();
    }
    if (NeedleScarNode* needle = getNeedleScar()) needle->setUnCompleteCount(left - 1);
}

// For steps that end with the last needle: the earlier ones just lower the count, and the last
// also unlocks the next tool and restarts the hint.
void ClinicWorkScene::needleDropped() {
    NeedleScarNode* needle = getNeedleScar();
    if (!needle) return;
    needleLanded(needle->getUnCompleteCount(), [this] {
        unlockNextTool();
        armHint();
        if (_seatedPatient) _seatedPatient->happy();
        playParticle(_seatedPatient);
        playSound(kGoodSound);
    });
}

// ---- the medicine dropper -------------------------------------------------------------------------

namespace {
// A node that is null or not a Sprite is left as it is.
void setPicture(engine::Node* node, const char* file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setTexture(file);
}
}  // namespace

// `dropping` belongs to the caller and is cleared on every pick, even when the dropper is missing.
// With the medicine made, the dropper turns full and tilts by 30 degrees, which resetDropper()
// undoes; otherwise picking it up opens the mini-game that makes it.
void ClinicWorkScene::pickDropper(int no, bool& dropping, bool made, MakeMedicineSceneDelegate* opener) {
    dropping = false;
    engine::Node* dropper = toolNode(no);
    if (!dropper) return;
    dropper->setScale(1.0f);
    if (made) {
        setPicture(dropper, kDropperFull);
        dropper->setRotation(30);
        return;
    }
    openMiniGame<MakeMedicineScene>(getTool(no), opener);
}

// Waits out `duration` first, so the dropper keeps its picture and tilt until then. The callback
// runs after this call has returned and so holds its own reference to the node.
void ClinicWorkScene::resetDropper(int no, float duration) {
    engine::Node* dropper = toolNode(no);
    if (!dropper) return;
    engine::RefPtr<engine::Node> keep(dropper);
    dropper->runAction(engine::Sequence::create(engine::DelayTime::create(duration), engine::CallFunc::create([keep] {
                                                    setPicture(keep.get(), kDropperEmpty);
                                                    keep->setRotation(0);
                                                })));
}

// The tool slides to the arm and vanishes there, and the scar node named cuffName takes over
// through onHit(); for a BloodPressureNode that shows the cuff and plays "pop". A tool 100 wide
// aims 20 to the right of the arm's position. Without that node it moves to where it already is,
// and the rest still follows.
void ClinicWorkScene::putOnCuff(int no, const std::string& cuffName) {
    engine::Node* cuff = toolNode(no);
    engine::Node* arm = find(cuffName);
    if (!cuff) return;
    engine::Vec2 to = cuff->getPosition();
    if (arm && cuff->getParent())
        to = cuff->getParent()->convertToNodeSpace(worldPosition(arm) + engine::Vec2(cuff->getContentSize().width * 0.2f, 0));
    cuff->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, to), engine::CallFunc::create([this, cuff, arm] {
                                                 cuff->setVisible(false);
                                                 if (auto* pressure = dynamic_cast<BaseScarNode*>(arm)) pressure->onHit();
                                                 _cuffOnArm = true;
                                                 armHint();
                                                 resetPatientEyes();
                                                 playSound("sound/ok.mp3");
                                             })));
}
