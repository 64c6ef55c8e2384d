/*
 * Checks an image label built from one picture per character, the action that counts such a label
 * from one number to another, a text label with border and shadow, and a button dragged by touch.
 * The label tests map digits to generated pictures, set a text, then read back the character
 * sprites the label made. Counting is driven in two ways: by running frames through the fixture,
 * or by calling the action's update directly with a progress fraction. Results are compared as
 * positions, texts and counters, not as drawn pixels.
 */
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "Framework/QPImageLabelSprite.h"
#include "Framework/QPTouchableButton.h"
#include "Framework/Sticker.h"
#include "TouchFixture.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

using engine::Vec2;

namespace {

struct ImageLabelTest : TouchTest {
    void SetUp() override {
        TouchTest::SetUp();
        // The width of 20 is what the expected x positions rest on: with a space of 2, each
        // character starts 22 after the one before.
        for (char c = '0'; c <= '9'; ++c) makePicture(std::string("digit_") + c + ".png", 20, 30);
    }
    // Has to run before a text is set, because a character without a mapped picture gets no
    // sprite.
    static void mapDigits(QPImageLabelSprite* label) {
        for (char c = '0'; c <= '9'; ++c)
            label->mapTextWithImageName(std::string(1, c).c_str(), (std::string("digit_") + c + ".png").c_str());
    }
    static std::vector<float> xs(QPImageLabelSprite* label) {
        std::vector<float> out;
        for (int i = 0; i < label->getImageLabelCount(); ++i) out.push_back(label->getImageLabelAt(i)->getPositionX());
        return out;
    }
};

// The space counts after the last character too: "120" with space 2 is 3 * (20 + 2) = 66 wide, so
// centring starts at -33 and right alignment at -66. A single character drops its space, so "7"
// centred starts at -10, not -12.5. One label is reused for the whole table, which also shows that
// a new text replaces the earlier sprites.
TEST_F(ImageLabelTest, DigitLayoutByAlignmentAndSpace) {
    struct Case {
        const char* text;
        float space;
        QPImageLabelSpriteTextAlignment alignment;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {"120", 2, kQPImageLabelSpriteTextAlignmentCenter, {-33, -11, 11}},
        {"120", 2, kQPImageLabelSpriteTextAlignmentLeft, {0, 22, 44}},
        {"120", 2, kQPImageLabelSpriteTextAlignmentRight, {-66, -44, -22}},
        {"45", 0, kQPImageLabelSpriteTextAlignmentCenter, {-20, 0}},
        {"7", 5, kQPImageLabelSpriteTextAlignmentCenter, {-10}},  // one character: no space
        {"7", 5, kQPImageLabelSpriteTextAlignmentLeft, {0}},
        {"", 2, kQPImageLabelSpriteTextAlignmentCenter, {}},
    };
    QPImageLabelSprite* label = QPImageLabelSprite::node();
    scene->addChild(label);
    mapDigits(label);
    for (const Case& c : cases) {
        label->setTextWithSpace(c.text, c.space, kQPImageLabelSpriteFileTypeImage, c.alignment);
        EXPECT_EQ(xs(label), c.xs) << c.text << " alignment " << c.alignment;
        EXPECT_EQ(label->getChildrenCount(), c.xs.size());
    }
    EXPECT_EQ(label->getSpace(), 0);  // the last text had one character
}

TEST_F(ImageLabelTest, DigitAnchorGoesToTheCharactersOnly) {
    QPImageLabelSprite* label = QPImageLabelSprite::node();
    mapDigits(label);
    // The qualified call reads the node's own anchor, which the label's setAnchorPoint must leave
    // as it was while passing the new value on to its characters.
    const Vec2 own = label->Node::getAnchorPoint();
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setTextWithSpace("10", 0, kQPImageLabelSpriteFileTypeImage, kQPImageLabelSpriteTextAlignmentLeft);
    EXPECT_EQ(label->getImageLabelAt(1)->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->Node::getAnchorPoint(), own);
}

TEST_F(ImageLabelTest, UnmappedCharacterIsLeftOutWithALogLine) {
    QPImageLabelSprite* label = QPImageLabelSprite::node();
    mapDigits(label);
    // The x has no picture, so two sprites are made, yet getText still returns the three
    // characters that were set.
    label->setTextWithSpace("1x2", 0, kQPImageLabelSpriteFileTypeImage, kQPImageLabelSpriteTextAlignmentLeft);
    EXPECT_EQ(label->getImageLabelCount(), 2);
    EXPECT_EQ(label->getText(), "1x2");
}

TEST_F(ImageLabelTest, FormattedLabelCountsToTheNewNumber) {
    // This label has two texts: its own getText gives the number asked for, while the qualified
    // base class getText gives the number shown at this moment of the count.
    QPImageLabelSpriteFormated* label =
        QPImageLabelSpriteFormated::create(kQPImageLabelSpriteFileTypeImage, kQPImageLabelSpriteTextAlignmentLeft, 6, 0);
    scene->addChild(label);
    mapDigits(label);
    label->setText("100");
    EXPECT_EQ(label->getImageLabelCount(), 3);

    label->setText("120", 1.0f);
    EXPECT_EQ(label->getText(), "120");  // the text asked for, at once
    std::vector<long long> shown;
    // At 60 frames a second the count lasts 60 frames; the two extra ones allow for the action's
    // start and end.
    for (int i = 0; i < 62; ++i) {
        tick();
        shown.push_back(std::stoll(label->QPImageLabelSprite::getText()));
    }
    EXPECT_EQ(shown.back(), 120);
    // Steps may repeat a number, since only 20 values are spread over about 60 frames, but the
    // count must not run backwards.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]);
    EXPECT_GE(shown.front(), 100);
    EXPECT_LT(shown[29], 120);  // half way through the second

    // The same text again starts no second count.
    label->setText("120", 1.0f);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    // Counting down from the last text asked for.
    label->setText("90", 0.5f);
    // Half a second is 30 frames, so 40 leave the count finished.
    tick(40);
    EXPECT_EQ(label->QPImageLabelSprite::getText(), "90");
}

TEST(ImageLabelCount, ReverseCountsBackAndCloneCopies) {
    engine::RefPtr<QPImageLabelSpriteFromTo> up(QPImageLabelSpriteFromTo::create(2.0f, 5, 9));
    // The reverse swaps the ends, so this one runs from 9 down to 5 over the same duration.
    engine::RefPtr<QPImageLabelSpriteFromTo> down(up->reverse());
    engine::RefPtr<QPImageLabelSpriteFromTo> copy(up->clone());
    QPImageLabelSpriteFormated* label =
        QPImageLabelSpriteFormated::create(kQPImageLabelSpriteFileTypeImage, kQPImageLabelSpriteTextAlignmentLeft, 0, 0);
    // The label joins no scene here, so this reference keeps it alive while the actions write to
    // it.
    engine::RefPtr<QPImageLabelSpriteFormated> keep(label);
    down->startWithTarget(label);
    // update takes the fraction of the action done, not seconds: 9 + (5 - 9) * 0.5 = 7.
    down->update(0.5f);
    EXPECT_EQ(label->QPImageLabelSprite::getText(), "7");
    down->update(1.0f);
    EXPECT_EQ(label->QPImageLabelSprite::getText(), "5");
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);

