/*
 * Fills the lists in the constructor from the constant tables below, and the getters then hand out
 * references to them. Each row of the book table is expanded into eight cards, whose file names
 * depend on the row's format, folder and id. Mask and gray paths are looked up through the file
 * search paths at that moment, so a search path added later does not change a path already
 * resolved. After construction only the last random index changes, which randomColor() keeps so
 * that it does not repeat itself.
 */
#include "RestPlace/ResourcesLoader.h"

#include <algorithm>
#include <array>

#include "engine/core/FileUtils.h"
#include "engine/core/Random.h"

namespace VemiraDraw {

using engine::Color3B;

namespace {

// The position in this table is the index getUsedColorAtIndex() takes, and the one-colour pens and
// plain backgrounds keep the same order. From index 3 on, the inside colour of the same row in
// kDoubleColors is this colour, so both tables need editing together. A row too few would compile
// and leave a black entry at the end.
constexpr std::array<Color3B, ResourcesLoader::kUsedColorCount> kUsedColors = {{
    {0, 0, 0},       {255, 255, 255}, {127, 127, 127}, {196, 0, 0},     {121, 1, 1},     {255, 99, 161},
    {0, 120, 255},   {0, 18, 255},    {78, 0, 255},    {144, 0, 255},   {255, 0, 210},   {246, 120, 254},
    {0, 198, 255},   {133, 236, 255}, {95, 255, 182},  {0, 255, 42},    {19, 185, 1},    {0, 111, 29},
    {255, 0, 0},     {255, 120, 0},   {255, 180, 0},   {255, 222, 0},   {252, 255, 0},   {228, 255, 0},
}};

// (outside, inside)
constexpr std::array<std::pair<Color3B, Color3B>, ResourcesLoader::kUsedColorCount> kDoubleColors = {{
    {{0, 0, 0}, {255, 255, 255}},       {{230, 230, 230}, {127, 127, 127}}, {{255, 255, 255}, {0, 0, 0}},
    {{255, 233, 0}, {196, 0, 0}},       {{203, 253, 0}, {121, 1, 1}},       {{255, 250, 199}, {255, 99, 161}},
    {{255, 252, 0}, {0, 120, 255}},     {{0, 251, 255}, {0, 18, 255}},      {{12, 255, 0}, {78, 0, 255}},
    {{216, 255, 0}, {144, 0, 255}},     {{255, 222, 159}, {255, 0, 210}},   {{225, 254, 182}, {246, 120, 254}},
    {{3, 33, 100}, {0, 198, 255}},      {{0, 78, 255}, {133, 236, 255}},    {{42, 2, 254}, {95, 255, 182}},
    {{22, 1, 134}, {0, 255, 42}},       {{255, 246, 0}, {19, 185, 1}},      {{0, 254, 191}, {0, 111, 29}},
    {{246, 254, 0}, {255, 0, 0}},       {{122, 253, 0}, {255, 120, 0}},     {{255, 0, 0}, {255, 180, 0}},
    {{0, 0, 0}, {255, 222, 0}},         {{0, 78, 255}, {252, 255, 0}},      {{162, 0, 255}, {228, 255, 0}},
}};

// The hues run in a circle from yellow through green, blue and red to orange, so the entry after
// any index, wrapping at the end, is a close shade.
constexpr std::array<Color3B, ResourcesLoader::kRainbowColorCount> kRainbowColors = {{
    {255, 218, 0}, {218, 255, 0}, {145, 255, 0}, {72, 255, 0},  {0, 255, 0},   {0, 255, 72},  {0, 255, 145},
    {0, 255, 218}, {0, 218, 255}, {0, 145, 255}, {0, 72, 255},  {0, 0, 255},   {72, 0, 255},  {145, 0, 255},
    {218, 0, 255}, {255, 0, 218}, {255, 0, 145}, {255, 0, 72},  {255, 0, 0},   {255, 72, 0},  {255, 145, 0},
}};

// The id goes into the cover and thumbnail paths, the folder into the paths under "ColoringRes/",
// and the type picks the naming scheme in makeCard().
struct BookRow {
    int id;
    const char* name;
    int type;
    const char* folder;
};

// The shelf's order.
constexpr std::array<BookRow, 8> kBooks = {{
    {8, "Dinosaurs", 1, "dinosaur"},
    {1, "Cars", 0, "cars"},
    {2, "Girls", 0, "girls"},
    {3, "Dogs", 0, "dogs"},
    {4, "Cats", 1, "cat"},
    {5, "Kids", 1, "kids"},
    {6, "Animals", 1, "animals"},
    {7, "Fruits", 1, "fruits"},
}};

// Also the length of the name lists below. Raising it needs as many names in each list, since a
// missing one would be a null pointer that must not reach the string concatenation.
constexpr int kCardsPerBook = 8;

// The named files of the books whose cards are of the first format: frames, mask, gray, card by card.
struct NamedCardFiles {
    const char* folder;
    std::array<const char*, kCardsPerBook> frames, mask, gray;
};

// The three lists of a row run in parallel: entry i of each belongs to card i. Card 0 of "cars"
// thus gets "frames/car1-1.plist", "mask/car_1_1.plist" and "gray/c1-1-bottom.png" under
// "ColoringRes/cars/".
constexpr std::array<NamedCardFiles, 3> kNamedCards = {{
    {"cars",
     {"car1-1", "car3-1", "car3-4", "car4-2", "car5-1", "car5-2", "car5-5", "car6-3"},
     {"car_1_1", "car_3_1", "car_3_4", "car_4_2", "car_5_1", "car_5_2", "car_5_5", "car_6_3"},
     {"c1-1", "c3-1", "c3-4", "c4-2", "c5-1", "c5-2", "c5-5", "c6-3"}},
    {"girls",
     {"girl2-4", "girl2-3", "girl2-2", "girl2-1", "girl1-5", "girl1-4", "girl1-3", "girl1-2"},
     {"girl_2_4", "girl_2_3", "girl_2_2", "girl_2_1", "girl_1_5", "girl_1_4", "girl_1_3", "girl_1_2"},
     {"gz2-4", "gz2-3", "gz2-2", "gz2-1", "gz1-5", "gz1-4", "gz1-3", "gz1-2"}},
    {"dogs",
     {"g1-2", "g1-4", "g2-5", "g3-3", "g3-5", "g4-3", "g5-2", "g6-1"},
     {"dog_1_2", "dog_1_4", "dog_2_5", "dog_3_3", "dog_3_5", "dog_4_3", "dog_5_2", "dog_6_1"},
     {"g1-2", "g1-4", "g2-5", "g3-3", "g3-5", "g4-3", "g5-2", "g6-1"}},
}};

// The full path of a pack file; a name the search paths do not find yet is kept as written, so that
// the card still loads once the file can be found.
std::string resolved(const std::string& name) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(name)) return name;
    std::string full = files->fullPathForFilename(name);
    return full.empty() ? name : full;
}

