/*
 * Builds a long road out of a few pieces that are read once and then moved. Reading the maps keeps
 * their tile layers and object groups and makes two prop layers; laying a chunk shows one tile
 * layer at its new height, matches a prop layer to it and fills that with props and, on plain
 * chunks, a distance number. The sprites belong to the batches in the prop layers, while the list
 * of props holds bare pointers for the collision walk. The maps must be read before a chunk can be
 * laid.
 */
#include "GamePlay/MapNode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/GameApplication.h"
#include "GamePlay/RaceHero.h"
#include "GamePlay/ParkourTileMap.h"
#include "GamePlay/PropSprite.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXObjectGroup.h"

MapNode* MapNode::create(int number) { return engine::createObject<MapNode>(number); }

MapNode::~MapNode() {
    // Gives back the references taken in initRoad(). Entries join these lists once retained, so
    // this also fits a road whose reading stopped half way.
    for (engine::TMXLayer* layer : _chunkLayers) layer->release();
    for (auto& groups : _objectGroups)
        for (auto& [index, group] : groups) group->release();
}

const MapNode::RoadFiles MapNode::kHoverBoardRoad = {
    {kMapFiles[0], kMapFiles[1], kMapFiles[2], kMapFiles[3], kMapFiles[4]},
    kPropTexture, kPropSheet, kNumberTexture, kNumberSheet, true};

bool MapNode::init(int number) {
    _number = number;
    return initRoad(kHoverBoardRoad);
}

namespace {

// Both races' sheets name their frames alike ("za_lz.png", "dq_1.png", ...), and the frame cache keeps the
// first frame of a name: a road takes its sheet's names back from the other race's sheet, so that its
// props and numbers are drawn from its own picture (and its batch).
void claimSheet(const char* plist, const char* textureFile) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        engine::log("race: no picture %s for %s", textureFile, plist);
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The sheet itself is read for its frame names. A name bound to another texture is dropped so
    // that the load below can bind it anew; names already on this texture stay.
    const engine::ValueMap sheet = files->getValueMapFromFile(files->fullPathForFilename(plist));
    if (auto it = sheet.find("frames"); it != sheet.end() && it->second.getType() == engine::Value::Type::MAP)
        for (const auto& [name, frame] : it->second.asValueMap())
            if (frames->hasSpriteFrame(name) && frames->getSpriteFrameByName(name)->getTexture() != texture)
                frames->removeSpriteFrameByName(name);
    frames->addSpriteFramesWithFile(plist, texture);
}

}  // namespace

PropSprite* MapNode::makeProp(int type) const { return createPropForObjectType(type); }

