/*
 * Runs the spa as eight numbered steps, each done by dragging one tool. onEnter wires the tools
 * and buttons, and actionStart opens play once the opening timeline has ended. Touches pass
 * through startCallback to touchDown (swap in the held sprite, drop the hints), toolMoved (do the
 * work, mark the step) and toolReleased (restore the resting sprite, then hint again or open the
 * next tool). The handlers share _stepDone, _foamState and the _announce flags, so tools have to
 * be finished in order. The last release leads to the result layer, whose buttons leave the scene.
 */
#include "Home/SpaScene.h"

#include "App/DressUpDataService.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/GameTool.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "Home/HomeScene.h"
#include "UICommon/CommonUILayer.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/GameGuideLayer.h"
#include "UICommon/SceneLayout.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ParticleSystem.h"

QP_CCS_READER(SpaScene);

namespace {

constexpr const char* kTouchSound = "sound/touch.mp3";
constexpr const char* kPerfectSound = "sound/perfect.mp3";
// Tag of the breathing action on a node. The next number, 1000, marks the air timeline on the
// scene itself, so other tagged actions should keep clear of both.
constexpr int kBreathTag = 999;

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
void play(const char* sound) { engine::AudioEngine::getInstance()->playEffect(sound); }

/// The guides: name, from node, to node.
struct Guide {
    const char* name;
    const char* from;
    const char* to;
};
// The rows are read by position through GuideIndex, so a row added or moved here needs the same
// change there. The name is also the key under which the guide layer shows and hides the guide.
constexpr Guide kGuides[] = {
    {"salt_brushguide", "salt_brush", "salt_brush_0"}, {"flowerguide", "flower", "flower_0"},
    {"shampooguide", "Sprite_shampoo", "Panel_2"},     {"lotionguide", "Sprite_lotion", "spappGuide"},
    {"ppshowerguide", "spa_tool_hs_1", "Panel_2"},     {"mmbrushguide", "spa_xzt_mm_1", "Panel_3"},
    {"mmshowerguide", "spa_tool_hs_2", "Panel_3"},     {"hairdryerguide", "hair_dryer", "Panel_2"},
};
// Positions in kGuides, counted from 0: GSalt is row 0 and GDryer is row 7.
enum GuideIndex { GSalt, GFlower, GShampoo, GLotion, GPP, GMMBrush, GMMShower, GDryer };

/// A particle effect at the centre of `node`, gone when it has finished; null when it does not load.
engine::ParticleSystem* effectOn(engine::Node* node, const char* file) {
    if (!node) return nullptr;
    engine::ParticleSystem* effect = engine::ParticleSystem::create(file);
    if (!effect) {
        engine::log("SpaScene: no effect %s", file);
        return nullptr;
    }
    // The effect becomes a child of the node, so its position is in the node's own space: a node
    // of 200 x 100 gets it at (100, 50). As the effect removes itself when finished, a caller may
    // use the returned pointer at once but should not keep it.
    const engine::Size size = node->getContentSize();
    effect->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    effect->setAutoRemoveOnFinish(true);
    node->addChild(effect, 10);
    return effect;
}

}  // namespace

engine::Scene* SpaScene::scene() { return scenelayout::sceneOfLayout<SpaScene>(kLayout, "SpaScene", 0, kLayerTag); }

bool SpaScene::init() { return LXIAPScene::init(); }

engine::Node* SpaScene::find(const std::string& name) { return rewards::seek(this, name); }

// Gives null for a tag out of range, for a tool whose node was not found, and for any tag while
// _tools is still empty. The last case occurs when actionStart runs from onEnter before the tools
// are made.
qp::AutoBackMovableGameTool* SpaScene::getTool(int tag) const {
    return tag >= 0 && tag < static_cast<int>(_tools.size()) ? _tools[tag] : nullptr;
}

// World position of the node. A node's position is held in its parent's space, so the parent does
// the conversion; a node without a parent is taken as being in world space already. A null node
// gives the zero point.
engine::Vec2 SpaScene::pointOf(engine::Node* node) {
    if (!node) return engine::Vec2::ZERO;
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// World position of a point inside the node, given as fractions of its size from the lower left
// corner. For a node of 200 x 100, (0.3, 0.3) is the local point (60, 30), which is then converted
// to world space. The fractions pick the part of a sprite that matters, such as where a scoop
// pours.
engine::Vec2 SpaScene::pointIn(const std::string& name, float fx, float fy) {
    engine::Node* node = find(name);
    if (!node) return engine::Vec2::ZERO;
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * fx, size.height * fy));
}

// ---- entry ----------------------------------------------------------------------------------------------

