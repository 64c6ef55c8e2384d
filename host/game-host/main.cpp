// game-host: runs the engine headless at 60 frames per second and says what happens.
//
// Until the game itself is here, it plays a small demo of a scene tree: a title scene with a ticking
// clock node, a pushed pause scene that pops itself after a second, and a move that ends on its target.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

double g_now = 0;  // seconds of game time, for the log lines

void say(const std::string& what) { log("[%6.3f s] %s", g_now, what.c_str()); }

/// A scene that reports its lifecycle.
class DemoScene : public Scene {
public:
    static DemoScene* create(const std::string& name) {
        auto* s = new DemoScene();
        s->setName(name);
        s->init();
        s->autorelease();
        return s;
    }
    void onEnter() override { say(getName() + ": onEnter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { say(getName() + ": onEnterTransitionDidFinish"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { say(getName() + ": onExitTransitionDidStart"); Scene::onExitTransitionDidStart(); }
    void onExit() override { say(getName() + ": onExit"); Scene::onExit(); }
    void cleanup() override { say(getName() + ": cleanup"); Scene::cleanup(); }
};

/// Slides its target along x.
class Slide : public ActionInterval {
public:
    static Slide* create(float duration, float toX) {
        auto* a = new Slide();
        a->initWithDuration(duration);
        a->_toX = toX;
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _fromX = target->getPositionX();
    }
    void update(float t) override { getTarget()->setPositionX(_fromX + (_toX - _fromX) * t); }
    void stop() override {
        say("the ball's slide ended at x = " + std::to_string(getTarget()->getPositionX()));
        ActionInterval::stop();
    }

private:
    float _fromX = 0, _toX = 0;
};

void usage() {
    std::printf(
        "game-host: runs the engine headless and prints what its scene tree does\n"
        "  --seconds N   how long to run, in game seconds (default 3)\n"
        "  --help        this text\n");
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            usage();
            return 0;
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end || !(seconds >= 0) || seconds > 86400) {
                std::fprintf(stderr, "game-host: --seconds wants a number of seconds from 0 to 86400\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "game-host: unknown argument '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }
    setLogSink([](const std::string& line) { std::printf("%s\n", line.c_str()); });

    Director* director = Director::getInstance();
    director->setFrameSize(Size(1080, 1920));
    director->setDesignResolutionSize(320, 320.0f * 1920 / 1080, ResolutionPolicy::NO_BORDER);
    director->setAnimationInterval(1.0 / 60);
    Size win = director->getWinSize();
    say("design resolution " + std::to_string(win.width) + " x " + std::to_string(win.height));

    DemoScene* title = DemoScene::create("title");
    auto* backdrop = LayerColor::create(Color4B(40, 120, 200, 255));
    title->addChild(backdrop, -1);
    auto* ball = Node::create();
    ball->setPosition(20, win.height / 2);
    title->addChild(ball);
    ball->runAction(Slide::create(1.5f, win.width - 20));

    int seconds_ticked = 0;
    auto* clock = Node::create();
    title->addChild(clock);
    clock->schedule([&](float dt) { say("clock: tick " + std::to_string(++seconds_ticked) + " (dt " + std::to_string(dt) + ")"); },
                    1.0f, "clock");
    clock->scheduleOnce([director](float) {
        say("pushing the pause scene");
        DemoScene* pause = DemoScene::create("pause");
        pause->scheduleOnce([director](float) {
            say("popping the pause scene");
            director->popScene();
        }, 1.0f, "pop");
        director->pushScene(pause);
    }, 0.5f, "push");

    director->runWithScene(title);
    const double dt = director->getAnimationInterval();
    const long frames = static_cast<long>(seconds / dt + 0.5);
    for (long f = 0; f < frames; ++f) {
        g_now = (f + 1) * dt;  // the time at the end of this frame
        director->mainLoop(static_cast<float>(dt));
    }
    say("ran " + std::to_string(frames) + " frames; running scene: " +
        (director->getRunningScene() ? director->getRunningScene()->getName() : std::string("none")));
    return 0;
}
