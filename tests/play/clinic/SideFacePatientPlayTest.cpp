// The ear cases' patient seen from the side: its face for each patient type, its expressions, its eyeball,
// its pliers, its red ear, and what it keeps when a scene hands it on.
#include <string>

#include "App/GameApplication.h"
#include "ClinicPlay.h"
#include "UICommon/SceneLayout.h"
#include "WorkPlace/SideFacePatientNode.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

// Enters the side-view face in a scene and checks its animations, eyeball, plier pictures and red
// ear through the node's own calls. show() sets the patient type in the shared game data before
// the face enters, because the entry chooses the timeline by it, while the layout supplies the
// parts. The tests record rests, textures or pointers first and compare after each call, advancing
// the driver wherever an animation or fade has to run. The last one enters the same face twice to
// see what survives.
class SideFace : public ClinicPlay {
protected:
    void SetUp() override { data()->patientType = 0; }
    /// The side face of `layoutType` at (160, 100), entered while the game state's patient type is `patientType`.
    SideFacePatientNode* show(int layoutType, int patientType) {
        start();
        // layoutType and patientType are separate so that a valid face can be entered under a type
        // that has no timeline.
        data()->patientType = patientType;
        // Needs a layoutType from 0 to 3: faceLayout() gives null beyond that.
        auto* face = dynamic_cast<SideFacePatientNode*>(scenelayout::load(SideFacePatientNode::faceLayout(layoutType)));
        if (face) face->setPosition(engine::Vec2(160, 100));
        showNode(face);
        return face;
    }
};

// Goes through every expression on every face, as each patient type has its own layout and
// timeline that could lack one.
TEST_F(SideFace, EveryPatientTypeHasItsFaceWithTheNamedPartsAndEveryExpressionPlays) {
    struct Row {
        void (SideFacePatientNode::*play)();
        const char* animation;
        bool loop;
    };
    // Only blink loops. Some methods and animations differ in name: bigEarAndPainful plays "pain"
    // and smallEarAndHappy plays "happy".
    const Row rows[] = {
        {&SideFacePatientNode::closeEyes, "closeEyes", false},       {&SideFacePatientNode::blink, "blink", true},
        {&SideFacePatientNode::bigEarAndPainful, "pain", false},     {&SideFacePatientNode::smallEarAndHappy, "happy", false},
        {&SideFacePatientNode::bigEarState, "bigEarState", false},
    };
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        SideFacePatientNode* face = show(type, type);
        ASSERT_NE(face, nullptr);
        engine::layout::Timeline* timeline = face->getTimeline();
        ASSERT_NE(timeline, nullptr);
        EXPECT_FALSE(timeline->isPlaying()) << "parked on its first frame";
        EXPECT_EQ(timeline->getCurrentFrame(), 0);
        EXPECT_NE(face->getEyeBall(), nullptr);
        EXPECT_NE(face->getRedEar(), nullptr);
        EXPECT_NE(face->getPlierOne(), nullptr);
        EXPECT_NE(face->getPlierOneCorner(), nullptr);
        EXPECT_NE(face->getPlierTwo(), nullptr);
        EXPECT_NE(face->getPlierTwoCorner(), nullptr);
        EXPECT_NE(face->getOxygenMaskEndNode(), nullptr);
        EXPECT_NE(face->getOxygenMask(), nullptr);
        EXPECT_NE(face->getPlierOneEndNode(), nullptr);
        EXPECT_NE(face->getPlierTwoEndNode(), nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.animation);
            (face->*row.play)();
            EXPECT_EQ(timeline->getPlayingAnimation(), row.animation);
            EXPECT_EQ(timeline->isLooping(), row.loop);
            // Longer than the animations that play once, so after it the timeline still runs only
            // for the looping row.
            driver->advance(0.6);
            EXPECT_EQ(timeline->isPlaying(), row.loop) << "played once, it stops on its last frame";
        }
    }
    EXPECT_EQ(SideFacePatientNode::faceLayout(4), nullptr);
    EXPECT_EQ(SideFacePatientNode::faceLayout(-1), nullptr);
}

