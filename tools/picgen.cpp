// picgen: draws the asset pack's pictures from a manifest, one picture a line:
//   <path> <width>x<height> <drawing>...
// Drawing steps, applied in order over a transparent picture:
//   fill <colour>                     the whole picture
//   gradient <top colour> <bottom colour>
//   rect <x> <y> <w> <h> <colour>     x, y from the top-left
//   circle <colour>                   the ellipse inside the picture
//   disc <cx> <cy> <r> <colour>
//   border <width> <colour>
//   checker <cell> <colour> <colour>
//   line <x0> <y0> <x1> <y1> <width> <colour>
//   ring <cx> <cy> <r> <width> <colour>
//   text <cx> <cy> <size> <colour> "<words>"   words centred on (cx, cy), in the pack's bold font
//   label <size> <colour> "<words>"            words centred in the picture
// Colours are #rrggbb or #rrggbbaa. '#' at the start of a line begins a comment. The format follows the
// extension (.png, .jpg).
//
// Sprite sheets: a block
//   sheet <path>.plist
//   frame <name> <width>x<height> <drawing>...
//   ...
//   end
// draws each frame on its own, packs the frames in rows (2 pixels apart, never turned) into <path>.png
// and writes <path>.plist, the frame list in the sheet format the engine's sprite frame cache reads
// (format 2: frame, offset, rotated, sourceColorRect, sourceSize; metadata naming the picture).
//
// Usage: picgen <manifest> <output folder>
// Words are drawn with DejaVu Sans Bold (Debian's fonts-dejavu-core, the font the pack ships); a quoted text
// may hold spaces and \" for a quote. A text wider than the picture is an error, so a button never loses its word.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/render/Image.h"

