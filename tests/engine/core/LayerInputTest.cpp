// Layers' input switches: each is a listener on the director's event dispatcher while the layer runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CoreTestHelpers.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

using namespace engine;
using coretest::Journal;
using coretest::tick;

namespace {

/// A layer that writes "<name>.<handler>" for every input handler, claiming touches inside its box.
class InputLayer : public Layer {
public:
    // The default box covers the whole 320 x 480 design area, so such a layer claims every touch
    // within it. The result is autoreleased and lives on only if a parent retains it before the
    // pool is cleared.
    static InputLayer* create(Journal* journal, const std::string& name, Rect box = Rect(0, 0, 320, 480)) {
        auto* l = new InputLayer();
        l->_journal = journal;
        l->_box = box;
        l->setName(name);
        l->init();
        l->autorelease();
        return l;
    }
    // The return value is the claim: only a claimed touch brings this layer its moved and ended
    // calls. Logging a miss as well shows that the layer was asked.
    bool onTouchBegan(Touch* t, Event*) override {
        const bool inside = _box.containsPoint(t->getLocation());
        _journal->add(getName() + (inside ? ".began" : ".missed"));
        return inside;
    }
    void onTouchMoved(Touch*, Event*) override { _journal->add(getName() + ".moved"); }
    void onTouchEnded(Touch*, Event*) override {
        _journal->add(getName() + ".ended");
        // Comes last because the journal line still needs the layer's members, and leaving the
        // parent may release the layer.
        if (removeOnEnd) removeFromParent();
    }
    void onTouchCancelled(Touch*, Event*) override { _journal->add(getName() + ".cancelled"); }
    // The count is part of the entry, so one touch reads "touchesBegan1". That shows how many
    // touches were left after other layers took theirs.
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override { _journal->add(getName() + ".touchesBegan" + std::to_string(t.size())); }
    void onTouchesMoved(const std::vector<Touch*>& t, Event*) override { _journal->add(getName() + ".touchesMoved" + std::to_string(t.size())); }
    void onTouchesEnded(const std::vector<Touch*>& t, Event*) override { _journal->add(getName() + ".touchesEnded" + std::to_string(t.size())); }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        _journal->add(getName() + (key == EventKeyboard::KeyCode::KEY_BACK ? ".back" : ".key"));
    }
    // Logs tenths cut to a whole number: x = 0.5 gives "tilt5".
    void onAcceleration(Acceleration* a, Event*) override { _journal->add(getName() + ".tilt" + std::to_string(int(a->x * 10))); }

    bool removeOnEnd = false;

private:
    Journal* _journal = nullptr;
    Rect _box;
};

// Gives each test a running, empty scene; layers added to it start listening at once. The misuse
// setting is made before any engine call in the set-up.
struct LayerInputTest : ::testing::Test {
    void SetUp() override {
        ::setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
        scene = Scene::create();
        director->runWithScene(scene);
        // The scene handed to runWithScene takes over during a frame, so one tick is needed before
        // tests add layers.
        tick();
    }
    void TearDown() override {
        // The director and its dispatcher are shared between tests, so listeners and device
        // settings are cleared by hand.
        dispatcher->removeAllEventListeners();
        Device::resetToDefaults();
        AutoreleasePool::current().clear();
    }
    // Design 320 x 480 = the frame: view y grows downwards.
    void tap(float x, float y, int id = 0) {
        // Callers give design coordinates with y upwards, so tap(50, 50) is sent as view y 430.
        // The move shifts x by one, so it is a real change of position.
        dispatcher->handleTouchesBegin({{id, x, 480 - y}});
        dispatcher->handleTouchesMove({{id, x + 1, 480 - y}});
        dispatcher->handleTouchesEnd({{id, x + 1, 480 - y}});
    }

    Director* director = Director::getInstance();
    // Initialised from director, so it must stay declared after it.
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Scene* scene = nullptr;
    Journal journal;
};

}  // namespace

