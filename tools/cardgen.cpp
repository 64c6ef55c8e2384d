// cardgen: draws the coloring book's cards from one source drawing each, so that a card's line art,
// region pictures, gray index image and thumbnail always match.
//
// A manifest holds cards and brush textures:
//
//   card 1 <folder> <W>x<H> <thumbnail> <TW>x<TH>
//   card 0 <frames.plist> <mask.plist> <gray.png> <W>x<H> <thumbnail> <TW>x<TH>
//   outline <pixels>                 line width drawn where two regions (or a region and the paper) meet
//   region <shape>...                one region, the union of its shapes; regions are numbered 1, 2, ...
//                                    in order, and a later region covers an earlier one where they overlap
//   detail <shape>...                extra lines (eyes, stripes): part of the line art, of no region
//   end
//   texture <path> <W>x<H> <lowest alpha> <seed>   a white brush texture with grain (alpha from the
//                                    lowest to 255; 255 gives a plain white picture)
//
// Shapes, in picture pixels from the top-left: rect X Y W H, disc CX CY R, ellipse CX CY RX RY,
// ring CX CY R W, line X0 Y0 X1 Y1 W, poly N X1 Y1 ... XN YN (a closed polygon, even-odd).
// '#' at the start of a line begins a comment.
//
// What a card gives, with k the region number:
//   card 1: <folder>/frames.plist + frames.png (frames "1.png" ... "N.png", one per region, trimmed to
//           the region with their untrimmed size the picture's), <folder>/x.png (the line art) and
//           <folder>/g.png (grey, half the picture's size: 5k + 2 inside region k, 0 elsewhere);
//   card 0: the sheet <frames.plist> + .png (frames "<stem>_<k>.png", "<stem>_center.png": every region
//           white, "<stem>_top.png": the line art; <stem> is the plist's name), the mask plist naming
//           them with the regions' gray values, and <gray.png> (RGB, half size, the region's gray value);
//   both:   the thumbnail: the picture with its regions in soft colours under the line art.
// A gray pixel belongs to a region only when the four picture pixels it stands for are that region
// and none of them is line, so a tap on a line fills nothing. Region pictures are white and reach
// under the lines, so fills meet the lines without a gap.
//
// Usage: cardgen <manifest> <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Plist.h"
#include "engine/core/Value.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

struct Pixels {
    int w = 0, h = 0;
    int channels = 4;
    std::vector<uint8_t> data;
    Pixels(int w_, int h_, int c) : w(w_), h(h_), channels(c), data(size_t(w_) * h_ * c, 0) {}
    uint8_t* at(int x, int y) { return &data[(size_t(y) * w + x) * channels]; }
    const uint8_t* at(int x, int y) const { return &data[(size_t(y) * w + x) * channels]; }
};

bool save(const Pixels& p, const fs::path& out) {
    fs::create_directories(out.parent_path());
    static const engine::PixelFormat formats[] = {engine::PixelFormat::I8, engine::PixelFormat::AI88,
                                                  engine::PixelFormat::RGB888, engine::PixelFormat::RGBA8888};
    engine::Image image;
    return image.initWithRawData(p.data.data(), p.data.size(), p.w, p.h, formats[p.channels - 1]) &&
           image.saveToFile(out.string());
}

bool parseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

