/*
 * Shows the outcome of a game, pays the reward and leads the player out. showResult() updates the
 * best score and works out the payout, then scene() builds either the target page or the free
 * page. On the free page a chain of timed callbacks fills the medal bar, shows a trophy when a
 * level was gained, then brings in the poster and the Quit button. upLoadData() pays the wallet
 * once, from the trophy step or from Quit(). Leaving is blocked until isReady() holds and, through
 * _leaving, after the first accepted tap.
 */
#include "MiniGames/MiniGameResult.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/BXSpread.h"
#include "App/GameAnalyticsService.h"
#include "App/GameApplication.h"
#include "MiniGames/MiniGameFonts.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGamePopLayer.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace {

engine::Sprite* commonSprite(const std::string& file) { return MiniGameUtil::createCommonSprite(file); }

// The page's dark backdrop, standing on the bottom edge at the middle.
engine::Sprite* shadeOfDesignWidth() {
    engine::Sprite* shade = commonSprite("ui_bg.png");
    shade->setAnchorPoint(engine::Vec2(0.5f, 0));
    shade->setPosition(engine::Vec2(kMiniGameSizeDevice.width / 2, 0));
    return shade;
}

engine::Vec2 at(const engine::Size& size, float fx, float fy) { return engine::Vec2(fx * size.width, fy * size.height); }

// Digits stand without extra gaps. The alignment decides which way a long number grows: scores
// spread from the centre, the payout runs to the right of its gem.
MiniGameImageLabelSprite* numberLabel(const char* prefix, int value, MiniGameImageLabelSpriteTextAlignment alignment) {
    MiniGameImageLabelSprite* label = MiniGameUtil::createDigitLabel(prefix);
    label->setTextWithSpace(std::to_string(value).c_str(), 0, kMiniGameImageLabelFile, alignment);
    return label;
}

// The poster pictures and the friend games they stand for, by the index the Java part gives.
struct FriendGame {
    // Serves as both the normal and the pressed picture of the poster button.
    const char* picture;
    // Sent to the analytics service when the poster is built and when it is tapped.
    const char* name;
};
// The index checks in this class compare with 3, the length of this table, so a new entry needs
// them changed as well.
constexpr FriendGame kFriendGames[] = {{"ui_ic_2.png", "PetVet"}, {"ui_ic_3.png", "BabyCare"}, {"ui_ic_1.png", "DoctorGames"}};

// Levels outside 2 to 5 give an empty name, and the trophy line then has no metal in it.
const char* trophyName(int level) {
    switch (level) {
    case 2: return "COPPER";
    case 3: return "SLIVER";
    case 4: return "  GOLD";
    case 5: return "RAINBOW";
    default: return "";
    }
}

}  // namespace

const char* MiniGameResult::friendGameName(int index) {
    return index >= 0 && index < 3 ? kFriendGames[index].name : "";
}

// Pays in proportion to the score, cut down to a whole number and capped at the game's maximum.
// With 100 for a top score of 400, a score of 50 gives 12.5 and pays 12, and anything above 400
// pays 100.
int MiniGameResult::payoutFor(const MiniGameBean& game, int score) {
    const int maxMoney = game.getMaxMoney();
    if (score <= 0) return 0;
    // Keeps the division below from meeting a zero; a game without a top score pays in full for
    // any positive score.
    if (game.getMaxScore() <= 0) return maxMoney;
    if (score > game.getMaxScore()) return maxMoney;
    return static_cast<int>(static_cast<float>(maxMoney) / static_cast<float>(game.getMaxScore()) * static_cast<float>(score));
}

engine::Node* MiniGameResult::showResult(const MiniGameBean& game, int score) {
    int best = MiniGameService::getIntegerForKey(game.getKey(), 0);
    // An equal score writes nothing, and since a missing record reads as 0, the first record must
    // be above 0.
    if (score > best) {
        best = score;
        MiniGameService::setIntegerForKey(game.getKey(), best);
    }
    engine::Node* page = scene(score, payoutFor(game, score), best);
    // The page lies over the finished game instead of replacing it; with no scene running, the
    // caller gets the page without a parent.
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) running->addChild(page, 10);
    return page;
}

