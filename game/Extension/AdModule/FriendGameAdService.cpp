/*
 * Picks the ad for the banner and drives the promoted game's icon at the screen edge. The service
 * reads the offered game, finds or makes the layer in the overlay scene and hands the request on.
 * The layer then draws an ad type, builds the icon on the first friend-game show and runs it
 * through chained actions: a wait, the effect frames, the looping game frames, and a slide out on
 * hide or tap. _bShow and _showingAdType together decide whether a later call or tap has any
 * effect. The rest and exit points must be set before the icon comes in, because inSence and
 * outSence read them.
 */
#include "Extension/AdModule/FriendGameAdService.h"

#include "App/AppConfig.h"
#include "App/BXAD.h"
#include "App/BXSpread.h"
#include "Framework/NotificationScene.h"
#include "engine/core/ActionEase.h"
#include "engine/core/Actions.h"
#include "engine/core/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace qp {

namespace {

// One row of the table. frameSeconds is the time for one picture; a pauseAfter of 0 makes the
// frames loop without a gap.
struct PromotedGame {
    const char* name;
    std::vector<std::string> frames;
    float frameSeconds;
    float pauseAfter;
};

// The game type is the row index, so the rows must stay in the order of the GameType values. The
// table is static, so the returned pointer stays valid after the call.
const PromotedGame* promotedGame(int gameType) {
    static const PromotedGame games[] = {
        {"PetClinic", {"fgames/petclinic_1.png", "fgames/petclinic_2.png"}, 0.4f, 0.0f},
        {"BabyCare", {"fgames/babycare_1.png", "fgames/babycare_2.png"}, 0.4f, 0.0f},
        {"DentistOffice",
         {"fgames/dentist_1.png", "fgames/dentist_2.png", "fgames/dentist_3.png", "fgames/dentist_4.png",
          "fgames/dentist_5.png", "fgames/dentist_6.png", "fgames/dentist_7.png", "fgames/dentist_8.png"},
         0.15f, 0.2f},
    };
    // This turns away kGameNone (-1) as well as a type past the last row, such as 3.
    if (gameType < 0 || gameType >= static_cast<int>(std::size(games))) return nullptr;
    return &games[gameType];
}

/// A frame of the whole picture `file`; null (logged) when the picture cannot be read.
SpriteFrame* frameOfPicture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("friend games: no picture %s", file.c_str());
        return nullptr;
    }
    return SpriteFrame::createWithTexture(texture, Rect(Vec2(0, 0), texture->getContentSize()));
}

/// The frame animation of the pictures, `seconds` each; null when none of them can be read.
Animate* animateOf(const std::vector<std::string>& files, float seconds) {
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(seconds);
    // A picture that cannot be read is left out and the run gets shorter: with one of eight
    // missing at 0.15 s, it lasts 1.05 s instead of 1.2 s.
    for (const std::string& file : files)
        if (SpriteFrame* frame = frameOfPicture(file)) animation->addFrame(frame);
    if (animation->getFrames().empty()) return nullptr;
    return Animate::create(animation);
}

}  // namespace

// ---- the service ----

FriendGameAdService::~FriendGameAdService() = default;

int FriendGameAdService::getShowingGameType() { return BXSpread::getCurrentFriendGamesType(); }

const char* FriendGameAdService::gameName(int gameType) {
    const PromotedGame* game = promotedGame(gameType);
    return game ? game->name : "";
}

std::vector<std::string> FriendGameAdService::framesOfGame(int gameType) {
    const PromotedGame* game = promotedGame(gameType);
    return game ? game->frames : std::vector<std::string>{};
}

float FriendGameAdService::frameSecondsOfGame(int gameType) {
    const PromotedGame* game = promotedGame(gameType);
    return game ? game->frameSeconds : 0.0f;
}

float FriendGameAdService::pauseAfterFramesOfGame(int gameType) {
    const PromotedGame* game = promotedGame(gameType);
    return game ? game->pauseAfter : 0.0f;
}

// Null also comes back when the tagged child is gone or is of another class; showAD then makes a
// new layer and takes a new tag.
FriendGameAdLayer* FriendGameAdService::getAdLayer() const {
    if (_tag <= 0) return nullptr;
    // Found by its tag, and only when what is there is the banner.
    return dynamic_cast<FriendGameAdLayer*>(NotificationScene::getInstance()->getChildByTag(_tag));
}

