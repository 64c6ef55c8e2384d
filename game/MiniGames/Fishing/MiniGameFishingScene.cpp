/*
 * Runs the fishing game as a chain of small state machines stepped by update(). The scene owns the
 * clock, the line and the spawn timers, while each fish, shell and bubble moves and ages in its
 * own update. Fish and shells test themselves against the hook, and the first to touch it claims
 * it through the scene's shared _hooking flag and _hookState. When the reeled hook is back up, the
 * scene returns to swinging; the catch notices this, flies to the boat and scores on arrival.
 * Leaving and landing fish call for their own replacement, which keeps the sea stocked.
 */
#include "MiniGames/Fishing/MiniGameFishingScene.h"

#include <cmath>
#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameMaking.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

// The id here is the same number as kGameId, which the constructor hands to GameFrame; change both
// together.
MINIGAME_REGISTER_SCENE(7, MiniGameFishingScene::scene);

namespace {

const char* const kReelSound = "sound/MiniGames/Fishing/lagan.mp3";
const char* const kCatchSound = "sound/MiniGames/WhackBoo/WhackBoo_normal.mp3";
const char* const kReelKey = "fishingReel";
constexpr float kReelRepeat = 2.0f;
constexpr float kPi = 3.14159265358979f;

std::string pack(const std::string& file) { return MiniGameUtil::getFishingPath(file.c_str()); }

// Shows the picture `file` of the game on `sprite`; false, with a log line, when it is missing.
bool showPicture(engine::Sprite* sprite, const std::string& file) {
    // When the picture is missing the sprite keeps the texture it had, and the callers carry on
    // with that.
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(pack(file))) {
        sprite->setTexture(texture);
        return true;
    }
    engine::log("fishing: no picture \"%s\"", file.c_str());
    return false;
}

engine::Sprite* picture(const std::string& file) { return MiniGameUtil::createPackSprite(pack(file), "fishing"); }

// A tenth of a random integer in [0, n]: 0, 0.1 ... n / 10.
float tenths(int n) { return static_cast<float>(createRandomInt(0, n)) / 10.0f; }

// A 31-bit random integer over 2^31: in [0, 1).
float fraction() { return static_cast<float>(static_cast<double>(engine::Random::lrand48()) / 2147483648.0); }

// Bounding boxes are in the parent's coordinates, so the comparison holds because fish, shells and
// hook are all children of the scene.
bool touches(engine::Node* a, engine::Node* b) { return a && b && a->getBoundingBox().intersectsRect(b->getBoundingBox()); }

}  // namespace

// ---- a fish ----

FishTag* FishTag::create(MiniGameFishingScene* game, int type, float speed) {
    FishTag* fish = minigame::initialised(new FishTag());
    if (!fish) return nullptr;
    fish->_game = game;
    fish->_type = type;
    fish->_speed = speed;
    showPicture(fish, "y" + std::to_string(type) + ".png");
    // Taken here once and not renewed by makeSpecial, so a golden fish keeps the margins of its
    // first picture.
    fish->_pictureSize = fish->getContentSize();
    return fish;
}

// Leaves _type alone, so the reeling speed as well as the points follow the type drawn first: a
// type 3 fish shown with look 11 still reels in at 1.0.
void FishTag::makeSpecial(int look, float speed) {
    const std::string stem = "y" + std::to_string(look) + "_";
    showPicture(this, stem + "1.png");
    _special = true;
    _speed = speed;
    std::vector<std::string> frames;
    for (int i = 1; i <= 4; ++i) frames.push_back(pack(stem + std::to_string(i) + ".png"));
    if (engine::Action* flap = MiniGameUtil::createFrameLoop(frames, 0.1f)) runAction(flap);
}

