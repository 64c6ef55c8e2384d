/*
 * Serves as the common base of treatment scenes, steered by a TreatmentFrame whose kind decides
 * where the patient comes from, whether quitting is reported and what the next and retry buttons
 * do. placePatient() settles the patient, which is retained until another is held or the scene
 * ends. The rest are building blocks for single steps: feeding medicine, working through spots,
 * injecting and burning with a laser. Spots and Laser objects are passed in by reference and used
 * again from later actions and timers, so they must live as long as the scene.
 */
#include "WorkPlace/TreatmentScene.h"

#include <algorithm>

#include "App/JSBCommonFunctions.h"
#include "Extension/HandBookService.h"
#include "GamePlay/MakeMedicineScene.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/render/Sprite.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"

// Fills in the defaults first and then what the kind changes. A Test, for example, gets the
// patient name "patient", no idle guide and an opening of its own, while ChainTreatment and
// SingleCase look for targets under "scarNode" and may push mini games.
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
    // Starts from the general frame, so mini games stay switched on; the shelf and the target root
    // set there are then replaced.
    TreatmentFrame f = frameOf(Kind::SingleCase, layout, std::move(tools));
    f.shelf = "plat";
    f.targetRoot.clear();
    f.patientLayout = patientLayout;
    f.eyesFollowTouch = true;
    return f;
}

TreatmentScene::~TreatmentScene() {
    // Gives back the reference taken in holdPatient().
    if (_patientNode) _patientNode->release();
}

void TreatmentScene::holdPatient(engine::Node* patient) {
    if (patient == _patientNode) return;
    // The new patient is retained before the old one is released, because the old one could be
    // what keeps the new one alive. Null simply lets go of the current patient.
    if (patient) patient->retain();
    if (_patientNode) _patientNode->release();
    _patientNode = patient;
}

engine::Node* TreatmentScene::buildPatient() {
    const std::string& layout = treatment().patientLayout;
    return layout.empty() ? nullptr : scenelayout::load(layout);
}

// A chain scene takes over the patient it already holds, a single case builds one from a layout,
// and the other two kinds find theirs in their own layout. The cast at the end gives null for a
// patient that is not a BasePatientNode, such as the side face, and the seated expressions are
// then skipped.
void TreatmentScene::placePatient() {
    const TreatmentFrame& f = treatment();
    switch (f.kind) {
        case Kind::ChainTreatment:
            // The scene's own targets are found before the face, which has a "scarNode" of its own, joins.
            if (!_targetRoot && !f.targetRoot.empty()) _targetRoot = find(f.targetRoot);
            // The patient handed over by the intro (none: the scene runs its tools without one).
            if (engine::Node* panel = find(f.patientPanel); panel && _patientNode) {
                // Centred on the panel's bottom edge: a panel 600 wide puts the patient at 300, 0.
                _patientNode->setPosition(engine::Vec2(panel->getContentSize().width / 2, 0));
                panel->addChild(_patientNode);
                onPatientTakenOver();
            }
            break;
        case Kind::SingleCase:
            if (engine::Node* built = buildPatient()) {
                // Held before it is attached, so the patient stays alive even when the layout has
                // no place for it.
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
    // The tool unlocked last: with a first number of 4 and two tools unlocked, that is 4 + 2 - 1 =
    // 5. It is enabled before the base class goes on with the return.
    if (DragToRectTool* tool = getTool(frame().firstToolNo + unlockedToolCount - 1)) tool->setBEnable(true);
    ClinicWorkScene::delayToolBack(dt);
}

// Replaces the clinic handling without calling it: here a touch only turns the patient's look.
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
    // Shared with retryCallback(), so after the first tap on either button a second one cannot
    // leave the scene again. The other kinds go to the base class before the flag is looked at.
    if (_leaving) return;
    _leaving = true;
    closeCase(f.caseTitle, f.caseRoom);
}

void TreatmentScene::retryCallback(engine::Ref* sender) {
    const TreatmentFrame& f = treatment();
    if (f.kind != Kind::Test) return ClinicWorkScene::retryCallback(sender);
    // Without a check-in to restart, the tap is ignored and the flag stays clear, so the next
    // button still works.
    if (_leaving || !f.checkIn) return;
    _leaving = true;
    restartCase(f.checkIn());
}

// ---- helpers of the cases in one scene -------------------------------------------------------------

void TreatmentScene::glideTo(engine::Node* node, float seconds, const engine::Vec2& worldPoint, std::function<void()> then) {
    // Without a node `then` is not called either, so a step must not count on it in that case.
    if (!node) return;
    // Converted once, at the start: if the parent moves during the glide, the target does not
    // follow.
    const engine::Vec2 to = node->getParent() ? node->getParent()->convertToNodeSpace(worldPoint) : worldPoint;
    node->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, to), engine::CallFunc::create(std::move(then))));
}

