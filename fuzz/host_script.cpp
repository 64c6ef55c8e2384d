// Feeds arbitrary bytes to game-host's script reader: a script is read or refused with a line number,
// its steps are of the known kinds with durations that are numbers, the steps by node name have their
// nodes, the steps by position have finite points, and nothing crashes.
// Seeds: fuzz/corpus/host_script.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/runner/HostScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const host::HostScript script = host::HostScript::parse(text);
    if (!script.error.empty()) {
        if (script.error.rfind("script line ", 0) != 0) std::abort();
        return 0;
    }
    using Kind = host::ScriptStep::Kind;
    for (const host::ScriptStep& step : script.steps) {
        if (!std::isfinite(step.seconds) || step.seconds < 0 || step.frames < 0) std::abort();
        const bool byName = step.kind == Kind::Tap || step.kind == Kind::Drag || step.kind == Kind::WaitFor ||
                            step.kind == Kind::Mark;
        if (byName == step.node.empty()) std::abort();
        if ((step.kind == Kind::Drag) == step.target.empty()) std::abort();
        if (!std::isfinite(step.point.x) || !std::isfinite(step.point.y)) std::abort();
    }
    return 0;
}
