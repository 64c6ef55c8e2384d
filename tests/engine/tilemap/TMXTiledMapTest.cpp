#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ColorPrint.h"
#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/tilemap/TmxReader.h"

using namespace engine;

namespace {

constexpr Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255);
constexpr Color4B WHITE(255, 255, 255, 255), YELLOW(255, 255, 0, 255), CYAN(0, 255, 255, 255),
    MAGENTA(255, 0, 255, 255), NONE(0, 0, 0, 0);
// The quarters of tile 4 as the picture shows them: [row][column], top row first.
const Color4B kQuarters[2][2] = {{WHITE, YELLOW}, {CYAN, MAGENTA}};

// A 20x20 tileset picture: four 8x8 tiles with a 1 pixel margin and 2 pixels between them, grey
// wherever no tile is. GID 1 red, 2 green, 3 blue, 4 four coloured quarters.
void writeTileset(const std::filesystem::path& file) {
    const int side = 20;
    std::vector<uint8_t> px(side * side * 4);
    auto put = [&](int x, int y, Color4B c) {
        uint8_t* p = &px[(y * side + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) put(x, y, Color4B(128, 128, 128, 255));
    const Color4B solid[3] = {RED, GREEN, BLUE};
    for (int tile = 0; tile < 4; ++tile) {
        const int ox = 1 + (tile % 2) * 10, oy = 1 + (tile / 2) * 10;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) put(ox + x, oy + y, tile < 3 ? solid[tile] : kQuarters[y / 4][x / 4]);
    }
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), side, side, PixelFormat::RGBA8888));
    ASSERT_TRUE(image.saveToFile(file.string()));
}

std::string mapXml(const std::string& layers, const std::string& size = R"(width="3" height="2")",
                   const std::string& picture = "paint.png") {
    return R"(<?xml version="1.0"?><map orientation="orthogonal" )" + size + R"( tilewidth="8" tileheight="8">
 <properties><property name="theme" value="park"/></properties>
 <tileset firstgid="1" name="paint" tilewidth="8" tileheight="8" spacing="2" margin="1" tilecount="4" columns="2">
  <image source=")" + picture + R"(" width="20" height="20"/>
  <tile id="2"><properties><property name="solid" type="bool" value="true"/></properties></tile>
 </tileset>)" + layers + "</map>";
}

// ground:  R G B      top:  . . Q      drawn:  R G Q
//          B R G            . B .              B B G
const std::string kTwoLayers = mapXml(R"(
 <layer name="ground" width="3" height="2"><data encoding="csv">1,2,3,3,1,2</data></layer>
 <layer name="top" width="3" height="2"><properties><property name="z" type="int" value="2"/></properties>
  <data encoding="csv">0,0,4,0,3,0</data></layer>
 <objectgroup name="spawns">
  <properties><property name="team" value="blue"/></properties>
  <object id="1" name="start" type="spawn" x="8" y="0" width="8" height="4">
   <properties><property name="speed" type="float" value="2"/></properties></object>
  <object id="2" name="goal" x="20" y="16"><point/></object>
 </objectgroup>)");

class TiledMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ndtest::testFolder();
        writeTileset(dir / "paint.png");
        write("two.tmx", kTwoLayers);
        FileUtils::getInstance()->addSearchPath(dir.string());
    }
    void TearDown() override {
        AutoreleasePool::current().clear();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // Draws a node into a w x h picture (y up) and keeps it for pixel().
    void draw(Node* node, int w = 24, int h = 16) {
        picture = RenderTexture::create(w, h);
        picture->beginWithClear(0, 0, 0, 0);
        picture->visitNode(node);
        picture->end();
        height = h;
    }
    // The colour at a point of cell (cx, cy) (row 0 at the top), in quarter (qx, qy) of the cell
    // (qy 0: upper half), moved right by `shift` pixels.
    Color4B pixel(int cx, int cy, int qx = 0, int qy = 0, int shift = 0) const {
        const int x = cx * 8 + 2 + qx * 4 + shift;
        const int yDown = cy * 8 + 2 + qy * 4;
        return picture->getTexture()->pixelAt(x, height - 1 - yDown);
    }

    std::filesystem::path dir;
    RefPtr<RenderTexture> picture;
    int height = 0;
};

}  // namespace

