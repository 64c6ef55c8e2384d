/*
 * Keeps the arcade's shared state in one service: the scene factories, the pending target request,
 * the cached level and medal tables, and the icons drawn from stored progress. A target game
 * starts by storing request, game id and target, and then pushing a reminder page; the result is
 * judged against that target, and the request is answered once before it is dropped. The level and
 * medal tables are parsed from CSV on first need and kept until reset. Experience in the user
 * defaults is turned into a medal level, which picks the medal picture and the progress value.
 */
#include "MiniGames/MiniGameService.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "App/GameApplication.h"
#include "MiniGames/MiniGameCSV.h"
#include "MiniGames/MiniGameData.h"
#include "MiniGames/MiniGameImageLabelSprite.h"
#include "MiniGames/MiniGameReminder.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ext/Menu.h"

namespace {

// The map is built on the first call, so a game can register from a static initialiser in another
// source file, whatever order those run in.
std::map<int, MiniGameService::GameSceneFactory>& sceneFactories() {
    static std::map<int, MiniGameService::GameSceneFactory> factories;
    return factories;
}

// A missing column reads as 0 and gives no error, so a misspelt header in a table shows up as
// zeros in the rows.
int intCell(const MiniGame::ValueMap& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? 0 : it->second.asInt();
}

std::string medalExpKey(int id) { return "game" + std::to_string(id) + "nowexp"; }

engine::Sprite* commonSprite(const std::string& file) {
    return engine::Sprite::create(MiniGameUtil::getUICommonPath(file.c_str()));
}

// A label of the digit pictures `prefix` + digit + ".png" of the common folder showing `value`.
MiniGameImageLabelSprite* digitLabel(const std::string& prefix, int value, float space) {
    MiniGameImageLabelSprite* label = MiniGameUtil::createDigitLabel(prefix);
    label->setTextWithSpace(std::to_string(value).c_str(), space, kMiniGameImageLabelFile, kMiniGameImageLabelCenter);
    return label;
}

// The bouncing reward of an icon: the currency picture and the bonus amount, in a node the size of
// the "new" badge, at the badge's place.
engine::Node* rewardNode(const MiniGameBean& game, const engine::Vec2& at) {
    const float s = qp::scale;
    auto* node = engine::Node::create();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(at);
    // The badge is loaded just to borrow its size and is not added here. With the centre anchor,
    // that size makes this node cover the same area as a badge placed at the same point.
    if (engine::Sprite* badge = commonSprite("mini_ui_newbq.png")) node->setContentSize(badge->getContentSize());
    const bool diamonds = qp::Singleton<MiniGameData>::getInstance()->isCalculationType(kCalculationTypeDiamond);
    if (engine::Sprite* coin = commonSprite(diamonds ? "mg_ui_zs_1.png" : "mg_ui_jb_1.png")) {
        coin->setPosition(engine::Vec2(96 * s, 8 * s));
        node->addChild(coin);
    }
    MiniGameImageLabelSprite* amount = digitLabel("mini_ui_xsz_", game.getFirstRewardMoney(), -8 * s);
    amount->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    amount->setPosition(engine::Vec2(40 * s, 8 * s));
    // One round takes 0.9 seconds: a pause of 0.5, growth to 1.3 in 0.1, then a bouncing return to
    // normal size in 0.3.
    amount->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::ScaleTo::create(0.1f, 1.3f),
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.3f, 1.0f)))));
    node->addChild(amount);
    return node;
}

}  // namespace

// ---- MiniGamePropInfo ---------------------------------------------------------------------------------

MiniGamePropInfo* MiniGamePropInfo::create() {
    auto* info = new MiniGamePropInfo();
    info->autorelease();
    return info;
}

