#pragma once
// One run of game-host: the driver with the game launched, the script being played, what is recorded,
// and when to stop. Headless and window runs go through the same frames and the same input calls.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/UserDefault.h"
#include "host/driver/Driver.h"
#include "host/runner/HostOptions.h"
#include "host/runner/HostScript.h"

namespace gamehost {

class HostSession {
public:
    /// `settings`: what the run was launched with (written at the head of a recording).
    HostSession(host::Driver& driver, const host::HostOptions& options, std::optional<host::HostScript> script,
                bool window, const host::ScriptSettings& settings = {})
        : _driver(driver), _targetFrames(options.frameCount()), _marks(options.marks) {
        if (!options.record.empty()) _recorder.emplace(settings);
        if (script) {
            host::ScriptPlayer::Sinks sinks = _driver.scriptSinks();
            sinks.touch = [this](host::TouchPhase phase, const engine::Vec2& at) {
                touchInView(phase, engine::EventDispatcher::convertWorldToView(at));
            };
            sinks.viewTouch = [this](host::TouchPhase phase, const engine::Vec2& at) { touchInView(phase, at); };
            sinks.back = [this] { backKey(); };
            sinks.mark = [this](const std::string& name) { mark(name); };
            _player.emplace(std::move(*script), std::move(sinks));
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
        const uint64_t before = _driver.frames();
        _driver.step(1);
        if (_recorder && _driver.frames() > before) _recorder->frame();
    }

    /// A touch in view pixels (the window's mouse, the script's steps), recorded when recording.
    void touchInView(host::TouchPhase phase, const engine::Vec2& at) {
        if (_recorder) _recorder->touch(phase, at);
        switch (phase) {
            case host::TouchPhase::Began: _driver.touchDownInView(at); break;
            case host::TouchPhase::Moved: _driver.touchMoveInView(at); break;
            case host::TouchPhase::Ended: _driver.touchUpInView(at); break;
        }
    }
    /// The back key, pressed and released.
    void backKey() {
        if (_recorder) _recorder->back();
        _driver.backKey();
    }

    /// Problems the script met (nodes not found) and the marks that could not be written, one line each.
    std::vector<std::string> problems() const {
        std::vector<std::string> all = _player ? _player->problems() : std::vector<std::string>{};
        all.insert(all.end(), _markProblems.begin(), _markProblems.end());
        return all;
    }
    bool scriptUnfinished() const { return _player && !_player->finished(); }
    /// The recording so far; none when not recording.
    std::optional<std::string> recording() const {
        return _recorder ? std::optional<std::string>(_recorder->text()) : std::nullopt;
    }

private:
    /// A mark: the frame and the store under its name in the marks folder, when there is one.
    void mark(const std::string& name) {
        if (_marks.empty()) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(_marks, ec);
        const fs::path base = fs::path(_marks) / name;
        if (!_driver.saveScreenshot(base.string() + ".png")) _markProblems.push_back("mark " + name + ": no frame written");
        engine::UserDefault& store = _driver.userDefaults();
        store.flush();
        fs::copy_file(store.getFilePath(), base.string() + ".xml",
                      fs::copy_options::overwrite_existing, ec);
        if (ec) _markProblems.push_back("mark " + name + ": the store was not copied: " + ec.message());
    }

    enum class Until { Frames, ScriptEnds, Closed };
    host::Driver& _driver;
    std::optional<host::ScriptPlayer> _player;
    std::optional<host::ScriptRecorder> _recorder;
    int _targetFrames;
    std::string _marks;
    std::vector<std::string> _markProblems;
    Until _until = Until::Frames;
};

}  // namespace gamehost
