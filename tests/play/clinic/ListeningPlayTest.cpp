// The listening scene that ends an ear case and the hearing test it pushes: the headsets on both ears in
// either order, the hints, the test's turns and answers, the result, and the ways out (the case closed,
// begun again, left; the test given up).
#include <algorithm>
#include <string>

#include "App/GameDataService.h"
#include "ClinicPlay.h"
#include "UICommon/DisplayUILayer.h"
#include "WorkPlace/NRListeninMainScene.h"
#include "WorkPlace/NRListeningGameGuideLayer.h"
#include "WorkPlace/NRListeningTestScene.h"
#include "WorkPlace/PreCureWomanScene.h"
#include "WorkPlace/SitPatientNodes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/java/RecordingJavaBridge.h"

namespace {

// Plays the listening scene and the hearing test it pushes on top of itself. The usual path is
// open, began, toTest, closeDialogue and answer; closing a dialogue starts a turn, which draws its
// animal from the current second, so the clock is pinned and can be set to a second that draws a
// wanted animal. A wrong answer leads to another dialogue and turn, a right one pops back to the
// listening scene and its result. The passing is kept as a flag in the game data, outside both
// scenes, so the fixture clears it before and after each test.
constexpr std::time_t kSomeSecond = 1'800'000'000;

// Holds the listening scene under test and helpers that depend on each other's order: the headsets
// answer only after began(), and toTest() needs both of them still on the table.
class Listening : public ClinicPlay {
protected:
    void SetUp() override {
        data()->setEnterFromHandBook(false);
        data()->setListeningTestSuccess(false);
        platform::analytics::AnalyticsRecord::instance().clear();
        // Pinned before anything is shown, so that the draws are the same on each run.
        engine::Clock::setTime(kSomeSecond);
        start();
        open(3);
    }
    void TearDown() override {
        engine::Clock::useSystemClock();
        ClinicPlay::TearDown();
        // The flag lives in the game data and not in the fixture, so it would otherwise reach the
        // next test.
        data()->setListeningTestSuccess(false);
    }
    // Shows a patient's case and points `scene` at it, without waiting for the table to come in; a
    // test that wants the headsets calls began() afterwards.
    void open(int id) {
        showScene(NRListeninMainScene::scene(id));
        scene = top<NRListeninMainScene>();
        ASSERT_NE(scene, nullptr);
    }
    /// Past "began": the headsets answer.
    void began() { driver->advance(0.55); }
    /// Headset `k` (1 or 2) onto ear `k`.
    void putOn(int k) { ASSERT_TRUE(driver->drag("headset" + std::to_string(k), "ear" + std::to_string(k), 0.25)); }
    /// Both headsets on, and the test pushed a second later (through the white fade).
    NRListeningTestScene* toTest() {
        putOn(1);
        putOn(2);
        // The second's pause, the white fade and a little over. If the test has not come up, top()
        // gives null, which callers check before using it.
        driver->advance(1.0 + 0.3 + 0.1);
        return top<NRListeningTestScene>();
    }
    /// The test's dialogue, when it shows.
    NRListeningGameGuideLayer* dialogue() const {
        auto* test = top<NRListeningTestScene>();
        // Null both when no test is on top and when the test has no dialogue at the moment.
        return test ? dynamic_cast<NRListeningGameGuideLayer*>(test->getChildByTag(NRListeningTestScene::kDialogueTag)) : nullptr;
    }
    // The words of the dialogue, read only after each lookup has succeeded, so that a missing
    // dialogue shows up as a failed comparison and not as a crash.
    std::string dialogueWords() const {
        auto* words = dialogue() ? dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("congratulations")) : nullptr;
        return words ? words->getString() : std::string();
    }
    /// The dialogue's next tapped (with the clock set to `second` first, when one is given).
    void closeDialogue(std::time_t second = 0) {
        ASSERT_NE(dialogue(), nullptr);
        driver->advance(0.4);  // the dialogue has come in
        // Set at the last moment, because the tap below starts the turn and the turn draws by the
        // clock. Zero leaves the clock as it is.
        if (second) engine::Clock::setTime(second);
        ASSERT_TRUE(driver->tap("secenButton"));
        driver->step();
    }
    /// Animal `no` tapped.
    void answer(int no) {
        ASSERT_TRUE(driver->tap(NRListeningTestScene::animal(no)->button));
        driver->step();
    }
    // False for a button that cannot be found as well as for a disabled one.
    bool buttonOn(int no) const {
        auto* b = dynamic_cast<engine::ui::Button*>(driver->findIncludingHidden(NRListeningTestScene::animal(no)->button));
        return b && b->isEnabled();
    }
    /// The second at or after kSomeSecond whose draw is animal `no`.
    static std::time_t secondDrawing(int no) {
        // Repeats the scene's draw: seed with the second, take the first number, reduce it by the
        // number of animals. It tries second after second until the wanted animal comes up, so
        // `no` must lie in 0 to kAnimals - 1 or the loop would not end. If the scene drew
        // differently, the tests that ask for a given animal would fail.
        for (std::time_t t = kSomeSecond;; ++t) {
            engine::Random::srand48(static_cast<long>(t));
            if (engine::Random::lrand48() % NRListeningTestScene::kAnimals == no) return t;
        }
    }
    // Handle 0 stands for no sound, so it is ruled out before the engine is asked.
    static bool sounding(unsigned handle) { return handle && engine::AudioEngine::getInstance()->isEffectPlaying(handle); }
    BasePatientNode* patient() const { return scene->getSeatedPatient(); }
    std::string expression() const { return patient()->getTimeline()->getPlayingAnimation(); }
    DisplayUILayer* result() const { return dynamic_cast<DisplayUILayer*>(driver->findIncludingHidden("DisplayUILayer")); }
    // A node that cannot be found counts as not shown.
    bool shown(const char* name) const {
        engine::Node* n = driver->findIncludingHidden(name);
        return n && n->isVisible();
    }
    NRListeninMainScene* scene = nullptr;
};

