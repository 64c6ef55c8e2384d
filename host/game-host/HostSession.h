#pragma once
// One run of game-host: the driver with the game launched, the script being played, and when to stop.
// Headless and window runs go through the same frames.
#include <optional>

#include "host/driver/Driver.h"
#include "host/runner/HostOptions.h"
#include "host/runner/HostScript.h"

namespace gamehost {

class HostSession {
public:
    HostSession(host::Driver& driver, const host::HostOptions& options, std::optional<host::HostScript> script,
                bool window)
        : _driver(driver), _targetFrames(options.frameCount()) {
        if (script) {
            _player.emplace(std::move(*script), [this](host::TouchPhase phase, const engine::Vec2& at) {
                switch (phase) {
                    case host::TouchPhase::Began: _driver.touchDown(at); break;
                    case host::TouchPhase::Moved: _driver.touchMove(at); break;
                    case host::TouchPhase::Ended: _driver.touchUp(at); break;
                }
            });
        }
        // Without --seconds, a script runs to its end and a window until it is closed.
        if (!options.secondsSet) _until = _player ? Until::ScriptEnds : window ? Until::Closed : Until::Frames;
    }

    host::Driver& driver() { return _driver; }

    /// True when the run has reached its end.
    bool done() const {
        switch (_until) {
            case Until::Frames: return _driver.frames() >= static_cast<uint64_t>(_targetFrames);
            case Until::ScriptEnds: return _player->finished();
            case Until::Closed: return false;
        }
        return true;
    }

    /// One frame: the script's next touches, then the game's frame.
    void frame() {
        if (_player && !_player->finished() && !_driver.isPaused())
            _player->advance(static_cast<float>(host::Driver::kFrameSeconds),
                             [this](const std::string& name) { return _driver.find(name); });
        _driver.step(1);
    }

    /// Problems the script met (nodes not found), one line each.
    std::vector<std::string> problems() const { return _player ? _player->problems() : std::vector<std::string>{}; }
    bool scriptUnfinished() const { return _player && !_player->finished(); }

private:
    enum class Until { Frames, ScriptEnds, Closed };
    host::Driver& _driver;
    std::optional<host::ScriptPlayer> _player;
    int _targetFrames;
    Until _until = Until::Frames;
};

}  // namespace gamehost
