#pragma once
// The pharmacy played through the driver: goods dragged to the customers' boards, the eight wants
// delivered in order up to the result layer.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "UICommon/GameGuideLayer.h"
#include "WorkPlace/DrugStoreScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "platform/analytics/AnalyticsRecord.h"

class DrugStore : public ClinicPlay {
protected:
    void SetUp() override {
        startAtHospital();
        // The pharmacy is due: five rooms done, its room open.
        store().setIntegerForKey(GameDataService::subLevelKey(kHospital), 5);
        store().setBoolForKey(GameDataService::subLevelUnlockKey(kHospital), true);
        store().flush();
    }

    DrugStoreScene* enter() {
        showScene(DrugStoreScene::scene());
        return openUp();
    }
    /// The pharmacy on the screen, once its counter has come in ("leftShow").
    DrugStoreScene* openUp() {
        shop = top<DrugStoreScene>();
        if (shop) driver->advance(0.7);
        return shop;
    }
    engine::Node* node(const std::string& name) const { return shop->find(name); }
    engine::Node* good(int no) const { return shop->getTool(no)->getBaseNode(); }
    engine::Vec2 centre(engine::Node* n) const { return host::Driver::centreOf(n); }
    /// Drags good `no` onto board `board` and lets go.
    void deliver(int no, int board) {
        driver->drag(centre(good(no)), centre(node("board_" + std::to_string(board))), 0.3);
        driver->advance(0.4);  // a good that is refused slides home
    }
    int wantOf(int k) const { return shop->getWanted()[static_cast<size_t>(k)]; }
    bool guideShown(const std::string& name) const {
        GameGuideNode* guide = shop->getGuideLayer() ? shop->getGuideLayer()->getGuide(name) : nullptr;
        return guide && guide->getFinger() && guide->getFinger()->isVisible();
    }
    /// The eight goods delivered in want order; the result layer comes up.
    void deliverAll() {
        for (int k = 0; k < 8; ++k) {
            deliver(wantOf(k), k / 2);
            EXPECT_TRUE(shop->getTool(wantOf(k))->bLocked) << "want " << k << " good " << wantOf(k);
        }
        ASSERT_TRUE(shop->isAllDelivered());
        driver->advance(2.5);  // "leftHide", then the result layer's buttons wake up
    }

    DrugStoreScene* shop = nullptr;
};

