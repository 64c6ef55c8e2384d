/*
 * Decodes PNG and JPEG data into tightly packed 8-bit pixels, converts them to straight RGBA, and
 * encodes them back to memory or a file. Loading goes from file to bytes, from the leading bytes
 * to a decoder, and from there to the members, which are filled only once decoding has succeeded;
 * each load clears the picture first, so a failed one leaves it empty. Both codec libraries report
 * errors by a long jump, so each phase is a small function with its own setjmp that returns false,
 * while its caller owns the buffers and library structures. Encoders signal failure with an empty
 * vector.
 */
#include "engine/render/Image.h"

#include <atomic>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>


#include <jpeglib.h>
#include <png.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Shared by all pictures and atomic, so the limit can be set while another thread decodes.
std::atomic<uint64_t> g_maxPixels{Image::kDefaultMaxPixels};

// Larger files than this are not read at all: no picture of the game comes near it.
constexpr size_t kMaxFileBytes = 256u * 1024u * 1024u;

// Called before pixel memory is allocated, so a small file that claims a huge size costs nothing.
// The callers pass sizes of 32 bits or less, so the 64-bit product cannot wrap.
bool sizeAllowed(uint64_t w, uint64_t h, const char* kind) {
    if (w == 0 || h == 0) {
        log("Image: %s has no pixels (%llux%llu)", kind, (unsigned long long)w, (unsigned long long)h);
        return false;
    }
    if (w > Image::kMaxSide || h > Image::kMaxSide || w * h > g_maxPixels.load()) {
        log("Image: %s of %llux%llu pixels is larger than allowed (%llu pixels)", kind, (unsigned long long)w,
            (unsigned long long)h, (unsigned long long)g_maxPixels.load());
        return false;
    }
    return true;
}

// ---- PNG -----------------------------------------------------------------------------------------
// libpng reports errors by longjmp. Every C++ object lives outside the functions that call setjmp,
// so a jump never skips a destructor; the png structures are freed by a guard in the caller.

struct PngReader {
    // The input is borrowed, not copied, and has to outlive the reading. `pos` never passes
    // `size`.
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char error[200] = {0};
    // filled by the header phase
    png_uint_32 width = 0, height = 0;
    int channels = 0;
    size_t rowBytes = 0;
};

void pngError(png_structp png, png_const_charp msg) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    if (r) std::snprintf(r->error, sizeof r->error, "%s", msg ? msg : "unknown error");
    // libpng requires that its error handler does not return. The jump lands in the setjmp of the
    // phase that is running, which then returns false.
    png_longjmp(png, 1);
}

// Warnings are ignored, so a PNG that libpng can still read in spite of an oddity is accepted.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compared with what is left rather than as pos + count, which could wrap for a huge count.
    // Running out of data becomes an ordinary libpng error, not a short read.
    if (count > r->size - r->pos) png_error(png, "truncated data");
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
}

struct PngReadGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs on every way out of decodePNG. `info` may still be null when its creation failed, so
    // its address is passed only if it exists.
    ~PngReadGuard() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool pngReadHeader(png_structp png, png_infop info, PngReader* r) {
    // Each phase sets its own jump point, because jumping into a function that has already
    // returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, r, pngRead);
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    // The conversions bring every PNG to 8 bits a channel and one to four channels. They must be
    // requested after png_read_info and before png_read_update_info, which works out the new row
    // layout. A palette picture with a tRNS chunk, for example, ends up with 4 channels, and a
    // 1-bit grey value of 1 becomes 255.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Read after the update, so the channel count and row size are those of the converted rows,
    // not those in the file.
    r->width = png_get_image_width(png, info);
    r->height = png_get_image_height(png, info);
    r->channels = png_get_channels(png, info);
    r->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool pngReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reading on to the end chunk makes a file cut off after its last row fail as well.
    png_read_end(png, info);
    return true;
}

struct PngWriter {
    std::vector<uint8_t>* out = nullptr;
    bool failed = false;
    char error[200] = {0};
};

