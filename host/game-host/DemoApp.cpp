/*
 * A small demo game that draws its own textures and needs no asset files: a button that counts
 * taps, a heart to drag onto a bed, and a ball that rolls by itself. Launching sets the design
 * size, builds one scene around a single layer and runs it. The layer lays everything out in init,
 * then reacts to touches and the back key, with two flags carrying what the finger holds from
 * touch down to touch up. Its nodes have names, by which a test driver can find them.
 */
#include "DemoApp.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/MessageBox.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace gamehost {

namespace {

constexpr float kPi = 3.14159265f;

/// A rounded rectangle (radius r; a disc when r is half the side) in one colour, premultiplied,
/// with a soft one-pixel edge.
Texture2D* roundedTexture(int w, int h, float r, Color4B c) {
    // Four bytes a pixel; widening w first keeps the product out of int arithmetic.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at the pixel's centre, hence the half.
            const float fx = x + 0.5f, fy = y + 0.5f;
            // The nearest point of the rectangle inset by r on each side. std::clamp needs r to be
            // no more than half the shorter side; at exactly half, as for the 56 by 56 heart with
            // r 28, that rectangle shrinks to a point and the shape is a disc.
            const float cx = std::clamp(fx, r, w - r), cy = std::clamp(fy, r, h - r);
            const float d = std::hypot(fx - cx, fy - cy);
            // Coverage falls from 1 at distance r - 0.5 to 0 at r + 0.5. Along a straight side the
            // outermost pixel centre lies at r - 0.5, so sides stay sharp and just the corners are
            // softened.
            const float cover = std::clamp(r - d + 0.5f, 0.f, 1.f);
            const float a = cover * c.a / 255.f;
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Colour is multiplied by coverage as well as alpha: the ball's (255, 200, 40) at half
            // coverage becomes (128, 100, 20) with alpha 128.
            p[0] = uint8_t(std::lround(c.r * a));
            p[1] = uint8_t(std::lround(c.g * a));
            p[2] = uint8_t(std::lround(c.b * a));
            p[3] = uint8_t(std::lround(255 * a));
        }
    auto* t = Texture2D::create();
    t->initWithPixels(px.data(), w, h);
    return t;
}

Sprite* shape(const std::string& name, int w, int h, float r, Color4B c, Vec2 at) {
    Sprite* s = Sprite::createWithTexture(roundedTexture(w, h, r, c));
    s->setName(name);
    s->setPosition(at);
    return s;
}

Label* text(const std::string& name, const std::string& words, float size, Vec2 at) {
    Label* l = Label::createWithSystemFont(words, "", size);  // the default font
    l->setName(name);
    l->setPosition(at);
    return l;
}

// The demo's one layer. _dragging and _pressing are never both true: touch down sets them, and
// touch up or cancel clears them. The node pointers are null until init has run.
class WardLayer : public Layer {
public:
    static WardLayer* create() { return createObject<WardLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        // Read once, so the design resolution must be set before this layer is created.
        const Size win = Director::getInstance()->getWinSize();
        auto* sky = LayerColor::create(Color4B(90, 170, 230, 255));
        sky->setName("Sky");
        addChild(sky, -2);
        auto* floor = LayerColor::create(Color4B(245, 235, 215, 255), win.width, 170);
        floor->setName("Floor");
        addChild(floor, -1);

        addChild(text("Title", "Nurse Day", 40, Vec2(win.width / 2, win.height - 70)));
        _bed = shape("Bed", 150, 60, 14, Color4B(255, 255, 255, 255), Vec2(win.width - 100, 120));
        addChild(_bed);
        _heart = shape("Heart", 56, 56, 28, Color4B(235, 60, 110, 255), Vec2(70, 260));
        addChild(_heart, 2);
        _ball = shape("Ball", 40, 40, 20, Color4B(255, 200, 40, 255), Vec2(60, 210));
        addChild(_ball, 1);
        _button = shape("PlayButton", 180, 64, 18, Color4B(60, 180, 90, 255), Vec2(win.width / 2, 400));
        addChild(_button);
        // Placed in the button's own coordinates, at the middle of its 180 by 64, and as its child
        // it shrinks with it when pressed.
        auto* caption = text("PlayCaption", "Play", 30, Vec2(90, 32));
        _button->addChild(caption);
        _count = text("TapCount", "Taps: 0", 24, Vec2(win.width / 2, 330));
        addChild(_count);

        // The ball rolls from side to side every 3 seconds of game time.
        schedule([this, win](float dt) {
            _time += dt;
            // At 0 s t is 0, at 1.5 s it is 1 and at 3 s it is 0 again; with a width of 360 the
            // ball goes from x 40 to 320 and back, slowing at both ends.
            const float t = 0.5f - 0.5f * std::cos(_time * 2 * kPi / 3.0f);
            _ball->setPositionX(40 + (win.width - 80) * t);
            _ball->setRotation(_time * 120);
        }, "roll");

        setTouchMode(TouchMode::ONE_BY_ONE);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }

    bool onTouchBegan(Touch* touch, Event*) override {
        const Vec2 at = touch->getLocation();
        // The heart is tested first and wins where it overlaps the button. The test uses its
        // bounding box, so a touch in a corner outside the drawn disc also picks it up.
        _dragging = _heart->getBoundingBox().containsPoint(at);
        _pressing = !_dragging && _button->getBoundingBox().containsPoint(at);
        if (_pressing) _button->setScale(0.95f);
        // Returning false leaves the touch unclaimed, so this layer hears no more of it.
        return _dragging || _pressing;
    }
    void onTouchMoved(Touch* touch, Event*) override {
        // Moves by the finger's step instead of jumping to its position, so a heart grabbed off
        // centre keeps that offset.
        if (_dragging) _heart->setPosition(_heart->getPosition() + touch->getDelta());
    }
    void onTouchEnded(Touch* touch, Event*) override {
        if (_pressing) {
            // Restored before the test below, so the release is judged against the full 180 wide
            // button, not the 171 of the pressed one. Sliding off before letting go counts no tap.
            _button->setScale(1.0f);
            if (_button->getBoundingBox().containsPoint(touch->getLocation())) {
                AudioEngine::getInstance()->playEffect("sfx/click.mp3");
                _count->setString("Taps: " + std::to_string(++_taps));
            }
        }
        // It is the heart's centre that must lie in the bed's box; with a width of 360 that is x
        // 185 to 335 and y 90 to 150. Dropped elsewhere, the heart stays where it is, silently.
        if (_dragging && _bed->getBoundingBox().containsPoint(_heart->getPosition())) {
            AudioEngine::getInstance()->playEffect("sfx/chime.mp3");
            log("demo: the heart is on the bed");
        }
        _dragging = _pressing = false;
    }
    // An interrupted touch counts no tap and plays no chime, but the button must still return to
    // full size. A heart being dragged stays where it had got to.
    void onTouchCancelled(Touch*, Event*) override {
        _button->setScale(1.0f);
        _dragging = _pressing = false;
    }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        if (key == EventKeyboard::KeyCode::KEY_BACK) showMessageBox("The game would ask before leaving here.", "Back");
    }

private:
    Sprite* _bed = nullptr;
    Sprite* _heart = nullptr;
    Sprite* _ball = nullptr;
    Sprite* _button = nullptr;
    Label* _count = nullptr;
    float _time = 0;
    int _taps = 0;
    bool _dragging = false, _pressing = false;
};

}  // namespace

// The order counts: the design size comes before the layer, whose layout reads the window size.
bool DemoApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(360, 640, ResolutionPolicy::FIXED_WIDTH);
    AudioEngine::getInstance()->setCheckFiles(false);  // the demo has no sound files; calls are recorded
    auto* scene = Scene::create();
    scene->setName("Ward");
    scene->addChild(WardLayer::create());
    director->runWithScene(scene);
    return true;
}

// Stops the director's animation and the playing effects; applicationWillEnterForeground undoes
// both, so a change to one needs its match in the other.
void DemoApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::getInstance()->pauseAllEffects();
}

void DemoApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::getInstance()->resumeAllEffects();
}

}  // namespace gamehost
