#pragma once
// Colours printed as (r,g,b,a) in failure messages and in the text dumps tests compare.
#include <ostream>

#include "engine/core/Color.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