TEST_F(LayerInputTest, OneByOneLayersClaimInDrawOrderAndSwallowByTheirFlag) {
    struct Case {
        bool swallow;
        const char* expected;
    } cases[] = {
        {true, "top.began top.moved top.ended"},
        {false, "top.began bottom.began top.moved bottom.moved top.ended bottom.ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swallow ? "swallowing" : "not swallowing");
        auto* bottom = InputLayer::create(&journal, "bottom");
        // The point (50, 50) lies in both boxes, (200, 200) only in the bottom layer's, so the two
        // taps cover a shared and an unshared touch.
        auto* top = InputLayer::create(&journal, "top", Rect(0, 0, 100, 100));
        for (auto* l : {bottom, top}) {
            l->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
            l->setTouchEnabled(true);
        }
        top->setSwallowsTouches(c.swallow);
        scene->addChild(bottom, 0);
        // The higher z order is drawn later and hears touches first, although both layers were set
        // up the same way.
        scene->addChild(top, 1);
        tap(50, 50);
        EXPECT_EQ(journal.joined(), c.expected);
        journal.clear();
        tap(200, 200);  // outside the top layer's box: it does not claim, the bottom one does
        EXPECT_EQ(journal.joined(), "top.missed bottom.began bottom.moved bottom.ended");
        journal.clear();
        // Taking the layers out must also remove their listeners; the next case relies on starting
        // from zero.
        scene->removeAllChildren();
        EXPECT_EQ(dispatcher->getListenerCount(), 0u);
    }
}

TEST_F(LayerInputTest, AllAtOnceLayersHearTheTouchesNobodySwallowed) {
    auto* all = InputLayer::create(&journal, "all");
    all->setTouchEnabled(true);  // all at once is the default mode
    auto* button = InputLayer::create(&journal, "button", Rect(0, 0, 50, 50));
    button->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    button->setTouchEnabled(true);
    scene->addChild(all, 0);
    scene->addChild(button, 1);
    // View y 470 is design y 10, inside the button's 50 x 50 box. View y 200 is design y 280,
    // outside it.
    dispatcher->handleTouchesBegin({{1, 10, 470}, {2, 200, 200}});  // the first lands on the button
    dispatcher->handleTouchesMove({{1, 11, 470}, {2, 201, 200}});
    dispatcher->handleTouchesEnd({{1, 11, 470}, {2, 201, 200}});
    // The button is asked about both touches before the all-at-once layer hears anything. It
    // claims the first, so the other layer gets a list of one, and the missed touch brings the
    // button no further calls.
    EXPECT_EQ(journal.joined(),
              "button.began button.missed all.touchesBegan1 button.moved all.touchesMoved1 button.ended "
              "all.touchesEnded1");
}

TEST_F(LayerInputTest, ListenersFollowTheSwitchesAndTheLifecycle) {
    auto* layer = InputLayer::create(&journal, "layer");
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    EXPECT_EQ(layer->getTouchListener(), nullptr);  // not running yet
    scene->addChild(layer);
    ASSERT_NE(layer->getTouchListener(), nullptr);
    EXPECT_EQ(layer->getTouchListener()->getType(), EventListener::Type::TOUCH_ONE_BY_ONE);
    // One listener for touches and one for the keypad.
    EXPECT_EQ(dispatcher->getListenerCount(), 2u);

    // Mode change while running swaps the listener's kind.
    layer->setTouchMode(Layer::TouchMode::ALL_AT_ONCE);
    ASSERT_NE(layer->getTouchListener(), nullptr);
    EXPECT_EQ(layer->getTouchListener()->getType(), EventListener::Type::TOUCH_ALL_AT_ONCE);
    // Still two, so the old touch listener was removed and not just joined by the new one.
    EXPECT_EQ(dispatcher->getListenerCount(), 2u);
    tap(10, 10);
    EXPECT_EQ(journal.joined(), "layer.touchesBegan1 layer.touchesMoved1 layer.touchesEnded1");
    journal.clear();

    // Switched off: silent, and nothing left registered.
    layer->setTouchEnabled(false);
    layer->setKeypadEnabled(false);
    tap(10, 10);
    dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(journal.joined(), "");
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);

    // A pushed-over scene stops hearing the back key and hears it again after the pop.
    layer->setKeypadEnabled(true);
    // The keypad switch stays on while the layer's scene is covered; only the listener goes, and
    // it comes back with the scene.
    auto* over = Scene::create();
    director->pushScene(over);
    tick();
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
    dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(journal.joined(), "");
    director->popScene();
    tick();
    dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchKeyEvent(EventKeyboard::KeyCode::KEY_BACK, true);  // pressed: not onKeyReleased
    // A single entry: the covered scene heard nothing, and the press after the pop does not count
    // as a release.
    EXPECT_EQ(journal.joined(), "layer.back");
}

TEST_F(LayerInputTest, PausedLayersAreQuietAndALayerMayRemoveItselfFromItsHandler) {
    auto* layer = InputLayer::create(&journal, "layer");
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    // A paused layer stays in the scene but hears nothing, and resume is enough to bring its
    // touches back.
    layer->pause();
    tap(10, 10);
    EXPECT_EQ(journal.joined(), "");
    layer->resume();
    // The layer now leaves the scene while its own touch is still being dispatched; the dispatcher
    // must cope with a listener going away in the middle of the call.
    layer->removeOnEnd = true;
    tap(10, 10);
    EXPECT_EQ(journal.joined(), "layer.began layer.moved layer.ended");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(LayerInputTest, TheAccelerometerSwitchTurnsOnTheDeviceAtTheLayersInterval) {
    auto* layer = InputLayer::create(&journal, "layer");
    layer->setAccelerometerInterval(0.1);
    layer->setAccelerometerEnabled(true);
    // Already on before the layer joins the scene: the switch reaches the device directly, while
    // samples are heard only once the layer runs.
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.1f);
    scene->addChild(layer);
    // Twelve samples 1/60 s apart run from 0 to about 0.18 s. At an interval of 0.1 s, or six
    // samples, only i = 0 and i = 6 get through; the next would be i = 12.
    for (int i = 0; i < 12; ++i) dispatcher->handleAccelerationSample({0.5, 0, -1, i / 60.0});
    EXPECT_EQ(journal.joined(), "layer.tilt5 layer.tilt5");  // at 0 s and 0.1 s
    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
}