TEST_F(Listening, EachPatientsCaseAWrongAnswerTriesAgainAndTheRightOneShowsTheResultAndClosesTheCase) {
    struct Case {
        int id;
        int room;
        int bookEntry;  // 0: the case has no entry in the book
    };
    // The id picks the scene, the room is the sub level from which closing the case raises the
    // level, and the last number is the book entry that gets unlocked.
    for (const Case c : {Case{0, GameDataService::RoomMan, 0}, Case{1, GameDataService::RoomOldMan, 6},
                         Case{2, GameDataService::RoomOldWoman, 5}, Case{3, GameDataService::RoomWoman, 0}}) {
        SCOPED_TRACE(c.id);
        platform::analytics::AnalyticsRecord::instance().clear();
        play::CatalogueEntry entry(*driver, "clinic: listening and its test, case " + std::to_string(c.id));
        open(c.id);
        EXPECT_EQ(scene->getSceneID(), c.id);
        EXPECT_EQ(scene->getSceneName(), NRListeninMainScene::caseOf(c.id)->layout);
        EXPECT_NE(dynamic_cast<SitPatientNode*>(patient()), nullptr);
        began();
        NRListeningTestScene* test = toTest();
        ASSERT_NE(test, nullptr) << "both headsets on: the test";
        EXPECT_EQ(dialogueWords(), NRListeningTestScene::kOpeningWords);
        closeDialogue();
        // Read only after the dialogue has closed, since that is when the turn draws its animal.
        const int right = test->getRightAnimal();

        // The next animal, wrapping round: right 3 gives (3 + 1) % 4 = 0, so the answer is wrong
        // whatever was drawn.
        answer((right + 1) % 4);
        EXPECT_FALSE(data()->getListeningTestSuccess());
        driver->advance(0.5 + 0.3 + 0.1);
        EXPECT_EQ(top<NRListeningTestScene>(), test) << "a wrong answer never ends the test";
        EXPECT_EQ(dialogueWords(), NRListeningTestScene::kTryAgainWords);
        EXPECT_TRUE(driver->analytics().callsOf("onCompleted").empty());
        closeDialogue();
        // Read again, because closing the second dialogue began a new turn with its own draw.
        const int now = test->getRightAnimal();
        for (int no = 0; no < 4; ++no) EXPECT_FALSE(buttonOn(no)) << "until the listening time is over";
        // This is no longer the first turn, so its buttons stay off until the animal's own
        // listening time has passed; 0.05 s more gets beyond the edge.
        driver->advance(NRListeningTestScene::animal(now)->listeningSeconds + 0.05);

        answer(now);
        EXPECT_TRUE(data()->getListeningTestSuccess());
        driver->advance(0.8 + 0.3 + 0.1);
        ASSERT_EQ(top<NRListeningTestScene>(), nullptr) << "a right answer pops the test";
        // The test was pushed over the listening scene, so the pop brings back the same object and
        // `scene` remains valid.
        ASSERT_EQ(top<NRListeninMainScene>(), scene);
        EXPECT_EQ(expression(), "blink") << "a smile, then blinking again";
        EXPECT_FALSE(result()->isVisible());
        driver->advance(0.5 + 0.55);
        EXPECT_TRUE(result()->isVisible()) << "0.5 s and \"tableOut\" after the scene is back";
        EXPECT_FALSE(shown("CommonUILayer"));

        // The sub level is put at this patient's own room, so that Next raises it by one, to
        // c.room + 1.
        data()->setSubLevel(GameDataService::WPL, c.room);
        if (c.bookEntry) book()->setHandBookNodeUnlockAtNo(c.bookEntry, false);
        // Cleared after the test was passed, so the one "onCompleted" below is Next's.
        platform::analytics::AnalyticsRecord::instance().clear();
        // The result's buttons are locked for a while after it appears; a tap before that would
        // not count.
        driver->advance(1.6);
        ASSERT_TRUE(driver->tap("Button_next"));
        driver->step(2);
        EXPECT_NE(top<WorkPlaceMapScene>(), nullptr);
        EXPECT_EQ(data()->getCurrentSubLevel(GameDataService::WPL), c.room + 1);
        if (c.bookEntry) {
            EXPECT_TRUE(book()->isHandBookNodeUnlockAtNo(c.bookEntry));
        }
        EXPECT_EQ(driver->analytics().callsOf("onCompleted").size(), 1u);
        EXPECT_FALSE(data()->getListeningTestSuccess()) << "the passing goes with the scene";
    }
}