void TreatmentScene::endSingleCase(const std::string& bookTitle) {
    showResultLayer();
    // The bottom buttons and guides are hidden so that they do not stay in view with the result.
    if (engine::Node* buttons = find("BottomButtonPanel")) buttons->setVisible(false);
    if (engine::Node* guides = find("GameGuideLayer")) guides->setVisible(false);
    // An empty title means that this case unlocks nothing in the hand book.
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

// Keeps the tool's picture, its "spoon" child and the in-use node in step: the last two show or
// hide together. Each part may be null and is then left out.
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

// Once the medicine is made, picking it up starts the feeding pose; before that, the same pick
// opens the maker, and medicineBack() deals with the return.
void TreatmentScene::pickMedicine(int no, bool made, MakeMedicineSceneDelegate* maker, float heldScale) {
    if (made) return takeMedicine(no, heldScale);
    resetPatientEyes();
    openMiniGame<MakeMedicineScene>(getTool(no), maker);
}

void TreatmentScene::medicineBack(int no, bool made, bool& skipped) {
    if (skipped) {
        // `skipped` belongs to the caller. It is cleared before moving on, so one skip advances
        // the case once.
        skipped = false;  // the maker can be opened again
        nextCallback(nullptr);
    } else if (made) {
        if (DragToRectTool* medicine = getTool(no)) medicine->setMovable(true);
    }
}

// The patient turns sad at once, but the spoon stays in view for `after` seconds. The tool is
// looked up when the timer fires, not when it is set.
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

// Brings the spoon to the mouth and plays the whole feeding as one sequence on the tool. Counted
// from the start, the spoon arrives at 0.2 s, the sounds come at 0.2, 1.2 and 2.2 s, the tool goes
// back at 3.2 s, the bottle picture returns at 3.5 s and the case moves on at 4.0 s. Stopping the
// tool's actions cuts the chain, and the move to the next step with it.
void TreatmentScene::feedMedicine(int no, engine::Vec2 offset, bool goodSound) {
    engine::Node* tool = toolNode(no);
    engine::Node* mouth = find("mouth");
    if (!tool || !tool->getParent()) return;
    const engine::Size size = tool->getContentSize();
    // The offset is a share of the tool's size: 0.5, -0.25 on a tool of 80 by 120 shifts it by 40,
    // -30, in the units of the tool's parent.
    const engine::Vec2 to = tool->getParent()->convertToNodeSpace(worldPosition(mouth)) + engine::Vec2(offset.x * size.width, offset.y * size.height);
    // Makes a new action on each call, since one action object cannot stand at two places in a
    // sequence.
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
            // The way back starts here, with scale and rotation reset, because the tool may have
            // been enlarged or tilted while it was held.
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

// ---- spots -----------------------------------------------------------------------------------------

int TreatmentScene::Spots::openAt(const engine::Vec2& world) const {
    // Finished and null spots are passed over, and where boxes overlap the lower index wins. The
    // answer is an index into `nodes`, or -1.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (!done[i] && nodes[i] && DragToRectTool::getWorldBoundingBox(nodes[i]).containsPoint(world)) return static_cast<int>(i);
    return -1;
}

int TreatmentScene::Spots::firstOpen() const {
    for (size_t i = 0; i < done.size(); ++i)
        if (!done[i]) return static_cast<int>(i);
    return -1;
}

int TreatmentScene::Spots::doneCount() const {
    int n = 0;
    for (bool d : done) n += d ? 1 : 0;
    return n;
}

void TreatmentScene::Spots::pointAtFirstOpen() {
    const int open = firstOpen();
    // When every spot is done, `guide` keeps the last name it had.
    if (open >= 0 && nodes[static_cast<size_t>(open)]) guide = nodes[static_cast<size_t>(open)]->getName();
}

void TreatmentScene::collectSpots(Spots& spots, const char* format, int count, engine::Node* guideFrom, const engine::Vec2& fromOffset,
                                  const engine::Vec2& toOffset) {
    // Both lists are emptied and refilled together, since an index from one is used in the other.
    spots.nodes.clear();
    spots.done.clear();
    spots.busy = false;
    for (int n = 1; n <= count; ++n) {
        const std::string name = numbered(format, n);
        engine::Node* spot = findTarget(name);
        if (!spot) {
            engine::log("treatment %s: no spot \"%s\"", frame().layout.c_str(), name.c_str());
            continue;
        }
        // A spot that is not found leaves no gap: with only 1 and 3 present, spot 3 has index 1.
        // Code that needs the spot's number must therefore take it from the node.
        spots.nodes.push_back(spot);
        spots.done.push_back(false);
        // The two offsets differ in kind: `fromOffset` is added as it is, while `toOffset` is a
        // share of the spot's size, so 0.5, 0.5 on a spot of 40 by 40 adds 20, 20.
        if (_guides && guideFrom) {
            const engine::Size size = spot->getContentSize();
            _guides->showMoveGuide(worldPosition(guideFrom) + fromOffset,
                                   worldPosition(spot) + engine::Vec2(size.width * toOffset.x, size.height * toOffset.y), name);
        }
    }
    spots.pointAtFirstOpen();
}

// ---- timelines, sounds, clamps ---------------------------------------------------------------------

engine::layout::Timeline* TreatmentScene::timelineOn(engine::Node* node, const char* layout) {
    // Attaches the timeline without playing anything; the caller starts an animation on the
    // result, which may be null.
    engine::layout::Timeline* timeline = node ? scenelayout::timeline(layout) : nullptr;
    if (timeline) node->runAction(timeline);
    return timeline;
}

engine::layout::Timeline* TreatmentScene::playOn(engine::Node* node, const char* layout, const char* animation, bool loop,
                                                 std::function<void()> atEnd) {
    engine::layout::Timeline* timeline = node ? scenelayout::timeline(layout) : nullptr;
    // `atEnd` is called at once when there is nothing to play, so a chain of steps goes on without
    // the animation. Callers must be ready for it to run before this call returns.
    if (!timeline || !timeline->isAnimationInfoExists(animation)) {  // nothing to wait for
        if (atEnd) atEnd();
        return nullptr;
    }
    node->runAction(timeline);
    // Set before play(), so that the end cannot come before there is something to call.
    if (atEnd) timeline->setAnimationEndCallFunc(animation, std::move(atEnd));
    timeline->play(animation, loop);
    return timeline;
}

// The returned id is the handle for stopping the sound, which a looping one needs.
unsigned int TreatmentScene::playEffect(const char* file, bool loop) {
    return engine::AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

// Returns a check to run while the tool moves; it caps the height and leaves x alone. With a
// bounding box 200 high and a share of 0.5, a tool at y 130 is put back to 100. With `toOwnHeight`
// the landing height comes from the unscaled content instead: a content height of 160 puts it at
// 80.
std::function<void()> TreatmentScene::keepBelow(int no, float share, bool toOwnHeight) {
    return [this, no, share, toOwnHeight] {
        engine::Node* node = toolNode(no);
        if (!node || !node->getParent()) return;
        engine::Vec2 at = worldPosition(node);
        if (at.y <= node->getBoundingBox().size.height * share) return;
        at.y = (toOwnHeight ? node->getContentSize().height : node->getBoundingBox().size.height) * share;
        node->setPosition(node->getParent()->convertToNodeSpace(at));
    };
}

// The same cap for x, measured by the bounding box: 300 wide with a share of 2 turns x 650 into
// 600.
std::function<void()> TreatmentScene::keepLeftOf(int no, float share) {
    return [this, no, share] {
        engine::Node* node = toolNode(no);
        if (!node || !node->getParent()) return;
        engine::Vec2 at = worldPosition(node);
        if (at.x <= node->getBoundingBox().size.width * share) return;
        at.x = node->getBoundingBox().size.width * share;
        node->setPosition(node->getParent()->convertToNodeSpace(at));
    };
}

// ---- the injector ----------------------------------------------------------------------------------

void TreatmentScene::pickInjector(int no, Spots& pus) {
    if (engine::Node* injector = toolNode(no)) injector->setScale(1.0f);
    // inject() sets this flag and does not clear it, so one pick of the injector treats one spot.
    pus.busy = false;
}

// Swaps the dragged injector for the syringe of the layout, which flies to the spot, plays "shot"
// and leaps off the screen. The injector returns when the syringe has gone. `flying` is called as
// the leap begins, not when it lands, and is told whether this was the last spot.
void TreatmentScene::inject(int no, Spots& pus, const Injection& how, std::function<void(bool)> flying) {
    engine::Node* injector = toolNode(no);
    engine::Node* syringe = find("InjectorNode");
    if (pus.busy || !injector || !syringe || !syringe->getParent()) return;
    const int index = pus.openAt(worldPosition(injector));
    if (index < 0) return;
    pus.busy = true;
    // Marked before the syringe arrives, so `last` below already counts this spot: on the third of
    // three it is true while the syringe is still on its way.
    pus.done[static_cast<size_t>(index)] = true;
    engine::Node* spot = pus.nodes[static_cast<size_t>(index)];
    injector->setVisible(false);
    if (how.restScale > 0) injector->setScale(how.restScale);
    engine::Node* holder = syringe->getParent();
    // The syringe starts exactly where the injector was hidden; the two may have different
    // parents, hence the way through world space.
    syringe->setPosition(holder->convertToNodeSpace(worldPosition(injector)));
    syringe->setVisible(true);
    const engine::Size size = spot->getContentSize();
    const engine::Vec2 onSpot =
        holder->convertToNodeSpace(worldPosition(spot) - engine::Vec2(size.width * how.left, size.height * how.down));
    // Found by the spot's tag, not by its index, which would be off if an earlier spot was not
    // found.
    engine::Node* picture = findTarget(numbered(how.pusFormat, spot->getTag()));
    const bool last = pus.allDone();
    // `how` is a reference, and the lambdas run after this call has returned, so they get copies.
    // For `layout` only the pointer is copied; its text must stay valid.
    const float pusDelay = how.pusDelay;
    const char* layout = how.layout;
    // These references keep both nodes alive until the last callback has run.
    engine::RefPtr<engine::Node> keepSyringe(syringe);
    engine::RefPtr<engine::Node> keepInjector(injector);
    syringe->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, onSpot), engine::CallFunc::create([this, keepSyringe, keepInjector, picture, pusDelay, layout, last, flying] {
            if (picture) {
                if (pusDelay > 0) picture->runAction(engine::Sequence::create(engine::DelayTime::create(pusDelay), engine::FadeOut::create(1.0f)));
                else picture->runAction(engine::FadeOut::create(1.0f));
            }
            // If the layout has no "shot", playOn() calls the end function straight away and the
            // syringe still leaves.
            playOn(keepSyringe.get(), layout, "shot", false, [this, keepSyringe, keepInjector, layout, last, flying] {
                // On a layer of 1000 by 600 the leap goes to 2000, 300 with an arc 180 high, which
                // carries the syringe past the right edge.
                const engine::Size layer = getContentSize();
                keepSyringe->runAction(engine::Sequence::create(
                    engine::JumpTo::create(0.8f, engine::Vec2(layer.width * 2, layer.height / 2), layer.height * 0.3f, 1),
                    engine::DelayTime::create(0.1f), engine::CallFunc::create([this, keepSyringe, keepInjector, layout] {
                        // Puts the syringe back to its "empty" look before hiding it, ready for
                        // the next shot.
                        playOn(keepSyringe.get(), layout, "empty");
                        keepSyringe->setVisible(false);
                        keepInjector->setVisible(true);
                    })));
                if (flying) flying(last);
            });
        })));
}

