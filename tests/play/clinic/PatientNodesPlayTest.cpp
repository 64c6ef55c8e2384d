// The patients: the seated ones' expressions and pupils, the front-view faces of the eye cases and of the
// nose cases.
#include <string>

#include "ClinicPlay.h"
#include "App/GameDataService.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/FrontEyesPatientNode.h"
#include "WorkPlace/FrontNosePatientNode.h"
#include "WorkPlace/SitPatientNodes.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"

namespace {

// Puts one patient node at a time into a running scene and checks what its calls do to its
// timeline, its pupils and its plier sprites. Each test enters a node through show() or
// showNose(), keeps the pointers, rest positions or textures it finds, calls the node, and
// compares. The patient type in the game data is shared state that the nodes read, so it has to be
// set before the call or the entry it is meant to steer. Timed results need driver->advance(),
// since animations move on only as the driver runs the scene.
class Patients : public ClinicPlay {
protected:
    // Tests here leave other patient types in the game data, such as 3 or 7, so each one begins
    // from type 0.
    void SetUp() override { data()->patientType = 0; }
    /// A scene holding the layout `path` at (160, 100); the node once it has entered.
    template <class T>
    T* show(const std::string& path) {
        start();
        // The cast gives null when the layout's root is not a T, and that null is returned, so
        // callers assert on the result before using it.
        T* node = dynamic_cast<T*>(scenelayout::load(path));
        if (node) node->setPosition(engine::Vec2(160, 100));
        showNode(node);
        return node;
    }
    /// The nose face of `layoutType` entered while the game state's patient type is `patientType`.
    FrontNosePatientNode* showNose(int layoutType, int patientType) {
        // The type is set before the node enters because the entry picks the timeline by it. It
        // may differ from layoutType, which is how a valid face is entered with an unknown type.
        data()->patientType = patientType;
        // faceLayout() gives null outside the known types, and a std::string must not be built
        // from null, so layoutType has to be 0 to 3 here.
        return show<FrontNosePatientNode>(FrontNosePatientNode::faceLayout(layoutType));
    }
};

// Runs every expression through one table, then checks the two ways a call may be refused: an
// unknown animation name, and eating by a patient whose type does not eat.
TEST_F(Patients, EachExpressionPlaysItsAnimationAndAnUnknownOneChangesNothing) {
    auto* patient = show<SitPatientManNode>(SitPatientManNode::kLayoutFile);
    ASSERT_NE(patient, nullptr);
    engine::layout::Timeline* timeline = patient->getTimeline();
    ASSERT_NE(timeline, nullptr);
    // Entering must leave the timeline loaded but parked on frame 0, or a patient would move
    // before the scene asks for it.
    EXPECT_FALSE(timeline->isPlaying()) << "the scene starts the first expression";
    EXPECT_EQ(timeline->getCurrentFrame(), 0);

    // eat() and openMouthForEat() look at the patient type when they are called. The node was
    // entered under type 0, so without this line those two rows would find the previous row's
    // animation still playing.
    data()->patientType = 1;
    struct Row {
        void (BasePatientNode::*play)();
        const char* animation;
        bool loop;
    };
    // Neighbouring rows name different animations, so a call that did nothing would leave the
    // earlier name in place and fail. Only sad, blink and drink loop.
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

    // A known looping animation is started so that the refused calls below have something they
    // could wrongly disturb.
    patient->blink();
    const int frame = timeline->getCurrentFrame();
    // Asking for an animation the timeline lacks returns false. Name and frame are both compared,
    // because a restart of "blink" would keep the name but could lose the frame.
    EXPECT_FALSE(patient->playExpression("dance", true));
    EXPECT_EQ(timeline->getPlayingAnimation(), "blink");
    EXPECT_EQ(timeline->getCurrentFrame(), frame);

    // Only the man eats.
    data()->patientType = 0;
    // The node is still the man's class, yet with type 0 in the game data both calls are ignored.
    // The type decides, not the class.
    patient->eat();
    patient->openMouthForEat();
    EXPECT_EQ(timeline->getPlayingAnimation(), "blink");
}

// happy() plays once and is followed by a looping "sad". The blink that ran before it is not
// resumed.
TEST_F(Patients, AfterHappyTheSeatedPatientFallsBackToSadEvenWhenItWasBlinking) {
    auto* patient = show<SitPatientWomanNode>(SitPatientWomanNode::kLayoutFile);
    ASSERT_NE(patient, nullptr);
    patient->blink();
    patient->happy();
    // Long enough for "happy" to end and the fallback to start; checked sooner, the timeline could
    // still name "happy".
    driver->advance(0.6);
    EXPECT_EQ(patient->getTimeline()->getPlayingAnimation(), "sad");
    EXPECT_TRUE(patient->getTimeline()->isLooping());
    EXPECT_TRUE(patient->getTimeline()->isPlaying());
}

// A pupil moves by direction only: its offset from rest has a fixed length however far away the
// point is.
TEST_F(Patients, PupilsStandAFixedReachTowardAnyPointAndStayAtRestForTheirOwnPlace) {
    auto* patient = show<SitPatientOldWomanNode>(SitPatientOldWomanNode::kLayoutFile);
    ASSERT_NE(patient, nullptr);
    engine::Node* left = patient->getLeftEye();
    engine::Node* right = patient->getRightEye();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The rests are read before the first move, since afterwards getPosition() gives the displaced
    // place.
    const engine::Vec2 leftRest = left->getPosition();
    const engine::Vec2 rightRest = right->getPosition();

    // The points lie on different sides, and the second move follows without a reset. If moves
    // added up from the current place, the second distance would no longer come out at the reach.
    // With a sizeScale of 1, a direction of (4, 3) gives an offset of exactly (4, 3), length 5.
    for (const engine::Vec2 far : {engine::Vec2(5000, 4000), engine::Vec2(-300, 10)}) {
        patient->moveEyes(far);
        EXPECT_NEAR(left->getPosition().distance(leftRest), 5.0f * sizeScale, 1e-3f);
        EXPECT_NEAR(right->getPosition().distance(rightRest), 5.0f * sizeScale, 1e-3f);
    }
    // Positions are in the parent's space while moveEyes() takes a world point, hence the
    // conversion. The direction then has zero length and cannot be normalised, so the pupil has to
    // stay at rest.
    patient->moveEyes(left->getParent()->convertToWorldSpace(leftRest));
    EXPECT_EQ(left->getPosition(), leftRest) << "a point on the pupil's rest leaves it there";
    // The point was the left pupil's place, not the right's, so the right one is the pupil that
    // has something to come back from.
    patient->resetEyes();
    EXPECT_EQ(right->getPosition(), rightRest);
}

// Big eyes and eyeballs are moved by separate calls with separate reaches, and one resetEyes()
// brings both back.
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
    // Each distance is measured in the node's own parent space, so the reach of 10 for the big eye
    // and 5 for the eyeball can be checked independently after both calls.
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
    handOver(face);
    // The same pointers after a second entry show that the face did not load its timeline or look
    // up its parts again.
    EXPECT_EQ(face->getTimeline(), timeline);
    EXPECT_EQ(face->getBigEye(0), big);

