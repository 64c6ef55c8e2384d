/*
 * Fetches promotion pictures over HTTP and writes them to the pictures folder, using the address
 * as the key for all bookkeeping. downloadImage puts an address in the pending set and sends it;
 * imageDownloadCallback takes it out again and either writes the file or moves the address to the
 * failed set. Refused addresses are kept apart, only to limit logging. The file name is always
 * derived from the address, never from the response.
 */
#include "App/CustomCBImageDownload.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

// Since the instance is never freed, the `this` captured by the response callbacks stays valid
// however late an answer arrives.
CustomCBImageDownload* CustomCBImageDownload::getInstance() {
    static CustomCBImageDownload* instance = new CustomCBImageDownload();
    return instance;
}

std::string CustomCBImageDownload::getImageNameOfUrl(const std::string& url) {
    // The name is the last part of the URL's path: its query and fragment are no part of it.
    const std::string path = url.substr(0, url.find_first_of("?#"));
    // An address ending in "a/pic.png?v=2" gives "pic.png". One whose path ends in '/' gives an
    // empty name, which isSafeImageName turns down.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CustomCBImageDownload::isSafeImageName(const std::string& name) {
    // Barring a leading '.' rules out "." and "..", and the character test below rules out both
    // kinds of slash, so the name cannot leave the folder it is appended to. A name of exactly 100
    // characters still passes.
    if (name.empty() || name.size() > kMaxImageNameLength || name.front() == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

std::string CustomCBImageDownload::downloadedImagePath(const std::string& name) {
    if (!isSafeImageName(name)) return {};
    return engine::FileUtils::getInstance()->getWritablePath() + kImageFolder + name;
}

void CustomCBImageDownload::downloadImage(const std::string& url) {
    if (_pending.count(url) || _failed.count(url)) return;
    if (!isSafeImageName(getImageNameOfUrl(url))) {
        // insert reports true only for an address not yet in the set, which limits the log to its
        // first refusal.
        if (_refused.insert(url).second)
            engine::log("CustomCBImageDownload: refused %s: the picture's name is not a plain file name", url.c_str());
        return;
    }
    HttpRequest* request = HttpRequest::create();
    request->setUrl(url);
    request->setTag("CustomCBImage");
    request->setResponseCallback(
        [this](HttpClient* client, HttpResponse* response) { imageDownloadCallback(client, response); });
    // Marked pending before sending, because the callback drops an answer whose address is not in
    // the set.
    _pending.insert(url);
    HttpClient::getInstance()->send(request);
}

void CustomCBImageDownload::imageDownloadCallback(HttpClient*, HttpResponse* response) {
    if (!response || !response->getHttpRequest()) return;
    const std::string url = response->getHttpRequest()->getUrl();
    // erase both tests and clears the pending mark, so a second answer for the same request, or
    // one arriving after reset, is dropped before it touches any file.
    if (_pending.erase(url) == 0) return;  // not ours (any more)

    const std::vector<char>& body = response->getResponseData();
    const std::string path = downloadedImagePath(getImageNameOfUrl(url));
    bool written = false;
    if (!response->isSucceed() || response->getResponseCode() != 200) {
        engine::log("CustomCBImageDownload: %s failed (HTTP status %ld) %s", url.c_str(), response->getResponseCode(),
                    response->getErrorBuffer().c_str());
    } else if (body.empty()) {
        engine::log("CustomCBImageDownload: %s came back empty", url.c_str());
    } else if (body.size() > kMaxImageBytes) {
        // The cap is 2 << 20 = 2097152 bytes; a body of exactly that size is accepted.
        engine::log("CustomCBImageDownload: %s is larger than %zu bytes", url.c_str(), kMaxImageBytes);
    } else if (path.empty()) {
        engine::log("CustomCBImageDownload: refused %s: the picture's name is not a plain file name", url.c_str());
    } else {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string folder = files->getWritablePath() + kImageFolder;
        // The folder is made first, as the file is written inside it; if that fails, no write is
        // tried.
        if (!files->createDirectory(folder)) {
            engine::log("CustomCBImageDownload: cannot make the folder %s", folder.c_str());
        } else if (!files->writeDataToFile(body.data(), body.size(), path)) {
            engine::log("CustomCBImageDownload: cannot write %s", path.c_str());
        } else {
            written = true;
        }
    }
    // Success is not recorded in a set: the file itself keeps getLocalImagePath from asking for
    // the download again.
    if (!written) _failed.insert(url);
}

// Requests already sent are not cancelled here; their answers find no pending entry unless the
// same address has been requested again meanwhile.
void CustomCBImageDownload::reset() {
    _pending.clear();
    _failed.clear();
    _refused.clear();
}
