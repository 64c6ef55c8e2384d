// The treatment frame, on a small scene of its own (tests/play/clinic/TestTreatmentScene.json) that can be
// each of the four kinds: where each finds its patient, how each leaves (back, the result layer's next and
// restart), the tools unlocked one at a time with the idle guide, a game pushed and resumed, and the last
// step's curtain.
#include <string>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "Extension/HandBookScene.h"
#include "Extension/HandBookService.h"
#include "Framework/QPCcsReader.h"
#include "TestFocusGame.h"
#include "UICommon/DisplayUILayer.h"
#include "UICommon/SceneLayout.h"
#include "UICommon/TrasitionCurtainEffectInL.h"
#include "WorkPlace/FrontNosePatientNode.h"
#include "WorkPlace/PreCureManScene.h"
#include "WorkPlace/SitPatientNodes.h"
#include "WorkPlace/TreatmentScene.h"
#include "WorkPlace/WorkPlaceMapScene.h"
#include "engine/core/Color.h"
#include "platform/analytics/AnalyticsRecord.h"

/// Tool k is done on its spot; tool 2 of a chain treatment opens the small game, and its step is done
/// when the game was won. After the last step a chain treatment leads on 0.3 s later, the others show
/// the result layer.
class TestTreatmentScene : public TreatmentSceneOf<FrontNosePatientNode>, public EyesFocusSceneDelegate {
public:
    static constexpr const char* kLayout = ND_SOURCE_DIR "/tests/play/clinic/TestTreatmentScene.json";
    ENGINE_CREATE_FUNC(TestTreatmentScene)
    /// The kind the next scene made is.
    static inline Kind nextKind = Kind::ChainTreatment;
    static engine::Scene* scene(FrontNosePatientNode* patient = nullptr) {
        return sceneWith<TestTreatmentScene>(kLayout, patient);
    }

    bool focusWon = false;
    int miniGameReturns = 0;
    bool returnedEnabled = false;  // the game's tool, as the scene reads the game's report
    using ClinicWorkScene::showResultLayer;
    TestFocusGame* game = nullptr;
    void EyesFocusComplete() override { focusWon = true; }
    void EyesFocusSkip() override {}

protected:
    TestTreatmentScene() : _kind(nextKind) {}
    const TreatmentFrame& treatment() const override {
        static const TreatmentFrame frames[] = {of(Kind::Intro), of(Kind::ChainTreatment), of(Kind::Test), of(Kind::SingleCase)};
        return frames[static_cast<int>(_kind)];
    }
    void onToolMatched(int no) override {
        DragToRectTool* tool = getTool(no);
        if (!tool || tool->bLocked) return;
        tool->bLocked = true;
        if (_kind == Kind::ChainTreatment && no == 2) {
            game = openMiniGame<TestFocusGame>(tool, static_cast<EyesFocusSceneDelegate*>(this));
            return;
        }
        completeStep(no, findTarget(tool->getBaseNode()->getName() == "toolA" ? "spotA" : "spotC"));
        if (no < getToolCount()) return;
        if (_kind == Kind::ChainTreatment)
            finishLastStep(0.3f, "delayComplete");
        else
            showResultLayer();
    }
    void onBackFromMiniGame() override {
        ++miniGameReturns;
        DragToRectTool* tool = getTool(2);
        returnedEnabled = tool->getBEnable();
        if (focusWon) return completeStep(2, findTarget("spotB"));
        tool->bLocked = false;  // another try
        tool->bDragEnded = true;
        tool->backToOrigin();
    }
    engine::Scene* nextScene() override {
        engine::Scene* next = engine::Scene::create();
        next->setName("testOfTheCase");
        return next;
    }
    engine::Scene* freshScene() override { return scene(); }

private:
    static TreatmentFrame of(Kind kind) {
        TreatmentFrame f = frameOf(kind, kLayout, {{"toolA", "spotA"}, {"toolB", "spotB", true}, {"toolC", "spotC"}});
        if (kind == Kind::ChainTreatment) f.patientType = 1;
        if (kind == Kind::Intro) f.eyesFollowTouch = true;
        if (kind == Kind::SingleCase) f.patientLayout = SitPatientWomanNode::kLayoutFile;
        if (kind == Kind::Test) {
            f.caseTitle = "Deep Night Job";
            f.caseRoom = GameDataService::RoomMan;
            f.checkIn = PreCureManScene::scene;
        }
        return f;
    }
    Kind _kind;
};