TEST_F(Listening, HeadsetsGoOnInEitherOrderWithTheHintOfTheOtherAndTheTestComesASecondAfterBoth) {
    EXPECT_EQ(scene->getTool(0), nullptr) << "the headsets answer once the table is in";
    began();
    ASSERT_NE(scene->getTool(0), nullptr);
    EXPECT_TRUE(guideOn(scene, "ej1"));
    EXPECT_FALSE(guideOn(scene, "ej2"));
    EXPECT_FALSE(shown("sycs_ej_1"));
    EXPECT_FALSE(shown("sycs_ej_2"));

    // Carried, a headset is smaller; released off the ear it is its size again and the hint comes back.
    engine::Node* second = driver->find("headset2");
    // Noted before the touch, as the place where the headset must end up.
    const engine::Vec2 home = second->getPosition();
    driver->touchDown(at("headset2"));
    driver->step();
    EXPECT_FLOAT_EQ(second->getScale(), NRListeninMainScene::kCarriedScale);
    EXPECT_FALSE(guideOn(scene, "ej1")) << "picking hid the hints";
    // Let go 30 below where it was picked up, away from both ears.
    driver->touchUp(at("headset2") + engine::Vec2(0, -30));
    driver->step();
    EXPECT_FLOAT_EQ(second->getScale(), 1.0f);
    EXPECT_TRUE(guideOn(scene, "ej1"));
    // Time for the slide back to the table.
    driver->advance(0.4);
    EXPECT_EQ(second->getPosition(), home);

    // Starts with headset 2 to show that the order is free. The names cross over: headset 2
    // appears on the head as "sycs_ej_1", headset 1 as "sycs_ej_2".
    putOn(2);
    EXPECT_EQ(played("sound/good.mp3"), 1);
    EXPECT_TRUE(shown("sycs_ej_1")) << "headset 2 is worn on ear 2";
    EXPECT_FALSE(shown("headset2"));
    // isDone and getTool count from 0, so index 1 is headset 2.
    EXPECT_TRUE(scene->isDone(1));
    EXPECT_TRUE(guideOn(scene, "ej1"));
    EXPECT_FALSE(guideOn(scene, "ej2"));
    EXPECT_TRUE(scene->getTool(1)->bLocked) << "used once";

    putOn(1);
    EXPECT_TRUE(shown("sycs_ej_2"));
    EXPECT_FALSE(guideOn(scene, "ej1"));
    EXPECT_FALSE(guideOn(scene, "ej2"));
    // At 0.9 s the pause after the second headset is still running; with 0.5 s more the total is
    // 1.4 s, the same wait as in toTest.
    driver->advance(0.9);
    EXPECT_EQ(top<NRListeningTestScene>(), nullptr);
    driver->advance(0.5);
    EXPECT_NE(top<NRListeningTestScene>(), nullptr);
}