TEST_F(TiledMapTest, TwoLayersDrawTheirTilesInLayerSpace) {
    RefPtr<TMXTiledMap> map = TMXTiledMap::create("two.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));
    EXPECT_EQ(map->getContentSize(), Size(24, 16));
    EXPECT_EQ(map->getProperty("theme").asString(), "park");
    EXPECT_TRUE(map->getProperty("nothing").isNull());
    ASSERT_EQ(map->getLayers().size(), 2u);
    EXPECT_EQ(map->getLayers()[0], map->getLayer("ground"));
    EXPECT_EQ(map->getLayer("top")->getProperty("z").asInt(), 2);
    EXPECT_EQ(map->getLayer("top")->getLocalZOrder(), 1);
    EXPECT_EQ(map->getLayer("sky"), nullptr);

    draw(map.get());
    const Color4B expected[2][3] = {{RED, GREEN, NONE}, {BLUE, BLUE, GREEN}};
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 3; ++cx)
            for (int q = 0; q < 4; ++q) {
                if (cx == 2 && cy == 0) continue;  // the quartered tile, below
                SCOPED_TRACE(testing::Message() << "cell " << cx << "," << cy);
                EXPECT_EQ(pixel(cx, cy, q % 2, q / 2), expected[cy][cx]);
            }
    for (int q = 0; q < 4; ++q) EXPECT_EQ(pixel(2, 0, q % 2, q / 2), kQuarters[q / 2][q % 2]);
    // The cell edges show the tile's own pixels, never the tileset's margin or spacing.
    EXPECT_EQ(picture->getTexture()->pixelAt(8, 15), GREEN);
    EXPECT_EQ(picture->getTexture()->pixelAt(15, 8), GREEN);
    EXPECT_EQ(picture->getTexture()->pixelAt(0, 0), BLUE);
}

TEST_F(TiledMapTest, TilesSampleNearestWithoutChangingOtherUsersOfTheTilesetPicture) {
    Texture2D* plain = TextureCache::getInstance()->addImage("paint.png");
    ASSERT_NE(plain, nullptr);
    RefPtr<TMXTiledMap> map = TMXTiledMap::create("two.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(plain->getTexParameters().magFilter, Texture2D::Filter::LINEAR);
    EXPECT_EQ(plain->getTexParameters().minFilter, Texture2D::Filter::LINEAR);
    Sprite* tile = map->getLayer("ground")->getTileAt(Vec2(0, 0));
    ASSERT_NE(tile, nullptr);
    Texture2D* tiles = tile->getTexture();
    EXPECT_NE(tiles, plain);
    EXPECT_EQ(tiles->getTexParameters().magFilter, Texture2D::Filter::NEAREST);
    EXPECT_EQ(map->getLayer("top")->getTileAt(Vec2(2, 0))->getTexture(), tiles);  // one for every layer
}

TEST_F(TiledMapTest, FlipBitsShowAsTheEditorDefinesThem) {
    // Diagonal flip swaps x and y first, then the horizontal and vertical flips mirror.
    for (uint32_t bits = 0; bits < 8; ++bits) {
        const bool h = bits & 1, v = bits & 2, d = bits & 4;
        const uint32_t gid = 4u | (h ? uint32_t(kTileFlippedHorizontally) : 0u) |
                             (v ? uint32_t(kTileFlippedVertically) : 0u) | (d ? uint32_t(kTileFlippedDiagonally) : 0u);
        SCOPED_TRACE(testing::Message() << "h " << h << " v " << v << " d " << d);
        RefPtr<TMXTiledMap> map = TMXTiledMap::createWithXML(
            mapXml(R"(<layer name="l" width="1" height="1"><data encoding="csv">)" + std::to_string(gid) +
                       "</data></layer>",
                   R"(width="1" height="1")"),
            dir.string());
        ASSERT_TRUE(map);
        draw(map.get(), 8, 8);
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                const int x = h ? 1 - qx : qx, y = v ? 1 - qy : qy;
                const Color4B want = d ? kQuarters[x][y] : kQuarters[y][x];
                EXPECT_EQ(pixel(0, 0, qx, qy), want) << "quarter " << qx << "," << qy;
            }
    }
}