// Goes from swimming to hooked to flying and never back. The distance swum is per step and ignores
// the time passed in.
void FishTag::update(float) {
    if (!_game) return;
    if (_state == kSwimming) {
        setPositionX(getPositionX() + _speed);
        const float W = kMiniGameSizeDevice.width, w = _pictureSize.width;
        // New fish start 1 to 1.5 widths outside the screen, so the limit of 2 widths must stay
        // larger or they would vanish at birth. With a picture 100 wide they start 100 to 150
        // outside and are dropped past 200.
        if (getPositionX() < -2 * w || getPositionX() > W + 2 * w) {
            // The replacement is added before this fish goes, and the return follows at once
            // because the removal may free the fish.
            _game->addOneFishToScene();
            removeFromParentAndCleanup(true);
            return;
        }
        const int hook = _game->getHookState();
        // A hook coming back empty can still catch. _hooking lets a single catch claim the hook;
        // whoever tests first gets it.
        if ((hook == MiniGameFishingScene::kDropping || hook == MiniGameFishingScene::kReeling) && !_game->isHooking() &&
            touches(this, _game->getHook())) {
            _game->setHooking(true);
            _state = kHooked;
            _game->setHookState(MiniGameFishingScene::kReeling);
            _game->playSoundLagan(0);
            _game->setLineSpeed(_type <= 5 ? 1.0f : 0.5f);  // the large ones reel in slowly
            // Undoes the mirroring of a fish swimming right, so that one rotation suits both
            // directions: the pictures face left, and 90 degrees clockwise turns the head up along
            // the line.
            setScaleX(1);
            setRotation(_game->getLineAngle() + 90);
            if (_special) {
                // The extra time is granted on hooking, while the points wait until the fish lands
                // in the boat.
                _game->giveBonusTime();
                stopAllActions();
                _game->showLabel("j5s.png", getPosition(), 60);
            }
        }
        return;
    }
    if (_state == kHooked) {
        engine::Sprite* hook = _game->getHook();
        if (_game->getHookState() == MiniGameFishingScene::kReeling) {
            // The hook is anchored at its top, so going down by its height hangs the fish at its
            // lower end. The offset is straight down whatever the line's angle.
            setPosition(engine::Vec2(hook->getPositionX(), hook->getPositionY() - _game->getHookSize().height));
            return;
        }
        // No longer reeling means fishHookUpdate has brought the hook home, and the flight can
        // begin.
        setRotation(0);
        _state = kFlying;
        _game->flyToBoat(this, 0.1f);
        return;
    }
    // The flight has no callback; arrival is recognised by position, so flyToBoat must end exactly
    // on the boat point.
    if (getPosition().distance(_game->getBoatPoint()) > 0.01f) return;
    MiniGameFishingScene* game = _game;
    // The parent may hold the last reference, and points() is still read after the removal, so the
    // fish is kept alive until the end of the method.
    engine::RefPtr<FishTag> keep(this);
    game->addOneFishToScene();
    removeFromParentAndCleanup(true);
    game->addScore(points());
    game->showLabel(("j" + std::to_string(points()) + ".png").c_str(), game->getBoatPoint(), 50);
    engine::AudioEngine::getInstance()->playEffect(kCatchSound);
}

// ---- a shell ----

ShellTag* ShellTag::create(MiniGameFishingScene* game, int lifetime) {
    ShellTag* shell = minigame::initialised(new ShellTag());
    if (!shell) return nullptr;
    shell->_game = game;
    shell->_lifetime = lifetime;
    showPicture(shell, "beike1.png");
    shell->_pictureSize = shell->getContentSize();
    return shell;
}

