#pragma once
// Small helpers the core tests share: frame stepping, a journal of callbacks and a simple move action.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace coretest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(kFrame);
}

/// An ordered record of what happened, shared by the nodes of one test.
struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    std::string joined() const {
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void clear() { lines.clear(); }
};

/// Writes "<name>.<event>" for every lifecycle call, and "<name>.draw" when drawn.
template <class Base>
class Logging : public Base {
public:
    static Logging* create(Journal* journal, const std::string& name) {
        auto* n = new Logging();
        n->_journal = journal;
        n->Base::setName(name);
        n->init();
        n->autorelease();
        return n;
    }
    void onEnter() override { _journal->add(this->getName() + ".enter"); Base::onEnter(); }
    void onEnterTransitionDidFinish() override { _journal->add(this->getName() + ".enterDone"); Base::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { _journal->add(this->getName() + ".exitStart"); Base::onExitTransitionDidStart(); }
    void onExit() override { _journal->add(this->getName() + ".exit"); Base::onExit(); }
    void cleanup() override { _journal->add(this->getName() + ".cleanup"); Base::cleanup(); }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { _journal->add(this->getName() + ".draw"); }

private:
    Journal* _journal = nullptr;
};
using LoggingNode = Logging<engine::Node>;
using LoggingScene = Logging<engine::Scene>;

/// Moves its target to a point: the simplest interval action, as a game would write one.
class TestMove : public engine::ActionInterval {
public:
    static TestMove* create(float duration, engine::Vec2 to, std::vector<float>* steps = nullptr) {
        auto* a = new TestMove();
        a->initWithDuration(duration);
        a->_to = to;
        a->_steps = steps;
        a->autorelease();
        return a;
    }
    TestMove* clone() const override { return create(_duration, _to, _steps); }
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        _from = target->getPosition();
    }
    void update(float t) override {
        if (_steps) _steps->push_back(t);
        getTarget()->setPosition(_from.lerp(_to, t));
    }

private:
    engine::Vec2 _from, _to;
    std::vector<float>* _steps = nullptr;
};

/// Runs a callback once from its only step.
class TestCall : public engine::ActionInstant {
public:
    static TestCall* create(std::function<void()> fn) {
        auto* a = new TestCall();
        a->_fn = std::move(fn);
        a->autorelease();
        return a;
    }
    void update(float) override { _fn(); }

private:
    std::function<void()> _fn;
};

/// A scene that is running (entered) for tests that need one.
inline engine::Scene* runEmptyScene() {
    auto* s = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(s);
    tick();
    return s;
}

}  // namespace coretest
