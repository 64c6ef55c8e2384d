// The woman's eye treatment played through the driver, from the hand-over of her face to her eye test:
// the blower, the water gun, the tissue, the cotton swab and the tweezers.
#include <string>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/CureFrontEyesTestScene.h"
#include "WorkPlace/CureWomanFrontEyesScarScene.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/NeedleScarNode.h"
#include "engine/audio/AudioEngine.h"

namespace {

using engine::Vec2;

class CureWomanEyes : public ClinicPlay {
protected:
    void SetUp() override {
        data()->patientType = 0;
        data()->setEnterFromHandBook(false);
        start();
        // The plier scene's face, entered there first, then handed over retained and detached.
        face = dynamic_cast<FrontEyesPatientNode*>(scenelayout::load(FrontEyesPatientNode::faceLayout(0)));
        ASSERT_NE(face, nullptr);
        showNode(face);
        face->retain();
        face->removeFromParent();
        engine::Scene* scene = CureWomanFrontEyesScarScene::scene(face);
        face->release();
        showScene(scene);
        work = top<CureWomanFrontEyesScarScene>();
        ASSERT_NE(work, nullptr);
        driver->advance(0.5 + 0.65);  // "enter", then the blower's unlock pulse
    }
    void use(const char* tool, const char* target, double seconds) {
        ASSERT_TRUE(driver->drag(tool, target, 0.25));
        driver->advance(seconds);
    }
    Vec2 tipAim(const Vec2& target) const {
        return target - Vec2(0, driver->findIncludingHidden("niezi")->getContentSize().height * 0.2f);
    }
    void pullNeedle(int k) {
        fingerPath({at("niezi"), tipAim(at("needle" + std::to_string(k))), tipAim(at("tray"))});
        driver->advance(0.7);
    }
    int effects(const std::string& file) const {
        int n = 0;
        for (const std::string& f : engine::AudioEngine::getInstance()->getPlayedEffects()) n += f == file;
        return n;
    }
    FrontEyesPatientNode* face = nullptr;
    CureWomanFrontEyesScarScene* work = nullptr;
};

TEST_F(CureWomanEyes, PlayedFromTheHandOverToHerEyeTest) {
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    EXPECT_EQ(data()->patientType, 0);
    ASSERT_EQ(work->getStepCount(), 1);

    // Tools out of order do nothing: the tweezers are still dark.
    pullNeedle(1);
    EXPECT_EQ(work->getNeedleScar()->getUnCompleteCount(), 4);

    // The blower: the right eye first keeps the hint on the left one.
    use("cuiqiji", "rect2", 2.5);
    EXPECT_TRUE(work->isDone(1, 2));
    EXPECT_EQ(work->getHintTarget(1), "rect1");
    EXPECT_EQ(driver->findIncludingHidden("lieR")->getOpacity(), 255) << "a tear wells up in the blown eye";
    EXPECT_GE(effects("sound/inflating.mp3"), 1);
    EXPECT_EQ(work->getStepCount(), 1);
    use("cuiqiji", "rect1", 2.5);
    EXPECT_EQ(work->getStepCount(), 2);
    EXPECT_FLOAT_EQ(driver->findIncludingHidden("cuiqiji")->getScale(), 0.7f);
    driver->advance(0.7);

    // The water gun, one drop into each eye.
    use("gun", "lieRect1", 2.0);
    EXPECT_EQ(work->getHintTarget(2), "lieRect2");
    EXPECT_FALSE(driver->findIncludingHidden("lie1")->isVisible());
    use("gun", "lieRect2", 2.0);
    EXPECT_EQ(work->getStepCount(), 3);
    EXPECT_FALSE(driver->findIncludingHidden("showParticle")->isVisible());
    driver->advance(0.7);

    // The tissue wipes both tears.
    use("tissue", "tear2", 2.6);
    EXPECT_EQ(work->getHintTarget(3), "tear1");
    use("tissue", "tear1", 2.6);
    EXPECT_FALSE(driver->findIncludingHidden("lieL")->isVisible());
    EXPECT_FALSE(driver->findIncludingHidden("lieR")->isVisible());
    EXPECT_EQ(work->getStepCount(), 4);
    driver->advance(0.7);

    // The cotton swab: each dirty spot into the tray.
    use("mianhuabang", "yanshirect1", 3.0);
    EXPECT_EQ(work->getHintTarget(4), "yanshirect2");
    EXPECT_EQ(driver->findIncludingHidden("yjwt_ys_1")->getOpacity(), 0);
    use("mianhuabang", "yanshirect2", 3.0);
    EXPECT_EQ(work->getStepCount(), 5);
    driver->advance(0.7);

    // The tweezers: a needle let go away from the tray goes back into the eye.
    fingerPath({at("niezi"), tipAim(at("needle2"))});
    driver->advance(0.5);
    EXPECT_FALSE(work->isHoldingNeedle());
    EXPECT_TRUE(driver->findIncludingHidden("needle2")->isVisible());
    EXPECT_EQ(work->getNeedleScar()->getUnCompleteCount(), 4);
    driver->advance(0.5);
    for (int k : {2, 1, 3}) pullNeedle(k);
    driver->advance(1.2);
    EXPECT_TRUE(guideOn(work, "needle4")) << "with only the fourth needle left, the hint points at it";
    pullNeedle(4);
    EXPECT_EQ(work->getNeedleScar()->getUnCompleteCount(), 0);
    driver->advance(0.3 + 2.4);
    auto* test = top<CureFrontEyesTestScene>();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->getTestId(), 3);
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(CureWomanEyes, IdleHintFollowsTheTargetStillToDo) {
    driver->advance(1.2);
    EXPECT_TRUE(guideOn(work, "rect1"));
    use("cuiqiji", "rect1", 2.5);
    driver->advance(1.2);
    EXPECT_TRUE(guideOn(work, "rect2"));
    EXPECT_FALSE(guideOn(work, "rect1"));
}

}  // namespace