// The request is marked spent before the callback runs, so a second answer from inside the
// callback is refused and isTargetMode() is already false there. Without a callback the request
// still counts as answered.
void MiniGamePropInfo::TargerEnvenCallback(bool reached) {
    if (_spent) {
        engine::log("MiniGamePropInfo: the request was answered already");
        return;
    }
    _spent = true;
    if (!_callback) return;
    engine::RefPtr<MiniGamePropInfo> keep(this);  // the callback may release the request
    // A local copy is called, so replacing the request's callback during the call does not destroy
    // the function that is running.
    const Callback callback = _callback;
    callback(this, reached);
}

// ---- MiniGameService ----------------------------------------------------------------------------------

MiniGameService* MiniGameService::getInstance() {
    // Allocated once and not deleted at program exit, so the service stays usable while other
    // statics are torn down.
    static MiniGameService* service = new MiniGameService();
    return service;
}

MiniGameService::~MiniGameService() { setPropInfo(nullptr); }

// Registered scene factories and the values in the user defaults survive a reset. Clearing the
// tables makes the next lookup parse them again and invalidates rows still held from the earlier
// vectors.
void MiniGameService::reset() {
    setPropInfo(nullptr);
    _moneyStorageKey = nullptr;
    _globleGameId = 0;
    _targetScore = 0;
    _getCoin = 0;
    _reachTarger = false;
    _targetModelLevel = 0;
    _targetModelLevelString.clear();
    _levelTable.clear();
    _expTable.clear();
}

void MiniGameService::setIntegerForKey(const char* key, int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
}

void MiniGameService::setBoolForKey(const char* key, bool value) {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(key, value);
    store->flush();
}

void MiniGameService::setFloatForKey(const char* key, float value) {
    auto* store = engine::UserDefault::getInstance();
    store->setFloatForKey(key, value);
    store->flush();
}

int MiniGameService::getIntegerForKey(const char* key, int defaultValue) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, defaultValue);
}

// Key and default follow the same calculation type, so a wallet read needs walletKey() together
// with walletDefault(); a gold wallet without a stored value starts at 0.
const char* MiniGameService::walletKey() {
    return qp::Singleton<MiniGameData>::getInstance()->isCalculationType(kCalculationTypeDiamond) ? kDiamondKey : kGoldKey;
}

int MiniGameService::walletDefault() {
    return qp::Singleton<MiniGameData>::getInstance()->isCalculationType(kCalculationTypeDiamond) ? kDiamondDefault : 0;
}

bool MiniGameService::getBoolForKey(const char* key, bool defaultValue) {
    return engine::UserDefault::getInstance()->getBoolForKey(key, defaultValue);
}

float MiniGameService::getFloatForKey(const char* key, float defaultValue) {
    return engine::UserDefault::getInstance()->getFloatForKey(key, defaultValue);
}

// ---- games --------------------------------------------------------------------------------------------

MiniGameService::GameSceneFactory MiniGameService::registerGameScene(int id, GameSceneFactory factory) {
    // Returns the factory that was registered before, or an empty one, so a caller can put it back
    // later. Passing an empty factory removes the id, and hasGameScene() then reports false for
    // it.
    auto& factories = sceneFactories();
    GameSceneFactory old;
    if (auto it = factories.find(id); it != factories.end()) {
        old = std::move(it->second);
        factories.erase(it);
    }
    if (factory) factories[id] = std::move(factory);
    return old;
}

bool MiniGameService::hasGameScene(int id) const { return sceneFactories().count(id) != 0; }

engine::Scene* MiniGameService::createGameScene(int id) {
    auto& factories = sceneFactories();
    if (auto it = factories.find(id); it != factories.end()) {
        GameSceneFactory factory = it->second;  // a game may register again while it is made
        return factory();
    }
    if (id == 9 || id == 10) engine::log("MiniGameService: game %d is not yet added", id);
    else engine::log("MiniGameService: no game scene for id %d", id);
    return nullptr;
}

// ---- target play --------------------------------------------------------------------------------------

void MiniGameService::setPropInfo(MiniGamePropInfo* request) {
    // The service owns one reference to the pending request. The new one is retained before the
    // old one is released, and the member is already switched when the release runs, so a
    // destructor triggered by it sees the new state.
    if (request == propInfo) return;
    if (request) request->retain();
    MiniGamePropInfo* old = propInfo;
    propInfo = request;
    if (old) old->release();
}