void pngWrite(png_structp png, png_bytep data, png_size_t count) {
    auto* w = static_cast<PngWriter*>(png_get_io_ptr(png));
    // A C++ exception must not travel through libpng's C frames, so it is caught here and turned
    // into a flag. png_error is called after the handler has ended, because a long jump out of a
    // catch block would leave the exception unfinished.
    try {
        w->out->insert(w->out->end(), data, data + count);
    } catch (...) {
        w->failed = true;
    }
    if (w->failed) png_error(png, "out of memory");
}

// Output goes to memory, so there is nothing to flush. The function still has to be given, since
// without one libpng uses its stdio flush and would treat the io pointer as a FILE.
void pngFlush(png_structp) {}

// Expects rows of 8 bits a channel laid out as colorType says. The IHDR values have to be set
// before png_write_info, which writes them out.
bool pngWriteAll(png_structp png, png_infop info, PngWriter* w, int width, int height, int colorType,
                 png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, w, pngWrite, pngFlush);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// ---- JPEG ----------------------------------------------------------------------------------------
// Same arrangement as for PNG. Warnings count as errors: libjpeg only warns about a truncated or
// damaged stream and would hand back a grey-filled picture.

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to it, and the handlers cast that
    // pointer to the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {0};
};

// libjpeg expects this handler not to return. The text is formatted before the jump, while the
// details are still in cinfo.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    longjmp(e->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings and end the decoding; trace messages, at level 0 and above, are
    // dropped.
    if (level < 0) jpegErrorExit(cinfo);
}

// Progressive files can hold thousands of tiny scans; no real picture needs more than a few dozen.
void jpegProgress(j_common_ptr cinfo) {
    // The scan counter exists only in the decompressor's structure, so the kind is checked before
    // the cast. Reaching scan 201 fails like any other libjpeg error, through the same jump.
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > 200) {
            auto* e = reinterpret_cast<JpegError*>(cinfo->err);
            std::snprintf(e->message, sizeof e->message, "too many progressive scans");
            longjmp(e->jump, 1);
        }
    }
}

