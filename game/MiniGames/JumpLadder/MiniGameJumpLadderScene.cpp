/*
 * Plays a timed stair climb in which two buttons jump one or two steps and bombs end the run. A
 * jump locks the buttons, advances the figure's index into the list of steps and scrolls the
 * scenery; the landing callback then scores or explodes, trims steps that have left the screen and
 * unlocks the buttons. The list runs from lowest to highest, and the index must shift whenever its
 * front is removed. The frame update separately runs the clock and the delay between a bomb and
 * the game-over panel.
 */
#include "MiniGames/JumpLadder/MiniGameJumpLadderScene.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ext/Menu.h"

MINIGAME_REGISTER_SCENE(11, MiniGameJumpLadderScene::scene);

namespace {

const char* const kJumpSound = "sound/MiniGames/FindDifferences/touchWrong.mp3";
const char* const kBoomSound = "sound/MiniGames/WhackBoo/WhackBoo_boom.mp3";

std::string pack(const std::string& file) { return MiniGameUtil::getGetJumpLadderPath(file.c_str()); }

/// "format" with the number filled in, as a path in the game's folder.
std::string numbered(const char* format, long number) {
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(number));
    return pack(name);
}

engine::Sprite* pictureSprite(const std::string& file) { return MiniGameUtil::createPackSprite(file, "stairs"); }

// Both ends are included; a last number below the first gives an empty list.
std::vector<std::string> frames(const char* format, int first, int last) {
    std::vector<std::string> files;
    for (int i = first; i <= last; ++i) files.push_back(numbered(format, i));
    return files;
}

/// The product of a draw and a small factor as a 32-bit signed integer, modulo m (a wrapped product may
/// be negative, and so may its remainder).
int wrappedProductMod(long draw, int factor, int m) {
    // The multiplication is done unsigned, where wrapping is defined, and then read as signed. A
    // draw of 500000000 times 5 wraps to -1794967296, and modulo 10 that leaves -6.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(draw) * static_cast<uint32_t>(factor));
    return product % m;
}

}  // namespace

// ---- a step ----

LadderProp* LadderProp::create(bool bomb, int item) {
    return engine::createObject<LadderProp>([&](LadderProp& step) { return step.initStep(bomb, item); });
}

// A negative `item` asks for a random item, and zero or more leaves the step empty. Bombs ignore
// it.
bool LadderProp::initStep(bool bomb, int item) {
    const std::string cloud = bomb ? pack("yun5.png") : numbered("yun%d.png", engine::Random::lrand48() % 4 + 1);
    // The step loads the cloud picture itself to get its content size, which the layout uses. If
    // that fails, a plain sprite keeps the step usable, with its children placed around whatever
    // size it has.
    if (!initWithFile(cloud)) {
        engine::log("stairs: no picture \"%s\"", cloud.c_str());
        if (!init()) return false;
    }
    setOpacity(0);  // what shows is the cloud child
    const engine::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    _cloud = pictureSprite(cloud);
    _cloud->setPosition(centre);
    addChild(_cloud, 0);

    if (bomb) {
        _type = kBomb;
        _item = pictureSprite(pack("zd.png"));
        _item->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f))));
    } else {
        // The squash runs on the child, so the step's own scale and the size used for spacing stay
        // unchanged.
        _cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.1f, 0.9f, 1.0f), engine::ScaleTo::create(0.1f, 1.0f, 1.0f),
            engine::ScaleTo::create(0.1f, 1.0f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f, 1.0f))));
        if (item < 0) {
            // The type, 1 to 10, is also the number of the item's picture.
            _type = static_cast<int>(1 + engine::Random::lrand48() % 10);
            _item = pictureSprite(numbered("daoju%d.png", _type));
        }
    }
    if (_item) {
        // An anchor low in the picture lets the item stand on the cloud's centre with most of it
        // above.
        _item->setAnchorPoint(engine::Vec2(0.5f, 0.2f));
        _item->setPosition(centre);
        addChild(_item, 1);
    }
    return true;
}

float LadderProp::dynamicValue(float x) const { return MiniGameUtil::shouldShowHighRetinaImages() ? x : x / 2; }

// Only the item fades; the cloud stays. Its dip goes down and back by the same amount, so it ends
// where it began, and it moves the child, leaving the step's own scrolling undisturbed.
void LadderProp::propFadeOut() {
    if (_item) _item->runAction(engine::FadeOut::create(0.1f));
    const float dip = dynamicValue(10);
    _cloud->runAction(engine::Sequence::create(engine::MoveBy::create(0.05f, engine::Vec2(0, -dip)),
                                               engine::MoveBy::create(0.05f, engine::Vec2(0, dip))));
}

