/*
 * Gives the mini games stateless helpers for resource paths, window fitting, sprites, buttons,
 * frame animations, sounds, stored values, date codes and random numbers. Layout helpers ask the
 * director for the window size on each call, so their results follow the current window and must
 * be recomputed if it changes. The sprite and button makers answer a missing picture with an empty
 * object, while the animation makers return null when no frame loads. Stored values go through
 * MiniGameService's static accessors rather than being cached here.
 */
#include "MiniGames/MiniGameUtil.h"

#include <algorithm>
#include <cstdint>

#include "MiniGames/MiniGameService.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

// A null file name yields the folder itself, with its trailing slash.
std::string inFolder(const char* folder, const char* file) { return std::string(folder) + (file ? file : ""); }

engine::Size windowSize() { return engine::Director::getInstance()->getWinSize(); }

// True on iOS and on no other platform, whatever the device is; both retina checks below build on
// it.
bool isOtherPhone() { return engine::Device::getTargetPlatform() == engine::TargetPlatform::IOS; }

// Puts the layer, scaled to fit, at the fraction (fx, fy) of the room the window leaves around it:
// 0 the left or bottom edge, 0.5 the middle, 1 the right or top edge.
void placeFitted(engine::Node* layer, const engine::Size& size, float fx, float fy) {
    if (!layer) return;
    const engine::Size win = windowSize();
    const float fit = MiniGameUtil::calculateFitScaleTimes(size);
    // With the anchor at the lower left corner, the position set below is that corner and scaling
    // grows the layer up and to the right from it.
    layer->setAnchorPoint(engine::Vec2(0, 0));
    layer->setScale(fit);
    // Fitting uses the smaller ratio, so at least one axis has no room left and its fraction has
    // no effect. A 640x960 layer in a 1280x960 window gets fit 1, leaving 640 of width and 0 of
    // height; fx 0.5 puts it at x 320, y 0.
    layer->setPosition(engine::Vec2((win.width - fit * size.width) * fx, (win.height - fit * size.height) * fy));
}

}  // namespace

std::string MiniGameUtil::getUICommonPath(const char* file) { return inFolder("MiniGames/UICommon/", file); }
std::string MiniGameUtil::getFindDiffPath(const char* file) { return inFolder("MiniGames/FindDifferences/", file); }
std::string MiniGameUtil::getSortingPath(const char* file) { return inFolder("MiniGames/Sorting/", file); }
std::string MiniGameUtil::getJumpPath(const char* file) { return inFolder("MiniGames/Jump/", file); }
std::string MiniGameUtil::getBirdFlyPath(const char* file) { return inFolder("MiniGames/BirdFly/", file); }
std::string MiniGameUtil::getBreakOutPath(const char* file) { return inFolder("MiniGames/BreakOut/", file); }
std::string MiniGameUtil::getFishingPath(const char* file) { return inFolder("MiniGames/Fishing/", file); }
std::string MiniGameUtil::getGetThingPath(const char* file) { return inFolder("MiniGames/GetThing/", file); }
std::string MiniGameUtil::getCardMemoryPath(const char* file) { return inFolder("MiniGames/CardMemory/", file); }
std::string MiniGameUtil::getWhackBooPath(const char* file) { return inFolder("MiniGames/WhackBoo/", file); }
std::string MiniGameUtil::getGetJumpLadderPath(const char* file) { return inFolder("MiniGames/JumpLadder/", file); }
std::string MiniGameUtil::getParkourPath(const char* file) { return inFolder("MiniGames/Parkour/", file); }

float MiniGameUtil::calculateFitScaleTimes(const engine::Size& size) {
    // A size without area would divide by zero, so it counts as already fitting.
    if (size.width <= 0 || size.height <= 0) return 1.0f;
    const engine::Size win = windowSize();
    // The smaller ratio keeps the whole size inside the window, perhaps with bars on one axis.
    return std::min(win.width / size.width, win.height / size.height);
}