namespace {

// Straight alpha, not premultiplied: r, g and b keep their full value however small a is. Default
// members give opaque black.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Accepts 7 or 9 characters, '#' included, and leaves c untouched on failure. For "#ff8000" the
// loop runs three times and gives 255, 128, 0, while alpha keeps its preset 255.
bool parseColour(const std::string& s, Rgba& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Checking each digit first means std::stoul below cannot throw, and two hex digits cannot
    // exceed 255, so the casts to uint8_t lose nothing.
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
    c = Rgba{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
    return true;
}

// Pixels are four bytes each (r, g, b, a), row by row from the top, so pixel (x, y) starts at (y *
// w + x) * 4. The zeroed buffer is a fully transparent picture. Casting to size_t before
// multiplying keeps the byte count out of int arithmetic.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0) {}
    // Blends c over what is already there. Points outside the picture are dropped here, which is
    // why the shapes can pass coordinates beyond the edges without clipping them first.
    void put(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[(size_t(y) * w + x) * 4];
        float a = c.a / 255.0f, ia = 1 - a;
        // Red with alpha 128 over a transparent pixel gives outA 0.502 and stays pure red, because
        // the mix is divided by outA. Over opaque blue outA is 1 and the result is 128, 0, 127.
        float outA = a + (p[3] / 255.0f) * ia;
        auto mix = [&](uint8_t src, uint8_t dst) {
            // Two fully transparent layers give outA 0, which must not reach the division below.
            if (outA <= 0) return uint8_t(0);
            return uint8_t(std::lround((src * a + dst * (p[3] / 255.0f) * ia) / outA));
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        // Alpha has to be written last: mix reads the old p[3] for each of the three colour
        // channels.
        p[3] = uint8_t(std::lround(outA * 255));
    }
    // A width or height of zero or less draws nothing. Pixels are blended, not overwritten, so
    // translucent colours build up where rectangles overlap.
    void rect(int x0, int y0, int rw, int rh, Rgba c) {
        for (int y = y0; y < y0 + rh; ++y)
            for (int x = x0; x < x0 + rw; ++x) put(x, y, c);
    }
    // A pixel covered by `coverage` (0..255) of colour c.
    void cover(int x, int y, Rgba c, unsigned coverage) {
        if (coverage == 0) return;
        // Scales alpha by coverage, with 127 added to round to nearest: alpha 200 at coverage 128
        // becomes 25727 / 255 = 100. Full coverage leaves alpha as it was. c is a copy, so the
        // caller's colour does not change from pixel to pixel.
        c.a = uint8_t((unsigned(c.a) * coverage + 127) / 255);
        put(x, y, c);
    }
};

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The static initialiser runs once, on the first text step, so a manifest without text never
// starts FreeType. A failure is remembered as null and not retried.
FT_Library fontLibrary() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// One face is shared by every text step, and its pixel size is state left over from the previous
// call, so drawText sets the size each time before measuring.
FT_Face fontFace() {
    static FT_Face face = [] {
        FT_Face f = nullptr;
        if (!fontLibrary() || FT_New_Face(fontLibrary(), kFontPath, 0, &f) != 0) f = nullptr;
        return f;
    }();
    return face;
}

// UTF-8 to code points; a byte that does not start a well-formed sequence stands for itself.
std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow. Plain ASCII and stray continuation bytes get
        // 0, which makes ok false and sends them through the single-byte path.
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // A sequence cut short by the end of the string is refused here, before the next loop
        // would index past it.
        bool ok = extra > 0 && i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The mask strips the length marker from the lead byte. For the bytes C3 A9, extra is 1
        // and the mask 0x1F, leaving 3; then (3 << 6) | 0x29 gives 0xE9, the letter é.
        uint32_t cp = c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Words centred on (cx, cy) at `size` pixels. False (with the reason) when the font is missing or the words
// do not fit the picture.
bool drawText(Canvas& cv, float cx, float cy, int size, Rgba c, const std::string& words, std::string& error) {
    FT_Face face = fontFace();
    // The comma operator sets error and then returns false; the other functions that report
    // through error use the same form.
    if (!face) return error = std::string("text needs the font ") + kFontPath + " (package fonts-dejavu-core)", false;
    if (size < 4 || size > 512) return error = "text size must be 4 to 512 pixels", false;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    std::vector<uint32_t> cps = codePoints(words);
    long width = 0;  // 26.6
    for (uint32_t cp : cps) {
        // A glyph that fails to load is skipped in both passes, so the measured width and the
        // pen's travel stay in step.
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) continue;
        width += face->glyph->advance.x;
    }
    // FreeType's 26.6 values count 64ths of a pixel, hence the divisions by 64 here and for the
    // pen.
    float w = float(width) / 64.0f;
    float ascent = float(face->size->metrics.ascender) / 64.0f;
    // The font's descender is negative below the baseline, so the sign is turned to get a positive
    // depth.
    float descent = float(-face->size->metrics.descender) / 64.0f;
    float left = cx - w / 2.0f;
    // Half a pixel of slack on both sides lets through a text that fills the width exactly. The
    // test depends on the position too: a short text centred too near an edge also fails, with the
    // same message.
    if (left < -0.5f || left + w > float(cv.w) + 0.5f)
        return error = "text \"" + words + "\" is " + std::to_string(int(std::ceil(w))) + " pixels wide, wider than the picture (" +
                       std::to_string(cv.w) + ")", false;
    // Centres the font's ascent-to-descent box on cy, not the ink of these words, so different
    // words at one size share a baseline. With ascent 19, descent 5 and cy 50 the baseline is 57
    // and the box runs from 38 to 62.
    float baseline = cy + (ascent - descent) / 2.0f;
    float pen = left;
    for (uint32_t cp : cps) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        // bitmap_left and bitmap_top are the glyph's offsets from the pen and the baseline;
        // bitmap_top counts upwards while y grows downwards, so it is subtracted below. Only the
        // drawing position is rounded: pen keeps its fraction, so rounding errors do not add up
        // along the text.
        int ox = int(std::lround(pen)) + g->bitmap_left;
        int oy = int(std::lround(baseline)) - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col)
                cv.cover(ox + int(col), oy + int(row), c, g->bitmap.buffer[row * g->bitmap.pitch + col]);
        pen += float(g->advance.x) / 64.0f;
    }
    return true;
}