// cinfo keeps pointers to `err` and `progress` beside it, so the object must stay where it is once
// the header has been read.
struct JpegReader {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
    // Set only after jpeg_create_decompress has returned, so the destructor does not destroy a
    // structure that was never set up.
    bool created = false;
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

bool jpegReadHeader(JpegReader* r, const uint8_t* data, size_t length) {
    // The error manager and the jump point come before jpeg_create_decompress, because creation
    // can itself report an error.
    r->cinfo.err = jpeg_std_error(&r->err.mgr);
    r->err.mgr.error_exit = jpegErrorExit;
    r->err.mgr.emit_message = jpegEmitMessage;
    if (setjmp(r->err.jump)) return false;
    jpeg_create_decompress(&r->cinfo);
    r->created = true;
    // These follow the creation, which clears the structure apart from a few fields and makes the
    // `mem` manager used below.
    r->progress.progress_monitor = jpegProgress;
    r->cinfo.progress = &r->progress;
    r->cinfo.mem->max_memory_to_use = 512L * 1024L * 1024L;
    // libjpeg reads straight from `data`, so the bytes must remain valid until jpegReadPixels is
    // done.
    jpeg_mem_src(&r->cinfo, data, static_cast<unsigned long>(length));
    // TRUE demands a picture: a stream that holds only tables is an error.
    jpeg_read_header(&r->cinfo, TRUE);
    return true;
}

bool jpegReadPixels(JpegReader* r, uint8_t* out, size_t rowBytes, uint32_t rows) {
    if (setjmp(r->err.jump)) return false;
    jpeg_start_decompress(&r->cinfo);
    // The caller sized `out` from the header, so the real output size is checked before a single
    // row is written into it.
    if (r->cinfo.output_height != rows || size_t(r->cinfo.output_width) * r->cinfo.output_components != rowBytes) {
        std::snprintf(r->err.message, sizeof r->err.message, "unexpected output size");
        return false;
    }
    // libjpeg moves output_scanline on as it delivers rows, which gives both the place of the next
    // row and the end of the loop.
    while (r->cinfo.output_scanline < r->cinfo.output_height) {
        JSAMPROW row = out + size_t(r->cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&r->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&r->cinfo);
    return true;
}

struct JpegWriter {
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
    ~JpegWriter() {
        if (created) jpeg_destroy_compress(&cinfo);
        // jpeg_mem_dest allocates the buffer with malloc and leaves it to the caller, so it is
        // released with free, separately from the compressor.
        std::free(buffer);
    }
};

bool jpegWriteAll(JpegWriter* w, int width, int height, int components, J_COLOR_SPACE space, int quality,
                  const uint8_t* pixels, size_t rowBytes) {
    w->cinfo.err = jpeg_std_error(&w->err.mgr);
    w->err.mgr.error_exit = jpegErrorExit;
    if (setjmp(w->err.jump)) return false;
    jpeg_create_compress(&w->cinfo);
    w->created = true;
    jpeg_mem_dest(&w->cinfo, &w->buffer, &w->size);
    w->cinfo.image_width = static_cast<JDIMENSION>(width);
    w->cinfo.image_height = static_cast<JDIMENSION>(height);
    w->cinfo.input_components = components;
    w->cinfo.in_color_space = space;
    // The input colour space has to be set first, because the defaults choose the file's colour
    // space from it. The quality follows, as the defaults would overwrite it.
    jpeg_set_defaults(&w->cinfo);
    jpeg_set_quality(&w->cinfo, quality, TRUE);
    jpeg_start_compress(&w->cinfo, TRUE);
    while (w->cinfo.next_scanline < w->cinfo.image_height) {
        // libjpeg takes rows without const but only reads them when compressing.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(w->cinfo.next_scanline) * rowBytes);
        jpeg_write_scanlines(&w->cinfo, &row, 1);
    }
    jpeg_finish_compress(&w->cinfo);
    return true;
}

// Picture files of other kinds, named in the refusal: " (it is a GIF picture)".
const char* otherPictureKind(const uint8_t* d, size_t n) {
    // A tag that would run past the end is no match, so short or null data falls through to the
    // empty text. Lengths are passed in because some tags contain a zero byte, where a string
    // comparison would stop.
    auto starts = [&](size_t at, const char* tag, size_t len) { return d && n >= at + len && std::memcmp(d + at, tag, len) == 0; };
    if (starts(0, "GIF87a", 6) || starts(0, "GIF89a", 6)) return " (it is a GIF picture, which is not read)";
    if (starts(0, "RIFF", 4) && starts(8, "WEBP", 4)) return " (it is a WebP picture, which is not read)";
    // Two letters prove little, so a minimum length is asked for too and the wording stays
    // careful.
    if (starts(0, "BM", 2) && n >= 26) return " (it looks like a BMP picture, which is not read)";
    if (starts(0, "II*\0", 4) || starts(0, "MM\0*", 4)) return " (it is a TIFF picture, which is not read)";
    if (starts(0, "\xABKTX ", 5)) return " (it is a KTX texture, which is not read)";
    if (starts(0, "PVR\x03", 4) || starts(44, "PVR!", 4)) return " (it is a PVR texture, which is not read)";
    if (starts(0, "CCZ!", 4) || starts(0, "CCZp", 4)) return " (it is a compressed texture, which is not read)";
    if (starts(0, "PKM ", 4)) return " (it is an ETC texture (PKM), which is not read)";
    if (starts(0, "DDS ", 4)) return " (it is a DDS texture, which is not read)";
    if (starts(0, "\x13\xAB\xA1\x5C", 4)) return " (it is an ASTC texture, which is not read)";
    if (starts(4, "ftypavif", 8) || starts(4, "ftypheic", 8) || starts(4, "ftypmif1", 8))
        return " (it is an AVIF or HEIF picture, which is not read)";
    // Data that detectFileType took for a JPEG never gets here, so the third byte is absent or not
    // 0xff.
    if (starts(0, "\xFF\xD8", 2)) return " (a JPEG start without the marker that follows it)";
    return "";
}

// "shots/Title.PNG" gives "png". In "a.b/c" the last dot lies before the last slash and belongs to
// a folder, so the result is empty, as it is for a name that ends in a dot.
std::string lowerExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char outside ASCII can have, hence
    // the cast to unsigned char.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::I8: return 1;
        case PixelFormat::AI88: return 2;
        case PixelFormat::RGB888: return 3;
        case PixelFormat::RGBA8888: return 4;
    }
    // Reached only by a value outside the enumeration.
    return 4;
}