void SpaScene::onEnter() {
    LXIAPScene::onEnter();
    // Set before the first-load check, so the music is lowered on each entry, while the setup
    // below runs once per scene object.
    engine::AudioEngine::getInstance()->setMusicVolume(0.3f);
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);

    if (engine::Node* bg = find("ui_bg_spa_38"))
        qp::Singleton<qp::QPUIHelper>::getInstance()->fixNodeWithContentMode(bg, this, qp::QPUIHelper::ContentModeFill);
    // Without the timeline no last-frame call would come, so actionStart is called directly and
    // the game can still begin.
    if (engine::layout::Timeline* opening = rewards::playTimeline(this, kLayout, "startAct", false))
        opening->setLastFrameCallFunc([this] { actionStart(); });
    else
        actionStart();

    _girl = GirlCharactor::createSPACharactor(1.16f);
    if (engine::Node* panel = find("CharactorPanel"); panel && _girl)
        panel->addChild(_girl);
    else
        engine::log("SpaScene: no girl in \"CharactorPanel\"");
    _foamState = 0;
    if (_girl) _girl->paopaoFadeIn(engine::Vec2::ZERO, 0);

    // Filled with nulls first so that a tool's index stays equal to its tag even when an earlier
    // node is missing. The same tag also indexes kToolNodes and kToolSteps, so those tables have
    // to keep one order.
    _tools.assign(kTools, nullptr);
    for (int tag = 0; tag < kTools; ++tag) {
        engine::Node* node = find(kToolNodes[tag]);
        qp::AutoBackMovableGameTool* tool = node ? qp::AutoBackMovableGameTool::createWithBaseNode(node) : nullptr;
        if (!tool) {
            engine::log("SpaScene: no tool \"%s\"", kToolNodes[tag]);
            continue;
        }
        tool->setTag(tag);
        tool->addTouchEventListener([this](engine::Ref* sender, engine::ui::TouchEventType type) { startCallback(sender, type); });
        // Just the salt brush can be picked up at first; the later tools are switched on as the
        // steps before them are finished.
        tool->setTouchEnabled(tag == SaltBrush);
        _tools[tag] = tool;
    }
    for (bool& done : _stepDone) done = false;
    // Each flag lets its tool be announced once; announceTool clears it.
    _announceLotion = _announcePPShower = _announceMMShower = _announceDryer = true;
    // A negative z-order draws the water behind its parent node instead of over it.
    for (const char* water : {"Particle_shower_0", "Particle_shower"})
        if (engine::Node* node = find(water)) node->setLocalZOrder(-1);

    if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer"))) {
        if (engine::ui::Button* b = result->getNextButton())
            b->addClickEventListener([this](engine::Ref* sender) { nextCallback(sender); });
        if (engine::ui::Button* b = result->getShareButton())
            b->addClickEventListener([this](engine::Ref* sender) { shareCallback(sender); });
        if (engine::ui::Button* b = result->getRestartButton())
            b->addClickEventListener([](engine::Ref*) {
                play(kTouchSound);
                engine::Director::getInstance()->replaceScene(SpaScene::scene());
            });
    }
    if (auto* bar = dynamic_cast<CommonUILayer*>(find("CommonUILayer"))) {
        if (engine::ui::Button* b = bar->getBackButton())
            b->addClickEventListener([this](engine::Ref* sender) { backCallback(sender); });
        if (engine::ui::Button* b = bar->getNextButton()) {
            b->addClickEventListener([this](engine::Ref* sender) { doneCallback(sender); });
            b->setVisible(false);
        }
    }
    _hairLatch = false;
}

void SpaScene::actionStart() {
    // Set first because the end of the salt pour reads it to decide whether the flower may be
    // announced right away or has to wait for this method.
    _startActEnded = true;
    nextToolParticles("spa_xzt_yy_1");
    breathAnimation("spa_xzt_yy_0", true);
    breathAnimation("spa_xzt_yy_1", true);
    // Has to come before the _flowerDue check at the end: announceFlower switches the flower's
    // touches on, and this line would switch them off again.
    setTakesTouches(Flower, false);
    // All eight guides are started and then hidden again, except the salt guide while step 1 is
    // still open. The name comparison is one of pointers, which works because both sides come from
    // the same table.
    for (const Guide& g : kGuides) guideMove(g.from, g.to, g.name);
    for (const Guide& g : kGuides)
        if (g.name != kGuides[GSalt].name || isStepDone(1)) hideGuide(g.name);
    // The salt may have been poured before the opening ended: the flower comes now.
    if (_flowerDue) announceFlower();
}