float MiniGameUtil::calculateFillScaleTimes(const engine::Size& size) {
    if (size.width <= 0 || size.height <= 0) return 1.0f;
    const engine::Size win = windowSize();
    // The larger ratio covers the window and lets one axis run over: 640x960 in a 1280x960 window
    // gives 2, so the content becomes 1920 high.
    return std::max(win.width / size.width, win.height / size.height);
}

void MiniGameUtil::scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& size) { placeFitted(layer, size, 0, 0); }
void MiniGameUtil::scaleLayerToMiddleBottom(engine::Node* layer, const engine::Size& size) { placeFitted(layer, size, 0.5f, 0); }
void MiniGameUtil::scaleLayerToRightbottom(engine::Node* layer, const engine::Size& size) { placeFitted(layer, size, 1, 0); }
void MiniGameUtil::scaleLayerToLeftTop(engine::Node* layer, const engine::Size& size) { placeFitted(layer, size, 0, 1); }
void MiniGameUtil::scaleLayerToMiddleTop(engine::Node* layer, const engine::Size& size) { placeFitted(layer, size, 0.5f, 1); }
void MiniGameUtil::scaleLayerToRightTop(engine::Node* layer, const engine::Size& size) { placeFitted(layer, size, 1, 1); }

bool MiniGameUtil::isIpad() { return false; }

// As isIpad() is constantly false, this comes down to iOS with a window wider than 320; exactly
// 320 does not count. dynamicValue doubles its argument on this answer.
bool MiniGameUtil::shouldShowHighRetinaImages() { return isIpad() || (isOtherPhone() && windowSize().width > 320); }

bool MiniGameUtil::isPhoneRetina() { return isOtherPhone() && windowSize().height > 960; }

std::string MiniGameUtil::convertIntToString(int value) { return std::to_string(value); }

engine::Vec2 MiniGameUtil::getLocationByTouchesInNode(const std::vector<engine::Touch*>& touches, engine::Node* node) {
    // Only the first touch is used. The origin returned for an empty list, a null touch or a null
    // node cannot be told from a real touch at the node's origin.
    if (touches.empty() || !touches.front() || !node) return engine::Vec2(0, 0);
    return node->convertToNodeSpace(touches.front()->getLocation());
}

engine::Sprite* MiniGameUtil::createCommonSprite(const std::string& file) {
    // A missing picture is logged and replaced by an empty sprite, so that callers such as
    // createTopBar can use the result without a null check.
    if (engine::Sprite* sprite = engine::Sprite::create(getUICommonPath(file.c_str()))) return sprite;
    engine::log("MiniGameUtil: no picture %s in the common folder", file.c_str());
    return engine::Sprite::create();
}

engine::Sprite* MiniGameUtil::createPackSprite(const std::string& path, const char* game) {
    // Takes the complete path, unlike createCommonSprite, which adds the common folder; `game`
    // serves only to label the log line.
    if (engine::Sprite* sprite = engine::Sprite::create(path)) return sprite;
    engine::log("%s: no picture \"%s\"", game ? game : "arcade", path.c_str());
    return engine::Sprite::create();
}

engine::ui::Button* MiniGameUtil::createCommonButton(const std::string& normal, const std::string& pressed,
                                                     const std::string& name, std::function<void(engine::Ref*)> onClick) {
    engine::ui::Button* button = engine::ui::Button::create(getUICommonPath(normal.c_str()), getUICommonPath(pressed.c_str()));
    // The plain fallback button still receives the name and the click handler, so lookups by name
    // keep working when the pictures are missing.
    if (!button) button = engine::ui::Button::create();
    button->setName(name);
    button->addClickEventListener(std::move(onClick));
    return button;
}

