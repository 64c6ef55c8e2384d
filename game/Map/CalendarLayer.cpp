/*
 * Fills a six-day week card from the game data, slides it to the middle of the window and then
 * runs a timeline on today's cell. popLayer does the filling and starts the slide, and the end of
 * its action sequence calls playAnimation. closeCalendarCallback reverses the slide and reports to
 * the owner through _closeCallback, which should therefore be set before the card is closed. The
 * cell timeline is loaded on first use and kept by a reference of the layer's own.
 */
#include "Map/CalendarLayer.h"

#include <cmath>

#include "App/GameDataService.h"
#include "Extension/RewardLayouts.h"
#include "Framework/QPCcsReader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

QP_CCS_READER(CalendarLayer);

namespace {

GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }

// A null node or one that is not a sprite is passed over, so fillDay can hand in the result of
// getChildByTag unchecked.
void setPicture(engine::Node* node, const char* file) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setTexture(file);
}

// The number may be a ui Text or a plain Label; these are unrelated casts, so both are tried, and
// a null node fails both.
void setTextColour(engine::Node* node, const engine::Color4B& colour) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) text->setTextColor(colour);
    else if (auto* label = dynamic_cast<engine::Label*>(node)) label->setTextColor(colour);
}

}  // namespace

CalendarLayer::~CalendarLayer() {
    // Balances the retain in playAnimation; the pointer is null if no timeline was ever loaded.
    if (_dayTimeline) _dayTimeline->release();
}

bool CalendarLayer::init() {
    if (!Layer::init()) return false;
    _popped = false;
    return true;
}

engine::layout::ClickCallback CalendarLayer::onLocateClickCallback(const std::string& name) {
    return qp::locateClickCallback(this, name, {{"closeCalendar", &CalendarLayer::closeCalendarCallback}});
}

void CalendarLayer::onEnter() { Layer::onEnter(); }

void CalendarLayer::onExit() {
    Layer::onExit();
    // Drops a slide still under way together with the callback at its end, so a card taken off the
    // map early neither turns a cell nor calls its owner.
    stopAllActions();
}

engine::Node* CalendarLayer::getDayCell(int day) const {
    engine::Node* panel = getChildByTag(1);
    engine::Node* row = panel ? panel->getChildByTag(1) : nullptr;
    // The range check comes before the tag lookup, so day 0 or 7 gives null even if the row has a
    // child with that tag.
    return row && day >= 1 && day <= kDays ? row->getChildByTag(day) : nullptr;
}

void CalendarLayer::fillDay(int day) {
    engine::Node* cell = getDayCell(day);
    engine::Node* background = cell ? cell->getChildByTag(1) : nullptr;
    if (!background) {
        engine::log("CalendarLayer: no background for day %d", day);
        return;
    }
    // Day type 1 is a rest day and any other value counts as a work day. The marker, the picture,
    // and the white or black number all follow from this one flag.
    const bool rest = gameData()->getDayType(day) == 1;
    setPicture(background, kCellBackground);
    if (engine::Node* marker = background->getChildByTag(1)) marker->setVisible(rest);
    setPicture(background->getChildByTag(2), rest ? kRestDayPicture : kWorkDayPicture);
    engine::Node* number = background->getChildByTag(3);
    setTextColour(number, rest ? engine::Color4B(255, 255, 255, 255) : engine::Color4B(0, 0, 0, 255));
    rewards::setText(number, std::to_string(day));
}

void CalendarLayer::popLayer() {
    if (_popped) return;
    _popped = true;
    if (!rewards::setText(rewards::seek(this, "weekNum"), std::to_string(gameData()->getCurrentWeek())))
        engine::log("CalendarLayer: no \"weekNum\" text");
    for (int day = 1; day <= kDays; ++day) fillDay(day);

    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    engine::Node* panel = getChildByTag(1);
    const float panelWidth = panel ? panel->getContentSize().width : 0;
    // The layer itself moves, not the panel. A window 1136 wide and a panel 800 wide give x = 168;
    // without a panel the width counts as 0 and the layer goes to half the window.
    auto* slide = engine::MoveTo::create(kSlideSeconds, engine::Vec2((windowWidth - panelWidth) / 2, 0));
    runAction(engine::Sequence::create(engine::EaseBackOut::create(slide), engine::DelayTime::create(kWaitSeconds),
                                       engine::CallFunc::create([this] { playAnimation(this); })));
}

void CalendarLayer::playAnimation(engine::Node*) {
    // Today must be one of the six cells; a week configured longer than that turns no cell.
    const int today = gameData()->getCurrentWeekDay();
    engine::Node* cell = getDayCell(today);
    if (!cell) {
        engine::log("CalendarLayer: weekday %d has no cell; nothing turns", today);
        return;
    }
    if (!_dayTimeline) {
        _dayTimeline = engine::layout::Loader::createTimeline(kDayTimeline);
        if (!_dayTimeline) {
            engine::log("CalendarLayer: no day timeline %s", kDayTimeline);
            return;
        }
        // The timeline is held in a member beyond this call, and closeCalendarCallback pauses it
        // later, so the layer needs its own reference.
        _dayTimeline->retain();
    }
    // Lifts today's cell above its neighbours, which stay at their own order, so that they do not
    // cover it while it turns.
    cell->setLocalZOrder(1);
    cell->runAction(_dayTimeline);
    engine::Node* background = cell->getChildByTag(1);
    engine::Node* marker = background ? background->getChildByTag(1) : nullptr;
    engine::layout::Timeline* timeline = _dayTimeline;
    timeline->addFrameEndCallFunc(kMarkerHiddenAtFrame, "hideRestMarker", [marker] {
        if (marker) marker->setVisible(false);
    });
    // The callbacks are set before play so that none is missed. This one captures the plain
    // pointer; a counted reference held by the timeline's own callback would keep the timeline
    // alive for good.
    timeline->setAnimationEndCallFunc("turnAround", [timeline] { timeline->play("scaleLoop", true); });
    timeline->play("turnAround", false);
}

void CalendarLayer::closeCalendarCallback(engine::Ref*) {
    const float windowWidth = std::floor(engine::Director::getInstance()->getWinSize().width);
    // Moves by a whole window width from wherever the card stands: from x = 168 in a window of
    // 1136 it ends at -968. The owner is called after the slide and the wait, 1 s in all.
    auto* slide = engine::MoveBy::create(kSlideSeconds, engine::Vec2(-windowWidth, 0));
    runAction(engine::Sequence::create(engine::EaseBackIn::create(slide), engine::DelayTime::create(kWaitSeconds),
                                       engine::CallFunc::create([this] {
                                           if (_closeCallback) _closeCallback();
                                       })));
    // Stops the cell's animation at once, while the card is still sliding out.
    if (_dayTimeline) _dayTimeline->pause();
    scheduleOnce([](float) { engine::AudioEngine::getInstance()->playEffect("sound/full_game_out.mp3"); },
                 kCloseSoundDelay, "delayCloseCalendarSound");
}
