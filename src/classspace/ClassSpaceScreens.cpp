/*
 * Tells the screen registry how to make the class-space pages, each under a name that equals its
 * class name. Pages that need no arguments are registered by type alone; the others get a function
 * that makes a new page and copies typed arguments into it. Arguments are optional: without them
 * the page is still returned, with the values it was constructed with.
 */
#include "classspace/ClassSpaceScreens.h"

#include "classspace/AlbumCommentViewController.h"
#include "classspace/AlbumDetailViewController.h"
#include "classspace/AlbumViewController.h"
#include "classspace/AlbumsClassViewController.h"
#include "classspace/ChangeAlbumViewController.h"
#include "classspace/ClassDiscussionViewController.h"
#include "classspace/KongJianVC.h"
#include "classspace/PhotoCommentListViewController.h"
#include "classspace/PhotoViewController.h"
#include "classspace/TabClassSpaceViewController.h"
#include "classspace/TalkTableViewController.h"
#include "classspace/UploadImageViewController.h"
#include "classspace/UploadPicViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/SpaceScreenArgs.h"

namespace hs {

void ClassSpaceScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<KongJianVC>("KongJianVC");
    registry.add<ClassDiscussionViewController>("ClassDiscussionViewController");
    registry.add<TalkTableViewController>("TalkTableViewController");
    registry.add("UploadImageViewController", [](const ScreenParams& params) {
        auto page = std::make_shared<UploadImageViewController>();
        // A null result means the parameters hold no UploadImageArgs, so type and image are set
        // together or not at all.
        if (auto* args = params.get<UploadImageArgs>()) {
            page->setType(args->type);
            page->setImage(args->image);
        }
        return page;
    });
    registry.add("AlbumsClassViewController", [](const ScreenParams& params) {
        auto albums = std::make_shared<AlbumsClassViewController>();
        // setType is given an unsigned value, so a list type has to be zero or more to arrive
        // unchanged.
        if (auto* args = params.get<AlbumListArgs>())
            albums->setType(static_cast<unsigned>(args->type));
        return albums;
    });
    registry.add("PhotoCommentListViewController", [](const ScreenParams& params) {
        auto comments = std::make_shared<PhotoCommentListViewController>();
        // The photo id is handed over before the registry gets the page, so it is in place from
        // the start.
        if (auto* args = params.get<PhotoCommentsArgs>())
            comments->setPid(args->pid);
        return comments;
    });
    // The older shell's class-space tab and the first-generation album chain,
    // which read their album and photo from the user defaults.
    registry.add<TabClassSpaceViewController>("TabClassSpaceViewController");
    registry.add<AlbumViewController>("AlbumViewController");
    registry.add<AlbumDetailViewController>("AlbumDetailViewController");
    registry.add<AlbumCommentViewController>("AlbumCommentViewController");
    registry.add<ChangeAlbumViewController>("ChangeAlbumViewController");
    registry.add<PhotoViewController>("PhotoViewController");
    registry.add<UploadPicViewController>("UploadPicViewController");
}

} // namespace hs
