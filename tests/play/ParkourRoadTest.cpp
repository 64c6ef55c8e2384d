// The races' road: chunks from the five tile maps stacked without gaps, every object of the drawn
// groups on its chunk (against the maps' own numbers), the distance markers and the restart, for the
// park's hover-board race and the arcade's lane race; the seamless tiles, the side test and the camera.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "GamePlay/HeroSprite.h"
#include "GamePlay/MapNode.h"
#include "GamePlay/NewFollow.h"
#include "GamePlay/ParkourTileMap.h"
#include "GamePlay/PropSprite.h"
#include "MiniGames/LaneRace/MiniLaneRoad.h"
#include "ScenePlay.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TmxReader.h"

namespace {

/// A race's road: how it is made, the maps it reads and the chunk type each scenery chunk takes.
struct RoadCase {
    // Also the last part of the test's name, so it must differ between the cases and hold just
    // letters, digits or underscores.
    const char* name;
    // A plain function pointer, which a lambda can fill as long as it captures nothing.
    MapNode* (*make)();
    // Indexed by chunk kind: 0 is the plain chunk, the others are scenery. It must hold
    // MapNode::kChunkKinds entries, as SetUp reads that many.
    const char* const* maps;
    int (*sceneryType)(int scenery);  ///< the type of the scenery chunk laid after `scenery` others
    bool arcade;                      ///< whether its objects are the arcade's obstacles and pickups
};
// GoogleTest finds this by its name and the argument's type when it prints a parameter. Without it
// a failure would show the bytes of the struct.
void PrintTo(const RoadCase& road, std::ostream* out) { *out << road.name; }

// The scenery goes round all four types: 1, 2, 3, 4, then 1 again.
const RoadCase kHoverBoardRoad = {
    "HoverBoard", [] { return MapNode::create(0); }, MapNode::kMapFiles, [](int t) { return t % 4 + 1; }, false};
// Here the scenery goes round three types: 1, 2, 3, then 1 again.
const RoadCase kLaneRaceRoad = {"LaneRace", [] { return static_cast<MapNode*>(MiniMapNode::create()); },
                                MiniMapNode::roadFiles().maps, [](int t) { return t % 3 + 1; }, true};

// Puts one road on an empty scene and reads the same map files a second time with TmxReader. The
// tests compare the road with those numbers, so a mistake in how the road loads its maps cannot
// hide in the expected values.
class Road : public ScenePlay {
protected:
    // SetUp asks this for the road to build, so a derived fixture changes the race by overriding
    // it alone.
    virtual const RoadCase& roadCase() const { return kHoverBoardRoad; }
    void SetUp() override {
        launch([] { return engine::Scene::create(); });
        road = roadCase().make();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use road
        // without checking it again.
        ASSERT_NE(road, nullptr);
        driver->scene()->addChild(road);
        for (int kind = 0; kind < MapNode::kChunkKinds; ++kind) {
            engine::TmxReader reader;
            engine::TmxMap map;
            ASSERT_TRUE(reader.readFile(roadCase().maps[kind], map)) << reader.lastError();
            maps.push_back(map);
        }
    }
    /// The groups the road draws for a chunk's rows with the random numbers as seeded now.
    static std::vector<int> rowGroups(int chunk) {
        std::vector<int> groups;
        int previous = -1;
        // Chunk 0 has two rows of objects, the later ones three.
        for (int r = 0; r < (chunk == 0 ? 2 : 3); ++r) {
            // One number is drawn per row, also when the group is changed afterwards. The count
            // and order of draws must match the road's own, or all later rows would differ.
            int g = static_cast<int>(engine::Random::lrand48() % 6);
            // A group may not follow itself: 3 after 3 becomes 4, and 5 after 5 becomes 4, as
            // there is no group 6. The first row is compared with -1 and so stays as drawn.
            if (g == previous) g = previous == 5 ? 4 : previous + 1;
            groups.push_back(previous = g);
        }
        return groups;
    }
    /// The prop's kind as the maps' "type" names it: obstacle n -> n, pickup n -> 10 + n.
    static int kindOf(PropSprite* prop) {
        // Both races' props pass through here, the arcade's as kinds of the same base classes. The
        // 10 keeps pickups apart from obstacles with the same type number; a null or unknown prop
        // gives -1.
        if (auto* o = dynamic_cast<ObstacleSprite*>(prop)) return o->getType();
        if (auto* p = dynamic_cast<GamePropSprite*>(prop)) return 10 + p->getType();
        return -1;
    }
    static int kindForType(int type) {
        // The maps number the first three obstacles the other way round from the game: type 1 is
        // obstacle 2 and type 3 is obstacle 0. Types 11 to 13 are already in the form kindOf
        // returns.
        static const std::map<int, int> kinds = {{1, 2}, {2, 1}, {3, 0}, {4, 3}, {11, 11}, {12, 12}, {13, 13}};
        auto it = kinds.find(type);
        return it == kinds.end() ? 10 : it->second;  // anything else is a star
    }
    // Held by the scene once it is added there; this is just a way to reach it.
    MapNode* road = nullptr;
    // In the order of the chunk kinds, so an index here is the same as one into the road's chunk
    // layers.
    std::vector<engine::TmxMap> maps;
};

/// The same tests on both races' roads.
class Roads : public Road, public ::testing::WithParamInterface<RoadCase> {
protected:
    const RoadCase& roadCase() const override { return GetParam(); }
};
// The last argument names each case after its race, which gives names such as
// BothRaces/Roads.DistanceMarkersCountThePlainChunks/LaneRace.
INSTANTIATE_TEST_SUITE_P(BothRaces, Roads, ::testing::Values(kHoverBoardRoad, kLaneRaceRoad),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

TEST_P(Roads, ChunksStackWithoutGapsAndEveryObjectOfTheDrawnGroupsIsOnItsChunk) {
    // Making the road has already laid its first chunk, so the count starts at one chunk's height
    // and the loop begins with chunk 1.
    float laid = road->getMapsHeight();
    const engine::Size chunkSize = road->getChunkLayers()[0]->getContentSize();
    EXPECT_EQ(laid, chunkSize.height);
    EXPECT_EQ(road->getTileSize(), engine::Size(32, 32));
    int themed = 0;
    size_t objectsSeen = 0;
    for (int chunk = 1; chunk <= 26; ++chunk) {
        // Odd chunks are scenery and even ones plain. The counter moves on odd chunks alone, so
        // chunks 1, 3 and 5 take the scenery types for 0, 1 and 2.
        const int kind = chunk % 2 == 1 ? roadCase().sceneryType(themed++) : 0;
        // The objects come from a map chosen apart from the scenery: chunks 1, 3, 5 and 7 use sets
        // 1 to 4, and from chunk 9 on it stays 4. On the hover-board road chunk 9 therefore has
        // scenery 1 with the objects of map 4.
        const int set = chunk % 2 == 0 ? 0 : std::min(chunk / 2 + 1, 4);
        engine::Random::srand48(1000 + chunk);
        const std::vector<int> groups = rowGroups(chunk);
        for (size_t r = 1; r < groups.size(); ++r) ASSERT_NE(groups[r], groups[r - 1]);
        // rowGroups has used up numbers of the shared generator. The same seed again makes addMap
        // draw the very groups just worked out.
        engine::Random::srand48(1000 + chunk);
        const size_t before = road->getProps().size();
        road->addMap(kind, 0, chunk, laid);

        // There is one layer per kind, and it is moved up whenever its kind is laid again. Its
        // place has to be checked now, before a later chunk takes it.
        engine::TMXLayer* layer = road->getChunkLayers()[size_t(kind)];
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(layer->getPositionY(), laid) << "chunk " << chunk;  // on the top of the one before
        EXPECT_EQ(layer->getPositionX(), (kMiniGameSizeDevice.width - chunkSize.width) / 2);
        EXPECT_EQ(layer->getContentSize(), chunkSize);
        // Two prop layers take turns: 0 for the plain chunks, 1 for the scenery.
        engine::Layer* props = road->getPropLayers()[size_t(chunk % 2)];
        EXPECT_EQ(props->getPosition(), layer->getPosition());
        laid += chunkSize.height;
        EXPECT_EQ(road->getMapsHeight(), laid);

        // The new props are the objects of the drawn groups of the set's map, row by row.
        const float third = chunkSize.height / 3;
        // addMap has to append: the props of earlier chunks stay in the list, and the new ones
        // start at the old size.
        size_t i = before;
        for (size_t r = 0; r < groups.size(); ++r) {
            // Groups are counted from 0 here and from 1 in the maps: group 0 is "Object1", group 5
            // is "Object6".
            const engine::TmxObjectGroup* group =
                maps[size_t(set)].findObjectGroup("Object" + std::to_string(groups[r] + 1));
            ASSERT_NE(group, nullptr);
            for (const engine::TmxObject& object : group->objects) {
                ASSERT_LT(i, road->getProps().size());
                PropSprite* prop = road->getProps()[i++];
                // One node stands between a prop and its layer, hence the parent's parent.
                EXPECT_EQ(prop->getParent()->getParent(), props);
                EXPECT_EQ(kindOf(prop), kindForType(std::stoi(object.type)));
                const bool arcadeObject = dynamic_cast<MiniObstacleSprite*>(prop) || dynamic_cast<MiniGamePropSprite*>(prop);
                EXPECT_EQ(arcadeObject, roadCase().arcade);
                // The map gives an object's corner and size, the prop stands at its centre: x 64
                // with width 32 gives 80. Row 0 keeps the map's height, and rows 1 and 2 lie one
                // and two thirds of a chunk lower.
                EXPECT_EQ(prop->getPosition(), engine::Vec2(object.x + object.width / 2,
                                                            object.y + object.height / 2 - third * float(r)));
                ++objectsSeen;
            }
        }
        // The chunk must not hold anything beyond the objects of its groups.
        EXPECT_EQ(i, road->getProps().size());
    }
    // Empty groups would let the loops above pass without comparing anything.
    EXPECT_GT(objectsSeen, 100u);
}

TEST_P(Roads, EveryMapHasItsLayerAndSixGroupsAndTheObjectTypesCoverEveryProp) {
    std::map<int, int> kinds;
    for (size_t m = 0; m < maps.size(); ++m) {
        ASSERT_NE(maps[m].findLayer("MapLayer"), nullptr);
        for (int g = 0; g < 6; ++g) {
            ASSERT_NE(road->getObjectGroup(int(m), g), nullptr);
            EXPECT_EQ(road->getObjectGroup(int(m), g)->getObjects().size(),
                      maps[m].findObjectGroup("Object" + std::to_string(g + 1))->objects.size());
            for (const engine::TmxObject& o : maps[m].findObjectGroup("Object" + std::to_string(g + 1))->objects)
                ++kinds[kindForType(std::stoi(o.type))];
        }
    }
    // Looking up a kind that was not counted adds it with 0, so a kind missing from all the maps
    // fails here. 0 to 3 are obstacles, 10 the star, 11 to 13 the other pickups.
    for (int kind : {0, 1, 2, 3, 10, 11, 12, 13}) EXPECT_GT(kinds[kind], 0) << kind;
    // Stars from types 0, 5 to 10 and beyond 13.
    for (int type : {0, 5, 7, 10, 14, 99}) {
        PropSprite* prop = createPropForObjectType(type);
        EXPECT_EQ(kindOf(prop), 10) << type;
    }
}

TEST_P(Roads, DistanceMarkersCountThePlainChunks) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // A missing marker gives a null sprite and so false, not a crash.
    auto shows = [&](engine::Node* layer, int tag, const std::string& frame) {
        auto* sprite = dynamic_cast<engine::Sprite*>(layer->getChildByTag(tag));
        return sprite && sprite->isFrameDisplayed(frames->getSpriteFrameByName(frame));
    };
    engine::Layer* even = road->getPropLayers()[0];
    const float middle = even->getContentSize().width / 2;
    EXPECT_TRUE(shows(even, 100, "dq_1.png"));  // the first chunk
    EXPECT_EQ(even->getChildByTag(100)->getPosition(), engine::Vec2(middle, 0.2f * even->getContentSize().height));
    EXPECT_EQ(even->getChildByTag(200), nullptr);

    // The number is the chunk halved plus one: 20 gives 11 and 198 gives 100. A single digit uses
    // a picture such as dq_1, while longer numbers are put together from dq_0 followed by the
    // digit, under tags 100, 200 and 300 from left to right.
    road->addMap(0, 0, 20, road->getMapsHeight());  // n = 11
    EXPECT_TRUE(shows(even, 100, "dq_01.png"));
    EXPECT_TRUE(shows(even, 200, "dq_01.png"));
    const float w = even->getChildByTag(100)->getContentSize().width;
    EXPECT_EQ(even->getChildByTag(100)->getPositionX(), middle - w / 2);
    EXPECT_EQ(even->getChildByTag(200)->getPositionX(), middle + w / 2);
    EXPECT_EQ(even->getChildByTag(300), nullptr);

    road->addMap(0, 0, 198, road->getMapsHeight());  // n = 100
    EXPECT_TRUE(shows(even, 100, "dq_01.png"));
    EXPECT_TRUE(shows(even, 200, "dq_00.png"));
    EXPECT_TRUE(shows(even, 300, "dq_00.png"));
    EXPECT_EQ(even->getChildByTag(100)->getPositionX(), middle - 1.5f * w);
    EXPECT_EQ(even->getChildByTag(300)->getPositionX(), middle + 1.5f * w);

    // Chunk 4 is number 3. Going from three digits to one shows that the markers under tags 200
    // and 300 are taken away and not just left unused.
    road->addMap(0, 0, 4, road->getMapsHeight());  // back to one digit: the old ones are gone
    EXPECT_TRUE(shows(even, 100, "dq_3.png"));
    EXPECT_EQ(even->getChildByTag(200), nullptr);
    EXPECT_EQ(even->getChildByTag(300), nullptr);
    // Themed chunks have none.
    road->addMap(1, 0, 5, road->getMapsHeight());
    EXPECT_EQ(road->getPropLayers()[1]->getChildByTag(100), nullptr);
}

TEST_P(Roads, RestartBringsTheRoadBackToItsFirstChunk) {
    // Lays kinds 1, 0 and 3, so two scenery layers are showing before the restart and the check
    // that they are hidden means something.
    for (int chunk = 1; chunk <= 3; ++chunk) road->addMap(chunk % 2 ? chunk : 0, 0, chunk, road->getMapsHeight());
    // The restart takes these props off the road. The references keep them alive, so that each can
    // still be asked for its parent.
    std::vector<engine::RefPtr<PropSprite>> old(road->getProps().begin(), road->getProps().end());
    road->restart(0);
    for (auto& prop : old) EXPECT_EQ(prop->getParent(), nullptr);
    EXPECT_EQ(road->getMapsHeight(), road->getChunkLayers()[0]->getContentSize().height);
    EXPECT_TRUE(road->getChunkLayers()[0]->isVisible());
    EXPECT_EQ(road->getChunkLayers()[0]->getPositionY(), 0);
    for (int k = 1; k < 5; ++k) EXPECT_FALSE(road->getChunkLayers()[size_t(k)]->isVisible());
    EXPECT_FALSE(road->getProps().empty());
}

TEST_F(Road, EachRaceDrawsItsObjectsAndNumbersFromItsOwnSheetWhicheverCameFirst) {
    // both sheets name their frames alike; the park race's road came first in this test
    auto fromItsSheet = [](MapNode* road, const char* propPicture) {
        // The cache returns the same texture object for the same picture, so comparing pointers
        // tells which sheet a prop was drawn from.
        engine::Texture2D* own = engine::TextureCache::getInstance()->addImage(propPicture);
        for (PropSprite* prop : road->getProps())
            if (prop->getTexture() != own) return false;
        // An empty list would pass the loop above, so it is ruled out here.
        return !road->getProps().empty() && road->getPropLayers()[0]->getChildByTag(MapNode::kBatchTag) != nullptr;
    };
    MiniMapNode* lane = MiniMapNode::create();
    ASSERT_NE(lane, nullptr);
    driver->scene()->addChild(lane);
    EXPECT_TRUE(fromItsSheet(lane, MiniMapNode::roadFiles().propTexture));
    auto* number = dynamic_cast<engine::Sprite*>(lane->getPropLayers()[0]->getChildByTag(100));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getTexture(), engine::TextureCache::getInstance()->addImage(MiniMapNode::roadFiles().numberTexture));
    // The fixture's park road came before the lane race, and this one comes after it, so each
    // sheet is tried with the other already loaded.
    MapNode* park = MapNode::create(0);
    ASSERT_NE(park, nullptr);
    driver->scene()->addChild(park);
    EXPECT_TRUE(fromItsSheet(park, MapNode::kPropTexture));
}

