#pragma once
// The friend-games banner: an animated icon that slides in at a screen edge of the overlay scene and
// promotes another of our games (the one the Java part offers), or, in its place, the Java part's
// stickee ad.
//
//   qp::Singleton<qp::FriendGameAdService>::getInstance()->showAD(true, FriendGameAdService::kLeftMiddle);
//
// The service makes the banner layer the first time it is to be shown and puts it into the overlay scene
// (NotificationScene); later calls find it there again by its tag. Which ad shows: the friend-game icon
// when the Java part has a friend-game ad for a game we know, the stickee ad when the Java part has one
// ready, a draw against the remote configuration's friend-game rate when both are there.
//
// At rest a sixth of the icon lies beyond the screen edge; tapping it asks the Java part to open the
// promoted game and slides the icon out. "WillShowAdGame:<game>" and "ClickAdGame:<game>" go to the
// analytics events of the Java part.
#include <string>
#include <vector>

#include "Framework/Singleton.h"
#include "engine/core/Layer.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
enum class TouchEventType;
}  // namespace engine::ui

namespace qp {

class FriendGameAdLayer;

class FriendGameAdService : public engine::Ref, public Singleton<FriendGameAdService> {
public:
    /// The promoted game (the Java part's friend-game type).
    enum GameType : int { kGameNone = -1, kGamePetClinic = 0, kGameBabyCare = 1, kGameDentist = 2 };
    /// Where the icon rests: bottom, middle or top of the left or right edge.
    enum ADPosition : int {
        kLeftBottom = 0, kRightBottom = 1, kLeftMiddle = 2, kRightMiddle = 3, kLeftTop = 4, kRightTop = 5,
    };
    /// Ad types the banner shows.
    enum AdType : int { kAdNone = -1, kAdFriendGame = 0, kAdStickee = 1 };

    /// The game the Java part offers; -1 while friend games are off in the remote configuration.
    virtual int getShowingGameType();

    /// Shows or hides the banner at `pos`. The first show makes the banner and adds it to the overlay;
    /// hiding before any show does nothing.
    void showAD(bool show, ADPosition pos);

    /// The banner in the overlay scene, or null before the first show.
    FriendGameAdLayer* getAdLayer() const;
    /// The banner's tag in the overlay scene (0 before the first show).
    int getOverlayTag() const { return _tag; }

    /// The promoted game's name in the analytics events ("" for a type we do not promote).
    static const char* gameName(int gameType);
    /// The frame pictures of a game's icon animation (none for a type we do not promote).
    static std::vector<std::string> framesOfGame(int gameType);
    /// Seconds each frame shows, and the pause after each run of the frames.
    static float frameSecondsOfGame(int gameType);
    static float pauseAfterFramesOfGame(int gameType);

    virtual ~FriendGameAdService();

protected:
    friend class Singleton<FriendGameAdService>;
    FriendGameAdService() = default;

private:
    int _tag = 0;
};

class FriendGameAdLayer : public engine::Layer {
public:
    using GameType = FriendGameAdService::GameType;
    using ADPosition = FriendGameAdService::ADPosition;
    static constexpr const char* kEffectFrames[4] = {"fgames/effect1.png", "fgames/effect2.png",
                                                     "fgames/effect3.png", "fgames/effect4.png"};
    static constexpr float kSlideInDelay = 0.8f;
    static constexpr float kEffectFrameSeconds = 0.1f;

    ENGINE_CREATE_FUNC(FriendGameAdLayer)
    bool init() override;

    virtual bool getbShow() const { return _bShow; }
    virtual void setbShow(bool show) { _bShow = show; }
    virtual int getShowingAdType() const { return _showingAdType; }
    virtual void setShowingAdType(int type) { _showingAdType = type; }
    virtual GameType getShowingGameType() const { return _showingGameType; }
    virtual void setShowingGameType(GameType game) { _showingGameType = game; }
    virtual ADPosition getShowingPos() const { return _showingPos; }
    virtual void setShowingPos(ADPosition pos) { _showingPos = pos; }
    virtual engine::Sprite* getAdIconSprite() const { return _adIconSprite; }
    virtual void setAdIconSprite(engine::Sprite* sprite) { _adIconSprite = sprite; }
    virtual engine::ui::Button* getButton() const { return _button; }
    virtual void setButton(engine::ui::Button* button) { _button = button; }
    virtual engine::Vec2 getStartPos() const { return _startPos; }
    virtual void setStartPos(const engine::Vec2& pos) { _startPos = pos; }
    virtual engine::Vec2 getEndPos() const { return _endPos; }
    virtual void setEndPos(const engine::Vec2& pos) { _endPos = pos; }

    /// Shows (slides in) or hides (slides out) the ad for `game` at `pos`.
    void showAD(bool show, GameType game, ADPosition pos);
    /// The icon's button: a touch let go inside it opens the promoted game and slides the icon out.
    void adBtnCallBack(engine::Ref* sender, engine::ui::TouchEventType type);

    /// The frame pictures of the game type loaded last.
    const std::vector<std::string>& getFrameFiles() const { return _frameFiles; }
    int getFrameCount() const { return static_cast<int>(_frameFiles.size()); }

    FriendGameAdLayer() = default;

protected:
    /// The ad type to show for `game` now: friend game, stickee, or none.
    int chooseAdType(int game);
    void loadFrames(int game);
    void setPositionBytype(ADPosition pos);
    void inSence();
    void outSence();
    void playAnimate();

    bool _bShow = false;
    int _showingAdType = FriendGameAdService::kAdNone;
    GameType _showingGameType = FriendGameAdService::kGameNone;
    ADPosition _showingPos = FriendGameAdService::kLeftBottom;
    engine::Sprite* _adIconSprite = nullptr;  // a child
    engine::ui::Button* _button = nullptr;    // a child of the icon
    engine::Vec2 _startPos;
    engine::Vec2 _endPos;
    std::vector<std::string> _frameFiles;
};

}  // namespace qp