TEST_F(Listening, HeadsetOneFirstHintsTheSecondAndAHeadsetCannotBeLiftedAboveItsTable) {
    began();
    putOn(1);
    EXPECT_TRUE(guideOn(scene, "ej2"));
    EXPECT_FALSE(guideOn(scene, "ej1"));

    // Dragged high above the head, headset 2 stops at the height its table allows.
    engine::Node* second = driver->find("headset2");
    // Taken before the drag, while the headset still lies on its table.
    engine::Node* table = second->getParent();
    // The limit is 65 percent of the headset's height above the table's origin, as a world height.
    // A headset 100 high would stop 65 up in the table's own units.
    const float ceiling = table->convertToWorldSpace(engine::Vec2(0, 0.65f * second->getContentSize().height)).y;
    const engine::Vec2 from = at("headset2");
    const engine::Vec2 aside = from + engine::Vec2(-70, 0);  // clear of the ears
    driver->touchDown(from);
    driver->step();
    // Sideways first, then up by 150 and by 350, with a frame after each move, so that the path
    // never crosses an ear.
    for (const engine::Vec2 to : {aside, aside + engine::Vec2(0, 150), aside + engine::Vec2(0, 350)}) {
        driver->touchMove(to);
        driver->step();
    }
    EXPECT_FLOAT_EQ(second->getPositionY(), ceiling);
    EXPECT_FALSE(scene->isDone(1));
    // Let go at the lower point beside the ears, so the release puts nothing on.
    driver->touchUp(aside);
    driver->step();
}

TEST_F(Listening, TwoTurnsInOneSecondDrawOneAnimal) {
    began();
    NRListeningTestScene* test = toTest();
    ASSERT_NE(test, nullptr);
    closeDialogue();
    // Four different seconds, so that the match is not down to one seed.
    for (std::time_t second : {kSomeSecond, kSomeSecond + 1, kSomeSecond + 2, kSomeSecond + 3}) {
        engine::Clock::setTime(second);
        test->beganGame();
        const int first = test->getRightAnimal();
        // A second turn within the same second seeds the draw alike and so repeats the animal.
        test->beganGame();
        EXPECT_EQ(test->getRightAnimal(), first);
        // The node's name has to go with the animal's number, as both describe the same turn.
        EXPECT_EQ(test->getRightAnimalNode(), NRListeningTestScene::animal(first)->node);
    }
}

