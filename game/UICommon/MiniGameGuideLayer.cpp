/*
 * Shows the target and congratulation dialogues by finding the layout's nodes by name and
 * switching them on or off. The first onEnter() fetches the button and adds the girl; after that
 * the caller sets the number and picks one of the two show methods. The functions in guides are
 * shared with the nurse's dialogue, which has the same girl and the same pair of animations.
 */
#include "UICommon/MiniGameGuideLayer.h"

#include "App/GirlCharactor.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCSLoader.h"
#include "Framework/QPCcsReader.h"
#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

QP_CCS_READER(MiniGameGuideLayer);

namespace guides {

GirlCharactor* addWorkPlaceGirl(engine::Node* layer) {
    // The holder is looked up first, so no girl is made without a node to own her.
    engine::Node* holder = rewards::seek(layer, "charactor");
    if (!holder) {
        engine::log("guide: the layout has no \"charactor\" node");
        return nullptr;
    }
    GirlCharactor* girl = GirlCharactor::createSavedWorkPlaceCharactor(0.5f);
    if (!girl) return nullptr;
    const engine::Size size = holder->getContentSize();
    // A holder of 200 x 500 puts her at (40, 65), in the holder's own coordinates.
    girl->setPosition(engine::Vec2(size.width * 0.2f, size.height * 0.13f));
    holder->addChild(girl);
    return girl;
}

void playThenLoop(engine::Node* layer, const std::string& layout) {
    engine::layout::Timeline* once = rewards::playTimeline(layer, layout, "animation", false);
    if (!once) return;
    once->setTag(kAnimationTag);
    engine::Node* target = layer;
    // The callback runs long after this call has returned, so it keeps its own copy of the path
    // instead of the caller's reference.
    const std::string path = layout;
    // A range played once reaches its last frame once: the loop starts a single time.
    once->setLastFrameCallFunc([target, path] {
        if (engine::layout::Timeline* loop = rewards::playTimeline(target, path, "runLoop", true)) loop->setTag(kLoopTag);
    });
}

}  // namespace guides

MiniGameGuideLayer* MiniGameGuideLayer::layerWithCSLoader() {
    // The cast also gives null when the layout loads with a root of another class; the log line
    // covers both cases.
    auto* layer = dynamic_cast<MiniGameGuideLayer*>(qp::QPCSLoader::createNodeWithVisibleSize(kLayout));
    if (!layer) engine::log("%s: no mini-game guide", kLayout);
    return layer;
}

void MiniGameGuideLayer::onEnter() {
    Layer::onEnter();
    // The girl joins once: a layer that comes back on screen keeps the one it has.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    // The button is null until this first entry, which also overwrites one set earlier through
    // setNextButton().
    _nextButton = rewards::seekButton(this, "secenButton");
    _charactor = guides::addWorkPlaceGirl(this);
}

void MiniGameGuideLayer::setTargetNum(int n) {
    if (!rewards::setText(rewards::seek(this, "targetScore"), std::to_string(n)))
        engine::log("%s: no \"targetScore\" text", kLayout);
}

void MiniGameGuideLayer::showTargetDiolague() { guides::playThenLoop(this, kLayout); }

// Nodes the layout lacks are skipped without a log line. No last-frame callback is set here, so
// "runLoop" does not follow.
void MiniGameGuideLayer::showCongratulationDiolague() {
    for (const char* name : {"dialogue", "targetScore"})
        if (engine::Node* node = rewards::seek(this, name)) node->setVisible(false);
    for (const char* name : {"congratulations", "secenButton", "covershade"})
        if (engine::Node* node = rewards::seek(this, name)) node->setVisible(true);
    if (engine::layout::Timeline* once = rewards::playTimeline(this, kLayout, "animation", false))
        once->setTag(guides::kAnimationTag);
}