TEST_F(Road, TilesSampleHalfATexelInsideTheirRectangle) {
    engine::TMXLayer* layer = road->getChunkLayers()[0];
    auto* tile = dynamic_cast<NewSprite*>(layer->getTileAt(engine::Vec2(5, 5)));
    ASSERT_NE(tile, nullptr);
    engine::Texture2D* texture = tile->getTexture();
    // The expected values below are written for a texture of 128 x 64, in half texels: 256 across
    // and 128 down.
    ASSERT_EQ(texture->getPixelsWide(), 128);
    ASSERT_EQ(texture->getPixelsHigh(), 64);
    struct Case {
        engine::Rect rect;
        bool rotated, flipX;
        float bl[2], tr[2];
    };
    // The first tile covers texels 32 to 64 across, so it samples from 32.5 to 63.5: 65/256 to
    // 127/256. Down it covers 0 to 32, giving 63/128 at the bottom and 1/128 at the top. The
    // second is flipped, so its left corner takes the larger u.
    const Case cases[] = {
        {{32, 0, 32, 32}, false, false, {65.f / 256, 63.f / 128}, {127.f / 256, 1.f / 128}},
        {{0, 32, 32, 32}, false, true, {63.f / 256, 127.f / 128}, {1.f / 256, 65.f / 128}},
        // a turned frame 32 wide and 16 high lies 16 wide and 32 high in the texture
        {{64, 0, 32, 16}, true, false, {129.f / 256, 1.f / 128}, {159.f / 256, 63.f / 128}},
    };
    for (const Case& c : cases) {
        NewSprite* sprite = NewSprite::createWithTexture(texture, c.rect);
        sprite->setTextureRect(c.rect, c.rotated, c.rect.size);
        sprite->setFlippedX(c.flipX);
        float uv[4][2];
        ASSERT_TRUE(sprite->getTextureCoords(uv));
        // Two opposite corners are enough to fix all four edges of the rectangle.
        const int bl = 0, tr = 3;
        EXPECT_FLOAT_EQ(uv[bl][0], c.bl[0]);
        EXPECT_FLOAT_EQ(uv[bl][1], c.bl[1]);
        EXPECT_FLOAT_EQ(uv[tr][0], c.tr[0]);
        EXPECT_FLOAT_EQ(uv[tr][1], c.tr[1]);
    }
    // Linear filtering blends neighbouring texels, which is why the half-texel inset is needed at
    // all.
    EXPECT_EQ(texture->getTexParameters().magFilter, engine::Texture2D::Filter::LINEAR);
}