TEST_F(Listening, GivingUpTheTestBringsTheHeadsetsBackToBePutOnAgain) {
    began();
    NRListeningTestScene* test = toTest();
    ASSERT_NE(test, nullptr);
    closeDialogue();
    data()->setListeningTestSuccess(true);  // whatever was kept, giving up clears it
    platform::analytics::AnalyticsRecord::instance().clear();
    // Plays are counted from the start of the test, so the sounds made so far are noted and the
    // number must not grow.
    const int touches = played("sound/touch.mp3");
    ASSERT_TRUE(driver->tap("backButton"));
    driver->advance(0.3 + 0.3 + 0.1);
    EXPECT_FALSE(data()->getListeningTestSuccess());
    EXPECT_EQ(played("sound/touch.mp3"), touches) << "no sound";
    EXPECT_TRUE(driver->analytics().callsOf("onFailed").empty()) << "no report";
    ASSERT_EQ(top<NRListeninMainScene>(), scene);
    EXPECT_FALSE(shown("sycs_ej_1"));
    EXPECT_FALSE(shown("sycs_ej_2"));
    EXPECT_TRUE(shown("headset1"));
    EXPECT_TRUE(shown("headset2"));
    EXPECT_FALSE(scene->isDone(0));
    EXPECT_TRUE(guideOn(scene, "ej1"));
    EXPECT_FALSE(guideOn(scene, "ej2"));
    // After a pass the result is up about 1.05 s after the return; 1.6 s without it shows that
    // giving up does not lead there.
    driver->advance(1.6);
    EXPECT_FALSE(result()->isVisible());

    // toTest drags both headsets again, which works only because they are back on the table and no
    // longer marked as done.
    EXPECT_NE(toTest(), nullptr) << "on again, the test again";
}

TEST_F(Listening, ATurnLoopsItsAnimalsSoundForItsListeningTimeAndTheFirstTurnAnswersAtOnce) {
    began();
    NRListeningTestScene* test = toTest();
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(shown("soundLayer"));
    // The tap itself goes through, but with the dialogue still open it must not count as an
    // answer. Animal 0 is also the one drawn next.
    answer(0);  // under the nurse's dialogue: nothing
    EXPECT_FALSE(data()->getListeningTestSuccess());

    // Picks the second that draws the mouse, whose listening time is 2.4 s.
    closeDialogue(secondDrawing(0));
    EXPECT_EQ(test->getRightAnimal(), 0);
    EXPECT_EQ(test->getRightAnimalNode(), "MouseNode");
    // The sound file's name is not the animal's: the mouse's turn plays "tiger.mp3".
    EXPECT_EQ(played("sound/tiger.mp3"), 1) << "the mouse's turn";
    const unsigned sound = test->getSoundHandle();
    EXPECT_TRUE(sounding(sound));
    EXPECT_TRUE(shown("soundLayer"));
    for (int no = 0; no < 4; ++no) EXPECT_TRUE(buttonOn(no)) << "the first turn answers at once";

    // Still sounding after 2.3 s and silent after 2.45 s, which encloses the 2.4 s.
    driver->advance(2.3);
    EXPECT_TRUE(sounding(sound));
    driver->advance(0.15);
    EXPECT_FALSE(sounding(sound)) << "2.4 s";
    EXPECT_FALSE(shown("soundLayer"));
    // The handle goes back to 0 when the sound ends, so an old one is not kept.
    EXPECT_EQ(test->getSoundHandle(), 0u);
}

