#pragma once
// The photo studio's backgrounds: categories ("GameData/PhotoBgType.csv") and backgrounds
// ("GameData/PhotoBgItem.csv"), each background's "new" badge, and the one background the player chose.
//
//     auto* backdrops = qp::Singleton<PhotoBgDataService>::getInstance();
//     for (const PhotoBgType& type : backdrops->getAllPhotoBgTypes())
//         for (const PhotoBgItem& item : backdrops->getAllPhotoBgItemsByType(type)) addButton(item);
//     backdrops->setUserPhotoBgItem(item);
//     layer->initPhotoBg(backdrops->getUserPhotoBgItems());
//
// Every background is available. Stored ("+" joins with nothing between): "PhotoBgItemNewStatus" + no (true),
// "PhotoBgItemUnlockStatus" + no (false), "UserPhotoBgItem" (-1: none chosen). Every setter flushes.
//
// The layer behind the girl is made through PhotoBgInterface::createPhotoBg(): a layer holding one
// window-sized sprite (tag 200000) that shows the background's picture, tinted with its colour for a
// plain-colour background ("BgTypeColor"), untinted for a picture ("BgTypeImage").
#include <string>
#include <vector>

#include "Framework/Singleton.h"
#include "engine/core/Layer.h"

/// A category of backgrounds.
struct PhotoBgType {
    int no = 0;
    std::string type;  ///< "BgTypeColor", "BgTypeImage"; its backgrounds carry the same text
    std::string iconNormal;
    std::string iconSelected;
};

/// One background; `no` keys its flags and the stored choice.
struct PhotoBgItem {
    int no = 0;
    std::string type;
    int unlockType = 0;  ///< 1: tied to `unlockLevel`
    int unlockLevel = 0;
    std::string icon;      ///< its button in the studio's bar
    std::string resource;  ///< the picture the layer shows
    int r = 0, g = 0, b = 0;
};

class PhotoBgDataService {
public:
    static constexpr const char* kColorType = "BgTypeColor";
    static constexpr const char* kImageType = "BgTypeImage";

    PhotoBgDataService() = default;
    PhotoBgDataService(const PhotoBgDataService&) = delete;
    PhotoBgDataService& operator=(const PhotoBgDataService&) = delete;

    /// The cached tables, read on first use (and again while they gave no row).
    const std::vector<PhotoBgType>& getAllPhotoBgTypesData();
    const std::vector<PhotoBgItem>& getAllPhotoBgItemsData();
    std::vector<PhotoBgType> getAllPhotoBgTypes();
    /// The backgrounds of a category, in table order.
    std::vector<PhotoBgItem> getAllPhotoBgItemsByType(const PhotoBgType& category);
    /// The first background with that number; an all-zero, all-empty record when there is none.
    PhotoBgItem getPhotoBgItemByNo(int no);

    /// The chosen background: the stored one, else the first background of the first category. With no
    /// category, or a first category without backgrounds, the all-zero, all-empty record.
    PhotoBgItem getUserPhotoBgItems();
    void setUserPhotoBgItem(const PhotoBgItem& item);

    /// Only a background tied to a level that is reached can be new; then its stored badge (true).
    bool getPhotoBgItemIsNew(const PhotoBgItem& item) const;
    /// Stores the badge of a background tied to a level; does nothing for the others.
    void setPhotoBgItemIsNew(const PhotoBgItem& item, bool isNew);
    bool getPhotoBgItemIsUnlock(const PhotoBgItem&) const { return true; }
    void setPhotoBgItemIsUnlock(const PhotoBgItem& item, bool unlock);
    /// Whether one of the category's backgrounds up to the first still above the level is new.
    bool getPhotoBgTypeHasNewItems(const PhotoBgType& category);

    int getCurrentLevel() const { return _currentLevel; }
    void setCurrentLevel(int level) { _currentLevel = level; }

    static std::string newStatusKey(int no) { return "PhotoBgItemNewStatus" + std::to_string(no); }
    static std::string unlockStatusKey(int no) { return "PhotoBgItemUnlockStatus" + std::to_string(no); }
    static constexpr const char* kUserItemKey = "UserPhotoBgItem";

private:
    std::vector<PhotoBgType> _types;
    std::vector<PhotoBgItem> _items;
    PhotoBgItem _chosen = [] {
        PhotoBgItem none;
        none.no = -1;  // the store has not been read yet
        return none;
    }();
    int _currentLevel = 0;
};

/// What the studio knows of the layer behind the girl.
class PhotoBgInterface {
public:
    /// A new background layer (autoreleased; the caller adds it to its tree); null when it cannot be made.
    static PhotoBgInterface* createPhotoBg();
    virtual void changePhotoBgItem(const PhotoBgItem& item) = 0;
    virtual void initPhotoBg(const PhotoBgItem& item) = 0;

protected:
    ~PhotoBgInterface() = default;
};

class PhotoBgSetting : public engine::Layer, public PhotoBgInterface {
public:
    static constexpr int kSpriteTag = 200000;
    static constexpr const char* kDefaultPicture = "Images/restplace/photo/ui_bgsyp_0.jpg";

    bool init() override;
    void changePhotoBgItem(const PhotoBgItem& item) override { show(item); }
    void initPhotoBg(const PhotoBgItem& item) override { show(item); }

private:
    void show(const PhotoBgItem& item);
};
