#pragma once
// The rating prompt: a modal card in the overlay scene with five stars, a "later" and a "vote" button.
// One or two stars open a feedback e-mail, three thank the player, four or five open the store's rating
// page (all through the Java part). Each vote and each showing goes to the Java part's analytics events.
//
//   qp::RatingBarService::showRating(0.5f);   // in half a second, unless the player voted 3+ stars
//
// The store keeps, as strings:
//   "RatingBarService_IsShow"    "1" once the prompt has been shown
//   "RatingBarService_pNotNow"   "1" once the player has voted three stars or more
// The prompt shows only while the remote configuration turns the rating page on.
#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace engine {
class Sprite;
}
namespace engine::ext {
class Menu;
class MenuItem;
}  // namespace engine::ext
namespace engine::ui {
class Button;
}

namespace qp {

class RatingBarLayer;

class RatingBarService {
public:
    static constexpr const char* kIsShowKey = "RatingBarService_IsShow";
    static constexpr const char* kNotNowKey = "RatingBarService_pNotNow";

    /// The prompt's tag in the overlay scene (0 while none was added).
    static int raingTag;

    /// showRating(isNotNow(), delay): the prompt comes back until the player votes three stars or more.
    static void showRating(float delay);
    /// Shows the prompt (after `delay` seconds when above 0.01) when the rating page is on and either
    /// `force` is set or it was never shown; never twice at once.
    static void showRating(bool force, float delay);
    /// True while the player has not voted three stars or more.
    static bool isNotNow();
    /// Takes the prompt out of the overlay scene (it takes no more touches); nothing when none is there.
    static void closeRating();
    /// The prompt in the overlay scene, or null.
    static RatingBarLayer* getRatingLayer();
};

class RatingBarLayer : public engine::LayerColor {
public:
    static constexpr int kStarCount = 5;
    static constexpr int kFilledStarTag = 10;
    static constexpr uint8_t kShownOpacity = 100;

    static RatingBarLayer* create();
    bool init() override;

    /// The card bounces in and the layer darkens.
    void showLayer(float dt);
    void onClickStar(engine::Ref* item);
    void onClickOk(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);
    /// Claims every touch: nothing below the prompt hears it.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    int getSelectedIndex() const { return _selectedIndex; }
    engine::Sprite* getCard() const { return _card; }
    engine::Sprite* getFace() const { return _face; }
    engine::ext::Menu* getStarMenu() const { return _starMenu; }
    engine::ui::Button* getVoteButton() const { return _voteButton; }
    engine::ui::Button* getLaterButton() const { return _laterButton; }
    const std::vector<std::string>& getFaces() const { return _faces; }

    RatingBarLayer();

protected:
    void initStar();

    engine::Sprite* _card = nullptr;  // children
    engine::Sprite* _face = nullptr;
    engine::ext::Menu* _starMenu = nullptr;
    engine::ui::Button* _voteButton = nullptr;
    engine::ui::Button* _laterButton = nullptr;
    std::vector<std::string> _faces;
    int _selectedIndex = -1;
};

}  // namespace qp
