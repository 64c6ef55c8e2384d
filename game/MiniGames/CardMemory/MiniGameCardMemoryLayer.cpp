/*
 * Deals eight picture pairs onto a 4 x 4 grid and runs the turning, comparing and scoring. The
 * slots are filled with pair values first, then each card built draws one free slot at random, so
 * the deal must come before the cards are made. A tap passes through the layer, which decides
 * whether it opens or completes a pair; the second card compares itself with the first when its
 * turn ends, lowers the static score on a mismatch and turns both back. The layer's update step
 * only reads the card states and that score to decide when the game is over.
 */
#include "MiniGames/CardMemory/MiniGameCardMemoryLayer.h"

#include "App/GameApplication.h"
#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGameService.h"
#include "MiniGames/MiniGameUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"

MINIGAME_REGISTER_SCENE(2, MiniGameCardMemoryLayer::scene);

// -1 lies outside the motif range 0 to 8, so an unfilled entry never counts as a chosen motif in
// bTypeSelected().
int cardMemoryPicTypeArry[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int MiniGameCardMemoryLayer::score = MiniGameCardMemoryLayer::kStartScore;

namespace {

constexpr int kMotifs = 9;
// The first nine entries are the even values 2t, the last nine the odd values 2t + 1. Motif 4 is
// thus 8 at index 4 and 9 at index 4 + kMotifs = 13.
constexpr int kVariants[18] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 1, 3, 5, 7, 9, 11, 13, 15, 17};
constexpr float kHalfTurn = 0.3f;
constexpr float kFaceUpWait = 0.5f;

// Falls back to an empty sprite, so a missing picture costs a log line and not the card.
engine::Sprite* pictureSprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) {
        engine::log("card memory: no picture \"%s\"", file.c_str());
        sprite = engine::Sprite::create();
    }
    return sprite;
}

}  // namespace

// ---- a pair slot ----

CarTpye* CarTpye::create() {
    auto* slot = new CarTpye();
    slot->autorelease();
    return slot;
}

// ---- a card ----

MiniGameCardItem* MiniGameCardItem::createCardItem(const std::string& normal, const std::string& selected,
                                                   const std::string& disabled, engine::Ref*,
                                                   std::function<void(MiniGameCardItem*)> selector) {
    auto* card = new MiniGameCardItem();
    // The lambda keeps a plain pointer to the card: the card holds this callback itself, and a
    // counted reference would keep it alive for good.
    auto tap = [card, selector = std::move(selector)](engine::Ref*) {
        if (selector) selector(card);
    };
    if (!card->initWithNodes(pictureSprite(normal), pictureSprite(selected), pictureSprite(disabled), tap)) {
        card->release();
        return nullptr;
    }
    card->initSprite();
    card->autorelease();
    return card;
}

void MiniGameCardItem::initSprite() {
    _cardState = kFaceDown;
    _previous = nullptr;
}

std::string MiniGameCardItem::facePicture(int value) {
    return MiniGameUtil::getCardMemoryPath(("p" + std::to_string(value + 1) + ".png").c_str());
}

std::string MiniGameCardItem::backPicture() { return MiniGameUtil::getCardMemoryPath("p19.png"); }

// The scale is stored as well as applied because turnTo() computes its end scales from it; after a
// plain setScale() the next turn would end at the wrong size.
void MiniGameCardItem::setRestScale(float scale) {
    _restScale = scale;
    setScale(scale);
}

// All three images change together, so a pressed or disabled card cannot show the side it has just
// turned away.
void MiniGameCardItem::showPicture(const std::string& file) {
    setNormalImage(pictureSprite(file));
    setSelectedImage(pictureSprite(file));
    setDisabledImage(pictureSprite(file));
}