// ---- helpers --------------------------------------------------------------------------------------------

void SpaScene::guideMove(const std::string& from, const std::string& to, const std::string& guide) {
    auto* layer = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"));
    engine::Node* a = find(from);
    engine::Node* b = find(to);
    if (!layer || !a || !b) {
        engine::log("SpaScene: no guide %s", guide.c_str());
        return;
    }
    const engine::Size sa = a->getContentSize(), sb = b->getContentSize();
    layer->showMoveGuide(a->convertToWorldSpace(engine::Vec2(sa.width / 2, sa.height / 2)),
                         b->convertToWorldSpace(engine::Vec2(sb.width / 2, sb.height / 2)), guide);
}

// Looks the guide up by the text of its name, so any equal string works; a name that is not in the
// table does nothing.
void SpaScene::showGuide(const std::string& guide) {
    for (const Guide& g : kGuides)
        if (guide == g.name) guideMove(g.from, g.to, g.name);
}

void SpaScene::hideGuide(const std::string& guide) {
    if (auto* layer = dynamic_cast<GameGuideLayer*>(find("GameGuideLayer"))) layer->hideGuide(guide);
}

void SpaScene::scheduleGuide(void (SpaScene::*guide)(float), float delay) {
    scheduleOnce(static_cast<engine::SEL_SCHEDULE>(guide), delay);
}

// Stops the hints that are still waiting; one already on screen is taken away by hideGuide. A new
// guide method has to be added to this list too, or its hint could appear while a tool is in the
// player's hand.
void SpaScene::cancelGuides() {
    for (auto guide : {&SpaScene::guideSaltbrush, &SpaScene::guideFlower, &SpaScene::guideShampoo, &SpaScene::guideLotion,
                       &SpaScene::guidePPshower, &SpaScene::guideMMbrush, &SpaScene::guideMMshower, &SpaScene::guideHairdryer})
        unschedule(static_cast<engine::SEL_SCHEDULE>(guide));
}

// The scheduler identifies a pending call by its method, so each guide has a method of its own;
// that lets cancelGuides find them. The float is the scheduler's elapsed time and is not needed.
void SpaScene::guideSaltbrush(float) { showGuide(kGuides[GSalt].name); }
void SpaScene::guideFlower(float) { showGuide(kGuides[GFlower].name); }
void SpaScene::guideShampoo(float) { showGuide(kGuides[GShampoo].name); }
void SpaScene::guideLotion(float) { showGuide(kGuides[GLotion].name); }
void SpaScene::guidePPshower(float) { showGuide(kGuides[GPP].name); }
void SpaScene::guideMMbrush(float) { showGuide(kGuides[GMMBrush].name); }
void SpaScene::guideMMshower(float) { showGuide(kGuides[GMMShower].name); }
void SpaScene::guideHairdryer(float) { showGuide(kGuides[GDryer].name); }

// Switching on starts an endless pulse from scale 1 to 1.2 and back, 0.6 s a round. Switching off
// stops every action on the node, not just the breath, and sets the scale to 1, because the pulse
// may be cut at any size. Do not call it with false on a node whose move or fade still has to
// finish.
void SpaScene::breathAnimation(const std::string& name, bool on) {
    engine::Node* node = find(name);
    if (!node) return;
    if (!on) {
        node->stopAllActions();
        node->setScale(1.0f);
        return;
    }
    node->stopActionByTag(kBreathTag);  // one breath at a time
    engine::Action* breath = engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.2f), engine::ScaleTo::create(0.3f, 1.0f)));
    breath->setTag(kBreathTag);
    node->runAction(breath);
}

void SpaScene::nextToolParticles(const std::string& name) { effectOn(find(name), kUnlockEffect); }

// The sound is played even when the node is missing; effectOn then adds nothing.
void SpaScene::completeParticles(engine::Node* node) {
    play(kPerfectSound);
    effectOn(node, kBurstEffect);
}

void SpaScene::setOpacity(const std::string& name, uint8_t opacity) {
    if (engine::Node* node = find(name)) node->setOpacity(opacity);
}

void SpaScene::tintWhite(const std::string& name) {
    if (engine::Node* node = find(name)) node->setColor(engine::Color3B::WHITE);
}

void SpaScene::setTakesTouches(int tag, bool on) {
    if (qp::AutoBackMovableGameTool* tool = getTool(tag)) tool->setTouchEnabled(on);
}

