// Picture decoding on hostile files (PNG, JPEG, GIF through Image::fromData, the
// one entry of remote pictures, the photo library, uploads and web pages): it
// never crashes, refuses a picture declaring more than the pixel budget before
// decoding it, and says why it gave no picture.
#include "FuzzCheck.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <vector>

using platform::Image;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    Image::Refusal refusal = Image::Refusal::None;
    auto image = Image::fromData(bytes, 1, refusal);
    FUZZ_CHECK((image != nullptr) == (refusal == Image::Refusal::None));
    if (!image)
        return 0;
    FUZZ_CHECK(image->pixelWidth() > 0 && image->pixelHeight() > 0);
    FUZZ_CHECK(static_cast<long long>(image->pixelWidth()) * image->pixelHeight() <= Image::kMaxPixels);
    FUZZ_CHECK(image->rgba().size() == static_cast<size_t>(image->pixelWidth()) * image->pixelHeight() * 4);
    return 0;
}