// With a rest scale of 0.5 the width shrinks to 0.1 while the height stays 0.5, the picture is
// swapped at the narrowest point, and the width grows back. That takes 0.6 s, plus the wait,
// before `done` runs.
void MiniGameCardItem::turnTo(const std::string& file, float wait, std::function<void()> done) {
    std::vector<engine::FiniteTimeAction*> steps{
        engine::ScaleTo::create(kHalfTurn, 0.2f * _restScale, _restScale),
        engine::CallFunc::create([this, file] { showPicture(file); }),
        engine::ScaleTo::create(kHalfTurn, _restScale, _restScale)};
    if (wait > 0) steps.push_back(engine::DelayTime::create(wait));
    steps.push_back(engine::CallFunc::create(std::move(done)));
    runAction(engine::Sequence::create(steps));
}

void MiniGameCardItem::turnFrontWithPreItem(MiniGameCardItem* previous) {
    _previous = previous;
    // Leaving kFaceDown at once makes the layer ignore another tap on this card during its turn.
    _cardState = kTurning;
    turnTo(facePicture(_picType), kFaceUpWait, [this] { turnFrontCallBackEnd(); });
}

void MiniGameCardItem::turnFrontCallBackEnd() {
    _cardState = kFaceUp;
    // The first card of a turn has no previous card and simply stays up. On a mismatch kFaceUp is
    // replaced by kTurning within this same call, so update() never counts the second card as
    // solved.
    if (_previous && !isPair(_previous)) {
        MiniGameCardMemoryLayer::score -= 1;
        _previous->turnBack();
        turnBack();
    }
}

void MiniGameCardItem::turnBack() {
    _cardState = kTurning;
    turnTo(backPicture(), 0, [this] { _cardState = kFaceDown; });
}

// ---- the game ----

MiniGameCardMemoryLayer::MiniGameCardMemoryLayer() : GameFrame(kGameId) {}

void MiniGameCardMemoryLayer::purchaseFinished(engine::Node*) {}

void MiniGameCardMemoryLayer::restMenu() {
    if (getParent()) getParent()->addChild(MiniGamePurchasePopLayer::scene(kRestPrice, this), 50);
}

bool MiniGameCardMemoryLayer::init() {
    if (!MiniGameBaseLayer::init()) return false;
    setTouchEnabled(true);
    // The score is static and outlives the layer, so without this a new game would go on from the
    // last one's points.
    score = kStartScore;
    _newPair = true;
    _firstCard = _secondCard = nullptr;
    _state = 0;
    _designSize = kMiniGameSizeDevice;
    MiniGameUtil::scaleLayerToMiddleBottom(this, _designSize);
    _cardScale = MiniGameUtil::shouldShowHighRetinaImages() ? 1.0f : 0.5f;
    _cardMenu = engine::ext::Menu::create();
    _cardMenu->setPosition(engine::Vec2::ZERO);
    _cardMenu->setAnchorPoint(engine::Vec2::ZERO);
    addChild(_cardMenu, 3);
    _slots.clear();
    // The slots must exist before resetCardTypeInfo() writes to them, and be dealt before
    // initAllCardItem() draws from them.
    for (int i = 0; i < kCards; ++i) _slots.emplace_back(CarTpye::create());
    resetCardTypeInfo();
    initAllCardItem();
    scheduleUpdate();
    return true;
}

int MiniGameCardMemoryLayer::variantOf(int index) { return index >= 0 && index < 18 ? kVariants[index] : 255; }

bool MiniGameCardMemoryLayer::bTypeSelected(int type) const {
    for (int t : cardMemoryPicTypeArry)
        if (t == type) return true;
    return false;
}

void MiniGameCardMemoryLayer::resetCardTypeInfo() {
    for (int& t : cardMemoryPicTypeArry) t = -1;
    for (const auto& slot : _slots) {
        slot->value = 255;
        slot->taken = false;
    }
    for (int j = 0; j < kCards / 2; ++j) {
        // At most seven of the nine motifs are taken when a draw is made, so the redraw loop has
        // at least two left to find.
        int t = static_cast<int>(engine::Random::lrand48() % kMotifs);
        while (bTypeSelected(t)) t = static_cast<int>(engine::Random::lrand48() % kMotifs);
        cardMemoryPicTypeArry[j] = t;
        // Remainders 0 to 50 choose the odd variant, 51 cases in 100. For motif 3 that is index
        // 12, value 7; otherwise index 3, value 6. A motif is dealt once, so its two variants
        // never meet on one board.
        const int value = engine::Random::lrand48() % 100 <= 50 ? kVariants[t + kMotifs] : kVariants[t];
        _slots[2 * j]->value = value;
        _slots[2 * j + 1]->value = value;
    }
}