// A quoted text from the steps: "like this", with \" for a quote and \\ for a backslash.
bool readQuoted(std::istringstream& steps, std::string& out) {
    steps >> std::ws;
    if (steps.peek() != '"') return false;
    steps.get();
    out.clear();
    for (int ch; (ch = steps.get()) != EOF;) {
        if (ch == '"') return true;
        if (ch == '\\') {
            // Whatever follows a backslash is taken as it is, so an escaped quote does not end the
            // text.
            int next = steps.get();
            if (next == EOF) return false;
            ch = next;
        }
        out += char(ch);
    }
    return false;
}

// Each pass reads one step name and then exactly the arguments that step takes, leaving the stream
// at the next name. A line without steps succeeds and leaves the canvas transparent. On failure
// earlier steps have already been drawn, so callers must discard the canvas.
bool draw(Canvas& cv, std::istringstream& steps, std::string& error) {
    std::string op;
    while (steps >> op) {
        Rgba c, d;
        std::string cs, ds;
        if (op == "fill") {
            if (!(steps >> cs) || !parseColour(cs, c)) return error = "fill needs a colour", false;
            cv.rect(0, 0, cv.w, cv.h, c);
        } else if (op == "gradient") {
            if (!(steps >> cs >> ds) || !parseColour(cs, c) || !parseColour(ds, d)) return error = "gradient needs two colours", false;
            for (int y = 0; y < cv.h; ++y) {
                // Dividing by h - 1 makes the first row exactly the top colour and the last
                // exactly the bottom one. A picture one pixel high would divide by zero, so it
                // takes the top colour.
                float t = cv.h > 1 ? float(y) / float(cv.h - 1) : 0;
                auto lerp = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
                Rgba row{lerp(c.r, d.r), lerp(c.g, d.g), lerp(c.b, d.b), lerp(c.a, d.a)};
                cv.rect(0, y, cv.w, 1, row);
            }
        } else if (op == "rect") {
            int x, y, w, h;
            if (!(steps >> x >> y >> w >> h >> cs) || !parseColour(cs, c)) return error = "rect needs x y w h colour", false;
            cv.rect(x, y, w, h, c);
        } else if (op == "circle" || op == "disc") {
            // The defaults describe the ellipse that touches all four edges; disc replaces the
            // centre and both radii, and then the two steps share the loop.
            float cx = cv.w / 2.0f, cy = cv.h / 2.0f, rx = cv.w / 2.0f, ry = cv.h / 2.0f;
            if (op == "disc") {
                float r;
                if (!(steps >> cx >> cy >> r)) return error = "disc needs cx cy r colour", false;
                rx = ry = r;
            }
            if (!(steps >> cs) || !parseColour(cs, c)) return error = op + " needs a colour", false;
            for (int y = 0; y < cv.h; ++y)
                for (int x = 0; x < cv.w; ++x) {
                    // Tests the pixel's centre, hence the 0.5. In a 4x4 circle, pixel (0, 0) gives
                    // 0.5625 + 0.5625 = 1.125 and stays out, while (1, 0) gives 0.0625 + 0.5625 =
                    // 0.625 and is painted.
                    float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                    if (dx * dx + dy * dy <= 1) cv.put(x, y, c);
                }
        } else if (op == "border") {
            int bw;
            if (!(steps >> bw >> cs) || !parseColour(cs, c)) return error = "border needs a width and a colour", false;
            cv.rect(0, 0, cv.w, bw, c);
            cv.rect(0, cv.h - bw, cv.w, bw, c);
            // The side strips leave out the rows of the top and bottom strips, so a translucent
            // colour is not blended twice in the corners. In a 10x10 picture with width 2 they
            // cover rows 2 to 7.
            cv.rect(0, bw, bw, cv.h - 2 * bw, c);
            cv.rect(cv.w - bw, bw, bw, cv.h - 2 * bw, c);
        } else if (op == "checker") {
            int cell;
            if (!(steps >> cell >> cs >> ds) || cell <= 0 || !parseColour(cs, c) || !parseColour(ds, d))
                return error = "checker needs a cell size and two colours", false;
            // The cell at the top left gets the first colour. With cell 8, pixel (8, 0) gives 1 +
            // 0, which is odd, and takes the second.
            for (int y = 0; y < cv.h; ++y)
                for (int x = 0; x < cv.w; ++x) cv.put(x, y, ((x / cell + y / cell) % 2) ? d : c);
        } else if (op == "line") {
            float x0, y0, x1, y1, lw;
            if (!(steps >> x0 >> y0 >> x1 >> y1 >> lw >> cs) || lw <= 0 || !parseColour(cs, c))
                return error = "line needs x0 y0 x1 y1 width colour", false;
            float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
            for (int y = 0; y < cv.h; ++y)
                for (int x = 0; x < cv.w; ++x) {
                    float px = x + 0.5f, py = y + 0.5f;
                    // t is the position along the segment of the point nearest to the pixel's
                    // centre. Clamping it to 0..1 gives the line round ends, and a segment of no
                    // length becomes a dot.
                    float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
                    float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
                    // Compares squared distances, so half the width appears as lw * lw / 4 and no
                    // square root is needed.
                    if (ex * ex + ey * ey <= lw * lw / 4) cv.put(x, y, c);
                }
        } else if (op == "ring") {
            float cx, cy, r, rw;
            if (!(steps >> cx >> cy >> r >> rw >> cs) || rw <= 0 || !parseColour(cs, c))
                return error = "ring needs cx cy r width colour", false;
            for (int y = 0; y < cv.h; ++y)
                for (int x = 0; x < cv.w; ++x) {
                    float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                    // r is the outer edge and the width goes inwards: r 10 with width 3 paints
                    // distances 7 to 10. A width of r or more gives a full disc.
                    if (d <= r && d >= r - rw) cv.put(x, y, c);
                }
        } else if (op == "text" || op == "label") {
            // label keeps this centre; text reads its own before the two share the rest.
            float cx = cv.w / 2.0f, cy = cv.h / 2.0f;
            int size;
            std::string words;
            if (op == "text" && !(steps >> cx >> cy)) return error = "text needs cx cy size colour \"words\"", false;
            if (!(steps >> size >> cs) || !parseColour(cs, c) || !readQuoted(steps, words))
                return error = op + (op == "text" ? " needs cx cy size colour \"words\"" : " needs size colour \"words\""), false;
            if (!drawText(cv, cx, cy, size, c, words, error)) return false;
        } else {
            return error = "unknown step '" + op + "'", false;
        }
    }
    return true;
}