void FriendGameAdService::showAD(bool show, ADPosition pos) {
    const int game = getShowingGameType();
    FriendGameAdLayer* layer = getAdLayer();
    if (!layer) {
        // Hiding must not build a layer just to hide it.
        if (!show) return;
        layer = FriendGameAdLayer::create();
        if (!layer) return;
        _tag = NotificationScene::getInstance()->setNode(layer);
    }
    // The Java part may offer a game we have no icon for: that is no friend-game ad.
    layer->showAD(show, promotedGame(game) ? static_cast<GameType>(game) : kGameNone, pos);
}

// ---- the banner layer ----

bool FriendGameAdLayer::init() {
    if (!Layer::init()) return false;
    _bShow = false;
    _showingAdType = FriendGameAdService::kAdNone;
    return true;
}

// Needs a known game and the Java part's word before the icon counts as available. With both ads
// available, the draw r lies in [0, 1), so a rate of 0.3 picks the icon for r = 0.25 and the
// stickee for r = 0.3; a rate of 0 gives the stickee each time and a rate of 1 the icon.
int FriendGameAdLayer::chooseAdType(int game) {
    const bool friendGame = game != FriendGameAdService::kGameNone && BXSpread::isFriendGamesHasAd();
    const bool stickee = BXAD::isStickeeReady();
    if (friendGame && stickee) {
        const double r = static_cast<double>(Random::lrand48()) * (1.0 / 2147483648.0);
        return r < AppConfig::getInstance()->getFriendGameRate() ? FriendGameAdService::kAdFriendGame
                                                                 : FriendGameAdService::kAdStickee;
    }
    if (friendGame) return FriendGameAdService::kAdFriendGame;
    if (stickee) return FriendGameAdService::kAdStickee;
    return FriendGameAdService::kAdNone;
}

// A show draws the ad type again; a hide keeps the type of the last show, so that the same ad is
// taken down. The two kinds replace each other: the stickee branch slides the icon out, and the
// icon branch switches the stickee off.
void FriendGameAdLayer::showAD(bool show, GameType game, ADPosition pos) {
    setShowingGameType(game);
    setShowingPos(pos);

    // A hide while nothing is shown ends here, with just the game and position stored.
    if (!_bShow || show) {
        if (!show) return;
        const int adType = chooseAdType(game);
        if (_bShow && adType == _showingAdType) return;  // already on screen
        _showingAdType = adType;
    }

    _bShow = show;
    // With no ad to show, the flag drops back to false, so the code below slides out an icon left
    // from before and the next show draws again.
    if (_showingAdType == FriendGameAdService::kAdNone) _bShow = false;

    if (_showingAdType == FriendGameAdService::kAdStickee) {
        if (_adIconSprite) outSence();
        BXAD::showMCAdStickeeDirectly(_bShow, pos);
        return;
    }

    // Must come before the slides: outSence takes its picture from this list and playAnimate loops
    // over it. For kGameNone the list is empty and the icon keeps the picture it has.
    loadFrames(game);

    if (!_adIconSprite) {
        if (!_bShow || game == FriendGameAdService::kGameNone) return;
        // The first picture of this game gives the icon its size, whichever game is promoted. Its
        // table row must keep at least one picture, as front() is called without a test.
        const std::vector<std::string> first = FriendGameAdService::framesOfGame(FriendGameAdService::kGameBabyCare);
        Sprite* icon = Sprite::create(first.front());
        if (!icon) {
            log("friend games: the icon could not be made");
            // Clearing the flag lets the next show try to make the icon again instead of taking it
            // as already on screen.
            _bShow = false;
            return;
        }
        // The button gets the icon's size and sits at its lower left corner, so it covers the icon
        // and takes the touches for it. As a child it also moves, scales and hides with the icon.
        ui::Button* button = ui::Button::create();
        button->setScale9Enabled(true);
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(icon->getContentSize());
        button->setAnchorPoint(Vec2(0, 0));
        button->setPosition(Vec2(0, 0));
        button->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) { adBtnCallBack(sender, type); });
        icon->setName("friendGameIcon");
        icon->addChild(button);
        icon->setPosition(Vec2(-icon->getContentSize().width * 0.5f, getContentSize().height * 0.5f));
        addChild(icon);
        _adIconSprite = icon;
        _button = button;
    }

    if (!_bShow || game == FriendGameAdService::kGameNone) {
        outSence();
        BXAD::showMCAdStickeeDirectly(false, 0);
        return;
    }

    // Sets the start and end points that inSence, and later outSence, use.
    setPositionBytype(pos);
    inSence();
    BXAD::showMCAdStickeeDirectly(false, 0);
    BXSpread::flurryLogEventForApp((std::string("WillShowAdGame:") + FriendGameAdService::gameName(game)).c_str(),
                                   false);
}

