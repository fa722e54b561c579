#include "activity/PickedWorkFile.h"

#include <filesystem>

namespace hs {

namespace {

// The local path of a "file://" address (or the text itself when it has no scheme).
std::string pickedLocalPath(const std::string& address)
{
    const std::string scheme = "file://";
    return address.rfind(scheme, 0) == 0 ? address.substr(scheme.size()) : address;
}

} // namespace

std::string PickedWorkFile::take(const platform::PickedMedia& media)
{
    picture_.clear();
    filmPath_.clear();
    type_ = kPicture;
    if (media.mediaType == platform::PickedMedia::kMovie) {
        const std::string path = pickedLocalPath(media.mediaURL);
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        if (error || size == 0)
            return kNoFile;
        if (size > kMaxFilmBytes)
            return kFilmTooLarge;
        filmPath_ = path;
        type_ = kFilm;
    } else if (media.mediaType == platform::PickedMedia::kImage && media.originalImage) {
        const auto jpeg = media.originalImage->jpegData(kPictureQuality);
        picture_.assign(jpeg.begin(), jpeg.end());
    }
    return {};
}

HuoDongClient_sq::UploadFile PickedWorkFile::upload(std::string& problem) const
{
    if (type_ != kFilm)
        return picture_;
    // The film may have changed since it was picked: its size now decides, and
    // the transfer fails should it change again before it is sent.
    std::error_code error;
    const auto size = std::filesystem::file_size(filmPath_, error);
    if (error || size == 0) {
        problem = kNoFile;
        return {};
    }
    if (size > kMaxFilmBytes) {
        problem = kFilmTooLarge;
        return {};
    }
    return HuoDongClient_sq::UploadFile::fromPath(filmPath_, size);
}

} // namespace hs
