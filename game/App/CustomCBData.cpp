/*
 * Decides whether a cross-promotion entry can be shown and finds its picture. The installed
 * checker and the shown set are shared by all entries, whereas the picture is looked up on the
 * device at each call. A missing picture is handed to CustomCBImageDownload, so an entry can turn
 * available on a later call, once the file has been written.
 */
#include "App/CustomCBData.h"

#include <set>

#include "App/CustomCBImageDownload.h"
#include "engine/core/FileUtils.h"

namespace {
CustomCBData::InstalledChecker& installedChecker() {
    static CustomCBData::InstalledChecker checker;
    return checker;
}

std::set<std::string>& shownBundleIds() {
    static std::set<std::string> shown;
    return shown;
}
}  // namespace

void CustomCBData::setInstalledChecker(InstalledChecker checker) { installedChecker() = std::move(checker); }

void CustomCBData::markShown(const std::string& bundleId) { shownBundleIds().insert(bundleId); }
bool CustomCBData::wasShown(const std::string& bundleId) { return shownBundleIds().count(bundleId) != 0; }
void CustomCBData::forgetShown() { shownBundleIds().clear(); }

bool CustomCBData::isAvailable() const {
    if (id == -1) return false;
    if (getLocalImagePath().empty()) return false;
    const InstalledChecker& checker = installedChecker();
    // An unset std::function tests false, so without a checker this step is skipped instead of
    // throwing. The shown set is asked last, so even an entry already shown can start its
    // picture's download above.
    if (checker && checker(*this)) return false;
    return !wasShown(bundleId);
}

std::string CustomCBData::imageNameOfUrl(const std::string& url) { return CustomCBImageDownload::getImageNameOfUrl(url); }

std::string CustomCBData::getLocalImagePath() const {
    const std::string name = imageNameOfUrl(imageURL);
    if (name.empty()) return {};
    CustomCBImageDownload* downloads = CustomCBImageDownload::getInstance();
    // The name goes into paths below: only a plain name, so an address can name no other file.
    if (!CustomCBImageDownload::isSafeImageName(name)) {
        downloads->downloadImage(imageURL);  // refuses it, with one log line per address
        return {};
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string asset = "Configs/Images/" + name;
    // The asset is tried first, so a picture shipped with the game wins over a downloaded one of
    // the same name.
    if (files->isFileExist(asset)) return files->fullPathForFilename(asset);
    const std::string written = CustomCBImageDownload::downloadedImagePath(name);
    if (files->isFileExist(written)) return written;
    downloads->downloadImage(imageURL);
    return {};
}