// Zero brings back the default limit. A new limit applies to later size checks; pictures already
// loaded are not touched.
void Image::setMaxPixelCount(uint64_t pixels) { g_maxPixels.store(pixels ? pixels : kDefaultMaxPixels); }
uint64_t Image::getMaxPixelCount() { return g_maxPixels.load(); }

void Image::clear() {
    _width = _height = 0;
    _format = PixelFormat::RGBA8888;
    _premultiplied = false;
    _fileType = FileType::UNKNOWN;
    _pixels.clear();
    // clear() alone would keep the memory; this asks for it to be given back.
    _pixels.shrink_to_fit();
}

// Goes by the leading bytes, never by a file name, and tests the length before reading them.
Image::FileType Image::detectFileType(const uint8_t* data, size_t length) {
    static const uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data && length >= 8 && std::memcmp(data, pngSig, 8) == 0) return FileType::PNG;
    if (data && length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return FileType::JPEG;
    return FileType::UNKNOWN;
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    // The old pixels go first, so `data` must not point into this picture's own buffer.
    clear();
    switch (detectFileType(data, length)) {
        case FileType::PNG: return decodePNG(data, length);
        case FileType::JPEG: return decodeJPEG(data, length);
        case FileType::UNKNOWN: break;
    }
    log("Image: data of %zu bytes is neither PNG nor JPEG%s", length, otherPictureKind(data, length));
    return false;
}