// ---- the game ----

MiniGameJumpLadderScene::MiniGameJumpLadderScene() : GameFrame(kGameId) {}

minigame::GameSceneFrame MiniGameJumpLadderScene::sceneFrame() {
    return {MiniGameUtil::getGetJumpLadderPath("beijing.png"), -2, 0, true, kSeconds};
}

// Both layers are made in init() and attached here to the scene rather than the game, so init()
// must have run first. The start picture goes below and the buttons above.
void MiniGameJumpLadderScene::sceneBuilt(engine::Scene* scene) {
    scene->addChild(_buttonLayer.get(), 3);
    scene->addChild(_startLayer.get(), -1);
}

bool MiniGameJumpLadderScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    _designSize = kMiniGameSizeDevice;
    // Scales the positions and jump heights written for the small layout: 44 becomes 88 with the
    // high-resolution pictures.
    _unit = MiniGameUtil::shouldShowHighRetinaImages() ? 2.0f : 1.0f;

    _contentLayer = engine::Node::create();
    MiniGameUtil::scaleLayerToMiddleTop(_contentLayer, _designSize);
    addChild(_contentLayer, 1);
    // These two nodes have no parent yet; the members hold them until sceneBuilt() attaches them.
    _buttonLayer = engine::Node::create();
    _startLayer = engine::Node::create();

    initDaojuBeijing();
    InitPropArray();

    _startPicture = pictureSprite(pack("zhongjing.png"));
    _startPicture->setAnchorPoint(engine::Vec2::ZERO);
    _startPicture->setPosition(engine::Vec2::ZERO);
    _startLayer->addChild(_startPicture);

    _oneButton = engine::ext::MenuItemImage::create(pack("anniu3.png"), pack("anniu4.png"),
                                                    [this](engine::Ref* sender) { oneGridItemClick(sender); });
    _twoButton = engine::ext::MenuItemImage::create(pack("anniu1.png"), pack("anniu2.png"),
                                                    [this](engine::Ref* sender) { twoGridItemClick(sender); });
    _oneButton->setName("oneStepButton");
    _twoButton->setName("twoStepButton");
    auto* menu = engine::ext::Menu::create({_oneButton, _twoButton});
    menu->alignItemsHorizontallyWithPadding(10 * _unit);
    menu->setPosition(engine::Vec2(0.5f * _designSize.width, 0.15f * _designSize.height));
    _buttonLayer->addChild(menu);

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

engine::Sprite* MiniGameJumpLadderScene::newBackgroundDecoration() {
    return pictureSprite(numbered("beidaoju%d.png", engine::Random::lrand48() % 6 + 1));
}

void MiniGameJumpLadderScene::initDaojuBeijing() {
    const engine::Vec2 places[2] = {{123 * _unit, 342 * _unit}, {262 * _unit, 396 * _unit}};
    for (const engine::Vec2& at : places) {
        engine::Sprite* decoration = newBackgroundDecoration();
        decoration->setPosition(at);
        _contentLayer->addChild(decoration, 0);
        // The list keeps the order of arrival, which lets updateBeiJingDaoju() look only at the
        // front for one that has left.
        _decorations.emplace_back(decoration);
    }
}

void MiniGameJumpLadderScene::InitPropArray() {
    for (int i = 0; i < kFirstSteps; ++i) SortInitOneActor(i);
}

// Builds the opening stairs: the first step is empty and carries the figure, the last is a bomb,
// and those between hold random items.
void MiniGameJumpLadderScene::SortInitOneActor(int i) {
    const bool bomb = i == kFirstSteps - 1;
    LadderProp* step = LadderProp::create(bomb, i == 0 ? 0 : -1);
    if (!step) return;
    // Starts the count for addPropActor(), so the first added steps cannot follow this bomb with
    // another.
    if (bomb) _stepsSinceBomb = 0;
    step->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    step->setPosition(engine::Vec2(0.6f * step->getContentSize().width, 0.3f * _designSize.height) + stepDelta(i));
    _contentLayer->addChild(step, 1);
    _steps.emplace_back(step);
    if (i == 0) {
        _figure = pictureSprite(pack("ren1.png"));
        _figure->setAnchorPoint(engine::Vec2(0.6f, 0));
        // With the anchor at the bottom of the picture, the figure's feet rest on the step's
        // centre.
        _figure->setPosition(step->getPosition());
        _contentLayer->addChild(_figure, 2);
        _figureIndex = 0;
    }
}

