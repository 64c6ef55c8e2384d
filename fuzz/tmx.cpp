// Fuzzes the TMX reader. The input is a map, optionally followed by "\n--tsx--\n" and the text
// every external tileset of the map reads as.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/tilemap/TmxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string tsx;
    const std::string separator = "\n--tsx--\n";
    if (size_t at = input.find(separator); at != std::string::npos) {
        tsx = input.substr(at + separator.size());
        input.resize(at);
    }
    engine::TmxReader reader;
    reader.setFileReader([&](const std::string&, std::string& out) {
        out = tsx;
        return !tsx.empty();
    });
    engine::TmxMap map;
    if (reader.readString(input, "maps/", map)) {
        // Touch what the map node would read.
        for (const auto& layer : map.layers)
            for (int y = 0; y < layer.height; ++y)
                for (int x = 0; x < layer.width; ++x)
                    if (const auto* ts = map.tilesetForGid(layer.gidAt(x, y))) (void)ts->rectForGid(layer.gidAt(x, y));
        for (const auto& group : map.objectGroups) (void)group.getObjects();
    }
    return 0;
}
