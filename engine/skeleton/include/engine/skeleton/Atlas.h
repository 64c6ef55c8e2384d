#pragma once
// The texture atlas text format skeletons come with: one or more pages (an image file each) and the
// named regions cut out of them.
//
//     page.png
//     size: 256, 128
//     format: RGBA8888
//     filter: Linear, Linear
//     repeat: none
//     head
//       rotate: false
//       xy: 2, 2
//       size: 60, 64
//       orig: 64, 64
//       offset: 2, 0
//       index: -1
//
// A blank line ends a page; the next name starts another. Lines of the newer "bounds:" / "offsets:"
// form are read too. Unknown keys are skipped.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::skeleton {

enum class AtlasFilter { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest,
                         MipMapNearestLinear, MipMapLinearLinear };

struct AtlasPage {
    std::string name;  ///< the image file, relative to the atlas file's folder
    int width = 0, height = 0;
    std::string format = "RGBA8888";
    AtlasFilter minFilter = AtlasFilter::Nearest, magFilter = AtlasFilter::Nearest;
    bool repeatX = false, repeatY = false;
    bool premultipliedAlpha = false;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    /// Where the packed pixels are on the page (top-left origin). When `rotate` is set the pixels are
    /// stored turned a quarter turn, so they cover `height` x `width` page pixels.
    int x = 0, y = 0, width = 0, height = 0;
    /// The picture before whitespace was trimmed: its full size, and where the kept pixels sit in it
    /// (from its bottom-left corner).
    int originalWidth = 0, originalHeight = 0, offsetX = 0, offsetY = 0;
    bool rotate = false;
    int index = -1;
    /// Page texture coordinates of the packed rectangle (v downwards): (u, v) top-left, (u2, v2) bottom-right.
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

class Atlas {
public:
    /// Parses atlas text. `folder` is prepended to page names to form `pageFiles()`. Logs and returns
    /// null when the text is malformed (a region before any page, a bad number, a region outside its page).
    static std::shared_ptr<Atlas> parse(const std::string& text, const std::string& folder = "",
                                        const std::string& sourceName = "atlas");
    static std::shared_ptr<Atlas> readFile(const std::string& path);

    const std::vector<AtlasPage>& pages() const { return _pages; }
    const std::vector<AtlasRegion>& regions() const { return _regions; }
    /// Page image paths (folder + page name) in page order.
    std::vector<std::string> pageFiles() const;
    /// The region of that name (the one with the lowest index when several share it); null if absent.
    const AtlasRegion* findRegion(const std::string& name) const;
    int findPage(const std::string& name) const;
    /// Gives a page without a `size:` line the size of its loaded picture and places its regions on
    /// it; false (logged) when a region lies outside. Until then such a page's regions have no texture
    /// coordinates and are not drawn.
    bool setPageSize(size_t page, int width, int height, const std::string& sourceName = "atlas");

private:
    bool placeRegions(size_t page, const std::string& sourceName);
    std::string _folder;
    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
    std::unordered_map<std::string, size_t> _byName;
};

}  // namespace engine::skeleton
