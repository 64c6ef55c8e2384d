#pragma once
// Small helpers the core tests share: frame stepping, a journal of callbacks (both from SceneSupport.h),
// logging nodes and simple actions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace coretest {

using ndtest::Journal;
using ndtest::kFrame;
using ndtest::runEmptyScene;
using ndtest::tick;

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

}  // namespace coretest