TEST_F(TiledMapTest, ObjectGroupsThroughTheMap) {
    RefPtr<TMXTiledMap> map = TMXTiledMap::create("two.tmx");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->getObjectGroups().size(), 1u);
    TMXObjectGroup* spawns = map->getObjectGroup("spawns");
    ASSERT_TRUE(spawns);
    EXPECT_EQ(map->getObjectGroup("walls"), nullptr);
    EXPECT_EQ(spawns->getGroupName(), "spawns");
    EXPECT_EQ(spawns->getProperty("team").asString(), "blue");
    ASSERT_EQ(spawns->getObjects().size(), 2u);

    ValueMap start = spawns->getObject("start");
    EXPECT_EQ(start.at("type").asString(), "spawn");
    EXPECT_FLOAT_EQ(start.at("x").asFloat(), 8);
    EXPECT_FLOAT_EQ(start.at("y").asFloat(), 12);  // 16 high map, 4 high box at the top
    EXPECT_FLOAT_EQ(start.at("width").asFloat(), 8);
    EXPECT_FLOAT_EQ(start.at("speed").asFloat(), 2);
    ValueMap goal = spawns->getObject("goal");
    EXPECT_FLOAT_EQ(goal.at("y").asFloat(), 0);
    EXPECT_TRUE(spawns->getObject("nobody").empty());
}

TEST_F(TiledMapTest, TilesOfALayerChange) {
    RefPtr<TMXTiledMap> map = TMXTiledMap::create("two.tmx");
    ASSERT_TRUE(map);
    TMXLayer* ground = map->getLayer("ground");
    TMXLayer* top = map->getLayer("top");
    EXPECT_EQ(top->getLayerSize(), Size(3, 2));

    EXPECT_EQ(ground->getTileGIDAt(Vec2(2, 0)), 3u);
    EXPECT_EQ(top->getTileGIDAt(Vec2(0, 0)), 0u);
    EXPECT_EQ(top->getTileAt(Vec2(0, 0)), nullptr);
    EXPECT_EQ(top->getTileGIDAt(Vec2(3, 0)), 0u);  // outside
    EXPECT_EQ(top->getTileAt(Vec2(-1, 0)), nullptr);
    Sprite* quartered = top->getTileAt(Vec2(2, 0));
    ASSERT_TRUE(quartered);
    EXPECT_EQ(quartered->getTextureRect(), Rect(11, 11, 8, 8));
    EXPECT_EQ(top->getPositionAt(Vec2(1, 0)), Vec2(8, 8));
    EXPECT_EQ(top->getPositionAt(Vec2(2, 1)), Vec2(16, 0));

    EXPECT_TRUE(map->getPropertiesForGID(3).at("solid").asBool());
    EXPECT_TRUE(ground->getPropertiesForGID(3 | kTileFlippedVertically).at("solid").asBool());
    EXPECT_TRUE(map->getPropertiesForGID(1).empty());

    ASSERT_TRUE(top->setTileGID(2, Vec2(0, 1)));  // green over blue
    ASSERT_TRUE(top->setTileGID(1, Vec2(2, 0), kTileFlippedHorizontally));  // same sprite, red now
    EXPECT_EQ(top->getTileAt(Vec2(2, 0)), quartered);
    uint32_t flags = 0;
    EXPECT_EQ(top->getTileGIDAt(Vec2(2, 0), &flags), 1u);
    EXPECT_EQ(flags, uint32_t(kTileFlippedHorizontally));
    top->removeTileAt(Vec2(1, 1));  // the ground's red shows again
    EXPECT_EQ(top->getTileAt(Vec2(1, 1)), nullptr);
    EXPECT_EQ(top->getTileGIDAt(Vec2(1, 1)), 0u);
    draw(map.get());
    EXPECT_EQ(pixel(0, 1), GREEN);
    EXPECT_EQ(pixel(2, 0, 1, 1), RED);
    EXPECT_EQ(pixel(1, 1), RED);

    // Outside the layer, or a GID no tileset holds: misuse, nothing changes.
    setenv("ENGINE_MISUSE_NO_ABORT", "1", 1);
    ndtest::LogCapture log;
    EXPECT_FALSE(top->setTileGID(5, Vec2(0, 0)));
    EXPECT_FALSE(top->setTileGID(1, Vec2(0, 2)));
    EXPECT_EQ(top->getTileGIDAt(Vec2(0, 0)), 0u);
    EXPECT_TRUE(log.contains("misuse"));
}