    // Despite its name the call hides the panel. The lookup has to include hidden nodes, or there
    // would be no node to ask.
    face->setScarPanelVisible();
    EXPECT_FALSE(driver->findIncludingHidden("scarPanels")->isVisible());
}

// setPlierTexture() is all or nothing: a refused call must leave the sprite's texture pointer as
// it was.
TEST_F(Patients, APlierTakesAPictureOnlyWithBothNamesAndANumberFromOneToFour) {
    auto* face = show<FrontEyesPatientNode>(FrontEyesPatientNode::faceLayout(0));
    ASSERT_NE(face, nullptr);
    engine::Sprite* plier = face->getPlierTwoTop();
    ASSERT_NE(plier, nullptr);
    auto* before = plier->getTexture();
    const std::string other = "Images/WorkPlace/ScarNode/needle.png";
    // Number 3 is valid, as the accepted call below shows, so these two calls are refused for the
    // empty name alone. The call with 5 has both names and is refused for its number alone.
    face->setPlierTexture(3, other, "");
    face->setPlierTexture(3, "", other);
    face->setPlierTexture(5, other, other);
    EXPECT_EQ(plier->getTexture(), before);
    face->setPlierTexture(3, other, other);
    EXPECT_NE(plier->getTexture(), before);
    // A different texture is not enough; the width of 10 shows it is the picture that was named.
    EXPECT_EQ(plier->getTexture()->getPixelsWide(), 10);
}

