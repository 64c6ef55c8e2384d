// Fuzzes both layout loaders: the first byte picks binary or JSON, the rest is the file. Every tree that
// loads is also sized and laid out (the UI layout pass over its widgets), and its timeline played for a
// few frames. Seeds: fuzz/corpus/layout (JSON layouts with widget kinds, each after a '1').
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/layout/LayoutInfo.h"
#include "engine/layout/Loader.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/LayoutComponent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    using namespace engine::layout;
    Format format = (data[0] & 1) ? Format::Json : Format::Binary;
    {
        engine::RefPtr<engine::Node> root(Loader::createNodeFromData(data + 1, size - 1, format, "fuzz"));
        engine::RefPtr<Timeline> tl(Loader::createTimelineFromData(data + 1, size - 1, format, "fuzz"));
        if (root) {
            root->setContentSize(engine::Size(480, 320));
            engine::ui::Helper::doLayout(root.get());
        }
        if (root && tl) {
            tl->startWithTarget(root.get());
            tl->setFrameEventCallFunc([](const FrameEvent&) {});
            for (const AnimationInfo& a : tl->getData().animations) {
                tl->play(a.name, true);
                for (int i = 0; i < 4; ++i) tl->step(1.0f / 60);
            }
            tl->gotoFrameAndPlay(0, false);
            for (int i = 0; i < 4; ++i) tl->step(0.5f);
        }
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}