TEST_F(TiledMapTest, ALayerTakenOutOfItsMapDrawsElsewhere) {
    RefPtr<TMXTiledMap> map = TMXTiledMap::create("two.tmx");
    ASSERT_TRUE(map);
    RefPtr<TMXLayer> top = map->getLayer("top");
    top->removeFromParentAndCleanup(false);
    EXPECT_EQ(map->getLayer("top"), nullptr);
    map = nullptr;
    AutoreleasePool::current().clear();  // the map is gone

    RefPtr<Node> holder = Node::create();
    holder->setPosition(8, 0);
    holder->addChild(top.get());
    draw(holder.get(), 32, 16);
    for (int q = 0; q < 4; ++q) EXPECT_EQ(pixel(2, 0, q % 2, q / 2, 8), kQuarters[q / 2][q % 2]);
    EXPECT_EQ(pixel(1, 1, 0, 0, 8), BLUE);
    EXPECT_EQ(pixel(0, 0, 0, 0, 8), NONE);
    EXPECT_EQ(pixel(0, 1, 0, 0, 8), NONE);
    // and it still changes its tiles
    ASSERT_TRUE(top->setTileGID(2, Vec2(0, 0)));
    draw(holder.get(), 32, 16);
    EXPECT_EQ(pixel(0, 0, 0, 0, 8), GREEN);
}

namespace {

// Hands out the sprites it keeps before making new ones, takes released ones back, and shows
// every red tile (GID 1) with the blue tile's picture.
class PoolLayer : public TMXLayer {
public:
    std::vector<RefPtr<Sprite>> pool;
    int reused = 0, released = 0, rects = 0;
    Sprite* lastReleased = nullptr;

protected:
    Sprite* reusedTile(Texture2D* texture, const Rect& rect) override {
        ++reused;
        if (pool.empty()) return TMXLayer::reusedTile(texture, rect);
        Sprite* s = pool.back().get();
        s->autorelease()->retain();  // keep it alive once it leaves the pool
        pool.pop_back();
        return s;
    }
    void releasedTile(Sprite* sprite) override {
        ++released;
        lastReleased = sprite;
        pool.emplace_back(sprite);
    }
    Rect getTextureRectForGID(uint32_t gid, const TmxTileset& tileset) const override {
        ++const_cast<PoolLayer*>(this)->rects;
        return TMXLayer::getTextureRectForGID(gid == 1 ? 3 : gid, tileset);
    }
};

// Makes the ground a PoolLayer (with two sprites in its pool) and leaves the other layers out.
class HookMap : public TMXTiledMap {
public:
    static HookMap* create(const std::string& file) {
        auto* m = new HookMap();
        if (m->initWithTMXFile(file)) return static_cast<HookMap*>(m->autorelease());
        delete m;
        return nullptr;
    }
    std::vector<std::string> parsed;
    std::vector<Sprite*> pooled;

protected:
    TMXLayer* parseLayer(const TmxLayer& layerInfo, const TmxMap& mapInfo) override {
        parsed.push_back(layerInfo.name);
        if (layerInfo.name != "ground") return nullptr;
        auto* layer = new PoolLayer();
        for (int i = 0; i < 2; ++i) {
            layer->pool.emplace_back(Sprite::create());
            pooled.insert(pooled.begin(), layer->pool.back().get());  // handed out last first
        }
        if (!layer->initWithInfo(mapInfo, layerInfo)) {
            delete layer;
            return nullptr;
        }
        return static_cast<TMXLayer*>(layer->autorelease());
    }
};

}  // namespace

