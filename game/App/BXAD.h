#pragma once
// The banner, as the Java part shows it. The game keeps it hidden: every scene entry calls
// showAD(false, true, option).
#include <string>

class BXAD {
public:
    static void showAD(bool show, bool flag, int option);
    static void removeAD();
    /// The banner's height in design units: its height in pixels x window height / frame height
    /// (0 while the frame has no height).
    static float getAdHeight();
    /// False, without asking the Java part, while the remote stickee switch is off.
    static bool isStickeeReady();
    static void showMCAdStickeeDirectly(bool show, int option);
    static void loadAD();
    static void showTJ();

    // No interstitial or full-screen ads: these do nothing.
    static void showMCAdStickee(bool, int) {}
    static void cacheInterstritial() {}
    static void showInterstritial(const std::string&) {}
    static void showInterstritialOnly(const std::string&) {}
};
