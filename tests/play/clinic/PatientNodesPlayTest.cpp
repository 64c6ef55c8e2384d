// The patients: the seated ones' expressions and pupils, and the front-view face of the eye cases.
#include <string>

#include "ClinicPlay.h"
#include "App/GameDataService.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/SitPatientNodes.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

namespace {

class Patients : public ClinicPlay {
protected:
    void SetUp() override { data()->patientType = 0; }
    void TearDown() override {
        data()->patientType = 0;
        ClinicPlay::TearDown();
    }
    static GameDataService* data() { return qp::Singleton<GameDataService>::getInstance(); }
    /// A scene holding the layout `path` at (160, 100); the node once it has entered.
    template <class T>
    T* show(const std::string& path) {
        start();
        T* node = dynamic_cast<T*>(scenelayout::load(path));
        if (node) node->setPosition(engine::Vec2(160, 100));
        showNode(node);
        return node;
    }
};

TEST_F(Patients, EachExpressionPlaysItsAnimationAndAnUnknownOneChangesNothing) {
    auto* patient = show<SitPatientManNode>(SitPatientManNode::kLayoutFile);
    ASSERT_NE(patient, nullptr);
    engine::layout::Timeline* timeline = patient->getTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->isPlaying()) << "the scene starts the first expression";
    EXPECT_EQ(timeline->getCurrentFrame(), 0);

    data()->patientType = 1;
    struct Row {
        void (BasePatientNode::*play)();
        const char* animation;
        bool loop;
    };
    const Row rows[] = {
        {&BasePatientNode::openMouth, "openMouth", false}, {&BasePatientNode::sad, "sad", true},
        {&BasePatientNode::happy, "happy", false},         {&BasePatientNode::blink, "blink", true},
        {&BasePatientNode::closeEyes, "closeEyes", false}, {&BasePatientNode::drink, "drink", true},
        {&BasePatientNode::eat, "eat", false},             {&BasePatientNode::openMouthForEat, "openMouthForEat", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.animation);
        (patient->*row.play)();
        EXPECT_EQ(timeline->getPlayingAnimation(), row.animation);
        EXPECT_EQ(timeline->isLooping(), row.loop);
    }

    patient->blink();
    const int frame = timeline->getCurrentFrame();
    EXPECT_FALSE(patient->playExpression("dance", true));
    EXPECT_EQ(timeline->getPlayingAnimation(), "blink");
    EXPECT_EQ(timeline->getCurrentFrame(), frame);

    // Only the man eats.
    data()->patientType = 0;
    patient->eat();
    patient->openMouthForEat();
    EXPECT_EQ(timeline->getPlayingAnimation(), "blink");
}

TEST_F(Patients, AfterHappyTheSeatedPatientFallsBackToSadEvenWhenItWasBlinking) {
    auto* patient = show<SitPatientWomanNode>(SitPatientWomanNode::kLayoutFile);
    ASSERT_NE(patient, nullptr);
    patient->blink();
    patient->happy();
    driver->advance(0.6);
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "sad");
    EXPECT_TRUE(patient->getTimeline()->isLooping());
    EXPECT_TRUE(patient->getTimeline()->isPlaying());
}

TEST_F(Patients, PupilsStandAFixedReachTowardAnyPointAndStayAtRestForTheirOwnPlace) {
    auto* patient = show<SitPatientOldWomanNode>(SitPatientOldWomanNode::kLayoutFile);
    ASSERT_NE(patient, nullptr);
    engine::Node* left = patient->getLeftEye();
    engine::Node* right = patient->getRightEye();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const engine::Vec2 leftRest = left->getPosition();
    const engine::Vec2 rightRest = right->getPosition();

    for (const engine::Vec2 far : {engine::Vec2(5000, 4000), engine::Vec2(-300, 10)}) {
        patient->moveEyes(far);
        EXPECT_NEAR(left->getPosition().distance(leftRest), 5.0f * sizeScale, 1e-3f);
        EXPECT_NEAR(right->getPosition().distance(rightRest), 5.0f * sizeScale, 1e-3f);
    }
    patient->moveEyes(left->getParent()->convertToWorldSpace(leftRest));
    EXPECT_EQ(left->getPosition(), leftRest) << "a point on the pupil's rest leaves it there";
    patient->resetEyes();
    EXPECT_EQ(right->getPosition(), rightRest);
}

TEST_F(Patients, TheFaceLooksWithItsBigEyesAndKeepsItsTimelineWhenMovedOn) {
    data()->patientType = 1;
    auto* face = show<FrontEyesPatientNode>(FrontEyesPatientNode::faceLayout(1));
    ASSERT_NE(face, nullptr);
    engine::layout::Timeline* timeline = face->getTimeline();
    ASSERT_NE(timeline, nullptr);
    engine::Node* big = face->getBigEye(0);
    engine::Node* ball = face->getEyeballR();
    ASSERT_NE(big, nullptr);
    ASSERT_NE(ball, nullptr);
    const engine::Vec2 bigRest = big->getPosition();
    const engine::Vec2 ballRest = ball->getPosition();
    face->moveBigEyes({2000, -900});
    face->moveEyes({2000, -900});
    EXPECT_NEAR(big->getPosition().distance(bigRest), 10.0f * sizeScale, 1e-3f);
    EXPECT_NEAR(ball->getPosition().distance(ballRest), 5.0f * sizeScale, 1e-3f);
    face->resetEyes();
    EXPECT_EQ(big->getPosition(), bigRest);
    EXPECT_EQ(ball->getPosition(), ballRest);

    face->blink();
    EXPECT_EQ(timeline->getPlayingAnimation(), "blink");

    // The plier scene hands the face over: a second entry keeps everything.
    face->retain();
    face->removeFromParent();
    engine::Scene* next = engine::Scene::create();
    next->addChild(face);
    face->release();
    engine::Director::getInstance()->replaceScene(next);
    driver->step(2);
    EXPECT_EQ(face->getTimeline(), timeline);
    EXPECT_EQ(face->getBigEye(0), big);

    face->setScarPanelVisible();
    EXPECT_FALSE(driver->findIncludingHidden("scarPanels")->isVisible());
}

TEST_F(Patients, APlierTakesAPictureOnlyWithBothNamesAndANumberFromOneToFour) {
    auto* face = show<FrontEyesPatientNode>(FrontEyesPatientNode::faceLayout(0));
    ASSERT_NE(face, nullptr);
    engine::Sprite* plier = face->getPlierTwoTop();
    ASSERT_NE(plier, nullptr);
    auto* before = plier->getTexture();
    const std::string other = "Images/WorkPlace/ScarNode/needle.png";
    face->setPlierTexture(3, other, "");
    face->setPlierTexture(3, "", other);
    face->setPlierTexture(5, other, other);
    EXPECT_EQ(plier->getTexture(), before);
    face->setPlierTexture(3, other, other);
    EXPECT_NE(plier->getTexture(), before);
    EXPECT_EQ(plier->getTexture()->getPixelsWide(), 10);
}

}  // namespace
