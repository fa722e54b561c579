/*
 * Writes images as numbered JPEG files into a folder under the app's home and reports each outcome
 * through the main run loop. One flag, set by tests, turns every write into a refusal.
 */
#include "platform/ui/SavedPhotosAlbum.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TestHooks.h"

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {
bool denied = false;

// Reading the flag through a hook lets a test harness put it back: the returned function holds the
// value the flag had when the hook was called.
const bool photosAccessHookRegistered = TestHooks::add({"SavedPhotosAlbum::setAccessDenied",
    [] { return std::string(denied ? "denied" : "allowed"); },
    [] { return std::function<void()>([kept = denied] { denied = kept; }); }});
}

std::string SavedPhotosAlbum::folder()
{
    return AppPaths::home() + "/Media/Photos";
}

void SavedPhotosAlbum::setAccessDenied(bool d)
{
    denied = d;
}

void SavedPhotosAlbum::writeImage(ImagePtr image, Completion completion)
{
    std::optional<std::string> error;
    if (denied) {
        error = "用户拒绝访问相册";
    } else if (!image || !image->hasPixels()) {
        error = "没有可保存的图片";
    } else {
        auto bytes = image->jpegData(0.9);
        std::string dir = folder();
        FileSystem::makeDirectories(dir);
        // The count only suggests a number: with IMG_0001 and IMG_0003 present it gives 3, which
        // is taken, so the loop settles on IMG_0004.
        size_t n = savedPaths().size() + 1;
        std::string path;
        do {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04zu.JPG", n++);
            path = dir + "/" + name;
        } while (FileSystem::exists(path));
        if (bytes.empty()
            || !FileSystem::writeAtomically(path, std::string(bytes.begin(), bytes.end()), 0644))
            error = "写入相册失败";
    }
    // Refusals are posted too, so the completion never runs inside writeImage.
    RunLoop::main().post([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

std::vector<std::string> SavedPhotosAlbum::savedPaths()
{
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed, a folder that does not exist yet gives an empty list instead of
    // an exception.
    for (auto& e : std::filesystem::directory_iterator(folder(), ec))
        if (e.is_regular_file())
            out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace platform
