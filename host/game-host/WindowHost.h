#pragma once
// game-host's side of the window: whether there is a display, and the window module (opened only for
// --window, so a headless run loads no window library) that runs the session in a window.
#include <memory>
#include <string>

#include "WindowModule.h"

namespace gamehost {

class HostSession;

/// True when there is a display to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
bool displayAvailable();

/// The window module beside the program (see WindowModule.h), kept open for the rest of the process.
class WindowModule {
public:
    /// Opens it; null, with `error` naming the module and saying why, when it cannot be opened.
    static std::unique_ptr<WindowModule> open(std::string& error);

    /// Runs the session in a window until it is done or the window is closed. With `screenshotPath`, the
    /// window's last frame is read back and written there. Answers false (with a message on stderr) when
    /// the window cannot be opened or the screenshot not written. Frames come 60 a second, or with
    /// `paced` false each at once after the one before.
    bool run(HostSession& session, const std::string& screenshotPath, bool paced = true) const;

private:
    explicit WindowModule(RunInWindowEntry entry) : _entry(entry) {}
    RunInWindowEntry _entry;
};

}  // namespace gamehost
