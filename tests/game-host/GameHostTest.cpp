// game-host run as the README's command runs it: headless with a screenshot, with a script, and in a
// window on a virtual display (Xvfb) showing the same frame; a headless run loads no window library.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

using engine::Image;
using engine::RefPtr;

namespace {

RefPtr<Image> load(const std::string& path) {
    RefPtr<Image> image(Image::create());
    if (!image->initWithImageFile(path)) return {};
    return image;
}

/// RGB of a pixel (x right, y down from the top left) as "r,g,b".
std::string rgbAt(const Image& image, int x, int y) {
    const int bpp = image.getBytesPerPixel();
    const uint8_t* p = image.getData() + (size_t(y) * image.getWidth() + x) * bpp;
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

std::string path(const std::string& name) { return (ndtest::testFolder() / name).string(); }

/// The file names of the libraries a memory map (as /proc/<pid>/maps lists it) has mapped.
std::set<std::string> mappedLibraries(const std::string& mapsFile) {
    std::set<std::string> names;
    std::ifstream in(mapsFile);
    std::string line;
    while (std::getline(in, line)) {
        const size_t slash = line.find('/');  // the path, when the mapping is a file's
        if (slash == std::string::npos) continue;
        names.insert(std::filesystem::path(line.substr(slash)).filename().string());
    }
    return names;
}

/// The libraries of a window, a display or sound among `names`.
std::vector<std::string> windowLibraries(const std::set<std::string>& names) {
    static const char* const kWindowy[] = {"game-host-window", "libSDL2", "libX", "libxcb", "libxkbcommon", "libwayland",
                                           "libdecor", "libGL", "libEGL", "libOpenGL", "libgbm", "libdrm", "libvulkan",
                                           "libasound", "libpulse", "libpipewire", "libjack", "libsndio", "libdbus"};
    std::vector<std::string> found;
    for (const std::string& name : names)
        for (const char* prefix : kWindowy)
            if (name.rfind(prefix, 0) == 0) found.push_back(name);
    return found;
}

std::string joined(const std::vector<std::string>& names) {
    std::ostringstream out;
    for (const std::string& name : names) out << name << ' ';
    return out.str();
}

}  // namespace

TEST(GameHost, StartsTheGameThroughItsApplicationObject) {
    const std::string shot = path("game.png");
    const HostRun r = run("--seconds 1 --screenshot '" + shot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ran 60 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("running scene: StartScene"), std::string::npos) << r.output;
    RefPtr<Image> image = load(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 540);
    EXPECT_EQ(image->getHeight(), 960);
    // The start layout's background: sky blue at the top, pink at the bottom.
    const uint8_t* top = image->getData() + (size_t(20) * image->getWidth() + 20) * image->getBytesPerPixel();
    const uint8_t* bottom = image->getData() + (size_t(940) * image->getWidth() + 20) * image->getBytesPerPixel();
    EXPECT_GT(top[2], top[0]);
    EXPECT_GT(bottom[0], bottom[2]);
}

TEST(GameHost, RunsTheDemoHeadlessAndWritesTheLastFrameAsAPng) {
    const std::string shot = path("shot.png");
    const HostRun r = run("--demo --seconds 1 --screenshot '" + shot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ran 60 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("screenshot written to " + shot), std::string::npos) << r.output;

    RefPtr<Image> image = load(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 540);
    EXPECT_EQ(image->getHeight(), 960);
    EXPECT_EQ(rgbAt(*image, 10, 10), "90,170,230");     // the sky
    EXPECT_EQ(rgbAt(*image, 10, 950), "245,235,215");   // the floor
    EXPECT_EQ(rgbAt(*image, 150, 360), "60,180,90");    // the play button
    EXPECT_EQ(rgbAt(*image, 390, 780), "255,255,255");  // the bed, empty
}

TEST(GameHost, FollowsAScriptThroughTheDemoByNodeNameAndReportsWhatItCouldNotFind) {
    const std::string script = path("route.txt");
    std::ofstream(script) << "# the heart goes to bed\ntap PlayButton\ndrag Heart Bed 0.5\nwait 0.25\n";
    const std::string shot = path("shot.png");
    HostRun r = run("--demo --script '" + script + "' --screenshot '" + shot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("the heart is on the bed"), std::string::npos) << r.output;
    RefPtr<Image> image = load(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(rgbAt(*image, 390, 780), "235,60,110");  // the heart lies on the bed

    std::ofstream(script) << "tap Nobody\n";
    r = run("--demo --script '" + script + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("script line 1: no visible node named \"Nobody\""), std::string::npos) << r.output;

    std::ofstream(script) << "jump Heart\n";
    r = run("--script '" + script + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("script line 1: unknown step"), std::string::npos) << r.output;
}

TEST(GameHost, HelpAndBadArguments) {
    HostRun r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--seconds", "--screenshot", "--script", "--record", "--marks", "--window", "--demo", "--help",
                             "waitfor", "mark", "frames", "down X Y", "clock", "seed"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
    r = run("--seconds soon");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("usage:"), std::string::npos);
    r = run("--script '" + path("missing.txt") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("cannot read the script"), std::string::npos);
    // A window without a display falls back to a headless run.
    r = run("--window --seconds 0.1", "env -u DISPLAY -u WAYLAND_DISPLAY ");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("running headless"), std::string::npos) << r.output;
}

