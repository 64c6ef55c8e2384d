// The driver runs a small application as the Android host would and plays it by node name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/MessageBox.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Image.h"
#include "host/driver/Driver.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

using namespace engine;
using host::Driver;

namespace {

/// The playground: a button that clicks, a star that follows the finger, a basket to drop it in, a
/// chime two seconds after the start; the back key asks before leaving; tilting rolls the star.
class PlayLayer : public Layer {
public:
    static PlayLayer* create() { return createObject<PlayLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // The background is plain blue and sits at order -1, behind the other children. The
        // screenshot test relies on that colour when it reads the pixel in the middle of the
        // picture.
        auto* background = LayerColor::create(Color4B(0, 0, 255, 255));
        background->setName("Background");
        addChild(background, -1);
        // Makes a bare node that draws nothing and is known only by its name and box. The position
        // is the box's lower left corner, so the Basket at (250, 300), 60 by 60, has its centre at
        // (280, 330).
        auto place = [this](const char* name, Rect box) {
            Node* n = Node::create();
            n->setName(name);
            n->setContentSize(box.size);
            n->setPosition(box.origin);
            addChild(n);
            return n;
        };
        _button = place("Button", Rect(20, 500, 100, 40));
        _star = place("Star", Rect(40, 100, 40, 40));
        place("Basket", Rect(250, 300, 60, 60));
        auto* hidden = place("Secret", Rect(0, 0, 10, 10));
        // Hidden but still a child, so that tests can tell a name that is absent from one that is
        // merely not visible.
        hidden->setVisible(false);
        setTouchMode(TouchMode::ONE_BY_ONE);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        setAccelerometerEnabled(true);
        // At 60 frames a second the two seconds are 120 frames, which the tests count against the
        // frames their taps and drags use up.
        scheduleOnce([](float) { AudioEngine::getInstance()->playEffect("sfx/chime.mp3"); }, 2.0f, "chime");
        return true;
    }
    // Where the finger lands decides what the whole touch does: both flags are set here, and the
    // later handlers go by them. The touch is claimed only when it starts on the star or the
    // button.
    bool onTouchBegan(Touch* t, Event*) override {
        _dragging = _star->getBoundingBox().containsPoint(t->getLocation());
        _pressing = _button->getBoundingBox().containsPoint(t->getLocation());
        return _dragging || _pressing;
    }
    void onTouchMoved(Touch* t, Event*) override {
        // Moving by the delta instead of jumping to the finger keeps the star at the same offset
        // from it. A drag from centre to centre therefore leaves the centres aligned.
        if (_dragging) _star->setPosition(_star->getPosition() + t->getDelta());
    }
    void onTouchEnded(Touch* t, Event*) override {
        // A click needs both ends of the touch on the button: sliding off before letting go does
        // nothing, and neither does sliding on from elsewhere.
        if (_pressing && _button->getBoundingBox().containsPoint(t->getLocation())) {
            AudioEngine::getInstance()->playEffect("sfx/click.mp3");
            // The signature "()Z" is JNI for no arguments and a boolean result. The answer picks
            // the mission name sent to analytics, which lets a test follow one tap through sound,
            // Java and analytics.
            const bool ready = platform::JavaBridge::current().call<bool>("org/nurseday/app/AppBridge",
                                                                           "isVideoReady", "()Z");
            platform::analytics::Mission::onBegin(ready ? "video" : "no-video");
        }
        _dragging = _pressing = false;
    }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        // The back key only asks; nothing here ends the application, so a test can go on after
        // pressing it.
        if (key == EventKeyboard::KeyCode::KEY_BACK) showMessageBox("Leave the hospital?", "Nurse");
    }
    // Adds the tilt once per sample, so the distance depends on how many samples arrive: 30
    // samples of 0.5 move the star 15 units.
    void onAcceleration(Acceleration* a, Event*) override { _star->setPositionX(_star->getPositionX() + float(a->x)); }

private:
    Node* _button = nullptr;
    Node* _star = nullptr;
    bool _dragging = false, _pressing = false;
};

class PlayApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        // On a 720 x 1280 screen, this design size makes one design unit two pixels in each
        // direction.
        Director::getInstance()->setDesignResolutionSize(360, 640, ResolutionPolicy::FIXED_WIDTH);
        auto* scene = Scene::create();
        scene->addChild(PlayLayer::create());
        Director::getInstance()->runWithScene(scene);
        // Reads the stored count and writes it back one higher, so a first launch in a fresh
        // folder leaves 1.
        UserDefault::getInstance()->setIntegerForKey("launches", UserDefault::getInstance()->getIntegerForKey("launches") + 1);
        return true;
    }
    void applicationDidEnterBackground() override {
        events.push_back("background");
        // Flushing here puts the launch count on disk before the application is suspended; the
        // background test then looks for the file.
        UserDefault::getInstance()->flush();
    }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    // Records the order of the life cycle calls so that a test can compare the whole sequence.
    std::vector<std::string> events;
};

// Reports a failed start, to show what the driver does when the application does not want to run.
class RefusingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
};

