#include "platform/ui/Image.h"
#include "platform/foundation/ThreadTime.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimatedImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <new>

#include <immintrin.h>
#include <jpeglib.h>
#include <png.h>

namespace platform {

// Pixels shared by an image and its copies; a bundle PNG fills them on first use.
struct Image::Pixels {
    std::once_flag decoded;
    std::atomic<bool> filled = false; // `decoded` has run
    std::atomic<bool> read = false; // the file's pixels were decoded, kept or not
    std::string lazyPath;
    std::vector<std::uint8_t> rgba;
    std::mutex surfaceMutex;
    Surface surface;
};

namespace {

bool isPng(const std::vector<std::uint8_t>& b)
{
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(const std::vector<std::uint8_t>& b)
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Whether a picture of the declared size keeps within the pixel budget.
bool withinBudget(unsigned long long width, unsigned long long height)
{
    return width > 0 && height > 0 && width <= std::uint64_t(Image::kMaxPixels)
        && height <= std::uint64_t(Image::kMaxPixels) && width * height <= std::uint64_t(Image::kMaxPixels);
}

// The rows of a picture within the budget, zeroed; false when memory runs out.
bool allocatePixels(std::vector<std::uint8_t>& out, std::size_t size) noexcept
{
    try {
        out.assign(size, 0);
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

// The size a PNG's header declares, read without decoding.
bool pngDeclaredSize(const std::vector<std::uint8_t>& bytes, unsigned long long& w, unsigned long long& h)
{
    if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
        return false;
    auto word = [&](size_t at) {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16)
            | (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    w = word(16);
    h = word(20);
    return true;
}

std::atomic<double> decodeBackstop{Image::kMaxDecodeSeconds};

// A decode's far backstop: past it, the picture is refused for now.
class DecodeDeadline {
public:
    DecodeDeadline() : end_(threadProcessorSeconds() + decodeBackstop.load()) { }
    bool passed() const { return threadProcessorSeconds() >= end_; }

private:
    double end_;
};

thread_local Image::DecodeWork lastWork;

// What libpng may allocate for one chunk other than the image data (a palette,
// transparency, the few small chunks that are read at all).
constexpr png_alloc_size_t kPngChunkBytes = 256 * 1024;

// What one PNG decode reads and where its rows go. Only what the pixels need is
// read: the text chunks (tEXt, zTXt, iTXt), colour profiles and chunks libpng
// does not know are skipped unread, and the compressed image data is fed only
// until the last row arrived, so a deflate stream that goes on past the pixels
// (1 MB of it inflates to 1 GB) is never inflated.
template<class Target>
struct PngRead {
    Target& target;
    png_uint_32 format;
    DecodeDeadline deadline;
    std::uint8_t* out = nullptr;
    std::size_t stride = 0;
    png_uint_32 rows = 0;
    std::size_t rowBytes = 0;
    std::size_t produced = 0; // bytes of rows decoded, every pass counted
    std::size_t maxProduced = 0; // every row once a pass
    bool interlaced = false;
    bool spreadsRgb = false; // rows of three channels, spread into four here
    bool lastRow = false; // the last row came, in some pass
    bool done = false;
    bool tooSlow = false;
    bool overWork = false;
};

template<class Target>
void pngInfo(png_structp png, png_infop info)
{
    auto& read = *static_cast<PngRead<Target>*>(png_get_progressive_ptr(png));
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!withinBudget(width, height))
        png_error(png, "over the pixel budget");
    // Whatever the file holds becomes four 8-bit channels in `format`'s order. An
    // opaque 8-bit RGB picture in one pass (what the bundle holds) is spread into
    // them by pngRow in one go, where libpng would make two passes over each row.
    read.spreadsRgb = colour == PNG_COLOR_TYPE_RGB && depth == 8 && interlace == PNG_INTERLACE_NONE
        && !png_get_valid(png, info, PNG_INFO_tRNS);
    if (!read.spreadsRgb) {
        png_set_expand(png);
        png_set_scale_16(png);
        if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        if (read.format == PNG_FORMAT_BGRA)
            png_set_bgr(png);
        if (read.format == PNG_FORMAT_ARGB)
            png_set_swap_alpha(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * (read.spreadsRgb ? 3 : 4)
        || png_get_bit_depth(png, info) != 8)
        png_error(png, "unexpected row layout");
    read.out = read.target(static_cast<int>(width), static_cast<int>(height), read.stride);
    if (!read.out || read.stride < std::size_t(width) * 4)
        png_error(png, "no room for the pixels");
    read.rows = height;
    read.rowBytes = std::size_t(width) * 4;
    read.maxProduced = read.rowBytes * height * std::size_t(std::max(passes, 1));
    read.interlaced = passes > 1;
}

// One row of RGB as four opaque channels; R, G, B and A are where each goes.
template<int R, int G, int B, int A>
void spreadRgb(const png_byte* from, std::uint8_t* to, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, from += 3, to += 4) {
        to[R] = from[0];
        to[G] = from[1];
        to[B] = from[2];
        to[A] = 0xFF;
    }
}

// The same, four pixels a step with SSSE3's byte shuffle (twelve bytes in,
// sixteen out): a full-screen picture's rows in a fifth of the instructions.
template<int R, int G, int B, int A>
__attribute__((target("ssse3"))) void spreadRgbShuffled(
    const png_byte* from, std::uint8_t* to, std::size_t pixels)
{
    alignas(16) signed char order[16];
    for (int p = 0; p < 4; ++p) {
        order[4 * p + R] = static_cast<signed char>(3 * p);
        order[4 * p + G] = static_cast<signed char>(3 * p + 1);
        order[4 * p + B] = static_cast<signed char>(3 * p + 2);
        order[4 * p + A] = -128; // a zero, then the opaque alpha
    }
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(order));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFFu << (8 * A)));
    std::size_t i = 0;
    // A step reads sixteen bytes, so six pixels (eighteen bytes) must remain.
    for (; i + 6 <= pixels; i += 4, from += 12, to += 16) {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_shuffle_epi8(rgb, shuffle), opaque));
    }
    spreadRgb<R, G, B, A>(from, to, pixels - i);
}