bool MiniGameService::isTargetMode() const { return propInfo && !propInfo->isSpent(); }

// Request, game id and target are stored before the reminder page is built, so code that runs
// while the page is made already finds target mode on.
void MiniGameService::openTargetGame(int id, int target, MiniGamePropInfo* request, engine::Node* node) {
    setPropInfo(request);
    setGlobleGameId(id);
    setTargetScore(target);
    if (engine::Scene* page = MiniGameReminder::scene(id, true, node)) engine::Director::getInstance()->pushScene(page);
}

void MiniGameService::finishTargetMode(bool reached) {
    // This extra reference keeps the request alive through its callback, which may clear propInfo,
    // as the one set in playMiniGameWithTargetMode does.
    engine::RefPtr<MiniGamePropInfo> request(propInfo);
    if (!request) {
        engine::log("MiniGameService: no target request to answer");
        return;
    }
    request->TargerEnvenCallback(reached);
    // The callback may have opened another target game; the comparison leaves that new request in
    // place and drops just the one answered here.
    if (propInfo == request.get()) setPropInfo(nullptr);
}

// Drops the request without running its callback, so the opener hears nothing; finishTargetMode is
// the way to give an answer.
void MiniGameService::abandonTargetMode() { setPropInfo(nullptr); }

bool MiniGameService::targetModeAndReachTheGoal(int score) {
    // A score equal to the target counts as reached. Ask before finishTargetMode: once the request
    // is spent or dropped, this yields false and overwrites the stored result.
    _reachTarger = isTargetMode() && score >= _targetScore;
    return _reachTarger;
}

void MiniGameService::playMiniGameWithTargetMode(engine::Node* node, int level) {
    const int id = getMiniGameIdByLevel(level);
    const int target = getMiniGameTargetByLevel(level);
    MiniGamePropInfo* request = MiniGamePropInfo::create();
    // The request comes autoreleased and lives on through the reference taken in openTargetGame.
    // Either outcome simply clears it, so no result is passed on.
    request->setCallbackEvent([](engine::Ref*, bool) { MiniGameService::getInstance()->setPropInfo(nullptr); });
    openTargetGame(id, target, request, node);
}

// ---- levels -------------------------------------------------------------------------------------------

const std::vector<MiniGameLevelData>& MiniGameService::getMiniLevelInfo() {
    // An empty vector means not loaded yet, so a table without rows is parsed again on each call.
    if (_levelTable.empty()) {
        for (const MiniGame::ValueMap& row : MiniGame::CSV::parser(kLevelTable))
            _levelTable.push_back({intCell(row, "level"), intCell(row, "gameId"), intCell(row, "target")});
    }
    return _levelTable;
}

// Returns a row index, not a level number, or -1 when no row carries the level. Levels past the
// table repeat its upper half.
int MiniGameService::levelIndexFor(int level) {
    const auto& table = getMiniLevelInfo();
    const int n = static_cast<int>(table.size());
    if (n == 0) {
        engine::log("MiniGameService: the level table has no rows");
        return -1;
    }
    if (level > n) {
        // Half of a one-row table is 0, which would make the remainder below a division by zero.
        if (n / 2 == 0) {
            engine::log("MiniGameService: level %d is past a level table of %d row; its first row stands in", level, n);
            return 0;
        }
        // With 10 rows, level 23 becomes 23 % 5 + 5 = 8, and the results run from 5 to 9. The
        // outcome is a level number, so it still has to be looked up in the rows.
        level = level % (n / 2) + n / 2;
    }
    for (int i = 0; i < n; ++i)
        if (table[i].level == level) return i;
    return -1;
}

int MiniGameService::getMiniGameIdByLevel(int level) {
    // levelIndexFor loads the table as a side effect, so _levelTable can be indexed directly once
    // the index is known to be valid.
    const int i = levelIndexFor(level);
    return i < 0 ? 0 : _levelTable[i].gameId;
}

