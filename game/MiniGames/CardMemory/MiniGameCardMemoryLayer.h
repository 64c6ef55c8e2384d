#pragma once
// Card memory (arcade game 2): sixteen face-down cards in a 4 x 4 grid hide eight pairs, and the player
// turns two at a time. The score starts at 60 and loses a point for every two cards that do not match;
// the game is over when every card is face up or the score is 0. No clock, no sound of its own.
//
// Pictures: "MiniGames/CardMemory/p1.png" .. "p18.png" the faces (nine motifs in two variants each:
// values 2t and 2t + 1 are motif t; a card of value v shows "p" + (v + 1) + ".png"), "p19.png" the back.
// Random draws come through the engine's random seam, so a seeded run deals the same cards.
#include <functional>
#include <vector>

#include "MiniGames/MiniGameFrame.h"
#include "MiniGames/MiniGamePurchasePopLayer.h"
#include "engine/core/Ref.h"
#include "engine/ext/Menu.h"

namespace engine {
class Scene;
}

/// The motifs chosen for the eight pairs of the current deal (-1 before a deal).
extern int cardMemoryPicTypeArry[8];

/// A pair slot of the deal: the picture value (255 when unset) and whether a card has taken it.
class CarTpye : public engine::Ref {
public:
    static CarTpye* create();
    int value = 255;
    bool taken = false;
};

/// A card: an image menu item that turns between its back and its face.
class MiniGameCardItem : public engine::ext::MenuItemImage {
public:
    /// Card states.
    static constexpr int kFaceUp = 0;
    static constexpr int kFaceDown = 1;
    static constexpr int kTurning = 2;

    /// A card showing the three pictures (paths in the pack), calling `selector` with the card on a tap;
    /// null when it cannot be made.
    static MiniGameCardItem* createCardItem(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, engine::Ref* target,
                                            std::function<void(MiniGameCardItem*)> selector);
    /// Face down and idle, with no previous card.
    virtual void initSprite();

    void initCardPicType(int value) { _picType = value; }
    int getCardPicType() const { return _picType; }
    bool isPair(const MiniGameCardItem* other) const { return other && other->_picType == _picType; }
    int getCardState() const { return _cardState; }
    MiniGameCardItem* getPreviousItem() const { return _previous; }

    /// Turns face up; `previous` is the first card of the turn (null for the first card). When it ends
    /// and the previous card differs, the game's score drops by one and both cards turn back.
    void turnFrontWithPreItem(MiniGameCardItem* previous);
    void turnBack();
    /// The picture of a value ("p1.png" .. "p18.png") and of the back ("p19.png"), as paths in the pack.
    static std::string facePicture(int value);
    static std::string backPicture();

    MiniGameCardItem() = default;
    /// The scale the card rests at (the game's card scale); a turn shrinks and grows it across.
    void setRestScale(float scale);

protected:
    void showPicture(const std::string& file);
    void turnFrontCallBackEnd();
    /// Shrinks across, shows `file`, grows back, waits `wait` s and runs `done`.
    void turnTo(const std::string& file, float wait, std::function<void()> done);

    MiniGameCardItem* _previous = nullptr;  // a card of the same grid
    int _cardState = kFaceDown;
    int _picType = 255;
    float _restScale = 1.0f;
};

class MiniGameCardMemoryLayer : public minigame::CountDownGameOf<MiniGameCardMemoryLayer>,
                                public MiniGamePurchaseFinishedDelegate {
    friend GameFrame;

public:
    static constexpr int kGameId = 2;
    static constexpr int kStartScore = 60;
    static constexpr int kCards = 16;
    static constexpr int kRestPrice = 300;
    /// The score of the game being played (a new game sets it to 60).
    static int score;

    /// The game's scene: background (z 0), the game (z 1), the head-up layer without a clock (z 3), the
    /// count-down (z 10).
    static minigame::GameSceneFrame sceneFrame() { return {minigame::commonBackground(), 0, 1, false, 0}; }

    virtual void purchaseFinished(engine::Node* node) override;
    /// The shared `score`, which the result layer is given.
    int getScore() const override { return score; }

    bool init() override;
    void update(float dt) override;
    /// Opens the unlock pop-up at 300 over the game.
    void restMenu();

    /// A tap on a card.
    void selectCardItemMenuCallFunc(MiniGameCardItem* card);

    float getCardScale() const { return _cardScale; }
    /// The cards, row by row from the top (tag = row x 4 + column + 1).
    const std::vector<engine::RefPtr<MiniGameCardItem>>& getCards() const { return _cards; }
    MiniGameCardItem* getFirstCard() const { return _firstCard; }
    MiniGameCardItem* getSecondCard() const { return _secondCard; }
    engine::ext::Menu* getCardMenu() const { return _cardMenu; }

    /// The picture value of pair variant `index` (0 to 17): index t gives 2t, index t + 9 gives 2t + 1.
    static int variantOf(int index);

protected:
    MiniGameCardMemoryLayer();
    ~MiniGameCardMemoryLayer() override = default;

    /// Deals the eight pairs into the sixteen slots.
    void resetCardTypeInfo();
    bool bTypeSelected(int type) const;
    /// Lays out the sixteen cards, each taking a random free slot.
    void initAllCardItem();
    void initCardInfo(MiniGameCardItem* card);

    engine::Size _designSize;
    float _cardScale = 0.5f;
    std::vector<engine::RefPtr<CarTpye>> _slots;
    bool _newPair = true;
    MiniGameCardItem* _firstCard = nullptr;   // cards of the list
    MiniGameCardItem* _secondCard = nullptr;
    engine::ext::Menu* _cardMenu = nullptr;   // a child
    std::vector<engine::RefPtr<MiniGameCardItem>> _cards;
};
