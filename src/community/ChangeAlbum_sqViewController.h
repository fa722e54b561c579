#pragma once
// "<class>相册": the albums of the current class as a grid; the album chosen
// becomes the upload's album ("aid", "aidname") and the page closes. A load
// announces its albums with "AlbumListChangedNotification", which the page
// takes while it is on screen.
#include "community/CommunityAlbumsGrid.h"

#include "clients/community/AlbumInfo_sq.h"
#include "core/RequestSlot.h"

#include "platform/foundation/ObserverToken.h"

namespace platform {
struct Notification;
}

namespace hs {

class ChangeAlbum_sqViewController : public CommunityAlbumsGrid {
public:
    ChangeAlbum_sqViewController() : CommunityAlbumsGrid(false) { }

    static constexpr const char* kAlbumListChanged = "AlbumListChangedNotification";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void onBack() override;
    // The albums of "AlbumListChangedNotification" become the grid.
    void gotoShowList(const platform::Notification& notification);
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;

protected:
    void load() override;
    bool answersChatBanner() const override { return false; }

private:
    void reload();

    platform::ObserverToken listToken_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
