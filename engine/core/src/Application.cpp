/*
 * Keeps the pointer that getInstance returns: the constructor sets it, and the destructor clears
 * it only if it is its own.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

Application::Application() {
    if (g_instance) ENGINE_MISUSE("a second Application object while the first is alive");
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

}  // namespace engine
