/*
 * Checks how the girl's skeleton is dressed, made up, animated and placed, from single item
 * changes up to the factories that build her for each place. SetUp provides the asset paths and a
 * running scene; the static helpers then look a slot up by name and report its attachment,
 * picture, position or alpha. Tests that wait for a fade or an animation add the girl to that
 * scene and run frames with tick(), since nothing advances between ticks. Choices saved in the
 * wardrobe and makeup services must be made before the factory that reads them is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "App/DressUpDataService.h"
#include "App/GameApplication.h"
#include "App/GirlCharactor.h"
#include "App/MakeupDataService.h"
#include "AppFixture.h"
#include "Framework/QPSkeletonAnimation.h"
#include "Framework/Singleton.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/CpuFrameSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// The girl needs the built asset tree: the skeleton, its atlas pages and the items' pictures.
class GirlTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The test's own pack is listed ahead of the built assets; the last test drops the second
        // path to make the skeleton unreadable.
        engine::FileUtils::getInstance()->setSearchPaths(
            {(_root / "pack").string() + "/", std::string(ND_BINARY_DIR) + "/assets/sd/"});
        scene = engine::Scene::create();
        auto* director = engine::Director::getInstance();
        // The screenshot's pixels are read at design points: a window showing the design one to one.
        director->setFrameSize(engine::Size(320, 480));
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::NO_BORDER);
        // The director outlives a single test, so only the first one finds no running scene; later
        // ones replace the scene left by the test before.
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        // One frame runs so that the tests begin with the new scene in place.
        tick();
    }
    void TearDown() override {
        // The girls leave the scene before the base fixture takes down what it set up.
        scene->removeAllChildren();
        AppFixture::TearDown();
    }
    // A frame is 1/60 s, so tick(45) is 0.75 s of animation time.
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    static DressUpDataService* wardrobe() { return qp::Singleton<DressUpDataService>::getInstance(); }
    static MakeupDataService* makeup() { return qp::Singleton<MakeupDataService>::getInstance(); }

    // An existing but empty slot gives an empty string, while an unknown name gives "(no slot)",
    // so a misspelt slot cannot pass for one whose attachment was removed.
    static std::string attachmentOf(GirlCharactor* girl, const std::string& slot) {
        engine::skeleton::Slot* s = girl->getSkeleton()->findSlot(slot);
        return s ? s->getAttachmentName() : "(no slot)";
    }
    /// The picture the slot's attachment is drawn from.
    static engine::Texture2D* pictureOf(GirlCharactor* girl, const std::string& slot) {
        // Follows slot, attachment, atlas region and page to the texture. A changed picture shows
        // up as another page texture while the attachment's name stays the same. Any missing link
        // on the way gives null.
        QPSkeletonAnimation* skeleton = girl->getSkeleton();
        engine::skeleton::Slot* s = skeleton->findSlot(slot);
        if (!s || !s->getAttachment()) return nullptr;
        const engine::skeleton::AtlasRegion* region = skeleton->getSkeleton().findRegion(*s->getAttachment());
        return region ? skeleton->getPageTexture(region->page) : nullptr;
    }
    // Pictures are compared by pointer, which works because the cache returns the same texture for
    // the same file.
    static engine::Texture2D* picture(const std::string& file) { return engine::TextureCache::getInstance()->addImage(file); }
    /// A world point in the middle of a slot's box.
    static Vec2 middleOf(GirlCharactor* girl, const std::string& slot) {
        // The box goes through the girl's own transform, so the point is only good for the
        // position she has at the time of the call.
        const engine::Rect r = girl->getSkeleton()->getSlotRect(slot);
        return girl->convertToWorldSpace(Vec2(r.getMidX(), r.getMidY()));
    }
    // The name must be that of an existing slot, because the result of findSlot is used directly.
    static float alphaOf(GirlCharactor* girl, const std::string& slot) {
        return girl->getSkeleton()->findSlot(slot)->color.a;
    }

    engine::Scene* scene = nullptr;
};

TEST_F(GirlTest, ChosenOutfitAndMakeupShowTheirPictures) {
    // These choices are saved first because the factory dresses her from what is stored when it
    // runs.
    wardrobe()->setUserDressUpItem(wardrobe()->getDressUpItemByNo(3), "Dressup");   // hair
    wardrobe()->setUserDressUpItem(wardrobe()->getDressUpItemByNo(9), "Dressup");   // shirt
    wardrobe()->setUserDressUpItem(wardrobe()->getDressUpItemByNo(26), "Dressup");  // bag without a front part
    makeup()->setUserMakeupItem(makeup()->getMakeupItemByNo(18));                    // lipstick
    makeup()->setUserMakeupItem(makeup()->getMakeupItemByNo(13));                    // pupils

    auto* girl = dynamic_cast<GirlCharactor*>(DressUpCharactorInterface::createDressUpcharactor(1.0f));
    ASSERT_NE(girl, nullptr);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // At x = 480 in a window 320 wide she waits outside the right edge; sliding one window width
    // to the left brings her to the centre at 160.
    EXPECT_EQ(girl->getPosition(), Vec2(1.5f * win.width, 0.5f * win.height));

    const std::string hair = "Images/restplace/dressup/choice/hair/dressup/";
    const std::string shirt = "Images/restplace/dressup/choice/shirt/dressup/";
    struct Shown {
        const char* slot;
        std::string attachment;
        std::string picture;
    };
    // Attachment and picture are listed apart because only the picture follows the item: the hair
    // slot keeps its attachment hair_4_a while it is drawn from hair_3_a.png. Shoes, accessory and
    // eyebrows were not chosen above, yet the factory fills their slots too.
    const Shown shown[] = {
        {"dressuphair_a/dressup_xzt_hair_4_a", "dressuphair_a/dressup_xzt_hair_4_a", hair + "dressup_xzt_hair_3_a.png"},
        {"dressuphair_b/dressup_xzt_hair_4_b", "dressuphair_b/dressup_xzt_hair_4_b", hair + "dressup_xzt_hair_3_b.png"},
        {"homewear", "homewear/dressup_xzt_homewear_1", shirt + "dressup_xzt_shirt_3_a.png"},
        {"homewear_left_sleeves", "homewear_left_sleeves/dressup_xzt_left_sleeves_11", shirt + "dressup_xzt_shirt_3_b.png"},
        {"homewear_right_sleeves", "homewear_right_sleeves/dressup_xzt_right_sleeves_11", shirt + "dressup_xzt_shirt_3_c.png"},
        {"dressup_back", "dressup_back/dressup_xzt_bag_1", "Images/restplace/dressup/choice/bag/dressup/dressup_xzt_bag_2_a.png"},
        {"accessory", "accessory/dressup_xzt_accessory_1", "Images/restplace/dressup/choice/accessory/dressup/dressup_xzt_accessory_1.png"},
        {"left_shoe", "left_shoe/dressup_xzt_left_shoe_1", "Images/restplace/dressup/choice/shoe/dressup/left_shoe/dressup_xzt_left_shoe_3.png"},
        {"right_shoe", "right_shoe/dressup_xzt_right_shoe_1", "Images/restplace/dressup/choice/shoe/dressup/right_shoe/dressup_xzt_right_shoe_3.png"},
        {"lipstick", "lipstick/makeup_xzt_lipstick_0", "Images/restplace/makeup/choice/lipstick/makeup_xzt_lipstick_3.png"},
        {"rw_pupil", "pupil/makeup_xzt_pupil_0", "Images/restplace/makeup/choice/pupil/makeup_xzt_pupil_3.png"},
        {"rw_eyebrows", "eyebrows/makeup_xzt_eyebrows_0", "Images/restplace/makeup/choice/eyebrows/makeup_xzt_eyebrows_1.png"},
    };
    for (const Shown& s : shown) {
        EXPECT_EQ(attachmentOf(girl, s.slot), s.attachment) << s.slot;
        // Without this check, a file that fails to load would compare equal to a slot without a
        // picture, null against null.
        ASSERT_NE(picture(s.picture), nullptr) << s.picture;
        EXPECT_EQ(pictureOf(girl, s.slot), picture(s.picture)) << s.slot;
    }
    // The bag's "null" front part leaves that slot empty; the body keeps the skeleton's own page.
    EXPECT_EQ(attachmentOf(girl, "dressup_front"), "");
    EXPECT_EQ(pictureOf(girl, "body"), picture("Images/body/girl/Girl.png"));
    EXPECT_EQ(girl->getSkeleton()->getCurrent(0)->getAnimationName(), "animation_normal");

    // On screen, in the middle of the window.
    girl->setPosition(Vec2(win.width / 2, 40));
    scene->addChild(girl);
    tick();
    engine::CpuFrameSurface surface;
    surface.setClearColor(engine::Color4B(230, 240, 255, 255));
    surface.drawFrame(scene, nullptr);
    RefPtr<engine::Image> shot(surface.newScreenshot());
    shot->release();  // held by the RefPtr
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->saveToFile((ndtest::testFolder() / "girl_dressup.png").string()));

    // The shirt's middle shows the chosen shirt's colour.
    RefPtr<engine::Image> shirtPicture(engine::Image::create());
    ASSERT_TRUE(shirtPicture->initWithImageFile(engine::FileUtils::getInstance()->fullPathForFilename(shirt + "dressup_xzt_shirt_3_a.png")));
    // Finds the centre pixel at four bytes a pixel, row by row: for a picture 100 wide and 60 high
    // it is byte (30 * 100 + 50) * 4 = 12200.
    const uint8_t* want = shirtPicture->getData() + (size_t(shirtPicture->getHeight() / 2) * shirtPicture->getWidth() +
                                                     size_t(shirtPicture->getWidth() / 2)) * 4;
    const Vec2 at = middleOf(girl, "homewear");
    // The world point serves directly as a pixel position because SetUp made the window the same
    // size as the design.
    const engine::Color4B got = surface.pixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    // A difference of up to 4 in a channel is allowed for rounding while the shirt is drawn.
    EXPECT_NEAR(got.r, want[0], 4);
    EXPECT_NEAR(got.g, want[1], 4);
    EXPECT_NEAR(got.b, want[2], 4);
}

TEST_F(GirlTest, NullResourceRemovesTheAttachmentAndUnknownCategoriesChangeNothing) {
    GirlCharactor* girl = GirlCharactor::create(1.0f);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getSkeleton()->getCurrent(0), nullptr);  // no animation until a factory starts one
    // The items are built by hand so that each resource can be set to "null" on its own. For a
    // bag, resource1 goes to the back slot and resource2 to the front one.
    DressUpItem bag;
    bag.type = "DressUpTypeBag";
    bag.resource1 = "Images/restplace/dressup/choice/bag/dressup/dressup_xzt_bag_3_a.png";
    bag.resource2 = "null";
    girl->changeDressUpItem(bag);
    EXPECT_EQ(attachmentOf(girl, "dressup_back"), "dressup_back/dressup_xzt_bag_1");
    EXPECT_EQ(pictureOf(girl, "dressup_back"), picture(bag.resource1));
    EXPECT_EQ(attachmentOf(girl, "dressup_front"), "");
    // Both parts again.
    bag.resource2 = "Images/restplace/dressup/choice/bag/dressup/dressup_xzt_bag_3_b.png";
    girl->changeDressUpItem(bag);
    // Emptying a slot is not final: a real picture brings back the skeleton's attachment under its
    // own name.
    EXPECT_EQ(attachmentOf(girl, "dressup_front"), "dressup_front/dressup_xzt_bag_1_1");

    DressUpItem shoes;
    shoes.type = "DressUpTypeShoes";
    shoes.resource1 = "null";
    shoes.resource2 = "null";
    girl->changeDressUpItem(shoes);
    EXPECT_EQ(attachmentOf(girl, "left_shoe"), "");
    EXPECT_EQ(attachmentOf(girl, "right_shoe"), "");
    EXPECT_EQ(girl->getSkeleton()->getCurrent(0), nullptr);  // putting shoes on plays nothing

    DressUpItem odd;
    odd.type = "DressUpTypeCape";
    // With "null" as its resource, this item would strip a slot if its unknown type were taken for
    // a known one; the bag still being on shows that it was not.
    odd.resource1 = "null";
    girl->changeDressUpItem(odd);
    EXPECT_EQ(attachmentOf(girl, "dressup_back"), "dressup_back/dressup_xzt_bag_1");
}

TEST_F(GirlTest, DressUpAnimationsThenTheIdle) {
    GirlCharactor* girl = GirlCharactor::create(1.0f);
    scene->addChild(girl);
    // Puts the idle on track 0, so the next call has something to queue behind.
    girl->playDressUpWaitAnimation();
    girl->playDressUpAnimation("DressUpTypeShoes");  // only the idle, queued
    engine::skeleton::TrackEntry* current = girl->getSkeleton()->getCurrent(0);
    EXPECT_EQ(current->getAnimationName(), "animation_normal");
    // Shoes have no animation of their own, so the running idle is kept and another idle is
    // appended after it instead of replacing it.
    ASSERT_NE(current->getNext(), nullptr);
    EXPECT_EQ(current->getNext()->getAnimationName(), "animation_normal");

    girl->playDressUpAnimation("DressUpTypeHair");
    current = girl->getSkeleton()->getCurrent(0);
    // Unlike the shoes, the hair animation takes over track 0 at once, and the idle follows when
    // it ends.
    EXPECT_EQ(current->getAnimationName(), "animation_changehair");
    EXPECT_FALSE(current->getLoop());
    EXPECT_FLOAT_EQ(girl->getEndTime(), 0.75f);
    // 50 frames are about 0.83 s, past the end at 0.75 s, so the queued idle must be playing.
    tick(50);
    EXPECT_EQ(girl->getSkeleton()->getCurrent(0)->getAnimationName(), "animation_normal");

    struct Case {
        const char* category;
        const char* animation;
    };
    for (const Case& c : {Case{"DressUpTypeShirt", "animation_changeclothes"}, Case{"DressUpTypeAccessory", "animation_accessory"},
                          Case{"DressUpTypeGlasses", "animation_sunglasses"}, Case{"DressUpTypeBag", "animation_bag"},
                          Case{"DressUpTypeHat", "animation_hat"}, Case{"HomeBrush", "animation_brush"},
                          Case{"HomeKey", "animation_key"}, Case{"HomeDrink", "animation_drink"},
                          Case{"HomeHair", "animation_homehair"}}) {
        // No frame runs between the cases, so each call has to replace an animation that is still
        // playing.
        girl->playDressUpAnimation(c.category);
        EXPECT_EQ(girl->getSkeleton()->getCurrent(0)->getAnimationName(), c.animation) << c.category;
    }

    int completions = 0;
    // The callback writes to a local by reference, so it must not fire after this test has
    // returned.
    girl->setAnimationByName("animation_key", false, [&](int track, int loops) {
        EXPECT_EQ(track, 0);
        completions += loops;
    });
    // About 1.17 s; the animation does not loop, so it may complete only once in that time.
    tick(70);
    EXPECT_EQ(completions, 1);

    // The slide in: by the window's width to the left in 0.7 s.
    girl->setPosition(Vec2(480, 100));
    girl->playDressUpIntoAnimation();
    // 45 frames are 0.75 s, just over the length of the slide, and 480 - 320 leaves her at 160.
    tick(45);
    EXPECT_FLOAT_EQ(girl->getPositionX(), 480 - engine::Director::getInstance()->getWinSize().width);
}

TEST_F(GirlTest, EyeShadowHidesTwoShadesAndShowsAllThreeAfterAPause) {
    GirlCharactor* girl = GirlCharactor::create(1.0f);
    scene->addChild(girl);
    girl->playDressUpWaitAnimation();
    // Besides setting the three pictures, putting the shadow on also replaces the idle with the
    // makeup animation.
    girl->changeMakeupItem(makeup()->getMakeupItemByNo(8));
    EXPECT_EQ(pictureOf(girl, "eye_shadow_c"),
              picture("Images/restplace/makeup/choice/eye_shadow/makeup_xzt_eye_shadow_3_c.png"));
    tick();
    EXPECT_EQ(girl->getSkeleton()->getCurrent(0)->getAnimationName(), "animation_makeup");
    // During the pause only the first shade is visible; the other two have their pictures already
    // but are held at alpha 0.
    EXPECT_FLOAT_EQ(alphaOf(girl, "eye_shadow_a"), 1.0f);
    EXPECT_FLOAT_EQ(alphaOf(girl, "eye_shadow_b"), 0.0f);
    EXPECT_FLOAT_EQ(alphaOf(girl, "eye_shadow_c"), 0.0f);
    // With the frame above this makes 28 frames, about 0.47 s, by which time the pause is over.
    tick(27);
    for (const char* slot : {"eye_shadow_a", "eye_shadow_b", "eye_shadow_c"}) EXPECT_FLOAT_EQ(alphaOf(girl, slot), 1.0f);

    // Loaded as part of a saved makeup, eye shadow goes on without the pause.
    GirlCharactor* other = GirlCharactor::create(1.0f);
    scene->addChild(other);
    other->loadDefaultMakeupItems({{"MakeupTypeEyeShadow", makeup()->getMakeupItemByNo(8)}});
    tick();
    EXPECT_FLOAT_EQ(alphaOf(other, "eye_shadow_b"), 1.0f);
    // Loading a saved makeup also starts no animation, while changeMakeupItem does.
    EXPECT_EQ(other->getSkeleton()->getCurrent(0), nullptr);
}

TEST_F(GirlTest, FoamGroupsFadeInWhereRubbedAndRinseTogether) {
    GirlCharactor* girl = GirlCharactor::create(1.0f);
    girl->setPosition(Vec2(160, 20));
    scene->addChild(girl);
    tick();
    QPSkeletonAnimation* skeleton = girl->getSkeleton();

    // Group 3 does not exist; the foam is made ready all the same: every slot shows its attachment
    // at alpha 0.
    EXPECT_FALSE(girl->paopaoFadeIn(Vec2(160, 200), 3));
    for (int group = 0; group < 3; ++group)
        for (const GirlCharactor::FoamSlot& foam : GirlCharactor::foamSlots(group)) {
            EXPECT_EQ(attachmentOf(girl, foam.slot), foam.attachment);
            EXPECT_FLOAT_EQ(alphaOf(girl, foam.slot), 0.0f);
        }
    EXPECT_EQ(GirlCharactor::foamSlots(0).size(), 14u);
    EXPECT_EQ(GirlCharactor::foamSlots(1).size(), 3u);
    EXPECT_EQ(GirlCharactor::foamSlots(2).size(), 4u);

    // Before any foam shows, a rinse of the hair or the shoulders is done at once.
    EXPECT_TRUE(girl->paopaoFadeOut(Vec2(0, 0), 0));
    EXPECT_TRUE(girl->paopaoFadeOut(Vec2(0, 0), 1));
    tick(10);

    // Rub the hair slot by slot: true on the rub that shows the last one.
    const auto& hair = GirlCharactor::foamSlots(0);
    // With nothing rubbed yet the guide gives the first slot's corner, not its middle, in world
    // coordinates. Once the whole group is shown it gives (0, 0), as checked after the loop.
    EXPECT_EQ(girl->getPaoPaoGameGuide(0), skeleton->convertToWorldSpace(skeleton->getSlotRect(hair[0].slot).origin));
    for (size_t i = 0; i < hair.size(); ++i) {
        const bool all = girl->paopaoFadeIn(middleOf(girl, hair[i].slot), 0);
        EXPECT_EQ(all, i + 1 == hair.size()) << i;
        // A slot counts as shown from the moment it is rubbed. No frame has run in this loop, so
        // the answer does not wait for the fade to reach full alpha.
        EXPECT_TRUE(girl->isFoamShown(0, static_cast<int>(i)));
    }
    EXPECT_EQ(girl->getPaoPaoGameGuide(0), Vec2());
    // A second rub on a shown slot starts no second fade.
    const size_t fades = skeleton->getNumberOfRunningActions();
    EXPECT_TRUE(girl->paopaoFadeIn(middleOf(girl, hair[3].slot), 0));
    EXPECT_EQ(skeleton->getNumberOfRunningActions(), fades);
    // 31 frames are about 0.52 s, enough for a fade started by hand to finish.
    tick(31);
    EXPECT_FLOAT_EQ(alphaOf(girl, hair[3].slot), 1.0f);

    // Rinsing slot by slot while 13 or fewer of the 17 are clear...
    for (size_t i = 0; i < 10; ++i) EXPECT_FALSE(girl->paopaoFadeOut(middleOf(girl, hair[i].slot), 0)) << i;
    EXPECT_FALSE(girl->isFoamShown(0, 0));
    EXPECT_TRUE(girl->isFoamShown(0, 10));
    tick(31);
    EXPECT_FLOAT_EQ(alphaOf(girl, hair[0].slot), 0.0f);
    EXPECT_FLOAT_EQ(alphaOf(girl, hair[10].slot), 1.0f);
    // ...13 clear (10 of the hair and the 3 shoulders): one more slot rinsed by hand.
    EXPECT_FALSE(girl->paopaoFadeOut(middleOf(girl, hair[10].slot), 0));
    // 14 clear: the next rinse of either group takes all the rest at once.
    EXPECT_TRUE(girl->paopaoFadeOut(Vec2(0, 0), 1));
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(girl->isFoamShown(0, i));
    // The joint rinse is much quicker than one by hand: 7 frames, about 0.12 s, bring the alpha
    // down to 0.
    tick(7);
    EXPECT_FLOAT_EQ(alphaOf(girl, hair[13].slot), 0.0f);

    // The face: true once its four slots are clear again.
    const auto& face = GirlCharactor::foamSlots(2);
    // The face is outside the count of 17 and has no shortcut: each of its slots must be rinsed by
    // hand.
    for (const auto& foam : face) girl->paopaoFadeIn(middleOf(girl, foam.slot), 2);
    EXPECT_FALSE(girl->paopaoFadeOut(middleOf(girl, face[0].slot), 2));
    // A rinse that misses changes nothing and is not the last one, so it returns false.
    EXPECT_FALSE(girl->paopaoFadeOut(Vec2(0, 0), 2));
    for (size_t i = 1; i < face.size(); ++i)
        EXPECT_EQ(girl->paopaoFadeOut(middleOf(girl, face[i].slot), 2), i + 1 == face.size()) << i;
    // A group that does not exist is never reported as rinsed.
    EXPECT_FALSE(girl->paopaoFadeOut(Vec2(0, 0), 5));
}

TEST_F(GirlTest, HairBoxIsAnsweredWithoutGrowingTheSkeleton) {
    GirlCharactor* girl = GirlCharactor::create(1.0f);
    girl->setPosition(Vec2(160, 20));
    scene->addChild(girl);
    // Taken before the first query, so that a helper node left behind by any of them would show in
    // the final count.
    const size_t children = girl->getSkeleton()->getChildrenCount();
    struct Case {
        Vec2 point;
        bool onHair;
    };
    // The box: x from 85 to 235, y from 270 to 345 in the world.
    const Case cases[] = {{{160, 300}, true}, {{86, 271}, true}, {{234, 344}, true}, {{84, 300}, false},
                          {{236, 300}, false}, {{160, 269}, false}, {{160, 346}, false}};
    // Asking in several rounds shows that earlier queries do not change later answers.
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) EXPECT_EQ(girl->transformHair(c.point), c.onHair) << c.point.x << "," << c.point.y;
    EXPECT_EQ(girl->getSkeleton()->getChildrenCount(), children);
}

TEST_F(GirlTest, FactoriesDressAndPlaceHerForEachPlace) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    GirlCharactor* home = GirlCharactor::createHomeCharactor(1.0f);
    ASSERT_NE(home, nullptr);
    // Home and the new workplace put her outside the right edge, ready to slide in; her height is
    // measured down from the top of the window.
    EXPECT_EQ(home->getPosition(), Vec2(1.5f * win.width, win.height - 300 * sizeScale));
    // The first item of every makeup category, whatever is saved.
    EXPECT_EQ(pictureOf(home, "lipstick"), picture("Images/restplace/makeup/choice/lipstick/makeup_xzt_lipstick_1.png"));
    EXPECT_EQ(pictureOf(home, "homewear"), picture("Images/restplace/dressup/choice/shirt/home/dressup_xzt_shirt_1_a.png"));

    GirlCharactor* spa = GirlCharactor::createSPACharactor(1.0f);
    // In the spa she is placed at the centre at once, so no slide is needed.
    EXPECT_EQ(spa->getPosition(), Vec2(0.5f * win.width, 0.15f * win.height));
    EXPECT_EQ(pictureOf(spa, "dressuphair_a/dressup_xzt_hair_4_a"),
              picture("Images/restplace/dressup/choice/hair/spa/dressup_xzt_hair_1_a.png"));

    // Saved to show that the workplace uses the stored makeup: the nurse wears lipstick 5, while
    // the girl at home got lipstick 1.
    makeup()->setUserMakeupItem(makeup()->getMakeupItemByNo(20));
    GirlCharactor* nurse = GirlCharactor::createNewWorkPlaceCharactor(1.0f);
    EXPECT_EQ(nurse->getPosition(), Vec2(1.5f * win.width, win.height - 300 * sizeScale));
    EXPECT_EQ(pictureOf(nurse, "nursehat"), picture("Images/restplace/dressup/choice/hat/workbegin/dressup_xzt_hat_1.png"));
    EXPECT_EQ(pictureOf(nurse, "lipstick"), picture("Images/restplace/makeup/choice/lipstick/makeup_xzt_lipstick_5.png"));

    GirlCharactor* atWork = GirlCharactor::createSavedWorkPlaceCharactor(0.8f);
    // This factory leaves her at the origin, so the caller has to place her.
    EXPECT_EQ(atWork->getPosition(), Vec2());
    // The scale she reports is her own value, separate from the node's. Code that needs her size
    // must ask getScale(), since getScaleX() stays at 1 even after setScale(2).
    EXPECT_FLOAT_EQ(atWork->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(atWork->getScaleX(), 1.0f);  // the node itself is not scaled
    atWork->setScale(2.0f);
    EXPECT_FLOAT_EQ(atWork->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(atWork->getScaleX(), 1.0f);

    auto* mirror = dynamic_cast<GirlCharactor*>(MakeupCharactorInterface::createMakeupcharactor(1.0f));
    ASSERT_NE(mirror, nullptr);
    // Anchored at the middle of her feet edge, so the y of 0.14 * 480 = 67.2 is where her lower
    // edge stands.
    EXPECT_EQ(mirror->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(mirror->getPosition(), Vec2(1.5f * win.width, 0.14f * win.height));
    EXPECT_EQ(mirror->getSkeleton()->getCurrent(0)->getAnimationName(), "animation_makeup");
}

TEST_F(GirlTest, WithoutTheSkeletonThereIsNoGirl) {
    // Only the small pack stays on the search path, so the skeleton's files cannot be found.
    engine::FileUtils::getInstance()->setSearchPaths({(_root / "pack").string() + "/"});
    ndtest::LogCapture log;
    // Creation fails as a whole: the caller gets null and a log line, not a girl without a
    // skeleton, so the result has to be checked before use.
    EXPECT_EQ(GirlCharactor::create(1.0f), nullptr);
    EXPECT_TRUE(log.contains("girl: cannot read"));
}

}  // namespace