// ---- the laser on pustules -------------------------------------------------------------------------

void TreatmentScene::initPustules(Laser& laser, engine::Node* panel, float burnSeconds) {
    // Starts from a fresh state, so the burn time has to be set after this line.
    laser = Laser{};
    laser.burnSeconds = burnSeconds;
    collectPustules(laser, panel);
    Laser* state = &laser;  // a member of this scene, which its own timer does not outlive
    schedule([this, state](float dt) { burn(*state, dt); }, kGuideTick, "clearDotUpdate");
}

void TreatmentScene::collectPustules(Laser& laser, engine::Node* panel) {
    laser.pustules.clear();
    // A null panel leaves the list empty, and tags without a child are skipped.
    for (int tag = 1; panel && tag <= kPustules; ++tag)
        if (engine::Node* p = panel->getChildByTag(tag)) laser.pustules.push_back(p);
}

// Null for tag 0, which stands for "no pustule", and for one that has burst, since it has left the
// list.
engine::Node* TreatmentScene::pustule(const Laser& laser, int tag) {
    for (engine::Node* p : laser.pustules)
        if (p->getTag() == tag) return p;
    return nullptr;
}

void TreatmentScene::pickLaser(Laser& laser) {
    laser.released = false;
    if (engine::Node* beam = find("laser")) beam->setVisible(true);
    // The sound loops, so its id is kept until releaseLaser() or a hit stops it.
    laser.holding = playEffect("sound/laserHolding.mp3", true);
}