TEST_F(TiledMapTest, SubclassHooksMakeLayersReuseSpritesAndPickRects) {
    RefPtr<HookMap> map = HookMap::create("two.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->parsed, (std::vector<std::string>{"ground", "top"}));
    EXPECT_EQ(map->getLayer("top"), nullptr);
    auto* ground = dynamic_cast<PoolLayer*>(map->getLayer("ground"));
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->reused, 6);  // one call per tile
    EXPECT_EQ(ground->rects, 6);
    EXPECT_TRUE(ground->pool.empty());
    EXPECT_EQ(ground->getTileAt(Vec2(0, 0)), map->pooled[0]);  // the pool's sprites went first
    EXPECT_EQ(ground->getTileAt(Vec2(1, 0)), map->pooled[1]);

    draw(map.get());
    EXPECT_EQ(pixel(0, 0), BLUE);  // red tiles show the blue picture
    EXPECT_EQ(pixel(1, 1), BLUE);
    EXPECT_EQ(pixel(1, 0), GREEN);

    Sprite* first = ground->getTileAt(Vec2(0, 0));
    ground->removeTileAt(Vec2(0, 0));
    EXPECT_EQ(ground->released, 1);
    EXPECT_EQ(ground->lastReleased, first);
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_TRUE(ground->setTileGID(2, Vec2(2, 1)));  // a changed tile keeps its sprite: no new one
    EXPECT_EQ(ground->reused, 6);
    ASSERT_TRUE(ground->setTileGID(2, Vec2(0, 0)));  // an empty cell takes the released sprite
    EXPECT_EQ(ground->reused, 7);
    EXPECT_EQ(ground->getTileAt(Vec2(0, 0)), first);
    draw(map.get());
    EXPECT_EQ(pixel(0, 0), GREEN);
}

TEST_F(TiledMapTest, BadMapsFailCleanly) {
    write("nopicture.tmx", mapXml(R"(<layer name="l" width="1" height="1"><data encoding="csv">1</data></layer>)",
                                  R"(width="1" height="1")", "absent.png"));
    write("notpicture.tmx", mapXml(R"(<layer name="l" width="1" height="1"><data encoding="csv">1</data></layer>)",
                                   R"(width="1" height="1")", "two.tmx"));
    ndtest::LogCapture log;
    EXPECT_EQ(TMXTiledMap::create("nopicture.tmx"), nullptr);
    EXPECT_TRUE(log.contains("absent.png"));
    log.clear();
    EXPECT_EQ(TMXTiledMap::create("notpicture.tmx"), nullptr);
    EXPECT_TRUE(log.contains("cannot load the picture"));
    log.clear();
    EXPECT_EQ(TMXTiledMap::create("nowhere.tmx"), nullptr);
    EXPECT_TRUE(log.contains("nowhere.tmx"));
    log.clear();
    EXPECT_EQ(TMXTiledMap::createWithXML("<map width=", ""), nullptr);
    EXPECT_TRUE(log.contains("bad XML"));
    // A missing picture no layer draws from is no error (object-only tilesets).
    EXPECT_TRUE(RefPtr<TMXTiledMap>(TMXTiledMap::createWithXML(
        mapXml(R"(<layer name="l" width="1" height="1"><data encoding="csv">0</data></layer>)",
               R"(width="1" height="1")", "absent.png"),
        dir.string())));
}