// Marks the pixels (centres) a shape covers; false with the reason when the shape is malformed.
bool shape(std::istringstream& in, const std::string& kind, int w, int h, std::vector<uint8_t>& mark, std::string& error) {
    auto cover = [&](auto inside) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(x + 0.5f, y + 0.5f)) mark[size_t(y) * w + x] = 1;
    };
    if (kind == "rect") {
        float x, y, rw, rh;
        if (!(in >> x >> y >> rw >> rh)) return error = "rect needs X Y W H", false;
        cover([&](float px, float py) { return px >= x && px < x + rw && py >= y && py < y + rh; });
    } else if (kind == "disc" || kind == "ellipse") {
        float cx, cy, rx, ry;
        if (!(in >> cx >> cy >> rx)) return error = kind + " needs a centre and a radius", false;
        ry = rx;
        if (kind == "ellipse" && !(in >> ry)) return error = "ellipse needs CX CY RX RY", false;
        if (rx <= 0 || ry <= 0) return error = kind + " needs radii above 0", false;
        cover([&](float px, float py) {
            float dx = (px - cx) / rx, dy = (py - cy) / ry;
            return dx * dx + dy * dy <= 1;
        });
    } else if (kind == "ring") {
        float cx, cy, r, rw;
        if (!(in >> cx >> cy >> r >> rw) || rw <= 0) return error = "ring needs CX CY R W", false;
        cover([&](float px, float py) {
            float d = std::hypot(px - cx, py - cy);
            return d <= r && d >= r - rw;
        });
    } else if (kind == "line") {
        float x0, y0, x1, y1, lw;
        if (!(in >> x0 >> y0 >> x1 >> y1 >> lw) || lw <= 0) return error = "line needs X0 Y0 X1 Y1 W", false;
        const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        cover([&](float px, float py) {
            float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
            float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            return ex * ex + ey * ey <= lw * lw / 4;
        });
    } else if (kind == "poly") {
        int n;
        if (!(in >> n) || n < 3 || n > 1000) return error = "poly needs a corner count (3 to 1000)", false;
        std::vector<float> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (!(in >> xs[size_t(i)] >> ys[size_t(i)])) return error = "poly needs " + std::to_string(n) + " corners", false;
        cover([&](float px, float py) {
            bool inside = false;
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const float xi = xs[size_t(i)], yi = ys[size_t(i)], xj = xs[size_t(j)], yj = ys[size_t(j)];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            return inside;
        });
    } else {
        return error = "unknown shape '" + kind + "'", false;
    }
    return true;
}

bool shapes(std::istringstream& in, int w, int h, std::vector<uint8_t>& mark, std::string& error) {
    std::string kind;
    bool any = false;
    while (in >> kind) {
        if (!shape(in, kind, w, h, mark, error)) return false;
        any = true;
    }
    return any || (error = "a line with no shape", false);
}

struct Card {
    int line = 0;
    int type = 1;
    std::string folder, frames, mask, gray, thumbnail;
    int w = 0, h = 0, tw = 0, th = 0;
    int outline = 3;
    std::vector<uint16_t> label;  // region of each picture pixel, 0 for the paper
    std::vector<uint8_t> lines;   // line pixels
    int regions = 0;
};

// Soft colours for the thumbnails.
const uint8_t kThumbColours[][3] = {{255, 179, 186}, {255, 223, 186}, {255, 255, 186}, {186, 255, 201},
                                    {186, 225, 255}, {219, 190, 255}, {255, 204, 229}, {204, 255, 229}};

struct Trim {
    int x0, y0, x1, y1;  // picture pixels, top-left origin, x1 / y1 past the end
};

struct SheetFrame {
    std::string name;
    Pixels pixels;
    Trim trim;  // where the pixels sit in the untrimmed picture
    int x = 0, y = 0;
};

