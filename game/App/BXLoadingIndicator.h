#pragma once
// The Java part's loading indicator.
#include <string>

class BXLoadingIndicator {
public:
    static void showLoadingIndicator();
    static void hideLoadingIndicator();
    /// Hides the indicator (the text is not passed on).
    static void displayComplated(const std::string& text);
};