// Creates the missing folders above the picture first. Besides sheets, main passes it the path of
// each single picture as the manifest gives it.
bool savePng(const Canvas& cv, const std::filesystem::path& out) {
    std::filesystem::create_directories(out.parent_path());
    engine::Image image;
    return image.initWithRawData(cv.px.data(), cv.px.size(), cv.w, cv.h, engine::PixelFormat::RGBA8888) &&
           image.saveToFile(out.string());
}

// The 4096 limit bounds a canvas to 4096 * 4096 * 4 bytes, 64 MiB. w and h may have been
// overwritten even when the result is false.
bool parseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

// Goes character by character, so the ampersand of an inserted entity is not escaped again. Quotes
// are left alone because the results go only into element text, not attributes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// x and y are the frame's top-left corner in the sheet; they mean nothing until pack has set them.
struct Frame {
    std::string name;
    Canvas canvas;
    int x = 0, y = 0;
};

struct Sheet {
    // Empty when the sheet line was malformed: main then still checks the frames but writes
    // nothing.
    std::string plist;  // path in the pack, ending in ".plist"
    int line = 0;
    std::vector<Frame> frames;
};

constexpr int kPadding = 2;

// Rows of frames, tallest first, in a sheet about as wide as it is high.
bool pack(Sheet& sheet, int& width, int& height) {
    double area = 0;
    int widest = 0;
    for (const Frame& f : sheet.frames) {
        area += double(f.canvas.w + kPadding) * (f.canvas.h + kPadding);
        widest = std::max(widest, f.canvas.w);
    }
    std::vector<Frame*> order;
    // Sorting pointers leaves sheet.frames in manifest order, which is the order writeSheet lists
    // them in. The vector must not grow while these pointers are in use.
    for (Frame& f : sheet.frames) order.push_back(&f);
    // A stable sort keeps frames of equal height in manifest order, so the layout does not depend
    // on the library's sort.
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) { return a->canvas.h > b->canvas.h; });
    int x = 0, y = 0, rowHeight = 0;
    width = 0;
    // The limit is at least the widest frame, so every frame fits in a row of its own.
    int limit = std::max(widest, int(std::ceil(std::sqrt(area))));
    for (Frame* f : order) {
        if (x > 0 && x + f->canvas.w > limit) {
            x = 0;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        f->x = x;
        f->y = y;
        x += f->canvas.w + kPadding;
        rowHeight = std::max(rowHeight, f->canvas.h);
        // Measured to the frame's own edge, so the sheet has no padding at its right; the height
        // below likewise ends at the last row.
        width = std::max(width, f->x + f->canvas.w);
    }
    height = y + rowHeight;
    return width <= 4096 && height <= 4096;
}

