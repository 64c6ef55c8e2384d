// Card memory played through the driver with a seeded deal: every pair found, the score run down to 0
// by mismatches, a target judged when the board is done; and the arcade's unlock pop-up.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ArcadePlay.h"
#include "MiniGames/CardMemory/MiniGameCardMemoryLayer.h"
#include "MiniGames/MiniGamePurchasePopLayer.h"
#include "engine/core/Random.h"
#include "engine/ext/Menu.h"

namespace {

// Drives the arcade's pair-matching game and its purchase pop-up by simulated taps and advanced
// time, then reads card states, the static score and stored values. The fixture reads the dealt
// cards back from the running layer, so a test picks a pair or a mismatch by picture value and no
// card position is written down. Game state 0 means play is going on and 1 that it has ended. Each
// two taps must be followed by enough advanced time, because a further card is refused until the
// two are settled.
constexpr float kTurnUp = 1.2f;    // shrink, grow, the wait face up
constexpr float kTurnBack = 0.7f;  // shrink, grow

class CardMemory : public ArcadePlay {
protected:
    MiniGameCardMemoryLayer* game() const { return top<MiniGameCardMemoryLayer>(); }

    void startFreePlay(long seed) {
        engine::Random::srand48(seed);
        openMainPage();
        openPreGamePage(MiniGameCardMemoryLayer::kGameId);
        startGameAndCountDown<MiniGameCardMemoryLayer>();
        ASSERT_EQ(game()->getState(), 0);
    }
    /// The cards' numbers (1 to 16) by picture value.
    std::map<int, std::vector<int>> pairs() const {
        std::map<int, std::vector<int>> byValue;
        // Tags are grouped in the layer's card order under ascending picture values, so begin()
        // and rbegin() give the lowest and highest value dealt. Cards already matched are
        // included.
        for (const auto& card : game()->getCards()) byValue[card->getCardPicType()].push_back(card->getTag());
        return byValue;
    }
    // Tags count from 1 and the vector from 0, so card 16 is element 15. at() throws for a number
    // out of range, and the pointer is good only while the layer keeps its cards.
    MiniGameCardItem* card(int number) const { return game()->getCards().at(static_cast<size_t>(number - 1)).get(); }
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    void tapCard(int number) { ASSERT_TRUE(driver->tap("card" + std::to_string(number))); }
    /// Two cards of different pictures: the first card of the first pair and of the second.
    std::pair<int, int> mismatch() const {
        // Needs at least two picture values in the deal. As map keys differ, the two cards can
        // never match, and the same two can be used again once they have turned back.
        auto byValue = pairs();
        auto it = byValue.begin();
        const int a = it->second[0];
        return {a, (++it)->second[0]};
    }
    void findEveryPair() {
        for (const auto& [value, numbers] : pairs()) {
            tapCard(numbers[0]);
            tapCard(numbers[1]);
            // Without this wait the next pair's first tap would come while two cards are still
            // being settled, and would be ignored.
            driver->advance(kTurnUp);
        }
        driver->step();
    }
};

// Counts the calls and keeps whether the latest one passed null. nodeWasNull is also false before
// the first call, so it means something only once calls is above 0.
class RecordingPurchase : public MiniGamePurchaseFinishedDelegate {
public:
    void purchaseFinished(engine::Node* node) override {
        ++calls;
        nodeWasNull = node == nullptr;
    }
    int calls = 0;
    bool nodeWasNull = false;
};

}  // namespace

TEST_F(CardMemory, ASeededDealHoldsEightPairsOfDifferentMotifsAndRepeatsWithItsSeed) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        startFreePlay(7);
        const auto byValue = pairs();
        ASSERT_EQ(byValue.size(), 8u);
        std::set<int> motifs;
        for (const auto& [value, numbers] : byValue) {
            EXPECT_EQ(numbers.size(), 2u) << "value " << value;
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 17);
            // Two neighbouring values share a motif: 2 and 3 both give 1. Values 0 to 17 thus make
            // nine motifs, of which a deal uses eight.
            motifs.insert(value / 2);
        }
        EXPECT_EQ(motifs.size(), 8u) << "never two pairs of one motif";
        std::vector<int> deal;
        for (const auto& c : game()->getCards()) deal.push_back(c->getCardPicType());
        if (run == 0) {
            first = deal;
        } else {
            EXPECT_EQ(deal, first) << "the same seed deals the same cards";
        }
        // Back to the root, so that the second run opens its pages from the same place as the
        // first.
        engine::Director::getInstance()->popToRootScene();
        driver->step(2);
    }
}