template<int R, int G, int B, int A>
void spreadRgbOn(const png_byte* from, std::uint8_t* to, std::size_t pixels)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles)
        spreadRgbShuffled<R, G, B, A>(from, to, pixels);
    else
        spreadRgb<R, G, B, A>(from, to, pixels);
}

void spreadRgbRow(const png_byte* from, std::uint8_t* to, std::size_t pixels, png_uint_32 format)
{
    if (format == PNG_FORMAT_BGRA)
        spreadRgbOn<2, 1, 0, 3>(from, to, pixels);
    else if (format == PNG_FORMAT_ARGB)
        spreadRgbOn<1, 2, 3, 0>(from, to, pixels);
    else
        spreadRgbOn<0, 1, 2, 3>(from, to, pixels);
}

template<class Target>
void pngRow(png_structp png, png_bytep row, png_uint_32 number, int pass)
{
    auto& read = *static_cast<PngRead<Target>*>(png_get_progressive_ptr(png));
    if (read.deadline.passed()) {
        read.tooSlow = true;
        png_error(png, "decoding took too long");
    }
    read.produced += read.rowBytes;
    lastWork.bytesProduced = read.produced;
    if (read.produced > read.maxProduced) {
        read.overWork = true;
        png_error(png, "more rows than the picture's passes hold");
    }
    if (row && number < read.rows) {
        std::uint8_t* to = read.out + std::size_t(number) * read.stride;
        if (read.spreadsRgb)
            spreadRgbRow(row, to, read.rowBytes / 4, read.format);
        else
            png_progressive_combine_row(png, to, row);
    }
    // The last row of the last pass; an interlaced picture too small to have
    // rows in the seventh pass is whole at its end, once its last row came.
    if (number + 1 == read.rows) {
        read.lastRow = true;
        read.done = read.done || !read.interlaced || pass == 6;
    }
}

template<class Target>
void pngEnd(png_structp png, png_infop)
{
    auto& read = *static_cast<PngRead<Target>*>(png_get_progressive_ptr(png));
    read.done = read.done || read.lastRow;
}

void pngWarning(png_structp, png_const_charp) { }

