// Feeds arbitrary bytes to the skeleton JSON and atlas readers: they must reject or accept, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto skeleton = engine::skeleton::SkeletonData::readJson(text, 0.5f, "fuzz");
    if (skeleton) {
        for (const auto& a : skeleton->animations) (void)a.duration;
    }
    auto atlas = engine::skeleton::Atlas::parse(text, "", "fuzz");
    (void)atlas;
    return 0;
}
