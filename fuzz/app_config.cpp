// The texts of the configuration server: the version file, the configuration file and the
// cross-promotion list, each read from the same input, with the picture names the list leads to. Run
// with -max_len=65536 or more so that deep nesting is reached.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "App/AppConfigAux.h"
#include "App/CustomCBImageDownload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string version;
    const AppConfigAux::VersionFile read = AppConfigAux::parseAppConfigVersion(text, version);
    if (read != AppConfigAux::VersionFile::Read && !version.empty()) std::abort();

    AppConfigData config;
    if (AppConfigAux::parseAppConfig(text, config) != config.loaded) std::abort();
    // A text the version reader finds broken is no configuration either.
    if (read == AppConfigAux::VersionFile::Broken && config.loaded) std::abort();

    std::vector<CustomCBData> list;
    if (AppConfigAux::parseCustomCBConfig(text, list)) {
        if (list.empty()) std::abort();
        for (const CustomCBData& entry : list) {
            const std::string name = CustomCBImageDownload::getImageNameOfUrl(entry.imageURL);
            if (!CustomCBImageDownload::isSafeImageName(name)) continue;
            // A name the pictures folder takes can name no other folder.
            if (name.find('/') != std::string::npos || name[0] == '.' ||
                name.size() > CustomCBImageDownload::kMaxImageNameLength)
                std::abort();
        }
    } else if (!list.empty()) {
        std::abort();
    }
    return 0;
}