// A damaged picture is refused quietly (libpng's own handler prints it).
[[noreturn]] void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Decodes PNG bytes as straight pixels (`format`: libpng's four-channel layout)
// into the rows `target(width, height, stride)` gives (nullptr refuses the
// picture): `stride` bytes a row, at least width × 4; `refusal` tells why a
// picture was refused (Damaged unless it took too much work or time). A file of
// the program's own bundle (`bundled`), installed with the program itself, skips
// the checksum of its inflated data, a quarter of its decoding; the chunks' own
// checks stay. No C++ object with a destructor lives between libpng's setjmp and
// its longjmp.
template<class Target>
bool decodePngInto(const std::vector<std::uint8_t>& bytes, Target target,
    png_uint_32 format = PNG_FORMAT_RGBA, Image::Refusal* refusal = nullptr, bool bundled = false)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngRead<Target> read{target, format, DecodeDeadline()};
    lastWork.bytesProduced = 0;
    if (setjmp(png_jmpbuf(png))) {
        if (refusal)
            *refusal = read.tooSlow ? Image::Refusal::TookTooLong
                : read.overWork     ? Image::Refusal::OverWork
                                    : Image::Refusal::Damaged;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff); // the pixel budget is checked in pngInfo
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, kPngChunkBytes);
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 6);
    png_set_benign_errors(png, 1);
    if (bundled)
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_progressive_read_fn(png, &read, pngInfo<Target>, pngRow<Target>, pngEnd<Target>);
    // Fed in pieces, so that decoding stops soon after the last row.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < bytes.size() && !read.done; at += kPiece) {
        if (read.deadline.passed()) {
            read.tooSlow = true;
            png_error(png, "decoding took too long");
        }
        lastWork.bytesRead = at + std::min(kPiece, bytes.size() - at);
        png_process_data(
            png, info, const_cast<png_bytep>(bytes.data() + at), std::min(kPiece, bytes.size() - at));
    }
    const bool complete = read.done && read.out;
    png_destroy_read_struct(&png, &info, nullptr);
    if (!complete && refusal)
        *refusal = Image::Refusal::Damaged;
    return complete;
}

bool decodePng(const std::vector<std::uint8_t>& bytes, int& w, int& h, std::vector<std::uint8_t>& out,
    Image::Refusal* refusal = nullptr, bool bundled = false)
{
    bool noMemory = false;
    const bool decoded = decodePngInto(
        bytes,
        [&](int width, int height, std::size_t& stride) -> std::uint8_t* {
            w = width;
            h = height;
            stride = std::size_t(width) * 4;
            noMemory = !allocatePixels(out, stride * std::size_t(height));
            return noMemory ? nullptr : out.data();
        },
        PNG_FORMAT_RGBA, refusal, bundled);
    if (!decoded && noMemory && refusal)
        *refusal = Image::Refusal::NoMemory;
    return decoded;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) { }

// Checked by libjpeg as it works (every row of coefficients, every scan): a
// progressive picture's scans are each a pass over the whole picture, and a
// scan can be a few bytes, so 110 KB can hold 10,000 of them (22 s of work).
struct JpegProgress {
    jpeg_progress_mgr mgr;
    DecodeDeadline deadline;
    bool overWork = false;
    bool tooSlow = false;
};

void jpegProgress(j_common_ptr info)
{
    auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor)
        lastWork.scans = decompress->input_scan_number;
    if (info->is_decompressor && decompress->input_scan_number > Image::kMaxJpegScans) {
        progress->overWork = true;
        info->err->error_exit(info);
    }
    if (progress->deadline.passed()) {
        progress->tooSlow = true;
        info->err->error_exit(info);
    }
}

// The memory libjpeg may take for its own tables and buffers: a progressive
// picture keeps every coefficient (up to 8 bytes a pixel) until its last scan.
constexpr long kJpegWorkingMemory = long(Image::kMaxPixels) * 8;

