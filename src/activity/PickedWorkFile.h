#pragma once
// The file of a work or highlight upload picked from the photo library: a
// picture is kept as JPEG at quality 0.1; a film is kept as its path and sent
// from its file, never read into memory, and never beyond kMaxFilmBytes.
#include "clients/activity/HuoDongClient_sq.h"
#include "platform/ui/ImagePickerController.h"

#include <cstdint>
#include <string>

namespace hs {

class PickedWorkFile {
public:
    enum Type { kPicture = 0, kFilm = 1 };
    static constexpr std::uintmax_t kMaxFilmBytes = 100 * 1024 * 1024;
    static constexpr double kPictureQuality = 0.1;
    static constexpr const char* kFilmTooLarge = "视频文件过大，请选择100MB以内的视频";
    static constexpr const char* kNoFile = "请选择文件";

    // Takes the picked item in place of the earlier file; a film that cannot be
    // read or is too large leaves no file and gives the toast to show.
    std::string take(const platform::PickedMedia& media);
    // What to send: the picture's bytes, or the film's path with its size now;
    // empty with a toast in `problem` when the film went missing or grew too large.
    HuoDongClient_sq::UploadFile upload(std::string& problem) const;

    bool empty() const { return picture_.empty() && filmPath_.empty(); }
    Type type() const { return type_; }
    const char* mimeType() const { return mimeType(type_); }
    const char* fileName() const { return fileName(type_); }
    static const char* mimeType(Type type) { return type == kFilm ? "video/quicktime" : "image/jpeg"; }
    static const char* fileName(Type type) { return type == kFilm ? "upload.mov" : "upload.jpg"; }

private:
    std::string picture_;
    std::string filmPath_;
    Type type_ = kPicture;
};

} // namespace hs
