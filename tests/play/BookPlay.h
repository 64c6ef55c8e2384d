#pragma once
// An activity replayed from the collection book through the driver, on top of the activity's own fixture
// (whose steps then play it to its end): every entry unlocked and seen, the book shown alone, the entry's
// row scrolled into view and tapped, its card's play; at the end, back in the book with nothing of the
// day's progress or of the book changed, and the book's close clearing the from-book flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "Extension/HandBookNode.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPUIHelper.h"
#include "UICommon/CommonInstructionScene.h"
#include "UICommon/StartScene.h"
#include "engine/core/Director.h"
#include "host/driver/Driver.h"

namespace play {

/// What a replay from the book must leave as it found it: the day, every place's progress and flags, the
/// user level and the book's entries and new marks.
struct DayProgress {
    int day = 0, mainLevel = 0, userLevel = 0, exp = 0;
    bool mainLevelDirty = false;
    std::array<int, GameDataService::kSceneCount> subLevel{};
    std::array<bool, GameDataService::kSceneCount> unlock{}, dirty{}, newMiniGame{};
    std::vector<bool> bookUnlocked;
    int bookDirtyCount = 0;

    static DayProgress now() {
        GameDataService* data = qp::Singleton<GameDataService>::getInstance();
        HandBookService* book = qp::Singleton<HandBookService>::getInstance();
        DayProgress p;
        p.day = data->getCurrentDay();
        p.mainLevel = data->getCurrentMainLevel();
        p.mainLevelDirty = data->isMainLevelDirty();
        p.userLevel = data->getUserLevel();
        p.exp = data->getCurrentExp();
        for (int place = 0; place < GameDataService::kSceneCount; ++place) {
            const auto scene = static_cast<GameDataService::SCENE>(place);
            const size_t i = static_cast<size_t>(place);
            p.subLevel[i] = data->getCurrentSubLevel(scene);
            p.unlock[i] = data->isSubLevelUnlock(scene, p.subLevel[i]);
            p.dirty[i] = data->isSubLevelDirty(scene);
            p.newMiniGame[i] = data->hasNewMiniGame(scene);
        }
        for (int no = 1; no <= book->getHandBookDataCount(); ++no) p.bookUnlocked.push_back(book->isHandBookNodeUnlockAtNo(no));
        p.bookDirtyCount = book->dirtyHandBookNodeCount();
        return p;
    }
    bool operator==(const DayProgress&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const DayProgress& p) {
        out << "day " << p.day << ", main level " << p.mainLevel << (p.mainLevelDirty ? " (dirty)" : "") << ", user level "
            << p.userLevel << " (" << p.exp << " exp), places:";
        for (size_t i = 0; i < p.subLevel.size(); ++i)
            out << ' ' << p.subLevel[i] << (p.unlock[i] ? "u" : "") << (p.dirty[i] ? "d" : "") << (p.newMiniGame[i] ? "n" : "");
        out << ", book:";
        for (bool unlocked : p.bookUnlocked) out << (unlocked ? '1' : '0');
        return out << " (" << p.bookDirtyCount << " new)";
    }
};

template <class Base>
class FromTheBook : public Base {
protected:
    static GameDataService* gameData() { return qp::Singleton<GameDataService>::getInstance(); }
    static HandBookService* handBook() { return qp::Singleton<HandBookService>::getInstance(); }

    void TearDown() override {
        gameData()->setEnterFromHandBook(false);
        Base::TearDown();
    }