engine::Node* MiniGameResult::scene(int score, int money, int bestScore) {
    auto* holder = engine::Node::create();
    MiniGameResult* page = create();
    holder->addChild(page, 0);
    MiniGameService* service = MiniGameService::getInstance();
    page->_score = score;
    // Target play ignores `money` and `bestScore`, and returns before the play counter and the
    // bonuses.
    if (service->isTargetMode()) {
        page->_targetScore = service->getTargetScore();
        page->_reached = score >= page->_targetScore;
        page->initTargerResultLayer();
        return holder;
    }

    MiniGameData* data = qp::Singleton<MiniGameData>::getInstance();
    const MiniGameBean game = data->getMiniGameByID(service->getGlobleGameId());
    const std::string key = game.getKey();
    // Counts finished free plays of this game under its own key.
    MiniGameService::setIntegerForKey((key + "_PLAY_NUM").c_str(), MiniGameService::getIntegerForKey((key + "_PLAY_NUM").c_str(), 0) + 1);
    page->_payout = money;
    page->_bestScore = bestScore;
    const MiniGameSetting setting = data->getSetting();
    // Granted once per game, when the first target is met by a play that already pays something:
    // 25 plus a first reward of 50 gives 75.
    if (setting.firstRewardEnabled && score >= game.getFirstTargetScore() && page->_payout > 0 &&
        !MiniGameService::getBoolForKey((key + "_FIRST_REWARD").c_str(), false)) {
        page->_payout += game.getFirstRewardMoney();
        MiniGameService::setBoolForKey((key + "_FIRST_REWARD").c_str(), true);
    } else if (setting.dayFirstRewardEnabled) {
        const int today = MiniGameUtil::todayDateCode();
        // An equal or smaller date code changes nothing, so the factor applies once for each new
        // day.
        if (today > MiniGameService::getIntegerForKey((key + "_FIRST_DAY").c_str(), 0)) {
            // The value multiplies the payout, and the fraction is dropped: 25 at a factor of 1.5
            // gives 37.
            page->_payout = static_cast<int>(static_cast<float>(page->_payout) * game.getDayFirstRewardDivided());
            MiniGameService::setIntegerForKey((key + "_FIRST_DAY").c_str(), today);
        }
    }
    page->initResultLayer();
    return holder;
}

MiniGameResult* MiniGameResult::create() {
    return engine::createObject<MiniGameResult>([&](MiniGameResult& page) {
        // Set before init() and the layout, which looks up the medals and the game's data by this
        // id.
        page._gameId = MiniGameService::getInstance()->getGlobleGameId();
        return page.init();
    });
}

bool MiniGameResult::init() {
    if (!engine::Layer::init()) return false;
    _popLayer = MINIGAMEUI::MiniGamePopLayer::create();
    // Without this the first touch beside a button would remove the layer that carries the whole
    // page.
    _popLayer->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(_popLayer, kMiniGameSizeDevice);
    scheduleUpdate();
    addChild(_popLayer);
    return true;
}

void MiniGameResult::update(float) {
    ++_counter;
    // _ready becomes 1 on the 30th update, about half a second at 60 frames a second, and this
    // branch does not run again while it stays 1.
    if (_ready == 0 && _counter >= 30) {
        _ready = 1;
        _counter = 29;
    }
}

// ---- free page ----------------------------------------------------------------------------------------

engine::Vec2 MiniGameResult::nextMedalPosition() const {
    // Places the medal against the right end of the bar. With a panel 400 wide, a frame of 200 and
    // a medal of 60, x is 200 + 100 + 30 = 330. The width is read from the current _nextMedal, so
    // that must be set first.
    const engine::Size ps = _panel->getContentSize();
    const float frame = _barFrame->getContentSize().width;
    const float medal = _nextMedal ? _nextMedal->getContentSize().width : 0;
    return engine::Vec2(0.5f * ps.width + frame / 2 + medal / 2, 0.37f * ps.height);
}