// No C++ objects with destructors live between setjmp and longjmp here: `out`
// is the caller's, and filled only between libjpeg calls. The declared size is
// checked before libjpeg or this function allocates anything for the pixels.
bool decodeJpeg(const std::vector<std::uint8_t>& bytes, int& w, int& h, std::vector<std::uint8_t>& out,
    Image::Refusal& refusal)
{
    jpeg_decompress_struct info;
    JpegError err;
    JpegProgress progress{};
    progress.mgr.progress_monitor = jpegProgress;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        refusal = progress.tooSlow ? Image::Refusal::TookTooLong
            : progress.overWork    ? Image::Refusal::OverWork
                                   : Image::Refusal::Damaged;
        return false;
    }
    jpeg_create_decompress(&info);
    lastWork.bytesProduced = 0;
    info.progress = &progress.mgr;
    info.mem->max_memory_to_use = kJpegWorkingMemory;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!withinBudget(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        refusal = info.image_width > 0 && info.image_height > 0 ? Image::Refusal::OverBudget
                                                                : Image::Refusal::Damaged;
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    w = static_cast<int>(info.output_width);
    h = static_cast<int>(info.output_height);
    if (!withinBudget(info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        refusal = Image::Refusal::Damaged;
        return false;
    }
    if (!allocatePixels(out, static_cast<size_t>(w) * h * 4)) {
        jpeg_destroy_decompress(&info);
        refusal = Image::Refusal::NoMemory;
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data() + static_cast<size_t>(info.output_scanline) * w * 4;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break; // suspended: the data ended (libjpeg fills the rest as grey)
        lastWork.bytesProduced += static_cast<size_t>(w) * 4;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool encodeJpeg(
    const std::uint8_t* rgba, int w, int h, int quality, unsigned char** out, unsigned long* outSize)
{
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    *out = nullptr;
    *outSize = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(rgba) + static_cast<size_t>(info.next_scanline) * w * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The orientation tag of a JPEG's Exif block (Up when there is none).
ImageOrientation jpegOrientation(const std::vector<std::uint8_t>& b)
{
    size_t i = 2;
    while (i + 4 <= b.size() && b[i] == 0xFF) {
        unsigned marker = b[i + 1];
        size_t len = (static_cast<size_t>(b[i + 2]) << 8) | b[i + 3];
        if (marker == 0xDA || len < 2 || i + 2 + len > b.size())
            break;
        if (marker == 0xE1 && len >= 16 && std::memcmp(&b[i + 4], "Exif\0\0", 6) == 0) {
            size_t t = i + 10; // TIFF header
            size_t end = i + 2 + len;
            bool little = b[t] == 'I';
            auto u16 = [&](size_t at) -> unsigned {
                if (at + 2 > end)
                    return 0;
                return little ? (b[at] | (b[at + 1] << 8)) : ((b[at] << 8) | b[at + 1]);
            };
            auto u32 = [&](size_t at) -> size_t {
                if (at + 4 > end)
                    return 0;
                return little ? (size_t(b[at]) | (size_t(b[at + 1]) << 8) | (size_t(b[at + 2]) << 16)
                           | (size_t(b[at + 3]) << 24))
                              : ((size_t(b[at]) << 24) | (size_t(b[at + 1]) << 16) | (size_t(b[at + 2]) << 8)
                                  | size_t(b[at + 3]));
            };
            size_t ifd = t + u32(t + 4);
            unsigned count = u16(ifd);
            for (unsigned e = 0; e < count; ++e) {
                size_t entry = ifd + 2 + static_cast<size_t>(e) * 12;
                if (entry + 12 > end)
                    break;
                if (u16(entry) == 0x0112) {
                    switch (u16(entry + 8)) {
                    case 2:
                        return ImageOrientation::UpMirrored;
                    case 3:
                        return ImageOrientation::Down;
                    case 4:
                        return ImageOrientation::DownMirrored;
                    case 5:
                        return ImageOrientation::LeftMirrored;
                    case 6:
                        return ImageOrientation::Right;
                    case 7:
                        return ImageOrientation::RightMirrored;
                    case 8:
                        return ImageOrientation::Left;
                    default:
                        return ImageOrientation::Up;
                    }
                }
            }
            break;
        }
        i += 2 + len;
    }
    return ImageOrientation::Up;
}

// The pixel size of a PNG file from its header, without decoding it, and
// whether it is opaque (no alpha channel and no transparent colour).
bool pngFileHeader(const std::string& path, int& w, int& h, bool& opaque)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    // libpng sets the alpha flag for a tRNS chunk too.
    opaque = (image.format & PNG_FORMAT_FLAG_ALPHA) == 0;
    png_image_free(&image);
    return withinBudget(image.width, image.height);
}

// Reads at most `limit` bytes; false when the file cannot be read or holds more
// (then `out` holds one byte past the limit). Only a regular file is read: a
// name that stands for a pipe is not waited on (FileSystem::readFirst).
bool readFileUpTo(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out)
{
    return FileSystem::readFirst(path, limit + 1, out) && out.size() <= limit;
}

std::mutex cacheMutex;
std::map<std::string, ImagePtr>& cache()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::map<std::string, ImagePtr>& c = *new std::map<std::string, ImagePtr>;
    return c;
}

bool swapsAxes(ImageOrientation o)
{
    return o == ImageOrientation::Left || o == ImageOrientation::Right || o == ImageOrientation::LeftMirrored
        || o == ImageOrientation::RightMirrored;
}

} // namespace

ImagePtr Image::named(const std::string& name)
{
    if (name.empty())
        return nullptr;
    {
        std::lock_guard lock(cacheMutex);
        auto it = cache().find(name);
        if (it != cache().end())
            return it->second;
    }
    std::string base = name, ext;
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size() && name.find('/', dot) == std::string::npos) {
        std::string e = name.substr(dot);
        if (e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".PNG" || e == ".JPG") {
            base = name.substr(0, dot);
            ext = e;
        }
    }
    std::vector<std::pair<std::string, double>> candidates;
    if (!ext.empty()) {
        candidates = {{base + "@2x" + ext, 2}, {name, 1}};
    } else {
        candidates = {
            {name + "@2x.png", 2}, {name + ".png", 1}, {name + "@2x.jpg", 2}, {name + ".jpg", 1}, {name, 1}};
    }
    auto image = std::make_shared<Image>();
    for (auto& [file, scale] : candidates) {
        std::string path = AppPaths::bundleResource(file);
        if (path.empty())
            continue;
        // PNGs wait for their first drawing; the header gives the size now.
        int w = 0, h = 0;
        bool opaque = false;
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0
            && pngFileHeader(path, w, h, opaque)) {
            image->pixels_ = std::make_shared<Pixels>();
            image->pixels_->lazyPath = path;
            image->pixelWidth_ = w;
            image->pixelHeight_ = h;
            image->path_ = path;
            image->scale_ = scale;
            image->knownOpaque_ = opaque;
            break;
        }
        if (auto decoded = fromFile(path)) {
            *image = *decoded;
            image->scale_ = scale;
            break;
        }
    }
    image->name_ = name;
    std::lock_guard lock(cacheMutex);
    cache()[name] = image;
    return image;
}

