#pragma once
// One entry of the cross-promotion list: another app the Java part may advertise, with its picture.
//
// An entry can be shown when it has an id, its picture is on the device (among the assets under
// "Configs/Images/", or downloaded into the pictures folder of the writable folder), its app is not
// installed, and it has not been shown since the list was last shuffled.
#include <functional>
#include <string>

class CustomCBData {
public:
    int id = -1;  ///< -1: no entry (never shown)
    std::string name;
    std::string description;
    int weight = 0;  ///< drawn again at random whenever the list is loaded or reshuffled
    std::string bundleId;
    std::string imageURL;
    std::string storeURL;

    CustomCBData() = default;
    CustomCBData(const CustomCBData&) = default;
    CustomCBData& operator=(const CustomCBData&) = default;
    ~CustomCBData() = default;

    /// Answers whether the entry's app is already on the device. The launch sets one that asks the Java
    /// part; until then no app counts as installed.
    using InstalledChecker = std::function<bool(const CustomCBData&)>;
    static void setInstalledChecker(InstalledChecker checker);

    /// True when the id is not -1, the picture is on the device, the app is not installed and the bundle
    /// id has not been reported shown (asked in this order, afresh on every call). Asking for the picture
    /// starts its download when it is missing.
    bool isAvailable() const;
    /// The full path of the picture's file on the device: the asset "Configs/Images/<name>", else
    /// <writable folder>/CustomCBImages/<name>. When it is in neither place the download starts and the
    /// path is "" until it has finished. A picture name that is not a plain file name gives "".
    std::string getLocalImagePath() const;
    /// The text after the last '/' of an address (the whole address when it has none).
    static std::string imageNameOfUrl(const std::string& url);

    /// The shown set: bundle ids reported shown since the list was last shuffled.
    static void markShown(const std::string& bundleId);
    static bool wasShown(const std::string& bundleId);
    static void forgetShown();

    /// Higher weight first; with equal weights, the lower id first.
    bool operator<(const CustomCBData& other) const {
        if (weight != other.weight) return weight > other.weight;
        return id < other.id;
    }
};
