/*
 * Holds a game back behind a modal cover until a count-down has run or the player has touched the
 * screen, then calls the delegate's goStart once. Each scene() builds its layer and hands it with
 * the delegate to a shared holder helper. The count-down drives itself: showStep runs a one-second
 * action whose callback, stepDone, either shows the next picture or finishes. The tap layer
 * instead polls its cover every frame in update. Both keep the delegate as a bare pointer, so it
 * must outlive the layer.
 */
#include "MiniGames/MiniGameStartLayers.h"

#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGamePopLayer.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

// A modal layer over the design size that stays until its owner closes it.
MINIGAMEUI::MiniGamePopLayer* modalCover() {
    MINIGAMEUI::MiniGamePopLayer* pop = MINIGAMEUI::MiniGamePopLayer::create();
    pop->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(pop, kMiniGameSizeDevice);
    return pop;
}

// Indexed by _step, so the order here is the order shown; a change of kSteps needs a matching
// picture for each step.
const char* const kCountPictures[MiniGameCountDownLayer::kSteps] = {"daojishi_3.png", "daojishi_2.png", "daojishi_1.png",
                                                                     "GO.png"};

}  // namespace

// ---- count-down -------------------------------------------------------------------------------------------

engine::Node* MiniGameCountDownLayer::scene(MiniGameCountDownFinishedDelegate* delegate) {
    // create() has finished before the delegate is handed over, so init must not rely on
    // _delegate; only stepDone reads it.
    return minigame::heldWithDelegate(create(), delegate);
}

MiniGameCountDownLayer* MiniGameCountDownLayer::create() { return minigame::initialised(new MiniGameCountDownLayer()); }

bool MiniGameCountDownLayer::init() {
    if (!engine::Layer::init()) return false;
    _popLayer = modalCover();
    addChild(_popLayer);
    _number = engine::Sprite::create(MiniGameUtil::getUICommonPath(kCountPictures[0]));
    // An empty sprite stands in for a missing picture, because showStep uses _number without a
    // null check.
    if (!_number) _number = engine::Sprite::create();
    _number->setPosition(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
    _popLayer->addChild(_number);
    showStep();
    return true;
}

void MiniGameCountDownLayer::showStep() {
    // Step 0 skips this, since init has already made the sprite with the first picture.
    if (_step > 0) {
        const std::string file = MiniGameUtil::getUICommonPath(kCountPictures[_step]);
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file)) {
            const engine::Size frame = _number->getContentSize();  // the pictures share one size
            _number->setTexture(texture);
            _number->setTextureRect(engine::Rect(0, 0, frame.width, frame.height));
        }
    }
    // The last step's action left the sprite at scale 1.5 and opacity 0; without this reset the
    // next picture would stay invisible.
    _number->setScale(0.5f);
    _number->setOpacity(255);
    MiniGameUtil::playCommonSound(_step + 1 < kSteps ? "Common_countdown.mp3" : "Common_countdown_go.mp3");
    _number->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(1.0f, 1.5f), engine::FadeOut::create(1.0f)),
        engine::CallFunc::create([this] { stepDone(); })));
}

void MiniGameCountDownLayer::stepDone() {
    // Counting up comes first: results 1, 2 and 3 show another picture, 4 ends the count.
    if (++_step < kSteps) {
        showStep();
        return;
    }
    // close() may drop the last reference to this layer, so it is held until the function returns.
    // The delegate is called last, when the layer has already left the tree.
    engine::RefPtr<MiniGameCountDownLayer> keep(this);
    MiniGameCountDownFinishedDelegate* delegate = _delegate;
    close();
    if (delegate) delegate->goStart();
}

void MiniGameCountDownLayer::close() { removeFromParentAndCleanup(true); }

// ---- tap to start -----------------------------------------------------------------------------------------

engine::Node* MiniGameTapLayer::scene(MiniGameTapLayerFinishedDelegate* delegate) {
    return minigame::heldWithDelegate(create(), delegate);
}

MiniGameTapLayer* MiniGameTapLayer::create() { return minigame::initialised(new MiniGameTapLayer()); }

bool MiniGameTapLayer::init() {
    if (!engine::Layer::init()) return false;
    _popLayer = modalCover();
    _popLayer->setOpacity(128);
    addChild(_popLayer);
    const std::string first = MiniGameUtil::getUICommonPath("shouzhi1.png");
    engine::Sprite* finger = engine::Sprite::create(first);
    if (!finger) finger = engine::Sprite::create();
    finger->setName("finger");
    finger->setPosition(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
    if (engine::Action* loop = MiniGameUtil::createFrameLoop({first, MiniGameUtil::getUICommonPath("shouzhi2.png")}, 0.1f))
        finger->runAction(loop);
    _popLayer->addChild(finger);
    scheduleUpdate();
    return true;
}

void MiniGameTapLayer::update(float) {
    if (_done || !_popLayer->isTouched()) return;
    // Set before goStart, so that a later update cannot report a second time.
    _done = true;
    engine::RefPtr<MiniGameTapLayer> keep(this);
    if (_delegate) _delegate->goStart();
    close();
}

void MiniGameTapLayer::close() { removeFromParentAndCleanup(true); }
