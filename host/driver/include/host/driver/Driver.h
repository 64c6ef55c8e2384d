#pragma once
// The test driver: runs the game's application object the way the Android host does, and plays it.
//
//   host::Driver driver({.writableFolder = ndtest::testFolder()});
//   ASSERT_TRUE(driver.launch<MyApp>());        // applicationDidFinishLaunching, then one frame
//   driver.tap("PlayButton");                    // touch down, a frame, touch up, a frame
//   driver.drag("Sponge", "Patient", 0.5);
//   driver.advance(2.0);                         // 120 frames of 1/60 s
//   EXPECT_EQ(driver.audio().getPlayedEffects().back(), "sfx/splash.mp3");
//
// What the host does, and so the driver:
//   - before launch: the writable folder, the frame size (the phone's screen), the device (Android,
//     language, DPI), a fixed wall clock (moved on by each frame), a recording Java bridge, a fresh
//     analytics record and message box record, and a log sink that keeps every line;
//   - launch: applicationDidFinishLaunching; the frames start;
//   - a frame: Director::mainLoop(1/60 s);
//   - pause (the app leaves the screen): applicationDidEnterBackground, and no frames until resume;
//   - resume: applicationWillEnterForeground, and the frames go on.
// Touches go through the Director's event dispatcher in view coordinates (frame pixels, origin top
// left), converted from world points as the screen would report them.
//
// One driver at a time in a process (the engine's director lives as long as the process; each test
// runs in its own process under CTest).
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MessageBox.h"
#include "host/runner/HostScript.h"

namespace engine {
class AudioEngine;
class CpuFrameSurface;
class Image;
class Node;
class UserDefault;
}  // namespace engine

namespace platform {
class RecordingJavaBridge;
namespace analytics {
class AnalyticsRecord;
}
}  // namespace platform

