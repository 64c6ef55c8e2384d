/*
 * Hosts a game application inside a test process: it puts recorders and settable values in place
 * of the phone's log, clock, device, Java side and screen, then plays the game through the
 * Director. The constructor sets those process-wide seams and the destructor puts several of them
 * back, so two drivers alive together would overwrite each other's. Game time moves through
 * frame(), which does nothing before a launch or while paused; step, advance, tap, drag, holdTilt
 * and play all reach it. Input given in world points is converted to view pixels and handed to the
 * event dispatcher, the same way in as input given in view pixels.
 */
#include "host/driver/Driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Image.h"
#include "platform/analytics/AnalyticsRecord.h"
#include "platform/java/RecordingJavaBridge.h"

namespace host {

namespace fs = std::filesystem;
using engine::Director;
using engine::EventDispatcher;
using engine::Vec2;

namespace {

// Converts seconds to whole frames, rounded to the nearest: 0.25 gives 15, 2.0 gives 120, and
// 0.005 (0.3 of a frame) gives 0.
int framesFor(double seconds) {
    // Written as a negated test so that NaN, for which every comparison is false, also gives 0
    // frames, as do negative values and infinity.
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    // The cap of one day is 5,184,000 frames, well inside an int, so the cast cannot overflow.
    return static_cast<int>(std::lround(std::min(seconds, 24.0 * 3600) / Driver::kFrameSeconds));
}

// A new folder in the system's temporary folder (TMPDIR), or in /tmp when that one is missing or takes no
// new folder (read-only, another user's): the saved state never falls back to the working folder.
fs::path makeTemporaryFolder() {
    std::error_code ec;
    std::vector<fs::path> bases;
    if (fs::path base = fs::temp_directory_path(ec); !ec) bases.push_back(base);
    // /tmp is added as the second choice unless it is the first one already, so the same folder is
    // not tried twice.
    if (bases.empty() || bases.front() != "/tmp") bases.emplace_back("/tmp");
    for (const fs::path& base : bases) {
        // mkdtemp writes the chosen name over the X's in place, so it needs a string of its own to
        // change; the result points into that string and becomes a path before the string goes.
        std::string pattern = (base / "nd-driver-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) return made;
    }
    // An empty path tells the constructor that no base took a new folder.
    return {};
}

}  // namespace

// Sets up the process for one game. The order matters: the log sink comes first to catch messages
// from the later steps, and the folder is set before the saved settings are dropped, so that they
// reopen in the new place.
Driver::Driver(DriverOptions options) : _options(std::move(options)) {
    // The log first, so that everything below is kept.
    _previousSink = engine::setLogSink([this](const std::string& line) {
        // The line is recorded before the echo test, so logLines() is complete even with echoLog
        // off.
        _logLines.push_back(line);
        if (!_options.echoLog) return;
        // The sink that was there before is read at the time of each line, because the member
        // receives it from the very call that installs this lambda.
        if (_previousSink)
            _previousSink(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    });

    // The writable folder.
    std::error_code ec;
    if (_options.writableFolder.empty()) {
        _folder = makeTemporaryFolder();
        // Ownership is claimed just for a folder made here; the destructor deletes on this flag,
        // so a folder named by the caller outlives the driver with its files.
        _ownsFolder = !_folder.empty();
        if (_folder.empty()) engine::log("driver: could not make a temporary writable folder");
    } else {
        _folder = _options.writableFolder;
        // The error_code overload reports a failure without throwing, and a folder that exists
        // already is no error, so a second driver can start on the first one's saved files.
        fs::create_directories(_folder, ec);
        if (ec) engine::log("driver: cannot create the writable folder %s: %s", _folder.c_str(), ec.message().c_str());
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(_folder.string());
    if (!_options.searchPaths.empty()) files->setSearchPaths(_options.searchPaths);
    engine::UserDefault::destroyInstance();  // reopened in this folder on first use

    // The device and its seams.
    engine::Device::setTargetPlatform(engine::TargetPlatform::Android);
    engine::Device::setCurrentLanguageCode(_options.language);
    engine::Device::setDPI(_options.dpi);
    if (_options.startTime >= 0) {
        // With the zone offset at 0, local time in the game reads as UTC, and a test gives the
        // same dates on any machine.
        engine::Clock::setTimeZoneOffset(0);
        engine::Clock::setTime(_options.startTime);
    }

    // The recorders start empty.
    engine::AudioEngine::destroyInstance();
    engine::MessageBoxRecorder::clear();
    platform::analytics::AnalyticsRecord::instance().clear();
    _java = std::make_unique<platform::RecordingJavaBridge>();
    // The bridge is registered as a raw pointer while _java owns it, so the destructor has to
    // unregister it before the member is destroyed.
    platform::JavaBridge::setCurrent(_java.get());

    // The screen.
    Director* director = Director::getInstance();
    director->setFrameSize(_options.frameSize);
    director->setAnimationInterval(kFrameSeconds);
    _surface = std::make_unique<engine::CpuFrameSurface>();
    // Without this the director has no surface from the driver, and the surface is drawn on when a
    // screenshot asks for it.
    if (_options.drawEveryFrame) director->setFrameSurface(_surface.get());
}

// Takes things down roughly in reverse: drawing stops, the scenes go while the application object
// still exists, then the application, and after it the seams. The log sink is restored late so
// that lines written during the teardown are still recorded.
Driver::~Driver() {
    Director* director = Director::getInstance();
    // The surface is freed with the driver, so the director must not keep its pointer; a surface
    // set by someone else since is left alone.
    if (director->getFrameSurface() == _surface.get()) director->setFrameSurface(nullptr);
    // The app ends: its scenes go (with their timers, actions and listeners), so the next launch starts
    // from an empty stage.
    if (_launched) {
        director->end();
        // Objects waiting in the autorelease pool are let go now, before the application object
        // they may refer to is destroyed.
        engine::AutoreleasePool::current().clear();
    }
    _app.reset();
    // Unregistered if it is still the current bridge; one installed later by a test stays in
    // place.
    if (&platform::JavaBridge::current() == _java.get()) platform::JavaBridge::setCurrent(nullptr);
    // The same condition as in the constructor: a driver that left the system clock alone has
    // nothing to restore.
    if (_options.startTime >= 0) {
        engine::Clock::useSystemClock();
        engine::Clock::useSystemTimeZone();
    }
    // The installed sink captured this driver, so it has to be replaced before the members it
    // writes to are gone.
    engine::setLogSink(std::move(_previousSink));
    if (_ownsFolder) {
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }
}

// ---- the application's life ----

bool Driver::launch(std::unique_ptr<engine::Application> app) {
    // _app is tested too because a refused launch keeps its application object without setting
    // _launched; a driver therefore takes one application in its life, whether or not it started.
    if (_launched || _app) {
        engine::log("driver: the application was launched already");
        return false;
    }
    if (!app) {
        engine::log("driver: no application to launch");
        return false;
    }
    _app = std::move(app);
    if (!_app->applicationDidFinishLaunching()) {
        engine::log("driver: the application did not finish launching");
        return false;
    }
    // Set before the first frame, since frame() returns at once without it. After a successful
    // launch frames() is 1.
    _launched = true;
    frame();
    return true;
}

// A second pause, or one before launch, is ignored, so the application hears one call per change
// of state.
void Driver::pause() {
    if (!_launched || _paused) return;
    _app->applicationDidEnterBackground();
    _paused = true;
}

void Driver::resume() {
    if (!_launched || !_paused) return;
    _paused = false;
    _app->applicationWillEnterForeground();
}

// ---- time ----

void Driver::frame() {
    if (!_launched || _paused) return;
    // The wall clock moves before the main loop, so game code that reads the time during a frame
    // sees that frame's time.
    if (_options.startTime >= 0) engine::Clock::advance(kFrameSeconds);
    const auto began = std::chrono::steady_clock::now();
    Director::getInstance()->mainLoop(static_cast<float>(kFrameSeconds));
    // Measures the main loop alone, on the steady clock, which setting or advancing the game's
    // wall clock does not disturb.
    _worstFrame = std::max(_worstFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    ++_frames;
}

void Driver::step(int frames) {
    // Logged once here; the loop below still calls frame(), which returns at once for each.
    if (frames > 0 && (!_launched || _paused))
        engine::log("driver: %s; no frames run", _launched ? "the app is in the background" : "nothing launched yet");
    for (int i = 0; i < frames; ++i) frame();
}

void Driver::advance(double seconds) { step(framesFor(seconds)); }

void Driver::advanceWallClock(double seconds) { engine::Clock::advance(seconds); }

// ---- the scene ----

engine::Node* Driver::scene() const { return Director::getInstance()->getRunningScene(); }

engine::Node* Driver::find(const std::string& name) const {
    // The director's notification node is the overlay drawn over the scene, so on equal names its
    // node wins, as it would for a player looking at the screen.
    if (auto* n = ScriptPlayer::findNode(Director::getInstance()->getNotificationNode(), name)) return n;
    return ScriptPlayer::findNode(scene(), name);
}

engine::Node* Driver::findIncludingHidden(const std::string& name) const {
    if (auto* n = ScriptPlayer::findNodeIncludingHidden(Director::getInstance()->getNotificationNode(), name)) return n;
    return ScriptPlayer::findNodeIncludingHidden(scene(), name);
}

Vec2 Driver::centreOf(engine::Node* node) { return node ? ScriptPlayer::centreOf(node) : Vec2(); }

// ---- input ----

namespace {
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
EventDispatcher::TouchPoint pointAt(const Vec2& view, int id) { return {id, view.x, view.y}; }
}  // namespace

void Driver::touchDownInView(const Vec2& view, int id) { dispatcher()->handleTouchesBegin({pointAt(view, id)}); }
void Driver::touchMoveInView(const Vec2& view, int id) { dispatcher()->handleTouchesMove({pointAt(view, id)}); }
void Driver::touchUpInView(const Vec2& view, int id) { dispatcher()->handleTouchesEnd({pointAt(view, id)}); }

// World points are converted at the moment of the call and passed on to the view version, so both
// kinds of touch share one path. The id tells fingers apart when several are down.
void Driver::touchDown(const Vec2& world, int id) { touchDownInView(EventDispatcher::convertWorldToView(world), id); }
void Driver::touchMove(const Vec2& world, int id) { touchMoveInView(EventDispatcher::convertWorldToView(world), id); }
void Driver::touchUp(const Vec2& world, int id) { touchUpInView(EventDispatcher::convertWorldToView(world), id); }
void Driver::touchCancel(const Vec2& world, int id) {
    dispatcher()->handleTouchesCancel({pointAt(EventDispatcher::convertWorldToView(world), id)});
}

bool Driver::tap(const std::string& name) {
    engine::Node* node = find(name);
    if (!node) {
        engine::log("driver: no visible node named \"%s\" to tap", name.c_str());
        return false;
    }
    tap(centreOf(node));
    return true;
}

// The frame between down and up lets the game run once with the finger held. The point is fixed
// beforehand: a node that moves in that frame is not followed.
void Driver::tap(const Vec2& world) {
    touchDown(world);
    frame();
    touchUp(world);
    frame();
}

bool Driver::drag(const std::string& fromName, const std::string& toName, double seconds) {
    engine::Node* from = find(fromName);
    engine::Node* to = find(toName);
    if (!from || !to) {
        // When both nodes are missing, the log names the first one. Nothing has been touched yet
        // at this point.
        engine::log("driver: no visible node named \"%s\" to drag", (from ? toName : fromName).c_str());
        return false;
    }
    drag(centreOf(from), centreOf(to), seconds);
    return true;
}

bool Driver::dragBy(const std::string& name, const Vec2& offset, double seconds) {
    engine::Node* node = find(name);
    if (!node) {
        engine::log("driver: no visible node named \"%s\" to drag", name.c_str());
        return false;
    }
    // The start is copied as a point, so the path stays the same even if the node follows the
    // finger.
    const Vec2 from = centreOf(node);
    drag(from, from + offset, seconds);
    return true;
}

void Driver::drag(const Vec2& from, const Vec2& to, double seconds) {
    touchDown(from);
    frame();
    // At least one move, so that a drag of 0 seconds still passes through touchMove on its way to
    // the end point.
    const int moves = std::max(1, framesFor(seconds));
    // Counting from 1 makes the last t exactly 1, at the end point. The default 0.25 seconds gives
    // 15 moves, t going from 1/15 to 1, and 17 frames with those after touch down and touch up.
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        touchMove(Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frame();
    }
    touchUp(to);
    frame();
}

void Driver::back() {
    backKey();
    frame();
}

void Driver::backKey() {
    dispatcher()->dispatchKeyEvent(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher()->dispatchKeyEvent(engine::EventKeyboard::KeyCode::KEY_BACK, false);
}

void Driver::tilt(double x, double y, double z) {
    engine::Acceleration sample;
    sample.x = x;
    sample.y = y;
    sample.z = z;
    // Stamped with game time, not wall time: after 90 frames the sample carries 1.5.
    sample.timestamp = seconds();
    dispatcher()->handleAccelerationSample(sample);
}

void Driver::holdTilt(double x, double y, double z, double seconds) {
    // Unlike a drag there is no minimum: a time that rounds to 0 frames sends no sample, while 0.5
    // seconds sends 30.
    for (int i = framesFor(seconds); i > 0; --i) {
        tilt(x, y, z);
        frame();
    }
}

// The sinks capture this driver and must not outlive it. They run no frames themselves; the caller
// does that, as play() does after each step of the player.
ScriptPlayer::Sinks Driver::scriptSinks(std::function<void(const std::string&)> onMark) {
    ScriptPlayer::Sinks sinks;
    sinks.touch = [this](TouchPhase phase, const Vec2& at) {
        switch (phase) {
            case TouchPhase::Began: touchDown(at); break;
            case TouchPhase::Moved: touchMove(at); break;
            case TouchPhase::Ended: touchUp(at); break;
        }
    };
    sinks.viewTouch = [this](TouchPhase phase, const Vec2& at) {
        switch (phase) {
            case TouchPhase::Began: touchDownInView(at); break;
            case TouchPhase::Moved: touchMoveInView(at); break;
            case TouchPhase::Ended: touchUpInView(at); break;
        }
    };
    sinks.back = [this] { backKey(); };
    sinks.mark = std::move(onMark);
    return sinks;
}

std::vector<std::string> Driver::play(const HostScript& script, std::function<void(const std::string&)> onMark) {
    // A script that did not parse is not played at all; its error comes back as the single
    // problem.
    if (!script.error.empty()) return {script.error};
    ScriptPlayer player(script, scriptSinks(std::move(onMark)));
    auto finder = [this](const std::string& name) { return find(name); };
    while (!player.finished()) {
        // Checked on each pass, since a mark's callback may pause the driver. Without it the
        // script would go on while the game stood still. The stop goes to the log, and the
        // returned list holds what the player had gathered.
        if (!_launched || _paused) {
            engine::log("driver: the script stopped: %s", _launched ? "the app is in the background" : "nothing launched");
            break;
        }
        // The player moves first, so input due in this step is delivered before the frame that
        // reacts to it.
        player.advance(static_cast<float>(kFrameSeconds), finder);
        frame();
    }
    return player.problems();
}

// ---- what the game left behind ----

engine::AudioEngine& Driver::audio() const { return *engine::AudioEngine::getInstance(); }

std::vector<engine::MessageBoxRecord> Driver::messageBoxes() const { return engine::MessageBoxRecorder::records(); }

bool Driver::logContains(const std::string& text) const {
    return std::any_of(_logLines.begin(), _logLines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

platform::analytics::AnalyticsRecord& Driver::analytics() const { return platform::analytics::AnalyticsRecord::instance(); }

engine::UserDefault& Driver::userDefaults() const { return *engine::UserDefault::getInstance(); }

std::string Driver::writableFolder() const { return engine::FileUtils::getInstance()->getWritablePath(); }

std::vector<std::string> Driver::writtenFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing: the error ends the
    // loop and what was found so far is returned. Folders are walked into but not listed.
    for (fs::recursive_directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), _folder, ec).generic_string());
    // Directory order is unspecified, so sorting gives tests a stable list to compare.
    std::sort(out.begin(), out.end());
    return out;
}

std::string Driver::readWrittenFile(const std::string& relativePath) const {
    const fs::path rel(relativePath);
    // An absolute path would replace the folder when joined below, and ".." could climb out of it.
    // Whole parts are compared, so "a..b" is accepted, while "a/../b" is refused although it would
    // stay inside.
    if (rel.empty() || rel.is_absolute() ||
        std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; })) {
        engine::log("driver: \"%s\" is not a path inside the writable folder", relativePath.c_str());
        return {};
    }
    std::ifstream in(_folder / rel, std::ios::binary);
    // A missing file answers like an empty one, with no log line; writtenFiles() tells the two
    // apart.
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ---- pictures ----

engine::Image* Driver::newScreenshot() {
    Director* director = Director::getInstance();
    // Draws the present state without running a frame, so no game time passes and frames() does
    // not change; it also works while paused.
    _surface->drawFrame(director->getRunningScene(), director->getNotificationNode());
    return _surface->newScreenshot();
}

bool Driver::saveScreenshot(const std::string& path) {
    // The picture arrives with a reference that belongs to the caller, and the RefPtr adds its
    // own; releasing the first leaves the RefPtr as sole holder, which frees the picture on each
    // way out.
    engine::RefPtr<engine::Image> picture(newScreenshot());
    if (!picture) {
        engine::log("driver: no frame to save");
        return false;
    }
    picture->release();  // the RefPtr holds it now
    if (!picture->saveToFile(path)) {
        engine::log("driver: cannot write the screenshot %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace host
