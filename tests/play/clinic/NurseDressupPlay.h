#pragma once
// The nurse's dressing room played through the driver: the comb, a shirt and a cap dragged onto her, each
// saved as the workplace outfit, up to the result layer.
#include <algorithm>
#include <string>
#include <vector>

#include "App/DressUpDataService.h"
#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "Extension/HandBookService.h"
#include "App/GirlCharactor.h"
#include "Framework/QPSkeletonAnimation.h"
#include "WorkPlace/NurseDressupScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "platform/analytics/AnalyticsRecord.h"

class NurseDressup : public ClinicPlay {
protected:
    void SetUp() override {
        startAtHospital();
        store().flush();
    }
    static DressUpDataService* wardrobe() { return qp::Singleton<DressUpDataService>::getInstance(); }

    NurseDressupScene* enter() {
        showScene(NurseDressupScene::scene());
        return walkIn();
    }
    /// The room on the screen, once she has walked in and the items are ready.
    NurseDressupScene* walkIn() {
        room = top<NurseDressupScene>();
        if (room) driver->advance(0.6);
        return room;
    }
    static engine::Vec2 middle(const engine::Rect& r) {
        return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    /// Drags item `i` onto its target and lets go.
    void use(int i, double wait) {
        DragToRectTool* tool = room->getItemTool(i);
        ASSERT_NE(tool, nullptr);
        driver->drag(host::Driver::centreOf(tool->getBaseNode()), middle(tool->getEndRect()), 0.3);
        driver->advance(wait);
    }
    /// The catalogue item of the wardrobe's category `category` at `index`.
    static int itemNo(int category, int index) {
        const auto types = wardrobe()->getAllDressUpTypes("WorkPlace");
        return wardrobe()->getAllDressUpItemsByType(types[static_cast<size_t>(category)], "WorkPlace")[static_cast<size_t>(index)].no;
    }
    static int wearing(const char* type) { return wardrobe()->getUserDressUpItems("WorkPlace")[type].no; }
    /// The comb, shirt `shirt` and cap `hat`; the result layer is up and awake.
    void dress(int shirt, int hat) {
        use(NurseDressupScene::kComb, 6.0);
        ASSERT_TRUE(room->getItemTool(shirt)->getBaseNode()->isVisible()) << "the shirts come after the hair";
        use(shirt, 3.0);
        ASSERT_TRUE(room->getItemTool(hat)->getBaseNode()->isVisible()) << "the caps come after the shirt";
        use(hat, 4.0);
    }
    /// The whole store, as written.
    std::string gameState() {
        store().flush();
        return driver->readWrittenFile("UserDefault.xml");
    }

    NurseDressupScene* room = nullptr;
};

