#pragma once
// An immutable image: a bundle image by name, or decoded pixels (PNG or JPEG).
// Sizes are in points: pixels divided by the scale ("@2x" files have scale 2).
// Images are shared (std::shared_ptr<const Image>); changing one gives a copy,
// which shares the pixels. A bundle PNG is decoded when its pixels are first
// used (its size comes from the file's header).
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    // The bundle image of that name (with or without extension; "@2x" variants are
    // preferred). Unlike the platform, a name missing from the bundle still gives
    // an image that keeps its name, with size zero and no pixels, so screens and
    // tests can see which image was asked for. An empty name gives nullptr.
    static ImagePtr named(const std::string& name);
    // The pixel budget of one picture: a file's header can declare 65,535 ×
    // 65,535 pixels (17 GB decoded) in a few hundred bytes, so every decoder
    // reads the declared size first and refuses a picture over this many pixels
    // before allocating anything for it. 16.7 million pixels (64 MB decoded)
    // hold a phone camera's photo (12 million) and anything a phone screen shows.
    static constexpr long long kMaxPixels = 16LL * 1024 * 1024;
    // The work one decode may take, bounded by what the picture is: its pixels
    // (kMaxPixels, from the header, before decoding), its bytes (kMaxFileBytes),
    // its passes and what decoding produces. A progressive JPEG may have at most
    // kMaxJpegScans scans, each a pass over the whole picture (cameras and
    // encoders write about ten; a scan can be a few bytes, so 110 KB can hold
    // 10,000 of them). A PNG is read as far as its pixels need: its text chunks,
    // colour profile and unknown chunks are skipped uninflated, image data past
    // the last row is not inflated, and its rows may come at most once a pass
    // (seven passes when interlaced). A GIF gives its first frame, its frames
    // bounded as AnimatedImage bounds them.
    static constexpr int kMaxJpegScans = 100;
    // A far backstop, not a limit a picture is held to: a decode that has taken
    // this much of its thread's processor time is refused (TookTooLong). A
    // picture of the whole budget decodes in about a fifth of a second on this
    // machine, a few seconds sanitized or on a slow, loaded machine; this is the
    // same in every build. What is refused for it is tried again when next shown.
    static constexpr double kMaxDecodeSeconds = 60;
    // What the last decode on this thread read (tests and benchmarks): the
    // bytes handed to the decoder, a JPEG's scans, and the bytes of rows the
    // decoder produced (every pass counted).
    struct DecodeWork {
        std::size_t bytesRead = 0;
        int scans = 0;
        std::size_t bytesProduced = 0;
    };
    static DecodeWork lastDecodeWork();
    // Why fromData gave no picture. NotAPicture, Damaged, OverBudget and
    // OverWork are what the bytes are: the same bytes are refused again.
    // TookTooLong (the backstop) and NoMemory depend on the machine at that
    // moment: the same bytes may decode later.
    enum class Refusal { None, NotAPicture, Damaged, OverBudget, OverWork, TookTooLong, NoMemory };
    static bool refusesTheBytes(Refusal refusal)
    {
        return refusal != Refusal::None && refusal != Refusal::TookTooLong && refusal != Refusal::NoMemory;
    }
    // Tests only: the backstop in processor seconds (negative: kMaxDecodeSeconds
    // again), so that a refusal for time can be made without a slow machine.
    static void setDecodeBackstopForTests(double seconds);
    static double decodeBackstopForTests();

    // Decodes PNG or JPEG bytes (a GIF gives its first frame); nullptr when they
    // are none of these, are damaged, declare more than kMaxPixels or take more
    // work than a picture may (`refusal` says which). A failed allocation refuses
    // the picture for NoMemory. Decoding a large picture takes a good part of a
    // second: screens decode on a background thread (Image::decodeInBackground).
    static ImagePtr fromData(const std::vector<std::uint8_t>& bytes, double scale = 1);
    static ImagePtr fromData(const std::vector<std::uint8_t>& bytes, double scale, Refusal& refusal);
    // Decodes on a background thread of the shared pool and hands the picture
    // (nullptr when refused, with why) to `done` on the main loop.
    using Decoded = std::function<void(ImagePtr image, Refusal refusal)>;
    static void decodeInBackground(std::vector<std::uint8_t> bytes, Decoded done, double scale = 1);
    // The same, the picture then reduced to cover `coverPixels` (reducedToCover).
    static void decodeInBackground(
        std::vector<std::uint8_t> bytes, Decoded done, double scale, Size coverPixels);
    // The largest file a picture is read from: the whole pixel budget stored
    // uncompressed, and room for its headers. A larger file is refused
    // (OverBudget) from its size, without reading it.
    static constexpr std::size_t kMaxFileBytes = std::size_t(kMaxPixels) * 4 + (1u << 20);
    // Reads the file and decodes it on a background thread, as decodeInBackground
    // (NotAPicture when it cannot be read).
    static void decodeFileInBackground(
        std::string path, Decoded done, double scale = 1, Size coverPixels = {});
    // A copy of `image` with no more pixels than it takes to cover `pixels`
    // (width and height) with its aspect kept, each averaged from the pixels it
    // stands for; its size in points, orientation and caps stay, so it shows
    // where and as large as the picture. The picture itself when it is no larger,
    // when `pixels` is empty, or without pixels.
    static ImagePtr reducedToCover(const ImagePtr& image, Size pixels);
    // The pixels (width and height as stored) reducedToCover leaves of a picture
    // of `stored` pixels, turned by `orientation`, to cover `pixels`.
    static Size reducedPixels(Size stored, ImageOrientation orientation, Size pixels);
    // Background decodes whose picture has not reached its `done` yet (tests
    // wait for none, as for requests in flight).
    static int backgroundDecodes();
    // The pixels the header of PNG, JPEG or GIF bytes declares (a GIF's canvas),
    // read without decoding; -1 when the bytes declare none.
    static long long declaredPixels(const std::vector<std::uint8_t>& bytes);
    static ImagePtr fromFile(const std::string& path);
    // Straight (not premultiplied) RGBA, 4 bytes per pixel, row after row.
    static ImagePtr fromPixels(int width, int height, std::vector<std::uint8_t> rgba, double scale = 1);
    // Forgets cached bundle images (tests that add bundle files).
    static void clearCache();

    const std::string& name() const { return name_; } // "" unless from the bundle
    const std::string& path() const { return path_; } // file read, if any
    bool hasPixels() const { return !rgba().empty(); }
    // A bundle PNG whose header has no alpha channel and no transparent colour:
    // every pixel is opaque, known before decoding. False when not known.
    bool isKnownOpaque() const { return knownOpaque_; }
    // Whether the pixels were read: false for a bundle PNG until first used.
    bool isDecoded() const;
    Size size() const; // points, orientation applied
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // The memory the decoded pixels take (4 bytes a pixel; what a bundle PNG
    // will take once drawn).
    std::size_t pixelBytes() const { return std::size_t(std::max(pixelWidth_, 0)) * std::size_t(std::max(pixelHeight_, 0)) * 4; }
    const std::vector<std::uint8_t>& rgba() const;
    // The memory the picture holds now: its pixels, when decoded, and the
    // drawing surface kept with them (and what the renderer keeps with it), when made.
    std::size_t heldBytes() const;
    // Writes the pixels, straight (not premultiplied), four bytes each in `order`,
    // into pixelHeight() rows of `stride` bytes (at least pixelWidth() × 4) at
    // `out`; false without pixels. A bundle PNG not decoded yet is decoded
    // straight into `out` and keeps no pixels itself, so a picture that is only
    // drawn holds one full-size buffer, the drawing surface.
    enum class ChannelOrder { Rgba, Bgra, Argb };
    bool copyPixels(std::uint8_t* out, std::size_t stride, ChannelOrder order = ChannelOrder::Rgba) const;
    ImageOrientation orientation() const { return orientation_; }

    // Stretchable caps: the left and top caps stay, the pixel after them stretches.
    EdgeInsets capInsets() const { return capInsets_; }
    double leftCapWidth() const { return capInsets_.left; }
    double topCapHeight() const { return capInsets_.top; }
    bool isResizable() const { return resizable_; }
    ImagePtr stretchable(double leftCapWidth, double topCapHeight) const;
    ImagePtr resizable(const EdgeInsets& caps) const;
    ImagePtr withOrientation(ImageOrientation orientation) const;

    // Encoded bytes of the pixels (orientation applied); empty without pixels.
    std::vector<std::uint8_t> jpegData(double quality) const; // quality 0..1
    std::vector<std::uint8_t> pngData() const;

    // For descriptions: the name, else "<w x h>".
    std::string describe() const;

    // The renderer's drawing surface made from these pixels: made by `make` on
    // first use, then kept with the pixels (copies share it) and released with
    // the last image that holds them. It says what memory it holds (with what
    // the renderer keeps beside it), counted in heldBytes.
    struct DrawingSurface {
        virtual ~DrawingSurface() = default;
        virtual std::size_t heldBytes() const = 0;
    };
    using Surface = std::shared_ptr<DrawingSurface>;
    Surface drawingSurface(const std::function<Surface(const Image&)>& make) const;

    Image() = default;

private:
    std::string name_;
    std::string path_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double scale_ = 1;
    struct Pixels;
    std::shared_ptr<Pixels> pixels_;
    ImageOrientation orientation_ = ImageOrientation::Up;
    EdgeInsets capInsets_;
    bool resizable_ = false;
    bool knownOpaque_ = false;
};

} // namespace platform