    /// The book's registry filled as the start does, every entry unlocked and none new.
    void unlockTheWholeBook() {
        StartScene::pushSceneFuns();
        for (int no = 1; no <= handBook()->getHandBookDataCount(); ++no) handBook()->setHandBookNodeUnlockAtNo(no, true);
        handBook()->cleanAllHandBookNode();
    }
    /// The book alone on the director, its list built.
    HandBookScene* openBook() {
        engine::Director* director = engine::Director::getInstance();
        director->popToRootScene();
        director->replaceScene(HandBookScene::scene());
        this->driver->step(2);
        return this->template top<HandBookScene>();
    }
    /// Row `index` of the book scrolled into the list's middle (as far as the list goes) and its button tapped.
    void tapRow(HandBookScene* bookLayer, int index) {
        engine::ext::TableView* table = bookLayer->getTableView();
        const float view = table->getViewSize().height, content = table->getContainer()->getContentSize().height;
        const float cell = bookLayer->cellSizeForTable(table).height;
        const float y = view / 2 - table->offsetFromIndex(index).y - cell / 2;
        table->setContentOffset(engine::Vec2(0, std::clamp(y, std::min(0.0f, view - content), 0.0f)));
        this->driver->step();
        auto* row = dynamic_cast<HandBookNode*>(table->cellAtIndex(index));
        ASSERT_NE(row, nullptr) << "row " << index << " shown";
        engine::Node* button = qp::Singleton<qp::QPUIHelper>::getInstance()->seekNodeByName(row, "button");
        ASSERT_NE(button, nullptr);
        this->driver->tap(row->convertToWorldSpace(button->getPosition()));
        this->driver->step();
    }
    /// The entry titled `title` opened from a new book: its row, its card (checked to carry the title), its
    /// play; the activity has replaced the card (pushed over the book or in its place, as its entry says)
    /// and the from-book flag is set. Returns the activity's scene, or null when it did not open.
    engine::Node* openFromTheBook(const std::string& title) {
        unlockTheWholeBook();
        const std::vector<std::string> titles = handBook()->getSceneFunTitles();
        const auto it = std::find(titles.begin(), titles.end(), title);
        EXPECT_NE(it, titles.end()) << title << " is in the book";
        if (it == titles.end()) return nullptr;
        progressBefore = DayProgress::now();
        HandBookScene* bookLayer = openBook();
        EXPECT_NE(bookLayer, nullptr);
        if (!bookLayer) return nullptr;
        engine::Node* bookScene = this->driver->scene();
        tapRow(bookLayer, static_cast<int>(it - titles.begin()));
        auto* card = this->template top<CommonInstructionScene>();
        EXPECT_NE(card, nullptr) << "the row pushed its card";
        if (!card) return nullptr;
        EXPECT_EQ(card->getTitle(), title);
        this->driver->advance(1.2);  // the card and its play button have grown in
        EXPECT_TRUE(this->driver->tap("Button_play"));
        this->driver->advance(CommonInstructionScene::kPlayDelay + 0.1);
        engine::Node* activity = this->driver->scene();
        EXPECT_NE(activity, bookScene);
        EXPECT_EQ(this->template top<CommonInstructionScene>(), nullptr) << "the activity replaced the card";
        const bool pushed = handBook()->getNextSceneDataByTitle(title).push;
        EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), pushed ? 2u : 1u)
            << (pushed ? "pushed over the book" : "in the book's place");
        EXPECT_TRUE(gameData()->isEnterFromHandBook());
        return activity == bookScene ? nullptr : activity;
    }
    /// The activity has ended back in the book: the day's progress and the book are as they were before it
    /// opened (its entry still unlocked), the flag is still set while the book shows, and the book's close
    /// clears it.
    void expectBackInTheBookWithNothingChanged(const std::string& title) {
        ASSERT_NE(this->template top<HandBookScene>(), nullptr) << "back in the book";
        EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u) << "the book alone";
        EXPECT_TRUE(gameData()->isEnterFromHandBook());
        EXPECT_TRUE(handBook()->isHandBookNodeUnlockAtNo(handBook()->getDataByTitle(title).no));
        EXPECT_EQ(DayProgress::now(), progressBefore);
        ASSERT_TRUE(this->driver->tap("closeButton"));
        this->driver->advance(0.7);
        EXPECT_EQ(this->template top<HandBookScene>(), nullptr) << "the book closed";
        EXPECT_FALSE(gameData()->isEnterFromHandBook());
    }

    DayProgress progressBefore;
};

}  // namespace play
