// Loading a 500-node layout from its binary (".csb") and from its JSON, side by side.
#include <benchmark/benchmark.h>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/layout/LayoutBuilder.h"
#include "engine/layout/Loader.h"

using namespace engine;
using namespace engine::layout;

namespace {

// 500 nodes: a root, 24 groups of 20 nodes and 19 more.
LayoutSpec bigLayout() {
    NodeSpec root("root", "Layer");
    root.size(1024, 768);
    // The count starts at 1 because the root is already one of the 500. Each full group adds 20,
    // so after 24 groups it stands at 481; the 25th group brings it to 482 and takes only 18 items
    // before the inner bound stops it at 500.
    int made = 1;
    for (int g = 0; made < 500; ++g) {
        NodeSpec group("group" + std::to_string(g));
        group.tag(g).actionTag(1000 + g).position(float(g * 10), float(g * 5));
        ++made;
        for (int i = 0; i < 19 && made < 500; ++i, ++made)
            group.add(NodeSpec("item" + std::to_string(i)).tag(i).actionTag(g * 100 + i).position(float(i), float(i * 2))
                          .scale(1.5f, 1.5f).rotation(float(i)).opacity(200).color(10, 20, 30).anchor(0.5f, 0.5f));
        root.add(std::move(group));
    }
    LayoutSpec spec(std::move(root));
    spec.timeline.frameCount(60).animation("all", 0, 59);
    // Two position keys a group, on the first and last of the 60 frames, matched by the action
    // tags 1000 to 1023 given above; the short 25th group (1024) gets none.
    for (int g = 0; g < 24; ++g) spec.timeline.position(1000 + g, 0, 0, 0).position(1000 + g, 59, 100, 100);
    return spec;
}

void loadLayout(benchmark::State& state, bool json) {
    // Building and serialising happen once, before the loop, so only loading is timed.
    LayoutSpec spec = bigLayout();
    std::vector<uint8_t> bytes;
    if (json) {
        std::string text = spec.toJson();
        bytes.assign(text.begin(), text.end());
    } else {
        bytes = spec.toBinary();
    }
    for (auto _ : state) {
        RefPtr<Node> root(Loader::createNodeFromData(bytes.data(), bytes.size(), json ? Format::Json : Format::Binary));
        if (!root) state.SkipWithError("layout failed to load");
        benchmark::DoNotOptimize(root.get());
        // Empties the pool inside the timed loop, so autoreleased objects don't pile up over
        // iterations and letting them go counts as part of the load.
        AutoreleasePool::current().clear();
    }
    state.counters["bytes"] = double(bytes.size());
}

void BM_Load500Nodes_Csb(benchmark::State& state) { loadLayout(state, false); }
void BM_Load500Nodes_Json(benchmark::State& state) { loadLayout(state, true); }

}  // namespace

BENCHMARK(BM_Load500Nodes_Csb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load500Nodes_Json)->Unit(benchmark::kMicrosecond);