void Image::clearCache()
{
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

ImagePtr Image::fromData(const std::vector<std::uint8_t>& bytes, double scale)
{
    Refusal ignored = Refusal::None;
    return fromData(bytes, scale, ignored);
}

Image::DecodeWork Image::lastDecodeWork()
{
    return lastWork;
}

ImagePtr Image::fromData(const std::vector<std::uint8_t>& bytes, double scale, Refusal& refusal)
{
    refusal = Refusal::None;
    lastWork = {};
    lastWork.bytesRead = bytes.size(); // unless a decoder reads less
    try {
        if (AnimatedImage::isGif(bytes)) {
            if (!AnimatedImage::fitsBudget(bytes)) {
                refusal = Refusal::OverBudget;
                return nullptr;
            }
            auto animated = AnimatedImage::fromData(bytes, scale, 1);
            if (!animated)
                refusal = Refusal::Damaged;
            return animated ? animated->firstFrame() : nullptr;
        }
        auto image = std::make_shared<Image>();
        image->pixels_ = std::make_shared<Pixels>();
        int w = 0, h = 0;
        if (isPng(bytes)) {
            unsigned long long declaredWidth = 0, declaredHeight = 0;
            if (pngDeclaredSize(bytes, declaredWidth, declaredHeight)
                && !withinBudget(declaredWidth, declaredHeight) && declaredWidth > 0 && declaredHeight > 0) {
                refusal = Refusal::OverBudget;
                return nullptr;
            }
            if (!decodePng(bytes, w, h, image->pixels_->rgba, &refusal))
                return nullptr;
        } else if (isJpeg(bytes)) {
            if (!decodeJpeg(bytes, w, h, image->pixels_->rgba, refusal))
                return nullptr;
            image->orientation_ = jpegOrientation(bytes);
        } else {
            refusal = Refusal::NotAPicture;
            return nullptr;
        }
        image->pixelWidth_ = w;
        image->pixelHeight_ = h;
        image->scale_ = scale > 0 ? scale : 1;
        return image;
    } catch (const std::bad_alloc&) {
        refusal = Refusal::NoMemory;
        return nullptr;
    }
}

void Image::setDecodeBackstopForTests(double seconds)
{
    decodeBackstop = seconds < 0 ? kMaxDecodeSeconds : seconds;
}

double Image::decodeBackstopForTests()
{
    return decodeBackstop.load();
}

namespace {

std::atomic<int> decodesInFlight{0};

// Held by a decode's tasks: the decode counts until its last task is gone (run,
// or dropped with the main loop's pending tasks).
struct DecodeInFlight {
    DecodeInFlight() { ++decodesInFlight; }
    ~DecodeInFlight() { --decodesInFlight; }
    DecodeInFlight(const DecodeInFlight&) = delete;
    DecodeInFlight& operator=(const DecodeInFlight&) = delete;
};

} // namespace

void Image::decodeInBackground(std::vector<std::uint8_t> bytes, Decoded done, double scale)
{
    decodeInBackground(std::move(bytes), std::move(done), scale, Size{});
}

void Image::decodeInBackground(std::vector<std::uint8_t> bytes, Decoded done, double scale, Size coverPixels)
{
    auto flight = std::make_shared<DecodeInFlight>();
    dispatchBackground(
        [bytes = std::move(bytes), done = std::move(done), scale, coverPixels, flight]() mutable {
            Refusal refusal = Refusal::None;
            ImagePtr image = reducedToCover(fromData(bytes, scale, refusal), coverPixels);
            bytes = {};
            RunLoop::main().post([done = std::move(done), image = std::move(image), refusal, flight] {
                done(image, refusal);
            });
        });
}

void Image::decodeFileInBackground(std::string path, Decoded done, double scale, Size coverPixels)
{
    auto flight = std::make_shared<DecodeInFlight>();
    dispatchBackground(
        [path = std::move(path), done = std::move(done), scale, coverPixels, flight]() mutable {
            Refusal refusal = Refusal::None;
            ImagePtr image;
            std::error_code error;
            const auto size = std::filesystem::file_size(path, error);
            std::vector<std::uint8_t> bytes;
            if (error) {
                refusal = Refusal::NotAPicture;
            } else if (size > kMaxFileBytes) {
                refusal = Refusal::OverBudget;
            } else if (!readFileUpTo(path, kMaxFileBytes, bytes)) {
                // Unreadable, or grown past the bound since its size was read.
                refusal = bytes.size() > kMaxFileBytes ? Refusal::OverBudget : Refusal::NotAPicture;
            } else {
                image = reducedToCover(fromData(bytes, scale, refusal), coverPixels);
            }
            bytes = {};
            RunLoop::main().post([done = std::move(done), image = std::move(image), refusal, flight] {
                done(image, refusal);
            });
        });
}

Size Image::reducedPixels(Size stored, ImageOrientation orientation, Size pixels)
{
    if (stored.width <= 0 || stored.height <= 0 || pixels.width <= 0 || pixels.height <= 0)
        return stored;
    // The stored pixels run along the picture's unturned axes.
    if (swapsAxes(orientation))
        std::swap(pixels.width, pixels.height);
    const double factor = std::max(pixels.width / stored.width, pixels.height / stored.height);
    if (factor >= 1)
        return stored;
    return {std::clamp(std::ceil(stored.width * factor), 1.0, stored.width),
        std::clamp(std::ceil(stored.height * factor), 1.0, stored.height)};
}

ImagePtr Image::reducedToCover(const ImagePtr& image, Size pixels)
{
    if (!image || !image->hasPixels())
        return image;
    const int fromWidth = image->pixelWidth_, fromHeight = image->pixelHeight_;
    const Size target
        = reducedPixels(Size{double(fromWidth), double(fromHeight)}, image->orientation_, pixels);
    const int width = int(target.width), height = int(target.height);
    if (width == fromWidth && height == fromHeight)
        return image;
    const std::vector<std::uint8_t>& from = image->rgba();
    std::vector<std::uint8_t> to(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const int y0 = int(std::int64_t(y) * fromHeight / height);
        const int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * fromHeight / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = int(std::int64_t(x) * fromWidth / width);
            const int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * fromWidth / width));
            // Colours weighted by their alpha, so clear pixels lend no colour.
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row = from.data() + (std::size_t(sy) * fromWidth + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4) {
                    r += std::uint64_t(row[0]) * row[3];
                    g += std::uint64_t(row[1]) * row[3];
                    b += std::uint64_t(row[2]) * row[3];
                    a += row[3];
                }
            }
            const std::uint64_t count = std::uint64_t(y1 - y0) * std::uint64_t(x1 - x0);
            std::uint8_t* out = to.data() + (std::size_t(y) * width + x) * 4;
            if (a > 0) {
                out[0] = std::uint8_t((r + a / 2) / a);
                out[1] = std::uint8_t((g + a / 2) / a);
                out[2] = std::uint8_t((b + a / 2) / a);
            }
            out[3] = std::uint8_t((a + count / 2) / count);
        }
    }
    auto reduced = std::make_shared<Image>(*image);
    reduced->pixelWidth_ = width;
    reduced->pixelHeight_ = height;
    reduced->pixels_ = std::make_shared<Pixels>();
    reduced->pixels_->rgba = std::move(to);
    reduced->scale_ = image->scale_ * double(width) / fromWidth;
    reduced->path_.clear();
    return reduced;
}

