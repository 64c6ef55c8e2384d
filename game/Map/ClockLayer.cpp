/*
 * Draws the time of the current day part as a radial sweep and a turning hand, both measured in
 * percent of that part. The first onEnter creates the sweep and sets the starting position, so
 * setTimePass and initWithTime must come after it. setTimePass also advances the shared day
 * service, while initWithTime only animates between two given values. Both put the clock's removal
 * at the end of the sweep's action sequence.
 */
#include "Map/ClockLayer.h"

#include "App/GameDayService.h"
#include "Framework/QPCcsReader.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

QP_CCS_READER(ClockLayer);

namespace {

GameDayService* dayClock() { return qp::Singleton<GameDayService>::getInstance(); }

/// Day time `time` as a share of the current day part, in percent; 0 for a part without length.
float percentOfPart(float time) {
    // The length belongs to the part that is current at the time of the call, so the same time can
    // give another percentage once the part has changed. For a length of 120, a time of 30 gives
    // 25.
    const float length = dayClock()->getTimeOfCurrentTimeType();
    return length > 0 ? time / length * 100 : 0;
}

}  // namespace

// The getters walk the layout by tag and return null at the first missing level, so a layout
// lacking a piece loses only that piece of the display.
engine::Node* ClockLayer::getDial() const {
    engine::Node* panel = getChildByTag(1);
    return panel ? panel->getChildByTag(2) : nullptr;
}

engine::Node* ClockLayer::getHand() const {
    engine::Node* dial = getDial();
    return dial ? dial->getChildByTag(2) : nullptr;
}

engine::Sprite* ClockLayer::getTitle() const {
    engine::Node* panel = getChildByTag(1);
    engine::Node* holder = panel ? panel->getChildByTag(1) : nullptr;
    return holder ? dynamic_cast<engine::Sprite*>(holder->getChildByTag(1)) : nullptr;
}

engine::ProgressTimer* ClockLayer::getProgress() const {
    engine::Node* dial = getDial();
    return dial ? dynamic_cast<engine::ProgressTimer*>(dial->getChildByTag(kProgressTag)) : nullptr;
}

float ClockLayer::currentPercent() { return percentOfPart(dayClock()->currentTime); }

void ClockLayer::onEnter() {
    Layer::onEnter();
    // Later entries keep the existing sweep; running this again would add a second one under the
    // same tag.
    if (!getOnEnterFirstLoad()) return;
    setOnEnterFirstLoad(false);
    engine::Node* dial = getDial();
    engine::ProgressTimer* progress = nullptr;
    if (!dial) {
        engine::log("ClockLayer: no dial (tags 1, 2)");
    } else if (engine::Sprite* sweep = engine::Sprite::create(kProgressPicture)) {
        progress = engine::ProgressTimer::create(sweep);
        progress->setType(engine::ProgressTimer::Type::RADIAL);
        progress->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const engine::Size size = dial->getContentSize();
        progress->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        dial->addChild(progress, 0, kProgressTag);
    }
    setTitle();
    _percent = currentPercent();
    if (progress) progress->setPercentage(_percent);
    // One percent is 3.6 degrees, so 25 percent turns the hand to 90 degrees.
    if (engine::Node* hand = getHand()) hand->setRotation(_percent * 3.6f);
    setContentSize(engine::Director::getInstance()->getWinSize());
}

void ClockLayer::setTitle() {
    const int part = dayClock()->currentTimeType;
    engine::Sprite* title = getTitle();
    // kTitles has four entries, and the range check keeps an unknown part from indexing outside
    // it.
    if (!title || part < 0 || part > 3) return;
    title->setTexture(kTitles[part]);
}

engine::FiniteTimeAction* ClockLayer::removeClock() {
    // Returns an action and removes nothing yet. It belongs last in a sequence, since removal can
    // destroy this layer along with the nodes the other actions run on.
    return engine::CallFunc::create([this] { removeFromParentAndCleanup(true); });
}

void ClockLayer::setTimePass(float dt) {
    // Must be worked out before passTime, which can move the service to another part with another
    // length. With a length of 120, a start of 25 percent and dt = 30, the target is 50 percent
    // and the hand ends at 180 degrees.
    const float to = _percent + percentOfPart(dt);
    const bool changed = dayClock()->passTime(dt);
    engine::ProgressTimer* progress = getProgress();
    if (progress) {
        // When the part changes, the sweep also shrinks away after its 1 s run, and the clock
        // leaves after 4.5 s; otherwise it leaves after 4 s.
        if (changed)
            progress->runAction(engine::Sequence::create(engine::ProgressFromTo::create(1.0f, _percent, to),
                                                         engine::ScaleTo::create(0.5f, 0.01f),
                                                         engine::DelayTime::create(3.0f), removeClock()));
        else
            progress->runAction(engine::Sequence::create(engine::ProgressFromTo::create(1.0f, _percent, to),
                                                         engine::DelayTime::create(3.0f), removeClock()));
    }
    if (changed) {
        // The title shrinks from 1.5 s to 2 s, swaps its picture while almost invisible and is
        // back at full size by 2.5 s, well before the clock is removed. setTitle already finds the
        // new part, because passTime has run.
        if (engine::Sprite* title = getTitle())
            title->runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), engine::ScaleTo::create(0.5f, 0.01f),
                                                      engine::CallFunc::create([this] { setTitle(); }),
                                                      engine::ScaleTo::create(0.5f, 1.0f)));
    }
    if (engine::Node* hand = getHand()) hand->runAction(engine::RotateTo::create(1.0f, to * 3.6f));
}

// Both arguments are percentages, not day times: 25 to 75 turns the hand from 90 to 270 degrees.
// Neither the day service nor _percent is touched.
void ClockLayer::initWithTime(float from, float to) {
    engine::ProgressTimer* progress = getProgress();
    if (progress) {
        progress->setPercentage(from);
        progress->runAction(engine::Sequence::create(engine::ProgressFromTo::create(1.0f, from, to),
                                                     engine::CallFunc::create([this] { changeTimeTypeCallback(); }),
                                                     engine::DelayTime::create(3.0f), removeClock()));
    }
    if (engine::Node* hand = getHand()) {
        hand->setRotation(from * 3.6f);
        hand->runAction(engine::RotateTo::create(1.0f, to * 3.6f));
    }
}