// Enters all four faces in turn, with layout and patient type matching, and checks that each
// layout carries every part the scenes ask for.
TEST_F(Patients, NoseFaceOfEveryPatientTypeHasItsFaceWithTheNamedPartsAndExpressions) {
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        FrontNosePatientNode* face = showNose(type, type);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->getTimeline(), nullptr);
        EXPECT_FALSE(face->getTimeline()->isPlaying()) << "parked on its first frame";
        EXPECT_NE(face->getLeftEye(), nullptr);
        EXPECT_NE(face->getRightEye(), nullptr);
        EXPECT_NE(face->getPlierOne(), nullptr);
        EXPECT_NE(face->getPlierOneCorner(), nullptr);
        EXPECT_NE(face->getPlierTwo(), nullptr);
        EXPECT_NE(face->getPlierTwoCorner(), nullptr);
        EXPECT_NE(face->getPlierOneEndNode(), nullptr);
        EXPECT_NE(face->getPlierTwoEndNode(), nullptr);
        // The names are looked up in the timeline rather than played, so a layout missing one is
        // reported by name.
        for (const char* name : {"blink", "closeEyes", "happy", "sneeze"})
            EXPECT_TRUE(face->getTimeline()->isAnimationInfoExists(name)) << name;
    }
    // One step past each end of the range 0 to 3 gives null rather than some default face.
    EXPECT_EQ(FrontNosePatientNode::faceLayout(4), nullptr);
    EXPECT_EQ(FrontNosePatientNode::faceLayout(-1), nullptr);
}

TEST_F(Patients, NoseFaceBlinkLoopsUntilAnotherExpressionWhichPlaysOnce) {
    FrontNosePatientNode* face = showNose(1, 1);
    ASSERT_NE(face, nullptr);
    engine::layout::Timeline* timeline = face->getTimeline();
    ASSERT_NE(timeline, nullptr);
    face->blink();
    // Two seconds with no further call: a blink that played once would have stopped by then.
    driver->advance(2.0);
    EXPECT_EQ(timeline->getPlayingAnimation(), "blink");
    EXPECT_TRUE(timeline->isPlaying());

    struct Row {
        void (FrontNosePatientNode::*play)();
        const char* animation;
    };
    // The first row follows the looping blink, so it also shows that an expression clears the loop
    // flag left by the one before.
    for (const Row& row : {Row{&FrontNosePatientNode::closeEyes, "closeEyes"}, Row{&FrontNosePatientNode::smallEarAndHappy, "happy"},
                           Row{&FrontNosePatientNode::sneeze, "sneeze"}}) {
        SCOPED_TRACE(row.animation);
        (face->*row.play)();
        EXPECT_EQ(timeline->getPlayingAnimation(), row.animation);
        EXPECT_FALSE(timeline->isLooping());
        driver->advance(1.0);
        EXPECT_FALSE(timeline->isPlaying()) << "played once, it stops on its last frame";
    }
}

// The layout decides the parts and the patient type decides the timeline, so a bad type costs the
// face only its animations.
TEST_F(Patients, NoseFaceAFaceEnteredWithAnUnknownPatientTypeHasNoTimelineAndItsExpressionsDoNothing) {
    FrontNosePatientNode* face = showNose(0, 7);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getTimeline(), nullptr);
    // With no timeline to play on, these calls must simply return; reaching the next check without
    // a crash is the test.
    face->blink();
    face->sneeze();
    face->smallEarAndHappy();
    EXPECT_NE(face->getLeftEye(), nullptr) << "the pupils are found all the same";
}