// Checks the result of the animations on the nodes they drive, not just the animation's name.
TEST_F(SideFace, TheEarSwellsInPainAndIsSmallAgainWhenHappy) {
    SideFacePatientNode* face = show(1, 1);
    ASSERT_NE(face, nullptr);
    engine::Node* ear = driver->findIncludingHidden("ear");
    ASSERT_NE(ear, nullptr);
    face->bigEarAndPainful();
    // "pain" has to reach its last frame before the scale is read; midway the ear would stand
    // somewhere between 1 and 1.3.
    driver->advance(0.6);
    EXPECT_NEAR(ear->getScale(), 1.3f, 1e-3f);
    EXPECT_TRUE(driver->findIncludingHidden("painMark")->isVisible());
    face->smallEarAndHappy();
    driver->advance(0.2);
    EXPECT_NEAR(ear->getScale(), 1.0f, 1e-3f);
    EXPECT_TRUE(driver->findIncludingHidden("smile")->isVisible());
}

TEST_F(SideFace, AFaceEnteredWithAnUnknownPatientTypeHasNoTimelineAndItsExpressionsDoNothing) {
    // The layout is a valid one and 9 is no patient type, so the face has its parts but nothing to
    // play.
    SideFacePatientNode* face = show(2, 9);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getTimeline(), nullptr);
    // Every expression is called with a null timeline, and each must return without touching it.
    face->blink();
    face->closeEyes();
    face->bigEarAndPainful();
    face->smallEarAndHappy();
    face->bigEarState();
    EXPECT_NE(face->getEyeBall(), nullptr) << "its parts are found all the same";
}

TEST_F(SideFace, TheEyeballStandsSixUnitsTowardAnyPointAndStaysAtRestForItsOwnPlace) {
    SideFacePatientNode* face = show(3, 3);
    ASSERT_NE(face, nullptr);
    engine::Node* eye = face->getEyeBall();
    ASSERT_NE(eye, nullptr);
    const engine::Vec2 rest = eye->getPosition();
    // The face keeps its own copy of the rest, taken on entry; moves and resets are measured from
    // it.
    EXPECT_EQ(face->getEyeRest(), rest);
    // Moves follow one another with no reset, so the distance holds only if each is worked out
    // from the rest. A direction of (4, 3) would give (4.8, 3.6) times sizeScale, length 6.
    for (const engine::Vec2 point : {engine::Vec2(4000, 3000), engine::Vec2(160, 101), engine::Vec2(-50, -900)}) {
        face->moveEyes(point);
        EXPECT_NEAR(eye->getPosition().distance(rest), 6.0f * sizeScale, 1e-3f);
    }
    // Toward the right edge of the screen the eyeball moves right.
    face->moveEyes({5000, eye->getParent()->convertToWorldSpace(rest).y});
    EXPECT_NEAR(eye->getPosition().x, rest.x + 6.0f * sizeScale, 1e-3f);
    EXPECT_NEAR(eye->getPosition().y, rest.y, 1e-3f);
    // A direction of zero length has no unit vector; the eyeball goes to its rest instead.
    face->moveEyes(eye->getParent()->convertToWorldSpace(rest));
    EXPECT_EQ(eye->getPosition(), rest);
    // Moves the eyeball away again, since it already stands at rest and a reset would otherwise
    // prove nothing.
    face->moveEyes({0, 0});
    face->resetEyes();
    EXPECT_EQ(eye->getPosition(), rest);
}

TEST_F(SideFace, PliersOneAndTwoTakeBothPicturesOnlyWithBothNames) {
    SideFacePatientNode* face = show(0, 0);
    ASSERT_NE(face, nullptr);
    const std::string plier = "Images/WorkPlace/ScarNode/needle.png";    // 10 wide
    const std::string corner = "Images/WorkPlace/ScarNode/ointment.png";  // 34 wide
    engine::Texture2D* plierBefore = face->getPlierOne()->getTexture();
    engine::Texture2D* cornerBefore = face->getPlierOneCorner()->getTexture();
    // Two calls lack a name and two have a number just outside 1 to 2, so each is refused for a
    // single reason.
    face->setPlierTexture(1, plier, "");
    face->setPlierTexture(1, "", corner);
    face->setPlierTexture(0, plier, corner);
    face->setPlierTexture(3, plier, corner);
    // Both pliers start with the same pair of pictures, so the textures read from plier one serve
    // to check plier two as well.
    for (engine::Sprite* s : {face->getPlierOne(), face->getPlierTwo()}) EXPECT_EQ(s->getTexture(), plierBefore);
    for (engine::Sprite* s : {face->getPlierOneCorner(), face->getPlierTwoCorner()}) EXPECT_EQ(s->getTexture(), cornerBefore);

    face->setPlierTexture(1, plier, corner);
    EXPECT_EQ(face->getPlierOne()->getTexture()->getPixelsWide(), 10);
    EXPECT_EQ(face->getPlierOneCorner()->getTexture()->getPixelsWide(), 34);
    EXPECT_EQ(face->getPlierTwo()->getTexture(), plierBefore);
    // The names are swapped for plier two. Widths of 34 and 10 show that the first name goes to
    // the plier and the second to its corner, and plier one keeps its 10.
    face->setPlierTexture(2, corner, plier);
    EXPECT_EQ(face->getPlierTwo()->getTexture()->getPixelsWide(), 34);
    EXPECT_EQ(face->getPlierTwoCorner()->getTexture()->getPixelsWide(), 10);
    EXPECT_EQ(face->getPlierOne()->getTexture()->getPixelsWide(), 10);
}