TEST_F(TiledMapTest, TallTilesStandOnTheirCellMovedByTheTileOffset) {
    // 8x18 tiles cut from the same picture: GID 1 is red over the grey gap over blue. The set's
    // offset moves its tiles 2 pixels right and 1 down.
    const std::string xml = R"(<map width="1" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="tall" tilewidth="8" tileheight="18" margin="1" tilecount="1" columns="1">
  <tileoffset x="2" y="1"/><image source="paint.png" width="20" height="20"/></tileset>
 <layer name="l" width="1" height="2"><data encoding="csv">0,1</data></layer></map>)";
    RefPtr<TMXTiledMap> map = TMXTiledMap::createWithXML(xml, dir.string());
    ASSERT_TRUE(map);
    draw(map.get(), 12, 20);
    Texture2D* t = picture->getTexture();
    EXPECT_EQ(t->pixelAt(3, 0), BLUE);  // the bottom row of the tile is one pixel below the cell
    EXPECT_EQ(t->pixelAt(9, 3), BLUE);
    EXPECT_EQ(t->pixelAt(1, 3), NONE);
    EXPECT_EQ(t->pixelAt(10, 3), NONE);
    EXPECT_EQ(t->pixelAt(3, 7), Color4B(128, 128, 128, 255));
    EXPECT_EQ(t->pixelAt(3, 9), RED);
    EXPECT_EQ(t->pixelAt(3, 16), RED);
    EXPECT_EQ(t->pixelAt(3, 17), NONE);
}

namespace {
// A w x h picture of one colour, or of `cells` x `cells` squares each of its own colour.
void writePicture(const std::filesystem::path& file, int w, int h, const std::function<Color4B(int, int)>& colourAt) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = colourAt(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), w, h, PixelFormat::RGBA8888));
    ASSERT_TRUE(image.saveToFile(file.string()));
}
}  // namespace

TEST_F(TiledMapTest, ATilesetWithoutCountsIsCutByItsPicturesRealSize) {
    // 64 x 64 tiles of a 256 x 256 picture, each tile a colour of its own (red = column, green = row);
    // neither the tileset nor its image gives a count or a size.
    writePicture(dir / "grid.png", 256, 256, [](int x, int y) { return Color4B(uint8_t(x / 64 * 60), uint8_t(y / 64 * 60), 9, 255); });
    write("grid.tmx", R"(<map width="2" height="1" tilewidth="64" tileheight="64">
 <tileset firstgid="1" name="grid" tilewidth="64" tileheight="64"><image source="grid.png"/></tileset>
 <layer name="l" width="2" height="1"><data encoding="csv">16,6</data></layer></map>)");
    TmxReader reader;
    TmxMap info;
    ASSERT_TRUE(reader.readFile("grid.tmx", info)) << reader.lastError();
    ASSERT_EQ(info.tilesets.size(), 1u);
    EXPECT_EQ(info.tilesets[0].imageSize, Size(256, 256));
    EXPECT_EQ(info.tilesets[0].tileCount, 16);
    EXPECT_EQ(info.tilesets[0].columns, 4);
    EXPECT_EQ(info.tilesets[0].rectForGid(16), Rect(192, 192, 64, 64));  // tile 15

    RefPtr<TMXTiledMap> map = TMXTiledMap::create("grid.tmx");
    ASSERT_TRUE(map);
    draw(map.get(), 128, 64);
    EXPECT_EQ(picture->getTexture()->pixelAt(32, 32), Color4B(180, 180, 9, 255));  // tile 15: column 3, row 3
    EXPECT_EQ(picture->getTexture()->pixelAt(96, 32), Color4B(60, 60, 9, 255));    // tile 5: column 1, row 1

    // A picture that is not there, when its size is needed, is a clear error.
    ndtest::LogCapture log;
    write("nosize.tmx", R"(<map width="1" height="1" tilewidth="64" tileheight="64">
 <tileset firstgid="1" name="grid" tilewidth="64" tileheight="64"><image source="gone.png"/></tileset>
 <layer name="l" width="1" height="1"><data encoding="csv">1</data></layer></map>)");
    EXPECT_FALSE(reader.readFile("nosize.tmx", info));
    EXPECT_NE(reader.lastError().find("its own size cannot be read"), std::string::npos) << reader.lastError();
}

