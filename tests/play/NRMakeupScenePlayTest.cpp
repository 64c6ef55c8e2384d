// The earlier makeup room, made directly (no scene opens it): the tool strip of the first category's items
// in table cells, the item strip of the touched category, items put on a given girl and stored (also with
// no girl), the touch tags that pick a category, and the tool cell's enable flag and button.
#include <string>
#include <vector>

#include "App/GirlCharactor.h"
#include "App/MakeupDataService.h"
#include "RestPlace/NRMakeupScene.h"
#include "ScenePlay.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"

namespace {

MakeupDataService* makeup() { return qp::Singleton<MakeupDataService>::getInstance(); }

/// A girl that only remembers what she was given.
class RecordingGirl : public MakeupCharactorInterface {
public:
    // Items are appended in the order given, so the last entry is what the room put on most
    // recently and the size counts every change.
    void changeMakeupItem(const MakeupItem& item) override { worn.push_back(item); }
    void loadDefaultMakeupItems(std::map<std::string, MakeupItem>) override {}
    void playMakeupWaitAnimation() override {}
    void playMakeupAnimation(const std::string&) override {}
    void playMakeupIntoAnimation() override {}
    std::vector<MakeupItem> worn;
};

class OlderMakeupRoom : public ScenePlay {
protected:
    void SetUp() override {
        launch([] { return engine::Scene::create(); });
        engine::Director::getInstance()->replaceScene(NRMakeupScene::scene());
        // The scene change takes effect as frames run, so the room is looked for only after two
        // steps.
        driver->step(2);
        room = top<NRMakeupScene>();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // room without checking it again.
        ASSERT_NE(room, nullptr);
        // A touch on the probe (and only there) reaches the room's touch handler with the probe as the event's target.
        probe = engine::Node::create();
        probe->setContentSize(engine::Size(40, 40));
        probe->setPosition(engine::Vec2(140, 400));
        room->addChild(probe);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            const engine::Vec2 at = probe->convertToNodeSpace(touch->getLocation());
            const engine::Size size = probe->getContentSize();
            // Returning false leaves the touch to the other listeners, so taps on the room's own
            // buttons still work.
            if (at.x < 0 || at.y < 0 || at.x > size.width || at.y > size.height) return false;  // not the probe's
            return room->onTouchBegan(touch, event);
        };
        // Scene graph priority ties the listener to the probe, which makes the probe the event's
        // current target. The room's handler can then read the tag from it.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, probe);
    }
    void TearDown() override { room = nullptr; }
    void touchWithTag(int tag) {
        // The tag has to be set before the tap, as the handler reads it when the touch begins.
        probe->setTag(tag);
        driver->tap(driver->centreOf(probe));
    }
    // The texture cache hands out the same object for the same file, so two pictures can be
    // compared by pointer.
    static engine::Texture2D* picture(const std::string& file) { return engine::TextureCache::getInstance()->addImage(file); }
    // A missing button or one without a Scale9Sprite gives null, so the comparison fails instead
    // of crashing.
    static engine::Texture2D* iconOf(engine::ui::Button* button) {
        auto* sprite = button ? dynamic_cast<engine::ui::Scale9Sprite*>(button->getRendererNormal()) : nullptr;
        return sprite ? sprite->getTexture() : nullptr;
    }
    static std::vector<MakeupItem> itemsOf(int k) { return makeup()->getAllMakeupItemsByType(makeup()->getAllMakeupTypes()[k]); }
    /// The strips show category k's items (item strip) and the first category's (tool strip).
    void expectStrips(int k) {
        const std::vector<MakeupItem> items = itemsOf(k);
        // The sizes must match before the loop indexes both lists with the same j.
        ASSERT_EQ(room->getItemButtons().size(), items.size());
        for (size_t j = 0; j < items.size(); ++j) {
            // The tag is the item's index in its category, which ties a button to its item.
            EXPECT_EQ(room->getItemButtons()[j]->getTag(), static_cast<int>(j));
            EXPECT_EQ(iconOf(room->getItemButtons()[j]), picture(items[j].icon)) << j;
        }
        engine::ext::TableView* table = room->getTableView();
        ASSERT_NE(table, nullptr);
        table->reloadData();
        const std::vector<MakeupItem> first = itemsOf(0);
        ASSERT_EQ(room->numberOfCellsInTableView(table), static_cast<ssize_t>(first.size()));
        for (size_t i = 0; i < first.size(); ++i) {
            engine::ext::TableViewCell* cell = room->tableCellAtIndex(table, static_cast<ssize_t>(i));
            auto* tool = cell ? dynamic_cast<NRMakeupNode*>(cell->getChildByTag(NRMakeupScene::kCellNodeTag)) : nullptr;
            ASSERT_NE(tool, nullptr) << "each table cell holds a tool cell";
            // The bar is turned by -90 degrees and each tool by +90, so the two cancel out and the
            // icons stand upright.
            EXPECT_FLOAT_EQ(tool->getRotation(), 90);
            EXPECT_EQ(tool->getDelegate(), room);
            EXPECT_EQ(iconOf(dynamic_cast<engine::ui::Button*>(tool->getChildByName("toolButton"))), picture(first[i].icon)) << i;
        }
    }

    NRMakeupScene* room = nullptr;
    engine::Node* probe = nullptr;  // a child of the room
};

}  // namespace

