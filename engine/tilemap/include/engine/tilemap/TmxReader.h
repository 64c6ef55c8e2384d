#pragma once
// Reads TMX maps (orthogonal, Tiled's XML format) into TmxMap.
//
// Tile data may be XML <tile> elements, CSV, or base64 (raw, zlib or gzip). Files -- the map, its
// external tilesets (.tsx) -- are read through engine::FileUtils unless another file reader is set:
// a map file is found through the search paths, and the tilesets and pictures it names are taken
// relative to the folder it was found in (an external tileset's picture relative to the tileset). Anything malformed -- bad XML, bad base64, data of the
// wrong size, unknown encodings or compressions, GIDs that no tileset holds, maps larger than the
// limits below -- makes the read fail with a logged message; the map is then left empty.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/tilemap/TmxMap.h"

namespace engine {

class TmxReader {
public:
    /// Largest map accepted: width * height of one layer, and all layers together, in tiles.
    static constexpr size_t kMaxLayerTiles = size_t(1) << 20;
    static constexpr size_t kMaxTotalTiles = size_t(1) << 22;
    static constexpr int kMaxTileDimension = 4096;  ///< tile width and height in pixels
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    /// Reads a whole file into `out`; false when it cannot.
    using FileReader = std::function<bool(const std::string& path, std::string& out)>;

    TmxReader();
    /// Replaces how map and tileset files are read (tests, packed assets).
    /// Paths are then handed to it as the map names them, joined to the map's folder.
    void setFileReader(FileReader reader) {
        _reader = std::move(reader);
        _usesFileUtils = false;
    }

    bool readFile(const std::string& path, TmxMap& out);
    /// `resourcePath` is the folder relative paths (tilesets, images) are resolved against.
    bool readString(const std::string& xml, const std::string& resourcePath, TmxMap& out);

    /// Why the last read failed (empty after a success).
    const std::string& lastError() const { return _error; }

private:
    bool read(const std::string& xml, const std::string& resourcePath, const std::string& filename, TmxMap& out);
    FileReader _reader;
    bool _usesFileUtils = true;
    std::string _error;
};

}  // namespace engine
