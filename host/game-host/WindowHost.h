#pragma once
// game-host's window (SDL2): shows each frame, turns the left mouse button into a finger, Escape into
// the back key, minimising into the background; message boxes really show. Frames are paced at 60 a
// second.
#include <string>

namespace gamehost {

class HostSession;

/// True when there is a display to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
bool displayAvailable();

/// Runs the session in a window until it is done or the window is closed. With `screenshotPath`, the
/// window's last frame is read back and written there. Answers false (with a message on stderr) when
/// the window cannot be opened or the screenshot not written.
bool runInWindow(HostSession& session, const std::string& screenshotPath);

}  // namespace gamehost
