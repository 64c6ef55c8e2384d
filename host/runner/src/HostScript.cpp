/*
 * Reads scripts of player input, plays them back and records sessions in the same language.
 * Parsing turns text into a list of checked steps plus settings, or an error with no steps. The
 * player then walks that list once per frame, looking nodes up only when a step needs them and
 * sending touches, back keys and marks to the host's sinks. Its position is an index, the progress
 * within the current step and a started flag, which are reset together between steps. The recorder
 * counts frames between inputs so that its text, parsed and played, puts each input before the
 * same frame again.
 */
#include "host/runner/HostScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace host {

namespace {

constexpr double kDefaultDrag = 0.25;
constexpr double kDefaultWaitFor = 30;
constexpr double kMaxStepSeconds = 3600;
// 5184000, which fits the int that a step keeps its frames in.
constexpr long long kMaxFrames = 24LL * 3600 * 60;  // a day of frames in one step

// Writes out only on success, so a default already stored there survives a word that is refused.
// The whole word must be a finite number: "2s", "nan" and "-1" fail.
bool readSeconds(const std::string& word, double& out) {
    char* end = nullptr;
    const double s = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(s) || s < 0 || s > kMaxStepSeconds) return false;
    out = s;
    return true;
}

// Unlike readSeconds this takes negative values, which offsets need. The limit of a million either
// way is tested on the double, before it is narrowed to float.
bool readNumber(const std::string& word, float& out) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || end == word.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