void MiniGameJumpLadderScene::addPropActor() {
    const int k = _stepsSinceBomb;
    // The chance grows with the steps since the last bomb: none at 0 or 1, 20 percent at 2, 30 at
    // 3 to 5, and 50 from 6. At least two steps without a bomb therefore lie between bombs, and a
    // two-step jump can clear any one of them.
    const int chance = k >= 6 ? 50 : k >= 3 ? 30 : k == 2 ? 20 : 0;
    bool bomb = false;
    if (chance > 0 && engine::Random::lrand48() % 100 < chance) {
        bomb = true;
        _stepsSinceBomb = 0;
    } else {
        ++_stepsSinceBomb;
    }
    LadderProp* step = LadderProp::create(bomb, -1);
    if (!step) return;
    step->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Measured from the last step's present position, so the spacing holds however far the stairs
    // have scrolled.
    const engine::Vec2 last = _steps.empty() ? engine::Vec2(0, 0.3f * _designSize.height) : _steps.back()->getPosition();
    step->setPosition(last + stepDelta(1));
    _contentLayer->addChild(step, 1);
    _steps.emplace_back(step);
}

void MiniGameJumpLadderScene::oneGridItemClick(engine::Ref*) { jump(1); }

void MiniGameJumpLadderScene::twoGridItemClick(engine::Ref*) { jump(2); }

void MiniGameJumpLadderScene::jump(int n) {
    // Jumps count only while the clock runs; the count-down and the game-over panel lie over the
    // buttons anyway.
    if (_bombHit || _state != 0 || !_figure) return;
    // Stays locked until landed(), so two jumps cannot overlap and move the stairs or the index
    // twice.
    setButtonsEnabled(false);
    // The index moves at take-off; landed() uses it to find the step under the figure.
    _figureIndex += n;
    engine::AudioEngine::getInstance()->playEffect(kJumpSound);

    const float stepHeight = 44 * _unit;
    engine::FiniteTimeAction* leap = nullptr;
    // On the first jump the figure itself travels up the stairs, which stand still. From then on
    // it leaps on the spot while moveBg() slides everything back by the same distance.
    if (_firstJump) {
        leap = engine::JumpBy::create(kJumpTime, stepDelta(n), (n == 1 ? 1.5f : 2.5f) * stepHeight, 1);
        _firstJump = false;
    } else {
        moveBg(n);
        leap = engine::JumpBy::create(kJumpTime, engine::Vec2::ZERO, (n == 1 ? 2.0f : 3.0f) * stepHeight, 1);
    }
    // The running frames are optional: without them the leap plays alone and the landing callback
    // still follows.
    engine::FiniteTimeAction* body = leap;
    if (engine::Animate* run = MiniGameUtil::createFrameAnimation(frames("ren%d.png", 1, 4), 0.05f, true))
        body = engine::Spawn::create(leap, run);
    _figure->runAction(engine::Sequence::create(body, engine::CallFunc::create([this, n] {
        if (n == 1) {
            jumpOneGridEndCallBack();
        } else {
            jumpTwoGridEndCallBack();
        }
    })));
}

// Steps, decorations and start picture share one duration and one offset, so they move as a single
// scene under the figure.
void MiniGameJumpLadderScene::moveBg(int n) {
    const engine::Vec2 back = -stepDelta(n);
    if (_startPicture) {
        _startPicture->runAction(engine::Sequence::create(engine::MoveBy::create(kJumpTime, back), engine::CallFunc::create([this] {
            // The anchor is the left corner, so the picture is wholly off the screen only when x
            // is below minus its width. Clearing the pointer makes later jumps skip it.
            if (_startPicture && _startPicture->getPositionX() < -_startPicture->getContentSize().width) {
                _startPicture->removeFromParentAndCleanup(true);
                _startPicture = nullptr;
            }
        })));
    }
    updateBeiJingDaoju(n);
    ChangePropArray(n);
}