// Opens a tool the first time its turn comes: effect, touches, white tint, breathing. The flag is
// passed by reference and cleared here, so later releases of the previous tool return false and do
// not repeat it. Callers use the true result for preparation that belongs to that first time.
bool SpaScene::announceTool(bool& pending, int tag, const char* sprite, const char* tinted) {
    if (!pending) return false;
    pending = false;
    nextToolParticles(sprite);
    setTakesTouches(tag, true);
    tintWhite(tinted);
    breathAnimation(sprite, true);
    return true;
}

// Steps count from 1 and the array from 0: step 1 is _stepDone[0], step 8 is _stepDone[7]. A
// number outside 1 to kTools is ignored.
void SpaScene::stepDone(int step) {
    if (step >= 1 && step <= kTools) _stepDone[step - 1] = true;
}

// Dresses the girl in an item of the wardrobe's second category. itemIndex counts from 0, while
// the log message counts from 1, so wear(1) asks for what the log calls item 2. A missing category
// or item leaves her as she is.
void SpaScene::wear(int itemIndex) {
    if (!_girl) return;
    DressUpDataService* wardrobe = qp::Singleton<DressUpDataService>::getInstance();
    const std::vector<DressUpType> types = wardrobe->getAllDressUpTypes(kWardrobe);
    if (types.size() < 2) {
        engine::log("SpaScene: the \"%s\" wardrobe has fewer than two categories", kWardrobe);
        return;
    }
    const std::vector<DressUpItem> items = wardrobe->getAllDressUpItemsByType(types[1], kWardrobe);
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) {
        engine::log("SpaScene: the \"%s\" wardrobe's second category has no item %d", kWardrobe, itemIndex + 1);
        return;
    }
    _girl->changeDressUpItem(items[itemIndex]);
}

// ---- touches --------------------------------------------------------------------------------------------

void SpaScene::startCallback(engine::Ref* sender, engine::ui::TouchEventType type) {
    auto* tool = dynamic_cast<qp::AutoBackMovableGameTool*>(sender);
    if (!tool) return;
    const int tag = tool->getTag();
    // The handlers below index kToolNodes and kToolSteps with the tag unchecked, so this is where
    // a bad tag has to be stopped.
    if (tag < 0 || tag >= kTools) return;
    switch (type) {
    case engine::ui::TouchEventType::BEGAN:
        // Stored before touchDown runs, since touchDown copies it for the salt brush.
        _touchDownPoint = tool->getTouchBeganPosition();
        touchDown(tag);
        break;
    case engine::ui::TouchEventType::MOVED: toolMoved(tag); break;
    // A cancelled touch is treated as a release, so the held sprite and the running water are put
    // away when the system interrupts a drag.
    case engine::ui::TouchEventType::ENDED:
    case engine::ui::TouchEventType::CANCELED: toolReleased(tag); break;
    }
}

// Pending hints are dropped whichever tool is taken. For tools with two sprites the resting one is
// made transparent and the held one opaque; toolReleased does the reverse, so a change to one of
// the pairs has to be made in both methods.
void SpaScene::touchDown(int tag) {
    cancelGuides();
    play(kTouchSound);
    switch (tag) {
    case SaltBrush:
        hideGuide(kGuides[GSalt].name);
        // _touchDownPoint is overwritten by a touch on any tool, so the salt brush measures its
        // lift from a copy of its own.
        _saltTouchDownPoint = _touchDownPoint;
        setOpacity("salt_brush", 255);
        setOpacity("spa_xzt_yy_1", 0);
        breathAnimation("spa_xzt_yy_0", false);
        breathAnimation("spa_xzt_yy_1", false);
        break;
    case Flower:
        hideGuide(kGuides[GFlower].name);
        breathAnimation("flower", false);
        break;
    case Shampoo:
        hideGuide(kGuides[GShampoo].name);
        breathAnimation("Sprite_shampoo", false);
        break;
    case Lotion:
        hideGuide(kGuides[GLotion].name);
        breathAnimation("Sprite_lotion", false);
        break;
    case PPShower:
        hideGuide(kGuides[GPP].name);
        if (engine::Node* water = find("Particle_shower")) water->setVisible(true);
        setOpacity("pp_shower", 255);
        setOpacity("spa_tool_hs_1", 0);
        breathAnimation("spa_tool_hs_1", false);
        if (engine::Node* shower = find("pp_shower")) shower->setScale(0.7f);
        break;
    case MMBrush:
        hideGuide(kGuides[GMMBrush].name);
        setOpacity("spa_brush", 255);
        setOpacity("spa_xzt_mm_1", 0);
        breathAnimation("spa_xzt_mm_1", false);
        breathAnimation("spa_xzt_mm_0", false);
        break;
    case MMShower:
        hideGuide(kGuides[GMMShower].name);
        if (engine::Node* water = find("Particle_shower_0")) water->setVisible(true);
        setOpacity("spa_shower", 255);
        setOpacity("spa_tool_hs_2", 0);
        breathAnimation("spa_tool_hs_2", false);
        if (engine::Node* shower = find("spa_shower")) shower->setScale(0.7f);
        break;
    case Dryer:
        hideGuide(kGuides[GDryer].name);
        breathAnimation("hair_dryer", false);
        break;
    default: break;
    }
    // The parent is raised, not the tool itself, because z-order counts among siblings: the whole
    // group then lies above the other panels.
    if (engine::Node* node = find(kToolNodes[tag]); node && node->getParent()) node->getParent()->setLocalZOrder(1000);
}

