/*
 * Starts each virus on its own looping flight and turns a tap into a death animation, a fade and a
 * test for the win. The scene runs the flights while the virus node runs its own death, so the two
 * are stopped separately. _viruses holds those still alive: kill() takes a virus off it at once,
 * and checkComplete() reads it when a fade ends. The tool callbacks lead to the same kill().
 */
#include "GamePlay/MouthLaserScene.h"

#include <algorithm>

#include "Framework/QPCcsReader.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "UICommon/SceneLayout.h"

QP_CCS_READER(MouthLaserScene);

engine::Scene* MouthLaserScene::scene() { return minigame::gameScene<MouthLaserScene>(kName); }

void MouthLaserScene::onFirstEnter() {
    enterToolGame(kName, "start");
    armHint();  // armed, but nothing counts it down: this game shows no hint
    initScars();
    findEyes("eye");
}

engine::Node* MouthLaserScene::virusNode(int k) {
    engine::Node* holders = seek("xcq_bg_3_37");
    engine::Node* holder = holders ? holders->getChildByTag(k) : nullptr;
    return holder ? holder->getChildByTag(k) : nullptr;
}

void MouthLaserScene::initScars() {
    for (int k = 1; k <= kViruses; ++k) {
        engine::Node* virus = virusNode(k);
        if (!virus) {
            engine::log("%s: no virus %d", kName, k);
            continue;
        }
        _viruses.push_back(virus);
        // Each virus needs a timeline of its own, since all of them play different stretches of
        // one layout at the same time. The tag 10 * k lets one be stopped without the others:
        // virus 2 is flown by action 20.
        if (engine::layout::Timeline* flight = scenelayout::timeline(minigame::layoutPath(kName))) {
            flight->setTag(10 * k);
            runAction(flight);
            flight->play(numbered("fly", k), true);
        }
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this, virus](engine::Touch* t, engine::Event* e) { return onVirusTouchBegan(virus, t, e); };
        listener->onTouchMoved = [this, virus](engine::Touch* t, engine::Event* e) { onVirusTouchMoved(virus, t, e); };
        listener->onTouchEnded = [this, virus](engine::Touch* t, engine::Event* e) { onVirusTouchEnded(virus, t, e); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, virus);
    }
}

bool MouthLaserScene::onVirusTouchBegan(engine::Node* virus, engine::Touch* touch, engine::Event*) {
    moveEyes(touch->getLocation());
    const engine::Vec2 local = virus->convertToNodeSpace(touch->getLocation());
    const engine::Size size = virus->getContentSize();
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    // Without its listener a dying virus can't be tapped again.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(virus);
    // A virus that toolMove() has killed is off the list: the touch is taken, but no second death
    // starts.
    if (std::find(_viruses.begin(), _viruses.end(), virus) == _viruses.end()) return true;
    stopActionByTag(10 * virus->getTag());
    kill(virus);
    return true;
}

void MouthLaserScene::onVirusTouchMoved(engine::Node*, engine::Touch*, engine::Event*) {}

void MouthLaserScene::onVirusTouchEnded(engine::Node*, engine::Touch*, engine::Event*) { resetEyes(); }

void MouthLaserScene::kill(engine::Node* virus) {
    _viruses.erase(std::remove(_viruses.begin(), _viruses.end(), virus), _viruses.end());
    // Has to come before the sequence below, because it stops the virus's actions and would cut
    // that off. Both then run side by side: the shake and its pictures take 0.5 s, and the fade
    // ends at 1.0 + 0.5 = 1.5 s.
    nodeDieAnimate(virus);
    virus->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeOut::create(0.5f),
                                              engine::Hide::create(),
                                              engine::CallFunc::create([this] { checkComplete(); })));
}

void MouthLaserScene::nodeDieAnimate(engine::Node* virus) {
    virus->stopAllActions();
    const int k = virus->getTag();
    auto* sprite = dynamic_cast<engine::Sprite*>(virus);
    auto picture = [sprite, k](int n) {
        // The file name is built when the action runs: virus 2, picture 1 gives xcq_cz2_1.png. A
        // virus that is no sprite still shakes, with its picture unchanged.
        return engine::CallFunc::create([sprite, k, n] {
            if (sprite) sprite->setTexture("Images/gameplay/game/xcq/xcq_cz" + std::to_string(k) + "_" + std::to_string(n) + ".png");
        });
    };
    playEffect("sound/virusDead" + std::to_string(k) + ".mp3");
    virus->runAction(engine::Sequence::create(picture(1), engine::ScaleTo::create(0.05f, 1.1f), engine::ScaleTo::create(0.1f, 0.9f),
                                              engine::ScaleTo::create(0.05f, 1.1f), engine::ScaleTo::create(0.1f, 0.9f), picture(2),
                                              engine::DelayTime::create(0.2f), picture(3)));
}

void MouthLaserScene::checkComplete() {
    // The list empties at the last kill, not at the last fade, so viruses killed within 1.5 s of
    // each other can each find it empty; hasWon() lets one win through.
    if (!_viruses.empty() || hasWon()) return;
    winToolGame(seek("bg"));
}

// Nothing in the game drags a laser: what follows answers a tool only if a layout ever gives one.
void MouthLaserScene::pickTool(int) {
    disarmHint();
    hideGuide();
    if (engine::Node* laser = seek("laser")) laser->setVisible(true);
}

void MouthLaserScene::toolMatch(int) {}

void MouthLaserScene::resetTool(int, float) {
    if (engine::Node* laser = seek("laser")) laser->setVisible(false);
}

void MouthLaserScene::toolMove(int) {
    const engine::Vec2 point = minigame::worldPosition(seek("laser"));
    for (engine::Node* virus : _viruses) {
        if (!virus->isVisible() || !minigame::worldBoundingBox(virus).containsPoint(point)) continue;
        // kill() erases from _viruses, which invalidates the loop's iterators, so the loop must
        // end right after it.
        kill(virus);
        break;
    }
}

void MouthLaserScene::showMoveGuide() {
    hideGuide();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (GameGuideLayer* guides = getGuides())
        guides->showMoveGuide(minigame::worldPosition(seek("gun")), engine::Vec2(win.width / 2, win.height / 2), "guideMiddle");
}