// Packs the frames in rows, tallest first, and writes the sheet picture and its plist (format 2).
bool writeSheet(std::vector<SheetFrame>& frames, int untrimmedW, int untrimmedH, const fs::path& plistPath, std::string& error) {
    std::vector<SheetFrame*> order;
    long area = 0;
    int widest = 1;
    for (SheetFrame& f : frames) {
        order.push_back(&f);
        area += long(f.pixels.w + 2) * (f.pixels.h + 2);
        widest = std::max(widest, f.pixels.w);
    }
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->pixels.h > b->pixels.h; });
    const int limit = std::max(widest, int(std::ceil(std::sqrt(double(area)))));
    int x = 0, y = 0, row = 0, sheetW = 1;
    for (SheetFrame* f : order) {
        if (x > 0 && x + f->pixels.w > limit) {
            x = 0;
            y += row + 2;
            row = 0;
        }
        f->x = x;
        f->y = y;
        x += f->pixels.w + 2;
        row = std::max(row, f->pixels.h);
        sheetW = std::max(sheetW, f->x + f->pixels.w);
    }
    const int sheetH = std::max(1, y + row);
    if (sheetW > 4096 || sheetH > 4096) return error = "sheet " + plistPath.string() + " is larger than 4096 pixels", false;
    Pixels sheet(sheetW, sheetH, 4);
    engine::ValueMap frameDicts;
    for (const SheetFrame& f : frames) {
        for (int r = 0; r < f.pixels.h; ++r)
            std::copy_n(&f.pixels.data[size_t(r) * f.pixels.w * 4], size_t(f.pixels.w) * 4, sheet.at(f.x, f.y + r));
        const int tw = f.trim.x1 - f.trim.x0, th = f.trim.y1 - f.trim.y0;
        engine::ValueMap d;
        d["frame"] = engine::plist::formatRect(engine::Rect(float(f.x), float(f.y), float(tw), float(th)));
        d["offset"] = engine::plist::formatPoint(engine::Vec2(f.trim.x0 + tw / 2.0f - untrimmedW / 2.0f,
                                                              untrimmedH / 2.0f - (f.trim.y0 + th / 2.0f)));
        d["rotated"] = false;
        d["sourceColorRect"] = engine::plist::formatRect(engine::Rect(float(f.trim.x0), float(f.trim.y0), float(tw), float(th)));
        d["sourceSize"] = engine::plist::formatSize(engine::Size(float(untrimmedW), float(untrimmedH)));
        frameDicts[f.name] = std::move(d);
    }
    fs::path picture = plistPath;
    picture.replace_extension(".png");
    if (!save(sheet, picture)) return error = "cannot write " + picture.string(), false;
    engine::ValueMap meta;
    meta["format"] = 2;
    meta["realTextureFileName"] = picture.filename().string();
    meta["textureFileName"] = picture.filename().string();
    meta["size"] = engine::plist::formatSize(engine::Size(float(sheetW), float(sheetH)));
    engine::ValueMap root;
    root["frames"] = std::move(frameDicts);
    root["metadata"] = std::move(meta);
    std::ofstream out(plistPath, std::ios::binary | std::ios::trunc);
    if (!(out << engine::plist::toXml(engine::Value(std::move(root)))) || !out.flush())
        return error = "cannot write " + plistPath.string(), false;
    return true;
}

// The picture pixels of one region (or, with region 0, of every region), white, trimmed to their box.
SheetFrame regionFrame(const Card& c, int region, const std::string& name) {
    Trim t{c.w, c.h, 0, 0};
    auto in = [&](size_t i) { return region == 0 ? c.label[i] != 0 : c.label[i] == region; };
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (in(size_t(y) * c.w + x)) t = {std::min(t.x0, x), std::min(t.y0, y), std::max(t.x1, x + 1), std::max(t.y1, y + 1)};
    if (t.x1 <= t.x0) t = {0, 0, 1, 1};  // an empty region still has a frame
    SheetFrame f{name, Pixels(t.x1 - t.x0, t.y1 - t.y0, 4), t};
    for (int y = t.y0; y < t.y1; ++y)
        for (int x = t.x0; x < t.x1; ++x)
            if (in(size_t(y) * c.w + x)) std::fill_n(f.pixels.at(x - t.x0, y - t.y0), 4, uint8_t(255));
    return f;
}

Pixels lineArt(const Card& c) {
    Pixels p(c.w, c.h, 4);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.lines[size_t(y) * c.w + x]) {
                uint8_t* q = p.at(x, y);
                q[0] = q[1] = q[2] = 34;
                q[3] = 255;
            }
    return p;
}

int grayOf(const Card& c, int region) { return c.type == 1 ? 5 * region + 2 : 255 - 9 * region; }

// Half the picture's size: the region's gray where all four pixels are that region and none is line.
Pixels grayImage(const Card& c) {
    const int channels = c.type == 1 ? 1 : 3;
    Pixels g(c.w / 2, c.h / 2, channels);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            int region = -1;
            for (int k = 0; k < 4 && region != 0; ++k) {
                const size_t i = size_t(2 * y + k / 2) * c.w + size_t(2 * x + k % 2);
                const int r = c.lines[i] ? 0 : c.label[i];
                region = region < 0 || region == r ? r : 0;
            }
            std::fill_n(g.at(x, y), channels, uint8_t(region > 0 ? grayOf(c, region) : 0));
        }
    return g;
}