void MiniGameResult::initResultLayer() {
    MiniGameService* service = MiniGameService::getInstance();
    const MiniGameBean game = qp::Singleton<MiniGameData>::getInstance()->getMiniGameByID(_gameId);
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionCompleted(GAMissionTypeMiniGameFree, game.getTrackName());

    _levelUp = false;
    // Both medals are made before the experience is added, so they show the state the player had
    // on entering the page.
    _currentMedal = service->createMedal(_gameId, false);
    _nextMedal = service->createMedal(_gameId, true);
    const float before = service->getNowExpPercent(_gameId);
    service->addMedalExp(_gameId, _payout);
    const float after = service->getNowExpPercent(_gameId);
    // The whole part of the value counts levels and the fraction is the progress within one. Going
    // from 1.5 to 2.25 is a level gained, with 50 percent before and 25 after.
    _levelUp = std::floor(after) > std::floor(before);
    _percentBefore = static_cast<int>((before - std::floor(before)) * 100);
    _percentAfter = static_cast<int>((after - std::floor(after)) * 100);

    const engine::Size design = kMiniGameSizeDevice;
    _popLayer->setOpacity(196);
    _popLayer->addChild(shadeOfDesignWidth());

    _friendIndex = BXSpread::getCurrentFriendGamesType();
    _posterOffered = _friendIndex >= 0 && _friendIndex < 3;

    _panel = commonSprite("gfbarnew.png");
    _panel->setName("resultPanel");
    const engine::Size ps = _panel->getContentSize();
    // Places a node at fractions of the panel's size, so the layout follows the picture whatever
    // its dimensions.
    auto add = [this, &ps](engine::Node* node, float fx, float fy, int z = 0) {
        node->setPosition(at(ps, fx, fy));
        _panel->addChild(node, z);
    };
    add(commonSprite("sc.png"), 0.5f, 0.89f);
    _scoreLabel = numberLabel("time_", _score, kMiniGameImageLabelCenter);
    _scoreLabel->setName("scoreLabel");
    add(_scoreLabel, 0.5f, 0.79f);
    add(commonSprite("hs.png"), 0.5f, 0.72f);
    _bestLabel = numberLabel("time_", _bestScore, kMiniGameImageLabelCenter);
    _bestLabel->setName("bestLabel");
    add(_bestLabel, 0.5f, 0.62f);
    add(commonSprite("gem2.png"), 0.4f, 0.52f);
    _payoutLabel = numberLabel("hs_", _payout, kMiniGameImageLabelLeft);
    _payoutLabel->setName("payoutLabel");
    add(_payoutLabel, 0.48f, 0.47f);
    _barFrame = commonSprite("ui_jsjd.png");
    add(_barFrame, 0.5f, 0.37f);
    const float frame = _barFrame->getContentSize().width;
    // The mirror image of nextMedalPosition(), at the left end of the bar.
    _currentMedal->setPosition(
        engine::Vec2(0.5f * ps.width - frame / 2 - _currentMedal->getContentSize().width / 2, 0.37f * ps.height));
    _currentMedal->setName("currentMedal");
    _panel->addChild(_currentMedal);
    _nextMedal->setName("nextMedal");
    _nextMedal->setPosition(nextMedalPosition());
    _panel->addChild(_nextMedal, 10);

    _quitButton = MiniGameUtil::createCommonButton("quit1.png", "quit2.png", "quitButton",
                                                   [this](engine::Ref* sender) { Quit(sender); });
    auto* quitHolder = engine::Node::create();
    quitHolder->setScale(0.7f);
    // The holder shrinks its contents to 0.7, so the position is divided by 0.7 to land where
    // intended: -50 becomes about -71.4 here and -50 again on the panel. The button can then grow
    // to 1.0 and still appear at 0.7.
    _quitButton->setPosition(at(ps, 0.5f, -0.1f) * (1 / 0.7f));
    // Stays at zero size until nomalCallBack() or tipBallAnimation() brings it in, so the bar and
    // any trophy come first.
    _quitButton->setScale(0);
    quitHolder->addChild(_quitButton);
    _panel->addChild(quitHolder);

    engine::Sprite* fill = commonSprite("ui_jsjd_1.png");
    _progressBar = engine::ProgressTimer::create(fill);
    _progressBar->setName("progressBar");
    _progressBar->setType(engine::ProgressTimer::Type::BAR);
    // With the change rate below, this makes the bar grow sideways from its left end.
    _progressBar->setMidpoint(engine::Vec2(0, 1));
    _progressBar->setBarChangeRate(engine::Vec2(1, 0));
    _progressBar->setPosition(at(_barFrame->getContentSize(), 0.5f, 0.5f));
    _progressBar->setPercentage(static_cast<float>(_percentBefore));
    _barFrame->addChild(_progressBar);
    // A gained level first fills the bar to the end; the remainder is shown later by
    // continuLevelUp1().
    const float fillTo = _levelUp ? 100.0f : static_cast<float>(_percentAfter);
    // Runs at 60 percent a second: 50 to 80 takes half a second. The lower bound rules out a
    // negative duration.
    const float seconds = std::max(0.0f, (fillTo - static_cast<float>(_percentBefore)) / 60.0f);
    _progressBar->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.4f), engine::ProgressTo::create(seconds, fillTo),
        engine::CallFunc::create([this] { _levelUp ? medalUpCallBack() : nomalCallBack(); })));

    const float k = _posterOffered ? 1.3f : 1.0f;
    // Made just to measure the height, since the poster itself is not built until the bar has
    // finished.
    engine::Sprite* posterProbe = commonSprite("ui_ic_2.png");
    const float posterHeight = posterProbe->getContentSize().height;
    const float pageHeight = engine::Director::getInstance()->getWinSize().height;
    // Lifts the panel's centre by the poster's height, or by 1.3 times that when one is offered,
    // which leaves room for the Quit button hanging below the panel.
    _panel->setPosition(engine::Vec2(design.width / 2, ps.height / 2 + k * posterHeight));
    _panel->setScale(0.3f);
    // With a page of 960, a poster of 200 and a factor of 1.3, 700 remains, so a panel 1000 high
    // is shown at 0.7. A lower panel keeps its size.
    const float fitted = ps.height > 0 ? std::min(1.0f, (pageHeight - k * posterHeight) / ps.height) : 1.0f;
    _panel->runAction(engine::ScaleTo::create(0.3f, fitted));
    _popLayer->addChild(_panel);
}

