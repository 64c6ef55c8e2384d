/*
 * Puts a chest on screen and, once it reports itself open, lays a dialogue over it. init() creates
 * the chest and registers this layer as its delegate; show() passes the request on, and the answer
 * comes back through boxFinished(). The other methods rely on the chest, so they need an init()
 * that succeeded.
 */
#include "WorkPlace/NurseBoxLayer.h"

#include "UICommon/NurseGuideLayer.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

bool NurseBoxLayer::init() {
    if (!Layer::init()) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    boxLayer = BoxLayer::create();
    if (!boxLayer) return false;
    boxLayer->setPosition(engine::Vec2::ZERO);
    addChild(boxLayer);
    if (engine::ui::Button* close = boxLayer->getCloseBoxBtn())
        close->addClickEventListener([this](engine::Ref*) { hide(true); });
    boxLayer->setBoxDelegate(this);
    return true;
}

void NurseBoxLayer::show(bool opened) { boxLayer->show(opened); }

void NurseBoxLayer::boxFinished(bool opened) {
    // A repeated report stops here, so there is one dialogue at most.
    if (!opened || guideLayer) return;
    guideLayer = NurseGuideLayer::layerWithCSLoader();
    if (!guideLayer) {
        engine::log("NurseBoxLayer: the nurse's dialogue did not load");
        return;
    }
    guideLayer->setPosition(engine::Vec2::ZERO);
    boxLayer->addChild(guideLayer);
    guideLayer->setDialogueText(kKeyText);
    // The delay runs on this layer, so removing the layer with clean-up also cancels the callback
    // that holds this pointer.
    NurseGuideLayer* guide = guideLayer;
    runAction(engine::Sequence::create(engine::DelayTime::create(kDialogueDelay),
                                       engine::CallFunc::create([guide] { guide->showTargetDiolague(); })));
}

void NurseBoxLayer::hide(bool remove) {
    if (remove) removeFromParentAndCleanup(true);
}

engine::ui::Button* NurseBoxLayer::getOpenBoxButton() {
    shownButton = boxLayer->getOpenBoxBtn();
    return shownButton;
}

engine::ui::Button* NurseBoxLayer::getNextButton() {
    shownButton = guideLayer ? guideLayer->getNextButton() : nullptr;
    return shownButton;
}

void NurseBoxLayer::stopShakeSound() { boxLayer->stopShakeSound(); }

bool NurseBoxLayer::getIsWatchVideo() const { return boxLayer->getIsWatchVideo(); }
