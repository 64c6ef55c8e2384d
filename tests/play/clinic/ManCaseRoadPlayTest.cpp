// The man's case from the clinic floor and back: his room's card, the check-in, the eyelid pliers, the
// eye-scar treatment with both of its games, the eye test and its next button; then a new floor on which
// the nurse walks on to the next task, where the chest comes up.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "App/GameDataService.h"
#include "Extension/HandBookService.h"
#include "ManEyesPlay.h"
#include "UICommon/CommonInstructionScene.h"
#include "WorkPlace/CureFrontEyesScene.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/core/UserDefault.h"
#include "host/runner/HostScript.h"
#include "engine/ui/ScrollView.h"
#include "platform/analytics/AnalyticsRecord.h"

namespace {

constexpr GameDataService::SCENE kHospital = GameDataService::WPL;

class ManCaseRoad : public ManEyesPlay {
protected:
    void SetUp() override {
        start();
        data()->setEnterFromHandBook(false);
        data()->pendingUnlock = false;
        platform::analytics::AnalyticsRecord::instance().clear();
        // The day's hospital after the woman's case and the task before the man's room.
        engine::UserDefault& store = driver->userDefaults();
        store.setIntegerForKey("CurrentMainLevel", kHospital);
        store.setIntegerForKey(GameDataService::subLevelKey(kHospital), GameDataService::RoomMan);
        store.setBoolForKey(GameDataService::subLevelUnlockKey(kHospital), true);
        store.setBoolForKey(GameDataService::newMiniGameKey(kHospital), false);
        store.setBoolForKey(GameDataService::subLevelDirtyKey(kHospital), false);
        store.flush();
        book()->setHandBookNodeUnlockAtNo(4, false);
    }
    void TearDown() override {
        data()->patientType = 0;
        ClinicPlay::TearDown();
    }
    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    static HandBookService* book() { return qp::Singleton<HandBookService>::getInstance(); }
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
    void attachPliers(FrontEyesPatientNode* face) {
        engine::Node* targets[4] = {face->getPlierOneEndNode(), face->getPlierOneBottom(), face->getPlierTwoTop(), face->getPlierTwoBottom()};
        for (engine::Node* target : targets) {
            driver->drag(at("plier1"), host::Driver::centreOf(target), 0.25);
            driver->advance(0.5 + 0.3 + 0.4);
        }
    }
    /// After the case: the book's entry, the hospital and the user level raised; on a new floor the nurse
    /// walks on to the task before the old woman's room, where the chest shows; the mission was begun
    /// (at the card) and then completed (at the eye test's next), and never failed.
    void expectTheNextTaskOnANewFloor(int userLevelBefore, double walk = 4.0) {
        EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(4));
        EXPECT_EQ(data()->getCurrentSubLevel(kHospital), GameDataService::RoomMan + 1);
        EXPECT_EQ(data()->getUserLevel(), userLevelBefore + 1);
        auto* floor = top<WorkPlaceMapScene>();
        ASSERT_NE(floor, nullptr);
        driver->advance(walk);
        EXPECT_EQ(walkerPoint(floor), WorkPlaceMapScene::taskPoint(GameDataService::RoomOldWoman));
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
    void passEyeTest(CureFrontEyesTestScene* test) {
        driver->advance(0.5 + 0.3 + 0.3);
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(driver->tap("gestureButton" + std::to_string(test->getRightButton() + 1)));
            driver->advance(0.4 + 0.3 + 0.3 + 0.3);
        }
        driver->advance(0.5 + 1.6);
    }
};

TEST_F(ManCaseRoad, FromTheFloorThroughHisWholeCaseToTheNextTask) {
    const int userLevel = data()->getUserLevel();
    showScene(WorkPlaceMapScene::scene());
    auto* floor = top<WorkPlaceMapScene>();
    ASSERT_NE(floor, nullptr);
    driver->advance(3.0);
    EXPECT_EQ(walkerPoint(floor), WorkPlaceMapScene::doorPoint(GameDataService::RoomMan));

    // 1, 2: the man's room, its card, play.
    tapOnPlan(floor, floor->getRoomButton(GameDataService::RoomMan));
    driver->step();
    auto* card = top<CommonInstructionScene>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTitle(), "Deep Night Job");
    driver->advance(1.0);
    ASSERT_TRUE(driver->tap("Button_play"));
    ASSERT_NE(waitFor<PreCureManScene>(), nullptr);

    // 3: the check-in, the curtain, the pliers; the face goes on to his eye-scar scene.
    checkInMan();
    auto* pliers = waitFor<CureFrontEyesScene>();
    ASSERT_NE(pliers, nullptr);
    EXPECT_EQ(data()->patientType, 1);
    FrontEyesPatientNode* face = pliers->getPatient();
    driver->advance(0.6);
    attachPliers(face);
    work = waitFor<CureManFrontEyesScarScene>();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getPatient(), face);

    // 4: the tools one by one, with the medicine maker and eye focusing.
    driver->advance(0.5 + 0.65);
    treatAll();
    ASSERT_EQ(top<CureManFrontEyesScarScene>(), work);
    EXPECT_TRUE(work->isFocusComplete());

    // 5: the eye test; 6: its next closes the case.
    auto* test = waitFor<CureFrontEyesTestScene>();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->getTestId(), 0);
    passEyeTest(test);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    expectTheNextTaskOnANewFloor(userLevel);
}

TEST_F(ManCaseRoad, TheScriptedRoadEndsOnTheNextFloor) {
    // The road as the game host plays a script: taps, drags and waits by node name.
    std::ifstream file(ND_SOURCE_DIR "/tests/play/clinic/data/man-case.txt");
    ASSERT_TRUE(file) << "the script is kept with the tests";
    std::stringstream text;
    text << file.rdbuf();
    const host::HostScript script = host::HostScript::parse(text.str());
    ASSERT_EQ(script.error, "");
    const int userLevel = data()->getUserLevel();
    showScene(WorkPlaceMapScene::scene());
    const std::vector<std::string> problems = driver->play(script);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(data()->patientType, 1);
    expectTheNextTaskOnANewFloor(userLevel, 0.0);
}

}  // namespace
