// GIF decoding on hostile files: it never crashes, refuses what exceeds the
// pixel budget before decoding (so no input costs more than the budget), and
// whatever it shows has frames of its canvas with a duration each.
#include "FuzzCheck.h"
#include "platform/ui/AnimatedImage.h"

#include <cstdint>
#include <vector>

using platform::AnimatedImage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto gif = AnimatedImage::fromData(bytes);
    if (!gif)
        return 0;
    FUZZ_CHECK(gif->frameCount() > 0 && gif->frameCount() <= static_cast<size_t>(AnimatedImage::kMaxFrames));
    FUZZ_CHECK(gif->durations().size() == gif->frameCount());
    const auto& first = *gif->firstFrame();
    FUZZ_CHECK(static_cast<long long>(first.pixelWidth()) * first.pixelHeight()
            * static_cast<long long>(gif->frameCount())
        <= AnimatedImage::kPixelBudget);
    for (const auto& frame : gif->frames())
        FUZZ_CHECK(frame->pixelWidth() == first.pixelWidth() && frame->pixelHeight() == first.pixelHeight());
    return 0;
}
