#include "Map/MapScene.h"

#include "UICommon/StandInScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"

engine::Scene* MapScene::scene() { return standInScene<MapScene>(kLayout, 0, kLayerTag); }

void MapScene::popCalendar() {
    if (engine::Node* holder = getChildByTag(2)) {
        if (engine::Node* calendar = holder->getChildByTag(3)) {
            calendar->setVisible(true);
            calendar->setScale(0);
            calendar->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f),
                                                         engine::ScaleTo::create(0.1f, 1.0f)));
        }
    }
    scheduleOnce([](float) { engine::AudioEngine::getInstance()->playEffect("sound/full_game_in.mp3"); }, 0.2f,
                 "delayPopCalendarSound");
}
