#pragma once
// The arguments of screens that the space tab and the pages that pick a photo
// open by class name (see ScreenParams.h, which also holds the net disk's).
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace hs {

// "UploadImageViewController" opened by a page that picked a picture: the page
// finds the user's personal albums itself (type 1) and uploads `image`.
struct UploadImageArgs {
    int type = 1;
    std::shared_ptr<const platform::Image> image;
};

// "AlbumsClassViewController": 1 the user's personal albums, 0 the current class's.
struct AlbumListArgs {
    int type = 0;
};

// "PhotoCommentListViewController": the comments of the photo `pid`.
struct PhotoCommentsArgs {
    std::string pid;
};

} // namespace hs