TEST_F(Road, TilesDrawnSmoothlyTakeNothingFromTheirNeighboursInTheTileset) {
    // A tileset of a red tile beside a blue one, and a map of red tiles only.
    const std::string folder = driver->writableFolder();
    // 16 x 8 pixels of four bytes: columns 0 to 7 are red and 8 to 15 blue, all opaque.
    std::vector<uint8_t> pixels(size_t(16) * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &pixels[(size_t(y) * 16 + size_t(x)) * 4];
            p[0] = x < 8 ? 255 : 0, p[1] = 0, p[2] = x < 8 ? 0 : 255, p[3] = 255;
        }
    engine::Image tiles;
    ASSERT_TRUE(tiles.initWithRawData(pixels.data(), pixels.size(), 16, 8, engine::PixelFormat::RGBA8888));
    ASSERT_TRUE(tiles.saveToFile(folder + "twotiles.png"));
    std::string csv;
    // Sixteen cells, all tile 1, the red one. Any blue in the drawn map can then have come just
    // from across the tile's edge.
    for (int i = 0; i < 16; ++i) csv += i ? ",1" : "1";
    const std::string tmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="two" tilewidth="8" tileheight="8" tilecount="2" columns="2">
  <image source="twotiles.png" width="16" height="8"/>
 </tileset>
 <layer id="1" name="MapLayer" width="4" height="4"><data encoding="csv">)" + csv + R"(</data></layer>
</map>
)";
    // The map names its picture without a folder, so both files are written to the same place.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(tmx, folder + "red.tmx"));

    auto bluePixels = [](engine::TMXTiledMap* map) {
        engine::TMXLayer* layer = map->getLayer("MapLayer");
        for (engine::Node* tile : layer->getChildren())
            static_cast<engine::Sprite*>(tile)->getTexture()->setAntiAliasTexParameters();
        // The odd scale and offset put tile edges between screen pixels, where smooth sampling
        // reaches furthest out. The map is 32 wide, so it ends at about 107 and fits the 120
        // picture.
        map->setScale(3.3f);
        map->setPosition(1.7f, 2.3f);
        engine::RenderTexture* target = engine::RenderTexture::create(120, 120);
        target->beginWithClear(0, 0, 0, 1);
        target->visitNode(map);
        target->end();
        engine::RefPtr<engine::Image> picture(target->newImage());
        // newImage already hands over one reference and RefPtr takes another; giving one back
        // leaves the picture to RefPtr alone.
        picture->release();
        int blue = 0;
        // The background is black, so a blue value above 0 must come from the blue tile. Each
        // pixel is four bytes, with blue third.
        for (size_t i = 0; i + 3 < picture->getDataLen(); i += 4) blue += picture->getData()[i + 2] > 0;
        return blue;
    };
    NewTMXTiledMap* seamless = NewTMXTiledMap::create(folder + "red.tmx");
    ASSERT_NE(seamless, nullptr);
    ASSERT_NE(dynamic_cast<NewTMXLayer*>(seamless->getLayer("MapLayer")), nullptr);
    EXPECT_EQ(bluePixels(seamless), 0);
    engine::TMXTiledMap* plain = engine::TMXTiledMap::create(folder + "red.tmx");
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(bluePixels(plain), 0);  // what the inset is for
}

