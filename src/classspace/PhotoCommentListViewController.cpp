/*
 * Adapts the shared comment page to a photo whose id arrives as text, supplying the row layout,
 * the title and the numeric id, and starts the first load once the base has built its views.
 */
#include "classspace/PhotoCommentListViewController.h"

#include "platform/foundation/Json.h"

namespace hs {

namespace {

// Avatars of 48 points; emotion codes measured as four full stops.
const CommentRows::Layout kPhotoListRows{
    .avatarSize = 48, .textLeft = 60, .emotionStandIn = "....", .textPadding = 10};

} // namespace

PhotoCommentListViewController::PhotoCommentListViewController() : PhotoCommentsBase(kPhotoListRows)
{
    setTitle(kTitle);
}

PhotoCommentListViewController::~PhotoCommentListViewController() = default;

// Converted at each call, so a changed pid counts from the next request.
int PhotoCommentListViewController::photoId() const
{
    return static_cast<int>(platform::textIntValue(pid_));
}

void PhotoCommentListViewController::viewDidLoad()
{
    PhotoCommentsBase::viewDidLoad();
    hiddenTabbar();
    setTitle(kTitle);
    startLoading();
}

} // namespace hs
