#include "RestPlace/PhotoDataService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "App/CatalogueRows.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "engine/render/RenderTexture.h"

namespace {

engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

// The number n of a picture named "ImageNo<n>.jpg" (digits only); -1 for any other name.
int numberOfPicture(const std::string& name) {
    static const std::string prefix = "ImageNo", suffix = ".jpg";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoi(digits.c_str());
}

// The highest picture number in the writable folder; -1 when there is none.
int highestPictureOnDisk() {
    int highest = -1;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(files()->getWritablePath(), ec))
        highest = std::max(highest, numberOfPicture(entry.path().filename().string()));
    return highest;
}

// Moves an unreadable list out of the way under a name that is not taken yet, so it is never overwritten.
void setAside(const std::string& listPath) {
    const std::string folder = files()->getWritablePath();
    for (int k = 0; k < 1000; ++k) {
        const std::string aside = folder + PhotoDataService::kSetAsideName + (k == 0 ? "" : std::to_string(k));
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(listPath, aside, ec);
        if (!ec) {
            engine::log("PhotoDataService: the photo list could not be read; kept as %s", aside.c_str());
            return;
        }
        engine::log("PhotoDataService: could not move the unreadable photo list aside: %s", ec.message().c_str());
        return;
    }
}

}  // namespace

bool PhotoDataService::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string PhotoDataService::pictureName(int no) { return "ImageNo" + std::to_string(no) + ".jpg"; }

std::string PhotoDataService::formatDate(std::time_t when) {
    // The game's clock, in its time zone: a run with a fixed clock dates its photos alike.
    const engine::LocalDate local = engine::Clock::localDate(when);
    char text[32] = {0};
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.year, local.month, local.day);
    return text;
}

void PhotoDataService::readList() const {
    const std::string path = files()->getWritableFilePath(kListFile);
    _entries.clear();
    _photos.clear();
    _folder = files()->getWritablePath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    std::vector<uint8_t> bytes;
    engine::Value root;
    std::string error;
    const bool read = files()->readFile(path, bytes) &&
                      engine::plist::parse(std::string(bytes.begin(), bytes.end()), root, &error) &&
                      root.getType() == engine::Value::Type::VECTOR;
    if (!read) {
        if (!error.empty()) engine::log("PhotoDataService: photo list: %s", error.c_str());
        setAside(path);
        return;
    }
    _entries = std::move(root.asValueVector());
    const std::string folder = files()->getWritablePath();
    for (const engine::Value& element : _entries) {
        // An element that is not a dictionary names no photo; it stays in the list as it is.
        if (element.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& entry = element.asValueMap();
        Photo photo;
        photo.no = 0;
        catalogue::readInt(entry, "no", photo.no);
        catalogue::readText(entry, "name", photo.name);
        // The list is outside input: a name that is not a plain file name would lead out of the folder,
        // so such a photo names no picture.
        if (photo.name.empty() || isPlainFileName(photo.name)) {
            photo.path = folder + photo.name;
        } else {
            engine::log("PhotoDataService: photo %d names no picture of the folder (\"%s\")", photo.no, photo.name.c_str());
        }
        catalogue::readText(entry, "formatDate", photo.formatDate);
        _photos.push_back(std::move(photo));
    }
}

const std::vector<Photo>& PhotoDataService::getAllPhotos() const {
    // Read while no photo is known, and again when the game's writable folder is another one.
    if (_photos.empty() || _folder != files()->getWritablePath()) readList();
    return _photos;
}

std::vector<Photo> PhotoDataService::getAllPhotosOrderByNoDest() const {
    std::vector<Photo> out = getAllPhotos();
    std::stable_sort(out.begin(), out.end(), [](const Photo& a, const Photo& b) { return a.no > b.no; });
    return out;
}

int PhotoDataService::nextNumber() const {
    const std::vector<Photo>& photos = getAllPhotos();
    const int afterList = photos.empty() ? 0 : photos.back().no + 1;
    return std::max(afterList, highestPictureOnDisk() + 1);
}

Photo PhotoDataService::saveNewPhoto(engine::RenderTexture* picture) {
    if (!picture) return Photo{};
    const int n = nextNumber();
    Photo photo;
    photo.no = n;
    photo.name = pictureName(n);
    photo.path = files()->getWritablePath() + photo.name;
    photo.formatDate = formatDate(engine::Clock::time());

    // The picture first: the list names only pictures that are on disk.
    if (!picture->saveToFile(photo.name) || !files()->isFileExist(photo.path)) {
        engine::log("PhotoDataService: the picture %s could not be saved", photo.name.c_str());
        return Photo{};
    }
    _entries.push_back(engine::ValueMap{{"no", n}, {"name", photo.name}, {"formatDate", photo.formatDate}});
    if (!files()->writeValueVectorToFile(_entries, files()->getWritableFilePath(kListFile))) {
        _entries.pop_back();
        engine::log("PhotoDataService: the photo list could not be written");
        return Photo{};
    }
    _photos.push_back(photo);
    return photo;
}