TEST_F(Listening, AWrongAnswerGivenEarlyEndsThatSoundAndTheNextTurnWaitsItsFullListeningTime) {
    began();
    NRListeningTestScene* test = toTest();
    ASSERT_NE(test, nullptr);
    closeDialogue(secondDrawing(1));  // the sheep: 3.6 s
    // Kept aside, because the next turn puts its own handle in its place.
    const unsigned first = test->getSoundHandle();
    // Animal 2 while 1 is right, given at once with nearly all of the 3.6 s still to run.
    answer(2);
    EXPECT_EQ(played("sound/miss.mp3"), 1);
    for (int no = 0; no < 4; ++no) EXPECT_FALSE(buttonOn(no));
    driver->advance(0.5 + 0.3 + 0.1);
    // 0.9 s above and 0.4 s inside closeDialogue make 1.3 s, so the first sound would have had 2.3
    // s left if the new turn had not ended it.
    closeDialogue(secondDrawing(1));  // 1.3 s into the first turn
    EXPECT_FALSE(sounding(first)) << "one sound at a time";
    const unsigned second = test->getSoundHandle();
    EXPECT_TRUE(sounding(second));
    EXPECT_EQ(played("sound/sheep.mp3"), 2);
    EXPECT_TRUE(shown("soundLayer"));
    // The first turn's end would have fallen about 2.3 s into this one. The sound still playing at
    // 3.5 s shows that the old end no longer applies and the new turn runs its full 3.6 s.
    driver->advance(3.5);
    EXPECT_TRUE(sounding(second));
    EXPECT_FALSE(buttonOn(1)) << "later turns answer once their listening time is over";
    driver->advance(0.15);
    EXPECT_FALSE(sounding(second));
    EXPECT_TRUE(buttonOn(1));
}

TEST_F(Listening, ARightAnswerBeforeTheListeningTimeEndsStopsTheSoundWithTheTest) {
    began();
    NRListeningTestScene* test = toTest();
    ASSERT_NE(test, nullptr);
    closeDialogue(secondDrawing(3));
    const unsigned sound = test->getSoundHandle();
    // Right at the start of the sound, so that it is still playing when the test is popped.
    answer(3);
    EXPECT_EQ(played("sound/level_completed.mp3"), 1);
    // The answer itself does not stop the sound; it ends once the test has gone.
    EXPECT_TRUE(sounding(sound));
    for (int no = 0; no < 4; ++no) EXPECT_FALSE(buttonOn(no));
    driver->advance(0.8 + 0.3 + 0.3);
    EXPECT_EQ(top<NRListeningTestScene>(), nullptr);
    EXPECT_FALSE(sounding(sound));
}

TEST_F(Listening, RestartBeginsTheCaseAtItsCheckInBackReportsQuitAndTheShareShowsTheWornHeadsets) {
    began();
    putOn(1);
    putOn(2);
    // Only the share's own call to Java should be counted below.
    driver->java().clearCalls();
    // Called directly, without a button, and followed by a few frames in which the picture is
    // taken and written.
    scene->shareCallback(nullptr);
    driver->step(3);
    ASSERT_EQ(driver->java().callsTo("shareImage").size(), 1u);
    const std::string bytes = driver->readWrittenFile("temp.jpg");
    engine::RefPtr<engine::Image> picture(engine::Image::create());
    // Decodes the written file, so the check is made on the picture that would be shared and not
    // on the screen.
    ASSERT_TRUE(picture->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const engine::Vec2 worn = at("sycs_ej_2");
    const int x = static_cast<int>(worn.x);
    // Positions count up from the bottom, picture rows down from the top: in a picture 480 high, y
    // 100 lies in row 480 - 1 - 100 = 379.
    const int y = picture->getHeight() - 1 - static_cast<int>(worn.y);
    // Rows lie one after another, so the pixel is at (row * width + x) times the bytes per pixel.
    const uint8_t* px = picture->getData() + (static_cast<size_t>(y) * picture->getWidth() + x) * picture->getBytesPerPixel();
    // Blue must beat red by more than 60, a margin that leaves room for the small colour changes
    // of JPEG compression.
    EXPECT_GT(px[2], px[0] + 60) << "the blue headset worn on ear 1";

    data()->setListeningTestSuccess(true);  // as if the test had passed
    // Replacing the scene with an empty one is enough to clear the flag; no button has to be
    // pressed.
    showScene(engine::Scene::create());
    EXPECT_FALSE(data()->getListeningTestSuccess()) << "the scene is gone, and the passing with it";

    open(3);
    began();
    // The result is brought up by hand, since Restart can be checked without playing the hearing
    // test again.
    result()->setVisible(true);
    result()->showDisplayLayer();
    driver->advance(1.6);
    platform::analytics::AnalyticsRecord::instance().clear();
    ASSERT_TRUE(driver->tap("Button_restart"));
    driver->step(2);
    EXPECT_NE(top<PreCureWomanScene>(), nullptr);
    EXPECT_EQ(driver->analytics().callsOf("onBegin").size(), 1u);

    // Back is tried both from the map and from the book, each time on a newly opened case.
    for (bool fromBook : {false, true}) {
        data()->setEnterFromHandBook(fromBook);
        open(0);
        // Noted anew on each pass, so the two plays expected below are this pass's alone.
        const int touches = played("sound/touch.mp3");
        backReportsQuit(fromBook);
        EXPECT_EQ(played("sound/touch.mp3"), touches + 2);
    }
    EXPECT_EQ(NRListeninMainScene::caseOf(0)->title, std::string("Crazy Music"));
    EXPECT_EQ(NRListeninMainScene::caseOf(4), nullptr);
    showScene(NRListeninMainScene::scene(4));
    // showScene still gets a scene for id 4, only not one of this type.
    EXPECT_EQ(top<NRListeninMainScene>(), nullptr) << "no test 4: an empty scene";
}

}  // namespace