// Runs on every move of a held tool, so each piece of work is guarded by its step flag. The foam
// calls come after that flag in the conditions and are no longer made once the step is done. Their
// true result is what completes a step.
void SpaScene::toolMoved(int tag) {
    engine::Node* node = find(kToolNodes[tag]);
    const engine::Vec2 point = pointOf(node);
    engine::Node* burstAt = find("Panel_1");
    switch (tag) {
    case SaltBrush: {
        if (isStepDone(1)) break;
        const engine::Vec2 p = pointIn("salt_brush", 0.3f, 0.3f);
        // The scoop has to be lifted, not just touched: with sizeScale 2 and a touch begun at y
        // 300, the pour starts once this point is above y 400. The step is marked before pouring,
        // so the next move event cannot pour again.
        if (p.y - _saltTouchDownPoint.y > 50 * sizeScale) {
            stepDone(1);
            pourSalt(p);
        }
        break;
    }
    case Flower: {
        if (isStepDone(2)) break;
        const engine::Vec2 p = pointIn("flower", 0.5f, 0.2f);
        // The flower needs a smaller lift than the salt: with sizeScale 2, 60 units above the
        // touch point.
        if (p.y - _touchDownPoint.y > 30 * sizeScale) {
            stepDone(2);
            // From here on both pouring tools are finished with; the salt brush had stayed
            // touchable until the petals were poured.
            setTakesTouches(SaltBrush, false);
            setTakesTouches(Flower, false);
            pourPetals(p);
        }
        break;
    }
    case Shampoo:
        if (!isStepDone(3) && _girl && _girl->paopaoFadeIn(point, 0)) {
            stepDone(3);
            if (auto* tool = getTool(Shampoo)) tool->setEnabled(false);
            completeParticles(burstAt);
        }
        break;
    case Lotion:
        if (!isStepDone(4) && _girl && _girl->paopaoFadeIn(point, 1)) {
            stepDone(4);
            // The first rinse asks for 0 here and leaves 1 behind; the second rinse asks for that
            // 1 and sets it back to 0.
            _foamState = 0;
            if (auto* tool = getTool(Lotion)) tool->setEnabled(false);
            completeParticles(burstAt);
        }
        break;
    case PPShower:
        if (!isStepDone(5) && _girl) {
            // One shower rinses both foams: layer 1 comes from the lotion and layer 0 from the
            // shampoo. The result for layer 1 is not looked at; the step is completed by layer 0.
            _girl->paopaoFadeOut(point, 1);
            if (_girl->paopaoFadeOut(point, 0) && _foamState == 0) {
                _foamState = 1;
                wear(1);
                stepDone(5);
                completeParticles(burstAt);
            }
        }
        setOpacity("spa_tool_hs_1", 0);
        setOpacity("pp_shower", 255);
        limitShowerHeight("pp_shower", 0.7f);
        break;
    case MMBrush:
        if (!isStepDone(6) && _girl && _girl->paopaoFadeIn(point, 2)) {
            stepDone(6);
            if (auto* tool = getTool(MMBrush)) tool->setEnabled(false);
            completeParticles(burstAt);
        }
        break;
    case MMShower:
        // The state test stands last, so the foam of layer 2 fades under the shower whatever the
        // state is, but the step is completed only after the first rinse has left _foamState at 1.
        if (!isStepDone(7) && _girl && _girl->paopaoFadeOut(point, 2) && _foamState == 1) {
            _foamState = 0;
            if (auto* tool = getTool(MMShower)) tool->setEnabled(false);
            stepDone(7);
            completeParticles(burstAt);
        }
        setOpacity("spa_tool_hs_2", 0);
        setOpacity("spa_shower", 255);
        limitShowerHeight("spa_shower", 0.68f);
        break;
    case Dryer:
        if (isStepDone(8)) break;
        setOpacity("AirNode", 255);
        playAir();
        // transformHair is called on each move until step 8 is done and may report true many
        // times. The latch lets the finish be queued once; it follows 1 s later with the step
        // mark, the change of item and the burst.
        if (_girl && _girl->transformHair(point) && !_hairLatch) {
            _hairLatch = true;
            runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                                   stepDone(8);
                                                   wear(0);
                                                   completeParticles(find("Panel_1"));
                                               })));
        }
        break;
    default: break;
    }
}