    // Counts across the whole 64-bit range: the difference does not fit in 64 bits.
    constexpr long long kMin = std::numeric_limits<long long>::min(), kMax = std::numeric_limits<long long>::max();
    engine::RefPtr<QPImageLabelSpriteFromTo> wide(QPImageLabelSpriteFromTo::create(1.0f, kMin, kMax));
    wide->startWithTarget(label);
    wide->update(0.0f);
    EXPECT_EQ(label->QPImageLabelSprite::getText(), std::to_string(kMin));
    // The exact middle of the range is -0.5, which must show as 0. Subtracting the ends as 64-bit
    // integers would overflow.
    wide->update(0.5f);
    EXPECT_EQ(label->QPImageLabelSprite::getText(), "0");
    wide->update(1.0f);
    EXPECT_EQ(label->QPImageLabelSprite::getText(), std::to_string(kMax));
    engine::RefPtr<QPImageLabelSpriteFromTo> back(wide->reverse());
    back->startWithTarget(label);
    back->update(0.25f);
    const long long quarter = std::stoll(label->QPImageLabelSprite::getText());
    // A quarter of the way down from the maximum is about 2^62, half the maximum. Doubles of that
    // size lie hundreds or more apart, so a margin of 4096 is allowed instead of an exact match.
    EXPECT_GT(quarter, kMax / 2 - (1LL << 12));
    EXPECT_LT(quarter, kMax / 2 + (1LL << 12));
}