// _counter serves two states: the age while lying, then the steps of the fade. It stands still
// once the shell is hooked, so a caught shell cannot expire.
void ShellTag::update(float) {
    if (!_game) return;
    switch (_state) {
    case kLying: {
        ++_counter;
        // Tested before the catch, so a shell cannot be hooked on the step it starts to fade.
        // Lifetimes run from 240 to 360 steps, well past the opening at 90.
        if (_counter == _lifetime) {
            stopAllActions();
            runAction(engine::FadeOut::create(1.5f));
            _state = kFading;
            _counter = 0;
            return;
        }
        if (_counter == kOpensAt) {
            setOpacity(255);
            if (engine::Action* open = MiniGameUtil::createFrameLoop(
                    {pack("beike1.png"), pack("beike2.png"), pack("beike3.png"), pack("beike2.png"), pack("beike1.png")}, 0.5f))
                runAction(open);
        }
        const int hook = _game->getHookState();
        // The counter test equals _counter >= kOpensAt: the shell can be caught from step 90 on,
        // whichever frame of the opening is showing.
        if ((hook == MiniGameFishingScene::kDropping || hook == MiniGameFishingScene::kReeling) && !_game->isHooking() &&
            _game->getState() == 0 && _counter > kOpensAt - 1 && touches(this, _game->getHook())) {
            _game->setHooking(true);
            _state = kHooked;
            _game->setHookState(MiniGameFishingScene::kReeling);
            _game->setLineSpeed(1.0f);
            _game->playSoundLagan(0);
        }
        return;
    }
    case kHooked:
        if (_game->getHookState() == MiniGameFishingScene::kReeling) {
            setPosition(_game->getHook()->getPosition());
            return;
        }
        _state = kFlying;
        _game->flyToBoat(this, 0.2f);
        return;
    case kFlying: {
        if (getPosition().distance(_game->getBoatPoint()) > 0.01f) return;
        MiniGameFishingScene* game = _game;
        engine::RefPtr<ShellTag> keep(this);
        removeFromParentAndCleanup(true);
        // Gives the shell's place back, once per shell: here after landing, or below at the end of
        // the fade. Without it addShelleToScene would stop bringing new ones.
        game->shellGone();
        game->addScore(kPoints);
        game->showLabel("j10.png", game->getBoatPoint(), 50);
        engine::AudioEngine::getInstance()->playEffect(kCatchSound);
        return;
    }
    default:
        // 90 steps are 1.5 s at 60 a second, the length of the FadeOut started above.
        if (++_counter >= 90) {
            // Copied first because the removal may free the shell, and with it _game.
            MiniGameFishingScene* game = _game;
            removeFromParentAndCleanup(true);
            game->shellGone();
        }
        return;
    }
}

// ---- a bubble ----

BubbleTag* BubbleTag::create() {
    BubbleTag* bubble = minigame::initialised(new BubbleTag());
    if (!bubble) return nullptr;
    showPicture(bubble, "pao.png");
    return bubble;
}

// An endless action does the rising; this method just watches the height and counts out the fade.
void BubbleTag::update(float) {
    if (_state == 0) {
        if (getPositionY() < _targetHeight) return;
        // Has to come before the fade is started, since it would cancel that as well. It also ends
        // the rise, which never finishes by itself.
        stopAllActions();
        runAction(engine::FadeOut::create(1.0f));
        _state = 1;
        _counter = 0;
        return;
    }
    if (++_counter >= 60) removeFromParentAndCleanup(true);
}

// ---- the game ----

MiniGameFishingScene::MiniGameFishingScene() : GameFrame(kGameId) {
    // Seconds turned into update steps: the golden fish waits 300 to 900, a shell 180 to 480, the
    // bubbles 180 to 360.
    _specialInterval = createRandomInt(5, 15) * 60;
    _shellInterval = createRandomInt(3, 8) * 60;
    _bubbleInterval = createRandomInt(3, 6) * 60;
}

