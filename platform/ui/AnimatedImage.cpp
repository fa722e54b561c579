/*
 * Turns GIF bytes into whole-canvas pictures, each with its delay in seconds. fromData() checks
 * the signature, walks the raw blocks against the budget, then lets giflib pull records from
 * memory through readBytes(). Frames are painted in turn onto one RGBA canvas, and what a frame
 * leaves there, after its disposal, is the ground for the next. Control data from an extension
 * waits in a local until the image it governs arrives. Damage stops the loop but keeps the frames
 * already finished.
 */
#include "platform/ui/AnimatedImage.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Read position over borrowed bytes, which must outlive the giflib handle. The offset never passes
// the size, so the subtraction in readBytes() cannot wrap.
struct Reader {
    const std::vector<std::uint8_t>* bytes;
    size_t offset = 0;
};

// giflib's input callback: near the end it returns fewer bytes than wanted, which giflib takes as
// a read error.
int readBytes(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* r = static_cast<Reader*>(gif->UserData);
    const size_t n = std::min<size_t>(static_cast<size_t>(wanted), r->bytes->size() - r->offset);
    std::memcpy(out, r->bytes->data() + r->offset, n);
    r->offset += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Low byte first: 0x40 0x01 gives 320. The caller makes sure that at + 1 is inside the data.
std::uint16_t gifWord(const std::vector<std::uint8_t>& bytes, size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Walks the file's blocks without decoding anything and tells whether its
// frames fit the budget: the canvas, and each frame costing its canvas (or its
// own rectangle, when larger), since each becomes a whole picture. A cut or
// damaged tail ends the walk; the frames before it count.
bool gifFitsBudget(const std::vector<std::uint8_t>& bytes)
{
    // The signature takes 6 bytes and the screen descriptor 7, so the fixed reads up to index 10
    // are in range after this.
    if (bytes.size() < 13)
        return false;
    const long long canvas = static_cast<long long>(gifWord(bytes, 6)) * gifWord(bytes, 8);
    if (canvas > AnimatedImage::kMaxCanvasPixels)
        return false;
    // Bit 7 says a table is present; the low three bits n mean 2^(n+1) colours of 3 bytes. For
    // 0xF7, n is 7 and the table takes 3 << 8 = 768 bytes.
    auto colourTable = [](std::uint8_t packed) { return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0u; };
    size_t at = 13 + colourTable(bytes[10]);
    auto skipSubBlocks = [&] {
        // Each sub-block is a length byte and that many bytes; length 0 ends the chain. A length
        // may carry `at` past the end, which the loop conditions catch before the next read.
        while (at < bytes.size()) {
            const std::uint8_t length = bytes[at++];
            if (length == 0)
                return;
            at += length;
        }
    };
    long long spent = 0;
    int frames = 0;
    while (at < bytes.size()) {
        const std::uint8_t kind = bytes[at];
        if (kind == 0x21) { // extension: label, then sub-blocks
            at += 2;
            skipSubBlocks();
        } else if (kind == 0x2C && at + 10 <= bytes.size()) { // image descriptor
            const long long area = static_cast<long long>(gifWord(bytes, at + 5)) * gifWord(bytes, at + 7);
            // On a 100 × 100 canvas a 10 × 10 frame still costs 10,000 pixels, because fromData()
            // stores the full canvas for it.
            spent += std::max(canvas, area);
            if (++frames > AnimatedImage::kMaxFrames || spent > AnimatedImage::kPixelBudget)
                return false;
            at += 10 + colourTable(bytes[at + 9]) + 1; // and the LZW code size
            skipSubBlocks();
        } else {
            break; // the trailer, or damage
        }
    }
    return true;
}

// The rows of a frame in file order: interlaced frames come in four passes.
std::vector<int> gifRowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // giflib hands over lines as stored, so the caller needs their true rows. For height 10 the
    // passes give 0 8, then 4, then 2 6, then 1 3 5 7 9.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            rows.push_back(y);
    return rows;
}

// Reads the rest of an extension whose first block (length byte first) is
// `block`: the NETSCAPE2.0 loop count when it is that application block, else -1.
int gifRestOfExtension(GifFileType* gif, int code, const GifByteType* block, bool& damaged)
{
    const bool netscape = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11
        && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
    int loops = -1;
    bool first = true;
    // Reads on to the null that ends the extension even after the count is found; otherwise the
    // next record would be read from the middle of this one. A null first block means there is
    // nothing left to read.
    for (GifByteType* next = nullptr; block;) {
        if (DGifGetExtensionNext(gif, &next) == GIF_ERROR) {
            damaged = true;
            break;
        }
        if (!next)
            break;
        // next[0] is the length and next[1] the sub-block's id; the count follows, low byte first.
        // The bytes 3, 1, 5, 0 give 5.
        if (netscape && first && next[0] >= 3 && next[1] == 1)
            loops = next[2] | (next[3] << 8);
        first = false;
    }
    return loops;
}
} // namespace

