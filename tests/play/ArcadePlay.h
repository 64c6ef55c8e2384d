#pragma once
// Play tests of the arcade: the driver runs a plain opener scene with the arcade's game table loaded and
// the arcade's design size set as the launch sets it; the arcade's pages and games are opened over it.
// Helpers read the wallet, the analytics missions and the digit labels, and start a game from the main
// page or the pre-game page through its buttons.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "MiniGames/BreakOut/MiniGameBreakOutScene.h"
#include "MiniGames/CardMemory/MiniGameCardMemoryLayer.h"
#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameMainPage.h"
#include "MiniGames/MiniGameReminder.h"
#include "MiniGames/MiniGameService.h"
#include "ScenePlay.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "platform/analytics/AnalyticsRecord.h"

class ArcadePlay : public ScenePlay {
protected:
    void SetUp() override {
        savedDesign = kMiniGameSizeDevice;
        MiniGameService::getInstance()->reset();
        launch([this] {
            kMiniGameSizeDevice = engine::Director::getInstance()->getWinSize();  // as the launch does
            qp::Singleton<MiniGameData>::getInstance()->reset();
            qp::Singleton<MiniGameData>::getInstance()->initGame("GameData/MiniGameInfo.csv", MiniGameSetting{});
            opener = engine::Scene::create();
            return opener;
        });
    }
    void TearDown() override {
        if (driver) {  // the arcade's pages go; the next test finds one scene, as after other tests
            engine::Director::getInstance()->popToRootScene();
            driver->step(2);
        }
        MiniGameService::getInstance()->reset();
        kMiniGameSizeDevice = savedDesign;
    }

    engine::Scene* running() const { return engine::Director::getInstance()->getRunningScene(); }
    int wallet() const { return driver->userDefaults().getIntegerForKey("PROJECT_GAME_DIAMOND", 20); }
    bool missionReported(const std::string& call, const std::string& name) const {
        for (const auto& c : driver->analytics().callsOf(call))
            if (c.name == name) return true;
        return false;
    }
    std::string labelText(const std::string& name) const {
        auto* label = dynamic_cast<MiniGameImageLabelSprite*>(driver->findIncludingHidden(name));
        return label ? label->getText() : "(none)";
    }
    void openMainPage() {
        engine::Director::getInstance()->pushScene(MiniGameMainPage::scene());
        driver->step(2);
        ASSERT_NE(top<MiniGameMainPage>(), nullptr);
    }
    /// From the main page: the cell of game `id` and its pre-game page.
    void openPreGamePage(int id) {
        ASSERT_TRUE(driver->tap("gameCell" + std::to_string(id)));
        driver->step(2);
        ASSERT_NE(top<MiniGameReminder>(), nullptr);
    }
    /// Game `id`'s pre-game page as the main page's cell opens it, whatever the arcade level.
    void openPreGamePageOf(int id) {
        MiniGameService::getInstance()->setGlobleGameId(id);
        engine::Director::getInstance()->pushScene(MiniGameReminder::scene(id, false, nullptr));
        driver->step(2);
        ASSERT_NE(top<MiniGameReminder>(), nullptr);
    }
    /// The pre-game page's start button; the game replaces the page and its count-down runs out.
    template <class Game>
    void startGameAndCountDown() {
        ASSERT_TRUE(driver->tap("startButton"));
        driver->advance(0.6);
        ASSERT_NE(top<Game>(), nullptr) << "the game replaced the pre-game page";
        driver->advance(4.1);
    }

    /// Opens game `id` in target mode as a place opens it, with a dialogue node named "targetDialogue";
    /// each answer of the request goes into `heard` (the request is then dropped, as the places do).
    void openTargetGame(int id, int target, std::vector<bool>& heard) {
        MiniGamePropInfo* request = MiniGamePropInfo::create();
        request->setCallbackEvent([&heard](engine::Ref*, bool reached) {
            heard.push_back(reached);
            MiniGameService::getInstance()->setPropInfo(nullptr);
        });
        auto* dialogue = engine::Node::create();
        dialogue->setName("targetDialogue");
        MiniGameService::getInstance()->openTargetGame(id, target, request, dialogue);
        driver->step(2);
    }