TEST_F(Road, TheSideTestFindsTheWallTilesALaneAway) {
    HeroSprite* hero = HeroSprite::create(HeroTypeDefault);
    ASSERT_NE(hero, nullptr);
    driver->scene()->addChild(hero);
    // Three tiles of 32 make the 96 of a lane change, the distance at which the side test looks
    // for a wall.
    hero->setMoveDistance(3 * road->getTileSize().width);
    engine::TMXLayer* layer = road->getChunkLayers()[0];
    // Takes an x within the chunk and sets her there in world coordinates. The right lane's 272 is
    // the middle's 176 plus 96.
    auto at = [&](float layerX) { hero->setPosition(layer->convertToWorldSpace(engine::Vec2(layerX, 500))); };
    at(272);  // the right lane: the wall is beside her
    EXPECT_TRUE(road->SideCollideWitchHero(0, hero));
    at(176);  // the middle lane: road
    EXPECT_FALSE(road->SideCollideWitchHero(0, hero));
    // The chunk kinds end at 4, and an unknown one has to answer false.
    EXPECT_FALSE(road->SideCollideWitchHero(7, hero));  // no such chunk kind
}

TEST_F(Road, TheCameraFollowsSidewaysByHalfTheOffsetAndAlongTheRoadOnlyWhileTheRiderSinks) {
    auto* track = engine::Layer::create();
    auto* followed = engine::Node::create();
    driver->scene()->addChild(track);
    track->addChild(followed);
    const float half = engine::Director::getInstance()->getWinSize().width / 2;
    for (auto [width, divisor] : {std::pair{320.f, 2}, std::pair{768.f, 5}}) {
        // The device size is a global that the follow reads when it is made. It is put back
        // straight after, so later checks and tests see the real one, and the divisor must have
        // been kept by then.
        const engine::Size saved = kMiniGameSizeDevice;
        kMiniGameSizeDevice.width = width;
        followed->setPosition(half - 96, 115);
        NewFollow* sideways = NewFollow::create(followed, FollowHorizontal, engine::Rect::ZERO);
        kMiniGameSizeDevice = saved;
        EXPECT_EQ(sideways->getDivisor(), divisor);
        track->runAction(sideways);
        driver->step(1);
        // The followed node is 96 left of the centre, so the track moves right: 96 / 2 is 48, and
        // 96 / 5 is 19.2, rounded to 19.
        EXPECT_EQ(track->getPositionX(), std::roundf(96.f / float(divisor)));
        // Otherwise the first follow would still be moving the track when the second one runs.
        track->stopAllActions();
    }
    followed->setPosition(half, 215);
    road->setPosition(0, 0);
    road->runAction(NewFollow::create(followed, FollowVertical, engine::Rect::ZERO));
    // From 215 down to 200.4 is 14.6, which the road takes as 15.
    followed->setPositionY(200.4f);  // sinking: the road follows by whole units
    driver->step(1);
    EXPECT_EQ(road->getPositionY(), -15);
    followed->setPositionY(230);  // rising: it stays
    driver->step(1);
    EXPECT_EQ(road->getPositionY(), -15);
    followed->setPositionY(110);  // below the base line: it stays
    driver->step(1);
    EXPECT_EQ(road->getPositionY(), -15);
}

}  // namespace