TEST_F(CardMemory, APerfectGameEndsAtSixtyWhenTheLastPairIsFaceUpAndPays) {
    startFreePlay(11);
    MiniGameCardMemoryLayer* g = game();
    EXPECT_FLOAT_EQ(g->getCardScale(), 0.5f);
    const auto [a, b] = mismatch();
    tapCard(a);
    tapCard(b);
    // The highest of eight values, so this card is neither a nor b, which come from the two
    // lowest.
    const int third = pairs().rbegin()->second[0];
    tapCard(third);
    EXPECT_EQ(card(third)->getCardState(), MiniGameCardItem::kFaceDown) << "a third card waits for the two to turn back";
    driver->advance(kTurnUp + kTurnBack);
    EXPECT_EQ(MiniGameCardMemoryLayer::score, 59) << "a mismatch costs one point";
    EXPECT_EQ(card(a)->getCardState(), MiniGameCardItem::kFaceDown);
    EXPECT_EQ(card(b)->getCardState(), MiniGameCardItem::kFaceDown);

    // The lowest value's pair, which contains card a; it can be matched now because the mismatch
    // has turned back.
    const std::vector<int> pair = pairs().begin()->second;
    tapCard(pair[0]);
    tapCard(pair[1]);
    driver->advance(kTurnUp);
    EXPECT_EQ(card(pair[0])->getCardState(), MiniGameCardItem::kFaceUp) << "a pair stays face up";
    tapCard(pair[0]);
    driver->advance(kTurnUp);
    EXPECT_EQ(card(pair[0])->getCardState(), MiniGameCardItem::kFaceUp) << "tapping it does nothing";
    EXPECT_EQ(MiniGameCardMemoryLayer::score, 59);

    // Wipes out the point lost above. The pair already found is tapped again by findEveryPair
    // without effect, so the other seven finish the board.
    MiniGameCardMemoryLayer::score = 60;  // and now the perfect game from here
    findEveryPair();
    EXPECT_EQ(g->getState(), 1);
    EXPECT_EQ(MiniGameCardMemoryLayer::score, 60);
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("okButton"));
    driver->advance(2.0);
    EXPECT_EQ(labelText("payoutLabel"), "10");  // the table's 10 from a score of 60
    ASSERT_TRUE(driver->tap("quitButton"));
    driver->step(2);
    // 30 fits a wallet of 20, the default the pop-up test reads with, plus the 10 paid out.
    EXPECT_EQ(wallet(), 30);
    EXPECT_EQ(driver->userDefaults().getIntegerForKey("GAME_TWO_HIGHSCORE"), 60);
}

TEST_F(CardMemory, SixtyMismatchesEndTheGameAtZero) {
    startFreePlay(3);
    const auto [a, b] = mismatch();
    for (int i = 0; i < 60; ++i) {
        // Checked before each mismatch, so the game must still be running at a score of 1, when i
        // is 59.
        ASSERT_EQ(game()->getState(), 0) << "mismatch " << i;
        tapCard(a);
        tapCard(b);
        driver->advance(kTurnUp + kTurnBack);
    }
    EXPECT_EQ(MiniGameCardMemoryLayer::score, 0);
    EXPECT_EQ(game()->getState(), 1);
}

