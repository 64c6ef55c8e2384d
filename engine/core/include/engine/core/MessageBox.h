#pragma once
// The system message box. Headless, every box is recorded (and logged) so tests can read what the
// game showed; a window host installs a handler that really shows it.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord {
    std::string title;
    std::string text;
};

/// Shows (records) a system message box.
void showMessageBox(const std::string& text, const std::string& title);

class MessageBoxRecorder {
public:
    static std::vector<MessageBoxRecord> records();
    static void clear();
    /// Called for every box after it is recorded; an empty handler removes it.
    using Handler = std::function<void(const MessageBoxRecord&)>;
    static void setHandler(Handler handler);
};

}  // namespace engine