void TreatmentScene::releaseLaser(Laser& laser) {
    if (engine::Node* beam = find("laser")) beam->setVisible(false);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (laser.holding) audio->stopEffect(laser.holding);
    if (laser.firing) audio->stopEffect(laser.firing);
    laser.holding = laser.firing = 0;
    // Has to come before `current` is cleared, since the tag says which pustule to calm.
    stopPustule(laser, laser.current);
    laser.current = 0;
    laser.released = true;
}

void TreatmentScene::stopPustule(const Laser& laser, int tag) {
    engine::Node* p = pustule(laser, tag);
    if (!p) return;
    p->stopAllActions();
    // The pulse can be cut off halfway, at a scale near 0.8, so full size is set by hand.
    p->setScale(1.0f);
    // A pustule's flash is its sibling, with a tag higher by kPustules.
    if (engine::Node* flash = p->getParent()->getChildByTag(tag + kPustules)) {
        flash->stopAllActions();
        flash->setVisible(false);
    }
}

// Looks for the pustule whose area holds the beam and reacts only to a change: onto one, it starts
// the flash, the pulse and the firing sound; off all of them, it stops these and returns to the
// holding sound. The burning itself is done by burn() on its timer, which reads `current`.
void TreatmentScene::moveLaser(Laser& laser) {
    engine::Node* beam = find("laser");
    if (!beam) return;
    const engine::Vec2 point = worldPosition(beam);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (engine::Node* p : laser.pustules) {
        // The hit is tested against a separate area, "rect2" for the pustule with tag 2, and not
        // against its picture.
        engine::Node* area = p->getParent()->getChildByName(numbered("rect%d", p->getTag()));
        if (!area || !DragToRectTool::getWorldBoundingBox(area).containsPoint(point)) continue;
        const int tag = p->getTag();
        // Still on the same pustule: returning here keeps each small move from restarting the
        // pulse and the sound.
        if (tag == laser.current) return;
        // Straight on from one pustule to another: the one before keeps burning until the beam leaves.
        laser.previous = laser.current ? laser.current : tag;
        laser.current = tag;
        if (engine::Node* flash = p->getParent()->getChildByTag(tag + kPustules)) {
            std::vector<engine::FiniteTimeAction*> blinks;
            // Three blinks of 0.2 s each, 0.6 s in all, ending hidden.
            for (int k = 0; k < 3; ++k) {
                blinks.push_back(engine::Show::create());
                blinks.push_back(engine::DelayTime::create(0.1f));
                blinks.push_back(engine::Hide::create());
                blinks.push_back(engine::DelayTime::create(0.1f));
            }
            flash->runAction(engine::Sequence::create(blinks));
        }
        p->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.8f), engine::ScaleTo::create(0.1f, 1.0f))));
        if (laser.holding) audio->stopEffect(laser.holding);
        laser.holding = 0;
        laser.firing = playEffect("sound/laserCharingAndFire.mp3");
        return;
    }
    // Already off before this move, so the holding sound is playing and must not be started a
    // second time.
    if (!laser.current) return;
    // Off every pustule: the one under the beam calms down.
    if (laser.firing) audio->stopEffect(laser.firing);
    laser.firing = 0;
    stopPustule(laser, laser.current);
    // After a slide from one pustule straight to another both are pulsing, so the earlier one is
    // stopped as well.
    if (laser.previous != laser.current) stopPustule(laser, laser.previous);
    laser.holding = playEffect("sound/laserHolding.mp3", true);
    laser.current = 0;
}

