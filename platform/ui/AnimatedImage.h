#pragma once
// An animated picture (GIF, decoded by giflib): its frames composed as a
// viewer shows them (each frame drawn over the canvas the previous one left,
// by its disposal), the delay of each frame in seconds, and its loop count.
// Image::fromData() of GIF bytes gives the first frame.
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class AnimatedImage {
public:
    // Delays of 0 or 1 hundredths are shown as 0.1 s, as browsers do.
    static constexpr double kShortestDelay = 0.1;
    // What a picture may cost, checked from the file's headers before decoding
    // (a few bytes can declare a canvas of 65535 × 65535 or thousands of frames).
    // A phone screen is under a million pixels: a canvas of 2048 × 2048 and the
    // still pictures' budget over all frames (Image::kMaxPixels, 64 MB as decoded
    // frames) hold any picture it shows; a larger one is refused.
    static constexpr long long kMaxCanvasPixels = 2048LL * 2048;
    static constexpr long long kPixelBudget = Image::kMaxPixels;
    static constexpr int kMaxFrames = 1000;

    static bool isGif(const std::vector<std::uint8_t>& bytes);
    // Whether the file's headers keep within the budget (read without decoding).
    static bool fitsBudget(const std::vector<std::uint8_t>& bytes);
    // nullptr when the bytes are not a GIF, hold no frame or exceed the budget.
    // Frames are decoded one by one; a damaged frame ends the picture.
    // Decoding stops after `frames` frames (Image::fromData wants the first only).
    static std::shared_ptr<const AnimatedImage> fromData(
        const std::vector<std::uint8_t>& bytes, double scale = 1, int frames = kMaxFrames);

    const std::vector<ImagePtr>& frames() const { return frames_; }
    size_t frameCount() const { return frames_.size(); }
    const std::vector<double>& durations() const { return durations_; }
    double totalDuration() const;
    ImagePtr firstFrame() const { return frames_.front(); }
    // 0: loops for ever (also when the file names no count).
    int loopCount() const { return loopCount_; }

private:
    std::vector<ImagePtr> frames_;
    std::vector<double> durations_;
    int loopCount_ = 0;
};

} // namespace platform