Pixels thumbnail(const Card& c) {
    Pixels t(c.tw, c.th, 4);
    const double sx = double(c.w) / c.tw, sy = double(c.h) / c.th;
    for (int y = 0; y < c.th; ++y)
        for (int x = 0; x < c.tw; ++x) {
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int py = int(y * sy); py < std::min(c.h, int((y + 1) * sy)); ++py)
                for (int px = int(x * sx); px < std::min(c.w, int((x + 1) * sx)); ++px, ++n) {
                    const size_t i = size_t(py) * c.w + px;
                    const uint8_t* col = kThumbColours[(c.label[i] + 7) % 8];
                    for (int k = 0; k < 3; ++k)
                        sum[k] += c.lines[i] ? 34 : c.label[i] ? col[k] : 255;
                }
            uint8_t* q = t.at(x, y);
            for (int k = 0; k < 3; ++k) q[k] = uint8_t(n ? std::lround(sum[k] / n) : 255);
            q[3] = 255;
        }
    return t;
}

bool writeCard(Card& c, const fs::path& out, std::string& error) {
    if (c.regions == 0) return error = "a card needs at least one region", false;
    // boundaries: a pixel whose neighbourhood holds another label is line
    const int reach = std::max(1, c.outline / 2);  // to both sides of the meeting: about the outline in all
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const uint16_t here = c.label[size_t(y) * c.w + x];
            bool edge = false;
            for (int dy = -reach; dy <= reach && !edge; ++dy)
                for (int dx = -reach; dx <= reach && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= c.w || ny >= c.h) continue;
                    if (dx * dx + dy * dy > reach * reach) continue;
                    if (c.label[size_t(ny) * c.w + nx] != here) edge = true;
                }
            if (edge) c.lines[size_t(y) * c.w + x] = 1;
        }
    // every region must keep a spot a finger can tap
    const Pixels gray = grayImage(c);
    std::vector<bool> tappable(size_t(c.regions) + 1, false);
    for (int y = 0; y < gray.h; ++y)
        for (int x = 0; x < gray.w; ++x) {
            const int v = *gray.at(x, y);
            if (v) tappable[size_t(c.type == 1 ? v / 5 : (255 - v) / 9)] = true;
        }
    for (int k = 1; k <= c.regions; ++k)
        if (!tappable[size_t(k)]) return error = "region " + std::to_string(k) + " is covered or thinner than its lines", false;
    std::vector<SheetFrame> frames;
    if (c.type == 1) {
        for (int k = 1; k <= c.regions; ++k) frames.push_back(regionFrame(c, k, std::to_string(k) + ".png"));
        const fs::path folder = out / c.folder;
        if (!writeSheet(frames, c.w, c.h, folder / "frames.plist", error)) return false;
        if (!save(lineArt(c), folder / "x.png") || !save(gray, folder / "g.png"))
            return error = "cannot write the pictures of " + folder.string(), false;
    } else {
        const std::string stem = fs::path(c.frames).stem().string();
        engine::ValueVector grays;
        for (int k = 1; k <= c.regions; ++k) {
            const std::string name = stem + "_" + std::to_string(k) + ".png";
            frames.push_back(regionFrame(c, k, name));
            engine::ValueMap entry;
            entry["gray"] = std::to_string(grayOf(c, k));
            entry["name"] = name;
            grays.emplace_back(std::move(entry));
        }
        frames.push_back(regionFrame(c, 0, stem + "_center.png"));
        frames.push_back(SheetFrame{stem + "_top.png", lineArt(c), Trim{0, 0, c.w, c.h}});
        fs::create_directories((out / c.frames).parent_path());
        if (!writeSheet(frames, c.w, c.h, out / c.frames, error)) return false;
        engine::ValueMap data;
        data["Center"] = stem + "_center.png";
        data["top"] = stem + "_top.png";
        data["file_name_gray"] = std::move(grays);
        engine::ValueMap root;
        root["data"] = std::move(data);
        fs::create_directories((out / c.mask).parent_path());
        std::ofstream mask(out / c.mask, std::ios::binary | std::ios::trunc);
        if (!(mask << engine::plist::toXml(engine::Value(std::move(root)))) || !mask.flush())
            return error = "cannot write " + c.mask, false;
        if (!save(gray, out / c.gray)) return error = "cannot write " + c.gray, false;
    }
    if (!save(thumbnail(c), out / c.thumbnail)) return error = "cannot write " + c.thumbnail, false;
    return true;
}

