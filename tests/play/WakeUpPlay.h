#pragma once
// The wake-up routine played through the driver: the five tools dragged in order, the key puzzle and the
// juice maker won, the result and its next.
#include <functional>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "App/GirlCharactor.h"
#include "Extension/DailyBonusService.h"
#include "Extension/HandBookService.h"
#include "GamePlay/JuiceMakerGameScene.h"
#include "GamePlay/PuzzleGames.h"
#include "Home/WakeUpScene.h"
#include "ScenePlay.h"
#include "UICommon/GameGuideLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "platform/analytics/AnalyticsRecord.h"

class WakeUp : public ScenePlay {
protected:
    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    void TearDown() override {
        WakeUpScene::setBKeyComplete(false);
        WakeUpScene::m_bJuiceComplete = false;
    }
    static void storeMorning(int day, int mainLevel, bool fromBook) {
        DailyBonusServiceAux::setGotDailyBonus();
        data()->setCurrentDay(day);
        data()->setMainLevel(mainLevel);
        data()->setMainLevelDirty(false);
        data()->setCurrentPlace(GameDataService::HND);
        data()->resetAllSubLevel();
        data()->setEnterFromHandBook(fromBook);
    }
    void openRoutine(int mainLevel = 0, bool fromBook = false) {
        launch([mainLevel, fromBook] {
            storeMorning(2, mainLevel, fromBook);
            return WakeUpScene::scene();
        });
        ASSERT_NE(routine(), nullptr);
    }
    WakeUpScene* routine() const { return top<WakeUpScene>(); }
    engine::Node* node(const std::string& name) const { return driver->findIncludingHidden(name); }
    bool guideShown(const std::string& name) const {
        auto* layer = dynamic_cast<GameGuideLayer*>(node("GameGuideLayer"));
        GameGuideNode* g = layer ? layer->getGuide(name) : nullptr;
        return g && g->isVisible() && g->getFinger() && g->getFinger()->isVisible();
    }
    /// Presses the tool and moves it so that its node's point lands on `to` (world), then lets go.
    void dragToolTo(const std::string& name, const engine::Vec2& to) {
        engine::Node* tool = node(name);
        ASSERT_NE(tool, nullptr) << name;
        const engine::Vec2 grip = host::Driver::centreOf(tool);
        const engine::Vec2 point = tool->getParent()->convertToWorldSpace(tool->getPosition());
        driver->touchDown(grip);
        driver->step();
        for (int i = 1; i <= 6; ++i) {
            driver->touchMove(grip + (to - point) * (i / 6.0f));
            driver->step();
        }
        driver->touchMove(grip + (to - point));
        driver->step();
        driver->touchUp(grip + (to - point));
        driver->step();
    }
    engine::Vec2 targetCentre(const std::string& name) const {
        const engine::Rect r = routine()->getTool(name)->getEndRect();
        return engine::Vec2(r.getMidX(), r.getMidY());
    }
    bool grey(const std::string& name) const { return node(name)->getColor() == engine::Color3B(128, 128, 128); }
    bool toolOn(const std::string& name) const {
        DragToRectTool* tool = routine()->getTool(name);
        return tool && tool->isEnabled() && !grey(name);
    }
    std::string cupPicture() const {
        auto* cup = dynamic_cast<engine::Sprite*>(node("cup"));
        const std::string path = cup && cup->getTexture() ? cup->getTexture()->getPath() : "";
        return path.substr(path.rfind('/') + 1);
    }
    /// The key puzzle on top: every key onto its hook; back in the routine once it has popped.
    void winKeyPuzzle() {
        for (int i = 1; i <= KeyPuzzleGameScene::kKeys; ++i) {
            const std::string n = std::to_string(i);
            driver->drag(host::Driver::centreOf(node("key" + n)), host::Driver::centreOf(node("key" + n + "_0")), 0.3);
            driver->advance(0.7);
        }
        ASSERT_TRUE(WakeUpScene::m_bKeyComplete);
        driver->advance(2.5);
    }
    /// The juice maker on top: the recipe's fruits, the lid, the switch, the jug over the cup; back in the
    /// routine once it has popped.
    void winJuiceMaker() {
        JuiceMakerGameScene* game = nullptr;
        for (engine::Node* child : driver->scene()->getChildren())
            if ((game = dynamic_cast<JuiceMakerGameScene*>(child))) break;
        ASSERT_NE(game, nullptr);
        const int* recipe = game->getRecipe();
        for (int e = 0; e < 3; ++e) {
            driver->drag(host::Driver::centreOf(game->tableFruit(recipe[e])), host::Driver::centreOf(node("gz_zzj_4_2")), 0.3);
            driver->advance(0.7);
        }
        driver->drag(host::Driver::centreOf(node("cover")), host::Driver::centreOf(node("gz_zzj_4_2")) + engine::Vec2(0, 30), 0.3);
        driver->advance(1.7);
        ASSERT_TRUE(driver->tap("switch"));
        driver->advance(2.55);
        const engine::Vec2 rest = node("upNode")->getPosition();
        driver->dragBy("zorder1", engine::Vec2(0, -150 - rest.y), 0.2);
        driver->advance(0.35);
        driver->dragBy("zorder1", engine::Vec2(0, 90), 0.3);
        driver->advance(2.0);
        ASSERT_TRUE(WakeUpScene::m_bJuiceComplete);
        driver->advance(2.0);
    }
    /// The brush at her mouth; she brushes, the torch comes. `whileSheActs` runs right after each drag.
    void brushTeeth(const std::function<void()>& whileSheActs = [] {}) {
        dragToolTo("brush", targetCentre("brush"));
        whileSheActs();
        driver->advance(routine()->getGirl()->getEndTime() + 0.7);
    }
    /// The torch on the key, the key puzzle won; back in the routine as she takes the key.
    void findTheKey(const std::function<void()>& whileSheActs = [] {}) {
        dragToolTo("torch", targetCentre("torch"));
        whileSheActs();
        driver->advance(1.2);
        ASSERT_EQ(top<WakeUpScene>(), nullptr) << "the key puzzle";
        winKeyPuzzle();
        ASSERT_NE(routine(), nullptr);
        driver->advance(routine()->getGirl()->getEndTime());
    }
    /// The comb strokes her hair; the shirt comes.
    void combHair() {
        dragToolTo("comb", targetCentre("comb"));
        driver->advance(3.6 + 1.1);
    }
    /// The shirt on; the cup comes.
    void putOnTheShirt(const std::function<void()>& whileSheActs = [] {}) {
        dragToolTo("cloth", targetCentre("cloth"));
        whileSheActs();
        driver->advance(routine()->getGirl()->getEndTime() + 0.1);
    }
    /// A tap on the empty cup opens the juice maker.
    void openTheJuiceMaker(const std::function<void()>& whileSheActs = [] {}) {
        ASSERT_TRUE(driver->tap("cup"));
        whileSheActs();
        driver->advance(0.8);
    }
    /// The full cup to her mouth: she drinks and the result shows.
    void drink(const std::function<void()>& whileSheActs = [] {}) {
        dragToolTo("cup", targetCentre("cup"));
        whileSheActs();
        driver->advance(routine()->getGirl()->getEndTime() + 0.1);
    }
    /// The whole routine from the girl's walk-in: the five tools in order, the key puzzle and the juice
    /// maker won, to the result; then its next.
    void playTheRoutineToItsEnd() {
        ASSERT_NE(routine(), nullptr);
        driver->advance(0.6 + 1.05);  // she walks in; the brush's guide
        brushTeeth();
        driver->advance(1.4);
        findTheKey();
        driver->advance(1.2);
        combHair();
        putOnTheShirt();
        driver->advance(1.1);
        openTheJuiceMaker();
        winJuiceMaker();
        ASSERT_NE(routine(), nullptr);
        driver->advance(1.1);
        drink();
        ASSERT_TRUE(node("DisplayUILayer")->isVisible()) << "the result";
        leaveTheResult();
    }
    /// The result's next, once its buttons have woken.
    void leaveTheResult() {
        driver->advance(1.6);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
    }
    void playUntilTheTorch() {
        driver->advance(0.6);  // the girl walks in; the brush is unlocked
        brushTeeth();
        ASSERT_TRUE(toolOn("torch"));
    }
};

