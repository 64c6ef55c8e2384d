#pragma once
// game-host's window lives in a module of its own (game-host-window.so, beside the program), opened only
// for --window: a headless run maps no window, display or sound library. The module knows nothing of the
// engine or the game; it is handed the running session through this interface and links SDL2 alone.
#include <cstdint>
#include <functional>
#include <string>

namespace gamehost {

/// What the window asks of the running session. Coordinates are frame pixels, origin top left.
class WindowSession {
public:
    enum class Touch { Began, Moved, Ended };

    /// The frame's size in pixels.
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;
    /// The last drawn frame (RGBA bytes, opaque, rows bottom-up, frameWidth() pixels a row); null before
    /// the first.
    virtual const uint8_t* framePixels() const = 0;

    /// True when the run has reached its end.
    virtual bool done() const = 0;
    /// True when frames are shown 60 a second (the game's pace); false when each follows the one before
    /// at once (game-host's tests: a minute of play in a few seconds, frame for frame the same).
    virtual bool paced() const = 0;
    virtual bool paused() const = 0;
    /// One frame: the script's next touches, then the game's frame.
    virtual void frame() = 0;
    virtual void touch(Touch phase, float x, float y) = 0;
    /// The back key, pressed and released.
    virtual void back() = 0;
    /// The app going to the background and coming back.
    virtual void pause() = 0;
    virtual void resume() = 0;

    /// Writes `rgba` (rows top-down) as a PNG; false, with a message on stderr, when it cannot.
    virtual bool savePicture(const uint8_t* rgba, int width, int height, const std::string& path) = 0;
    /// The game's message boxes go to `show(title, text)` from now on; an empty function takes them back.
    virtual void showMessageBoxesWith(std::function<void(const std::string&, const std::string&)> show) = 0;

protected:
    ~WindowSession() = default;
};

/// Raised whenever WindowSession changes, so a module built against another one refuses to run.
inline constexpr int kWindowInterfaceVersion = 2;

/// The module's entry, exported by this name with C linkage: runs the session in a window until it is
/// done or the window is closed; with a screenshot path, the window's last frame is written there.
/// Answers false (with a message on stderr) when the window cannot be opened or the picture not written.
using RunInWindowEntry = bool (*)(int interfaceVersion, WindowSession& session, const char* screenshotPath);
inline constexpr const char* kRunInWindowSymbol = "gameHostRunInWindow";

}  // namespace gamehost