void MapNode::collideWithHero(RaceHero* hero) {
    // The index only moves on when nothing was erased: if the prop at 1 of three is done, the
    // third slides into 1 and is tested next.
    for (size_t i = 0; i < _props.size();) {
        engine::RefPtr<PropSprite> keep(_props[i]);  // a prop that is done leaves its batch in the test
        if (_props[i]->CollideWitchHero(hero)) _props.erase(_props.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

bool MapNode::initRoad(const RoadFiles& files) {
    if (!engine::Node::init()) return false;
    for (const char* file : files.maps) {
        NewTMXTiledMap* map = NewTMXTiledMap::create(file);
        engine::TMXLayer* layer = map ? map->getLayer("MapLayer") : nullptr;
        if (!layer) {
            engine::log("race: %s has no tile layer \"MapLayer\"", file);
            return false;
        }
        layer->retain();
        // The retain above must come first, as leaving the map drops the map's reference to the
        // layer. Without a parent, the layer can later be added to this node.
        layer->removeFromParentAndCleanup(false);
        // the tiles sample smoothly: NewSprite keeps them from bleeding into their neighbours
        if (files.smoothTiles)
            for (engine::Node* tile : layer->getChildren())
                if (auto* sprite = dynamic_cast<engine::Sprite*>(tile); sprite && sprite->getTexture())
                    sprite->getTexture()->setAntiAliasTexParameters();
        _chunkLayers.push_back(layer);
        std::map<int, engine::TMXObjectGroup*> groups;
        for (int i = 0; i < kGroupsPerMap; ++i) {
            engine::TMXObjectGroup* group = map->getObjectGroup("Object" + std::to_string(i + 1));
            if (!group) {
                engine::log("race: %s has no object group \"Object%d\"", file, i + 1);
                // A missing group only leaves a gap: getObjectGroup() then returns nullptr and
                // addProps() skips that row.
                continue;
            }
            group->retain();
            groups[i] = group;
        }
        _objectGroups.push_back(std::move(groups));
    }
    // Index 0 serves even chunks and 1 odd ones, so laying a chunk leaves the previous chunk's
    // prop layer alone. Order 2 puts them above the tile layers.
    for (int i = 0; i < 2; ++i) {
        auto* layer = engine::Layer::create();
        engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(files.propTexture, 29);
        if (!batch) {
            engine::log("race: no prop picture %s", files.propTexture);
            return false;
        }
        batch->getTexture()->setAliasTexParameters();
        layer->addChild(batch, 1, kBatchTag);
        addChild(layer, 2);
        _propLayers.push_back(layer);
    }
    // Must precede addMap(), which at once makes sprites from these frames; a sprite in a batch
    // has to use the batch's texture.
    claimSheet(files.propSheet, files.propTexture);
    claimSheet(files.numberSheet, files.numberTexture);
    addMap(0, 0, 0, 0);
    return true;
}

engine::TMXObjectGroup* MapNode::getObjectGroup(int kind, int index) const {
    if (kind < 0 || size_t(kind) >= _objectGroups.size()) return nullptr;
    auto it = _objectGroups[size_t(kind)].find(index);
    return it == _objectGroups[size_t(kind)].end() ? nullptr : it->second;
}

void MapNode::restart(int number) {
    // The batches own the props, so they are taken out there first, and the list of pointers is
    // cleared after.
    for (PropSprite* prop : _props) prop->removeFromParent();
    for (engine::TMXLayer* layer : _chunkLayers) layer->setVisible(false);
    _props.clear();
    _mapsHeight = 0;
    _number = number;
    addMap(0, 0, 0, 0);
}

void MapNode::addMap(int kind, int, int chunk, float y) {
    if (kind < 0 || size_t(kind) >= _chunkLayers.size()) return;
    engine::TMXLayer* layer = _chunkLayers[size_t(kind)];
    if (!layer->getParent()) {
        _tileSize = layer->getMapTileSize();
        addChild(layer);
    }
    layer->setVisible(true);
    layer->setPosition((kMiniGameSizeDevice.width - layer->getContentSize().width) / 2, y);

    engine::Layer* propLayer = _propLayers[size_t(chunk % 2)];
    for (int tag : kMarkerTags)
        if (propLayer->getChildByTag(tag)) propLayer->removeChildByTag(tag, true);
    // Same size and place as the tile layer, so object coordinates from the map can be used in the
    // prop layer as they are.
    propLayer->setContentSize(layer->getContentSize());
    propLayer->setPosition(layer->getPosition());

    if (kind == 0) addMarker(propLayer, chunk);
    addProps(propLayer, chunk);
    _mapsHeight += layer->getContentSize().height;
}

void MapNode::addMarker(engine::Node* propLayer, int chunk) {
    // Half the chunk number plus one: chunk 0 shows 1, chunk 2 shows 2, chunk 18 shows 10.
    const int n = chunk / 2 + 1;
    const engine::Size size = propLayer->getContentSize();
    const float y = 0.2f * size.height, middle = size.width / 2;
    auto digit = [&](const std::string& frame, float x, int tag) -> engine::Sprite* {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
        if (!sprite) return nullptr;
        sprite->setPosition(x, y);
        propLayer->addChild(sprite, 0, tag);
        return sprite;
    };
    auto digitFrame = [](int d) { return "dq_0" + std::to_string(d) + ".png"; };
    if (n <= 9) {
        digit("dq_" + std::to_string(n) + ".png", middle, kMarkerTags[0]);
    } else if (n <= 99) {
        // This sprite only measures a digit's width and is never added. For 12 and a width of 30,
        // the digits are centred at middle - 15 and middle + 15.
        engine::Sprite* tens = engine::Sprite::createWithSpriteFrameName(digitFrame(n / 10));
        const float w = tens ? tens->getContentSize().width : 0;
        digit(digitFrame(n / 10), middle - w / 2, kMarkerTags[0]);
        digit(digitFrame(n % 10), middle + w / 2, kMarkerTags[1]);
    } else {
        engine::Sprite* hundreds = engine::Sprite::createWithSpriteFrameName(digitFrame(n / 100));
        const float w = hundreds ? hundreds->getContentSize().width : 0;
        digit(digitFrame(n / 100), middle - 1.5f * w, kMarkerTags[0]);
        engine::Sprite* tens = digit(digitFrame((n % 100) / 10), middle, kMarkerTags[1]);
        const float tw = tens ? tens->getContentSize().width : 0;
        digit(digitFrame(n % 10), middle + 1.5f * tw, kMarkerTags[2]);
    }
}

void MapNode::addProps(engine::Node* propLayer, int chunk) {
    auto* batch = propLayer->getChildByTag(kBatchTag);
    if (!batch) return;
    const float third = propLayer->getContentSize().height / 3;
    // Chunks 1, 3, 5 and 7 take sets 1, 2, 3 and 4; chunk 9, which would give 5, is held at 4. The
    // set depends on the chunk number alone, not on the kind of tiles laid.
    const int set = chunk % 2 == 0 ? 0 : std::min(chunk / 2 + 1, 4);
    const int rows = chunk == 0 ? 2 : 3;
    int previous = -1;
    for (int r = 0; r < rows; ++r) {
        int g = static_cast<int>(engine::Random::lrand48() % kGroupsPerMap);
        // On a repeat the next group is taken, or 4 after the last group 5, so the index stays
        // within 0 to 5. After 2, a draw of 2 becomes 3. The start value -1 matches no draw.
        if (g == previous) g = previous == kGroupsPerMap - 1 ? 4 : previous + 1;
        previous = g;
        engine::TMXObjectGroup* group = getObjectGroup(set, g);
        if (!group) continue;
        for (const engine::Value& value : group->getObjects()) {
            if (value.getType() != engine::Value::Type::MAP) continue;
            const engine::ValueMap& object = value.asValueMap();
            auto number = [&object](const char* key) {
                auto it = object.find(key);
                return it == object.end() ? 0.0f : it->second.asFloat();
            };
            auto it = object.find("type");
            PropSprite* prop = makeProp(it == object.end() ? 0 : it->second.asInt());
            if (!prop) continue;
            prop->RunPropAction(PropIdle);
            // Turns the object's lower left corner into its centre and lowers it by row: x 100 and
            // width 60 put the prop at x 130, and in a chunk 1920 high row 2 takes 1280 off y.
            prop->setPosition(number("x") + number("width") / 2, number("y") + number("height") / 2 - third * r);
            _props.push_back(prop);
            batch->addChild(prop);
        }
    }
}

bool MapNode::SideCollideWitchHero(int kind, RaceHero* hero) {
    if (!hero || kind < 0 || size_t(kind) >= _chunkLayers.size()) return false;
    engine::TMXLayer* layer = _chunkLayers[size_t(kind)];
    const engine::Size tile = layer->getMapTileSize();
    if (tile.width <= 0 || tile.height <= 0 || !hero->getParent()) return false;
    const engine::Vec2 p = layer->convertToNodeSpace(hero->getParent()->convertToWorldSpace(hero->getPosition()));
    const engine::Size hs = hero->getContentSize();
    // the rider's box in tile rows counted from the top
    const float left = p.x - hs.width / 2, right = left + hs.width;
    // Tile rows count down from the top while y goes up, hence the subtraction: in a layer 1920
    // high, a rider 100 high at y 960 gives 1010, which with tiles 64 high is row 15.
    const float bottom = layer->getContentSize().height - p.y + hs.height / 2;
    // The sign gives the side and the whole part the number of columns to look at; an offset
    // shorter than one tile checks nothing.
    const int n = static_cast<int>(hero->sideTestOffset() / tile.width);
    const int lanes = std::abs(n);
    for (int i = 0; i < lanes; ++i) {
        // Starts with the column just outside the rider's box: with tiles 64 wide, left 130 lies
        // in column 2, and n = -2 looks at 1 and then 0.
        const int column = n < 0 ? int(std::floor(left / tile.width)) - i - 1 : int(std::floor(right / tile.width)) + i + 1;
        const int row = int(std::floor(bottom / tile.height));
        const uint32_t gid = layer->getTileGIDAt(engine::Vec2(float(column), float(row)));
        if (gid == 0) continue;
        const engine::ValueMap properties = layer->getPropertiesForGID(gid);
        auto it = properties.find("Collide");
        if (it != properties.end() && it->second.asString() == "true") return true;
    }
    return false;
}