void SpaScene::limitShowerHeight(const std::string& name, float factor) {
    engine::Node* shower = find(name);
    if (!shower) return;
    const float height = shower->getContentSize().height;
    if (pointIn(name, 0.1f, 1.0f).y > factor * height) shower->setPositionY(factor * height);
}

// The timeline is found again by its tag among the scene's actions, so no member has to hold it.
// If the layout cannot be loaded, the dryer works without the air.
void SpaScene::playAir() {
    // One air timeline for the whole visit, started again on every move.
    auto* air = dynamic_cast<engine::layout::Timeline*>(getActionByTag(kBreathTag + 1));
    if (!air) {
        air = engine::layout::Loader::createTimeline(kAirLayout);
        if (!air) return;
        air->setTag(kBreathTag + 1);
        runAction(air);
    }
    air->gotoFrameAndPlay(0, 10, true);
}

// A second sprite, "salt_brush_0", takes over from the dragged one, so the pour goes on even if
// the player lets go. The grains fall after 0.4 + 0.6 = 1.0 s, and the flower is due 0.5 s later,
// at 1.5 s. When a node is missing the animation is skipped but the flower still becomes due, so
// the game does not stop here.
void SpaScene::pourSalt(const engine::Vec2& from) {
    setOpacity("salt_brush", 0);
    engine::Node* scoop = find("salt_brush_0");
    engine::Node* panel = find("FlowerPanel");
    if (!scoop || !scoop->getParent() || !panel) {
        engine::log("SpaScene: nothing to pour the salt with");
        _flowerDue = true;
        if (_startActEnded) announceFlower();
        return;
    }
    scoop->setOpacity(255);
    // The point arrives in world space, while a position is set in the parent's space; the
    // conversion makes the scoop appear where the dragged one was.
    scoop->setPosition(scoop->getParent()->convertToNodeSpace(from));
    const engine::Size size = panel->getContentSize();
    scoop->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.4f, engine::Vec2(size.width * 0.6f, size.height * 0.4f)), engine::RotateBy::create(0.6f, -120),
        engine::CallFunc::create([this] {
            if (engine::Node* salt = find("salt_0")) {
                if (engine::ParticleSystem* grains = engine::ParticleSystem::create(kSaltEffect)) {
                    grains->setPosition(engine::Vec2(salt->getContentSize().width * 0.6f, 20 * sizeScale));
                    grains->setRotation(120);
                    grains->setAutoRemoveOnFinish(true);
                    salt->addChild(grains);
                }
                salt->runAction(engine::FadeOut::create(0.2f));
            }
            for (const char* water : {"spa_tool_yg_4_3", "spa_tool_yg_3_1"})
                if (engine::Node* node = find(water)) node->runAction(engine::FadeIn::create(0.3f));
        }),
        engine::DelayTime::create(0.5f), engine::Hide::create(), engine::CallFunc::create([this] {
            // If the opening is still running, the flag stays set and actionStart announces the
            // flower at its end.
            _flowerDue = true;
            if (_startActEnded) announceFlower();
        })));
}

void SpaScene::announceFlower() {
    _flowerDue = false;
    play(kPerfectSound);
    setOpacity("spa_xzt_yy_1", 255);
    setTakesTouches(Flower, true);
    tintWhite("flower");
    nextToolParticles("flower");
    breathAnimation("flower", true);
}

void SpaScene::pourPetals(const engine::Vec2& from) {
    setOpacity("flower", 0);
    engine::Node* flower = find("flower_0");
    engine::Node* panel = find("FlowerPanel");
    if (!flower || !flower->getParent() || !panel) {
        engine::log("SpaScene: nothing to pour the petals with");
        shampooPanelUp();
        return;
    }
    flower->setOpacity(255);
    flower->setPosition(flower->getParent()->convertToNodeSpace(from));
    const engine::Size size = panel->getContentSize();
    flower->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.4f, engine::Vec2(size.width * 0.6f, size.height * 0.4f)), engine::RotateBy::create(0.5f, -120),
        engine::CallFunc::create([this] {
            // The petals are added to the scene, not to the flower, so they are placed by the
            // window size and do not turn with the flower.
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            if (engine::ParticleSystem* petals = engine::ParticleSystem::create(kPetalEffect)) {
                petals->setPosition(engine::Vec2(win.width * 0.5f, win.height * 0.35f));
                petals->setAutoRemoveOnFinish(true);
                addChild(petals, 20);
            }
            if (engine::Node* floating = find("spa_tool_flow_1_55")) floating->runAction(engine::FadeIn::create(0.5f));
        }),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
            play(kPerfectSound);
            shampooPanelUp();
        })));
}