bool MiniGameFishingScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    const engine::Size design = kMiniGameSizeDevice;
    MiniGameUtil::scaleLayerToMiddleBottom(this, design);
    const float W = design.width, H = design.height;
    _largeDevice = MiniGameUtil::shouldShowHighRetinaImages();
    _s = _largeDevice ? 2 : 1;
    const bool tallPhone = engine::Director::getInstance()->getWinSize().height > 960 && !MiniGameUtil::isIpad();
    _seaLevel = H - (tallPhone ? 120.0f : 150.0f) * static_cast<float>(_s);

    engine::Sprite* sea = picture("sea.jpg");
    // Guards the division against a picture without width. The sky below takes the same factor, so
    // it fills the screen if it is as wide as the sea.
    const float wide = sea->getContentSize().width > 0 ? W / sea->getContentSize().width : 1.0f;
    sea->setScaleX(wide);
    sea->setAnchorPoint(engine::Vec2(0.5f, 0));
    sea->setPosition(engine::Vec2(W / 2, 0));
    addChild(sea, 0);
    engine::Sprite* sky = picture("bg.jpg");
    sky->setScaleX(wide);
    sky->setAnchorPoint(engine::Vec2(0.5f, 0));
    sky->setPosition(engine::Vec2(W / 2, _seaLevel));
    addChild(sky, 0);
    engine::Sprite* boat = picture("chuan.png");
    const engine::Size boatSize = boat->getContentSize();
    boat->setAnchorPoint(engine::Vec2::ZERO);
    boat->setPosition(engine::Vec2(W / 2, _seaLevel - boatSize.height * 0.2f));
    boat->setName("boat");
    addChild(boat, 0);

    // The boat's corner lies 0.2 of its height under the sea level, so adding 0.2 puts this point
    // exactly on the surface, 0.4 of the way along the boat.
    _boatPoint = boat->getPosition() + engine::Vec2(boatSize.width * 0.4f, boatSize.height * 0.2f);
    _rodTip = engine::Vec2(W / 2 + 2.0f * static_cast<float>(_s), _seaLevel + boatSize.height * 0.63f);

    _line = picture("xian.png");
    _lineSize = _line->getContentSize();
    // Anchored at the top, the line pivots on the rod's tip and grows downwards when stretched.
    _line->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    // 25 is also the starting value of _lineLength and the length behind _hookRestY; the three
    // must agree.
    _line->setScaleY(25.0f * static_cast<float>(_s));
    _line->setRotation(0);
    _line->setPosition(_rodTip);
    _line->setName("fishingLine");
    addChild(_line, 1);
    _hook = picture("gou.png");
    _hookSize = _hook->getContentSize();
    _hook->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    _hookRestY = _rodTip.y - _lineSize.height * 25.0f * static_cast<float>(_s);
    _hook->setPosition(engine::Vec2(_rodTip.x, _hookRestY));
    _hook->setName("hook");
    addChild(_hook, 1);
    _gatherPoint = engine::Vec2(_rodTip.x - W * 0.1f, _rodTip.y + H * 0.1f);

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void MiniGameFishingScene::started() {
    // Later fish come one by one, as replacements for those that leave or land.
    for (int i = 0; i < kFish; ++i) addOneFishToScene();
}

void MiniGameFishingScene::resultShown() {
    if (_score > _bestScore) _bestScore = _score;
}

void MiniGameFishingScene::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
    // Only while the clock runs: a tap that slipped past the count-down must not drop the hook early.
    if (_state != 0) return;
    // Further taps are ignored until the hook is home, so _savedSwing holds nothing but a swinging
    // state and the line resumes in the direction it had.
    if (_hookState != kSwingClockwise && _hookState != kSwingBack) return;
    _savedSwing = _hookState;
    _hookState = kDropping;
}

std::vector<FishTag*> MiniGameFishingScene::getFishes() const {
    std::vector<FishTag*> fishes;
    for (engine::Node* child : getChildren())
        if (auto* fish = dynamic_cast<FishTag*>(child)) fishes.push_back(fish);
    return fishes;
}

void MiniGameFishingScene::update(float) {
    if (_state != 0) {
        if (_reelEffect >= 0) stopSoundLagan();
        return;
    }
    // Back from the pause page: the reel's sound, if it played, starts again on the second step.
    if (_hud && _hud->isPaused()) {
        if (!_resuming) {
            _resuming = true;
        } else {
            if (_reelEffect >= 0) playSoundLagan(0);
            _hud->setPaused(false);
            _resuming = false;
        }
    }
    // A _reelEffect of -1 stands for no sound; the reel is heard only while something is on the
    // hook.
    if (!_hooking && _reelEffect >= 0) stopSoundLagan();
    // Counted here but compared only when a fish is added, so the golden one arrives with the
    // first replacement after its interval.
    ++_specialCounter;
    GameTimeUpdate();
    fishHookUpdate();
    addShelleToScene();
    addBubbleToScene();
}

