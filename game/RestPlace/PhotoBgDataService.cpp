/*
 * Serves the photo studio's backgrounds from two tables, remembers the player's choice, and draws
 * the chosen one on a layer. The tables are read on first use and kept in memory; the choice is
 * held in _chosen and mirrored in the user defaults by its number. Badge queries depend on the
 * current level, which starts at 0, so setCurrentLevel has to come before them. The layer knows
 * nothing of the service's state: a caller fetches a background and hands it to the layer, which
 * swaps the picture and sets the tint.
 */
#include "RestPlace/PhotoBgDataService.h"

#include <algorithm>

#include "App/CatalogueRows.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr const char* kTypeTable = "GameData/PhotoBgType.csv";
constexpr const char* kItemTable = "GameData/PhotoBgItem.csv";

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// A colour value outside 0..255 in the table is held at the nearest end rather than wrapping round.
uint8_t channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

const std::vector<PhotoBgType>& PhotoBgDataService::getAllPhotoBgTypesData() {
    // Once filled, the list is not changed again, so the returned reference stays good for as long
    // as the service lives.
    if (!_types.empty()) return _types;
    for (const engine::ValueMap& row : catalogue::readTable(kTypeTable)) {
        PhotoBgType t;
        catalogue::readTypeColumns(row, t);
        _types.push_back(t);
    }
    return _types;
}

const std::vector<PhotoBgItem>& PhotoBgDataService::getAllPhotoBgItemsData() {
    if (!_items.empty()) return _items;
    for (const engine::ValueMap& row : catalogue::readTable(kItemTable)) {
        // A new record for each row, so no value carries over from the row before.
        PhotoBgItem item;
        catalogue::readInt(row, "no", item.no);
        catalogue::readText(row, "type", item.type);
        catalogue::readInt(row, "unlockType", item.unlockType);
        catalogue::readInt(row, "unlockLevel", item.unlockLevel);
        catalogue::readText(row, "icon", item.icon);
        catalogue::readText(row, "resource", item.resource);
        catalogue::readInt(row, "r", item.r);
        catalogue::readInt(row, "g", item.g);
        catalogue::readInt(row, "b", item.b);
        _items.push_back(item);
    }
    return _items;
}

std::vector<PhotoBgType> PhotoBgDataService::getAllPhotoBgTypes() { return getAllPhotoBgTypesData(); }

std::vector<PhotoBgItem> PhotoBgDataService::getAllPhotoBgItemsByType(const PhotoBgType& category) {
    return catalogue::itemsOfType(getAllPhotoBgItemsData(), category);
}

PhotoBgItem PhotoBgDataService::getPhotoBgItemByNo(int no) { return catalogue::itemByNo(getAllPhotoBgItemsData(), no); }

PhotoBgItem PhotoBgDataService::getUserPhotoBgItems() {
    // The number -1 means "not read yet" here and "none chosen" in the store, so no background in
    // the table may use it as its number.
    if (_chosen.no != -1) return _chosen;
    const int stored = store()->getIntegerForKey(kUserItemKey, -1);
    if (stored != -1) {
        _chosen = getPhotoBgItemByNo(stored);
        return _chosen;
    }
    // No choice yet: the first background of the first category. Tables that give none leave the cleared
    // record, and nothing is cached, so tables that appear later are read then.
    const std::vector<PhotoBgType>& types = getAllPhotoBgTypesData();
    if (types.empty()) return PhotoBgItem{};
    std::vector<PhotoBgItem> first = getAllPhotoBgItemsByType(types.front());
    if (first.empty()) return PhotoBgItem{};
    // The default is cached but not stored. The saved key stays at -1 until setUserPhotoBgItem is
    // called, so a later run works the default out again from its tables.
    _chosen = first.front();
    return _chosen;
}

void PhotoBgDataService::setUserPhotoBgItem(const PhotoBgItem& item) {
    // The cache changes together with the store, so the next getUserPhotoBgItems returns this item
    // without a lookup.
    _chosen = item;
    catalogue::storeChoice(kUserItemKey, item.no);
}

bool PhotoBgDataService::getPhotoBgItemIsNew(const PhotoBgItem& item) const {
    return catalogue::isNewByLevel(item, _currentLevel, newStatusKey(item.no));
}

void PhotoBgDataService::setPhotoBgItemIsNew(const PhotoBgItem& item, bool isNew) {
    catalogue::setNewByLevel(item, newStatusKey(item.no), isNew);
}

void PhotoBgDataService::setPhotoBgItemIsUnlock(const PhotoBgItem& item, bool unlock) {
    // Only records the flag; getPhotoBgItemIsUnlock answers true without reading it.
    catalogue::storeFlag(unlockStatusKey(item.no), unlock);
}

bool PhotoBgDataService::getPhotoBgTypeHasNewItems(const PhotoBgType& category) {
    // The category's items are passed in table order, and the lambda answers for each one asked
    // about through the same badge rule as a single item.
    return catalogue::hasNewUpToLevel(getAllPhotoBgItemsByType(category), _currentLevel,
                                      [this](const PhotoBgItem& item) { return getPhotoBgItemIsNew(item); });
}

PhotoBgInterface* PhotoBgInterface::createPhotoBg() {
    // The interface has a protected destructor and is no node itself, so a caller cannot delete
    // the layer through it and has to reach the node side to add it to a tree.
    return engine::createObject<PhotoBgSetting>();
}

bool PhotoBgSetting::init() {
    if (!engine::Layer::init()) return false;
    engine::Sprite* sprite = engine::Sprite::create(kDefaultPicture);
    // Without the default picture an empty sprite takes its place, so show still finds a sprite
    // under kSpriteTag to give a picture and a tint.
    if (!sprite) sprite = engine::Sprite::create();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    sprite->setPosition(win.width * 0.5f, win.height * 0.5f);
    // Stretches the sprite to the window whatever the size of the picture.
    sprite->setContentSize(win);
    addChild(sprite, 0, kSpriteTag);
    return true;
}

void PhotoBgSetting::show(const PhotoBgItem& item) {
    // The static_cast relies on init giving this tag to a Sprite; no other child may use it.
    auto* sprite = static_cast<engine::Sprite*>(getChildByTag(kSpriteTag));
    if (!sprite) return;
    // An empty or missing picture keeps what is shown (the cache logs a missing file).
    if (engine::Texture2D* texture = item.resource.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(item.resource)) {
        // The size is taken before the swap and put back after it, so the new picture fills the
        // same area as the old one.
        const engine::Size size = sprite->getContentSize();
        sprite->setTexture(texture);
        sprite->setContentSize(size);
    }
    // A row with r = 300, g = -5, b = 128 tints with 255, 0, 128. The picture type goes back to
    // white, or the tint of an earlier plain colour would stay on the picture. A type that is
    // neither keeps the present tint.
    if (item.type == PhotoBgDataService::kColorType)
        sprite->setColor(engine::Color3B(channel(item.r), channel(item.g), channel(item.b)));
    else if (item.type == PhotoBgDataService::kImageType)
        sprite->setColor(engine::Color3B::WHITE);
}
