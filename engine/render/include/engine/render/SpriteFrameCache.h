#pragma once
// Sprite frames by name, read from the common texture-packer plist sheets.
//
// A sheet is a dict with "frames" (frame name -> frame dict) and "metadata" (format, texture file).
// The frame dict's keys depend on the format:
//   0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight (never rotated);
//   1, 2: frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}", rotated (format 2), sourceColorRect;
//   3: textureRect, spriteOffset, spriteSourceSize, textureRotated, aliases (more names for the frame).
// The texture is the metadata's realTextureFileName, else its textureFileName, else the sheet's own
// name with ".png", looked up next to the sheet first and then through the search paths.
//
// A name already in the cache keeps its first frame; loading the same sheet again does nothing.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    /// Reads a sheet and adds its frames; false (logged) when the sheet, its texture or its format is
    /// unusable. Frames whose entries are malformed are skipped with a log line.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// The same with the texture given (a picture file, or a texture).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// The frames of an already read sheet dict, over `texture`.
    bool addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// nullptr (logged) when there is no such frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }

    void removeSpriteFrameByName(const std::string& name);
    /// The frames that sheet named (whoever holds them keeps them).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    /// Drops the frames nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t count() const { return _frames.size(); }

private:
    bool addSheet(const ValueMap& sheet, Texture2D* texture, std::vector<std::string>* added);
    Texture2D* textureForSheet(const ValueMap& sheet, const std::string& plistPath) const;
    void forgetSheetsOf(const std::set<std::string>& removed);

    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, std::vector<std::string>> _sheets;  // full plist path -> its frame names
};

}  // namespace engine