// Gives each test its own driver, writing into the test's folder. The driver is built together
// with the fixture, so its options are ready before SetUp runs, and no application is running
// until a test launches one.
struct DriverTest : ::testing::Test {
    // The sound names used here have no files behind them; with the check on, the engine would
    // refuse to play them and the lists of played effects would stay empty.
    void SetUp() override { driver.audio().setCheckFiles(false); }
    // The cast is unchecked: call this only after launch<PlayApp>() has succeeded.
    PlayApp* app() { return static_cast<PlayApp*>(driver.application()); }
    static host::DriverOptions options() {
        host::DriverOptions o;
        o.writableFolder = ndtest::testFolder().string();
        return o;
    }
    Driver driver{options()};
};

}  // namespace

TEST_F(DriverTest, TapsAndDragsByNameAndReadsTheSoundsPlayed) {
    ASSERT_TRUE(driver.launch<PlayApp>());
    // Launching already runs one frame, and the counts further down include it.
    EXPECT_EQ(driver.frames(), 1u);
    ASSERT_NE(driver.scene(), nullptr);

    EXPECT_TRUE(driver.tap("Button"));
    EXPECT_EQ(driver.audio().getPlayedEffects(), std::vector<std::string>{"sfx/click.mp3"});
    EXPECT_EQ(driver.frames(), 3u);  // a tap is two frames

    Node* star = driver.find("Star");
    ASSERT_NE(star, nullptr);
    // Half a second at 60 frames a second gives the 30 moves. The star's centre goes from (60,
    // 120) to (280, 330), the centre of the basket.
    EXPECT_TRUE(driver.drag("Star", "Basket", 0.5));
    EXPECT_EQ(driver.frames(), 3u + 32u);  // down + 30 moves + up
    EXPECT_TRUE(driver.find("Basket")->getBoundingBox().containsPoint(Driver::centreOf(star)));
    EXPECT_NEAR(Driver::centreOf(star).x, 280, 0.01);
    EXPECT_NEAR(Driver::centreOf(star).y, 330, 0.01);

    // The chime is due 2 s after launch: not yet at 35 frames, heard by 2 s more.
    EXPECT_EQ(driver.audio().getPlayedEffects().size(), 1u);
    driver.advance(2.0);
    // 35 frames so far and 120 for the two seconds make 155.
    EXPECT_EQ(driver.frames(), 155u);
    EXPECT_EQ(driver.audio().getPlayedEffects(), (std::vector<std::string>{"sfx/click.mp3", "sfx/chime.mp3"}));

    // What is not there (or is hidden) cannot be touched.
    EXPECT_FALSE(driver.tap("Nobody"));
    EXPECT_FALSE(driver.tap("Secret"));
    // The hidden node can still be looked up by the search that ignores visibility, so the refused
    // tap was due to its being hidden and not to a missing name.
    EXPECT_NE(driver.findIncludingHidden("Secret"), nullptr);
    EXPECT_TRUE(driver.logContains("no visible node named \"Secret\""));
}

TEST_F(DriverTest, TouchesArriveInViewCoordinatesAsTheScreenReportsThem) {
    ASSERT_TRUE(driver.launch<PlayApp>());
    std::vector<Vec2> views, worlds;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        views.push_back(t->getLocationInView());
        worlds.push_back(t->getLocation());
        // Declining the touch keeps this listener an observer: it notes where the touch began and
        // leaves the claim to others.
        return false;
    };
    // A negative fixed priority puts the listener ahead of those tied to the scene graph, so the
    // layer cannot take the touch first.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    driver.tap(Vec2(90, 160));  // design 360 x 640 on a 720 x 1280 screen
    ASSERT_EQ(views.size(), 1u);
    // View coordinates are screen pixels with y running down from the top: x is 90 * 2 = 180, and
    // y is (640 - 160) * 2 = 960.
    EXPECT_EQ(views[0], Vec2(180, 960));
    EXPECT_EQ(worlds[0], Vec2(90, 160));
    Director::getInstance()->getEventDispatcher()->removeEventListener(l);  // it hears into this test's locals
}

