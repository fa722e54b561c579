#pragma once
// "<class>相册": the albums of the current class as a grid; the album chosen
// becomes the upload's album ("aid", "aidname") and the page closes.
#include "community/CommunityAlbumGrid.h"

#include "clients/community/AlbumInfo_sq.h"
#include "core/RequestSlot.h"

#include <vector>

namespace hs {

class ChangeAlbum_sqViewController : public CommunityAlbumGrid {
public:
    void viewDidLoad() override;
    void onBack() override;

    int numberOfCellsInGridView(FlipGridView&) override;
    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView&, int index) override;
    void RefreshGrid() override;
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;

    const std::vector<AlbumInfo_sq>& albums() const { return tablist_; }

private:
    void load();
    void reload();

    std::vector<AlbumInfo_sq> tablist_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