// The common end of both paths. With a poster, Quit waits for the poster's badge; without one, it
// appears now.
void MiniGameResult::nomalCallBack() {
    if (_posterOffered) addStickee();
    else if (_quitButton) _quitButton->runAction(engine::ScaleTo::create(0.3f, 1.0f));
}

void MiniGameResult::medalUpCallBack() {
    // The trophy belongs to a full bar, so a call before the fill has ended is ignored.
    if (!_progressBar || _progressBar->getPercentage() < 100.0f) return;
    MiniGameService* service = MiniGameService::getInstance();
    const engine::Size ps = _panel->getContentSize();
    const engine::Size design = kMiniGameSizeDevice;
    // The trophy starts from this medal's place at the same size, so the medal has to make way for
    // it.
    _nextMedal->setVisible(false);

    _trophyPopup = MINIGAMEUI::MiniGamePopLayer::create();
    _trophyPopup->setName("trophyPopup");
    _trophyPopup->setIsSelfDismiss(false);
    _trophyPopup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // A layer normally ignores its anchor when placed; here the centre must sit on the given
    // position.
    _trophyPopup->setIgnoreAnchorPointForPosition(false);
    _trophyPopup->setPosition(engine::Vec2(ps.width / 2, design.height / 2 - 125 * sizeScale));
    _panel->addChild(_trophyPopup, 5);
    auto* tapAnywhere = engine::ui::Button::create();
    tapAnywhere->setName("trophyButton");
    // Lets the button, which has no picture, take the size set next, so a tap anywhere on the
    // pop-up reaches continuLevelUp().
    tapAnywhere->ignoreContentAdaptWithSize(false);
    tapAnywhere->setContentSize(_trophyPopup->getContentSize());
    tapAnywhere->setPosition(at(_trophyPopup->getContentSize(), 0.5f, 0.5f));
    tapAnywhere->addClickEventListener([this](engine::Ref* sender) { continuLevelUp(sender); });
    _trophyPopup->addChild(tapAnywhere);

    // The experience is already added, so this is the new level. Picture numbers are one lower:
    // level 3 loads ui_jbb_2.png.
    const int level = service->getMedalLevle(_gameId, false);
    _trophy = commonSprite("ui_jbb_" + std::to_string(level - 1) + ".png");
    _trophy->setName("trophy");
    const engine::Size big = _trophy->getContentSize();
    const engine::Size small = _nextMedal->getContentSize();
    // Makes the trophy start as large as the medal: 60 against 240 gives 0.25. The scales are kept
    // for the flight back in continuLevelUp().
    _trophyScaleX = big.width > 0 ? small.width / big.width : 1;
    _trophyScaleY = big.height > 0 ? small.height / big.height : 1;
    _trophy->setScaleX(_trophyScaleX);
    _trophy->setScaleY(_trophyScaleY);
    _trophy->setPosition(_nextMedal->getPosition());
    _panel->addChild(_trophy, 10);
    _trophy->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f),
        engine::EaseBackOut::create(engine::Spawn::create(engine::ScaleTo::create(1.0f, 1.0f),
                                                          engine::MoveTo::create(1.0f, at(ps, 0.5f, 0.37f))))));
    engine::Sprite* glow = commonSprite("ui_sgt.png");
    glow->setName("glow");
    glow->setPosition(at(big, 0.5f, 0.5f));
    glow->setScale(0);
    glow->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(6.0f, 360)));
    // Below zero, so the glow is drawn behind the trophy while moving and scaling with it.
    _trophy->addChild(glow, -1);

    _trophyPopup->setOpacity(0);
    // The words follow after 1.45 s, just before the trophy settles at 1.5 s.
    _trophyPopup->runAction(engine::Sequence::create(engine::FadeTo::create(0.5f, 255), engine::DelayTime::create(0.95f),
                                                     engine::CallFunc::create([this] { medalUpCallBack1(); })));
}

