#include "platform/ui/AnimatedImage.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {
struct Reader {
    const std::vector<std::uint8_t>* bytes;
    size_t offset = 0;
};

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

// The NETSCAPE2.0 application block's loop count, 0 when absent.
int loopCountOf(const SavedImage& image)
{
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = image.ExtensionBlocks[i];
        if (app.Function != APPLICATION_EXT_FUNC_CODE || app.ByteCount != 11
            || std::memcmp(app.Bytes, "NETSCAPE2.0", 11) != 0)
            continue;
        const ExtensionBlock& sub = image.ExtensionBlocks[i + 1];
        if (sub.ByteCount >= 3 && sub.Bytes[0] == 1)
            return sub.Bytes[1] | (sub.Bytes[2] << 8);
    }
    return 0;
}
} // namespace

bool AnimatedImage::isGif(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0;
}

std::shared_ptr<const AnimatedImage> AnimatedImage::fromData(
    const std::vector<std::uint8_t>& bytes, double scale)
{
    if (!isGif(bytes))
        return nullptr;
    Reader reader{&bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readBytes, &error));
    if (!gif)
        return nullptr;
    // A damaged tail still leaves the frames read before it.
    DGifSlurp(gif.get());
    const int w = gif->SWidth, h = gif->SHeight;
    if (gif->ImageCount <= 0 || w <= 0 || h <= 0 || static_cast<long long>(w) * h > (1LL << 26))
        return nullptr;

    auto result = std::make_shared<AnimatedImage>();
    std::vector<std::uint8_t> canvas(static_cast<size_t>(w) * h * 4, 0);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& frame = gif->SavedImages[f];
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), f, &gcb);
        if (f == 0 || result->loopCount_ == 0)
            result->loopCount_ = std::max(result->loopCount_, loopCountOf(frame));
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        if (!map || !frame.RasterBits)
            break;
        const GifImageDesc& d = frame.ImageDesc;
        const std::vector<std::uint8_t> before = canvas;
        for (int y = 0; y < d.Height; ++y) {
            const int cy = d.Top + y;
            if (cy < 0 || cy >= h)
                continue;
            for (int x = 0; x < d.Width; ++x) {
                const int cx = d.Left + x;
                if (cx < 0 || cx >= w)
                    continue;
                const int index = frame.RasterBits[static_cast<size_t>(y) * d.Width + x];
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
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(h, d.Top + d.Height); ++y)
                for (int x = std::max(0, d.Left); x < std::min(w, d.Left + d.Width); ++x)
                    std::memset(&canvas[(static_cast<size_t>(y) * w + x) * 4], 0, 4);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    if (result->frames_.empty())
        return nullptr;
    return result;
}

std::shared_ptr<const AnimatedImage> AnimatedImage::fromFile(const std::string& path, double scale)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromData(bytes, scale);
}

double AnimatedImage::totalDuration() const
{
    double total = 0;
    for (double d : durations_)
        total += d;
    return total;
}

} // namespace platform