/// A whole number in [low, high], written in decimal digits only.
bool readWhole(const std::string& word, long long low, long long high, long long& out) {
    // Eighteen digits stay below the largest long long, so stoll cannot throw for overflow. The
    // digits-only test also refuses signs and points.
    if (word.empty() || word.size() > 18 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    const long long v = std::stoll(word);
    if (v < low || v > high) return false;
    out = v;
    return true;
}

/// A number as the recorder writes it: enough digits to read back the same float.
std::string formatNumber(float v) {
    char text[32];
    // Nine significant digits are enough to restore any float exactly: 480.5 stays "480.5", while
    // 0.1f becomes "0.100000001".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

// Without a seed the generators are left as they are. One seed goes to three separate generators,
// since seeding one does not fix the others. A seed read from a script is at most 4294967295, so
// the cast to unsigned keeps it whole.
void ScriptSettings::applySeed() const {
    if (!seed) return;
    engine::Random::srand48(static_cast<long>(*seed));
    engine::Random::srand(static_cast<unsigned>(*seed));
    engine::Random::seedArc4random(*seed);
}

ScriptRecorder::ScriptRecorder(ScriptSettings settings) : _settings(settings) {}

// Writes the waiting frames before the step, which places the step at the right moment. A touch,
// three frames and a second touch give "down ...", "frames 3", "move ..."; two touches with no
// frame between them get no frames line and play in the same frame.
void ScriptRecorder::line(const std::string& step) {
    if (_pending > 0) _steps += "frames " + std::to_string(_pending) + "\n";
    _pending = 0;
    _steps += step + "\n";
}

void ScriptRecorder::touch(TouchPhase phase, const engine::Vec2& viewPoint) {
    const char* word = phase == TouchPhase::Began ? "down " : phase == TouchPhase::Moved ? "move " : "up ";
    line(word + formatNumber(viewPoint.x) + " " + formatNumber(viewPoint.y));
}

void ScriptRecorder::back() { line("back"); }

void ScriptRecorder::frame() {
    // Two counts: _frames is the total for the session, while _pending goes back to zero whenever
    // a step is written.
    ++_frames;
    ++_pending;
}

// Adds the trailing frames to the returned copy only and leaves _pending alone, so it can be
// called in mid-session without disturbing what is recorded next. The settings go ahead of the
// steps because the parser refuses them later.
std::string ScriptRecorder::text() const {
    std::string out = "# recorded by game-host: " + std::to_string(_frames) + " frames\n";
    if (_settings.clock) out += "clock " + std::to_string(static_cast<long long>(*_settings.clock)) + "\n";
    if (_settings.seed) out += "seed " + std::to_string(*_settings.seed) + "\n";
    out += _steps;
    if (_pending > 0) out += "frames " + std::to_string(_pending) + "\n";
    return out;
}

bool ScriptPlayer::splitReference(const std::string& reference, std::string& name, engine::Vec2& offset) {
    // Splits at the last '@', so a name may hold an earlier one. "Eye@0,-24" gives "Eye" and (0,
    // -24); without an '@' the offset is zero. On failure name and offset may already be partly
    // filled, so callers should not use them.
    const size_t at = reference.rfind('@');
    offset = engine::Vec2();
    if (at == std::string::npos) {
        name = reference;
        return !name.empty();
    }
    name = reference.substr(0, at);
    const std::string numbers = reference.substr(at + 1);
    const size_t comma = numbers.find(',');
    if (name.empty() || comma == std::string::npos) return false;
    return readNumber(numbers.substr(0, comma), offset.x) && readNumber(numbers.substr(comma + 1), offset.y);
}

// Stops at the first bad line. Steps are then empty, but settings read before that line remain, so
// error is what tells a bad script from an empty one.
HostScript HostScript::parse(const std::string& text) {
    HostScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so messages give the line as an editor shows it.
        ++number;
        // A '#' starts a comment wherever it stands, even inside a word, so a node name holding
        // one cannot be written in a script.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Only records the failure: each caller has to break out of the line loop itself. Clearing
        // the steps keeps a script from being played up to its bad line.
        auto fail = [&](const std::string& why) {
            script.error = "script line " + std::to_string(number) + ": " + why;
            script.steps.clear();
        };
        ScriptStep step;
        step.line = number;
        if (w[0] == "clock" || w[0] == "seed") {
            long long v = 0;
            if (!script.steps.empty()) {
                fail(w[0] + " is a setting: it stands before the first step");
                break;
            }
            if (w.size() != 2 || !readWhole(w[1], 0, w[0] == "clock" ? 253402300799LL : 0xffffffffLL, v)) {
                fail(w[0] == "clock" ? "clock wants the seconds since 1970 (a whole number)"
                                     : "seed wants a whole number (0 to 4294967295)");
                break;
            }
            if (w[0] == "clock")
                script.settings.clock = static_cast<std::time_t>(v);
            else
                script.settings.seed = static_cast<uint64_t>(v);
            // Settings are not steps; without this the line would go on to the step names and fail
            // as unknown.
            continue;
        }
        if (w[0] == "wait") {
            step.kind = ScriptStep::Kind::Wait;
            if (w.size() != 2 || !readSeconds(w[1], step.seconds)) {
                fail("wait wants one number of seconds (0 to 3600)");
                break;
            }
        } else if (w[0] == "tap") {
            step.kind = ScriptStep::Kind::Tap;
            if (w.size() != 2) {
                fail("tap wants one node name");
                break;
            }
            step.node = w[1];
        } else if (w[0] == "drag") {
            step.kind = ScriptStep::Kind::Drag;
            step.seconds = kDefaultDrag;
            // drag NODE TARGET [SECONDS]; the target may be a way, "A>B>C", that the finger follows.
            std::vector<std::string> refs;
            // The order of the tests matters: w[3] is read only when there are four words. With
            // three, the default duration set above stays.
            bool readable = (w.size() == 3 || w.size() == 4) && (w.size() == 3 || readSeconds(w[3], step.seconds));
            if (readable) {
                refs.push_back(w[1]);
                std::istringstream way(w[2]);
                for (std::string point; std::getline(way, point, '>');) refs.push_back(point);
                // "Sponge A>B>C" gives the references Sponge, A, B and C. getline drops an empty
                // piece at the end, so "A>" would pass for "A" without the test on the last
                // character. An empty piece in the middle, as in "A>>B", is refused by
                // splitReference below.
                readable = refs.size() >= 2 && w[2].back() != '>';
            }
            for (const std::string& ref : refs) {
                std::string name;
                engine::Vec2 offset;
                // Only checks the form; name and offset are thrown away. The references stay as
                // text because their positions depend on where the nodes are when the drag starts.
                readable = readable && ScriptPlayer::splitReference(ref, name, offset);
            }
            if (!readable) {
                fail("drag wants two node names (name or name@dx,dy; the second may be a way A>B) and maybe a duration in seconds");
                break;
            }
            step.node = refs.front();
            step.target = refs.back();
            // What lies between the first and last reference: A and B for "Sponge A>B>C", nothing
            // for a plain two-node drag.
            step.via.assign(refs.begin() + 1, refs.end() - 1);
        } else if (w[0] == "waitfor") {
            step.kind = ScriptStep::Kind::WaitFor;
            step.seconds = kDefaultWaitFor;
            if ((w.size() != 2 && w.size() != 3) || (w.size() == 3 && !readSeconds(w[2], step.seconds))) {
                fail("waitfor wants one node name and maybe the longest wait in seconds");
                break;
            }
            step.node = w[1];
        } else if (w[0] == "mark") {
            step.kind = ScriptStep::Kind::Mark;
            // The name may name files (a host keeps the frame and the store under it).
            const bool plain = w.size() == 2 && w[1][0] != '.' && w[1].size() <= 64 &&
                               w[1].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-") ==
                                   std::string::npos;
            // The allowed characters include no '/', and a leading '.' is refused, which rules out
            // "." and "..". The name therefore cannot point outside the folder it is used in.
            if (!plain) {
                fail("mark wants one name of letters, digits, '_', '-' and '.' (not first), at most 64");
                break;
            }
            step.node = w[1];
        } else if (w[0] == "frames") {
            step.kind = ScriptStep::Kind::Frames;
            long long n = 0;
            // Zero is accepted; the player passes over such a step without using up a frame.
            if (w.size() != 2 || !readWhole(w[1], 0, kMaxFrames, n)) {
                fail("frames wants a whole number of frames");
                break;
            }
            step.frames = static_cast<int>(n);
        } else if (w[0] == "down" || w[0] == "move" || w[0] == "up") {
            step.kind = w[0] == "down" ? ScriptStep::Kind::Down : w[0] == "move" ? ScriptStep::Kind::Move : ScriptStep::Kind::Up;
            if (w.size() != 3 || !readNumber(w[1], step.point.x) || !readNumber(w[2], step.point.y)) {
                fail(w[0] + " wants a point in view pixels: X Y");
                break;
            }
        } else if (w[0] == "back") {
            step.kind = ScriptStep::Kind::Back;
            if (w.size() != 1) {
                fail("back stands alone");
                break;
            }
        } else {
            fail("unknown step \"" + w[0] + "\" (wait, tap, drag, waitfor, mark, frames, down, move, up or back)");
            break;
        }
        // Reached only by a step that parsed: each failure above has already left the loop.
        script.steps.push_back(std::move(step));
    }
    return script;
}

// Sets the node touches alone. The other sinks stay empty, so back, mark, down, move and up steps
// are passed over without effect.
ScriptPlayer::ScriptPlayer(HostScript script, TouchSink touch) : _script(std::move(script)) { _sinks.touch = std::move(touch); }

ScriptPlayer::ScriptPlayer(HostScript script, Sinks sinks) : _script(std::move(script)), _sinks(std::move(sinks)) {}

engine::Node* ScriptPlayer::findNode(engine::Node* root, const std::string& name) {
    // A hidden node ends the search of its whole branch, so a visible child of a hidden parent is
    // not found.
    if (!root || !root->isVisible()) return nullptr;
    // The node is tested before its children, and children in order, so the first match in that
    // order wins when names repeat.
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findNode(child, name)) return found;
    return nullptr;
}