// Fills the pop-up with its words, adds the medal bonus and pays the wallet within the same call.
// A tap that closes the pop-up therefore comes after the payment.
void MiniGameResult::medalUpCallBack1() {
    // Until this is set, continuLevelUp() ignores taps, so the opening animation cannot be cut
    // short.
    _levelUpOpen = true;
    const engine::Size big = _trophy->getContentSize();
    struct Sparkle {
        // Fractions of the trophy's size.
        float x, y;
        // One cycle of growing, holding and shrinking, repeated for as long as the sparkle exists.
        engine::FiniteTimeAction* scales;
        // Used as the angle of a one-second turn, so 30 means a full circle in 12 s.
        float degreesPerSecond;
    };
    // The cycles last 3.9, 3.6 and 4.2 s, so the sparkles drift out of step.
    const Sparkle sparkles[] = {
        {0.2727f, 0.9450f,
         engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.0f), engine::DelayTime::create(2.0f), engine::ScaleTo::create(1.6f, 0.5f)), 30},
        {0.8576f, 0.6269f,
         engine::Sequence::create(engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.3f, 0.6f), engine::DelayTime::create(1.5f),
                                  engine::ScaleTo::create(1.5f, 0.4f)), 45},
        {0.7697f, 0.1407f,
         engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.8f), engine::DelayTime::create(2.5f), engine::ScaleTo::create(1.4f, 0.3f)), 35},
    };
    for (const Sparkle& s : sparkles) {
        engine::Sprite* sparkle = commonSprite("ui_ssgt.png");
        sparkle->setName("sparkle");
        sparkle->setPosition(at(big, s.x, s.y));
        sparkle->setScale(0);
        // The field has the wider action type, while RepeatForever takes an interval action; each
        // entry is a Sequence, which is one.
        sparkle->runAction(engine::RepeatForever::create(static_cast<engine::ActionInterval*>(s.scales)));
        sparkle->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, s.degreesPerSecond)));
        _trophy->addChild(sparkle);
    }

    const engine::Size pop = _trophyPopup->getContentSize();
    const engine::Size box(250 * sizeScale, 250 * sizeScale);
    const std::string font = getFont("Berlin Sans FB Demi");
    auto text = [&](const std::string& words, float size, float y) {
        engine::Label* label = engine::Label::createWithTTF(words, font, size, box, engine::TextHAlignment::CENTER,
                                                            engine::TextVAlignment::TOP);
        if (!label) return static_cast<engine::Label*>(nullptr);
        label->setPosition(engine::Vec2(pop.width / 2, y));
        _trophyPopup->addChild(label);
        return label;
    };
    const int level = MiniGameService::getInstance()->getMedalLevle(_gameId, false);
    text("You earned a", 25 * sizeScale, pop.height - 0.45f * box.height);
    text(std::string(trophyName(level)) + " TROPHY!", 25 * sizeScale, pop.height - 0.6f * box.height);
    if (engine::Label* bonus = engine::Label::createWithTTF("+" + std::to_string(kMedalBonus), font, 35 * sizeScale)) {
        bonus->setColor(engine::Color3B(240, 230, 0));
        bonus->setPosition(at(pop, 0.45f, 0.2f));
        _trophyPopup->addChild(bonus);
    }
    engine::Sprite* gem = commonSprite("gem1.png");
    gem->setPosition(at(pop, 0.62f, 0.2f));
    gem->setScale(1.2f);
    _trophyPopup->addChild(gem);

    // Must come before upLoadData(), which pays _payout as it stands. The medal experience was
    // added earlier and does not include this bonus.
    _payout += kMedalBonus;
    upLoadData();
}