void TreatmentScene::burn(Laser& laser, float dt) {
    engine::Node* p = pustule(laser, laser.current);
    if (!p) {
        // Refilled on each tick without a target, so a beam that leaves too early has to start
        // over.
        laser.countdown = laser.burnSeconds;
        return;
    }
    laser.countdown -= dt;
    // Zero is not yet enough: with 2 s to burn and ticks of 0.5 s, the countdown reaches 0 on the
    // fourth tick and the pustule bursts on the fifth.
    if (laser.countdown >= 0) return;
    // The pustule bursts.
    p->stopAllActions();
    // The pointer came from this list, so the search finds it. Once it is out, the beam can no
    // longer hit it.
    laser.pustules.erase(std::find(laser.pustules.begin(), laser.pustules.end(), p));
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create("Particles/PhymaExplode.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(p->getPosition());
        p->getParent()->addChild(burst);
    }
    // Hidden but not removed, so its tag and parent can still be used.
    p->setVisible(false);
    Laser* state = &laser;
    // The check waits half a second after the burst and ends the step only if nothing is left by
    // then. The key carries the tag, so each pustule has its own timer.
    scheduleOnce(
        [this, state](float) {
            if (state->pustules.empty()) pustulesGone();
        },
        0.5f, numbered("checkComplete%d", p->getTag()));
    // With no target the next tick refills the countdown, and the laser goes back to its holding
    // sound while it is still in hand.
    laser.current = 0;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (laser.firing) audio->stopEffect(laser.firing);
    laser.firing = 0;
    laser.holding = playEffect("sound/laserHolding.mp3", true);
}
