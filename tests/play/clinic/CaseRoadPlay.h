#pragma once
// A patient's case played from the clinic floor and back: the day's hospital set to the task before her
// room, taps on the floor plan, the eyelid pliers, the eye test and what the case leaves behind; the man's
// and the woman's cases from their check-ins to their eye tests' next.
#include <algorithm>
#include <string>

#include "App/GameDataService.h"
#include "Extension/HandBookService.h"
#include "UICommon/CommonInstructionScene.h"
#include "ManEyesPlay.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/CureWomanFrontEyesScarScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/NeedleScarNode.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "platform/analytics/AnalyticsRecord.h"

class CaseRoadPlay : public ManEyesPlay {
protected:
    /// The day's hospital at the task before `room`, whose book entry (`title`) is still locked.
    void openFloorAt(int room, const char* title) {
        startAtHospital();
        data()->pendingUnlock = false;
        store().setIntegerForKey(GameDataService::subLevelKey(kHospital), room);
        store().setBoolForKey(GameDataService::subLevelUnlockKey(kHospital), true);
        store().setBoolForKey(GameDataService::newMiniGameKey(kHospital), false);
        store().setBoolForKey(GameDataService::subLevelDirtyKey(kHospital), false);
        store().flush();
        book()->setHandBookNodeUnlockAtNo(book()->getDataByTitle(title).no, false);
    }
    /// A tap on a button of the floor plan, scrolled into view first.
    void tapOnPlan(WorkPlaceMapScene* floor, engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        engine::ui::ScrollView* plan = floor->getScrollView();
        plan->stopAutoScroll();
        const float low = plan->getContentSize().height - plan->getInnerContainerSize().height;
        const float y = plan->getContentSize().height / 2 - button->getPosition().y;
        plan->setInnerContainerPosition(Vec2(0, std::clamp(y, low, 0.0f)));
        driver->step();
        driver->tap(host::Driver::centreOf(button));
    }
    /// The path point the floor's figure stands on, or -1.
    static int walkerPoint(WorkPlaceMapScene* floor) {
        MapPlayerNode* walker = floor->getWalker();
        for (int p = 0; p < static_cast<int>(walker->path.size()); ++p)
            if (walker->getPosition().distance(walker->path[p]) < 0.01f) return p;
        return -1;
    }
    /// From a new floor: the figure walks to the open room's door, a tap on the room shows its card with the
    /// case's title, and play leaves the card for the check-in.
    void playRoomFromTheFloor(int room, const char* title) {
        showScene(WorkPlaceMapScene::scene());
        auto* floor = top<WorkPlaceMapScene>();
        ASSERT_NE(floor, nullptr);
        driver->advance(4.0);
        EXPECT_EQ(walkerPoint(floor), WorkPlaceMapScene::doorPoint(room)) << "the walk ends at the open room's door";
        tapOnPlan(floor, floor->getRoomButton(room));
        driver->step();
        auto* card = top<CommonInstructionScene>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getTitle(), title);
        driver->advance(1.0);
        ASSERT_TRUE(driver->tap("Button_play"));
    }
    /// A tool dragged onto its target, then `seconds` of play.
    void use(const char* tool, const char* target, double seconds) {
        ASSERT_TRUE(driver->drag(tool, target, 0.25));
        driver->advance(seconds);
    }
    /// The curtain up on the patient's eyelid pliers (`patientType` chosen); the four pliers attached, her face
    /// goes on alive to `Treatment`, which is returned once it has come in and its first tool is ready.
    template <class Treatment>
    Treatment* throughThePliers(int patientType) {
        auto* pliers = waitFor<CureFrontEyesScene>();
        EXPECT_NE(pliers, nullptr) << "the pliers";
        if (!pliers) return nullptr;
        EXPECT_EQ(data()->patientType, patientType);
        FrontEyesPatientNode* face = pliers->getPatient();
        driver->advance(0.6);
        attachPliers(face);
        auto* treatment = waitFor<Treatment>();
        EXPECT_NE(treatment, nullptr) << "the treatment";
        if (!treatment) return nullptr;
        EXPECT_EQ(treatment->getPatient(), face);
        driver->advance(0.5 + 0.65);
        return treatment;
    }
    void attachPliers(FrontEyesPatientNode* face) {
        engine::Node* targets[4] = {face->getPlierOneEndNode(), face->getPlierOneBottom(), face->getPlierTwoTop(), face->getPlierTwoBottom()};
        for (engine::Node* target : targets) {
            driver->drag(at("plier1"), host::Driver::centreOf(target), 0.25);
            driver->advance(0.5 + 0.3 + 0.4);
        }
    }
    /// The eye test of `testId` on top after the treatment: five right answers, then its next.
    void passEyeTestAndGoOn(int testId) {
        auto* test = waitFor<CureFrontEyesTestScene>();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->getTestId(), testId);
        driver->advance(0.5 + 0.3 + 0.3);
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(driver->tap("gestureButton" + std::to_string(test->getRightButton() + 1)));
            driver->advance(0.4 + 0.3 + 0.3 + 0.3);
        }
        driver->advance(0.5 + 1.6);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
    }
    /// The man's case from his check-in's first frame: the comb and the chips, his pliers, the eye-scar
    /// treatment with both of its games, the eye test and its next.
    void playManCaseFromTheCheckIn() {
        ASSERT_NE(waitFor<PreCureManScene>(), nullptr);
        checkInMan();
        work = throughThePliers<CureManFrontEyesScarScene>(1);
        ASSERT_NE(work, nullptr);
        treatAll();
        ASSERT_EQ(top<CureManFrontEyesScarScene>(), work);
        EXPECT_TRUE(work->isFocusComplete());
        passEyeTestAndGoOn(0);
    }
    /// The woman's case from her check-in's first frame: the comb through her hair, the stethoscope on her
    /// heart, her pliers; her eyes with the blower, the water gun, the tissue, the cotton swab and the
    /// tweezers; the eye test and its next.
    void playWomanCaseFromTheCheckIn() {
        auto* checkIn = waitFor<PreCureWomanScene>();
        ASSERT_NE(checkIn, nullptr);
        driver->advance(0.5 + 0.65);
        use("comb", "hair", 3.7 + 0.7);
        ASSERT_EQ(checkIn->getStepCount(), 2);
        use("stethoscope", "heart", 0.3 + 1.0);
        auto* eyes = throughThePliers<CureWomanFrontEyesScarScene>(0);
        ASSERT_NE(eyes, nullptr);
        use("cuiqiji", "rect1", 2.5);
        use("cuiqiji", "rect2", 2.5 + 0.7);
        use("gun", "lieRect1", 2.0);
        use("gun", "lieRect2", 2.0 + 0.7);
        use("tissue", "tear1", 2.6);
        use("tissue", "tear2", 2.6 + 0.7);
        use("mianhuabang", "yanshirect1", 3.0);
        use("mianhuabang", "yanshirect2", 3.0 + 0.7);
        ASSERT_EQ(eyes->getStepCount(), 5);
        for (int k : {1, 2, 3, 4}) pullNeedle(k);
        EXPECT_EQ(eyes->getNeedleScar()->getUnCompleteCount(), 0);
        passEyeTestAndGoOn(3);
    }
    /// After the case of `room`: its book entry, the hospital and the user level raised; on a new floor the
    /// nurse walks on to the task before the next room, where the chest shows; the mission was begun (at the
    /// card) and then completed (at the eye test's next), and never failed.
    void expectTheNextTaskOnANewFloor(int room, const char* title, int userLevelBefore, double walk = 4.0) {
        EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(book()->getDataByTitle(title).no));
        EXPECT_EQ(data()->getCurrentSubLevel(kHospital), room + 1);
        EXPECT_EQ(data()->getUserLevel(), userLevelBefore + 1);
        auto* floor = top<WorkPlaceMapScene>();
        ASSERT_NE(floor, nullptr);
        driver->advance(walk);
        EXPECT_EQ(walkerPoint(floor), WorkPlaceMapScene::taskPoint(room + 1));
        EXPECT_NE(floor->getChildByTag(WorkPlaceMapScene::kTaskBoxTag), nullptr) << "the task chest";
        const auto calls = platform::analytics::AnalyticsRecord::instance().calls();
        int begun = -1, completed = -1;
        for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
            if (calls[i].call == "onBegin" && begun < 0) begun = i;
            if (calls[i].call == "onCompleted" && completed < 0) completed = i;
        }
        ASSERT_GE(begun, 0);
        ASSERT_GT(completed, begun) << "begun at the card, completed at the eye test's next";
        EXPECT_EQ(calls[static_cast<size_t>(begun)].name, calls[static_cast<size_t>(completed)].name);
        EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());
    }
};