// A white texture whose alpha has grain: noise smoothed along short horizontal strokes.
bool writeTexture(std::istringstream& in, const fs::path& out, std::string& error) {
    std::string path, size;
    int w, h, lowest;
    unsigned seed;
    if (!(in >> path >> size >> lowest >> seed) || !parseSize(size, w, h) || lowest < 0 || lowest > 255)
        return error = "texture needs a path, a size WxH, the lowest alpha (0 to 255) and a seed", false;
    Pixels p(w, h, 4);
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::vector<float> noise(size_t(w) * h);
    for (float& v : noise) v = float(next() % 1000) / 999.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int dx = -3; dx <= 3; ++dx) sum += noise[size_t(y) * w + size_t((x + dx + w) % w)];
            const float grain = sum / 7.0f;
            uint8_t* q = p.at(x, y);
            q[0] = q[1] = q[2] = 255;
            q[3] = uint8_t(std::lround(lowest + (255 - lowest) * std::clamp((grain - 0.3f) / 0.4f, 0.0f, 1.0f)));
        }
    if (!save(p, out / path)) return error = "cannot write " + path, false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cardgen <manifest> <output folder>\n");
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "cardgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const fs::path out = argv[2];
    int lineNo = 0, failures = 0;
    bool inCard = false;
    Card card;
    auto fail = [&](int at, const std::string& message) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], at, message.c_str());
        ++failures;
    };
    for (std::string line; std::getline(manifest, line);) {
        ++lineNo;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream in(line);
        std::string word, error;
        in >> word;
        if (word == "texture") {
            if (inCard) fail(lineNo, "texture inside the card of line " + std::to_string(card.line));
            else if (!writeTexture(in, out, error)) fail(lineNo, error);
        } else if (word == "card") {
            if (inCard) fail(lineNo, "card inside the card of line " + std::to_string(card.line) + " (missing 'end')");
            card = Card();
            card.line = lineNo;
            std::string size, thumbSize;
            bool ok = bool(in >> card.type);
            if (ok && card.type == 1) ok = bool(in >> card.folder);
            else if (ok && card.type == 0) ok = bool(in >> card.frames >> card.mask >> card.gray);
            else ok = false;
            ok = ok && (in >> size >> card.thumbnail >> thumbSize) && parseSize(size, card.w, card.h) &&
                 parseSize(thumbSize, card.tw, card.th);
            if (!ok) {
                fail(lineNo, "card needs: 1 FOLDER WxH THUMBNAIL WxH, or 0 FRAMES MASK GRAY WxH THUMBNAIL WxH");
                card.w = 0;
            }
            card.label.assign(size_t(card.w) * card.h, 0);
            card.lines.assign(size_t(card.w) * card.h, 0);
            inCard = true;
        } else if (!inCard) {
            fail(lineNo, "'" + word + "' outside a card");
        } else if (word == "outline") {
            if (!(in >> card.outline) || card.outline < 1 || card.outline > 32) fail(lineNo, "outline needs 1 to 32 pixels");
        } else if (word == "region" || word == "detail") {
            std::vector<uint8_t> mark(size_t(card.w) * card.h, 0);
            if (!shapes(in, card.w, card.h, mark, error)) {
                fail(lineNo, error);
                continue;
            }
            const int region = word == "region" ? ++card.regions : 0;
            const int limit = card.type == 1 ? 50 : 27;  // the gray values stay apart and inside a byte
            if (region > limit) {
                fail(lineNo, "a card of this kind holds at most " + std::to_string(limit) + " regions");
                continue;
            }
            for (size_t i = 0; i < mark.size(); ++i)
                if (!mark[i]) continue;
                else if (region) card.label[i] = uint16_t(region);
                else card.lines[i] = 1;
        } else if (word == "end") {
            if (card.w > 0 && !writeCard(card, out, error)) fail(card.line, error);
            inCard = false;
        } else {
            fail(lineNo, "unknown line '" + word + "'");
        }
    }
    if (inCard) fail(card.line, "card without 'end'");
    return failures ? 1 : 0;
}
