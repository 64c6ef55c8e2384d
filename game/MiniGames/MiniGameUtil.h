#pragma once
// Helpers every page and game of the arcade uses: where each game keeps its pictures, fitting a layer of
// the design size into the window at a corner or an edge, the device tests, integer-to-text, the date
// code of the daily-first rule, and the random integers and distances of the games.
//
//     auto* bg = engine::Sprite::create(MiniGameUtil::getUICommonPath("bar1.png"));
//     MiniGameUtil::scaleLayerToMiddleTop(topLayer, kMiniGameSizeDevice);
//     const int lane = createRandomInt(0, 2);
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"

namespace engine {
class Action;
class Animate;
class Node;
class Ref;
class Sprite;
class Touch;
namespace ui {
class Button;
}
}  // namespace engine
class MiniGameImageLabelSprite;

class MiniGameUtil {
public:
    /// A notification name that nothing posts or listens to.
    static constexpr const char* kGetCoinsNotificationKey = "kGetCoinsNotificationKey";

    // ---- asset folders: the path of a file of the common folder or of one game's folder ----
    static std::string getUICommonPath(const char* file);      ///< "MiniGames/UICommon/"
    static std::string getFindDiffPath(const char* file);      ///< "MiniGames/FindDifferences/"
    static std::string getSortingPath(const char* file);       ///< "MiniGames/Sorting/"
    static std::string getJumpPath(const char* file);          ///< "MiniGames/Jump/"
    static std::string getBirdFlyPath(const char* file);       ///< "MiniGames/BirdFly/"
    static std::string getBreakOutPath(const char* file);      ///< "MiniGames/BreakOut/"
    static std::string getFishingPath(const char* file);       ///< "MiniGames/Fishing/"
    static std::string getGetThingPath(const char* file);      ///< "MiniGames/GetThing/"
    static std::string getCardMemoryPath(const char* file);    ///< "MiniGames/CardMemory/"
    static std::string getWhackBooPath(const char* file);      ///< "MiniGames/WhackBoo/"
    static std::string getGetJumpLadderPath(const char* file); ///< "MiniGames/JumpLadder/"
    static std::string getParkourPath(const char* file);       ///< "MiniGames/Parkour/"

    // ---- fitting the design size into the window (W x H) ----
    /// min(W / w, H / h): the whole of `size` shows.
    static float calculateFitScaleTimes(const engine::Size& size);
    /// max(W / w, H / h): `size` covers the window.
    static float calculateFillScaleTimes(const engine::Size& size);
    /// Each sets the layer's anchor to (0, 0), its scale to the fit factor and puts it at that corner or
    /// edge of the window.
    static void scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToMiddleBottom(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToRightbottom(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToLeftTop(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToMiddleTop(engine::Node* layer, const engine::Size& size);
    static void scaleLayerToRightTop(engine::Node* layer, const engine::Size& size);

    // ---- device tests (all false on Android) ----
    /// The engine names no tablet of the other platform, so this is false everywhere.
    static bool isIpad();
    /// A tablet, or a phone of the other platform whose window is wider than 320 points.
    static bool shouldShowHighRetinaImages();
    /// A phone of the other platform whose window is taller than 960 points.
    static bool isPhoneRetina();

    // ---- others ----
    static std::string convertIntToString(int value);
    /// The first touch of `touches` in `node`'s space; (0, 0) for no touch or no node.
    static engine::Vec2 getLocationByTouchesInNode(const std::vector<engine::Touch*>& touches, engine::Node* node);

    /// The date code the daily-first rule compares: year x 10000 + month x 100 + day (month 1 to 12), so
    /// that a later day always has a larger code (20 December 2026 is 20261220, 5 January 2027 20270105).
    static int dateCode(const engine::LocalDate& date);
    /// The code of today on the engine's clock.
    static int todayDateCode();

    /// A sprite of a picture of the common folder; an empty sprite, with a log line, when it is missing
    /// (so that a page still stands).
    static engine::Sprite* createCommonSprite(const std::string& file);
    /// A sprite of the picture at `path` (a path in the pack); an empty sprite, with a log line naming
    /// `game`, when it is missing (so that a game still stands).
    static engine::Sprite* createPackSprite(const std::string& path, const char* game);
    /// A button of two pictures of the common folder, named `name`, calling `onClick`.
    static engine::ui::Button* createCommonButton(const std::string& normal, const std::string& pressed,
                                                  const std::string& name, std::function<void(engine::Ref*)> onClick);
    /// A bar of the common folder hanging from `top`, at the middle of and stretched to `width`.
    static engine::Sprite* createTopBar(const std::string& file, float width, float top);
    /// A label of the common folder's digit pictures `prefix` + digit + ".png".
    static MiniGameImageLabelSprite* createDigitLabel(const std::string& prefix);

    /// An action that shows the pictures `files` (paths in the pack) one after another, `delay` seconds
    /// each, for ever; null when none of them loads.
    static engine::Action* createFrameLoop(const std::vector<std::string>& files, float delay);
    /// The pictures `files` shown once, `delay` seconds each; with `restoreFirst` the node shows its own
    /// picture again at the end. Null when none of them loads.
    static engine::Animate* createFrameAnimation(const std::vector<std::string>& files, float delay,
                                                 bool restoreFirst = false);
    /// Plays a sound of the arcade's common sound folder ("sound/MiniGames/Common/").
    static void playCommonSound(const char* file);

    // ---- values no page reads or writes, kept in the user defaults store ----
    static int getTotalCoins();          ///< "MY_COINS", 0
    static void setTotalCoins(int coins);
    static int getLotteryTimes();        ///< "F_LOTTERY_TIMES", 0
    static void setLotteryTimes(int times);
    static bool getWillShowCoins();      ///< "WillShowCoins", false
    static void setWillShowCoins(bool show);
    static float getCoinsConvertValue(); ///< "CoinsConvertValue", 1.0
    static void setCoinsConvertValue(float value);
};

/// A random integer in [a, b], both ends included: a + r mod (b - a + 1) for a 32-bit random r. Ends in
/// the wrong order are swapped; negative ranges work.
int createRandomInt(int a, int b);

/// A distance of the arcade's design: doubled where the high-resolution pictures show, else as it is
/// (always as it is on Android).
float dynamicValue(float x);