TEST_F(TiledMapTest, TheColourKeyOfATilesetPictureIsDrawnTransparent) {
    // Tile 4's lower right quarter is magenta: keyed out, the red tile below it shows through.
    std::string xml = mapXml(R"(
 <layer name="under" width="1" height="1"><data encoding="csv">1</data></layer>
 <layer name="over" width="1" height="1"><data encoding="csv">4</data></layer>)",
                             R"(width="1" height="1")");
    xml.replace(xml.find(R"(width="20" height="20")"), 22, R"(width="20" height="20" trans="ff00ff")");
    RefPtr<TMXTiledMap> map = TMXTiledMap::createWithXML(xml, dir.string());
    ASSERT_TRUE(map);
    draw(map.get(), 8, 8);
    EXPECT_EQ(pixel(0, 0, 1, 1), RED);
    EXPECT_EQ(pixel(0, 0, 0, 1), CYAN);
    EXPECT_EQ(pixel(0, 0, 1, 0), YELLOW);
    // The plain picture keeps its magenta for everyone else.
    EXPECT_EQ(TextureCache::getInstance()->addImage("paint.png")->pixelAt(16, 16), MAGENTA);
}

TEST_F(TiledMapTest, AnImageCollectionGivesEachTileItsOwnPictureAndSize) {
    writePicture(dir / "bush.png", 8, 8, [](int, int) { return GREEN; });
    writePicture(dir / "tree.png", 8, 16, [](int, int) { return BLUE; });
    writePicture(dir / "rock.png", 4, 4, [](int, int) { return RED; });
    const std::string xml = R"(<map width="3" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="things" tilewidth="8" tileheight="16" tilecount="3" columns="0">
  <tile id="0"><image source="bush.png" width="8" height="8"/></tile>
  <tile id="3"><properties><property name="tall" type="bool" value="true"/></properties>
   <image source="tree.png" width="8" height="16"/></tile>
  <tile id="8"><image source="rock.png"/></tile>
 </tileset>
 <layer name="l" width="3" height="2"><data encoding="csv">0,0,0,1,4,9</data></layer></map>)";
    RefPtr<TMXTiledMap> map = TMXTiledMap::createWithXML(xml, dir.string());
    ASSERT_TRUE(map);
    draw(map.get(), 24, 16);
    Texture2D* t = picture->getTexture();
    EXPECT_EQ(t->pixelAt(4, 4), GREEN);    // the bush on its cell
    EXPECT_EQ(t->pixelAt(4, 12), NONE);
    EXPECT_EQ(t->pixelAt(12, 4), BLUE);    // the tree stands on its cell, two cells high
    EXPECT_EQ(t->pixelAt(12, 12), BLUE);
    EXPECT_EQ(t->pixelAt(17, 1), RED);     // the rock, 4 x 4 at the bottom-left of its cell
    EXPECT_EQ(t->pixelAt(21, 1), NONE);
    EXPECT_EQ(map->getPropertiesForGID(4).at("tall").asBool(), true);

    // GID 2 (tile id 1) is none of the collection's tiles.
    ndtest::LogCapture log;
    std::string gap = xml;
    gap.replace(gap.find("0,0,0,1,4,9"), 11, "0,0,0,1,2,9");
    EXPECT_EQ(TMXTiledMap::createWithXML(gap, dir.string()), nullptr);
    EXPECT_TRUE(log.contains("GID 2"));
}