void FriendGameAdLayer::adBtnCallBack(Ref*, ui::TouchEventType type) {
    if (type != ui::TouchEventType::ENDED) return;
    // A tap on the icon on its way out (or a second tap) opens nothing more.
    if (!_bShow || _showingAdType != FriendGameAdService::kAdFriendGame) return;
    // The game is opened before the slide out starts; clearing _bShow afterwards is what makes a
    // second tap return early.
    BXSpread::openFriendGamesAdType(_showingGameType);
    outSence();
    _bShow = false;
    BXSpread::flurryLogEventForApp(
        (std::string("ClickAdGame:") + FriendGameAdService::gameName(_showingGameType)).c_str(), false);
}

void FriendGameAdLayer::loadFrames(int game) { _frameFiles = FriendGameAdService::framesOfGame(game); }

// Works out the icon's centre at rest and out of sight. For an icon 90 wide on a layer 960 wide,
// the rest point is x = 30 on the left or 930 on the right, and the exit point is x = -45 or 1005,
// where the icon just clears the edge. Both points share one height, so the exit is level.
void FriendGameAdLayer::setPositionBytype(ADPosition pos) {
    if (!_adIconSprite) return;
    const int w = static_cast<int>(_adIconSprite->getContentSize().width);
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    const float rest = static_cast<float>(w / 3);
    const float away = static_cast<float>(w / 2);
    float y = 0.5f * H;
    bool right = false;
    switch (pos) {
        case FriendGameAdService::kLeftBottom: y = 0.2f * H; break;
        case FriendGameAdService::kRightBottom: y = 0.2f * H; right = true; break;
        case FriendGameAdService::kRightMiddle: right = true; break;
        case FriendGameAdService::kLeftTop: y = 0.8f * H; break;
        case FriendGameAdService::kRightTop: y = 0.8f * H; right = true; break;
        default: break;  // the left middle, and any other value
    }
    _startPos = right ? Vec2(W - rest, y) : Vec2(rest, y);
    _endPos = right ? Vec2(W + away, y) : Vec2(-away, y);
}

// Puts the invisible icon straight at its rest point and shows it after kSlideInDelay. Stopping
// the old actions first matters: a slide out still running would go on moving the icon and then
// hide it. The scale is reset because such a slide may stop while the icon is enlarged.
void FriendGameAdLayer::inSence() {
    if (!_adIconSprite) return;
    _adIconSprite->setVisible(false);
    _adIconSprite->stopAllActions();
    _adIconSprite->setScale(1.0f);
    _adIconSprite->setPosition(_startPos);
    _adIconSprite->setTexture(kEffectFrames[0]);
    std::vector<FiniteTimeAction*> steps{DelayTime::create(kSlideInDelay), Show::create()};
    if (Animate* sparkle = animateOf({std::begin(kEffectFrames), std::end(kEffectFrames)}, kEffectFrameSeconds))
        steps.push_back(sparkle);
    // The game frames start when the four effect frames end, 0.8 + 0.4 = 1.2 s after the call. If
    // no effect picture can be read, that step is missing and they start at 0.8 s.
    steps.push_back(CallFunc::create([this] { playAnimate(); }));
    _adIconSprite->runAction(Sequence::create(steps));
}

// Ends the endless frame loop, then swells the icon for 0.2 s and moves it out for 0.2 s while it
// shrinks back. Hide comes last so that the icon stays visible during the move.
void FriendGameAdLayer::outSence() {
    if (!_adIconSprite) return;
    _adIconSprite->stopAllActions();
    if (!_frameFiles.empty()) _adIconSprite->setTexture(_frameFiles.front());
    _adIconSprite->runAction(Sequence::create(
        ScaleTo::create(0.2f, 1.2f),
        Spawn::create(EaseExponentialIn::create(MoveTo::create(0.2f, _endPos)), ScaleTo::create(0.2f, 1.0f)),
        Hide::create()));
}

// Builds the endless loop for the current game. The dentist frames take 8 * 0.15 = 1.2 s, and with
// the 0.2 s pause one round lasts 1.4 s. The loop runs until outSence or inSence stops the icon's
// actions.
void FriendGameAdLayer::playAnimate() {
    if (!_adIconSprite || _frameFiles.empty()) return;
    Animate* frames = animateOf(_frameFiles, FriendGameAdService::frameSecondsOfGame(_showingGameType));
    if (!frames) return;
    const float pause = FriendGameAdService::pauseAfterFramesOfGame(_showingGameType);
    ActionInterval* run = frames;
    if (pause > 0) run = Sequence::create(frames, DelayTime::create(pause));
    _adIconSprite->runAction(RepeatForever::create(run));
}

}  // namespace qp
