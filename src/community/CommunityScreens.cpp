/*
 * Enters the eight community pages in the screen registry, each type under its own class name as a
 * string. The string is a separate key that the compiler does not compare with the type, so
 * renaming a class leaves the key as it was, and changing the key affects whoever looks the page
 * up by it.
 */
#include "community/CommunityScreens.h"

#include "community/AlbumComment_sqViewController.h"
#include "community/AlbumDetail_sqViewController.h"
#include "community/Album_sqViewController.h"
#include "community/ChangeAlbum_sqViewController.h"
#include "community/Photo_sqViewController.h"
#include "community/TabSQViewController.h"
#include "community/UploadPic_sqViewController.h"
#include "community/UploadProfileImage_sqViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void CommunityScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<TabSQViewController>("TabSQViewController");
    registry.add<Album_sqViewController>("Album_sqViewController");
    registry.add<AlbumDetail_sqViewController>("AlbumDetail_sqViewController");
    registry.add<Photo_sqViewController>("Photo_sqViewController");
    registry.add<AlbumComment_sqViewController>("AlbumComment_sqViewController");
    registry.add<ChangeAlbum_sqViewController>("ChangeAlbum_sqViewController");
    registry.add<UploadPic_sqViewController>("UploadPic_sqViewController");
    registry.add<UploadProfileImage_sqViewController>("UploadProfileImage_sqViewController");
}

} // namespace hs