engine::Sprite* MiniGameUtil::createTopBar(const std::string& file, float width, float top) {
    engine::Sprite* bar = createCommonSprite(file);
    const engine::Size size = bar->getContentSize();
    // Half the height below `top`, so a bar with a centred anchor touches `top` with its upper
    // edge.
    bar->setPosition(engine::Vec2(width / 2, top - size.height / 2));
    // Stretches the width alone: a 320 wide picture for width 640 gets a horizontal scale of 2 and
    // keeps its height. The empty fallback sprite has no width to divide by and is left unscaled.
    if (size.width > 0) bar->setScaleX(width / size.width);
    return bar;
}

MiniGameImageLabelSprite* MiniGameUtil::createDigitLabel(const std::string& prefix) {
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    label->mapDigits(getUICommonPath(prefix.c_str()));
    return label;
}

engine::Animate* MiniGameUtil::createFrameAnimation(const std::vector<std::string>& files, float delay, bool restoreFirst) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(restoreFirst);
    for (const std::string& file : files) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
        // A file that fails to load is left out, which shortens the animation: three files at 0.1
        // s with one missing play for 0.2 s.
        if (!texture) continue;
        const engine::Size size = texture->getContentSize();
        animation->addFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height)));
    }
    // Callers must check for null before running the result, as createFrameLoop does here and the
    // tap layer does with the loop.
    if (animation->getFrames().empty()) return nullptr;
    return engine::Animate::create(animation);
}

engine::Action* MiniGameUtil::createFrameLoop(const std::vector<std::string>& files, float delay) {
    engine::Animate* once = createFrameAnimation(files, delay);
    return once ? engine::RepeatForever::create(once) : nullptr;
}

void MiniGameUtil::playCommonSound(const char* file) {
    engine::AudioEngine::getInstance()->playEffect(std::string("sound/MiniGames/Common/") + (file ? file : ""));
}

// Packs the date into decimal digits: year 2024, month 3, day 7 gives 20240000 + 300 + 7 =
// 20240307. Later dates give larger codes, so codes can be compared, but their difference is not a
// number of days.
int MiniGameUtil::dateCode(const engine::LocalDate& date) { return date.year * 10000 + date.month * 100 + date.day; }

int MiniGameUtil::todayDateCode() { return dateCode(engine::Clock::localDate()); }

// This key is separate from the service's diamond and gold wallet keys. The key strings in this
// group name saved data, so renaming one makes its getter fall back to the default.
int MiniGameUtil::getTotalCoins() { return MiniGameService::getIntegerForKey("MY_COINS", 0); }
void MiniGameUtil::setTotalCoins(int coins) { MiniGameService::setIntegerForKey("MY_COINS", coins); }
int MiniGameUtil::getLotteryTimes() { return MiniGameService::getIntegerForKey("F_LOTTERY_TIMES", 0); }
void MiniGameUtil::setLotteryTimes(int times) { MiniGameService::setIntegerForKey("F_LOTTERY_TIMES", times); }
bool MiniGameUtil::getWillShowCoins() { return MiniGameService::getBoolForKey("WillShowCoins", false); }
void MiniGameUtil::setWillShowCoins(bool show) { MiniGameService::setBoolForKey("WillShowCoins", show); }
float MiniGameUtil::getCoinsConvertValue() { return MiniGameService::getFloatForKey("CoinsConvertValue", 1.0f); }
void MiniGameUtil::setCoinsConvertValue(float value) { MiniGameService::setFloatForKey("CoinsConvertValue", value); }

int createRandomInt(int a, int b) {
    // The bounds may come in either order, and both can be returned.
    if (b < a) std::swap(a, b);
    // The subtraction is done in 64 bits because b - a can overflow an int when the bounds lie far
    // apart. Equal bounds give a span of 1, hence that very value.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a)) + 1;  // 1 .. 2^32
    const uint64_t r = engine::Random::arc4random();
    // The remainder is below span, so the sum stays within a..b and fits an int again. For bounds
    // 5 and 2, swapped to 2 and 5, span is 4; r = 10 leaves 2 and returns 4.
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
}

float dynamicValue(float x) { return MiniGameUtil::shouldShowHighRetinaImages() ? 2 * x : x; }
