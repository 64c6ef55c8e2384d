#include "App/CustomCBData.h"

#include "engine/core/FileUtils.h"

namespace {
CustomCBData::InstalledChecker& installedChecker() {
    static CustomCBData::InstalledChecker checker;
    return checker;
}
}  // namespace

void CustomCBData::setInstalledChecker(InstalledChecker checker) { installedChecker() = std::move(checker); }

bool CustomCBData::isAvailable() const {
    if (id == -1) return false;
    if (getLocalImagePath().empty()) return false;
    const InstalledChecker& checker = installedChecker();
    return !(checker && checker(*this));
}

std::string CustomCBData::imageNameOfUrl(const std::string& url) {
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string CustomCBData::getLocalImagePath() const {
    const std::string name = imageNameOfUrl(imageURL);
    if (name.empty()) return {};
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string asset = "Configs/Images/" + name;
    if (files->isFileExist(asset)) return files->fullPathForFilename(asset);
    const std::string written = files->getWritablePath() + name;
    if (files->isFileExist(written)) return written;
    return {};
}