TEST_F(DriverTest, BackgroundForegroundBackKeyTiltAndTheRecorders) {
    ASSERT_TRUE(driver.launch<PlayApp>());
    // The answer must be in place before the tap, because the button asks for it while the touch
    // is ending.
    driver.java().answer("org/nurseday/app/AppBridge", "isVideoReady", platform::JavaValue(true));
    driver.tap("Button");
    EXPECT_EQ(driver.java().countCalls("isVideoReady"), 1u);
    ASSERT_EQ(driver.analytics().callsOf("onBegin").size(), 1u);
    EXPECT_EQ(driver.analytics().callsOf("onBegin")[0].name, "video");

    driver.back();
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_EQ(driver.messageBoxes()[0].text, "Leave the hospital?");

    const float x = driver.find("Star")->getPositionX();
    driver.holdTilt(0.5, 0, -1, 0.5);  // 30 samples, one a frame at the default interval
    EXPECT_FLOAT_EQ(driver.find("Star")->getPositionX(), x + 15);

    // In the background no frames run; the game saved on its way out.
    driver.pause();
    EXPECT_TRUE(driver.isPaused());
    const uint64_t frames = driver.frames();
    driver.advance(1.0);
    EXPECT_EQ(driver.frames(), frames);
    driver.resume();
    // Exactly these three frames are added, so the second spent in the background is not made up
    // for after resuming.
    driver.step(3);
    EXPECT_EQ(driver.frames(), frames + 3);
    EXPECT_EQ(app()->events, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(driver.userDefaults().getIntegerForKey("launches"), 1);
    // The flush on the way to the background wrote the defaults, and nothing else was written to
    // the folder.
    EXPECT_EQ(driver.writtenFiles(), std::vector<std::string>{UserDefault::kFileName});
    EXPECT_NE(driver.readWrittenFile(UserDefault::kFileName).find("launches"), std::string::npos);
    EXPECT_EQ(driver.readWrittenFile("../escape"), "");
}

TEST_F(DriverTest, PlaysScriptsFindsOverlayNodesFirstAndDrawsScreenshots) {
    ASSERT_TRUE(driver.launch<PlayApp>());
    // The script holds one command a line. Its last line names a node that does not exist, which
    // comes back as an entry in the list of problems instead of stopping the test.
    const auto problems = driver.play(host::HostScript::parse("tap Button\ndrag Star Basket 0.25\nwait 2\ntap Ghost\n"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Ghost"), std::string::npos);
    EXPECT_EQ(driver.audio().getPlayedEffects(), (std::vector<std::string>{"sfx/click.mp3", "sfx/chime.mp3"}));
    EXPECT_TRUE(driver.find("Basket")->getBoundingBox().containsPoint(Driver::centreOf(driver.find("Star"))));

    // A node of the same name in the overlay is the one on top.
    Node* overlay = Node::create();
    Node* button = Node::create();
    button->setName("Button");
    overlay->addChild(button);
    // Holding a reference keeps the earlier overlay alive while another takes its place, so that
    // it can be put back afterwards.
    RefPtr<Node> previousOverlay(Director::getInstance()->getNotificationNode());
    Director::getInstance()->setNotificationNode(overlay);
    EXPECT_EQ(driver.find("Button"), button);
    Director::getInstance()->setNotificationNode(previousOverlay.get());

    RefPtr<Image> shot(driver.newScreenshot());
    ASSERT_TRUE(shot);
    // The screenshot arrives with a reference owned by the caller, and RefPtr has added its own.
    // Dropping the first leaves RefPtr as the one holder; without this the image would leak.
    shot->release();
    EXPECT_EQ(shot->getWidth(), 720);
    EXPECT_EQ(shot->getHeight(), 1280);
    // Row 640, column 360, at four bytes a pixel and 720 pixels a row. Index 0 is then red and
    // index 2 is blue.
    const uint8_t* centre = shot->getData() + (640 * 720 + 360) * 4;  // the blue background
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[2], 255);
    const std::string path = (ndtest::testFolder() / "shot.png").string();
    EXPECT_TRUE(driver.saveScreenshot(path));
    RefPtr<Image> back(Image::create());
    // Reading the file back shows that a real picture was saved, with the width in pixels and not
    // in design units.
    EXPECT_TRUE(back->initWithImageFile(path));
    EXPECT_EQ(back->getWidth(), 720);
}

TEST(Driver, ARefusedLaunchRunsNoFramesAndATemporaryFolderGoesWithTheDriver) {
    std::string folder;
    {
        Driver driver;
        // Copied to a string outside the block, because the folder has to be checked again once
        // the driver is gone.
        folder = driver.writableFolder();
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_FALSE(driver.launch<RefusingApp>());
        EXPECT_FALSE(driver.isLaunched());
        // Stepping after a refused launch is allowed and leaves the frame count at 0.
        driver.step(5);
        EXPECT_EQ(driver.frames(), 0u);
        EXPECT_TRUE(driver.logContains("did not finish launching"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Driver, TheTemporaryFolderIsMadeInTmpWhenTmpdirTakesNone) {
    // TMPDIR names a folder no one can make a folder in: the driver's folder is made in /tmp instead.
    const char* was = std::getenv("TMPDIR");
    // The text is copied because the pointer from getenv may no longer hold it after setenv. Later
    // the pointer serves only to tell an unset variable from an empty one.
    const std::string previous = was ? was : "";
    ::setenv("TMPDIR", "/proc", 1);
    std::string folder;
    {
        // The driver chooses its folder while it is constructed, so TMPDIR has to be changed
        // before this line.
        Driver driver;
        folder = driver.writableFolder();
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(folder.rfind("/tmp/nd-driver-", 0), 0u) << folder;
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_FALSE(driver.logContains("could not make"));
    }
    // The environment is shared by the whole process, so later tests would inherit the changed
    // value if it were not restored.
    if (was) ::setenv("TMPDIR", previous.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_FALSE(std::filesystem::exists(folder));
}