TEST_F(OlderMakeupRoom, EachTouchedCategorysItemGoesOnTheGirlAndIsStored) {
    engine::Node* bar = room->getTableView() ? room->getTableView()->getParent() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getName(), "BottomBarPanel");
    EXPECT_FLOAT_EQ(bar->getRotation(), -90) << "the strip lies along the bottom";
    EXPECT_EQ(bar->getChildByName("ListView_2"), nullptr) << "the placeholder goes";
    EXPECT_EQ(room->getCurrentTypeIndex(), 0);
    expectStrips(0);

    RecordingGirl girl;
    room->setMakeupCharactor(&girl);
    // Tag / 11 → category: 0 → 4, 1 → 1, 2 → 0, 3 → 2, 4 → 3.
    const struct {
        // The handler divides the tag by 11 as an integer, then maps the result: 15 / 11 = 1 gives
        // category 1, and 43 / 11 = 3 gives category 2.
        int tag, category;
    } touches[] = {{0, 4}, {15, 1}, {22, 0}, {43, 2}, {44, 3}};
    for (const auto& touch : touches) {
        SCOPED_TRACE(touch.tag);
        touchWithTag(touch.tag);
        ASSERT_EQ(room->getCurrentTypeIndex(), touch.category);
        expectStrips(touch.category);
        const MakeupItem item = itemsOf(touch.category).back();
        // Passing the last button chooses the last item of the category, the same one that
        // itemsOf(...).back() returns.
        room->reloadPeople(room->getItemButtons().back());
        ASSERT_FALSE(girl.worn.empty());
        EXPECT_EQ(girl.worn.back().no, item.no) << "on the girl";
        // The default of -1 stands for "nothing stored", so an item numbered 0 is still told apart
        // from a missing entry.
        EXPECT_EQ(driver->userDefaults().getIntegerForKey(MakeupDataService::userItemKey(item.type).c_str(), -1), item.no)
            << "stored";
    }
    // Five touches and five chosen items give exactly five changes: neither setting the girl nor
    // switching the category puts anything on her.
    EXPECT_EQ(girl.worn.size(), 5u);
    // The girl lives on this function's stack while the room holds a bare pointer to her, so the
    // pointer is cleared before she goes.
    room->setMakeupCharactor(nullptr);
}

TEST_F(OlderMakeupRoom, TagsOutsideTheFiveCategoriesKeepTheCategoryAndNoGirlStillStores) {
    touchWithTag(33);  // category 2
    ASSERT_EQ(room->getCurrentTypeIndex(), 2);
    // These are the upper ends of two tag ranges: 10 / 11 = 0 gives category 4, and 21 / 11 = 1
    // gives category 1.
    for (int tag : {10, 21}) {
        touchWithTag(tag);
        EXPECT_EQ(room->getCurrentTypeIndex(), tag == 10 ? 4 : 1) << tag;
    }
    // 55 / 11 = 5 and 120 / 11 = 10 lie past the five mapped values, so category 1 stays from the
    // tag 21 before.
    for (int tag : {55, 120}) {
        touchWithTag(tag);
        EXPECT_EQ(room->getCurrentTypeIndex(), 1) << tag;
    }
    EXPECT_TRUE(room->onTouchBegan(nullptr, nullptr)) << "always claimed";
    EXPECT_EQ(room->getCurrentTypeIndex(), 1);

    ASSERT_EQ(room->getMakeupCharactor(), nullptr);
    const MakeupItem item = itemsOf(1)[0];
    ASSERT_FALSE(room->getItemButtons().empty());
    // Here the item is chosen by a real tap on its button, so the button's own wiring is covered
    // as well as the storing.
    driver->tap(driver->centreOf(room->getItemButtons()[0]));
    EXPECT_EQ(driver->userDefaults().getIntegerForKey(MakeupDataService::userItemKey(item.type).c_str(), -1), item.no);
}

TEST_F(OlderMakeupRoom, AToolCellsFlagTintsItAndSwitchesItsButton) {
    engine::ext::TableViewCell* cell = room->tableCellAtIndex(room->getTableView(), 0);
    auto* tool = dynamic_cast<NRMakeupNode*>(cell->getChildByTag(NRMakeupScene::kCellNodeTag));
    ASSERT_NE(tool, nullptr);
    auto* button = dynamic_cast<engine::ui::Button*>(tool->getChildByName("button"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(tool->getEnable()) << "off when made";
    // On comes first because the tool starts off, so both passes change its state.
    for (bool on : {true, false}) {
        tool->setEnable(on);
        EXPECT_EQ(tool->getEnable(), on);
        EXPECT_EQ(button->isEnabled(), on);
        EXPECT_EQ(tool->getColor(), on ? engine::Color3B::WHITE : engine::Color3B::GRAY);
    }
    struct Heard : NRMakeupNodeDelegate {
        void onButtonTouched(NRMakeupNode* node) override { last = node; }
        NRMakeupNode* last = nullptr;
    } heard;
    // This replaces the room as the tool's delegate, so the callback below reaches only the local
    // listener.
    tool->setDelegate(&heard);
    tool->toolButtonCallback(nullptr);
    EXPECT_EQ(heard.last, tool);
    // The listener is a local object, so the tool must let go of it before the test returns. The
    // next call then covers the case of no delegate.
    tool->setDelegate(nullptr);
    tool->toolButtonCallback(nullptr);  // no delegate: nothing
}