int MiniGameService::getMiniGameTargetByLevel(int level) {
    const int i = levelIndexFor(level);
    return i < 0 ? 0 : _levelTable[i].target;
}

int MiniGameService::getLastLevel(int level) {
    // A level within the table comes back unchanged. With 10 rows, level 12 becomes 2 + 5 = 7,
    // while level 19 first becomes 9 + 5 = 14 and needs a second pass to reach 4 + 5 = 9.
    const int n = static_cast<int>(getMiniLevelInfo().size());
    if (n == 0) {
        engine::log("MiniGameService: the level table has no rows");
        return level;
    }
    while (level > n) level = level % n + n / 2;
    return level;
}

// ---- medals -------------------------------------------------------------------------------------------

const std::vector<MiniGameExpData>& MiniGameService::getMiniExpData() {
    if (_expTable.empty()) {
        for (const MiniGame::ValueMap& row : MiniGame::CSV::parser(kMedalTable))
            _expTable.push_back({intCell(row, "modalLevel"), intCell(row, "exp"), intCell(row, "expTotal")});
    }
    return _expTable;
}

int MiniGameService::getMedalExp(int id) const {
    // A negative stored total reads as 0, which keeps the medal level at 1 or more, since the
    // first threshold is 0.
    const int exp = getIntegerForKey(medalExpKey(id).c_str(), 0);
    return exp < 0 ? 0 : exp;
}

void MiniGameService::addMedalExp(int id, int exp) {
    // The sum starts from the clamped total: with -20 stored, adding 5 writes 5.
    engine::UserDefault::getInstance()->setIntegerForKey(medalExpKey(id), getMedalExp(id) + exp);
}

bool MiniGameService::medalThresholds(int thresholds[5]) {
    const auto& table = getMiniExpData();
    if (table.size() < 4) {
        engine::log("MiniGameService: the medal table has %zu rows, four are needed; no medals", table.size());
        return false;
    }
    // Rows are taken in file order and must have rising totals; their level column is not
    // consulted, and rows after the fourth are ignored.
    thresholds[0] = 0;
    for (int i = 0; i < 4; ++i) thresholds[i + 1] = table[i].expTotal;
    return true;
}

// The level is the number of thresholds reached, from 1 to 5, or up to 6 with the bonus. With
// totals 100, 300, 600 and 1000, an experience of 350 passes 0, 100 and 300 and gives 3. A table
// that is too short gives 1, bonus or not.
int MiniGameService::getMedalLevle(int id, bool bonus) {
    int t[5];
    if (!medalThresholds(t)) return 1;
    const int exp = getMedalExp(id);
    int m = 0;
    for (int threshold : t)
        if (exp >= threshold) ++m;
    return m + (bonus ? 1 : 0);
}

// The whole part is the medal level and the fraction is the way to the next one. With totals 100,
// 300, 600 and 1000, an experience of 450 gives 3 + 150 / 300 = 3.5.
float MiniGameService::getNowExpPercent(int id) {
    int t[5];
    if (!medalThresholds(t)) return 1.0f;
    const int m = getMedalLevle(id, false);
    // At the top level there is no further threshold, and t[5] would lie outside the array.
    if (m >= 5) return 5.0f;
    const float low = static_cast<float>(t[m - 1]);
    const float high = static_cast<float>(t[m]);
    if (high == low) {
        engine::log("MiniGameService: medal band %d of the medal table has no width", m);
        return static_cast<float>(m);
    }
    return static_cast<float>(m) + std::fabs((static_cast<float>(getMedalExp(id)) - low) / (high - low));
}