namespace host {

struct DriverOptions {
    /// The game's writable folder (created when missing). Empty: a fresh temporary folder of the
    /// driver's own, removed with the driver.
    std::string writableFolder;
    /// Folders the game's files are found in (FileUtils search paths, in order); empty keeps the
    /// engine's default.
    std::vector<std::string> searchPaths;
    /// The screen in pixels.
    engine::Size frameSize{720, 1280};
    /// The system locale handed to the device ("en", "fr_FR", ...).
    std::string language = "en";
    int dpi = 320;
    /// The wall clock starts here (seconds since 1970, UTC, read in UTC) and moves with the frames;
    /// negative leaves the system clock.
    std::time_t startTime = 1718445600;  // a Saturday morning, 2024-06-15 10:00
    /// Every frame is drawn into the driver's frame surface (a window host's need); otherwise only
    /// screenshots draw.
    bool drawEveryFrame = false;
    /// Log lines go on to where they went before (stderr) as well as into the record.
    bool echoLog = true;
};

class Driver {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    explicit Driver(DriverOptions options = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // ---- the application's life ----------------------------------------------------------------
    /// Takes the application object and launches it; then runs one frame so the first scene is on.
    /// False when the app refuses to launch (or a launch was made already).
    bool launch(std::unique_ptr<engine::Application> app);
    template <class App, class... Args>
    bool launch(Args&&... args) {
        return launch(std::make_unique<App>(std::forward<Args>(args)...));
    }
    bool isLaunched() const { return _launched; }
    engine::Application* application() const { return _app.get(); }

    /// The app goes to the background: applicationDidEnterBackground; frames stop.
    void pause();
    /// The app comes back: applicationWillEnterForeground; frames go on.
    void resume();
    bool isPaused() const { return _paused; }

    // ---- time ------------------------------------------------------------------------------------
    /// Runs frames of 1/60 s (none while paused or before launch).
    void step(int frames = 1);
    /// Runs the frames of `seconds` (rounded to whole frames).
    void advance(double seconds);
    /// Frames run by the driver so far, and their game time.
    uint64_t frames() const { return _frames; }
    double seconds() const { return static_cast<double>(_frames) * kFrameSeconds; }
    /// The longest a frame took to run (wall time, seconds) since the last resetWorstFrame().
    double worstFrameSeconds() const { return _worstFrame; }
    void resetWorstFrame() { _worstFrame = 0; }
    /// Moves the wall clock alone (time spent in the background, a day later...).
    void advanceWallClock(double seconds);

    // ---- the scene -------------------------------------------------------------------------------
    /// The running scene (null before the first one takes effect).
    engine::Node* scene() const;
    /// The first visible node of that name: in the overlay (on top), then in the running scene,
    /// depth first. Null when there is none.
    engine::Node* find(const std::string& name) const;
    /// The same, hidden nodes included.
    engine::Node* findIncludingHidden(const std::string& name) const;
    /// A node's centre in world points.
    static engine::Vec2 centreOf(engine::Node* node);

    // ---- input -----------------------------------------------------------------------------------
    /// A tap at the centre of the visible node named `name`: touch down, a frame, touch up, a frame.
    /// False (with a log line) when there is no such node.
    bool tap(const std::string& name);
    void tap(const engine::Vec2& worldPoint);
    /// A drag from one node's centre to another's (or between points) taking `seconds`: touch down,
    /// a frame, then one move and one frame per frame of the duration (at least one), touch up, a frame.
    bool drag(const std::string& fromName, const std::string& toName, double seconds = 0.25);
    bool dragBy(const std::string& name, const engine::Vec2& offset, double seconds = 0.25);
    void drag(const engine::Vec2& from, const engine::Vec2& to, double seconds = 0.25);
    /// Single touch phases without frames, for multi-touch or hand-timed gestures (world points).
    void touchDown(const engine::Vec2& worldPoint, int id = 0);
    void touchMove(const engine::Vec2& worldPoint, int id = 0);
    void touchUp(const engine::Vec2& worldPoint, int id = 0);
    void touchCancel(const engine::Vec2& worldPoint, int id = 0);
    /// The same in view coordinates (frame pixels, origin top left), as a window reports them.
    void touchDownInView(const engine::Vec2& viewPoint, int id = 0);
    void touchMoveInView(const engine::Vec2& viewPoint, int id = 0);
    void touchUpInView(const engine::Vec2& viewPoint, int id = 0);
    /// The Android back key: pressed and released, then a frame.
    void back();
    /// The same without the frame (as a script's step, or a window's key).
    void backKey();
    /// One accelerometer sample now (g on each axis; heard when the game turned the accelerometer on).
    void tilt(double x, double y, double z = -1.0);
    /// Holds a tilt for `seconds`: a sample before every frame.
    void holdTilt(double x, double y, double z, double seconds);
    /// Plays a script of taps, drags and waits to its end; the problems met (missing nodes), if any.
    /// `onMark` hears each mark the script passes (the frame of the mark has not run yet).
    std::vector<std::string> play(const HostScript& script, std::function<void(const std::string&)> onMark = {});
    /// Where a script player's input goes in this driver: touches at world points and in view pixels,
    /// the back key (no frames run by them); marks go to `onMark`.
    ScriptPlayer::Sinks scriptSinks(std::function<void(const std::string&)> onMark = {});

    // ---- what the game left behind ---------------------------------------------------------------
    engine::AudioEngine& audio() const;
    std::vector<engine::MessageBoxRecord> messageBoxes() const;
    /// Every log line since the driver started.
    const std::vector<std::string>& logLines() const { return _logLines; }
    bool logContains(const std::string& text) const;
    platform::RecordingJavaBridge& java() const { return *_java; }
    platform::analytics::AnalyticsRecord& analytics() const;
    engine::UserDefault& userDefaults() const;
    /// The writable folder, ending in '/'.
    std::string writableFolder() const;
    /// Files in the writable folder (relative paths, sorted).
    std::vector<std::string> writtenFiles() const;
    /// A written file's bytes ("" when absent).
    std::string readWrittenFile(const std::string& relativePath) const;

    // ---- pictures --------------------------------------------------------------------------------
    /// The driver's frame surface (the last frame drawn, when frames are drawn).
    engine::CpuFrameSurface& surface() const { return *_surface; }
    /// Draws the current scene and overlay and answers the picture (top row first). Caller releases.
    engine::Image* newScreenshot();
    /// Draws the current frame and writes it as PNG (or JPEG) to `path` (any path).
    bool saveScreenshot(const std::string& path);

private:
    void frame();

    DriverOptions _options;
    std::filesystem::path _folder;
    bool _ownsFolder = false;
    std::unique_ptr<engine::Application> _app;
    std::unique_ptr<platform::RecordingJavaBridge> _java;
    std::unique_ptr<engine::CpuFrameSurface> _surface;
    engine::LogSink _previousSink;
    std::vector<std::string> _logLines;
    bool _launched = false;
    bool _paused = false;
    uint64_t _frames = 0;
    double _worstFrame = 0;
};

}  // namespace host