void MiniGameResult::continuLevelUp(engine::Ref*) {
    if (!_levelUpOpen) return;
    // A second tap during the closing animation must not start it again.
    _levelUpOpen = false;
    // The poster or the Quit button starts to come in while the bar and medals are still moving.
    nomalCallBack();
    if (_trophyPopup) {
        _trophyPopup->setVisible(false);
        _trophyPopup->removeFromParent();
        _trophyPopup = nullptr;
    }
    _trophy->removeAllChildren();  // the glow and the sparkles
    // A tap can come in the last 0.05 s of the opening flight, which would otherwise compete with
    // the flight back.
    _trophy->stopAllActions();
    // Shrinks to medal size and lands on the current medal, covering it from its higher z as the
    // medal now held.
    _trophy->runAction(engine::Spawn::create(engine::ScaleTo::create(0.5f, _trophyScaleX, _trophyScaleY),
                                             engine::MoveTo::create(0.5f, _currentMedal->getPosition())));
    // Waits until the trophy has landed at 0.5 s, then empties the bar before the new level's
    // progress is drawn.
    _progressBar->runAction(engine::Sequence::create(engine::DelayTime::create(0.55f), engine::ProgressTo::create(0.5f, 0),
                                                     engine::CallFunc::create([this] { continuLevelUp1(); })));
}

void MiniGameResult::continuLevelUp1() {
    _progressBar->runAction(engine::ProgressTo::create(0.5f, static_cast<float>(_percentAfter)));
    // The service already holds the new level, so this is the medal after the one just earned.
    engine::Sprite* next = MiniGameService::getInstance()->createMedal(_gameId, true);
    next->setName("nextMedal");
    if (_nextMedal) _nextMedal->removeFromParent();
    // Must be set before nextMedalPosition(), which reads the new medal's width.
    _nextMedal = next;
    next->setPosition(nextMedalPosition());
    next->setScale(0);
    // Appears when the bar has finished its half-second fill.
    next->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::ScaleTo::create(0.3f, 1.0f)));
    _panel->addChild(next, 10);
}

// ---- poster -------------------------------------------------------------------------------------------

void MiniGameResult::buildPoster(void (MiniGameResult::*onBadge)()) {
    // Slides the poster in from below, pops up its badge and then calls `onBadge`, which is how
    // each page decides what happens next. An index outside the table builds nothing and leaves
    // _posterButton as it was.
    if (_friendIndex < 0 || _friendIndex >= 3) return;
    const FriendGame& friendGame = kFriendGames[_friendIndex];
    qp::Singleton<GameAnalyticsService>::getInstance()->showFriendGame(friendGame.name);
    const engine::Size design = kMiniGameSizeDevice;

    _posterButton = MiniGameUtil::createCommonButton(friendGame.picture, friendGame.picture, "posterButton",
                                                     [this](engine::Ref* sender) { stickeeCallback(sender); });
    const engine::Size picture = _posterButton->getContentSize();
    const float scale = picture.width > 0 ? design.width / picture.width : 1;
    _posterButton->setScale(scale);
    _posterButton->setAnchorPoint(engine::Vec2(0.5f, 0));
    _posterButton->setPosition(engine::Vec2(design.width / 2, -picture.height));

    engine::Sprite* shine = commonSprite("ui_shine_1.png");
    shine->setPosition(engine::Vec2(picture.width / 2, shine->getContentSize().height / 2));
    // The loop may be null, in which case the shine stays as a still picture.
    if (engine::Action* loop = MiniGameUtil::createFrameLoop(
            {MiniGameUtil::getUICommonPath("ui_shine_2.png"), MiniGameUtil::getUICommonPath("ui_shine_3.png")}, 0.5f))
        shine->runAction(loop);
    _posterButton->addChild(shine);
    _playBadge = commonSprite("ui_playbtn.png");
    _playBadge->setAnchorPoint(engine::Vec2(1, 0.1f));
    _playBadge->setPosition(at(picture, 0.15f, 0.8f));
    _playBadge->setScale(0);
    _posterButton->addChild(_playBadge);

    // A second, invisible target where the poster comes to rest (only there, so that it never lies over
    // the Quit button above the poster).
    engine::ui::Button* cover = MiniGameUtil::createCommonButton("gfbarnew.png", "gfbarnew.png", "posterCover",
                                                                 [this](engine::Ref* sender) { stickeeCallback(sender); });
    // Invisible but still able to take taps; both buttons share one handler, so it makes no
    // difference which is hit.
    cover->setOpacity(0);
    cover->ignoreContentAdaptWithSize(false);
    cover->setContentSize(engine::Size(design.width, picture.height * scale));
    cover->setAnchorPoint(engine::Vec2(0.5f, 0));
    cover->setPosition(engine::Vec2(design.width / 2, 0));

    auto* menu = engine::Node::create();
    menu->addChild(_posterButton);
    menu->addChild(cover);
    _popLayer->addChild(menu, 1);

    // The upward move equals the starting depth, so the poster comes to rest on the bottom edge.
    _posterButton->runAction(engine::EaseBackOut::create(engine::Spawn::create(
        engine::MoveBy::create(0.7f, engine::Vec2(0, picture.height)), engine::ScaleTo::create(0.7f, 1.0f))));
    // The badge starts once the poster has arrived at 0.7 s, and `onBadge` runs at 1.3 s.
    _playBadge->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::ScaleTo::create(0.3f, 1.0f),
                                                   engine::CallFunc::create([this, onBadge] { (this->*onBadge)(); })));
}