TEST(GameHost, AHeadlessRunLoadsNoWindowLibraryEvenWithADisplay) {
    const std::string maps = path("headless-maps.txt");
    const HostRun r = run("--seconds 0.1 --dump-maps '" + maps + "'", "DISPLAY=:4242 ");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::set<std::string> loaded = mappedLibraries(maps);
    ASSERT_TRUE(loaded.count("libgame.so")) << "the map lists the game's own library";
    EXPECT_EQ(joined(windowLibraries(loaded)), "");
}

TEST(GameHost, AWindowWithoutItsModuleIsAnErrorThatNamesTheModule) {
    // game-host copied alone into a folder: no window module beside it.
    const std::filesystem::path folder = ndtest::testFolder() / "alone";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(GAME_HOST, folder / "game-host", std::filesystem::copy_options::overwrite_existing);
    const HostRun r = runProgram((folder / "game-host").string(), "--window --seconds 0.1", "DISPLAY=:4242 ");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("--window needs the window module " + (folder / "game-host-window.so").string() + ": "),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("ran "), std::string::npos) << "the game is not launched\n" << r.output;
}

TEST(GameHost, InAWindowOnAVirtualDisplayShowsTheSameFrame) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string headless = path("headless.png"), window = path("window.png");
    HostRun r = run("--seconds 1 --screenshot '" + headless + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // SDL's X11 and D-Bus backends keep allocations until the process ends: no leak check for the
    // window run under the sanitizers (the headless runs keep it).
    const std::string maps = path("window-maps.txt");
    r = run("--window --seconds 1 --screenshot '" + window + "' --dump-maps '" + maps + "'",
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -s '-screen 0 1280x1024x24' ");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("in a window"), std::string::npos) << r.output;
    // The window's libraries come with its module, which only a window run opens.
    const std::string windowy = joined(windowLibraries(mappedLibraries(maps)));
    EXPECT_NE(windowy.find("game-host-window.so"), std::string::npos) << windowy;
    EXPECT_NE(windowy.find("libSDL2"), std::string::npos) << windowy;

    RefPtr<Image> a = load(headless), b = load(window);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getWidth(), b->getWidth());
    ASSERT_EQ(a->getHeight(), b->getHeight());
    EXPECT_EQ(a->toRGBA8888(), b->toRGBA8888());

    // A window session records what it was given as a headless one does.
    const std::string script = path("route.txt"), inWindow = path("window-rec.txt"), headlessRec = path("headless-rec.txt");
    std::ofstream(script) << "tap PlayButton\ndrag Heart Bed 0.5\n";
    r = run("--demo --script '" + script + "' --record '" + headlessRec + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    r = run("--demo --window --unpaced --script '" + script + "' --record '" + inWindow + "'",
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -s '-screen 0 1280x1024x24' ");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream w(inWindow), h(headlessRec);
    const std::string windowText((std::istreambuf_iterator<char>(w)), std::istreambuf_iterator<char>());
    const std::string headlessText((std::istreambuf_iterator<char>(h)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(windowText.empty());
    EXPECT_EQ(windowText, headlessText);
}

TEST(GameHost, AScriptFromAFreshStartLandsOnTheMapsCalendarThenTheFingerOnTheHospital) {
    // Start, skip the opening, answer the first run's daily bonus: the week card stands in the middle.
    const std::string script = path("to-the-map.txt");
    const std::string toCalendar = "wait 1.2\ntap StartButton\nwait 5.4\ntap SkipButton\nwait 2.5\ntap closeButton\nwait 1.0\n";
    std::ofstream(script) << toCalendar;
    const std::string calendarShot = path("calendar.png"), fingerShot = path("finger.png");
    const std::string fresh = "ND_WRITABLE_PATH='" + path("fresh-1") + "' ";
    HostRun r = run("--script '" + script + "' --screenshot '" + calendarShot + "'", fresh);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("running scene: MapScene"), std::string::npos) << r.output;
    RefPtr<Image> calendar = load(calendarShot);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(rgbAt(*calendar, 455, 305), "239,83,80");  // the card's red head band

    // Closing it slides it away and the marker pops in over the hospital.
    std::ofstream(script) << toCalendar << "tap calendarCloseButton\nwait 3\n";
    r = run("--script '" + script + "' --screenshot '" + fingerShot + "'", "ND_WRITABLE_PATH='" + path("fresh-2") + "' ");
    ASSERT_EQ(r.status, 0) << r.output;
    RefPtr<Image> finger = load(fingerShot);
    ASSERT_TRUE(finger);
    EXPECT_NE(rgbAt(*finger, 455, 305), "239,83,80");
    EXPECT_EQ(rgbAt(*finger, 236, 118), "255,235,59");  // "Tap!" over the hospital
}

TEST(GameHost, AScriptPlaysTheClinicTaskGameInTargetModeAndTheWinOpensTheMansRoom) {
    // The store as the woman's case leaves it on day 2 (the hospital already visited today).
    const std::string folder = path("clinic-task");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ND_SOURCE_DIR "/tests/game-host/data/clinic-task-UserDefault.xml", folder + "/UserDefault.xml",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string shot = path("clinic-task.png");
    HostRun r = run("--script '" ND_SOURCE_DIR "/tests/game-host/data/clinic-task-game.txt' --screenshot '" + shot + "'",
                    "ND_WRITABLE_PATH='" + folder + "' ");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("script line"), std::string::npos) << "every step found its node\n" << r.output;
    EXPECT_EQ(r.output.find("had not ended"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("running scene: WorkPlaceMapScene"), std::string::npos) << "the man's card is up\n" << r.output;

    std::ifstream in(folder + "/UserDefault.xml");
    const std::string store((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(store.find("<key>1SubLevelUnlock</key>\n\t\t<true />"), std::string::npos) << store;
    EXPECT_NE(store.find("<key>1NewMiniGame</key>\n\t\t<false />"), std::string::npos) << store;
    EXPECT_NE(store.find("<key>GAME_ONE_HIGHSCORE</key>"), std::string::npos) << "the game was played\n" << store;
    EXPECT_TRUE(load(shot));
}

namespace {
std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(GameHost, RecordsASessionAsAScriptThatReplaysItFrameForFrame) {
    // A session played by node name, recorded: the touches by position and the frames between them.
    const std::string script = path("route.txt"), recording = path("recording.txt"), again = path("again.txt");
    std::ofstream(script) << "seed 5\ntap PlayButton\ndrag Heart Bed 0.5\nwait 0.25\n";
    const std::string shot = path("played.png"), replayShot = path("replayed.png");
    HostRun r = run("--demo --script '" + script + "' --record '" + recording + "' --screenshot '" + shot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("recording written to " + recording), std::string::npos) << r.output;
    const std::string recorded = readFile(recording);
    EXPECT_EQ(recorded.rfind("# recorded by game-host: 48 frames\nclock 1718445600\nseed 5\ndown ", 0), 0u) << recorded;
    EXPECT_EQ(recorded.find("tap"), std::string::npos) << recorded;

    // Replayed (and recorded again): the same frames, the same picture, the same recording.
    r = run("--demo --script '" + recording + "' --record '" + again + "' --screenshot '" + replayShot + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("the heart is on the bed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ran 49 frames"), std::string::npos) << "the launch frame and the 48 recorded\n" << r.output;
    EXPECT_EQ(readFile(again), recorded);
    EXPECT_EQ(readFile(replayShot), readFile(shot));

    // A recording that cannot be written fails the run.
    r = run("--demo --seconds 0.1 --record '" + path("no-such-folder/rec.txt") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cannot write the recording"), std::string::npos) << r.output;
}

TEST(GameHost, AWindowSessionOfTheGameRecordedReplaysHeadlessToTheSameFrameAndTheSameStore) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // In a window, from a fresh store: the start, the opening skipped, the daily bonus, the calendar;
    // the map's arcade button, the jump in free play launched and flying (its platforms by the seed).
    const std::string script = path("window-session.txt"), recording = path("window-session-rec.txt");
    std::ofstream(script) << "clock 1718445600\nseed 1\n"
                             "wait 1.2\ntap StartButton\nwait 5.4\ntap SkipButton\nwait 2.5\ntap closeButton\nwait 1\n"
                             "tap calendarCloseButton\nwait 1\ntap arcadeButton\nwaitfor gameCell5\nwait 1\ntap gameCell5\n"
                             "waitfor startButton\nwait 1\ntap startButton\nwait 4.7\ndown 270 480\nframes 1\nup 270 480\nwait 2\n";
    const std::string windowStore = path("window-store"), replayStore = path("replay-store");
    for (const std::string& folder : {windowStore, replayStore}) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    const std::string windowShot = path("window-session.png"), replayShot = path("window-replayed.png");
    // Unpaced: the frames follow one another at once, the same frames as at 60 a second.
    HostRun r = run("--window --unpaced --script '" + script + "' --record '" + recording + "' --screenshot '" + windowShot + "'",
                    "ND_WRITABLE_PATH='" + windowStore + "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                    "xvfb-run -a -s '-screen 0 1280x1024x24' ");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_NE(r.output.find("in a window"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("script line"), std::string::npos) << "every step found its node\n" << r.output;
    const auto ran = [](const std::string& output) {
        const size_t at = output.find("ran ");
        return at == std::string::npos ? std::string() : output.substr(at, output.find(" frames", at) - at);
    };
    const std::string windowFrames = ran(r.output);
    const std::string recorded = readFile(recording);
    EXPECT_EQ(recorded.rfind("# recorded by game-host: ", 0), 0u) << recorded;
    EXPECT_EQ(recorded.find("tap"), std::string::npos) << "touches by position\n" << recorded;

    // The recording played headless in another fresh store: the same last frame, the same store.
    r = run("--script '" + recording + "' --screenshot '" + replayShot + "'", "ND_WRITABLE_PATH='" + replayStore + "' ");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ran(r.output), windowFrames) << r.output;
    const std::string shot = readFile(windowShot);
    EXPECT_FALSE(shot.empty());
    EXPECT_TRUE(readFile(replayShot) == shot) << "the replay's last frame is the window's";
    const std::string store = readFile(windowStore + "/UserDefault.xml");
    EXPECT_NE(store.find("isShowDailyBonusBoxToday"), std::string::npos) << "the daily bonus answered\n" << store;
    EXPECT_TRUE(readFile(replayStore + "/UserDefault.xml") == store) << "the replay's store is the window's";
}
