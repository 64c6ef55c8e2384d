#pragma once
// Fetching ahead what a pass over many objects reads next (not part of the public headers).
//
// A large scene's nodes, actions and listeners do not fit the core's own cache: a pass over them that
// reads one object after another waits on memory for each. Asking for the objects a few places on
// while the current one is worked on lets those waits overlap.
#include <cstddef>

namespace engine::detail {

/// Asks for every cache line of the `bytes` at `p` (for writing: the passes change what they read).
/// Only a hint: nothing is read, and a null or stale pointer is harmless.
inline void fetchAhead(const void* p, size_t bytes) {
    const char* first = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(first + at, 1);
    __builtin_prefetch(first + bytes - 1, 1);  // the last line, when the object does not start on one
}

}  // namespace engine::detail
