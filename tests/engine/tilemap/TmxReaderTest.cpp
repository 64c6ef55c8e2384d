/*
 * Exercises a reader that turns TMX tile maps, an XML format, into a TmxMap holding layers,
 * tilesets, object groups and properties. Some tests read fixture files from the source tree,
 * others pass XML built in memory by smallMap() to readString(), and one writes its own files to
 * follow names through the search paths. Good input is checked field by field; refused input must
 * return false, explain itself in lastError() and leave a line in the log. Each test makes its own
 * reader and map, so the state they share is the FileUtils singleton, which the search-path test
 * destroys when it ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/tilemap/TmxReader.h"

using namespace engine;

namespace {

// Builds the path from the source folder macro, so the tests find their maps whatever the working
// directory is. The same function gives the expected values for image and tileset paths, which
// therefore must come back with this exact prefix.
std::string fixture(const std::string& name) { return std::string(ND_SOURCE_DIR) + "/tests/engine/tilemap/maps/" + name; }

}  // namespace

// The parameter is the base name of a fixture file, without ".tmx". The fixtures must describe the
// same map, because one set of expectations is applied to them all.
class TmxEncodings : public ::testing::TestWithParam<const char*> {};

TEST_P(TmxEncodings, EveryDataEncodingReadsTheSameMap) {
    TmxReader reader;
    TmxMap map;
    // Stops the test here on failure and prints the reader's own message; the lookups with at()
    // below would otherwise throw on an empty map.
    ASSERT_TRUE(reader.readFile(fixture(std::string(GetParam()) + ".tmx"), map)) << reader.lastError();

    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 3);
    EXPECT_EQ(map.tileSize, Size(16, 16));
    EXPECT_EQ(map.properties.at("music").asString(), "race.mp3");
    // The declared type of a property survives reading: laps is an INTEGER value and not the text
    // "3".
    EXPECT_EQ(map.properties.at("laps").getType(), Value::Type::INTEGER);
    EXPECT_EQ(map.properties.at("laps").asInt(), 3);

    ASSERT_EQ(map.layers.size(), 1u);
    const TmxLayer& layer = map.layers[0];
    EXPECT_EQ(layer.name, "ground");
    EXPECT_FLOAT_EQ(layer.properties.at("speed").asFloat(), 0.5f);
    // Tiles are stored row by row with their flip bits still in the top of the number. In a map 4
    // wide, column 2 of row 1 is entry 1 * 4 + 2 = 6, here 0x80000002: GID 2 with the horizontal
    // bit. Entry 2 * 4 + 3 = 11 is 0xA0000003: GID 3 with 0x80000000 and 0x20000000, horizontal
    // and diagonal.
    const std::vector<uint32_t> raw = {1, 2, 3, 4, 5, 0, 0x80000002, 6, 0x40000001, 7, 8, 0xA0000003};
    EXPECT_EQ(layer.tiles, raw);
    // gidAt() strips the flip bits and flagsAt() returns them alone, so the two together split one
    // raw entry.
    EXPECT_EQ(layer.gidAt(2, 1), 2u);
    EXPECT_EQ(layer.flagsAt(2, 1), uint32_t(kTileFlippedHorizontally));
    EXPECT_EQ(layer.gidAt(3, 2), 3u);
    EXPECT_EQ(layer.flagsAt(3, 2), uint32_t(kTileFlippedHorizontally | kTileFlippedDiagonally));
    EXPECT_EQ(layer.gidAt(9, 9), 0u);  // outside the layer
}

// Each value runs the test once on the fixture of that name, such as zlib.tmx. A new encoding
// needs a fixture with the same map and its name in this list.
INSTANTIATE_TEST_SUITE_P(Fixtures, TmxEncodings, ::testing::Values("xml", "csv", "base64", "zlib", "gzip"));

TEST(TmxReader, TilesetsEmbeddedAndExternal) {
    TmxReader reader;
    TmxMap map;
    ASSERT_TRUE(reader.readFile(fixture("csv.tmx"), map)) << reader.lastError();
    // Both tilesets must be there before they are indexed; they keep the order in which the map
    // names them, the embedded one first.
    ASSERT_EQ(map.tilesets.size(), 2u);

    const TmxTileset& ground = map.tilesets[0];
    EXPECT_EQ(ground.firstGid, 1u);
    EXPECT_EQ(ground.tileCount, 4);
    EXPECT_EQ(ground.imageSource, fixture("ground.png"));
    EXPECT_EQ(ground.imageSize, Size(64, 16));
    // GID 3 is tile 3 - 1 = 2 of this set. The 64-pixel image holds 4 columns of 16, so tile 2
    // lies in the first row at x = 2 * 16 = 32.
    EXPECT_EQ(ground.rectForGid(3), Rect(32, 0, 16, 16));

    // The external set has no tile count: it comes from its 34x34 image with 2 pixels spacing,
    // and its image path is relative to the .tsx file.
    const TmxTileset& water = map.tilesets[1];
    EXPECT_EQ(water.name, "water");
    EXPECT_EQ(water.firstGid, 5u);
    EXPECT_EQ(water.source, fixture("water.tsx"));
    EXPECT_EQ(water.imageSource, fixture("tiles/water.png"));
    EXPECT_EQ(water.spacing, 2);
    // With 2 pixels between tiles, a side of 34 holds (34 + 2) / (16 + 2) = 2 tiles, so the image
    // holds 2 * 2 = 4.
    EXPECT_EQ(water.tileCount, 4);
    // GID 8 is tile 8 - 5 = 3, which is column 1 of row 1. A step is 16 + 2 = 18 pixels, hence the
    // corner at (18, 18).
    EXPECT_EQ(water.rectForGid(8), Rect(18, 18, 16, 16));
    // The result points into map.tilesets and is compared by address. This set covers GIDs 5 to 8,
    // so 6 falls inside it and 9, below, belongs to no set and gives null.
    EXPECT_EQ(map.tilesetForGid(6), &water);
    EXPECT_EQ(map.tilesetForGid(0x80000004), &ground);  // flip bits are ignored
    EXPECT_EQ(map.tilesetForGid(9), nullptr);
}

TEST(TmxReader, TilePropertiesByGid) {
    TmxReader reader;
    TmxMap map;
    ASSERT_TRUE(reader.readFile(fixture("base64.tmx"), map)) << reader.lastError();
    // The lookup goes from the map-wide GID to a tile of the set that holds it, and returns a
    // pointer so that a tile without properties can be told apart by null.
    const ValueMap* rock = map.propertiesForGid(3);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->at("solid").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(rock->at("solid").asBool());
    EXPECT_EQ(rock->at("name").asString(), "rock");
    EXPECT_EQ(rock->at("cost").asInt(), 3);
    // A flipped tile is still the same tile: the flag is removed before the lookup, and the very
    // same map object comes back.
    EXPECT_EQ(map.propertiesForGid(3 | kTileFlippedVertically), rock);
    // The external tileset's first tile is GID 5 in this map.
    ASSERT_NE(map.propertiesForGid(5), nullptr);
    EXPECT_EQ(map.propertiesForGid(5)->at("kind").asString(), "water");
    // GID 1 lies in a tileset but has no properties, which gives null and not an empty map.
    EXPECT_EQ(map.propertiesForGid(1), nullptr);
}

TEST(TmxReader, ObjectsAreInLayerSpaceWithYUp) {
    TmxReader reader;
    TmxMap map;
    ASSERT_TRUE(reader.readFile(fixture("xml.tmx"), map)) << reader.lastError();
    const TmxObjectGroup* spawns = map.findObjectGroup("spawns");
    ASSERT_NE(spawns, nullptr);
    // The count is exact, so a group that dropped or doubled an object is noticed before the
    // lookups by name.
    ASSERT_EQ(spawns->objects.size(), 3u);

    // The map is 48 pixels high; the rectangle's top-left corner at y 8 (down) with height 16
    // puts its bottom-left corner at y 24 (up).
    const TmxObject* start = spawns->findObject("start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->type, "spawn");
    EXPECT_FLOAT_EQ(start->x, 16);
    EXPECT_FLOAT_EQ(start->y, 24);
    EXPECT_FLOAT_EQ(start->width, 32);
    EXPECT_FLOAT_EQ(start->height, 16);

    // getObject() gives the object as one flat ValueMap, with position, name and type next to keys
    // such as speed. The coordinates in it are the converted ones, so y is 24 here as in the
    // struct.
    ValueMap asMap = spawns->getObject("start");
    EXPECT_FLOAT_EQ(asMap.at("y").asFloat(), 24);
    EXPECT_EQ(asMap.at("name").asString(), "start");
    EXPECT_EQ(asMap.at("type").asString(), "spawn");
    EXPECT_FLOAT_EQ(asMap.at("speed").asFloat(), 1.5f);

    const TmxObject* goal = spawns->findObject("goal");
    ASSERT_NE(goal, nullptr);
    // A point has no height to subtract, so its y is turned over with the map height alone.
    EXPECT_EQ(goal->shape, TmxObject::Shape::Point);
    EXPECT_FLOAT_EQ(goal->y, 8);

    const TmxObject* wall = spawns->findObject("wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->shape, TmxObject::Shape::Polygon);
    EXPECT_FLOAT_EQ(wall->y, 0);
    ASSERT_EQ(wall->points.size(), 3u);
    EXPECT_EQ(wall->points[2], Vec2(16, 16));
    EXPECT_EQ(spawns->getObjects().size(), 3u);
    // An unknown name gives an empty map from getObject(), so callers of that form test empty()
    // and not a pointer.
    EXPECT_TRUE(spawns->getObject("nobody").empty());
}

namespace {

// A 2x2 map with one 4-tile set; the layer data goes in %DATA%.
std::string smallMap(const std::string& data, const std::string& tileset =
                                                   R"(<tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="4" columns="2"><image source="t.png" width="16" height="16"/></tileset>)",
                     const std::string& mapAttrs = R"(orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8")") {
    // The data string goes into the layer element unchanged, so a caller may put a properties
    // element before the data or pass an empty string to leave the data out. The map attributes
    // replace the default ones as a whole; a case that changes one must repeat the others it
    // needs.
    return R"(<?xml version="1.0"?><map )" + mapAttrs + ">" + tileset +
           R"(<layer name="l" width="2" height="2">)" + data + "</layer></map>";
}

// One row of the table of refused maps: what labels the case in a failure report, xml is the whole
// input, and error has to occur somewhere in lastError().
struct BadMap {
    const char* what;
    std::string xml;
    const char* error;  // part of the expected message
};

}  // namespace

TEST(TmxReader, SmallMapReads) {
    TmxReader reader;
    TmxMap map;
    // The empty second argument is the resource folder; the default tileset is embedded, so no
    // tileset file has to be located.
    ASSERT_TRUE(reader.readString(smallMap(R"(<data encoding="csv">1,2,3,4</data>)"), "", map)) << reader.lastError();
    EXPECT_EQ(map.layers[0].tiles, (std::vector<uint32_t>{1, 2, 3, 4}));
}

// Each case breaks one thing in a map that would otherwise read, and the expected message tells
// which check caught it. That also pins the order of checks: the cases with bad map attributes
// pass no tileset, yet must report the attribute and not the GIDs that no tileset holds.
TEST(TmxReader, MalformedMapsAreErrors) {
    // Valid data for the 2x2 map, using GIDs 1 to 4, which the default tileset just covers. A case
    // can therefore fail only through the part it changes.
    const std::string csv = R"(<data encoding="csv">1,2,3,4</data>)";
    auto withObjects = [&](const std::string& objects) {
        std::string xml = smallMap(csv);
        // Puts an object group just before the closing map tag; 6 is the length of "</map>".
        return xml.replace(xml.find("</map>"), 6, "<objectgroup name=\"o\">" + objects + "</objectgroup></map>");
    };
    // Four tiles of 4 bytes explain "expected 16" in the binary cases, and "expected 4" counts
    // tiles in text. 2147483653 is 0x80000005, so without its flip bit it is GID 5, one past the
    // default set. In the overlap case the first set holds 1 to 4 and the second starts at 3. Tile
    // ids count from 0, so id 4 is past a set of 4.
    const std::vector<BadMap> cases = {
        {"not XML", "<map width=", "bad XML"},
        {"no map element", "<?xml version=\"1.0\"?><tileset/>", "no <map>"},
        {"empty input", "", "bad XML"},
        {"a JSON map", R"({"type": "map", "orientation": "orthogonal"})", "a JSON map is not read"},
        // what is not read is named
        {"isometric", smallMap(csv, "", R"(width="2" height="2" tilewidth="8" tileheight="8" orientation="isometric")"),
         "isometric maps are not supported"},
        {"staggered", smallMap(csv, "", R"(width="2" height="2" tilewidth="8" tileheight="8" orientation="staggered")"),
         "staggered maps are not supported"},
        {"hexagonal", smallMap(csv, "", R"(width="2" height="2" tilewidth="8" tileheight="8" orientation="hexagonal")"),
         "hexagonal maps are not supported"},
        {"negative width", smallMap(csv, "", R"(width="-2" height="2" tilewidth="8" tileheight="8")"), "bad width"},
        {"huge map", smallMap(csv, "", R"(width="100000" height="100000" tilewidth="8" tileheight="8")"), "larger"},
        {"zero tile size", smallMap(csv, "", R"(width="2" height="2" tilewidth="0" tileheight="8")"), "tilewidth"},
        {"text width", smallMap(csv, "", R"(width="two" height="2" tilewidth="8" tileheight="8")"), "bad width"},
        {"infinite", smallMap(csv, "", R"(width="2" height="2" tilewidth="8" tileheight="8" infinite="1")"),
         "infinite maps are not supported"},
        {"huge layer", smallMap(csv).replace(smallMap(csv).find("name=\"l\" width=\"2\" height=\"2\""), 29, "name=\"l\" width=\"2000\" height=\"1000\""),
         "larger"},
        {"no data", smallMap(""), "no <data>"},
        {"unknown encoding", smallMap(R"(<data encoding="hex">01020304</data>)"), "unknown encoding"},
        {"unknown compression", smallMap(R"(<data encoding="base64" compression="zstd">AQAAAAIAAAADAAAABAAAAA==</data>)"),
         "unknown compression"},
        {"bad base64 character", smallMap(R"(<data encoding="base64">AQAAAAIA*AADAAAABAAAAA==</data>)"), "bad base64"},
        {"base64 padding inside", smallMap(R"(<data encoding="base64">AQ==AAIAAAADAAAABAAAAA==</data>)"), "bad base64"},
        {"base64 too short", smallMap(R"(<data encoding="base64">AQAAAAIAAAADAAAA</data>)"), "expected 16"},
        {"base64 too long", smallMap(R"(<data encoding="base64">AQAAAAIAAAADAAAABAAAAAUAAAA=</data>)"), "expected 16"},
        {"zlib garbage", smallMap(R"(<data encoding="base64" compression="zlib">AQAAAAIAAAADAAAABAAAAA==</data>)"),
         "corrupt"},
        // zlib stream of 20 bytes (one tile too many) and of 12 bytes (one too few)
        {"zlib too long", smallMap(R"(<data encoding="base64" compression="zlib">eJxjZGBgYAJiZiBmAWJWIAYAAKAAEA==</data>)"),
         "larger"},
        {"zlib too short", smallMap(R"(<data encoding="base64" compression="zlib">eJxjZGBgYAJiZiAGAAA0AAc=</data>)"),
         "expected 16"},
        {"gzip given zlib", smallMap(R"(<data encoding="base64" compression="gzip">eJxjZGBgYAJiZiBmAWIAAGAACw==</data>)"),
         "corrupt"},
        {"csv too short", smallMap(R"(<data encoding="csv">1,2,3</data>)"), "expected 4"},
        {"csv too long", smallMap(R"(<data encoding="csv">1,2,3,4,1</data>)"), "more tiles"},
        {"csv junk", smallMap(R"(<data encoding="csv">1,2,x,4</data>)"), "bad CSV"},
        {"csv negative", smallMap(R"(<data encoding="csv">1,-2,3,4</data>)"), "bad CSV"},
        {"csv overflow", smallMap(R"(<data encoding="csv">1,2,3,99999999999</data>)"), "too large"},
        {"xml too few", smallMap(R"(<data><tile gid="1"/><tile gid="1"/></data>)"), "expected 4"},
        {"xml too many", smallMap(R"(<data><tile/><tile/><tile/><tile/><tile/></data>)"), "more tiles"},
        {"xml bad gid", smallMap(R"(<data><tile gid="a"/><tile/><tile/><tile/></data>)"), "bad gid"},
        {"gid past tilesets", smallMap(R"(<data encoding="csv">1,2,3,5</data>)"), "no tileset holds"},
        {"flipped gid past tilesets", smallMap(R"(<data encoding="csv">1,2,3,2147483653</data>)"), "no tileset holds"},
        {"gid without tileset", smallMap(csv, ""), "no tileset holds"},
        {"chunks", smallMap(R"(<data encoding="csv"><chunk x="0" y="0" width="2" height="2">1,2,3,4</chunk></data>)"),
         "chunks"},
        {"missing tileset file", smallMap(csv, R"(<tileset firstgid="1" source="nowhere.tsx"/>)"), "cannot read"},
        {"bad firstgid", smallMap(csv, R"(<tileset firstgid="0" tilewidth="8" tileheight="8" tilecount="4"/>)"),
         "firstgid"},
        {"overlapping tilesets",
         smallMap(csv, R"(<tileset firstgid="1" name="a" tilewidth="8" tileheight="8" tilecount="4"/><tileset firstgid="3" name="b" tilewidth="8" tileheight="8" tilecount="4"/>)"),
         "overlap"},
        {"tileset past largest gid",
         smallMap(csv, R"(<tileset firstgid="268435455" name="a" tilewidth="8" tileheight="8" tilecount="4"/>)"),
         "largest GID"},
        {"tile id past tileset",
         smallMap(csv, R"(<tileset firstgid="1" name="a" tilewidth="8" tileheight="8" tilecount="4"><tile id="4"/></tileset>)"),
         "past the end"},
        {"bad int property",
         smallMap(R"(<properties><property name="n" type="int" value="many"/></properties>)" + csv), "not an int"},
        {"bad bool property",
         smallMap(R"(<properties><property name="b" type="bool" value="yes"/></properties>)" + csv), "not a bool"},
        {"bad object coordinate", withObjects(R"(<object name="p" x="nan" y="0"/>)"), "bad x"},
        {"bad polygon", withObjects(R"(<object name="p" x="0" y="0"><polygon points="0,0 1"/></object>)"), "polygon"},
        {"tile object past tilesets", withObjects(R"(<object name="p" gid="9" x="0" y="0"/>)"), "no tileset holds"},
    };
    for (const BadMap& c : cases) {
        // Adds the label of the case to any failure below, since all the cases share the same
        // lines.
        SCOPED_TRACE(c.what);
        // A fresh capture per case, made before the read, so that a message logged by an earlier
        // case cannot satisfy the check.
        ndtest::LogCapture log;
        TmxReader reader;
        TmxMap map;
        EXPECT_FALSE(reader.readString(c.xml, "", map));
        EXPECT_NE(reader.lastError().find(c.error), std::string::npos) << reader.lastError();
        EXPECT_TRUE(log.contains("TMX")) << "the failure is logged";
        // A failed read must not hand back a half-filled map, even when the fault lies in the last
        // element.
        EXPECT_TRUE(map.layers.empty() && map.tilesets.empty());
    }
}

TEST(TmxReader, MissingFileIsAnError) {
    ndtest::LogCapture log;
    TmxReader reader;
    TmxMap map;
    EXPECT_FALSE(reader.readFile(fixture("absent.tmx"), map));
    // The log names the file that was asked for, which the caller needs to find a wrong path.
    EXPECT_TRUE(log.contains("absent.tmx"));
}

TEST(TmxReader, FilesComeThroughTheSearchPathsAndRelativeToTheMap) {
    // assets/maps/race.tmx names ../sets/road.tsx, whose picture sits next to it.
    auto dir = ndtest::testFolder();
    // Maps and tilesets go into sibling folders, so the reference has to climb out of the map's
    // folder to be found.
    std::filesystem::create_directories(dir / "assets/maps");
    std::filesystem::create_directories(dir / "assets/sets");
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the reader opens it.
    std::ofstream(dir / "assets/maps/race.tmx") << R"(<map width="1" height="1" tilewidth="8" tileheight="8">
        <tileset firstgid="1" source="../sets/road.tsx"/>
        <layer name="road" width="1" height="1"><data encoding="csv">1</data></layer></map>)";
    std::ofstream(dir / "assets/sets/road.tsx") << R"(<tileset name="road" tilewidth="8" tileheight="8" tilecount="1">
        <image source="road.png" width="8" height="8"/></tileset>)";
    // The search path is set on the shared FileUtils instance and stays until that instance is
    // destroyed.
    FileUtils::getInstance()->addSearchPath((dir / "assets").string());

    TmxReader reader;
    TmxMap map;
    ASSERT_TRUE(reader.readFile("maps/race.tmx", map)) << reader.lastError();
    const std::string root = (dir / "assets").string();
    // "maps/race.tmx" is found under the search path and the full name is kept. The resource path
    // is that name up to and including its last slash.
    EXPECT_EQ(map.filename, root + "/maps/race.tmx");
    EXPECT_EQ(map.resourcePath, root + "/maps/");
    ASSERT_EQ(map.tilesets.size(), 1u);
    // "../sets/road.tsx" is joined to the map's folder and the ".." is folded away, so
    // maps/../sets becomes sets. The image then resolves against the folder of the tileset file
    // and not that of the map.
    EXPECT_EQ(map.tilesets[0].source, root + "/sets/road.tsx");
    EXPECT_EQ(map.tilesets[0].imageSource, root + "/sets/road.png");

    // Text with a relative resource folder resolves its tileset through the search paths too.
    std::ifstream in(dir / "assets/maps/race.tmx");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The map from the previous read is reused; the new tileset has to replace the old one, or
    // entry 0 would still carry the full path.
    ASSERT_TRUE(reader.readString(xml, "maps/", map)) << reader.lastError();
    // A relative resource folder gives relative names: "maps/" and "../sets/road.tsx" fold to
    // "sets/road.tsx", which the search path then completes when the file is read.
    EXPECT_EQ(map.tilesets[0].source, "sets/road.tsx");
    EXPECT_EQ(map.tilesets[0].imageSource, "sets/road.png");

    // A name that is nowhere on the search paths is an error with the name in the log.
    ndtest::LogCapture log;
    EXPECT_FALSE(reader.readFile("maps/absent.tmx", map));
    EXPECT_TRUE(log.contains("maps/absent.tmx"));
    // Drops the instance together with the search path added above, so that later tests do not
    // find files in this folder.
    FileUtils::destroyInstance();
}

// Layer groups as the editor writes them: offsets add up, opacities multiply and a hidden group hides
// what it holds; object kinds, properties of each type.
TEST(TmxReader, GroupsPassTheirLookToTheirLayersAndEveryObjectKindReads) {
    // The line breaks inside the data are deliberate: white space around the numbers must not
    // count as bad CSV.
    const std::string csv = R"(<data encoding="csv">
1,2,
3,4
</data>)";
    std::string xml = smallMap(csv);
    // Keeps the map header and tileset of smallMap() and replaces everything from the layer on, so
    // the new text has to close the map element itself.
    xml.replace(xml.find("<layer"), std::string::npos, R"(<group name="g" offsetx="4" offsety="2" opacity="0.5">
  <layer id="1" name="top" width="2" height="2" opacity="0.5" offsetx="1">
  <properties><property name="flag" type="bool" value="true"/><property name="hue" type="color" value="#ff102030"/>
    <property name="n" type="int" value="-3"/><property name="f" type="float" value="2.5e1"/>
    <property name="note">two
lines</property></properties>)" + csv + R"(</layer>
  <group name="hidden" visible="0">
    <layer id="2" name="inner" width="2" height="2">)" + csv + R"(</layer>
    <objectgroup id="3" name="marks" opacity="0.8">
      <object id="1" name="sign" x="0" y="4" width="12" height="6"><text wrap="1">Clinic &amp; shop</text></object>
      <object id="2" name="pond" x="2" y="2" width="4" height="4"><ellipse/></object>
      <object id="3" name="path" x="1" y="1"><polyline points="0,0 4,0 4,4"/></object>
      <object id="4" name="spot" x="3" y="3"><point/></object>
    </objectgroup>
  </group>
</group></map>)");
    TmxReader reader;
    TmxMap map;
    ASSERT_TRUE(reader.readString(xml, "", map)) << reader.lastError();
    ASSERT_EQ(map.layers.size(), 2u);
    const TmxLayer* top = map.findLayer("top");
    // The group's 0.5 times the layer's own 0.5.
    EXPECT_FLOAT_EQ(top->opacity, 0.25f);
    EXPECT_TRUE(top->visible);
    EXPECT_EQ(top->offset, Vec2(5, 2));
    EXPECT_EQ(top->tiles, (std::vector<uint32_t>{1, 2, 3, 4}));
    // Comparing the whole map also rules out extra keys. A color stays text, 2.5e1 is read as 25,
    // and a property without a value attribute takes its text from the element, line break
    // included.
    EXPECT_EQ(top->properties, (ValueMap{{"flag", Value(true)}, {"hue", Value("#ff102030")}, {"n", Value(-3)},
                                          {"f", Value(25.0f)}, {"note", Value("two\nlines")}}));
    const TmxLayer* inner = map.findLayer("inner");
    // The layer has no visible attribute of its own; it is hidden because the group around it is.
    // Its opacity comes from the outer group, 0.5, as nothing else sets one.
    EXPECT_FALSE(inner->visible);
    EXPECT_FLOAT_EQ(inner->opacity, 0.5f);

    const TmxObjectGroup* marks = map.findObjectGroup("marks");
    ASSERT_NE(marks, nullptr);
    EXPECT_FALSE(marks->visible);
    // 0.5 from the outer group times 0.8 from the object group.
    EXPECT_FLOAT_EQ(marks->opacity, 0.4f);
    EXPECT_EQ(marks->offset, Vec2(4, -2));
    const TmxObject* sign = marks->findObject("sign");
    EXPECT_EQ(sign->shape, TmxObject::Shape::Text);
    // The XML entity is decoded, so the text holds a plain ampersand.
    EXPECT_EQ(sign->text, "Clinic & shop");
    EXPECT_FLOAT_EQ(sign->y, 16 - 4 - 6);  // its box's bottom-left corner, y up
    EXPECT_EQ(marks->getObject("sign").at("text").asString(), "Clinic & shop");
    EXPECT_EQ(marks->findObject("pond")->shape, TmxObject::Shape::Ellipse);
    // Points are relative to the object and also have y up: (4, 4) in the file becomes (4, -4),
    // while the object's own position of (1, 1) does not enter.
    EXPECT_EQ(marks->findObject("path")->points, (std::vector<Vec2>{{0, 0}, {4, 0}, {4, -4}}));
    EXPECT_EQ(marks->findObject("spot")->shape, TmxObject::Shape::Point);

    // What the game's maps do not use is said, not dropped without a word: image layers, tile animations.
    ndtest::LogCapture logs;
    std::string more = smallMap(csv, R"(<tileset firstgid="1" name="water" tilewidth="8" tileheight="8" tilecount="4" columns="2"><image source="t.png" width="16" height="16"/><tile id="0"><animation><frame tileid="0" duration="100"/><frame tileid="1" duration="100"/></animation></tile></tileset>)");
    // Adds the image layer as the last child of the map, after the ordinary layer.
    more.replace(more.find("</map>"), 6, R"(<imagelayer id="9" name="sky"><image source="sky.png"/></imagelayer></map>)");
    // The read still succeeds: these features lead to log lines that name the layer or tileset,
    // not to an error.
    ASSERT_TRUE(reader.readString(more, "", map)) << reader.lastError();
    EXPECT_TRUE(logs.contains("image layer 'sky' is not drawn"));
    EXPECT_TRUE(logs.contains("animated tiles of tileset 'water' are drawn still"));

    // a tileset saved in the editor's JSON form is named
    TmxReader json;
    // Stands in for the file system, so that no road.tsj is needed on disk. The comma expression
    // fills the output and then returns true, meaning the file was read; the error must come from
    // its content.
    json.setFileReader([](const std::string&, std::string& out) { return out = R"({"type": "tileset"})", true; });
    EXPECT_FALSE(json.readString(smallMap(csv, R"(<tileset firstgid="1" source="road.tsj"/>)"), "", map));
    EXPECT_NE(json.lastError().find("'road.tsj' is a JSON tileset, which is not read"), std::string::npos) << json.lastError();
}