    /// From the main page: game `id`'s pre-game page, its start and its count-down.
    template <class Game>
    void startFreeGame(int id) {
        openMainPage();
        openPreGamePage(id);
        startGameAndCountDown<Game>();
    }
    /// After a free game's end: the game-over panel's OK, the result page showing `payout`, and its Quit,
    /// which pays it into the wallet (20 before) and keeps `score` as the best under `bestKey`.
    void collectFreeResult(int payout, int score, const std::string& bestKey) {
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap("okButton"));
        driver->advance(2.0);
        EXPECT_EQ(labelText("payoutLabel"), std::to_string(payout));
        ASSERT_TRUE(driver->tap("quitButton"));
        driver->step(2);
        EXPECT_EQ(wallet(), 20 + payout);
        EXPECT_EQ(driver->userDefaults().getIntegerForKey(bestKey.c_str()), score);
    }

    /// The end of a target game: the game-over panel's OK, then `button` of the result page; the opener
    /// heard `reached` once and is running again, and target play paid nothing.
    void answerTargetResult(const char* button, const std::vector<bool>& heard, bool reached) {
        ASSERT_TRUE(driver->tap("okButton"));
        driver->advance(1.5);
        ASSERT_TRUE(driver->tap(button));
        driver->step(2);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], reached);
        EXPECT_EQ(running(), opener) << "back at the opener";
        EXPECT_EQ(wallet(), 20) << "target play pays nothing";
    }

    /// The cell of game `id` tapped on the main page, the list dragged up first while the cell lies
    /// below the screen's lower part.
    void openFromMainPage(int id) {
        const std::string cell = "gameCell" + std::to_string(id);
        engine::Node* node = driver->find(cell);
        ASSERT_NE(node, nullptr) << cell;
        const float low = 0.2f * kMiniGameSizeDevice.height;
        for (int i = 0; i < 8 && host::Driver::centreOf(node).y < low; ++i) {
            const engine::Vec2 from(kMiniGameSizeDevice.width / 2, 0.3f * kMiniGameSizeDevice.height);
            driver->drag(from, from + engine::Vec2(0, 0.3f * kMiniGameSizeDevice.height), 0.3);
            driver->advance(1.0);  // the list comes to rest
        }
        ASSERT_GE(host::Driver::centreOf(node).y, low) << cell << " scrolled into sight";
        openPreGamePage(id);
    }

    /// What a player does in a game that does not end by itself soon, once a second: card memory turns
    /// two cards that differ, break-out keeps the paddle away from the ball. The timed games run out their
    /// clocks; the jump falls once its tap layer is tapped.
    void nudge() {
        if (auto* cards = top<MiniGameCardMemoryLayer>()) {
            std::map<int, int> firstOfValue;
            for (const auto& card : cards->getCards())
                if (card->getCardState() == MiniGameCardItem::kFaceDown) firstOfValue.emplace(card->getCardPicType(), card->getTag());
            if (firstOfValue.size() >= 2) {
                driver->tap("card" + std::to_string(firstOfValue.begin()->second));
                driver->tap("card" + std::to_string(std::next(firstOfValue.begin())->second));
            }
        } else if (auto* breakOut = top<MiniGameBreakOutScene>()) {
            const float ballX = breakOut->getBalls().front()->getPositionX();
            const float mid = (breakOut->getLeftX() + breakOut->getRightX()) / 2;
            const engine::Vec2 paddle = host::Driver::centreOf(breakOut->getPlate());
            driver->drag(paddle, engine::Vec2(ballX < mid ? breakOut->getRightX() : breakOut->getLeftX(), paddle.y), 0.1);
        }
    }

    /// Plays the running game until its game-over panel offers OK (at most five minutes of play).
    bool playToGameOver() {
        for (int second = 0; second < 300; ++second) {
            if (driver->find("okButton")) return true;
            if (driver->find("finger")) driver->tap(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
            nudge();
            driver->advance(1.0);
        }
        return driver->find("okButton") != nullptr;
    }

    /// The file name of the picture a sprite shows ("(none)" for no sprite or no picture).
    static std::string fileOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite || !sprite->getTexture()) return "(none)";
        const std::string path = sprite->getTexture()->getPath();
        return path.substr(path.find_last_of('/') + 1);
    }
    /// Seeds both generators the arcade's games draw from (the game's and createRandomInt's).
    static void seedRandom(long seed) {
        engine::Random::srand48(seed);
        engine::Random::seedArc4random(static_cast<uint64_t>(seed));
    }
    /// How often `file` was played since the `from`-th effect played.
    int playedSince(const char* file, size_t from = 0) const {
        const auto& all = driver->audio().getPlayedEffects();
        return static_cast<int>(std::count(all.begin() + static_cast<long>(std::min(from, all.size())), all.end(), file));
    }
    size_t effectsPlayed() const { return driver->audio().getPlayedEffects().size(); }

    engine::Size savedDesign;
    engine::Scene* opener = nullptr;
};
