#include "host/runner/HostScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Node.h"

namespace host {

namespace {

constexpr double kDefaultDrag = 0.25;
constexpr double kMaxStepSeconds = 3600;

bool readSeconds(const std::string& word, double& out) {
    char* end = nullptr;
    const double s = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(s) || s < 0 || s > kMaxStepSeconds) return false;
    out = s;
    return true;
}

bool readNumber(const std::string& word, float& out) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || end == word.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

bool ScriptPlayer::splitReference(const std::string& reference, std::string& name, engine::Vec2& offset) {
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

HostScript HostScript::parse(const std::string& text) {
    HostScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            script.error = "script line " + std::to_string(number) + ": " + why;
            script.steps.clear();
        };
        ScriptStep step;
        step.line = number;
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
            bool readable = (w.size() == 3 || w.size() == 4) && (w.size() == 3 || readSeconds(w[3], step.seconds));
            if (readable) {
                refs.push_back(w[1]);
                std::istringstream way(w[2]);
                for (std::string point; std::getline(way, point, '>');) refs.push_back(point);
                readable = refs.size() >= 2 && w[2].back() != '>';
            }
            for (const std::string& ref : refs) {
                std::string name;
                engine::Vec2 offset;
                readable = readable && ScriptPlayer::splitReference(ref, name, offset);
            }
            if (!readable) {
                fail("drag wants two node names (name or name@dx,dy; the second may be a way A>B) and maybe a duration in seconds");
                break;
            }
            step.node = refs.front();
            step.target = refs.back();
            step.via.assign(refs.begin() + 1, refs.end() - 1);
        } else {
            fail("unknown step \"" + w[0] + "\" (wait, tap or drag)");
            break;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

ScriptPlayer::ScriptPlayer(HostScript script, TouchSink touch) : _script(std::move(script)), _touch(std::move(touch)) {}

engine::Node* ScriptPlayer::findNode(engine::Node* root, const std::string& name) {
    if (!root || !root->isVisible()) return nullptr;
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
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void ScriptPlayer::advance(float dt, engine::Node* scene) {
    advance(dt, [scene](const std::string& name) { return findNode(scene, name); });
}

void ScriptPlayer::advance(float dt, const NodeFinder& finder) {
    auto findByName = [&finder](const std::string& name) -> engine::Node* { return finder ? finder(name) : nullptr; };
    bool spent = false;  // a step that touched or waited this frame ends the frame
    while (!finished() && !spent) {
        const ScriptStep& step = _script.steps[_index];
        auto next = [&] {
            ++_index;
            _elapsed = 0;
            _started = false;
        };
        auto missing = [&](const std::string& name) {
            _problems.push_back("script line " + std::to_string(step.line) + ": no visible node named \"" + name +
                                "\"");
            next();
        };
        switch (step.kind) {
            case ScriptStep::Kind::Wait:
                _elapsed += dt;
                spent = true;
                if (_elapsed + 1e-9 >= step.seconds) next();
                break;
            case ScriptStep::Kind::Tap:
                if (!_started) {
                    engine::Node* node = findByName(step.node);
                    if (!node) {
                        missing(step.node);
                        break;
                    }
                    _from = centreOf(node);
                    _started = true;
                    if (_touch) _touch(TouchPhase::Began, _from);
                } else {
                    if (_touch) _touch(TouchPhase::Ended, _from);
                    next();
                }
                spent = true;
                break;
            case ScriptStep::Kind::Drag:
                if (!_started) {
                    std::vector<std::string> refs{step.node};
                    refs.insert(refs.end(), step.via.begin(), step.via.end());
                    refs.push_back(step.target);
                    _path.clear();
                    std::string lost;
                    for (const std::string& ref : refs) {
                        std::string name;
                        engine::Vec2 offset;
                        splitReference(ref, name, offset);
                        engine::Node* node = findByName(name);
                        if (!node) {
                            lost = name;
                            break;
                        }
                        _path.push_back(centreOf(node) + offset);
                    }
                    if (!lost.empty()) {
                        missing(lost);
                        break;
                    }
                    _from = _path.front();
                    _to = _path.back();
                    _started = true;
                    if (_touch) _touch(TouchPhase::Began, _from);
                } else {
                    _elapsed += dt;
                    const float t = step.seconds <= 0 ? 1.f : static_cast<float>(std::min(1.0, _elapsed / step.seconds));
                    // Each leg takes an equal share of the time.
                    const size_t legs = _path.size() - 1;
                    const float along = t * static_cast<float>(legs);
                    const size_t leg = std::min(legs - 1, static_cast<size_t>(along));
                    const float u = along - static_cast<float>(leg);
                    const engine::Vec2 a = _path[leg], b = _path[leg + 1];
                    const engine::Vec2 at(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
                    if (_touch) _touch(TouchPhase::Moved, at);
                    if (t >= 1.f) {
                        if (_touch) _touch(TouchPhase::Ended, _to);
                        next();
                    }
                }
                spent = true;
                break;
        }
    }
}

}  // namespace host