void MiniGameCardMemoryLayer::initAllCardItem() {
    const float c = 125 * _cardScale, r = 165 * _cardScale;
    // Columns lie 1.5 steps either side of the middle, and rows run down from y0, centred at 0.4
    // of the height. At card scale 0.5 the steps are 62.5 across and 82.5 down.
    const float x0 = _designSize.width / 2 - 1.5f * c;
    const float y0 = 0.4f * _designSize.height + 1.5f * r;
    const std::string back = MiniGameCardItem::backPicture();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            MiniGameCardItem* card = MiniGameCardItem::createCardItem(
                back, back, back, this, [this](MiniGameCardItem* tapped) { selectCardItemMenuCallFunc(tapped); });
            if (!card) continue;
            card->setTag(i * 4 + j + 1);
            card->setName("card" + std::to_string(i * 4 + j + 1));
            initCardInfo(card);
            card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            card->setPosition(engine::Vec2(x0 + j * c, y0 - i * r));
            card->setRestScale(_cardScale);
            _cardMenu->addChild(card);
            _cards.emplace_back(card);
        }
    }
}

// Shuffles by drawing: the first card picks among sixteen slots, and each slot taken leaves one
// fewer. With no free slot the card keeps the value 255, and the return also avoids a remainder by
// zero.
void MiniGameCardMemoryLayer::initCardInfo(MiniGameCardItem* card) {
    std::vector<CarTpye*> free;
    for (const auto& slot : _slots)
        if (!slot->taken) free.push_back(slot.get());
    if (free.empty()) return;
    CarTpye* slot = free[static_cast<size_t>(engine::Random::lrand48() % static_cast<long>(free.size()))];
    slot->taken = true;
    card->initCardPicType(slot->value);
}

void MiniGameCardMemoryLayer::selectCardItemMenuCallFunc(MiniGameCardItem* card) {
    if (_state != 0 || !card || card->getCardState() != MiniGameCardItem::kFaceDown) return;
    // A finished pair is released only here, on the next tap. Until both cards are down again or
    // both are up and equal, a third card is refused; a mismatch takes 1.1 s to show and 0.6 s to
    // turn back.
    if (_firstCard && _secondCard) {
        const bool bothDown = _firstCard->getCardState() == MiniGameCardItem::kFaceDown &&
                              _secondCard->getCardState() == MiniGameCardItem::kFaceDown;
        const bool bothMatched = _firstCard->getCardState() == MiniGameCardItem::kFaceUp &&
                                 _secondCard->getCardState() == MiniGameCardItem::kFaceUp && _firstCard->isPair(_secondCard);
        if (bothDown || bothMatched) {
            _firstCard = _secondCard = nullptr;
            _newPair = true;
        }
    }
    if (_newPair) {
        _newPair = false;
        _firstCard = card;
        card->turnFrontWithPreItem(nullptr);
    } else if (!_secondCard) {
        _secondCard = card;
        // The first card may still be turning at this point; the comparison waits for the end of
        // the second card's turn.
        card->turnFrontWithPreItem(_firstCard);
    }
}

void MiniGameCardMemoryLayer::update(float) {
    if (_state != 0) return;
    int faceUp = 0;
    // Turning cards are not counted, so the last pair stays in view for its half-second wait
    // before the game ends.
    for (const auto& card : _cards)
        if (card->getCardState() == MiniGameCardItem::kFaceUp) ++faceUp;
    showClock(0);
    // The score only falls from 60, so a target is judged when the board is done (every card face up, or
    // no points left): asked while the cards are still being turned, any target at or below 60 would be
    // reached before the first card is turned and any above it never.
    const bool over = score <= 0 || faceUp == static_cast<int>(_cards.size());
    const bool reached = over && targetReached();
    if (over || reached) showGameOver();
}