int Image::backgroundDecodes()
{
    return decodesInFlight;
}

long long Image::declaredPixels(const std::vector<std::uint8_t>& bytes)
{
    unsigned long long width = 0, height = 0;
    if (isPng(bytes)) {
        if (!pngDeclaredSize(bytes, width, height))
            return -1;
    } else if (isJpeg(bytes)) {
        // The first frame header (SOF0–SOF15 less DHT, JPG and DAC).
        size_t i = 2;
        while (i + 9 <= bytes.size() && bytes[i] == 0xFF) {
            const unsigned marker = bytes[i + 1];
            if (marker == 0xFF) {
                ++i; // fill byte
                continue;
            }
            const size_t length = (size_t(bytes[i + 2]) << 8) | bytes[i + 3];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                height = (unsigned(bytes[i + 5]) << 8) | bytes[i + 6];
                width = (unsigned(bytes[i + 7]) << 8) | bytes[i + 8];
                break;
            }
            if (marker == 0xDA || length < 2)
                return -1;
            i += 2 + length;
        }
        if (width == 0)
            return -1;
    } else if (AnimatedImage::isGif(bytes) && bytes.size() >= 10) {
        width = bytes[6] | (unsigned(bytes[7]) << 8);
        height = bytes[8] | (unsigned(bytes[9]) << 8);
    } else {
        return -1;
    }
    const unsigned long long limit = 1ULL << 31;
    return static_cast<long long>(std::min(width, limit) * std::min(height, limit));
}

