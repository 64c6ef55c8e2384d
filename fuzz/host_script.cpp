// Feeds arbitrary bytes to game-host's script reader: a script is read or refused with a line number,
// its steps are of the known kinds with durations that are numbers, and nothing crashes.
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
    for (const host::ScriptStep& step : script.steps) {
        if (!std::isfinite(step.seconds) || step.seconds < 0) std::abort();
        if (step.kind != host::ScriptStep::Kind::Wait && step.node.empty()) std::abort();
        if (step.kind == host::ScriptStep::Kind::Drag && step.target.empty()) std::abort();
    }
    return 0;
}