// Packs, copies, saves the picture and then writes the list. The caller must have a non-empty
// plist path. A sheet without frames is refused before pack.
bool writeSheet(Sheet& sheet, const std::filesystem::path& outDir, std::string& error) {
    if (sheet.frames.empty()) return error = "sheet " + sheet.plist + " has no frames", false;
    int w = 0, h = 0;
    if (!pack(sheet, w, h)) return error = "sheet " + sheet.plist + " is larger than 4096 pixels", false;
    Canvas cv(w, h);
    for (const Frame& f : sheet.frames)
        for (int y = 0; y < f.canvas.h; ++y)
            std::copy_n(&f.canvas.px[size_t(y) * f.canvas.w * 4], size_t(f.canvas.w) * 4, &cv.px[(size_t(f.y + y) * w + f.x) * 4]);
    std::filesystem::path plistPath = outDir / sheet.plist;
    std::filesystem::path picturePath = plistPath;
    picturePath.replace_extension(".png");
    // The picture goes first: savePng creates the folder that the list also needs, since
    // std::ofstream creates none, and a failed picture stops the list from being written.
    if (!savePng(cv, picturePath)) return error = "cannot write " + picturePath.string(), false;

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const Frame& f : sheet.frames) {
        auto rect = [](int x, int y, int fw, int fh) {
            return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(fw) + "," + std::to_string(fh) + "}}";
        };
        std::string size = "{" + std::to_string(f.canvas.w) + "," + std::to_string(f.canvas.h) + "}";
        xml << "    <key>" << xmlEscape(f.name) << "</key>\n    <dict>\n"
            << "      <key>frame</key><string>" << rect(f.x, f.y, f.canvas.w, f.canvas.h) << "</string>\n"
            << "      <key>offset</key><string>{0,0}</string>\n"
            << "      <key>rotated</key><false/>\n"
            << "      <key>sourceColorRect</key><string>" << rect(0, 0, f.canvas.w, f.canvas.h) << "</string>\n"
            << "      <key>sourceSize</key><string>" << size << "</string>\n    </dict>\n";
    }
    xml << "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
        << "    <key>realTextureFileName</key><string>" << xmlEscape(picturePath.filename().string()) << "</string>\n"
        << "    <key>textureFileName</key><string>" << xmlEscape(picturePath.filename().string()) << "</string>\n"
        << "    <key>size</key><string>{" << w << "," << h << "}</string>\n  </dict>\n</dict>\n</plist>\n";
    std::ofstream out(plistPath, std::ios::binary | std::ios::trunc);
    // Flushing here brings out write errors that would otherwise surface only in the destructor,
    // where nobody sees them.
    if (!(out << xml.str()) || !out.flush()) return error = "cannot write " + plistPath.string(), false;
    return true;
}

}  // namespace