void SpaScene::shampooPanelUp() {
    if (engine::Node* panel = find("FlowerPanel")) panel->setVisible(true);
    if (engine::layout::Timeline* up = rewards::playTimeline(this, kLayout, "ShampooPanelAct", false))
        up->setFrameEventCallFunc([this](const engine::layout::FrameEvent& frame) { onFrameEvent(frame); });
    // Done outside the timeline check, so the shampoo can be used even when the animation does not
    // load.
    setTakesTouches(Shampoo, true);
    breathAnimation("Sprite_shampoo", true);
}

// Shared by the shampoo and mask panel timelines, which tell by a named frame when a tool is to be
// highlighted.
void SpaScene::onFrameEvent(const engine::layout::FrameEvent& frame) {
    if (frame.name == "emitter") {
        engine::ParticleSystem* effect = effectOn(find("Sprite_shampoo"), kUnlockEffect);
        // The shampoo hint waits until the highlight has played out. A missing effect, or one
        // whose duration is not above zero, gives a delay of 0.
        scheduleGuide(&SpaScene::guideShampoo, effect && effect->getDuration() > 0 ? effect->getDuration() : 0);
    } else if (frame.name == "emitter_0") {
        nextToolParticles("spa_xzt_mm_1");
    }
}

void SpaScene::toolReleased(int tag) {
    qp::AutoBackMovableGameTool* tool = getTool(tag);
    // Time the tool takes to glide back. Hints are scheduled after it: with the fallback of 0.3 s,
    // d + 0.5 shows the hint 0.8 s after the release.
    const float d = tool ? tool->getAutoBackDuration() : 0.3f;
    // Read once before the switch: it decides between hinting at the same tool again and moving on
    // to the next one.
    const bool done = isStepDone(kToolSteps[tag]);
    switch (tag) {
    case SaltBrush:
        setOpacity("salt_brush", 0);
        if (!done) {
            setOpacity("spa_xzt_yy_1", 255);
            scheduleGuide(&SpaScene::guideSaltbrush, d + 0.5f);
        } else {
            if (auto* flower = getTool(Flower)) flower->setEnabled(true);
            tintWhite("flower");
            scheduleGuide(&SpaScene::guideFlower, d + 1.5f);
        }
        break;
    case Flower:
        if (!done) scheduleGuide(&SpaScene::guideFlower, d + 0.5f);
        break;
    case Shampoo:
        if (!done) {
            scheduleGuide(&SpaScene::guideShampoo, d + 0.5f);
            break;
        }
        scheduleGuide(&SpaScene::guideLotion, d + 0.5f);
        announceTool(_announceLotion, Lotion, "Sprite_lotion", "LotionNode");
        break;
    case Lotion:
        if (!done) {
            scheduleGuide(&SpaScene::guideLotion, d + 0.5f);
            break;
        }
        scheduleGuide(&SpaScene::guidePPshower, d + 0.5f);
        if (announceTool(_announcePPShower, PPShower, "spa_tool_hs_1", "spa_tool_hs_1")) {
            // The held shower sprite is made visible but fully transparent; touchDown later shows
            // it by opacity alone.
            if (engine::Node* shower = find("pp_shower")) {
                shower->setVisible(true);
                shower->setOpacity(0);
            }
        }
        break;
    case PPShower:
        if (engine::Node* water = find("Particle_shower")) water->setVisible(false);
        setOpacity("pp_shower", 0);
        setOpacity("spa_tool_hs_1", 255);
        if (done) {
            // The foam tools and this shower are closed together before the mask brush opens, so
            // no new foam can be put on after the rinse. As the shower takes no further touch, the
            // mask panel is not brought in a second time.
            for (int t : {Lotion, Shampoo, PPShower}) setTakesTouches(t, false);
            setTakesTouches(MMBrush, true);
            if (engine::layout::Timeline* mask = rewards::playTimeline(this, kLayout, "MaskPanelAct", false))
                mask->setFrameEventCallFunc([this](const engine::layout::FrameEvent& frame) { onFrameEvent(frame); });
            breathAnimation("spa_xzt_mm_1", true);
            breathAnimation("spa_xzt_mm_0", true);
            scheduleGuide(&SpaScene::guideMMbrush, d + 2.0f);
        }
        break;
    case MMBrush:
        setOpacity("spa_xzt_mm_1", 255);
        setOpacity("spa_brush", 0);
        if (!done) {
            scheduleGuide(&SpaScene::guideMMbrush, d + 0.5f);
            break;
        }
        scheduleGuide(&SpaScene::guideMMshower, d + 0.5f);
        if (announceTool(_announceMMShower, MMShower, "spa_tool_hs_2", "spa_tool_hs_2")) {
            tintWhite("spa_shower");
            if (engine::Node* shower = find("spa_shower")) {
                shower->setVisible(true);
                shower->setOpacity(0);
            }
        }
        break;
    case MMShower:
        if (engine::Node* water = find("Particle_shower_0")) water->setVisible(false);
        if (engine::Node* shower = find("spa_shower")) {
            shower->setScale(0.7f);
            shower->setOpacity(0);
        }
        setOpacity("spa_tool_hs_2", 255);
        if (!done) {
            scheduleGuide(&SpaScene::guideMMshower, d + 0.5f);
            break;
        }
        scheduleGuide(&SpaScene::guideHairdryer, d + 0.5f);
        announceTool(_announceDryer, Dryer, "hair_dryer", "hair_dryer");
        break;
    case Dryer:
        setOpacity("AirNode", 0);
        if (!done) {
            scheduleGuide(&SpaScene::guideHairdryer, d + 0.5f);
            break;
        }
        setTakesTouches(Dryer, false);
        hideGuide(kGuides[GDryer].name);
        // The wait is a little longer than the glide back, so the dryer is in its place before the
        // layout's hiding animation starts.
        runAction(engine::Sequence::create(engine::DelayTime::create(d + 0.1f),
                                           engine::CallFunc::create([this] { showResult(false); })));
        break;
    default: break;
    }
}

