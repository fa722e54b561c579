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

    static bool isGif(const std::vector<std::uint8_t>& bytes);
    // nullptr when the bytes are not a GIF or hold no frame.
    static std::shared_ptr<const AnimatedImage> fromData(
        const std::vector<std::uint8_t>& bytes, double scale = 1);
    static std::shared_ptr<const AnimatedImage> fromFile(const std::string& path, double scale = 1);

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