ImagePtr Image::fromFile(const std::string& path)
{
    // A file larger than any picture may be is not read whole.
    std::vector<std::uint8_t> bytes;
    if (!readFileUpTo(path, kMaxFileBytes, bytes))
        return nullptr;
    double scale = path.find("@2x.") != std::string::npos ? 2
        : path.find("@3x.") != std::string::npos          ? 3
                                                          : 1;
    auto decoded = fromData(bytes, scale);
    if (!decoded)
        return nullptr;
    auto image = std::make_shared<Image>(*decoded);
    image->path_ = path;
    return image;
}

ImagePtr Image::fromPixels(int width, int height, std::vector<std::uint8_t> rgba, double scale)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->pixelWidth_ = width;
    image->pixelHeight_ = height;
    image->pixels_ = std::make_shared<Pixels>();
    image->pixels_->rgba = std::move(rgba);
    image->scale_ = scale > 0 ? scale : 1;
    return image;
}

const std::vector<std::uint8_t>& Image::rgba() const
{
    static const std::vector<std::uint8_t> none;
    if (!pixels_)
        return none;
    Pixels& p = *pixels_;
    std::call_once(p.decoded, [&] {
        if (p.lazyPath.empty())
            return;
        std::vector<std::uint8_t> bytes;
        int w = 0, h = 0;
        // A file that changed under us keeps its pixels only when its size still fits.
        if (!readFileUpTo(p.lazyPath, Image::kMaxFileBytes, bytes) || !decodePng(bytes, w, h, p.rgba, nullptr, true)
            || w != pixelWidth_ || h != pixelHeight_)
            p.rgba.clear();
        p.read = true;
        p.filled = true;
    });
    return p.rgba;
}

bool Image::copyPixels(std::uint8_t* out, std::size_t stride, ChannelOrder order) const
{
    const std::size_t rowBytes = std::size_t(std::max(pixelWidth_, 0)) * 4;
    if (!pixels_ || rowBytes == 0 || pixelHeight_ <= 0 || stride < rowBytes)
        return false;
    const Pixels& p = *pixels_;
    if (!p.lazyPath.empty() && !p.filled) {
        // Straight from the file into `out`: no copy of the pixels stays here.
        const png_uint_32 format = order == ChannelOrder::Bgra ? PNG_FORMAT_BGRA
            : order == ChannelOrder::Argb                      ? PNG_FORMAT_ARGB
                                                               : PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> bytes;
        pixels_->read = true;
        return readFileUpTo(p.lazyPath, Image::kMaxFileBytes, bytes)
            && decodePngInto(
                bytes,
                [&](int w, int h, std::size_t& rowStride) -> std::uint8_t* {
                    rowStride = stride;
                    return w == pixelWidth_ && h == pixelHeight_ ? out : nullptr;
                },
                format, nullptr, true);
    }
    const std::vector<std::uint8_t>& pixels = rgba();
    if (pixels.size() < rowBytes * std::size_t(pixelHeight_))
        return false;
    for (int y = 0; y < pixelHeight_; ++y) {
        const std::uint8_t* from = pixels.data() + std::size_t(y) * rowBytes;
        std::uint8_t* to = out + std::size_t(y) * stride;
        if (order == ChannelOrder::Rgba) {
            std::memcpy(to, from, rowBytes);
            continue;
        }
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            const std::uint8_t r = from[i], g = from[i + 1], b = from[i + 2], a = from[i + 3];
            if (order == ChannelOrder::Bgra) {
                to[i] = b, to[i + 1] = g, to[i + 2] = r, to[i + 3] = a;
            } else {
                to[i] = a, to[i + 1] = r, to[i + 2] = g, to[i + 3] = b;
            }
        }
    }
    return true;
}