engine::Sprite* MiniGameService::createMedal(int id, bool bonus) {
    const int m = getMedalLevle(id, bonus);
    // Level 1 has no medal, and 6 arises when the bonus is added to the top level. Both get an
    // invisible sprite instead of null, so callers can place it like a real one. Levels 2 to 5 use
    // pictures 1 to 4.
    if (m <= 1 || m >= 6) {
        engine::Sprite* none = commonSprite("ui_jb_1.png");
        if (!none) none = engine::Sprite::create();
        none->setVisible(false);
        return none;
    }
    engine::Sprite* medal = commonSprite("ui_jb_" + std::to_string(m - 1) + ".png");
    return medal ? medal : engine::Sprite::create();
}

// ---- icons --------------------------------------------------------------------------------------------

void MiniGameService::createIcon(engine::Node* parent, int id, bool pictureOnly) {
    if (!parent) return;
    MiniGameData* data = qp::Singleton<MiniGameData>::getInstance();
    const MiniGameBean game = data->getMiniGameByID(id);
    const MiniGameSetting setting = data->getSetting();
    const float s = qp::scale;
    const engine::Size size = parent->getContentSize();

    engine::Sprite* picture = commonSprite("game" + std::to_string(id) + ".png");
    if (picture) {
        picture->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        parent->addChild(picture, 9998);
    }
    if (pictureOnly) return;
    // A record with id 0 stands for an unknown game. The check comes after the picture is added,
    // so the icon is still drawn, without badges.
    if (game.getID() == 0) {
        engine::log("MiniGameService: no record for game %d; its icon shows only its picture", id);
        return;
    }

    // The states exclude each other in this order: locked, first reward, daily reward. A locked
    // game returns early and so shows no reward.
    if (setting.levelLockEnabled && data->getCurrentLevel() < game.getNeedLevel()) {
        if (engine::Sprite* badge = commonSprite("mini_ui_lvdx.png")) {
            badge->setPosition(engine::Vec2(236 * s, 64 * s));
            MiniGameImageLabelSprite* level = digitLabel("mini_lv_", game.getNeedLevel(), -8 * s);
            const engine::Size b = badge->getContentSize();
            level->setPosition(engine::Vec2(0.42f * b.width, 0.2f * b.height));
            badge->addChild(level);
            parent->addChild(badge);
        }
        const engine::Color3B grey(140, 140, 140);
        // Just a menu item can be disabled and have its normal image greyed; for a plain sprite,
        // such as the one from createMainIcon, the picture alone turns grey.
        if (auto* item = dynamic_cast<engine::ext::MenuItemSprite*>(parent)) {
            item->setEnabled(false);
            if (item->getNormalImage()) item->getNormalImage()->setColor(grey);
        }
        if (picture) picture->setColor(grey);
        return;
    }

    const engine::Vec2 badgeAt(226 * s, 82 * s);
    const std::string key = game.getKey();
    if (setting.firstRewardEnabled && !getBoolForKey((key + "_FIRST_REWARD").c_str(), false)) {
        engine::Sprite* badge = commonSprite("mini_ui_newbq.png");
        if (badge) {
            badge->setPosition(badgeAt);
            parent->addChild(badge);
        }
        parent->addChild(rewardNode(game, badgeAt));
        // Once the game has been played, the "new" badge is hidden, but the reward stays until the
        // first reward is marked as taken.
        if (badge && getIntegerForKey((key + "_PLAY_NUM").c_str(), 0) != 0) badge->setVisible(false);
        return;
    }

    // A game without a stored date reads as 0, which counts as not rewarded today. The date code
    // must therefore grow from day to day.
    if (setting.dayFirstRewardEnabled &&
        getIntegerForKey((key + "_FIRST_DAY").c_str(), 0) < MiniGameUtil::todayDateCode())
        parent->addChild(rewardNode(game, badgeAt));
}

engine::Sprite* MiniGameService::createMainIcon(int id, bool pictureOnly) {
    engine::Sprite* icon = commonSprite("gbar1.png");
    if (!icon) icon = engine::Sprite::create();
    // The tag carries the game id, so code that receives the icon can tell which game it stands
    // for.
    icon->setTag(id);
    createIcon(icon, id, pictureOnly);
    return icon;
}