TEST_F(CardMemory, InTargetModeTheTargetIsJudgedWhenTheBoardIsDone) {
    struct Case { int mismatches; bool reached; const char* button; };
    // With a target of 15, no mismatch leaves 60 and reaches it, while 50 mismatches leave 10 and
    // miss it.
    for (const Case& c : {Case{0, true, "doneButton"}, Case{50, false, "quitButton"}}) {
        SCOPED_TRACE(c.mismatches);
        engine::Random::srand48(5);
        std::vector<bool> heard;
        openTargetGame(MiniGameCardMemoryLayer::kGameId, 15, heard);
        startGameAndCountDown<MiniGameCardMemoryLayer>();
        // The score of 60 is already above 15 here, so these frames would show a target judged too
        // early.
        driver->step(5);
        ASSERT_EQ(game()->getState(), 0) << "a target below 60 is not reached before a card is turned";
        const auto [a, b] = mismatch();
        for (int i = 0; i < c.mismatches; ++i) {
            tapCard(a);
            tapCard(b);
            driver->advance(kTurnUp + kTurnBack);
        }
        findEveryPair();
        ASSERT_EQ(game()->getState(), 1);
        EXPECT_EQ(MiniGameCardMemoryLayer::score, 60 - c.mismatches);
        driver->advance(2.5);
        answerTargetResult(c.button, heard, c.reached);
    }
}

TEST_F(CardMemory, TheUnlockPopUpSpendsThePriceOnceOrOpensTheMainPageOrCloses) {
    struct Case { int wallet; const char* button; bool unlocks; int walletAfter; bool mainPage; };
    const Case cases[] = {
        {20, "unlockButton", false, 20, false},  // below the price: disabled
        {300, "unlockButton", true, 0, false},   // the whole wallet
        {450, "unlockButton", true, 150, false},
        {20, "playButton", false, 20, true},
        {20, "closeButton", false, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.wallet));
        driver->userDefaults().setIntegerForKey("PROJECT_GAME_DIAMOND", c.wallet);
        RecordingPurchase delegate;
        // The pop-up is given a pointer to a local, so it has to be gone before the iteration
        // ends; the checks and the close below see to that.
        running()->addChild(MiniGamePurchasePopLayer::scene(MiniGameCardMemoryLayer::kRestPrice, &delegate), 50);
        driver->advance(0.6);
        ASSERT_NE(driver->find("purchasePanel"), nullptr);
        EXPECT_EQ(labelText("walletLabel"), std::to_string(c.wallet));
        EXPECT_EQ(labelText("priceLabel"), "300");
        auto* unlock = dynamic_cast<engine::ext::MenuItem*>(driver->find("unlockButton"));
        ASSERT_NE(unlock, nullptr);
        EXPECT_EQ(unlock->isEnabled(), c.wallet >= 300);

        // The tap has to report true even on the disabled button, so only the calls and the wallet
        // below show whether anything was bought.
        ASSERT_TRUE(driver->tap(c.button));
        driver->step(2);
        EXPECT_EQ(delegate.calls, c.unlocks ? 1 : 0);
        if (c.unlocks) {
            EXPECT_TRUE(delegate.nodeWasNull);
        }
        EXPECT_EQ(driver->userDefaults().getIntegerForKey("PROJECT_GAME_DIAMOND", 20), c.walletAfter);
        EXPECT_EQ(top<MiniGameMainPage>() != nullptr, c.mainPage);
        // The main page lies on top of the scene that held the pop-up; popping it brings that
        // scene back for the panel check and the next case.
        if (c.mainPage) {
            engine::Director::getInstance()->popScene();
            driver->step(2);
        }
        // Only the refused unlock leaves the pop-up open. It is then closed by hand, so the next
        // case does not find an old panel.
        const bool stays = std::string(c.button) == "unlockButton" && !c.unlocks;
        EXPECT_EQ(driver->findIncludingHidden("purchasePanel") != nullptr, stays);
        if (stays) {
            ASSERT_TRUE(driver->tap("closeButton"));
            driver->step(2);
            EXPECT_EQ(driver->findIncludingHidden("purchasePanel"), nullptr);
        }
    }
}

TEST_F(CardMemory, TheRestMenuOpensThePopUpOverTheGameAtThreeHundred) {
    startFreePlay(1);
    game()->restMenu();
    driver->advance(0.6);
    EXPECT_EQ(labelText("priceLabel"), "300");
    EXPECT_FALSE(dynamic_cast<engine::ext::MenuItem*>(driver->find("unlockButton"))->isEnabled());
    ASSERT_TRUE(driver->tap("closeButton"));
    driver->step(2);
    EXPECT_EQ(driver->findIncludingHidden("purchasePanel"), nullptr);
    // Opening and closing the pop-up must leave the game still in play.
    EXPECT_EQ(game()->getState(), 0);
}
