// Feeds arbitrary bytes to the skeleton JSON and atlas readers: they must reject or accept, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The lambda runs once per process, on the first input, so later inputs pay nothing for
    // replacing the log sink.
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    // Built with an explicit length, so zero bytes inside the input reach both readers.
    std::string text(reinterpret_cast<const char*>(data), size);
    using namespace engine::skeleton;
    auto skeletonData = SkeletonData::readJson(text, 0.5f, "fuzz");
    if (skeletonData) {
        const auto& sd = skeletonData;
        // Whatever the reader accepts must pose and play safely.
        Skeleton skeleton(sd);
        AnimationState state(sd);
        std::vector<float> vertices;
        // Eight animations at most bound the time one input can take; the body runs only when
        // animations[0] exists.
        for (size_t i = 0; i < sd->animations.size() && i < 8; ++i) {
            // Tracks 0 to 2 are used in turn, so animation 3 lands on track 0 again, over what
            // animation 0 left there. Even indexes loop, odd ones do not.
            state.setAnimation(static_cast<int>(i % 3), sd->animations[i].name, i % 2 == 0);
            state.addAnimation(static_cast<int>(i % 3), sd->animations[0].name, false, 0);
            for (int step = 0; step < 4; ++step) {
                state.update(0.37f);
                state.apply(skeleton);
                skeleton.updateWorldTransform();
            }
            for (const auto& slot : skeleton.getSlots()) skeleton.computeWorldVertices(slot, vertices);
            (void)skeleton.getBoundingBox();
        }
        for (const auto& skin : sd->skins) skeleton.setSkin(skin.name);
    }
    auto atlas = Atlas::parse(text, "", "fuzz");
    (void)atlas;
    return 0;
}