bool Image::initWithImageFile(const std::string& path) {
    clear();
    // The file is closed on every return by the pointer's deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        log("Image: cannot open %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
        // Checked before the chunk is added, so the buffer never grows past the limit even if the
        // file is still being written to.
        if (bytes.size() + n > kMaxFileBytes) {
            log("Image: %s is too large to be a picture", path.c_str());
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // An empty file arrives here with length 0, matches no signature and is refused like any other
    // unknown data.
    if (!initWithImageData(bytes.data(), bytes.size())) {
        log("Image: cannot decode %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithRawData(const uint8_t* pixels, size_t length, int width, int height, PixelFormat format,
                            bool premultipliedAlpha) {
    // As with encoded data, `pixels` must not point into this picture, whose buffer is released
    // here.
    clear();
    // Negative sizes are caught before the cast, which would turn -1 into an enormous unsigned
    // number.
    if (width <= 0 || height <= 0 || !sizeAllowed(uint64_t(width), uint64_t(height), "raw picture")) return false;
    // Rows are taken as packed without padding: 2x3 pixels of RGB888 need 2 * 3 * 3 = 18 bytes.
    // Longer data is accepted and the rest ignored.
    size_t need = size_t(width) * size_t(height) * size_t(bytesPerPixel(format));
    if (!pixels || length < need) {
        log("Image: raw data of %zu bytes is too short for %dx%d", length, width, height);
        return false;
    }
    _pixels.assign(pixels, pixels + need);
    _width = width;
    _height = height;
    _format = format;
    // The flag is kept only for formats with alpha, so an opaque picture is not divided by alpha
    // later.
    _premultiplied = premultipliedAlpha && hasAlpha();
    return true;
}

bool Image::decodePNG(const uint8_t* data, size_t length) {
    // Declared before the guard and so destroyed after it, since the png structure points to this
    // reader.
    PngReader reader;
    reader.data = data;
    reader.size = length;
    PngReadGuard guard;
    guard.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
    if (!guard.png) return false;
    guard.info = png_create_info_struct(guard.png);
    if (!guard.info) return false;
    if (!pngReadHeader(guard.png, guard.info, &reader)) {
        log("Image: broken PNG: %s", reader.error);
        return false;
    }
    if (!sizeAllowed(reader.width, reader.height, "PNG")) return false;
    PixelFormat format;
    switch (reader.channels) {
        case 1: format = PixelFormat::I8; break;
        case 2: format = PixelFormat::AI88; break;
        case 3: format = PixelFormat::RGB888; break;
        case 4: format = PixelFormat::RGBA8888; break;
        default: log("Image: PNG with %d channels is not supported", reader.channels); return false;
    }
    // The buffer and every later user of the pixels count on rows without padding, so a different
    // row size is refused, not adjusted.
    if (reader.rowBytes != size_t(reader.width) * size_t(reader.channels)) {
        log("Image: PNG rows of unexpected size");
        return false;
    }
    std::vector<uint8_t> pixels(reader.rowBytes * reader.height);
    std::vector<png_bytep> rows(reader.height);
    // libpng wants one pointer per row. In an RGB picture 100 pixels wide, row 2 starts at byte
    // 600.
    for (png_uint_32 y = 0; y < reader.height; ++y) rows[y] = pixels.data() + size_t(y) * reader.rowBytes;
    if (!pngReadRows(guard.png, guard.info, rows.data())) {
        log("Image: broken PNG: %s", reader.error);
        return false;
    }
    _pixels = std::move(pixels);
    _width = static_cast<int>(reader.width);
    _height = static_cast<int>(reader.height);
    _format = format;
    _fileType = FileType::PNG;
    return true;
}

bool Image::decodeJPEG(const uint8_t* data, size_t length) {
    auto reader = std::make_unique<JpegReader>();
    if (!jpegReadHeader(reader.get(), data, length)) {
        log("Image: broken JPEG: %s", reader->err.message);
        return false;
    }
    auto& cinfo = reader->cinfo;
    int components;
    PixelFormat format;
    bool cmyk = false;
    // The output colour space has to be chosen between reading the header and starting to
    // decompress. libjpeg then turns YCbCr into RGB and YCCK into CMYK itself, but does not make
    // RGB out of CMYK, so that is done below.
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
            cinfo.out_color_space = JCS_GRAYSCALE;
            components = 1;
            format = PixelFormat::I8;
            break;
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo.out_color_space = JCS_RGB;
            components = 3;
            format = PixelFormat::RGB888;
            break;
        case JCS_CMYK:
        case JCS_YCCK:  // print pictures: read as CMYK, then made RGB
            cinfo.out_color_space = JCS_CMYK;
            components = 4;
            format = PixelFormat::RGB888;
            cmyk = true;
            break;
        default:
            log("Image: JPEG colour space %d is not supported", int(cinfo.jpeg_color_space));
            return false;
    }
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height, "JPEG")) return false;
    // For CMYK this is four bytes a pixel, although the finished picture has three; the surplus is
    // cut off after the conversion.
    size_t rowBytes = size_t(cinfo.image_width) * size_t(components);
    std::vector<uint8_t> pixels(rowBytes * cinfo.image_height);
    if (!jpegReadPixels(reader.get(), pixels.data(), rowBytes, cinfo.image_height)) {
        log("Image: broken JPEG: %s", reader->err.message);
        return false;
    }
    if (cmyk) {
        // Files with an Adobe marker (as print programs write them) keep CMYK inverted: 255 is no ink.
        const bool inverted = cinfo.saw_Adobe_marker;
        const size_t n = size_t(cinfo.image_width) * cinfo.image_height;
        // Converts in place. Pixel i is read from i * 4 and written to i * 3, so a write never
        // lands on a byte still to be read. Going backwards would destroy unread pixels.
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = &pixels[i * 4];
            // Both k and v are brought to the sense "255 is no ink", whichever way round the file
            // stores them.
            unsigned k = inverted ? p[3] : 255u - p[3];
            for (int c = 0; c < 3; ++c) {
                unsigned v = inverted ? p[c] : 255u - p[c];
                // Colour times black, scaled to 0..255 and rounded: v = 200 and k = 128 give
                // (25600 + 127) / 255 = 100.
                pixels[i * 3 + size_t(c)] = uint8_t((v * k + 127) / 255);
            }
        }
        pixels.resize(n * 3);
    }
    _pixels = std::move(pixels);
    _width = static_cast<int>(cinfo.image_width);
    _height = static_cast<int>(cinfo.image_height);
    _format = format;
    _fileType = FileType::JPEG;
    return true;
}