// Handles the manifest line by line and carries on after a bad one, so a single run reports every
// failure it meets. Exits with 2 for wrong usage, 1 for an unreadable manifest or any failure,
// otherwise 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picgen <manifest> <output folder>\n");
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "picgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::filesystem::path outDir = argv[2];
    std::string line;
    int lineNo = 0, failures = 0;
    bool inSheet = false;
    Sheet sheet;
    // Takes the line number as an argument because a sheet's errors are found at 'end' but
    // reported at the line that opened it.
    auto fail = [&](int at, const std::string& message) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], at, message.c_str());
        ++failures;
    };
    while (std::getline(manifest, line)) {
        ++lineNo;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream in(line);
        std::string path, size, error;
        int w = 0, h = 0;
        in >> path;
        if (path == "sheet") {
            std::string plist, extra;
            // The unfinished sheet is reported and then replaced below, so its frames are not
            // written.
            if (inSheet) fail(lineNo, "sheet inside the sheet of line " + std::to_string(sheet.line) + " (missing 'end')");
            // At least 7 characters means one before ".plist", and it also keeps size() - 6 from
            // wrapping round. Reading into extra catches a second word.
            if (!(in >> plist) || plist.size() < 7 || plist.compare(plist.size() - 6, 6, ".plist") != 0 || (in >> extra)) {
                fail(lineNo, "sheet needs one path ending in .plist");
                plist.clear();
            }
            // Set even after a bad sheet line, so the frames and the 'end' that follow do not each
            // raise an error of their own.
            inSheet = true;
            sheet = Sheet{plist, lineNo, {}};
            continue;
        }
        if (path == "end") {
            if (!inSheet) fail(lineNo, "'end' without a sheet");
            else if (!sheet.plist.empty() && !writeSheet(sheet, outDir, error)) fail(sheet.line, error);
            inSheet = false;
            continue;
        }
        if (path == "frame") {
            std::string name;
            if (!inSheet) {
                fail(lineNo, "'frame' outside a sheet");
                continue;
            }
            if (!(in >> name >> size) || !parseSize(size, w, h)) {
                fail(lineNo, "frame needs a name and a size WIDTHxHEIGHT (at most 4096)");
                continue;
            }
            // Each frame has its own canvas, so its steps use coordinates from the frame's corner
            // and cannot paint on a neighbour.
            Frame frame{name, Canvas(w, h)};
            if (!draw(frame.canvas, in, error)) {
                fail(lineNo, error);
                continue;
            }
            // error is still empty after a successful draw, so it can serve as the mark of a
            // duplicate. Names are the keys of the list's dictionary and must be unique within a
            // sheet.
            for (const Frame& f : sheet.frames)
                if (f.name == name) error = "frame " + name + " twice in the sheet";
            if (!error.empty()) {
                fail(lineNo, error);
                continue;
            }
            sheet.frames.push_back(std::move(frame));
            continue;
        }
        if (inSheet) {
            fail(lineNo, "only 'frame' lines and 'end' inside a sheet");
            continue;
        }
        in >> size;
        if (!parseSize(size, w, h)) {
            std::fprintf(stderr, "%s:%d: bad size '%s' (WIDTHxHEIGHT, at most 4096)\n", argv[1], lineNo, size.c_str());
            ++failures;
            continue;
        }
        Canvas canvas(w, h);
        if (!draw(canvas, in, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], lineNo, error.c_str());
            ++failures;
            continue;
        }
        std::filesystem::path out = outDir / path;
        if (!savePng(canvas, out)) fail(lineNo, "cannot write " + out.string());
    }
    // A sheet is written only at its 'end', so one still open here has produced no files.
    if (inSheet) fail(sheet.line, "sheet without 'end'");
    return failures ? 1 : 0;
}