// changRedEar() takes the seconds of the fade and the target as a fraction of full opacity.
TEST_F(SideFace, TheRedEarFadesToAnOpacityOverItsTimeAndShowsOrHides) {
    SideFacePatientNode* face = show(1, 1);
    ASSERT_NE(face, nullptr);
    engine::Sprite* red = face->getRedEar();
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->isVisible()) << "the sore ear shows red at first";
    EXPECT_EQ(red->getOpacity(), 255);
    face->changRedEar(0.5f, 0.4f);
    // Halfway through the half second. A linear fade would be near 178, but the checks ask only
    // for a value strictly between start and target.
    driver->advance(0.25);
    EXPECT_GT(red->getOpacity(), 102);
    EXPECT_LT(red->getOpacity(), 255);
    // Brings the total to 0.55 seconds, just past the end of the fade.
    driver->advance(0.3);
    EXPECT_EQ(red->getOpacity(), 102) << "0.4 x 255, cut to a whole number";
    // Past either end it stops at that end rather than wrapping round.
    face->changRedEar(0.1f, 1.5f);
    driver->advance(0.15);
    EXPECT_EQ(red->getOpacity(), 255);
    face->changRedEar(0.1f, -0.5f);
    driver->advance(0.15);
    EXPECT_EQ(red->getOpacity(), 0);
    face->setRedEarVisible(false);
    EXPECT_FALSE(red->isVisible());
    // The opacity is still 0 from the last fade: visibility is a separate flag, and showing the
    // ear does not bring its red back.
    face->setRedEarVisible(true);
    EXPECT_TRUE(red->isVisible());
}

TEST_F(SideFace, HandedToTheNextSceneItKeepsWhatItFoundAndItsScarPanelGoesForGood) {
    SideFacePatientNode* face = show(2, 2);
    ASSERT_NE(face, nullptr);
    engine::layout::Timeline* timeline = face->getTimeline();
    engine::Node* eye = face->getEyeBall();
    const engine::Vec2 rest = eye->getPosition();
    // Leaves the eyeball off its rest for the second entry, so a rest read anew there would differ
    // from the first and be caught.
    face->moveEyes({900, 900});

    data()->patientType = 0;  // what the next scene's face would load, were it entered anew
    handOver(face);
    EXPECT_EQ(face->getTimeline(), timeline);
    EXPECT_EQ(face->getEyeBall(), eye);
    EXPECT_EQ(face->getEyeRest(), rest) << "the rest is where the eyeball stood at the first entry";
    face->resetEyes();
    EXPECT_EQ(eye->getPosition(), rest);
    // The kept timeline must still drive the face in the new scene, not merely be the same
    // pointer.
    face->smallEarAndHappy();
    EXPECT_EQ(timeline->getPlayingAnimation(), "happy");

    // The panel is checked to exist first; otherwise finding nothing below would not show that the
    // call removed it.
    ASSERT_NE(driver->findIncludingHidden("scarPanel"), nullptr);
    face->setScarPanelVisible();
    // The lookup includes hidden nodes, so null means the panel has left the scene rather than
    // been hidden. earSore goes with it.
    EXPECT_EQ(driver->findIncludingHidden("scarPanel"), nullptr);
    EXPECT_EQ(driver->findIncludingHidden("earSore"), nullptr);
    face->setScarPanelVisible();  // gone already: nothing
    EXPECT_NE(face->getPlierOne(), nullptr) << "the pliers are not on the panel";
}

}  // namespace
