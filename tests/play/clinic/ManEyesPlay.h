#pragma once
// Playing the man's eye-scar treatment through the driver, tool by tool: the tweezers and the needles, the
// swab, the dropper with the medicine maker, the tissue, the laser with eye focusing.
#include <string>
#include <vector>

#include "EyeGamesPlay.h"
#include "GamePlay/EyesFocusingGameScene.h"
#include "WorkPlace/CureManFrontEyesScarScene.h"
#include "WorkPlace/PreCureManScene.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"

class ManEyesPlay : public EyeGamesPlay {
protected:
    /// The tweezers' point stands a fifth of their height above their centre.
    Vec2 tweezersAim(const Vec2& target) const {
        return target - Vec2(0, driver->findIncludingHidden("niezi")->getContentSize().height * 0.2f);
    }
    void pullNeedle(int k) {
        fingerPath({at("niezi"), tweezersAim(at("needle" + std::to_string(k))), tweezersAim(at("tray"))});
        driver->advance(0.7);
    }
    void wipe(const char* tool, const char* spot, double seconds) {
        ASSERT_TRUE(driver->drag(tool, spot, 0.25));
        driver->advance(seconds);
    }
    bool guideShown(const std::string& name) const { return guideOn(work, name); }
    void doNeedles() {
        for (int k : {3, 1, 4, 2}) pullNeedle(k);
        driver->advance(0.4);  // the swab's unlock pulse
    }
    void doSwab() {
        wipe("mianhuabang", "yanshirect2", 3.0);
        EXPECT_EQ(work->getDischargeGuide(), "yanshirect1") << "the second spot first points the guide to the first";
        wipe("mianhuabang", "yanshirect1", 3.0);
        driver->advance(0.7);
    }
    using EyeGamesPlay::makeMedicine;
    void makeMedicine(MakeMedicineScene* game) { EyeGamesPlay::makeMedicine(game, work); }
    void doDrops() {
        wipe("medicine_2", "lieRect1", 1.8);
        wipe("medicine_2", "lieRect2", 1.8);
        driver->advance(1.6 + 0.7);  // the tissue comes 1.5 s after the second drop, then its pulse
    }
    void doTissue() {
        wipe("tissue", "tear1", 2.5);
        wipe("tissue", "tear2", 2.5);
        driver->advance(0.7);
    }
    EyesFocusingGameScene* openFocusing() {
        wipe("laserGun", "jiguang", 0.9);
        return top<EyesFocusingGameScene>();
    }
    void winFocusing() {
        auto* press = dynamic_cast<engine::ui::Button*>(driver->findIncludingHidden("Button_13"));
        ASSERT_NE(press, nullptr);
        for (int i = 0; i < 3; ++i) {
            for (int f = 0; f < 360 && !press->isEnabled(); ++f) driver->step();
            ASSERT_TRUE(driver->tap("Button_13"));
        }
    }
    /// The screenshot's colour at a design point.
    engine::Color4B pixelAt(engine::Image* image, const Vec2& point) const {
        engine::Director* director = engine::Director::getInstance();
        const engine::Rect view = director->getViewportRect();
        const int x = static_cast<int>(view.origin.x + point.x * director->getScaleX());
        const int yUp = static_cast<int>(view.origin.y + point.y * director->getScaleY());
        const int row = image->getHeight() - 1 - yUp;
        const uint8_t* p = image->getData() + (static_cast<size_t>(row) * image->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
    /// The man's check-in from its first frame: "enter", the comb, three chips; the curtain follows.
    void checkInMan() {
        driver->advance(0.5 + 0.65);
        ASSERT_TRUE(driver->drag("comb", "hair", 0.25));
        driver->advance(3.7 + 0.7);
        for (int k = 1; k <= 3; ++k) {
            ASSERT_TRUE(driver->drag("chips", "mouthRect", 0.25));
            driver->advance(0.4 + 0.3 + 1.0 + 0.3 + 0.35);
        }
    }
    /// The first four tools, the medicine maker won on the way.
    void treatUpToTheLaser() {
        doNeedles();
        doSwab();
        MakeMedicineScene* maker = openMaker();
        ASSERT_NE(maker, nullptr);
        makeMedicine(maker);
        doDrops();
        doTissue();
    }
    /// Every tool from the first to the laser's won game; the scene then leads on to the eye test.
    void treatAll() {
        treatUpToTheLaser();
        EyesFocusingGameScene* focusing = openFocusing();
        ASSERT_NE(focusing, nullptr);
        winFocusing();
        driver->advance(1.6 + 0.2);
    }
    CureManFrontEyesScarScene* work = nullptr;
};
