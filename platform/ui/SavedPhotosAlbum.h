#pragma once
// The saved-photos album: pictures written there land as JPEG files under
// <home>/Media/Photos. The completion runs on the main loop's next turn with an
// error text, or nothing on success. Tests may refuse access to see failures.
#include "platform/ui/Image.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SavedPhotosAlbum {
public:
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    static void writeImage(ImagePtr image, Completion completion);
    // Paths of the pictures written so far, oldest first.
    static std::vector<std::string> savedPaths();
    static std::string folder();
    // Refused access makes every write fail (the user said no).
    static void setAccessDenied(bool denied);
};

} // namespace platform