// The free page's poster, whose follow-up also brings in the Quit button.
void MiniGameResult::addStickee() { buildPoster(&MiniGameResult::tipBallAnimation); }

void MiniGameResult::tipBallAnimation() {
    tipBallAnimation2();
    if (_quitButton) _quitButton->runAction(engine::ScaleTo::create(0.3f, 1.0f));
}

// Lets the badge pulse between 0.9 and full size once a second. The target page uses this step
// directly, because its Quit button is already visible at 0.7 and tipBallAnimation() would enlarge
// it.
void MiniGameResult::tipBallAnimation2() {
    if (!_playBadge) return;
    _playBadge->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.9f), engine::ScaleTo::create(0.5f, 1.0f))));
}

// Reports the tap before opening the friend game, and does nothing for an index outside the table.
void MiniGameResult::stickeeCallback(engine::Ref*) {
    if (_friendIndex < 0 || _friendIndex >= 3) return;
    qp::Singleton<GameAnalyticsService>::getInstance()->TriggerFriendGame(kFriendGames[_friendIndex].name);
    BXSpread::openFriendGamesAdType(_friendIndex);
}

// ---- target page --------------------------------------------------------------------------------------

void MiniGameResult::initTargerResultLayer() {
    // Shows the score against the target and reports success or failure. No medal experience or
    // wallet money is given here; Quit() passes the result to the service instead.
    MiniGameService* service = MiniGameService::getInstance();
    auto* analytics = qp::Singleton<GameAnalyticsService>::getInstance();
    const engine::Size design = kMiniGameSizeDevice;
    _panel = commonSprite("resultBar.png");
    _panel->setName("resultPanel");
    const engine::Size ps = _panel->getContentSize();
    _panel->setPosition(engine::Vec2(design.width / 2, design.height / 2));
    auto add = [this, &ps](engine::Node* node, float fx, float fy) {
        node->setPosition(at(ps, fx, fy));
        _panel->addChild(node);
    };
    if (_reached) analytics->onMissionCompleted(GAMissionTypeMiniGameTarget, service->getTargetModelLevelString());
    else analytics->onMissionFailed(GAMissionTypeMiniGameTarget, service->getTargetModelLevelString(), "Fail");
    add(commonSprite(_reached ? "success.png" : "failed.png"), 0.5f, 0.85f);
    add(commonSprite("score.png"), 0.5f, 0.75f);
    // A negative score is shown as 0, though _reached was decided on the real value.
    _scoreLabel = numberLabel("time_", std::max(_score, 0), kMiniGameImageLabelCenter);
    _scoreLabel->setName("scoreLabel");
    add(_scoreLabel, 0.5f, 0.6f);
    add(commonSprite("targetscore.png"), 0.5f, 0.52f);
    _bestLabel = numberLabel("time_", _targetScore, kMiniGameImageLabelCenter);
    _bestLabel->setName("targetLabel");
    add(_bestLabel, 0.5f, 0.38f);

    // A reached target offers just Done, which shares Quit()'s handler; a missed one offers Quit
    // and Restart.
    if (_reached) {
        engine::ui::Button* done = MiniGameUtil::createCommonButton("rdone1.png", "rdone2.png", "doneButton",
                                                                    [this](engine::Ref* sender) { Quit(sender); });
        add(done, 0.5f, 0.2f);
    } else {
        _quitButton = MiniGameUtil::createCommonButton("quit1.png", "quit2.png", "quitButton",
                                                       [this](engine::Ref* sender) { Quit(sender); });
        _quitButton->setScale(0.7f);
        add(_quitButton, 0.3f, 0.15f);
        engine::ui::Button* again = MiniGameUtil::createCommonButton("re1.png", "re2.png", "restartButton",
                                                                     [this](engine::Ref* sender) { Restart(sender); });
        again->setScale(0.7f);
        add(again, 0.7f, 0.15f);
    }
    _panel->setScale(0.3f);
    _panel->runAction(engine::ScaleTo::create(0.3f, 1.0f));
    _popLayer->addChild(_panel);
    _popLayer->setOpacity(196);
    // Added after the panel, so it needs the lower z to stay behind it.
    _popLayer->addChild(shadeOfDesignWidth(), -1);

    _friendIndex = BXSpread::getCurrentFriendGamesType();
    if (_friendIndex >= 0 && _friendIndex < 3) {
        _posterOffered = true;
        buildPoster(&MiniGameResult::tipBallAnimation2);
        const float posterHeight = _posterButton ? _posterButton->getContentSize().height : 0;
        // Sets the panel on top of the poster: a panel of 500 and a poster of 200 put its centre
        // at 450 and its lower edge at 200. Without a poster it stays in the middle.
        _panel->setPosition(engine::Vec2(design.width / 2, ps.height / 2 + posterHeight));
    }
}