bool Image::isDecoded() const
{
    return pixels_ && (pixels_->lazyPath.empty() || pixels_->read);
}

std::size_t Image::heldBytes() const
{
    if (!pixels_)
        return 0;
    std::size_t bytes = pixels_->lazyPath.empty() || pixels_->filled ? pixels_->rgba.size() : 0;
    std::lock_guard lock(pixels_->surfaceMutex);
    if (pixels_->surface)
        bytes += pixels_->surface->heldBytes();
    return bytes;
}

Image::Surface Image::drawingSurface(const std::function<Surface(const Image&)>& make) const
{
    if (!pixels_)
        return nullptr;
    std::lock_guard lock(pixels_->surfaceMutex);
    if (!pixels_->surface)
        pixels_->surface = make(*this);
    return pixels_->surface;
}

Size Image::size() const
{
    Size s{pixelWidth_ / scale_, pixelHeight_ / scale_};
    if (swapsAxes(orientation_))
        std::swap(s.width, s.height);
    return s;
}

ImagePtr Image::stretchable(double leftCapWidth, double topCapHeight) const
{
    auto copy = std::make_shared<Image>(*this);
    Size s = size();
    copy->capInsets_ = EdgeInsets{topCapHeight, leftCapWidth,
        topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0,
        leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0};
    copy->resizable_ = true;
    return copy;
}

ImagePtr Image::resizable(const EdgeInsets& caps) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = caps;
    copy->resizable_ = true;
    return copy;
}

ImagePtr Image::withOrientation(ImageOrientation orientation) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->orientation_ = orientation;
    return copy;
}

namespace {

// The pixels as they appear upright.
std::vector<std::uint8_t> upright(
    const std::vector<std::uint8_t>& src, int w, int h, ImageOrientation o, int& ow, int& oh)
{
    if (o == ImageOrientation::Up) {
        ow = w;
        oh = h;
        return src;
    }
    bool swap = swapsAxes(o);
    ow = swap ? h : w;
    oh = swap ? w : h;
    std::vector<std::uint8_t> out(src.size());
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            int sx = 0, sy = 0;
            switch (o) {
            case ImageOrientation::Down:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case ImageOrientation::Left:
                sx = w - 1 - y;
                sy = x;
                break; // stored turned right
            case ImageOrientation::Right:
                sx = y;
                sy = h - 1 - x;
                break; // stored turned left
            case ImageOrientation::UpMirrored:
                sx = w - 1 - x;
                sy = y;
                break;
            case ImageOrientation::DownMirrored:
                sx = x;
                sy = h - 1 - y;
                break;
            case ImageOrientation::LeftMirrored:
                sx = y;
                sy = x;
                break;
            case ImageOrientation::RightMirrored:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            default:
                sx = x;
                sy = y;
                break;
            }
            std::memcpy(
                &out[(static_cast<size_t>(y) * ow + x) * 4], &src[(static_cast<size_t>(sy) * w + sx) * 4], 4);
        }
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> Image::jpegData(double quality) const
{
    if (rgba().empty())
        return {};
    int w = 0, h = 0;
    auto px = upright(rgba(), pixelWidth_, pixelHeight_, orientation_, w, h);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int q = std::clamp(static_cast<int>(quality * 100 + 0.5), 1, 100);
    if (!encodeJpeg(px.data(), w, h, q, &out, &size))
        return {};
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<std::uint8_t> Image::pngData() const
{
    if (rgba().empty())
        return {};
    int w = 0, h = 0;
    auto px = upright(rgba(), pixelWidth_, pixelHeight_, orientation_, w, h);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, px.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

std::string Image::describe() const
{
    if (!name_.empty())
        return name_;
    char buf[48];
    std::snprintf(buf, sizeof buf, "<%dx%d>", pixelWidth_, pixelHeight_);
    return buf;
}

} // namespace platform