TEST_F(TiledMapTest, AnObjectMadeFromATemplateKeepsItsOwnAttributesOverTheTemplates) {
    write("crate.tx", R"(<?xml version="1.0"?><template>
 <tileset firstgid="1" source="things.tsx"/>
 <object name="crate" type="box" width="8" height="8" gid="3">
  <properties><property name="weight" type="int" value="5"/><property name="colour" value="brown"/></properties>
 </object></template>)");
    write("cone.tx", R"(<template><object type="cone" width="6" height="4"><ellipse/></object></template>)");
    write("things.tsx", R"(<tileset name="things" tilewidth="8" tileheight="8" tilecount="4" columns="2">
 <image source="paint.png" width="20" height="20"/></tileset>)");
    const std::string xml = R"(<map width="3" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="paint" tilewidth="8" tileheight="8" tilecount="4" columns="2">
  <image source="paint.png" width="20" height="20"/></tileset>
 <tileset firstgid="5" source="things.tsx"/>
 <objectgroup name="props">
  <object id="1" template="crate.tx" x="8" y="16"/>
  <object id="2" template="crate.tx" name="heavy" x="16" y="16" width="16">
   <properties><property name="weight" type="int" value="9"/></properties></object>
  <object id="3" template="cone.tx" name="cone" x="0" y="4"/>
 </objectgroup></map>)";
    RefPtr<TMXTiledMap> map = TMXTiledMap::createWithXML(xml, dir.string());
    ASSERT_TRUE(map);
    TMXObjectGroup* props = map->getObjectGroup("props");
    ASSERT_TRUE(props);
    ValueMap crate = props->getObject("crate");
    ASSERT_FALSE(crate.empty());
    EXPECT_EQ(crate.at("type").asString(), "box");
    EXPECT_FLOAT_EQ(crate.at("x").asFloat(), 8);
    EXPECT_FLOAT_EQ(crate.at("width").asFloat(), 8);
    EXPECT_EQ(crate.at("gid").asInt(), 7);  // tile 2 of things.tsx, which the map holds from GID 5
    EXPECT_EQ(crate.at("weight").asInt(), 5);
    ValueMap heavy = props->getObject("heavy");
    EXPECT_EQ(heavy.at("type").asString(), "box");
    EXPECT_FLOAT_EQ(heavy.at("width").asFloat(), 16);
    EXPECT_EQ(heavy.at("weight").asInt(), 9);
    EXPECT_EQ(heavy.at("colour").asString(), "brown");
    ValueMap cone = props->getObject("cone");
    EXPECT_EQ(cone.at("type").asString(), "cone");
    EXPECT_FLOAT_EQ(cone.at("y").asFloat(), 16 - 4 - 4);  // an ellipse, placed by its top-left corner

    // A template that is not there, or whose tileset the map does not have, is a clear error.
    ndtest::LogCapture log;
    std::string missing = xml;
    missing.replace(missing.find("cone.tx"), 7, "gone.tx");
    EXPECT_EQ(TMXTiledMap::createWithXML(missing, dir.string()), nullptr);
    EXPECT_TRUE(log.contains("cannot read object template"));
    std::string foreign = xml;
    foreign.replace(foreign.find(R"(<tileset firstgid="5" source="things.tsx"/>)"), 42, "");
    EXPECT_EQ(TMXTiledMap::createWithXML(foreign, dir.string()), nullptr);
    EXPECT_TRUE(log.contains("which the map does not have"));
}