// ---- leaving ------------------------------------------------------------------------------------------

void MiniGameResult::upLoadData() {
    // Both medalUpCallBack1() and Quit() can get here, and the reward must be added once.
    if (_paid) return;
    _paid = true;
    const std::string key = MiniGameService::walletKey();
    // The balance is read again at payment, so the sum builds on what is stored now: 500 and a
    // payout of 37 give 537.
    const int stored = MiniGameService::getIntegerForKey(key.c_str(), MiniGameService::walletDefault());
    MiniGameService::getInstance()->setGetCoin(_payout);
    MiniGameService::setIntegerForKey(key.c_str(), stored + _payout);
}

// Target play hands its result to the service and returns to the root scene. Free play settles the
// reward and pops the game's scene, and this page goes with it as its child.
void MiniGameResult::Quit(engine::Ref*) {
    if (!isReady() || _leaving) return;
    _leaving = true;
    MiniGameUtil::playCommonSound("button.wav");
    MiniGameService* service = MiniGameService::getInstance();
    engine::Director* director = engine::Director::getInstance();
    if (service->isTargetMode()) {
        service->finishTargetMode(_reached);
        director->popToRootScene();
        return;
    }
    // After a gained level, medalUpCallBack1() has already paid, because Quit appears later than
    // the trophy.
    if (!_levelUp) upLoadData();
    director->popScene();
}

void MiniGameResult::Restart(engine::Ref*) {
    if (!isReady() || _leaving) return;
    MiniGameUtil::playCommonSound("button.wav");
    MiniGameService* service = MiniGameService::getInstance();
    // Checked before _leaving is set, so a refused restart leaves the Quit button working.
    if (!service->hasGameScene(_gameId)) {
        engine::log("MiniGameResult: game %d has no scene; no restart", _gameId);
        return;
    }
    _leaving = true;
    // Restart is offered on the target page alone, so a target mission is what begins again.
    qp::Singleton<GameAnalyticsService>::getInstance()->onMissionBegin(GAMissionTypeMiniGameTarget,
                                                                       service->getTargetModelLevelString());
    engine::Director::getInstance()->replaceScene(service->createGameScene(_gameId));
}

void MiniGameResult::initGameOver() {
    engine::Sprite* over = commonSprite("gameOver.png");
    over->setPosition(engine::Vec2(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2));
    over->setScale(0.3f);
    // The picture grows past its size for one second and fades for another half. It stays a child
    // afterwards, fully transparent.
    over->runAction(engine::Sequence::create(engine::ScaleTo::create(1.0f, 1.2f), engine::FadeOut::create(0.5f)));
    addChild(over);
    // Dims the layer behind to 150 of 255 while the picture is still growing.
    _popLayer->runAction(engine::FadeTo::create(0.5f, 150));
}