TEST_F(Patients, NoseFacePupilsStandFiveUnitsTowardAnyPointAndStayAtRestForTheirOwnPlace) {
    FrontNosePatientNode* face = showNose(2, 2);
    ASSERT_NE(face, nullptr);
    engine::Node* left = face->getLeftEye();
    engine::Node* right = face->getRightEye();
    const engine::Vec2 leftRest = left->getPosition();
    const engine::Vec2 rightRest = right->getPosition();
    // (160, 101) is one unit above the face's own position, so a near point is tried as well as
    // far ones. The pupils go the full reach for it too.
    for (const engine::Vec2 point : {engine::Vec2(4000, 3000), engine::Vec2(160, 101), engine::Vec2(-50, -900)}) {
        face->moveEyes(point);
        EXPECT_NEAR(left->getPosition().distance(leftRest), 5.0f * sizeScale, 1e-3f);
        EXPECT_NEAR(right->getPosition().distance(rightRest), 5.0f * sizeScale, 1e-3f);
    }
    face->moveEyes(left->getParent()->convertToWorldSpace(leftRest));
    EXPECT_EQ(left->getPosition(), leftRest);
    // One world point is the rest of only one pupil; the right one still turns toward it.
    EXPECT_NE(right->getPosition(), rightRest);
    face->resetEyes();
    EXPECT_EQ(right->getPosition(), rightRest);
}

// Each plier has two sprites, the plier and its corner, which must change together or not at all.
TEST_F(Patients, NoseFaceAPlierTakesBothPicturesOnlyWithBothNamesAndNumberOneOrTwo) {
    FrontNosePatientNode* face = showNose(3, 3);
    ASSERT_NE(face, nullptr);
    const std::string plier = "Images/WorkPlace/ScarNode/needle.png";    // 10 wide
    const std::string corner = "Images/WorkPlace/ScarNode/ointment.png";  // 34 wide
    auto* plierBefore = face->getPlierTwo()->getTexture();
    auto* cornerBefore = face->getPlierTwoCorner()->getTexture();
    // Each call breaks one condition: a missing corner name, a missing plier name, then a number
    // just above and just below the range 1 to 2.
    face->setPlierTexture(2, plier, "");
    face->setPlierTexture(2, "", corner);
    face->setPlierTexture(3, plier, corner);
    face->setPlierTexture(0, plier, corner);
    EXPECT_EQ(face->getPlierTwo()->getTexture(), plierBefore);
    EXPECT_EQ(face->getPlierTwoCorner()->getTexture(), cornerBefore);
    EXPECT_EQ(face->getPlierOne()->getTexture(), plierBefore) << "both pliers start with one picture";

    // The two pictures differ in width, so 10 on the plier and 34 on the corner show which name
    // went to which sprite.
    face->setPlierTexture(2, plier, corner);
    EXPECT_EQ(face->getPlierTwo()->getTexture()->getPixelsWide(), 10);
    EXPECT_EQ(face->getPlierTwoCorner()->getTexture()->getPixelsWide(), 34);
    EXPECT_EQ(face->getPlierOne()->getTexture(), plierBefore);
    // The names are swapped for plier one, so the widths must swap as well, to 34 and 10.
    face->setPlierTexture(1, corner, plier);
    EXPECT_EQ(face->getPlierOne()->getTexture()->getPixelsWide(), 34);
    EXPECT_EQ(face->getPlierOneCorner()->getTexture()->getPixelsWide(), 10);
}

TEST_F(Patients, NoseFaceHandedToTheNextSceneTheFaceKeepsItsTimelineAndRestsAndHidesItsPanels) {
    FrontNosePatientNode* face = showNose(1, 1);
    ASSERT_NE(face, nullptr);
    engine::layout::Timeline* timeline = face->getTimeline();
    engine::Node* left = face->getLeftEye();
    const engine::Vec2 rest = left->getPosition();
    // The face is handed over with its pupils off their rests. Were the rests read again at the
    // second entry, resetEyes() would return the pupil to this displaced place and the check below
    // would fail.
    face->moveEyes({900, 900});

    data()->patientType = 0;  // what the next scene's face would load, were it entered anew
    handOver(face);
    EXPECT_EQ(face->getTimeline(), timeline);
    face->resetEyes();
    EXPECT_EQ(left->getPosition(), rest);

    face->setScarPanelVisible();
    EXPECT_FALSE(driver->findIncludingHidden("scarPanel")->isVisible());
    face->showScar();
    EXPECT_FALSE(driver->findIncludingHidden("scarNode")->isVisible()) << "show hides too";
}

}  // namespace