void MiniGameJumpLadderScene::updateBeiJingDaoju(int n) {
    if (!_decorations.empty()) {
        engine::Sprite* first = _decorations.front().get();
        // At most one decoration is replaced per jump. The new one is added before the loop below,
        // so it scrolls with the others from the start.
        if (first->getPositionX() < -first->getContentSize().width) {
            first->removeFromParentAndCleanup(true);
            _decorations.erase(_decorations.begin());
            engine::Sprite* decoration = newBackgroundDecoration();
            const engine::Size size = decoration->getContentSize();
            // Small offsets vary the entry point beyond the upper right corner; dx lies within -9
            // to 9 and dy is -2, 0 or 2.
            const int dx = wrappedProductMod(engine::Random::lrand48(), 5, 10);
            const int dy = wrappedProductMod(engine::Random::lrand48(), 10, 4);
            decoration->setPosition(engine::Vec2(_designSize.width + size.width / 2 + dx, _designSize.height + size.height + dy));
            _contentLayer->addChild(decoration, 0);
            _decorations.emplace_back(decoration);
        }
    }
    for (const auto& decoration : _decorations) decoration->runAction(engine::MoveBy::create(kJumpTime, -stepDelta(n)));
}

void MiniGameJumpLadderScene::ChangePropArray(int n) {
    // As many steps are added as are climbed, before the move starts, so the new ones slide along
    // and the stairs do not run out ahead of the figure.
    for (int i = 0; i < n; ++i) addPropActor();
    for (const auto& step : _steps) step->runAction(engine::MoveBy::create(kJumpTime, -stepDelta(n)));
}

void MiniGameJumpLadderScene::landed(int n) {
    if (_figureIndex >= 0 && _figureIndex < static_cast<int>(_steps.size())) {
        LadderProp* step = _steps[static_cast<size_t>(_figureIndex)].get();
        if (step->isBomb()) {
            step->stopAllActions();
            if (step->getItem()) step->getItem()->stopAllActions();
            // The bomb step is hidden but stays in the list, so the index still matches.
            step->setVisible(false);
            propBombRunAction();
        } else {
            // A jump scores the steps it climbed, so a double jump is worth 2, whatever item the
            // step holds.
            _score += n;
            step->propFadeOut();
            removeLowestStepWhenGone();
            // Two steps may have left the screen after a double jump, so the front is tested
            // again.
            if (n == 2) removeLowestStepWhenGone();
        }
    }
    // Unlocks after a bomb as well; jump() then refuses by itself because _bombHit is set.
    setButtonsEnabled(true);
}

void MiniGameJumpLadderScene::removeLowestStepWhenGone() {
    if (_steps.empty() || _steps.front()->getPositionX() >= 0) return;
    _steps.front()->removeFromParentAndCleanup(true);
    _steps.erase(_steps.begin());
    // Erasing the front shifts all entries down by one. A figure on index 3 must become 2 to stay
    // on the same step.
    --_figureIndex;
}

void MiniGameJumpLadderScene::propBombRunAction() {
    engine::Sprite* blast = pictureSprite(pack("baozha_1.png"));
    blast->setName("explosion");
    blast->setPosition(_figure->getPosition());
    _contentLayer->addChild(blast, 3);
    if (engine::Animate* burst = MiniGameUtil::createFrameAnimation(frames("baozha_%d.png", 1, 3), 0.1f)) blast->runAction(burst);
    engine::AudioEngine::getInstance()->playEffect(kBoomSound);
    // The game does not end here. The flag blocks further jumps and starts the frame count in
    // hitBombProcess(), which leaves time for the blast to be seen.
    _bombHit = true;
    _bombFrames = 0;
}

void MiniGameJumpLadderScene::setButtonsEnabled(bool enabled) {
    if (_oneButton) _oneButton->setEnabled(enabled);
    if (_twoButton) _twoButton->setEnabled(enabled);
}

void MiniGameJumpLadderScene::update(float) {
    if (_state != 0) return;
    GameTimeUpdate();
    // The state is tested again because the clock or the target may just have ended the game, and
    // the bomb must not end it a second time.
    if (_state == 0) hitBombProcess();
}

void MiniGameJumpLadderScene::GameTimeUpdate() {
    ++_frames;
    // Counts updates as 60 to the second and rounds down: 600 frames left show 10, and 59 show 0.
    // The clock keeps running during the blast.
    showClock((kTimeLimit - _frames) / 60);
    if (_frames >= kTimeLimit || targetReached()) showGameOver();
}

void MiniGameJumpLadderScene::hitBombProcess() {
    if (!_bombHit) return;
    // The panel opens on the update that brings the count to kBombFrames, unless the time runs out
    // first.
    if (++_bombFrames >= kBombFrames) showGameOver();
}
