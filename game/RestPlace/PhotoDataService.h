#pragma once
// The player's photos: JPEG pictures "ImageNo<n>.jpg" in the writable folder and the list "photoData" beside
// them (an XML plist: an array of dictionaries {"no", "name", "formatDate"}, oldest first).
//
//     auto* album = qp::Singleton<PhotoDataService>::getInstance();
//     Photo photo = album->saveNewPhoto(renderTexture);   // no == -1 when it could not be saved
//     for (const Photo& p : album->getAllPhotosOrderByNoDest()) showPicture(p.path);
//
// The list is the album's only record, so it is never lost: every write replaces the file atomically, an
// entry is added only once its picture is on disk, and a list that exists but cannot be read is moved
// aside ("photoData.unreadable", "photoData.unreadable1", ...) and never written over. A new photo's number
// is above the list's last one and above every "ImageNo<n>.jpg" already in the folder, so no earlier
// picture is ever overwritten. A stored name that is not a plain file name (a separator, "..") names no
// picture: its photo's path is empty.
#include <ctime>
#include <string>
#include <vector>

#include "Framework/Singleton.h"
#include "engine/core/Value.h"

namespace engine {
class RenderTexture;
}

/// One saved photo.
struct Photo {
    int no = -1;             ///< 0 for the first photo; -1 in what a failed save returns
    std::string name;        ///< "ImageNo<no>.jpg"
    std::string path;        ///< the writable folder + name
    std::string formatDate;  ///< the local date it was saved, year-month-day
};

class PhotoDataService {
public:
    static constexpr const char* kListFile = "photoData";
    static constexpr const char* kSetAsideName = "photoData.unreadable";

    PhotoDataService() = default;
    PhotoDataService(const PhotoDataService&) = delete;
    PhotoDataService& operator=(const PhotoDataService&) = delete;

    /// The photos oldest first; the list is read while none is known.
    const std::vector<Photo>& getAllPhotos() const;
    int getPhotosCount() const { return static_cast<int>(getAllPhotos().size()); }
    /// A fresh copy, highest number first.
    std::vector<Photo> getAllPhotosOrderByNoDest() const;
    /// Saves the picture as the next photo and records it; the record, or one with no -1 on failure.
    Photo saveNewPhoto(engine::RenderTexture* picture);

    /// "ImageNo" + no + ".jpg".
    static std::string pictureName(int no);
    /// The local date of `when` as "%F" (2016-02-03).
    static std::string formatDate(std::time_t when);
    /// Whether a stored name names a file in the folder itself (no separator, not "." or "..").
    static bool isPlainFileName(const std::string& name);

private:
    void readList() const;
    int nextNumber() const;

    mutable engine::ValueVector _entries;
    mutable std::vector<Photo> _photos;
    mutable std::string _folder;  // the writable folder the list was read from
};