// The index counts from 0 but the numbers in the paths from 1: card 0 of the dinosaur book has the
// thumbnail "coloring/card/8/1.png" and the frames "ColoringRes/dinosaur/1/frames.plist". The
// frames name stays relative in both formats; only mask and gray go through resolved().
Card makeCard(const BookRow& book, int index) {
    Card card;
    card.bookId = book.id;
    card.index = index;
    card.type = book.type;
    card.thumbnailFile = "coloring/card/" + std::to_string(book.id) + "/" + std::to_string(index + 1) + ".png";
    const std::string root = std::string("ColoringRes/") + book.folder + "/";
    if (book.type == 1) {
        const std::string folder = root + std::to_string(index + 1) + "/";
        card.framesFile = folder + "frames.plist";
        card.maskFile = resolved(folder + "x.png");
        card.grayFile = resolved(folder + "g.png");
        return card;
    }
    // The folder is the key, compared as a string because comparing the two char pointers would
    // compare addresses. A book of type 0 needs a row here, or its three file names stay empty.
    for (const NamedCardFiles& named : kNamedCards) {
        if (std::string(named.folder) != book.folder) continue;
        card.framesFile = root + "frames/" + named.frames[size_t(index)] + ".plist";
        card.maskFile = resolved(root + "mask/" + named.mask[size_t(index)] + ".plist");
        card.grayFile = resolved(root + "gray/" + named.gray[size_t(index)] + "-bottom.png");
    }
    return card;
}

}  // namespace

ResourcesLoader::ResourcesLoader() {
    _usedColors.assign(kUsedColors.begin(), kUsedColors.end());
    _doubleColors.assign(kDoubleColors.begin(), kDoubleColors.end());
    _rainbowColors.assign(kRainbowColors.begin(), kRainbowColors.end());
    _pureColorBackgroundColors = _usedColors;
    // These pens share one colour order, so an index means the same colour in each of their lists.
    for (const Color3B& c : _usedColors) {
        _normalPenFiles.push_back({c});
        _lightPenFiles.push_back({c});
        _chalkPenFiles.push_back({c});
    }
    for (const ColorPair& pair : _doubleColors) _doubleColorPenFiles.push_back({pair.first, pair.second});
    for (int k = 1; k <= 24; ++k) _stampFiles.push_back({"stamp_" + std::to_string(k) + ".png"});
    _pureColorBackgroundFile = {"DrawResources/background/ui_bgsyp_0.png", "DrawResources/background/ui_bgsl_0.png"};
    // The large picture comes first and the thumbnail second, as BackgroundFile declares them; the
    // two differ in folder, prefix and extension.
    for (int k = 1; k <= 12; ++k)
        _imageBackgroundFiles.push_back({"Images/wallpapers/choice/ui_bgsyp_" + std::to_string(k) + ".jpg",
                                         "Images/wallpapers/sl/ui_bgsl_" + std::to_string(k) + ".png"});
    // Books keep the shelf order, so a position is not an id: the first book has id 8. Finding a
    // book by id means comparing ids.
    for (const BookRow& row : kBooks) {
        Book book;
        book.id = row.id;
        book.name = row.name;
        book.coverFile = "coloring/book/book_" + std::to_string(row.id) + ".png";
        for (int i = 0; i < kCardsPerBook; ++i) book.cards.push_back(makeCard(row, i));
        _books.push_back(std::move(book));
    }
}

const Color3B& ResourcesLoader::getUsedColorAtIndex(int i) const {
    // Clamping happens while the index is still signed: -3 gives entry 0 and 99 gives entry 23,
    // whereas a negative value cast first would become huge.
    return _usedColors[size_t(std::clamp(i, 0, int(_usedColors.size()) - 1))];
}

const Color3B& ResourcesLoader::randomColor() {
    const int count = int(_rainbowColors.size());
    int r = int(engine::Random::lrand48() % count);
    // A repeated draw moves to the next entry, with 20 wrapping to 0. As the stored index starts
    // at 0, the very first call cannot give entry 0: a draw of 0 becomes 1.
    if (r == _lastRandomIndex) r = (r + 1) % count;
    _lastRandomIndex = r;
    return _rainbowColors[size_t(r)];
}

}  // namespace VemiraDraw
