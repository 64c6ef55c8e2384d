#pragma once
// The fixed content of the coloring book and the drawing pad: colour tables, pen colour lists, stamps,
// drawing backgrounds and the eight coloring books with their eight cards each. Everything here is a
// constant of the game; the pictures, sheets and plists the paths name are in the asset pack.
//
//     const auto& books = qp::Singleton<VemiraDraw::ResourcesLoader>::getInstance()->getBooks();
#include <string>
#include <utility>
#include <vector>

#include "Framework/Singleton.h"
#include "engine/core/Color.h"

namespace VemiraDraw {

/// One card of a book. `type` is its file format (see ColorinFillCards): 0 a sheet with a mask plist
/// and a gray image whose values a table maps to regions, 1 a sheet of numbered regions, a line-art
/// image and a gray image whose value / 5 is the region.
struct Card {
    int bookId = 0;
    int index = 0;
    int type = 0;
    std::string thumbnailFile;
    std::string framesFile;
    std::string maskFile;
    std::string grayFile;
};

struct Book {
    int id = 0;
    std::string name;
    std::string coverFile;
    std::vector<Card> cards;
};

struct BackgroundFile {
    std::string imageFile;
    std::string thumbnailFile;
};

struct StampFile {
    std::string fileName;  ///< a frame of "coloring/stamp/stamp.plist"
};

/// A pen's colour entry.
struct PenFile {
    engine::Color3B color;
};

/// The two-colour pen's entry: the outside (halo) and the inside colour.
struct DoubleColorPenFile {
    engine::Color3B outsideColor;
    engine::Color3B insideColor;
};

/// A brush picture and the colour it is drawn in.
struct CardPenBrush {
    std::string fileName;
    engine::Color3B color;
};

using ColorPair = std::pair<engine::Color3B, engine::Color3B>;

class ResourcesLoader : public qp::Singleton<ResourcesLoader> {
public:
    static constexpr int kUsedColorCount = 24;
    static constexpr int kRainbowColorCount = 21;
    static constexpr const char* kStampSheet = "coloring/stamp/stamp.plist";

    const std::vector<engine::Color3B>& getUsedColors() const { return _usedColors; }
    const std::vector<ColorPair>& getDoubleColors() const { return _doubleColors; }
    /// Colour i of the used colours, i clamped into the table.
    const engine::Color3B& getUsedColorAtIndex(int i) const;
    /// A rainbow colour, never the one the previous call gave (shared by every caller).
    const engine::Color3B& randomColor();

    const std::vector<PenFile>& getNormalPenFiles() const { return _normalPenFiles; }
    const std::vector<PenFile>& getLightPenFiles() const { return _lightPenFiles; }
    const std::vector<DoubleColorPenFile>& getDoubleColorPenFiles() const { return _doubleColorPenFiles; }
    const std::vector<PenFile>& getChalkPenFiles() const { return _chalkPenFiles; }
    const std::vector<StampFile>& getStampFiles() const { return _stampFiles; }
    const BackgroundFile& getPureColorBackgroundFile() const { return _pureColorBackgroundFile; }
    const std::vector<engine::Color3B>& getPureColorBackgroundColors() const { return _pureColorBackgroundColors; }
    const std::vector<BackgroundFile>& getImageBackgroundFiles() const { return _imageBackgroundFiles; }
    const std::vector<Book>& getBooks() const { return _books; }

    /// The rainbow table (the source of randomColor()).
    const std::vector<engine::Color3B>& getRainbowColors() const { return _rainbowColors; }

protected:
    ResourcesLoader();
    friend class qp::Singleton<ResourcesLoader>;

private:
    std::vector<engine::Color3B> _usedColors;
    std::vector<ColorPair> _doubleColors;
    std::vector<engine::Color3B> _rainbowColors;
    std::vector<engine::Color3B> _pureColorBackgroundColors;
    std::vector<PenFile> _normalPenFiles;
    std::vector<PenFile> _lightPenFiles;
    std::vector<DoubleColorPenFile> _doubleColorPenFiles;
    std::vector<PenFile> _chalkPenFiles;
    std::vector<StampFile> _stampFiles;
    BackgroundFile _pureColorBackgroundFile;
    std::vector<BackgroundFile> _imageBackgroundFiles;
    std::vector<Book> _books;
    int _lastRandomIndex = 0;
};

}  // namespace VemiraDraw
