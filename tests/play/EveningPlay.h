#pragma once
// The evening at home played through the driver: day 3's evening stored, the spa's eight bath tools
// dragged over the girl in order up to the result layer.
#include <functional>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/DailyBonusService.h"
#include "Extension/HandBookService.h"
#include "Framework/GameTool.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Home/HomeScene.h"
#include "Home/SpaScene.h"
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "platform/analytics/AnalyticsRecord.h"

class Evening : public ScenePlay {
protected:
    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    /// Day 3's evening: main level 5 at home, the evening's sub-level as given; `first` makes the scene.
    void openEvening(int eveningSubLevel, std::function<engine::Scene*()> first) {
        launch([eveningSubLevel, first] {
            DailyBonusServiceAux::setGotDailyBonus();
            data()->setCurrentDay(3);
            data()->setMainLevel(GameDataService::HOM);
            data()->setMainLevelDirty(false);
            data()->setCurrentPlace(GameDataService::HOM);
            data()->resetAllSubLevel();
            for (int place : {1, 2, 3}) data()->setSubLevel(static_cast<GameDataService::SCENE>(place), 2);
            data()->setSubLevel(GameDataService::HOM, eveningSubLevel);
            data()->setEnterFromHandBook(false);
            return first();
        });
    }
    SpaScene* spa() const { return top<SpaScene>(); }
    HomeScene* home() const { return top<HomeScene>(); }
    bool guideShown(const std::string& name) const {
        auto* layer = dynamic_cast<GameGuideLayer*>(driver->findIncludingHidden("GameGuideLayer"));
        GameGuideNode* g = layer ? layer->getGuide(name) : nullptr;
        return g && g->getFinger() && g->getFinger()->isVisible();
    }
    /// The world point of a node (its position through its parent).
    engine::Vec2 pointOf(const std::string& name) const {
        engine::Node* node = driver->findIncludingHidden(name);
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    /// Presses on the tool's node and moves it so that its point visits every target, a frame each; then
    /// holds for `hold` seconds and lets go.
    void dragTool(const std::string& name, const std::vector<engine::Vec2>& targets, double hold = 0) {
        engine::Node* node = driver->findIncludingHidden(name);
        ASSERT_NE(node, nullptr) << name;
        const engine::Vec2 grip = host::Driver::centreOf(node);
        const engine::Vec2 offset = grip - pointOf(name);
        driver->touchDown(grip);
        driver->step();
        engine::Vec2 last = grip;
        // A tool hears a move before it follows it: the last point is moved to twice.
        std::vector<engine::Vec2> path = targets;
        if (!path.empty()) path.push_back(path.back());
        for (const engine::Vec2& target : path) {
            last = target + offset;
            driver->touchMove(last);
            driver->step();
        }
        driver->advance(hold);
        driver->touchUp(last);
        driver->step();
    }
    /// Lifts a tool straight up by `height` in small moves.
    void lift(const std::string& name, float height) {
        const engine::Vec2 from = pointOf(name);
        std::vector<engine::Vec2> path;
        for (float y = 10; y <= height; y += 10) path.push_back(from + engine::Vec2(0, y));
        dragTool(name, path);
    }
    /// The world centres of a foam group's slots on the girl.
    std::vector<engine::Vec2> foam(int group) const {
        std::vector<engine::Vec2> points;
        QPSkeletonAnimation* skeleton = spa()->getGirl()->getSkeleton();
        for (const GirlCharactor::FoamSlot& slot : GirlCharactor::foamSlots(group)) {
            const engine::Rect box = skeleton->getSlotRect(slot.slot);
            points.push_back(skeleton->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
        }
        return points;
    }
    std::vector<engine::Vec2> foam(std::initializer_list<int> groups) const {
        std::vector<engine::Vec2> all;
        for (int g : groups)
            for (const engine::Vec2& p : foam(g)) all.push_back(p);
        return all;
    }
    /// The whole routine from the end of the opening to the result layer.
    void bathe() {
        lift("salt_brush", 110);
        ASSERT_TRUE(spa()->isStepDone(1));
        driver->advance(2.0);  // the salt is poured, the flower comes
        lift("flower", 90);
        ASSERT_TRUE(spa()->isStepDone(2));
        driver->advance(2.5);  // the petals, then the shampoo comes up
        dragTool("Sprite_shampoo", foam(0));
        ASSERT_TRUE(spa()->isStepDone(3));
        driver->advance(0.5);
        dragTool("Sprite_lotion", foam(1));
        ASSERT_TRUE(spa()->isStepDone(4));
        driver->advance(0.5);
        dragTool("pp_shower", foam({0, 1}));
        ASSERT_TRUE(spa()->isStepDone(5));
        driver->advance(1.0);
        dragTool("spa_brush", foam(2));
        ASSERT_TRUE(spa()->isStepDone(6));
        driver->advance(0.5);
        dragTool("spa_shower", foam(2));
        ASSERT_TRUE(spa()->isStepDone(7));
        driver->advance(0.5);
        dragTool("hair_dryer", {pointOf("Panel_2")}, 1.1);
        ASSERT_TRUE(spa()->isStepDone(8));
        driver->advance(0.5);
    }
};