// The reload counter stands for the costly redraw: it is 1 after create and may rise only when a
// setter brings a different value.
TEST_F(ImageLabelTest, StickerRedrawsOnlyForANewValue) {
    engine::Label* text = engine::Label::createWithSystemFont("Book", "", 20);
    ASSERT_NE(text, nullptr);
    qp::Sticker* sticker = qp::Sticker::create(text, 2, engine::Color4F(1, 1, 1, 1), engine::Size(2, -2),
                                               engine::Color4F(0, 0, 0, 0.5f));
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(text->getParent(), sticker);
    EXPECT_EQ(text->getLocalZOrder(), 3);
    EXPECT_EQ(sticker->getReloadCount(), 1);
    EXPECT_TRUE(text->getFontDefinition().outline);
    // Float channels become bytes by rounding: 0.5 * 255 = 127.5 gives 128, and 0.2 * 255 gives 51
    // further down.
    EXPECT_EQ(text->getFontDefinition().shadowColor.a, 128);

    sticker->setShadowColor(engine::Color4F(0, 0, 0, 0.5f));
    EXPECT_EQ(sticker->getReloadCount(), 1);
    sticker->setShadowColor(engine::Color4F(0.2f, 0, 0, 1));
    EXPECT_EQ(sticker->getReloadCount(), 2);
    EXPECT_EQ(text->getFontDefinition().shadowColor.a, 255);
    EXPECT_EQ(text->getFontDefinition().shadowColor.r, 51);
    // The width is already 2 from create, so the counter stays.
    sticker->setBorderWidth(2);
    EXPECT_EQ(sticker->getReloadCount(), 2);

    // The label sits in the middle of the sticker, moved back by half the shadow offset.
    sticker->setContentSize(engine::Size(100, 40));
    sticker->setShadowOffset(engine::Size(4, -4));
    // The middle of 100 by 40 is (50, 20); taking away half of (4, -4) gives (48, 22).
    EXPECT_EQ(text->getPosition(), Vec2(48, 22));
    EXPECT_EQ(qp::Sticker::create(nullptr, 1, {}, {}, {}), nullptr);
}

TEST_F(ImageLabelTest, TouchableButtonFollowsTheFingerAndReportsPhases) {
    makePicture("knob.png", 40, 40);
    qp::QPTouchableButton* knob = qp::QPTouchableButton::create("knob.png");
    ASSERT_NE(knob, nullptr);
    knob->setPosition(Vec2(100, 100));
    scene->addChild(knob);
    std::vector<int> events;
    knob->addTouchEventListener(scene, [&](engine::Ref* sender, int event) {
        EXPECT_EQ(sender, knob);
        events.push_back(event);
    });
    tick();
    down(Vec2(105, 100));
    move(Vec2(125, 90));
    move(Vec2(135, 95));
    // The button moves by the finger's travel and does not jump to it: from (105, 100) to (135,
    // 95) is (30, -5), added to (100, 100).
    EXPECT_EQ(knob->getPosition(), Vec2(130, 95));
    up(Vec2(135, 95));
    // The codes are 0 for the press, 1 for each move and 2 for the release.
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(knob->getLastTouchPoint(), Vec2());

    events.clear();
    down(Vec2(130, 95));
    cancel(Vec2(130, 95));
    // A cancelled touch reports 2 as well as 3, so a listener that acts on 2 also runs on a
    // cancel.
    EXPECT_EQ(events, (std::vector<int>{0, 2, 3}));

    // Without a target nothing is heard.
    events.clear();
    // This callback and the earlier one both write to the same list, so an empty list shows that
    // the old listener was dropped too.
    knob->addTouchEventListener(nullptr, [&](engine::Ref*, int event) { events.push_back(event); });
    down(Vec2(130, 95));
    up(Vec2(130, 95));
    EXPECT_TRUE(events.empty());
}

}  // namespace