// Gives straight, not premultiplied, alpha whatever is stored. Grey is repeated into the three
// colours, formats without alpha become opaque, and an empty picture gives an empty vector.
std::vector<uint8_t> Image::toRGBA8888() const {
    std::vector<uint8_t> out(size_t(_width) * size_t(_height) * 4);
    const uint8_t* s = _pixels.data();
    uint8_t* d = out.data();
    size_t n = size_t(_width) * size_t(_height);
    switch (_format) {
        case PixelFormat::I8:
            for (size_t i = 0; i < n; ++i, d += 4) d[0] = d[1] = d[2] = s[i], d[3] = 255;
            break;
        case PixelFormat::AI88:
            for (size_t i = 0; i < n; ++i, d += 4, s += 2) d[0] = d[1] = d[2] = s[0], d[3] = s[1];
            break;
        case PixelFormat::RGB888:
            for (size_t i = 0; i < n; ++i, d += 4, s += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
            break;
        case PixelFormat::RGBA8888:
            std::memcpy(d, s, n * 4);
            break;
    }
    if (_premultiplied) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t* p = out.data() + i * 4;
            unsigned a = p[3];
            // Alpha 0 would divide by zero and its colour cannot be recovered; at alpha 255 the
            // division would change nothing.
            if (a == 0 || a == 255) continue;
            // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. The cap is for a colour larger than its alpha, which would
            // otherwise overflow the byte.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
    }
    return out;
}

std::vector<uint8_t> Image::encodePNG() const {
    if (isEmpty()) {
        log("Image: nothing to encode");
        return {};
    }
    int colorType = 0;
    switch (_format) {
        case PixelFormat::I8: colorType = PNG_COLOR_TYPE_GRAY; break;
        case PixelFormat::AI88: colorType = PNG_COLOR_TYPE_GRAY_ALPHA; break;
        case PixelFormat::RGB888: colorType = PNG_COLOR_TYPE_RGB; break;
        case PixelFormat::RGBA8888: colorType = PNG_COLOR_TYPE_RGBA; break;
    }
    std::vector<uint8_t> straight;
    const uint8_t* src = _pixels.data();
    size_t rowBytes = size_t(_width) * size_t(getBytesPerPixel());
    // PNG stores straight alpha, so premultiplied pixels go through toRGBA8888 and are written as
    // RGBA, even when the picture is AI88. Other pictures are written directly from their own
    // buffer.
    if (_premultiplied) {
        straight = toRGBA8888();
        src = straight.data();
        colorType = PNG_COLOR_TYPE_RGBA;
        rowBytes = size_t(_width) * 4;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(_height));
    // The cast is needed for libpng's row type; writing only reads the rows.
    for (int y = 0; y < _height; ++y) rows[size_t(y)] = const_cast<png_bytep>(src + size_t(y) * rowBytes);

    std::vector<uint8_t> out;
    // A first guess at the size, half the raw pixels plus a little; pngWrite lets the vector grow
    // when it is too small.
    out.reserve(rowBytes * size_t(_height) / 2 + 1024);
    PngWriter writer;
    writer.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, pngError, pngWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    bool ok = info && pngWriteAll(png, info, &writer, _width, _height, colorType, rows.data());
    // Frees both structures after success and failure alike. What was written before a failure is
    // dropped by the empty return below.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) {
        log("Image: PNG encoding failed");
        return {};
    }
    return out;
}