QP_CCS_READER(TestTreatmentScene);

namespace {

using Kind = TreatmentScene::Kind;
/// The result layer's buttons answer this long after it shows.
constexpr double kResultLock = 1.6;

class TreatmentFrame : public ClinicPlay {
protected:
    void SetUp() override {
        data()->setEnterFromHandBook(false);
        data()->patientType = 0;
        platform::analytics::AnalyticsRecord::instance().clear();
        start();
    }
    void TearDown() override {
        TestTreatmentScene::nextKind = Kind::ChainTreatment;
        ClinicPlay::TearDown();
    }
    TestTreatmentScene* open(Kind kind, FrontNosePatientNode* patient = nullptr) {
        TestTreatmentScene::nextKind = kind;
        showScene(TestTreatmentScene::scene(patient));
        work = top<TestTreatmentScene>();
        EXPECT_NE(work, nullptr);
        return work;
    }
    /// Past "enter" (half a second) and the first unlock pulse.
    void enterAndUnlock() { driver->advance(0.5 + 0.6 + 0.05); }
    void useTool(const char* tool, const char* spot) {
        ASSERT_TRUE(driver->drag(tool, spot, 0.25));
        driver->advance(0.7);  // the slide home and the next tool's pulse
    }
    /// A nose patient's face, entered once in a scene of its own, as the intro hands it over.
    FrontNosePatientNode* handedFace() {
        data()->patientType = 1;
        auto* face = dynamic_cast<FrontNosePatientNode*>(scenelayout::load(FrontNosePatientNode::faceLayout(1)));
        showNode(face);
        face->retain();
        face->removeFromParentAndCleanup(false);
        face->autorelease();
        return face;
    }
    TestTreatmentScene* work = nullptr;
};

TEST_F(TreatmentFrame, EachKindFindsOrPlacesItsOwnPatient) {
    // The chain takes the face over onto its panel, centred, with the face's scar panel hidden.
    FrontNosePatientNode* face = handedFace();
    open(Kind::ChainTreatment, face);
    EXPECT_EQ(work->getPatient(), face);
    EXPECT_EQ(face->getParent(), driver->findIncludingHidden("CharactorPanel"));
    EXPECT_EQ(face->getPosition(), engine::Vec2(100, 0));
    EXPECT_FALSE(driver->findIncludingHidden("scarPanel")->isVisible());
    EXPECT_EQ(data()->patientType, 1) << "written on the first entry";

    // Without one it shows no patient and still runs its tools.
    data()->patientType = 0;
    open(Kind::ChainTreatment);
    EXPECT_EQ(work->getPatientNode(), nullptr);
    enterAndUnlock();
    useTool("toolA", "spotA");
    EXPECT_EQ(work->getStepCount(), 2);

    // A single-scene case builds its own, onto "patientNode"; it writes no patient type.
    data()->patientType = 0;
    open(Kind::SingleCase);
    engine::Node* place = driver->findIncludingHidden("patientNode");
    ASSERT_NE(place, nullptr);
    engine::Node* built = place->getChildByName("patient");
    ASSERT_NE(dynamic_cast<SitPatientWomanNode*>(built), nullptr);
    EXPECT_EQ(built, work->getPatientNode());
    EXPECT_EQ(built->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(work->getSeatedPatient(), built) << "a seated patient gets the frame's eyes and expressions";
    EXPECT_EQ(data()->patientType, 0);

    // The intro's and the test's are in the layout.
    open(Kind::Intro);
    EXPECT_EQ(work->getPatientNode(), driver->findIncludingHidden("FrontFacePatientNode"));
    EXPECT_NE(work->getPatient(), nullptr);
    open(Kind::Test);
    EXPECT_EQ(work->getPatientNode(), driver->findIncludingHidden("patient"));
}

TEST_F(TreatmentFrame, ThePatientLooksAtTheDraggedToolAndTheIntrosFollowsTheFinger) {
    FrontNosePatientNode* face = handedFace();
    open(Kind::ChainTreatment, face);
    enterAndUnlock();
    engine::Node* eye = face->getLeftEye();
    const engine::Vec2 rest = eye->getPosition();
    driver->touchDown(at("toolA"));
    driver->step();
    driver->touchMove(at("toolA") + engine::Vec2(30, 40));
    driver->step();
    EXPECT_NEAR(eye->getPosition().distance(rest), 5.0f * sizeScale, 1e-3f);
    driver->touchUp(at("toolA") + engine::Vec2(30, 40));
    driver->step();
    EXPECT_EQ(eye->getPosition(), rest);

    open(Kind::Intro);
    engine::Node* introEye = work->getPatient()->getLeftEye();
    const engine::Vec2 introRest = introEye->getPosition();
    driver->touchDown({10, 300});
    driver->step();
    EXPECT_NE(introEye->getPosition(), introRest);
    driver->touchUp({10, 300});
    driver->step();
    EXPECT_EQ(introEye->getPosition(), introRest);
}

TEST_F(TreatmentFrame, ToolsUnlockOneAtATimeAndTheIdleGuideShowsOnlyTheCurrentOne) {
    open(Kind::ChainTreatment);
    engine::Node* holderB = driver->find("holderB");
    EXPECT_EQ(holderB->getColor(), engine::Color3B::BLACK) << "the holders wait in black";
    // Armed before any tool exists: the countdown runs out during "enter" and shows nothing.
    driver->advance(0.45);
    EXPECT_FALSE(guideOn(work, "toolA"));
    driver->advance(0.1 + 0.6);
    EXPECT_EQ(work->getStepCount(), 1);
    EXPECT_TRUE(work->getTool(1)->isEnabled());
    EXPECT_FALSE(work->getTool(2)->isEnabled());
    EXPECT_FALSE(guideOn(work, "toolA"));
    driver->advance(0.5);
    EXPECT_TRUE(guideOn(work, "toolA")) << "1.0 s of armed time once the tools are in place";
    EXPECT_FALSE(guideOn(work, "toolB"));

    // Picking hides it; a drop off the spot re-arms it.
    driver->touchDown(at("toolA"));
    driver->step();
    EXPECT_FALSE(guideOn(work, "toolA"));
    EXPECT_FALSE(work->isHintArmed());
    driver->touchUp(at("toolA"));
    driver->step();
    EXPECT_TRUE(work->isHintArmed());
    driver->advance(1.1);
    EXPECT_TRUE(guideOn(work, "toolA"));

    useTool("toolA", "spotA");
    EXPECT_EQ(work->getStepCount(), 2);
    EXPECT_TRUE(work->getTool(2)->isEnabled());
    EXPECT_EQ(holderB->getColor(), engine::Color3B::WHITE);
    // A second pass over a done spot treats nothing.
    ASSERT_TRUE(driver->drag("toolA", "spotA", 0.25));
    driver->advance(0.7);
    EXPECT_EQ(work->getStepCount(), 2);

    // The intro leaves its tools as they are.
    open(Kind::Intro);
    EXPECT_EQ(driver->find("holderB")->getColor(), engine::Color3B::WHITE);
}

TEST_F(TreatmentFrame, AGameLeftUnwonCanBeOpenedAgainAndAWonOneEndsTheStepThenTheCurtainLeadsOn) {
    open(Kind::ChainTreatment);
    enterAndUnlock();
    useTool("toolA", "spotA");

    ASSERT_TRUE(driver->drag("toolB", "spotB", 0.25));
    ASSERT_NE(work->game, nullptr);
    EXPECT_FALSE(work->getTool(2)->getBEnable());
    driver->advance(0.4);
    ASSERT_NE(top<TestFocusGame>(), nullptr);
    EXPECT_TRUE(work->game->leaveGame());
    driver->advance(0.5 + 0.25);
    ASSERT_EQ(top<TestTreatmentScene>(), work);
    EXPECT_EQ(work->miniGameReturns, 1);
    EXPECT_TRUE(work->returnedEnabled) << "the tool that rested while its game ran answers again";
    EXPECT_EQ(work->getStepCount(), 2);
    driver->advance(0.4);

    ASSERT_TRUE(driver->drag("toolB", "spotB", 0.25));
    driver->advance(0.4);
    ASSERT_NE(top<TestFocusGame>(), nullptr);
    work->game->win();
    driver->advance(0.5 + 0.25);
    EXPECT_EQ(work->miniGameReturns, 2);
    EXPECT_EQ(work->getStepCount(), 3);
    driver->advance(0.65);

    useTool("toolC", "spotC");
    driver->advance(0.3);
    auto* curtain = dynamic_cast<TrasitionCurtainEffectInL*>(engine::Director::getInstance()->getRunningScene());
    EXPECT_NE(curtain, nullptr) << "the last step leads on through the curtain";
    driver->advance(2.5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getName(), "testOfTheCase");
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty());
}

TEST_F(TreatmentFrame, EachKindLeavesItsOwnWay) {
    struct Row {
        Kind kind;
        bool backReportsQuit;
        bool resultNextClosesCase;  // else it goes back as back does, without a report of its own
    };
    const Row rows[] = {{Kind::Intro, false, false},
                        {Kind::ChainTreatment, true, false},
                        {Kind::Test, true, true},
                        {Kind::SingleCase, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        for (bool fromBook : {false, true}) {
            SCOPED_TRACE(fromBook);
            data()->setEnterFromHandBook(fromBook);
            open(row.kind);
            backLeaves(fromBook, row.backReportsQuit);
        }
        data()->setEnterFromHandBook(false);
        if (row.kind == Kind::ChainTreatment) continue;  // a chain leaves through its last step

        // The result layer's next.
        data()->setSubLevel(GameDataService::WPL, GameDataService::RoomMan);
        book()->setHandBookNodeUnlockAtNo(4, false);
        open(row.kind);
        driver->advance(0.5);
        work->showResultLayer();
        driver->advance(kResultLock);
        platform::analytics::AnalyticsRecord::instance().clear();
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
        EXPECT_EQ(book()->isHandBookNodeUnlockAtNo(4), row.resultNextClosesCase) << "\"Deep Night Job\"";
        EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), GameDataService::RoomMan + (row.resultNextClosesCase ? 1 : 0));
        EXPECT_EQ(driver->analytics().callsOf("onCompleted").size(), row.resultNextClosesCase ? 1u : 0u);
        EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty() || row.backReportsQuit);