void MiniGameFishingScene::GameTimeUpdate() {
    ++_frames;
    // Whole seconds, rounded down. A bonus can make _frames negative: at step 100 it drops to
    // -200, and the clock shows 2000 / 60 = 33.
    showClock((_timeLimit - _frames) / 60);
    if (_frames >= _timeLimit || targetReached()) showGameOver();
}

void MiniGameFishingScene::fishHookUpdate() {
    const float W = kMiniGameSizeDevice.width, s = static_cast<float>(_s);
    switch (_hookState) {
    case kSwingClockwise:
        // One degree a step, so a full sweep from -60 to 60 takes 120 steps, or two seconds.
        if (++_lineAngle >= 60) _hookState = kSwingBack;
        _line->setRotation(_lineAngle);
        break;
    case kSwingBack:
        if (--_lineAngle <= -60) _hookState = kSwingClockwise;
        _line->setRotation(_lineAngle);
        break;
    case kDropping: {
        _lineLength += _lineSpeed;
        _line->setScaleY(_lineLength * s);
        // This is still the position of the step before, as placeHook runs after the switch.
        const engine::Vec2 at = _hook->getPosition();
        if (at.x < 0 || at.x > W || at.y < 0) _hookState = kReeling;  // nothing on it: it comes back empty
        break;
    }
    default:
        _lineLength -= _lineSpeed;
        _line->setScaleY(_lineLength * s);
        // The end is judged by height, not by length: with the line straight down it comes just
        // below length 25, at 60 degrees near 50, because the cosine is 0.5.
        if (_hook->getPositionY() > _hookRestY) {
            _hookState = _savedSwing;
            // Undoes the slow 0.5 of a large fish, which would otherwise slow the next drop too.
            _lineSpeed = 1.0f;
            _hooking = false;
            stopSoundLagan();
        }
        break;
    }
    placeHook();
}

void MiniGameFishingScene::placeHook() {
    const float length = _lineSize.height * _lineLength * static_cast<float>(_s);
    // Positive angles turn clockwise and so carry the hook to the left, hence the minus before the
    // sine. At 30 degrees and length 100 it hangs 50 left of the tip and about 87 below.
    const float radians = _lineAngle * kPi / 180.0f;
    _hook->setPosition(engine::Vec2(_rodTip.x - length * std::sin(radians), _rodTip.y - length * std::cos(radians)));
    _hook->setRotation(_lineAngle);
}

void MiniGameFishingScene::addOneFishToScene() {
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height, s = static_cast<float>(_s);
    const int type = createRandomInt(1, 16);
    const bool left = createRandomInt(0, 9) <= 4;
    // Between 1.0 and 2.0 points a step, times the device scale; the sign gives the direction.
    const float speed = (tenths(10) + 1) * s;
    FishTag* fish = FishTag::create(this, type, left ? -speed : speed);
    if (!fish) return;
    const engine::Size size = fish->getPictureSize();
    // From a tenth of the height up to two picture heights under the surface, so fish stay clear
    // of the boat's waterline.
    const int y = createRandomInt(static_cast<int>(H * 0.1f), static_cast<int>(_seaLevel - 2 * size.height));
    const float r = tenths(5);
    if (left) {
        fish->setPosition(engine::Vec2(W + (1 + r) * size.width, static_cast<float>(y)));
    } else {
        fish->setScaleX(-1);  // the pictures face left
        fish->setPosition(engine::Vec2(-(1 + r) * size.width, static_cast<float>(y)));
    }
    // Nearer the head than the tail, mirrored or not, so a hooked fish hangs from its front part.
    fish->setAnchorPoint(engine::Vec2(0.3f, 0.5f));
    fish->setName("fish");
    addChild(fish, 2);
    fish->scheduleUpdate();
    // The speed drawn above is replaced, but its sign is kept so that the golden fish still swims
    // into the screen.
    if (_specialCounter > _specialInterval) {
        fish->makeSpecial(createRandomInt(11, 12), left ? -dynamicValue(2.1f) : dynamicValue(2.1f));
        _specialCounter = 0;
        _specialInterval = createRandomInt(5, 15) * 60;
    }
}

