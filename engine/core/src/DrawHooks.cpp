/*
 * Hands out one shared CoreDrawHooks object, built on first use.
 */
#include "engine/core/DrawHooks.h"

namespace engine {

CoreDrawHooks& coreDrawHooks() {
    static CoreDrawHooks hooks;
    return hooks;
}

}  // namespace engine