bool AnimatedImage::isGif(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
}

bool AnimatedImage::fitsBudget(const std::vector<std::uint8_t>& bytes)
{
    return isGif(bytes) && gifFitsBudget(bytes);
}

std::shared_ptr<const AnimatedImage> AnimatedImage::fromData(
    const std::vector<std::uint8_t>& bytes, double scale, int frames)
{
    // Refused before anything is decoded when the frames would not fit.
    if (!isGif(bytes) || !gifFitsBudget(bytes))
        return nullptr;
    Reader reader{&bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readBytes, &error));
    if (!gif)
        return nullptr;
    const int w = gif->SWidth, h = gif->SHeight;
    if (w <= 0 || h <= 0)
        return nullptr;

    // Frame by frame; a damaged frame ends the picture, the frames before it stay.
    auto result = std::make_shared<AnimatedImage>();
    // Four bytes a pixel, starting fully transparent. The first factor is widened so the product
    // is not computed in int.
    std::vector<std::uint8_t> canvas(static_cast<size_t>(w) * h * 4, 0);
    std::vector<std::uint8_t> before;
    std::vector<GifPixelType> raster;
    const GraphicsControlBlock noControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GraphicsControlBlock gcb = noControl;
    bool loopCountSeen = false;
    bool damaged = false;
    while (!damaged && static_cast<int>(result->frames_.size()) < frames) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                break;
            // block[0] is the length, so the control fields start at block + 1. They stay in gcb
            // across other extensions until an image uses them.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &gcb);
            const int loops = gifRestOfExtension(gif.get(), code, block, damaged);
            // The first loop count found wins; later ones are read past but ignored.
            if (loops >= 0 && !loopCountSeen) {
                result->loopCount_ = loops;
                loopCountSeen = true;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
            break;
        const GifImageDesc& d = gif->Image;
        // A frame's own colour table goes before the file's shared one; with neither, its indexes
        // have no colours and the picture ends below.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (d.Width <= 0 || d.Height <= 0)
            break; // a frame without pixels: damage
        raster.assign(static_cast<size_t>(d.Width) * d.Height, 0);
        for (int y : gifRowOrder(d.Height, d.Interlace)) {
            damaged = DGifGetLine(gif.get(), &raster[static_cast<size_t>(y) * d.Width], d.Width) == GIF_ERROR;
            if (damaged)
                break;
        }
        // Checked before the canvas is touched, so a half-read frame is never composed.
        if (damaged || !map)
            break;
        // Saved before drawing, since this disposal must bring back the canvas without the present
        // frame.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            before = canvas;
        for (int y = 0; y < d.Height; ++y) {
            const int cy = d.Top + y;
            if (cy < 0 || cy >= h)
                continue;
            for (int x = 0; x < d.Width; ++x) {
                const int cx = d.Left + x;
                if (cx < 0 || cx >= w)
                    continue;
                const int index = raster[static_cast<size_t>(y) * d.Width + x];
                // A skipped pixel keeps what earlier frames left there. NO_TRANSPARENT_COLOR is
                // negative and so matches no index.
                if (index == gcb.TransparentColor || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                std::uint8_t* px = &canvas[(static_cast<size_t>(cy) * w + cx) * 4];
                px[0] = c.Red;
                px[1] = c.Green;
                px[2] = c.Blue;
                px[3] = 255;
            }
        }
        result->frames_.push_back(Image::fromPixels(w, h, canvas, scale));
        const int hundredths = gcb.DelayTime;
        result->durations_.push_back(hundredths <= 1 ? kShortestDelay : hundredths / 100.0);
        // Disposal comes after the frame is stored, so it only changes what the next one is drawn
        // over. Background means transparent here, and only the frame's rectangle, cut to the
        // canvas, is cleared.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(h, d.Top + d.Height); ++y)
                for (int x = std::max(0, d.Left); x < std::min(w, d.Left + d.Width); ++x)
                    std::memset(&canvas[(static_cast<size_t>(y) * w + x) * 4], 0, 4);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas.swap(before);
        }
        gcb = noControl; // a control block governs the one frame after it
    }
    // firstFrame() relies on this: a picture given out has at least one frame.
    if (result->frames_.empty())
        return nullptr;
    return result;
}

// Length of one pass through the frames; the loop count does not enter into it.
double AnimatedImage::totalDuration() const
{
    double total = 0;
    for (double d : durations_)
        total += d;
    return total;
}

} // namespace platform