engine::Node* ScriptPlayer::findNodeIncludingHidden(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findNodeIncludingHidden(child, name)) return found;
    return nullptr;
}

engine::Vec2 ScriptPlayer::centreOf(engine::Node* node) {
    // Half the content size is the centre in the node's own coordinates; the conversion then
    // applies the node's and its parents' transforms. The node must not be null.
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void ScriptPlayer::advance(float dt, engine::Node* scene) {
    // A null scene is allowed: findNode then answers null, and steps that need a node report it
    // missing or keep waiting.
    advance(dt, [scene](const std::string& name) { return findNode(scene, name); });
}

// Meant to be called once per frame. One call may run several steps: those that take no time
// follow each other until a step uses up the frame or the script ends.
void ScriptPlayer::advance(float dt, const NodeFinder& finder) {
    // "A|B|C": the first of the names that has a visible node.
    auto findByName = [&finder](const std::string& names) -> engine::Node* {
        if (!finder) return nullptr;
        size_t from = 0;
        while (true) {
            const size_t bar = names.find('|', from);
            // Tries the names from left to right, each over the whole search, so the order in the
            // script decides and not the order in the scene. For "coin1|coin2" the first bar is at
            // 5 and the second name starts at 6.
            if (engine::Node* node = finder(names.substr(from, bar == std::string::npos ? std::string::npos : bar - from)))
                return node;
            if (bar == std::string::npos) return nullptr;
            from = bar + 1;
        }
    };
    bool spent = false;  // a step that touched or waited this frame ends the frame
    while (!finished() && !spent) {
        // Stays valid after next(), which moves the index but leaves the list unchanged, so the
        // lambdas can still read the step.
        const ScriptStep& step = _script.steps[_index];
        // The three fields have to be reset together: a leftover _started would make a following
        // tap send its release without a press.
        auto next = [&] {
            ++_index;
            _elapsed = 0;
            _started = false;
        };
        // Leaves spent false, so the step after a skipped one still runs in this frame.
        auto missing = [&](const std::string& name) {
            _problems.push_back("script line " + std::to_string(step.line) + ": no visible node named \"" + name +
                                "\"");
            next();
        };
        // Does not use up the frame, so recorded touches that stand together are sent together, up
        // to the next step that takes time.
        auto viewTouch = [&](TouchPhase phase) {
            if (_sinks.viewTouch) _sinks.viewTouch(phase, step.point);
            next();
        };
        switch (step.kind) {
            case ScriptStep::Kind::Down: viewTouch(TouchPhase::Began); break;
            case ScriptStep::Kind::Move: viewTouch(TouchPhase::Moved); break;
            case ScriptStep::Kind::Up: viewTouch(TouchPhase::Ended); break;
            case ScriptStep::Kind::Back:
                if (_sinks.back) _sinks.back();
                next();
                break;
            case ScriptStep::Kind::Mark:
                if (_sinks.mark) _sinks.mark(step.node);
                next();
                break;
            case ScriptStep::Kind::Frames:
                if (step.frames <= 0) {
                    next();
                    break;
                }
                spent = true;
                // Here _elapsed counts frames, not seconds. With "down", "frames 3", "move", the
                // first call sends the down and counts 1, the second and third count 2 and 3, and
                // the fourth sends the move: three frames between them, as recorded.
                if (++_elapsed >= step.frames) next();
                break;
            case ScriptStep::Kind::WaitFor:
                if (findByName(step.node)) {
                    next();  // there: the next step may act on it in this frame
                    break;
                }
                _elapsed += dt;
                spent = true;
                // The small allowance ends the wait on the intended frame when summed frame times
                // fall just short through rounding. The node is looked for before time is added,
                // so even a limit of 0 gets one look.
                if (_elapsed + 1e-9 >= step.seconds) {
                    char seconds[32];
                    std::snprintf(seconds, sizeof seconds, "%g", step.seconds);
                    _problems.push_back("script line " + std::to_string(step.line) + ": no visible node named \"" +
                                        step.node + "\" within " + seconds + " s");
                    next();
                }
                break;
            case ScriptStep::Kind::Wait:
                _elapsed += dt;
                spent = true;
                // "wait 0.5" with frames of 0.25 s ends on the second frame. "wait 0" still uses
                // one frame, because spent is set before this test.
                if (_elapsed + 1e-9 >= step.seconds) next();
                break;
            case ScriptStep::Kind::Tap:
                // A tap takes two frames, so the game runs one between press and release. The
                // point is kept in _from: the release lands where the press did even if the node
                // has moved or gone.
                if (!_started) {
                    engine::Node* node = findByName(step.node);
                    if (!node) {
                        missing(step.node);
                        break;
                    }
                    _from = centreOf(node);
                    _started = true;
                    if (_sinks.touch) _sinks.touch(TouchPhase::Began, _from);
                } else {
                    if (_sinks.touch) _sinks.touch(TouchPhase::Ended, _from);
                    next();
                }
                spent = true;
                break;
            case ScriptStep::Kind::Drag:
                if (!_started) {
                    // The whole way is looked up before the first touch is sent, so a drag with a
                    // missing node sends none and leaves no finger down. The points are fixed here
                    // and do not follow nodes that move later.
                    std::vector<std::string> refs{step.node};
                    refs.insert(refs.end(), step.via.begin(), step.via.end());
                    refs.push_back(step.target);
                    _path.clear();
                    std::string lost;
                    for (const std::string& ref : refs) {
                        std::string name;
                        engine::Vec2 offset;
                        // The result is not tested because the parser has already refused
                        // malformed references.
                        splitReference(ref, name, offset);
                        engine::Node* node = findByName(name);
                        if (!node) {
                            lost = name;
                            break;
                        }
                        // The offset is added after the conversion to world space, so the node's
                        // own rotation or scale does not turn or stretch it.
                        _path.push_back(centreOf(node) + offset);
                    }
                    // An empty lost can stand for "nothing missing" because the parser accepts no
                    // empty names.
                    if (!lost.empty()) {
                        missing(lost);
                        break;
                    }
                    _from = _path.front();
                    _to = _path.back();
                    _started = true;
                    if (_sinks.touch) _sinks.touch(TouchPhase::Began, _from);
                } else {
                    _elapsed += dt;
                    // A duration of zero goes straight to the end and avoids dividing by zero.
                    // Time counts from the frame after the press: 0.25 s at 0.125 s a frame is a
                    // press, a move halfway, then the last move and the release.
                    const float t = step.seconds <= 0 ? 1.f : static_cast<float>(std::min(1.0, _elapsed / step.seconds));
                    // Each leg takes an equal share of the time.
                    const size_t legs = _path.size() - 1;
                    const float along = t * static_cast<float>(legs);
                    // With three points there are two legs: t = 0.75 gives along = 1.5, so leg 1
                    // and u = 0.5, the middle of the second leg. At t = 1 along is 2; the min
                    // keeps leg at 1, u becomes 1, and _path[leg + 1] stays within the list.
                    const size_t leg = std::min(legs - 1, static_cast<size_t>(along));
                    const float u = along - static_cast<float>(leg);
                    const engine::Vec2 a = _path[leg], b = _path[leg + 1];
                    const engine::Vec2 at(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
                    if (_sinks.touch) _sinks.touch(TouchPhase::Moved, at);
                    // The last move has just reached the final point, so the game sees the finger
                    // there before the release, which comes in the same frame.
                    if (t >= 1.f) {
                        if (_sinks.touch) _sinks.touch(TouchPhase::Ended, _to);
                        next();
                    }
                }
                // Skipped by the break for a missing node above; the press and each move use up
                // their frame.
                spent = true;
                break;
        }
    }
}

}  // namespace host
