#pragma once
// What the fuzz targets share: the engine's log goes nowhere (a target logs on every refused input).
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

/// Silences the engine's log, once per process.
inline void quietLog() {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
}

}  // namespace fuzz