        // Its restart: a fresh scene of its own, or the test's case from its check-in.
        open(row.kind);
        driver->advance(0.5);
        work->showResultLayer();
        driver->advance(kResultLock);
        TestTreatmentScene* before = work;
        platform::analytics::AnalyticsRecord::instance().clear();
        ASSERT_TRUE(driver->tap("Button_restart"));
        driver->step(2);
        if (row.kind == Kind::Test) {
            EXPECT_NE(top<PreCureManScene>(), nullptr);
            EXPECT_EQ(driver->analytics().callsOf("onBegin").size(), 1u);
        } else {
            TestTreatmentScene* again = top<TestTreatmentScene>();
            EXPECT_NE(again, nullptr);
            EXPECT_NE(again, before);
            EXPECT_TRUE(driver->analytics().callsOf("onBegin").empty());
        }
    }
}

TEST_F(TreatmentFrame, ATestOpenedFromTheBookGoesBackToItWithoutClosingTheCase) {
    data()->setSubLevel(GameDataService::WPL, GameDataService::RoomMan);
    book()->setHandBookNodeUnlockAtNo(4, false);
    data()->setEnterFromHandBook(true);
    open(Kind::Test);
    work->showResultLayer();
    driver->advance(kResultLock);
    ASSERT_TRUE(driver->tap("Button_next"));
    driver->step(2);
    EXPECT_NE(top<HandBookScene>(), nullptr);
    EXPECT_FALSE(book()->isHandBookNodeUnlockAtNo(4));
    EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), GameDataService::RoomMan);
    EXPECT_EQ(driver->analytics().callsOf("onCompleted").size(), 1u);
}

}  // namespace
