/*
 * Records each message box, logs it and hands it to an optional handler, with one mutex guarding
 * both the records and the handler.
 */
#include "engine/core/MessageBox.h"

#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<MessageBoxRecord>& recordsRef() {
    static std::vector<MessageBoxRecord> r;
    return r;
}
MessageBoxRecorder::Handler& handlerRef() {
    static MessageBoxRecorder::Handler h;
    return h;
}
}  // namespace

void showMessageBox(const std::string& text, const std::string& title) {
    MessageBoxRecord record{title, text};
    MessageBoxRecorder::Handler handler;
    {
        std::lock_guard lock(g_mutex);
        recordsRef().push_back(record);
        // Copied under the lock but called after it is released, so a handler may call records,
        // clear or setHandler, which lock the same mutex.
        handler = handlerRef();
    }
    log("message box: [%s] %s", title.c_str(), text.c_str());
    if (handler) handler(record);
}

std::vector<MessageBoxRecord> MessageBoxRecorder::records() {
    std::lock_guard lock(g_mutex);
    return recordsRef();
}

void MessageBoxRecorder::clear() {
    std::lock_guard lock(g_mutex);
    recordsRef().clear();
}

void MessageBoxRecorder::setHandler(Handler handler) {
    std::lock_guard lock(g_mutex);
    handlerRef() = std::move(handler);
}

}  // namespace engine
