// The dialogue guides: the girl in her work clothes joins the layer once, the target and congratulation
// states of the mini-game guide, and the nurse's dialogue with and without its target picture.
#include <gtest/gtest.h>

#include "App/GirlCharactor.h"
#include "Extension/RewardLayouts.h"
#include "RewardsPlay.h"
#include "UICommon/MiniGameGuideLayer.h"
#include "UICommon/NurseGuideLayer.h"
#include "engine/core/ActionManager.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"

namespace {

class DialogueGuides : public RewardsPlay {
protected:
    // Adds the layer to the base and runs one frame. EXPECT is used because gtest's ASSERT needs a
    // function returning void; the null return lets the caller's own assertion stop the test.
    template <class Layer>
    Layer* putUp(Layer* layer) {
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        base->addChild(layer);
        driver->step();
        return layer;
    }
    // Reads the node's own visible flag, which says nothing about its parents. A missing node is
    // reported by name and counts as not shown.
    static bool shown(engine::Node* layer, const char* name) {
        engine::Node* node = rewards::seek(layer, name);
        EXPECT_NE(node, nullptr) << name;
        return node && node->isVisible();
    }
    /// The animations the layer's timelines play now (the played-once one, then the loop).
    static std::vector<std::string> playing(engine::Node* layer) {
        std::vector<std::string> out;
        for (int tag : {guides::kAnimationTag, guides::kLoopTag})
            if (auto* t = dynamic_cast<engine::layout::Timeline*>(layer->getActionByTag(tag)))
                if (t->isPlaying()) out.push_back(t->getPlayingAnimation());
        return out;
    }
    // Counts the actions running on the layer, including a timeline that has played to its end but
    // is still attached, so the number can be higher than what playing() lists.
    static size_t timelines(engine::Node* layer) {
        return engine::Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(layer);
    }
};

}  // namespace

TEST_F(DialogueGuides, TheMiniGameGuideAnnouncesTheTargetThenCongratulates) {
    MiniGameGuideLayer* guide = putUp(MiniGameGuideLayer::layerWithCSLoader());
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->getNextButton(), nullptr);
    EXPECT_EQ(guide->getNextButton()->getName(), "secenButton");
    // The girl stands in "charactor" at 20 % / 13 % of its size.
    engine::Node* holder = rewards::seek(guide, "charactor");
    ASSERT_NE(guide->getCharactor(), nullptr);
    EXPECT_EQ(guide->getCharactor()->getParent(), holder);
    // The position is relative to the holder: in one 300 wide the girl would stand at x = 60.
    EXPECT_FLOAT_EQ(guide->getCharactor()->getPositionX(), holder->getContentSize().width * 0.2f);
    EXPECT_FLOAT_EQ(guide->getCharactor()->getPositionY(), holder->getContentSize().height * 0.13f);

    guide->setTargetNum(1200);
    EXPECT_EQ(rewards::getText(rewards::seek(guide, "targetScore")), "1200");
    guide->showTargetDiolague();
    // Checked before a frame runs: the one-shot animation starts at once, and the loop takes over
    // when it has ended, within the next half second.
    EXPECT_EQ(playing(guide), std::vector<std::string>{"animation"});
    driver->advance(0.5);
    EXPECT_EQ(playing(guide), std::vector<std::string>{"runLoop"});
    driver->advance(2.0);
    EXPECT_EQ(playing(guide), std::vector<std::string>{"runLoop"});
    // The finished one-shot and the loop make two. A loop started again on later frames would push
    // the count higher during the two extra seconds.
    EXPECT_EQ(timelines(guide), 2u) << "the loop starts once";

    guide->showCongratulationDiolague();
    EXPECT_FALSE(shown(guide, "targetScore"));
    EXPECT_FALSE(shown(guide, "dialogue"));
    EXPECT_TRUE(shown(guide, "congratulations"));
    EXPECT_TRUE(shown(guide, "secenButton"));
    EXPECT_TRUE(shown(guide, "covershade"));
    driver->advance(1.0);
    EXPECT_EQ(playing(guide), std::vector<std::string>{"runLoop"});
    EXPECT_EQ(timelines(guide), 3u) << "the congratulation plays once, no second loop";

    // Back on screen after another scene was pushed over: still one girl.
    base->removeChild(guide, false);
    base->addChild(guide);
    // Adding the layer again makes it enter the scene a second time, and a girl added on each
    // entry would give the holder two children.
    EXPECT_EQ(holder->getChildrenCount(), 1u);
}

TEST_F(DialogueGuides, TheNurseDialogueWithAndWithoutItsTarget) {
    NurseGuideLayer* guide = putUp(NurseGuideLayer::layerWithCSLoader());
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->getCharactor(), nullptr);
    guide->setDialogueText("Play a mini-game to open the next room!");
    EXPECT_EQ(rewards::getText(rewards::seek(guide, "dialogue")), "Play a mini-game to open the next room!");
    EXPECT_FALSE(shown(guide, "secenButton"));

    guide->showWithoutTargetDiolague();
    EXPECT_TRUE(shown(guide, "secenButton"));
    EXPECT_TRUE(shown(guide, "covershade"));
    EXPECT_FALSE(shown(guide, "FileNode_1"));
    EXPECT_FALSE(shown(guide, "Sprite_56"));
    // Without a target no timeline is started, neither the one-shot nor the loop.
    EXPECT_TRUE(playing(guide).empty());

    // The congratulation changes nothing.
    guide->showCongratulationDiolague();
    EXPECT_TRUE(shown(guide, "secenButton"));
    EXPECT_EQ(rewards::getText(rewards::seek(guide, "dialogue")), "Play a mini-game to open the next room!");

    // A fresh layer is used because the first one has already been put into its state without a
    // target.
    NurseGuideLayer* withTarget = putUp(NurseGuideLayer::layerWithCSLoader());
    ASSERT_NE(withTarget, nullptr);
    withTarget->showTargetDiolague();
    EXPECT_TRUE(shown(withTarget, "FileNode_1"));
    EXPECT_TRUE(shown(withTarget, "secenButton"));
    driver->advance(0.5);
    EXPECT_EQ(playing(withTarget), std::vector<std::string>{"runLoop"});
    // The caller wires the next button.
    int nexts = 0;
    withTarget->getNextButton()->addClickEventListener([&](engine::Ref*) { ++nexts; });
    ASSERT_TRUE(driver->tap("secenButton"));
    // Both layers are up and both show a button of this name. The handler is on the second layer's
    // button, so a count of 1 shows that the tap reached that one.
    EXPECT_EQ(nexts, 1);
}