namespace {

// Shows the nurse's dialogue alone, without the test around it, and goes through its two faces:
// congratulations with words of one's own, then the target with a number.
TEST_F(Listening, TheNursesDialogueShowsItsWordsOrItsTargetAndWaitsInALoop) {
    auto* layer = NRListeningGameGuideLayer::layerWithCSLoader();
    ASSERT_NE(layer, nullptr);
    // The next button is looked up when the layer enters, so the layer has to be shown before
    // getNextButton is of use.
    showNode(layer);
    ASSERT_NE(layer->getNextButton(), nullptr) << "the next button is found on entry";
    EXPECT_EQ(layer->getNextButton()->getName(), "secenButton");

    layer->showCongratulationDiolague();
    layer->setBlockWords("Well heard!");
    // The body and the hair each come in two versions, and the congratulation shows one of each
    // and hides the other, along with the target's parts.
    EXPECT_TRUE(shown("congratulations"));
    EXPECT_TRUE(shown("covershade"));
    EXPECT_TRUE(shown("body_0_0"));
    EXPECT_FALSE(shown("body_0"));
    EXPECT_TRUE(shown("hair_1"));
    EXPECT_FALSE(shown("hair"));
    EXPECT_TRUE(shown("makeup_mz_5"));
    EXPECT_FALSE(shown("dialogue"));
    EXPECT_FALSE(shown("targetScore"));
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("congratulations"))->getString(), "Well heard!");

    layer->setTargetNum(42);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(driver->findIncludingHidden("targetScore"))->getString(), "42");
    engine::Node* nurse = driver->findIncludingHidden("nurse");
    // The resting place, read before the dialogue moves the nurse, to compare with later.
    const engine::Vec2 rest = nurse->getPosition();
    layer->showTargetDiolague();
    // Gets past "animation"; the further 0.25 s falls within the loop, where the nurse must be off
    // her resting place.
    driver->advance(0.6);
    driver->advance(0.25);
    EXPECT_NE(nurse->getPosition(), rest) << "after \"animation\", the nurse waits in \"runLoop\"";
    driver->advance(3.0);
    // After 3 s more something still runs on the layer, which an animation played once would not
    // leave behind.
    EXPECT_GT(layer->getNumberOfRunningActions(), 0u) << "still looping";
}

}  // namespace