void MiniGameFishingScene::addShelleToScene() {
    ++_shellCounter;
    // The counter runs on while two shells are out, so once the wait is over the next one comes as
    // soon as a place is free. Hooked and flying shells still take up a place.
    if (_shellCounter <= _shellInterval || _shells > 1) return;
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height;
    _shellCounter = 0;
    _shellInterval = createRandomInt(3, 8) * 60;
    ShellTag* shell = ShellTag::create(this, createRandomInt(4, 6) * 60);
    if (!shell) return;
    const float x = W * static_cast<float>(createRandomInt(2, 8)) / 10.0f;
    shell->setPosition(engine::Vec2(x, 25.0f * static_cast<float>(_s) + H * fraction() / 10.0f));
    shell->setOpacity(0);
    // 1.5 s is 90 steps, so the shell is fully visible about when it opens.
    shell->runAction(engine::FadeIn::create(1.5f));
    shell->setName("shell");
    addChild(shell, 2);
    shell->scheduleUpdate();
    ++_shells;
}

void MiniGameFishingScene::addBubbleToScene() {
    if (++_bubbleCounter < _bubbleInterval) return;
    const float W = kMiniGameSizeDevice.width, s = static_cast<float>(_s);
    _bubbleCounter = 0;
    _bubbleInterval = createRandomInt(3, 6) * 60;
    const int n = createRandomInt(1, 4);
    for (int i = 0; i < n; ++i) {
        const float x = W * static_cast<float>(createRandomInt(2, 8)) / 10.0f;
        const float scale = tenths(10);
        const float depth = static_cast<float>(createRandomInt(30, 100)) * s;
        BubbleTag* bubble = BubbleTag::create();
        if (!bubble) continue;
        const float height = bubble->getContentSize().height;
        // The bubble stops with its place 30 to 100 points, times the scale, plus its own height
        // below the surface.
        bubble->setTargetHeight(_seaLevel - depth - height);
        bubble->setPosition(engine::Vec2(x, -height));
        bubble->setScale(scale);
        bubble->setName("bubble");
        // 30 to 60 points per half second, times the device scale.
        const float rise = (tenths(10) + 1) * 30.0f * s;
        bubble->runAction(engine::RepeatForever::create(engine::MoveBy::create(0.5f, engine::Vec2(0, rise))));
        addChild(bubble, 10);
        bubble->scheduleUpdate();
    }
}

// Stops the effect before starting it again, so two never overlap, and books its own next call
// under kReelKey. The argument is unused, which is why callers pass 0.
void MiniGameFishingScene::playSoundLagan(float) {
    auto* audio = engine::AudioEngine::getInstance();
    if (_reelEffect >= 0) audio->stopEffect(static_cast<unsigned>(_reelEffect));
    _reelEffect = static_cast<int>(audio->playEffect(kReelSound));
    schedule([this](float dt) { playSoundLagan(dt); }, kReelRepeat, kReelKey);
}

// May be called with nothing playing: it then just clears the repeat. Without the unschedule the
// sound would return within two seconds.
void MiniGameFishingScene::stopSoundLagan() {
    if (_reelEffect >= 0) engine::AudioEngine::getInstance()->stopEffect(static_cast<unsigned>(_reelEffect));
    _reelEffect = -1;
    unschedule(kReelKey);
}

void MiniGameFishingScene::showLabel(const char* file, const engine::Vec2& at, float rise) {
    engine::Sprite* label = picture(file);
    label->setPosition(at);
    label->setName("pointsLabel");
    label->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, rise)), engine::FadeOut::create(0.5f),
                                              engine::RemoveSelf::create()));
    addChild(label, 10);
}

// Takes two seconds in two legs. The second ends on _boatPoint, the position the catch waits for
// before it scores.
void MiniGameFishingScene::flyToBoat(engine::Node* node, float endScale) {
    node->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(1.0f, _gatherPoint), engine::ScaleTo::create(1.0f, 0.6f),
                              engine::RotateBy::create(1.0f, 360)),
        engine::Spawn::create(engine::MoveTo::create(1.0f, _boatPoint), engine::ScaleTo::create(1.0f, endScale),
                              engine::RotateBy::create(1.0f, 480))));
}
