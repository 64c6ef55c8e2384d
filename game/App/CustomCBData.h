#pragma once
// One entry of the cross-promotion list: another app the Java part may advertise, with its picture.
#include <functional>
#include <string>

class CustomCBData {
public:
    int id = -1;  ///< -1: no entry (never shown)
    std::string name;
    std::string description;
    int weight = 0;
    std::string bundleId;
    std::string imageURL;
    std::string storeURL;

    /// Answers whether the entry's app is already on the device. Without one, no app counts as installed.
    using InstalledChecker = std::function<bool(const CustomCBData&)>;
    static void setInstalledChecker(InstalledChecker checker);

    /// True when the entry has an id, its picture is on the device and its app is not installed.
    bool isAvailable() const;
    /// The picture's file: "Configs/Images/" plus the picture's file name among the assets, else that
    /// name in the writable folder; "" when it is in neither.
    std::string getLocalImagePath() const;
    /// The text after the last '/' of an address (the whole address when it has none).
    static std::string imageNameOfUrl(const std::string& url);

    /// Higher weight first; with equal weights, the lower id first.
    bool operator<(const CustomCBData& other) const {
        if (weight != other.weight) return weight > other.weight;
        return id < other.id;
    }
};
