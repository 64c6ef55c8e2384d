#pragma once
// Downloads the pictures of the cross-promotion list into a folder of their own inside the writable
// folder, "CustomCBImages/", so that a picture can never land on another file of the game.
//
// A picture's file name is the last part of its address and must be a plain name: letters, digits, '.',
// '_' and '-', not starting with '.', at most kMaxImageNameLength characters. Other addresses are
// refused (logged once). Each address is fetched at most once per run: while it is pending it is not
// sent again, and an address whose download failed is not tried again until the next run.
#include <cstddef>
#include <set>
#include <string>

#include "engine/core/Ref.h"

namespace engine::network {
class HttpClient;
class HttpResponse;
}  // namespace engine::network

class CustomCBImageDownload : public engine::Ref {
public:
    static constexpr const char* kImageFolder = "CustomCBImages/";
    static constexpr size_t kMaxImageNameLength = 100;
    /// The largest picture accepted.
    static constexpr size_t kMaxImageBytes = 2u << 20;

    /// The one instance (never freed).
    static CustomCBImageDownload* getInstance();

    /// The text after the last '/' of an address (the whole address when it has none).
    static std::string getImageNameOfUrl(const std::string& url);
    /// True for a name the pictures folder accepts (see above).
    static bool isSafeImageName(const std::string& name);
    /// <writable folder>/CustomCBImages/<name> for a safe name, "" otherwise.
    static std::string downloadedImagePath(const std::string& name);

    /// Sends the download unless the address is pending, has failed this run or names an unsafe file.
    void downloadImage(const std::string& url);
    /// A 200 answer with a body within the cap for a pending address is written to the pictures folder
    /// (replacing the file there). The address leaves the pending set with any answer; when no picture
    /// was written it is remembered as failed.
    void imageDownloadCallback(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    bool isPending(const std::string& url) const { return _pending.count(url) != 0; }
    bool hasFailed(const std::string& url) const { return _failed.count(url) != 0; }
    size_t pendingCount() const { return _pending.size(); }
    /// Forgets the pending and failed addresses, as a new run of the game starts with none.
    void reset();

private:
    CustomCBImageDownload() = default;
    std::set<std::string> _pending;
    std::set<std::string> _failed;
    std::set<std::string> _refused;  // unsafe names already logged
};