std::vector<uint8_t> Image::encodeJPEG(int quality) const {
    if (isEmpty()) {
        log("Image: nothing to encode");
        return {};
    }
    // Values outside 1 to 100 are pulled to the nearer end.
    quality = std::max(1, std::min(100, quality));
    std::vector<uint8_t> grey, straight;
    const uint8_t* src = _pixels.data();
    size_t rowBytes = size_t(_width) * size_t(getBytesPerPixel());
    int components = 3;
    J_COLOR_SPACE space = JCS_RGB;
    if (_premultiplied) {
        // The colours as they are meant, not darkened by their alpha (which the file drops).
        straight = toRGBA8888();
        src = straight.data();
        rowBytes = size_t(_width) * 4;
        components = 4;
        // An extension of libjpeg-turbo: four bytes a pixel with the last one ignored, so RGBA can
        // be handed over without packing it to RGB first.
        space = JCS_EXT_RGBX;
    } else {
        switch (_format) {
            case PixelFormat::I8: components = 1; space = JCS_GRAYSCALE; break;
            case PixelFormat::AI88:
                grey.resize(size_t(_width) * size_t(_height));
                // Takes the grey byte of each grey and alpha pair: g0 a0 g1 a1 becomes g0 g1. The
                // alpha is lost, and the row size shrinks to one byte a pixel.
                for (size_t i = 0; i < grey.size(); ++i) grey[i] = _pixels[i * 2];
                src = grey.data();
                rowBytes = size_t(_width);
                components = 1;
                space = JCS_GRAYSCALE;
                break;
            case PixelFormat::RGB888: break;
            case PixelFormat::RGBA8888: components = 4; space = JCS_EXT_RGBX; break;
        }
    }
    auto writer = std::make_unique<JpegWriter>();
    if (!jpegWriteAll(writer.get(), _width, _height, components, space, quality, src, rowBytes)) {
        log("Image: JPEG encoding failed: %s", writer->err.message);
        return {};
    }
    // Copied out because the writer frees its buffer on return.
    return std::vector<uint8_t>(writer->buffer, writer->buffer + writer->size);
}

// The extension decides the format. asRGB matters only for PNG, as a JPEG has no alpha in any
// case.
bool Image::saveToFile(const std::string& path, bool asRGB) const {
    if (isEmpty()) {
        log("Image: cannot save an empty picture to %s", path.c_str());
        return false;
    }
    std::string ext = lowerExtension(path);
    std::vector<uint8_t> bytes;
    if (ext == "png") {
        if (asRGB && hasAlpha()) {
            Image rgb;
            // Straight colours are taken before the alpha is dropped, so half-transparent pixels
            // are not saved darkened.
            auto rgba = toRGBA8888();
            std::vector<uint8_t> packed(size_t(_width) * size_t(_height) * 3);
            for (size_t i = 0, n = size_t(_width) * size_t(_height); i < n; ++i)
                std::memcpy(&packed[i * 3], &rgba[i * 4], 3);
            // The result needs no test here: if it fails, `rgb` stays empty, encodePNG returns
            // nothing, and the check for empty bytes below returns false.
            rgb.initWithRawData(packed.data(), packed.size(), _width, _height, PixelFormat::RGB888);
            bytes = rgb.encodePNG();
        } else {
            bytes = encodePNG();
        }
    } else if (ext == "jpg" || ext == "jpeg") {
        bytes = encodeJPEG();
    } else {
        log("Image: cannot tell the format of %s from its extension", path.c_str());
        return false;
    }
    if (bytes.empty()) return false;
    // A relative path is taken from the current folder, as it always was for pictures.
    std::error_code ec;
    // With the error code given, a failure to work out the path is reported through `ec` instead
    // of that error being thrown, and nothing is written.
    const std::string target = std::filesystem::absolute(path, ec).string();
    return !ec && FileUtils::getInstance()->writeDataToFile(bytes, target);
}

}  // namespace engine