// ---- the result and leaving -------------------------------------------------------------------------------

void SpaScene::showResult(bool hideGuides) {
    if (hideGuides)
        for (const Guide& g : kGuides) hideGuide(g.name);
    rewards::playTimeline(this, kLayout, "hideAnimation", false);
    if (auto* result = dynamic_cast<DisplayUILayer*>(find("DisplayUILayer")))
        result->showDisplayLayer();
    else
        engine::log("SpaScene: no result layer");
}

void SpaScene::nextCallback(engine::Ref*) {
    play(kTouchSound);
    GameDataService* data = gameData();
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionCompleted(GAMissionTypeMainGame, data->getCurrentMainGameID());
    // A visit from the handbook is a replay: it returns there without unlocking the page or
    // raising the evening's sub-level.
    if (data->isEnterFromHandBook()) {
        engine::Director::getInstance()->replaceScene(HandBookScene::scene());
        return;
    }
    HandBookService* book = qp::Singleton<HandBookService>::getInstance();
    book->setHandBookNodeUnlockAtNo(book->getDataByTitle("Spa").no, true);
    engine::Director::getInstance()->replaceScene(HomeScene::scene());
    // This is what counts the spa as finished for the evening; backCallback has no such call.
    data->setSubLevelUp(GameDataService::HOM, 0);
}

// Leaving early still unlocks the "Spa" page on a normal visit, but the sub-level stays as it was
// and the mission is reported as failed with the reason "quit".
void SpaScene::backCallback(engine::Ref*) {
    play(kTouchSound);
    GameDataService* data = gameData();
    if (data->isEnterFromHandBook()) {
        engine::Director::getInstance()->replaceScene(HandBookScene::scene());
    } else {
        HandBookService* book = qp::Singleton<HandBookService>::getInstance();
        book->setHandBookNodeUnlockAtNo(book->getDataByTitle("Spa").no, true);
        engine::Director::getInstance()->replaceScene(HomeScene::scene());
    }
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionFailed(GAMissionTypeMainGame, data->getCurrentMainGameID(),
                                                                        "quit");
}

void SpaScene::shareCallback(engine::Ref* sender) {
    play(kTouchSound);
    qp::Singleton<qp::QPUIHelper>::getInstance()->shareNodes(getContentSize(), {find("BgPanel"), find("CharactorPanel")},
                                                             dynamic_cast<engine::Node*>(sender));
}

// Goes to the result without the remaining steps. Waiting hints are cancelled and the tools closed
// first, so that neither a late guide nor a new drag can start under the result layer; guides
// already showing are hidden by passing true.
void SpaScene::doneCallback(engine::Ref*) {
    cancelGuides();
    for (int tag = 0; tag < kTools; ++tag) setTakesTouches(tag, false);
    showResult(true);
}
